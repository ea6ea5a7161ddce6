// The filter of the scan in its defining order (wide_filter.hpp) as a vector kernel, written
// once against Highway's portable vectors, compiled for every target by foreach_target.h.
//
// At a pair (sigma and T the stored values, table.hpp), with everything below an exact integer
// times a power of two:
//   d = sigma0 - sigma1 = U 2^pc,  a = sigma1 - 2d = 2A 2^pc,  j = 2 T1 - T0 = 3J,  k = 3K;
// the tests are a >= 0, d > 0, j >= 3, k >= 3, and the numerators of the six candidates are
//   kind 0: (9d + 2.5a) x + 2a y,  kind 1: 3 sigma1 x,  kind 2: 2 sigma1 x
// for the side's weights x, y (x 2^pc = (9U + 5A) 2^pc, y 2^pc = 4A 2^pc; 3R 2^(pc + 1) and
// R 2^(pc + 2) with sigma1 = 2R 2^pc), with three times their denominators
//   4j, 4j + 4k | 2j, 5j + 2k | j, 4j + k          (side 0 | side 1).
//
// Proof that a candidate N / den the filter passes over loses (N D >= M den, for the smallest
// so far M / D; wide_scan.cpp offers every other one). At a pair that passes its tests, d, a,
// j, k and the x and y of kind 0 are >= 0, so on a side with weights x, y the numerators are
// at most B0 = X0 |x| + Y0 |y| (kind 0, X0 = 9d + 2.5a and Y0 = 2a) and B12 = 3 sigma1 |x|
// (kinds 1 and 2) in magnitude, and the denominators at most E = 4J (side 0) or 5J + 4K (side
// 1). With B = max(B0, B12), the filter requires B D and |M| E below T = 2^127 (1 - 2^-40), as
// computed (within 2^-49 of the exact, the weights and M rounded): then the true numerator N,
// N D and M den are below 2^127 in magnitude, no 128-bit product wraps, and the numerator, the
// products and their comparison are the true ones. Computed in doubles (times 3, to keep the
// denominators in j and k), N is within 2^-51 B (the weights rounded, two products, one sum),
// N 3D within 2^-50 3 B D, M 3den within 2^-52 3 |M| E (M rounded, one product) and their
// difference, fused or not, within 2^-49 3 (B D + |M| E). The filter passes over the candidate
// only when that difference exceeds 2^-47 3 (B D + |M| E) (computed within 2^-50 of it): then
// N 3D > M 3den exactly, and the candidate loses. A pair that fails a test ends the scan anyway.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "cubic/wide_filter_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "cubic/pair_lanes-inl.hpp"
#include "cubic/wide_filter.hpp"

HWY_BEFORE_NAMESPACE();
namespace cubic::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The lanes in which every candidate is proven to lose, for the vector from `at`, and in each0
// .. each5 those of each candidate (named one by one: SVE's masks cannot be array elements);
// keeps the tests' smallest values.
template <Lanes Form, class D, class V = hn::Vec<D>, class M = hn::Mask<D>>
HWY_INLINE M losing_lanes(D d, const PairsOfBit& pairs, std::size_t at, const WideBound& bound,
                          V& min_a, V& min_d, V& min_j, V& min_k, M& each0, M& each1, M& each2,
                          M& each3, M& each4, M& each5) {
  V sigma0, sigma1, t0, t1;
  load_plane<Form>(d, pairs.sign + at, pairs.upper, sigma0, sigma1);
  load_plane<Form>(d, pairs.tree + at, pairs.upper, t0, t1);
  const V two = hn::Set(d, 2.0);
  const V u = hn::Sub(sigma0, sigma1);
  const V a = hn::NegMulAdd(two, u, sigma1);
  const V j = hn::MulSub(two, t1, t0);
  const V k = hn::MulSub(two, t0, t1);
  min_a = hn::Min(min_a, a);
  min_d = hn::Min(min_d, u);
  min_j = hn::Min(min_j, j);
  min_k = hn::Min(min_k, k);
  const V x0 = hn::MulAdd(hn::Set(d, 2.5), a, hn::Mul(hn::Set(d, 9.0), u));  // X0: kind 0's x 2^pc
  const V y0 = hn::Add(a, a);                                                // Y0: kind 0's y 2^pc
  const V den = hn::Set(d, bound.den3 / 3);
  const V den3 = hn::Set(d, bound.den3);
  const V num = hn::Set(d, bound.num);
  const V num_magnitude = hn::Set(d, bound.num_magnitude / 3);  // |M| / 3, against 3J and 3K
  const V under = hn::Set(d, 0x1p127 * (1 - 0x1p-40));
  const V j_k = hn::Add(j, k);
  const V four = hn::Set(d, 4.0);
  for (int side = 0; side < 2; ++side) {
    const double x_weight = bound.weights[2 * side], y_weight = bound.weights[2 * side + 1];
    const V x = hn::Set(d, x_weight), y = hn::Set(d, y_weight);
    const V biggest =
        hn::Mul(den, hn::Max(hn::MulAdd(x0, hn::Set(d, std::fabs(x_weight)),
                                        hn::Mul(y0, hn::Set(d, std::fabs(y_weight)))),
                             hn::Mul(sigma1, hn::Set(d, 3 * std::fabs(x_weight)))));  // B D
    const V largest_den =
        side == 0 ? hn::Mul(four, j) : hn::MulAdd(hn::Set(d, 5.0), j, hn::Mul(four, k));
    const V num_dens = hn::Mul(largest_den, num_magnitude);  // |M| E
    const auto safe = hn::Lt(hn::Max(biggest, num_dens), under);
    const V margin = hn::Mul(hn::Add(biggest, num_dens), hn::Set(d, 3 * 0x1p-47));
    const auto loses = [&](V numerator, V den_times_3) {
      // N 3D - M 3den > margin.
      return hn::And(safe, hn::Gt(hn::MulSub(numerator, den3, hn::Mul(num, den_times_3)), margin));
    };
    const V kind0 = hn::MulAdd(x0, x, hn::Mul(y0, y));
    const V kind1 = hn::Mul(sigma1, hn::Set(d, 3 * x_weight));
    const V kind2 = hn::Mul(sigma1, hn::Set(d, 2 * x_weight));
    if (side == 0) {
      each0 = loses(kind0, hn::Mul(four, j));
      each2 = loses(kind1, hn::Add(j, j));
      each4 = loses(kind2, j);
    } else {
      each1 = loses(kind0, hn::Mul(four, j_k));
      each3 = loses(kind1, hn::MulAdd(hn::Set(d, 5.0), j, hn::Add(k, k)));
      each5 = loses(kind2, hn::MulAdd(four, j, k));
    }
  }
  return hn::And(hn::And(hn::And(each0, each1), hn::And(each2, each3)), hn::And(each4, each5));
}

template <Lanes Form, class D>
HWY_INLINE std::size_t filter_bit(D d, const PairsOfBit& pairs, std::size_t from, std::size_t count,
                                  const WideBound& bound, bool& failed, std::uint64_t& proven) {
  static_assert(6 * hn::MaxLanes(D()) <= 64, "6 bits a lane fit in proven");
  using V = hn::Vec<D>;
  V min_a = hn::Zero(d), min_d = hn::Set(d, 1.0), min_j = hn::Set(d, 3.0), min_k = hn::Set(d, 3.0);
  hn::Mask<D> each0, each1, each2, each3, each4, each5;
  std::size_t p = from;
  proven = 0;
  for (; p < count; p += hn::Lanes(d)) {
    const auto losing =
        losing_lanes<Form>(d, pairs, lower_entry<Form>(pairs, p), bound, min_a, min_d, min_j, min_k,
                           each0, each1, each2, each3, each4, each5);
    if (!hn::AllTrue(d, losing)) {
      // Bit 6t + c for candidate c of the vector's pair t.
      const auto prove = [&](std::size_t c, hn::Mask<D> each) {
        std::uint8_t bits[8] = {};
        hn::StoreMaskBits(d, each, bits);
        for (std::size_t t = 0; t < hn::Lanes(d); ++t)
          if (((bits[t / 8] >> (t % 8)) & 1) != 0)
            proven |= std::uint64_t{1} << (6 * pair_of_lane<Form>(t, hn::Lanes(d)) + c);
      };
      prove(0, each0), prove(1, each1), prove(2, each2);
      prove(3, each3), prove(4, each4), prove(5, each5);
      break;
    }
  }
  const V zero = hn::Zero(d), three = hn::Set(d, 3.0);
  failed = !hn::AllFalse(d, hn::Or(hn::Or(hn::Lt(min_a, zero), hn::Le(min_d, zero)),
                                   hn::Or(hn::Lt(min_j, three), hn::Lt(min_k, three))));
  return std::min(p, count);
}

WideStop WideFilterKernel(const PairsOfBit& pairs, std::size_t from, std::size_t count,
                          const WideBound& bound) {
  const PairsOfBit local = pairs;  // a copy, which no output can alias
  bool failed = false;
  std::uint64_t proven = 0;
  const std::size_t at = with_lanes_of_bit(local.bit, [&](auto d, auto form) {
    return filter_bit<decltype(form)::value>(d, local, from, count, bound, failed, proven);
  });
  return {at, proven, failed};
}

std::size_t WideLanesKernel(int q) {
  return with_lanes_of_bit(q, [](auto d, auto) { return hn::Lanes(d); });
}

}  // namespace cubic::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace cubic {

HWY_EXPORT(WideFilterKernel);
HWY_EXPORT(WideLanesKernel);

WideStop wide_filter(const PairsOfBit& pairs, std::size_t from, std::size_t count,
                     const WideBound& bound) {
  return HWY_DYNAMIC_DISPATCH(WideFilterKernel)(pairs, from, count, bound);
}

std::size_t wide_lanes(int q) {
  return HWY_DYNAMIC_DISPATCH(WideLanesKernel)(q);
}

WideBound WideBound::make(common::i128 min_num, std::int64_t min_den,
                          const common::Weights& weights) {
  assert(min_num != 0 && min_den >= 1 && min_den < (std::int64_t{1} << 53));
  const double num = static_cast<double>(min_num);
  const double w[4] = {
      static_cast<double>(weights.x_weight0), static_cast<double>(weights.y_weight0),
      static_cast<double>(weights.x_weight1), static_cast<double>(weights.y_weight1)};
  // Rounded up by far more than a conversion's rounding.
  const auto up = [](double v) { return std::fabs(v) * (1 + 0x1p-40); };
  return {num, up(num), 3 * static_cast<double>(min_den), {w[0], w[1], w[2], w[3]}};
}

}  // namespace cubic
#endif
