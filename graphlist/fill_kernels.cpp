// Filling the subset table from component labels: the components of S are those of S without
// its lowest edge, plus that edge, so each mask costs one edge addition on a word. Only the
// first mask of each quad keeps its labels; the other three follow from six of its labels
// and the two relabellings that edges 0 and 1 make. Each mask first gets the key of its row,
// 2 (16 c + b) + (1 if 0 and 1 are joined), then the rows of a run of quads are computed from
// their keys in vectors, column by column, straight into the quads' layout.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "graphlist/fill_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "graphlist/components.hpp"
#include "graphlist/fill.hpp"
#include "graphlist/limits.hpp"

HWY_BEFORE_NAMESPACE();
namespace graphlist::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

// Quads whose keys are gathered before their rows are written.
constexpr std::size_t run_quads = 64;

// The keys of the four masks of quad q, from the labels of mask 4q, which it stores in
// labels[q]. Invariant: labels[k] holds the labels of mask 4k for every k < q.
HWY_INLINE void quad_keys(std::size_t q, int n, const int* shift_a, const int* shift_b,
                          std::uint64_t* labels, std::uint32_t* keys) {
  ComponentLabels first = ComponentLabels::fresh(n);
  if (q != 0) {
    const auto edge = static_cast<std::size_t>(2 + std::countr_zero(q));
    first = ComponentLabels{labels[q & (q - 1)]}.with_edge(shift_a[edge], shift_b[edge]);
  }
  labels[q] = first.word;
  // The other three masks of the quad from the labels of `first` alone: adding edge 0
  // relabels lb0 to la0 (r0), adding edge 1 then relabels r0(lb1) to r0(la1).
  const unsigned l0 = first.label(0), l1 = first.label(4);
  const unsigned la0 = first.label(shift_a[0]), lb0 = first.label(shift_b[0]);
  const unsigned la1 = first.label(shift_a[1]), lb1 = first.label(shift_b[1]);
  auto relabel = [](unsigned x, unsigned from, unsigned to) { return x == from ? to : x; };
  const unsigned r0_l0 = relabel(l0, lb0, la0), r0_l1 = relabel(l1, lb0, la0);
  const unsigned a = relabel(la1, lb0, la0), b = relabel(lb1, lb0, la0);
  const unsigned base = 2 * first.key();
  // The key of (c - drop, b + added) with the joined flag.
  auto key = [base](unsigned added, bool drop, bool joined) {
    return base + 2 * added - (drop ? 32u : 0u) + (joined ? 1u : 0u);
  };
  const bool drop0 = la0 != lb0;
  keys[0] = key(0, false, l0 == l1);
  keys[1] = key(1, drop0, r0_l0 == r0_l1);
  keys[2] = key(1, la1 != lb1, relabel(l0, lb1, la1) == relabel(l1, lb1, la1));
  keys[3] = key(2, drop0, relabel(r0_l0, b, a) == relabel(r0_l1, b, a)) - (a != b ? 32u : 0u);
}

// The rows of `count` quads from their keys (four per quad, lane order). With c = key / 32,
// b = key / 2 mod 16 and c' = c - 1 + (key mod 2):
//   plain_sign = 2 (c mod 2) - 1, merged_sign = 2 (c' mod 2) - 1,
//   plain_tree = [c = 1 and b = n - 1] = [key / 2 = 16 + n - 1],
//   merged_tree = [c' = 1 and b = n - 2] = [key = 2 (16 + n - 2) + 1 or 2 (32 + n - 2)].
HWY_INLINE void rows_from_keys(const std::uint32_t* keys, Quad* quads, std::size_t count, int n) {
  const hn::CappedTag<std::int32_t, 4> d;  // lanes of one column of a quad
  const std::size_t lanes = hn::Lanes(d);
  using V = hn::Vec<decltype(d)>;
  const V one = hn::Set(d, 1);
  const V tree_key = hn::Set(d, 16 + n - 1);
  const V merged_tree_joined = hn::Set(d, 2 * (16 + n - 2) + 1);
  const V merged_tree_apart = hn::Set(d, 2 * (32 + n - 2));
  for (std::size_t k = 0; k < count; ++k) {
    for (std::size_t j = 0; j < 4; j += lanes) {
      const V key =
          hn::BitCast(d, hn::LoadU(hn::RebindToUnsigned<decltype(d)>(), keys + 4 * k + j));
      const V c = hn::ShiftRight<5>(key);
      const V merged = hn::Sub(hn::Add(c, hn::And(key, one)), one);
      const V plain_sign = hn::Sub(hn::ShiftLeft<1>(hn::And(c, one)), one);
      const V merged_sign = hn::Sub(hn::ShiftLeft<1>(hn::And(merged, one)), one);
      const V plain_tree =
          hn::And(hn::VecFromMask(d, hn::Eq(hn::ShiftRight<1>(key), tree_key)), one);
      const V merged_tree = hn::And(hn::VecFromMask(d, hn::Or(hn::Eq(key, merged_tree_joined),
                                                              hn::Eq(key, merged_tree_apart))),
                                    one);
      Quad& quad = quads[k];
      hn::StoreU(plain_sign, d, quad[column::plain_sign].data() + j);
      hn::StoreU(merged_sign, d, quad[column::merged_sign].data() + j);
      hn::StoreU(plain_tree, d, quad[column::plain_tree].data() + j);
      hn::StoreU(merged_tree, d, quad[column::merged_tree].data() + j);
    }
  }
}

}  // namespace

void fill_rows(const common::Graph& graph, Quad* table, std::uint64_t* labels, std::size_t quads) {
  // Edges beyond m (only for m < 2) are loops at vertex 0: they change nothing, and the rows
  // they produce are padding.
  std::array<int, max_edges> shift_a{};
  std::array<int, max_edges> shift_b{};
  for (std::size_t e = 0; e < graph.edges.size(); ++e) {
    shift_a[e] = 4 * graph.edges[e][0];
    shift_b[e] = 4 * graph.edges[e][1];
  }
  HWY_ALIGN std::uint32_t keys[run_quads * 4];
  for (std::size_t start = 0; start < quads; start += run_quads) {
    const std::size_t count = std::min(run_quads, quads - start);
    for (std::size_t k = 0; k < count; ++k) {
      quad_keys(start + k, graph.n, shift_a.data(), shift_b.data(), labels, keys + 4 * k);
    }
    rows_from_keys(keys, table + start, count, graph.n);
  }
}

}  // namespace graphlist::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace graphlist {

HWY_EXPORT(fill_rows);

void fill(const common::Graph& graph, std::span<Quad> table, std::span<std::uint64_t> labels) {
  assert(graph.n >= min_vertices && graph.n <= max_vertices);
  assert(graph.edges.size() <= static_cast<std::size_t>(max_edges));
  assert(std::all_of(graph.edges.begin(), graph.edges.end(), [&](const common::Edge& e) {
    return e[0] >= 0 && e[0] < graph.n && e[1] >= 0 && e[1] < graph.n;
  }));
  assert(table.size() == quad_count(static_cast<int>(graph.edges.size())));
  assert(labels.size() == table.size());
  HWY_DYNAMIC_DISPATCH(fill_rows)(graph, table.data(), labels.data(), table.size());
}

}  // namespace graphlist
#endif
