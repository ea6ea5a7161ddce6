// shard-graphs over ssh, against a real sshd on 127.0.0.1 that the suite starts and stops: the
// output equals one run, and a chunk failing on the remote host is reported like a local one.
// The scratch folder of each test is made in the server's folder, so that it goes with the
// server even when the test is killed.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "tests/toolchain/shard_fixture.hpp"
#include "tests/toolchain/ssh_server.hpp"

namespace common {
namespace {

// The lines of standard error that the tool and the stages of its jobs write. A remote login may
// add lines of its own (a shell start-up file of the account, say), which belong to that host.
std::string tool_lines(const std::string& err) {
  std::istringstream lines(err);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("shard-graphs: ") || line.starts_with(">E ")) kept += line + "\n";
  }
  return kept;
}

class ShardRemote : public ShardTest {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<SshServer>(); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    if (server_->missing()) GTEST_SKIP() << server_->error();
    ASSERT_TRUE(server_->running()) << server_->error();
    scratch_parent_ = server_->folder();
    ShardTest::SetUp();
  }

  static std::unique_ptr<SshServer> server_;
};

std::unique_ptr<SshServer> ShardRemote::server_;

TEST_F(ShardRemote, OutputEqualsOneRun) {
  const std::string file = write("family.g6", family_graphs());
  const ProgramResult one = single(file);
  ASSERT_EQ(one.status, 0);
  for (const auto& extra : {std::string(), std::string("2/:")}) {
    std::vector<std::string> args = {"-n", "30", "-S", server_->login(3)};
    if (!extra.empty()) args.insert(args.end(), {"-S", extra});
    args.insert(args.end(), {program_path("pellux"), "1 1 1 1", file});
    const ProgramResult remote = tool(args);
    EXPECT_EQ(remote.status, 0) << remote.err;
    EXPECT_TRUE(same_text(remote.out, one.out));
    EXPECT_EQ(tool_lines(remote.err), "") << remote.err;
  }
}

TEST_F(ShardRemote, AFailingChunkIsReportedLikeALocalOne) {
  const std::string family = family_graphs();
  const std::string cases[] = {
      // A graph that fails a test, first in chunk 2.
      line_range(family, 0, 50) + "Bg\n" + line_range(family, 50, 400),
      // A line that is not graph6 in chunk 3.
      line_range(family, 0, 119) + "xyz!!\n" + line_range(family, 119, 400),
  };
  for (const std::string& graphs : cases) {
    write("bad.g6", graphs);
    const std::vector<std::string> tail = {program_path("pellux"), "1 1 1 1", "bad.g6"};
    std::vector<std::string> local = {"-n", "50", "-j", "2"}, remote = {"-n", "50", "-S"};
    remote.push_back(server_->login(2));
    local.insert(local.end(), tail.begin(), tail.end());
    remote.insert(remote.end(), tail.begin(), tail.end());
    const ProgramResult here = tool(local), there = tool(remote);
    EXPECT_NE(here.status, 0);
    EXPECT_EQ(there.status, here.status);
    EXPECT_TRUE(same_text(there.out, here.out));
    EXPECT_EQ(tool_lines(here.err), here.err);
    EXPECT_EQ(tool_lines(there.err), here.err) << there.err;
    EXPECT_NE(there.err.find("shard-graphs: chunk "), std::string::npos) << there.err;
  }
}

TEST_F(ShardRemote, AProgramMissingThereIsNamed) {
  const std::string file = write("family.g6", line_range(family_graphs(), 0, 20));
  const ProgramResult r =
      tool({"-n", "10", "-S", server_->login(2), "/nonexistent/pellux", "1 1 1 1", file});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("chunk 1 (graphs 1 to 10 of " + file + "): pellux was not found"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");
}

// -j far above a remote machine's processors runs there at most its processors (those it says
// it has, or its login's count), and at most the chunks; each cap is said once.
TEST_F(ShardRemote, JobsAreCappedAtEachMachinesProcessors) {
  const std::string file = write("f.g6", line_range(family_graphs(), 0, 40));
  const ProgramResult one = single(file);
  const std::string real = run_shell("command -v parallel").out;
  std::filesystem::create_directory(dir_ + "/bin");
  write("bin/parallel",
        "#!/bin/sh\necho \"$@\" >> " + shell_quoted(dir_ + "/args") + "\nexec " +
            real.substr(0, real.size() - 1) + " \"$@\"\n",
        true);
  const std::string counted = server_->login(3);
  const std::string uncounted = counted.substr(counted.find('/') + 1);
  const std::size_t processors = std::stoul(run_shell("nproc").out);
  struct Case {
    std::string login, chunks;
    std::size_t most;
  } cases[] = {
      {uncounted, "20", std::min<std::size_t>(2, processors)},
      {uncounted, "1", std::min<std::size_t>(40, processors)},
      {counted, "1", 3},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir_ + "/args");
    const ProgramResult r = tool(
        {"-n", c.chunks, "-j", "999999999", "-S", c.login, program_path("pellux"), "1 1 1 1", file},
        "", "PATH=" + shell_quoted(dir_ + "/bin") + ":\"$PATH\"");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(same_text(r.out, one.out));
    const std::string args = read_file(dir_ + "/args");
    const std::string run = args.substr(args.rfind("--plain --halt"));
    EXPECT_NE(run.find(" --sshlogin " + std::to_string(c.most) + "/" + uncounted + " "),
              std::string::npos)
        << args;
    EXPECT_EQ(run.find(" --jobs "), std::string::npos) << args;
    const std::string told = "-j 999999999 is more than the ";
    EXPECT_EQ(r.err.find(told), r.err.rfind(told)) << r.err;
    EXPECT_NE(
        r.err.find(told + std::to_string(c.login == counted ? 3 : processors) + " processors of "),
        std::string::npos)
        << r.err;
  }
}

// A stop ends the jobs on the remote host too. Their ssh connection ends with the tool, so they
// can write nothing more to its output: GNU parallel's remote side notices the lost connection
// within a second and stops them, and a job whose connection was lost while it was being set up
// ends at its next write.
TEST_F(ShardRemote, AStopEndsTheRemoteJobs) {
  const std::string file = write("family.g6", family_graphs());
  const ProgramResult r =
      run_and_stop({"-n", "10", "-S", server_->login(2), slow_program(), "1 1 1 1", file},
                   [](pid_t pid) { kill(pid, SIGTERM); });
  EXPECT_EQ(r.status, 143);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(leftovers().empty());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (slow_jobs_running() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(slow_jobs_running());
  EXPECT_FALSE(marked("late"));
}

}  // namespace
}  // namespace common
