// The --progress reports; see progress_report.hpp.
#include "common/evaluator/progress_report.hpp"

#include <cmath>

#include "common/evaluator/run_summary.hpp"

namespace common {

void ProgressReport::graph_done(Clock::time_point now) {
  ++done_;
  // `last_` begins at the start time and moves only in `write`, so the first report comes no
  // sooner than one second into the run.
  if (now - last_ >= std::chrono::seconds(1)) write(now, false);
}

void ProgressReport::clear() {
  if (!terminal_ || shown_ == 0) return;
  *err_ << '\r' + std::string(shown_, ' ') + '\r' << std::flush;
  shown_ = 0;
}

void ProgressReport::finish(Clock::time_point now) {
  write(now, true);
}

std::string ProgressReport::text(Clock::duration elapsed) const {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  // Whole graphs per second, rounded down: 7 graphs in 2 s give 3. With no time elapsed the rate
  // is 0, which avoids a division by zero.
  const double rate = seconds > 0 ? std::floor(static_cast<double>(done_) / seconds) : 0;
  return program_ + ": " + std::to_string(done_) + " graphs, " +
         std::to_string(static_cast<std::int64_t>(rate)) + " graphs/s, " + seconds_text(seconds) +
         " s";
}

void ProgressReport::write(Clock::time_point now, bool last) {
  last_ = now;
  const std::string line = text(now - start_);
  if (!terminal_) {
    *err_ << line + '\n' << std::flush;
    return;
  }
  // Spaces cover what is left of a longer line before it.
  const std::size_t pad = shown_ > line.size() ? shown_ - line.size() : 0;
  *err_ << '\r' + line + std::string(pad, ' ') + (last ? "\n" : "") << std::flush;
  // The padding counts as shown, so `clear` blanks the full width: a 40-character line over one of
  // 45 keeps 45. After the final newline nothing is left in place, and a later `clear` does
  // nothing.
  shown_ = last ? 0 : line.size() + pad;
}

}  // namespace common
