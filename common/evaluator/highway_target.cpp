// Compiled for every Highway target like the kernels, so that the dispatch below picks the same
// target as theirs does and reports its name.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "common/evaluator/highway_target.cpp"
#include "common/evaluator/highway_target.hpp"

#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace common::HWY_NAMESPACE {

std::int64_t this_target() {
  return HWY_TARGET;
}

}  // namespace common::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace common {

HWY_EXPORT(this_target);

const char* highway_target() {
  return hwy::TargetName(HWY_DYNAMIC_DISPATCH(this_target)());
}

}  // namespace common
#endif
