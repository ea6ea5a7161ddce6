// The size limits of pellux's graphs and the header rule that enforces them.
#pragma once

#include <string>

namespace graphlist {

// At most 10 vertices (ten rows of component labels, bytes below 16, fill_kernels.cpp) and at
// most 14 edges (a table of 2^14 rows); at least 2 vertices, since vertices 0 and 1 are
// special.
inline constexpr int min_vertices = 2;
inline constexpr int max_vertices = 10;
inline constexpr int max_edges = 14;

// Why a graph header (n, m) is refused, or an empty string when it is within the limits.
std::string header_rule(int n, int m);

}  // namespace graphlist
