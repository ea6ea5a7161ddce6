// The shard-graphs tests on Slurm: one private one-node cluster (slurm_cluster.hpp) for each
// test process, started before its first test and stopped after its last.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/toolchain/shard_fixture.hpp"
#include "tests/toolchain/slurm_cluster.hpp"

namespace common {

class ShardSlurm : public ShardTest {
 protected:
  static void SetUpTestSuite() { cluster_ = std::make_unique<SlurmCluster>(); }
  static void TearDownTestSuite() { cluster_.reset(); }

  void SetUp() override {
    ShardTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (cluster_->missing()) GTEST_SKIP() << cluster_->error();
    ASSERT_TRUE(cluster_->running()) << cluster_->error();
    // What an earlier test cancelled may still be completing.
    ASSERT_TRUE(cluster_->idle_within(60)) << cluster_->jobs();
  }

  ProgramResult slurm(std::vector<std::string> args) {
    args.insert(args.begin(), "--slurm");
    return tool(args, "", cluster_->environment());
  }

  // Finished chunks in a work folder.
  std::size_t finished(const std::string& work) const {
    std::size_t count = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(work + "/done", ignored))
      count += entry.path().extension() == ".status";
    return count;
  }

  // Waits up to `seconds` for the cluster to have no job left.
  bool no_jobs_within(int seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!cluster_->jobs().empty()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
  }

  inline static std::unique_ptr<SlurmCluster> cluster_;
};

}  // namespace common
