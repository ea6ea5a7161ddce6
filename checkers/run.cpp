// The search of one run: every leaf-edge mask of the two centres and their leaves, the
// degree cap, the stubs, and every completion of the stubs by fresh vertices (after the
// shared-leaf split where the variant has it), each completed graph handed to evaluate.
//
// Vertices: centres 0 and 1, leaves 2 to n - 1 (n = 6 disjoint, 5 shared), the split's extra
// vertex n, then fresh vertices. At most 14 vertices and 12 edges reach evaluate.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <iostream>

#include "checkers/check.hpp"
#include "checkers/report.hpp"

namespace checkers {

namespace {

// Edge capacity of one search: 4 base edges, at most 6 leaf edges and at most 8 more edges
// from the split and the completion, so appending never reallocates during the recursion.
constexpr std::size_t edge_capacity = 32;

EdgeList base_edges(bool shared) {
  if (shared) return {{0, 2}, {0, 3}, {1, 3}, {1, 4}};
  return {{0, 2}, {0, 3}, {1, 4}, {1, 5}};
}

// Every pair of distinct leaves as (larger, smaller): larger ascending from 3, then smaller
// ascending from 2. Bit p of a leaf-edge mask selects entry p.
EdgeList leaf_edge_list(int n) {
  EdgeList list;
  for (int larger = 3; larger < n; ++larger) {
    for (int smaller = 2; smaller < larger; ++smaller) list.push_back({larger, smaller});
  }
  return list;
}

// Each leaf of degree at most 2, in increasing order, repeated 3 - degree times: the list is
// non-decreasing with the stubs of one vertex adjacent.
std::vector<int> stub_list(const std::array<int, 6>& degree, int n) {
  std::vector<int> stubs;
  for (int v = 2; v < n; ++v) {
    const int d = degree[static_cast<std::size_t>(v)];
    if (d <= 2) stubs.insert(stubs.end(), static_cast<std::size_t>(3 - d), v);
  }
  return stubs;
}

}  // namespace

template <Variant variant>
void Check::run(std::ostream& out) {
  const bool shared = shared_leaf != 0;
  const int n = shared ? 5 : 6;
  const EdgeList base = base_edges(shared);
  const EdgeList leaf_edges = leaf_edge_list(n);
  const int leaf_edge_count = static_cast<int>(leaf_edges.size());  // 6 or 3, so 2^m fits

  for (int mask = 0; mask < (1 << leaf_edge_count); ++mask) {
    EdgeList edges;
    edges.reserve(edge_capacity);
    edges = base;
    for (int p = 0; p < leaf_edge_count; ++p) {
      if ((mask >> p & 1) != 0) edges.push_back(leaf_edges[static_cast<std::size_t>(p)]);
    }
    std::array<int, 6> degree{};
    for (const auto& [a, b] : edges) {
      ++degree[static_cast<std::size_t>(a)];
      ++degree[static_cast<std::size_t>(b)];
    }
    if (*std::max_element(degree.begin(), degree.end()) > 3) continue;
    const std::vector<int> stubs = stub_list(degree, n);
    if (stubs.size() < 3) continue;
    cur_stubs = static_cast<std::int32_t>(stubs.size());
    cur_mask = mask;

    // Every set partition of the stub positions, as a restricted-growth string in
    // lexicographic order: stub i goes to fresh vertex base_index + j for j <= used.
    auto complete = [&](int base_index, const std::vector<int>& slots) {
      auto step = [&](auto& self, std::size_t i, int used) -> void {
        if (i == slots.size()) {
          evaluate<variant>(base_index + used, edges);
          return;
        }
        for (int j = 0; j <= used; ++j) {
          assert(edges.size() < edge_capacity);
          edges.push_back({slots[i], base_index + j});
          self(self, i + 1, std::max(used, j + 1));
          edges.pop_back();
        }
      };
      step(step, 0, 0);
    };

    // Extra vertex n takes one edge from each chosen stub (odd subset masks: stub 0 always
    // chosen) and keeps 3 - |chosen| slots that the completion fills like any stub.
    auto split = [&] {
      const int k = static_cast<int>(stubs.size());  // at most 5 here
      assert(k <= 5);
      for (int s = 1; s < (1 << k); s += 2) {
        std::vector<int> chosen;
        std::vector<int> rest;
        for (int i = 0; i < k; ++i) {
          ((s >> i & 1) != 0 ? chosen : rest).push_back(stubs[static_cast<std::size_t>(i)]);
        }
        if (chosen.size() > 3) continue;
        if (std::adjacent_find(chosen.begin(), chosen.end()) != chosen.end()) continue;
        rest.insert(rest.end(), 3 - chosen.size(), n);
        if (rest.size() < 3) continue;
        for (const int c : chosen) edges.push_back({c, n});
        complete(n + 1, rest);
        edges.resize(edges.size() - chosen.size());
      }
    };

    if (variant.split && shared) {
      split();
    } else {
      complete(n, stubs);
    }
  }
  write_report(*this, out);
}

template void Check::run<sorvin_variant>(std::ostream&);
template void Check::run<kelmar_variant>(std::ostream&);
template void Check::run<dravon_variant>(std::ostream&);

}  // namespace checkers
