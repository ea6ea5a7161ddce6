// Slow computations straight from the definitions, for checking the checkers' scoring: every
// edge subset, its component counts by label spreading (no union-find) with and without 0
// and 1 identified, and the product of its edge weights. Exponential; small lists only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "checkers/check.hpp"
#include "tests/support/components_by_definition.hpp"

namespace checkers {

namespace definitions {

// Components of vertices 0..vertices-1 under the edges of `edges` selected by `subset`;
// with `identify`, vertex 1 is renamed 0 first.
inline int components(int vertices, const EdgeList& edges, std::uint64_t subset, bool identify) {
  return common::components_by_definition(vertices, edges, subset, identify);
}

inline std::int64_t sign(int count) {
  return count % 2 != 0 ? 1 : -1;
}

struct Tables {
  std::vector<std::int64_t> plain;
  std::vector<std::int64_t> merged;
};

// Tables by chord mask: sign of the count times 3 per base edge taken.
inline Tables subset_tables(int vertices, const EdgeList& edges) {
  const std::size_t chords = edges.size() - 4;
  Tables t{std::vector<std::int64_t>(std::size_t{1} << chords),
           std::vector<std::int64_t>(std::size_t{1} << chords)};
  for (std::uint64_t a = 0; a < (std::uint64_t{1} << edges.size()); ++a) {
    std::int64_t weight = 1;
    for (int j = 0; j < 4; ++j) weight *= (a >> j & 1) != 0 ? 3 : 1;
    t.plain[a >> 4] += sign(components(vertices, edges, a, false)) * weight;
    t.merged[a >> 4] += sign(components(vertices, edges, a, true)) * weight;
  }
  return t;
}

// Tables by weighting mask: base edges weigh 3, chord p weighs 3 when bit p - 4 of k is set.
inline Tables weighted_sums(int vertices, const EdgeList& edges) {
  const std::size_t chords = edges.size() - 4;
  Tables t{std::vector<std::int64_t>(std::size_t{1} << chords),
           std::vector<std::int64_t>(std::size_t{1} << chords)};
  for (std::uint64_t k = 0; k < t.plain.size(); ++k) {
    for (std::uint64_t a = 0; a < (std::uint64_t{1} << edges.size()); ++a) {
      std::int64_t product = 1;
      for (std::size_t j = 0; j < edges.size(); ++j) {
        const bool heavy = j < 4 || (k >> (j - 4) & 1) != 0;
        if ((a >> j & 1) != 0) product *= heavy ? 3 : 1;
      }
      t.plain[k] += sign(components(vertices, edges, a, false)) * product;
      t.merged[k] += sign(components(vertices, edges, a, true)) * product;
    }
  }
  return t;
}

}  // namespace definitions

}  // namespace checkers
