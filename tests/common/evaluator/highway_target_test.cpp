// The dispatch follows the target that a test selects, which every kernel test relies on to run
// each target this processor supports; the name reported is that target's. A pin holds it in
// the same way, to a supported target only.
#include "common/evaluator/highway_target.hpp"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <optional>
#include <string>
#include <vector>

namespace common {

namespace {

TEST(HighwayTarget, NamesEachSelectedTarget) {
  const auto targets = hwy::SupportedAndGeneratedTargets();
  ASSERT_FALSE(targets.empty());
  // Highway 1.0's SupportedTargets leaves the dispatch's choice without the targets of one
  // vector length (SVE_256, SVE2_128); released, the next dispatch chooses from all of them.
  hwy::SetSupportedTargetsForTest(0);
  EXPECT_EQ(std::string(common::highway_target()), hwy::TargetName(targets.front()));
  for (const std::int64_t target : targets) {
    hwy::SetSupportedTargetsForTest(target);
    EXPECT_EQ(std::string(common::highway_target()), hwy::TargetName(target));
  }
  hwy::SetSupportedTargetsForTest(0);
}

TEST(HighwayTarget, SupportedTargetsAreThoseTestsRun) {
  std::vector<std::string> names;
  for (const std::int64_t target : hwy::SupportedAndGeneratedTargets())
    names.emplace_back(hwy::TargetName(target));
  EXPECT_EQ(supported_highway_targets(), names);
  // Whatever target a test holds the dispatch to.
  hwy::SetSupportedTargetsForTest(hwy::SupportedAndGeneratedTargets().back());
  EXPECT_EQ(supported_highway_targets(), names);
  hwy::SetSupportedTargetsForTest(0);
}

TEST(HighwayTarget, APinHoldsTheDispatchToTheTargetNamed) {
  const std::vector<std::string> targets = supported_highway_targets();
  for (const std::string& target : targets) {
    EXPECT_EQ(pin_highway_target(target), std::nullopt) << target;
    EXPECT_EQ(std::string(highway_target()), target);
  }
  // Any case; a name refused changes nothing.
  EXPECT_EQ(pin_highway_target("scalar") == std::nullopt, targets.back() == "SCALAR");
  const std::string held = highway_target();
  EXPECT_EQ(
      pin_highway_target("Foo"),
      "SMALL_GRAPH_SUITE_TARGET=Foo: not the name of a Highway target (supported: " +
          [&] {
            std::string list;
            for (const std::string& t : targets) list += (list.empty() ? "" : ", ") + t;
            return list;
          }() +
          ")");
  EXPECT_EQ(std::string(highway_target()), held);
  hwy::SetSupportedTargetsForTest(0);
  EXPECT_EQ(std::string(highway_target()), targets.front());
}

}  // namespace

}  // namespace common
