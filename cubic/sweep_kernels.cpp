// The pair sweep (sweep.hpp) as a vector kernel, written once against Highway's portable
// vectors, compiled for every target by foreach_target.h and chosen at run time.
//
// The plain meaning, pair by pair (lower entry lo = entry b, upper entry hi = entry b + 2^q):
//   2A = 3 S1 - S0, 2U = S0 - 2 S1, 3J = 2 T1 - T0, 3K = 2 T0 - T1      (exact integers)
//   bad |= 2A | (2U - 2)                    (a sign bit: A < 0 or U < 1)
//   u = 2U 2^pc, a = 2A 2^pc, j = 3J, k = 3K (doubles)
//   reach |= alpha u + gamma a < delta j + epsilon k, for each active check
// with, under `ratio`, the left side u + a = S1 2^pc against the largest right side.
//
// One vector holds the pairs of consecutive lower entries b, b + 1, ... when 2^q is at least
// its lane count; for q = 0 the lanes take the lower entries b, b + 2, ... of 2 lanes' worth of
// entries (split into even and odd ones); for the bits in between, two-lane vectors. Either
// way lane t's lower entry is b plus a number of popcount(t) bits, with b's low bits clear, so
// lane t's power 2^pc is that of lane 0 times 2^popcount(t).
//
// Exactness of the conversions: |2A|, |2U|, |S1| <= 2^(2m-1) <= 2^41 and 3J, 3K < 3^21 < 2^34
// (transform.hpp), within |x| < 2^51, where the bits of 1.5 2^52 + x are those of 1.5 2^52
// plus x, so subtracting 1.5 2^52 leaves x exactly; multiplying by 2^pc is exact too.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "cubic/sweep_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <bit>

#include "cubic/popcount.hpp"
#include "cubic/sweep.hpp"

HWY_BEFORE_NAMESPACE();
namespace cubic::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

constexpr std::int64_t magic_bits = 0x4338000000000000;
constexpr double magic = 0x1.8p52;

// 2^e for -1022 <= e <= 1023, from its exponent bits.
inline double power_of_two(int e) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
}

template <class D>
HWY_INLINE hn::Vec<hn::RebindToFloat<D>> exact_double(D d, hn::Vec<D> v) {
  const hn::RebindToFloat<D> df;
  return hn::Sub(hn::BitCast(df, hn::Add(v, hn::Set(d, magic_bits))), hn::Set(df, magic));
}

// 2^popcount(t) in lane t.
template <class D>
HWY_INLINE hn::Vec<hn::RebindToFloat<D>> lane_scales(D d) {
  const hn::RebindToUnsigned<D> du;
  const auto bits = hn::PopulationCount(hn::BitCast(du, hn::Iota(d, 0)));
  return hn::BitCast(hn::RebindToFloat<D>(),
                     hn::ShiftLeft<52>(hn::Add(bits, hn::Set(du, std::uint64_t{1023}))));
}

// The tests and the check of one vector of pairs; ORs the tests' sign bits into `failed` and
// returns whether some candidate of some lane may reach the bound.
template <int Active, bool Ratio, class D, class V = hn::Vec<D>>
HWY_INLINE bool check_lanes(D d, V s0, V t0, V s1, V t1, hn::Vec<hn::RebindToFloat<D>> scales,
                            const SweepCheck* checks, V& failed) {
  const hn::RebindToFloat<D> df;
  const V a2 = hn::Sub(hn::Add(hn::Add(s1, s1), s1), s0);
  const V u2 = hn::Sub(hn::Sub(s0, s1), s1);
  failed = hn::Or(failed, hn::Or(a2, hn::Sub(u2, hn::Set(d, 2))));
  if constexpr (Active == 0) {
    return false;
  } else {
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
      return !hn::AllFalse(df, hn::Lt(s, right));
    } else {
      const auto u = hn::Mul(exact_double(d, u2), scales);
      const auto a = hn::Mul(exact_double(d, a2), scales);
      auto reach = hn::Lt(hn::Zero(df), hn::Zero(df));
      for (int t = 0; t < Active; ++t) {
        const auto left =
            hn::MulAdd(hn::Set(df, checks[t].alpha), u, hn::Mul(hn::Set(df, checks[t].gamma), a));
        const auto right =
            hn::MulAdd(hn::Set(df, checks[t].delta), j, hn::Mul(hn::Set(df, checks[t].epsilon), k));
        reach = hn::Or(reach, hn::Lt(left, right));
      }
      return !hn::AllFalse(df, reach);
    }
  }
}

template <int Active, bool Ratio>
std::size_t SweepVariantKernel(const SweepRegion& region, int q, std::size_t from,
                               std::size_t count, int pc_base, const SweepCheck* checks,
                               std::int64_t& bad) {
  const hn::ScalableTag<std::int64_t> d;
  const hn::CappedTag<std::int64_t, 2> d2;
  const std::size_t lanes = hn::Lanes(d);
  const int wb = region.width_bits;
  const std::size_t column_mask = (std::size_t{1} << wb) - 1;
  const std::size_t upper =
      q >= wb ? (std::size_t{1} << (q - wb)) * region.stride : std::size_t{1} << q;
  const auto lanes_at = [&](std::size_t b) {
    return reinterpret_cast<const std::int64_t*>(region.base + (b >> wb) * region.stride +
                                                 (b & column_mask));
  };
  const auto scale_of = [&](std::size_t b) { return power_of_two(pc_base + popcount24(b)); };
  const hn::RebindToFloat<decltype(d)> df;
  const hn::RebindToFloat<decltype(d2)> df2;
  const auto scales = lane_scales(d);
  const auto scales2 = lane_scales(d2);
  auto failed = hn::Zero(d);
  auto failed2 = hn::Zero(d2);
  std::size_t p = from;
  for (; p < count; p += lanes) {
    bool reach = false;
    if (q == 0) {
      const std::size_t b = 2 * p;
      hn::Vec<decltype(d)> s0, t0, s1, t1;
      hn::LoadInterleaved4(d, lanes_at(b), s0, t0, s1, t1);
      reach = check_lanes<Active, Ratio>(d, s0, t0, s1, t1,
                                         hn::Mul(scales, hn::Set(df, scale_of(b))), checks, failed);
    } else if ((std::size_t{1} << q) >= lanes) {
      const std::size_t b = with_zero_bit(p, q);
      const std::int64_t* lo = lanes_at(b);
      hn::Vec<decltype(d)> s0, t0, s1, t1;
      hn::LoadInterleaved2(d, lo, s0, t0);
      hn::LoadInterleaved2(d, lo + 2 * upper, s1, t1);
      reach = check_lanes<Active, Ratio>(d, s0, t0, s1, t1,
                                         hn::Mul(scales, hn::Set(df, scale_of(b))), checks, failed);
    } else {
      for (std::size_t g = 0; g < lanes; g += hn::Lanes(d2)) {
        const std::size_t b = with_zero_bit(p + g, q);
        const std::int64_t* lo = lanes_at(b);
        hn::Vec<decltype(d2)> s0, t0, s1, t1;
        hn::LoadInterleaved2(d2, lo, s0, t0);
        hn::LoadInterleaved2(d2, lo + 2 * upper, s1, t1);
        reach |= check_lanes<Active, Ratio>(
            d2, s0, t0, s1, t1, hn::Mul(scales2, hn::Set(df2, scale_of(b))), checks, failed2);
      }
    }
    if (reach) break;
  }
  if (!hn::AllFalse(d, hn::Lt(failed, hn::Zero(d))) ||
      !hn::AllFalse(d2, hn::Lt(failed2, hn::Zero(d2))))
    bad = -1;
  return p < count ? p : count;
}

using Kernel = std::size_t (*)(const SweepRegion&, int, std::size_t, std::size_t, int,
                               const SweepCheck*, std::int64_t&);

// The variants that weights reach (fast_scan.hpp, swept): 0 to 5 checks, and 3 or 4 with
// the ratio form.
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

std::size_t SweepKernel(const SweepRegion& region, int q, std::size_t from, std::size_t count,
                        int pc_base, const SweepCheck* checks, SweepVariant variant,
                        std::int64_t& bad) {
  return kernel_of(variant)(region, q, from, count, pc_base, checks, bad);
}

std::size_t SweepGroupKernel() {
  return hn::Lanes(hn::ScalableTag<std::int64_t>());
}

}  // namespace cubic::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace cubic {

HWY_EXPORT(SweepKernel);
HWY_EXPORT(SweepGroupKernel);

std::size_t sweep(const SweepRegion& region, int q, std::size_t from, std::size_t count,
                  int pc_base, const SweepCheck* checks, SweepVariant variant, std::int64_t& bad) {
  return HWY_DYNAMIC_DISPATCH(SweepKernel)(region, q, from, count, pc_base, checks, variant, bad);
}

std::size_t sweep_group() {
  return HWY_DYNAMIC_DISPATCH(SweepGroupKernel)();
}

}  // namespace cubic
#endif
