// The fill's cache of a graph's groups of leaf blocks (fill.hpp), each kept by the partition of
// the group's endpoints, its count of components and whether they are a forest, with where its
// transformed entries are kept once made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cubic/fill_blocks.hpp"

namespace cubic {

class FillGroups {
 public:
  // A group's 2^group_edges pairs of leaf blocks: where in the fill's blocks its sign block and
  // tree block begin.
  using Blocks = std::array<std::array<std::int32_t, 2>, std::size_t{1} << group_edges>;

  // A slot is in use when its state (2 count + forest + 1) is not 0 and its generation that of
  // the graph; each start() begins a generation, so no slot is cleared between graphs.
  struct Group {
    std::uint64_t partition = 0;
    std::uint32_t state = 0;
    std::uint32_t generation = 0;
    Blocks at{};
    std::int32_t made = -1;  // where in made_ its entries begin, -1 until made
  };

  // The doubles of the groups' entries kept at most: 64 groups, 512 KiB, which stay in the
  // second-level cache beside a row and keep the largest table's whole memory within 40 MiB; a
  // graph's further groups are made again wherever they recur.
  static constexpr std::size_t made_limit = std::size_t{64} << (leaf_edges + group_edges + 1);

  // Forgets the last graph's groups and their entries.
  void start();

  // The slot of the group (partition, state), `fresh` when it was not in use: its `at` is then
  // the caller's to fill. Precondition: state != 0.
  Group& find(std::uint64_t partition, std::uint32_t state, bool& fresh);

  // The group's 2^9 signs then its 2^9 trees, where made; nullptr until then.
  const double* entries(const Group& g) const {
    return g.made < 0 ? nullptr : made_.data() + g.made;
  }
  // Room for the group's entries (2^9 signs then 2^9 trees), which then stay there for the rest
  // of the graph; nullptr when made_limit doubles are kept already.
  double* keep(Group& g);

 private:
  std::vector<Group> groups_;  // open-addressed, at most half full
  std::size_t used_ = 0;
  std::uint32_t generation_ = 0;
  // Its capacity, made_limit, is reserved once, so that its entries never move.
  std::vector<double> made_;
};

}  // namespace cubic
