// Standard error on a pseudo-terminal; see terminal_run.hpp.
#include "tests/support/terminal_run.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace common {

namespace {

// The terminal side, with output processing off so that "\n" stays "\n".
int open_terminal(int& controller) {
  // Both descriptors pass to the caller, the controller through the reference, and the caller
  // closes them. O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the
  // test process.
  controller = posix_openpt(O_RDWR | O_NOCTTY);
  if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0)
    throw std::runtime_error("no pseudo-terminal");
  const int terminal = open(ptsname(controller), O_RDWR | O_NOCTTY);
  if (terminal < 0) throw std::runtime_error("cannot open the pseudo-terminal");
  termios modes{};
  tcgetattr(terminal, &modes);
  // With OPOST left on, a terminal commonly writes "\n" as "\r\n", and comparisons with the
  // program's own bytes would fail.
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tcsetattr(terminal, TCSANOW, &modes);
  return terminal;
}

// mkstemp replaces the X's in place and creates the file, so the returned name already exists; the
// caller unlinks it.
std::string temp_path() {
  std::string pattern = temp_folder() + "/suite-terminal-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  return pattern;
}

}  // namespace

bool pseudo_terminals_available() {
  const int controller = posix_openpt(O_RDWR | O_NOCTTY);
  if (controller < 0) return false;
  close(controller);
  return true;
}

ProgramResult run_with_terminal_err(const std::string& path, const std::vector<std::string>& args,
                                    const std::string& input) {
  const std::string in_path = temp_path(), out_path = temp_path();
  {
    FILE* in = std::fopen(in_path.c_str(), "wb");
    std::fwrite(input.data(), 1, input.size(), in);
    std::fclose(in);
  }
  int controller = -1;
  const int terminal = open_terminal(controller);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  // There is no O_CREAT: the open relies on temp_path having created the file.
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_adddup2(&actions, terminal, 2);
  posix_spawn_file_actions_addclose(&actions, controller);
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  // The pointers lead into the strings of `argv`, so they are taken only once it has its final
  // size; growing it later would leave them dangling.
  for (auto& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy has to go before the read loop: while it is open the terminal side still has
  // a holder, and the loop would not end when the child does.
  close(terminal);
  if (spawned != 0) throw std::runtime_error("cannot start " + path);
  ProgramResult result;
  // Read until the child's side closes (EIO), so that it never blocks on a full terminal.
  char buffer[4096];
  for (ssize_t n; (n = read(controller, buffer, sizeof buffer)) > 0;)
    result.err.append(buffer, static_cast<std::size_t>(n));
  close(controller);
  int status = 0;
  // Waiting comes after the drain, since a child blocked on a full terminal would not exit. The
  // output file is read after the wait, when the program has finished writing it.
  waitpid(pid, &status, 0);
  // An exit with 3 gives 3; a death by SIGKILL (9) gives 128 + 9 = 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = read_file(out_path);
  unlink(in_path.c_str());
  unlink(out_path.c_str());
  return result;
}

}  // namespace common
