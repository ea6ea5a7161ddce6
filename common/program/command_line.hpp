// The command-line conventions of every program: --help and --version on standard output with
// status 0, the evaluator options where the program offers them, and one line on standard
// error with status 1 for anything else. Without arguments a program behaves exactly as it
// does with none parsed.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace common {

struct ProgramInfo {
  const char* name;
  // The --help text, ending in a newline; --help adds a blank line and the GNU line naming
  // where to report bugs.
  const char* usage;
  // Whether --explain, --keep-going, --summary, --progress, --graph6, --values, --weights=,
  // --worst= and FILE operands are accepted.
  bool evaluator;
};

struct Options {
  bool explain = false;
  bool keep_going = false;
  bool summary = false;
  bool progress = false;
  bool graph6 = false;
  bool values = false;
  // --weights=TEXT, checked by the evaluator (four integers), and --worst=FILE.
  std::optional<std::string> weights;
  std::optional<std::string> worst;
  // The FILE operands in order, "-" for standard input; none: standard input alone. After
  // "--" every argument is a FILE.
  std::vector<std::string> files;
};

// Returns the exit status to end with at once (after --help, --version or a usage error),
// or nothing when the program should run with `options`.
std::optional<int> parse_command_line(int argc, const char* const* argv, const ProgramInfo& info,
                                      Options& options, std::ostream& out, std::ostream& err);

// The version in the GNU form: `<name> (<package>) <version>`, then the copyright line and
// the licence.
void print_version(const ProgramInfo& info, std::ostream& out);

}  // namespace common
