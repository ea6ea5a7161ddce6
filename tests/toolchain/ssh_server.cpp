// A private sshd on loopback for the tests; see ssh_server.hpp.
#include "tests/toolchain/ssh_server.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "tests/support/program_run.hpp"

namespace common {

namespace {

// Debian's sshd, which must be started by its absolute path (it executes itself again).
constexpr const char* sshd_path = "/usr/sbin/sshd";
// Where Debian's sshd expects its privilege separation directory.
constexpr const char* privilege_separation = "/run/sshd";

std::string user_name() {
  const passwd* entry = getpwuid(geteuid());
  return entry != nullptr ? entry->pw_name : "root";
}

std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

}  // namespace

SshServer::SshServer() {
  if (access(sshd_path, X_OK) != 0 || !on_path("ssh") || !on_path("ssh-keygen")) {
    missing_ = true;
    error_ = "openssh-server and openssh-client are not installed";
    return;
  }
  std::string pattern = "/tmp/suite-sshd-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ = "cannot make a temporary directory";
    return;
  }
  dir_ = pattern;
  for (const char* key : {"host_key", "user_key"}) {
    const ProgramResult made =
        run_shell("ssh-keygen -q -t ed25519 -N '' -C shard-test -f " + dir_ + "/" + key);
    if (made.status != 0) {
      error_ = "ssh-keygen failed: " + made.err;
      return;
    }
  }
  std::filesystem::copy_file(dir_ + "/user_key.pub", dir_ + "/authorized_keys");
  if (!std::filesystem::is_directory(privilege_separation)) {
    if (geteuid() != 0) {
      error_ = std::string("sshd needs ") + privilege_separation + ", which only root can make";
      return;
    }
    std::filesystem::create_directories(privilege_separation);
    chmod(privilege_separation, 0755);
  }
  // A high port from the process id; the next few are tried when it is taken. Without PAM
  // first; with it where sshd refuses the login without (a locked account, for one).
  const int base = 20000 + static_cast<int>(getpid() % 20000) * 2;
  for (int port = base; port < base + 8; ++port) {
    if (start(port, false)) return;
    if (pid_ == 0) {  // sshd listened, so the port is not the trouble
      start(port, true);
      return;
    }
  }
}

// Sets pid_ to 0 when sshd ran but accepted no login, as opposed to ending at once.
bool SshServer::start(int port, bool use_pam) {
  const std::string p = std::to_string(port);
  std::ofstream(dir_ + "/sshd_config")
      << "Port " << p << "\nListenAddress 127.0.0.1\n"
      << "HostKey " << dir_ << "/host_key\n"
      << "AuthorizedKeysFile " << dir_ << "/authorized_keys\n"
      << "PidFile none\nPasswordAuthentication no\n"
      << "KbdInteractiveAuthentication no\nUsePAM " << (use_pam ? "yes" : "no") << "\n"
      << "StrictModes no\nPermitRootLogin prohibit-password\n"
      << "AllowTcpForwarding no\nX11Forwarding no\n"
      << "PrintMotd no\nUseDNS no\nMaxStartups 100\n"
      << "MaxSessions 100\nLogLevel ERROR\n";
  const std::string host_key = read_file(dir_ + "/host_key.pub");
  std::ofstream(dir_ + "/known_hosts")
      << "[127.0.0.1]:" << p << " " << host_key.substr(0, host_key.rfind(' ')) << "\n";
  ssh_ = "ssh -F /dev/null -i " + dir_ + "/user_key -p " + p +
         " -o IdentitiesOnly=yes -o BatchMode=yes -o StrictHostKeyChecking=yes"
         " -o UserKnownHostsFile=" +
         dir_ + "/known_hosts -o GlobalKnownHostsFile=/dev/null -o ConnectTimeout=30";

  const std::string log = dir_ + "/sshd.log";
  const std::string config = dir_ + "/sshd_config";
  std::vector<std::string> argv = {sshd_path, "-D", "-e", "-f", config};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, sshd_path, &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    error_ = "cannot start sshd";
    return false;
  }
  using clock = std::chrono::steady_clock;
  ProgramResult last;
  for (const auto until = clock::now() + std::chrono::seconds(30); clock::now() < until;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      error_ = "sshd ended at once: " + first_line(read_file(log));
      pid_ = -1;
      return false;
    }
    last = run_shell(ssh_ + " " + user_name() + "@127.0.0.1 true");
    if (last.status == 0) {
      pid_ = pid;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  error_ = "sshd did not accept a login within 30 s: " + first_line(read_file(log)) + " " +
           first_line(last.err);
  pid_ = 0;
  return false;
}

SshServer::~SshServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

std::string SshServer::login(int slots) const {
  return std::to_string(slots) + "/" + ssh_ + " " + user_name() + "@127.0.0.1";
}

}  // namespace common
