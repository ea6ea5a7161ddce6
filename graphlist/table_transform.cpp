// One butterfly pass per edge bit. Per pair (lo = bit clear, hi = bit set) the sign columns
// become (lo + 3 hi, lo + hi) and the tree columns (lo + 2 hi, 2 lo + hi). Bits 0 and 1 pair
// lanes inside a quad; bits from 2 on pair whole quads, column vector with column vector, by
// the shared blocked butterfly.
#include "graphlist/table_transform.hpp"

#include "common/subset_transform.hpp"
#include "graphlist/lanes.hpp"

namespace {

// The pass of bit 0 (partner lanes 1 0 3 2) or bit 1 (partner lanes 2 3 0 1) inside a quad;
// `lo_lanes` marks the lanes with the bit clear.
template <int a, int b, int c, int d>
void pass_in_quad(Quad& quad, Lanes lo_lanes) {
  for (std::size_t col = 0; col < 4; ++col) {
    const Lanes x = load_lanes(quad[col]);
    const Lanes partner = __builtin_shufflevector(x, x, a, b, c, d);
    const Lanes sum = x + partner;
    // sign: lo lanes gain 2 partner (lo + 3 hi), hi lanes keep the sum; tree: every lane gains
    // its partner (lo + 2 hi, 2 lo + hi).
    const Lanes extra = col < 2 ? ((partner + partner) & lo_lanes) : partner;
    store_lanes(quad[col], sum + extra);
  }
}

void combine_quads(Quad& lo, Quad& hi) {
  for (std::size_t col = 0; col < 4; ++col) {
    const Lanes a = load_lanes(lo[col]);
    const Lanes b = load_lanes(hi[col]);
    const Lanes sum = a + b;
    if (col < 2) {
      store_lanes(lo[col], sum + b + b);
      store_lanes(hi[col], sum);
    } else {
      store_lanes(lo[col], sum + b);
      store_lanes(hi[col], sum + a);
    }
  }
}

}  // namespace

void transform_table(std::span<Quad> table, int m) {
  if (m >= 1) {
    for (Quad& quad : table) {
      pass_in_quad<1, 0, 3, 2>(quad, Lanes{-1, 0, -1, 0});
      if (m >= 2) pass_in_quad<2, 3, 0, 1>(quad, Lanes{-1, -1, 0, 0});
    }
  }
  subset_transform(table, combine_quads);
}
