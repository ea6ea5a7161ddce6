// Parsing of the few options every program knows; see command_line.hpp.
#include "common/command_line.hpp"

#include <string_view>

namespace common {

#ifndef SUITE_VERSION
#error "SUITE_VERSION is set by the build"
#endif

void print_version(const ProgramInfo& info, std::ostream& out) {
  out << info.name << ' ' << SUITE_VERSION << '\n';
}

// Scans every argument before acting on any, so the answer does not depend on their order. An
// unknown argument ends the scan at once with status 1, even after a --help: `--help --bogus`
// prints only the error line.
std::optional<int> parse_command_line(int argc, const char* const* argv, const ProgramInfo& info,
                                      Options& options, std::ostream& out, std::ostream& err) {
  // Only noted during the scan; nothing goes to `out` until all arguments are accepted.
  bool help = false;
  bool version = false;
  for (int i = 1; i < argc; ++i) {
    // The view refers to argv's own characters, so nothing is copied.
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      // Without has_explain the next test fails and --explain falls through to the
      // unknown-argument error.
      version = true;
    } else if (arg == "--explain" && info.has_explain) {
      // Written straight into the caller's options, so it stays set even if a later argument makes
      // the parse return 1.
      options.explain = true;
    } else {
      err << info.name << ": unknown argument '" << arg << "' (see " << info.name << " --help)\n";
      return 1;
    }
  }
  // Tested before `version`, so with both given only the usage text is printed.
  if (help) {
    out << info.usage;
    return 0;
  }
  if (version) {
    print_version(info, out);
    return 0;
  }
  // Reached with no arguments too: the loop starts at 1, past the program name, and `options`
  // keeps the caller's values.
  return std::nullopt;
}

}  // namespace common
