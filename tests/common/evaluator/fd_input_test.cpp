// Input from descriptors: several read as one stream, read errors told apart from the end,
// non-blocking pipes waited through, and the tied output flushed only before a real wait.
#include "common/evaluator/fd_input.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/evaluator/token_reader.hpp"

namespace common {

namespace {

// A pipe holding `text`, its write end closed: the read end, to be closed by the caller.
int pipe_holding(const std::string& text) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  if (write(ends[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) return -1;
  close(ends[1]);
  return ends[0];
}

// Every value up to the first status that is not ok, and that status.
std::vector<std::int64_t> read_values(FdInput& input, ReadStatus& last) {
  TokenReader reader(input, &input);
  std::vector<std::int64_t> values;
  std::int64_t value = 0;
  while ((last = reader.read(value, -1000, 1000)) == ReadStatus::ok) values.push_back(value);
  return values;
}

// Counts the flushes the input asks of its tie.
struct CountingTie : std::streambuf {
  std::atomic<int> syncs = 0;
  int sync() override {
    ++syncs;
    return 0;
  }
};

TEST(FdInput, DescriptorsAreReadAsOneStream) {
  const std::vector<int> fds = {pipe_holding("1 2\n3"), pipe_holding(""), pipe_holding("4 -5 ")};
  OpenDescriptors sources(fds);
  FdInput input(sources);
  ReadStatus last{};
  EXPECT_EQ(read_values(input, last), (std::vector<std::int64_t>{1, 2, 34, -5}));
  EXPECT_EQ(last, ReadStatus::end);
  EXPECT_FALSE(input.failed());
  for (const int fd : fds) close(fd);
}

TEST(FdInput, AReadErrorIsNotTheEnd) {
  const int directory = open(".", O_RDONLY | O_DIRECTORY);
  constexpr int closed = 4000;  // far above anything this test opens
  ASSERT_EQ(fcntl(closed, F_GETFD), -1);
  const struct {
    const char* name;
    int fd;
    int error;
  } cases[] = {{"directory", directory, EISDIR}, {"closed descriptor", closed, EBADF}};
  for (const auto& c : cases) {
    // The last token before the failure is cut short by it, so it is no token.
    const int before = pipe_holding("5 7");
    OpenDescriptors sources({before, c.fd});
    FdInput input(sources);
    ReadStatus last{};
    EXPECT_EQ(read_values(input, last), std::vector<std::int64_t>{5}) << c.name;
    EXPECT_EQ(last, ReadStatus::failed) << c.name;
    EXPECT_EQ(input.error(), c.error) << c.name;
    EXPECT_EQ(input.source(), 1u) << c.name;
    close(before);
  }
  close(directory);
}

TEST(FdInput, WaitsThroughANonBlockingPipeAndFlushesItsTieFirst) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK), 0);
  CountingTie tie;
  // The rest comes once the reader has flushed its tie, which it does as it begins to wait.
  std::thread writer([&] {
    EXPECT_EQ(write(ends[1], "1 2 ", 4), 4);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (tie.syncs == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(write(ends[1], "3\n", 2), 2);
    close(ends[1]);
  });
  OpenDescriptors sources({ends[0]});
  FdInput input(sources, &tie);
  ReadStatus last{};
  EXPECT_EQ(read_values(input, last), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(last, ReadStatus::end);
  EXPECT_GE(tie.syncs.load(), 1);
  writer.join();
  close(ends[0]);
}

TEST(FdInput, AFileNeverWaitsSoTheTieIsNotFlushed) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fd-input-test-XXXXXX";
  const int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  unlink(path.c_str());
  const std::string text(200000, ' ');  // more than one buffer of white space, then one value
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ASSERT_EQ(write(fd, "9", 1), 1);
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
  CountingTie tie;
  OpenDescriptors sources({fd});
  FdInput input(sources, &tie);
  ReadStatus last{};
  EXPECT_EQ(read_values(input, last), std::vector<std::int64_t>{9});
  EXPECT_EQ(last, ReadStatus::end);
  EXPECT_EQ(tie.syncs.load(), 0);
  close(fd);
}

}  // namespace

}  // namespace common
