// The whole `main` of a checker: the common options, then both searches.
#pragma once

#include <cassert>
#include <iostream>
#include <string>

#include "checkers/check.hpp"
#include "common/program/command_line.hpp"
#include "common/program/exit_status.hpp"
#include "common/program/standard_output.hpp"

namespace checkers {

// The --help text of a checker, within 80 columns; `what` (at most 50 characters) says how it
// completes the stubs.
inline std::string checker_usage(const std::string& name, const std::string& what) {
  assert(what.size() <= 50);
  return "Usage: " + name + " [OPTION]\n" +
         "Score every completion of every two-centre configuration\n(" + what +
         ") and write two report lines,\ndisjoint leaves then a shared leaf, of nine fields:\n"
         "  shared_leaf best_num best_den graphs cases proper_num proper_den\n"
         "  best_stubs best_mask\n"
         "with both fractions in lowest terms. Nothing is read.\n"
         "\n"
         "Options:\n"
         "  -h, --help     display this help and exit\n"
         "      --version  output version information and exit\n"
         "\n"
         "Exit status:\n"
         "  0  the run ended; should the check \"w>=o && o>=0\" ever fail, the process\n"
         "     aborts with the standard assertion message instead\n"
         "  3  standard output could not be written\n";
}

template <Variant variant>
int checker_main(int argc, const char* const* argv, const char* name, const char* what) {
  const std::string usage = checker_usage(name, what);
  const common::ProgramInfo info{name, usage.c_str(), false};
  common::StandardOutput output;
  common::Options options;
  const auto parsed = common::parse_command_line(argc, argv, info, options, std::cout, std::cerr);
  const int status = parsed ? *parsed : run_both_searches<variant>();
  return output.finish() ? status : common::status_io_failure;
}

}  // namespace checkers
