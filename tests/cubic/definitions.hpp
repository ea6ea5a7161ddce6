// Slow computations of morvane's quantities straight from their definitions (every edge
// subset, its components by a graph search), and the graph families the tests run on.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/evaluator/graph_input.hpp"
#include "cubic/table.hpp"

namespace cubic {

// Components of the spanning subgraph of `mask`, by depth-first search over adjacency lists.
int component_count(const common::Graph& graph, std::uint64_t mask);

// The filled table: parity sign and spanning-tree indicator of every mask.
std::vector<Counts> counts_by_definition(const common::Graph& graph);

// The transformed table from the closed forms: sign(S) = sum_T sign(T) 3^|T \ S|,
// tree(S) = sum_T tree(T) 2^|T xor S|. O(4^m): for m up to about 10.
std::vector<Counts> transformed_by_definition(const std::vector<Counts>& filled);

// A, B, J, K of the mask pair (k, i) from the filled table: A (J) sums over the masks (trees)
// without edge k, B (K) over those with edge k, edge k itself not weighed.
struct PairSums {
  std::int64_t a, b, j, k;
};
PairSums pair_sums_by_definition(const std::vector<Counts>& filled, int k, std::uint64_t i);

// Whether the graph is connected, has no loop and no bridge: then every test passes.
bool bridgeless(const common::Graph& graph);

// n vertices, m = n + n/2 edges with uniformly random endpoints (loops and repeats allowed).
common::Graph random_multigraph(int n, std::mt19937_64& rng);
// A random pairing of the degree slots of n vertices of degree 3 (one of degree 2 when n is
// odd), redrawn until it is bridgeless: a random cubic-sized graph that passes every test.
common::Graph random_bridgeless(int n, std::mt19937_64& rng);

// The input text of weights followed by graphs, as morvane reads it.
std::string input_text(const std::string& weights, const std::vector<common::Graph>& graphs);

// Graphs from a nauty pipeline (nauty-listg -e output), or none when nauty is not installed.
std::vector<common::Graph> nauty_graphs(const std::string& pipeline);
// The graphs of a file in nauty-listg -e form (n m, then m endpoint pairs).
std::vector<common::Graph> read_graphs(const std::string& path);

}  // namespace cubic
