// The record of the winning candidate of a graph and its result line.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

#include "common/evaluator/decimal_line.hpp"
#include "common/evaluator/winner_fields.hpp"

namespace graphlist {

struct Winner {
  int mask = 0;
  int kind = 0;
  int side = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t den0 = 0;
  std::int64_t den1 = 0;
};

inline common::WinnerFields winner_fields(const Winner& w) {
  return {w.mask, w.kind, w.side, w.x, w.y, w.den0, w.den1};
}

// "mask kind side x y den0 den1\n", in decimal, not flushed; with `value` (--values), "P/Q"
// after den1.
inline void write_result_line(std::ostream& out, const Winner& w, std::string_view value = {}) {
  common::write_decimal_line(out, {w.mask, w.kind, w.side, w.x, w.y, w.den0, w.den1}, false, value);
}

}  // namespace graphlist
