// Streaming at scale: memory stays flat however many graphs one input holds, and a stop after
// many good graphs keeps every earlier line, whether standard output is a pipe or a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "tests/support/program_run.hpp"

namespace common {

namespace {

// The single edge (0, 1) on two vertices passes pellux's scan; K4 passes morvane's.
constexpr const char* pellux_graph = "2 1\n0 1\n";
constexpr const char* pellux_line = "0 2 1 3 0 2 9\n";
constexpr const char* k4_graph = "4 6\n0 1 0 2 0 3 1 2 1 3 2 3\n";
constexpr const char* k4_line = "0 44 2 1 76 0 65 330 \n";

std::string repeated(const char* text, int times) {
  std::string all;
  const std::string one = text;
  all.reserve(one.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) all += one;
  return all;
}

std::size_t count_lines(const std::string& text, const std::string& line) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += line.size(), ++count) {
    if (text.compare(at, line.size(), line) != 0) return count;
  }
  return count;
}

// Peak memory may not grow with the number of graphs: allow slack for the stream buffers
// and the allocator's rounding, far below what one byte per graph would cost.
constexpr long slack_kib = 2048;

struct Family {
  const char* program;
  const char* graph;
  const char* line;
  int small_count;
  int large_count;
};

// gtest prints a case by its name, not its bytes.
void PrintTo(const Family& c, std::ostream* out) {
  *out << c.program;
}

class Streaming : public ::testing::TestWithParam<Family> {};

TEST_P(Streaming, PeakMemoryIsFlatInTheNumberOfGraphs) {
  const Family& f = GetParam();
  const auto run = [&](int count) {
    ProgramResult r;
    const long peak =
        peak_memory_kib(program_path(f.program), "1 1 1 1\n" + repeated(f.graph, count), r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(count_lines(r.out, f.line), static_cast<std::size_t>(count));
    return peak;
  };
  const long small = run(f.small_count);
  const long large = run(f.large_count);
  EXPECT_LE(large, small + slack_kib) << "peak KiB at " << f.small_count << " graphs: " << small
                                      << ", at " << f.large_count << ": " << large;
}

TEST_P(Streaming, StopAfterManyGraphsKeepsEveryEarlierLine) {
  const Family& f = GetParam();
  const int good = f.large_count / 5;
  struct Stop {
    const char* tail;
    int status;
  };
  // A disconnected graph fails a test of the scan; a stray word is bad input.
  const std::string disconnected =
      std::string(f.program) == "pellux" ? "3 1\n0 1\n" : "4 6\n0 1 0 1 0 1 2 3 2 3 2 3\n";
  for (const Stop stop : {Stop{disconnected.c_str(), 2}, Stop{"word\n", 1}}) {
    const std::string input = "1 1 1 1\n" + repeated(f.graph, good) + stop.tail + f.graph;
    for (const OutputTo output : {OutputTo::pipe, OutputTo::file}) {
      const ProgramResult r = run_program(program_path(f.program), {}, input, output);
      EXPECT_EQ(r.status, stop.status);
      EXPECT_EQ(r.out.size(), std::string(f.line).size() * static_cast<std::size_t>(good));
      EXPECT_EQ(count_lines(r.out, f.line), static_cast<std::size_t>(good));
      EXPECT_EQ(r.err, "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Streaming,
    ::testing::Values(Family{"pellux", pellux_graph, pellux_line, 100000, 1000000},
                      Family{"morvane", k4_graph, k4_line, 1000, 10000}),
    [](const auto& param_info) { return std::string(param_info.param.program); });

}  // namespace

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;  // shadow memory would swamp the figures
#else
constexpr bool sanitized = false;
#endif

// The largest tables: 2^21 entries of 16 bytes for morvane at n = 14, 2^14 rows for pellux at
// m = 14. Peak memory is the table plus a small, fixed overhead.
TEST(LargestTable, MorvaneAtTwentyOneEdgesStaysWithin40MiB) {
  if (sanitized) GTEST_SKIP() << "memory figures are meaningless under AddressSanitizer";
  const std::string graph = read_file(source_path("tests/cubic/fixtures/cubic14.txt"));
  ProgramResult r;
  const long peak = peak_memory_kib(program_path("morvane"), "1 1 1 1\n" + graph + graph, r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);
  EXPECT_GE(peak, 32 * 1024);  // the table is really there
  EXPECT_LE(peak, 40 * 1024);
}

TEST(LargestTable, PelluxAtFourteenEdgesStaysWithin8MiB) {
  if (sanitized) GTEST_SKIP() << "memory figures are meaningless under AddressSanitizer";
  // Two disjoint 5-cycles joined by four edges: n = 10, m = 14, biconnected.
  const std::string graph = "10 14 0 1 1 2 2 3 3 4 4 0 5 6 6 7 7 8 8 9 9 5 0 5 1 6 2 7 3 8\n";
  ProgramResult r;
  const long peak = peak_memory_kib(program_path("pellux"), "1 1 1 1\n" + graph + graph, r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);
  EXPECT_LE(peak, 8 * 1024);
}

}  // namespace

}  // namespace common
