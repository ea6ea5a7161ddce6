// The shard-graphs test fixture; see shard_fixture.hpp.
#include "tests/toolchain/shard_fixture.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace common {

// The opening and closing quotes are added even around nothing, so an empty word becomes '' and
// still counts as an argument. For example, a'b becomes 'a'\''b'.
std::string shell_quoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

const std::string& family_graphs() {
  // nauty-geng runs on the first call only; later calls in the same process share this string, so
  // the reference stays valid between tests.
  static const std::string graphs = run_shell("nauty-geng -q -C 7 0:14").out;
  return graphs;
}

// `first` counts from 0 and each line keeps its newline: from "a\nb\nc\n", first 1 and count 1
// give begin 2 and end 4, so "b\n". A range past the end gives what lines there are, or "".
std::string line_range(const std::string& text, std::size_t first, std::size_t count) {
  std::size_t begin = 0;
  for (std::size_t i = 0; i < first && begin != std::string::npos; ++i) {
    begin = text.find('\n', begin);
    if (begin != std::string::npos) ++begin;
  }
  if (begin == std::string::npos) return "";
  std::size_t end = begin;
  for (std::size_t i = 0; i < count && end != std::string::npos; ++i) {
    end = text.find('\n', end);
    if (end != std::string::npos) ++end;
  }
  return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::size_t line_count(const std::string& text) {
  // Newlines are counted, so a last line without one does not count.
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::string untimed(const std::string& err) {
  std::string out;
  std::size_t at = 0;
  // Each ", " is tried as the start of a time. In ", 0 failed, 0.52 s, x" the 0 is followed by "
  // failed" and stays, while 0.52 is followed by " s," and becomes T.
  for (std::size_t comma; (comma = err.find(", ", at)) != std::string::npos;) {
    std::size_t end = comma + 2;
    while (end < err.size() &&
           (std::isdigit(static_cast<unsigned char>(err[end])) != 0 || err[end] == '.'))
      ++end;
    const bool time = end > comma + 2 && err.compare(end, 3, " s,") == 0;
    out.append(err, at, comma - at);
    out += time ? ", T s," : ", ";
    // After a time the search goes on behind its closing comma; otherwise just behind the
    // separator, so the digits passed over are still copied.
    at = time ? end + 3 : comma + 2;
  }
  return out + err.substr(at);
}

::testing::AssertionResult same_text(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t line = 0, at = 0;
  // Stops at the first differing byte, or at the end of the shorter text. Everything before `at`
  // is equal, so the line holding it starts at the same offset in both texts.
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
    if (actual[at] == '\n') ++line;
    ++at;
  }
  const auto line_at = [&](const std::string& text) {
    const std::size_t begin = text.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = begin == std::string::npos || at == 0 ? 0 : begin + 1;
    return text.substr(from, text.find('\n', from) - from);
  };
  return ::testing::AssertionFailure()
         << line_count(actual) << " lines against " << line_count(expected)
         << "; they part at line " << line + 1 << ": \"" << line_at(actual) << "\" against \""
         << line_at(expected) << "\"";
}

void ShardTest::SetUp() {
  // Skipping comes before the folder is made, which leaves dir_ empty for TearDown to see.
  if (!on_path("nauty-geng") || !on_path("parallel")) GTEST_SKIP() << "needs nauty and parallel";
  std::string pattern = scratch_parent_ + "/suite-shard-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  tmp_ = dir_ + "/tmp";
  std::filesystem::create_directory(tmp_);
  tool_ = source_path("tools/shard-graphs");
  // Tests name graphs by number and expect totals of 391, so another family is caught here first.
  ASSERT_EQ(line_count(family_graphs()), 391u);
}

void ShardTest::TearDown() {
  // GoogleTest calls this after a skipped or failed SetUp too, when there may be no folder to
  // remove.
  if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

std::string ShardTest::write(const std::string& name, const std::string& text, bool executable) {
  const std::string path = dir_ + "/" + name;
  // The temporary stream is closed at the end of this statement, so the whole text is written
  // before anyone runs or reads the file.
  std::ofstream(path, std::ios::binary) << text;
  if (executable) chmod(path.c_str(), 0755);
  return path;
}

ProgramResult ShardTest::tool(const std::vector<std::string>& args, const std::string& redirect,
                              const std::string& environment) {
  std::string command = "cd ";
  const auto word = [&](const std::string& text) {
    command += text;
    command += ' ';
  };
  word(shell_quoted(dir_));
  // With exec no shell stays between, so the status is the tool's own. `environment` follows
  // TMPDIR, so a TMPDIR given there wins; it and `redirect` go in unquoted, and callers quote
  // their values.
  word("&& exec env TMPDIR=" + shell_quoted(tmp_));
  word(environment);
  word(shell_quoted(tool_));
  for (const auto& arg : args) word(shell_quoted(arg));
  word(redirect);
  return run_shell(command);
}

ProgramResult ShardTest::single(const std::string& file, const std::string& program) {
  // The weights come first, then the graphs as edge lists. The status is that of the pipeline's
  // last command, the program.
  return run_shell("{ echo 1 1 1 1; nauty-listg -e -q " + shell_quoted(file) + "; } | " +
                   shell_quoted(program_path(program)));
}

std::vector<std::string> ShardTest::leftovers() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tmp_))
    names.push_back(entry.path().filename().string());
  return names;
}

std::string ShardTest::slow_program() {
  // The marks land beside the script as slow.started.PID and slow.late.PID, the names marked()
  // looks for. The 300 rounds of 0.2 s make the minute.
  return fake_program("slow",
                      ": > \"$0.started.$$\"; cat >/dev/null; i=0; while [ $i -lt 300 ]; do "
                      "sleep 0.2; echo working; i=$((i + 1)); done; : > \"$0.late.$$\"");
}

ProgramResult ShardTest::run_and_stop(const std::vector<std::string>& args,
                                      const std::function<void(pid_t)>& stop,
                                      const std::string& variable) {
  std::vector<std::string> argv = {"/usr/bin/env", "TMPDIR=" + tmp_};
  if (!variable.empty()) argv.push_back(variable);
  argv.push_back(tool_);
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  // These pointers lead into argv's strings, so argv must not change from here until the spawn.
  for (auto& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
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
  // Group 0 means a new group numbered as the child's process id, which lets kill(-pid) below
  // reach the whole group.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, pointers[0], &actions, &attributes, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return {};
  using clock = std::chrono::steady_clock;
  for (const auto until = clock::now() + std::chrono::seconds(30);
       !marked("started") && clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // A check that does not return, so that the child is still stopped and waited for when no job
  // started.
  EXPECT_TRUE(marked("started"));
  stop(pid);
  // A stopped run on Slurm ends once its cancelled job has left the queue, which a loaded
  // machine may take long to see.
  int status = 0;
  for (const auto until = clock::now() + std::chrono::seconds(90);
       waitpid(pid, &status, WNOHANG) == 0;) {
    if (clock::now() > until) {
      ADD_FAILURE() << "the tool did not stop";
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ProgramResult result;
  // As a shell reports it: an end by SIGTERM (15) gives 143, by SIGKILL (9) gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = read_file(out);
  result.err = read_file(err);
  return result;
}

bool ShardTest::marked(const std::string& what) const {
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    if (entry.path().filename().string().rfind("slow." + what, 0) == 0) return true;
  return false;
}

// A process may end while it is read, so a failed read counts as an empty command line.
bool ShardTest::slow_jobs_running() const {
  // The full path keeps other tests' scripts of the same name out. A tool given this script as
  // PROGRAM has the path in its own command line, so it counts as running too.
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

std::string ShardTest::mount_namespace(const std::string& folder) {
  // The first form makes a user namespace as well, which may work without root; the second needs
  // the privilege already. Each is tried with a real mount, because unshare may succeed where
  // mounting fails, and that mount goes with its namespace.
  for (const char* candidate : {"unshare -Urm", "unshare -m"}) {
    const std::string mount = "mount -t tmpfs -o size=8k tmpfs " + shell_quoted(folder);
    if (run_shell(std::string(candidate) + " sh -c " + shell_quoted(mount)).status == 0)
      return candidate;
  }
  return "";
}

bool ShardTest::slow_jobs_end() const {
  using clock = std::chrono::steady_clock;
  for (const auto until = clock::now() + std::chrono::seconds(30);
       slow_jobs_running() && clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return !slow_jobs_running();
}

}  // namespace common
