// --progress on a clock the test sets: at most one report a second, then one at the finish;
// lines of their own off a terminal, one line rewritten in place on a terminal.
#include "common/evaluator/progress_report.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace common {
namespace {

using Clock = ProgressReport::Clock;
using std::chrono::milliseconds;

const Clock::time_point start{};

// Graphs done at these times (milliseconds), then the finish at `end`.
std::string reports(bool terminal, std::initializer_list<int> done, int end) {
  std::ostringstream err;
  ProgressReport progress("pellux", err, terminal, start);
  for (const int ms : done) progress.graph_done(start + milliseconds(ms));
  progress.finish(start + milliseconds(end));
  return err.str();
}

TEST(ProgressReport, AtMostOnceASecondThenAtTheFinish) {
  // Reports at 1000 (3 done) and 2500 (6 done), none between; the second second counts
  // from the first report, not from the start.
  EXPECT_EQ(reports(false, {10, 400, 1000, 1200, 1999, 2500, 2600}, 3000),
            "pellux: 3 graphs, 3 graphs/s, 1.000 s\n"
            "pellux: 6 graphs, 2 graphs/s, 2.500 s\n"
            "pellux: 7 graphs, 2 graphs/s, 3.000 s\n");
}

TEST(ProgressReport, EmptyRunReportsOnce) {
  EXPECT_EQ(reports(false, {}, 0), "pellux: 0 graphs, 0 graphs/s, 0.000 s\n");
}

TEST(ProgressReport, OnATerminalOneLineInPlace) {
  // The third report is shorter than the second: spaces cover the rest of it.
  std::ostringstream err;
  ProgressReport progress("pellux", err, true, start);
  for (int i = 0; i < 10; ++i) progress.graph_done(start + milliseconds(100));
  progress.graph_done(start + milliseconds(1000));  // 11 graphs, 11 graphs/s
  progress.graph_done(start + milliseconds(9000));  // 12 graphs, 1 graph/s: a shorter line
  progress.finish(start + milliseconds(9000));
  EXPECT_EQ(err.str(),
            "\rpellux: 11 graphs, 11 graphs/s, 1.000 s"
            "\rpellux: 12 graphs, 1 graphs/s, 9.000 s "
            "\rpellux: 12 graphs, 1 graphs/s, 9.000 s \n");
}

TEST(ProgressReport, ClearErasesTheLineForAnotherOne) {
  std::ostringstream err;
  ProgressReport progress("m", err, true, start);
  progress.graph_done(start + milliseconds(1000));
  progress.clear();
  err << "m: graph 1: reason\n";
  progress.clear();  // nothing in place: nothing to erase
  progress.finish(start + milliseconds(2000));
  const std::string line = "m: 1 graphs, 1 graphs/s, 1.000 s";
  EXPECT_EQ(err.str(), "\r" + line + "\r" + std::string(line.size(), ' ') + "\r" +
                           "m: graph 1: reason\n" + "\rm: 1 graphs, 0 graphs/s, 2.000 s\n");
}

}  // namespace
}  // namespace common
