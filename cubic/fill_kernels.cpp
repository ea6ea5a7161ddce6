// The expansion of blocks kept by the fill (fill.hpp) as a vector kernel (fill_blocks.hpp),
// compiled for every target by foreach_target.h and chosen at run time: a few blocks of entries,
// each already through the passes of its own bits, loaded once from wherever the fill keeps
// them, the passes of the bits above them done on them in registers, and each entry stored
// once, with the transform's own butterflies (butterflies-inl.hpp).
// Every value is an integer below 2^53 in magnitude (transform.hpp bounds every stage of the
// passes, whichever bits they are), so the double operations, fused or not, are exact and these
// passes give the values that the transform's own passes of the same bits give, bit for bit.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "cubic/fill_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cassert>
#include <cstddef>

#include "cubic/butterflies-inl.hpp"
#include "cubic/fill_blocks.hpp"

HWY_BEFORE_NAMESPACE();
namespace cubic::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Block j (j < 2^bits) of `len` doubles from from[j] to to + j len, with the passes of the
// bits of j (bit i of j is the lowest bit above the blocks' own, plus i). A block is a multiple
// of 64 doubles, whole vectors at every length (at most 32 lanes, 2048-bit SVE). Vectors in
// named locals: SVE's cannot be array elements.
template <class D, class Fly>
HWY_INLINE void group8(D d, const Fly& fly, const double* const* from, std::size_t block,
                       double* to) {
  for (std::size_t t = 0; t < block; t += hn::Lanes(d)) {
    auto v0 = hn::LoadU(d, from[0] + t), v1 = hn::LoadU(d, from[1] + t),
         v2 = hn::LoadU(d, from[2] + t), v3 = hn::LoadU(d, from[3] + t),
         v4 = hn::LoadU(d, from[4] + t), v5 = hn::LoadU(d, from[5] + t),
         v6 = hn::LoadU(d, from[6] + t), v7 = hn::LoadU(d, from[7] + t);
    fly(v0, v1), fly(v2, v3), fly(v4, v5), fly(v6, v7);
    fly(v0, v2), fly(v1, v3), fly(v4, v6), fly(v5, v7);
    fly(v0, v4), fly(v1, v5), fly(v2, v6), fly(v3, v7);
    double* q = to + t;
    hn::StoreU(v0, d, q), hn::StoreU(v1, d, q + block), hn::StoreU(v2, d, q + 2 * block);
    hn::StoreU(v3, d, q + 3 * block), hn::StoreU(v4, d, q + 4 * block);
    hn::StoreU(v5, d, q + 5 * block), hn::StoreU(v6, d, q + 6 * block);
    hn::StoreU(v7, d, q + 7 * block);
  }
}

template <class D, class Fly>
HWY_INLINE void group4(D d, const Fly& fly, const double* const* from, std::size_t block,
                       double* to) {
  for (std::size_t t = 0; t < block; t += hn::Lanes(d)) {
    auto v0 = hn::LoadU(d, from[0] + t), v1 = hn::LoadU(d, from[1] + t),
         v2 = hn::LoadU(d, from[2] + t), v3 = hn::LoadU(d, from[3] + t);
    fly(v0, v1), fly(v2, v3);
    fly(v0, v2), fly(v1, v3);
    double* q = to + t;
    hn::StoreU(v0, d, q), hn::StoreU(v1, d, q + block), hn::StoreU(v2, d, q + 2 * block);
    hn::StoreU(v3, d, q + 3 * block);
  }
}

template <class D, class Fly>
HWY_INLINE void group2(D d, const Fly& fly, const double* const* from, std::size_t block,
                       double* to) {
  for (std::size_t t = 0; t < block; t += hn::Lanes(d)) {
    auto v0 = hn::LoadU(d, from[0] + t), v1 = hn::LoadU(d, from[1] + t);
    fly(v0, v1);
    hn::StoreU(v0, d, to + t), hn::StoreU(v1, d, to + t + block);
  }
}

template <class D>
HWY_INLINE void group1(D d, const double* const* from, std::size_t block, double* to) {
  for (std::size_t t = 0; t < block; t += hn::Lanes(d))
    hn::StoreU(hn::LoadU(d, from[0] + t), d, to + t);
}

template <class D, class Fly>
HWY_INLINE void group(D d, const Fly& fly, const double* const* from, int bits, std::size_t block,
                      double* to) {
  switch (bits) {
    case 3:
      return group8(d, fly, from, block, to);
    case 2:
      return group4(d, fly, from, block, to);
    case 1:
      return group2(d, fly, from, block, to);
    default:
      return group1(d, from, block, to);
  }
}

void BlockPassesKernel(const double* const* signs, const double* const* trees, int bits,
                       std::size_t block, double* sign, double* tree) {
  const hn::ScalableTag<double> d;
  HWY_DASSERT(hn::Lanes(d) <= 64 && block % 64 == 0);
  group(d, SignFly<decltype(d)>(d), signs, bits, block, sign);
  group(d, TreeFly<decltype(d)>(d), trees, bits, block, tree);
}

}  // namespace cubic::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace cubic {

HWY_EXPORT(BlockPassesKernel);

void block_passes(const double* const* signs, const double* const* trees, int bits,
                  std::size_t block, double* sign, double* tree) {
  assert(0 <= bits && bits <= group_edges && block % 64 == 0);
  HWY_DYNAMIC_DISPATCH(BlockPassesKernel)(signs, trees, bits, block, sign, tree);
}

}  // namespace cubic
#endif
