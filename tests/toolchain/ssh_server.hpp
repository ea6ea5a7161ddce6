// A private sshd on 127.0.0.1 for the remote runs of the shard tool: its own host key, a client
// key pair and a known-hosts file made for the run in a temporary folder, a high port, and the
// ssh command line that trusts only that host key. Nothing listens beyond loopback.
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

  bool running() const { return pid_ > 0; }
  const std::string& error() const { return error_; }
  bool missing() const { return missing_; }

  // The sshlogin for GNU parallel: "<slots>/ssh <options> user@127.0.0.1".
  std::string login(int slots) const;

 private:
  bool start(int port, bool use_pam);

  std::string dir_;
  std::string ssh_;  // the client command with its options
  std::string error_;
  bool missing_ = false;
  pid_t pid_ = -1;
};

}  // namespace common
