// Strict integer tokens: see token_reader.hpp for the grammar.
#include "common/evaluator/token_reader.hpp"

namespace common {

namespace {

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

TokenReader::TokenReader(std::streambuf& in, const ReadFailure* failure)
    : in_(&in), failure_(failure) {}

bool TokenReader::input_failed() const {
  return failure_ != nullptr && failure_->failed();
}

ReadStatus TokenReader::read(std::int64_t& value, std::int64_t lo, std::int64_t hi) {
  using Traits = std::streambuf::traits_type;
  const int eof = Traits::eof();
  int c = in_->sgetc();
  while (c != eof && is_space(c)) c = in_->snextc();
  token_.clear();
  token_length_ = 0;
  if (c == eof) return input_failed() ? ReadStatus::failed : ReadStatus::end;

  bool negative = false;
  bool any_digit = false;
  // The magnitude saturates just above 2^63, which is enough to tell any int64 apart.
  constexpr std::uint64_t saturated = (std::uint64_t{1} << 63) + 1;
  std::uint64_t magnitude = 0;
  for (bool first = true; c != eof && !is_space(c); c = in_->snextc(), first = false) {
    const char ch = Traits::to_char_type(c);
    if (token_.size() < max_kept) token_.push_back(ch);
    ++token_length_;
    if (first && (ch == '+' || ch == '-')) {
      negative = ch == '-';
    } else if (ch >= '0' && ch <= '9') {
      any_digit = true;
      const auto digit = static_cast<std::uint64_t>(ch - '0');
      magnitude = magnitude > (saturated - digit) / 10 ? saturated : magnitude * 10 + digit;
    } else {
      return ReadStatus::malformed;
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
