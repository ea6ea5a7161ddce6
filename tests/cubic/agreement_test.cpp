// morvane against its direct reading, in process: the same lines, status and reason of the
// first failed test, on random graphs (most fail a test), bridgeless ones (all pass), nauty's
// families and one graph of the largest size, under weights that keep the fast scan and
// weights that need the exact one (zero, negative, tied, huge, wrapping).
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cubic/fast_scan.hpp"
#include "cubic/morvane.hpp"
#include "tests/cubic/definitions.hpp"
#include "tests/cubic/reference.hpp"
#include "tests/support/in_process.hpp"
#include "tests/support/program_run.hpp"

namespace cubic {

namespace {

common::Outcome run_two_lanes(std::streambuf& in, std::ostream& out,
                              const common::RunControl& control) {
  return run_morvane_with(in, out, control, common::VectorWidth::narrow);
}

// morvane with the widest vectors the processor has, and with two lanes, against the reference.
void expect_agreement(const std::string& input) {
  const common::EvaluatorResult slow = common::run_in_process(run_morvane_reference, input);
  for (const auto run : {run_morvane, run_two_lanes}) {
    const common::EvaluatorResult fast = common::run_in_process(run, input);
    ASSERT_EQ(fast.out, slow.out) << input;
    ASSERT_EQ(fast.outcome.status, slow.outcome.status) << input;
    ASSERT_EQ(fast.outcome.graph, slow.outcome.graph) << input;
    ASSERT_EQ(fast.outcome.reason, slow.outcome.reason) << input;
  }
}

const std::string max = std::to_string(std::numeric_limits<std::int64_t>::max());
const std::string min = std::to_string(std::numeric_limits<std::int64_t>::min());
const std::string limit = std::to_string(fast_weight_limit);
const std::string above = std::to_string(fast_weight_limit + 1);

// Weights the fast scan takes: positive numerators, magnitudes up to its bound.
const std::vector<std::string> fast_weights = {
    "1 1 1 1",  "2 3 5 7",   "3 1 4 1",
    "7 -8 1 0", "1 0 9 9",   "5 5 1 1",
    "1 1 5 5",  "4 -4 4 -4", limit + " " + limit + " " + limit + " -" + limit,
};
// Weights left to the exact scan: zero and negative numerators (5 x + 4 y = 0 included), the
// bound of the fast scan just passed, and magnitudes where numerators and products wrap.
const std::vector<std::string> exact_weights = {
    "0 0 0 0",
    "-1 2 3 -4",
    "0 1 1 1",
    "1 1 0 1",
    "4 -5 4 -5",
    "-3 -3 -3 -3",
    "1 -2 1 1",
    above + " 1 1 1",
    "1 1 1 " + above,
    "-" + above + " 1 1 1",
    "4611686018427387904 4611686018427387903 -4611686018427387904 1",
    max + " " + max + " " + max + " " + max,
    min + " " + min + " " + min + " " + min,
    max + " " + min + " 1 " + max,
    "1 " + max + " " + min + " -1",
};

std::vector<std::string> all_weights() {
  std::vector<std::string> all = fast_weights;
  all.insert(all.end(), exact_weights.begin(), exact_weights.end());
  return all;
}
const std::vector<std::string> weight_sets = all_weights();

bool takes_fast_scan(const std::string& text) {
  std::istringstream in(text);
  common::Weights w;
  in >> w.x_weight0 >> w.y_weight0 >> w.x_weight1 >> w.y_weight1;
  return FastScan::applies(w);
}

TEST(Agreement, WeightSetsCoverBothScans) {
  for (const std::string& w : fast_weights) EXPECT_TRUE(takes_fast_scan(w)) << w;
  for (const std::string& w : exact_weights) EXPECT_FALSE(takes_fast_scan(w)) << w;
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

// The bundled cubic graph on 14 vertices: a table of 2^21 entries, through both scans.
TEST(Agreement, MaxSizeTable) {
  const std::vector<common::Graph> graphs = read_graphs(MORVANE_FIXTURES "/cubic14.txt");
  ASSERT_EQ(graphs.size(), 1u);
  ASSERT_EQ(graphs[0].edges.size(), 21u);
  expect_agreement(input_text("2 3 5 7", graphs));
}

// The same table through the exact scan (a negative weight keeps the fast one out): the
// reference's line, which is also recorded here, so that both readings cannot drift together.
TEST(Agreement, MaxSizeTableExactScan) {
  const std::vector<common::Graph> graphs = read_graphs(MORVANE_FIXTURES "/cubic14.txt");
  const std::string input = input_text("-1 2 3 -4", graphs);
  ASSERT_FALSE(takes_fast_scan(input));
  expect_agreement(input);
  const common::EvaluatorResult fast = common::run_in_process(run_morvane, input);
  EXPECT_EQ(fast.outcome.status, 0);
  EXPECT_EQ(fast.out, "4 1557992 2 0 9319536 0 1779200 17898752 \n");
}

}  // namespace

}  // namespace cubic
