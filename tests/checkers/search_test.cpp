// The checkers' search against the definitions, with a scoring that only records what it is
// given: every graph is a completion of a kept configuration (its edges in order, every leaf
// and the extra vertex of degree 3, the fresh vertices opened in order), each is scored as
// often as the definitions say, and each configuration gets the number they count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "checkers/check.hpp"
#include "tests/checkers/search_counts.hpp"

namespace checkers {

namespace {

struct Scored {
  int vertices;
  EdgeList edges;
};

// Every call of the scoring, by the configuration in hand (cur_mask).
std::map<int, std::vector<Scored>> scored;

}  // namespace

template <Variant variant>
void Check::evaluate(int vertices, const EdgeList& edges) {
  ++graphs;
  scored[cur_mask].push_back({vertices, edges});
}

template void Check::evaluate<sorvin_variant>(int, const EdgeList&);
template void Check::evaluate<kelmar_variant>(int, const EdgeList&);
template void Check::evaluate<dravon_variant>(int, const EdgeList&);

namespace {

template <Variant variant>
void record_search(bool shared) {
  scored.clear();
  std::ostringstream report;
  std::streambuf* const standard_output = std::cout.rdbuf(report.rdbuf());
  Check check{.shared_leaf = shared ? 1 : 0};
  check.run<variant>();
  std::cout.rdbuf(standard_output);
}

// The configuration's own edges: base edges, then the selected leaf pairs in bit order.
EdgeList configuration_edges(bool shared, const search_counts::Configuration& c) {
  EdgeList edges =
      shared ? EdgeList{{0, 2}, {0, 3}, {1, 3}, {1, 4}} : EdgeList{{0, 2}, {0, 3}, {1, 4}, {1, 5}};
  const auto pairs = search_counts::leaf_pairs(shared ? 5 : 6);
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    if ((c.mask >> p & 1) != 0) edges.push_back({pairs[p].first, pairs[p].second});
  }
  return edges;
}

// One scored graph of a configuration with edges `prefix` on n base vertices. After a split,
// vertex n is the extra vertex and the fresh vertices start at n + 1; otherwise at n.
void expect_completion(const Scored& g, const EdgeList& prefix, int n, bool split) {
  ASSERT_GE(g.edges.size(), prefix.size());
  ASSERT_TRUE(std::equal(prefix.begin(), prefix.end(), g.edges.begin()));
  std::vector<int> degree(static_cast<std::size_t>(g.vertices), 0);
  std::set<int> joined_to_extra;
  int next_fresh = split ? n + 1 : n;
  for (std::size_t i = 0; i < g.edges.size(); ++i) {
    const auto [a, b] = g.edges[i];
    ASSERT_LT(a, g.vertices);
    ASSERT_LT(b, g.vertices);
    ++degree[static_cast<std::size_t>(a)];
    ++degree[static_cast<std::size_t>(b)];
    if (i < prefix.size()) continue;
    // Added edges run from a leaf (or the extra vertex) to the extra vertex or a fresh one.
    ASSERT_TRUE(a >= 2 && a <= (split ? n : n - 1)) << a;
    if (split && b == n) {
      EXPECT_LT(a, n);
      EXPECT_TRUE(joined_to_extra.insert(a).second) << "double edge to the extra vertex";
    } else {
      ASSERT_LE(b, next_fresh) << "fresh vertices open in order";
      if (b == next_fresh) ++next_fresh;
    }
  }
  EXPECT_EQ(next_fresh, g.vertices) << "every fresh vertex opened is used";
  EXPECT_EQ(degree[0], 2);
  EXPECT_EQ(degree[1], 2);
  for (int v = 2; v < (split ? n + 1 : n); ++v) EXPECT_EQ(degree[static_cast<std::size_t>(v)], 3);
  if (split) {
    EXPECT_FALSE(joined_to_extra.empty());
  }
}

// How often the completion `g` of configuration `c` is scored. The split takes stub 0 and at
// most one stub of every other leaf it joins to the extra vertex, and stubs of one leaf count
// as distinct: each such leaf multiplies by its number of stubs. Without the split, once.
std::size_t expected_repeats(const Scored& g, std::size_t prefix, int n,
                             const search_counts::Configuration& c) {
  std::size_t repeats = 1;
  for (std::size_t i = prefix; i < g.edges.size(); ++i) {
    const auto [a, b] = g.edges[i];
    if (b != n || a == c.stubs.front()) continue;
    repeats *= static_cast<std::size_t>(std::count(c.stubs.begin(), c.stubs.end(), a));
  }
  return repeats;
}

template <Variant variant>
void expect_search_from_definitions(bool shared) {
  const bool split = variant.split && shared;
  const auto kept = search_counts::configurations(shared);
  record_search<variant>(shared);
  std::set<int> masks;
  for (const auto& c : kept) masks.insert(c.mask);
  for (const auto& [mask, graphs] : scored) EXPECT_TRUE(masks.count(mask) != 0) << mask;
  for (const auto& c : kept) {
    SCOPED_TRACE(c.mask);
    const auto counts = split ? search_counts::split({c}, false) : search_counts::direct({c});
    const std::vector<Scored>& graphs = scored[c.mask];
    EXPECT_EQ(static_cast<std::int64_t>(graphs.size()), counts.graphs);
    const EdgeList prefix = configuration_edges(shared, c);
    const int n = shared ? 5 : 6;
    std::map<EdgeList, std::size_t> repeats;
    for (const Scored& g : graphs) {
      expect_completion(g, prefix, n, split);
      ++repeats[g.edges];
    }
    for (const Scored& g : graphs) {
      EXPECT_EQ(repeats[g.edges], split ? expected_repeats(g, prefix.size(), n, c) : 1);
    }
  }
}

TEST(Search, DisjointLeavesCompleteEveryConfiguration) {
  expect_search_from_definitions<sorvin_variant>(false);
  expect_search_from_definitions<kelmar_variant>(false);
}

TEST(Search, SharedLeafDirectCompletion) {
  expect_search_from_definitions<sorvin_variant>(true);
}

TEST(Search, SharedLeafSplitToTheExtraVertex) {
  expect_search_from_definitions<kelmar_variant>(true);
  expect_search_from_definitions<dravon_variant>(true);
}

}  // namespace

}  // namespace checkers
