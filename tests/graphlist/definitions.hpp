// Slow computations of pellux's table straight from the definitions, and random multigraphs.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "common/evaluator/graph_input.hpp"

namespace graphlist {

// One row per mask: (plain_sign, merged_sign, plain_tree, merged_tree), components found by
// a search over the selected edges (vertex 1 read as vertex 0 for the merged columns).
std::vector<std::array<std::int64_t, 4>> table_by_definition(const common::Graph& graph);

// The transformed rows (P, M, TP, TM) as the sums over all subsets S of the filled rows.
std::vector<std::array<std::int64_t, 4>> transform_by_definition(
    const std::vector<std::array<std::int64_t, 4>>& table);

// The same sums by one butterfly pass per bit, lowest bit first, in 64 bits: fast enough for
// tables of every size.
std::vector<std::array<std::int64_t, 4>> transform_by_passes(
    std::vector<std::array<std::int64_t, 4>> table);

// A multigraph on n vertices with m edges, loops and repeated edges allowed. When `connected`,
// the first n - 1 edges form a random spanning tree (m >= n - 1 required), in shuffled order.
common::Graph random_multigraph(std::mt19937_64& rng, int n, int m, bool connected);

// The graph as pellux input text: "n m" and the endpoint pairs.
std::string graph_text(const common::Graph& graph);

}  // namespace graphlist
