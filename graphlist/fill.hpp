// The fill of the subset table: for every edge mask, the signs and spanning-tree flags of its
// spanning subgraph, before and after vertices 0 and 1 are identified (table.hpp).
#pragma once

#include <cstdint>
#include <span>

#include "common/evaluator/graph_input.hpp"
#include "graphlist/table.hpp"

namespace graphlist {

// Fills every row. Preconditions: 2 <= graph.n <= 10, every endpoint below n,
// m = graph.edges.size() <= 14 and table.size() == labels.size() == quad_count(m).
// `labels` receives the component labels of the first mask of every quad.
void fill(const common::Graph& graph, std::span<Quad> table, std::span<std::uint64_t> labels);

}  // namespace graphlist
