// The evaluator options' reports on standard error; see run_reports.hpp.
#include "common/evaluator/run_reports.hpp"

#include <cerrno>
#include <cstring>

#include "common/evaluator/whole_file.hpp"
#include "common/program/printable.hpp"

namespace common {

void write_explanation(const char* name, const Outcome& outcome, std::ostream& err) {
  std::string line = std::string(name) + ": ";
  if (outcome.graph > 0) line += "graph " + std::to_string(outcome.graph) + ": ";
  err << line + outcome.reason + '\n';
}

Stop run_stop(const Outcome& outcome, int read_error, int write_error, int signal) {
  using Cause = Stop::Cause;
  // A stop signal is the cause of the read or the write it cut off (EINTR).
  const auto cause_of = [signal](int error, Cause otherwise) {
    return error == EINTR && signal != 0 ? Stop{Cause::signal, signal} : Stop{otherwise};
  };
  // Lines lost: they stop where the output failed, whatever the input did.
  if (write_error != 0) return cause_of(write_error, Cause::write_error);
  switch (outcome.status) {
    case status_end:
    case status_failed_test:
      return {};
    case status_bad_input:
      return {Cause::bad_input, 0, outcome.graph == 0};
    case status_io_failure:
      return cause_of(read_error, read_error != 0 ? Cause::read_error : Cause::write_error);
    default:  // 128 + the signal, from the main loop
      return {Cause::signal, outcome.status - 128};
  }
}

RunReports::RunReports(const ProgramInfo& info, const Options& options, std::ostream& out,
                       std::ostream& err, bool err_is_terminal, Clock::time_point start,
                       const LineOutput* written)
    : name_(info.name),
      options_(options),
      out_(&out),
      err_(&err),
      written_(written),
      start_(start) {
  if (options.progress) progress_.emplace(info.name, err, err_is_terminal, start);
}

void RunReports::result(std::int64_t graph, const Weights& weights, const WinnerFields& fields,
                        std::string_view line) {
  ++lines_;
  if (options_.summary || options_.worst) {
    count_written();
    WinnerValue value = winner_value(weights, fields);
    // A graph can be the worst of the lines written only if no line before it has a value at
    // or below its own: those are written whenever it is.
    std::string kept;
    if (options_.worst && (!least_ || value_below(value, *least_))) {
      kept = line;
      least_ = value;
    }
    pending_.push_back({lines_, graph, std::move(value), std::move(kept)});
    if (written_ == nullptr) count_written();
  }
  if (progress_) {
    err_->clear();
    progress_->graph_done(Clock::now());
  }
}

void RunReports::failed(std::int64_t graph, const std::string& why) {
  if (options_.keep_going) ++lines_;  // the line "-"
  summary_.failed();
  if (options_.explain) {
    make_room();
    write_explanation(name_, {status_failed_test, graph, why}, *err_);
  }
  if (progress_) {
    err_->clear();
    progress_->graph_done(Clock::now());
  }
}

void RunReports::say(const std::string& text) {
  make_room();
  *err_ << std::string(name_) + ": " + text + '\n';
}

void RunReports::finish(const Outcome& outcome, const Stop& stop, Clock::time_point now) {
  // A failed test was explained when it happened; an empty reason was given already.
  if (options_.explain && outcome.status != status_failed_test && !outcome.reason.empty()) {
    make_room();
    write_explanation(name_, outcome, *err_);
  }
  if (progress_) {
    out_->flush();
    err_->clear();
    progress_->finish(now);
  }
  if (options_.summary) {
    // Line k is that of graph k (with --keep-going, or before a stop without it).
    summary_.stopped(stop, (written_ != nullptr ? written_->lines_written() : lines_) + 1);
    make_room();
    count_written();
    *err_ << summary_.line(name_, std::chrono::duration<double>(now - start_).count()) + '\n';
  }
}

bool RunReports::keep_worst() {
  if (!options_.worst) return true;
  count_written();
  const std::string& line = summary_.smallest_line();
  int error = 0;
  if (write_whole_file(*options_.worst, line.empty() ? line : line + '\n', error)) return true;
  say("--worst: " + printable(*options_.worst) + ": " + std::strerror(error));
  return false;
}

void RunReports::make_room() {
  out_->flush();
  err_->clear();
  if (progress_) progress_->clear();
}

void RunReports::count_written() {
  const std::int64_t written = written_ != nullptr ? written_->lines_written() : lines_;
  while (!pending_.empty() && pending_.front().line <= written) {
    summary_.result(pending_.front().graph, std::move(pending_.front().value),
                    std::move(pending_.front().graph_line));
    pending_.pop_front();
  }
}

}  // namespace common
