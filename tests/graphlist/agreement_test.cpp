// pellux against the direct reading (tests/reference/): identical output, status, graph position
// and reason on random multigraphs, under weights that are zero, negative, tied, huge and at
// the 64-bit extremes, on every Highway target this processor supports; and on a nauty family
// when nauty-geng is installed.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "graphlist/pellux.hpp"
#include "tests/graphlist/definitions.hpp"
#include "tests/reference/pellux.hpp"
#include "tests/support/each_target.hpp"
#include "tests/support/in_process.hpp"
#include "tests/support/program_run.hpp"

namespace graphlist {

namespace {

constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t two_62 = std::int64_t{1} << 62;

void expect_agreement(const std::string& input) {
  const common::EvaluatorResult fast = common::run_in_process(run_pellux, input);
  const common::EvaluatorResult direct = common::run_in_process(run_pellux_reference, input);
  EXPECT_EQ(fast.out, direct.out) << input;
  EXPECT_EQ(fast.outcome.status, direct.outcome.status) << input;
  EXPECT_EQ(fast.outcome.graph, direct.outcome.graph) << input;
  EXPECT_EQ(fast.outcome.reason, direct.outcome.reason) << input;
}

std::string weights_text(const std::vector<std::int64_t>& w) {
  return std::to_string(w[0]) + " " + std::to_string(w[1]) + " " + std::to_string(w[2]) + " " +
         std::to_string(w[3]) + "\n";
}

// A weight drawn from small, zero, negative, large and extreme values.
std::int64_t random_weight(std::mt19937_64& rng) {
  static const std::int64_t pool[] = {0,
                                      1,
                                      -1,
                                      2,
                                      3,
                                      -5,
                                      7,
                                      1000003,
                                      -999999937,
                                      two_62,
                                      two_62 - 1,
                                      -two_62,
                                      -two_62 + 3,
                                      int64_max,
                                      int64_min,
                                      int64_min + 1,
                                      int64_max - 1,
                                      std::int64_t{1} << 40,
                                      -(std::int64_t{1} << 33)};
  const std::size_t pick = rng() % (std::size(pool) + 4);
  if (pick < std::size(pool)) return pool[pick];
  return static_cast<std::int64_t>(rng() % 2001) - 1000;
}

std::vector<std::int64_t> random_weights(std::mt19937_64& rng) {
  std::vector<std::int64_t> w(4);
  switch (rng() % 4) {
    case 0:  // all four tied
      w.assign(4, random_weight(rng));
      break;
    case 1:  // the sides tied
      w[0] = w[2] = random_weight(rng);
      w[1] = w[3] = random_weight(rng);
      break;
    default:
      for (auto& x : w) x = random_weight(rng);
  }
  return w;
}

// The reason of a failed test names the first failing mask and test, and the disconnection
// behind it; pellux and the direct reading give the same text (the tests below compare it).
TEST(Reasons, FirstFailingMaskAndTest) {
  struct Case {
    const char* input;
    std::int64_t graph;
    const char* reason;
  };
  const Case cases[] = {
      {"1 1 1 1\n2 1 0 1\n3 2 0 1 1 2\n2 1 0 1\n", 2, "mask 2: v = 0 < 1"},
      {"1 1 1 1\n5 2 2 1 1 0\n", 1, "mask 0: TP = 0: the graph is disconnected"},
      {"1 1 1 1\n3 1 0 1\n", 1, "mask 0: P = -2 < 0 (and TP = 0: the graph is disconnected)"},
      {"1 1 1 1\n2 0\n", 1, "mask 0: P = -1 < 0 (and TP = 0: the graph is disconnected)"},
      {"1 1 1 1\n5 4 4 2 0 0 2 3 2 3\n", 1,
       "mask 0: v = -448 < 1 (and TP = 0: the graph is disconnected)"},
  };
  for (const Case& c : cases) {
    const common::EvaluatorResult fast = common::run_in_process(run_pellux, c.input);
    EXPECT_EQ(fast.outcome.status, common::status_failed_test) << c.input;
    EXPECT_EQ(fast.outcome.graph, c.graph) << c.input;
    EXPECT_EQ(fast.outcome.reason, c.reason) << c.input;
    expect_agreement(c.input);
  }
}

TEST(AgreementTargets, RandomMultigraphs) {
  common::for_each_target([&] {
    std::mt19937_64 rng(99);
    for (int trial = 0; trial < 400; ++trial) {
      std::string input = weights_text(random_weights(rng));
      // A few graphs per input, mostly connected so that the scans run to the end.
      const int graphs = 1 + static_cast<int>(rng() % 3);
      for (int g = 0; g < graphs; ++g) {
        const int n = 2 + static_cast<int>(rng() % 9);
        const int m = static_cast<int>(rng() % 12);
        input += graph_text(random_multigraph(rng, n, m, m >= n - 1 && rng() % 8 != 0));
      }
      expect_agreement(input);
    }
  });
}

TEST(AgreementTargets, ZeroNumeratorsPassTheTurnOn) {
  common::for_each_target([&] {
    // Side 0 always gives numerator 0, so min_num returns to 0 again and again.
    std::mt19937_64 rng(5);
    for (const char* weights :
         {"0 0 1 1\n", "0 0 -3 2\n", "1 1 0 0\n", "0 0 0 0\n", "4 -1 4 -1\n"}) {
      for (int trial = 0; trial < 20; ++trial) {
        const int n = 2 + static_cast<int>(rng() % 6);
        const int m = n - 1 + static_cast<int>(rng() % 5);
        expect_agreement(weights + graph_text(random_multigraph(rng, n, m, true)));
      }
    }
  });
}

TEST(AgreementTargets, ExtremeWeightsOnLargestGraphs) {
  common::for_each_target([&] {
    std::mt19937_64 rng(31);
    const std::vector<std::vector<std::int64_t>> weightings = {
        {int64_max, int64_max, int64_max, int64_max},
        {int64_min, int64_min, int64_min, int64_min},
        {int64_min, int64_max, int64_max, int64_min},
        {two_62, -two_62, two_62 + 7, two_62 - 7},
        {-two_62, 1, 3, two_62},
        {1, 1, 1, 1},
        {0, -1, 2, int64_min + 1},
        {5, 5, 5, 5}};
    for (const auto& w : weightings) {
      for (int trial = 0; trial < 3; ++trial) {
        expect_agreement(weights_text(w) + graph_text(random_multigraph(rng, 10, 14, true)));
      }
    }
  });
}

TEST(Agreement, NautyBiconnectedFamily) {
  if (!common::on_path("nauty-geng") || !common::on_path("nauty-listg"))
    GTEST_SKIP() << "nauty not installed";
  const common::ProgramResult family =
      common::run_shell("nauty-geng -q -C 7 0:14 | nauty-listg -e -q");
  ASSERT_EQ(family.status, 0);
  ASSERT_FALSE(family.out.empty());
  for (const char* weights : {"1 1 1 1\n", "2 -3 5 7\n", "-1 4 0 -2\n"})
    expect_agreement(weights + family.out);
}

}  // namespace

}  // namespace graphlist
