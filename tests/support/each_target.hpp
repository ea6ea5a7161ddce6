// The one way the tests run a body on every Highway target: once for each target that this
// processor supports and this build compiled, with the kernels' dynamic dispatch held to that
// target (and a trace naming it on failure), then released. Work that no kernel does (a
// reference, a table by definition) goes outside the body, done once for all targets.
#pragma once

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cstdint>
#include <string>

#include "tests/support/in_process.hpp"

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

// An evaluator on every target against one run of its reference on the same input: the same
// output, status, graph and reason.
inline void expect_agreement_on_every_target(EvaluatorRun run, EvaluatorRun reference,
                                             const std::string& input) {
  const EvaluatorResult slow = run_in_process(reference, input);
  for_each_target([&] {
    const EvaluatorResult fast = run_in_process(run, input);
    EXPECT_EQ(fast.out, slow.out) << input;
    EXPECT_EQ(fast.outcome.status, slow.outcome.status) << input;
    EXPECT_EQ(fast.outcome.graph, slow.outcome.graph) << input;
    EXPECT_EQ(fast.outcome.reason, slow.outcome.reason) << input;
  });
}

}  // namespace common
