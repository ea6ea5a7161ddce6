// The strict integer grammar: signs, leading zeros, white space, range limits, faults.
#include "common/evaluator/token_reader.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <vector>

namespace common {

namespace {

struct Read {
  ReadStatus status;
  std::int64_t value;
};

std::vector<Read> read_all(const std::string& text, std::int64_t lo, std::int64_t hi) {
  std::stringbuf buffer(text);
  TokenReader reader(buffer);
  std::vector<Read> reads;
  for (;;) {
    std::int64_t value = -777;
    const ReadStatus status = reader.read(value, lo, hi);
    reads.push_back({status, value});
    if (status != ReadStatus::ok) return reads;
  }
}

constexpr std::int64_t lo64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t hi64 = std::numeric_limits<std::int64_t>::max();

TEST(TokenReader, WellFormedTokensAcrossAllWhiteSpace) {
  const auto reads = read_all(" \t1\n-2\r\n+3\v007\f-0 \n", lo64, hi64);
  ASSERT_EQ(reads.size(), 6u);
  const std::int64_t expected[] = {1, -2, 3, 7, 0};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(reads[i].status, ReadStatus::ok);
    EXPECT_EQ(reads[i].value, expected[i]);
  }
  EXPECT_EQ(reads[5].status, ReadStatus::end);
}

TEST(TokenReader, EmptyAndBlankInputEnd) {
  EXPECT_EQ(read_all("", lo64, hi64).front().status, ReadStatus::end);
  EXPECT_EQ(read_all(" \n\t\r\v\f", lo64, hi64).front().status, ReadStatus::end);
}

TEST(TokenReader, MalformedTokens) {
  for (const char* text :
       {"x", "-", "+", "1a", "12-3", "--1", "+-1", "1.5", "0x10", "1,2", "\0011"}) {
    const auto reads = read_all(text, lo64, hi64);
    EXPECT_EQ(reads.back().status, ReadStatus::malformed) << text;
    EXPECT_EQ(reads.size(), 1u) << text;
    EXPECT_EQ(reads.back().value, -777) << text;
  }
}

TEST(TokenReader, Int64Extremes) {
  auto reads =
      read_all("9223372036854775807 -9223372036854775808 000000000000000000000000042", lo64, hi64);
  ASSERT_EQ(reads.size(), 4u);
  EXPECT_EQ(reads[0].value, hi64);
  EXPECT_EQ(reads[1].value, lo64);
  EXPECT_EQ(reads[2].value, 42);
  for (const char* text :
       {"9223372036854775808", "-9223372036854775809", "99999999999999999999999999"}) {
    EXPECT_EQ(read_all(text, lo64, hi64).back().status, ReadStatus::out_of_range) << text;
  }
}

// The range the graph reader asks for n, m and the endpoints: the whole of `int`.
TEST(TokenReader, IntRange) {
  std::stringbuf buffer("2147483647 -2147483648 2147483648 -2147483649");
  TokenReader reader(buffer);
  constexpr std::int64_t lo = std::numeric_limits<int>::min();
  constexpr std::int64_t hi = std::numeric_limits<int>::max();
  std::int64_t value = 5;
  EXPECT_EQ(reader.read(value, lo, hi), ReadStatus::ok);
  EXPECT_EQ(value, 2147483647);
  EXPECT_EQ(reader.read(value, lo, hi), ReadStatus::ok);
  EXPECT_EQ(value, -2147483647 - 1);
  EXPECT_EQ(reader.read(value, lo, hi), ReadStatus::out_of_range);
  EXPECT_EQ(reader.token(), "2147483648");
  EXPECT_EQ(reader.read(value, lo, hi), ReadStatus::out_of_range);
  EXPECT_EQ(value, -2147483647 - 1);
}

TEST(TokenReader, KeepsTheStartOfALongToken) {
  std::stringbuf buffer(std::string(100, '7') + "z 1");
  TokenReader reader(buffer);
  std::int64_t value = 0;
  EXPECT_EQ(reader.read(value, lo64, hi64), ReadStatus::malformed);
  EXPECT_EQ(reader.token(), std::string(TokenReader::max_kept, '7'));
  EXPECT_TRUE(reader.token_cut());
}

// Nothing after the refusing byte is read: `yes x | pellux` or /dev/zero must stop at once.
TEST(TokenReader, RefusedAtItsFirstByteThatCannotBelong) {
  const std::pair<std::string, std::string> cases[] = {{"12x34 5", "12x"},
                                                       {"-+1 5", "-+"},
                                                       {std::string("\0"
                                                                    "99 5",
                                                                    4),
                                                        std::string(1, '\0')}};
  for (const auto& [text, token] : cases) {
    std::stringbuf buffer(text);
    TokenReader reader(buffer);
    std::int64_t value = 0;
    EXPECT_EQ(reader.read(value, lo64, hi64), ReadStatus::malformed) << token;
    EXPECT_EQ(reader.token(), token);
    EXPECT_FALSE(reader.token_cut());
    EXPECT_EQ(buffer.in_avail(), static_cast<std::streamsize>(text.size() - token.size() + 1))
        << "read past the refusing byte of " << token;
  }
}

}  // namespace

}  // namespace common
