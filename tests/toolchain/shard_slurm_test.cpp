// shard-graphs --slurm against a real one-node Slurm that the suite starts and stops
// (slurm_cluster.hpp): the output equals one run byte for byte, a failing chunk is reported as
// a local run reports it, a run stopped halfway completes with --resume exactly, INT cancels
// the array job, and the README's cluster section runs as printed.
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
#include "tests/toolchain/shard_fixture.hpp"
#include "tests/toolchain/slurm_cluster.hpp"

namespace common {
namespace {

class ShardSlurm : public ShardTest {
 protected:
  static void SetUpTestSuite() { cluster_ = std::make_unique<SlurmCluster>(); }
  static void TearDownTestSuite() { cluster_.reset(); }

  void SetUp() override {
    ShardTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (cluster_->missing()) GTEST_SKIP() << cluster_->error();
    ASSERT_TRUE(cluster_->running()) << cluster_->error();
    // What an earlier test cancelled may still be completing.
    ASSERT_TRUE(cluster_->idle_within(60)) << cluster_->jobs();
  }

  ProgramResult slurm(std::vector<std::string> args) {
    args.insert(args.begin(), "--slurm");
    return tool(args, "", cluster_->environment());
  }

  // Finished chunks in a work folder.
  std::size_t finished(const std::string& work) const {
    std::size_t count = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(work + "/done", ignored))
      count += entry.path().extension() == ".status";
    return count;
  }

  // Waits up to `seconds` for the cluster to have no job left.
  bool no_jobs_within(int seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!cluster_->jobs().empty()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
  }

  static std::unique_ptr<SlurmCluster> cluster_;
};

std::unique_ptr<SlurmCluster> ShardSlurm::cluster_;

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

// Stopped by TERM once two chunks are done, the run keeps its folder and names the command
// that resumes it; the resumed run writes the whole output as one run does.
TEST_F(ShardSlurm, ResumeAfterAStopHalfwayCompletesExactly) {
  const std::string file = write("family.g6", family_graphs());
  const std::string one = single(file).out;
  const std::string work = dir_ + "/work";
  const std::string slow =
      fake_program("slow", ": > \"$0.started.$$\"; " + shell_quoted(program_path("pellux")) +
                               " \"$@\"; s=$?; sleep 1; exit $s");
  const std::vector<std::string> args = {"-n", "50",      "-j", "2", "--work-dir=" + work,
                                         slow, "1 1 1 1", file};
  std::vector<std::string> stopped_args = args;
  stopped_args.insert(stopped_args.begin(), "--slurm");
  const ProgramResult stopped = run_and_stop(
      stopped_args,
      [&](pid_t pid) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (finished(work) < 2 && std::chrono::steady_clock::now() < until)
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(pid, SIGTERM);
      },
      cluster_->environment());
  EXPECT_EQ(stopped.status, 143) << stopped.err;
  EXPECT_LT(finished(work), 8u);
  EXPECT_EQ(one.rfind(stopped.out, 0), 0u) << "not a prefix of one run's output";
  EXPECT_NE(stopped.err.find("--resume=" + work), std::string::npos) << stopped.err;
  EXPECT_TRUE(no_jobs_within(20)) << cluster_->jobs();

  std::vector<std::string> resumed_args = args;
  resumed_args[4] = "--resume=" + work;
  const ProgramResult resumed = slurm(resumed_args);
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_TRUE(same_text(resumed.out, one));
  EXPECT_FALSE(std::filesystem::exists(work));
}

TEST_F(ShardSlurm, InterruptCancelsTheArrayJob) {
  const std::string file = write("family.g6", family_graphs());
  const ProgramResult r = run_and_stop(
      {"--slurm", "-n", "50", "--work-dir=" + dir_ + "/work", slow_program(), "1 1 1 1", file},
      [](pid_t pid) { kill(-pid, SIGINT); }, cluster_->environment());
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(no_jobs_within(20)) << cluster_->jobs();
  // slurmd ends the cancelled steps after KillWait, later on a loaded machine; the slow
  // program itself would run for a minute.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (slow_jobs_running() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(slow_jobs_running());
  EXPECT_FALSE(marked("late"));
  EXPECT_NE(r.err.find("--resume=" + dir_ + "/work"), std::string::npos) << r.err;
}

TEST_F(ShardSlurm, ReadmeClusterExamplesRunAsPrinted) {
  std::size_t count = 0;
  for (const ReadmeExample& e : readme_examples()) count += e.heading == "On a Slurm cluster";
  EXPECT_GE(count, 2u);
  run_readme_examples([](const ReadmeExample& e) { return e.heading == "On a Slurm cluster"; },
                      cluster_->environment());
  EXPECT_TRUE(no_jobs_within(30)) << cluster_->jobs();
}

// The tool killed with SIGKILL leaves its array job running; the resume ends that job first and
// waits for it, so that no two jobs write one chunk (the program writes its lines slowly, so that
// two tasks of one chunk would overlap), and completes as one run with no job left.
TEST_F(ShardSlurm, ResumeAfterTheToolWasKilledEndsItsJob) {
  const std::string file = write("family.g6", family_graphs());
  const std::string one = single(file).out;
  const std::string work = dir_ + "/work";
  const std::string slowed = fake_program(
      "slow", ": > \"$0.started.$$\"; sleep 1; " + shell_quoted(program_path("pellux")) +
                  " \"$@\" | while IFS= read -r l; do printf '%s\\n' \"$l\"; "
                  "sleep 0.05; done");
  std::vector<std::string> args = {"--slurm", "-n",      "25", "-j", "2", "--work-dir=" + work,
                                   slowed,    "1 1 1 1", file};
  const ProgramResult killed = run_and_stop(
      args,
      [&](pid_t pid) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (finished(work) < 1 && std::chrono::steady_clock::now() < until)
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(pid, SIGKILL);
      },
      cluster_->environment());
  EXPECT_EQ(killed.status, 137);
  EXPECT_FALSE(cluster_->jobs().empty()) << "the job ended with the tool";
  args[5] = "--resume=" + work;
  const ProgramResult resumed = slurm({args.begin() + 1, args.end()});
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_TRUE(same_text(resumed.out, one));
  EXPECT_EQ(resumed.out.find('\0'), std::string::npos);
  EXPECT_NE(resumed.err.find("of an earlier run of " + work + " still run"), std::string::npos)
      << resumed.err;
  EXPECT_TRUE(no_jobs_within(20)) << cluster_->jobs();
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
