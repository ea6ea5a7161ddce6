// The pair sweep (filter.hpp) as a vector kernel, written once against Highway's portable
// vectors and included once per target, Highway's way, by the files that compile it. Each
// variant's sweep is compiled in the file of its group, so that none of them takes long to build:
// filter_kernels.cpp (with the entry points) and filter_kernels_ratios.cpp the variants of
// positive candidates with at most two and with three or four of the ratio form,
// filter_kernels_negative.cpp and filter_kernels_negative_ratios.cpp those of negative ones. The
// sides of a check and the table of variants serve the starting bound too
// (filter_kernels_smallest.cpp).
//
// The plain meaning, pair by pair (lower entry lo = entry b, upper entry hi = entry b + 2^q, the
// stored signs sigma0 = S0 2^(pc - 1) and sigma1 = S1 2^pc and trees T0, T1, table.hpp):
//   d = sigma0 - sigma1 = U 2^pc,  a = sigma1 - 2 d = 2A 2^pc
//   bad if a < 0 or d <= 0                    (A < 0 or U < 1: U is an integer)
//   reach |= left_d d + left_sigma sigma1 < right_t1 T1 + right_t0 T0, for each active check
// but those of the ratio form, whose sigma1 is set against the largest of their right sides (or
// the smallest, for negative candidates, reaching above it), and those of one shared left side,
// left_d d - sigma1 (left_sigma = -1), set against the largest of their right sides.
//
// Exactness: |S| <= 2^42 and 0 <= T < 2^34 (transform.hpp), so d and a are integers below 2^45
// times a power of two: every operation that forms them, fused or not, is exact, and the tests
// are decided exactly. The checks' coefficients carry margins above the rounding of the rest
// (sweep_checks in scan_plan.cpp); the trees enter their right sides as they are stored, the
// tree sums J and K being folded into the coefficients, so that a check costs two products.
//
// The lanes take their pairs as pair_lanes-inl.hpp says.
#if defined(CUBIC_FILTER_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef CUBIC_FILTER_KERNELS_INL_H_
#undef CUBIC_FILTER_KERNELS_INL_H_
#else
#define CUBIC_FILTER_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "cubic/filter.hpp"
#include "cubic/pair_lanes-inl.hpp"

HWY_BEFORE_NAMESPACE();
namespace cubic::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The two sides of a check at a vector of pairs (SweepCheck): left_d d + left_sigma sigma1, and
// right_t1 T1 + right_t0 T0.
template <class D, class V = hn::Vec<D>>
HWY_INLINE V left_side(D d, const SweepCheck& check, V u, V sigma1) {
  return hn::MulAdd(hn::Set(d, check.left_d), u, hn::Mul(hn::Set(d, check.left_sigma), sigma1));
}
template <class D, class V = hn::Vec<D>>
HWY_INLINE V right_side(D d, const SweepCheck& check, V t0, V t1) {
  return hn::MulAdd(hn::Set(d, check.right_t1), t1, hn::Mul(hn::Set(d, check.right_t0), t0));
}

// The tests and the check of one vector of pairs; keeps the smallest a and d in min_a, min_d
// and returns the lanes in which some candidate may reach the bound.
template <int Active, int Ratios, bool Negative, bool Shared, class D, class V = hn::Vec<D>>
HWY_INLINE hn::Mask<D> check_lanes(D d, V sigma0, V t0, V sigma1, V t1, const SweepCheck* checks,
                                   V& min_a, V& min_d) {
  // a by two subtractions where the checks' products (two a right side, two a left side of its
  // own, one the shared left side) outnumber the other operations (one a check, three for d and
  // the minima) by two or more, so that the adding pipes take it; else by one fused product.
  // Either way exact.
  constexpr int left_products = Shared ? 1 : 2 * (Active - Ratios);
  constexpr bool by_subtractions = 2 * Active + left_products >= Active + 3 + 2;
  const V u = hn::Sub(sigma0, sigma1);
  const V a =
      by_subtractions ? hn::Sub(hn::Sub(sigma1, u), u) : hn::NegMulAdd(hn::Set(d, 2.0), u, sigma1);
  min_a = hn::Min(min_a, a);
  min_d = hn::Min(min_d, u);
  auto reach = hn::Lt(hn::Zero(d), hn::Zero(d));
  if constexpr (Active > 0) {
    const auto right = [&](int t) { return right_side(d, checks[t], t0, t1); };
    if constexpr (Ratios > 0) {
      // Below the largest right side, or above the smallest when the candidates are negative.
      V bound = right(0);
      for (int t = 1; t < Ratios; ++t)
        bound = Negative ? hn::Min(bound, right(t)) : hn::Max(bound, right(t));
      reach = Negative ? hn::Gt(sigma1, bound) : hn::Lt(sigma1, bound);
    }
    if constexpr (Shared) {
      // Their checks' left coefficients are equal, so each of them would compute this very left
      // side, rounding for rounding: it is below one of their right sides exactly when it is
      // below the largest (none is a NaN), the same lanes as one comparison each.
      // Divided by |gamma| / 2 (sweep_checks), that left side is left_d d - sigma1: one product.
      static_assert(Active - Ratios >= 2, "a shared left side serves two checks or more");
      const V left = hn::MulSub(hn::Set(d, checks[Ratios].left_d), u, sigma1);
      V bound = right(Ratios);
      for (int t = Ratios + 1; t < Active; ++t) bound = hn::Max(bound, right(t));
      reach = hn::Or(reach, hn::Lt(left, bound));
    } else {
      for (int t = Ratios; t < Active; ++t) {
        const V left = left_side(d, checks[t], u, sigma1);
        reach = hn::Or(reach, hn::Lt(left, right(t)));
      }
    }
  }
  return reach;
}

// The lanes of the vector of pairs whose lower entries start at offset `at` in which some
// candidate may reach the bound.
template <int Active, int Ratios, bool Negative, bool Shared, Lanes Form, class D>
HWY_INLINE hn::Mask<D> reaching(D d, const PairsOfBit& pairs, std::size_t at,
                                const SweepCheck* checks, hn::Vec<D>& min_a, hn::Vec<D>& min_d) {
  hn::Vec<D> s0, t0, s1, t1;
  load_plane<Form>(d, pairs.sign + at, pairs.upper, s0, s1);
  load_plane<Form>(d, pairs.tree + at, pairs.upper, t0, t1);
  return check_lanes<Active, Ratios, Negative, Shared>(d, s0, t0, s1, t1, checks, min_a, min_d);
}

// The groups of `group` pairs from `from` to `count`, each as group / Lanes(d) vectors with one
// test of them all. Returns the first p of a group where some candidate may reach the bound,
// with its pairs' bits in hits, or count.
template <int Active, int Ratios, bool Negative, bool Shared, Lanes Form, class D>
HWY_INLINE std::size_t sweep_groups(D d, const PairsOfBit& pairs, std::size_t group,
                                    std::size_t from, std::size_t count, const SweepCheck* checks,
                                    bool& failed, std::uint64_t& hits) {
  static_assert(2 * hn::MaxLanes(D()) <= 64, "a group's bits fit in hits");
  const std::size_t lanes = hn::Lanes(d);
  const auto offset = [&](std::size_t p) { return lower_entry<Form>(pairs, p); };
  auto min_a = hn::Zero(d);
  auto min_d = hn::Set(d, 1.0);
  std::size_t p = from;
  for (; p < count; p += group) {
    auto reach =
        reaching<Active, Ratios, Negative, Shared, Form>(d, pairs, offset(p), checks, min_a, min_d);
    for (std::size_t g = lanes; g < group; g += lanes)
      reach = hn::Or(reach, reaching<Active, Ratios, Negative, Shared, Form>(
                                d, pairs, offset(p + g), checks, min_a, min_d));
    if (!hn::AllFalse(d, reach)) break;
  }
  // a >= 0 and d > 0 at every pair visited.
  failed = !hn::AllFalse(d, hn::Or(hn::Lt(min_a, hn::Zero(d)), hn::Le(min_d, hn::Zero(d))));
  hits = 0;
  if (p >= count) return count;
  // The group again, vector by vector: bit t of hits for its pair p + t.
  for (std::size_t g = 0; g < group; g += lanes) {
    std::uint8_t bits[8] = {};
    hn::StoreMaskBits(d,
                      reaching<Active, Ratios, Negative, Shared, Form>(d, pairs, offset(p + g),
                                                                       checks, min_a, min_d),
                      bits);
    for (std::size_t t = 0; t < lanes; ++t)
      hits |= std::uint64_t{(bits[t / 8] >> (t % 8)) & 1u} << (g + pair_of_lane<Form>(t, lanes));
  }
  return p;
}

// The sweep of one variant (sweep in filter.hpp, whose preconditions hold).
template <int Active, int Ratios, bool Negative, bool Shared>
struct Sweep {
  static SweepStop run(const PairsOfBit& pairs, std::size_t from, std::size_t count,
                       const SweepCheck* checks);
};

template <int Active, int Ratios, bool Negative, bool Shared>
SweepStop Sweep<Active, Ratios, Negative, Shared>::run(const PairsOfBit& pairs, std::size_t from,
                                                       std::size_t count,
                                                       const SweepCheck* checks) {
  const PairsOfBit local = pairs;  // a copy, which no output can alias
  const std::size_t group = 2 * hn::Lanes(PairD());
  bool failed = false;
  std::uint64_t hits = 0;
  const std::size_t at = with_lanes_of_bit(local.bit, [&](auto d, auto form) {
    // A chunk of two rows has 8 pairs of its lowest high bit: with 8 lanes of doubles, fewer
    // than a group, which is then those 8 (a fixed group stays fixed).
    if (group > 8 && count < group) {
      return sweep_groups<Active, Ratios, Negative, Shared, decltype(form)::value>(
          d, local, count, from, count, checks, failed, hits);
    }
    return sweep_groups<Active, Ratios, Negative, Shared, decltype(form)::value>(
        d, local, group, from, count, checks, failed, hits);
  });
  return {at, hits, failed};
}

// Each compiled variant's sweep (compiled_variants in filter.hpp) is compiled in one file, that
// of its group, and only referred to elsewhere.
extern template struct Sweep<0, 0, false, false>;
extern template struct Sweep<1, 0, false, false>;
extern template struct Sweep<2, 0, false, false>;
extern template struct Sweep<3, 2, false, false>;
extern template struct Sweep<4, 2, false, false>;
extern template struct Sweep<3, 3, false, false>;
extern template struct Sweep<4, 3, false, false>;
extern template struct Sweep<5, 3, false, false>;
extern template struct Sweep<4, 4, false, false>;
extern template struct Sweep<5, 4, false, false>;
extern template struct Sweep<1, 1, true, false>;
extern template struct Sweep<2, 1, true, false>;
extern template struct Sweep<3, 1, true, false>;
extern template struct Sweep<2, 2, true, false>;
extern template struct Sweep<3, 2, true, false>;
extern template struct Sweep<4, 2, true, false>;
extern template struct Sweep<3, 3, true, false>;
extern template struct Sweep<4, 3, true, false>;
extern template struct Sweep<5, 3, true, false>;
extern template struct Sweep<4, 4, true, false>;
extern template struct Sweep<5, 4, true, false>;
extern template struct Sweep<4, 2, false, true>;

// The variant's instance of a kernel template K<Active, Ratios, Negative, Shared>: the variants
// that weights reach (compiled in filter.hpp).
template <template <int, int, bool, bool> class K>
auto instance_of(SweepVariant variant) {
  assert(compiled(variant));
  switch (variant_code(variant)) {
    case 1:
      return K<1, 0, false, false>::run;
    case 2:
      return K<2, 0, false, false>::run;
    case 23:
      return K<3, 2, false, false>::run;
    case 24:
      return K<4, 2, false, false>::run;
    case 33:
      return K<3, 3, false, false>::run;
    case 34:
      return K<4, 3, false, false>::run;
    case 35:
      return K<5, 3, false, false>::run;
    case 44:
      return K<4, 4, false, false>::run;
    case 45:
      return K<5, 4, false, false>::run;
    case 111:
      return K<1, 1, true, false>::run;
    case 112:
      return K<2, 1, true, false>::run;
    case 113:
      return K<3, 1, true, false>::run;
    case 122:
      return K<2, 2, true, false>::run;
    case 123:
      return K<3, 2, true, false>::run;
    case 124:
      return K<4, 2, true, false>::run;
    case 133:
      return K<3, 3, true, false>::run;
    case 134:
      return K<4, 3, true, false>::run;
    case 135:
      return K<5, 3, true, false>::run;
    case 144:
      return K<4, 4, true, false>::run;
    case 145:
      return K<5, 4, true, false>::run;
    case 1024:
      return K<4, 2, false, true>::run;
    default:
      return K<0, 0, false, false>::run;
  }
}

}  // namespace cubic::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // CUBIC_FILTER_KERNELS_INL_H_
