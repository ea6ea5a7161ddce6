// What the shard-graphs tests share: a scratch folder (also the tool's TMPDIR, so that what a
// run leaves behind shows), graph6 families from nauty, and the tool's command lines.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_run.hpp"

namespace common {

// A word for /bin/sh: single quotes, each ' written as '\''.
std::string shell_quoted(const std::string& word);

// Every biconnected graph on 7 vertices with at most 14 edges (391 graph6 lines).
const std::string& family_graphs();

std::string line_range(const std::string& text, std::size_t first, std::size_t count);
std::size_t line_count(const std::string& text);

// A summary line without its time (", T s,"), which differs from run to run.
std::string untimed(const std::string& err);

// Equal texts, or the first line where they part.
::testing::AssertionResult same_text(const std::string& actual, const std::string& expected);

class ShardTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file in the scratch folder and returns its absolute path.
  std::string write(const std::string& name, const std::string& text, bool executable = false);

  // A shell script in the scratch folder that stands in for PROGRAM.
  std::string fake_program(const std::string& name, const std::string& body) {
    return write(name, "#!/bin/sh\n" + body + "\n", true);
  }

  // Runs the tool from the scratch folder with `args`, standard output redirected as given
  // (or captured), under `environment` (NAME=value words for env).
  ProgramResult tool(const std::vector<std::string>& args, const std::string& redirect = "",
                     const std::string& environment = "");

  // The output of one single run of `program` over a graph6 file.
  ProgramResult single(const std::string& file, const std::string& program = "pellux");

  // A stand-in for a long chunk: it marks its start, writes a line every 0.2 s as a program
  // working through its graphs does, and would mark its end after a minute.
  std::string slow_program();

  // Starts the tool with `args` in a process group of its own (the stop signals at their
  // defaults, as from a terminal), calls `stop` with its process id once a job of the slow
  // program runs, and waits for the tool's end. `variable` is one NAME=value for it, or "".
  ProgramResult run_and_stop(const std::vector<std::string>& args,
                             const std::function<void(pid_t)>& stop,
                             const std::string& variable = "");

  // Whether the slow program left a mark "started" or "late".
  bool marked(const std::string& what) const;

  // Whether a process whose command line names the slow program is still there.
  bool slow_jobs_running() const;

  // Whether those processes are gone within 30 s: a job told to end by a signal may still be on
  // its way out when the tool has ended, while one left running works on for a minute.
  bool slow_jobs_end() const;

  // A command prefix (unshare) that runs a command in a mount namespace of its own, where it may
  // mount a small tmpfs on `folder`; "" where this machine allows none.
  static std::string mount_namespace(const std::string& folder);

  // What the runs left in the tool's temporary folder.
  std::vector<std::string> leftovers() const;

  // Where the scratch folder is made (a subclass may choose another before SetUp).
  std::string scratch_parent_ = temp_folder();
  std::string dir_;
  std::string tmp_;
  std::string tool_;
};

}  // namespace common
