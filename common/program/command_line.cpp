// Parsing of the few options every program knows; see command_line.hpp.
#include "common/program/command_line.hpp"

#include <string_view>

#include "common/program/printable.hpp"

namespace common {

#ifndef SUITE_VERSION
#error "SUITE_VERSION is set by the build"
#endif
#ifndef SUITE_PACKAGE
#error "SUITE_PACKAGE is set by the build"
#endif
#if !defined(SUITE_COPYRIGHT) || !defined(SUITE_BUG_ADDRESS)
#error "SUITE_COPYRIGHT and SUITE_BUG_ADDRESS are set by the build"
#endif

// Turns the arguments into either options to run with or an exit status. parse_command_line walks
// them once from left to right, passes those it does not handle itself to evaluator_option if the
// program is an evaluator, and returns 1 at the first one refused or unknown. Help and version are
// only noted on the way and answered after the loop, so a bad argument anywhere takes precedence
// over them.
void print_version(const ProgramInfo& info, std::ostream& out) {
  out << info.name << " (" SUITE_PACKAGE ") " SUITE_VERSION "\n"
      << "Copyright (C) " SUITE_COPYRIGHT ".\n"
      << "License Apache-2.0: Apache License, Version 2.0\n"
         "<https://www.apache.org/licenses/LICENSE-2.0>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "It comes WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND.\n";
}

namespace {

enum class Parsed { taken, unknown, refused };

// Sets the evaluator option `arg` names; `unknown` when it names none, `refused` with `why` set
// when it is given twice or without its value.
Parsed evaluator_option(std::string_view arg, Options& options, std::string& why) {
  // Entry i here belongs to entry i of `names`, so a new flag goes at the same place in both.
  bool Options::*const flags[] = {&Options::explain,  &Options::keep_going, &Options::summary,
                                  &Options::progress, &Options::graph6,     &Options::values};
  constexpr std::string_view names[] = {"--explain",  "--keep-going", "--summary",
                                        "--progress", "--graph6",     "--values"};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    if (arg != names[i]) continue;
    options.*flags[i] = true;
    return Parsed::taken;
  }
  std::optional<std::string> Options::*const valued[] = {&Options::weights, &Options::worst};
  constexpr std::string_view prefixes[] = {"--weights=", "--worst="};
  for (std::size_t i = 0; i < std::size(prefixes); ++i) {
    // The prefix without its "=": a bare "--weights" is told that it needs a value instead of
    // being reported as unknown.
    const std::string_view name = prefixes[i].substr(0, prefixes[i].size() - 1);
    if (arg == name) {
      why = std::string(name) + " needs a value: " + std::string(prefixes[i]) + "...";
      return Parsed::refused;
    }
    if (!arg.starts_with(prefixes[i])) continue;
    // The optional records that the option was given, even with an empty value: a second
    // --weights= is refused after an empty first one.
    if (options.*valued[i]) {
      why = std::string(name) + " is given twice";
      return Parsed::refused;
    }
    options.*valued[i] = std::string(arg.substr(prefixes[i].size()));
    // Index 1 is --worst, so this test depends on the order of the two arrays. An empty --weights=
    // is accepted here.
    if (i == 1 && (options.*valued[i])->empty()) {
      why = "--worst= needs a file name";
      return Parsed::refused;
    }
    return Parsed::taken;
  }
  return Parsed::unknown;
}

}  // namespace

std::optional<int> parse_command_line(int argc, const char* const* argv, const ProgramInfo& info,
                                      Options& options, std::ostream& out, std::ostream& err) {
  bool help = false;
  bool version = false;
  bool operands_only = false;  // after "--"
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A lone "-" and an empty argument are operands too. After "--" so is everything, and an
    // evaluator then takes "--help" as a file.
    const bool operand = operands_only || arg == "-" || !arg.starts_with('-');
    // A program that is not an evaluator takes no operands: they fall through to the last branch
    // and are reported as unknown, as is "--".
    if (info.evaluator && operand) {
      options.files.emplace_back(arg);
    } else if (info.evaluator && arg == "--") {
      operands_only = true;
    } else if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else {
      std::string why;
      const Parsed parsed = info.evaluator ? evaluator_option(arg, options, why) : Parsed::unknown;
      if (parsed == Parsed::taken) continue;
      if (parsed == Parsed::refused) {
        err << info.name << ": " << printable(why) << " (see " << info.name << " --help)\n";
      } else {
        err << info.name << ": unknown argument '" << printable(arg) << "' (see " << info.name
            << " --help)\n";
      }
      return 1;
    }
  }
  // Tested before the version, so that with both options only the help is printed.
  if (help) {
    out << info.usage;
    // The build's setting; without one there is no such line.
    if (constexpr std::string_view bug_address = SUITE_BUG_ADDRESS; !bug_address.empty())
      out << "\nReport bugs to: " << bug_address << "\n";
    return 0;
  }
  if (version) {
    print_version(info, out);
    return 0;
  }
  return std::nullopt;
}

}  // namespace common
