// An edge as its two endpoints, 0-based vertex indices; a loop has them equal.
#pragma once

#include <array>

namespace common {

using Edge = std::array<int, 2>;

}  // namespace common
