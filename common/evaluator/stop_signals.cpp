// The stop-signal handler, its flag and the grace; see stop_signals.hpp.
#include "common/evaluator/stop_signals.hpp"

#include <time.h>

#include <cerrno>
#include <cstdlib>

namespace common {

namespace {

volatile std::sig_atomic_t received = 0;
volatile std::sig_atomic_t grace_over = 0;

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

// The grace: the first expiry after the first stop signal, then the repeats.
constexpr long grace_ns = 700'000'000;
constexpr long repeat_ns = 50'000'000;

timer_t grace_timer;
volatile std::sig_atomic_t have_grace_timer = 0;

// Only async-signal-safe calls: signal, raise and timer_settime; errno is kept.
extern "C" void on_stop_signal(int signal) {
  const int saved = errno;
  // A second stop signal: the action's mask blocks it while this handler runs, so the raised
  // signal stays pending and ends the process by default action once the handler returns.
  if (received != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    errno = saved;
    return;
  }
  received = signal;
  if (have_grace_timer != 0) {
    itimerspec grace_then_repeat{};
    // The repeats matter because an expiry that lands between two system calls interrupts neither;
    // the next one, 50 ms later, reaches a call that blocks after it.
    grace_then_repeat.it_value.tv_nsec = grace_ns;
    grace_then_repeat.it_interval.tv_nsec = repeat_ns;
    timer_settime(grace_timer, 0, &grace_then_repeat, nullptr);
  }
  errno = saved;
}

extern "C" void on_grace_timer(int) {
  grace_over = 1;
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
  // No SA_RESTART for either: a blocking read, write or wait returns EINTR.
  struct sigaction alarm_action {};
  alarm_action.sa_handler = on_grace_timer;
  sigemptyset(&alarm_action.sa_mask);
  alarm_action.sa_flags = 0;
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGALRM;
  // The handler goes in before the timer exists, since SIGALRM's default action would end the
  // process. The flag is set only when both calls succeed, so `on_stop_signal` never arms a timer
  // that was not created.
  if (sigaction(SIGALRM, &alarm_action, nullptr) == 0 &&
      timer_create(CLOCK_MONOTONIC, &event, &grace_timer) == 0)
    have_grace_timer = 1;
  // A signal mask survives exec, so SIGALRM may start out blocked and would then interrupt
  // nothing.
  sigset_t alarm_only;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  sigprocmask(SIG_UNBLOCK, &alarm_only, nullptr);

  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  // Blocks all three stop signals during the handler, so that another cannot come between its test
  // of `received` and the store.
  action.sa_mask = stop_signal_set();
  action.sa_flags = 0;
  for (const int signal : stop_signals) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

int stop_signal() {
  return received;
}

bool stop_grace_over() {
  return grace_over != 0;
}

void end_by_signal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  // A blocked signal would only stay pending after `raise`.
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace common
