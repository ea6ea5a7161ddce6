// The parity sign of a component count: +1 when odd, -1 when even.
#pragma once

#include <cstdint>

namespace common {

constexpr std::int64_t parity_sign(int components) {
  return (components & 1) != 0 ? 1 : -1;
}

}  // namespace common
