// The pair sweep's variants of negative candidates with at most two of the ratio form
// (SweepVariant in filter.hpp), for every target: the kernel of filter_kernels-inl.hpp, compiled
// apart from the other variants so that each file builds in a fraction of the time (sweep in
// filter_kernels.cpp runs them).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "cubic/filter_kernels_negative.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "cubic/filter_kernels-inl.hpp"

HWY_BEFORE_NAMESPACE();
namespace cubic::HWY_NAMESPACE {

template struct Sweep<1, 1, true, false>;
template struct Sweep<2, 1, true, false>;
template struct Sweep<3, 1, true, false>;
template struct Sweep<2, 2, true, false>;
template struct Sweep<3, 2, true, false>;
template struct Sweep<4, 2, true, false>;

}  // namespace cubic::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
