// The header rule of pellux: 2 <= n <= 10 and 0 <= m <= 14.
#include "graphlist/limits.hpp"

namespace graphlist {

namespace {

std::string refusal(int n, int m, const char* why) {
  return "header " + std::to_string(n) + " " + std::to_string(m) + ": " + why;
}

}  // namespace

// The text is built only for a refused header: an accepted one costs no allocation.
std::string header_rule(int n, int m) {
  if (n < min_vertices) return refusal(n, m, "fewer than 2 vertices");
  if (n > max_vertices) return refusal(n, m, "more than 10 vertices");
  if (m < 0) return refusal(n, m, "a negative edge count");
  if (m > max_edges) return refusal(n, m, "more than 14 edges");
  return {};
}

}  // namespace graphlist
