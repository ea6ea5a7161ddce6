// What a result line's value follows from; the exact value itself is in winner_value.hpp.
#pragma once

#include <cstdint>

namespace common {

// The fields of a result line that its value follows from (pellux's whole line, morvane's
// without `edge`).
struct WinnerFields {
  std::int64_t mask = 0;  // bit j: edge j of the graph, in input order
  std::int64_t kind = 0;  // 0, 1 or 2
  std::int64_t side = 0;  // 0: the first two weights and den0; 1: the last two and den1
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t den0 = 0;
  std::int64_t den1 = 0;
};

}  // namespace common
