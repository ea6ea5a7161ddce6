// A private sshd on 127.0.0.1 for the remote runs of the shard tool: its own host key, a client
// key pair and a known-hosts file made for the run in a folder of its own, a high port, and the
// ssh command line that trusts only that host key. Nothing listens beyond loopback, and the
// server lets in one user with one key: the user the test runs as (root only when the test runs
// as root), with the key made for it.
//
// The server cannot outlive the test: it runs under server_watchdog (tests/support), which
// stops it, kills whatever it left running and removes its folder, keys included, when the test
// ends in any way, kill -9 included. The folders live in $SUITE_TEST_SERVERS, else in
// test-servers/ of the build tree; a folder whose watchdog has gone (its lock is free) is
// removed by the next server's start.
#pragma once

#include <sys/types.h>

#include <string>

namespace common {

class SshServer {
 public:
  // Starts sshd; `error()` says why when it could not, `missing()` when openssh-server or the
  // client is plainly not installed.
  SshServer();
  ~SshServer();
  SshServer(const SshServer&) = delete;
  SshServer& operator=(const SshServer&) = delete;

  bool running() const { return watchdog_ > 0; }
  const std::string& error() const { return error_; }
  bool missing() const { return missing_; }

  // The server's folder, removed with it: the tests may keep their own files there too.
  const std::string& folder() const { return dir_; }

  // The client command with its options, and the sshlogin for GNU parallel:
  // "<slots>/ssh <options> user@127.0.0.1".
  const std::string& ssh() const { return ssh_; }
  std::string login(int slots) const;

  // Where the servers' folders go.
  static std::string parent_folder();

 private:
  // One try on `port`: a fresh folder, keys and configuration, and the server under its
  // watchdog. Sets `listened` when sshd ran but accepted no login.
  bool start(int port, bool use_pam, bool& listened);
  void stop();

  std::string dir_;
  std::string ssh_;  // the client command with its options
  std::string error_;
  bool missing_ = false;
  int lock_ = -1;      // the folder, locked while the server lives
  int lifeline_ = -1;  // the write end of the watchdog's pipe
  pid_t watchdog_ = -1;
};

// The sshd_config of a test server in `dir` on `port` for `user` alone.
std::string sshd_config(const std::string& dir, int port, const std::string& user, bool use_pam);

}  // namespace common
