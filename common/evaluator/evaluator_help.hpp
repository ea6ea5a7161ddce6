// The parts of the evaluators' --help texts they share, in the GNU layout that help2man reads:
// the options list, the exit statuses and the environment common to both; lines stay within
// 80 columns.
#pragma once

#include <string>

namespace common {

// `description`: what the program reads and writes, ending in a blank line; `bad_input`: the
// continuation of exit status 1 after "bad input:", each line indented by five spaces.
inline std::string evaluator_usage(const std::string& name, const std::string& description,
                                   const std::string& bad_input) {
  // The chain is evaluated left to right and `name` is a std::string, so each + appends to a
  // string; adjacent literals are joined before any + applies. `bad_input` is followed directly by
  // the line for status 2, so it must end in its own newline: "no weights\n" gives "  1  bad
  // input: no weights" and then "  2  a graph failed". `name` appears only in the usage line; the
  // NAME under --summary is literal text. The option list is fixed text, so a change to the
  // options must be repeated here by hand. The result is a temporary: a caller that keeps a
  // pointer to its characters, as ProgramInfo::usage does, must keep the string alive.
  return "Usage: " + name + " [OPTION]... [FILE]...\n" + description +
         "The FILEs are read in order as one input; with no FILE, or where FILE is -,\n"
         "standard input is read.\n"
         "\n" +
         "Options:\n"
         "      --explain     write one line to standard error for each graph that fails\n"
         "                    a test, and for bad input: the graph's 1-based position in\n"
         "                    the input and the reason\n"
         "      --keep-going  write the line \"-\" for a graph that fails a test and go\n"
         "                    on, so that output line k belongs to input graph k\n"
         "      --summary     at the end, write one line to standard error:\n"
         "                    NAME: G graphs, F failed, T s, smallest P/Q at graph K\n"
         "                    (G graphs with a result line, F that failed a test, T the\n"
         "                    seconds taken, P/Q the smallest value of a result line in\n"
         "                    lowest terms and K the first graph with it); a run cut\n"
         "                    short by bad input, a read or write error or a signal\n"
         "                    has \", stopped at graph S: WHY\" before \", smallest\" (S the\n"
         "                    first graph whose line is not written, or \"the weights\"\n"
         "                    in place of \"graph S\"; WHY is \"bad input\",\n"
         "                    \"read error\", \"write error\" or \"signal N\")\n"
         "      --progress    write the graphs done, graphs per second and seconds taken\n"
         "                    to standard error, at most once a second and at the end\n"
         "      --weights='W0 W1 W2 W3'\n"
         "                    the four weights; the input then has no weights line\n"
         "      --graph6      read the graphs as nauty writes them, one a line: graph6,\n"
         "                    sparse6 or incremental sparse6, a >>graph6<< or\n"
         "                    >>sparse6<< header allowed on the first; the edges come\n"
         "                    in the order nauty-listg -e lists them, and sparse6 loops\n"
         "                    and repeated edges stay (nauty-listg drops some); without\n"
         "                    --weights the first line holds the four weights\n"
         "      --values      end each result line with its value P/Q, in lowest terms\n"
         "      --worst=FILE  when the run ends, cut short or not, write to FILE the\n"
         "                    graph of the first line with the smallest value: its\n"
         "                    graph6 line when read from one, else n m and its edges\n"
         "                    on one line; status 3 if FILE cannot be written\n"
         "  -h, --help        display this help and exit\n"
         "      --version     output version information and exit\n"
         "\n"
         "Exit status:\n"
         "  0  the input ended cleanly\n"
         "  1  bad input: " +
         bad_input +
         "  2  a graph failed a test of the scan; no line is written for it and, without\n"
         "     --keep-going, nothing after it is read\n"
         "  3  a FILE could not be opened (one line on standard error names it), the\n"
         "     input could not be read, standard output not written or the --worst FILE\n"
         "     not written\n"
         "\n"
         "Environment:\n"
         "  SMALL_GRAPH_SUITE_TARGET\n"
         "                    run the vector kernels on this Highway target (for example\n"
         "                    AVX3, AVX2, SSE4, SSSE3, SCALAR or NEON) in place of the\n"
         "                    best one this processor supports; every target writes the\n"
         "                    same output. A name that is unknown, or that this\n"
         "                    processor and build do not run, is a usage error: one line\n"
         "                    on standard error names the supported targets, status 1\n";
}

}  // namespace common
