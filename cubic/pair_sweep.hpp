// The hot loop of the fast scan: the pairs (data[b], data[b + 2^q]) of one bit q within a
// region of the table held in cache, with their tests and a check of whether one of their
// candidates may reach the best value so far (fast_scan.hpp says why that check is sound).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "cubic/table.hpp"
#include "cubic/vectors.hpp"

namespace cubic {

// The four-lane vectors pass between always-inlined helpers inside the functions compiled for
// AVX2, so no call of them crosses an ABI boundary: the ABI notice is beside the point here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Popcounts of 12-bit numbers; popcount(b) = table[b & 4095] + table[b >> 12] for b < 2^24.
inline constexpr auto popcounts12 = [] {
  std::array<std::uint8_t, 4096> counts{};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    for (std::size_t rest = i; rest != 0; rest &= rest - 1) ++counts[i];
  }
  return counts;
}();

inline int popcount24(std::size_t b) {
  return popcounts12[b & 4095] + popcounts12[b >> 12];
}

// A candidate reaches the bound when alpha u + gamma a < delta j + epsilon k, where
// u = 2U 2^pc, a = 2A 2^pc, j = 3J, k = 3K (delta and epsilon carry the best value).
struct SweepCheck {
  double alpha, gamma, delta, epsilon;
};

// The index of the p-th number with bit q clear: p with a zero bit inserted at q.
inline std::size_t with_zero_bit(std::size_t p, int q) {
  const std::size_t low = (std::size_t{1} << q) - 1;
  return p + (p & ~low);
}

// Pairs side by side, one per lane, in the compiler's vector extensions (GCC, Clang): two lanes
// (SSE2 on any x86-64) or four (AVX2, chosen at run time). Integer lanes hold the table's
// values, double lanes the checks.
template <int L>
struct SweepLanes;
template <>
struct SweepLanes<2> {
  using Int = std::int64_t __attribute__((vector_size(16)));
  using Double = double __attribute__((vector_size(16)));
};
template <>
struct SweepLanes<4> {
  using Int = std::int64_t __attribute__((vector_size(32)));
  using Double = double __attribute__((vector_size(32)));
};
using Int2 = SweepLanes<2>::Int;

// 2^e for -1022 <= e <= 1023, from its exponent bits.
inline double power_of_two(int e) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
}

// Whether some lane is nonzero: four lanes folded to two first.
template <class Int>
[[gnu::always_inline]] inline bool any_lane(Int v) {
  if constexpr (sizeof(Int) == 32) {
    const Int2 folded = __builtin_shufflevector(v, v, 0, 1) | __builtin_shufflevector(v, v, 2, 3);
    return (folded[0] | folded[1]) != 0;
  } else {
    return (v[0] | v[1]) != 0;
  }
}

// Visits pairs p = from, from + 1, ... < count (lower index with_zero_bit(p, q)), ORs the sign
// bits of their tests A >= 0 and U >= 1 into `bad` (negative after a failure; J >= 1 and
// K >= 1 are checked per graph, spanning_edges.hpp) and returns the first group of 2L pairs
// (its first p) in which some candidate reaches the bound, or `count`. With `Ratio`, every check
// has alpha = gamma = 1 (divided out) and the numerator is (2U + 2A) 2^pc = S1 2^pc: the check is
// then on S1 alone, against the largest right side.
//
// Pairs go 2L at a time (two vectors of L, one test of both) from a p that is a multiple of
// 2L (as are `from` and `count`). Within a vector of L pairs from p the lower
// index of p + t is that of p plus with_zero_bit(t, q), with popcount(p) + popcount(t) bits,
// so the lanes' powers 2^pc are those of lane 0 times 1, 2 (and 2, 4).
// Bounds: |S1|, |2U|, |2A| <= 2^(2m-1) <= 2^41 and 3J, 3K < 2 3^21 < 2^35: within the exact
// conversion below (|x| < 2^51: the bits of 1.5 2^52 plus x are those of 1.5 2^52 + x).
// All terms are >= 0 at a pair that passes, so each side is exact to a few roundings (fewer
// where a product and a sum are fused, fast_scan.cpp being built with -ffp-contract=fast).
template <int L, int Active, bool Ratio>
[[gnu::always_inline]] inline std::size_t sweep_lanes(const Counts* data, int q, std::size_t from,
                                                      std::size_t count, int pc_base,
                                                      const SweepCheck* checks, std::int64_t& bad) {
  using Int = typename SweepLanes<L>::Int;
  using Double = typename SweepLanes<L>::Double;
  constexpr std::int64_t magic_bits = 0x4338000000000000;
  constexpr double magic = 0x1.8p52;
  Double alpha[Active], gamma[Active], delta[Active], epsilon[Active];
  for (int t = 0; t < Active; ++t) {
    alpha[t] = Double{} + checks[t].alpha;
    gamma[t] = Double{} + checks[t].gamma;
    delta[t] = Double{} + checks[t].delta;
    epsilon[t] = Double{} + checks[t].epsilon;
  }
  const std::size_t half = std::size_t{1} << q;
  std::size_t offset[L];
  for (int t = 0; t < L; ++t) offset[t] = with_zero_bit(static_cast<std::size_t>(t), q);
  Double lane_scale;
  for (int t = 0; t < L; ++t) lane_scale[t] = t == 0 ? 1 : t == 3 ? 4 : 2;
  // The lanes' scales 2^pc for every popcount of a lower index (at most 24 bits).
  Double scale_of[25];
  for (int c = 0; c < 25; ++c) scale_of[c] = lane_scale * power_of_two(pc_base + c);
  Int failed = Int{} + 0;
  std::size_t p = from;
  for (; p < count; p += 2 * L) {
    // Two vectors of L pairs per step, one test of both: `reach` gathers whether some candidate
    // of the L pairs from lower index b reaches the bound.
    Int reach = Int{} + 0;
#pragma GCC unroll 2
    for (std::size_t g = 0; g < 2 * L; g += L) {
      const std::size_t b = with_zero_bit(p + g, q);
      Int s0, t0, s1, t1;
      if constexpr (L == 2) {
        const Int2 lo0 = __builtin_bit_cast(Int2, data[b]),
                   lo1 = __builtin_bit_cast(Int2, data[b + offset[1]]);
        const Int2 hi0 = __builtin_bit_cast(Int2, data[b + half]);
        const Int2 hi1 = __builtin_bit_cast(Int2, data[b + half + offset[1]]);
        s0 = __builtin_shufflevector(lo0, lo1, 0, 2);
        t0 = __builtin_shufflevector(lo0, lo1, 1, 3);
        s1 = __builtin_shufflevector(hi0, hi1, 0, 2);
        t1 = __builtin_shufflevector(hi0, hi1, 1, 3);
      } else {
        const Counts* lo = data + b;
        const Counts* hi = data + b + half;
        const Int lo01 = __builtin_shufflevector(
            __builtin_bit_cast(Int2, lo[0]), __builtin_bit_cast(Int2, lo[offset[1]]), 0, 1, 2, 3);
        const Int lo23 =
            __builtin_shufflevector(__builtin_bit_cast(Int2, lo[offset[2]]),
                                    __builtin_bit_cast(Int2, lo[offset[3]]), 0, 1, 2, 3);
        const Int hi01 = __builtin_shufflevector(
            __builtin_bit_cast(Int2, hi[0]), __builtin_bit_cast(Int2, hi[offset[1]]), 0, 1, 2, 3);
        const Int hi23 =
            __builtin_shufflevector(__builtin_bit_cast(Int2, hi[offset[2]]),
                                    __builtin_bit_cast(Int2, hi[offset[3]]), 0, 1, 2, 3);
        // Int64x2 in the order of pairs 0, 2, 1, 3 (one unpack per field); their powers 2^pc
        // times 1, 2, 2, 4 are the same in either order.
        s0 = __builtin_shufflevector(lo01, lo23, 0, 4, 2, 6);
        t0 = __builtin_shufflevector(lo01, lo23, 1, 5, 3, 7);
        s1 = __builtin_shufflevector(hi01, hi23, 0, 4, 2, 6);
        t1 = __builtin_shufflevector(hi01, hi23, 1, 5, 3, 7);
      }
      // 2A, 2U, 3J, 3K, exact: S0 and S1 are even and 2 T1 - T0 is a multiple of 3.
      const Int a2 = s1 + s1 + s1 - s0, u2 = s0 - s1 - s1;
      const Int j3 = t1 + t1 - t0, k3 = t0 + t0 - t1;
      // A >= 0, U >= 1.
      failed |= a2 | (u2 - 2);
      const Double scales = scale_of[popcount24(b)];
      const Double j = __builtin_bit_cast(Double, j3 + magic_bits) - magic;
      const Double k = __builtin_bit_cast(Double, k3 + magic_bits) - magic;
      if constexpr (Ratio) {
        const Double s = (__builtin_bit_cast(Double, s1 + magic_bits) - magic) * scales;
        Double right = delta[0] * j + epsilon[0] * k;
        for (int t = 1; t < Active; ++t) {
          const Double next = delta[t] * j + epsilon[t] * k;
          right = next > right ? next : right;
        }
        reach |= s < right;
      } else {
        const Double u = (__builtin_bit_cast(Double, u2 + magic_bits) - magic) * scales;
        const Double a = (__builtin_bit_cast(Double, a2 + magic_bits) - magic) * scales;
        for (int t = 0; t < Active; ++t)
          reach |= alpha[t] * u + gamma[t] * a < delta[t] * j + epsilon[t] * k;
      }
    }
    if (any_lane(reach)) break;
  }
  for (int t = 0; t < L; ++t) bad |= failed[t];
  return p < count ? p : count;
}

// The two-lane sweep, for every target.
template <int Active, bool Ratio>
std::size_t sweep(const Counts* data, int q, std::size_t from, std::size_t count, int pc_base,
                  const SweepCheck* checks, std::int64_t& bad) {
  return sweep_lanes<2, Active, Ratio>(data, q, from, count, pc_base, checks, bad);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The four-lane sweep, compiled for AVX2 and FMA and called only where the processor has both.
template <int Active, bool Ratio>
__attribute__((target("avx2,fma"))) std::size_t sweep_wide(const Counts* data, int q,
                                                           std::size_t from, std::size_t count,
                                                           int pc_base, const SweepCheck* checks,
                                                           std::int64_t& bad) {
  return sweep_lanes<4, Active, Ratio>(data, q, from, count, pc_base, checks, bad);
}
#else
template <int Active, bool Ratio>
std::size_t sweep_wide(const Counts* data, int q, std::size_t from, std::size_t count, int pc_base,
                       const SweepCheck* checks, std::int64_t& bad) {
  return sweep_lanes<2, Active, Ratio>(data, q, from, count, pc_base, checks, bad);
}
#endif

using SweepFunction = std::size_t (*)(const Counts*, int, std::size_t, std::size_t, int,
                                      const SweepCheck*, std::int64_t&);

#pragma GCC diagnostic pop

}  // namespace cubic
