// The evaluator options' reports on standard error; see run_reports.hpp.
#include "common/evaluator/run_reports.hpp"

namespace common {

void write_explanation(const char* name, const Outcome& outcome, std::ostream& err) {
  std::string line = std::string(name) + ": ";
  if (outcome.graph > 0) line += "graph " + std::to_string(outcome.graph) + ": ";
  err << line + outcome.reason + '\n';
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

void RunReports::result(std::int64_t graph, const Weights& weights, const WinnerFields& fields) {
  ++lines_;
  if (options_.summary) {
    count_written();
    pending_.push_back({lines_, graph, winner_value(weights, fields)});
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

void RunReports::finish(const Outcome& outcome, Clock::time_point now) {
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
    make_room();
    count_written();
    *err_ << summary_.line(name_, std::chrono::duration<double>(now - start_).count()) + '\n';
  }
}

void RunReports::make_room() {
  out_->flush();
  err_->clear();
  if (progress_) progress_->clear();
}

void RunReports::count_written() {
  const std::int64_t written = written_ != nullptr ? written_->lines_written() : lines_;
  while (!pending_.empty() && pending_.front().line <= written) {
    summary_.result(pending_.front().graph, std::move(pending_.front().value));
    pending_.pop_front();
  }
}

}  // namespace common
