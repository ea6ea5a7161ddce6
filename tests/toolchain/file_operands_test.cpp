// FILE operands: the files are read in order as one input, "-" standing for standard input,
// each opened when its turn comes; a file that cannot be opened gets one line naming it and the
// system's error when it is reached, after the lines of the files before it, and status 3.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/masked_times.hpp"
#include "tests/support/program_run.hpp"

namespace common {
namespace {

// A temporary folder with a few input pieces, removed at the end.
class FileOperands : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = temp_folder() + "/suite-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    write("weights", "1 1 1 1\n");
    write("triangle", "3 3 0 1 1 2 2 0\n");
    write("k2", "2 1 0 1\n");
    write("path", "3 2 0 1 1 2\n");   // fails a test
    write("--summary", "2 1 0 1\n");  // a file whose name looks like an option
    write("empty", "");
  }
  void TearDown() override { run_shell("rm -rf '" + dir_ + "'"); }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(path(name)) << text;
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Runs `program` on the named files ("-" as it is, "--" as it is), standard input `in`.
  ProgramResult run(const std::string& program, const std::vector<std::string>& names,
                    const std::string& in = "") const {
    std::vector<std::string> args;
    bool operands = false;
    for (const std::string& name : names) {
      const bool as_is = name == "-" || (!operands && name.rfind("--", 0) == 0);
      args.push_back(as_is ? name : path(name));
      operands = operands || name == "--";
    }
    return run_program(program_path(program), args, in);
  }

  std::string dir_;
};

TEST_F(FileOperands, ReadInOrderAsOneInput) {
  struct Case {
    std::vector<std::string> names;
    std::string in;       // standard input
    std::string same_as;  // the input that gives the same run
  };
  const Case cases[] = {
      {{"weights", "triangle", "k2"}, "", "1 1 1 1\n3 3 0 1 1 2 2 0\n2 1 0 1\n"},
      {{"weights", "-", "triangle"}, "2 1 0 1\n", "1 1 1 1\n2 1 0 1\n3 3 0 1 1 2 2 0\n"},
      {{"-", "k2", "empty", "triangle"}, "1 1 1 1\n", "1 1 1 1\n2 1 0 1\n3 3 0 1 1 2 2 0\n"},
      {{"weights", "--", "--summary"}, "", "1 1 1 1\n2 1 0 1\n"},
      {{"empty"}, "1 1 1 1\n2 1 0 1\n", ""},  // standard input is not read
      // A failed test and a fault end the run as they would in one input.
      {{"weights", "path", "k2"}, "", "1 1 1 1\n3 2 0 1 1 2\n2 1 0 1\n"},
      {{"weights", "k2", "triangle"}, "", "1 1 1 1\n2 1 0 1\n3 3 0 1 1 2 2 0\n"},
  };
  for (const Case& c : cases) {
    for (const std::string& program : {std::string("pellux"), std::string("morvane")}) {
      const ProgramResult files = run(program, c.names, c.in);
      const ProgramResult one = run_program(program_path(program), {}, c.same_as);
      EXPECT_EQ(files.out, one.out) << program << " " << c.names.size();
      EXPECT_EQ(files.status, one.status) << program << " " << c.names.size();
      EXPECT_EQ(files.err, "");
    }
  }
}

TEST_F(FileOperands, WithTheOtherOptions) {
  const ProgramResult r = run("pellux", {"--keep-going", "--explain", "weights", "path", "k2"});
  EXPECT_EQ(r.out, "-\n0 2 1 3 0 2 9\n");
  EXPECT_EQ(r.err, "pellux: graph 1: mask 2: v = 0 < 1\n");
  EXPECT_EQ(r.status, 2);
}

TEST_F(FileOperands, AFileThatCannotBeOpenedIsNamedWhenReached) {
  write("k4", "4 6 0 1 0 2 0 3 1 2 1 3 2 3\n");
  const struct {
    const char* program;
    const char* graph;
    const char* line;
  } runs[] = {{"pellux", "k2", "0 2 1 3 0 2 9\n"}, {"morvane", "k4", "0 44 2 1 76 0 65 330 \n"}};
  for (const auto& p : runs) {
    const ProgramResult r = run(p.program, {"weights", p.graph, "missing", "triangle"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, p.line);
    EXPECT_EQ(r.err,
              std::string(p.program) + ": " + path("missing") + ": No such file or directory\n");
  }
  // A run that ends before it reaches the file never opens it.
  const ProgramResult stopped = run("pellux", {"weights", "path", "missing"});
  EXPECT_EQ(stopped.status, 2);
  EXPECT_EQ(stopped.err, "");
  // With --explain nothing more is said; --summary still closes the run.
  const ProgramResult r = run("pellux", {"--explain", "--summary", "weights", "missing"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(masked_times(r.err),
            "pellux: " + path("missing") +
                ": No such file or directory\n"
                "pellux: 0 graphs, 0 failed, T s, stopped at graph 1: read error\n");
}

TEST_F(FileOperands, AFileThatCannotBeReadIsNamed) {
  // A folder opens but does not read: the lines before it stay, status 3.
  const ProgramResult r = run("pellux", {"--explain", "weights", "k2", "", "triangle"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "0 2 1 3 0 2 9\n");
  EXPECT_EQ(r.err, "pellux: " + path("") + ": Is a directory\n");
}

}  // namespace
}  // namespace common
