// Output to descriptors: only whole lines per write, failures recorded and sticky, and a
// non-blocking descriptor waited through.
#include "common/program/line_output.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace common {

namespace {

// Every read of `fd` until its end, one entry per read.
std::vector<std::string> reads_until_end(int fd) {
  std::vector<std::string> reads;
  std::vector<char> buffer(1 << 18);
  for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;)
    reads.emplace_back(buffer.data(), static_cast<std::size_t>(n));
  return reads;
}

TEST(LineOutput, EveryWriteEndsAtALineEnd) {
  // A packet socket keeps the bounds of each write(2), so each read is one write.
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
  std::vector<std::string> writes;
  std::thread reader([&] { writes = reads_until_end(ends[1]); });
  std::string expected;
  {
    LineOutput buffer(ends[0]);
    std::ostream out(&buffer);
    for (int i = 0; i < 30000; ++i) {
      // Lines of 2 to 40 bytes, several buffers in all, and flushes in the middle of lines.
      const std::string line =
          std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), 'x');
      const std::size_t cut = std::min<std::size_t>(3, line.size());
      out << line.substr(0, cut);
      if (i % 1000 == 0) out.flush();
      out << line.substr(cut) << '\n';
      expected += line + '\n';
    }
    out << "unfinished";
    out.flush();
    EXPECT_TRUE(out.good());
    EXPECT_TRUE(buffer.finish());              // the final flush writes the unfinished line too
    EXPECT_EQ(buffer.lines_written(), 30000);  // newlines at every offset within a word
    expected += "unfinished";
  }
  close(ends[0]);
  reader.join();
  close(ends[1]);
  ASSERT_GT(writes.size(), 4u);
  std::string joined;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    if (i + 1 < writes.size()) {
      EXPECT_EQ(writes[i].back(), '\n') << "write " << i;
    }
    joined += writes[i];
  }
  EXPECT_EQ(joined, expected);
}

TEST(LineOutput, AFailedWriteIsRecordedAndEveryLaterOutputFails) {
  const int full = open("/dev/full", O_WRONLY);
  constexpr int closed = 4000;  // far above anything this test opens
  ASSERT_EQ(fcntl(closed, F_GETFD), -1);
  const struct {
    const char* name;
    int fd;
    int error;
  } cases[] = {{"/dev/full", full, ENOSPC}, {"closed descriptor", closed, EBADF}};
  for (const auto& c : cases) {
    LineOutput buffer(c.fd);
    std::ostream out(&buffer);
    out << "1 2 3\n";
    EXPECT_TRUE(out.good()) << c.name << ": nothing is written before a flush";
    out.flush();
    EXPECT_TRUE(out.bad()) << c.name;
    EXPECT_EQ(buffer.error(), c.error) << c.name;
    out.clear();
    out << "4\n";
    EXPECT_TRUE(out.bad()) << c.name << ": a later line fails too";
    EXPECT_FALSE(buffer.finish()) << c.name;
  }
  close(full);
}

TEST(LineOutput, ANonBlockingPipeIsWaitedThrough) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
  std::string received;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the pipe fill
    for (const std::string& part : reads_until_end(ends[0])) received += part;
  });
  std::string expected;
  {
    LineOutput buffer(ends[1]);
    std::ostream out(&buffer);
    for (int i = 0; i < 50000; ++i) {
      out << i << ' ' << i * 7 << '\n';
      expected += std::to_string(i) + ' ' + std::to_string(i * 7) + '\n';
    }
    EXPECT_TRUE(buffer.finish());
    EXPECT_EQ(buffer.error(), 0);
  }
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_EQ(received, expected);
}

}  // namespace

}  // namespace common
