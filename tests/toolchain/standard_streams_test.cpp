// Standard input and output of the whole programs as real processes: full disks, closed
// descriptors, a directory, /dev/zero, a terminal that hangs up, a non-blocking pipe that
// pauses, stop signals while waiting and while computing, and control bytes in --explain.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.hpp"

namespace common {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// What a child's standard input and output are.
enum class In { text, directory, closed, zero, fd };
enum class Out { pipe, full, closed, file, broken_pipe };

struct Streams {
  In in = In::text;
  std::string input;  // In::text
  int in_fd = -1;     // In::fd
  Out out = Out::pipe;
  std::string out_path;  // Out::file
};

struct Child {
  pid_t pid = -1;
  int out = -1;  // read end of its standard output (Out::pipe)
  std::string err_path;
  std::string in_path;
};

std::string temp_path(const char* what) {
  std::string pattern = std::string("/tmp/suite-streams-") + what + "-XXXXXX";
  const int fd = mkstemp(pattern.data());
  close(fd);
  return pattern;
}

void write_file(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
}

// Starts `program` with the stop signals at their default action and unblocked, whatever the
// test runner's own dispositions, so that the programs' handling is what is tested.
Child start(const std::string& program, const std::vector<std::string>& args, const Streams& s) {
  Child child;
  child.err_path = temp_path("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  switch (s.in) {
    case In::text:
      child.in_path = temp_path("in");
      write_file(child.in_path, s.input);
      posix_spawn_file_actions_addopen(&actions, 0, child.in_path.c_str(), O_RDONLY, 0);
      break;
    case In::directory:
      posix_spawn_file_actions_addopen(&actions, 0, ".", O_RDONLY | O_DIRECTORY, 0);
      break;
    case In::closed:
      posix_spawn_file_actions_addclose(&actions, 0);
      break;
    case In::zero:
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/zero", O_RDONLY, 0);
      break;
    case In::fd:
      posix_spawn_file_actions_adddup2(&actions, s.in_fd, 0);
      break;
  }
  int out_pipe[2] = {-1, -1};
  switch (s.out) {
    case Out::pipe:
      if (pipe2(out_pipe, O_CLOEXEC) != 0) std::abort();
      posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
      break;
    case Out::full:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      break;
    case Out::closed:
      posix_spawn_file_actions_addclose(&actions, 1);
      break;
    case Out::file:
      posix_spawn_file_actions_addopen(&actions, 1, s.out_path.c_str(), O_WRONLY | O_TRUNC, 0);
      break;
    case Out::broken_pipe:  // a pipe whose reader has gone
      if (pipe2(out_pipe, O_CLOEXEC) != 0) std::abort();
      close(out_pipe[0]);
      posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
      break;
  }
  posix_spawn_file_actions_addopen(&actions, 2, child.err_path.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t stop_signals, none;
  sigemptyset(&stop_signals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&stop_signals, signal);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &stop_signals);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  const std::string path = program_path(program);
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  if (posix_spawn(&child.pid, path.c_str(), &actions, &attributes, argv.data(), environ) != 0)
    child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (s.out == Out::pipe || s.out == Out::broken_pipe) close(out_pipe[1]);
  if (s.out == Out::pipe) child.out = out_pipe[0];
  return child;
}

// Reads what is ready on `fd` within `wait` (all of it once the writer has gone).
void read_ready(int fd, std::string& into, milliseconds wait) {
  pollfd entry{fd, POLLIN, 0};
  char buffer[1 << 16];
  while (poll(&entry, 1, static_cast<int>(wait.count())) > 0) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    into.append(buffer, static_cast<std::size_t>(n));
    wait = milliseconds(0);
  }
}

// Reads the child's output until `done(output)` or `limit`; false at the limit.
template <class Done>
bool read_until(const Child& child, std::string& output, Done done, milliseconds limit) {
  const auto end = steady_clock::now() + limit;
  while (!done(output)) {
    if (steady_clock::now() > end) return false;
    read_ready(child.out, output, milliseconds(20));
  }
  return true;
}

// Waits for the child (killing it after `limit`) and collects what is left of its output.
ProgramResult finish(Child& child, std::string output = {},
                     milliseconds limit = milliseconds(20000)) {
  ProgramResult result;
  const auto end = steady_clock::now() + limit;
  int status = 0;
  bool killed = false;
  while (waitpid(child.pid, &status, WNOHANG) == 0) {
    if (steady_clock::now() > end) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      killed = true;
      break;
    }
    if (child.out >= 0) {
      read_ready(child.out, output, milliseconds(20));
    } else {
      std::this_thread::sleep_for(milliseconds(10));
    }
  }
  if (child.out >= 0) {
    read_ready(child.out, output, milliseconds(0));
    close(child.out);
  }
  // -1, never a status of the programs, when the child had to be killed.
  if (!killed) result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = output;
  result.err = read_file(child.err_path);
  unlink(child.err_path.c_str());
  if (!child.in_path.empty()) unlink(child.in_path.c_str());
  return result;
}

std::size_t lines_in(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

#define K4 "4 6 0 1 0 2 0 3 1 2 1 3 2 3\n"

struct Case {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  In in;
  const char* input;
  Out out;
  int status;
  const char* err;  // all of standard error
};

const Case cases[] = {
    {"CheckerToAFullDisk", "sorvin", {}, In::text, "", Out::full, 3, ""},
    {"CheckerToAClosedOutput", "dravon", {}, In::text, "", Out::closed, 3, ""},
    {"CheckerVersionToAFullDisk", "kelmar", {"--version"}, In::text, "", Out::full, 3, ""},
    {"ToAFullDisk", "pellux", {}, In::text, "1 1 1 1\n2 1 0 1\n", Out::full, 3, ""},
    {"ToAFullDiskExplained",
     "pellux",
     {"--explain"},
     In::text,
     "1 1 1 1\n2 1 0 1\n",
     Out::full,
     3,
     "pellux: standard output: No space left on device\n"},
    {"ToAClosedOutput",
     "morvane",
     {"--explain"},
     In::text,
     "1 1 1 1\n" K4,
     Out::closed,
     3,
     "morvane: standard output: Bad file descriptor\n"},
    {"FailedTestToAFullDisk",
     "pellux",
     {},
     In::text,
     "1 1 1 1\n2 1 0 1\n3 1 0 1\n",
     Out::full,
     3,
     ""},
    // SIGPIPE keeps its default action: a reader that has gone ends the writer quietly.
    {"ToABrokenPipe",
     "pellux",
     {"--explain"},
     In::text,
     "1 1 1 1\n2 1 0 1\n",
     Out::broken_pipe,
     128 + SIGPIPE,
     ""},
    {"HelpToAFullDisk", "pellux", {"--help"}, In::text, "", Out::full, 3, ""},
    {"HelpToAClosedOutput", "morvane", {"--help"}, In::text, "", Out::closed, 3, ""},
    {"FromADirectory", "pellux", {}, In::directory, "", Out::pipe, 3, ""},
    {"FromADirectoryExplained",
     "pellux",
     {"--explain"},
     In::directory,
     "",
     Out::pipe,
     3,
     "pellux: standard input: Is a directory\n"},
    {"FromAClosedInput", "morvane", {}, In::closed, "", Out::pipe, 3, ""},
    {"FromAClosedInputExplained",
     "morvane",
     {"--explain"},
     In::closed,
     "",
     Out::pipe,
     3,
     "morvane: standard input: Bad file descriptor\n"},
    {"NulCanBeginNoToken", "pellux", {}, In::zero, "", Out::pipe, 1, ""},
    {"NulExplainedEscaped",
     "morvane",
     {"--explain"},
     In::zero,
     "",
     Out::pipe,
     1,
     "morvane: weights: malformed token \"\\x00\" where weight 1 of 4 was expected\n"},
    {"EscapeSequenceExplainedEscaped",
     "pellux",
     {"--explain"},
     In::text,
     "1 1 1 1 \033[31mRED",
     Out::pipe,
     1,
     "pellux: graph 1: malformed token \"\\x1b\" where the vertex count was expected\n"},
    {"UnknownArgumentEscaped",
     "sorvin",
     {"--\033]0;x\a"},
     In::text,
     "",
     Out::pipe,
     1,
     "sorvin: unknown argument '--\\x1b]0;x\\x07' (see sorvin --help)\n"},
    {"FileNameEscaped",
     "pellux",
     {"/nonexistent\033[2J"},
     In::text,
     "",
     Out::pipe,
     3,
     "pellux: /nonexistent\\x1b[2J: No such file or directory\n"},
    {"LongTokenShortened",
     "pellux",
     {"--explain"},
     In::text,
     "1 1 1 1 2 1 0 1111111111111111111111111111111111111111111111111111111111",
     Out::pipe,
     1,
     "pellux: graph 1: token \"1111111111111111111111111111111111111111...\" is out of range for "
     "the second endpoint of edge 1 of 1 (0 to 1)\n"},
};

class StandardStreams : public ::testing::TestWithParam<Case> {};

TEST_P(StandardStreams, StatusAndStandardError) {
  const Case& c = GetParam();
  Child child = start(c.program, c.args, {c.in, c.input, -1, c.out, {}});
  ASSERT_GT(child.pid, 0);
  const ProgramResult r = finish(child);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, c.err);
  if (c.out == Out::pipe) {
    EXPECT_EQ(r.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StandardStreams, ::testing::ValuesIn(cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

constexpr const char* triangle = "3 3 0 1 1 2 2 0\n";
constexpr const char* triangle_line = "6 2 1 7 0 9 40\n";

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// A generator that pauses: what is finished is written before the program waits, and the rest
// follows once the data comes, as with a blocking pipe.
TEST(StandardStreams, NonBlockingPipeThatPauses) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK), 0);
  Child child = start("pellux", {}, {In::fd, {}, ends[0], Out::pipe, {}});
  close(ends[0]);
  const std::string first = "1 1 1 1\n" + repeated(triangle, 5);
  ASSERT_EQ(write(ends[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
  std::string output;
  EXPECT_TRUE(read_until(
      child, output, [](const std::string& o) { return lines_in(o) == 5; }, milliseconds(10000)))
      << "the five finished lines stay held while the program waits";
  std::this_thread::sleep_for(milliseconds(300));
  const std::string rest = repeated(triangle, 5);
  ASSERT_EQ(write(ends[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  close(ends[1]);
  const ProgramResult r = finish(child, output);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, repeated(triangle_line, 10));
  EXPECT_EQ(r.err, "");
}

// SIGINT, SIGTERM and SIGHUP while the program waits for input: every finished line is out,
// and the program ends by the signal.
TEST(StandardStreams, StopSignalWhileWaiting) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    Child child = start("pellux", {}, {In::fd, {}, ends[0], Out::pipe, {}});
    close(ends[0]);
    const std::string input = "1 1 1 1\n" + repeated(triangle, 3) + "3 3 0 1";  // and one begun
    ASSERT_EQ(write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    std::string output;
    EXPECT_TRUE(read_until(
        child, output, [](const std::string& o) { return lines_in(o) == 3; }, milliseconds(10000)));
    kill(child.pid, signal);
    const ProgramResult r = finish(child, output);
    close(ends[1]);
    EXPECT_EQ(r.status, 128 + signal) << signal;
    EXPECT_EQ(r.out, repeated(triangle_line, 3)) << signal;
    EXPECT_EQ(r.err, "") << signal;
  }
}

// The Moebius ladder on n (even) vertices: a 2-connected cubic graph. morvane takes about a
// millisecond at n = 10 (some ten under the sanitizers) and some seventy at n = 14.
std::string ladder(int n) {
  std::ostringstream graph;
  graph << n << ' ' << n + n / 2;
  for (int i = 0; i < n; ++i) graph << ' ' << i << ' ' << (i + 1) % n;
  for (int i = 0; i < n / 2; ++i) graph << ' ' << i << ' ' << i + n / 2;
  graph << '\n';
  return graph.str();
}

std::string file_text(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  return read_file(path);
}

// morvane on `copies` of `graph` into a file; returns the file's first content, empty when
// nothing came within 20 s.
std::string first_content(Child& child, const std::string& graph, int copies,
                          const std::string& out_path) {
  child = start("morvane", {},
                {In::text, "1 1 1 1\n" + repeated(graph, copies), -1, Out::file, out_path});
  std::string seen;
  const auto end = steady_clock::now() + milliseconds(20000);
  while (seen.empty() && steady_clock::now() < end) {
    std::this_thread::sleep_for(milliseconds(20));
    seen = file_text(out_path);
  }
  return seen;
}

// Some fourteen lines a second, so the buffer would take minutes to fill: the file follows the
// run only by the flush at least once a second.
TEST(StandardStreams, ALongRunIsFlushedAtLeastOnceASecond) {
  const std::string out_path = temp_path("out");
  Child child;
  const std::string seen = first_content(child, ladder(14), 2000, out_path);
  kill(child.pid, SIGKILL);
  finish(child);
  unlink(out_path.c_str());
  ASSERT_FALSE(seen.empty()) << "nothing was flushed within 20 s";
  EXPECT_EQ(seen.back(), '\n');
}

// SIGTERM during a long run into a file leaves only whole lines, more than the last flush had
// written: the line of every graph finished.
TEST(StandardStreams, StopSignalDuringALongRun) {
  const ProgramResult one = run_program(program_path("morvane"), {}, "1 1 1 1\n" + ladder(10));
  ASSERT_EQ(one.status, 0);
  ASSERT_EQ(lines_in(one.out), 1u);
  const std::string out_path = temp_path("out");
  Child child;
  ASSERT_FALSE(first_content(child, ladder(10), 50000, out_path).empty());
  // Half a second after a flush, lines are held that only the signal's handling writes.
  std::this_thread::sleep_for(milliseconds(500));
  const std::string before = file_text(out_path);
  kill(child.pid, SIGTERM);
  const ProgramResult r = finish(child);
  const std::string written = file_text(out_path);
  unlink(out_path.c_str());
  EXPECT_EQ(r.status, 128 + SIGTERM);
  EXPECT_EQ(r.err, "");
  EXPECT_LT(lines_in(written), 50000u);
  EXPECT_GT(lines_in(written), lines_in(before)) << "the lines held at the signal were lost";
  EXPECT_EQ(written, repeated(one.out, static_cast<int>(lines_in(written))));
}

// A read error after some lines (a terminal that hangs up gives EIO): the earlier lines are
// written, the status is 3 and --explain names the stream.
TEST(StandardStreams, ReadErrorAfterLines) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) GTEST_SKIP() << "no pseudo-terminal here";
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const int writer = open(ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  termios raw{};
  ASSERT_EQ(tcgetattr(writer, &raw), 0);
  cfmakeraw(&raw);
  ASSERT_EQ(tcsetattr(writer, TCSANOW, &raw), 0);
  Child child = start("pellux", {"--explain"}, {In::fd, {}, terminal, Out::pipe, {}});
  close(terminal);
  const std::string input = "1 1 1 1\n" + repeated(triangle, 2);
  ASSERT_EQ(write(writer, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  std::string output;
  EXPECT_TRUE(read_until(
      child, output, [](const std::string& o) { return lines_in(o) == 2; }, milliseconds(10000)));
  close(writer);
  const ProgramResult r = finish(child, output);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, repeated(triangle_line, 2));
  EXPECT_EQ(r.err, "pellux: standard input: Input/output error\n");
}

}  // namespace
}  // namespace common
