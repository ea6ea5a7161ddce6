// Whole-program cases of morvane: an input, its exact standard output and its exit status,
// run through the built program ($SUITE_BIN_DIR/bin/morvane). Nothing may go to stderr.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.hpp"

namespace cubic {

namespace {

struct Case {
  const char* name;
  std::string input;
  std::string output;
  int status;
};

const std::string k4 = "4 6  0 1 0 2 0 3 1 2 1 3 2 3\n";
const std::string five = "5 7  0 1 1 2 2 3 3 4 4 0 0 2 1 3\n";
const std::string bridge = "6 9  0 1 0 2 0 3 1 2 1 3 2 3 3 4 4 5 4 5\n";
const std::string apart = "6 9  0 1 0 2 0 3 1 2 1 3 2 3 4 5 4 5 4 5\n";
const std::string k4_line = "0 44 2 1 76 0 65 330 \n";

const Case cases[] = {
    // The result lines of K4 and of the five-vertex graph.
    {"K4", "1 1 1 1\n" + k4, k4_line, 0},
    {"K4OtherWeights", "2 3 5 7\n" + k4, k4_line, 0},
    {"K4ZeroWeights", "0 0 0 0\n" + k4, "5 31 2 1 12 0 32 192 \n", 0},
    {"K4MixedSigns", "-1 2 3 -4\n" + k4, "0 0 2 0 846 0 64 288 \n", 0},
    {"FiveVertices", "3 1 4 1\n" + five, "1 25 2 1 174 0 132 621 \n", 0},
    {"K4Twice", "1 1 1 1\n" + k4 + k4, k4_line + k4_line, 0},
    {"K4ThenFive", "3 1 4 1\n" + k4 + five, k4_line + "1 25 2 1 174 0 132 621 \n", 0},
    // Failed tests: the line of the good graph before stays.
    {"BridgeAfterK4", "1 1 1 1\n" + k4 + bridge, k4_line, 2},
    {"DisconnectedAfterK4", "1 1 1 1\n" + k4 + apart, k4_line, 2},
    {"LoopAfterK4", "1 1 1 1\n" + k4 + "4 6  0 1 0 2 1 2 1 3 2 3 3 3\n", k4_line, 2},
    // Headers.
    {"ThreeVertices", "1 1 1 1\n3 4  0 1 1 2 2 0 0 1\n", "", 1},
    {"FifteenVertices", "1 1 1 1\n15 22\n", "", 1},
    {"FourVerticesFiveEdges", "1 1 1 1\n4 5  0 1 0 2 0 3 1 2 1 3\n", "", 1},
    {"FourVerticesSevenEdges", "1 1 1 1\n4 7  0 1 0 2 0 3 1 2 1 3 2 3 0 1\n", "", 1},
    {"SixteenAfterK4", "1 1 1 1\n" + k4 + "16 24\n", k4_line, 1},
    // Input rules.
    {"EmptyInput", "", "", 0},
    {"OnlyWhiteSpace", " \n\t\n", "", 0},
    {"OnlyWeights", "1 1 1 1\n", "", 0},
    {"ThreeWeights", "1 1 1", "", 1},
    {"MalformedWeight", "1 1 x 1\n" + k4, "", 1},
    {"WeightOutOfRange", "9223372036854775808 1 1 1\n" + k4, "", 1},
    {"LoneVertexCount", "1 1 1 1\n" + k4 + "4", k4_line, 1},
    {"MalformedHeader", "1 1 1 1\n4 six\n", "", 1},
    {"EdgeListCutShort", "1 1 1 1\n4 6  0 1 0 2 0 3 1 2 1 3 2\n", "", 1},
    {"EndpointOutOfRange", "1 1 1 1\n4 6  0 1 0 2 0 3 1 2 1 3 2 4\n", "", 1},
    {"NegativeEndpoint", "1 1 1 1\n4 6  0 1 0 2 0 3 1 2 1 3 -1 3\n", "", 1},
    {"MalformedEndpoint", "1 1 1 1\n4 6  0 1 0 2 0 3 1 2 1 3 2 3.0\n", "", 1},
    {"SignedTokens", "+1 +1 +1 +1\n+4 +6  +0 1 0 2 0 3 1 2 1 3 2 3\n", k4_line, 0},
    {"GarbageAfterGoodGraph", "1 1 1 1\n" + k4 + "#", k4_line, 1},
};

TEST(Golden, Cases) {
  for (const Case& c : cases) {
    const common::ProgramResult r =
        common::run_program(common::program_path("morvane"), {}, c.input);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.output) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
  }
}

}  // namespace

}  // namespace cubic
