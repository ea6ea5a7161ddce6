// Whole-line output with write(2); see line_output.hpp.
#include "common/program/line_output.hpp"

#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace common {

namespace {

// Our lines are at most a few hundred bytes; a "line" longer than the whole buffer (never
// written by these programs) goes out in pieces rather than growing memory.
constexpr std::size_t buffer_size = std::size_t{1} << 16;

// False when a signal interrupted the wait.
bool wait_writable(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  return poll(&entry, 1, -1) >= 0 || errno != EINTR;
}

// How much of `data` one write may take: the whole lines within `limit` bytes, or the first
// line alone when it is longer (or everything, when no newline ends it).
std::size_t whole_lines_within(const char* data, std::size_t size, std::size_t limit) {
  if (size <= limit && data[size - 1] == '\n') return size;
  const std::size_t window = std::min(size, limit);
  const char* const end = data + window;
  const auto last =
      std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(data), '\n');
  if (last.base() != data) return static_cast<std::size_t>(last.base() - data);
  const char* const first = std::find(data, data + size, '\n');
  return first == data + size ? size : static_cast<std::size_t>(first + 1 - data);
}

// The newlines among `size` bytes, eight a step: a byte b of the word xor newlines is zero
// exactly where a newline was. (b & 0x7f) + 0x7f, below 0x100 so no carry reaches the next
// byte, has its high bit set unless b & 0x7f = 0; or'd with b, the high bit is clear only for
// b = 0.
std::int64_t newlines_in(const char* data, std::size_t size) {
  constexpr std::uint64_t newlines = 0x0a0a'0a0a'0a0a'0a0aULL;
  constexpr std::uint64_t low7 = 0x7f7f'7f7f'7f7f'7f7fULL;
  std::int64_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, sizeof word);
    const std::uint64_t x = word ^ newlines;
    // One bit 0 per newline, summed into the top byte (at most 8, so no byte overflows).
    const std::uint64_t zero = (~(((x & low7) + low7) | x) & ~low7) >> 7;
    count += static_cast<std::int64_t>(zero * 0x0101'0101'0101'0101ULL >> 56);
  }
  return count + std::count(data + i, data + size, '\n');
}

}  // namespace

LineOutput::LineOutput(int fd) : fd_(fd), buffer_(buffer_size) {
  struct stat info {};
  regular_file_ = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (regular_file_) size_at_start_ = info.st_size;
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

LineOutput::~LineOutput() {
  finish();
}

bool LineOutput::finish() {
  return flush_held(true);
}

LineOutput::int_type LineOutput::overflow(int_type c) {
  if (failed()) return traits_type::eof();
  // The buffer is full: the whole lines go; without any newline the buffer goes entire.
  if (pptr() == epptr() && !flush_held(false)) return traits_type::eof();
  if (pptr() == epptr() && !flush_held(true)) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize LineOutput::xsputn(const char* s, std::streamsize count) {
  if (0 < count && count <= epptr() - pptr()) {
    std::memcpy(pptr(), s, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));  // count <= the buffer's size, 2^16
    return count;
  }
  return std::streambuf::xsputn(s, count);
}

int LineOutput::sync() {
  return flush_held(false) ? 0 : -1;
}

bool LineOutput::flush_held(bool all) {
  if (failed()) return false;
  char* const begin = pbase();
  char* const end = pptr();
  char* cut = end;
  if (!all) {
    const auto last =
        std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(begin), '\n');
    cut = last.base();  // just after the last newline, or `begin` when there is none
  }
  if (cut == begin) return true;
  if (!write_all(begin, static_cast<std::size_t>(cut - begin))) return false;
  const std::size_t kept = static_cast<std::size_t>(end - cut);
  assert(kept < buffer_size);
  std::memmove(buffer_.data(), cut, kept);
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  pbump(static_cast<int>(kept));  // kept < buffer_size = 2^16, so it fits an int
  return true;
}

bool LineOutput::write_all(const char* data, std::size_t size) {
  while (size > 0) {
    const std::size_t piece = regular_file_ ? size : whole_lines_within(data, size, PIPE_BUF);
    const ssize_t count = write(fd_, data, piece);
    if (count > 0) {
      lines_written_ += newlines_in(data, static_cast<std::size_t>(count));
      const char* const end = data + count;
      const auto last =
          std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(data), '\n');
      unfinished_ = last.base() == data ? unfinished_ + static_cast<std::size_t>(count)
                                        : static_cast<std::size_t>(end - last.base());
      data += count;
      size -= static_cast<std::size_t>(count);
    } else if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      const bool interrupted = errno == EINTR || !wait_writable(fd_);
      if (interrupted && give_up_ != nullptr && give_up_()) {
        fail(EINTR);
        return false;
      }
    } else {
      if (count < 0 && errno == EPIPE && end_by_sigpipe_) {
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
      }
      fail(count < 0 ? errno : EIO);
      return false;
    }
  }
  return true;
}

void LineOutput::fail(int error) {
  error_ = error;
  if (regular_file_) cut_unfinished_line();
  // No put area: every later character reaches overflow, which refuses it.
  setp(nullptr, nullptr);
}

void LineOutput::cut_unfinished_line() {
  if (unfinished_ == 0) return;
  struct stat info {};
  const off_t end = lseek(fd_, 0, SEEK_CUR);
  if (end < 0 || fstat(fd_, &info) != 0) return;
  // end >= unfinished_: the offset has moved past every byte written through it.
  const off_t cut = end - static_cast<off_t>(unfinished_);
  if (info.st_size != end || cut < size_at_start_) return;
  if (ftruncate(fd_, cut) == 0 && lseek(fd_, cut, SEEK_SET) == cut) unfinished_ = 0;
}

}  // namespace common
