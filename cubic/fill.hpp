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
// every walk that reaches it; a graph reaches from a handful to a few hundred partitions.
//
// transformed_row() stops the walk three edges higher, at groups of 2^3 leaf blocks, and by the
// same argument one level up keeps each group by the partition of its edges' endpoints: a row
// of 2^12 masks is 8 groups, each a lookup of the group's entries, transformed and kept when
// first met, and the row one vector kernel over them that does the passes of its three highest
// bits, instead of 64 walks, partitions, lookups and copies of 64 doubles and then the row's
// passes above the leaves in memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/evaluator/graph_input.hpp"
#include "cubic/components.hpp"
#include "cubic/fill_blocks.hpp"
#include "cubic/fill_groups.hpp"
#include "cubic/table.hpp"

namespace cubic {

class Fill {
 public:
  // Prepares the fill of rows of 2^bits masks of `graph`. Precondition: leaf_edges <= bits <=
  // graph.edges.size(), bits <= 12 (block_bits: a row is at most 8 groups), every endpoint
  // below Components::capacity. The graph must outlive the use of row().
  void start(const common::Graph& graph, int bits);

  // Fills the masks base ... base + 2^bits - 1 (base a multiple of 2^bits) into sign[0 ...
  // 2^bits) and tree[0 ... 2^bits).
  void row(std::size_t base, double* sign, double* tree);

  // The same masks as row(), already through the transform's passes (transform.hpp) of every
  // bit of the row, as transform_low() leaves them: a pattern's transformed blocks are made
  // once, a group's entries from them once, and a row is put together from its groups' entries
  // by the passes of the bits above them, each of its entries stored once.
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
  std::uint64_t partition(const Components& c) const {
    return partition(c, endpoints_.data(), endpoint_count_);
  }
  // The same for `count` endpoints given.
  static std::uint64_t partition(const Components& c, const int* endpoints, int count);
  // The group endpoints and a new generation of groups, for start().
  void start_groups(const common::Graph& graph);
  // A group's 2^group_edges pairs of leaf blocks (transformed_blocks) are kept by the
  // partition of the group's endpoints (the endpoints of the lowest leaf_edges + group_edges
  // edges), the count of components and whether they are a forest: the blocks below c depend on
  // c only through these. The group's edges join only those endpoints, so the partition of the
  // leaf endpoints, the count and the forest below each subset of them follow from the three.
  // The slot of c's group, its blocks found when first met.
  FillGroups::Group& group(const Components& c);
  // The 2^group_bits_ pairs of blocks below c, by walking the group's edges.
  void group_blocks(const Components& c, FillGroups::Blocks& at);
  Pattern pattern_of(std::uint64_t partition) const;
  Pattern& cached(std::uint64_t partition);
  void leaves(const Components& c, double* sign, double* tree);
  // Where in blocks_ the transformed sign block and tree block of the leaves below c begin.
  std::array<std::int32_t, 2> transformed_blocks(const Components& c);
  // The 2^group_bits_ leaf blocks below c, through the passes of the group's bits.
  void transformed_group(const Components& c, double* sign, double* tree);
  // The 2^9 signs and 2^9 trees of the full group below c: those kept in groups_, else made
  // there, else (no room left, or groups not kept) made at sign and tree.
  std::array<const double*, 2> group_entries(const Components& c, double* sign, double* tree);
  // The walk of row() down to bit `low`, each block of 2^low given to leaf(c, sign, tree).
  template <class Leaf>
  void walk_row(std::size_t base, int low, double* sign, double* tree, Leaf&& leaf);

  const common::Graph* graph_ = nullptr;
  int bits_ = 0;
  int group_bits_ = 0;  // min(group_edges, bits_ - leaf_edges)
  int row_bits_ = 0;    // the bits above full groups, at most group_edges (else 0)
  int endpoint_count_ = 0;
  std::array<common::Edge, leaf_edges> leading_{};      // the six edges of the last graph
  std::array<int, 2 * leaf_edges> endpoints_{};         // distinct endpoints of the six edges
  std::array<std::array<int, 2>, leaf_edges> local_{};  // the six edges in endpoint indices
  // An open-addressed cache of patterns by partition; a slot's key is partition + 1, 0 empty.
  std::vector<std::uint64_t> keys_;
  std::vector<Pattern> patterns_;
  std::size_t used_ = 0;
  // The patterns' transformed blocks, 2^6 doubles each; the first is all zeros, the trees of
  // leaves below which no spanning tree lies.
  std::vector<double> blocks_;
  // The groups of the graph (FillGroups), kept only when group_bits_ is group_edges and the
  // table has several rows, so that a table of one row (K4's of 64 masks) pays nothing for them.
  bool keep_groups_ = false;
  int group_endpoint_count_ = 0;
  std::array<int, Components::capacity> group_endpoints_{};
  FillGroups groups_;
};

}  // namespace cubic
