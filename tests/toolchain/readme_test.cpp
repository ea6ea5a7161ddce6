// The README's examples run as printed: every indented line "$ command" is run from a folder
// laid out like the root of a clone after the quick start (build/release/bin, tools, examples),
// and what it writes, standard error included, must be the indented lines that follow it.
// Times ("0.254 s") may differ; nothing else may.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/masked_times.hpp"
#include "tests/support/program_run.hpp"

namespace common {
namespace {

struct Example {
  std::string command;
  std::string output;
};

std::vector<Example> readme_examples() {
  std::istringstream readme(read_file(source_path("README.md")));
  std::vector<Example> examples;
  bool in_example = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("    $ ", 0) == 0) {
      examples.push_back({line.substr(6), ""});
      in_example = true;
    } else if (in_example && line.rfind("    ", 0) == 0) {
      examples.back().output += line.substr(4) + "\n";
    } else {
      in_example = false;
    }
  }
  return examples;
}

TEST(Readme, ExamplesRunAsPrinted) {
  const std::vector<Example> examples = readme_examples();
  ASSERT_GE(examples.size(), 8u);
  const std::string bin = program_path("");
  const ProgramResult folder =
      run_shell("set -e; d=$(mktemp -d); mkdir -p \"$d/build/release\"; ln -s \"" +
                bin.substr(0, bin.size() - 1) + "\" \"$d/build/release/bin\"; ln -s \"" +
                source_path("tools") + "\" \"$d/tools\"; ln -s \"" + source_path("examples") +
                "\" \"$d/examples\"; echo \"$d\"");
  ASSERT_EQ(folder.status, 0);
  const std::string root = folder.out.substr(0, folder.out.size() - 1);
  for (const Example& e : examples) {
    if (e.command.find("nauty-") != std::string::npos && !on_path("nauty-geng")) continue;
    const ProgramResult r = run_shell("cd '" + root + "' && { " + e.command + "; } 2>&1");
    EXPECT_EQ(masked_times(r.out), masked_times(e.output)) << e.command;
  }
  run_shell("rm -rf '" + root + "'");
}

}  // namespace
}  // namespace common
