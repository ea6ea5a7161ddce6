// Every way shard-graphs once lost results or reported a failure as success, as a table of
// whole-tool runs: bad options, nauty-listg failures, CR LF input, signals to the tool, to its
// process group and to parallel, a full disk, awkward file names and the chunk range message.
// After each run the temporary folder is empty and no job is left running.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/toolchain/shard_fixture.hpp"

namespace common {
namespace {

enum class Stop { none, interrupt_group, terminate_tool, hang_up_tool, terminate_parallel };

enum class Output {
  none,             // nothing on standard output
  one_run,          // the single run's output over the whole family
  malformed_chunk,  // the family's output less the graphs after line 120, up to its chunk's end
  first_three,      // the single run's first three lines
};

struct Tried {
  const char* name;
  std::vector<std::string> options;
  const char* file;      // a fixture file, see `prepare`
  const char* redirect;  // of standard output, or ""
  Stop stop;
  int status;
  Output out;
  const char* err;  // a part of standard error ("" for none at all)
};

const Tried tried[] = {
    {"JobsNotACount", {"-j", "abc"}, "family.g6", "", Stop::none, 3, Output::none, "'abc'"},
    {"EmptySshlogin", {"-S", ""}, "family.g6", "", Stop::none, 3, Output::none, "sshlogin"},
    {"MalformedLine",
     {"-n", "50"},
     "malformed.g6",
     "",
     Stop::none,
     1,
     Output::malformed_chunk,
     "shard-graphs: chunk 3 (graphs 101 to 150 of malformed.g6): pellux ended with status 1 "
     "(line 120, graph 120, is not graph6)"},
    {"CrLfCopy", {"-n", "50"}, "crlf.g6", "", Stop::none, 0, Output::one_run, ""},
    {"InterruptTheProcessGroup",
     {"-n", "10", "-j", "2"},
     "family.g6",
     "",
     Stop::interrupt_group,
     130,
     Output::none,
     ""},
    {"TerminateTheTool",
     {"-n", "10", "-j", "2"},
     "family.g6",
     "",
     Stop::terminate_tool,
     143,
     Output::none,
     ""},
    {"HangUpTheTool",
     {"-n", "10", "-j", "2"},
     "family.g6",
     "",
     Stop::hang_up_tool,
     129,
     Output::none,
     ""},
    {"TerminateParallel",
     {"-n", "10", "-j", "2"},
     "family.g6",
     "",
     Stop::terminate_parallel,
     3,
     Output::none,
     "parallel ended with status 255"},
    {"FullDisk",
     {"-n", "50"},
     "family.g6",
     ">/dev/full",
     Stop::none,
     3,
     Output::none,
     "could not write"},
    {"ClosedOutput", {"-n", "50"}, "family.g6", ">&-", Stop::none, 3, Output::none, "closed"},
    {"NameBeginningWithDash", {"-n", "50"}, "-dash.g6", "", Stop::none, 0, Output::one_run, ""},
    {"Directory", {"-n", "50"}, "folder.g6", "", Stop::none, 3, Output::none, "is a directory"},
    {"RangeClampedToTheFile",
     {"-n", "3"},
     "four.g6",
     "",
     Stop::none,
     2,
     Output::first_three,
     "shard-graphs: chunk 2 (graphs 4 to 4 of four.g6): pellux ended with status 2\n"},
    {"OneChunkForSeveralSlots",
     {"-n", "500", "-j", "2"},
     "family.g6",
     "",
     Stop::none,
     0,
     Output::one_run,
     "warning: the 391 graphs make one chunk of -n 500, so one of 2 job slots"},
};

void PrintTo(const Tried& t, std::ostream* os) {
  *os << t.name;
}

class ShardTried : public ShardTest, public ::testing::WithParamInterface<Tried> {
 protected:
  void prepare() {
    const std::string& family = family_graphs();
    write("family.g6", family);
    write("-dash.g6", family);
    std::string crlf;
    for (const char c : family) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    write("crlf.g6", crlf);
    write("malformed.g6", line_range(family, 0, 119) + "xyz!!\n" + line_range(family, 119, 400));
    write("four.g6", line_range(family, 0, 3) + "Bg\n");
    std::filesystem::create_directory(dir_ + "/folder.g6");
  }

  std::string expected(Output out) {
    const std::string one = single(dir_ + "/family.g6").out;
    switch (out) {
      case Output::none:
        return "";
      case Output::one_run:
        return one;
      case Output::malformed_chunk:
        return line_range(one, 0, 119) + line_range(one, 149, 400);
      case Output::first_three:
        return line_range(one, 0, 3);
    }
    return "";
  }

  // Sends the row's signal once a job runs.
  ProgramResult stopped(const Tried& t) {
    std::vector<std::string> args = t.options;
    args.insert(args.end(), {slow_program(), "1 1 1 1", dir_ + "/" + t.file});
    return run_and_stop(args, [&](pid_t pid) {
      switch (t.stop) {
        case Stop::interrupt_group:
          kill(-pid, SIGINT);
          break;
        case Stop::terminate_tool:
          kill(pid, SIGTERM);
          break;
        case Stop::hang_up_tool:
          kill(pid, SIGHUP);
          break;
        case Stop::terminate_parallel: {
          const ProgramResult child =
              run_shell("pgrep -P " + std::to_string(pid) + " -x parallel | head -n 1");
          kill(std::stoi(child.out), SIGTERM);
          break;
        }
        case Stop::none:
          break;
      }
    });
  }
};

TEST_P(ShardTried, Row) {
  const Tried& t = GetParam();
  prepare();
  std::vector<std::string> args = t.options;
  args.insert(args.end(), {program_path("pellux"), "1 1 1 1", t.file});
  const ProgramResult r = t.stop == Stop::none ? tool(args, t.redirect) : stopped(t);
  EXPECT_EQ(r.status, t.status) << r.err;
  EXPECT_TRUE(same_text(r.out, expected(t.out)));
  if (*t.err == '\0') {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_NE(r.err.find(t.err), std::string::npos) << r.err;
  }
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
  EXPECT_TRUE(slow_jobs_end());
  EXPECT_FALSE(marked("late"));
}

INSTANTIATE_TEST_SUITE_P(Rows, ShardTried, ::testing::ValuesIn(tried),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace common
