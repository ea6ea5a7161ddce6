// The butterflies of the transform (transform.hpp) as vector kernels, written once against
// Highway's portable vectors, compiled for every target by foreach_target.h and chosen at run
// time. Each kernel does, for every pair (lo, hi) of entries it visits, exactly
//   lo.sign, hi.sign <- lo.sign + 3 hi.sign, lo.sign + hi.sign
//   lo.tree, hi.tree <- lo.tree + 2 hi.tree, hi.tree + 2 lo.tree
// on whole vectors of entries, an entry being two 64-bit lanes (sign, then tree).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "cubic/transform_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cassert>

#include "cubic/transform.hpp"

HWY_BEFORE_NAMESPACE();
namespace cubic::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
// One lane per vector: an entry does not fit, so the plain butterfly does the work.
void butterflies(Counts* lo, Counts* hi, std::size_t n) {
  for (std::size_t t = 0; t < n; ++t) butterfly(lo[t], hi[t]);
}
void butterflies4(Counts* a, Counts* b, Counts* c, Counts* d, std::size_t n) {
  for (std::size_t t = 0; t < n; ++t) {
    butterfly(a[t], b[t]);
    butterfly(c[t], d[t]);
    butterfly(a[t], c[t]);
    butterfly(b[t], d[t]);
  }
}
#else
std::int64_t* lanes_of(Counts* c) {
  return reinterpret_cast<std::int64_t*>(c);
}

// The butterfly on vectors of whole entries: with sum = l + h,
// l <- sum + h + (h on the sign lanes), h <- sum + (l on the tree lanes).
template <class D>
struct Fly {
  using V = hn::Vec<D>;
  V tree_lanes, sign_lanes;  // all ones on the lanes of odd (even) index

  explicit Fly(D d) {
    tree_lanes = hn::Sub(hn::Zero(d), hn::And(hn::Iota(d, 0), hn::Set(d, 1)));
    sign_lanes = hn::Not(tree_lanes);
  }
  HWY_INLINE void operator()(V& l, V& h) const {
    const V sum = hn::Add(l, h);
    const V new_lo = hn::Add(hn::Add(sum, h), hn::And(h, sign_lanes));
    h = hn::Add(sum, hn::And(l, tree_lanes));
    l = new_lo;
  }
};

// Butterflies (lo[t], hi[t]) for t < n, on vectors of d; 2n is a multiple of Lanes(d).
template <class D>
HWY_INLINE void butterflies_of(D d, Counts* lo, Counts* hi, std::size_t n) {
  const Fly<D> fly(d);
  std::int64_t* l = lanes_of(lo);
  std::int64_t* h = lanes_of(hi);
  for (std::size_t t = 0; t < 2 * n; t += hn::Lanes(d)) {
    auto vl = hn::LoadU(d, l + t);
    auto vh = hn::LoadU(d, h + t);
    fly(vl, vh);
    hn::StoreU(vl, d, l + t);
    hn::StoreU(vh, d, h + t);
  }
}

// The passes of two bits at once over a, b = a + h, c = a + 2h, d = a + 3h: each entry loaded
// and stored once for both bits (integer butterflies of different bits commute exactly).
template <class D>
HWY_INLINE void butterflies4_of(D d, Counts* a, Counts* b, Counts* c, Counts* e, std::size_t n) {
  const Fly<D> fly(d);
  std::int64_t* pa = lanes_of(a);
  std::int64_t* pb = lanes_of(b);
  std::int64_t* pc = lanes_of(c);
  std::int64_t* pe = lanes_of(e);
  for (std::size_t t = 0; t < 2 * n; t += hn::Lanes(d)) {
    auto va = hn::LoadU(d, pa + t);
    auto vb = hn::LoadU(d, pb + t);
    auto vc = hn::LoadU(d, pc + t);
    auto ve = hn::LoadU(d, pe + t);
    fly(va, vb);
    fly(vc, ve);
    fly(va, vc);
    fly(vb, ve);
    hn::StoreU(va, d, pa + t);
    hn::StoreU(vb, d, pb + t);
    hn::StoreU(vc, d, pc + t);
    hn::StoreU(ve, d, pe + t);
  }
}

// Runs shorter than a full vector (the lowest bits) go one entry per vector.
void butterflies(Counts* lo, Counts* hi, std::size_t n) {
  const hn::ScalableTag<std::int64_t> d;
  if (2 * n >= hn::Lanes(d)) return butterflies_of(d, lo, hi, n);
  butterflies_of(hn::CappedTag<std::int64_t, 2>(), lo, hi, n);
}

void butterflies4(Counts* a, Counts* b, Counts* c, Counts* e, std::size_t n) {
  const hn::ScalableTag<std::int64_t> d;
  if (2 * n >= hn::Lanes(d)) return butterflies4_of(d, a, b, c, e, n);
  butterflies4_of(hn::CappedTag<std::int64_t, 2>(), a, b, c, e, n);
}
#endif

// Every bit of a block of `size` consecutive entries (a power of two): two bits per sweep
// while two remain. Runs are `half` entries long, a power of two, so a run shorter than a
// vector is one or two entries, and longer runs are whole vectors.
void TransformLowKernel(Counts* block, std::size_t size) {
  std::size_t half = 1;
  for (; 4 * half <= size; half *= 4) {
    for (std::size_t j = 0; j < size; j += 4 * half) {
      Counts* a = block + j;
      butterflies4(a, a + half, a + 2 * half, a + 3 * half, half);
    }
  }
  for (; half < size; half *= 2) {
    for (std::size_t j = 0; j < size; j += 2 * half) butterflies(block + j, block + j + half, half);
  }
}

// Every bit of the row index over `rows` rows (a power of two) of `width` entries, the rows
// `stride` entries apart. width is at least 32 entries: whole vectors.
void TransformRowsKernel(Counts* base, std::size_t rows, std::size_t stride, std::size_t width) {
  std::size_t half = 1;
  for (; 4 * half <= rows; half *= 4) {
    for (std::size_t j = 0; j < rows; j += 4 * half) {
      for (std::size_t r = j; r < j + half; ++r) {
        Counts* a = base + r * stride;
        const std::size_t step = half * stride;
        butterflies4(a, a + step, a + 2 * step, a + 3 * step, width);
      }
    }
  }
  for (; half < rows; half *= 2) {
    for (std::size_t j = 0; j < rows; j += 2 * half) {
      for (std::size_t r = j; r < j + half; ++r)
        butterflies(base + r * stride, base + (r + half) * stride, width);
    }
  }
}

}  // namespace cubic::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace cubic {

HWY_EXPORT(TransformLowKernel);
HWY_EXPORT(TransformRowsKernel);

void transform_low(std::span<Counts> block) {
  HWY_DYNAMIC_DISPATCH(TransformLowKernel)(block.data(), block.size());
}

void transform_rows(Counts* base, std::size_t rows, std::size_t stride, std::size_t width) {
  assert(width >= 32);
  HWY_DYNAMIC_DISPATCH(TransformRowsKernel)(base, rows, stride, width);
}

}  // namespace cubic
#endif
