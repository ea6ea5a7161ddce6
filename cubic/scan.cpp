// The edge-pair scan in its defining order; see scan.hpp.
#include "cubic/scan.hpp"

#include <bit>

#include "common/smallest_fraction.hpp"

namespace cubic {

namespace {

// Calls visit(k, i, lower, upper) for every mask pair in the defining order until it
// returns false; returns whether every call returned true.
template <class Visit>
bool each_pair(std::span<const Counts> table, int m, Visit&& visit) {
  const std::size_t size = table.size();
  for (int k = 0; k < m; ++k) {
    const std::size_t half = std::size_t{1} << k;
    for (std::size_t j = 0; j < size; j += 2 * half) {
      for (std::size_t i = j; i < j + half; ++i) {
        if (!visit(k, i, table[i], table[i + half])) return false;
      }
    }
  }
  return true;
}

}  // namespace

bool scan(std::span<const Counts> table, int m, const common::Weights& weights, Winner& winner,
          std::string& why) {
  common::SmallestFraction smallest;
  winner = Winner{};
  return each_pair(table, m, [&](int k, std::size_t i, const Counts& lower, const Counts& upper) {
    const PairQuantities q = pair_quantities(lower, upper);
    if (const int test = first_failed_test(q); test != 0) {
      why = failed_test_reason(test, q, k, i);
      return false;
    }
    const int pc = std::popcount(i);
    const auto kinds = pair_kinds(q);
    for (int kind = 0; kind < 3; ++kind) {
      const KindValues& v = kinds[static_cast<std::size_t>(kind)];
      const int shift = pc + kind;
      if (smallest.offer(candidate_numerator(v.x, v.y, weights.x_weight0, weights.y_weight0, shift),
                         v.den0))
        winner = make_winner(k, i, kind, 0, v);
      if (smallest.offer(candidate_numerator(v.x, v.y, weights.x_weight1, weights.y_weight1, shift),
                         v.den1))
        winner = make_winner(k, i, kind, 1, v);
    }
    return true;
  });
}

std::string first_failure(std::span<const Counts> table, int m) {
  std::string why;
  each_pair(table, m, [&](int k, std::size_t i, const Counts& lower, const Counts& upper) {
    const PairQuantities q = pair_quantities(lower, upper);
    const int test = first_failed_test(q);
    if (test != 0) why = failed_test_reason(test, q, k, i);
    return test == 0;
  });
  return why;
}

}  // namespace cubic
