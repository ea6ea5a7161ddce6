// One butterfly per edge bit. Per pair (lo = bit clear, hi = bit set) the sign columns become
// (lo + 3 hi, lo + hi) and the tree columns (lo + 2 hi, 2 lo + hi). Bits 0 and 1 pair lanes
// inside a quad; bits from 2 on pair whole quads, column vector with column vector. Up to three
// quad bits are done per sweep with their 8 vectors held in registers, and the sweeps of the
// low quad bits run block by block in first-level cache, so that each entry is loaded and
// stored a few times instead of once per bit. The passes commute and every pair is combined
// exactly once per bit, so the values are those of the bit-by-bit order, to the last bit.
#include "graphlist/table_transform.hpp"

#include <algorithm>

#include "graphlist/lanes.hpp"

namespace {

// Quads per cache block: 2^9 quads of 64 bytes = 32 KiB.
constexpr int block_bits = 9;
// Quad bits per sweep.
constexpr int sweep_bits = 3;

template <bool sign>
inline void pair(Lanes& lo, Lanes& hi) {
  const Lanes sum = lo + hi;
  if constexpr (sign) {
    lo = sum + hi + hi;
    hi = sum;
  } else {
    const Lanes old_lo = lo;
    lo = sum + hi;
    hi = sum + old_lo;
  }
}

// The passes of bits 0 and 1 inside one column vector of a quad.
template <bool sign>
inline Lanes in_quad(Lanes x, bool both) {
  Lanes partner = __builtin_shufflevector(x, x, 1, 0, 3, 2);
  if constexpr (sign) {
    x = x + partner + ((partner + partner) & Lanes{-1, 0, -1, 0});
  } else {
    x = x + partner + partner;
  }
  if (both) {
    partner = __builtin_shufflevector(x, x, 2, 3, 0, 1);
    if constexpr (sign) {
      x = x + partner + ((partner + partner) & Lanes{-1, -1, 0, 0});
    } else {
      x = x + partner + partner;
    }
  }
  return x;
}

// The quad bits of `half`, 2 half, ..., 2^(bits - 1) half for the group of quads at `at`
// (its bits there clear), one column, with the lane passes first when `lanes` is 1 or 2.
template <std::size_t col, int bits>
inline void sweep_column(Quad* at, std::size_t half, int lanes) {
  constexpr bool sign = col < 2;
  constexpr int count = 1 << bits;
  Lanes x[count];
  for (int i = 0; i < count; ++i) {
    x[i] = load_lanes(at[static_cast<std::size_t>(i) * half][col]);
    if (lanes != 0) x[i] = in_quad<sign>(x[i], lanes == 2);
  }
  for (int h = 1; h < count; h <<= 1) {
    for (int i = 0; i < count; ++i) {
      if ((i & h) == 0) pair<sign>(x[i], x[i + h]);
    }
  }
  for (int i = 0; i < count; ++i) store_lanes(at[static_cast<std::size_t>(i) * half][col], x[i]);
}

template <int bits>
void sweep(Quad* first, std::size_t quads, std::size_t half, int lanes) {
  for (std::size_t start = 0; start < quads; start += half << bits) {
    for (std::size_t t = start; t < start + half; ++t) {
      Quad* at = first + t;
      sweep_column<0, bits>(at, half, lanes);
      sweep_column<1, bits>(at, half, lanes);
      sweep_column<2, bits>(at, half, lanes);
      sweep_column<3, bits>(at, half, lanes);
    }
  }
}

// The quad bits low .. low + bits - 1 (bits 0 to 3) over `quads` quads from `first`.
void sweep_bits_of(Quad* first, std::size_t quads, int low, int bits, int lanes) {
  const std::size_t half = std::size_t{1} << low;
  switch (bits) {
    case 0: sweep<0>(first, quads, half, lanes); break;
    case 1: sweep<1>(first, quads, half, lanes); break;
    case 2: sweep<2>(first, quads, half, lanes); break;
    default: sweep<3>(first, quads, half, lanes); break;
  }
}

}  // namespace

void transform_table(std::span<Quad> table, int m) {
  if (m <= 0) return;
  const int lanes = std::min(m, 2);
  const int quad_bits = std::max(m - 2, 0);
  const std::size_t size = table.size();
  // The first sweep also does the lane passes; with no quad bit it is a sweep of zero bits.
  const int low_end = std::min(quad_bits, block_bits);
  const std::size_t block = std::size_t{1} << low_end;
  for (std::size_t start = 0; start < size; start += block) {
    int low = 0;
    do {
      const int bits = std::min(sweep_bits, low_end - low);
      sweep_bits_of(table.data() + start, block, low, bits, low == 0 ? lanes : 0);
      low += bits;
    } while (low < low_end);
  }
  for (int low = low_end; low < quad_bits; low += sweep_bits) {
    sweep_bits_of(table.data(), size, low, std::min(sweep_bits, quad_bits - low), 0);
  }
}
