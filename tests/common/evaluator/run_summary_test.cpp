// The exact value of a result line and the --summary line: values checked against fractions
// worked out by hand from the definition, beyond 128 bits and at the 64-bit weight extremes;
// and what the line says of a run cut short.
#include "common/evaluator/run_summary.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>

#include "common/evaluator/run_reports.hpp"
#include "common/evaluator/winner_value.hpp"

namespace common {
namespace {

constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t two_62 = std::int64_t{1} << 62;

struct ValueCase {
  Weights weights;
  WinnerFields fields;  // mask kind side x y den0 den1
  const char* value;
};

// (x * xw + y * yw) * 2^(|mask| + kind) / den for the winner's side, reduced.
const ValueCase value_cases[] = {
    {{1, 1, 1, 1}, {0, 2, 1, 3, 0, 2, 9}, "4/3"},          // K2: 3 * 2^2 / 9
    {{1, 1, 1, 1}, {6, 2, 1, 7, 0, 9, 40}, "14/5"},        // the triangle: 7 * 2^4 / 40
    {{-1, 2, 3, -4}, {3, 1, 1, -9, 0, 10, 14}, "-108/7"},  // negative, side 1 weights
    {{int64_max, int64_max, int64_max, int64_max}, {5, 0, 1, 0, 0, 4, 8}, "0/1"},
    // (-5 * -2^63 + 12 * (2^63 - 1)) * 2^3 / 6: beyond 64 bits, y counts.
    {{int64_min, int64_max, 0, 0}, {0b1011, 0, 0, -5, 12, 6, 7}, "627189298506124754896/3"},
    // 2^45 * 2^62 * 2^21 / 3 = 2^128 / 3: just beyond 128 bits.
    {{0, 0, two_62, -two_62},
     {(1 << 20) - 1, 1, 1, std::int64_t{1} << 45, 0, 5, 3},
     "340282366920938463463374607431768211456/3"},
    // Both products at -2^63 times about 2^46, shifted by 22 bits: about 2^131, negative.
    {{int64_min, int64_min, 1, 1},
     {(1 << 20) - 1, 2, 0, (std::int64_t{1} << 46) - 1, (std::int64_t{1} << 44) + 3, 1, 1},
     "-3402823669209462005886201410584863309824/1"},
};

TEST(WinnerValue, ExactFractionInLowestTerms) {
  for (const ValueCase& c : value_cases)
    EXPECT_EQ(value_text(winner_value(c.weights, c.fields)), c.value) << c.value;
}

TEST(WinnerValue, OrderIsExactBeyond128Bits) {
  // 2^128 / 3 against (2^128 + 1) / 3 and its negation: 128-bit products would wrap.
  const WinnerValue big{mpz_class(1) << 128, 3};
  const WinnerValue bigger{(mpz_class(1) << 128) + 1, 3};
  const WinnerValue negative{-(mpz_class(1) << 128), 3};
  EXPECT_TRUE(value_below(big, bigger));
  EXPECT_FALSE(value_below(bigger, big));
  EXPECT_FALSE(value_below(big, big));
  EXPECT_TRUE(value_below(negative, big));
  EXPECT_TRUE(value_below(WinnerValue{mpz_class(2), int64_max}, WinnerValue{mpz_class(1), 1}));
}

TEST(RunSummary, SmallestValueAndTheFirstGraphWithIt) {
  RunSummary summary;
  const Weights ones{1, 1, 1, 1};
  summary.result(1, ones, {6, 2, 1, 7, 0, 9, 40});  // 14/5
  summary.failed();
  summary.result(3, ones, {0, 2, 1, 3, 0, 2, 9});   // 4/3
  summary.result(4, ones, {0, 2, 1, 6, 0, 4, 18});  // 4/3 again, not taken
  summary.result(5, ones, {0, 2, 1, 9, 0, 2, 9});   // 4
  EXPECT_EQ(summary.line("pellux", 1.5),
            "pellux: 4 graphs, 1 failed, 1.500 s, smallest 4/3 at graph 3");
}

TEST(RunSummary, NoResultLineNoSmallest) {
  RunSummary summary;
  EXPECT_EQ(summary.line("morvane", 0), "morvane: 0 graphs, 0 failed, 0.000 s");
  summary.failed();
  EXPECT_EQ(summary.line("morvane", 12.3456), "morvane: 0 graphs, 1 failed, 12.346 s");
}

// The cause the line names, from the run's outcome, the errnos of a failed read and a failed
// write, and the stop signal: the cases a whole run reaches only by a race (a signal at the top
// of the main loop, or just after bad input, a real read error or the end) among them. A failed
// write comes first (the lines stop there); otherwise the cause that came first wins.
TEST(RunSummary, StoppedNamesWhatCutTheRunShort) {
  struct Case {
    Outcome outcome;
    int read_error;
    int write_error;
    int signal;
    const char* stopped;
  };
  const Case cases[] = {
      {{status_end, 0, {}}, 0, 0, 15, ""},
      {{status_failed_test, 3, "why"}, 0, 0, 2, ""},
      {{status_bad_input, 0, "weights"}, 0, 0, 0, ", stopped at the weights: bad input"},
      {{status_bad_input, 3, "header"}, 0, 0, 1, ", stopped at graph 3: bad input"},
      {{status_io_failure, 0, "read"}, EIO, 0, 0, ", stopped at graph 3: read error"},
      {{status_io_failure, 0, "read"}, EIO, 0, 15, ", stopped at graph 3: read error"},
      {{status_io_failure, 0, "read"}, EINTR, 0, 1, ", stopped at graph 3: signal 1"},
      {{status_io_failure, 0, "write"}, 0, ENOSPC, 0, ", stopped at graph 3: write error"},
      {{status_io_failure, 0, "write"}, 0, ENOSPC, 2, ", stopped at graph 3: write error"},
      {{status_end, 0, {}}, 0, ENOSPC, 0, ", stopped at graph 3: write error"},
      {{status_bad_input, 7, "header"}, 0, ENOSPC, 0, ", stopped at graph 3: write error"},
      {{status_end, 0, {}}, 0, EINTR, 2, ", stopped at graph 3: signal 2"},
      {{128 + 2, 2, "signal"}, 0, 0, 2, ", stopped at graph 3: signal 2"},
  };
  const Weights ones{1, 1, 1, 1};
  for (const Case& c : cases) {
    RunSummary summary;
    summary.result(1, ones, {0, 2, 1, 3, 0, 2, 9});  // 4/3
    summary.failed();
    summary.stopped(run_stop(c.outcome, c.read_error, c.write_error, c.signal), 3);
    EXPECT_EQ(summary.line("pellux", 0), std::string("pellux: 1 graphs, 1 failed, 0.000 s") +
                                             c.stopped + ", smallest 4/3 at graph 1")
        << c.outcome.status << " " << c.read_error << " " << c.write_error << " " << c.signal;
  }
}

}  // namespace
}  // namespace common
