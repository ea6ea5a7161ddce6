// --graph6 and --weights: whole nauty families as graph6, sparse6 and incremental sparse6, with
// and without headers, give byte for byte the output of the nauty-listg pipeline; random lines
// agree in process with the direct reading of the formats (tests/reference/nauty_lines.hpp);
// and the options' faults, each with its status and its line on standard error.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "common/evaluator/graph_input.hpp"
#include "common/program/printable.hpp"
#include "cubic/morvane.hpp"
#include "graphlist/pellux.hpp"
#include "tests/reference/nauty_lines.hpp"
#include "tests/support/in_process.hpp"
#include "tests/support/program_run.hpp"

namespace common {

namespace {

// The shell commands use this both as the words of an echo and as the value of --weights, where
// the spaces make quotes necessary.
const char* const weights = "3 -1 2 5";

// The family's graphs as each nauty writer gives them, the plain graph6 first.
std::vector<std::string> writers(const std::string& family) {
  // In order: graph6, graph6 with a header, sparse6, sparse6 with a header, and incremental
  // sparse6. Each is a shell pipeline still to be joined to the program under test.
  return {family, family + " | nauty-copyg -q -h", family + " | nauty-copyg -q -s",
          family + " | nauty-copyg -q -s -h", family + " | nauty-copyg -q -i"};
}

// Runs the family once through nauty-listg and the text path for the reference output, then feeds
// the same graphs in each writer's format to --graph6 and compares the bytes.
void expect_as_listg(const std::string& program, const std::string& family) {
  const std::string bin = program_path(program);
  const ProgramResult listg = run_shell("{ echo " + std::string(weights) + "; " + family +
                                        " | nauty-listg -e -q; } | " + bin);
  ASSERT_EQ(listg.status, 0) << family;
  // Two empty outputs would agree without a single graph compared, so an empty reference ends the
  // check here.
  ASSERT_FALSE(listg.out.empty()) << family;
  for (const std::string& writer : writers(family)) {
    SCOPED_TRACE(writer);
    const ProgramResult direct =
        run_shell(writer + " | " + bin + " --graph6 --weights='" + weights + "'");
    EXPECT_EQ(direct.status, 0) << direct.err;
    EXPECT_EQ(direct.out, listg.out);
  }
  // The weights on the first line in place of --weights.
  const ProgramResult lined =
      run_shell("{ echo " + std::string(weights) + "; " + family + "; } | " + bin + " --graph6");
  EXPECT_EQ(lined.out, listg.out);
}

TEST(Graph6NautyPipeline, PelluxBiconnectedFamiliesAsListg) {
  if (!on_path("nauty-geng")) GTEST_SKIP() << "nauty is not installed";
  // The -C graphs are biconnected, so they have no bridge to fail on and status 0 can be expected
  // of the whole family. The bound of 14 edges matters from six vertices on: K6 has 15 edges, a
  // count that pellux refuses.
  for (int n = 3; n <= 8; ++n)
    expect_as_listg("pellux", "nauty-geng -q -C " + std::to_string(n) + " 0:14");
}

TEST(Graph6NautyPipeline, MorvaneCubicFamiliesAsListg) {
  if (!on_path("nauty-geng")) GTEST_SKIP() << "nauty is not installed";
  // The step is 2 because a cubic graph has 3n/2 edges, which is whole only for even n.
  for (int n = 4; n <= 12; n += 2)
    expect_as_listg("morvane", "nauty-geng -q -C -d3 -D3 " + std::to_string(n));
}

// Random lines: mostly well-formed graph6 and sparse6 (loops and repeated edges among them),
// some cut, stretched or with a stray byte, against the direct reading run through the text path.
std::string random_line(std::mt19937& random) {
  const int n = 2 + static_cast<int>(random() % 9);
  std::string line;
  const int kind = static_cast<int>(random() % 3);
  if (kind == 0) {
    // The size byte is 63 + n: 3 vertices give 66, 'B', and 10 give 73, 'I'.
    line += static_cast<char>(63 + n);
    // One bit for each pair of vertices, six bits to a byte, rounded up: n = 5 has 10 pairs, and
    // (10 + 5) / 6 = 2 bytes. The bytes are random from 63 to 126, so the padding bits may be set
    // as well.
    for (int bytes = (n * (n - 1) / 2 + 5) / 6; bytes > 0; --bytes)
      line += static_cast<char>(63 + random() % 64);
  } else {
    line += kind == 1 ? ":" : ";";
    // An incremental line (";") carries no vertex count, as it builds on the graph before it. It
    // can also come first here, with no graph before it.
    if (kind == 1) line += static_cast<char>(63 + n);
    for (int bytes = static_cast<int>(random() % 6); bytes > 0; --bytes)
      line += static_cast<char>(63 + random() % 64);
  }
  // Values 4 to 11 leave the line as it is, so about two lines in three stay uncut and unaltered.
  switch (random() % 12) {
    case 0:
      // The line holds at least its first byte, so this is valid; a lone ";" becomes an empty
      // line.
      line.pop_back();
      break;
    case 1:
      line += 'A';
      break;
    case 2:
      // The stray byte can be any from 0 to 127, a newline included, which splits the line in two.
      line[random() % line.size()] = static_cast<char>(random() % 128);
      break;
    case 3:
      line += '\r';
      break;
    default:
      break;
  }
  return line;
}

// Each trial builds one input, runs it with graph6 on, and runs its translation by listed_input
// through the text path; output, status and the graph reported must agree. The fixed seed repeats
// the same inputs on each run, so a failing trial can be reproduced.
void expect_as_direct_reading(EvaluatorRun run, std::uint32_t seed) {
  std::mt19937 random(seed);
  for (int trial = 0; trial < 3000; ++trial) {
    // Even trials hand the weights over in the control, odd ones put the same four values on the
    // first line, so both ways are covered by one loop.
    const bool weights_given = trial % 2 == 0;
    std::string input = weights_given ? "" : "1 2 3 4\n";
    // The header goes before the first graph line, after the weights line if there is one, and
    // whatever the format of that line: it may stand before graph6.
    if (trial % 7 == 0) input += ">>sparse6<<";
    for (int lines = 1 + static_cast<int>(random() % 4); lines > 0; --lines)
      input += random_line(random) + "\n";
    // At least one line was added, so the byte removed is that line's newline.
    if (trial % 5 == 0) input.pop_back();  // a last line without its newline
    const ListedInput listed = listed_input(input, weights_given);
    const Weights given{1, 2, 3, 4};
    RunControl control;
    control.graph6 = true;
    // Without keep_going a graph that fails a test would end the run and leave the later lines
    // uncompared. Both runs need the same setting.
    control.keep_going = true;
    // The control keeps a pointer, so `given` has to outlive both runs.
    if (weights_given) control.weights = &given;
    const EvaluatorResult direct = run_in_process(run, input, control);
    RunControl text_control;
    text_control.keep_going = true;
    if (weights_given) text_control.weights = &given;
    const EvaluatorResult text = run_in_process(run, listed.text, text_control);
    SCOPED_TRACE(printable(input));
    ASSERT_EQ(direct.out, text.out);
    // The reasons are shown but not compared, because the graph6 path words its own, such as
    // "graph6 line: ...".
    ASSERT_EQ(direct.outcome.status, text.outcome.status) << direct.outcome.reason;
    ASSERT_EQ(direct.outcome.graph, text.outcome.graph);
  }
}

TEST(Graph6Agreement, PelluxAsTheDirectReading) {
  expect_as_direct_reading(graphlist::run_pellux, 1);
}

TEST(Graph6Agreement, MorvaneAsTheDirectReading) {
  expect_as_direct_reading(cubic::run_morvane, 2);
}

// `out` is compared whole and `err` as a part, but an empty `err` demands that nothing at all was
// written there.
struct Fault {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  const char* input;
  int status;
  const char* out;
  const char* err;  // a part of standard error
};

void PrintTo(const Fault& c, std::ostream* out) {
  *out << c.name;
}

// How some lines read: in "Bw", 'B' is 3 vertices and 'w' is 119 - 63 = 56, bits 111000, so all
// three pairs are edges: the triangle. In "CF", 'C' is 4 vertices and 'F' is 7, bits 000111: three
// edges, where a cubic graph on 4 vertices has 6. In ":AG", 'A' is 2 vertices and 'G' is 8, bits
// 00 10 00: the loop at 0, then the edge 0-1 twice.
const Fault faults[] = {
    {"ThreeWeights",
     "pellux",
     {"--weights=1 1 1"},
     "2 1 0 1\n",
     1,
     "",
     "pellux: --weights='1 1 1': input ends after 3 of the 4 weights (see pellux --help)\n"},
    {"FiveWeights", "morvane", {"--weights=1 1 1 1 1"}, "", 1, "", "more than four weights"},
    {"WeightOutOfRange",
     "pellux",
     {"--weights=1 9223372036854775808 1 1"},
     "2 1 0 1\n",
     1,
     "",
     "out of range for weight 2 of 4"},
    {"WeightsTwice",
     "pellux",
     {"--weights=1 1 1 1", "--weights=1 1 1 1"},
     "",
     1,
     "",
     "pellux: --weights is given twice (see pellux --help)\n"},
    {"WeightsWithoutValue", "morvane", {"--weights"}, "", 1, "", "--weights needs a value"},
    {"WorstWithoutFile", "pellux", {"--worst="}, "", 1, "", "--worst= needs a file name"},
    {"Graph6WithoutWeights",
     "pellux",
     {"--graph6", "--explain"},
     "Bw\nBw\n",
     1,
     "",
     "pellux: weights: malformed token \"B\" where weight 1 of 4 was expected (with --graph6 "
     "the first line holds the four weights, unless --weights gives them)\n"},
    {"Graph6Weights",
     "pellux",
     {"--weights=1 1 1 1", "--graph6"},
     "Bw\nBw",
     0,
     "6 2 1 7 0 9 40\n6 2 1 7 0 9 40\n",
     ""},
    {"TextWithWeights",
     "pellux",
     {"--weights=1 1 1 1"},
     "3 3 0 1 1 2 2 0\n",
     0,
     "6 2 1 7 0 9 40\n",
     ""},
    {"BlankLine",
     "pellux",
     {"--weights=1 1 1 1", "--graph6", "--explain"},
     "Bw\n\nBw\n",
     1,
     "6 2 1 7 0 9 40\n",
     "pellux: graph 2: the line \"\": it is empty\n"},
    {"HeaderFurtherDown",
     "pellux",
     {"--weights=1 1 1 1", "--graph6", "--explain"},
     "Bw\n>>graph6<<Bw\n",
     1,
     "6 2 1 7 0 9 40\n",
     "pellux: graph 2: a header on a line other than the first\n"},
    {"TooManyVertices",
     "pellux",
     {"--weights=1 1 1 1", "--graph6", "--explain"},
     "Bw\nJ??????????\n",
     1,
     "6 2 1 7 0 9 40\n",
     "pellux: graph 2: graph6 line: header 11 0: more than 10 vertices\n"},
    {"EdgeCountDoesNotFit",
     "morvane",
     {"--weights=1 1 1 1", "--graph6", "--explain"},
     "CF\n",
     1,
     "",
     "morvane: graph 1: graph6 line: edge count 3 does not fit 4 vertices"},
    {"Digraph6",
     "pellux",
     {"--weights=1 1 1 1", "--graph6", "--explain"},
     "&B??\n",
     1,
     "",
     "digraph6"},
    {"CrLf",
     "pellux",
     {"--weights=1 1 1 1", "--graph6"},
     ">>graph6<<Bw\r\n:BcN\r\n",
     0,
     "6 2 1 7 0 9 40\n6 2 1 7 0 9 40\n",
     ""},
    // Loops and repeated edges of sparse6: the loop at 0 and the edge 0-1 twice, as the line
    // "2 3 0 0 0 1 0 1" of the text path gives them.
    {"Sparse6Multigraph",
     "pellux",
     {"--weights=1 1 1 1", "--graph6"},
     ":AG\n",
     0,
     "7 2 1 6 0 8 40\n",
     ""},
};

class Graph6Faults : public ::testing::TestWithParam<Fault> {};

TEST_P(Graph6Faults, StatusLinesAndReason) {
  const Fault& f = GetParam();
  const ProgramResult run = run_program(program_path(f.program), f.args, f.input);
  EXPECT_EQ(run.status, f.status);
  EXPECT_EQ(run.out, f.out);
  // find("") succeeds in any string, so an empty expectation needs its own exact comparison.
  if (*f.err == '\0') {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_NE(run.err.find(f.err), std::string::npos) << run.err;
  }
}

// No name generator is given, so the tests are numbered by their place in the table and a new row
// in the middle shifts those after it; PrintTo supplies the case's name in the messages.
INSTANTIATE_TEST_SUITE_P(Table, Graph6Faults, ::testing::ValuesIn(faults));

}  // namespace

}  // namespace common
