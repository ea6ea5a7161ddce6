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

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/toolchain/shard_fixture.hpp"

namespace common {
namespace {

class ShardStops : public ShardTest {};

// A summary line without its time, which differs from run to run.
std::string untimed(const std::string& err) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t comma; (comma = err.find(", ", at)) != std::string::npos;) {
    std::size_t end = comma + 2;
    while (end < err.size() &&
           (std::isdigit(static_cast<unsigned char>(err[end])) != 0 || err[end] == '.'))
      ++end;
    const bool time = end > comma + 2 && err.compare(end, 3, " s,") == 0;
    out.append(err, at, comma - at);
    out += time ? ", T s," : ", ";
    at = time ? end + 3 : comma + 2;
  }
  return out + err.substr(at);
}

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

}  // namespace
}  // namespace common
