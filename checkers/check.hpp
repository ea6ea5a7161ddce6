// The record shared by the three two-centre checkers: the search state, its two member
// functions, and the variant flags that tell `sorvin`, `kelmar` and `dravon` apart.
#pragma once

#include <cstdint>
#include <iostream>
#include <vector>

#include "common/exact/edge.hpp"

namespace checkers {

// An edge list may repeat a pair.
using EdgeList = std::vector<common::Edge>;

// What a checker adds to plain completion: the shared-leaf split of the second run, and the
// chord filter that skips weightings giving the leaf edge between 2 and 4 the weight 3.
struct Variant {
  bool split;
  bool chord_filter;
};

inline constexpr Variant sorvin_variant{.split = false, .chord_filter = false};
inline constexpr Variant kelmar_variant{.split = true, .chord_filter = false};
inline constexpr Variant dravon_variant{.split = true, .chord_filter = true};

struct Check {
  std::int64_t best_num = 1;  // smallest ratio so far, unreduced: best_num / best_den
  std::int64_t best_den = 1;
  std::int64_t graphs = 0;       // completed graphs scored
  std::int64_t cases = 0;        // (graph, weighting mask) cases that passed the filter
  std::int32_t shared_leaf = 0;  // 0: centres with disjoint leaves; otherwise they share leaf 3
  std::int64_t proper_num = 1;   // smallest ratio over weightings other than all-3
  std::int64_t proper_den = 1;
  std::int32_t best_stubs = 0;  // cur_stubs and cur_mask when best_num/best_den last fell
  std::int32_t best_mask = 0;
  std::int32_t cur_stubs = 0;  // stub count and leaf-edge mask of the configuration in hand
  std::int32_t cur_mask = 0;

  // One search: every configuration of the run, every completion, then the report line on
  // `out`. Reads shared_leaf; never resets a field.
  template <Variant variant>
  void run(std::ostream& out = std::cout);

  // Scores one completed graph into the counters and fractions. Positions 0 to 3 of `edges`
  // are the base edges, every later one a chord. Accepts 4 to 15 edges and endpoints and a
  // vertex count within the 16 vertices of `UF`; anything else throws (see evaluate.cpp).
  template <Variant variant>
  void evaluate(int vertices, const EdgeList& edges);
};

// The whole program: the disjoint-leaf search, then the shared-leaf search on a fresh record.
template <Variant variant>
int run_both_searches() {
  Check check{};
  check.run<variant>();
  // The first line goes out before the second search, so a kill during it leaves that line.
  std::cout.flush();
  check = Check{.shared_leaf = 1};
  check.run<variant>();
  return 0;
}

}  // namespace checkers
