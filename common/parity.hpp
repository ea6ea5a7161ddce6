// The parity sign of a component count: +1 when odd, -1 when even.
#pragma once

#include <cstdint>

constexpr std::int64_t parity_sign(int components) {
  return (components & 1) != 0 ? 1 : -1;
}
