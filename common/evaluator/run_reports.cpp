// The evaluator options' reports on standard error; see run_reports.hpp.
#include "common/evaluator/run_reports.hpp"

#include <cerrno>

namespace common {

void write_explanation(const char* name, const Outcome& outcome, std::ostream& err) {
  std::string line = std::string(name) + ": ";
  if (outcome.graph > 0) line += "graph " + std::to_string(outcome.graph) + ": ";
  err << line + outcome.reason + '\n';
}

Stop run_stop(const Outcome& outcome, int read_error, int signal) {
  using Cause = Stop::Cause;
  switch (outcome.status) {
    case status_end:
    case status_failed_test:
      return {};
    case status_bad_input:
      return {Cause::bad_input, 0, outcome.graph == 0};
    case status_io_failure:
      if (read_error == 0) return {Cause::write_error};
      if (read_error == EINTR && signal != 0) return {Cause::signal, signal};
      return {Cause::read_error};
    default:  // 128 + the signal, from the main loop
      return {Cause::signal, outcome.status - 128};
  }
}

RunReports::RunReports(const ProgramInfo& info, const Options& options, std::ostream& out,
                       std::ostream& err, bool err_is_terminal, Clock::time_point start)
    : name_(info.name), options_(options), out_(&out), err_(&err), start_(start) {
  if (options.progress) progress_.emplace(info.name, err, err_is_terminal, start);
}

void RunReports::result(std::int64_t graph, const Weights& weights, const WinnerFields& fields) {
  if (options_.summary) summary_.result(graph, weights, fields);
  if (progress_) progress_->graph_done(Clock::now());
}

void RunReports::failed(std::int64_t graph, const std::string& why) {
  summary_.failed();
  if (options_.explain) {
    make_room();
    write_explanation(name_, {status_failed_test, graph, why}, *err_);
  }
  if (progress_) progress_->graph_done(Clock::now());
}

void RunReports::finish(const Outcome& outcome, const Stop& stop, Clock::time_point now) {
  // A failed test was explained when it happened; an empty reason was given already.
  if (options_.explain && outcome.status != status_failed_test && !outcome.reason.empty()) {
    make_room();
    write_explanation(name_, outcome, *err_);
  }
  if (progress_) {
    out_->flush();
    progress_->finish(now);
  }
  if (options_.summary) {
    summary_.stopped(stop);
    make_room();
    *err_ << summary_.line(name_, std::chrono::duration<double>(now - start_).count()) + '\n';
  }
}

void RunReports::make_room() {
  out_->flush();
  if (progress_) progress_->clear();
}

}  // namespace common
