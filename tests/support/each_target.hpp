// Runs a test body on every Highway target: once for each target that this
// processor supports and this build compiled, with the kernels' dynamic dispatch held to that
// target (and a trace naming it on failure), then released. Work that no kernel does (a
// reference, a table by definition) goes outside the body, done once for all targets.
#pragma once

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cstdint>

namespace common {

template <class Body>
void for_each_target(Body&& body) {
  for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    SCOPED_TRACE(hwy::TargetName(target));
    body();
  }
  hwy::SetSupportedTargetsForTest(0);
}

}  // namespace common
