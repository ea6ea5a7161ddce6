// Every way shard-graphs once lost results or reported a failure as success, as a table of
// whole-tool runs: bad options, nauty-listg failures, CR LF input, signals to the tool, to its
// process group and to parallel, a full disk, awkward file names and the chunk range message.
// After each run the temporary folder is empty and no job is left running.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/toolchain/shard_fixture.hpp"

namespace common {
namespace {

enum class Stop { none, interrupt_group, terminate_tool, hang_up_tool, terminate_parallel };

enum class Output {
  none,             // nothing on standard output
  one_run,          // the single run's output over the whole family
  malformed_chunk,  // the family's output less the graphs after line 120, up to its chunk's end
  first_three,      // the single run's first three lines
};

struct Tried {
  const char* name;
  std::vector<std::string> options;
  const char* file;      // a fixture file, see `prepare`
  const char* redirect;  // of standard output, or ""
  Stop stop;
  int status;
  Output out;
  const char* err;  // a part of standard error ("" for none at all)
};

const Tried tried[] = {
    {"JobsNotACount", {"-j", "abc"}, "family.g6", "", Stop::none, 3, Output::none, "'abc'"},
    {"EmptySshlogin", {"-S", ""}, "family.g6", "", Stop::none, 3, Output::none, "sshlogin"},
    {"MalformedLine",
     {"-n", "50"},
     "malformed.g6",
     "",
     Stop::none,
     1,
     Output::malformed_chunk,
     "shard-graphs: chunk 3 (graphs 101 to 150 of malformed.g6): nauty-listg ended with status 1"},
    {"CrLfCopy", {"-n", "50"}, "crlf.g6", "", Stop::none, 0, Output::one_run, ""},
    {"InterruptTheProcessGroup",
     {"-n", "10", "-j", "2"},
     "family.g6",
     "",
     Stop::interrupt_group,
     130,
     Output::none,
     ""},
    {"TerminateTheTool",
     {"-n", "10", "-j", "2"},
     "family.g6",
     "",
     Stop::terminate_tool,
     143,
     Output::none,
     ""},
    {"HangUpTheTool",
     {"-n", "10", "-j", "2"},
     "family.g6",
     "",
     Stop::hang_up_tool,
     129,
     Output::none,
     ""},
    {"TerminateParallel",
     {"-n", "10", "-j", "2"},
     "family.g6",
     "",
     Stop::terminate_parallel,
     3,
     Output::none,
     "parallel ended with status 255"},
    {"FullDisk",
     {"-n", "50"},
     "family.g6",
     ">/dev/full",
     Stop::none,
     3,
     Output::none,
     "could not write"},
    {"ClosedOutput", {"-n", "50"}, "family.g6", ">&-", Stop::none, 3, Output::none, "closed"},
    {"NameBeginningWithDash", {"-n", "50"}, "-dash.g6", "", Stop::none, 0, Output::one_run, ""},
    {"Directory", {"-n", "50"}, "folder.g6", "", Stop::none, 3, Output::none, "is a directory"},
    {"RangeClampedToTheFile",
     {"-n", "3"},
     "four.g6",
     "",
     Stop::none,
     2,
     Output::first_three,
     "shard-graphs: chunk 2 (graphs 4 to 4 of four.g6): pellux ended with status 2\n"},
    {"OneChunkForSeveralSlots",
     {"-n", "500", "-j", "4"},
     "family.g6",
     "",
     Stop::none,
     0,
     Output::one_run,
     "warning: the 391 graphs make one chunk of -n 500, so one of 4 job slots"},
};

void PrintTo(const Tried& t, std::ostream* os) {
  *os << t.name;
}

class ShardTried : public ShardTest, public ::testing::WithParamInterface<Tried> {
 protected:
  void prepare() {
    const std::string& family = family_graphs();
    write("family.g6", family);
    write("-dash.g6", family);
    std::string crlf;
    for (const char c : family) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    write("crlf.g6", crlf);
    write("malformed.g6", line_range(family, 0, 119) + "xyz!!\n" + line_range(family, 119, 400));
    write("four.g6", line_range(family, 0, 3) + "Bg\n");
    std::filesystem::create_directory(dir_ + "/folder.g6");
    // Stands in for a long chunk: marks its start, and would write a line after a minute.
    fake_program("slow",
                 ": > \"$0.started.$$\"; cat >/dev/null; sleep 60; : > \"$0.late.$$\"; "
                 "echo late");
  }

  std::string expected(Output out) {
    const std::string one = single(dir_ + "/family.g6").out;
    switch (out) {
      case Output::none:
        return "";
      case Output::one_run:
        return one;
      case Output::malformed_chunk:
        return line_range(one, 0, 119) + line_range(one, 149, 400);
      case Output::first_three:
        return line_range(one, 0, 3);
    }
    return "";
  }

  bool marked(const std::string& what) const {
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      if (entry.path().filename().string().rfind("slow." + what, 0) == 0) return true;
    return false;
  }

  // Whether a process whose command line names the stand-in program is still there. A process
  // may end while it is read, so a failed read counts as an empty command line.
  bool slow_jobs_running() const {
    const std::string slow = dir_ + "/slow";
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::FILE* cmdline = std::fopen((entry.path() / "cmdline").c_str(), "rb");
      if (cmdline == nullptr) continue;
      std::string text(4096, '\0');
      text.resize(std::fread(text.data(), 1, text.size(), cmdline));
      std::fclose(cmdline);
      if (text.find(slow) != std::string::npos) return true;
    }
    return false;
  }

  // Starts the tool in a process group of its own, with the stop signals at their defaults,
  // waits until a job runs, sends the signal and waits for the tool's end.
  ProgramResult stopped(const Tried& t) {
    std::vector<std::string> argv = {"/usr/bin/env", "TMPDIR=" + tmp_, tool_};
    argv.insert(argv.end(), t.options.begin(), t.options.end());
    argv.insert(argv.end(), {dir_ + "/slow", "1 1 1 1", dir_ + "/" + t.file});
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const std::string out = dir_ + "/out", err = dir_ + "/err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return {};
    using clock = std::chrono::steady_clock;
    for (const auto until = clock::now() + std::chrono::seconds(30);
         !marked("started") && clock::now() < until;)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(marked("started"));
    switch (t.stop) {
      case Stop::interrupt_group:
        kill(-pid, SIGINT);
        break;
      case Stop::terminate_tool:
        kill(pid, SIGTERM);
        break;
      case Stop::hang_up_tool:
        kill(pid, SIGHUP);
        break;
      case Stop::terminate_parallel: {
        const ProgramResult child =
            run_shell("pgrep -P " + std::to_string(pid) + " -x parallel | head -n 1");
        kill(std::stoi(child.out), SIGTERM);
        break;
      }
      case Stop::none:
        break;
    }
    int status = 0;
    for (const auto until = clock::now() + std::chrono::seconds(30);
         waitpid(pid, &status, WNOHANG) == 0;) {
      if (clock::now() > until) {
        ADD_FAILURE() << "the tool did not stop";
        kill(-pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ProgramResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read_file(out);
    result.err = read_file(err);
    return result;
  }
};

TEST_P(ShardTried, Row) {
  const Tried& t = GetParam();
  prepare();
  std::vector<std::string> args = t.options;
  args.insert(args.end(), {program_path("pellux"), "1 1 1 1", t.file});
  const ProgramResult r = t.stop == Stop::none ? tool(args, t.redirect) : stopped(t);
  EXPECT_EQ(r.status, t.status) << r.err;
  EXPECT_TRUE(same_text(r.out, expected(t.out)));
  if (*t.err == '\0') {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_NE(r.err.find(t.err), std::string::npos) << r.err;
  }
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
  EXPECT_FALSE(slow_jobs_running());
  EXPECT_FALSE(marked("late"));
}

INSTANTIATE_TEST_SUITE_P(Rows, ShardTried, ::testing::ValuesIn(tried),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace common
