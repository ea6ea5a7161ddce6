// The sharding script: sharded output equals one run byte for byte, a failing graph stops only
// its own chunk, and the script ends with the program's status and names the chunk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/program_run.hpp"

namespace common {

namespace {

class Shard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_path("nauty-geng") || !on_path("parallel")) GTEST_SKIP() << "needs nauty and parallel";
    family_ = run_shell("nauty-geng -q -C 7 0:14").out;
  }

  // Writes graph6 lines to a file of its own and returns its path.
  std::string write_family(const std::string& lines, const char* name) {
    const std::string path = "/tmp/suite-shard-" + std::to_string(getpid()) + "-" + name + ".g6";
    std::ofstream(path) << lines;
    return path;
  }

  ProgramResult shard(const std::string& options, const std::string& file) {
    return run_shell("bash " + source_path("tools/shard.sh") + " " + options + " " +
                     program_path("pellux") + " '1 1 1 1' " + file);
  }

  ProgramResult single(const std::string& file) {
    return run_shell("{ echo 1 1 1 1; nauty-listg -e -q " + file + "; } | " +
                     program_path("pellux"));
  }

  std::string family_;
};

TEST_F(Shard, ShardedOutputEqualsOneRun) {
  const std::string file = write_family(family_, "good");
  const ProgramResult one = single(file);
  ASSERT_EQ(one.status, 0);
  for (const char* options : {"-n 50", "-n 7 -j 3", "-n 100 -S :"}) {
    const ProgramResult sharded = shard(options, file);
    EXPECT_EQ(sharded.status, 0) << options << sharded.err;
    EXPECT_EQ(sharded.out, one.out) << options;
    EXPECT_EQ(sharded.err, "") << options;
  }
  std::remove(file.c_str());
}

TEST_F(Shard, AFailingGraphStopsOnlyItsChunk) {
  // The path on three vertices ("Bg") fails a test; put it first in the second chunk of 50.
  const std::size_t cut = [&] {
    std::size_t at = 0;
    for (int line = 0; line < 50; ++line) at = family_.find('\n', at) + 1;
    return at;
  }();
  const std::string file =
      write_family(family_.substr(0, cut) + "Bg\n" + family_.substr(cut), "bad");
  const ProgramResult sharded = shard("-n 50", file);
  EXPECT_EQ(sharded.status, 2);
  EXPECT_NE(sharded.err.find("chunk 2 "), std::string::npos) << sharded.err;
  // Every graph but the 50 of the failing chunk still has its line.
  const std::string good = write_family(family_, "reference");
  const ProgramResult one = single(good);
  const auto lines = [](const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
  };
  EXPECT_EQ(lines(sharded.out), lines(one.out) - 49);
  EXPECT_EQ(sharded.out.substr(0, 100), one.out.substr(0, 100));
  std::remove(file.c_str());
  std::remove(good.c_str());
}

TEST_F(Shard, RefusesWeightsThatAreNotFourIntegers) {
  const std::string file = write_family(family_, "weights");
  const ProgramResult r = run_shell("bash " + source_path("tools/shard.sh") + " " +
                                    program_path("pellux") + " '1 1 1; touch /tmp/x' " + file);
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("four integers"), std::string::npos);
  std::remove(file.c_str());
}

}  // namespace

}  // namespace common
