// The fill of the Counts table: for every edge mask, the parity sign of its spanning subgraph
// and whether it is a spanning tree.
#pragma once

#include <span>

#include "common/evaluator/graph_input.hpp"
#include "cubic/components.hpp"
#include "cubic/table.hpp"

namespace cubic {

// Fills the 2^bits masks low < 2^bits of edges 0 ... bits-1 into block[low], on top of
// `above`, the components of the edges already chosen above bit `bits`. A depth-first walk
// over the edges, highest first, so the leaves come in increasing mask order.
// Precondition: block.size() == 2^bits, bits <= graph.edges.size().
void fill_block(const common::Graph& graph, const Components& above, int bits,
                std::span<Counts> block);

// The components of the edges of `mask` (bits at and above `bits` only).
Components components_above(const common::Graph& graph, std::size_t mask, int bits);

}  // namespace cubic
