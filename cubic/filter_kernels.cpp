// The pair sweep (filter.hpp) as a vector kernel, written once against Highway's portable
// vectors, compiled for every target by foreach_target.h and chosen at run time.
//
// The plain meaning, pair by pair (lower entry lo = entry b, upper entry hi = entry b + 2^bit):
//   2A = 3 S1 - S0, 2U = S0 - 2 S1, 3J = 2 T1 - T0, 3K = 2 T0 - T1      (exact integers)
//   failed |= 2A | (2U - 2)                 (a sign bit: A < 0 or U < 1)
//   u = 2U 2^pc, a = 2A 2^pc, j = 3J, k = 3K (doubles)
//   reach |= alpha u + gamma a < delta j + epsilon k, for each active check
// with, under `ratio`, the left side u + a = S1 2^pc against the largest right side.
//
// One vector holds the pairs of consecutive lower entries b, b + 1, ... when 2^bit is at least
// its lane count; for bit 0 the lanes take the lower entries b, b + 2, ... of 2 lanes' worth of
// entries (split into even and odd ones); for the bits in between, two-lane vectors. Either
// way lane t's lower entry is b plus a number of popcount(t) bits, with b's low bits clear, so
// lane t's power 2^pc is that of lane 0 times 2^popcount(t).
//
// Exactness of the conversions: |2A|, |2U|, |S1| <= 2^(2m-1) <= 2^41 and 3J, 3K < 3^21 < 2^34
// (transform.hpp), within |x| < 2^51, where the bits of 1.5 2^52 + x are those of 1.5 2^52
// plus x, so subtracting 1.5 2^52 leaves x exactly; multiplying by 2^pc is exact too.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "cubic/filter_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <bit>
#include <cassert>

#include "common/exact/popcount.hpp"
#include "cubic/filter.hpp"

HWY_BEFORE_NAMESPACE();
namespace cubic::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

constexpr std::int64_t magic_bits = 0x4338000000000000;
constexpr double magic = 0x1.8p52;

template <class D>
HWY_INLINE hn::Vec<hn::RebindToFloat<D>> exact_double(D d, hn::Vec<D> v) {
  const hn::RebindToFloat<D> df;
  return hn::Sub(hn::BitCast(df, hn::Add(v, hn::Set(d, magic_bits))), hn::Set(df, magic));
}

// 2^popcount(t) in lane t: from a table where vectors have at most 8 lanes of doubles (every
// fixed-width target), else from the exponent bits of the popcounts.
alignas(64) constexpr double lane_scale_table[8] = {1, 2, 2, 4, 2, 4, 4, 8};

template <class D>
HWY_INLINE hn::Vec<hn::RebindToFloat<D>> lane_scales(D d) {
  const hn::RebindToFloat<D> df;
#if HWY_HAVE_SCALABLE
  const hn::RebindToUnsigned<D> du;
  const auto bits = hn::PopulationCount(hn::BitCast(du, hn::Iota(d, 0)));
  return hn::BitCast(df, hn::ShiftLeft<52>(hn::Add(bits, hn::Set(du, std::uint64_t{1023}))));
#else
  static_assert(HWY_MAX_BYTES / sizeof(double) <= 8, "at most 8 lanes of doubles");
  (void)d;
  return hn::LoadU(df, lane_scale_table);
#endif
}

// The tests and the check of one vector of pairs; ORs the tests' sign bits into `failed` and
// returns the lanes in which some candidate may reach the bound.
template <int Active, bool Ratio, class D, class V = hn::Vec<D>>
HWY_INLINE hn::Mask<hn::RebindToFloat<D>> check_lanes(D d, V s0, V t0, V s1, V t1,
                                                      hn::Vec<hn::RebindToFloat<D>> scales,
                                                      const SweepCheck* checks, V& failed) {
  const hn::RebindToFloat<D> df;
  const V a2 = hn::Sub(hn::Add(hn::Add(s1, s1), s1), s0);
  const V u2 = hn::Sub(hn::Sub(s0, s1), s1);
  failed = hn::Or(failed, hn::Or(a2, hn::Sub(u2, hn::Set(d, 2))));
  auto reach = hn::Lt(hn::Zero(df), hn::Zero(df));
  if constexpr (Active > 0) {
    const auto j = exact_double(d, hn::Sub(hn::Add(t1, t1), t0));
    const auto k = exact_double(d, hn::Sub(hn::Add(t0, t0), t1));
    if constexpr (Ratio) {
      const auto s = hn::Mul(exact_double(d, s1), scales);
      auto right =
          hn::MulAdd(hn::Set(df, checks[0].delta), j, hn::Mul(hn::Set(df, checks[0].epsilon), k));
      for (int t = 1; t < Active; ++t) {
        right = hn::Max(right, hn::MulAdd(hn::Set(df, checks[t].delta), j,
                                          hn::Mul(hn::Set(df, checks[t].epsilon), k)));
      }
      reach = hn::Lt(s, right);
    } else {
      const auto u = hn::Mul(exact_double(d, u2), scales);
      const auto a = hn::Mul(exact_double(d, a2), scales);
      for (int t = 0; t < Active; ++t) {
        const auto left =
            hn::MulAdd(hn::Set(df, checks[t].alpha), u, hn::Mul(hn::Set(df, checks[t].gamma), a));
        const auto right =
            hn::MulAdd(hn::Set(df, checks[t].delta), j, hn::Mul(hn::Set(df, checks[t].epsilon), k));
        reach = hn::Or(reach, hn::Lt(left, right));
      }
    }
  }
  return reach;
}

// Where the pairs of one bit lie in a region: lower entry b at lanes(b), upper entry 2 upper
// lanes further on.
struct PairsOfBit {
  const Counts* base;
  int width_bits;
  std::size_t column_mask;
  std::size_t stride;
  std::size_t upper;
  int bit;

  HWY_INLINE const std::int64_t* lanes(std::size_t b) const {
    return reinterpret_cast<const std::int64_t*>(base + (b >> width_bits) * stride +
                                                 (b & column_mask));
  }
};

// The lower entry of the vector of pairs from p, and the vector's fields. Split: for bit 0, the
// lower entries b, b + 2, ... and upper ones b + 1, b + 3, ... of consecutive entries; else
// consecutive lower entries from b and their upper ones.
template <bool Split>
HWY_INLINE std::size_t lower_entry(const PairsOfBit& w, std::size_t p) {
  return Split ? 2 * p : with_zero_bit(p, w.bit);
}

// Without Split, the lanes come in the order of one unpack per 128-bit block: lane 2i + j holds
// entry i + (lanes / 2) j, whose popcount over b is popcount(i) + j, that of 2i + j itself, so
// the lane scales are unchanged; pair_of_lane maps a lane back to its pair.
template <bool Split, class D, class V = hn::Vec<D>>
HWY_INLINE void load_pairs(D d, const PairsOfBit& w, std::size_t b, V& s0, V& t0, V& s1, V& t1) {
  const std::int64_t* lo = w.lanes(b);
  if constexpr (Split) {
    hn::LoadInterleaved4(d, lo, s0, t0, s1, t1);
  } else {
#if HWY_TARGET == HWY_SCALAR
    hn::LoadInterleaved2(d, lo, s0, t0);
    hn::LoadInterleaved2(d, lo + 2 * w.upper, s1, t1);
#else
    const std::size_t n = hn::Lanes(d);
    const std::int64_t* hi = lo + 2 * w.upper;
    const V l0 = hn::LoadU(d, lo), l1 = hn::LoadU(d, lo + n);
    const V h0 = hn::LoadU(d, hi), h1 = hn::LoadU(d, hi + n);
    s0 = hn::InterleaveLower(d, l0, l1);
    t0 = hn::InterleaveUpper(d, l0, l1);
    s1 = hn::InterleaveLower(d, h0, h1);
    t1 = hn::InterleaveUpper(d, h0, h1);
#endif
  }
}

template <bool Split>
HWY_INLINE std::size_t pair_of_lane(std::size_t t, std::size_t lanes) {
  if (Split || HWY_TARGET == HWY_SCALAR) return t;
  return (t >> 1) + (lanes / 2) * (t & 1);
}

// The lanes of the vector of pairs from p in which some candidate may reach the bound.
template <int Active, bool Ratio, bool Split, class D>
HWY_INLINE hn::Mask<hn::RebindToFloat<D>> reaching(D d, const PairsOfBit& w, std::size_t p,
                                                   int pc_base,
                                                   hn::Vec<hn::RebindToFloat<D>> scales,
                                                   const SweepCheck* checks, hn::Vec<D>& failed) {
  const hn::RebindToFloat<D> df;
  const std::size_t b = lower_entry<Split>(w, p);
  hn::Vec<D> s0, t0, s1, t1;
  load_pairs<Split>(d, w, b, s0, t0, s1, t1);
  const auto scale = hn::Mul(scales, hn::Set(df, power_of_two(pc_base + common::popcount24(b))));
  return check_lanes<Active, Ratio>(d, s0, t0, s1, t1, scale, checks, failed);
}

// The groups of `group` pairs from `from` to `count`, each as group / Lanes(d) vectors with one
// test of them all. Returns the first p of a group where some candidate may reach the bound,
// with its pairs' bits in hits, or count; sets failed_test when a pair fails A >= 0 or U >= 1.
// (Out-parameters, into the SweepStop that SweepVariantKernel returns: returning a struct from
// here costs the loop registers, and time.)
template <int Active, bool Ratio, bool Split, class D>
HWY_INLINE std::size_t sweep_groups(D d, const PairsOfBit& w, std::size_t group, std::size_t from,
                                    std::size_t count, int pc_base, const SweepCheck* checks,
                                    bool& failed_test, std::uint64_t& hits) {
  const hn::RebindToFloat<D> df;
  const std::size_t lanes = hn::Lanes(d);
  const auto scales = lane_scales(d);
  auto failed = hn::Zero(d);
  std::size_t p = from;
  for (; p < count; p += group) {
    auto reach = reaching<Active, Ratio, Split>(d, w, p, pc_base, scales, checks, failed);
    for (std::size_t g = lanes; g < group; g += lanes)
      reach = hn::Or(reach,
                     reaching<Active, Ratio, Split>(d, w, p + g, pc_base, scales, checks, failed));
    if (!hn::AllFalse(df, reach)) break;
  }
  if (!hn::AllFalse(d, hn::Lt(failed, hn::Zero(d)))) failed_test = true;
  hits = 0;
  if (p >= count) return count;
  // The group again, vector by vector: bit t of hits for its pair p + t.
  for (std::size_t g = 0; g < group; g += lanes) {
    std::uint8_t bits[8] = {};
    hn::StoreMaskBits(
        df, reaching<Active, Ratio, Split>(d, w, p + g, pc_base, scales, checks, failed), bits);
    for (std::size_t t = 0; t < lanes; ++t)
      hits |= std::uint64_t{(bits[t / 8] >> (t % 8)) & 1u} << (g + pair_of_lane<Split>(t, lanes));
  }
  return p;
}

template <int Active, bool Ratio>
SweepStop SweepVariantKernel(const SweepRegion& region, int bit, std::size_t from,
                             std::size_t count, int pc_base, const SweepCheck* checks) {
  SweepStop stop{count, 0, false};
  const hn::ScalableTag<std::int64_t> d;
  const std::size_t group = 2 * hn::Lanes(d);
  const int wb = region.width_bits;
  const PairsOfBit w{
      region.base,
      wb,
      (std::size_t{1} << wb) - 1,
      region.stride,
      bit >= wb ? (std::size_t{1} << (bit - wb)) * region.stride : std::size_t{1} << bit,
      bit};
  if (bit == 0) {
    stop.group = sweep_groups<Active, Ratio, true>(d, w, group, from, count, pc_base, checks,
                                                   stop.failed, stop.hits);
  } else if ((std::size_t{1} << bit) >= hn::Lanes(d)) {
    stop.group = sweep_groups<Active, Ratio, false>(d, w, group, from, count, pc_base, checks,
                                                    stop.failed, stop.hits);
  } else {
    stop.group =
        sweep_groups<Active, Ratio, false>(hn::CappedTag<std::int64_t, 2>(), w, group, from, count,
                                           pc_base, checks, stop.failed, stop.hits);
  }
  return stop;
}

using Kernel = SweepStop (*)(const SweepRegion&, int, std::size_t, std::size_t, int,
                             const SweepCheck*);

// The variants that weights reach (sweep_variant in scan_plan.cpp): 0 to 5 checks, and 3 or 4
// with the ratio form.
Kernel kernel_of(SweepVariant variant) {
  if (variant.ratio)
    return variant.active == 3 ? &SweepVariantKernel<3, true> : &SweepVariantKernel<4, true>;
  switch (variant.active) {
    case 1:
      return &SweepVariantKernel<1, false>;
    case 2:
      return &SweepVariantKernel<2, false>;
    case 3:
      return &SweepVariantKernel<3, false>;
    case 4:
      return &SweepVariantKernel<4, false>;
    case 5:
      return &SweepVariantKernel<5, false>;
    default:
      return &SweepVariantKernel<0, false>;
  }
}

SweepStop SweepKernel(const SweepRegion& region, int bit, std::size_t from, std::size_t count,
                      int pc_base, const SweepCheck* checks, SweepVariant variant) {
  return kernel_of(variant)(region, bit, from, count, pc_base, checks);
}

std::size_t SweepGroupKernel() {
  return 2 * hn::Lanes(hn::ScalableTag<std::int64_t>());
}

}  // namespace cubic::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace cubic {

HWY_EXPORT(SweepKernel);
HWY_EXPORT(SweepGroupKernel);

SweepStop sweep(const SweepRegion& region, int bit, std::size_t from, std::size_t count,
                int pc_base, const SweepCheck* checks, SweepVariant variant) {
  assert(from % sweep_group() == 0 && count % sweep_group() == 0);
  assert(bit >= 0 && (std::size_t{1} << bit) <= count && region.width_bits >= 5);
  assert(compiled(variant));
  return HWY_DYNAMIC_DISPATCH(SweepKernel)(region, bit, from, count, pc_base, checks, variant);
}

std::size_t sweep_group() {
  return HWY_DYNAMIC_DISPATCH(SweepGroupKernel)();
}

}  // namespace cubic
#endif
