// A stop by INT, TERM or HUP, a kill -9 of the tool and a kill -9 of one of its jobs, each at two
// moments (a chunk finished and the next one running; only unfinished chunks running): the run
// ends with a non-zero status, whole lines only, the first lines of one run and no NUL byte; a
// run that lives to say so says where it stopped. A --resume then writes the output and summary
// of one plain run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/toolchain/shard_fixture.hpp"

namespace common {
namespace {

class ShardStops : public ShardTest {};

enum class Target {
  tool,   // the tool alone
  group,  // the tool's process group, as a terminal sends it
  job,    // one running job's program, which the run outlives
};

struct StopRow {
  int signal;
  Target target;
  bool first_chunk;  // whether chunk 1 finishes before the signal
};

// Whether no process holds the work folder's lock (it has none once the folder is gone).
bool lock_free(const std::string& work) {
  const int fd = open((work + "/lock").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

// The process id in one of the marks the slow program's chunks leave ("slow.started.PID").
pid_t started_job(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("slow.started.", 0) == 0) return std::stoi(name.substr(13));
  }
  return 0;
}

TEST_F(ShardStops, AStoppedRunEndsWholeAndItsResumeCompletes) {
  const std::string file = write("family.g6", family_graphs());
  const std::string pellux = program_path("pellux");
  // pellux where "go" is marked, or for parallel's first job where "first" is; else a chunk
  // that marks its start and waits for "go" before it reads its lines.
  const std::string program = fake_program(
      "slow",
      "if [ -e \"$0.go\" ] || { [ -e \"$0.first\" ] && [ \"$PARALLEL_SEQ\" = 1 ]; }; then "
      "exec " +
          shell_quoted(pellux) +
          " \"$@\"; fi; : > \"$0.started.$$\"; "
          "while [ ! -e \"$0.go\" ]; do sleep 0.2; done; exec " +
          shell_quoted(pellux) + " \"$@\"");
  write("slow.go", "");
  const ProgramResult plain = tool({"-n", "50", "--summary", program, "1 1 1 1", file});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string one = single(file).out;
  ASSERT_TRUE(same_text(plain.out, one));
  std::filesystem::remove(dir_ + "/slow.go");
  std::vector<StopRow> rows;
  for (const bool first_chunk : {true, false})
    for (const StopRow row :
         {StopRow{SIGTERM, Target::tool, first_chunk}, StopRow{SIGINT, Target::group, first_chunk},
          StopRow{SIGHUP, Target::tool, first_chunk}, StopRow{SIGKILL, Target::tool, first_chunk},
          StopRow{SIGKILL, Target::job, first_chunk}})
      rows.push_back(row);
  int row = 0;
  for (const StopRow& r : rows) {
    SCOPED_TRACE("signal " + std::to_string(r.signal) +
                 (r.target == Target::job ? " to a job" : "") +
                 (r.first_chunk ? ", after chunk 1" : ""));
    const std::string work = dir_ + "/work" + std::to_string(row++);
    std::vector<std::filesystem::path> marks;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      if (entry.path().filename().string().rfind("slow.started", 0) == 0)
        marks.push_back(entry.path());
    for (const auto& mark : marks) std::filesystem::remove(mark);
    if (r.first_chunk) {
      write("slow.first", "");
    } else {
      std::filesystem::remove(dir_ + "/slow.first");
    }
    std::vector<std::string> args = {"-n",        "50",    "-j",      "2", "--work-dir=" + work,
                                     "--summary", program, "1 1 1 1", file};
    using clock = std::chrono::steady_clock;
    const ProgramResult stopped = run_and_stop(args, [&](pid_t pid) {
      for (const auto until = clock::now() + std::chrono::seconds(30);
           r.first_chunk && !std::filesystem::exists(work + "/done/0.status") &&
           clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (r.target == Target::job) {
        kill(started_job(dir_), r.signal);
        write("slow.go", "");  // the run goes on with the chunks left
      } else {
        kill(r.target == Target::group ? -pid : pid, r.signal);
      }
    });
    std::filesystem::remove(dir_ + "/slow.go");
    // Whole chunks only, up to the first that did not finish. The tool may be stopped between
    // recording chunk 1 and writing it out; then it writes nothing, and says so.
    const std::size_t lines = line_count(stopped.out);
    if (r.target == Target::job) {
      EXPECT_TRUE(lines % 50 == 0 && lines <= (r.first_chunk ? 100u : 50u)) << lines;
    } else {
      EXPECT_TRUE(lines == 0 || (r.first_chunk && lines == 50)) << lines;
    }
    EXPECT_TRUE(same_text(stopped.out, line_range(one, 0, lines)));
    EXPECT_EQ(stopped.out.find('\0'), std::string::npos);
    if (r.target == Target::job) {
      EXPECT_EQ(stopped.status, 3) << stopped.err;
    } else {
      EXPECT_EQ(stopped.status, 128 + r.signal) << stopped.err;
    }
    if (r.signal != SIGKILL || r.target == Target::job) {
      EXPECT_NE(stopped.err.find(": " + std::to_string(lines) + " graphs, 0 failed, "),
                std::string::npos)
          << stopped.err;
      const std::string why = r.target == Target::job ? "slow was killed by signal 9"
                                                      : "signal " + std::to_string(r.signal);
      EXPECT_NE(stopped.err.find(", stopped at graph " + std::to_string(lines + 1) + ": " + why),
                std::string::npos)
          << stopped.err;
    }
    // A killed tool's jobs and GNU parallel end with it, and with them its hold on the folder.
    for (const auto until = clock::now() + std::chrono::seconds(30);
         (slow_jobs_running() || !lock_free(work)) && clock::now() < until;)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(slow_jobs_running());
    write("slow.go", "");
    args[4] = "--resume=" + work;
    const ProgramResult resumed = tool(args);
    std::filesystem::remove(dir_ + "/slow.go");
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_TRUE(same_text(resumed.out, one));
    EXPECT_EQ(untimed(resumed.err), untimed(plain.err));
    EXPECT_FALSE(std::filesystem::exists(work));
  }
}

// A work folder whose disk fills, before any chunk is recorded and after some are: the run ends
// with status 3, the first lines of one run, a summary that says it stopped and a line that
// names the full disk; once there is room, a --resume writes the output and summary of one run.
TEST_F(ShardStops, AFullWorkFolderDiskEndsWholeAndItsResumeCompletes) {
  const std::string small = dir_ + "/small";
  std::filesystem::create_directory(small);
  const std::string unshare = mount_namespace(small);
  if (unshare.empty()) GTEST_SKIP() << "no mount namespace for a small tmpfs here";
  const std::string file = write("f.g6", run_shell("nauty-geng -q -C 8 0:14").out);
  const std::string one = single(file).out;
  const std::string work = small + "/work";
  const std::string run = shell_quoted(tool_) + " -n 200 -j 2 --summary " +
                          shell_quoted(program_path("pellux")) + " '1 1 1 1' " + shell_quoted(file);
  const ProgramResult plain = run_shell(run);
  ASSERT_EQ(plain.status, 0) << plain.err;
  for (const char* size : {"64k", "200k"}) {
    SCOPED_TRACE(std::string("a disk of ") + size);
    // Both runs in one mount namespace, the disk made larger between them.
    const std::string script =
        "mount -t tmpfs -o size=" + std::string(size) + " tmpfs " + shell_quoted(small) +
        " || exit 99; TMPDIR=" + shell_quoted(tmp_) + " " + run +
        " --work-dir=" + shell_quoted(work) + " > " + shell_quoted(dir_ + "/full.out") + " 2> " +
        shell_quoted(dir_ + "/full.err") + "; echo $? > " + shell_quoted(dir_ + "/full.status") +
        "; mount -o remount,size=4m " + shell_quoted(small) + " && TMPDIR=" + shell_quoted(tmp_) +
        " exec " + shell_quoted(tool_) + " --resume=" + shell_quoted(work);
    const ProgramResult resumed = run_shell(unshare + " sh -c " + shell_quoted(script));
    const std::string out = read_file(dir_ + "/full.out"), err = read_file(dir_ + "/full.err");
    EXPECT_EQ(read_file(dir_ + "/full.status"), "3\n") << err;
    const std::size_t lines = line_count(out);
    EXPECT_TRUE(same_text(out, line_range(one, 0, lines)));
    EXPECT_EQ(out.find('\0'), std::string::npos);
    EXPECT_NE(err.find("pellux: " + std::to_string(lines) + " graphs, 0 failed, "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(", stopped at graph " + std::to_string(lines + 1) + ": "), std::string::npos)
        << err;
    EXPECT_TRUE(err.find("No space left on device") != std::string::npos ||
                err.find("is full") != std::string::npos ||
                err.find("parallel: Error: Is the disk full?") != std::string::npos)
        << err;
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_TRUE(same_text(resumed.out, one));
    EXPECT_EQ(untimed(resumed.err), untimed(plain.err));
  }
}

}  // namespace
}  // namespace common
