// The filled and transformed subset table against the definitions, on random multigraphs with
// loops and repeated edges, and the worked rows of the single edge and two parallel edges; on
// every Highway target this processor supports.
#include "graphlist/table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graphlist/fill.hpp"
#include "graphlist/transform.hpp"
#include "tests/graphlist/definitions.hpp"
#include "tests/support/each_target.hpp"

namespace graphlist {

namespace {

using Rows = std::vector<std::array<std::int64_t, 4>>;

// Every row of pellux's table, after the fill and optionally the transform.
Rows pellux_rows(const common::Graph& graph, bool transformed) {
  const int m = static_cast<int>(graph.edges.size());
  graphlist::SubsetTable subsets;
  const std::span<const Block> table = subsets.fill(graph, transformed);
  Rows rows(std::size_t{1} << m);
  for (std::size_t mask = 0; mask < rows.size(); ++mask)
    for (std::size_t col = 0; col < 4; ++col) rows[mask][col] = entry(table, mask, col);
  return rows;
}

common::Graph graph_of(int n, std::vector<common::Edge> edges) {
  return common::Graph{n, std::move(edges)};
}

TEST(SubsetTable, SingleEdgeRows) {
  common::for_each_target([&] {
    const Rows expected = {{-1, 1, 0, 1}, {1, 1, 1, 0}};
    EXPECT_EQ(pellux_rows(graph_of(2, {{0, 1}}), false), expected);
    EXPECT_EQ(pellux_rows(graph_of(2, {{1, 0}}), false), expected);
    const Rows transformed = {{2, 4, 2, 1}, {0, 2, 1, 2}};
    EXPECT_EQ(pellux_rows(graph_of(2, {{0, 1}}), true), transformed);
  });
}

TEST(SubsetTable, ParallelEdgesAreNoSpanningTreeTogether) {
  common::for_each_target([&] {
    const Rows expected = {{-1, 1, 0, 1}, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 0, 0}};
    EXPECT_EQ(pellux_rows(graph_of(2, {{0, 1}, {0, 1}}), false), expected);
  });
}

TEST(SubsetTable, EdgelessGraphHasOneRow) {
  common::for_each_target([&] {
    EXPECT_EQ(pellux_rows(graph_of(2, {}), false), (Rows{{-1, 1, 0, 1}}));
    EXPECT_EQ(pellux_rows(graph_of(2, {}), true), (Rows{{-1, 1, 0, 1}}));
  });
}

TEST(SubsetTable, LoopsChangeNoComponentCount) {
  common::for_each_target([&] {
    const Rows with_loops = pellux_rows(graph_of(3, {{0, 1}, {2, 2}, {1, 2}, {0, 0}}), false);
    const Rows without = pellux_rows(graph_of(3, {{0, 1}, {1, 2}}), false);
    for (std::size_t mask = 0; mask < with_loops.size(); ++mask) {
      const std::size_t kept = (mask & 1) | ((mask >> 1) & 2);  // edges 0 and 2 of the first
      EXPECT_EQ(with_loops[mask][0], without[kept][0]);
      EXPECT_EQ(with_loops[mask][1], without[kept][1]);
    }
  });
}

TEST(SubsetTable, FillMatchesDefinitionOnRandomMultigraphs) {
  common::for_each_target([&] {
    std::mt19937_64 rng(2024);
    for (int trial = 0; trial < 300; ++trial) {
      const int n = 2 + static_cast<int>(rng() % 9);
      const int m = static_cast<int>(rng() % 15);
      const bool connected = m >= n - 1 && rng() % 2 == 0;
      const common::Graph graph =
          random_multigraph(rng, n, trial < 20 ? 14 : m, connected && trial >= 20);
      ASSERT_EQ(pellux_rows(graph, false), table_by_definition(graph)) << graph_text(graph);
    }
  });
}

TEST(SubsetTable, TransformMatchesDefinitionOnRandomMultigraphs) {
  common::for_each_target([&] {
    std::mt19937_64 rng(77);
    for (int trial = 0; trial < 200; ++trial) {
      const int n = 2 + static_cast<int>(rng() % 6);
      const int m = static_cast<int>(rng() % 10);
      const common::Graph graph = random_multigraph(rng, n, m, m >= n - 1 && rng() % 2 == 0);
      const Rows expected = transform_by_definition(table_by_definition(graph));
      ASSERT_EQ(pellux_rows(graph, true), expected) << graph_text(graph);
    }
  });
}

// The large tables, where the sweeps leave the cache blocks, against the plain passes; the
// passes themselves against the sums on a few small tables.
TEST(SubsetTable, TransformMatchesPlainPassesOnLargeTables) {
  common::for_each_target([&] {
    std::mt19937_64 rng(91);
    for (int trial = 0; trial < 40; ++trial) {
      const int n = 2 + static_cast<int>(rng() % 9);
      const int m = trial < 10 ? 6 + trial % 5 : 11 + trial % 4;
      const common::Graph graph = random_multigraph(rng, n, m, m >= n - 1 && rng() % 4 != 0);
      const Rows filled = table_by_definition(graph);
      if (m <= 8) {
        ASSERT_EQ(transform_by_passes(filled), transform_by_definition(filled));
      }
      const Rows expected = transform_by_passes(filled);
      ASSERT_EQ(pellux_rows(graph, true), expected) << graph_text(graph);
    }
  });
}

// Every edge count from 0 to 14, so every size of run, group and chunk of the fill (fewer
// masks than a block, than a vector, than a group of eight blocks, than a chunk, and more),
// through one table kept from graph to graph in random order of sizes (a small graph after a
// large one must not see its labels): the filled rows against the definition, the fused
// transform against the passes and against transform() of the filled rows.
TEST(SubsetTable, EveryEdgeCountThroughOneTable) {
  common::for_each_target([&] {
    std::mt19937_64 rng(4242);
    graphlist::SubsetTable subsets;
    std::vector<int> sizes;
    for (int round = 0; round < 3; ++round)
      for (int m = 0; m <= 14; ++m) sizes.push_back(m);
    std::shuffle(sizes.begin(), sizes.end(), rng);
    for (const int m : sizes) {
      const int n = 2 + static_cast<int>(rng() % 9);
      const bool connected = m >= n - 1 && rng() % 3 != 0;
      const common::Graph graph = random_multigraph(rng, n, m, connected);
      const Rows filled = table_by_definition(graph);
      const std::size_t masks = std::size_t{1} << m;
      auto rows_of = [&](std::span<const Block> table) {
        EXPECT_EQ(table.size(), block_count(m));
        Rows rows(masks);
        for (std::size_t mask = 0; mask < masks; ++mask)
          for (std::size_t col = 0; col < 4; ++col) rows[mask][col] = entry(table, mask, col);
        return rows;
      };
      ASSERT_EQ(rows_of(subsets.fill(graph, false)), filled) << graph_text(graph);
      std::vector<Block> apart(block_count(m));
      const std::span<Block> raw = subsets.fill(graph, false);
      std::copy(raw.begin(), raw.end(), apart.begin());
      transform(apart, m);
      const Rows expected = transform_by_passes(filled);
      ASSERT_EQ(rows_of(apart), expected) << graph_text(graph);
      ASSERT_EQ(rows_of(subsets.fill(graph, true)), expected) << graph_text(graph);
    }
  });
}

// Graphs where vertices 0 and 1 take every part: joined first, last, through loops and
// repeated edges, or never; every vertex count.
TEST(SubsetTable, VerticesZeroAndOneEverywhere) {
  common::for_each_target([&] {
    std::mt19937_64 rng(17);
    graphlist::SubsetTable subsets;
    for (int trial = 0; trial < 60; ++trial) {
      const int n = 2 + trial % 9;
      const int m = 1 + static_cast<int>(rng() % 12);
      common::Graph graph{n, {}};
      for (int e = 0; e < m; ++e) {
        const int pick = static_cast<int>(rng() % 4);
        const int a = pick < 2 ? pick : static_cast<int>(rng() % static_cast<unsigned>(n));
        const int b =
            pick == 3 ? static_cast<int>(rng() % static_cast<unsigned>(n)) : 1 - (pick & 1);
        graph.edges.push_back({a, b});
      }
      const Rows filled = table_by_definition(graph);
      const std::span<const Block> table = subsets.fill(graph, true);
      const Rows expected = transform_by_passes(filled);
      for (std::size_t mask = 0; mask < expected.size(); ++mask)
        for (std::size_t col = 0; col < 4; ++col)
          ASSERT_EQ(entry(table, mask, col), expected[mask][col]) << graph_text(graph) << mask;
    }
  });
}

}  // namespace

}  // namespace graphlist
