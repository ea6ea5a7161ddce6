// The texts of the scan's failed tests.
#include "graphlist/candidates.hpp"

std::string failed_test(const MaskValues& values, unsigned mask) {
  const std::string where = "mask " + std::to_string(mask) + ": ";
  if (values.plain < 0) return where + "P = " + std::to_string(values.plain) + " < 0";
  if (values.v < 1) return where + "v = " + std::to_string(values.v) + " < 1";
  return where + "TP = " + std::to_string(values.plain_trees) + ": the graph is disconnected";
}
