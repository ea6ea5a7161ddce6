// Runs that once ended with status 0 and wrong or missing output: names that GNU parallel would
// read as its replacement strings, a second run on a work folder that one already holds, and a
// resume with another build of the program. Each ends as one plain run does, or is refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/toolchain/shard_fixture.hpp"

namespace common {
namespace {

class ShardGuard : public ShardTest {};

struct NameRow {
  std::string name;
  std::string work_dir;  // --work-dir's folder in the scratch folder, or "" for none
  std::string tmpdir;    // TMPDIR's folder in the scratch folder, or "" for the fixture's
  std::string program;   // PROGRAM's folder in the scratch folder, or "" for the build's
};

TEST_F(ShardGuard, NamesWithReplacementStringsAreOnlyNames) {
  const std::string file = write("family.g6", family_graphs());
  const ProgramResult one = single(file);
  const std::vector<NameRow> rows = {
      {"WorkDirWithASequenceNumber", "run{1}", "", ""},
      {"WorkDirWithAnExtension", "a{.}b", "", ""},
      {"WorkDirWithPerl", "r{= system(\"touch pwned\") =}", "", ""},
      {"WorkDirWithTheJobNumber", "{#}", "", ""},
      {"TmpdirWithASequenceNumber", "", "t{1}", ""},
      {"TmpdirWithPerl", "", "t{= system(\"touch pwned\") =}", ""},
      {"ProgramInAFolderWithBraces", "", "", "p{}{1} $(touch pwned)"},
  };
  for (const NameRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> args = {"-j", "2", "-n", "40", "--summary"};
    if (!row.work_dir.empty()) args.push_back("--work-dir=" + dir_ + "/" + row.work_dir);
    std::string program = program_path("pellux");
    if (!row.program.empty()) {
      std::filesystem::create_directory(dir_ + "/" + row.program);
      program = dir_ + "/" + row.program + "/pellux";
      std::filesystem::copy_file(program_path("pellux"), program);
    }
    args.insert(args.end(), {program, "1 1 1 1", file});
    std::string environment;
    if (!row.tmpdir.empty()) {
      std::filesystem::create_directory(dir_ + "/" + row.tmpdir);
      environment = "TMPDIR=" + shell_quoted(dir_ + "/" + row.tmpdir);
    }
    const ProgramResult r = tool(args, "", environment);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(same_text(r.out, one.out));
    EXPECT_NE(r.err.find("pellux: 391 graphs, 0 failed, "), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/tmp/pwned"));
    if (!row.work_dir.empty()) {
      EXPECT_FALSE(std::filesystem::exists(dir_ + "/" + row.work_dir));
    }
  }
}

// While a run holds its folder, a resume of it and a new run in it are refused, naming the
// holder; the first run's resume then completes as one run.
TEST_F(ShardGuard, ASecondRunOnTheFolderIsRefused) {
  const std::string file = write("family.g6", family_graphs());
  const std::string one = single(file).out;
  const std::string work = dir_ + "/work";
  const std::string slowed =
      fake_program("slow", ": > \"$0.started.$$\"; " + shell_quoted(program_path("pellux")) +
                               " \"$@\"; s=$?; sleep 2; exit $s");
  std::vector<std::string> args = {"-n",   "50",      "-j", "2", "--work-dir=" + work,
                                   slowed, "1 1 1 1", file};
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  ProgramResult resume_meanwhile, new_meanwhile;
  const ProgramResult first = run_and_stop(args, [&](pid_t pid) {
    std::vector<std::string> resumed = args;
    resumed[4] = "--resume=" + work;
    resume_meanwhile = tool(resumed);
    new_meanwhile = tool(args);
    const std::string holder = "the work folder " + work + " is in use by another run (process " +
                               std::to_string(pid) + " on " + host + ", or the jobs it started)";
    for (const ProgramResult* r : {&resume_meanwhile, &new_meanwhile}) {
      EXPECT_EQ(r->status, 3) << r->err;
      EXPECT_TRUE(r->out.empty());
      EXPECT_NE(r->err.find(holder), std::string::npos) << r->err;
    }
    kill(pid, SIGTERM);
  });
  EXPECT_EQ(first.status, 143) << first.err;
  EXPECT_EQ(one.rfind(first.out, 0), 0u) << "not a prefix of one run's output";
  args[4] = "--resume=" + work;
  const ProgramResult resumed = tool(args);
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_TRUE(same_text(resumed.out, one));
  EXPECT_FALSE(std::filesystem::exists(work));
}

// A folder kept after its run is resumed only with the very file that ran: not after the file
// was rebuilt in place, nor with a copy at another path.
TEST_F(ShardGuard, AResumeWithAnotherBuildIsRefused) {
  const std::string file = write("family.g6", family_graphs());
  const std::string one = single(file).out;
  const std::string work = dir_ + "/work";
  const std::string body = "exec " + shell_quoted(program_path("pellux")) + " \"$@\"";
  const std::string program = fake_program("pellux", body);
  const ProgramResult first =
      tool({"-n", "50", "--keep-work", "--work-dir=" + work, program, "1 1 1 1", file});
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_TRUE(std::filesystem::is_directory(work));
  const auto resume = [&](const std::string& with) {
    return tool({"--resume=" + work, with, "1 1 1 1", file});
  };
  fake_program("pellux", "# rebuilt\n" + body);
  const ProgramResult rebuilt = resume(program);
  EXPECT_EQ(rebuilt.status, 3);
  EXPECT_TRUE(rebuilt.out.empty());
  EXPECT_NE(rebuilt.err.find(" was made for another run: the program differs (the folder's: " +
                             program + ", sha256 "),
            std::string::npos)
      << rebuilt.err;
  fake_program("pellux", body);
  std::filesystem::create_directory(dir_ + "/other");
  const std::string copy = dir_ + "/other/pellux";
  std::filesystem::copy_file(program, copy);
  const ProgramResult moved = resume(copy);
  EXPECT_EQ(moved.status, 3);
  EXPECT_NE(moved.err.find("the program differs"), std::string::npos) << moved.err;
  const ProgramResult same = resume(program);
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_TRUE(same_text(same.out, one));
}

// A stop while standard output is a full pipe: what the reader then gets is whole lines, a prefix
// of the output. The first chunk writes a megabyte in lines of 13 bytes, which no write cut at a
// pipe's 64 KiB ends whole; the second runs until it is stopped.
TEST_F(ShardGuard, AStopOnAFullPipeLeavesWholeLines) {
  write("two.g6", "Bw\nC~\n");  // a triangle, whose chunk writes the lines, and K4
  const std::string program =
      fake_program("lines",
                   "input=$(cat); case $input in *Bw*) yes 'line of text' | head -n 80000;; "
                   "*) exec sleep 60;; esac");
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int out = open(fifo.c_str(), O_WRONLY);
    dup2(out, 1);
    const std::string tmpdir = "TMPDIR=" + tmp_;
    execl("/usr/bin/env", "env", tmpdir.c_str(), tool_.c_str(), "-n", "1", "-j", "2",
          program.c_str(), "1 1 1 1", (dir_ + "/two.g6").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const int capacity = fcntl(reader, F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  int queued = 0;
  using clock = std::chrono::steady_clock;
  for (const auto until = clock::now() + std::chrono::seconds(60);
       queued < capacity && clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ioctl(reader, FIONREAD, &queued);
  }
  EXPECT_EQ(queued, capacity) << "the pipe never filled";
  kill(pid, SIGTERM);
  std::string got;
  fcntl(reader, F_SETFL, 0);
  char buffer[1 << 16];
  for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;)
    got.append(buffer, static_cast<std::size_t>(n));
  close(reader);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_GE(got.size(), static_cast<std::size_t>(capacity));
  EXPECT_TRUE(got.empty() || got.back() == '\n') << got.size() << " bytes, the last line cut";
  EXPECT_EQ(got.find_first_not_of("line oftx\n"), std::string::npos);
  EXPECT_EQ(got.size() % 13, 0u);
}

// A failure of the tool's own that no step foresaw (here a chunk's old output that is a folder,
// which the resume cannot remove) is status 3 and one line, and ends what the run started.
TEST_F(ShardGuard, AnUnforeseenSystemErrorIsStatus3InOneLine) {
  const std::string file = write("family.g6", family_graphs());
  const std::string work = dir_ + "/work";
  std::vector<std::string> args = {"-n",           "50",      "--work-dir=" + work,
                                   slow_program(), "1 1 1 1", file};
  const ProgramResult stopped = run_and_stop(args, [](pid_t pid) { kill(pid, SIGTERM); });
  ASSERT_EQ(stopped.status, 143) << stopped.err;
  std::filesystem::create_directories(work + "/done/7.out/in");
  args[2] = "--resume=" + work;
  const ProgramResult resumed = tool(args);
  EXPECT_EQ(resumed.status, 3);
  EXPECT_TRUE(resumed.out.empty());
  EXPECT_EQ(resumed.err.find("Traceback"), std::string::npos) << resumed.err;
  EXPECT_NE(resumed.err.find("shard-graphs: " + work + "/done/7.out: Is a directory"),
            std::string::npos)
      << resumed.err;
  EXPECT_TRUE(slow_jobs_end());
}

// The tool killed with SIGKILL takes GNU parallel and its jobs with it, and its temporary work
// folder (parallel's own temporary files among it) goes once they have ended.
TEST_F(ShardGuard, TheJobsAndTheTemporaryFolderDieWithAKilledTool) {
  const std::string file = write("family.g6", family_graphs());
  const ProgramResult r = run_and_stop({"-n", "50", "-j", "2", slow_program(), "1 1 1 1", file},
                                       [](pid_t pid) { kill(pid, SIGKILL); });
  EXPECT_EQ(r.status, 137);
  using clock = std::chrono::steady_clock;
  for (const auto until = clock::now() + std::chrono::seconds(30);
       (slow_jobs_running() || !leftovers().empty()) && clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(slow_jobs_end());
  EXPECT_FALSE(marked("late"));
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

// parallel killed with SIGKILL once two chunks of eight are done: the run ends with status 3,
// its output is those two chunks' lines, and its summary counts them and says where it stopped;
// so too when a graph of chunk 1 failed a test first (Bg, graph 10), whose chunk stops there.
TEST_F(ShardGuard, AnUnfinishedRunsSummarySaysWhereItStopped) {
  const std::string family = family_graphs();
  const std::string one = single(write("family.g6", family)).out;
  struct Case {
    std::string graphs, out, counts;
  };
  const Case cases[] = {
      {family, line_range(one, 0, 100), "pellux: 100 graphs, 0 failed, "},
      {line_range(family, 0, 9) + "Bg\n" + line_range(family, 9, 382),
       line_range(one, 0, 9) + line_range(one, 49, 50), "pellux: 59 graphs, 1 failed, "},
  };
  for (const Case& c : cases) {
    const std::string file = write("case.g6", c.graphs);
    std::vector<std::filesystem::path> marks;  // of the case before
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      if (entry.path().filename().string().rfind("slow.", 0) == 0) marks.push_back(entry.path());
    for (const auto& mark : marks) std::filesystem::remove(mark);
    const std::string program = fake_program(
        "slow", "if mkdir \"$0.1\" 2>/dev/null || mkdir \"$0.2\" 2>/dev/null; then exec " +
                    shell_quoted(program_path("pellux")) +
                    " \"$@\"; fi; cat >/dev/null; : > \"$0.started.$$\"; exec sleep 5");
    const ProgramResult r =
        run_and_stop({"-n", "50", "-j", "1", "--summary", program, "1 1 1 1", file}, [](pid_t pid) {
          std::string children = read_file("/proc/" + std::to_string(pid) + "/task/" +
                                           std::to_string(pid) + "/children");
          for (std::size_t at = 0; at < children.size();) {
            const std::size_t end = children.find(' ', at);
            const std::string child = children.substr(at, end - at);
            if (read_file("/proc/" + child + "/cmdline").find("parallel") != std::string::npos)
              kill(std::stoi(child), SIGKILL);
            at = end == std::string::npos ? end : end + 1;
          }
        });
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(same_text(r.out, c.out));
    EXPECT_NE(r.err.find(c.counts), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(", stopped at graph 101: not all chunks finished"), std::string::npos)
        << r.err;
  }
}

// With standard output on a full disk the summary still comes, and says why the run stopped, as
// the programs' own does.
TEST_F(ShardGuard, AFullOutputStillGetsItsSummary) {
  const std::string file = write("family.g6", family_graphs());
  const ProgramResult r =
      tool({"--summary", program_path("pellux"), "1 1 1 1", file}, "> /dev/full");
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("pellux: 0 graphs, 0 failed, "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(", stopped at graph 1: write error\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("shard-graphs: could not write the output: No space left on device"),
            std::string::npos)
      << r.err;
}

// Options after the operands, as GNU getopt takes them; a resume compares weights as numbers.
TEST_F(ShardGuard, OptionsAfterTheOperandsAndWeightsAsNumbers) {
  const std::string file = write("family.g6", family_graphs());
  const std::string one = single(file).out;
  const std::string work = dir_ + "/work";
  const ProgramResult r = tool({"-n", "100", program_path("pellux"), "1 1 1 1", file, "--summary",
                                "--keep-work", "--work-dir=" + work});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(same_text(r.out, one));
  EXPECT_NE(r.err.find("pellux: 391 graphs, 0 failed, "), std::string::npos) << r.err;
  const ProgramResult resumed = tool(
      {"--resume=" + work, program_path("pellux"), " 1  1 1 +1", file, "--summary", "--keep-work"});
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_TRUE(same_text(resumed.out, one));
  const ProgramResult other =
      tool({"--resume=" + work, program_path("pellux"), "1 1 1 2", file, "--summary"});
  EXPECT_EQ(other.status, 3);
  EXPECT_NE(other.err.find("the weights differ"), std::string::npos) << other.err;
}

// nauty-listg killed while it checks the first line is the tool's failure (status 3), not a
// line that is not graph6 (status 1).
TEST_F(ShardGuard, AKilledFirstLineCheckIsNamed) {
  const std::string file = write("family.g6", family_graphs());
  const std::string real = run_shell("command -v nauty-listg").out;
  std::filesystem::create_directory(dir_ + "/bin");
  write("bin/nauty-listg",
        "#!/bin/sh\ncase \" $* \" in *' -s '*) kill -9 $$;; esac\nexec " +
            real.substr(0, real.size() - 1) + " \"$@\"\n",
        true);
  const ProgramResult r = tool({program_path("pellux"), "1 1 1 1", file}, "",
                               "PATH=" + shell_quoted(dir_ + "/bin") + ":\"$PATH\"");
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(r.err, "shard-graphs: nauty-listg was killed by signal 9 while it read line 1 of " +
                       file + "; nothing was run\n");
}

// --resume=DIR alone goes on with the run that DIR holds: its program, weights and family.
TEST_F(ShardGuard, AResumeAloneGoesOnWithTheRecordedRun) {
  const std::string file = write("family.g6", family_graphs());
  const std::string one = single(file).out;
  const std::string work = dir_ + "/work";
  const std::string slowed =
      fake_program("slow", ": > \"$0.started.$$\"; " + shell_quoted(program_path("pellux")) +
                               " \"$@\"; s=$?; sleep 2; exit $s");
  const ProgramResult stopped =
      run_and_stop({"-n", "50", "-j", "2", "--work-dir=" + work, slowed, "1 1 1 1", file},
                   [](pid_t pid) { kill(pid, SIGTERM); });
  ASSERT_EQ(stopped.status, 143) << stopped.err;
  const ProgramResult resumed = tool({"--resume=" + work});
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_TRUE(same_text(resumed.out, one));
  EXPECT_FALSE(std::filesystem::exists(work));
}

// GNU parallel keeps its files in the work folder: a run writes nothing in the user's home.
TEST_F(ShardGuard, NothingIsWrittenInTheHome) {
  const std::string file = write("family.g6", family_graphs());
  std::filesystem::create_directory(dir_ + "/home");
  const ProgramResult r = tool({"-n", "100", program_path("pellux"), "1 1 1 1", file}, "",
                               "HOME=" + shell_quoted(dir_ + "/home"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(dir_ + "/home"));
}

}  // namespace
}  // namespace common
