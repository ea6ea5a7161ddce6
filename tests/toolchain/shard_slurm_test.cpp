// shard-graphs --slurm against a real one-node Slurm that the suite starts and stops
// (slurm_cluster.hpp): the output equals one run byte for byte, a failing chunk is reported as
// a local run reports it, a refused or pending job is said, and the README's cluster section
// runs as printed. Stops and kills are the table of shard_slurm_stops_test.cpp.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/masked_times.hpp"
#include "tests/support/readme_examples.hpp"
#include "tests/toolchain/shard_slurm_fixture.hpp"

namespace common {
namespace {

TEST_F(ShardSlurm, OutputEqualsOneRun) {
  const std::string file = write("family.g6", family_graphs());
  const ProgramResult one = run_shell("{ echo 1 1 1 1; nauty-listg -e -q " + file + "; } | " +
                                      program_path("pellux") + " --summary");
  ASSERT_EQ(one.status, 0);
  const ProgramResult sharded =
      slurm({"-n", "50", "-j", "3", "--summary", program_path("pellux"), "1 1 1 1", file});
  EXPECT_EQ(sharded.status, 0) << sharded.err;
  EXPECT_TRUE(same_text(sharded.out, one.out));
  EXPECT_EQ(masked_times(sharded.err), masked_times(one.err));
  // Generated parts: the parts in order of r through one run.
  const ProgramResult parts = run_shell(
      "for r in 0 1 2 3; do nauty-geng -q -C 7 0:14 $r/4; done | nauty-listg -e -q | "
      "{ echo 1 1 1 1; cat; } | " +
      program_path("pellux"));
  const ProgramResult generated =
      slurm({"--geng=-q -C 7 0:14", "--parts=4", program_path("pellux"), "1 1 1 1"});
  EXPECT_EQ(generated.status, 0) << generated.err;
  EXPECT_TRUE(same_text(generated.out, parts.out));
  EXPECT_EQ(generated.err, "");
  // A finished run leaves no work folder and no job.
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_NE(entry.path().filename().string().rfind("shard-graphs.", 0), 0u) << entry.path();
  EXPECT_TRUE(no_jobs_within(30)) << cluster_->jobs();
}

TEST_F(ShardSlurm, AFailingChunkIsReportedLikeALocalOne) {
  const std::string& family = family_graphs();
  write("bad.g6", line_range(family, 0, 50) + "Bg\n" + line_range(family, 50, 69) + "xyz!!\n" +
                      line_range(family, 119, 400));
  const std::vector<std::string> args = {"-n",      "50",    "--explain", program_path("pellux"),
                                         "1 1 1 1", "bad.g6"};
  const ProgramResult here = tool(args), there = slurm(args);
  EXPECT_EQ(here.status, 2);
  EXPECT_EQ(there.status, here.status);
  EXPECT_TRUE(same_text(there.out, here.out));
  EXPECT_EQ(there.err, here.err);
  EXPECT_NE(there.err.find("chunk 3 (graphs 101 to 150 of bad.g6): pellux ended with "
                           "status 1 (line 121, graph 121, is not graph6)"),
            std::string::npos)
      << there.err;
}

// sbatch refusing the job (a partition the cluster lacks) is one line of its own and one of the
// tool's, status 3.
TEST_F(ShardSlurm, ARefusedJobIsStatus3) {
  const std::string file = write("family.g6", family_graphs());
  const ProgramResult r =
      slurm({"-n", "50", "--sbatch=--partition=nosuch", "--work-dir=" + dir_ + "/work",
             program_path("pellux"), "1 1 1 1", file});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("sbatch: error: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("shard-graphs: sbatch ended with status 1 and started no job: none of the "
                       "8 chunks ran\n"),
            std::string::npos)
      << r.err;
}

TEST_F(ShardSlurm, ReadmeClusterExamplesRunAsPrinted) {
  std::size_t count = 0;
  for (const ReadmeExample& e : readme_examples()) count += e.heading == "On a Slurm cluster";
  EXPECT_GE(count, 2u);
  run_readme_examples([](const ReadmeExample& e) { return e.heading == "On a Slurm cluster"; },
                      cluster_->environment());
  EXPECT_TRUE(no_jobs_within(30)) << cluster_->jobs();
}

// A job that cannot start (its only node drained) is said once to be pending, with squeue's
// reason, without --progress; once the node is back the run completes as one run.
TEST_F(ShardSlurm, APendingJobIsSaid) {
  const std::string file = write("family.g6", family_graphs());
  const std::string env = cluster_->environment();
  ASSERT_EQ(
      run_shell("env " + env + " scontrol update nodename=shardnode state=drain reason=shard-test")
          .status,
      0);
  const std::string err = dir_ + "/pending.err";
  const ProgramResult r =
      run_shell("cd " + shell_quoted(dir_) + " && { env " + env + " TMPDIR=" + shell_quoted(tmp_) +
                " " + shell_quoted(tool_) + " --slurm -n 100 " +
                shell_quoted(program_path("pellux")) + " '1 1 1 1' " + shell_quoted(file) + " 2> " +
                shell_quoted(err) + " & p=$!; i=0; until grep -q 'is pending' " +
                shell_quoted(err) + " || [ $i -ge 600 ]; do sleep 0.1; i=$((i + 1)); done; env " +
                env + " scontrol update nodename=shardnode state=resume >&2; wait $p; }");
  EXPECT_EQ(r.status, 0) << read_file(err) << r.err;
  EXPECT_TRUE(same_text(r.out, single(file).out));
  const std::string said = read_file(err);
  EXPECT_NE(said.find(" is pending, no task has started: "), std::string::npos) << said;
  EXPECT_EQ(said.find("is pending"), said.rfind("is pending")) << said;
}

// A work folder whose name holds Slurm's file name pattern characters is refused at once, as
// every task of it would fail.
TEST_F(ShardSlurm, AFolderNameWithPatternCharactersIsRefused) {
  const std::string file = write("family.g6", family_graphs());
  for (const std::string name : {"w%A_%a", "w\\x"}) {
    const std::string work = dir_ + "/" + name;
    const ProgramResult r =
        slurm({"-n", "100", "--work-dir=" + work, program_path("pellux"), "1 1 1 1", file});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("with --slurm the work folder's name may not hold '%' or '\\': "),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(work));
  }
}

}  // namespace
}  // namespace common
