// Subset tables by a walk over chord subsets only, the 16 subsets of the base edges folded
// in at each leaf.
//
// Fold: let C be a chord subset with c(C) components and B a set of base edges. Every base
// edge of B that joins two components lowers the count by one, so
// sign(c(C + B)) = sign(c(C)) * (-1)^(joins of B), and identifying 0 and 1 flips the sign
// once more when they are still apart. The sums over B of 3^|B| times these signs depend only
// on which roots of C the base edges and the centres touch; they are formed on a 16-nibble
// copy of those roots that lives in one register. A base edge whose ends are already joined
// contributes 1 + 3 = 4 without branching; one that joins contributes 1 (left out) and -3
// (taken, with the join).
#include "checkers/subset_tables.hpp"

#include <array>
#include <cassert>
#include <cstddef>

#include "checkers/evaluate_domain.hpp"
#include "common/exact/parity.hpp"
#include "common/exact/union_find.hpp"

namespace checkers {

namespace {

constexpr int base_edge_count = 4;

// Union-find over the 16 vertex indices, one nibble per parent link, same join rule as UF.
struct NibbleLinks {
  std::uint64_t links = 0xFEDCBA9876543210u;  // nibble v holds v: every vertex a root

  int find(int x) const {
    assert(0 <= x && x < 16);
    int parent = static_cast<int>(links >> (4 * x) & 0xF);
    while (parent != x) {
      x = parent;
      parent = static_cast<int>(links >> (4 * x) & 0xF);
    }
    return x;
  }
  void link(int root, int new_parent) {
    assert(0 <= root && root < 16 && 0 <= new_parent && new_parent < 16);
    const int shift = 4 * root;
    links = (links & ~(std::uint64_t{0xF} << shift)) |
            (static_cast<std::uint64_t>(new_parent) << shift);
  }
};

// The roots, under the chords, of every base endpoint and of the two centres.
struct BaseRoots {
  std::array<int, base_edge_count> first;
  std::array<int, base_edge_count> second;
  int centre0;
  int centre1;
};

struct FoldedSums {
  std::int64_t plain = 0;
  std::int64_t merged = 0;
};

// Sum over the 16 base subsets B of 3^|B| (-1)^(joins of B), and the same with one more
// factor -1 where the centres' roots are still apart. Magnitude at most 4^4 = 256.
FoldedSums fold_base_edges(const BaseRoots& roots) {
  FoldedSums sums;
  auto step = [&](auto& self, int i, NibbleLinks links, std::int64_t factor) -> void {
    if (i == base_edge_count) {
      sums.plain += factor;
      sums.merged += links.find(roots.centre0) == links.find(roots.centre1) ? factor : -factor;
      return;
    }
    const int a = links.find(roots.first[static_cast<std::size_t>(i)]);
    const int b = links.find(roots.second[static_cast<std::size_t>(i)]);
    if (a == b) {
      self(self, i + 1, links, 4 * factor);
      return;
    }
    self(self, i + 1, links, factor);
    links.link(a, b);
    self(self, i + 1, links, -3 * factor);
  };
  step(step, 0, NibbleLinks{}, 1);
  return sums;
}

// Chords that change the count the same way in every subset: a loop never joins (factor +1);
// a chord with an end of degree 1 outside the centres always joins that lone vertex to the
// other end's component, lowering the count by one without touching whether 0 and 1 meet
// (factor -1). Their bits are left to a final pass: T[k] = factor * T[k without the bit].
struct FoldedChords {
  int bits = 0;      // chord-mask bits of these chords
  int negative = 0;  // those among them of factor -1
};

FoldedChords find_folded_chords(const EdgeList& edges) {
  std::array<int, common::UF::capacity> degree{};
  for (const auto& [a, b] : edges) {
    ++degree[static_cast<std::size_t>(a)];
    ++degree[static_cast<std::size_t>(b)];
  }
  const auto lone = [&](int v) { return v >= 2 && degree[static_cast<std::size_t>(v)] == 1; };
  FoldedChords folded;
  for (std::size_t p = base_edge_count; p < edges.size(); ++p) {
    const auto [a, b] = edges[p];
    const int bit = 1 << (p - base_edge_count);
    if (a == b) {
      folded.bits |= bit;
    } else if (lone(a) || lone(b)) {
      folded.bits |= bit;
      folded.negative |= bit;
    }
  }
  return folded;
}

}  // namespace

void fill_subset_tables(int vertices, const EdgeList& edges, std::span<std::int64_t> plain_sums,
                        std::span<std::int64_t> merged_sums) {
  const int m = static_cast<int>(edges.size());
  assert(edges.size() >= min_evaluate_edges && edges.size() <= max_evaluate_edges);
  assert(plain_sums.size() == std::size_t{1} << (m - base_edge_count));
  assert(merged_sums.size() == plain_sums.size());
  const FoldedChords folded = find_folded_chords(edges);
  auto step = [&](auto& self, int d, common::UF uf, int k) -> void {
    if (d == m) {
      BaseRoots roots{};
      for (std::size_t i = 0; i < base_edge_count; ++i) {
        roots.first[i] = uf.find(edges[i][0]);
        roots.second[i] = uf.find(edges[i][1]);
      }
      roots.centre0 = uf.find(0);
      roots.centre1 = uf.find(1);
      const FoldedSums sums = fold_base_edges(roots);
      const std::int64_t sign = common::parity_sign(uf.count);
      plain_sums[static_cast<std::size_t>(k)] += sign * sums.plain;
      merged_sums[static_cast<std::size_t>(k)] += sign * sums.merged;
      return;
    }
    const int bit = 1 << (d - base_edge_count);
    if ((folded.bits & bit) != 0) {
      self(self, d + 1, uf, k);
      return;
    }
    self(self, d + 1, uf, k);
    const common::Edge& chord = edges[static_cast<std::size_t>(d)];
    uf.join(chord[0], chord[1]);
    self(self, d + 1, uf, k | bit);
  };
  step(step, base_edge_count, common::UF::fresh(vertices), 0);

  // Increasing k: k without its lowest folded bit is smaller and already final.
  if (folded.bits == 0) return;
  for (std::size_t k = 1; k < plain_sums.size(); ++k) {
    const int bits = static_cast<int>(k) & folded.bits;
    if (bits == 0) continue;
    const int lowest = bits & -bits;
    const std::size_t from = k ^ static_cast<std::size_t>(lowest);
    const std::int64_t factor = (folded.negative & lowest) != 0 ? -1 : 1;
    plain_sums[k] = factor * plain_sums[from];
    merged_sums[k] = factor * merged_sums[from];
  }
}

}  // namespace checkers
