// SMALL_GRAPH_SUITE_TARGET: every target this processor supports, pinned through it, gives the
// same output and status byte for byte as the best one; a name that is unknown, or that this
// processor and build do not run, is refused like an unknown option, with the supported
// targets named.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/evaluator/highway_target.hpp"
#include "tests/support/program_run.hpp"

namespace common {

namespace {

// Sets SMALL_GRAPH_SUITE_TARGET for the programs this process starts, while it lives.
class TargetVariable {
 public:
  explicit TargetVariable(const std::string& value) { setenv(target_variable, value.c_str(), 1); }
  ~TargetVariable() { unsetenv(target_variable); }
  TargetVariable(const TargetVariable&) = delete;
  TargetVariable& operator=(const TargetVariable&) = delete;
};

ProgramResult run_with_target(const std::optional<std::string>& target, const char* program,
                              const std::vector<std::string>& args, const std::string& input) {
  if (!target) return run_program(program_path(program), args, input);
  const TargetVariable variable(*target);
  return run_program(program_path(program), args, input);
}

// Random multigraphs of every size pellux takes, loops and repeated edges included, the largest
// (m = 14) most often; then a graph that fails a test of the scan.
std::string pellux_graphs() {
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  auto next = [&state](int bound) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(bound));
  };
  std::ostringstream graphs;
  for (int g = 0; g < 60; ++g) {
    const int n = 2 + next(9);
    const int m = g % 3 == 0 ? 14 : next(15);
    graphs << n << ' ' << m << '\n';
    for (int e = 0; e < m; ++e) graphs << next(n) << ' ' << next(n) << (e + 1 < m ? "  " : "\n");
    if (m == 0) graphs << '\n';
  }
  graphs << "2 1\n0 1\n";
  return graphs.str();
}

struct Case {
  const char* program;
  std::vector<std::string> args;
  std::string input;
};

std::vector<Case> cases() {
  const std::string pellux = pellux_graphs();
  const std::string cubic10 = read_file(source_path("examples/morvane-cubic10.txt"));
  const std::string cubic10_graphs = cubic10.substr(cubic10.find('\n') + 1);
  const std::string cubic14 = read_file(source_path("tests/cubic/fixtures/cubic14.txt"));
  std::vector<Case> all;
  for (const char* weights :
       {"1 1 1 1", "2 1 -1 3", "0 1 0 1", "16777216 -16777216 16777216 1", "-5 0 0 7"})
    all.push_back({"pellux", {"--keep-going"}, std::string(weights) + "\n" + pellux});
  for (const char* weights : {"1 1 1 1", "2 1 -1 3", "72057594037927936 1 -3 1"})
    all.push_back({"morvane", {}, std::string(weights) + "\n" + cubic10_graphs});
  for (const char* weights : {"1 1 1 1", "-1 2 3 4"})
    all.push_back({"morvane", {}, std::string(weights) + "\n" + cubic14});
  return all;
}

TEST(TargetSwitch, EveryTargetWritesTheSameOutput) {
  const std::vector<std::string> targets = supported_highway_targets();
  ASSERT_FALSE(targets.empty());
  // The switch holds the dispatch: the target reported is the one named, in any case.
  for (const std::string& target : targets) {
    EXPECT_EQ(run_with_target(target, "highway_target", {}, "").out, target + "\n");
    std::string lower;
    for (const char c : target) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    EXPECT_EQ(run_with_target(lower, "highway_target", {}, "").out, target + "\n");
  }
  EXPECT_EQ(run_with_target(std::nullopt, "highway_target", {}, "").out, targets.front() + "\n");
  for (const Case& c : cases()) {
    const ProgramResult best = run_with_target(std::nullopt, c.program, c.args, c.input);
    ASSERT_TRUE(best.status == 0 || best.status == 2) << c.program << ": " << best.err;
    ASSERT_FALSE(best.out.empty());
    // An empty value is no value.
    for (const std::string& target : [&] {
           std::vector<std::string> all = targets;
           all.push_back("");
           return all;
         }()) {
      const ProgramResult pinned = run_with_target(target, c.program, c.args, c.input);
      EXPECT_EQ(pinned.status, best.status) << c.program << " on " << target;
      EXPECT_EQ(pinned.out, best.out)
          << c.program << " on " << target << ", weights " << c.input.substr(0, c.input.find('\n'));
      EXPECT_EQ(pinned.err, best.err) << c.program << " on " << target;
    }
  }
}

// The line of a refusal: the program, the variable and its value, and every supported target.
void expect_refused(const std::string& value, const std::string& reason) {
  const std::vector<std::string> targets = supported_highway_targets();
  for (const char* program : {"pellux", "morvane", "highway_target"}) {
    const ProgramResult r =
        run_with_target(value, program, {}, "1 1 1 1\n4 6\n0 1 0 2 0 3 1 2 1 3 2 3\n");
    EXPECT_EQ(r.status, 1) << program << " " << value;
    EXPECT_EQ(r.out, "") << program << " " << value;
    std::string supported;
    for (const std::string& target : targets) supported += (supported.empty() ? "" : ", ") + target;
    EXPECT_EQ(r.err, std::string(program) + ": SMALL_GRAPH_SUITE_TARGET=" + value + ": " + reason +
                         " (supported: " + supported + ")\n");
  }
}

TEST(TargetSwitch, AnUnknownNameIsAUsageError) {
  for (const char* value : {"FOO", "AVX", "avx2 ", "SSE4.1", "-"})
    expect_refused(value, "not the name of a Highway target");
}

// A target of another processor (or of this architecture but not this processor or build).
TEST(TargetSwitch, ATargetThisProcessorDoesNotRunIsRefused) {
  const std::vector<std::string> targets = supported_highway_targets();
  int refused = 0;
  for (const char* name : {"NEON", "AVX2", "AVX3", "AVX3_DL", "SVE", "SVE2", "EMU128", "RVV"}) {
    bool supported = false;
    for (const std::string& target : targets) supported = supported || target == name;
    if (supported) continue;
    expect_refused(name, "not a target that this processor and build run");
    ++refused;
  }
  EXPECT_GE(refused, 4);
}

// --help and --version run no kernel: they are answered whatever the variable says.
TEST(TargetSwitch, HelpAndVersionAreAnsweredWhateverItSays) {
  for (const char* program : {"pellux", "morvane"}) {
    for (const char* flag : {"--help", "--version"}) {
      const ProgramResult plain = run_with_target(std::nullopt, program, {flag}, "");
      const ProgramResult refused = run_with_target("FOO", program, {flag}, "");
      EXPECT_EQ(refused.status, 0) << program << " " << flag;
      EXPECT_EQ(refused.out, plain.out) << program << " " << flag;
      EXPECT_EQ(refused.err, "") << program << " " << flag;
    }
    const ProgramResult help = run_with_target(std::nullopt, program, {"--help"}, "");
    EXPECT_NE(help.out.find("\nEnvironment:\n  SMALL_GRAPH_SUITE_TARGET\n"), std::string::npos)
        << help.out;
  }
}

}  // namespace

}  // namespace common
