// SIGINT, SIGTERM and SIGHUP as requests to stop: the handler only records the signal; the
// program stops at its next graph or wait for input, writes every finished line, and then ends
// by the same signal. A second stop signal ends the process at once.
#pragma once

#include <csignal>

namespace common {

// Installs the handler for each stop signal that is not ignored (nohup's SIGHUP stays ignored).
void install_stop_handlers();

// The first stop signal received, or 0.
int stop_signal();

// SIGINT, SIGTERM and SIGHUP, for blocking them around a wait.
const sigset_t& stop_signal_set();

// Ends the process by `signal` with its default action; exits with 128 + signal should the
// signal not end it.
[[noreturn]] void end_by_signal(int signal);

}  // namespace common
