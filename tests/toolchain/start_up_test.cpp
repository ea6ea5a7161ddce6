// The programs start without Highway's benchmark calibration: where the loaded Highway calls
// its timer-resolution measurement as it loads, the dynamic loader binds that call to the
// program's own definition (common/evaluator/highway_start.cpp), never to the library's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/program_run.hpp"

namespace common {

namespace {

constexpr const char* timer_resolution_symbol = "`_ZN3hwy8platform15TimerResolutionEv'";

// The loader's report of every symbol binding the program makes: LD_DEBUG, for this child alone.
ProgramResult run_with_bindings(const std::string& path) {
  setenv("LD_DEBUG", "bindings", 1);
  ProgramResult r = run_program(path, {}, "");
  unsetenv("LD_DEBUG");
  return r;
}

TEST(StartUp, HighwaysTimerCalibrationBindsToTheProgram) {
  for (const char* program : {"pellux", "morvane", "highway_target"}) {
    const std::string path = program_path(program);
    const ProgramResult r = run_with_bindings(path);
    ASSERT_EQ(r.status, 0) << program;
    int bindings = 0;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
      if (line.find(timer_resolution_symbol) == std::string::npos) continue;
      ++bindings;
      EXPECT_NE(line.find(" to " + path + " ["), std::string::npos) << program << ": " << line;
    }
    if (bindings == 0) GTEST_SKIP() << "this Highway measures no timer as it loads";
  }
}

}  // namespace

}  // namespace common
