// Which graphs fail a test of the scan, as the README states it, checked on random multigraphs
// (loops and repeated edges included) against bridges found from the definition. The tests do
// not depend on the weights. pellux: a graph fails exactly when it is disconnected or has a
// bridge that does not separate vertex 0 from vertex 1. morvane: exactly when it is
// disconnected, has a bridge or has a loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cubic/morvane.hpp"
#include "graphlist/pellux.hpp"
#include "tests/support/components_by_definition.hpp"
#include "tests/support/in_process.hpp"

namespace common {
namespace {

using Edges = std::vector<std::array<int, 2>>;

struct Shape {
  bool connected = false;
  bool loop = false;
  bool bridge = false;
  bool bridge_not_between_0_and_1 = false;  // a bridge whose removal leaves 0 and 1 joined
};

Shape shape(int n, const Edges& edges) {
  const std::uint64_t all = (std::uint64_t{1} << edges.size()) - 1;
  const int components = components_by_definition(n, edges, all);
  Shape s;
  s.connected = components == 1;
  for (std::size_t j = 0; j < edges.size(); ++j) {
    s.loop = s.loop || edges[j][0] == edges[j][1];
    const std::uint64_t without = all & ~(std::uint64_t{1} << j);
    const int split = components_by_definition(n, edges, without);
    if (split == components) continue;
    s.bridge = true;
    // 0 and 1 stay joined exactly when identifying them merges no two components.
    if (components_by_definition(n, edges, without, true) == split)
      s.bridge_not_between_0_and_1 = true;
  }
  return s;
}

// Half of them a cycle through every vertex plus chords (no bridge), the others any edges.
Edges random_edges(std::mt19937_64& rng, int n, int m) {
  Edges edges;
  const auto vertex = [&] { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  if (rng() % 2 == 0 && m >= n) {
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int v = 0; v < n; ++v) order[static_cast<std::size_t>(v)] = v;
    std::shuffle(order.begin(), order.end(), rng);
    for (int i = 0; i < n; ++i)
      edges.push_back(
          {order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>((i + 1) % n)]});
  }
  while (static_cast<int>(edges.size()) < m) edges.push_back({vertex(), vertex()});
  std::shuffle(edges.begin(), edges.end(), rng);
  return edges;
}

std::string input_text(int n, const Edges& edges) {
  std::ostringstream text;
  text << "3 -1 2 5\n" << n << ' ' << edges.size();
  for (const auto& e : edges) text << ' ' << e[0] << ' ' << e[1];
  return text.str() + '\n';
}

TEST(FailureRule, PelluxFailsOnBridgesNotBetween0And1) {
  std::mt19937_64 rng(21);
  int failed = 0, passed = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const int n = 2 + static_cast<int>(rng() % 7);
    const int m = static_cast<int>(rng() % 13);
    const Edges edges = random_edges(rng, n, m);
    const Shape s = shape(n, edges);
    const bool fails = !s.connected || s.bridge_not_between_0_and_1;
    const int status = run_in_process(graphlist::run_pellux, input_text(n, edges)).outcome.status;
    EXPECT_EQ(status, fails ? status_failed_test : status_end) << input_text(n, edges);
    ++(fails ? failed : passed);
  }
  EXPECT_GT(failed, 500);
  EXPECT_GT(passed, 500);
}

TEST(FailureRule, MorvaneFailsOnBridgesAndLoops) {
  std::mt19937_64 rng(22);
  int failed = 0, passed = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    const int n = 4 + static_cast<int>(rng() % 5);
    const Edges edges = random_edges(rng, n, n + n / 2);
    const Shape s = shape(n, edges);
    const bool fails = !s.connected || s.bridge || s.loop;
    const int status = run_in_process(cubic::run_morvane, input_text(n, edges)).outcome.status;
    EXPECT_EQ(status, fails ? status_failed_test : status_end) << input_text(n, edges);
    ++(fails ? failed : passed);
  }
  EXPECT_GT(failed, 300);
  EXPECT_GT(passed, 300);
}

}  // namespace
}  // namespace common
