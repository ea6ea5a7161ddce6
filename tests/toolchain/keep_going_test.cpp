// --keep-going: a graph that fails a test gets the line "-" and the run goes on, so that output
// line k belongs to input graph k; the status is 2 if any graph failed, and an input fault
// still stops the run at once with status 1.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.hpp"

namespace common {
namespace {

// The graphs of `nauty-listg -e -q` output, one text each.
std::vector<std::string> split_graphs(const std::string& listing) {
  std::istringstream in(listing);
  std::vector<std::string> graphs;
  for (int n = 0, m = 0; in >> n >> m;) {
    std::ostringstream text;
    text << n << ' ' << m;
    for (int i = 0, v = 0; i < 2 * m && in >> v; ++i) text << ' ' << v;
    graphs.push_back(text.str() + '\n');
  }
  return graphs;
}

// Graph by graph, each alone: its line or "-", and its --explain line as graph k.
void expect_aligned(const std::string& program, const std::string& weights,
                    const std::vector<std::string>& graphs) {
  std::string input = weights, out, err;
  bool any_failed = false;
  for (std::size_t k = 0; k < graphs.size(); ++k) {
    input += graphs[k];
    const ProgramResult alone =
        run_program(program_path(program), {"--explain"}, weights + graphs[k]);
    ASSERT_TRUE(alone.status == 0 || alone.status == 2) << graphs[k];
    if (alone.status == 0) {
      out += alone.out;
      continue;
    }
    any_failed = true;
    out += "-\n";
    const std::string as_first = program + ": graph 1: ";
    ASSERT_EQ(alone.err.rfind(as_first, 0), 0u) << alone.err;
    err += program + ": graph " + std::to_string(k + 1) + ": " + alone.err.substr(as_first.size());
  }
  const ProgramResult all =
      run_program(program_path(program), {"--keep-going", "--explain"}, input);
  EXPECT_EQ(all.out, out);
  EXPECT_EQ(all.err, err);
  EXPECT_EQ(all.status, any_failed ? 2 : 0);
  const ProgramResult quiet = run_program(program_path(program), {"--keep-going"}, input);
  EXPECT_EQ(quiet.out, out);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.status, all.status);
}

// The 19 connected cubic graphs on 10 vertices; graph 7 has a bridge.
TEST(KeepGoing, ConnectedCubic10StaysAligned) {
  if (!on_path("nauty-geng")) GTEST_SKIP() << "nauty is not installed";
  const ProgramResult family = run_shell("nauty-geng -q -c -d3 -D3 10 | nauty-listg -e -q");
  const std::vector<std::string> graphs = split_graphs(family.out);
  ASSERT_EQ(graphs.size(), 19u);
  expect_aligned("morvane", "1 1 1 1\n", graphs);
  const ProgramResult r =
      run_program(program_path("morvane"), {"--keep-going"}, "1 1 1 1\n" + family.out);
  std::istringstream lines(r.out);
  std::vector<std::string> out;
  for (std::string line; std::getline(lines, line);) out.push_back(line);
  ASSERT_EQ(out.size(), 19u);
  EXPECT_EQ(out[6], "-");
}

// Connected graphs on 5 vertices: trees and others, some failing a test.
TEST(KeepGoing, PelluxConnected5StaysAligned) {
  if (!on_path("nauty-geng")) GTEST_SKIP() << "nauty is not installed";
  const ProgramResult family = run_shell("nauty-geng -q -c 5 | nauty-listg -e -q");
  expect_aligned("pellux", "3 -1 2 5\n", split_graphs(family.out));
}

TEST(KeepGoing, InputFaultsStillStopAtOnce) {
  struct Case {
    const char* input;
    const char* out;
    int status;
    const char* err;  // with --explain
  };
  // K2 passes, the path 0-1-2 fails (v = 0 at mask 2).
  const Case cases[] = {
      {"1 1 1 1\n2 1 0 1\n3 2 0 1 1 2\n2 1 0 1\n3 x\n2 1 0 1\n",
       "0 2 1 3 0 2 9\n-\n0 2 1 3 0 2 9\n", 1,
       "pellux: graph 2: mask 2: v = 0 < 1\n"
       "pellux: graph 4: malformed token \"x\" where the edge count was expected\n"},
      {"1 1 1 1\n3 2 0 1 1 2\n11 0\n", "-\n", 1,
       "pellux: graph 1: mask 2: v = 0 < 1\npellux: graph 2: header 11 0: more than 10 vertices\n"},
      {"1 1 1\n", "", 1, "pellux: weights: input ends after 3 of the 4 weights\n"},
      {"1 1 1 1\n3 2 0 1 1 2\n3 2 0 1 1 2\n", "-\n-\n", 2,
       "pellux: graph 1: mask 2: v = 0 < 1\npellux: graph 2: mask 2: v = 0 < 1\n"},
      {"1 1 1 1\n2 1 0 1\n", "0 2 1 3 0 2 9\n", 0, ""},
  };
  for (const Case& c : cases) {
    const ProgramResult r =
        run_program(program_path("pellux"), {"--keep-going", "--explain"}, c.input);
    EXPECT_EQ(r.out, c.out) << c.input;
    EXPECT_EQ(r.status, c.status) << c.input;
    EXPECT_EQ(r.err, c.err) << c.input;
  }
}

}  // namespace
}  // namespace common
