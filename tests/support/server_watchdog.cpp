// server_watchdog FOLDER COMMAND [ARGUMENT]...: runs a test's server (COMMAND) so that it cannot
// outlive the test, in whatever way the test ends (kill -9 included), and removes the server's
// FOLDER (its keys, its configuration, its log) after it.
//
// The test starts the watchdog with standard input the read end of a pipe whose write end only
// the test holds (close-on-exec, so that no other child of the test inherits it), and descriptor
// 3 the FOLDER opened and locked (flock) by the test. The end of that pipe, when the test closes
// it or ends, is the watchdog's signal: it stops the server (TERM, then KILL after a second),
// kills every process left below it (as a child subreaper, it inherits the server's orphans: the
// sessions of an sshd, the jobs they ran), removes FOLDER and ends. The watchdog ends the same
// way, with the server's status, should the server end first.
//
// The lock on FOLDER lasts as long as the watchdog, so a folder whose lock is free belongs to
// no live run: the next run removes it (see tests/toolchain/ssh_server.cpp). The server gets the
// parent-death signal KILL, so it ends with the watchdog even if the watchdog itself is killed.
// INT, TERM and HUP are ignored here: a Ctrl-C to the test's process group ends the test, and
// the watchdog then cleans up after it.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

// The processes whose parent is this one (its children, adopted orphans included).
std::vector<pid_t> children() {
  std::vector<pid_t> found;
  const pid_t self = getpid();
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string text;
    std::getline(stat, text);
    // "pid (comm) state ppid ...": the command may hold spaces and parentheses.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == self)
      found.push_back(pid);
  }
  closedir(proc);
  return found;
}

void reap_all() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: server_watchdog FOLDER COMMAND [ARGUMENT]...\n");
    return 2;
  }
  const std::string folder = argv[1];
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(s, SIG_IGN);

  const pid_t watchdog = getpid();
  const pid_t server = fork();
  if (server < 0) return 2;
  if (server == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != watchdog) _exit(127);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(s, SIG_DFL);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    close(null);
    close(3);  // the lock stays with the watchdog alone
    execv(argv[2], argv + 2);
    _exit(127);
  }

  int status = 0;
  bool server_ended = false;
  for (;;) {
    pollfd entry{0, POLLIN, 0};
    if (poll(&entry, 1, 100) > 0) {
      char byte[64];
      const ssize_t n = read(0, byte, sizeof byte);
      if (n <= 0) break;  // the test has gone, or is done with the server
    }
    if (waitpid(server, &status, WNOHANG) == server) {
      server_ended = true;
      break;
    }
  }

  if (!server_ended) {
    kill(server, SIGTERM);
    const auto until = clock_type::now() + std::chrono::seconds(1);
    while (waitpid(server, &status, WNOHANG) == 0) {
      if (clock_type::now() > until) {
        kill(server, SIGKILL);
        waitpid(server, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // What is left below: each kill may hand its children to this process, so go round until
  // nothing is left. The bound is generous, for a loaded machine; the loop ends at once when
  // nothing is left.
  for (const auto until = clock_type::now() + std::chrono::seconds(30);
       clock_type::now() < until;) {
    reap_all();
    const std::vector<pid_t> left = children();
    if (left.empty()) break;
    for (const pid_t pid : left) kill(pid, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  reap_all();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
