// --worst=FILE: the graph of the first line with the smallest value, as its graph6 line or as
// `n m` and its edges, written whole when the run ends, also when it is cut short; a FILE that
// cannot be written is status 3 with every result line still written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.hpp"

namespace common {

namespace {

std::string worst_path(const std::string& name) {
  const std::string folder = temp_folder() + "/worst-test";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/" + name;
  std::filesystem::remove(path);
  return path;
}

// The number K of ", smallest P/Q at graph K" in a summary line.
long smallest_at(const std::string& summary) {
  const std::size_t at = summary.rfind("at graph ");
  return at == std::string::npos ? 0 : std::stol(summary.substr(at + 9));
}

std::string line_number(const std::string& text, long k) {
  std::size_t from = 0;
  for (long i = 1; i < k; ++i) from = text.find('\n', from) + 1;
  return text.substr(from, text.find('\n', from) - from + 1);
}

TEST(WorstNautyPipeline, TheGraph6LineOfTheSmallest) {
  if (!on_path("nauty-geng")) GTEST_SKIP() << "nauty is not installed";
  const std::string family = run_shell("nauty-geng -q -C -d3 -D3 12").out;
  const std::string path = worst_path("cubic12.g6");
  const ProgramResult run = run_program(
      program_path("morvane"),
      {"--graph6", "--weights=2 -1 3 1", "--summary", "--values", "--worst=" + path}, family);
  ASSERT_EQ(run.status, 0) << run.err;
  const long k = smallest_at(run.err);
  ASSERT_GT(k, 0) << run.err;
  EXPECT_NE(run.err.find("smallest 85349376/67561 at graph"), std::string::npos) << run.err;
  EXPECT_EQ(read_file(path), line_number(family, k));
  EXPECT_NE(line_number(run.out, k).find(" 85349376/67561 \n"), std::string::npos);
}

TEST(Worst, EdgeListsForTextAndSparse6) {
  // The triangle is 14/5, the two parallel edges 12/5 either way round.
  const std::string path = worst_path("text.txt");
  const ProgramResult text = run_program(program_path("pellux"), {"--worst=" + path},
                                         "1 1 1 1\n3 3 0 1 1 2 2 0\n2 2 0 1 1 0\n2 2 0 1 0 1\n");
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(read_file(path), "2 2 0 1 1 0\n");  // the first of the two with 12/5, as given
  const ProgramResult sparse =
      run_program(program_path("pellux"), {"--graph6", "--weights=1 1 1 1", "--worst=" + path},
                  ">>sparse6<<:BcN\n:AG\nBw\n");
  EXPECT_EQ(sparse.status, 0);
  // The triangle (14/5; the loop and the two parallel edges make 24/5), in the listed order.
  EXPECT_EQ(read_file(path), "3 3 0 1 0 2 1 2\n");
  const ProgramResult graph6 = run_program(
      program_path("pellux"), {"--graph6", "--weights=1 1 1 1", "--worst=" + path}, "Bw\r\n");
  EXPECT_EQ(graph6.status, 0);
  EXPECT_EQ(read_file(path), "Bw\n");
}

TEST(Worst, WrittenWhenTheRunIsCutShort) {
  const std::string path = worst_path("cut.txt");
  // Bad input after two graphs; then a failed test without --keep-going.
  const ProgramResult bad = run_program(program_path("pellux"), {"--worst=" + path},
                                        "1 1 1 1\n3 3 0 1 1 2 2 0\n2 2 0 1 0 1\n11 0\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(read_file(path), "2 2 0 1 0 1\n");
  const ProgramResult failed = run_program(program_path("pellux"), {"--worst=" + path},
                                           "1 1 1 1\n3 3 0 1 1 2 2 0\n3 2 0 1 1 2\n");
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(read_file(path), "3 3 0 1 1 2 2 0\n");
  // No result line at all: the file is there, empty, and no older answer stays in it.
  const ProgramResult none =
      run_program(program_path("pellux"), {"--worst=" + path}, "1 1 1 1\n3 2 0 1 1 2\n");
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(read_file(path), "");
}

TEST(Worst, AnUnwritableFileIsStatusThreeWithEveryLineWritten) {
  const std::string input = "1 1 1 1\n3 3 0 1 1 2 2 0\n2 2 0 1 0 1\n";
  for (const std::string& path :
       {worst_path("missing") + "/folder/worst.txt", std::string("/proc/version")}) {
    SCOPED_TRACE(path);
    const ProgramResult run =
        run_program(program_path("pellux"), {"--worst=" + path, "--summary"}, input);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "6 2 1 7 0 9 40\n3 2 1 3 0 4 20\n");
    EXPECT_NE(run.err.find("pellux: --worst: " + path + ": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("smallest 12/5 at graph 2"), std::string::npos) << run.err;
  }
}

TEST(Worst, ANewFileHasTheUsualModesAndNoTemporaryStays) {
  const std::string path = worst_path("modes.txt");
  const ProgramResult run =
      run_program(program_path("pellux"), {"--worst=" + path}, "1 1 1 1\n2 1 0 1\n");
  ASSERT_EQ(run.status, 0);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
  for (const auto& entry : std::filesystem::directory_iterator(temp_folder() + "/worst-test"))
    EXPECT_FALSE(entry.path().filename().string().starts_with("modes.txt.")) << entry.path();
}

}  // namespace

}  // namespace common
