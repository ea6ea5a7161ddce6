// Stops and kills of a --slurm run, one table on one cluster: INT, TERM and HUP to the tool, a
// `kill -9` of the tool, a `kill -9` of one task's program on the node and `scancel` of one task,
// each after a chunk finished and while only unfinished chunks run. The run ends with whole
// lines only, the first lines of one run, no NUL byte, a non-zero status and (where the tool
// lives to write it) a summary that says where it stopped; the job that ran for it is gone; a
// --resume then writes the output and summary of one plain run and leaves no job of the folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/toolchain/shard_slurm_fixture.hpp"

namespace common {
namespace {

enum class Fault {
  Signal,      // `signal` to the tool, or with `group` to its process group
  KillTool,    // kill -9 of the tool: its job runs on, and the resume ends it
  KillTask,    // kill -9 of one task's program on the node: that chunk fails
  CancelTask,  // scancel JOBID_TASK of one task: that chunk leaves no result
};

struct StopRow {
  const char* name;
  Fault fault;
  int signal;
  bool group;
  bool first_chunk;  // whether chunk 1 finishes before the fault
};

class ShardSlurmStops : public ShardSlurm {
 protected:
  // A started task of the slow program, as its mark names it: (task, process), the lowest task.
  std::pair<int, pid_t> started_task() const {
    std::pair<int, pid_t> found = {-1, 0};
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("slow.started.", 0) != 0) continue;
      const std::string rest = name.substr(13);
      const int task = std::stoi(rest.substr(0, rest.find('.')));
      if (found.first < 0 || task < found.first)
        found = {task, static_cast<pid_t>(std::stol(rest.substr(rest.find('.') + 1)))};
    }
    return found;
  }

  // The first job the folder's run noted.
  static std::string first_job(const std::string& work) {
    std::string id;
    std::ifstream(work + "/slurm/jobs") >> id;
    return id;
  }

  void remove_marks() {
    std::vector<std::filesystem::path> marks;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      if (entry.path().filename().string().rfind("slow.", 0) == 0) marks.push_back(entry.path());
    for (const auto& mark : marks) std::filesystem::remove(mark);
  }
};

TEST_F(ShardSlurmStops, AStoppedRunEndsWholeAndItsResumeCompletes) {
  const std::string file = write("family.g6", family_graphs());
  // pellux where SLOW_GO is set (the plain run and the resumes), "go" is marked (once a task
  // was killed, for the tasks left), or "first" is and the task is the array's first; else a
  // task that marks its start (with its task and process) and waits for "go". A task of a job
  // the resume did not end would wait on: that job stays in squeue.
  const std::string program =
      fake_program("slow",
                   "if [ -n \"$SLOW_GO\" ] || [ -e \"$0.go\" ] || { [ -e \"$0.first\" ] && "
                   "[ \"$SLURM_ARRAY_TASK_ID\" = 0 ]; }; then exec " +
                       shell_quoted(program_path("pellux")) +
                       " \"$@\"; fi; : > \"$0.started.$SLURM_ARRAY_TASK_ID.$$\"; "
                       "while [ ! -e \"$0.go\" ]; do sleep 0.2; done; exec " +
                       shell_quoted(program_path("pellux")) + " \"$@\"");
  const std::string one = single(file).out;
  const std::vector<std::string> options = {"-n", "100", "-j", "2", "--summary"};
  std::vector<std::string> plain_args = options;
  plain_args.insert(plain_args.end(), {program, "1 1 1 1", file});
  const ProgramResult plain = tool(plain_args, "", "SLOW_GO=1");
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_TRUE(same_text(plain.out, one));
  const std::string go = cluster_->environment() + " SLOW_GO=1";

  const std::vector<StopRow> rows = {
      {"TERM after chunk 1", Fault::Signal, SIGTERM, false, true},
      {"TERM", Fault::Signal, SIGTERM, false, false},
      {"INT to the group after chunk 1", Fault::Signal, SIGINT, true, true},
      {"INT to the group", Fault::Signal, SIGINT, true, false},
      {"HUP after chunk 1", Fault::Signal, SIGHUP, false, true},
      {"HUP", Fault::Signal, SIGHUP, false, false},
      {"kill -9 of the tool after chunk 1", Fault::KillTool, SIGKILL, false, true},
      {"kill -9 of the tool", Fault::KillTool, SIGKILL, false, false},
      {"kill -9 of a task after chunk 1", Fault::KillTask, 0, false, true},
      {"kill -9 of a task", Fault::KillTask, 0, false, false},
      {"scancel of a task after chunk 1", Fault::CancelTask, 0, false, true},
      {"scancel of a task", Fault::CancelTask, 0, false, false},
  };
  int row_number = 0;
  for (const StopRow& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string work = dir_ + "/work" + std::to_string(row_number++);
    remove_marks();
    if (r.first_chunk) write("slow.first", "");
    std::vector<std::string> args = {"--slurm", "--work-dir=" + work};
    args.insert(args.end(), plain_args.begin(), plain_args.end());
    int task = -1;  // the task that the fault hit, for KillTask and CancelTask
    const ProgramResult stopped = run_and_stop(
        args,
        [&](pid_t pid) {
          using clock = std::chrono::steady_clock;
          for (const auto until = clock::now() + std::chrono::seconds(60);
               r.first_chunk && !std::filesystem::exists(work + "/done/0.status") &&
               clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          EXPECT_TRUE(!r.first_chunk || std::filesystem::exists(work + "/done/0.status"));
          if (r.fault == Fault::Signal || r.fault == Fault::KillTool) {
            kill(r.group ? -pid : pid, r.signal);
            return;
          }
          const auto [first, process] = started_task();
          task = first;
          if (r.fault == Fault::KillTask) {
            kill(process, SIGKILL);
          } else {
            EXPECT_EQ(run_shell("env " + cluster_->environment() + " scancel " + first_job(work) +
                                "_" + std::to_string(task))
                          .status,
                      0);
          }
          write("slow.go", "");  // the tasks left run to their end
        },
        cluster_->environment());
    // A signal may come between chunk 1's result and its output; then nothing is written.
    const std::size_t lines = line_count(stopped.out);
    if (task >= 0) {
      EXPECT_EQ(lines, 100u * static_cast<std::size_t>(task));
    } else {
      EXPECT_TRUE(lines == 0 || (r.first_chunk && lines == 100)) << lines;
    }
    EXPECT_TRUE(same_text(stopped.out, line_range(one, 0, lines)));
    EXPECT_EQ(stopped.out.find('\0'), std::string::npos);
    if (r.fault != Fault::KillTask) {  // a failed chunk has a status too
      EXPECT_LT(finished(work), 4u);
    }
    const std::string at = std::to_string(lines + 1);
    switch (r.fault) {
      case Fault::Signal:
        EXPECT_EQ(stopped.status, 128 + r.signal) << stopped.err;
        EXPECT_NE(
            stopped.err.find(", stopped at graph " + at + ": signal " + std::to_string(r.signal)),
            std::string::npos)
            << stopped.err;
        break;
      case Fault::KillTool:
        EXPECT_EQ(stopped.status, 137) << stopped.err;
        EXPECT_FALSE(cluster_->jobs().empty()) << "the job ended with the tool";
        break;
      case Fault::KillTask:
      case Fault::CancelTask:
        EXPECT_EQ(stopped.status, 3) << stopped.err;
        if (r.fault == Fault::KillTask) {
          EXPECT_NE(
              stopped.err.find("chunk " + std::to_string(task + 1) + " (graphs " + at + " to "),
              std::string::npos)
              << stopped.err;
          EXPECT_NE(stopped.err.find(", stopped at graph " + at + ": slow was killed by signal 9"),
                    std::string::npos)
              << stopped.err;
        } else {
          EXPECT_NE(stopped.err.find("before 1 of the 4 chunks finished, the first chunk " +
                                     std::to_string(task + 1) + " "),
                    std::string::npos)
              << stopped.err;
          EXPECT_NE(stopped.err.find(", stopped at graph " + at + ": not all chunks finished"),
                    std::string::npos)
              << stopped.err;
        }
        break;
    }
    if (r.fault == Fault::Signal) {
      // A stopped run ends once its cancelled job is gone.
      EXPECT_EQ(cluster_->jobs(), "");
    }
    if (r.fault != Fault::KillTool) {
      EXPECT_NE(stopped.err.find(": " + std::to_string(lines) + " graphs, 0 failed, "),
                std::string::npos)
          << stopped.err;
      EXPECT_NE(stopped.err.find("--resume=" + work), std::string::npos) << stopped.err;
      // Its job has ended, and none of its tasks runs on (a process may outlive its task's
      // end in squeue for a moment).
      EXPECT_TRUE(no_jobs_within(60)) << cluster_->jobs();
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (slow_jobs_running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_FALSE(slow_jobs_running());
    }
    std::filesystem::remove(dir_ + "/slow.go");

    const std::string left_job = first_job(work);
    args[1] = "--resume=" + work;
    const ProgramResult resumed = tool(args, "", go);
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_TRUE(same_text(resumed.out, one));
    EXPECT_EQ(resumed.out.find('\0'), std::string::npos);
    std::string err = resumed.err;
    if (r.fault == Fault::KillTool) {
      // The job the killed tool left is ended first, and said to be.
      const std::string ended = "shard-graphs: the Slurm job " + left_job +
                                " of an earlier run of " + work +
                                " still runs: cancelled, and waited for\n";
      EXPECT_EQ(err.rfind(ended, 0), 0u) << err;
      if (err.rfind(ended, 0) == 0) err = err.substr(ended.size());
    }
    EXPECT_EQ(untimed(err), untimed(plain.err));
    EXPECT_FALSE(std::filesystem::exists(work));
    EXPECT_TRUE(no_jobs_within(60)) << cluster_->jobs();
  }
}

}  // namespace
}  // namespace common
