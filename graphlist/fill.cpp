// Filling the subset table from component labels: the components of S are those of S without
// its lowest edge, plus that edge, so each mask costs one edge addition on a word. Only the
// first mask of each quad keeps its labels; the other three follow from six of its labels
// and the two relabellings that edges 0 and 1 make.
#include "graphlist/fill.hpp"

#include <bit>
#include <vector>

#include "common/parity.hpp"
#include "graphlist/component_labels.hpp"
#include "graphlist/limits.hpp"
#include "graphlist/vectors.hpp"

namespace graphlist {

namespace {

// The row of every (c, b, whether 0 and 1 are joined), looked up by the labels' key.
class RowLookup {
 public:
  explicit RowLookup(int n) {
    for (int c = 0; c <= max_vertices; ++c) {
      for (int b = 0; b <= max_edges; ++b) {
        for (int joined = 0; joined < 2; ++joined) {
          const int merged = joined != 0 ? c : c - 1;
          rows_[static_cast<std::size_t>((c * 16 + b) * 2 + joined)] = {
              common::parity_sign(c), common::parity_sign(merged),
              std::int32_t{c == 1 && b == n - 1}, std::int32_t{merged == 1 && b == n - 2}};
        }
      }
    }
  }

  // The row of index 2 * (16 c + b) + (1 if 0 and 1 are joined).
  Int32x4 at(unsigned index) const { return load_vector(rows_[index]); }

 private:
  std::array<std::array<std::int32_t, 4>, 16 * 16 * 2> rows_{};
};

// Four rows (one per lane of the quad) turned into the quad's four columns.
void store_transposed(Quad& quad, Int32x4 r0, Int32x4 r1, Int32x4 r2, Int32x4 r3) {
  const Int32x4 lo01 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
  const Int32x4 hi01 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
  const Int32x4 lo23 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
  const Int32x4 hi23 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
  store_vector(quad[0], __builtin_shufflevector(lo01, lo23, 0, 1, 4, 5));
  store_vector(quad[1], __builtin_shufflevector(lo01, lo23, 2, 3, 6, 7));
  store_vector(quad[2], __builtin_shufflevector(hi01, hi23, 0, 1, 4, 5));
  store_vector(quad[3], __builtin_shufflevector(hi01, hi23, 2, 3, 6, 7));
}

}  // namespace

void fill(const common::Graph& graph, std::span<Quad> table, std::span<std::uint64_t> labels) {
  const RowLookup lookup(graph.n);
  // Edges beyond m (only for m < 2) are loops at vertex 0: they change nothing, and the rows
  // they produce are padding.
  std::array<int, max_edges> shift_a{};
  std::array<int, max_edges> shift_b{};
  for (std::size_t e = 0; e < graph.edges.size(); ++e) {
    shift_a[e] = 4 * graph.edges[e][0];
    shift_b[e] = 4 * graph.edges[e][1];
  }
  for (std::size_t q = 0; q < table.size(); ++q) {
    // Invariant: labels[k] holds the labels of mask 4k for every k < q.
    ComponentLabels first = ComponentLabels::fresh(graph.n);
    if (q != 0) {
      const auto edge = static_cast<std::size_t>(2 + std::countr_zero(q));
      first = ComponentLabels{labels[q & (q - 1)]}.with_edge(shift_a[edge], shift_b[edge]);
    }
    labels[q] = first.word;
    // The other three masks of the quad from the labels of `first` alone: adding edge 0
    // relabels lb0 to la0 (r0), adding edge 1 then relabels r0(lb1) to r0(la1).
    const unsigned l0 = first.label(0), l1 = first.label(4);
    const unsigned la0 = first.label(shift_a[0]), lb0 = first.label(shift_b[0]);
    const unsigned la1 = first.label(shift_a[1]), lb1 = first.label(shift_b[1]);
    auto relabel = [](unsigned x, unsigned from, unsigned to) { return x == from ? to : x; };
    const unsigned r0_l0 = relabel(l0, lb0, la0), r0_l1 = relabel(l1, lb0, la0);
    const unsigned a = relabel(la1, lb0, la0), b = relabel(lb1, lb0, la0);
    const unsigned base = 2 * first.key();
    // Index of (c - drop, b + added) with the joined flag.
    auto index = [base](unsigned added, bool drop, bool joined) {
      return base + 2 * added - (drop ? 32u : 0u) + (joined ? 1u : 0u);
    };
    const bool drop0 = la0 != lb0;
    store_transposed(
        table[q], lookup.at(index(0, false, l0 == l1)), lookup.at(index(1, drop0, r0_l0 == r0_l1)),
        lookup.at(index(1, la1 != lb1, relabel(l0, lb1, la1) == relabel(l1, lb1, la1))),
        lookup.at(index(2, drop0, relabel(r0_l0, b, a) == relabel(r0_l1, b, a)) -
                  (a != b ? 32u : 0u)));
  }
}

}  // namespace graphlist
