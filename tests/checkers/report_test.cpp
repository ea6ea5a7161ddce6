// The report line: field order, single spaces, and both fractions reduced by their gcd.
#include "checkers/report.hpp"

#include <gtest/gtest.h>

#include <cstdint>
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

// Parts reach 4^15 and 2 * 4^15 = 2^31 at the largest accepted edge count: past 32 bits.
TEST(Report, LargestStoredParts) {
  const Check check{.best_num = std::int64_t{1} << 30,
                    .best_den = (std::int64_t{1} << 31) - 2,
                    .proper_num = 45,
                    .proper_den = std::int64_t{1} << 31};
  EXPECT_EQ(report(check), "0 536870912 1073741823 0 0 45 2147483648 0 0\n");
}

}  // namespace

}  // namespace checkers
