// The strict integer grammar: signs, leading zeros, white space, range limits, faults.
#include "common/evaluator/token_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

#include "tests/support/chunked_buffer.hpp"

namespace common {

namespace {

// Runs TokenReader on fixed inputs, then on random ones beside LiteralReader, a plain byte-by-byte
// reading that serves as the expected result. Each random text goes to a TokenReader over a
// std::stringbuf, to another over a ChunkedBuffer and to a LiteralReader, and their statuses,
// values, kept tokens and stream positions are compared after each step. The readers must stay at
// the same position for the comparison to mean anything, so after a malformed token every buffer
// is moved past the refusing byte.
struct Read {
  ReadStatus status;
  std::int64_t value;
};

// Reads until the first status other than ok and includes that read, so the result is never empty
// and back() is what stopped it: "1 2" gives ok, ok, end.
std::vector<Read> read_all(const std::string& text, std::int64_t lo, std::int64_t hi) {
  std::stringbuf buffer(text);
  TokenReader reader(buffer);
  std::vector<Read> reads;
  for (;;) {
    // Reset before each read, so that a refused read shows whether it left the caller's value
    // alone.
    std::int64_t value = -777;
    const ReadStatus status = reader.read(value, lo, hi);
    reads.push_back({status, value});
    if (status != ReadStatus::ok) return reads;
  }
}

// With these two as limits, only a token that does not fit int64 can be out_of_range.
constexpr std::int64_t lo64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t hi64 = std::numeric_limits<std::int64_t>::max();

TEST(TokenReader, WellFormedTokensAcrossAllWhiteSpace) {
  // The escape \v ends before the zeros, so 007 is a token of its own with leading zeros. The
  // sixth read is the end.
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
  // An octal escape takes at most three digits, so "\0011" is the control byte 1 followed by the
  // digit 1: a control byte that is not white space must be refused.
  for (const char* text :
       {"x", "-", "+", "1a", "12-3", "--1", "+-1", "1.5", "0x10", "1,2", "\0011"}) {
    const auto reads = read_all(text, lo64, hi64);
    EXPECT_EQ(reads.back().status, ReadStatus::malformed) << text;
    // A single read means that no valid prefix was handed out first: "12-3" must not come back as
    // 12 and then -3.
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
  // One past each bound, then a number with more digits than int64 can hold.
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
  // Written as a subtraction because 2147483648 does not fit int, so the negated literal would
  // have a wider type.
  EXPECT_EQ(value, -2147483647 - 1);
  EXPECT_EQ(reader.read(value, lo, hi), ReadStatus::out_of_range);
  EXPECT_EQ(reader.token(), "2147483648");
  EXPECT_EQ(reader.read(value, lo, hi), ReadStatus::out_of_range);
  // Still the value of the second read: neither refusal wrote to it.
  EXPECT_EQ(value, -2147483647 - 1);
}

TEST(TokenReader, KeepsTheStartOfALongToken) {
  // The digits alone are far beyond int64, yet the z after them makes the token malformed, not
  // out_of_range.
  std::stringbuf buffer(std::string(100, '7') + "z 1");
  TokenReader reader(buffer);
  std::int64_t value = 0;
  EXPECT_EQ(reader.read(value, lo64, hi64), ReadStatus::malformed);
  EXPECT_EQ(reader.token(), std::string(TokenReader::max_kept, '7'));
  EXPECT_TRUE(reader.token_cut());
}

// Nothing after the refusing byte is read: `yes x | pellux` or /dev/zero must stop at once.
TEST(TokenReader, RefusedAtItsFirstByteThatCannotBelong) {
  // The length is passed for the text with the zero byte because construction from a plain C
  // string would stop at that byte.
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
    // The refusing byte is kept in the token but not consumed, hence the + 1: "12x34 5" has 7
    // bytes and a token of 3, which leaves the 5 bytes "x34 5".
    EXPECT_EQ(buffer.in_avail(), static_cast<std::streamsize>(text.size() - token.size() + 1))
        << "read past the refusing byte of " << token;
  }
}

// The reader as first written, byte by byte with a growing string: the fast reader must match
// it in every status, value, kept token, cut flag and stream position.
class LiteralReader {
 public:
  // Only a pointer is kept, so the buffer must outlive the reader.
  explicit LiteralReader(std::streambuf& in) : in_(&in) {}

  // Skips white space, gathers one token, then judges its value. The caller's value is written
  // only when the result is ok.
  ReadStatus read(std::int64_t& value, std::int64_t lo, std::int64_t hi) {
    using Traits = std::streambuf::traits_type;
    const int eof = Traits::eof();
    auto is_space = [](int c) {
      return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    // sgetc looks at the current byte without consuming it and snextc moves on before looking, so
    // the byte that stops a loop stays in the buffer.
    int c = in_->sgetc();
    while (c != eof && is_space(c)) c = in_->snextc();
    // Cleared before the test for the end, so that a read returning end leaves an empty, uncut
    // token.
    token_.clear();
    token_length_ = 0;
    if (c == eof) return ReadStatus::end;
    bool negative = false;
    std::string digits;
    // A sign counts only as the first byte: in "--1" the second minus falls through to the
    // refusal.
    for (bool first = true; c != eof && !is_space(c); c = in_->snextc(), first = false) {
      const char ch = Traits::to_char_type(c);
      // Stored before the byte is judged, so the refusing byte is part of the kept token. The
      // length goes on counting past max_kept, which is how token_cut() knows that bytes were
      // dropped.
      if (token_.size() < TokenReader::max_kept) token_.push_back(ch);
      ++token_length_;
      if (first && (ch == '+' || ch == '-')) {
        negative = ch == '-';
      } else if (ch >= '0' && ch <= '9') {
        digits.push_back(ch);
      } else {
        return ReadStatus::malformed;
      }
    }
    // A lone sign ends here; without this check it would pass as 0, since the conversion below
    // would leave parsed untouched. The erase that follows keeps one digit of an all-zero token:
    // for "000" the search finds nothing and size() - 1 = 2 leaves "0".
    if (digits.empty()) return ReadStatus::malformed;
    // The value as text: without leading zeros, compared with the int64 bound of its sign,
    // then converted by std::from_chars.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    const std::string bound = negative ? "9223372036854775808" : "9223372036854775807";
    // Digit strings of equal length sort as their numbers do, so no overflow can occur here.
    // 9223372036854775808 is refused without a minus and accepted with one.
    if (digits.size() > bound.size() || (digits.size() == bound.size() && digits > bound))
      return ReadStatus::out_of_range;
    const std::string text = (negative ? "-" : "") + digits;
    std::int64_t parsed = 0;
    // The result needs no check: the text is digits with an optional minus, already known to fit
    // int64.
    std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (parsed < lo || parsed > hi) return ReadStatus::out_of_range;
    value = parsed;
    return ReadStatus::ok;
  }

  const std::string& token() const { return token_; }
  bool token_cut() const { return token_length_ > token_.size(); }

 private:
  std::streambuf* in_;
  std::string token_;
  std::size_t token_length_ = 0;
};

// Random texts of digits, signs, white space, stray bytes and long digit runs near the int64
// limits, read token by token under random ranges, each read also after a refusal; from one
// buffer holding the whole text and from one handing it out a few bytes at a time.
TEST(TokenReader, AgreesWithTheLiteralReadingOnRandomTexts) {
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937_64 rng(1234);
  // Pieces are joined without separators, so tokens form across them, as "-" then "7". The byte
  // \xff must not be taken for the end of the stream, whose value is -1 while that byte reads as
  // 255.
  const std::string pieces[] = {"0",
                                "7",
                                "-",
                                "+",
                                " ",
                                "\n",
                                "\t",
                                "\r",
                                "\v",
                                "\f",
                                "x",
                                "\x80",
                                std::string(1, '\0'),
                                "\xff",
                                "9223372036854775807",
                                "9223372036854775808",
                                "-9223372036854775808",
                                "-9223372036854775809",
                                "18446744073709551615",
                                "99999999999999999",
                                "999999999999999999",
                                "0000000000000000000001",
                                std::string(45, '3'),
                                "2147483647",
                                "2147483648",
                                "12"};
  const std::int64_t limits[] = {
      lo64, hi64, 0, 9, -5, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  int ok = 0, malformed = 0, out_of_range = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    std::string text;
    const int count = static_cast<int>(rng() % 12);
    for (int i = 0; i < count; ++i) text += pieces[rng() % std::size(pieces)];
    std::stringbuf fast_buffer(text);
    ChunkedBuffer chunked_buffer(text, rng());
    std::stringbuf literal_buffer(text);
    TokenReader fast(fast_buffer);
    TokenReader chunked(chunked_buffer);
    LiteralReader literal(literal_buffer);
    for (int step = 0; step < 16; ++step) {
      std::int64_t lo = limits[rng() % std::size(limits)];
      std::int64_t hi = limits[rng() % std::size(limits)];
      // Two random limits may come in the wrong order. Equal ones stay, as a range of a single
      // value.
      if (lo > hi) std::swap(lo, hi);
      std::int64_t fast_value = -777, chunked_value = -777, literal_value = -777;
      const ReadStatus status = fast.read(fast_value, lo, hi);
      ASSERT_EQ(status, literal.read(literal_value, lo, hi)) << text;
      ASSERT_EQ(fast_value, literal_value) << text;
      ASSERT_EQ(fast.token(), literal.token()) << text;
      ASSERT_EQ(fast.token_cut(), literal.token_cut()) << text;
      ASSERT_EQ(fast_buffer.in_avail(), literal_buffer.in_avail()) << text;
      ASSERT_EQ(chunked.read(chunked_value, lo, hi), status) << text;
      ASSERT_EQ(chunked_value, literal_value) << text;
      ASSERT_EQ(chunked.token(), literal.token()) << text;
      ASSERT_EQ(chunked.token_cut(), literal.token_cut()) << text;
      // The literal buffer holds the whole text, so size minus unread bytes is the position the
      // chunked reader must have reached.
      ASSERT_EQ(chunked_buffer.consumed(),
                text.size() - static_cast<std::size_t>(literal_buffer.in_avail()))
          << text;
      ok += status == ReadStatus::ok;
      malformed += status == ReadStatus::malformed;
      out_of_range += status == ReadStatus::out_of_range;
      if (status == ReadStatus::end) break;
      // Past a refusal the literal reader would stop at the same byte again; step over it in
      // all three, so that the texts are read to their ends.
      if (status == ReadStatus::malformed) {
        // An out_of_range token needs no such step, being consumed to its end before it is judged.
        // After a lone sign the step takes the white space behind it, or nothing at the end of the
        // text.
        fast_buffer.sbumpc();
        chunked_buffer.sbumpc();
        literal_buffer.sbumpc();
      }
    }
  }
  // These floors keep the comparison from passing on texts that hardly reach one of the outcomes.
  EXPECT_GT(ok, 1000);
  EXPECT_GT(malformed, 1000);
  EXPECT_GT(out_of_range, 1000);
}

// read_quick for runs of tokens, then read() from the first it leaves, as the graph reader does:
// the same values, statuses, kept tokens and positions as the literal reading token by token,
// from a whole buffer and from one handed out a few bytes at a time.
TEST(TokenReader, QuickRunsAgreeWithTheLiteralReading) {
  std::mt19937_64 rng(777);
  const std::string pieces[] = {"0",
                                "7",
                                "9",
                                "-",
                                "+",
                                " ",
                                "\n",
                                "\t",
                                "x",
                                "12",
                                "-3",
                                "+4",
                                "2147483647",
                                "2147483648",
                                "-2147483649",
                                "0000000000000000000001",
                                "999999999999999999",
                                "1000000000000000000",
                                std::string(1, '\0')};
  const int limits[] = {
      0, 9, -5, 3, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  int quick = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    std::string text;
    const int count = static_cast<int>(rng() % 16);
    for (int i = 0; i < count; ++i) {
      text += pieces[rng() % std::size(pieces)];
      // A separator follows about two pieces in three, so some neighbours still merge into one
      // token.
      if (rng() % 3 != 0) text += rng() % 4 == 0 ? "\n" : " ";
    }
    std::stringbuf whole_buffer(text);
    ChunkedBuffer chunked_buffer(text, rng());
    std::stringbuf literal_buffer(text);
    TokenReader whole(whole_buffer);
    TokenReader chunked(chunked_buffer);
    LiteralReader literal(literal_buffer);
    for (int step = 0; step < 8; ++step) {
      int lo = limits[rng() % std::size(limits)];
      int hi = limits[rng() % std::size(limits)];
      if (lo > hi) std::swap(lo, hi);
      // At most 5, which must stay within the 8 slots of values below.
      const std::size_t run = 1 + rng() % 5;
      // The literal reading of the run, token by token, up to its first refusal.
      std::vector<Read> expected;
      for (std::size_t i = 0; i < run; ++i) {
        std::int64_t value = -777;
        const ReadStatus status = literal.read(value, lo, hi);
        expected.push_back({status, value});
        if (status != ReadStatus::ok) break;
      }
      for (TokenReader* reader : {&whole, &chunked}) {
        int values[8] = {};
        // read_quick may take fewer tokens than asked; the loop below reads the rest, including
        // the refusal, with read().
        const std::size_t got = reader->read_quick(values, run, lo, hi);
        quick += static_cast<int>(got);
        ASSERT_LE(got, expected.size()) << text;
        std::vector<Read> reads;
        for (std::size_t i = 0; i < got; ++i) reads.push_back({ReadStatus::ok, values[i]});
        while (reads.size() < expected.size()) {
          std::int64_t value = -777;
          // Braced initialisers are evaluated from left to right, so value is copied after read()
          // has set it.
          reads.push_back({reader->read(value, lo, hi), value});
        }
        for (std::size_t i = 0; i < expected.size(); ++i) {
          ASSERT_EQ(reads[i].status, expected[i].status) << text;
          ASSERT_EQ(reads[i].value, expected[i].value) << text;
        }
        // Holds also when read_quick took the whole run: token() must then be the text of its last
        // token.
        ASSERT_EQ(reader->token(), literal.token()) << text;
        ASSERT_EQ(reader->token_cut(), literal.token_cut()) << text;
      }
      const std::size_t position =
          text.size() - static_cast<std::size_t>(literal_buffer.in_avail());
      ASSERT_EQ(text.size() - static_cast<std::size_t>(whole_buffer.in_avail()), position) << text;
      ASSERT_EQ(chunked_buffer.consumed(), position) << text;
      // After out_of_range the next run simply goes on with the following token.
      if (expected.back().status == ReadStatus::end) break;
      if (expected.back().status == ReadStatus::malformed) {
        whole_buffer.sbumpc();
        chunked_buffer.sbumpc();
        literal_buffer.sbumpc();
      }
    }
  }
  EXPECT_GT(quick, 10000);  // the runs do take tokens in place
}

}  // namespace

}  // namespace common
