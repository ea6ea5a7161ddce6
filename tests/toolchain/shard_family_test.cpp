// shard-graphs over a whole family: generated parts, the merged --summary and --worst against
// one run's, graphs named over the whole family, --progress, and a run stopped halfway that
// --resume completes exactly (the work folder refused for another run).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/masked_times.hpp"
#include "tests/support/terminal_run.hpp"
#include "tests/toolchain/shard_fixture.hpp"

namespace common {
namespace {

using ShardFamily = ShardTest;

// One run of `program` with `options` over the graph6 lines `graphs` at `weights`.
ProgramResult one_run(const std::string& graphs, const std::string& program,
                      const std::string& options, const std::string& weights = "1 1 1 1") {
  return run_shell(
      "{ echo " + weights + "; nauty-listg -e -q; } | " + program_path(program) + " " + options,
      graphs);
}

std::string parts_of(const std::string& args, int parts) {
  std::string graphs;
  for (int r = 0; r < parts; ++r)
    graphs +=
        run_shell("nauty-geng " + args + " " + std::to_string(r) + "/" + std::to_string(parts)).out;
  return graphs;
}

TEST_F(ShardFamily, GeneratedPartsEqualOneRunOfThePartsInOrder) {
  const std::string graphs = parts_of("-q -C 7 0:14", 5);
  const ProgramResult one = one_run(graphs, "pellux", "--summary");
  const ProgramResult r = tool({"--geng=-q -C 7 0:14", "--parts=5", "-j", "2", "--summary",
                                "--worst=worst.g6", program_path("pellux"), "1 1 1 1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(same_text(r.out, one.out));
  EXPECT_EQ(masked_times(r.err), masked_times(one.err));
  const std::size_t at = one.err.rfind(" at graph ");
  ASSERT_NE(at, std::string::npos);
  const std::size_t k = std::stoul(one.err.substr(at + 10));
  EXPECT_EQ(read_file(dir_ + "/worst.g6"), line_range(graphs, k - 1, 1));
  // Parts that fail (trees: every edge a bridge), with and without --keep-going.
  const std::string trees = parts_of("-q -c 6 5:6", 3);
  const ProgramResult kept = one_run(trees, "pellux", "--keep-going --summary");
  const ProgramResult sharded = tool({"--geng=-q -c 6 5:6", "--parts=3", "--keep-going",
                                      "--summary", program_path("pellux"), "1 1 1 1"});
  EXPECT_EQ(sharded.status, 2);
  EXPECT_TRUE(same_text(sharded.out, kept.out));
  EXPECT_NE(sharded.err.find("shard-graphs: part 0/3 (nauty-geng -q -c 6 5:6 0/3): pellux "
                             "ended with status 2\n"),
            std::string::npos)
      << sharded.err;
  EXPECT_NE(masked_times(sharded.err).find(masked_times(kept.err)), std::string::npos)
      << sharded.err;
  // Arguments nauty-geng refuses get one line, not one for each part.
  const ProgramResult refused =
      tool({"--geng=-q -Z 5", "--parts=4", program_path("pellux"), "1 1 1 1"});
  EXPECT_EQ(refused.status, 3);
  EXPECT_EQ(
      refused.err.rfind("shard-graphs: --geng='-q -Z 5': nauty-geng ended with status 1: ", 0), 0u)
      << refused.err;
  EXPECT_EQ(line_count(refused.err), 1u) << refused.err;
}

// The merged summary is the one run's line whatever the chunks, for values of every sign and
// for ties between chunks; with --keep-going failed graphs are counted as one run counts them.
// With --values the output is one --values run's and the summary (read from the lines' own
// value fields then) is the same line as without.
TEST_F(ShardFamily, SummaryEqualsOneRunsOverAnyChunks) {
  struct Case {
    std::string graphs, program, weights, options;
  };
  const Case cases[] = {
      {family_graphs(), "pellux", "1 1 1 1", ""},
      {family_graphs() + family_graphs(), "pellux", "1 1 1 1", ""},  // ties: the first stays
      {family_graphs(), "pellux", "-1 2 3 4", ""},
      {family_graphs(), "pellux", "5 -6 5 -6", ""},
      {run_shell("nauty-geng -q -c -d3 -D3 10").out, "morvane", "2 1 -1 3", "--keep-going"},
  };
  // (-n, whether with --values). Chunks of two over an odd count end with a chunk of one graph.
  const std::vector<std::pair<std::string, bool>> chunkings = {
      {"2", false}, {"7", false}, {"50", false}, {"2", true}, {"7", true}, {"50", true}};
  for (const Case& c : cases) {
    const std::string file = write("f.g6", c.graphs);
    const ProgramResult one = one_run(c.graphs, c.program, c.options + " --summary", c.weights);
    const ProgramResult valued =
        one_run(c.graphs, c.program, c.options + " --values --summary", c.weights);
    ASSERT_EQ(masked_times(valued.err), masked_times(one.err));
    for (const auto& [chunk, values] : chunkings) {
      std::vector<std::string> args = {"-n", chunk, "--summary", "--worst=w.g6"};
      if (!c.options.empty()) args.push_back(c.options);
      if (values) args.push_back("--values");
      args.insert(args.end(), {program_path(c.program), c.weights, file});
      const ProgramResult r = tool(args);
      SCOPED_TRACE(c.program + " " + c.weights + " -n " + chunk + (values ? " --values" : ""));
      EXPECT_EQ(r.status, one.status);
      EXPECT_TRUE(same_text(r.out, values ? valued.out : one.out));
      const std::string line = one.err.substr(one.err.rfind(c.program + ": "));
      EXPECT_EQ(masked_times(r.err.substr(r.err.rfind(c.program + ": "))), masked_times(line));
      const std::size_t k = std::stoul(line.substr(line.rfind(" at graph ") + 10));
      EXPECT_EQ(read_file(dir_ + "/w.g6"), line_range(c.graphs, k - 1, 1));
    }
  }
}

// With --values the smallest comes from the lines' fields, not from the chunk's own line (a
// stand-in whose two disagree shows which was read); without, from the chunk's line.
TEST_F(ShardFamily, ValuesAreReadFromTheLinesFields) {
  const std::string fake =
      fake_program("fake",
                   "cat >/dev/null; printf '1 2 5/2\\n-\\n1 2 -1/3\\n'; "
                   "echo 'fake: 3 graphs, 0 failed, 0.001 s, smallest 5/2 at graph 1' >&2");
  const std::string file = write("f.g6", line_range(family_graphs(), 0, 6));
  const ProgramResult valued = tool({"-n", "3", "--values", "--summary", fake, "1 1 1 1", file});
  EXPECT_EQ(valued.status, 0) << valued.err;
  EXPECT_NE(valued.err.find(" s, smallest -1/3 at graph 3\n"), std::string::npos) << valued.err;
  const ProgramResult plain = tool({"-n", "3", "--summary", fake, "1 1 1 1", file});
  EXPECT_NE(plain.err.find(" s, smallest 5/2 at graph 1\n"), std::string::npos) << plain.err;
}

// Where bad input stops one run, the merged line says so as that run's line does, though the
// chunks after it ran: the line nauty-listg refuses, or the graph the program refuses.
TEST_F(ShardFamily, SummarySaysWhereOneRunStops) {
  const std::string& family = family_graphs();
  for (const char* bad : {"xyz!!", "J~~~~~~~~~_"}) {
    const std::string graphs =
        line_range(family, 0, 120) + bad + "\n" + line_range(family, 120, 400);
    const std::string file = write("f.g6", graphs);
    const ProgramResult r =
        tool({"-n", "50", "--summary", program_path("pellux"), "1 1 1 1", file});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("pellux: 362 graphs, 0 failed, "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" s, stopped at graph 121: bad input, smallest "), std::string::npos)
        << r.err;
  }
  const ProgramResult weights =
      tool({"-n", "100", "--summary", program_path("pellux"), "9223372036854775808 1 1 1", "f.g6"});
  EXPECT_EQ(weights.status, 1);
  EXPECT_NE(weights.err.find(" s, stopped at the weights: bad input\n"), std::string::npos)
      << weights.err;
}

// --explain names each graph by its place in the whole family, as one run does.
TEST_F(ShardFamily, ExplainNamesGraphsOverTheWholeFamily) {
  const std::string& family = family_graphs();
  const std::string graphs = line_range(family, 0, 50) + "Bg\n" + line_range(family, 50, 400);
  const std::string file = write("f.g6", graphs);
  const ProgramResult one = one_run(graphs, "pellux", "--explain");
  ASSERT_EQ(one.err.rfind("pellux: graph 51: ", 0), 0u) << one.err;
  const ProgramResult r = tool({"-n", "20", "--explain", program_path("pellux"), "1 1 1 1", file});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, one.err + "shard-graphs: chunk 3 (graphs 41 to 60 of " + file +
                       "): pellux ended with status 2\n");
}

TEST_F(ShardFamily, ProgressCountsChunksAndGraphs) {
  const std::string file = write("f.g6", family_graphs());
  const ProgramResult r = tool({"-n", "50", "--progress", program_path("pellux"), "1 1 1 1", file});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(same_text(r.out, single(file).out));
  ASSERT_FALSE(r.err.empty());
  const std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
  EXPECT_EQ(masked_times(last).rfind("shard-graphs: 8 of 8 chunks, 391 graphs, ", 0), 0u) << r.err;
  EXPECT_NE(masked_times(last).find(" graphs/s, T s\n"), std::string::npos) << last;
  if (!pseudo_terminals_available()) return;
  const ProgramResult terminal = run_with_terminal_err(
      tool_, {"-n", "50", "--progress", program_path("pellux"), "1 1 1 1", file}, "");
  EXPECT_EQ(terminal.status, 0);
  ASSERT_FALSE(terminal.err.empty());
  EXPECT_EQ(terminal.err.front(), '\r');
  EXPECT_EQ(terminal.err.find('\n'), terminal.err.size() - 1) << terminal.err;
}

// A run stopped once a few chunks are done keeps the folder --work-dir names and the command
// that resumes it; --resume then writes the whole output, and refuses another run's folder.
TEST_F(ShardFamily, ResumeCompletesARunStoppedHalfway) {
  const std::string file = write("f.g6", family_graphs());
  const std::string one = single(file).out;
  const std::string work = dir_ + "/work";
  const std::string slow =
      fake_program("slow", ": > \"$0.started.$$\"; " + shell_quoted(program_path("pellux")) +
                               " \"$@\"; s=$?; sleep 0.5; exit $s");
  const auto done = [&] {
    std::size_t count = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(work + "/done", ignored))
      count += entry.path().extension() == ".status";
    return count;
  };
  const ProgramResult stopped = run_and_stop(
      {"-n", "25", "-j", "2", "--work-dir=" + work, slow, "1 1 1 1", file}, [&](pid_t pid) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (done() < 3 && std::chrono::steady_clock::now() < until)
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(pid, SIGTERM);
      });
  EXPECT_EQ(stopped.status, 143) << stopped.err;
  EXPECT_EQ(one.rfind(stopped.out, 0), 0u);
  EXPECT_NE(stopped.err.find("shard-graphs --resume=" + work + " -n 25 -j 2 " + slow),
            std::string::npos)
      << stopped.err;
  const std::size_t kept = done();
  EXPECT_GE(kept, 3u);
  EXPECT_LT(kept, 16u);

  const ProgramResult other = tool({"--resume=" + work, slow, "1 1 1 2", file});
  EXPECT_EQ(other.status, 3);
  EXPECT_EQ(other.err, "shard-graphs: " + work + " was made for another run: the weights differ\n");
  EXPECT_EQ(tool({"--work-dir=" + work, slow, "1 1 1 1", file}).status, 3);
  EXPECT_EQ(done(), kept);

  const ProgramResult resumed = tool({"--resume=" + work, "-j", "2", slow, "1 1 1 1", file});
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_TRUE(same_text(resumed.out, one));
  EXPECT_EQ(resumed.err, "");
  EXPECT_FALSE(std::filesystem::exists(work));
  // --keep-work keeps the folder of a finished run.
  EXPECT_EQ(
      tool({"--work-dir=" + work, "--keep-work", program_path("pellux"), "1 1 1 1", file}).status,
      0);
  EXPECT_TRUE(std::filesystem::exists(work + "/run.json"));
}

// --resume=DIR alone runs the chunks left with the options the run recorded, --values among
// them: a chunk that ended with status 3 (a stand-in's first job) gets its value fields too.
TEST_F(ShardFamily, AResumeAloneKeepsValues) {
  const std::string file = write("f.g6", family_graphs());
  const std::string one =
      run_shell(program_path("pellux") + " --graph6 --weights='1 1 1 1' --values " + file).out;
  const std::string work = dir_ + "/work";
  const std::string mark = dir_ + "/failed-once";
  const std::string flaky = fake_program(
      "flaky", "if mkdir " + shell_quoted(mark) + " 2>/dev/null; then exit 3; fi; exec " +
                   shell_quoted(program_path("pellux")) + " \"$@\"");
  const ProgramResult failed =
      tool({"-n", "100", "--values", "--work-dir=" + work, flaky, "1 1 1 1", file});
  ASSERT_EQ(failed.status, 3) << failed.err;
  const ProgramResult resumed = tool({"--resume=" + work});
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_TRUE(same_text(resumed.out, one));
}

}  // namespace
}  // namespace common
