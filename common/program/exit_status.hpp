// Exit statuses of the programs. A run stopped by SIGINT, SIGTERM or SIGHUP ends by that signal
// (the shell reports 128 + its number), after every finished line is written.
#pragma once

namespace common {

inline constexpr int status_end = 0;          // the input ended cleanly
inline constexpr int status_bad_input = 1;    // an input fault or a refused header
inline constexpr int status_failed_test = 2;  // a test of the scan failed
inline constexpr int status_io_failure = 3;   // standard input or output failed

}  // namespace common
