// A result line of 64-bit integers formatted into one buffer and handed to the stream's buffer
// in a single write: no locale, no sentry. Fields below 100 (most fields of a small graph's
// line) are written digit by digit, the rest by std::to_chars.
#pragma once

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string_view>

namespace common {

// The decimal digits of `v` at `out`, a minus sign first when negative; returns their end.
// Precondition: `last - out` >= 20, the longest 64-bit value.
inline char* put_decimal(char* out, char* last, std::int64_t v) {
  if (v >= 0 && v < 10) {
    *out = static_cast<char>('0' + v);
    return out + 1;
  }
  if (v >= 10 && v < 100) {
    out[0] = static_cast<char>('0' + v / 10);
    out[1] = static_cast<char>('0' + v % 10);
    return out + 2;
  }
  return std::to_chars(out, last, v).ptr;
}

// Writes the fields in decimal, separated by one space, then `last` as one more field when it is
// not empty, each followed by one space when `trailing_space`, then '\n'. At most 8 fields:
// 8 * (20 digits and a sign, a space) and the newline fit the buffer, and `last` at most
// max_last bytes.
inline constexpr std::size_t max_last = 128;
inline void write_decimal_line(std::ostream& out, std::initializer_list<std::int64_t> fields,
                               bool trailing_space, std::string_view last_field = {}) {
  assert(fields.size() <= 8 && last_field.size() <= max_last);
  char text[8 * 22 + max_last + 2];
  char* end = text;
  char* const last = text + sizeof text;
  bool first = true;
  for (const std::int64_t v : fields) {
    if (!first) *end++ = ' ';
    first = false;
    end = put_decimal(end, last, v);
  }
  if (!last_field.empty()) {
    *end++ = ' ';
    end = std::copy(last_field.begin(), last_field.end(), end);
  }
  if (trailing_space) *end++ = ' ';
  *end++ = '\n';
  // As out.write does, less its sentry (the evaluators' output is tied to nothing): nothing once
  // the stream has failed, and a short write marks it bad.
  if (!out.good()) return;
  const auto size = static_cast<std::streamsize>(end - text);
  if (out.rdbuf()->sputn(text, size) != size) out.setstate(std::ios_base::badbit);
}

}  // namespace common
