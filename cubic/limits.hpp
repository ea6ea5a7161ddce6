// The size limits of morvane's graphs and the header rule that enforces them.
#pragma once

#include <string>

namespace cubic {

// 4 <= n <= 14 and m = n + floor(n/2), so 6 <= m <= 21: at most 2^21 entries, 32 MiB.
inline constexpr int min_vertices = 4;
inline constexpr int max_vertices = 14;
inline constexpr int max_edges = max_vertices + max_vertices / 2;

// Why the header (n, m) is refused, or "" when it is accepted.
std::string header_rule(int n, int m);

}  // namespace cubic
