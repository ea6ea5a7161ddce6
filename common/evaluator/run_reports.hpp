// What the evaluator options report on standard error as a run goes: with --explain each
// failed test's reason (and at the end an input fault's), with --progress the progress line,
// with --summary the closing line.
#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "common/evaluator/evaluator_driver.hpp"
#include "common/evaluator/progress_report.hpp"
#include "common/evaluator/run_summary.hpp"
#include "common/program/command_line.hpp"

namespace common {

// One line, `<name>: graph <position>: <reason>`, or `<name>: <reason>` for the weights.
void write_explanation(const char* name, const Outcome& outcome, std::ostream& err);

// What cut the run short, from its outcome as the run returned it (before a failed write of
// the end replaces it: all the input was evaluated then), the errno of a failed read of the
// input (0 if none) and the stop signal received (0 if none). A read that a stop signal
// interrupted (EINTR) was stopped by the signal.
Stop run_stop(const Outcome& outcome, int read_error, int signal);

class RunReports final : public RunObserver {
 public:
  using Clock = ProgressReport::Clock;

  // `out` is flushed before each line on `err`, so that a terminal shows both in order.
  RunReports(const ProgramInfo& info, const Options& options, std::ostream& out, std::ostream& err,
             bool err_is_terminal, Clock::time_point start);

  void result(std::int64_t graph, const Weights& weights, const WinnerFields& fields) override;
  void failed(std::int64_t graph, const std::string& why) override;

  // The end of the run: the reason it ended (unless empty: given already), the last progress
  // report, the summary, which names `stop`.
  void finish(const Outcome& outcome, const Stop& stop, Clock::time_point now);

 private:
  // Before a line of its own on `err`.
  void make_room();

  const char* name_;
  Options options_;
  std::ostream* out_;
  std::ostream* err_;
  Clock::time_point start_;
  RunSummary summary_;
  std::optional<ProgressReport> progress_;
};

}  // namespace common
