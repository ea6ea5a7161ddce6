// Runs one of the suite's programs as a child process, for whole-program tests: standard input
// from a string, standard output into a pipe or a file, and the exit status.
#pragma once

#include <string>
#include <vector>

namespace common {

enum class OutputTo { pipe, file };

struct ProgramResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal number when killed by a signal
};

// The path of a built program: $SUITE_BIN_DIR/bin/<name>.
std::string program_path(const std::string& name);

// A file under the source tree of this build.
std::string source_path(const std::string& relative);

std::string read_file(const std::string& path);

ProgramResult run_program(const std::string& path, const std::vector<std::string>& args,
                          const std::string& input, OutputTo output = OutputTo::pipe);

// Peak resident memory of the program alone, in KiB, measured by the small `peak_memory`
// launcher (a child's own figure would include the pages of this test process it starts from).
long peak_memory_kib(const std::string& path, const std::string& input, ProgramResult& result);

// Runs a shell command line with `input` on its standard input (for nauty pipelines).
ProgramResult run_shell(const std::string& command, const std::string& input = "");

// Where tests put their temporary files: $TMPDIR (which every test gets inside its build tree,
// so that the suite writes nothing outside the clone), else /tmp.
std::string temp_folder();

// Whether a command is on PATH.
bool on_path(const std::string& command);

}  // namespace common
