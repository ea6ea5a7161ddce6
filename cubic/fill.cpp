// The fill of the table by a walk down to patterns of the six lowest edges; see fill.hpp.
#include "cubic/fill.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "cubic/transform.hpp"

namespace cubic {

namespace {

constexpr std::size_t leaf_count = std::size_t{1} << leaf_edges;

// Bit L of by_size[s] is set when |L| = s, for the 64 subsets L of six edges.
constexpr auto by_size = [] {
  std::array<std::uint64_t, leaf_edges + 1> masks{};
  for (std::size_t l = 0; l < leaf_count; ++l)
    masks[static_cast<std::size_t>(std::popcount(l))] |= std::uint64_t{1} << l;
  return masks;
}();

// The four signs of four neighbouring subsets from four bits of odd ranks: entry [negative][bits]
// holds -+1 for each bit set and +-1 for each clear, negated when `negative`.
constexpr auto sign_quads = [] {
  std::array<std::array<std::array<double, 4>, 16>, 2> quads{};
  for (std::size_t negative = 0; negative < 2; ++negative)
    for (std::size_t bits = 0; bits < 16; ++bits)
      for (std::size_t t = 0; t < 4; ++t) {
        const bool flip = ((bits >> t) & 1) != ((negative)&1);
        quads[negative][bits][t] = flip ? -1.0 : 1.0;
      }
  return quads;
}();

// The passes of the six leaf bits on the 2^6 entries of a block, by the transform's own
// butterfly (transform.hpp): exact integers, as every pass order gives them.
std::array<Counts, leaf_count> leaf_passes(std::array<Counts, leaf_count> block) {
  for (std::size_t bit = 1; bit < leaf_count; bit <<= 1)
    for (std::size_t l = 0; l < leaf_count; ++l)
      if ((l & bit) == 0) butterfly(block[l], block[l | bit]);
  return block;
}

Components components_above(const common::Graph& graph, std::size_t mask, int bits) {
  Components c = Components::alone(graph.n);
  const int m = static_cast<int>(graph.edges.size());
  for (int e = bits; e < m; ++e) {
    if ((mask >> e) & 1)
      c.join(graph.edges[static_cast<std::size_t>(e)][0],
             graph.edges[static_cast<std::size_t>(e)][1]);
  }
  return c;
}

}  // namespace

void Fill::start(const common::Graph& graph, int bits) {
  assert(leaf_edges <= bits && static_cast<std::size_t>(bits) <= graph.edges.size());
  graph_ = &graph;
  bits_ = bits;
  // The same six edges as the last graph's: the same endpoints and patterns. (Compared as the
  // bytes of their ints in one memcmp: an Edge is two ints, without padding.)
  static_assert(sizeof(leading_) == leaf_edges * 2 * sizeof(int));
  if (!keys_.empty() && std::memcmp(graph.edges.data(), leading_.data(), sizeof(leading_)) == 0)
    return;
  std::copy(graph.edges.begin(), graph.edges.begin() + leaf_edges, leading_.begin());
  const auto previous_local = local_;
  const int previous_count = endpoint_count_;
  endpoint_count_ = 0;
  for (std::size_t e = 0; e < leaf_edges; ++e) {
    for (std::size_t side = 0; side < 2; ++side) {
      const int v = graph.edges[e][side];
      assert(0 <= v && v < Components::capacity);
      int at = 0;
      while (at < endpoint_count_ && endpoints_[static_cast<std::size_t>(at)] != v) ++at;
      if (at == endpoint_count_) endpoints_[static_cast<std::size_t>(endpoint_count_++)] = v;
      local_[e][side] = at;
    }
  }
  // A pattern depends only on the six edges as pairs of endpoint indices: the last graph's stay
  // good when those are the same (as in runs of graphs that begin alike).
  if (!keys_.empty() && local_ == previous_local && endpoint_count_ == previous_count) return;
  if (keys_.empty()) {
    keys_.resize(256);
    patterns_.resize(256);
  }
  std::fill(keys_.begin(), keys_.end(), 0);
  used_ = 0;
  blocks_.clear();
}

std::uint64_t Fill::partition(const Components& c) const {
  std::uint8_t first[16];
  std::memset(first, 0xFF, sizeof first);
  std::uint64_t key = 0;
  for (int j = 0; j < endpoint_count_; ++j) {
    const auto label = static_cast<std::size_t>(c.label(endpoints_[static_cast<std::size_t>(j)]));
    if (first[label] == 0xFF) first[label] = static_cast<std::uint8_t>(j);
    key |= static_cast<std::uint64_t>(first[label]) << (4 * j);
  }
  return key;
}

// The endpoints as the vertices of a Components whose labels are the partition's: nibble j holds
// the first endpoint of j's part (a vertex of that part), the unused nibbles themselves.
Fill::Pattern Fill::pattern_of(std::uint64_t partition) const {
  Components parts;
  parts.labels = partition;
  parts.count = 0;
  for (int j = 0; j < Components::capacity; ++j) {
    if (j >= endpoint_count_) {
      parts.labels |= static_cast<std::uint64_t>(j) << (4 * j);
    } else if (parts.label(j) == static_cast<std::uint64_t>(j)) {
      ++parts.count;
    }
  }
  Pattern p{0, 0};
  const int before = parts.count;
  auto walk = [&](auto&& self, Components c, int e, std::size_t subset) -> void {
    if (e < 0) {
      if (((before - c.count) & 1) != 0) p.odd_rank |= std::uint64_t{1} << subset;
      if (c.forest) p.independent |= std::uint64_t{1} << subset;
      return;
    }
    self(self, c, e - 1, subset);
    const auto& edge = local_[static_cast<std::size_t>(e)];
    c.join(edge[0], edge[1]);
    self(self, c, e - 1, subset | (std::size_t{1} << e));
  };
  walk(walk, parts, leaf_edges - 1, 0);
  return p;
}

Fill::Pattern& Fill::cached(std::uint64_t partition) {
  const std::uint64_t key = partition + 1;
  for (;;) {
    const std::size_t mask = keys_.size() - 1;
    std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 40) & mask;
    while (keys_[slot] != 0 && keys_[slot] != key) slot = (slot + 1) & mask;
    if (keys_[slot] == key) return patterns_[slot];
    if (2 * (used_ + 1) <= keys_.size()) {
      keys_[slot] = key;
      patterns_[slot] = pattern_of(partition);
      ++used_;
      return patterns_[slot];
    }
    // More than half full: twice the slots, every key placed again.
    std::vector<std::uint64_t> old_keys(2 * keys_.size(), 0);
    std::vector<Pattern> old_patterns(2 * keys_.size());
    old_keys.swap(keys_);
    old_patterns.swap(patterns_);
    const std::size_t wider = keys_.size() - 1;
    for (std::size_t t = 0; t < old_keys.size(); ++t) {
      if (old_keys[t] == 0) continue;
      std::size_t s = static_cast<std::size_t>((old_keys[t] * 0x9E3779B97F4A7C15u) >> 40) & wider;
      while (keys_[s] != 0) s = (s + 1) & wider;
      keys_[s] = old_keys[t];
      patterns_[s] = old_patterns[t];
    }
  }
}

void Fill::leaves(const Components& c, double* sign, double* tree) {
  const Pattern& p = cached(partition(c));
  // Parity sign of c.count - rank(L): that of c.count, negated when rank(L) is odd.
  const auto& quads = sign_quads[(c.count & 1) != 0 ? 0 : 1];
  for (std::size_t q = 0; q < leaf_count / 4; ++q)
    std::memcpy(sign + 4 * q, quads[(p.odd_rank >> (4 * q)) & 15].data(), 4 * sizeof(double));
  std::memset(tree, 0, leaf_count * sizeof(double));
  const int size = c.count - 1;  // |L| of a spanning tree
  if (!c.forest || size < 0 || size > leaf_edges) return;
  for (std::uint64_t trees = p.independent & by_size[static_cast<std::size_t>(size)]; trees != 0;
       trees &= trees - 1)
    tree[std::countr_zero(trees)] = 1.0;
}

void Fill::transformed_leaves(const Components& c, double* sign, double* tree) {
  Pattern& p = cached(partition(c));
  // A block is a linear image of the untransformed one: the signs of leaves() are the pattern's
  // signs for an odd c.count, negated for an even one, and the trees those of one size or none.
  if (p.signs < 0) {
    std::array<Counts, leaf_count> block{};
    for (std::size_t l = 0; l < leaf_count; ++l) block[l].sign = (p.odd_rank >> l) & 1 ? -1 : 1;
    block = leaf_passes(block);
    p.signs = static_cast<std::int32_t>(blocks_.size());
    for (const Counts& e : block) blocks_.push_back(static_cast<double>(e.sign));
    for (const Counts& e : block) blocks_.push_back(static_cast<double>(-e.sign));
  }
  const std::size_t signs =
      static_cast<std::size_t>(p.signs) + ((c.count & 1) != 0 ? 0 : leaf_count);
  std::memcpy(sign, blocks_.data() + signs, leaf_count * sizeof(double));
  const int size = c.count - 1;  // |L| of a spanning tree
  if (!c.forest || size < 0 || size > leaf_edges) {
    std::memset(tree, 0, leaf_count * sizeof(double));
    return;
  }
  std::int32_t& trees = p.trees[static_cast<std::size_t>(size)];
  if (trees < 0) {
    std::array<Counts, leaf_count> block{};
    const std::uint64_t spanning = p.independent & by_size[static_cast<std::size_t>(size)];
    for (std::size_t l = 0; l < leaf_count; ++l)
      block[l].tree = static_cast<std::int64_t>((spanning >> l) & 1);
    block = leaf_passes(block);
    trees = static_cast<std::int32_t>(blocks_.size());
    for (const Counts& e : block) blocks_.push_back(static_cast<double>(e.tree));
  }
  std::memcpy(tree, blocks_.data() + trees, leaf_count * sizeof(double));
}

template <class Leaf>
void Fill::walk_row(std::size_t base, double* sign, double* tree, Leaf&& leaf) {
  const common::Edge* edges = graph_->edges.data();
  // The masks offset ... offset + 2^e - 1 of the row, on top of the components c of the edges
  // chosen at and above bit e.
  auto walk = [&](auto&& self, Components c, int e, std::size_t offset) -> void {
    if (e == leaf_edges) return leaf(c, sign + offset, tree + offset);
    const int top = e - 1;
    self(self, c, top, offset);
    c.join(edges[top][0], edges[top][1]);
    self(self, c, top, offset + (std::size_t{1} << top));
  };
  walk(walk, components_above(*graph_, base, bits_), bits_, 0);
}

void Fill::row(std::size_t base, double* sign, double* tree) {
  walk_row(base, sign, tree,
           [this](const Components& c, double* s, double* t) { leaves(c, s, t); });
}

void Fill::transformed_row(std::size_t base, double* sign, double* tree) {
  walk_row(base, sign, tree,
           [this](const Components& c, double* s, double* t) { transformed_leaves(c, s, t); });
}

}  // namespace cubic
