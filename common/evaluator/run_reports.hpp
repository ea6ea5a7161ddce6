// What the evaluator options report on standard error as a run goes: with --explain each
// failed test's reason (and at the end an input fault's), with --progress the progress line,
// with --summary the closing line. The summary counts the result lines that standard output
// took: a line held when the output failed, or given up at a stop, is not among them.
//
// Standard error is only told: a write to it that fails loses that line and nothing else (the
// stream is made good again before the next one), and never changes the status.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "common/evaluator/evaluator_driver.hpp"
#include "common/evaluator/progress_report.hpp"
#include "common/evaluator/run_summary.hpp"
#include "common/program/command_line.hpp"
#include "common/program/line_output.hpp"

namespace common {

// One line, `<name>: graph <position>: <reason>`, or `<name>: <reason>` for the weights.
void write_explanation(const char* name, const Outcome& outcome, std::ostream& err);

// What cut the run short, from its outcome as the run returned it (before a failed write
// replaces it), the errno of a failed read of the input and of a failed write of the output
// (0 for none), and the stop signal received (0 for none). A failed write comes first: the
// lines stop there. A read or a write that a stop signal cut off (EINTR) was stopped by it.
Stop run_stop(const Outcome& outcome, int read_error, int write_error, int signal);

class RunReports final : public RunObserver {
 public:
  using Clock = ProgressReport::Clock;

  // `out` is flushed before each line on `err`, so that a terminal shows both in order.
  // `written`, when given, is the buffer under `out`, which tells which lines it wrote; without
  // it every line counts as written.
  RunReports(const ProgramInfo& info, const Options& options, std::ostream& out, std::ostream& err,
             bool err_is_terminal, Clock::time_point start, const LineOutput* written = nullptr);

  void result(std::int64_t graph, const Weights& weights, const WinnerFields& fields,
              std::string_view line) override;
  void failed(std::int64_t graph, const std::string& why) override;

  // One line `<name>: <text>` whatever the options (a FILE that cannot be opened).
  void say(const std::string& text);

  // The end of the run: the reason it ended (unless empty: given already), the last progress
  // report, the summary, which names `stop` and the first graph whose line is not written.
  void finish(const Outcome& outcome, const Stop& stop, Clock::time_point now);

  // With --worst=FILE, once the lines are out: FILE gets the line of the first graph with the
  // smallest value among the lines written, and a newline (nothing when no graph has a line),
  // written whole or not at all. False when it cannot be written, which is said whatever the
  // options.
  bool keep_worst();

 private:
  // Before a line of its own on `err`.
  void make_room();
  // Moves the results whose lines are written into the summary.
  void count_written();

  struct Pending {
    std::int64_t line;  // 1-based among the lines of the run ("-" included)
    std::int64_t graph;
    WinnerValue value;
    std::string graph_line;  // for --worst, where it can be the smallest
  };

  const char* name_;
  Options options_;
  std::ostream* out_;
  std::ostream* err_;
  const LineOutput* written_;
  Clock::time_point start_;
  std::int64_t lines_ = 0;  // the lines the run has made
  std::deque<Pending> pending_;
  RunSummary summary_;
  std::optional<WinnerValue> least_;  // of every result so far, written or not (--worst)
  std::optional<ProgressReport> progress_;
};

}  // namespace common
