// The depth-first fill of the Counts table; see fill.hpp.
#include "cubic/fill.hpp"

#include <cassert>

#include "common/exact/parity.hpp"

namespace cubic {

namespace {

Counts entry(const Components& c) {
  // A forest with one component is a spanning tree: its n - 1 edges each joined two parts.
  return {common::parity_sign(c.count), c.forest && c.count == 1 ? 1 : 0};
}

}  // namespace

void fill_block(const common::Graph& graph, const Components& above, int bits,
                std::span<Counts> block) {
  assert(bits >= 0 && block.size() == std::size_t{1} << bits);
  assert(static_cast<std::size_t>(bits) <= graph.edges.size());
  const common::Edge* edges = graph.edges.data();
  // Fills block[offset ... offset + 2^e) given the components of the edges chosen so far.
  // The last two edges are unrolled: four leaves from three joins.
  auto walk = [&](auto&& self, Components c, int e, std::size_t offset) -> void {
    if (e == 2) {
      Components with1 = c;
      with1.join(edges[1][0], edges[1][1]);
      block[offset] = entry(c);
      block[offset + 2] = entry(with1);
      c.join(edges[0][0], edges[0][1]);
      with1.join(edges[0][0], edges[0][1]);
      block[offset + 1] = entry(c);
      block[offset + 3] = entry(with1);
      return;
    }
    const int top = e - 1;
    self(self, c, top, offset);
    c.join(edges[top][0], edges[top][1]);
    self(self, c, top, offset + (std::size_t{1} << top));
  };
  if (bits < 2) {  // blocks hold at least 2^6 entries; kept for completeness
    block[0] = entry(above);
    if (bits == 1) {
      Components c = above;
      c.join(edges[0][0], edges[0][1]);
      block[1] = entry(c);
    }
    return;
  }
  walk(walk, above, bits, 0);
}

Components components_above(const common::Graph& graph, std::size_t mask, int bits) {
  Components c = Components::alone(graph.n);
  const int m = static_cast<int>(graph.edges.size());
  for (int e = bits; e < m; ++e) {
    if ((mask >> e) & 1)
      c.join(graph.edges[static_cast<std::size_t>(e)][0],
             graph.edges[static_cast<std::size_t>(e)][1]);
  }
  return c;
}

}  // namespace cubic
