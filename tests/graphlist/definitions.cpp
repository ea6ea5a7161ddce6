// Slow computations from the definitions; see definitions.hpp.
#include "tests/graphlist/definitions.hpp"

#include <algorithm>
#include <bit>
#include <string>

#include "tests/support/components_by_definition.hpp"

namespace graphlist {

namespace {

// Odd counts give 1 and even counts -1, so a single component contributes +1.
std::int64_t sign_of(int count) {
  return count % 2 == 1 ? 1 : -1;
}

std::int64_t power(std::int64_t base, int exponent) {
  std::int64_t result = 1;
  while (exponent-- > 0) result *= base;
  return result;
}

}  // namespace

std::vector<std::array<std::int64_t, 4>> table_by_definition(const common::Graph& graph) {
  // One row per edge subset, so a graph without edges still has one row, for the empty mask.
  std::vector<std::array<std::int64_t, 4>> rows(std::size_t{1} << graph.edges.size());
  for (std::size_t mask = 0; mask < rows.size(); ++mask) {
    const int c = common::components_by_definition(graph.n, graph.edges, mask);
    const int merged = common::components_by_definition(graph.n, graph.edges, mask, true);
    const int b = std::popcount(mask);
    // Connected with n - 1 edges means a spanning tree; reading vertex 1 as vertex 0 leaves n - 1
    // vertices, hence n - 2 edges. For a single edge on two vertices, mask 0 has c = 2 and merged
    // = 1, giving {-1, 1, 0, 1}.
    rows[mask] = {sign_of(c), sign_of(merged), c == 1 && b == graph.n - 1,
                  merged == 1 && b == graph.n - 2};
  }
  return rows;
}

std::vector<std::array<std::int64_t, 4>> transform_by_definition(
    const std::vector<std::array<std::int64_t, 4>>& table) {
  std::vector<std::array<std::int64_t, 4>> out(table.size());
  for (std::size_t t = 0; t < table.size(); ++t) {
    for (std::size_t s = 0; s < table.size(); ++s) {
      // A factor 3 for each edge in s but not in t. The single edge's first column (-1, 1) becomes
      // -1 + 3 = 2 at t = 0 and -1 + 1 = 0 at t = 1.
      const std::int64_t sign_factor = power(3, std::popcount(s & ~t));
      const std::int64_t tree_factor = power(2, std::popcount(s ^ t));
      out[t][0] += table[s][0] * sign_factor;
      out[t][1] += table[s][1] * sign_factor;
      out[t][2] += table[s][2] * tree_factor;
      out[t][3] += table[s][3] * tree_factor;
    }
  }
  return out;
}

std::vector<std::array<std::int64_t, 4>> transform_by_passes(
    std::vector<std::array<std::int64_t, 4>> table) {
  // Each pass folds in one mask bit, so the table size must be a power of two.
  for (std::size_t half = 1; half < table.size(); half <<= 1) {
    for (std::size_t lo = 0; lo < table.size(); ++lo) {
      if ((lo & half) != 0) continue;
      std::array<std::int64_t, 4>& a = table[lo];
      std::array<std::int64_t, 4>& b = table[lo + half];
      for (std::size_t col = 0; col < 4; ++col) {
        // Both old values are copied first because the write to a[col] would otherwise feed into
        // b[col].
        const std::int64_t x = a[col], y = b[col];
        a[col] = col < 2 ? x + 3 * y : x + 2 * y;
        b[col] = col < 2 ? x + y : 2 * x + y;
      }
    }
  }
  return table;
}

common::Graph random_multigraph(std::mt19937_64& rng, int n, int m, bool connected) {
  auto vertex = [&](int below) { return static_cast<int>(rng() % static_cast<unsigned>(below)); };
  common::Graph graph;
  graph.n = n;
  if (connected) {
    // Each v joins an earlier vertex, so all connect back to 0 without a cycle.
    for (int v = 1; v < n; ++v) graph.edges.push_back({vertex(v), v});
  }
  while (static_cast<int>(graph.edges.size()) < m) graph.edges.push_back({vertex(n), vertex(n)});
  // Shuffling scatters the tree edges over the mask bits instead of leaving them lowest.
  std::shuffle(graph.edges.begin(), graph.edges.end(), rng);
  for (common::Edge& e : graph.edges)
    if (rng() % 2 != 0) std::swap(e[0], e[1]);
  return graph;
}

std::string graph_text(const common::Graph& graph) {
  std::string text = std::to_string(graph.n) + " " + std::to_string(graph.edges.size()) + "\n";
  for (const common::Edge& e : graph.edges)
    text += std::to_string(e[0]) + " " + std::to_string(e[1]) + "\n";
  return text;
}

}  // namespace graphlist
