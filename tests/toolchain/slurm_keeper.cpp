// Keeps a test's Slurm daemons: starts munged, slurmctld and slurmd on the configuration in its
// folder, each killed by the kernel should the keeper die, and once its standard input closes
// (the test ended, or died and the kernel closed its end of the pipe) ends them, every process
// they started and every process started with this cluster's SLURM_CONF (the test's clients:
// the tool, sbatch), then removes the folder. As a subreaper it inherits what the daemons
// leave behind (slurmstepd and the jobs' processes), so nothing outlives it.
//   slurm_keeper <folder>     with SLURM_CONF set, standard input the test's pipe
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

pid_t start(const std::string& log, const std::vector<std::string>& command) {
  const pid_t keeper = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != keeper) _exit(1);  // the keeper died before the line above
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (out < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(1);
  std::vector<char*> argv;
  for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// The processes whose parent is this one.
std::vector<pid_t> children() {
  std::vector<pid_t> found;
  const std::string me = std::to_string(getpid());
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (const dirent* entry = readdir(proc)) {
    const std::string name = entry->d_name;
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::FILE* stat = std::fopen(("/proc/" + name + "/stat").c_str(), "r");
    if (stat == nullptr) continue;
    char text[512] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, stat);
    std::fclose(stat);
    // pid (comm) state ppid ...; comm may hold spaces and parentheses, so read after the last.
    const std::string line(text, length);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 4 > line.size()) continue;
    const std::size_t begin = line.find(' ', close + 3);
    if (begin == std::string::npos) continue;
    const std::size_t end = line.find(' ', begin + 1);
    if (line.substr(begin + 1, end - begin - 1) == me) found.push_back(std::stoi(name));
  }
  closedir(proc);
  return found;
}

// Every other process whose environment holds `variable` (NAME=value).
std::vector<pid_t> started_with(const std::string& variable) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (const dirent* entry = readdir(proc)) {
    const std::string name = entry->d_name;
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    if (pid == getpid()) continue;
    std::FILE* environ_file = std::fopen(("/proc/" + name + "/environ").c_str(), "r");
    if (environ_file == nullptr) continue;
    std::string text(1 << 16, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), environ_file));
    std::fclose(environ_file);
    for (std::size_t begin = 0, end; begin < text.size(); begin = end + 1) {
      end = text.find('\0', begin);
      if (end == std::string::npos) end = text.size();
      if (text.compare(begin, end - begin, variable) == 0) {
        found.push_back(pid);
        break;
      }
    }
  }
  closedir(proc);
  return found;
}

void reap() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

// TERM to the daemons, a moment to end, then KILL to every child until none is left (each
// kill hands the keeper the grandchildren of the one killed).
void end_everything(const std::vector<pid_t>& daemons, const std::string& variable) {
  for (int round = 0; round < 50; ++round) {
    std::vector<pid_t> clients = started_with(variable);
    std::erase_if(clients, [&](pid_t pid) {
      return std::find(daemons.begin(), daemons.end(), pid) != daemons.end();
    });
    if (clients.empty()) break;
    for (const pid_t pid : clients) kill(pid, SIGKILL);
    reap();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (const pid_t pid : daemons) kill(pid, SIGTERM);
  for (int i = 0; i < 20 && !children().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    reap();
  }
  for (int round = 0; round < 200; ++round) {
    reap();
    const std::vector<pid_t> left = children();
    if (left.empty()) return;
    for (const pid_t pid : left) kill(pid, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::getenv("SLURM_CONF") == nullptr) {
    std::fputs("usage: SLURM_CONF=<conf> slurm_keeper <folder>\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  signal(SIGPIPE, SIG_IGN);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_IGN);  // the pipe decides
  std::vector<pid_t> daemons = {
      start(folder + "/munged.log",
            {"/usr/sbin/munged", "-F", "--force", "--key-file=" + folder + "/munge.key",
             "--socket=" + folder + "/munge.socket", "--pid-file=" + folder + "/munged.pid",
             "--seed-file=" + folder + "/munged.seed", "--log-file=" + folder + "/munged.file"})};
  // The Slurm daemons authenticate through munged from their first message on.
  for (int i = 0; i < 200 && !std::filesystem::exists(folder + "/munge.socket"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  daemons.push_back(start(folder + "/slurmctld.log", {"/usr/sbin/slurmctld", "-D", "-i"}));
  daemons.push_back(start(folder + "/slurmd.log", {"/usr/sbin/slurmd", "-D", "-N", "shardnode"}));
  char byte = 0;
  for (;;) {
    const ssize_t got = read(0, &byte, 1);
    if (got == 0 || (got < 0 && errno != EINTR)) break;
  }
  end_everything(daemons, std::string("SLURM_CONF=") + std::getenv("SLURM_CONF"));
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
