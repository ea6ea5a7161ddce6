// The README's examples: every indented line "$ command" with the indented lines after it (what
// it writes, standard error included) and the heading it stands under, run in order from a
// folder laid out like the root of a clone after the quick start (build/release/bin, tools,
// examples). Times ("0.254 s") may differ; nothing else may.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/masked_times.hpp"
#include "tests/support/program_run.hpp"

namespace common {

struct ReadmeExample {
  std::string command;
  std::string output;
  std::string heading;  // the last heading line above it, without its '#'s
};

inline std::vector<ReadmeExample> readme_examples() {
  std::istringstream readme(read_file(source_path("README.md")));
  std::vector<ReadmeExample> examples;
  std::string heading;
  bool in_example = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("#", 0) == 0) heading = line.substr(line.find_first_not_of("# "));
    if (line.rfind("    $ ", 0) == 0) {
      examples.push_back({line.substr(6), "", heading});
      in_example = true;
    } else if (in_example && line.rfind("    ", 0) == 0) {
      examples.back().output += line.substr(4) + "\n";
    } else {
      in_example = false;
    }
  }
  return examples;
}

// Runs the examples that `chosen` accepts, in order, from one such folder, with `environment`
// (NAME=value words) exported; those naming nauty are left out where nauty is missing, and those
// that render with Graphviz's dot where it is missing.
inline void run_readme_examples(const std::function<bool(const ReadmeExample&)>& chosen,
                                const std::string& environment = "") {
  const std::string bin = program_path("");
  const ProgramResult folder =
      run_shell("set -e; d=$(mktemp -d); mkdir -p \"$d/build/release\"; ln -s \"" +
                bin.substr(0, bin.size() - 1) + "\" \"$d/build/release/bin\"; ln -s \"" +
                source_path("tools") + "\" \"$d/tools\"; ln -s \"" + source_path("examples") +
                "\" \"$d/examples\"; echo \"$d\"");
  ASSERT_EQ(folder.status, 0);
  const std::string root = folder.out.substr(0, folder.out.size() - 1);
  for (const ReadmeExample& e : readme_examples()) {
    if (!chosen(e)) continue;
    if (e.command.find("nauty-") != std::string::npos && !on_path("nauty-geng")) continue;
    if (e.command.rfind("dot ", 0) == 0 && !on_path("dot")) continue;
    const std::string exports = environment.empty() ? "" : "export " + environment + "; ";
    const ProgramResult r = run_shell(exports + "cd '" + root + "' && { " + e.command + "; } 2>&1");
    EXPECT_EQ(masked_times(r.out), masked_times(e.output)) << e.command;
  }
  run_shell("rm -rf '" + root + "'");
}

}  // namespace common
