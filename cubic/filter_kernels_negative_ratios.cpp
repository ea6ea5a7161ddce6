// The pair sweep's variants of negative candidates with three or four of the ratio form
// (SweepVariant in filter.hpp), for every target: the kernel of filter_kernels-inl.hpp, compiled
// apart from the other variants so that each file builds in a fraction of the time (sweep in
// filter_kernels.cpp runs them).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "cubic/filter_kernels_negative_ratios.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "cubic/filter_kernels-inl.hpp"

HWY_BEFORE_NAMESPACE();
namespace cubic::HWY_NAMESPACE {

template struct Sweep<3, 3, true, false>;
template struct Sweep<4, 3, true, false>;
template struct Sweep<5, 3, true, false>;
template struct Sweep<4, 4, true, false>;
template struct Sweep<5, 4, true, false>;

}  // namespace cubic::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
