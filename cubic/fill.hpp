// The fill of the table: for every edge mask, the parity sign of its spanning subgraph and
// whether it is a spanning tree, as doubles in the two planes.
//
// A depth-first walk over the edges of a row, highest first, joins components down to the
// lowest `leaf_edges` edges; there the 2^6 masks below are written from a pattern. The
// components of the edges chosen so far matter to those masks only through which endpoints of
// the six edges they connect (a partition of at most 12 vertices): with c components before
// them, a subset L of the six edges leaves c - rank(L) components, where rank(L) is the rank of
// L once each part of the partition is one vertex, and the union is a spanning tree exactly
// when the edges so far form a forest, L is independent there (rank(L) = |L|) and c - |L| = 1.
// So one pattern per partition (the parity of every rank and the independent subsets) serves
// every walk that reaches it; a graph reaches a few hundred partitions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/evaluator/graph_input.hpp"
#include "cubic/components.hpp"
#include "cubic/table.hpp"

namespace cubic {

inline constexpr int leaf_edges = 6;

class Fill {
 public:
  // Prepares the fill of rows of 2^bits masks of `graph`. Precondition: leaf_edges <= bits <=
  // graph.edges.size(), every endpoint below Components::capacity. The graph must outlive the
  // use of row().
  void start(const common::Graph& graph, int bits);

  // Fills the masks base ... base + 2^bits - 1 (base a multiple of 2^bits) into sign[0 ...
  // 2^bits) and tree[0 ... 2^bits).
  void row(std::size_t base, double* sign, double* tree);

  // The same masks as row(), each block of 2^6 from a multiple of 2^6 already through the
  // transform's passes of the six leaf bits (transform.hpp): a pattern's transformed blocks are
  // made once and copied wherever the pattern recurs. transform_low_from(sign, tree, 2^bits,
  // leaf_edges) then gives the row's low passes.
  void transformed_row(std::size_t base, double* sign, double* tree);

 private:
  struct Pattern {
    std::uint64_t odd_rank;     // bit L set when rank(L) is odd
    std::uint64_t independent;  // bit L set when rank(L) = |L|
    // Where in blocks_ its transformed blocks begin, -1 until made: the signs of an odd number
    // of components above (then those of an even number, negated, follow), and the trees of
    // spanning trees with |L| = s at trees[s].
    std::int32_t signs = -1;
    std::array<std::int32_t, leaf_edges + 1> trees = {-1, -1, -1, -1, -1, -1, -1};
  };

  // The partition of the six edges' endpoints by c, as the index of the first endpoint with the
  // same label in each nibble.
  std::uint64_t partition(const Components& c) const;
  Pattern pattern_of(std::uint64_t partition) const;
  Pattern& cached(std::uint64_t partition);
  void leaves(const Components& c, double* sign, double* tree);
  void transformed_leaves(const Components& c, double* sign, double* tree);
  // The walk of row() down to the leaves, each block of 2^6 given to leaf(c, sign, tree).
  template <class Leaf>
  void walk_row(std::size_t base, double* sign, double* tree, Leaf&& leaf);

  const common::Graph* graph_ = nullptr;
  int bits_ = 0;
  int endpoint_count_ = 0;
  std::array<common::Edge, leaf_edges> leading_{};      // the six edges of the last graph
  std::array<int, 2 * leaf_edges> endpoints_{};         // distinct endpoints of the six edges
  std::array<std::array<int, 2>, leaf_edges> local_{};  // the six edges in endpoint indices
  // An open-addressed cache of patterns by partition; a slot's key is partition + 1, 0 empty.
  std::vector<std::uint64_t> keys_;
  std::vector<Pattern> patterns_;
  std::size_t used_ = 0;
  std::vector<double> blocks_;  // the patterns' transformed blocks, 2^6 doubles each
};

}  // namespace cubic
