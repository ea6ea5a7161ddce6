// Inputs and arguments on which shard-graphs once parted from one run of `nauty-listg -e -q FILE
// | PROGRAM`, one row each, run against that run's outcome: where it ends with status 0 the
// sharded run writes the same lines with status 0; where it fails, the sharded run ends with
// the same status and its output begins with the one run's lines. Beyond them, the faults of
// the tool itself: counts that do not fit, names written raw, a full temporary disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/toolchain/shard_fixture.hpp"

namespace common {
namespace {

struct Row {
  std::string name;
  std::vector<std::string> options;
  std::string graphs;  // FILE's bytes
  std::string file;    // its name in the scratch folder, or "-" for standard input
};

class ShardFaults : public ShardTest {
 protected:
  // One run's output and status: PROGRAM's status when it failed, else nauty-listg's.
  ProgramResult one_run(const std::string& path) {
    return run_shell(
        "bash -c '{ echo 1 1 1 1; nauty-listg -e -q \"$0\"; } | \"$1\"; "
        "s=(${PIPESTATUS[@]}); exit $(( s[1] ? s[1] : (s[0] ? 1 : 0) ))' " +
        shell_quoted(path) + " " + shell_quoted(program_path("pellux")));
  }
};

TEST_F(ShardFaults, EachRowEndsAsOneRunDoes) {
  const std::string& family = family_graphs();
  const std::string headed = run_shell("nauty-geng -q -h -C 5").out;
  const std::string incremental = run_shell("nauty-geng -q -C 7 0:14 | nauty-copyg -q -i").out;
  ASSERT_EQ(incremental.rfind(":", 0), 0u);
  ASSERT_NE(incremental.find("\n;"), std::string::npos);
  const std::vector<Row> rows = {
      {"HeaderOnTheFirstLine", {"-n", "1"}, headed, "headed.g6"},
      {"HeaderInMidFile", {"-n", "7"}, headed + headed, "two.g6"},
      {"HeaderInMidFileStartingAChunk", {"-n", "10"}, headed + headed, "two.g6"},
      {"HeaderInMidFileAlone", {"-n", "1"}, headed + ">>graph6<<\n" + headed, "three.g6"},
      {"BlankLine", {"-n", "1"}, "A_\n\nA_\n", "blank.g6"},
      {"IncrementalSparse6", {"-n", "7"}, incremental, "incremental.s6"},
      {"IncrementalSparse6OneAChunk", {"-n", "1"}, line_range(incremental, 0, 60), "inc.s6"},
      {"StandardInput", {"-n", "50"}, family, "-"},
      {"NotGraph6AtAll", {"-j", "2"}, read_file(source_path("README.md")), "readme.g6"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = write(row.file == "-" ? "stdin.g6" : row.file, row.graphs);
    const ProgramResult one = one_run(path);
    std::vector<std::string> args = row.options;
    args.insert(args.end(), {program_path("pellux"), "1 1 1 1", row.file});
    const ProgramResult r = tool(args, row.file == "-" ? "< " + shell_quoted(path) : "");
    EXPECT_EQ(r.status, one.status) << r.err;
    if (one.status == 0) {
      EXPECT_TRUE(same_text(r.out, one.out));
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.out.rfind(one.out, 0), 0u) << "not the one run's lines first";
      EXPECT_NE(r.err.find("is not graph6"), std::string::npos) << r.err;
    }
  }
  // A file that is not graph6 at all gets one line, and nothing runs.
  const ProgramResult readme = tool({"-j", "2", program_path("pellux"), "1 1 1 1", "readme.g6"});
  EXPECT_EQ(readme.err,
            "shard-graphs: readme.g6: line 1 is not graph6, sparse6 or digraph6 (nauty-listg: "
            "readg_inc: illegal character); nothing was run\n");
  EXPECT_TRUE(leftovers().empty());
}

// The line one run stops at is named, in the chunk that holds it.
TEST_F(ShardFaults, TheRefusedLineIsNamed) {
  const std::string headed = run_shell("nauty-geng -q -h -C 5").out;
  write("two.g6", headed + headed);
  const ProgramResult r = tool({"-n", "4", program_path("pellux"), "1 1 1 1", "two.g6"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("shard-graphs: chunk 3 (graphs 9 to 12 of two.g6): pellux ended "
                       "with status 1 (line 11, graph 11, is not graph6)\n"),
            std::string::npos)
      << r.err;
}

TEST_F(ShardFaults, CountsThatDoNotFitAreUsageErrors) {
  const std::string file = write("f.g6", family_graphs());
  const std::vector<std::vector<std::string>> cases = {
      {"-S", "99999999999999999999/:"},
      {"-S", "0/:"},
      {"-S", "2/:,0/:"},
      {"-n", "1000000000"},
      {"-j", "99999999999999999999"},
      {"--parts=0", "--geng=-q 5"},
      {"--geng=-q 5 0/2", "--parts=2"},
      {"--geng=-q {} 5", "--parts=2"},
      {"--sbatch=--array=1", "--slurm"},
      {"--sbatch=-a8", "--slurm"},
      {"--sbatch=-o/path", "--slurm"},
      {"--sbatch=-D/", "--slurm"},
      {"--sbatch=--out=x", "--slurm"},
      {"--sbatch=--export=NONE", "--slurm"},
      {"-S", "localhost;touch pwned"},
      {"-S", "x/:"},
  };
  for (const auto& options : cases) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {program_path("pellux"), "1 1 1 1"});
    if (options[0].rfind("--geng", 0) != 0 && options[0].rfind("--parts", 0) != 0)
      args.push_back(file);
    const ProgramResult r = tool(args);
    EXPECT_EQ(r.status, 3) << options[0] << " " << options[1];
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("\nTry 'shard-graphs --help' for more information.\n"), std::string::npos)
        << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/pwned"));
}

// A weight the programs refuse is refused once, before any chunk runs, with one run's status.
TEST_F(ShardFaults, WeightsOutOfRangeAreRefusedOnce) {
  const std::string file = write("f.g6", family_graphs());
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"9223372036854775808 1 1 1", "weight 1 of 4, 9223372036854775808"},
      {"1 1 1 -9223372036854775809", "weight 4 of 4, -9223372036854775809"},
  };
  for (const auto& [weights, named] : cases) {
    const ProgramResult r = tool({"-n", "5", program_path("pellux"), weights, file});
    EXPECT_EQ(r.status, 1) << weights;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "shard-graphs: " + named +
                         ", is out of range (-9223372036854775808 to 9223372036854775807); "
                         "nothing was run\n");
  }
  const ProgramResult edge = tool(
      {"-n", "5", program_path("pellux"), "-9223372036854775808 1 1 9223372036854775807", file});
  EXPECT_EQ(edge.err, "");
  EXPECT_NE(edge.status, 1);
}

// -j far above the chunks runs no more jobs than there are chunks, nor than the processors.
TEST_F(ShardFaults, JobsAreCappedAtTheChunks) {
  const std::string file = write("f.g6", line_range(family_graphs(), 0, 40));
  const std::string real = run_shell("command -v parallel").out;
  std::filesystem::create_directory(dir_ + "/bin");
  write("bin/parallel",
        "#!/bin/sh\necho \"$@\" > " + shell_quoted(dir_ + "/args") + "\nexec " +
            real.substr(0, real.size() - 1) + " \"$@\"\n",
        true);
  const ProgramResult r = tool({"-j", "999999999", program_path("pellux"), "1 1 1 1", file}, "",
                               "PATH=" + shell_quoted(dir_ + "/bin") + ":\"$PATH\"");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(same_text(r.out, single(file).out));
  const std::size_t processors = std::stoul(run_shell("nproc").out);
  const std::size_t most = std::min<std::size_t>(40, processors);
  EXPECT_NE(read_file(dir_ + "/args").find(" --jobs " + std::to_string(most) + " "),
            std::string::npos)
      << read_file(dir_ + "/args");
  EXPECT_NE(r.err.find("shard-graphs: -j 999999999 is more than the " + std::to_string(processors) +
                       " processors here: "),
            std::string::npos)
      << r.err;
}

TEST_F(ShardFaults, NamesAreWrittenAsTheProgramsWriteThem) {
  const std::string name = "odd\x1b[31m\a\n\\.g6";
  write(name, line_range(family_graphs(), 0, 3) + "Bg\n");
  const ProgramResult r = tool({"-n", "2", program_path("pellux"), "1 1 1 1", name});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("chunk 2 (graphs 3 to 4 of odd\\x1b[31m\\x07\\x0a\\\\.g6): pellux "
                       "ended with status 2\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find_first_of("\x1b\a"), std::string::npos);
  const std::string program = dir_ + "/pel\x1b[7mlux";
  std::filesystem::copy_file(program_path("pellux"), program);
  const ProgramResult odd = tool({"-n", "2", program, "1 1 1 1", name});
  EXPECT_NE(odd.err.find("): pel\\x1b[7mlux ended with status 2\n"), std::string::npos) << odd.err;
  EXPECT_EQ(odd.err.find_first_of("\x1b\a"), std::string::npos);
}

TEST_F(ShardFaults, AnUnreadableFileGetsTheSystemsReason) {
  write("plain", "");
  const ProgramResult r = tool({program_path("pellux"), "1 1 1 1", "plain/f.g6"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "shard-graphs: cannot read plain/f.g6: Not a directory\n");
  const ProgramResult missing = tool({program_path("pellux"), "1 1 1 1", "missing.g6"});
  EXPECT_EQ(missing.err, "shard-graphs: cannot read missing.g6: No such file or directory\n");
}

// TMPDIR on a tmpfs of 8 KiB, in a mount namespace of the tool's own (where unshare may make
// one), for a family of about 25 KB.
TEST_F(ShardFaults, AFullTemporaryDiskIsNamed) {
  const std::string small = dir_ + "/small";
  std::filesystem::create_directory(small);
  const std::string unshare = mount_namespace(small);
  if (unshare.empty()) GTEST_SKIP() << "no mount namespace for a small tmpfs here";
  const std::string file = write("f.g6", run_shell("nauty-geng -q -C 8 0:14").out);
  const ProgramResult r =
      run_shell(unshare + " sh -c 'mount -t tmpfs -o size=8k tmpfs " + small +
                " && TMPDIR=" + small + " exec " + shell_quoted(tool_) + " " +
                shell_quoted(program_path("pellux")) + " \"1 1 1 1\" " + shell_quoted(file) + "'");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(": No space left on device\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("cannot read"), std::string::npos) << r.err;
}

TEST_F(ShardFaults, SlurmWithoutSbatchIsStatus3) {
  const std::string file = write("f.g6", family_graphs());
  std::filesystem::create_directory(dir_ + "/empty");
  const ProgramResult r = tool({"--slurm", program_path("pellux"), "1 1 1 1", file}, "",
                               "PATH=" + shell_quoted(dir_ + "/empty"));
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "shard-graphs: --slurm needs sbatch, which is not on PATH\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace common
