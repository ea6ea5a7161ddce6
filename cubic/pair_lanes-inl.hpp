// How the vector kernels of the scans load the pairs of one bit q of a region of the stored
// table (PairsOfBit in filter.hpp), for every Highway target;
// included once per target by the kernels, Highway's way.
//
// One vector holds the pairs of consecutive lower entries b, b + 1, ... when 2^q is at least
// its lane count; for q = 0 the lanes take the lower entries b, b + 2, ... of two vectors of
// neighbouring entries (one unpack of each 128-bit block: lane 2i + j takes entry 2i + N j, N the
// lanes); for q = 1 in vectors of four, lanes b, b + 1, b + 4, b + 5 (their 128-bit halves); for
// the bits in between, vectors of at most four lanes.
#if defined(CUBIC_PAIR_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef CUBIC_PAIR_LANES_INL_H_
#undef CUBIC_PAIR_LANES_INL_H_
#else
#define CUBIC_PAIR_LANES_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <type_traits>

#include "cubic/filter.hpp"

HWY_BEFORE_NAMESPACE();
namespace cubic::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

enum class Lanes { consecutive, interleaved, halves };

// The widest vectors of the pair kernels: at most 8 lanes of doubles (512 bits, an AVX-512
// vector), whatever length SVE has. What a vector of pairs yields goes into one 64-bit word:
// the wide filter's proven takes 6 bits a lane, a sweep's hits the 2 vectors of a group, whose
// smallest (the 8 pairs of a chunk of two rows) is then whole vectors.
using PairD = hn::CappedTag<double, 8>;

// The lower entry of the vector of pairs from p.
template <Lanes Form>
HWY_INLINE std::size_t lower_entry(const PairsOfBit& pairs, std::size_t p) {
  return Form == Lanes::consecutive ? with_zero_bit(p, pairs.bit) : 2 * p;
}

// One plane's lower and upper values of the vector of pairs whose lower entries start at `at`.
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

// The pair (from the vector's first) that lane t holds.
template <Lanes Form>
HWY_INLINE std::size_t pair_of_lane(std::size_t t, std::size_t lanes) {
  if (Form == Lanes::interleaved) return (t >> 1) + (lanes / 2) * (t & 1);
  return t;
}

// body(d, form) with the tag and the form of lanes that the pairs of bit q take, form being a
// std::integral_constant<Lanes, ...>. A bit above a row's bits (q >= the row's) is consecutive.
template <class Body>
HWY_INLINE auto with_lanes_of_bit(int q, Body&& body) {
  const PairD d;
  const hn::CappedTag<double, 4> d4;
  constexpr std::size_t lanes4 = hn::MaxLanes(decltype(d4)());
  if constexpr (lanes4 >= 2) {
    if (q == 0) return body(d4, std::integral_constant<Lanes, Lanes::interleaved>());
  }
  // (A scalable d4 may have fewer lanes than it can hold: two, on 128-bit SVE.)
  if constexpr (lanes4 >= 4) {
    if (q == 1 && hn::Lanes(d4) >= 4)
      return body(d4, std::integral_constant<Lanes, Lanes::halves>());
  }
  if ((std::size_t{1} << q) >= hn::Lanes(d))
    return body(d, std::integral_constant<Lanes, Lanes::consecutive>());
  return body(d4, std::integral_constant<Lanes, Lanes::consecutive>());
}

}  // namespace cubic::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // CUBIC_PAIR_LANES_INL_H_
