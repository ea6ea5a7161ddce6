// nauty pipelines: whole families through the programs, checked against the direct reference
// computations; families holding a graph that fails a test stop with status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "tests/support/program_run.hpp"

namespace common {

namespace {

struct Pipeline {
  const char* name;
  const char* program;
  const char* family;  // a nauty command writing graph6
  int status;
};

// gtest prints a case by its name, not its bytes.
void PrintTo(const Pipeline& c, std::ostream* out) {
  *out << c.name;
}

const Pipeline pipelines[] = {
    {"PelluxBiconnected7", "pellux", "nauty-geng -q -C 7 0:14", 0},
    {"PelluxBiconnected5", "pellux", "nauty-geng -q -C 5", 0},
    {"MorvaneTwoConnectedCubic10", "morvane",
     "nauty-geng -q -c -d3 -D3 10 | nauty-pickg -q -c2:", 0},
    {"MorvaneTwoConnectedCubic8", "morvane", "nauty-geng -q -c -d3 -D3 8 | nauty-pickg -q -c2:", 0},
    // Connected graphs include trees, whose edges are bridges.
    {"PelluxConnectedStops", "pellux", "nauty-geng -q -c 5", 2},
    // Connected cubic graphs on 10 vertices include some with a bridge.
    {"MorvaneConnectedCubicStops", "morvane", "nauty-geng -q -c -d3 -D3 10", 2},
};

class NautyPipeline : public ::testing::TestWithParam<Pipeline> {};

TEST_P(NautyPipeline, MatchesTheReference) {
  if (!on_path("nauty-geng")) GTEST_SKIP() << "nauty is not installed";
  const Pipeline& p = GetParam();
  const std::string weights = "printf '3 -1 2 5\\n'";
  const auto through = [&](const std::string& program) {
    return run_shell("{ " + weights + "; " + p.family + " | nauty-listg -e -q; } | " + program);
  };
  const ProgramResult fast = through(program_path(p.program));
  const ProgramResult reference = through(program_path(std::string(p.program) + "_reference"));
  EXPECT_EQ(fast.status, p.status);
  EXPECT_EQ(reference.status, p.status);
  EXPECT_EQ(fast.out, reference.out);
  if (p.status == 0) {
    const ProgramResult count = run_shell(p.family + std::string(" | wc -l"));
    const auto lines = static_cast<std::size_t>(std::stoul(count.out));
    EXPECT_GT(lines, 0u);
    EXPECT_EQ(static_cast<std::size_t>(std::count(fast.out.begin(), fast.out.end(), '\n')), lines);
  }
}

INSTANTIATE_TEST_SUITE_P(Families, NautyPipeline, ::testing::ValuesIn(pipelines),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace

}  // namespace common
