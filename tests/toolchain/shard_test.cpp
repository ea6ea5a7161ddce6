// shard-graphs on this machine: sharded output equals one run byte for byte, every failing
// chunk is named with its graphs and its failed stage, the first failing chunk in input order
// sets the status, and options reach the program or are refused with status 3.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/toolchain/shard_fixture.hpp"

namespace common {

namespace common {
namespace {

using Shard = ShardTest;

TEST_F(Shard, ShardedOutputEqualsOneRun) {
  const std::string file = write("family.g6", family_graphs());
  const ProgramResult one = single(file);
  ASSERT_EQ(one.status, 0);
  ASSERT_EQ(line_count(one.out), 391u);
  const std::vector<std::vector<std::string>> option_sets = {
      {"-n", "50"}, {"-n7", "-j", "2"}, {"--chunk=100", "-S", ":"}, {}, {"--jobs=2"}, {"-n", "1"}};
  for (const auto& options : option_sets) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {program_path("pellux"), "1 1 1 1", file});
    const ProgramResult sharded = tool(args);
    EXPECT_EQ(sharded.status, 0) << args[0] << sharded.err;
    EXPECT_TRUE(same_text(sharded.out, one.out)) << args[0];
    EXPECT_EQ(sharded.err, "") << args[0];
  }
  // A family on a pipe.
  const ProgramResult piped = run_shell(
      "cat " + shell_quoted(file) + " | TMPDIR=" + shell_quoted(tmp_) + " " + shell_quoted(tool_) +
      " -n 50 " + shell_quoted(program_path("pellux")) + " '1 1 1 1' /dev/stdin");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(same_text(piped.out, one.out));
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(Shard, MorvaneOutputEqualsOneRun) {
  const std::string file =
      write("cubic.g6", run_shell("nauty-geng -q -c -d3 -D3 10 | nauty-pickg -q -c2:").out);
  const ProgramResult one = single(file, "morvane");
  ASSERT_EQ(one.status, 0);
  const ProgramResult sharded = tool({"-n", "3", program_path("morvane"), "1 1 1 1", file});
  EXPECT_EQ(sharded.status, 0) << sharded.err;
  EXPECT_TRUE(same_text(sharded.out, one.out));
}

// Without -n every job slot gets four chunks: 391 graphs over 2 slots make 8 chunks of 49.
TEST_F(Shard, DefaultChunksKeepEverySlotBusy) {
  const std::string fails = fake_program("fails", "cat >/dev/null; exit 2");
  const ProgramResult r = tool({"-j", "2", fails, "1 1 1 1", write("f.g6", family_graphs())});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(line_count(r.err), 8u) << r.err;
  EXPECT_NE(r.err.find("chunk 1 (graphs 1 to 49 of "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("chunk 8 (graphs 344 to 391 of "), std::string::npos) << r.err;
}

// Graphs that fail a test ("Bg", the path on three vertices) and that pellux refuses as input
// (K11: n > 10), each first in a chunk of 50: chunk 2 holds `second`, chunk 4 `fourth`.
std::string with_failures(const std::string& second, const std::string& fourth) {
  const std::string& family = family_graphs();
  return line_range(family, 0, 50) + second + "\n" + line_range(family, 50, 49) +
         line_range(family, 99, 50) + fourth + "\n" + line_range(family, 149, 400);
}
const std::string failing_graph = "Bg";
const std::string complete_11 = "J~~~~~~~~~_";

TEST_F(Shard, TheFirstFailingChunkInInputOrderSetsTheStatus) {
  struct Case {
    std::string graphs;
    int status;
  };
  const std::string family = family_graphs();
  const Case cases[] = {
      {with_failures(failing_graph, complete_11), 2},
      {with_failures(complete_11, failing_graph), 1},
  };
  for (const Case& c : cases) {
    const std::string file = write("two.g6", c.graphs);
    const ProgramResult r = tool({"-n", "50", program_path("pellux"), "1 1 1 1", "two.g6"});
    EXPECT_EQ(r.status, c.status);
    const std::string expected_err =
        "shard-graphs: chunk 2 (graphs 51 to 100 of two.g6): pellux ended with status " +
        std::to_string(c.status) + "\n" +
        "shard-graphs: chunk 4 (graphs 151 to 200 of two.g6): pellux ended with status " +
        std::to_string(3 - c.status) + "\n";
    EXPECT_EQ(r.err, expected_err);
    // A standard error that cannot be written changes no status.
    EXPECT_EQ(tool({"-n", "50", program_path("pellux"), "1 1 1 1", "two.g6"}, "2>/dev/full").status,
              c.status);
    // The other chunks' lines are all there, in order.
    const std::string one = single(write("good.g6", family)).out;
    EXPECT_TRUE(same_text(
        r.out, line_range(one, 0, 50) + line_range(one, 99, 50) + line_range(one, 198, 200)));
  }
}

TEST_F(Shard, EachFailedStageIsNamed) {
  struct Case {
    const char* body;  // of the stand-in program
    int status;
    const char* stage;
  };
  const Case cases[] = {
      {"cat >/dev/null; exit 3", 3, "fake ended with status 3"},
      {"cat >/dev/null; kill -KILL $$", 3, "fake was killed by signal 9"},
      {"exit 7", 3, "fake ended with an unknown status"},
  };
  const std::string file = write("f.g6", line_range(family_graphs(), 0, 20));
  for (const Case& c : cases) {
    const std::string fake = fake_program("fake", c.body);
    const ProgramResult r = tool({"-n", "10", fake, "1 1 1 1", file});
    EXPECT_EQ(r.status, c.status) << c.body;
    EXPECT_NE(r.err.find("chunk 2 (graphs 11 to 20 of " + file + "): " + c.stage),
              std::string::npos)
        << r.err;
  }
  // ssh that cannot connect (a closed port on loopback).
  const ProgramResult unreachable =
      tool({"-n", "10", "-S", "1/ssh -F /dev/null -o BatchMode=yes -p 1 127.0.0.1",
            program_path("pellux"), "1 1 1 1", file});
  EXPECT_EQ(unreachable.status, 3);
  EXPECT_NE(unreachable.err.find("chunk 1 (graphs 1 to 10 of " + file + "): ssh to "),
            std::string::npos)
      << unreachable.err;
  EXPECT_EQ(unreachable.out, "");
}

// A family of graph6 lines (a header first allowed) goes to the program's own reader, with no
// nauty-listg stage in a chunk (a nauty-listg that marks each chunk it reads shows it), and one
// with a sparse6 line through nauty-listg, whose reading of repeated edges the program's reader
// does not share (:CcK@V holds the edge 0-3 twice): each equals one run through nauty-listg.
// A graph6 line that nauty-listg reads though its padding bits are not 0 is refused and named.
TEST_F(Shard, ChunksAreReadAsOneRunOfNautyListgReadsThem) {
  const std::string real = run_shell("command -v nauty-listg").out;
  std::filesystem::create_directory(dir_ + "/bin");
  write("bin/nauty-listg",
        "#!/bin/sh\n[ \"$1\" = -e ] && touch " + shell_quoted(dir_ + "/listg-ran") + "\nexec " +
            real.substr(0, real.size() - 1) + " \"$@\"\n",
        true);
  const std::string path = "PATH=" + shell_quoted(dir_ + "/bin") + ":\"$PATH\"";
  const std::string graphs = line_range(family_graphs(), 0, 40);
  const std::string sparse = ":CcK@V\n";
  ASSERT_NE(run_shell(program_path("pellux") + " --graph6 --weights='1 1 1 1'", sparse).out,
            single(write("one.s6", sparse)).out);
  struct Case {
    std::string name, graphs;
    bool listg;  // whether the chunks go through nauty-listg
  };
  const Case cases[] = {
      {"graph6", graphs, false},
      {"headed", ">>graph6<<" + graphs, false},
      {"sparse6", graphs + sparse + graphs, true},
      {"sparse6 first", sparse + graphs, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_ + "/listg-ran");
    const std::string file = write("f.g6", c.graphs);
    const ProgramResult r = tool({"-n", "7", program_path("pellux"), "1 1 1 1", file}, "", path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(same_text(r.out, single(file).out));
    EXPECT_EQ(std::filesystem::exists(dir_ + "/listg-ran"), c.listg);
  }
  const std::string padded = write("padded.g6", graphs + "Bx\n" + graphs);
  ASSERT_EQ(run_shell("nauty-listg -q " + padded + " >/dev/null").status, 0);
  const ProgramResult refused = tool({"-n", "7", program_path("pellux"), "1 1 1 1", padded});
  EXPECT_EQ(refused.status, 1);
  // The lines up to it, and those of the chunks after its own (graphs 43 on).
  const std::string one = single(padded).out;
  EXPECT_TRUE(same_text(refused.out, line_range(one, 0, 40) + line_range(one, 42, 39)));
  EXPECT_NE(refused.err.find("shard-graphs: chunk 6 (graphs 36 to 42 of " + padded +
                             "): pellux ended with status 1 (line 41, graph 41, is not graph6)\n"),
            std::string::npos)
      << refused.err;
}

// With --keep-going a graph that fails a test gets "-" and its chunk goes on, so the sharded
// output stays aligned with the input line for line. Connected cubic graphs on 10 vertices:
// some have a bridge.
TEST_F(Shard, KeepGoingKeepsAFamilyAligned) {
  const std::string file = write("cubic.g6", run_shell("nauty-geng -q -c -d3 -D3 10").out);
  const ProgramResult one = run_shell("{ echo 1 1 1 1; nauty-listg -e -q " + file + "; } | " +
                                      program_path("morvane") + " --keep-going");
  ASSERT_EQ(one.status, 2);
  ASSERT_NE(one.out.find("\n-\n"), std::string::npos);
  const ProgramResult sharded =
      tool({"-n", "3", "--keep-going", program_path("morvane"), "1 1 1 1", file});
  EXPECT_EQ(sharded.status, 2);
  EXPECT_TRUE(same_text(sharded.out, one.out));
  EXPECT_EQ(line_count(sharded.out), line_count(read_file(file)));
  EXPECT_NE(sharded.err.find("morvane ended with status 2"), std::string::npos) << sharded.err;
}

// GNU parallel failing on its own, or ending with status 0 without running every chunk (as it
// once did for an empty sshlogin), is never taken for a clean run.
TEST_F(Shard, ParallelsOwnFailureIsStatus3) {
  std::filesystem::create_directory(dir_ + "/bin");
  const std::string file = write("f.g6", family_graphs());
  for (const char* body : {"echo broken >&2; exit 255", "exit 0"}) {
    write("bin/parallel", std::string("#!/bin/sh\n") + body + "\n", true);
    const ProgramResult r = tool({"-n", "50", program_path("pellux"), "1 1 1 1", file}, "",
                                 "PATH=" + shell_quoted(dir_ + "/bin") + ":\"$PATH\"");
    EXPECT_EQ(r.status, 3) << body;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("8 of the 8 chunks"), std::string::npos) << r.err;
  }
}

TEST_F(Shard, ProgramOptionsArePassedOn) {
  const std::string echo = fake_program("echo-args", "cat >/dev/null; echo \"$*\"");
  const std::string file = write("f.g6", line_range(family_graphs(), 0, 4));
  // A family of graph6 lines is read by the program itself (--graph6).
  EXPECT_EQ(tool({"-n", "2", "--keep-going", "--explain", "--values", echo, "1 1 1 1", file}).out,
            "--graph6 --keep-going --explain --values\n--graph6 --keep-going --explain --values\n");
  EXPECT_EQ(tool({"-n", "2", echo, "1 1 1 1", file}).out, "--graph6\n--graph6\n");
  // Through nauty-listg where a line is sparse6.
  const std::string sparse = write("f.s6", ":Bw\n" + line_range(family_graphs(), 0, 3));
  EXPECT_EQ(tool({"-n", "2", echo, "1 1 1 1", sparse}).out, "\n\n");
  // The weights line arrives first with single spaces, whatever white space separated them.
  const std::string head = fake_program("head", "head -n 1");
  EXPECT_EQ(tool({"-n", "4", head, "\t3  -1\n2 +5 ", file}).out, "3 -1 2 +5\n");
}

// Nothing from the environment or the arguments becomes a command: parallel's own settings,
// bash start-up files and exported functions are ignored, and a program path is one word.
TEST_F(Shard, OutsideInputChangesNothing) {
  const std::string file = write("f.g6", family_graphs());
  const std::string one = single(file).out;
  const std::string mark = dir_ + "/mark";
  const std::string rc = write("rc", "touch " + shell_quoted(mark) + "\n");
  const std::string environment =
      "PARALLEL=--dry-run PARALLEL_SHELL=/bin/false BASH_ENV=" + shell_quoted(rc) +
      " ENV=" + shell_quoted(rc) + " 'BASH_FUNC_sed%%=() { touch " + mark + "; }'";
  const ProgramResult r =
      tool({"-n", "100", program_path("pellux"), "1 1 1 1", file}, "", environment);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(same_text(r.out, one));
  EXPECT_FALSE(std::filesystem::exists(mark));
  const std::string odd = dir_ + "/it's a program";
  std::filesystem::copy_file(program_path("pellux"), odd);
  const ProgramResult quoted = tool({"-n", "100", odd, "1 1 1 1", file});
  EXPECT_EQ(quoted.status, 0) << quoted.err;
  EXPECT_TRUE(same_text(quoted.out, one));
}

TEST_F(Shard, BadArgumentsEndWithStatus3AndRunNothing) {
  const std::string pellux = program_path("pellux");
  const std::string file = write("f.g6", family_graphs());
  const std::vector<std::vector<std::string>> cases = {
      {"-j", "abc", pellux, "1 1 1 1", file},
      {"-j", "0", pellux, "1 1 1 1", file},
      {"-n", "-5", pellux, "1 1 1 1", file},
      {"--chunk", pellux, "1 1 1 1", file},
      {"-S", "", pellux, "1 1 1 1", file},
      {"-S", "-", pellux, "1 1 1 1", file},
      {"--bogus", pellux, "1 1 1 1", file},
      {"--keep-going=yes", pellux, "1 1 1 1", file},
      {pellux, "1 1 1", file},
      {pellux, "1 1 1 1; touch " + dir_ + "/mark", file},
      {pellux, "1 1 1 1", file, "extra"},
      {"/bin/echo{}", "1 1 1 1", file},
      {dir_ + "/missing", "1 1 1 1", file},
      {pellux, "1 1 1 1", dir_ + "/missing.g6"},
  };
  for (const auto& args : cases) {
    const ProgramResult r = tool(args);
    EXPECT_EQ(r.status, 3) << args[0] << " " << args[1];
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_EQ(r.err.rfind("shard-graphs: ", 0), 0u) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/mark"));
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(Shard, HelpAndVersion) {
  const ProgramResult help = tool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: shard-graphs [OPTION]... PROGRAM WEIGHTS FILE\n", 0), 0u);
  for (const char* part : {"\nOptions:\n", "--keep-going", "\nExit status:\n", "128+N"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  for (std::size_t begin = 0, end; (end = help.out.find('\n', begin)) != std::string::npos;
       begin = end + 1)
    EXPECT_LE(end - begin, 80u) << help.out.substr(begin, end - begin);
  EXPECT_EQ(tool({"-h"}).out, help.out);
  // Laid out as installed (staged-tools/ of the build tree), it ends as the programs do: with their
  // line on where to report bugs, or without one where the build sets none.
  const std::string program_help = run_program(program_path("pellux"), {"--help"}, "").out;
  const std::string staged =
      run_shell(shell_quoted(program_path("../staged-tools/bin/shard-graphs")) + " --help").out;
  const std::size_t bugs = program_help.rfind("\nReport bugs to: ");
  if (bugs == std::string::npos) {
    EXPECT_EQ(staged, help.out);
    EXPECT_EQ(help.out.find("Report bugs"), std::string::npos);
  } else {
    EXPECT_EQ(staged, help.out + program_help.substr(bugs));
  }
  const ProgramResult version = tool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("shard-graphs (small-graph-suite) " SUITE_VERSION "\n", 0), 0u);
  const std::string programs = run_program(program_path("pellux"), {"--version"}, "").out;
  EXPECT_EQ(version.out.substr(version.out.find('\n')), programs.substr(programs.find('\n')));
  EXPECT_EQ(tool({"--help"}, ">/dev/full").status, 3);
}

}  // namespace

}  // namespace common
}  // namespace common
