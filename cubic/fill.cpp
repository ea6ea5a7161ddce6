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
constexpr std::size_t group_size = leaf_count << group_edges;  // masks of a group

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

// The index of v among endpoints[0 ... count), appended there (count raised) when not among
// them.
int endpoint_index(int* endpoints, int& count, int v) {
  int at = 0;
  while (at < count && endpoints[at] != v) ++at;
  if (at == count) endpoints[count++] = v;
  return at;
}

}  // namespace

void Fill::start(const common::Graph& graph, int bits) {
  assert(leaf_edges <= bits && bits <= leaf_edges + 2 * group_edges &&
         static_cast<std::size_t>(bits) <= graph.edges.size());
  graph_ = &graph;
  bits_ = bits;
  group_bits_ = std::min(group_edges, bits - leaf_edges);
  row_bits_ =
      group_bits_ == group_edges ? std::min(group_edges, bits - leaf_edges - group_edges) : 0;
  start_groups(graph);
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
      assert(0 <= graph.edges[e][side] && graph.edges[e][side] < Components::capacity);
      local_[e][side] = endpoint_index(endpoints_.data(), endpoint_count_, graph.edges[e][side]);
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
  blocks_.assign(leaf_count, 0.0);
}

void Fill::start_groups(const common::Graph& graph) {
  // A table of one row meets each of its few groups about once: they are made, not kept.
  keep_groups_ = group_bits_ == group_edges && graph.edges.size() > static_cast<std::size_t>(bits_);
  if (!keep_groups_) return;
  group_endpoint_count_ = 0;
  for (std::size_t e = 0; e < static_cast<std::size_t>(leaf_edges + group_bits_); ++e)
    for (const int v : graph.edges[e])
      endpoint_index(group_endpoints_.data(), group_endpoint_count_, v);
  groups_.start();
}

std::uint64_t Fill::partition(const Components& c, const int* endpoints, int count) {
  assert(count <= Components::capacity);
  std::uint8_t first[16];
  std::memset(first, 0xFF, sizeof first);
  std::uint64_t key = 0;
  for (int j = 0; j < count; ++j) {
    const auto label = static_cast<std::size_t>(c.label(endpoints[j]));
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

std::array<std::int32_t, 2> Fill::transformed_blocks(const Components& c) {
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
  const std::int32_t signs = p.signs + ((c.count & 1) != 0 ? 0 : std::int32_t{leaf_count});
  const int size = c.count - 1;                                       // |L| of a spanning tree
  if (!c.forest || size < 0 || size > leaf_edges) return {signs, 0};  // the zero block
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
  return {signs, trees};
}

void Fill::group_blocks(const Components& c, FillGroups::Blocks& at) {
  // below[j]: the components with the group's edges of the bits of j joined as well.
  std::array<Components, std::size_t{1} << group_edges> below;
  below[0] = c;
  for (std::size_t i = 0; i < static_cast<std::size_t>(group_bits_); ++i) {
    const common::Edge& edge = graph_->edges[leaf_edges + i];
    for (std::size_t j = 0; j < (std::size_t{1} << i); ++j) {
      below[j | (std::size_t{1} << i)] = below[j];
      below[j | (std::size_t{1} << i)].join(edge[0], edge[1]);
    }
  }
  for (std::size_t j = 0; j < (std::size_t{1} << group_bits_); ++j)
    at[j] = transformed_blocks(below[j]);
}

FillGroups::Group& Fill::group(const Components& c) {
  const std::uint64_t partition =
      Fill::partition(c, group_endpoints_.data(), group_endpoint_count_);
  // count <= 16: the state fits in a few bits and is never 0.
  const auto state = static_cast<std::uint32_t>(2 * c.count + (c.forest ? 1 : 0) + 1);
  bool fresh = false;
  FillGroups::Group& g = groups_.find(partition, state, fresh);
  if (fresh) group_blocks(c, g.at);
  return g;
}

void Fill::transformed_group(const Components& c, double* sign, double* tree) {
  constexpr std::size_t most = std::size_t{1} << group_edges;
  std::array<std::array<std::int32_t, 2>, most> at;
  group_blocks(c, at);
  std::array<const double*, most> signs, trees;
  for (std::size_t j = 0; j < (std::size_t{1} << group_bits_); ++j) {
    signs[j] = blocks_.data() + at[j][0];
    trees[j] = blocks_.data() + at[j][1];
  }
  block_passes(signs.data(), trees.data(), group_bits_, leaf_count, sign, tree);
}

std::array<const double*, 2> Fill::group_entries(const Components& c, double* sign, double* tree) {
  constexpr std::size_t most = std::size_t{1} << group_edges;
  FillGroups::Blocks made;
  const FillGroups::Blocks* at = &made;
  if (keep_groups_) {
    FillGroups::Group& g = group(c);
    if (const double* kept = groups_.entries(g)) return {kept, kept + group_size};
    if (double* room = groups_.keep(g)) {
      sign = room;
      tree = room + group_size;
    }
    at = &g.at;
  } else {
    group_blocks(c, made);
  }
  std::array<const double*, most> signs, trees;
  for (std::size_t j = 0; j < most; ++j) {
    signs[j] = blocks_.data() + (*at)[j][0];
    trees[j] = blocks_.data() + (*at)[j][1];
  }
  block_passes(signs.data(), trees.data(), group_edges, leaf_count, sign, tree);
  return {sign, tree};
}

template <class Leaf>
void Fill::walk_row(std::size_t base, int low, double* sign, double* tree, Leaf&& leaf) {
  const common::Edge* edges = graph_->edges.data();
  // The masks offset ... offset + 2^e - 1 of the row, on top of the components c of the edges
  // chosen at and above bit e.
  auto walk = [&](auto&& self, Components c, int e, std::size_t offset) -> void {
    if (e == low) return leaf(c, sign + offset, tree + offset);
    const int top = e - 1;
    self(self, c, top, offset);
    c.join(edges[top][0], edges[top][1]);
    self(self, c, top, offset + (std::size_t{1} << top));
  };
  walk(walk, components_above(*graph_, base, bits_), bits_, 0);
}

void Fill::row(std::size_t base, double* sign, double* tree) {
  walk_row(base, leaf_edges, sign, tree,
           [this](const Components& c, double* s, double* t) { leaves(c, s, t); });
}

void Fill::transformed_row(std::size_t base, double* sign, double* tree) {
  if (group_bits_ != group_edges) {  // the few groups of a small table, made as met
    walk_row(base, leaf_edges + group_bits_, sign, tree,
             [this](const Components& c, double* s, double* t) { transformed_group(c, s, t); });
    return;
  }
  // The row's 2^row_bits_ groups, each kept in groups_ or made in its place in the row (group j at
  // j 2^9), put together there by the passes of the bits above them: the kernel loads each
  // vector of its blocks before it stores any at the same place, so it may work in place.
  constexpr std::size_t most = std::size_t{1} << group_edges;
  std::array<const double*, most> signs, trees;
  walk_row(base, leaf_edges + group_edges, sign, tree,
           [&](const Components& c, double* s, double* t) {
             const auto j = static_cast<std::size_t>(s - sign) / group_size;
             const std::array<const double*, 2> entries = group_entries(c, s, t);
             signs[j] = entries[0];
             trees[j] = entries[1];
           });
  if (row_bits_ == 0 && signs[0] == sign) return;  // one group, made in its place
  block_passes(signs.data(), trees.data(), row_bits_, group_size, sign, tree);
}

}  // namespace cubic
