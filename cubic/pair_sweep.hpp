// The hot loop of the fast scan: the pairs (data[b], data[b + 2^q]) of one bit q within a
// region of the table held in cache, with their tests and a check of whether one of their
// candidates may reach the best value so far (fast_scan.hpp says why that check is sound).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "cubic/counts.hpp"

// Popcounts of 12-bit numbers; popcount(b) = table[b & 4095] + table[b >> 12] for b < 2^24.
inline constexpr auto popcounts12 = [] {
  std::array<std::uint8_t, 4096> counts{};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    for (std::size_t rest = i; rest != 0; rest &= rest - 1) ++counts[i];
  }
  return counts;
}();

inline int popcount24(std::size_t b) { return popcounts12[b & 4095] + popcounts12[b >> 12]; }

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

// Two pairs side by side, one per lane, in the compiler's vector extensions (GCC, Clang; SSE2
// on x86-64). Integer lanes hold the table's values; double lanes the checks.
using Int2 = std::int64_t __attribute__((vector_size(16)));
using Double2 = double __attribute__((vector_size(16)));

// Exact conversion of |x| < 2^51: the bits of 1.5 * 2^52 plus x are those of 1.5 * 2^52 + x.
inline Double2 to_double(Int2 x) {
  constexpr std::int64_t magic_bits = 0x4338000000000000;
  constexpr double magic = 0x1.8p52;
  return std::bit_cast<Double2>(x + magic_bits) - magic;
}

// 2^e for -1022 <= e <= 1023, from its exponent bits.
inline double power_of_two(int e) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
}

// Visits pairs p = from, from + 1, ... < count (lower index with_zero_bit(p, q)), ORs the sign
// bits of their tests A >= 0 and U >= 1 into `bad` (negative after a failure; J >= 1 and
// K >= 1 are checked per graph, spanning_edges.hpp) and returns the first p at which some
// candidate reaches the bound, or `count`. With `Ratio`, every check has alpha = gamma = 1
// (divided out) and the numerator is (2U + 2A) 2^pc = S1 2^pc: the check is then on S1 alone,
// against the largest right side.
//
// Pairs go two at a time from an even p: the lower indices b and b' of p and p + 1 differ only
// in that b' has one more bit set (p is even), so the second lane's 2^pc is twice the first's.
// Bounds: |S1|, |2U|, |2A| <= 2^(2m-1) <= 2^41 and 3J, 3K < 2 3^21 < 2^35, within to_double.
// All terms are >= 0 at a pair that passes, so each side is exact to a few roundings.
template <int Active, bool Ratio>
std::size_t sweep(const Counts* data, int q, std::size_t from, std::size_t count, int pc_base,
                  const SweepCheck* checks, std::int64_t& bad) {
  Double2 alpha[Active], gamma[Active], delta[Active], epsilon[Active];
  for (int t = 0; t < Active; ++t) {
    alpha[t] = Double2{} + checks[t].alpha;
    gamma[t] = Double2{} + checks[t].gamma;
    delta[t] = Double2{} + checks[t].delta;
    epsilon[t] = Double2{} + checks[t].epsilon;
  }
  const std::size_t half = std::size_t{1} << q;
  const std::size_t step = q == 0 ? 2 : 1;  // from the lower index of p to that of p + 1
  Int2 failed = {0, 0};
  std::size_t p = from;
  for (; p < count; p += 2) {
    const std::size_t b = with_zero_bit(p, q);
    const Int2 lo0 = std::bit_cast<Int2>(data[b]), lo1 = std::bit_cast<Int2>(data[b + step]);
    const Int2 hi0 = std::bit_cast<Int2>(data[b + half]);
    const Int2 hi1 = std::bit_cast<Int2>(data[b + half + step]);
    const Int2 s0 = __builtin_shufflevector(lo0, lo1, 0, 2);
    const Int2 t0 = __builtin_shufflevector(lo0, lo1, 1, 3);
    const Int2 s1 = __builtin_shufflevector(hi0, hi1, 0, 2);
    const Int2 t1 = __builtin_shufflevector(hi0, hi1, 1, 3);
    // 2A, 2U, 3J, 3K, exact: S0 and S1 are even and 2 T1 - T0 is a multiple of 3.
    const Int2 a2 = s1 + s1 + s1 - s0, u2 = s0 - s1 - s1;
    const Int2 j3 = t1 + t1 - t0, k3 = t0 + t0 - t1;
    // A >= 0, U >= 1.
    failed |= a2 | (u2 - 2);
    const double scale = power_of_two(pc_base + popcount24(b));
    const Double2 scales = Double2{scale, 2 * scale};
    const Double2 j = to_double(j3), k = to_double(k3);
    Int2 reach = {0, 0};
    if constexpr (Ratio) {
      const Double2 s = to_double(s1) * scales;
      Double2 right = delta[0] * j + epsilon[0] * k;
      for (int t = 1; t < Active; ++t) {
        const Double2 next = delta[t] * j + epsilon[t] * k;
        right = next > right ? next : right;
      }
      reach = s < right;
    } else {
      const Double2 u = to_double(u2) * scales, a = to_double(a2) * scales;
      for (int t = 0; t < Active; ++t)
        reach |= alpha[t] * u + gamma[t] * a < delta[t] * j + epsilon[t] * k;
    }
    if ((reach[0] | reach[1]) != 0) {
      if (reach[0] == 0) ++p;
      break;
    }
  }
  bad |= failed[0] | failed[1];
  return p < count ? p : count;
}

using SweepFunction = std::size_t (*)(const Counts*, int, std::size_t, std::size_t, int,
                                      const SweepCheck*, std::int64_t&);
