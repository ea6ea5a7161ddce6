// A private Slurm cluster for the tests; see slurm_cluster.hpp.
#include "tests/toolchain/slurm_cluster.hpp"

#include <fcntl.h>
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

constexpr const char* daemons[] = {"/usr/sbin/munged", "/usr/sbin/slurmctld", "/usr/sbin/slurmd"};
constexpr const char* clients[] = {"sbatch", "squeue", "scancel", "sinfo"};

std::string short_host_name() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  const std::string host = name;
  return host.substr(0, host.find('.'));
}

std::string last_line(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  return trimmed.substr(trimmed.rfind('\n') == std::string::npos ? 0 : trimmed.rfind('\n') + 1);
}

void write_conf(const std::string& dir, int port) {
  std::ofstream(dir + "/slurm.conf")
      << "ClusterName=shardtest\n"
      << "SlurmctldHost=" << short_host_name() << "(127.0.0.1)\n"
      << "SlurmctldPort=" << port << "\nSlurmdPort=" << port + 1 << "\n"
      << "AuthType=auth/munge\nCredType=cred/munge\n"
      << "AuthInfo=socket=" << dir << "/munge.socket\n"
      << "SlurmUser=root\nSlurmdUser=root\n"
      << "StateSaveLocation=" << dir << "/state\nSlurmdSpoolDir=" << dir << "/spool\n"
      << "SlurmctldPidFile=" << dir << "/slurmctld.pid\nSlurmdPidFile=" << dir << "/slurmd.pid\n"
      << "SlurmctldLogFile=" << dir << "/slurmctld.file\nSlurmdLogFile=" << dir << "/slurmd.file\n"
      << "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
      << "JobAcctGatherType=jobacct_gather/none\nAccountingStorageType=accounting_storage/none\n"
      << "JobCompType=jobcomp/none\nMpiDefault=none\n"
      << "SelectType=select/cons_tres\nSelectTypeParameters=CR_Core\n"
      << "SchedulerType=sched/backfill\nReturnToService=2\nSlurmdParameters=config_overrides\n"
      << "MinJobAge=5\nKillWait=2\nMessageTimeout=10\n"
      << "NodeName=shardnode NodeHostname=" << short_host_name()
      << " NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN\n"
      << "PartitionName=test Nodes=ALL Default=YES MaxTime=INFINITE State=UP\n";
}

}  // namespace

SlurmCluster::SlurmCluster() {
  for (const char* daemon : daemons) {
    if (access(daemon, X_OK) != 0) {
      missing_ = true;
      error_ = "slurm-wlm and munge are not installed (CI installs them)";
      return;
    }
  }
  for (const char* client : clients) {
    if (!on_path(client)) {
      missing_ = true;
      error_ = std::string(client) + " is not on PATH";
      return;
    }
  }
  if (geteuid() != 0) {
    missing_ = true;
    error_ = "slurmd runs jobs for their users, so these tests need root";
    return;
  }
  // High ports from the process id; the next pairs are tried when one is taken.
  const int base = 30000 + static_cast<int>(getpid() % 14000) * 2;
  for (int port = base; port < base + 8; port += 2) {
    if (start(port)) return;
    if (error_.find("already in use") == std::string::npos) return;
  }
}

bool SlurmCluster::start(int port) {
  stop();
  error_.clear();
  // Under the tests' temporary folder, unless the munge socket's path would not fit a socket
  // address (108 bytes with its end) there.
  std::string parent = temp_folder();
  if (parent.size() + std::string("/suite-slurm-XXXXXX/munge.socket").size() >= 100)
    parent = "/tmp";
  std::string pattern = parent + "/suite-slurm-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ = "cannot make a temporary directory";
    return false;
  }
  dir_ = pattern;
  chmod(dir_.c_str(), 0755);
  std::filesystem::create_directory(dir_ + "/state");
  std::filesystem::create_directory(dir_ + "/spool");
  const ProgramResult key = run_shell("head -c 1024 /dev/urandom > '" + dir_ +
                                      "/munge.key' && chmod 400 '" + dir_ + "/munge.key'");
  if (key.status != 0) {
    error_ = "cannot make the munge key";
    return false;
  }
  write_conf(dir_, port);

  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    error_ = "cannot make a pipe";
    return false;
  }
  const std::string keeper = program_path("slurm_keeper");
  std::vector<std::string> argv = {keeper, dir_};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> variables = {environment()};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind("SLURM_CONF=", 0) != 0) variables.push_back(*e);
  std::vector<char*> envp;
  for (auto& e : variables) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const int spawned =
      posix_spawn(&keeper_, keeper.c_str(), &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(ends[0]);
  pipe_ = ends[1];
  if (spawned != 0) {
    keeper_ = -1;
    error_ = "cannot start slurm_keeper";
    return false;
  }
  using clock = std::chrono::steady_clock;
  for (const auto until = clock::now() + std::chrono::seconds(60); clock::now() < until;) {
    if (waitpid(keeper_, nullptr, WNOHANG) == keeper_) {
      keeper_ = -1;
      error_ = "slurm_keeper ended at once";
      return false;
    }
    if (idle_within(0)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  error_ = "the node did not become idle within 60 s: slurmctld: " +
           last_line(read_file(dir_ + "/slurmctld.log")) +
           "; slurmd: " + last_line(read_file(dir_ + "/slurmd.log"));
  return false;
}

void SlurmCluster::stop() {
  if (pipe_ >= 0) close(pipe_);
  pipe_ = -1;
  if (keeper_ > 0) {
    using clock = std::chrono::steady_clock;
    int status = 0;
    for (const auto until = clock::now() + std::chrono::seconds(30);
         waitpid(keeper_, &status, WNOHANG) == 0;) {
      if (clock::now() > until) {
        kill(keeper_, SIGKILL);
        waitpid(keeper_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  keeper_ = -1;
  if (!dir_.empty()) std::filesystem::remove_all(dir_);
  dir_.clear();
}

SlurmCluster::~SlurmCluster() {
  stop();
}

std::string SlurmCluster::environment() const {
  return "SLURM_CONF=" + dir_ + "/slurm.conf";
}

bool SlurmCluster::idle_within(int seconds) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    if (run_shell(environment() + " sinfo -h -o %T").out == "idle\n") return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

std::string SlurmCluster::jobs() const {
  return run_shell(environment() + " squeue -h -o %i").out;
}

}  // namespace common
