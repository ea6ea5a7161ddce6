// A stop by INT, TERM or HUP at two moments (a chunk finished and the next one running; only
// unfinished chunks running): the run ends by the signal with whole lines only, the first lines
// of one run, no NUL byte, and a summary that says where it stopped; a --resume then writes the
// output and summary of one plain run.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/toolchain/shard_fixture.hpp"

namespace common {
namespace {

class ShardStops : public ShardTest {};

struct StopRow {
  int signal;
  bool group;        // sent to the tool's process group, as a terminal does, or to the tool
  bool first_chunk;  // whether chunk 1 finishes before the signal
};

TEST_F(ShardStops, AStoppedRunEndsWholeAndItsResumeCompletes) {
  const std::string file = write("family.g6", family_graphs());
  const std::string pellux = program_path("pellux");
  // pellux where "go" is marked, or for parallel's first job where "first" is; else a chunk
  // that marks its start and works on until it is stopped.
  const std::string program = fake_program(
      "slow",
      "if [ -e \"$0.go\" ] || { [ -e \"$0.first\" ] && [ \"$PARALLEL_SEQ\" = 1 ]; }; then "
      "exec " +
          shell_quoted(pellux) +
          " \"$@\"; fi; cat >/dev/null; "
          ": > \"$0.started.$$\"; while :; do sleep 0.2; done");
  write("slow.go", "");
  const ProgramResult plain = tool({"-n", "50", "--summary", program, "1 1 1 1", file});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string one = single(file).out;
  ASSERT_TRUE(same_text(plain.out, one));
  std::filesystem::remove(dir_ + "/slow.go");
  const std::vector<StopRow> rows = {
      {SIGTERM, false, true},  {SIGINT, true, true},  {SIGHUP, false, true},
      {SIGTERM, false, false}, {SIGINT, true, false}, {SIGHUP, false, false},
  };
  int row = 0;
  for (const StopRow& r : rows) {
    SCOPED_TRACE("signal " + std::to_string(r.signal) + (r.first_chunk ? ", after chunk 1" : ""));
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
    const ProgramResult stopped = run_and_stop(args, [&](pid_t pid) {
      using clock = std::chrono::steady_clock;
      for (const auto until = clock::now() + std::chrono::seconds(30);
           r.first_chunk && !std::filesystem::exists(work + "/done/0.status") &&
           clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      kill(r.group ? -pid : pid, r.signal);
    });
    // The tool may be stopped between recording chunk 1 and writing it out; then it writes
    // nothing, and says so.
    const std::size_t lines = line_count(stopped.out);
    EXPECT_TRUE(lines == 0 || (r.first_chunk && lines == 50)) << lines;
    EXPECT_EQ(stopped.status, 128 + r.signal) << stopped.err;
    EXPECT_TRUE(same_text(stopped.out, line_range(one, 0, lines)));
    EXPECT_EQ(stopped.out.find('\0'), std::string::npos);
    EXPECT_NE(stopped.err.find(": " + std::to_string(lines) + " graphs, 0 failed, "),
              std::string::npos)
        << stopped.err;
    EXPECT_NE(stopped.err.find(", stopped at graph " + std::to_string(lines + 1) + ": signal " +
                               std::to_string(r.signal)),
              std::string::npos)
        << stopped.err;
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
