// pellux as a whole program: one table of inputs with their exact standard output and exit
// status (nothing may appear on standard error), covering the worked graphs and every input
// rule.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/program_run.hpp"

namespace graphlist {

namespace {

struct Golden {
  const char* name;
  const char* input;
  const char* out;
  int status;
};

// gtest prints a case by its name, not its bytes.
void PrintTo(const Golden& c, std::ostream* out) {
  *out << c.name;
}

#define SINGLE_EDGE "2 1\n0 1\n"
#define PATH "3 2\n0 1\n1 2\n"
#define TRIANGLE "3 3\n0 1\n1 2\n2 0\n"
#define LARGEST "10 14 0 7 0 8 1 7 1 9 2 8 2 9 3 8 3 9 4 8 4 9 5 8 5 9 6 8 6 9\n"

const Golden cases[] = {
    // The single edge under five weightings, either way round.
    {"SingleEdge", "1 1 1 1\n" SINGLE_EDGE, "0 2 1 3 0 2 9\n", 0},
    {"SingleEdgeReversed", "1 1 1 1\n2 1\n1 0\n", "0 2 1 3 0 2 9\n", 0},
    {"SingleEdgeKindOneSideZero", "1 5 5 0\n" SINGLE_EDGE, "0 1 0 9 0 4 12\n", 0},
    {"SingleEdgeOnlyY", "0 -1 0 0\n" SINGLE_EDGE, "0 0 0 19 8 8 12\n", 0},
    {"SingleEdgeZeroWeightsTakeTheLast", "0 0 0 0\n" SINGLE_EDGE, "1 2 1 1 0 1 6\n", 0},
    {"SingleEdgeNegativeWeights", "-1 -1 -1 -1\n" SINGLE_EDGE, "1 2 0 1 0 1 6\n", 0},
    {"SingleEdgeInt64Extremes", "-9223372036854775808 9223372036854775807 1 -1\n" SINGLE_EDGE,
     "1 2 0 1 0 1 6\n", 0},
    // The triangle, with its edges either way round and under other weights.
    {"Triangle", "1 1 1 1\n" TRIANGLE, "6 2 1 7 0 9 40\n", 0},
    {"TriangleSwapped", "1 1 1 1\n3 3\n1 0\n2 1\n0 2\n", "6 2 1 7 0 9 40\n", 0},
    {"TriangleOtherWeights", "2 3 5 7\n" TRIANGLE, "6 2 1 7 0 9 40\n", 0},
    {"TriangleKindOne", "1 2 5 0\n" TRIANGLE, "6 1 0 21 0 18 53\n", 0},
    // Multigraphs: parallel edges are distinct edges, a loop joins nothing.
    {"TwoParallelEdges", "1 1 1 1\n2 2\n0 1\n0 1\n", "3 2 1 3 0 4 20\n", 0},
    {"ThreeParallelEdges", "1 1 1 1\n2 3\n0 1\n0 1\n1 0\n", "7 2 1 7 0 12 56\n", 0},
    {"EdgeAndLoop", "1 1 1 1\n2 2\n0 1\n0 0\n", "2 2 1 6 0 4 18\n", 0},
    // Failed tests: status 2, no line for the graph, nothing read after it.
    {"PathFailsV", "1 1 1 1\n" PATH, "", 2},
    {"PathBetweenGoodGraphs", "1 1 1 1\n" SINGLE_EDGE PATH SINGLE_EDGE, "0 2 1 3 0 2 9\n", 2},
    {"FailedTestStopsBeforeBadInput", "1 1 1 1\n" PATH "x", "", 2},
    {"EdgelessGraph", "1 1 1 1\n2 0\n", "", 2},
    {"DisconnectedGraph", "1 1 1 1\n3 1\n0 1\n", "", 2},
    // The limits: the largest graph passes.
    {"LargestGraph", "1 1 1 1\n" LARGEST, "16373 2 1 717 0 29696 155648\n", 0},
    {"LargestGraphHugeWeights",
     "-9223372036854775808 9223372036854775807 -9223372036854775808 -9223372036854775808\n" LARGEST,
     "15 2 0 1604097 0 41984 253952\n", 0},
    // Clean ends.
    {"EmptyInput", "", "", 0},
    {"WhiteSpaceOnly", " \n\t\r\n", "", 0},
    {"WeightsOnly", "1 1 1 1\n", "", 0},
    {"SignsAndLeadingZeros", "+1 01 1 -0\n+2 1 +0 001\n", "0 2 1 3 0 2 9\n", 0},
    {"TwoGraphs", "1 1 1 1\n" SINGLE_EDGE TRIANGLE, "0 2 1 3 0 2 9\n6 2 1 7 0 9 40\n", 0},
    // Input faults: status 1, no line for the graph concerned, earlier lines kept.
    {"FewerThanFourWeights", "1 1 1", "", 1},
    {"MalformedWeight", "1 1 x 1\n" SINGLE_EDGE, "", 1},
    {"WeightOutOfRange", "9223372036854775808 1 1 1\n" SINGLE_EDGE, "", 1},
    {"MalformedHeader", "1 1 1 1\n" SINGLE_EDGE "2 1a\n0 1\n", "0 2 1 3 0 2 9\n", 1},
    {"MalformedEndpoint", "1 1 1 1\n2 1\n0 1.\n", "", 1},
    {"VertexCountOutOfInt", "1 1 1 1\n4294967298 1\n0 1\n", "", 1},
    {"HeaderWithoutEdgeCount", "1 1 1 1\n" SINGLE_EDGE "3", "0 2 1 3 0 2 9\n", 1},
    {"EdgeListCutShort", "1 1 1 1\n3 2\n0 1\n1", "", 1},
    {"EndpointAboveRange", "1 1 1 1\n3 1\n0 3\n", "", 1},
    {"EndpointNegative", "1 1 1 1\n3 1\n-1 0\n", "", 1},
    {"OneVertex", "1 1 1 1\n1 0\n", "", 1},
    {"NegativeVertexCount", "1 1 1 1\n-3 0\n", "", 1},
    {"NegativeEdgeCount", "1 1 1 1\n2 -1\n", "", 1},
    {"ElevenVertices", "1 1 1 1\n" SINGLE_EDGE "11 0\n", "0 2 1 3 0 2 9\n", 1},
    {"FifteenEdges", "1 1 1 1\n2 15\n0 1\n", "", 1},
};

class PelluxGolden : public ::testing::TestWithParam<Golden> {};

TEST_P(PelluxGolden, OutputAndStatus) {
  const Golden& c = GetParam();
  const common::ProgramResult r = common::run_program(common::program_path("pellux"), {}, c.input);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, PelluxGolden, ::testing::ValuesIn(cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace

}  // namespace graphlist
