// SIGINT, SIGTERM and SIGHUP as requests to stop: the handler records the signal and starts the
// grace; the program stops at its next graph or wait for input, writes every finished line that
// standard output takes, and then ends by the same signal. A second stop signal ends the
// process at once.
//
// The grace bounds what a stop may wait for: 0.7 s after the first stop signal, and from then on
// every 50 ms, SIGALRM interrupts whatever system call blocks (a write to a full pipe whose
// reader takes nothing, say), and stop_grace_over() says so, so that the writer gives up. The
// program thus ends within a second of the signal even when its output is blocked.
#pragma once

#include <csignal>

namespace common {

// Installs the handler for each stop signal that is not ignored (nohup's SIGHUP stays ignored),
// and the grace's SIGALRM handler. Called first thing, before anything can block.
void install_stop_handlers();

// The first stop signal received, or 0.
int stop_signal();

// Whether the grace after the first stop signal has run out.
bool stop_grace_over();

// SIGINT, SIGTERM and SIGHUP, for blocking them around a wait.
const sigset_t& stop_signal_set();

// Ends the process by `signal` with its default action; exits with 128 + signal should the
// signal not end it.
[[noreturn]] void end_by_signal(int signal);

}  // namespace common
