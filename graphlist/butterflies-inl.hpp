// The butterflies of the transform (transform.hpp) between whole blocks, for every Highway
// target: included by each kernel file that runs them, inside its own per-target compilation.
//
// Per pair (lo = bit clear, hi = bit set) the sign columns become (lo + 3 hi, lo + hi) and the
// tree columns (lo + 2 hi, 2 lo + hi). A pass of block bit j pairs block k with block k + 2^j
// (bit j of k clear), entry with entry, so one vector of each. Vectors have up to 16 lanes: a
// block's 32 entries are its two sign columns and then its two tree columns, so a vector that
// starts at a multiple of its lane count holds one kind of column. Up to three bits are done
// per sweep, their 8 vectors held in registers.
//
// Integer additions are exact in every order here (no partial sum leaves the bounds of
// table.hpp), so grouping passes into sweeps and blocks gives the values of the bit-by-bit
// order on every target.
#if defined(GRAPHLIST_BUTTERFLIES_INL_HPP_) == defined(HWY_TARGET_TOGGLE)
#ifdef GRAPHLIST_BUTTERFLIES_INL_HPP_
#undef GRAPHLIST_BUTTERFLIES_INL_HPP_
#else
#define GRAPHLIST_BUTTERFLIES_INL_HPP_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "graphlist/table.hpp"

HWY_BEFORE_NAMESPACE();
namespace graphlist::HWY_NAMESPACE {
namespace butterflies {

namespace hn = hwy::HWY_NAMESPACE;

using D = hn::CappedTag<std::int32_t, 16>;
using V = hn::Vec<D>;

inline constexpr std::size_t block_entries = 4 * block_masks;
inline constexpr std::size_t sign_entries = 2 * block_masks;  // the sign columns come first
static_assert(sizeof(Block) == block_entries * sizeof(std::int32_t));

// Block bits per sweep.
inline constexpr int sweep_bits = 3;

// The 32 entries of a block in a row: column by column, lane by lane.
HWY_INLINE std::int32_t* entries(Block* block) {
  return block->front().data();
}

template <bool sign, class Vec>
HWY_INLINE void pair(Vec& lo, Vec& hi) {
  const Vec sum = hn::Add(lo, hi);
  if constexpr (sign) {
    lo = hn::Add(sum, hn::Add(hi, hi));
    hi = sum;
  } else {
    const Vec old_lo = lo;
    lo = hn::Add(sum, hi);
    hi = hn::Add(sum, old_lo);
  }
}

// The passes of the bits 1, 2, 4 (as multiples of the spacing) over 2, 4 or 8 vectors in
// order, in registers. The vectors are named one by one: SVE's vectors cannot be array elements.
template <bool sign, class Vec>
HWY_INLINE void passes_in_registers(Vec& x0, Vec& x1) {
  pair<sign>(x0, x1);
}

template <bool sign, class Vec>
HWY_INLINE void passes_in_registers(Vec& x0, Vec& x1, Vec& x2, Vec& x3) {
  pair<sign>(x0, x1), pair<sign>(x2, x3);
  pair<sign>(x0, x2), pair<sign>(x1, x3);
}

template <bool sign, class Vec>
HWY_INLINE void passes_in_registers(Vec& x0, Vec& x1, Vec& x2, Vec& x3, Vec& x4, Vec& x5, Vec& x6,
                                    Vec& x7) {
  pair<sign>(x0, x1), pair<sign>(x2, x3), pair<sign>(x4, x5), pair<sign>(x6, x7);
  pair<sign>(x0, x2), pair<sign>(x1, x3), pair<sign>(x4, x6), pair<sign>(x5, x7);
  pair<sign>(x0, x4), pair<sign>(x1, x5), pair<sign>(x2, x6), pair<sign>(x3, x7);
}

// The 2^bits vectors load(0), load(1), ... (bits 1 to 3) through the passes of their bits, each
// then given to store(i, vector): all of them loaded before the passes, as they run in registers.
template <bool sign, int bits, class Load, class Store>
HWY_INLINE void load_pass_store(const Load& load, const Store& store) {
  static_assert(bits >= 1 && bits <= 3);
  if constexpr (bits == 1) {
    V x0 = load(0), x1 = load(1);
    passes_in_registers<sign>(x0, x1);
    store(0, x0), store(1, x1);
  } else if constexpr (bits == 2) {
    V x0 = load(0), x1 = load(1), x2 = load(2), x3 = load(3);
    passes_in_registers<sign>(x0, x1, x2, x3);
    store(0, x0), store(1, x1), store(2, x2), store(3, x3);
  } else {
    V x0 = load(0), x1 = load(1), x2 = load(2), x3 = load(3), x4 = load(4), x5 = load(5),
      x6 = load(6), x7 = load(7);
    passes_in_registers<sign>(x0, x1, x2, x3, x4, x5, x6, x7);
    store(0, x0), store(1, x1), store(2, x2), store(3, x3);
    store(4, x4), store(5, x5), store(6, x6), store(7, x7);
  }
}

// The block bits of `half`, 2 half, ..., 2^(bits - 1) half for the group of blocks at `at`
// (those bits clear there), the vector at entry `offset` of each block.
template <bool sign, int bits>
HWY_INLINE void sweep_vector(Block* at, std::size_t half, std::size_t offset) {
  const D d;
  const auto entry = [&](int i) {
    return entries(at + static_cast<std::size_t>(i) * half) + offset;
  };
  load_pass_store<sign, bits>([&](int i) { return hn::LoadU(d, entry(i)); },
                              [&](int i, V x) { hn::StoreU(x, d, entry(i)); });
}

template <int bits>
HWY_INLINE void sweep(Block* first, std::size_t blocks, std::size_t half) {
  const std::size_t lanes = hn::Lanes(D());
  for (std::size_t start = 0; start < blocks; start += half << bits) {
    for (std::size_t t = start; t < start + half; ++t) {
      Block* at = first + t;
      for (std::size_t o = 0; o < sign_entries; o += lanes) sweep_vector<true, bits>(at, half, o);
      for (std::size_t o = sign_entries; o < block_entries; o += lanes) {
        sweep_vector<false, bits>(at, half, o);
      }
    }
  }
}

// The block bits low .. high - 1 over the `blocks` blocks from `first` (a multiple of
// 2^high of them, or all of a smaller table), in sweeps of up to three bits.
HWY_INLINE void block_passes(Block* first, std::size_t blocks, int low, int high) {
  for (; low < high; low += sweep_bits) {
    const std::size_t half = std::size_t{1} << low;
    switch (high - low) {
      case 1:
        sweep<1>(first, blocks, half);
        break;
      case 2:
        sweep<2>(first, blocks, half);
        break;
      default:
        sweep<3>(first, blocks, half);
        break;
    }
  }
}

}  // namespace butterflies
}  // namespace graphlist::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // GRAPHLIST_BUTTERFLIES_INL_HPP_
