// --progress in whole runs: standard output as without it; off a terminal lines of their own,
// the last one counting every graph; on a terminal one line in place, ended by a newline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "tests/support/masked_times.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/terminal_run.hpp"

namespace common {
namespace {

// The graphs done of a report "pellux: N graphs, R graphs/s, T s", or -1 for another line.
long graphs_done(const std::string& line) {
  long done = -1, rate = -1;
  if (std::sscanf(line.c_str(), "pellux: %ld graphs, %ld graphs/s", &done, &rate) != 2) return -1;
  const std::string expected =
      "pellux: " + std::to_string(done) + " graphs, " + std::to_string(rate) + " graphs/s, T s";
  return masked_times(line) == expected ? done : -1;
}

TEST(Progress, LinesOfTheirOwnOffATerminal) {
  const std::string input = read_file(source_path("examples/pellux-biconnected6.txt"));
  const ProgramResult plain = run_program(program_path("pellux"), {}, input);
  const ProgramResult r = run_program(program_path("pellux"), {"--progress"}, input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, plain.out);
  ASSERT_FALSE(r.err.empty());
  ASSERT_EQ(r.err.back(), '\n');
  std::istringstream lines(r.err);
  long done = -1;
  for (std::string line; std::getline(lines, line);) {
    done = graphs_done(line);
    ASSERT_GE(done, 0) << line;
  }
  EXPECT_EQ(done, std::count(r.out.begin(), r.out.end(), '\n'));
}

TEST(Progress, OneLineInPlaceOnATerminal) {
  if (!pseudo_terminals_available()) GTEST_SKIP() << "no pseudo-terminal";
  const std::string input = "1 1 1 1\n2 1 0 1\n2 1 0 1\n";
  const ProgramResult r = run_with_terminal_err(program_path("pellux"), {"--progress"}, input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "0 2 1 3 0 2 9\n0 2 1 3 0 2 9\n");
  // A short run: the finish alone, written in place and ended by a newline.
  ASSERT_GE(r.err.size(), 2u);
  EXPECT_EQ(r.err.front(), '\r');
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  const std::string line =
      r.err.substr(r.err.rfind('\r') + 1, r.err.size() - r.err.rfind('\r') - 2);
  EXPECT_EQ(graphs_done(line), 2) << line;
}

}  // namespace
}  // namespace common
