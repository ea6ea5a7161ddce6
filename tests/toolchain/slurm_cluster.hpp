// A private Slurm cluster of one node for the tests: munged with its own key and socket,
// slurmctld and slurmd on 127.0.0.1 with their own slurm.conf, high ports, and their state,
// spool and logs in a temporary folder (under $TMPDIR, as every test's files). A keeper process
// (slurm_keeper) owns the daemons: it ends them, everything they started, and the folder when this
// object goes or the test dies.
#pragma once

#include <sys/types.h>

#include <string>

namespace common {

class SlurmCluster {
 public:
  // Starts the cluster and waits for its node to take jobs; `error()` says why when it could
  // not, `missing()` when Slurm or munge is not installed or the test cannot run slurmd.
  SlurmCluster();
  ~SlurmCluster();
  SlurmCluster(const SlurmCluster&) = delete;
  SlurmCluster& operator=(const SlurmCluster&) = delete;

  bool running() const { return keeper_ > 0 && error_.empty(); }
  bool missing() const { return missing_; }
  const std::string& error() const { return error_; }

  // "SLURM_CONF=<its slurm.conf>", for env in front of a command.
  std::string environment() const;

  // The array jobs the cluster still knows (squeue), one line each; "" when none.
  std::string jobs() const;

  // Waits up to `seconds` for the node to be idle (no job, none completing); whether it is.
  bool idle_within(int seconds) const;

 private:
  bool start(int port);
  void stop();

  std::string dir_;
  std::string error_;
  bool missing_ = false;
  pid_t keeper_ = -1;
  int pipe_ = -1;  // the write end the keeper watches
};

}  // namespace common
