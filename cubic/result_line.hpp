// The record of the winning candidate of a graph and its result line.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

#include "common/evaluator/decimal_line.hpp"
#include "common/evaluator/winner_fields.hpp"

namespace cubic {

// The record of the winning candidate, printed as the graph's result line.
struct Winner {
  std::int64_t edge = 0;
  std::int64_t mask = 0;
  std::int64_t kind = 0;
  std::int64_t side = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t den0 = 0;
  std::int64_t den1 = 0;

  friend bool operator==(const Winner&, const Winner&) = default;
};

inline common::WinnerFields winner_fields(const Winner& w) {
  return {w.mask, w.kind, w.side, w.x, w.y, w.den0, w.den1};
}

// The eight fields of the winner, each followed by one space, and "\n"; not flushed. With
// `value` (--values), "P/Q" and a space after den1's.
inline void write_result_line(std::ostream& out, const Winner& w, std::string_view value = {}) {
  common::write_decimal_line(out, {w.edge, w.mask, w.kind, w.side, w.x, w.y, w.den0, w.den1}, true,
                             value);
}

}  // namespace cubic
