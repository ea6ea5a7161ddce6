// The header rule of pellux: 2 <= n <= 10 and 0 <= m <= 14.
#include "graphlist/limits.hpp"

namespace graphlist {

std::string header_rule(int n, int m) {
  const std::string header = "header " + std::to_string(n) + " " + std::to_string(m) + ": ";
  if (n < min_vertices) return header + "fewer than 2 vertices";
  if (n > max_vertices) return header + "more than 10 vertices";
  if (m < 0) return header + "a negative edge count";
  if (m > max_edges) return header + "more than 14 edges";
  return {};
}

}  // namespace graphlist
