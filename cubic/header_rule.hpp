// The graph headers morvane accepts: 4 <= n <= 14 and m = n + floor(n/2).
#pragma once

#include <string>

namespace cubic {

// Why the header (n, m) is refused, or "" when it is accepted.
std::string morvane_header(int n, int m);

}  // namespace cubic
