// Connected components straight from the definition, for the tests' slow references: labels
// spread along the edges that a mask selects until nothing changes (no union-find). With
// `identify_0_and_1`, vertex 1 is read as vertex 0. Precondition: 2 <= vertices when
// identifying, and every endpoint below `vertices`; bit j of `mask` selects edge j.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

namespace common {

// `edges` holds pairs or two-element arrays of vertex indices.
template <class Edges>
int components_by_definition(int vertices, const Edges& edges, std::uint64_t mask,
                             bool identify_0_and_1 = false) {
  std::vector<int> label(static_cast<std::size_t>(vertices));
  for (int v = 0; v < vertices; ++v) label[static_cast<std::size_t>(v)] = v;
  const auto rename = [&](int v) { return identify_0_and_1 && v == 1 ? 0 : v; };
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t j = 0; j < edges.size(); ++j) {
      if ((mask >> j & 1) == 0) continue;
      int& a = label[static_cast<std::size_t>(rename(std::get<0>(edges[j])))];
      int& b = label[static_cast<std::size_t>(rename(std::get<1>(edges[j])))];
      if (a != b) {
        a = b = a < b ? a : b;
        changed = true;
      }
    }
  }
  int count = 0;
  for (int v = 0; v < vertices; ++v) {
    if (rename(v) == v && label[static_cast<std::size_t>(v)] == v) ++count;
  }
  return count;
}

}  // namespace common
