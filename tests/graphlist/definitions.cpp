// Slow computations from the definitions; see definitions.hpp.
#include "tests/graphlist/definitions.hpp"

#include <algorithm>
#include <bit>
#include <string>

namespace {

// Components of the spanning subgraph with the edges of `mask`, each endpoint v read as map(v).
template <class Map>
int component_count(const Graph& graph, std::size_t mask, Map map) {
  const int n = graph.n;
  std::vector<std::vector<int>> adjacent(static_cast<std::size_t>(n));
  for (std::size_t j = 0; j < graph.edges.size(); ++j) {
    if (((mask >> j) & 1) == 0) continue;
    const int a = map(graph.edges[j][0]), b = map(graph.edges[j][1]);
    adjacent[static_cast<std::size_t>(a)].push_back(b);
    adjacent[static_cast<std::size_t>(b)].push_back(a);
  }
  std::vector<bool> seen(static_cast<std::size_t>(n));
  int count = 0;
  for (int start = 0; start < n; ++start) {
    if (seen[static_cast<std::size_t>(start)] || map(start) != start) continue;
    ++count;
    std::vector<int> stack = {start};
    seen[static_cast<std::size_t>(start)] = true;
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      for (int w : adjacent[static_cast<std::size_t>(v)]) {
        if (!seen[static_cast<std::size_t>(w)]) {
          seen[static_cast<std::size_t>(w)] = true;
          stack.push_back(w);
        }
      }
    }
  }
  return count;
}

std::int64_t sign_of(int count) {
  return count % 2 == 1 ? 1 : -1;
}

std::int64_t power(std::int64_t base, int exponent) {
  std::int64_t result = 1;
  while (exponent-- > 0) result *= base;
  return result;
}

}  // namespace

std::vector<std::array<std::int64_t, 4>> table_by_definition(const Graph& graph) {
  std::vector<std::array<std::int64_t, 4>> rows(std::size_t{1} << graph.edges.size());
  for (std::size_t mask = 0; mask < rows.size(); ++mask) {
    const int c = component_count(graph, mask, [](int v) { return v; });
    const int merged = component_count(graph, mask, [](int v) { return v == 1 ? 0 : v; });
    const int b = std::popcount(mask);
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
  for (std::size_t half = 1; half < table.size(); half <<= 1) {
    for (std::size_t lo = 0; lo < table.size(); ++lo) {
      if ((lo & half) != 0) continue;
      std::array<std::int64_t, 4>& a = table[lo];
      std::array<std::int64_t, 4>& b = table[lo + half];
      for (std::size_t col = 0; col < 4; ++col) {
        const std::int64_t x = a[col], y = b[col];
        a[col] = col < 2 ? x + 3 * y : x + 2 * y;
        b[col] = col < 2 ? x + y : 2 * x + y;
      }
    }
  }
  return table;
}

Graph random_multigraph(std::mt19937_64& rng, int n, int m, bool connected) {
  auto vertex = [&](int below) { return static_cast<int>(rng() % static_cast<unsigned>(below)); };
  Graph graph;
  graph.n = n;
  if (connected) {
    for (int v = 1; v < n; ++v) graph.edges.push_back({vertex(v), v});
  }
  while (static_cast<int>(graph.edges.size()) < m) graph.edges.push_back({vertex(n), vertex(n)});
  std::shuffle(graph.edges.begin(), graph.edges.end(), rng);
  for (Edge& e : graph.edges)
    if (rng() % 2 != 0) std::swap(e[0], e[1]);
  return graph;
}

std::string graph_text(const Graph& graph) {
  std::string text = std::to_string(graph.n) + " " + std::to_string(graph.edges.size()) + "\n";
  for (const Edge& e : graph.edges)
    text += std::to_string(e[0]) + " " + std::to_string(e[1]) + "\n";
  return text;
}
