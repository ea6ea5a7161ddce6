// The checkers' configurations and the number of their completed graphs and scored cases,
// counted from the definitions alone: set partitions by Bell numbers, the split's stub choices
// by subsets, one case per weighting of the chords (halved by the chord filter).
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace checkers::search_counts {

// Centres 0 and 1, leaves 2 to n - 1; in the shared-leaf run leaf 3 hangs from both centres.
struct Configuration {
  int mask = 0;            // leaf-edge mask: bit p selects the p-th pair of leaves (see below)
  int leaf_edges = 0;      // pairs selected
  std::vector<int> stubs;  // leaf v once per free slot, 3 - degree(v), leaves ascending
  bool joins_2_and_4 = false;
};

// The pairs of distinct leaves in bit order: larger leaf ascending, then smaller ascending.
inline std::vector<std::pair<int, int>> leaf_pairs(int n) {
  std::vector<std::pair<int, int>> pairs;
  for (int larger = 3; larger < n; ++larger) {
    for (int smaller = 2; smaller < larger; ++smaller) pairs.emplace_back(larger, smaller);
  }
  return pairs;
}

// Every leaf-edge mask whose configuration keeps every degree at most 3 and has at least three
// free slots. The centres have degree 2 from the base edges alone and no leaf edge meets them.
inline std::vector<Configuration> configurations(bool shared) {
  const int n = shared ? 5 : 6;
  const auto pairs = leaf_pairs(n);
  std::vector<Configuration> kept;
  for (int mask = 0; mask < 1 << pairs.size(); ++mask) {
    std::vector<int> degree(static_cast<std::size_t>(n), 1);
    if (shared) degree[3] = 2;
    Configuration c;
    c.mask = mask;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
      if ((mask >> p & 1) == 0) continue;
      const auto [a, b] = pairs[p];
      ++degree[static_cast<std::size_t>(a)];
      ++degree[static_cast<std::size_t>(b)];
      ++c.leaf_edges;
      c.joins_2_and_4 |= a == 4 && b == 2;
    }
    bool capped = true;
    for (int v = 2; v < n; ++v) {
      const int d = degree[static_cast<std::size_t>(v)];
      capped &= d <= 3;
      for (int slot = d; slot < 3; ++slot) c.stubs.push_back(v);
    }
    if (capped && c.stubs.size() >= 3) kept.push_back(c);
  }
  return kept;
}

// Set partitions of k labelled items, by the Bell triangle.
inline std::int64_t bell(int k) {
  std::vector<std::int64_t> row{1};
  for (int i = 0; i < k; ++i) {
    std::vector<std::int64_t> next{row.back()};
    for (const std::int64_t x : row) next.push_back(next.back() + x);
    row = next;
  }
  return row.front();
}

struct Counts {
  std::int64_t graphs = 0;
  std::int64_t cases = 0;
};

// `slots` free slots completed by fresh vertices in every way (a set partition each), every
// graph with `chords` edges beyond the four base edges; the filter keeps the weightings that
// give the leaf edge between 2 and 4 weight 1, half of them.
inline void add_completions(Counts& counts, int slots, int chords, bool halved) {
  const std::int64_t graphs = bell(slots);
  counts.graphs += graphs;
  counts.cases += graphs * (std::int64_t{1} << (halved ? chords - 1 : chords));
}

// Direct completion: one completion edge per stub.
inline Counts direct(const std::vector<Configuration>& configurations) {
  Counts counts;
  for (const Configuration& c : configurations) {
    const int k = static_cast<int>(c.stubs.size());
    add_completions(counts, k, c.leaf_edges + k, false);
  }
  return counts;
}

// The shared-leaf split: the extra vertex takes one edge from each chosen stub (stub 0 always
// among them, at most three, no leaf twice) and keeps its other slots for the completion,
// which then needs at least three slots in all.
inline Counts split(const std::vector<Configuration>& configurations, bool filter) {
  Counts counts;
  for (const Configuration& c : configurations) {
    const int k = static_cast<int>(c.stubs.size());
    for (int chosen = 1; chosen < 1 << k; chosen += 2) {
      std::vector<int> leaves;
      for (int i = 0; i < k; ++i) {
        if ((chosen >> i & 1) != 0) leaves.push_back(c.stubs[static_cast<std::size_t>(i)]);
      }
      const int size = static_cast<int>(leaves.size());
      const bool distinct = std::set<int>(leaves.begin(), leaves.end()).size() == leaves.size();
      const int slots = (k - size) + (3 - size);
      if (size > 3 || !distinct || slots < 3) continue;
      add_completions(counts, slots, c.leaf_edges + size + slots, filter && c.joins_2_and_4);
    }
  }
  return counts;
}

}  // namespace checkers::search_counts
