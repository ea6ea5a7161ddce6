// The texts of the scan's failed tests: the first test the mask fails, in the order the tests
// are made, and the graph's disconnection as well when that is what lies behind it.
#include "graphlist/candidates.hpp"

#include <cassert>

namespace graphlist {

std::string failed_test_reason(const MaskValues& values, unsigned mask) {
  assert(!passes_tests(values));
  const std::string where = "mask " + std::to_string(mask) + ": ";
  const std::string disconnected =
      "TP = " + std::to_string(values.plain_trees) + ": the graph is disconnected";
  std::string first;
  if (values.plain < 0) {
    first = "P = " + std::to_string(values.plain) + " < 0";
  } else if (values.v < 1) {
    first = "v = " + std::to_string(values.v) + " < 1";
  } else {
    return where + disconnected;
  }
  if (values.plain_trees < 1) first += " (and " + disconnected + ")";
  return where + first;
}

}  // namespace graphlist
