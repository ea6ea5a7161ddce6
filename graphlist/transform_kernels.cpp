// One butterfly per edge bit. Per pair (lo = bit clear, hi = bit set) the sign columns become
// (lo + 3 hi, lo + hi) and the tree columns (lo + 2 hi, 2 lo + hi). Bits 0 and 1 pair lanes
// inside a quad; bits from 2 on pair whole quads, vector with vector. Up to three quad bits are
// done per sweep with their 8 vectors held in registers, and the sweeps of the low quad bits
// run block by block in first-level cache, so that each entry is loaded and stored a few times
// instead of once per bit. The bits are still taken in increasing order for every entry; a
// sweep or a block only groups entries that no pass of its bits pairs with an entry outside
// the group, so the values are those of the bit-by-bit order, to the last bit, on every
// target.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "graphlist/transform_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "graphlist/limits.hpp"
#include "graphlist/transform.hpp"

HWY_BEFORE_NAMESPACE();
namespace graphlist::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

// Quads per cache block: 2^9 quads of 64 bytes = 32 KiB.
constexpr int block_bits = 9;
// Quad bits per sweep.
constexpr int sweep_bits = 3;

// At most eight lanes, so that no vector holds both kinds of column: the first eight entries of
// a quad are its two sign columns, the last eight its two tree columns. A vector of four or
// more lanes starts at a column, and its lanes 4j .. 4j + 3 are the masks 4k .. 4k + 3.
using D = hn::CappedTag<std::int32_t, 8>;
using V = hn::Vec<D>;

static_assert(sizeof(Quad) == 16 * sizeof(std::int32_t));

// The sixteen entries of a quad in a row: column by column, lane by lane.
HWY_INLINE std::int32_t* entries(Quad* quad) {
  return reinterpret_cast<std::int32_t*>(quad);
}

template <bool sign>
HWY_INLINE void pair(V& lo, V& hi) {
  const V sum = hn::Add(lo, hi);
  if constexpr (sign) {
    lo = hn::Add(sum, hn::Add(hi, hi));
    hi = sum;
  } else {
    const V old_lo = lo;
    lo = hn::Add(sum, hi);
    hi = hn::Add(sum, old_lo);
  }
}

// One lane pass: `partner` is x with the bit flipped, `lo` all ones in the lanes with the bit
// clear (sign: lo + 3 hi, lo + hi; tree: lo + 2 hi, 2 lo + hi).
template <bool sign>
HWY_INLINE V lane_pass(V x, V partner, V lo) {
  if constexpr (sign) {
    return hn::Add(hn::Add(x, partner), hn::And(hn::Add(partner, partner), lo));
  } else {
    return hn::Add(x, hn::Add(partner, partner));
  }
}

#if HWY_TARGET == HWY_SCALAR
// One lane per vector: the passes of bits 0 and 1 entry by entry, column by column.
HWY_INLINE void in_quads(Quad* first, std::size_t quads, int lane_bits) {
  for (std::size_t q = 0; q < quads; ++q) {
    for (std::size_t col = 0; col < 4; ++col) {
      auto& lanes = first[q][col];
      for (std::size_t bit = 1; bit < (std::size_t{1} << lane_bits); bit <<= 1) {
        for (std::size_t lo = 0; lo < 4; ++lo) {
          if ((lo & bit) != 0) continue;
          std::int32_t& a = lanes[lo];
          std::int32_t& b = lanes[lo | bit];
          const std::int32_t sum = a + b;
          if (col < 2) {
            a = sum + 2 * b;
            b = sum;
          } else {
            const std::int32_t old_a = a;
            a = sum + b;
            b = sum + old_a;
          }
        }
      }
    }
  }
}
#else
// The passes of bit 0, and of bit 1 when `both`, inside the quads of one vector.
template <bool sign>
HWY_INLINE V in_quad(V x, bool both) {
  const D d;
  const V lane = hn::Iota(d, 0);
  const V bit0_lo = hn::VecFromMask(d, hn::Eq(hn::And(lane, hn::Set(d, 1)), hn::Zero(d)));
  const V bit1_lo = hn::VecFromMask(d, hn::Eq(hn::And(lane, hn::Set(d, 2)), hn::Zero(d)));
  x = lane_pass<sign>(x, hn::Shuffle2301(x), bit0_lo);
  if (both) x = lane_pass<sign>(x, hn::Shuffle1032(x), bit1_lo);
  return x;
}
#endif

// The quad bits of `half`, 2 half, ..., 2^(bits - 1) half for the group of quads at `at`
// (its bits there clear), the vector at entry `offset` of each quad, with the lane passes
// first when `lane_bits` is 1 or 2.
template <bool sign, int bits>
HWY_INLINE void sweep_vector(Quad* at, std::size_t half, int lane_bits, std::size_t offset) {
  const D d;
  constexpr int count = 1 << bits;
  V x[count];
  // Unrolled, so that the vectors stay in registers.
#pragma GCC unroll 8
  for (int i = 0; i < count; ++i) {
    x[i] = hn::LoadU(d, entries(at + static_cast<std::size_t>(i) * half) + offset);
#if HWY_TARGET != HWY_SCALAR
    if (lane_bits != 0) x[i] = in_quad<sign>(x[i], lane_bits == 2);
#else
    (void)lane_bits;
#endif
  }
#pragma GCC unroll 3
  for (int h = 1; h < count; h <<= 1) {
#pragma GCC unroll 8
    for (int i = 0; i < count; ++i) {
      if ((i & h) == 0) pair<sign>(x[i], x[i + h]);
    }
  }
#pragma GCC unroll 8
  for (int i = 0; i < count; ++i) {
    hn::StoreU(x[i], d, entries(at + static_cast<std::size_t>(i) * half) + offset);
  }
}

template <int bits>
HWY_INLINE void sweep(Quad* first, std::size_t quads, std::size_t half, int lane_bits) {
#if HWY_TARGET == HWY_SCALAR
  if (lane_bits != 0) in_quads(first, quads, lane_bits);
#endif
  const std::size_t lanes = hn::Lanes(D());
  for (std::size_t start = 0; start < quads; start += half << bits) {
    for (std::size_t t = start; t < start + half; ++t) {
      Quad* at = first + t;
      for (std::size_t o = 0; o < 8; o += lanes) sweep_vector<true, bits>(at, half, lane_bits, o);
      for (std::size_t o = 8; o < 16; o += lanes) sweep_vector<false, bits>(at, half, lane_bits, o);
    }
  }
}

// The quad bits low .. low + bits - 1 (bits 0 to 3) over `quads` quads from `first`.
HWY_INLINE void sweep_bits_of(Quad* first, std::size_t quads, int low, int bits, int lane_bits) {
  const std::size_t half = std::size_t{1} << low;
  switch (bits) {
    case 0:
      sweep<0>(first, quads, half, lane_bits);
      break;
    case 1:
      sweep<1>(first, quads, half, lane_bits);
      break;
    case 2:
      sweep<2>(first, quads, half, lane_bits);
      break;
    default:
      sweep<3>(first, quads, half, lane_bits);
      break;
  }
}

}  // namespace

void all_passes(Quad* table, std::size_t size, int m) {
  const int lane_bits = std::min(m, 2);
  const int quad_bits = std::max(m - 2, 0);
  // The first sweep also does the lane passes; with no quad bit it is a sweep of zero bits.
  const int low_end = std::min(quad_bits, block_bits);
  const std::size_t block = std::size_t{1} << low_end;
  for (std::size_t start = 0; start < size; start += block) {
    int low = 0;
    do {
      const int bits = std::min(sweep_bits, low_end - low);
      sweep_bits_of(table + start, block, low, bits, low == 0 ? lane_bits : 0);
      low += bits;
    } while (low < low_end);
  }
  for (int low = low_end; low < quad_bits; low += sweep_bits) {
    sweep_bits_of(table, size, low, std::min(sweep_bits, quad_bits - low), 0);
  }
}

}  // namespace graphlist::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace graphlist {

HWY_EXPORT(all_passes);

void transform(std::span<Quad> table, int m) {
  assert(m >= 0 && m <= max_edges && table.size() == quad_count(m));
  if (m <= 0) return;
  HWY_DYNAMIC_DISPATCH(all_passes)(table.data(), table.size(), m);
}

}  // namespace graphlist
#endif
