// Runs a program with its standard error on a pseudo-terminal, for the reports that differ on
// a terminal: standard input from a string, standard output into a file.
#pragma once

#include <string>
#include <vector>

#include "tests/support/program_run.hpp"

namespace common {

// Whether this machine gives out pseudo-terminals (a container may have none).
bool pseudo_terminals_available();

// `err` holds the bytes as written (no newline translation by the terminal).
ProgramResult run_with_terminal_err(const std::string& path, const std::vector<std::string>& args,
                                    const std::string& input);

}  // namespace common
