// Strict reader of white-space separated decimal integers from a stream buffer.
//
// A token is an optional sign and one or more decimal digits (leading zeros allowed),
// ended by white space (space, \t, \n, \v, \f, \r) or the end of input. Anything else,
// or a value outside the requested range, is a fault the caller must report. A token is
// refused at its first byte that cannot belong to one, and nothing after that byte is read.
//
// Given the input's ReadFailure, a read error is told apart from the end of input: a token
// that it cuts short is no token.
#pragma once

#include <cstdint>
#include <streambuf>
#include <string>

#include "common/evaluator/read_failure.hpp"

namespace common {

enum class ReadStatus {
  ok,            // a well-formed token within range
  end,           // only white space was left
  malformed,     // not an optional sign followed by digits
  out_of_range,  // well-formed, but outside [lo, hi]
  failed,        // the input could not be read (its ReadFailure says so)
};

class TokenReader {
 public:
  // `failure`, when given, tells a read error of `in` from its end; it must outlive the reader.
  explicit TokenReader(std::streambuf& in, const ReadFailure* failure = nullptr);

  // Reads the next token into `value` if it lies in [lo, hi]; `value` is untouched otherwise.
  ReadStatus read(std::int64_t& value, std::int64_t lo, std::int64_t hi);

  // Reads up to `count` tokens in [lo, hi] into `out`, each one only while it is well formed,
  // in range and short, and ends inside the stream buffer's get area; returns how many were
  // read. The next read() takes up at the first token left, as if each had been read by
  // read(): the fast path of a run of small values, such as an edge list.
  std::size_t read_quick(int* out, std::size_t count, int lo, int hi);

  // The bytes of the last token read, up to the byte that refused it, cut to the first
  // `max_kept`; for diagnostics. `token_cut` says whether the token was longer.
  const std::string& token() const;
  bool token_cut() const { return token_length_ > max_kept; }

  static constexpr std::size_t max_kept = 40;

 private:
  // At the end of the buffer: whether it ended by a read error rather than the end of input.
  bool input_failed() const;
  // The token byte by byte through sgetc and snextc: every case, the end of input and read
  // failures included.
  ReadStatus read_bytes(std::int64_t& value, std::int64_t lo, std::int64_t hi);

  std::streambuf* in_;
  const ReadFailure* failure_;  // null for an input that cannot fail
  // The token's first bytes: in `kept_`, or, for a token read in place, still in the get
  // area at `in_place_` (which no read has moved on from since); made a string only when asked
  // for (token()).
  char kept_[max_kept] = {};
  const char* in_place_ = nullptr;
  std::size_t token_length_ = 0;
  mutable std::string token_;
  mutable bool token_current_ = true;
};

}  // namespace common
