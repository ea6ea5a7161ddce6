// Every fuzz seed and every input that ever found a fault, run in-process in this build (the
// sanitizer build included) and compared with the direct reference program.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "cubic/morvane.hpp"
#include "graphlist/pellux.hpp"
#include "tests/reference/nauty_lines.hpp"
#include "tests/support/in_process.hpp"
#include "tests/support/program_run.hpp"

namespace common {

namespace {

void check_folder(const std::string& program, EvaluatorRun run, const std::string& folder) {
  const std::filesystem::path dir = source_path("fuzz/" + folder + "/" + program);
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string input = read_file(entry.path().string());
    const EvaluatorResult fast = run_in_process(run, input);
    const ProgramResult reference = run_program(program_path(program + "_reference"), {}, input);
    EXPECT_EQ(fast.outcome.status, reference.status) << entry.path();
    EXPECT_EQ(fast.out, reference.out) << entry.path();
  }
}

TEST(Corpus, PelluxSeedsAndRegressions) {
  check_folder("pellux", graphlist::run_pellux, "corpus");
  check_folder("pellux", graphlist::run_pellux, "regressions");
}

TEST(Corpus, MorvaneSeedsAndRegressions) {
  check_folder("morvane", cubic::run_morvane, "corpus");
  check_folder("morvane", cubic::run_morvane, "regressions");
}

// The graph6 target's inputs: a first byte (bit 0: the weights as an argument), then the lines,
// through pellux against the text path on the direct reading of the lines.
void check_nauty_lines(const std::string& folder) {
  const std::filesystem::path dir = source_path("fuzz/" + folder + "/graph6");
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string bytes = read_file(entry.path().string());
    if (bytes.empty()) continue;
    const bool weights_given = (bytes[0] & 1) != 0;
    const std::string input = bytes.substr(1);
    const Weights weights{3, -1, 2, 5};
    RunControl control;
    control.keep_going = true;
    control.graph6 = true;
    if (weights_given) control.weights = &weights;
    const EvaluatorResult fast = run_in_process(graphlist::run_pellux, input, control);
    control.graph6 = false;
    const EvaluatorResult text =
        run_in_process(graphlist::run_pellux, listed_input(input, weights_given).text, control);
    EXPECT_EQ(fast.outcome.status, text.outcome.status) << entry.path();
    EXPECT_EQ(fast.outcome.graph, text.outcome.graph) << entry.path();
    EXPECT_EQ(fast.out, text.out) << entry.path();
  }
}

TEST(Corpus, Graph6SeedsAndRegressions) {
  check_nauty_lines("corpus");
  check_nauty_lines("regressions");
}

}  // namespace

}  // namespace common
