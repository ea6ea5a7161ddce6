// The report line: field order, single spaces, and both fractions reduced by their gcd.
#include "checkers/report.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace checkers {

namespace {

std::string report(const Check& check) {
  std::ostringstream out;
  write_report(check, out);
  return out.str();
}

TEST(Report, ReducesBothFractions) {
  const Check check{.best_num = 4,
                    .best_den = 6,
                    .graphs = 5583,
                    .cases = 12,
                    .shared_leaf = 1,
                    .proper_num = 0,
                    .proper_den = 6,
                    .best_stubs = 3,
                    .best_mask = 2,
                    .cur_stubs = 8,
                    .cur_mask = 9};
  EXPECT_EQ(report(check), "1 2 3 5583 12 0 1 3 2\n");
}

TEST(Report, FreshRecord) {
  EXPECT_EQ(report(Check{}), "0 1 1 0 0 1 1 0 0\n");
}

TEST(Report, LargestStoredParts) {
  const Check check{.best_num = 1 << 25, .best_den = 3 << 25, .proper_num = 45, .proper_den = 105};
  EXPECT_EQ(report(check), "0 1 3 0 0 3 7 0 0\n");
}

}  // namespace

}  // namespace checkers
