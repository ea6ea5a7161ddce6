// Filling the subset table mask by mask from a smaller mask: the components of S are those of
// S without its lowest edge, plus that edge. The labels of every mask are kept, so each row
// costs one edge addition on a word instead of a fresh union-find.
#include "graphlist/subset_table.hpp"

#include <bit>

#include "graphlist/component_labels.hpp"
#include "graphlist/limits.hpp"

namespace {

std::int32_t parity_sign32(int components) { return (components & 1) != 0 ? 1 : -1; }

Row row_of(ComponentLabels labels, int n) {
  const int c = labels.components();
  const int merged = labels.joins_0_and_1() ? c : c - 1;
  const int b = labels.edges();
  return {parity_sign32(c), parity_sign32(merged), std::int32_t{c == 1 && b == n - 1},
          std::int32_t{merged == 1 && b == n - 2}};
}

}  // namespace

void fill_subset_table(const Graph& graph, std::span<Row> table, std::span<std::uint64_t> scratch) {
  const int n = graph.n;
  std::array<int, max_edges> shift_a{}, shift_b{};
  for (std::size_t e = 0; e < graph.edges.size(); ++e) {
    shift_a[e] = 4 * graph.edges[e][0];
    shift_b[e] = 4 * graph.edges[e][1];
  }
  const ComponentLabels none = ComponentLabels::fresh(n);
  scratch[0] = none.word;
  table[0] = row_of(none, n);
  for (std::size_t mask = 1; mask < table.size(); ++mask) {
    // Invariant: scratch[s] holds the labels of mask s for every s < mask.
    const auto lowest = static_cast<std::size_t>(std::countr_zero(mask));
    const ComponentLabels rest{scratch[mask & (mask - 1)]};
    const ComponentLabels labels = rest.with_edge(shift_a[lowest], shift_b[lowest]);
    scratch[mask] = labels.word;
    table[mask] = row_of(labels, n);
  }
}
