// Child processes for whole-program tests; see program_run.hpp.
#include "tests/support/program_run.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace common {

namespace {

// Starts programs as child processes and returns their output, error text and status. The public
// run functions build an argument list and share one routine, which feeds the input from a
// temporary file, collects errors in another, and takes standard output through a pipe or a file.
// Memory is measured by running the program under a helper that reports the figure on standard
// error. A missing setting, an unreadable file or a failed start throws std::runtime_error, while
// a child's own failure shows only in its status.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) throw std::runtime_error(std::string(name) + " is not set");
  return value;
}

// A temporary file that is removed when it goes out of scope.
struct TempFile {
  std::string path;
  int fd;
  TempFile() {
    std::string pattern = temp_folder() + "/suite-test-XXXXXX";
    // mkstemp replaces the X's in the string itself, so the path can be copied only afterwards.
    fd = mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    path = pattern;
  }
  ~TempFile() {
    close(fd);
    unlink(path.c_str());
  }
};

void write_all(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // One write may take only part of the data, so the loop goes on from what was accepted.
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0) throw std::runtime_error("write failed");
    done += static_cast<std::size_t>(n);
  }
}

std::string read_fd(int fd) {
  std::string data;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return data;
    data.append(buffer, static_cast<std::size_t>(n));
  }
}

ProgramResult run(const std::vector<std::string>& argv, const std::string& input, OutputTo output) {
  TempFile in, out_file, err;
  write_all(in.fd, input);
  int out_pipe[2] = {-1, -1};
  if (output == OutputTo::pipe && pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child opens the file anew by its path, since the parent's descriptor stands at the end
  // after writing. With the whole input on disk, neither side can block on feeding it.
  posix_spawn_file_actions_addopen(&actions, 0, in.path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output == OutputTo::pipe ? out_pipe[1] : out_file.fd,
                                   1);
  posix_spawn_file_actions_adddup2(&actions, err.fd, 2);
  if (output == OutputTo::pipe) posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  std::vector<char*> args;
  // posix_spawn wants mutable pointers and a null at the end; the strings stay owned by argv,
  // which outlives the call.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
  ProgramResult result;
  if (output == OutputTo::pipe) {
    // The parent's copy of the write end must go first, or the read would never see the end of the
    // data. The pipe is emptied before waitpid because a child facing a full pipe would never
    // exit.
    close(out_pipe[1]);
    result.out = read_fd(out_pipe[0]);
    close(out_pipe[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal reports 128 plus its number, as shells do: SIGKILL, 9, gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (output == OutputTo::file) result.out = read_file(out_file.path);
  result.err = read_file(err.path);
  return result;
}

}  // namespace

std::string program_path(const std::string& name) {
  return environment("SUITE_BIN_DIR") + "/bin/" + name;
}

std::string temp_folder() {
  const char* set = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return set != nullptr && *set != '\0' ? set : "/tmp";
}

std::string source_path(const std::string& relative) {
  return std::string(SUITE_SOURCE_DIR) + "/" + relative;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

ProgramResult run_program(const std::string& path, const std::vector<std::string>& args,
                          const std::string& input, OutputTo output) {
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  return run(argv, input, output);
}

long peak_memory_kib(const std::string& path, const std::string& input, ProgramResult& result) {
  result = run_program(program_path("peak_memory"), {path}, input, OutputTo::file);
  // The search starts before the final newline to find the one ahead of the last line. From
  // "a\n512\n" the figure is "512\n" and "a\n" remains as the program's own error text.
  const std::size_t last = result.err.find_last_of('\n', result.err.size() - 2);
  const std::string figure = result.err.substr(last == std::string::npos ? 0 : last + 1);
  result.err.resize(result.err.size() - figure.size());
  return std::stol(figure);
}

ProgramResult run_shell(const std::string& command, const std::string& input) {
  return run({"/bin/sh", "-c", command}, input, OutputTo::pipe);
}

bool on_path(const std::string& command) {
  return run_shell("command -v " + command + " >/dev/null").status == 0;
}

}  // namespace common
