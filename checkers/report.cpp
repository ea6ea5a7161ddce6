// The report line of one search: shared_leaf, best fraction, graphs, cases, proper
// fraction, best_stubs, best_mask. Fractions are stored unreduced and reduced only here.
#include "checkers/report.hpp"

#include <cassert>
#include <numeric>

namespace checkers {

namespace {

// Both parts divided by gcd(|num|, |den|); den > 0 keeps the gcd at least 1. Stored parts
// are at most 2^31 in magnitude (see evaluate.cpp), so the absolute values never overflow.
void write_fraction(std::ostream& out, std::int64_t num, std::int64_t den) {
  assert(num >= 0 && den > 0);
  const std::int64_t g = std::gcd(num, den);
  out << num / g << ' ' << den / g;
}

}  // namespace

void write_report(const Check& check, std::ostream& out) {
  out << check.shared_leaf << ' ';
  write_fraction(out, check.best_num, check.best_den);
  out << ' ' << check.graphs << ' ' << check.cases << ' ';
  write_fraction(out, check.proper_num, check.proper_den);
  out << ' ' << check.best_stubs << ' ' << check.best_mask << '\n';
}

}  // namespace checkers
