// Every fuzz seed and every input that ever found a fault, run in-process in this build (the
// sanitizer build included) and compared with the direct reference program.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "cubic/morvane.hpp"
#include "graphlist/pellux.hpp"
#include "tests/support/program_run.hpp"

namespace {

using Run = Outcome (*)(std::streambuf&, std::ostream&);

void check_folder(const std::string& program, Run run, const std::string& folder) {
  const std::filesystem::path dir = source_path("fuzz/" + folder + "/" + program);
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string input = read_file(entry.path().string());
    std::stringbuf in(input);
    std::ostringstream out;
    const Outcome outcome = run(in, out);
    const ProgramResult reference =
        run_program(program_path(program + "_reference"), {}, input);
    EXPECT_EQ(outcome.status, reference.status) << entry.path();
    EXPECT_EQ(out.str(), reference.out) << entry.path();
  }
}

TEST(Corpus, PelluxSeedsAndRegressions) {
  check_folder("pellux", run_pellux, "corpus");
  check_folder("pellux", run_pellux, "regressions");
}

TEST(Corpus, MorvaneSeedsAndRegressions) {
  check_folder("morvane", run_morvane, "corpus");
  check_folder("morvane", run_morvane, "regressions");
}

}  // namespace
