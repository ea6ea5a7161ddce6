// The fill of the subset table: for every edge mask, the signs and spanning-tree flags of its
// spanning subgraph, before and after vertices 0 and 1 are identified (table.hpp), and, in the
// same sweep, the transform (transform.hpp).
#pragma once

#include <hwy/aligned_allocator.h>

#include <cstdint>
#include <span>

#include "common/evaluator/graph_input.hpp"
#include "graphlist/limits.hpp"
#include "graphlist/table.hpp"

namespace graphlist {

// The table of one graph at a time and the component labels that fill it, kept from graph to
// graph: 2^14 rows and 11 label bytes a row at most (under 0.5 MiB in all).
class SubsetTable {
 public:
  SubsetTable();

  // The rows of the graph's table, filled, or filled and transformed (the values of
  // transform() on the filled rows). Preconditions: 2 <= graph.n <= 10, every endpoint below
  // n, graph.edges.size() <= 14. The span holds block_count(m) blocks and is valid until the
  // next call.
  std::span<Block> fill(const common::Graph& graph, bool transformed);

  // One row of labels per vertex (vertex 0's always zero, never written) and one of cycle
  // counts, 2^14 bytes each, kept in tiles of 64 masks (fill_kernels.cpp).
  static constexpr std::size_t label_rows = max_vertices + 1;
  static constexpr std::size_t row_bytes = std::size_t{1} << max_edges;

 private:
  hwy::AlignedFreeUniquePtr<std::uint8_t[]> labels_;
  hwy::AlignedFreeUniquePtr<Block[]> blocks_;
};

}  // namespace graphlist
