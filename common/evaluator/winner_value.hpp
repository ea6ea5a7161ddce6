// The exact value of a result line: the fraction its winner stands for, formed from the line's
// fields and the weights in unbounded integers (GMP), so that no weight can make it wrap.
//
// value = (x * x_weight_s + y * y_weight_s) * 2^(b + kind) / den_s for the winner's side s,
// where b is the number of set bits of the winner's mask. Each product is below 2^63 * 2^46 in
// magnitude and the shift at most 22 bits, so numerators stay below about 2^133.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "common/evaluator/graph_input.hpp"
#include "common/evaluator/winner_fields.hpp"

namespace common {

// An exact fraction as a numerator and a positive denominator, not reduced.
struct WinnerValue {
  mpz_class num;
  std::int64_t den = 1;
};

// Precondition: the side's denominator is at least 1 (true of every line a scan writes).
WinnerValue winner_value(const Weights& weights, const WinnerFields& fields);

// Whether a < b, exactly (cross products of unbounded integers; both denominators positive).
bool value_below(const WinnerValue& a, const WinnerValue& b);

// "P/Q" in lowest terms with Q > 0.
std::string value_text(const WinnerValue& value);

// The value of the result line with these fields under these weights, as "P/Q" in lowest terms
// with Q > 0: the field --values adds to the line, and what --summary names as the smallest.
inline std::string exact_value(const Weights& weights, const WinnerFields& fields) {
  return value_text(winner_value(weights, fields));
}

// Writes an evaluator's result line for its winner (write_result_line of the winner's own
// namespace), with the exact value as its last field under --values.
template <class Winner>
void write_winner_line(std::ostream& out, const Winner& winner, const Weights& weights,
                       const WinnerFields& fields, bool values) {
  if (values)
    write_result_line(out, winner, exact_value(weights, fields));
  else
    write_result_line(out, winner);
}

}  // namespace common
