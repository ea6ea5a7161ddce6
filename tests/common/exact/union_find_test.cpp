// Union-find: the join direction, the counter, loops and repeated joins.
#include "common/exact/union_find.hpp"

#include <gtest/gtest.h>

namespace common {

namespace {

// Checks which root survives a join, that count drops only when two sets merge, and that a copy
// shares no state with its source.
TEST(UnionFind, FreshIsIdentityOnEveryLink) {
  const UF uf = UF::fresh(5);
  EXPECT_EQ(uf.count, 5);
  for (int v = 0; v < UF::capacity; ++v) EXPECT_EQ(uf.find(v), v);
}

TEST(UnionFind, RootOfFirstTakesRootOfSecond) {
  UF uf = UF::fresh(4);
  EXPECT_TRUE(uf.join(0, 1));
  EXPECT_EQ(uf.parent[0], 1);
  EXPECT_TRUE(uf.join(2, 0));
  // Vertex 2 hangs from 1, the root of 0, and not from 0 itself.
  EXPECT_EQ(uf.parent[2], 1);
  EXPECT_EQ(uf.count, 2);
  EXPECT_FALSE(uf.join(2, 1));
  EXPECT_FALSE(uf.join(3, 3));
  EXPECT_EQ(uf.count, 2);
}

TEST(UnionFind, CopiesAreIndependent) {
  UF a = UF::fresh(3);
  UF b = a;
  b.join(0, 2);
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.find(0), 0);
  EXPECT_EQ(b.find(0), 2);
}

}  // namespace

}  // namespace common
