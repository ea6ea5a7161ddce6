// The evaluators' input rules: clean ends, every fault stops at once, storage is reused.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <sstream>
#include <vector>

#include "common/evaluator/evaluator_driver.hpp"
#include "tests/support/chunked_buffer.hpp"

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

std::string any_header(int n, int m) {
  if (n < 1 || n > 10 || m < 0 || m > 300) return "refused header";
  return {};
}

struct Reading {
  std::vector<InputStatus> statuses;
  std::vector<Graph> graphs;
  std::string fault;
  std::int64_t position = 0;
  int left = 0;  // the byte the input stopped at, or -1 at its end
};

Reading read_all_graphs(std::streambuf& in) {
  Reading r;
  GraphInput input(in, any_header);
  Weights w;
  r.statuses.push_back(input.weights(w));
  if (r.statuses.back() == InputStatus::ok) {
    for (;;) {
      Graph graph;
      r.statuses.push_back(input.next(graph));
      if (r.statuses.back() != InputStatus::ok) break;
      r.graphs.push_back(graph);
    }
  }
  r.fault = input.fault();
  r.position = input.position();
  r.left = in.sgetc();
  return r;
}

// Long and short edge lists, faults anywhere in them (a bad byte, an endpoint out of range, a
// list cut short), from one buffer and from one handed out a few bytes at a time: the same
// graphs, statuses, faults and stopping byte. Edge lists are read a run at a time in place.
TEST(GraphInput, EdgeListsTheSameWhateverTheBuffering) {
  std::mt19937_64 rng(5150);
  for (int trial = 0; trial < 3000; ++trial) {
    std::string text = "1 -2 3 4\n";
    const int graphs = 1 + static_cast<int>(rng() % 4);
    for (int g = 0; g < graphs; ++g) {
      const int n = 1 + static_cast<int>(rng() % 10);
      const int m =
          rng() % 4 == 0 ? 40 + static_cast<int>(rng() % 120) : static_cast<int>(rng() % 8);
      text += std::to_string(n) + " " + std::to_string(m);
      for (int i = 0; i < 2 * m; ++i) {
        text += rng() % 5 == 0 ? "\n" : " ";
        const int fault = static_cast<int>(rng() % 400);
        if (fault == 0)
          text += "x";
        else if (fault == 1)
          text += std::to_string(n);
        else if (fault == 2)
          text += "-1";
        else if (fault == 3)
          break;
        else
          text += std::to_string(rng() % static_cast<unsigned>(n));
      }
      text += "\n";
    }
    std::stringbuf whole(text);
    ChunkedBuffer chunked(text, rng(), 9);
    const Reading a = read_all_graphs(whole);
    const Reading b = read_all_graphs(chunked);
    ASSERT_EQ(a.statuses, b.statuses) << text;
    ASSERT_EQ(a.graphs.size(), b.graphs.size()) << text;
    for (std::size_t i = 0; i < a.graphs.size(); ++i) {
      ASSERT_EQ(a.graphs[i].n, b.graphs[i].n) << text;
      ASSERT_EQ(a.graphs[i].edges, b.graphs[i].edges) << text;
    }
    ASSERT_EQ(a.fault, b.fault) << text;
    ASSERT_EQ(a.position, b.position) << text;
    ASSERT_EQ(a.left, b.left) << text;
  }
}

}  // namespace

}  // namespace common
