// Union-find over at most 16 vertices: parent links without path compression or rank,
// and a component counter. A plain value: copy it to branch, nothing is ever undone.
#pragma once

#include <array>
#include <cassert>

namespace common {

struct UF {
  static constexpr int capacity = 16;

  std::array<int, capacity> parent;
  int count;

  // Every link is the identity and the counter is `vertices`.
  // Precondition: 0 <= vertices <= capacity.
  static constexpr UF fresh(int vertices) {
    assert(0 <= vertices && vertices <= capacity);
    UF uf{};
    for (int v = 0; v < capacity; ++v) uf.parent[static_cast<unsigned>(v)] = v;
    uf.count = vertices;
    return uf;
  }

  // Precondition: 0 <= x < capacity.
  constexpr int find(int x) const {
    assert(0 <= x && x < capacity);
    while (parent[static_cast<unsigned>(x)] != x) x = parent[static_cast<unsigned>(x)];
    return x;
  }

  // The root of a takes the root of b as its parent when they differ.
  // Returns whether two components became one.
  constexpr bool join(int a, int b) {
    const int ra = find(a);
    const int rb = find(b);
    if (ra == rb) return false;
    parent[static_cast<unsigned>(ra)] = rb;
    --count;
    return true;
  }
};

}  // namespace common
