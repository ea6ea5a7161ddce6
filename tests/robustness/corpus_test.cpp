// Every fuzz seed and every input that ever found a fault, run in-process in this build (the
// sanitizer build included) and compared with the direct reference program.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "cubic/morvane.hpp"
#include "graphlist/pellux.hpp"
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

}  // namespace

}  // namespace common
