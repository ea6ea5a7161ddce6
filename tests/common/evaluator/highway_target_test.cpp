// The dispatch follows the target that a test selects, which every kernel test relies on to run
// each target this processor supports; the name reported is that target's.
#include "common/evaluator/highway_target.hpp"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <string>

namespace common {

namespace {

TEST(HighwayTarget, NamesEachSelectedTarget) {
  const auto targets = hwy::SupportedAndGeneratedTargets();
  ASSERT_FALSE(targets.empty());
  EXPECT_EQ(std::string(common::highway_target()), hwy::TargetName(targets.front()));
  for (const std::int64_t target : targets) {
    hwy::SetSupportedTargetsForTest(target);
    EXPECT_EQ(std::string(common::highway_target()), hwy::TargetName(target));
  }
  hwy::SetSupportedTargetsForTest(0);
}

}  // namespace

}  // namespace common
