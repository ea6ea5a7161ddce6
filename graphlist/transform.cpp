// One butterfly per edge bit. Per pair (lo = bit clear, hi = bit set) the sign columns become
// (lo + 3 hi, lo + hi) and the tree columns (lo + 2 hi, 2 lo + hi). Bits 0 and 1 pair lanes
// inside a quad; bits from 2 on pair whole quads, column vector with column vector. Up to three
// quad bits are done per sweep with their 8 vectors held in registers, and the sweeps of the
// low quad bits run block by block in first-level cache, so that each entry is loaded and
// stored a few times instead of once per bit. The bits are still taken in increasing order for
// every entry; a sweep or a block only groups entries that no pass of its bits pairs with an
// entry outside the group, so the values are those of the bit-by-bit order, to the last bit.
// Where the processor has AVX2, a quad is two vectors of eight lanes instead of four of four.
#include "graphlist/transform.hpp"

#include <algorithm>
#include <cstring>

#include "graphlist/vectors.hpp"

namespace graphlist {

// The helpers below take and return eight-lane vectors by value; they are internal and always
// inlined, into the function compiled for AVX2, so no call of them crosses an ABI boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Quads per cache block: 2^9 quads of 64 bytes = 32 KiB.
constexpr int block_bits = 9;
// Quad bits per sweep.
constexpr int sweep_bits = 3;

// A quad as vectors of one kind of column: four vectors of four lanes (one column each), or,
// wide, two of eight (the two sign columns, then the two tree columns).
template <bool Wide>
struct QuadVectors {
  using V = Int32x4;
  static constexpr std::size_t count = 4;
  static constexpr bool sign(std::size_t k) { return k < 2; }
  static constexpr V bit0_lo = {-1, 0, -1, 0};
  static constexpr V bit1_lo = {-1, -1, 0, 0};
  [[gnu::always_inline]] static V swap0(V x) { return __builtin_shufflevector(x, x, 1, 0, 3, 2); }
  [[gnu::always_inline]] static V swap1(V x) { return __builtin_shufflevector(x, x, 2, 3, 0, 1); }
};

template <>
struct QuadVectors<true> {
  using V = Int32x8;
  static constexpr std::size_t count = 2;
  static constexpr bool sign(std::size_t k) { return k == 0; }
  static constexpr V bit0_lo = {-1, 0, -1, 0, -1, 0, -1, 0};
  static constexpr V bit1_lo = {-1, -1, 0, 0, -1, -1, 0, 0};
  [[gnu::always_inline]] static V swap0(V x) {
    return __builtin_shufflevector(x, x, 1, 0, 3, 2, 5, 4, 7, 6);
  }
  [[gnu::always_inline]] static V swap1(V x) {
    return __builtin_shufflevector(x, x, 2, 3, 0, 1, 6, 7, 4, 5);
  }
};

template <class V>
[[gnu::always_inline]] inline V load(const std::int32_t* from) {
  V x;
  std::memcpy(&x, from, sizeof x);
  return x;
}

template <class V>
[[gnu::always_inline]] inline void store(std::int32_t* to, V x) {
  std::memcpy(to, &x, sizeof x);
}

template <bool sign, class V>
[[gnu::always_inline]] inline void pair(V& lo, V& hi) {
  const V sum = lo + hi;
  if constexpr (sign) {
    lo = sum + hi + hi;
    hi = sum;
  } else {
    const V old_lo = lo;
    lo = sum + hi;
    hi = sum + old_lo;
  }
}

// One lane pass of a vector: `partner` is its lanes with the bit flipped, `lo` marks the lanes
// with the bit clear (sign: lo + 3 hi, lo + hi; tree: lo + 2 hi, 2 lo + hi).
template <bool sign, class V>
[[gnu::always_inline]] inline V lane_pass(V x, V partner, V lo) {
  if constexpr (sign) {
    return x + partner + ((partner + partner) & lo);
  } else {
    return x + partner + partner;
  }
}

// The passes of bit 0, and of bit 1 when `both`, inside one vector of a quad.
template <bool Wide, bool sign>
[[gnu::always_inline]] inline typename QuadVectors<Wide>::V in_quad(typename QuadVectors<Wide>::V x,
                                                                    bool both) {
  using Q = QuadVectors<Wide>;
  x = lane_pass<sign>(x, Q::swap0(x), Q::bit0_lo);
  if (both) x = lane_pass<sign>(x, Q::swap1(x), Q::bit1_lo);
  return x;
}

// The quad bits of `half`, 2 half, ..., 2^(bits - 1) half for the group of quads at `at`
// (its bits there clear), vector k of each quad, with the lane passes first when `lane_bits` is
// 1 or 2.
template <bool Wide, std::size_t k, int bits>
[[gnu::always_inline]] inline void sweep_vector(Quad* at, std::size_t half, int lane_bits) {
  using Q = QuadVectors<Wide>;
  using V = typename Q::V;
  constexpr bool sign = Q::sign(k);
  constexpr int count = 1 << bits;
  V x[count];
  for (int i = 0; i < count; ++i) {
    x[i] = load<V>(at[static_cast<std::size_t>(i) * half][k * 4 / Q::count].data());
    if (lane_bits != 0) x[i] = in_quad<Wide, sign>(x[i], lane_bits == 2);
  }
  for (int h = 1; h < count; h <<= 1) {
    for (int i = 0; i < count; ++i) {
      if ((i & h) == 0) pair<sign>(x[i], x[i + h]);
    }
  }
  for (int i = 0; i < count; ++i) {
    store(at[static_cast<std::size_t>(i) * half][k * 4 / Q::count].data(), x[i]);
  }
}

template <bool Wide, int bits>
[[gnu::always_inline]] inline void sweep(Quad* first, std::size_t quads, std::size_t half,
                                         int lane_bits) {
  for (std::size_t start = 0; start < quads; start += half << bits) {
    for (std::size_t t = start; t < start + half; ++t) {
      Quad* at = first + t;
      sweep_vector<Wide, 0, bits>(at, half, lane_bits);
      sweep_vector<Wide, 1, bits>(at, half, lane_bits);
      if constexpr (!Wide) {
        sweep_vector<Wide, 2, bits>(at, half, lane_bits);
        sweep_vector<Wide, 3, bits>(at, half, lane_bits);
      }
    }
  }
}

// The quad bits low .. low + bits - 1 (bits 0 to 3) over `quads` quads from `first`.
template <bool Wide>
[[gnu::always_inline]] inline void sweep_bits_of(Quad* first, std::size_t quads, int low, int bits,
                                                 int lane_bits) {
  const std::size_t half = std::size_t{1} << low;
  switch (bits) {
    case 0:
      sweep<Wide, 0>(first, quads, half, lane_bits);
      break;
    case 1:
      sweep<Wide, 1>(first, quads, half, lane_bits);
      break;
    case 2:
      sweep<Wide, 2>(first, quads, half, lane_bits);
      break;
    default:
      sweep<Wide, 3>(first, quads, half, lane_bits);
      break;
  }
}

template <bool Wide>
[[gnu::always_inline]] inline void all_passes(std::span<Quad> table, int m) {
  const int lane_bits = std::min(m, 2);
  const int quad_bits = std::max(m - 2, 0);
  const std::size_t size = table.size();
  // The first sweep also does the lane passes; with no quad bit it is a sweep of zero bits.
  const int low_end = std::min(quad_bits, block_bits);
  const std::size_t block = std::size_t{1} << low_end;
  for (std::size_t start = 0; start < size; start += block) {
    int low = 0;
    do {
      const int bits = std::min(sweep_bits, low_end - low);
      sweep_bits_of<Wide>(table.data() + start, block, low, bits, low == 0 ? lane_bits : 0);
      low += bits;
    } while (low < low_end);
  }
  for (int low = low_end; low < quad_bits; low += sweep_bits) {
    sweep_bits_of<Wide>(table.data(), size, low, std::min(sweep_bits, quad_bits - low), 0);
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"))) void all_passes_wide(std::span<Quad> table, int m) {
  all_passes<true>(table, m);
}
#else
void all_passes_wide(std::span<Quad> table, int m) {
  all_passes<false>(table, m);
}
#endif

}  // namespace

void transform(std::span<Quad> table, int m, common::VectorWidth width) {
  if (m <= 0) return;
  if (common::use_wide(width)) {
    all_passes_wide(table, m);
  } else {
    all_passes<false>(table, m);
  }
}

}  // namespace graphlist
