// --explain: one line on standard error naming the graph and the reason; standard output and
// the exit status stay exactly as without it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/program_run.hpp"

namespace common {

namespace {

struct Case {
  const char* name;
  const char* program;
  const char* input;
  int status;
  const char* graph;   // how the line names the graph
  const char* reason;  // a part of the reason
};

// gtest prints a case by its name, not its bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// Good graphs: the single edge for pellux, K4 for morvane.
#define PELLUX_GOOD "2 1 0 1\n"
#define K4 "4 6 0 1 0 2 0 3 1 2 1 3 2 3\n"

const Case cases[] = {
    {"PelluxMalformedToken", "pellux", "1 1 1 1\n" PELLUX_GOOD "3 x", 1, "graph 2: ", "\"x\""},
    {"PelluxTooManyVertices", "pellux", "1 1 1 1\n" PELLUX_GOOD "11 0", 1, "graph 2: ", "11"},
    {"PelluxTooManyEdges", "pellux", "1 1 1 1\n2 15", 1, "graph 1: ", "15"},
    {"PelluxEndpointOutside", "pellux", "1 1 1 1\n3 1 0 3", 1, "graph 1: ", "\"3\""},
    {"PelluxMissingWeights", "pellux", "1 1", 1, "weights", "2 of the 4 weights"},
    {"PelluxFailedTest", "pellux", "1 1 1 1\n" PELLUX_GOOD "3 2 0 1 1 2\n" PELLUX_GOOD, 2,
     "graph 2: ", "mask"},
    {"PelluxDisconnected", "pellux", "1 1 1 1\n3 1 0 1", 2, "graph 1: ", "disconnected"},
    {"MorvaneBadHeader", "morvane", "1 1 1 1\n" K4 "4 7", 1, "graph 2: ", "7"},
    {"MorvaneCutShort", "morvane", "1 1 1 1\n4 6 0 1", 1, "graph 1: ", "edge 2 of 6"},
    {"MorvaneBridge", "morvane", "1 1 1 1\n" K4 "6 9 0 1 0 2 0 3 1 2 1 3 2 3 3 4 4 5 4 5", 2,
     "graph 2: ", "bridge"},
    {"MorvaneLoop", "morvane", "1 1 1 1\n4 6 0 1 0 2 0 3 1 2 1 3 2 2", 2, "graph 1: ", "loop"},
    {"MorvaneDisconnected", "morvane", "1 1 1 1\n6 9 0 1 0 2 0 3 1 2 1 3 2 3 4 5 4 5 4 5", 2,
     "graph 1: ", "disconnected"},
};

class Explain : public ::testing::TestWithParam<Case> {};

TEST_P(Explain, OneLineOnStandardErrorAndNothingElseChanges) {
  const Case& c = GetParam();
  const ProgramResult plain = run_program(program_path(c.program), {}, c.input);
  const ProgramResult explained = run_program(program_path(c.program), {"--explain"}, c.input);
  EXPECT_EQ(plain.status, c.status);
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(explained.status, plain.status);
  EXPECT_EQ(explained.out, plain.out);
  const std::string& line = explained.err;
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
  EXPECT_EQ(line.rfind(std::string(c.program) + ": " + c.graph, 0), 0u) << line;
  EXPECT_NE(line.find(c.reason), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Cases, Explain, ::testing::ValuesIn(cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Explain, SilentWhenTheRunSucceeds) {
  const ProgramResult r =
      run_program(program_path("pellux"), {"--explain"}, "1 1 1 1\n" PELLUX_GOOD);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "0 2 1 3 0 2 9\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace

}  // namespace common
