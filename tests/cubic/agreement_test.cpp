// morvane against its direct reading, in process: the same lines, status and reason of the
// first failed test, on random graphs (most fail a test), bridgeless ones (all pass), nauty's
// families and one graph of the largest size, under weights that keep the fast scan and
// weights of every sign class, at the bounds of the fast scan and beyond, where products wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cubic/fast_scan.hpp"
#include "cubic/morvane.hpp"
#include "tests/cubic/definitions.hpp"
#include "tests/reference/morvane.hpp"
#include "tests/support/each_target.hpp"
#include "tests/support/in_process.hpp"
#include "tests/support/program_run.hpp"

namespace cubic {

namespace {

// morvane on every vector target against the reference.
void expect_agreement(const std::string& input) {
  const common::EvaluatorResult slow = common::run_in_process(run_morvane_reference, input);
  common::for_each_target([&] {
    const common::EvaluatorResult fast = common::run_in_process(run_morvane, input);
    ASSERT_EQ(fast.out, slow.out) << input;
    ASSERT_EQ(fast.outcome.status, slow.outcome.status) << input;
    ASSERT_EQ(fast.outcome.graph, slow.outcome.graph) << input;
    ASSERT_EQ(fast.outcome.reason, slow.outcome.reason) << input;
  });
}

const std::string max = std::to_string(std::numeric_limits<std::int64_t>::max());
const std::string min = std::to_string(std::numeric_limits<std::int64_t>::min());

// One weight pair of each class of signs of x_weight and 5 x_weight + 4 y_weight (the
// coefficients of U and A in kind 0's numerator; kinds 1 and 2 go by x_weight alone).
const std::vector<std::string> side_classes = {"1 1",  "4 -5", "1 -2", "0 1",  "0 0",
                                               "0 -1", "-4 6", "-4 5", "-1 -1"};

// Every class on both sides; magnitudes at and just beyond 2^24 (the fast scan either way) and
// 2^56, the cap of wrap_free_limit at the m <= 19 of the graphs here (the exact scan beyond),
// mixed and with every class; and magnitudes where numerators and products wrap.
std::vector<std::string> all_weights() {
  std::vector<std::string> all;
  for (const std::string& side0 : side_classes)
    for (const std::string& side1 : side_classes) all.push_back(side0 + " " + side1);
  for (const std::int64_t w :
       {fast_weight_limit, fast_weight_limit + 1, wrap_free_limit(19), wrap_free_limit(19) + 1}) {
    const std::string p = std::to_string(w);
    const std::string n = std::to_string(-w);
    for (const std::string& v : {p + " " + p + " " + p + " " + n, n + " 3 " + p + " -2",
                                 "2 " + n + " 0 " + p, "0 " + p + " 1 1"})
      all.push_back(v);
  }
  // Each class scaled to magnitudes at most W beside a side at exactly W, and beside one just
  // beyond W.
  for (const std::int64_t w : {fast_weight_limit, wrap_free_limit(19)}) {
    for (const std::string& side : side_classes) {
      std::istringstream in(side);
      std::int64_t x = 0, y = 0;
      in >> x >> y;
      const std::int64_t t = w / std::max<std::int64_t>({std::abs(x), std::abs(y), 1});
      const std::string scaled = std::to_string(x * t) + " " + std::to_string(y * t);
      all.push_back(scaled + " " + std::to_string(w) + " " + std::to_string(-w));
      all.push_back(std::to_string(-w) + " " + std::to_string(w + 1) + " " + scaled);
    }
  }
  for (const std::string& v :
       {std::string("4611686018427387904 4611686018427387903 -4611686018427387904 1"),
        max + " " + max + " " + max + " " + max, min + " " + min + " " + min + " " + min,
        max + " " + min + " 1 " + max, "1 " + max + " " + min + " -1"})
    all.push_back(v);
  return all;
}
const std::vector<std::string> weight_sets = all_weights();

// Every magnitude up to wrap_free_limit(m) takes the fast scan, and nothing beyond it; the
// limit is at least 2^24 at every m, and its cap of 2^56 holds up to m = 19.
TEST(Agreement, WeightBoundaries) {
  for (int m = 6; m <= 21; ++m) {
    const std::int64_t w = wrap_free_limit(m);
    EXPECT_GE(w, fast_weight_limit);
    EXPECT_EQ(w == std::int64_t{1} << 56, m <= 19) << m;
    EXPECT_TRUE(fast_scan_applies({w, -w, w, -w}, m)) << m;
    EXPECT_TRUE(fast_scan_applies({0, 0, 0, 0}, m)) << m;
    EXPECT_FALSE(fast_scan_applies({w + 1, 1, 1, 1}, m)) << m;
    EXPECT_FALSE(fast_scan_applies({1, 1, 1, -w - 1}, m)) << m;
  }
  // 72 W 12^20 < 2^127 <= 72 (W + 1) 12^20 at m = 21.
  common::u128 bound = 72;
  for (int e = 0; e < 20; ++e) bound *= 12;
  const auto w = static_cast<common::u128>(wrap_free_limit(21));
  EXPECT_LT(w * bound, common::u128{1} << 127);
  EXPECT_GE((w + 1) * bound, common::u128{1} << 127);
}

TEST(Agreement, RandomMultigraphs) {
  std::mt19937_64 rng(11);
  for (const std::string& w : weight_sets) {
    std::vector<common::Graph> graphs;
    for (int n = 4; n <= 9; ++n) graphs.push_back(random_multigraph(n, rng));
    // One graph per input: most fail a test, which ends the input.
    for (const common::Graph& g : graphs) expect_agreement(input_text(w, {g}));
  }
}

TEST(Agreement, BridgelessGraphs) {
  std::mt19937_64 rng(12);
  for (const std::string& w : weight_sets) {
    std::vector<common::Graph> graphs;
    for (int n = 4; n <= 10; ++n) graphs.push_back(random_bridgeless(n, rng));
    expect_agreement(input_text(w, graphs));
  }
}

// Edge-transitive graphs, where each edge's pairs tie exactly with the first edge's, and copies
// of them in one input: K4 and the theta graph (m = 6, 3), K3,3 (m = 9, the largest table that
// takes 64-bit candidates) and the cube (m = 12, just beyond it), under every weight set.
TEST(Agreement, EdgeTransitiveGraphs) {
  const auto graph = [](int n, std::vector<std::pair<int, int>> pairs) {
    common::Graph g;
    g.n = n;
    for (const auto& [u, v] : pairs) g.edges.push_back({u, v});
    return g;
  };
  const std::vector<common::Graph> graphs = {
      graph(2, {{0, 1}, {0, 1}, {0, 1}}),
      graph(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}),
      graph(6, {{0, 3}, {0, 4}, {0, 5}, {1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 4}, {2, 5}}),
      graph(8, {{0, 1},
                {1, 3},
                {3, 2},
                {2, 0},
                {4, 5},
                {5, 7},
                {7, 6},
                {6, 4},
                {0, 4},
                {1, 5},
                {2, 6},
                {3, 7}})};
  for (const std::string& w : weight_sets) {
    expect_agreement(input_text(w, graphs));
    expect_agreement(input_text(w, {graphs[1], graphs[1], graphs[2]}));
  }
}

// A bridgeless graph, then one that fails in the middle of its scan order.
TEST(Agreement, FailureAfterGoodGraphs) {
  std::mt19937_64 rng(13);
  for (const std::string& w : {std::string("1 1 1 1"), std::string("-1 2 3 -4")}) {
    for (int run = 0; run < 20; ++run) {
      const int n = 4 + run % 8;
      expect_agreement(input_text(w, {random_bridgeless(n, rng), random_multigraph(n, rng)}));
    }
  }
}

TEST(Agreement, NautyFamilies) {
  if (!common::on_path("nauty-geng")) GTEST_SKIP() << "nauty-geng is not on PATH";
  const std::vector<std::string> pipelines = {
      "nauty-geng -q -c -d3 -D3 10 | nauty-pickg -q -c2: | nauty-listg -e -q",
      "nauty-geng -q -c -d3 -D3 8 | nauty-listg -e -q",
      "nauty-geng -q -c -d2 -D3 7 10:10 | nauty-listg -e -q",
      "nauty-geng -q -c -d2 -D3 9 13:13 | nauty-pickg -q -c2: | nauty-listg -e -q",
  };
  for (const std::string& pipeline : pipelines) {
    const std::vector<common::Graph> graphs = nauty_graphs(pipeline);
    ASSERT_FALSE(graphs.empty()) << pipeline;
    for (const std::string& w : {std::string("1 1 1 1"), std::string("2 3 5 7"),
                                 std::string("0 0 0 0"), max + " 1 1 " + min}) {
      for (const common::Graph& g : graphs) {
        if (g.edges.size() != static_cast<std::size_t>(g.n + g.n / 2)) continue;
        expect_agreement(input_text(w, {g}));
      }
    }
  }
}

// K4 and the prism, the prism also just beyond the wrap-free bound of m = 9 (the wide scan),
// with their lines recorded here as well as read by the reference. On vectors of more than 8
// lanes of doubles (SVE of 1024 and 2048 bits) each of them once came out wrong.
TEST(Agreement, RecordedLinesOfSmallGraphs) {
  const std::string k4 = "4 6  0 1 0 2 0 3 1 2 1 3 2 3\n";
  const std::string prism = "6 9  0 1 1 2 2 0 3 4 4 5 5 3 0 3 1 4 2 5\n";
  const std::int64_t beyond = -(wrap_free_limit(9) + 1);
  ASSERT_EQ(beyond, -72057594037927937);
  ASSERT_FALSE(fast_scan_applies({beyond, 1, 1, 1}, 9));
  const struct {
    std::string input, line;
  } rows[] = {
      {"1 1 1 1\n" + k4, "0 44 2 1 76 0 65 330 \n"},
      {"1 1 1 1\n" + prism, "0 284 2 1 1944 0 1108 5609 \n"},
      {"-72057594037927937 1 1 1\n" + prism, "6 384 2 0 8748 0 672 3696 \n"},
  };
  for (const auto& row : rows) {
    const common::EvaluatorResult slow = common::run_in_process(run_morvane_reference, row.input);
    EXPECT_EQ(slow.out, row.line) << row.input;
    EXPECT_EQ(slow.outcome.status, 0) << row.input;
    expect_agreement(row.input);
  }
}

// The bundled cubic graph on 14 vertices: a table of 2^21 entries, with a positive, a signed
// and a zero class, and at the wrap bound of m = 21.
TEST(Agreement, MaxSizeTable) {
  const std::vector<common::Graph> graphs = read_graphs(MORVANE_FIXTURES "/cubic14.txt");
  ASSERT_EQ(graphs.size(), 1u);
  ASSERT_EQ(graphs[0].edges.size(), 21u);
  const std::string w = std::to_string(wrap_free_limit(21));
  for (const std::string& weights : {std::string("2 3 5 7"), std::string("1 -2 -1 3"),
                                     std::string("0 1 0 -1"), w + " -" + w + " 3 " + w})
    expect_agreement(input_text(weights, graphs));
}

// The same table through the exact scan, with a weight just beyond the wrap bound of m = 21.
TEST(Agreement, MaxSizeTableExactScan) {
  const std::vector<common::Graph> graphs = read_graphs(MORVANE_FIXTURES "/cubic14.txt");
  const std::int64_t above = wrap_free_limit(21) + 1;
  ASSERT_FALSE(fast_scan_applies({above, 2, 3, -4}, 21));
  expect_agreement(input_text(std::to_string(above) + " 2 3 -4", graphs));
}

// A signed class at m = 21: the reference's line, which is also recorded here, so that both
// readings cannot drift together.
TEST(Agreement, MaxSizeTableRecordedLine) {
  const std::vector<common::Graph> graphs = read_graphs(MORVANE_FIXTURES "/cubic14.txt");
  const std::string input = input_text("-1 2 3 -4", graphs);
  expect_agreement(input);
  const common::EvaluatorResult fast = common::run_in_process(run_morvane, input);
  EXPECT_EQ(fast.outcome.status, 0);
  EXPECT_EQ(fast.out, "4 1557992 2 0 9319536 0 1779200 17898752 \n");
}

}  // namespace

}  // namespace cubic
