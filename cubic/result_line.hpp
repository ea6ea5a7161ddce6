// The result line of a graph: the eight fields of its winner, each followed by one space.
#pragma once

#include <ostream>

#include "cubic/candidates.hpp"

namespace cubic {

inline void write_result(std::ostream& out, const Winner& w) {
  out << w.edge << ' ' << w.mask << ' ' << w.kind << ' ' << w.side << ' ' << w.x << ' ' << w.y
      << ' ' << w.den0 << ' ' << w.den1 << ' ' << '\n';
}

}  // namespace cubic
