// The evaluators' input rules: clean ends, every fault stops at once, storage is reused.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <vector>

#include "common/evaluator/evaluator_driver.hpp"

namespace common {

namespace {

// Accepts 2 <= n <= 10 and 0 <= m <= 14, as a stand-in for a program's own header rule.
std::string small_header(int n, int m) {
  if (n < 2 || n > 10 || m < 0 || m > 14) return "refused header";
  return {};
}

struct Case {
  const char* name;
  const char* input;
  int status;
  int graphs_read;     // graphs handed to the evaluation before the run stopped
  std::int64_t graph;  // position reported with the outcome
  const char* reason;  // a part of the reason text
};

// gtest prints a case by its name, not its bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

const Case cases[] = {
    {"EmptyInput", "", 0, 0, 0, ""},
    {"BlankInput", " \n\t\r\n", 0, 0, 0, ""},
    {"WeightsOnly", "1 1 1 1\n", 0, 0, 0, ""},
    {"TwoGraphs", "1 2 3 4 2 1 0 1 3 2 0 1 1 2", 0, 2, 0, ""},
    {"FewerThanFourWeights", "1 1 1", 1, 0, 0, "after 3 of the 4 weights"},
    {"MalformedWeight", "1 x 1 1 2 1 0 1", 1, 0, 0, "malformed token \"x\""},
    {"WeightOutOfRange", "9223372036854775808 1 1 1", 1, 0, 0, "out of range"},
    {"HeaderWithoutEdgeCount", "1 1 1 1 2 1 0 1 4", 1, 1, 2, "the edge count"},
    {"StrayWordBetweenGraphs", "1 1 1 1 2 1 0 1 end 2 1 0 1", 1, 1, 2, "\"e\""},
    {"ControlBytesEscaped", "1 1 1 1 \x1b[31mRED", 1, 0, 1, "malformed token \"\\x1b\" where"},
    {"NonAsciiEscaped", "1 1 1 1 2 1 0 1\xc3\xa9", 1, 0, 1, "token \"1\\xc3\" where"},
    {"LongTokenShortened", "1 1 1 1 2 1 0 123456789012345678901234567890123456789012345", 1, 0, 1,
     "token \"1234567890123456789012345678901234567890...\" is out of range"},
    {"EdgeListCutShort", "1 1 1 1 3 2 0 1 1", 1, 0, 1, "second endpoint of edge 2 of 2"},
    {"EndpointTooLarge", "1 1 1 1 3 2 0 1 1 3", 1, 0, 1, "\"3\" is out of range"},
    {"NegativeEndpoint", "1 1 1 1 3 1 -1 0", 1, 0, 1, "\"-1\""},
    {"RefusedHeader", "1 1 1 1 2 1 0 1 11 0", 1, 1, 2, "refused header"},
    {"NegativeEdgeCount", "1 1 1 1 2 -1", 1, 0, 1, "refused header"},
    {"VertexCountBeyondInt", "1 1 1 1 2147483648 0", 1, 0, 1, "the vertex count"},
    {"LoopsAndRepeatsAccepted", "0 0 0 0 2 3 0 0 0 1 1 0", 0, 1, 0, ""},
};

class GraphInputRules : public ::testing::TestWithParam<Case> {};

TEST_P(GraphInputRules, StatusPositionAndReason) {
  const Case& c = GetParam();
  std::stringbuf in(c.input);
  int graphs_read = 0;
  std::ostringstream out;
  const Outcome outcome = drive(in, out, small_header, {},
                                [&](const Graph&, const Weights&, WinnerFields&, std::string&) {
                                  ++graphs_read;
                                  return true;
                                });
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(graphs_read, c.graphs_read);
  if (c.status != 0) {
    EXPECT_EQ(outcome.graph, c.graph);
    EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphInputRules, ::testing::ValuesIn(cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(GraphInput, NothingIsReadAfterAFault) {
  std::stringbuf in("1 1 1 1 2 1 0 9 rest");
  GraphInput input(in, small_header);
  Weights weights;
  ASSERT_EQ(input.weights(weights), InputStatus::ok);
  Graph graph;
  EXPECT_EQ(input.next(graph), InputStatus::fault);
  EXPECT_EQ(in.sgetc(), ' ');  // stopped right after the bad endpoint
}

TEST(GraphInput, ValuesAndReusedStorage) {
  std::stringbuf in("-1 2 -3 4  3 3 0 1 1 2 2 0  2 1 1 0");
  GraphInput input(in, small_header);
  Weights w;
  ASSERT_EQ(input.weights(w), InputStatus::ok);
  EXPECT_EQ(w.x_weight0, -1);
  EXPECT_EQ(w.y_weight0, 2);
  EXPECT_EQ(w.x_weight1, -3);
  EXPECT_EQ(w.y_weight1, 4);
  Graph graph;
  ASSERT_EQ(input.next(graph), InputStatus::ok);
  EXPECT_EQ(graph.n, 3);
  EXPECT_EQ(graph.edges, (std::vector<Edge>{{0, 1}, {1, 2}, {2, 0}}));
  const Edge* storage = graph.edges.data();
  ASSERT_EQ(input.next(graph), InputStatus::ok);
  EXPECT_EQ(graph.edges, (std::vector<Edge>{{1, 0}}));
  EXPECT_EQ(graph.edges.data(), storage);
  EXPECT_EQ(input.position(), 2);
  EXPECT_EQ(input.next(graph), InputStatus::end);
}

}  // namespace

}  // namespace common
