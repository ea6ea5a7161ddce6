// Strict integer tokens: see token_reader.hpp for the grammar.
//
// Short tokens are read in place in the stream buffer's get area; the others byte by byte
// through its inline sgetc and snextc. Bytes are classified by one table look-up, and a token
// becomes a string only when a diagnostic asks for it. Up to 18 digits the magnitude cannot
// pass 2^63, so only longer tokens pay for the saturating step.
#include "common/evaluator/token_reader.hpp"

#include <array>
#include <cstddef>
#include <limits>

#include "common/evaluator/get_area.hpp"

namespace common {

namespace {

enum ByteClass : std::uint8_t { other, space, digit, sign };

constexpr std::array<std::uint8_t, 256> byte_classes = [] {
  std::array<std::uint8_t, 256> classes{};
  for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'})
    classes[static_cast<unsigned char>(c)] = space;
  for (unsigned char c = '0'; c <= '9'; ++c) classes[c] = digit;
  classes['+'] = sign;
  classes['-'] = sign;
  return classes;
}();

// The class of a byte (a char, or an int_type from the buffer other than eof).
inline std::uint8_t class_of(int c) {
  return byte_classes[static_cast<unsigned char>(c)];
}

}  // namespace

TokenReader::TokenReader(std::streambuf& in, const ReadFailure* failure)
    : in_(&in), failure_(failure) {}

bool TokenReader::input_failed() const {
  return failure_ != nullptr && failure_->failed();
}

const std::string& TokenReader::token() const {
  if (!token_current_) {
    const char* const bytes = in_place_ != nullptr ? in_place_ : kept_;
    token_.assign(bytes, token_length_ < max_kept ? token_length_ : max_kept);
    token_current_ = true;
  }
  return token_;
}

namespace {

// A short token inside [p, end), after white space: at most 18 digits (so below 2^63 either
// way) after an optional sign, ended by white space before `end`. On success `p` is left at
// that white space; `first` is left at the token's first byte (or at `end`) either way.
inline bool short_token(const char*& p, const char* end, const char*& first, std::int64_t& value) {
  while (p != end && class_of(*p) == space) ++p;
  first = p;
  const char* q = p;
  bool negative = false;
  if (q != end && class_of(*q) == sign) {
    negative = *q == '-';
    ++q;
  }
  const char* const digits = q;
  std::uint64_t magnitude = 0;  // wraps past 19 digits, which are refused below
  for (unsigned d; q != end && (d = static_cast<unsigned char>(*q) - unsigned{'0'}) < 10; ++q) {
    magnitude = magnitude * 10 + d;
  }
  const std::ptrdiff_t length = q - digits;
  if (length == 0 || length > 18 || q == end || class_of(*q) != space) return false;
  p = q;
  value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

}  // namespace

// A token of at most 18 digits that ends inside the get area is read there, and the area
// advanced past it exactly as the byte-by-byte reading would leave it: at the white space
// after the token. Anything else (a refusal, a longer token, one cut by the end of the area)
// goes byte by byte from the token's first byte.
ReadStatus TokenReader::read(std::int64_t& value, std::int64_t lo, std::int64_t hi) {
  const char* const begin = GetArea::next(*in_);
  const char* p = begin;
  const char* first = nullptr;
  std::int64_t parsed = 0;
  if (short_token(p, GetArea::end(*in_), first, parsed)) {
    GetArea::advance(*in_, p - begin);
    in_place_ = first;
    token_length_ = static_cast<std::size_t>(p - first);
    token_current_ = false;
    if (parsed < lo || parsed > hi) return ReadStatus::out_of_range;
    value = parsed;
    return ReadStatus::ok;
  }
  GetArea::advance(*in_, first - begin);
  return read_bytes(value, lo, hi);
}

std::size_t TokenReader::read_quick(int* out, std::size_t count, int lo, int hi) {
  const char* const begin = GetArea::next(*in_);
  const char* const end = GetArea::end(*in_);
  const char* p = begin;
  const char* last = nullptr;  // the first byte of the last token read
  std::size_t read = 0;
  for (; read < count; ++read) {
    // The common case first: one byte of white space, one digit, white space.
    if (end - p >= 3 && class_of(p[0]) == space && class_of(p[2]) == space) {
      const unsigned digit = static_cast<unsigned char>(p[1]) - unsigned{'0'};
      if (digit < 10) {
        if (static_cast<int>(digit) < lo || static_cast<int>(digit) > hi) break;
        out[read] = static_cast<int>(digit);
        last = p + 1;
        p += 2;
        continue;
      }
    }
    const char* at = p;
    const char* first = nullptr;
    std::int64_t parsed = 0;
    if (!short_token(at, end, first, parsed) || parsed < lo || parsed > hi) break;
    out[read] = static_cast<int>(parsed);
    last = first;
    p = at;
  }
  if (read != 0) {
    GetArea::advance(*in_, p - begin);
    in_place_ = last;
    token_length_ = static_cast<std::size_t>(p - last);
    token_current_ = false;
  }
  return read;
}

ReadStatus TokenReader::read_bytes(std::int64_t& value, std::int64_t lo, std::int64_t hi) {
  using Traits = std::streambuf::traits_type;
  constexpr int eof = Traits::eof();
  static_assert(eof < 0);
  int c = in_->sgetc();
  while (c != eof && class_of(c) == space) c = in_->snextc();
  token_length_ = 0;
  in_place_ = nullptr;
  token_current_ = false;
  if (c == eof) return input_failed() ? ReadStatus::failed : ReadStatus::end;

  // The first byte: a sign or a digit, else the token is refused there.
  kept_[0] = Traits::to_char_type(c);
  token_length_ = 1;
  std::uint8_t kind = class_of(c);
  if (kind != digit && kind != sign) return ReadStatus::malformed;
  const bool negative = c == '-';
  bool any_digit = kind == digit;
  std::uint64_t magnitude = any_digit ? static_cast<std::uint64_t>(c - '0') : 0;
  // The magnitude saturates just above 2^63, which is enough to tell any int64 apart.
  constexpr std::uint64_t saturated = (std::uint64_t{1} << 63) + 1;
  constexpr std::uint64_t exact_below = 100'000'000'000'000'000;  // 10^17: x 10 + 9 < 2^63
  for (;;) {
    c = in_->snextc();
    if (c == eof) break;
    kind = class_of(c);
    if (kind == space) break;
    if (token_length_ < max_kept) kept_[token_length_] = Traits::to_char_type(c);
    ++token_length_;
    if (kind != digit) return ReadStatus::malformed;
    any_digit = true;
    const auto d = static_cast<std::uint64_t>(c - '0');
    if (magnitude < exact_below) {
      magnitude = magnitude * 10 + d;
    } else {
      magnitude = magnitude > (saturated - d) / 10 ? saturated : magnitude * 10 + d;
    }
  }
  if (c == eof && input_failed()) return ReadStatus::failed;
  if (!any_digit) return ReadStatus::malformed;

  constexpr std::uint64_t max_magnitude = std::uint64_t{1} << 63;  // |INT64_MIN|
  if (magnitude > (negative ? max_magnitude : max_magnitude - 1)) return ReadStatus::out_of_range;
  const std::int64_t parsed =
      negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  if (parsed < lo || parsed > hi) return ReadStatus::out_of_range;
  value = parsed;
  return ReadStatus::ok;
}

}  // namespace common
