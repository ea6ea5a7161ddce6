// --progress: the graphs done, the graphs per second and the elapsed time on standard error, at
// most once a second and once more at the finish. On a terminal the report is one line
// rewritten in place (carriage return), ended by a newline at the finish; elsewhere each
// report is a line of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace common {

class ProgressReport {
 public:
  using Clock = std::chrono::steady_clock;

  ProgressReport(std::string program, std::ostream& err, bool terminal, Clock::time_point start)
      : program_(std::move(program)),
        err_(&err),
        terminal_(terminal),
        start_(start),
        last_(start) {}

  // One more graph done (with a result line or not); reports if a second has passed since the
  // last report.
  void graph_done(Clock::time_point now);

  // Erases the line in place, before another line goes to the same stream; the next report
  // writes it again. Nothing to do off a terminal.
  void clear();

  // The last report.
  void finish(Clock::time_point now);

  // "<program>: <N> graphs, <R> graphs/s, <E> s" after `elapsed`.
  std::string text(Clock::duration elapsed) const;

 private:
  void write(Clock::time_point now, bool last);

  std::string program_;
  std::ostream* err_;
  bool terminal_;
  Clock::time_point start_;
  Clock::time_point last_;  // of the last report, or the start
  std::int64_t done_ = 0;
  std::size_t shown_ = 0;  // characters of the line now in place on a terminal
};

}  // namespace common
