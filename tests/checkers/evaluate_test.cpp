// Check::evaluate and its subset tables: the worked graphs as one table of cases, the
// always-active assertion, the magnitudes at the largest accepted edge count, the rejected
// inputs, and random edge lists against the definitions.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

#include "checkers/check.hpp"
#include "checkers/subset_tables.hpp"
#include "tests/checkers/definitions.hpp"

namespace checkers {

namespace {

constexpr std::int32_t marked_stubs = 7;  // cur_stubs and cur_mask of every test record
constexpr std::int32_t marked_mask = 99;

struct Outcome {
  std::int64_t cases;
  std::int64_t best_num, best_den, proper_num, proper_den;
  bool best_lowered;  // best_stubs/best_mask took cur_stubs/cur_mask
};

struct WorkedCase {
  const char* name;
  int vertices;
  EdgeList edges;
  std::vector<std::int64_t> plain, merged;  // tables before the weighted transform
  Outcome outcome;                          // sorvin, kelmar, and dravon in either run
  Outcome dravon_shared;                    // dravon in the shared-leaf run
};

const std::vector<WorkedCase>& worked_cases() {
  static const std::vector<WorkedCase> cases{
      {"DisconnectedBaseOnly",
       6,
       {{0, 2}, {0, 3}, {1, 4}, {1, 5}},
       {-16},
       {16},
       {1, 1, 1, 1, 1, false},
       {1, 1, 1, 1, 1, false}},
      {"SharedLeafBaseOnly",
       5,
       {{0, 2}, {0, 3}, {1, 3}, {1, 4}},
       {16},
       {56},
       {1, 40, 72, 1, 1, true},
       {1, 40, 72, 1, 1, true}},
      {"LeafEdge42",
       5,
       {{0, 2}, {0, 3}, {1, 3}, {1, 4}, {4, 2}},
       {16, 146},
       {56, 196},
       {2, 190, 1098, 90, 414, true},
       {1, 90, 414, 90, 414, true}},
      {"LeafEdge24",
       5,
       {{0, 2}, {0, 3}, {1, 3}, {1, 4}, {2, 4}},
       {16, 146},
       {56, 196},
       {2, 190, 1098, 90, 414, true},
       {1, 90, 414, 90, 414, true}},
      {"ZeroSumsHaveNoRatio",
       7,
       {{0, 2}, {0, 3}, {1, 3}, {1, 4}, {4, 2}, {2, 5}, {4, 6}},
       {16, 146, -16, -146, -16, -146, 16, 146},
       {56, 196, -56, -196, -56, -196, 56, 196},
       {8, 760, 4392, 360, 1656, true},
       {4, 360, 1656, 360, 1656, true}},
      {"DisconnectedWithChords",
       8,
       {{0, 2}, {0, 3}, {1, 4}, {1, 5}, {2, 6}, {3, 6}, {4, 7}},
       {-16, 16, 16, 56, 16, -16, -16, -56},
       {16, -16, -16, -56, -16, 16, 16, 56},
       {8, 1, 1, 1, 1, false},
       {8, 1, 1, 1, 1, false}},
  };
  return cases;
}

template <Variant variant>
Check evaluated(const WorkedCase& c, std::int32_t shared_leaf) {
  Check check{.shared_leaf = shared_leaf, .cur_stubs = marked_stubs, .cur_mask = marked_mask};
  check.evaluate<variant>(c.vertices, c.edges);
  return check;
}

void expect_outcome(const Check& check, const Outcome& want) {
  EXPECT_EQ(check.graphs, 1);
  EXPECT_EQ(check.cases, want.cases);
  EXPECT_EQ(check.best_num, want.best_num);
  EXPECT_EQ(check.best_den, want.best_den);
  EXPECT_EQ(check.proper_num, want.proper_num);
  EXPECT_EQ(check.proper_den, want.proper_den);
  EXPECT_EQ(check.best_stubs, want.best_lowered ? marked_stubs : 0);
  EXPECT_EQ(check.best_mask, want.best_lowered ? marked_mask : 0);
}

TEST(Evaluate, WorkedCases) {
  for (const WorkedCase& c : worked_cases()) {
    SCOPED_TRACE(c.name);
    std::vector<std::int64_t> plain(c.plain.size()), merged(c.merged.size());
    fill_subset_tables(c.vertices, c.edges, plain, merged);
    EXPECT_EQ(plain, c.plain);
    EXPECT_EQ(merged, c.merged);
    for (const std::int32_t shared_leaf : {0, 1}) {
      expect_outcome(evaluated<sorvin_variant>(c, shared_leaf), c.outcome);
      expect_outcome(evaluated<kelmar_variant>(c, shared_leaf), c.outcome);
    }
    expect_outcome(evaluated<dravon_variant>(c, 0), c.outcome);
    expect_outcome(evaluated<dravon_variant>(c, 1), c.dravon_shared);
  }
}

// Disjoint-leaf mask 12 with all four stubs on one fresh vertex: 64 weightings.
TEST(Evaluate, AllStubsOnOneFreshVertex) {
  const EdgeList edges{{0, 2}, {0, 3}, {1, 4}, {1, 5}, {4, 3},
                       {5, 2}, {2, 6}, {3, 6}, {4, 6}, {5, 6}};
  Check check{};
  check.evaluate<sorvin_variant>(7, edges);
  EXPECT_EQ(check.cases, 64);
  EXPECT_LT(check.best_num, check.best_den);
  EXPECT_LT(check.proper_num, check.proper_den);
}

TEST(Evaluate, CountsEarlierFindingsOnTop) {
  const WorkedCase& c = worked_cases()[2];
  Check check{};
  check.evaluate<sorvin_variant>(c.vertices, c.edges);
  check.evaluate<sorvin_variant>(c.vertices, c.edges);
  EXPECT_EQ(check.graphs, 2);
  EXPECT_EQ(check.cases, 4);
  EXPECT_EQ(check.best_num, 190);  // an equal ratio does not replace the stored one
}

// Three vertices and four loops at 0: the graph is disconnected, so o = 0, while the merged
// count is 2 for every subset, so w = -(1 + 3)^4 = -256 < o.
TEST(EvaluateDeathTest, AssertionFailsOnNegativeMergedSum) {
  const EdgeList loops{{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  EXPECT_DEATH(
      {
        Check check{};
        check.evaluate<sorvin_variant>(3, loops);
      },
      "evaluate.*w>=o && o>=0");
}

// The extremes of the magnitude argument at the largest accepted edge count, 15. First
// twelve parallel edges (0, 1), one of them a base edge, and three base loops: o = L (P - 2)
// and w = L P with L = 4^3 and P the product of (1 + weight) over the parallel edges, so the
// ratio 1 / (P - 1) falls to its least at the full mask, where s = 2^31 - 128 is stored. Then
// fifteen loops on two vertices: disconnected, so o = 0 and d = w reaches 4^15 = 2^30 against
// that stored denominator. The products reach 2^61 and must stay exact.
EdgeList parallel_centre_edges(std::size_t edge_count) {
  EdgeList edges{{0, 1}, {0, 0}, {0, 0}, {0, 0}};
  edges.resize(edge_count, {0, 1});
  return edges;
}

TEST(Evaluate, LargestEdgeCountReachesItsMagnitudesExactly) {
  Check check{};
  check.evaluate<sorvin_variant>(2, parallel_centre_edges(15));
  check.evaluate<sorvin_variant>(2, EdgeList(15, {0, 0}));
  EXPECT_EQ(check.graphs, 2);
  EXPECT_EQ(check.cases, 2 << 11);
  EXPECT_EQ(check.best_num, 128);
  EXPECT_EQ(check.best_den, (std::int64_t{1} << 31) - 128);
  EXPECT_EQ(check.proper_num, 128);  // all chords but one at weight 3: P = 2 * 4^11
  EXPECT_EQ(check.proper_den, (std::int64_t{1} << 30) - 128);
}

struct RejectedInput {
  const char* name;
  int vertices;
  EdgeList edges;
  bool length_error;  // otherwise out_of_range
};

TEST(Evaluate, RejectsInputsOutsideItsDomain) {
  const EdgeList base{{0, 2}, {0, 3}, {1, 4}, {1, 5}};
  const std::vector<RejectedInput> inputs{
      {"ThreeEdges", 6, {{0, 2}, {0, 3}, {1, 4}}, true},
      {"NoEdges", 6, {}, true},
      {"SixteenEdges", 2, parallel_centre_edges(16), true},
      {"SixteenLoops", 2, EdgeList(16, {0, 0}), true},
      {"VertexSixteen", 16, {{0, 2}, {0, 3}, {1, 4}, {1, 16}}, false},
      {"NegativeVertex", 6, {{0, 2}, {0, 3}, {1, 4}, {-1, 5}}, false},
      {"SeventeenVertices", 17, base, false},
      {"NegativeVertexCount", -1, base, false},
  };
  for (const RejectedInput& input : inputs) {
    SCOPED_TRACE(input.name);
    Check check{};
    if (input.length_error) {
      EXPECT_THROW(check.evaluate<sorvin_variant>(input.vertices, input.edges), std::length_error);
    } else {
      EXPECT_THROW(check.evaluate<sorvin_variant>(input.vertices, input.edges), std::out_of_range);
    }
    EXPECT_EQ(check.graphs, 1);  // counted on entry, before the check
    EXPECT_EQ(check.cases, 0);
  }
}

// Nothing catches the rejection, so a program that hits it terminates.
TEST(EvaluateDeathTest, RejectionTerminatesWhenUncaught) {
  const auto score = [](const EdgeList& edges) noexcept {
    Check check{};
    check.evaluate<sorvin_variant>(6, edges);
  };
  EXPECT_DEATH(score({{0, 2}, {0, 3}}), "length_error");
  EXPECT_DEATH(score({{0, 2}, {0, 3}, {1, 4}, {1, 16}}), "out_of_range");
}

// Random lists of 4 to 10 entries on 2 to 8 vertices: repeated pairs, loops and lone
// vertices all arise. Small vertex counts make every kind frequent.
EdgeList random_edges(std::mt19937& rng, int vertices) {
  std::uniform_int_distribution<int> vertex(0, vertices - 1);
  std::uniform_int_distribution<int> size(4, 10);
  EdgeList edges(static_cast<std::size_t>(size(rng)));
  for (common::Edge& e : edges) e = {vertex(rng), vertex(rng)};
  return edges;
}

TEST(SubsetTables, MatchDefinitionsOnRandomLists) {
  std::mt19937 rng(20261218);
  std::uniform_int_distribution<int> vertex_count(2, 8);
  for (int trial = 0; trial < 400; ++trial) {
    const int vertices = vertex_count(rng);
    const EdgeList edges = random_edges(rng, vertices);
    const definitions::Tables want = definitions::subset_tables(vertices, edges);
    std::vector<std::int64_t> plain(want.plain.size()), merged(want.merged.size());
    fill_subset_tables(vertices, edges, plain, merged);
    ASSERT_EQ(plain, want.plain) << "trial " << trial;
    ASSERT_EQ(merged, want.merged) << "trial " << trial;
  }
}

// The scan from the definitions' weighted sums, for lists on which the assertion holds.
struct SlowScan {
  bool assertion_holds = true;
  Check check{};
};

SlowScan slow_scan(int vertices, const EdgeList& edges, bool filter) {
  SlowScan scan;
  const definitions::Tables sums = definitions::weighted_sums(vertices, edges);
  const bool connected = definitions::components(vertices, edges, ~std::uint64_t{0}, false) == 1;
  Check& c = scan.check;
  c.graphs = 1;
  const std::size_t full = sums.plain.size() - 1;
  for (std::size_t k = 0; k <= full; ++k) {
    bool skip = false;
    for (std::size_t p = 4; p < edges.size(); ++p) {
      const auto [a, b] = edges[p];
      skip |= filter && (k >> (p - 4) & 1) != 0 && std::min(a, b) == 2 && std::max(a, b) == 4;
    }
    if (skip) continue;
    const std::int64_t o = connected ? sums.plain[k] : 0;
    const std::int64_t w = sums.merged[k];
    if (!(w >= o && o >= 0)) {
      scan.assertion_holds = false;
      return scan;
    }
    ++c.cases;
    if (w == 0) continue;
    if ((w - o) * c.best_den < c.best_num * (w + o)) {
      c.best_num = w - o;
      c.best_den = w + o;
      c.best_stubs = marked_stubs;
    }
    if (k != full && (w - o) * c.proper_den < c.proper_num * (w + o)) {
      c.proper_num = w - o;
      c.proper_den = w + o;
    }
  }
  return scan;
}

TEST(Evaluate, MatchesDefinitionsOnRandomLists) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> vertex_count(2, 8);
  int compared = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const int vertices = vertex_count(rng);
    const EdgeList edges = random_edges(rng, vertices);
    const bool filter = trial % 2 != 0;
    const SlowScan want = slow_scan(vertices, edges, filter);
    if (!want.assertion_holds) continue;
    ++compared;
    Check check{.shared_leaf = 1, .cur_stubs = marked_stubs};
    if (filter) {
      check.evaluate<dravon_variant>(vertices, edges);
    } else {
      check.evaluate<kelmar_variant>(vertices, edges);
    }
    SCOPED_TRACE(trial);
    EXPECT_EQ(check.cases, want.check.cases);
    EXPECT_EQ(check.best_num, want.check.best_num);
    EXPECT_EQ(check.best_den, want.check.best_den);
    EXPECT_EQ(check.proper_num, want.check.proper_num);
    EXPECT_EQ(check.proper_den, want.check.proper_den);
    EXPECT_EQ(check.best_stubs, want.check.best_stubs);
  }
  EXPECT_GT(compared, 50);  // enough lists pass the assertion to make the comparison count
}

}  // namespace

}  // namespace checkers
