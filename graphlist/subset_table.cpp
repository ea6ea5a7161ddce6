// Filling the subset table from component labels: the components of S are those of S without
// its lowest edge, plus that edge, so each mask costs one edge addition on a word. Only the
// first mask of each quad keeps its labels; the other three follow from it with edges 0 and 1.
#include "graphlist/subset_table.hpp"

#include <bit>
#include <vector>

#include "graphlist/component_labels.hpp"
#include "graphlist/lanes.hpp"
#include "graphlist/limits.hpp"

namespace {

std::int32_t parity_sign32(int components) {
  return (components & 1) != 0 ? 1 : -1;
}

// The row of every (c, b, whether 0 and 1 are joined), looked up by the labels' key.
class RowLookup {
 public:
  explicit RowLookup(int n) {
    for (int c = 0; c <= max_vertices; ++c) {
      for (int b = 0; b <= max_edges; ++b) {
        for (int joined = 0; joined < 2; ++joined) {
          const int merged = joined != 0 ? c : c - 1;
          rows_[static_cast<std::size_t>((c * 16 + b) * 2 + joined)] = {
              parity_sign32(c), parity_sign32(merged), std::int32_t{c == 1 && b == n - 1},
              std::int32_t{merged == 1 && b == n - 2}};
        }
      }
    }
  }

  Lanes row(ComponentLabels labels) const {
    return load_lanes(rows_[2 * labels.key() + (labels.joins_0_and_1() ? 1 : 0)]);
  }

 private:
  std::array<std::array<std::int32_t, 4>, 16 * 16 * 2> rows_{};
};

// Four rows (one per lane of the quad) turned into the quad's four columns.
void store_transposed(Quad& quad, Lanes r0, Lanes r1, Lanes r2, Lanes r3) {
  const Lanes lo01 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
  const Lanes hi01 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
  const Lanes lo23 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
  const Lanes hi23 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
  store_lanes(quad[0], __builtin_shufflevector(lo01, lo23, 0, 1, 4, 5));
  store_lanes(quad[1], __builtin_shufflevector(lo01, lo23, 2, 3, 6, 7));
  store_lanes(quad[2], __builtin_shufflevector(hi01, hi23, 0, 1, 4, 5));
  store_lanes(quad[3], __builtin_shufflevector(hi01, hi23, 2, 3, 6, 7));
}

}  // namespace

void fill_subset_table(const Graph& graph, std::span<Quad> table, std::span<std::uint64_t> labels) {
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
    const ComponentLabels with0 = first.with_edge(shift_a[0], shift_b[0]);
    const ComponentLabels with1 = first.with_edge(shift_a[1], shift_b[1]);
    const ComponentLabels with01 = with1.with_edge(shift_a[0], shift_b[0]);
    store_transposed(table[q], lookup.row(first), lookup.row(with0), lookup.row(with1),
                     lookup.row(with01));
  }
}
