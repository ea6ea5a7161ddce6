// The README's examples run as printed (tests/support/readme_examples.hpp), all but those of
// the cluster section, which need a Slurm cluster and run in the Slurm tests.
#include <gtest/gtest.h>

#include "tests/support/readme_examples.hpp"

namespace common {
namespace {

TEST(Readme, ExamplesRunAsPrinted) {
  ASSERT_GE(readme_examples().size(), 8u);
  run_readme_examples([](const ReadmeExample& e) { return e.heading != "On a Slurm cluster"; });
}

}  // namespace
}  // namespace common
