// --summary against the definitions: every line of the direct reference valued as an exact
// fraction, (x * xw + y * yw) * 2^(|mask| + kind) / den of the winner's side, the smallest
// with the first graph that has it, under small, negative, zero and extreme weights.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/reference/morvane.hpp"
#include "tests/reference/pellux.hpp"
#include "tests/support/in_process.hpp"
#include "tests/support/masked_times.hpp"
#include "tests/support/program_run.hpp"

namespace common {
namespace {

const char* const weight_lines[] = {
    "1 1 1 1\n",
    "3 -1 2 5\n",
    "-1 2 3 -4\n",
    "0 0 0 0\n",
    "4611686018427387904 -4611686018427387904 -4611686018427387904 4611686018427387904\n",
    "-9223372036854775808 9223372036854775807 9223372036854775807 -9223372036854775808\n",
    "9223372036854775807 9223372036854775807 -9223372036854775808 -9223372036854775808\n",
};

// Random multigraphs for pellux, most of them connected, some failing a test.
std::string pellux_graphs() {
  std::mt19937_64 rng(11);
  std::string text;
  for (int g = 0; g < 60; ++g) {
    const int n = 2 + static_cast<int>(rng() % 6);
    const int m = n - 1 + static_cast<int>(rng() % static_cast<unsigned>(16 - n));
    text += std::to_string(n) + " " + std::to_string(m);
    for (int e = 0; e < m; ++e) {
      // The first n - 1 edges join vertex e + 1 to an earlier one: a spanning tree, mostly.
      const bool tree = e < n - 1 && rng() % 10 != 0;
      const auto u = tree ? static_cast<int>(rng() % static_cast<unsigned>(e + 1))
                          : static_cast<int>(rng() % static_cast<unsigned>(n));
      const int v = tree ? e + 1 : static_cast<int>(rng() % static_cast<unsigned>(n));
      text += "  " + std::to_string(u) + " " + std::to_string(v);
    }
    text += "\n";
  }
  return text;
}

// The 2-connected cubic graphs on 10 vertices of the examples, with K4 and a graph with a
// bridge among them.
std::string morvane_graphs() {
  std::string examples = read_file(source_path("examples/morvane-cubic10.txt"));
  examples.erase(0, examples.find('\n') + 1);  // the weights
  return "4 6 0 1 0 2 0 3 1 2 1 3 2 3\n" + examples.substr(0, examples.size() / 2) +
         "6 9 0 1 0 2 0 3 1 2 1 3 2 3 3 4 4 5 4 5\n" + examples.substr(examples.size() / 2);
}

mpz_class number(const std::string& token) {
  return mpz_class(token, 10);
}

// The value of a result line ("-" not), from its fields and the weights.
mpq_class line_value(const std::string& program, const std::string& weights,
                     const std::string& line) {
  std::istringstream w(weights);
  std::string weight[4];
  for (auto& x : weight) w >> x;
  std::istringstream fields(line);
  std::string edge, mask, kind, side, x, y, den[2];
  if (program == "morvane") fields >> edge;
  fields >> mask >> kind >> side >> x >> y >> den[0] >> den[1];
  const int s = std::stoi(side);
  mpz_class power;
  mpz_ui_pow_ui(
      power.get_mpz_t(), 2,
      static_cast<unsigned long>(__builtin_popcountll(std::stoull(mask)) + std::stoi(kind)));
  mpq_class value(
      (number(x) * number(weight[2 * s]) + number(y) * number(weight[2 * s + 1])) * power,
      number(den[s]));
  value.canonicalize();
  return value;
}

std::string fraction_text(const mpq_class& value) {
  return value.get_num().get_str() + "/" + value.get_den().get_str();
}

// "<program>: G graphs, F failed, T s[, smallest P/Q at graph K]" from the reference's lines
// ("-" for a graph that failed), with T left as "T".
std::string expected_summary(const std::string& program, const std::string& weights,
                             const std::string& lines, bool failed_at_end) {
  std::istringstream in(lines);
  long graphs = 0, failed = failed_at_end ? 1 : 0, position = 0, smallest_at = 0;
  mpq_class smallest;
  for (std::string line; std::getline(in, line);) {
    ++position;
    if (line == "-") {
      ++failed;
      continue;
    }
    const mpq_class value = line_value(program, weights, line);
    if (graphs == 0 || value < smallest) {
      smallest = value;
      smallest_at = position;
    }
    ++graphs;
  }
  std::string text = program + ": " + std::to_string(graphs) + " graphs, " +
                     std::to_string(failed) + " failed, T s";
  if (graphs > 0)
    text += ", smallest " + fraction_text(smallest) + " at graph " + std::to_string(smallest_at);
  return text + "\n";
}

struct Family {
  const char* program;
  EvaluatorRun reference;
  std::string graphs;
};

class Summary : public ::testing::TestWithParam<bool> {};

// With --keep-going every graph is valued or counted as failed; without it the run stops at
// the first failed test, which counts, and the smallest is that of the lines before it.
TEST_P(Summary, SmallestValueFromTheDefinitions) {
  const bool keep_going = GetParam();
  const Family families[] = {{"pellux", graphlist::run_pellux_reference, pellux_graphs()},
                             {"morvane", cubic::run_morvane_reference, morvane_graphs()}};
  for (const Family& f : families) {
    for (const char* weights : weight_lines) {
      const std::string input = weights + f.graphs;
      const EvaluatorResult reference = run_in_process(f.reference, input, {keep_going, nullptr});
      std::vector<std::string> args{"--summary"};
      if (keep_going) args.push_back("--keep-going");
      const ProgramResult r = run_program(program_path(f.program), args, input);
      EXPECT_EQ(r.out, reference.out) << f.program << " " << weights;
      EXPECT_EQ(r.status, reference.outcome.status) << f.program << " " << weights;
      const bool stopped = !keep_going && reference.outcome.status == status_failed_test;
      EXPECT_EQ(masked_times(r.err), expected_summary(f.program, weights, reference.out, stopped))
          << weights;
    }
  }
}

// --values: each line of the reference with its value from the definitions as one more field
// (morvane's followed by a space, as each of its fields), "-" kept as it is; the summary alike.
TEST_P(Summary, ValuesFromTheDefinitions) {
  const bool keep_going = GetParam();
  const Family families[] = {{"pellux", graphlist::run_pellux_reference, pellux_graphs()},
                             {"morvane", cubic::run_morvane_reference, morvane_graphs()}};
  for (const Family& f : families) {
    for (const char* weights : weight_lines) {
      const std::string input = weights + f.graphs;
      const EvaluatorResult reference = run_in_process(f.reference, input, {keep_going, nullptr});
      std::string expected;
      std::istringstream lines(reference.out);
      for (std::string line; std::getline(lines, line);) {
        if (line != "-") {
          const std::string value = fraction_text(line_value(f.program, weights, line));
          line += f.program == std::string("morvane") ? value + " " : " " + value;
        }
        expected += line + "\n";
      }
      std::vector<std::string> args{"--values", "--summary"};
      if (keep_going) args.push_back("--keep-going");
      const ProgramResult r = run_program(program_path(f.program), args, input);
      EXPECT_EQ(r.out, expected) << f.program << " " << weights;
      EXPECT_EQ(r.status, reference.outcome.status) << f.program << " " << weights;
      const bool stopped = !keep_going && reference.outcome.status == status_failed_test;
      EXPECT_EQ(masked_times(r.err), expected_summary(f.program, weights, reference.out, stopped))
          << weights;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(KeepGoing, Summary, ::testing::Bool(),
                         [](const auto& param_info) { return param_info.param ? "On" : "Off"; });

// The line comes whatever the status, after every other line on standard error. A run that
// ends cleanly (status 0, or 2 at a failed test, --keep-going or not) has the line of a finished
// run; a run cut short says where it stopped (the first graph not evaluated, or the weights) and
// why, before the smallest value.
TEST(Summary, WrittenWhateverTheEnd) {
  struct Case {
    const char* program;
    std::vector<std::string> args;  // after --summary --explain
    const char* input;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {"pellux", {}, "", 0, "pellux: 0 graphs, 0 failed, T s\n"},
      {"pellux", {}, "1 1 1 1\n", 0, "pellux: 0 graphs, 0 failed, T s\n"},
      {"pellux",
       {},
       "1 1",
       1,
       "pellux: weights: input ends after 2 of the 4 weights\n"
       "pellux: 0 graphs, 0 failed, T s, stopped at the weights: bad input\n"},
      {"pellux",
       {},
       "1 1 1 1\n3 3 0 1 1 2 2 0\n2 1 0 1\n11 0\n",
       1,
       "pellux: graph 3: header 11 0: more than 10 vertices\n"
       "pellux: 2 graphs, 0 failed, T s, stopped at graph 3: bad input, smallest 4/3 at graph 2\n"},
      {"morvane",
       {},
       "1 1 1 1\n4 6 0 1 0 2 0 3 1 2 1 3 2 3\n4 7\n",
       1,
       "morvane: graph 2: edge count 7 does not fit 4 vertices: it must be n + floor(n/2) = 6\n"
       "morvane: 1 graphs, 0 failed, T s, stopped at graph 2: bad input, smallest 1216/165 at "
       "graph 1\n"},
      {"pellux",
       {},
       "1 1 1 1\n3 3 0 1 1 2 2 0\n3 2 0 1 1 2\n2 1 0 1\n",
       2,
       "pellux: graph 2: mask 2: v = 0 < 1\n"
       "pellux: 1 graphs, 1 failed, T s, smallest 14/5 at graph 1\n"},
      {"pellux",
       {"--keep-going"},
       "1 1 1 1\n3 3 0 1 1 2 2 0\n3 2 0 1 1 2\n2 1 0 1\n",
       2,
       "pellux: graph 2: mask 2: v = 0 < 1\n"
       "pellux: 2 graphs, 1 failed, T s, smallest 4/3 at graph 3\n"},
      // The graph that failed counts among those evaluated before the stop.
      {"pellux",
       {"--keep-going"},
       "1 1 1 1\n3 2 0 1 1 2\n2 1 0 1\n11 0\n",
       1,
       "pellux: graph 1: mask 2: v = 0 < 1\npellux: graph 3: header 11 0: more than 10 vertices\n"
       "pellux: 1 graphs, 1 failed, T s, stopped at graph 3: bad input, smallest 4/3 at graph 2\n"},
      // Standard input, then a FILE that is a directory: its read fails.
      {"pellux",
       {"-", "/"},
       "1 1 1 1\n2 1 0 1\n",
       3,
       "pellux: /: Is a directory\n"
       "pellux: 1 graphs, 0 failed, T s, stopped at graph 2: read error, smallest 4/3 at graph "
       "1\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--summary", "--explain"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult r = run_program(program_path(c.program), args, c.input);
    EXPECT_EQ(r.status, c.status) << c.input;
    EXPECT_EQ(masked_times(r.err), c.err) << c.input;
  }
}

// A failed write mid-run: the lines stop where it came, and the line names the first graph
// whose line is not written (a failed last flush: StandardStreams.SummaryCountsTheLinesWritten).
TEST(Summary, AFailedWriteStopsTheLinesWhereItCame) {
  std::string many = "1 1 1 1\n";
  for (int g = 0; g < 20000; ++g) many += "2 1 0 1\n";
  // A file that may not grow past 64 blocks (SIGXFSZ ignored: the write fails with EFBIG).
  const ProgramResult capped = run_shell(
      "d=$(mktemp -d); (trap '' XFSZ; ulimit -f 64; exec '" + program_path("pellux") +
          "' --summary > \"$d/out\"); echo $?; tr -cd '\\n' < \"$d/out\" | wc -c; rm -rf \"$d\"",
      many);
  std::istringstream fields(capped.out);
  int status = 0;
  long lines = 0;
  fields >> status >> lines;
  EXPECT_EQ(status, 3);
  EXPECT_GT(lines, 0);
  EXPECT_LT(lines, 20000);
  EXPECT_EQ(masked_times(capped.err),
            "pellux: " + std::to_string(lines) + " graphs, 0 failed, T s, stopped at graph " +
                std::to_string(lines + 1) + ": write error, smallest 4/3 at graph 1\n");
}

// A stop signal ends the run after the lines done; the summary counts them and names the
// signal, then the signal ends the process. The signal comes once the first line is out, while
// pellux waits for input.
TEST(Summary, WrittenWhenStoppedBySignal) {
  // The shell holds the write end of a fifo open, so that pellux waits for more input.
  const ProgramResult r = run_shell(
      "d=$(mktemp -d); mkfifo \"$d/in\"; '" + program_path("pellux") +
      "' --summary < \"$d/in\" > \"$d/out\" 2> \"$d/err\" & pid=$!; exec 3> \"$d/in\"; "
      "printf '1 1 1 1\\n2 1 0 1\\n' >&3; until [ -s \"$d/out\" ]; do sleep 0.02; done; "
      "kill -TERM $pid; wait $pid; echo $?; exec 3>&-; cat \"$d/out\" \"$d/err\"; rm -rf \"$d\"");
  EXPECT_EQ(masked_times(r.out),
            "143\n0 2 1 3 0 2 9\n"
            "pellux: 1 graphs, 0 failed, T s, stopped at graph 2: signal 15, smallest 4/3 at graph "
            "1\n");
}

}  // namespace
}  // namespace common
