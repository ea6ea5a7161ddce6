// The whole `main` of a checker: the common options, then both searches.
#pragma once

#include <iostream>
#include <string>

#include "checkers/check.hpp"
#include "common/command_line.hpp"
#include "common/exit_status.hpp"
#include "common/standard_output.hpp"

// The --help text of a checker; `what` says how it completes the stubs.
inline std::string checker_usage(const std::string& name, const std::string& what) {
  return "Usage: " + name + " [--help | --version]\n\n" +
         "Reads nothing. Scores every completion of every two-centre configuration (" + what +
         ")\nand prints two report lines, disjoint leaves then a shared leaf, of nine fields:\n"
         "  shared_leaf best_num best_den graphs cases proper_num proper_den best_stubs best_mask\n"
         "with both fractions in lowest terms.\n\n"
         "Exit status: 0; 3 when standard output cannot be written; an assertion failure\n"
         "\"w>=o && o>=0\" aborts the process.\n";
}

template <Variant variant>
int checker_main(int argc, const char* const* argv, const char* name, const char* what) {
  const std::string usage = checker_usage(name, what);
  const ProgramInfo info{name, usage.c_str(), false};
  common::StandardOutput output;
  Options options;
  const auto parsed = parse_command_line(argc, argv, info, options, std::cout, std::cerr);
  const int status = parsed ? *parsed : run_both_searches<variant>();
  return output.finish() ? status : common::status_io_failure;
}
