// The pair sweep's entry points (filter.hpp) and its variants of positive candidates with at
// most two of the ratio form (one of them with a shared left side), compiled for every target by
// foreach_target.h and chosen at run time; the kernel itself is in filter_kernels-inl.hpp, which
// says where the other variants are.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "cubic/filter_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cassert>

#include "cubic/filter.hpp"
#include "cubic/filter_kernels-inl.hpp"
#include "cubic/pair_lanes-inl.hpp"

HWY_BEFORE_NAMESPACE();
namespace cubic::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template struct Sweep<0, 0, false, false>;
template struct Sweep<1, 0, false, false>;
template struct Sweep<2, 0, false, false>;
template struct Sweep<3, 2, false, false>;
template struct Sweep<4, 2, false, false>;
template struct Sweep<4, 2, false, true>;

SweepStop SweepKernel(const PairsOfBit& pairs, std::size_t from, std::size_t count,
                      const SweepCheck* checks, SweepVariant variant) {
  return instance_of<Sweep>(variant)(pairs, from, count, checks);
}

std::size_t SweepGroupKernel() {
  return 2 * hn::Lanes(PairD());
}

}  // namespace cubic::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace cubic {

HWY_EXPORT(SweepKernel);
HWY_EXPORT(SweepGroupKernel);

SweepStop sweep(const PairsOfBit& pairs, std::size_t from, std::size_t count,
                const SweepCheck* checks, SweepVariant variant) {
  assert(from % sweep_group() == 0 &&
         (count % sweep_group() == 0 || (from == 0 && count >= 8 && count < sweep_group())));
  return HWY_DYNAMIC_DISPATCH(SweepKernel)(pairs, from, count, checks, variant);
}

std::size_t sweep_group() {
  return HWY_DYNAMIC_DISPATCH(SweepGroupKernel)();
}

}  // namespace cubic
#endif
