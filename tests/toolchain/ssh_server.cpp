// A private sshd on loopback for the tests, under a watchdog; see ssh_server.hpp.
#include "tests/toolchain/ssh_server.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/program_run.hpp"

namespace common {

namespace {

// Debian's sshd, which must be started by its absolute path (it executes itself again).
constexpr const char* sshd_path = "/usr/sbin/sshd";
// Where Debian's sshd, run as root, expects its privilege separation directory.
constexpr const char* privilege_separation = "/run/sshd";
constexpr const char* folder_prefix = "sshd-";

std::string user_name() {
  const passwd* entry = getpwuid(geteuid());
  return entry != nullptr ? entry->pw_name : "root";
}

std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// The whole of an open file, from its start.
std::string read_fd(int fd) {
  std::string text;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, at);
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

// Removes every server folder under `parent` whose lock is free: its watchdog has gone, so its
// run was killed before it could clean up.
void remove_stale_folders(const std::string& parent) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
    if (!entry.path().filename().string().starts_with(folder_prefix)) continue;
    const int fd = open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) std::filesystem::remove_all(entry.path(), error);
    close(fd);
  }
}

// A new folder under `parent`, locked: the descriptor that holds the lock, or -1.
int make_locked_folder(const std::string& parent, std::string& path) {
  for (int tries = 0; tries < 100; ++tries) {
    std::string pattern = parent + "/" + folder_prefix + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return -1;
    const int fd = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    // A sweep of stale folders may have taken it between mkdtemp and the lock: then it is
    // gone, or about to be, and another name is tried.
    struct stat held {};
    struct stat named {};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 &&
        stat(pattern.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
      path = pattern;
      return fd;
    }
    close(fd);
  }
  return -1;
}

}  // namespace

std::string sshd_config(const std::string& dir, int port, const std::string& user, bool use_pam) {
  // One user, from loopback, with the one key made for the run and nothing else.
  std::ostringstream config;
  config << "Port " << port << "\nListenAddress 127.0.0.1\nHostKey " << dir << "/host_key\n"
         << "AllowUsers " << user << "@127.0.0.1\n"
         << "PermitRootLogin " << (user == "root" ? "prohibit-password" : "no") << "\n"
         << "AuthorizedKeysFile " << dir << "/authorized_keys\n"
         << "AuthorizedKeysCommand none\nAuthorizedPrincipalsFile none\n"
         << "AuthenticationMethods publickey\nPubkeyAuthentication yes\n"
         << "PasswordAuthentication no\nKbdInteractiveAuthentication no\n"
         << "HostbasedAuthentication no\nGSSAPIAuthentication no\n"
         << "PermitUserEnvironment no\nPidFile none\n"
         // Bash reads ~/.bashrc for a command over ssh only at shell level 1: at level 2 the
         // sessions run without the account's start-up files, which may be slow or print.
         << "SetEnv SHLVL=1\n"
         << "UsePAM " << (use_pam ? "yes" : "no") << "\n"
         << "StrictModes no\n"
         << "AllowTcpForwarding no\nAllowAgentForwarding no\nAllowStreamLocalForwarding no\n"
         << "PermitTunnel no\nX11Forwarding no\n"
         << "PrintMotd no\nUseDNS no\nMaxStartups 100\n"
         << "MaxSessions 100\nLogLevel ERROR\n";
  return config.str();
}

std::string SshServer::parent_folder() {
  if (const char* set = std::getenv("SUITE_TEST_SERVERS"); set != nullptr && *set != '\0')
    return set;
  const char* bin = std::getenv("SUITE_BIN_DIR");
  return std::string(bin != nullptr ? bin : ".") + "/test-servers";
}

SshServer::SshServer() {
  if (access(sshd_path, X_OK) != 0 || !on_path("ssh") || !on_path("ssh-keygen")) {
    missing_ = true;
    error_ = "openssh-server and openssh-client are not installed";
    return;
  }
  if (geteuid() == 0 && !std::filesystem::is_directory(privilege_separation)) {
    std::filesystem::create_directories(privilege_separation);
    chmod(privilege_separation, 0755);
  }
  std::error_code made;
  std::filesystem::create_directories(parent_folder(), made);
  remove_stale_folders(parent_folder());
  // A high port from the process id; the next few are tried when it is taken. Without PAM
  // first; with it where sshd refuses the login without (a locked account, for one).
  const int base = 20000 + static_cast<int>(getpid() % 20000) * 2;
  for (int port = base; port < base + 8; ++port) {
    bool listened = false;
    if (start(port, false, listened)) return;
    if (listened) {  // sshd listened, so the port is not the trouble
      start(port, true, listened);
      return;
    }
  }
}

bool SshServer::start(int port, bool use_pam, bool& listened) {
  stop();
  lock_ = make_locked_folder(parent_folder(), dir_);
  if (lock_ < 0) {
    error_ = "cannot make a folder in " + parent_folder();
    return false;
  }
  for (const char* key : {"host_key", "user_key"}) {
    const ProgramResult made =
        run_shell("ssh-keygen -q -t ed25519 -N '' -C shard-test -f " + dir_ + "/" + key);
    if (made.status != 0) {
      error_ = "ssh-keygen failed: " + made.err;
      stop();
      return false;
    }
  }
  std::filesystem::copy_file(dir_ + "/user_key.pub", dir_ + "/authorized_keys");
  // Any user may read the authorized keys (not list the folder), so that what keeps another
  // user out is the server's AllowUsers, not the folder's mode; the private keys stay 0600.
  chmod(dir_.c_str(), 0711);
  chmod((dir_ + "/authorized_keys").c_str(), 0644);
  const std::string user = user_name();
  const std::string config = dir_ + "/sshd_config";
  std::ofstream(config) << sshd_config(dir_, port, user, use_pam);
  const std::string host_key = read_file(dir_ + "/host_key.pub");
  std::ofstream(dir_ + "/known_hosts")
      << "[127.0.0.1]:" << port << " " << host_key.substr(0, host_key.rfind(' ')) << "\n";
  ssh_ = "ssh -F /dev/null -i " + dir_ + "/user_key -p " + std::to_string(port) +
         " -o IdentitiesOnly=yes -o BatchMode=yes -o StrictHostKeyChecking=yes"
         " -o UserKnownHostsFile=" +
         dir_ + "/known_hosts -o GlobalKnownHostsFile=/dev/null -o ConnectTimeout=30";

  // The log stays readable through this descriptor once the watchdog has removed the folder.
  const int log = open((dir_ + "/sshd.log").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int lifeline[2];
  if (log < 0 || pipe2(lifeline, O_CLOEXEC) != 0) {
    error_ = "cannot make the server's log or pipe";
    if (log >= 0) close(log);
    stop();
    return false;
  }
  const std::string watchdog = program_path("server_watchdog");
  std::vector<std::string> argv = {watchdog, dir_, sshd_path, "-D", "-e", "-f", config};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, lifeline[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, log, 2);
  posix_spawn_file_actions_adddup2(&actions, lock_, 3);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, watchdog.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(lifeline[0]);
  lifeline_ = lifeline[1];
  if (spawned != 0) {
    error_ = "cannot start " + watchdog;
    close(log);
    stop();
    return false;
  }
  watchdog_ = pid;
  using clock = std::chrono::steady_clock;
  ProgramResult last;
  for (const auto until = clock::now() + std::chrono::seconds(30); clock::now() < until;) {
    int status = 0;
    if (waitpid(watchdog_, &status, WNOHANG) == watchdog_) {
      watchdog_ = -1;
      error_ = "sshd ended at once: " + first_line(read_fd(log));
      close(log);
      stop();
      return false;
    }
    last = run_shell(ssh_ + " " + user + "@127.0.0.1 true");
    if (last.status == 0) {
      close(log);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  error_ = "sshd did not accept a login within 30 s: " + first_line(read_fd(log)) + " " +
           first_line(last.err);
  close(log);
  stop();
  listened = true;
  return false;
}

// The end of the pipe tells the watchdog to stop the server and remove the folder.
void SshServer::stop() {
  if (lifeline_ >= 0) close(lifeline_);
  lifeline_ = -1;
  if (watchdog_ > 0) waitpid(watchdog_, nullptr, 0);
  watchdog_ = -1;
  if (lock_ >= 0) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);  // in case the watchdog never started
    close(lock_);
  }
  lock_ = -1;
}

SshServer::~SshServer() {
  stop();
}

std::string SshServer::login(int slots) const {
  return std::to_string(slots) + "/" + ssh_ + " " + user_name() + "@127.0.0.1";
}

}  // namespace common
