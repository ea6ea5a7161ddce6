// --help, --version and usage errors of every program; nothing is read or computed for them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/program_run.hpp"

namespace common {

namespace {

const char* const programs[] = {"dravon", "kelmar", "sorvin", "pellux", "morvane"};

// Input on which the evaluators would print a line, so that "nothing read" shows.
constexpr const char* input = "1 1 1 1\n4 6\n0 1 0 2 0 3 1 2 1 3 2 3\n";

class CommandLine : public ::testing::TestWithParam<const char*> {};

// The GNU layout that help2man reads: a Usage line, an options list and the exit statuses,
// every line within 80 columns, and last the line on where to report bugs where the build set
// one (none otherwise).
TEST_P(CommandLine, HelpIsAUsageTextOnStandardOutput) {
  for (const char* flag : {"--help", "-h"}) {
    const ProgramResult r = run_program(program_path(GetParam()), {flag}, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind(std::string("Usage: ") + GetParam() + " [OPTION]", 0), 0u) << r.out;
    for (const char* section :
         {"\nOptions:\n", "\n  -h, --help ", "\n      --version ", "\nExit status:\n  0  "})
      EXPECT_NE(r.out.find(section), std::string::npos) << section << " in\n" << r.out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    if (std::string_view(SUITE_BUG_ADDRESS).empty()) {
      EXPECT_EQ(r.out.find("Report bugs"), std::string::npos) << r.out;
      EXPECT_FALSE(r.out.ends_with("\n\n")) << r.out;
    } else {
      EXPECT_TRUE(r.out.ends_with("\n\nReport bugs to: " SUITE_BUG_ADDRESS "\n")) << r.out;
    }
    EXPECT_EQ(r.err, "");
  }
}

TEST_P(CommandLine, VersionInTheGnuForm) {
  const ProgramResult r = run_program(program_path(GetParam()), {"--version"}, input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(
      r.out.rfind(std::string(GetParam()) + " (small-graph-suite) 1.0.0\n"
                                            "Copyright (C) 2026 The small-graph-suite developers.\n"
                                            "License Apache-2.0",
                  0),
      0u)
      << r.out;
  EXPECT_EQ(r.err, "");
}

// An operand is a FILE for the evaluators; the checkers read nothing and take none.
TEST_P(CommandLine, AnyOtherArgumentIsAUsageError) {
  const bool evaluator =
      std::string(GetParam()) == "pellux" || std::string(GetParam()) == "morvane";
  std::vector<const char*> args{"--bogus", "--help=x", "-x"};
  if (!evaluator) args.insert(args.end(), {"-", "input.txt", "--"});
  for (const char* arg : args) {
    const ProgramResult r = run_program(program_path(GetParam()), {arg}, input);
    EXPECT_EQ(r.status, 1) << arg;
    EXPECT_EQ(r.out, "") << arg;
    ASSERT_FALSE(r.err.empty()) << arg;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_NE(r.err.find(arg), std::string::npos) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, ::testing::ValuesIn(programs),
                         [](const auto& param_info) { return std::string(param_info.param); });

TEST(CommandLine, EvaluatorOptionsBelongToTheEvaluatorsOnly) {
  for (const char* option : {"--explain", "--keep-going", "--summary", "--progress", "-"}) {
    EXPECT_EQ(run_program(program_path("sorvin"), {option}, "").status, 1) << option;
    EXPECT_EQ(run_program(program_path("pellux"), {option}, "").status, 0) << option;
    EXPECT_EQ(run_program(program_path("morvane"), {option}, "").status, 0) << option;
  }
}

}  // namespace

}  // namespace common
