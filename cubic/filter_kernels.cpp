// The pair sweep (filter.hpp) as a vector kernel, written once against Highway's portable
// vectors, compiled for every target by foreach_target.h and chosen at run time.
//
// The plain meaning, pair by pair (lower entry lo = entry b, upper entry hi = entry b + 2^q):
//   2A = 3 S1 - S0, 2U = S0 - 2 S1, 3J = 2 T1 - T0, 3K = 2 T0 - T1
//   bad if 2A < 0 or 2U < 2                   (A < 0 or U < 1)
//   u = 2U 2^pc, a = 2A 2^pc, j = 3J, k = 3K
//   reach |= alpha u + gamma a < delta j + epsilon k, for each active check
// with, under `ratio`, the left side u + a = S1 2^pc against the largest right side.
//
// Exactness: the planes hold the integers S and T exactly (table.hpp), |S| <= 2^42 and
// 0 <= T < 2^34 (transform.hpp), so 2A, 2U (below 2^44), 3J, 3K (below 2^36) are exact doubles
// and so are their products by 2^pc: the same values the checks were proven for
// (FastScan::checks), with the tests decided exactly.
//
// One vector holds the pairs of consecutive lower entries b, b + 1, ... when 2^q is at least
// its lane count; for q = 0 the lanes take the lower entries b, b + 2, ... of two vectors of
// neighbouring entries (one unpack of each 128-bit block: lane 2i + j takes entry 2i + N j, N the
// lanes); for q = 1 in vectors of four, lanes b, b + 1, b + 4, b + 5 (their 128-bit halves); for
// the bits in between, vectors of at most four lanes. Every way, lane t's lower entry is b plus a
// number of popcount(t) bits, with b's low bits clear, so lane t's power 2^pc is that of lane 0
// times 2^popcount(t).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "cubic/filter_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <array>
#include <bit>

#include "common/exact/popcount.hpp"
#include "cubic/filter.hpp"

HWY_BEFORE_NAMESPACE();
namespace cubic::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Lane t of the row e of the table is 2^(e + popcount(t)): the powers 2^pc of the lanes of a
// vector whose lane 0 has pc = e (pc <= 20 < scale_rows, and lanes add at most 3: below 2^24).
inline constexpr int scale_rows = 24;
inline constexpr std::size_t scale_lanes = 8;
alignas(64) constexpr auto scale_table = [] {
  std::array<std::array<double, scale_lanes>, scale_rows> table{};
  for (int e = 0; e < scale_rows; ++e)
    for (std::size_t t = 0; t < scale_lanes; ++t) {
      double power = 1;
      for (int i = 0; i < e + std::popcount(t); ++i) power *= 2;
      table[static_cast<std::size_t>(e)][t] = power;
    }
  return table;
}();

// The powers of the lanes of a vector whose lane 0 has 2^pc.
template <class D>
HWY_INLINE hn::Vec<D> lane_powers(D d, int pc) {
  HWY_DASSERT(0 <= pc && pc < scale_rows);
#if HWY_HAVE_SCALABLE
  const hn::RebindToUnsigned<D> du;
  const auto bits = hn::PopulationCount(hn::Iota(du, 0));
  return hn::BitCast(
      d, hn::ShiftLeft<52>(hn::Add(bits, hn::Set(du, static_cast<std::uint64_t>(1023 + pc)))));
#else
  static_assert(HWY_MAX_BYTES / sizeof(double) <= scale_lanes, "at most 8 lanes of doubles");
  return hn::LoadU(d, scale_table[static_cast<std::size_t>(pc)].data());
#endif
}

// The tests and the check of one vector of pairs; keeps the smallest 2A and 2U in min_a, min_u
// and returns the lanes in which some candidate may reach the bound.
template <int Active, bool Ratio, class D, class V = hn::Vec<D>>
HWY_INLINE hn::Mask<D> check_lanes(D d, V s0, V t0, V s1, V t1, V scales, const SweepCheck* checks,
                                   V& min_a, V& min_u) {
  const V u2 = hn::Sub(hn::Sub(s0, s1), s1);
  const V a2 = hn::Sub(s1, u2);
  min_a = hn::Min(min_a, a2);
  min_u = hn::Min(min_u, u2);
  auto reach = hn::Lt(hn::Zero(d), hn::Zero(d));
  if constexpr (Active > 0) {
    const V diff = hn::Sub(t1, t0);
    const V j = hn::Add(diff, t1);
    const V k = hn::Sub(t0, diff);
    if constexpr (Ratio) {
      const V s = hn::Mul(s1, scales);
      V right =
          hn::MulAdd(hn::Set(d, checks[0].delta), j, hn::Mul(hn::Set(d, checks[0].epsilon), k));
      for (int t = 1; t < Active; ++t) {
        right = hn::Max(right, hn::MulAdd(hn::Set(d, checks[t].delta), j,
                                          hn::Mul(hn::Set(d, checks[t].epsilon), k)));
      }
      reach = hn::Lt(s, right);
    } else {
      const V u = hn::Mul(u2, scales);
      const V a = hn::Mul(a2, scales);
      for (int t = 0; t < Active; ++t) {
        const V left =
            hn::MulAdd(hn::Set(d, checks[t].alpha), u, hn::Mul(hn::Set(d, checks[t].gamma), a));
        const V right =
            hn::MulAdd(hn::Set(d, checks[t].delta), j, hn::Mul(hn::Set(d, checks[t].epsilon), k));
        reach = hn::Or(reach, hn::Lt(left, right));
      }
    }
  }
  return reach;
}

// How the lanes of a vector of pairs take their entries (see the top of this file).
enum class Lanes { consecutive, interleaved, halves };

// Where the pairs of bit q lie in a region: lower entry b at offset(b), upper entry `upper`
// further on.
struct Where {
  const double* sign;
  const double* tree;
  int width_bits;
  std::size_t column_mask;
  std::size_t stride;
  std::size_t upper;
  int q;

  HWY_INLINE std::size_t offset(std::size_t b) const {
    return (b >> width_bits) * stride + (b & column_mask);
  }
};

// The lower entry of the vector of pairs from p.
template <Lanes Form>
HWY_INLINE std::size_t lower_entry(const Where& w, std::size_t p) {
  return Form == Lanes::consecutive ? with_zero_bit(p, w.q) : 2 * p;
}

template <Lanes Form, class D, class V = hn::Vec<D>>
HWY_INLINE void load_plane(D d, const double* at, std::size_t upper, V& lo, V& hi) {
  if constexpr (Form == Lanes::consecutive) {
    lo = hn::LoadU(d, at);
    hi = hn::LoadU(d, at + upper);
  } else {
#if HWY_TARGET != HWY_SCALAR  // (one lane: only consecutive pairs)
    const std::size_t n = hn::Lanes(d);
    const V v0 = hn::LoadU(d, at), v1 = hn::LoadU(d, at + n);
    if constexpr (Form == Lanes::interleaved) {
      lo = hn::InterleaveLower(d, v0, v1);
      hi = hn::InterleaveUpper(d, v0, v1);
    } else {
      lo = hn::ConcatLowerLower(d, v1, v0);
      hi = hn::ConcatUpperUpper(d, v1, v0);
    }
#endif
  }
}

template <Lanes Form>
HWY_INLINE std::size_t pair_of_lane(std::size_t t, std::size_t lanes) {
  if (Form == Lanes::interleaved) return (t >> 1) + (lanes / 2) * (t & 1);
  return t;
}

// The lanes of the vector of pairs whose lower entries start at offset `at`, lane 0 with 2^pc,
// in which some candidate may reach the bound.
template <int Active, bool Ratio, Lanes Form, class D>
HWY_INLINE hn::Mask<D> reaching(D d, const Where& w, std::size_t at, int pc,
                                const SweepCheck* checks, hn::Vec<D>& min_a, hn::Vec<D>& min_u) {
  hn::Vec<D> s0, t0, s1, t1;
  load_plane<Form>(d, w.sign + at, w.upper, s0, s1);
  load_plane<Form>(d, w.tree + at, w.upper, t0, t1);
  return check_lanes<Active, Ratio>(d, s0, t0, s1, t1, lane_powers(d, pc), checks, min_a, min_u);
}

// The groups of `group` pairs from `from` to `count`, each as group / Lanes(d) vectors with one
// test of them all. Returns the first p of a group where some candidate may reach the bound,
// with its pairs' bits in hits, or count. Within a group (p a multiple of `group`), vector v
// starts at pair p + v Lanes(d), whose lower entry has popcount(p) + popcount(v) bits: its
// lower entry has the bits of that pair's number (with a zero inserted), and v Lanes(d) is
// below `group`.
template <int Active, bool Ratio, Lanes Form, bool Row, class D>
HWY_INLINE std::size_t sweep_groups(D d, const Where& w, std::size_t group, std::size_t from,
                                    std::size_t count, int pc_base, const SweepCheck* checks,
                                    std::int64_t& bad, std::uint64_t& hits) {
  const std::size_t lanes = hn::Lanes(d);
  const auto offset = [&](std::size_t p) {
    const std::size_t b = lower_entry<Form>(w, p);
    return Row ? b : w.offset(b);
  };
  auto min_a = hn::Zero(d);
  auto min_u = hn::Set(d, 2.0);
  std::size_t p = from;
  int pc = 0;
  for (; p < count; p += group) {
    pc = pc_base + common::popcount24(p);
    auto reach = reaching<Active, Ratio, Form>(d, w, offset(p), pc, checks, min_a, min_u);
    for (std::size_t g = lanes, v = 1; g < group; g += lanes, ++v)
      reach = hn::Or(reach, reaching<Active, Ratio, Form>(
                                d, w, offset(p + g), pc + std::popcount(v), checks, min_a, min_u));
    if (!hn::AllFalse(d, reach)) break;
  }
  // 2A >= 0 and 2U >= 2 at every pair visited (a and u are exact even integers).
  if (!hn::AllFalse(d, hn::Or(hn::Lt(min_a, hn::Zero(d)), hn::Lt(min_u, hn::Set(d, 2.0)))))
    bad = -1;
  hits = 0;
  if (p >= count) return count;
  // The group again, vector by vector: bit t of hits for its pair p + t.
  for (std::size_t g = 0, v = 0; g < group; g += lanes, ++v) {
    std::uint8_t bits[8] = {};
    hn::StoreMaskBits(d,
                      reaching<Active, Ratio, Form>(d, w, offset(p + g), pc + std::popcount(v),
                                                    checks, min_a, min_u),
                      bits);
    for (std::size_t t = 0; t < lanes; ++t)
      hits |= std::uint64_t{(bits[t / 8] >> (t % 8)) & 1u} << (g + pair_of_lane<Form>(t, lanes));
  }
  return p;
}

// The forms of lanes for bit q, in a row (offsets are entries) or in a chunk.
template <int Active, bool Ratio, bool Row>
std::size_t sweep_bit(const Where& w, std::size_t from, std::size_t count, int pc_base,
                      const SweepCheck* checks, std::int64_t& bad, std::uint64_t& hits) {
  const hn::ScalableTag<double> d;
  const hn::CappedTag<double, 4> d4;
  constexpr std::size_t lanes4 = hn::MaxLanes(decltype(d4)());
  const std::size_t group = 2 * hn::Lanes(d);
  const int q = w.q;
  if constexpr (lanes4 >= 2) {
    if (q == 0)
      return sweep_groups<Active, Ratio, Lanes::interleaved, Row>(d4, w, group, from, count,
                                                                  pc_base, checks, bad, hits);
  }
  if constexpr (lanes4 >= 4) {
    if (q == 1)
      return sweep_groups<Active, Ratio, Lanes::halves, Row>(d4, w, group, from, count, pc_base,
                                                             checks, bad, hits);
  }
  if ((std::size_t{1} << q) >= hn::Lanes(d))
    return sweep_groups<Active, Ratio, Lanes::consecutive, Row>(d, w, group, from, count, pc_base,
                                                                checks, bad, hits);
  return sweep_groups<Active, Ratio, Lanes::consecutive, Row>(d4, w, group, from, count, pc_base,
                                                              checks, bad, hits);
}

template <int Active, bool Ratio>
std::size_t SweepVariantKernel(const SweepRegion& region, int q, std::size_t from,
                               std::size_t count, int pc_base, const SweepCheck* checks,
                               std::int64_t& bad, std::uint64_t& hits) {
  const int wb = region.width_bits;
  const Where w{region.sign,
                region.tree,
                wb,
                (std::size_t{1} << wb) - 1,
                region.stride,
                q >= wb ? (std::size_t{1} << (q - wb)) * region.stride : std::size_t{1} << q,
                q};
  // A region of one row (every entry's offset is the entry itself) or a chunk of rows.
  if (2 * count <= (std::size_t{1} << wb))
    return sweep_bit<Active, Ratio, true>(w, from, count, pc_base, checks, bad, hits);
  return sweep_bit<Active, Ratio, false>(w, from, count, pc_base, checks, bad, hits);
}

using Kernel = std::size_t (*)(const SweepRegion&, int, std::size_t, std::size_t, int,
                               const SweepCheck*, std::int64_t&, std::uint64_t&);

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
                        std::int64_t& bad, std::uint64_t& hits) {
  return kernel_of(variant)(region, q, from, count, pc_base, checks, bad, hits);
}

std::size_t SweepGroupKernel() {
  return 2 * hn::Lanes(hn::ScalableTag<double>());
}

}  // namespace cubic::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace cubic {

HWY_EXPORT(SweepKernel);
HWY_EXPORT(SweepGroupKernel);

std::size_t sweep(const SweepRegion& region, int q, std::size_t from, std::size_t count,
                  int pc_base, const SweepCheck* checks, SweepVariant variant, std::int64_t& bad,
                  std::uint64_t& hits) {
  return HWY_DYNAMIC_DISPATCH(SweepKernel)(region, q, from, count, pc_base, checks, variant, bad,
                                           hits);
}

std::size_t sweep_group() {
  return HWY_DYNAMIC_DISPATCH(SweepGroupKernel)();
}

}  // namespace cubic
#endif
