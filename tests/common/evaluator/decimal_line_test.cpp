// Result lines formatted in one buffer: the same bytes as the stream's own formatting, at the
// 64-bit extremes and with eight fields of the longest width.
#include "common/evaluator/decimal_line.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <vector>

namespace common {

namespace {

constexpr std::int64_t lo64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t hi64 = std::numeric_limits<std::int64_t>::max();

std::string streamed(const std::vector<std::int64_t>& fields, bool trailing_space) {
  std::ostringstream out;
  for (std::size_t i = 0; i < fields.size(); ++i) out << (i == 0 ? "" : " ") << fields[i];
  if (trailing_space) out << ' ';
  out << '\n';
  return out.str();
}

TEST(DecimalLine, SameBytesAsTheStream) {
  const std::vector<std::int64_t> cases[] = {
      {0},
      {6, 2, 1, 7, 0, 9, 40},
      {9, 10, 99, 100, -9, -99, 101},  // each side of the one- and two-digit paths
      {-1, 10, -10, 99, -100, 1000000007, -9, 123456789012345},
      {lo64, lo64, lo64, lo64, lo64, lo64, lo64, lo64},  // the longest line: 8 * 20 bytes
      {hi64, lo64, hi64 - 1, lo64 + 1, 0, -0, 1, -1}};
  for (const auto& fields : cases) {
    for (const bool trailing : {false, true}) {
      std::ostringstream out;
      // The fields passed as the initializer list the result lines use.
      switch (fields.size()) {
        case 1:
          write_decimal_line(out, {fields[0]}, trailing);
          break;
        case 7:
          write_decimal_line(
              out, {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]},
              trailing);
          break;
        default:
          write_decimal_line(out,
                             {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                              fields[6], fields[7]},
                             trailing);
      }
      EXPECT_EQ(out.str(), streamed(fields, trailing));
    }
  }
}

}  // namespace

}  // namespace common
