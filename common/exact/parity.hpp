// The parity sign of a component count: +1 when odd, -1 when even.
#pragma once

namespace common {

constexpr int parity_sign(int components) {
  return (components & 1) != 0 ? 1 : -1;
}

}  // namespace common
