// --keep-going: a graph that fails a test gets the line "-" and the run goes on, so that output
// line k belongs to input graph k; the status is 2 if any graph failed, and an input fault
// still stops the run at once with status 1.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cubic/morvane.hpp"
#include "graphlist/pellux.hpp"
#include "tests/reference/morvane.hpp"
#include "tests/reference/pellux.hpp"
#include "tests/support/in_process.hpp"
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

// Random multigraphs, about half of them failing a test, under random weights: with
// --keep-going the evaluators must go on from a failed graph as from a fresh start, since
// whatever they keep from graph to graph (tables, scan state) was left by a failed scan.
TEST(KeepGoing, AgreesWithTheReferenceAfterFailedGraphs) {
  std::mt19937_64 rng(31);
  const char* const weights[] = {"1 1 1 1\n", "3 -1 2 5\n", "0 0 0 0\n", "-7 0 5 -1\n",
                                 "9223372036854775807 -9223372036854775808 1 -1\n"};
  // Half of them a cycle through the vertices and chords (no bridge, no loop), the others
  // mostly a path and any edges (often a bridge or a loop).
  const auto random_graph = [&](int n, int m) {
    const bool cycle = rng() % 2 == 0;
    std::ostringstream text;
    text << n << ' ' << m;
    for (int e = 0; e < m; ++e) {
      int u = static_cast<int>(rng() % unsigned(n)), v = static_cast<int>(rng() % unsigned(n));
      if (cycle && e < n) {
        u = e;
        v = (e + 1) % n;
      } else if (cycle && u == v) {
        v = (u + 1) % n;
      } else if (!cycle && e < n - 1 && rng() % 4 != 0) {
        u = e;
        v = e + 1;
      }
      text << ' ' << u << ' ' << v;
    }
    return text.str() + '\n';
  };
  const RunControl keep_going{true, nullptr};
  // Lines and "-" lines of each program, so that both paths are seen often.
  std::size_t lines[2] = {0, 0}, failed[2] = {0, 0};
  const auto tally = [&](const std::string& text, int program) {
    std::istringstream out(text);
    for (std::string line; std::getline(out, line); ++lines[program])
      failed[program] += line == "-" ? 1 : 0;
  };
  for (int trial = 0; trial < 60; ++trial) {
    std::string pellux_input = weights[rng() % std::size(weights)];
    std::string morvane_input = weights[rng() % std::size(weights)];
    for (int g = 0; g < 8; ++g) {
      const int n = 2 + static_cast<int>(rng() % 7);
      pellux_input += random_graph(n, static_cast<int>(rng() % 13));
      const int cubic_n = 4 + static_cast<int>(rng() % 6);
      morvane_input += random_graph(cubic_n, cubic_n + cubic_n / 2);
    }
    const EvaluatorResult pellux = run_in_process(graphlist::run_pellux, pellux_input, keep_going);
    const EvaluatorResult pellux_reference =
        run_in_process(graphlist::run_pellux_reference, pellux_input, keep_going);
    EXPECT_EQ(pellux.out, pellux_reference.out) << pellux_input;
    EXPECT_EQ(pellux.outcome.status, pellux_reference.outcome.status) << pellux_input;
    const EvaluatorResult morvane = run_in_process(cubic::run_morvane, morvane_input, keep_going);
    const EvaluatorResult morvane_reference =
        run_in_process(cubic::run_morvane_reference, morvane_input, keep_going);
    EXPECT_EQ(morvane.out, morvane_reference.out) << morvane_input;
    EXPECT_EQ(morvane.outcome.status, morvane_reference.outcome.status) << morvane_input;
    tally(pellux.out, 0);
    tally(morvane.out, 1);
  }
  for (int program = 0; program < 2; ++program) {
    EXPECT_GT(failed[program], lines[program] / 4) << program;
    EXPECT_GT(lines[program] - failed[program], lines[program] / 4) << program;
  }
}

}  // namespace
}  // namespace common
