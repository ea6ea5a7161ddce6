// The command-line conventions of every program: --help and --version on standard output with
// status 0, --explain where the program offers it, and one line on standard error with status 1
// for anything else. Without arguments a program behaves exactly as it does with none parsed.
#pragma once

#include <optional>
#include <ostream>

namespace common {

struct ProgramInfo {
  const char* name;
  const char* usage;  // the --help text, ending in a newline
  bool has_explain;   // whether --explain is an option of this program
};

struct Options {
  bool explain = false;
};

// Returns the exit status to end with at once (after --help, --version or a usage error),
// or nothing when the program should run with `options`.
std::optional<int> parse_command_line(int argc, const char* const* argv, const ProgramInfo& info,
                                      Options& options, std::ostream& out, std::ostream& err);

// The version of the suite, as `<name> <version>`.
void print_version(const ProgramInfo& info, std::ostream& out);

}  // namespace common
