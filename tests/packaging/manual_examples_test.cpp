// The EXAMPLES of the manual pages (packaging/man/<command>.h2m) run as printed: every
// line "$ command" between .nf and .fi, its roff escapes read back (\- is -, \e is \), runs in a
// folder of its own with the built programs first on PATH, and what it writes, standard error
// included, must be the lines that follow it; times ("0.254 s") may differ. An sbatch example
// needs a cluster: the job it wraps runs instead under sh, once for each task of its array, and
// each task must succeed and write a file of its own that is not empty.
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

std::string unescaped(const std::string& roff) {
  std::string text;
  for (std::size_t i = 0; i < roff.size(); ++i) {
    if (roff[i] == '\\' && i + 1 < roff.size() && (roff[i + 1] == '-' || roff[i + 1] == 'e')) {
      text += roff[i + 1] == '-' ? '-' : '\\';
      ++i;
    } else {
      text += roff[i];
    }
  }
  return text;
}

std::vector<Example> manual_examples(const std::string& program) {
  std::istringstream page(read_file(source_path("packaging/man/" + program + ".h2m")));
  std::vector<Example> examples;
  bool filled = true;
  for (std::string line; std::getline(page, line);) {
    if (line == ".nf" || line == ".fi") {
      filled = line == ".fi";
    } else if (!filled && line.starts_with("$ ")) {
      examples.push_back({unescaped(line.substr(2)), ""});
    } else if (!filled && !examples.empty()) {
      examples.back().output += unescaped(line) + "\n";
    }
  }
  return examples;
}

// `sbatch --array=A-B --wrap='JOB'` as each of its tasks would run JOB.
std::string array_tasks(const std::string& command) {
  const std::size_t array = command.find("--array=");
  const std::size_t wrap = command.find("--wrap='");
  if (array == std::string::npos || wrap == std::string::npos) return "false";
  const std::size_t dash = command.find('-', array + 8);
  const std::string first = command.substr(array + 8, dash - array - 8);
  const std::string last = command.substr(dash + 1, command.find(' ', dash) - dash - 1);
  const std::string job = command.substr(wrap + 8, command.rfind('\'') - wrap - 8);
  return "for r in $(seq " + first + " " + last + "); do SLURM_ARRAY_TASK_ID=$r sh -c '" + job +
         "' || exit 1; done; [ \"$(ls | wc -l)\" -eq $(seq " + first + " " + last +
         " | wc -l) ] && [ -z \"$(find . -empty)\" ]";
}

TEST(ManualPages, ExamplesRunAsPrinted) {
  const std::string bin = program_path("");
  for (const std::string program :
       {"dravon", "kelmar", "sorvin", "pellux", "morvane", "shard-graphs", "draw-result"}) {
    // The tools run from the source tree, the shard tool under GNU parallel.
    const bool tool = program == "shard-graphs" || program == "draw-result";
    if (program == "shard-graphs" && !on_path("parallel")) continue;
    const std::vector<Example> examples = manual_examples(program);
    EXPECT_FALSE(examples.empty()) << program;
    for (const Example& e : examples) {
      SCOPED_TRACE(e.command);
      if (e.command.find("nauty-") != std::string::npos && !on_path("nauty-geng")) continue;
      if (e.command.find("parallel ") != std::string::npos && !on_path("parallel")) continue;
      if (e.command.find("| dot ") != std::string::npos && !on_path("dot")) continue;
      const bool slurm = e.command.starts_with("sbatch ");
      // Appended piece by piece: GCC 12 at -O2 and above warns (-Wrestrict, wrongly) on the
      // insert that `"..." + std::string(...)` makes.
      std::string path = bin;
      if (tool) path.append(":").append(source_path("tools"));
      std::string command = "d=$(mktemp -d) && cd \"$d\" && { PATH='";
      command.append(path).append("':$PATH; ");
      command.append(slurm ? array_tasks(e.command) : e.command);
      command.append("; } 2>&1; s=$?; rm -rf \"$d\"; exit $s");
      const ProgramResult r = run_shell(command);
      EXPECT_EQ(r.status, 0) << r.out;
      if (!slurm) {
        EXPECT_EQ(masked_times(r.out), masked_times(e.output));
      }
    }
  }
}

}  // namespace
}  // namespace common
