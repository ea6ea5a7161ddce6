// The stop-signal handler and its flag; see stop_signals.hpp.
#include "common/evaluator/stop_signals.hpp"

#include <cstdlib>

namespace common {

namespace {

volatile std::sig_atomic_t received = 0;

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

// Only async-signal-safe calls: signal and raise.
extern "C" void on_stop_signal(int signal) {
  if (received != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  received = signal;
}

sigset_t make_stop_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : stop_signals) sigaddset(&set, signal);
  return set;
}

}  // namespace

const sigset_t& stop_signal_set() {
  static const sigset_t set = make_stop_set();
  return set;
}

void install_stop_handlers() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  action.sa_mask = stop_signal_set();
  action.sa_flags = 0;  // no SA_RESTART: a blocking read or wait returns EINTR
  for (const int signal : stop_signals) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

int stop_signal() {
  return received;
}

void end_by_signal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace common
