// The components of a spanning subgraph on at most 10 vertices, packed in one 64-bit word so
// that adding an edge is a few word operations (no links to follow, nothing to copy).
//
// Layout: bits 4v .. 4v+3 hold the label of vertex v (v < 10; two vertices share a label exactly
// when they share a component, and a label is always the number of one of its vertices, so it
// is below 10), bits 48 .. 51 the number of edges added (at most 14), bits 52 .. 55 the
// component count (at most 10). So bits 48 .. 55 are a key of (count, edges).
#pragma once

#include <cassert>
#include <cstdint>

#include "common/exact/nibble_labels.hpp"

namespace graphlist {

struct ComponentLabels {
  static constexpr int label_count = 10;
  static constexpr std::uint64_t label_ones = 0x0000'0011'1111'1111;  // 1 in each label nibble
  static constexpr int edges_at = 48;
  static constexpr int components_at = 52;

  std::uint64_t word;

  // Every vertex alone: n components, no edge. Precondition: 0 <= n <= 10.
  static constexpr ComponentLabels fresh(int n) {
    assert(n >= 0 && n <= label_count);
    std::uint64_t word = static_cast<std::uint64_t>(n) << components_at;
    for (int v = 0; v < label_count; ++v) word |= static_cast<std::uint64_t>(v) << (4 * v);
    return {word};
  }

  constexpr unsigned label(int shift) const { return static_cast<unsigned>(word >> shift) & 15u; }
  // (components, edges) as 16 * components + edges.
  constexpr unsigned key() const { return static_cast<unsigned>(word >> edges_at) & 0xffu; }

  // Adds the edge whose endpoints have their labels at bits `shift_a` and `shift_b` (4 times
  // the vertex): every vertex labelled like b takes the label of a. A loop, or an edge inside
  // one component, leaves the labels and the count as they are. Branch-free.
  // Precondition: fewer than 15 edges added so far.
  constexpr ComponentLabels with_edge(int shift_a, int shift_b) const {
    assert(((word >> edges_at) & 15) < 15);
    const std::uint64_t la = label(shift_a);
    const std::uint64_t lb = label(shift_b);
    const std::uint64_t merged = static_cast<std::uint64_t>(la != lb);
    return {(common::relabel_nibbles(word, lb, la, label_ones) + (std::uint64_t{1} << edges_at)) -
            (merged << components_at)};
  }
};

}  // namespace graphlist
