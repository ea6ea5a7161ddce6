// Strict reader of white-space separated decimal integers from a stream buffer.
//
// A token is an optional sign and one or more decimal digits (leading zeros allowed),
// ended by white space (space, \t, \n, \v, \f, \r) or the end of input. Anything else,
// or a value outside the requested range, is a fault the caller must report.
#pragma once

#include <cstdint>
#include <streambuf>
#include <string>

namespace common {

enum class ReadStatus {
  ok,            // a well-formed token within range
  end,           // only white space was left
  malformed,     // not an optional sign followed by digits
  out_of_range,  // well-formed, but outside [lo, hi]
};

class TokenReader {
 public:
  explicit TokenReader(std::streambuf& in) : in_(&in) {}

  // Reads the next token into `value` if it lies in [lo, hi]; `value` is untouched otherwise.
  ReadStatus read(std::int64_t& value, std::int64_t lo, std::int64_t hi);

  // The text of the last token read, cut to its first `max_kept` characters; for diagnostics.
  const std::string& token() const { return token_; }

  static constexpr std::size_t max_kept = 40;

 private:
  std::streambuf* in_;
  std::string token_;
};

}  // namespace common
