// The components of a spanning subgraph on at most 16 vertices, as one label per vertex
// packed in the nibbles of a 64-bit word, so that a copy is one register and a join a few
// word operations.
//
// Invariant: nibble v holds the label of v's component; vertices of one component share a
// label; every label of a vertex below n is the index of some vertex below n, and the nibbles
// of the unused vertices v >= n hold v itself, so they never match a used label.
#pragma once

#include <cassert>
#include <cstdint>

#include "common/exact/nibble_labels.hpp"

namespace cubic {

struct Components {
  static constexpr int capacity = 16;

  std::uint64_t labels = 0xFEDCBA9876543210;  // every vertex alone
  int count = 0;                              // number of components among the first n
  bool forest = true;                         // no joined edge closed a cycle (or was a loop)

  static constexpr Components alone(int vertices) {
    Components c;
    c.count = vertices;
    return c;
  }

  constexpr std::uint64_t label(int v) const { return (labels >> (4 * v)) & 15; }

  // Adds the edge (a, b). Precondition: 0 <= a, b < capacity.
  constexpr void join(int a, int b) {
    assert(a >= 0 && a < capacity && b >= 0 && b < capacity);
    constexpr std::uint64_t every_nibble = 0x1111111111111111;
    const std::uint64_t from = label(a);
    const std::uint64_t to = label(b);
    if (from == to) {
      forest = false;
      return;
    }
    labels = common::relabel_nibbles(labels, from, to, every_nibble);
    --count;
  }
};

}  // namespace cubic
