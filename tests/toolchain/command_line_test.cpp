// --help, --version and usage errors of every program; nothing is read or computed for them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.hpp"

namespace common {

namespace {

const char* const programs[] = {"dravon", "kelmar", "sorvin", "pellux", "morvane"};

// Input on which the evaluators would print a line, so that "nothing read" shows.
constexpr const char* input = "1 1 1 1\n4 6\n0 1 0 2 0 3 1 2 1 3 2 3\n";

class CommandLine : public ::testing::TestWithParam<const char*> {};

TEST_P(CommandLine, HelpIsAUsageTextOnStandardOutput) {
  for (const char* flag : {"--help", "-h"}) {
    const ProgramResult r = run_program(program_path(GetParam()), {flag}, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind(std::string("Usage: ") + GetParam(), 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Exit status"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST_P(CommandLine, VersionNamesTheProgram) {
  const ProgramResult r = run_program(program_path(GetParam()), {"--version"}, input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string(GetParam()) + " 1.0.0\n");
  EXPECT_EQ(r.err, "");
}

TEST_P(CommandLine, AnyOtherArgumentIsAUsageError) {
  for (const char* arg : {"--bogus", "-", "input.txt", "--help=x"}) {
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

TEST(CommandLine, ExplainIsAnOptionOfTheEvaluatorsOnly) {
  EXPECT_EQ(run_program(program_path("sorvin"), {"--explain"}, "").status, 1);
  EXPECT_EQ(run_program(program_path("pellux"), {"--explain"}, "").status, 0);
  EXPECT_EQ(run_program(program_path("morvane"), {"--explain"}, "").status, 0);
}

}  // namespace

}  // namespace common
