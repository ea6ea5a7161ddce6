// Slow computations from the definitions, and graph families; see definitions.hpp.
#include "tests/cubic/definitions.hpp"

#include <algorithm>
#include <bit>
#include <fstream>
#include <sstream>

#include "tests/support/components_by_definition.hpp"
#include "tests/support/program_run.hpp"

namespace cubic {

int component_count(const common::Graph& graph, std::uint64_t mask) {
  return common::components_by_definition(graph.n, graph.edges, mask);
}

// Bit e of a mask stands for edge e, so m edges give 2^m entries. The empty mask leaves n
// components: with n = 4 its sign is -1 and its tree 0.
std::vector<Counts> counts_by_definition(const common::Graph& graph) {
  std::vector<Counts> table(std::size_t{1} << graph.edges.size());
  for (std::uint64_t mask = 0; mask < table.size(); ++mask) {
    const int c = component_count(graph, mask);
    table[mask].sign = c % 2 == 1 ? 1 : -1;
    // Connected with exactly n - 1 edges means no cycle, hence a spanning tree; the popcount rules
    // out connected masks with spare edges.
    table[mask].tree = c == 1 && std::popcount(mask) == graph.n - 1 ? 1 : 0;
  }
  return table;
}

namespace {

std::int64_t power(std::int64_t base, int exponent) {
  std::int64_t result = 1;
  for (int t = 0; t < exponent; ++t) result *= base;
  return result;
}

}  // namespace

std::vector<Counts> transformed_by_definition(const std::vector<Counts>& filled) {
  std::vector<Counts> out(filled.size());
  for (std::uint64_t s = 0; s < filled.size(); ++s) {
    for (std::uint64_t t = 0; t < filled.size(); ++t) {
      // With s = 01 and t = 11, t has one edge outside s, so the sign weighs 3 and the tree 2.
      // Swapped, the sign weighs 1 but the tree still 2, since xor counts differences both ways.
      out[s].sign += filled[t].sign * power(3, std::popcount(t & ~s));
      out[s].tree += filled[t].tree * power(2, std::popcount(t ^ s));
    }
  }
  return out;
}

PairSums pair_sums_by_definition(const std::vector<Counts>& filled, int k, std::uint64_t i) {
  const std::uint64_t bit = std::uint64_t{1} << k;
  PairSums sums{0, 0, 0, 0};
  for (std::uint64_t t = 0; t < filled.size(); ++t) {
    // Clearing bit k keeps edge k out of both exponents. This needs bit k of i to be clear too, or
    // each tree term would double.
    const std::uint64_t rest = t & ~bit;
    const std::int64_t sign = filled[t].sign * power(3, std::popcount(rest & ~i));
    const std::int64_t tree = filled[t].tree * power(2, std::popcount(rest ^ i));
    if ((t & bit) == 0) {
      sums.a += sign;
      sums.j += tree;
    } else {
      sums.b += sign;
      sums.k += tree;
    }
  }
  return sums;
}

bool bridgeless(const common::Graph& graph) {
  const std::uint64_t all = (std::uint64_t{1} << graph.edges.size()) - 1;
  if (component_count(graph, all) != 1) return false;
  for (std::size_t e = 0; e < graph.edges.size(); ++e) {
    // Removing a loop never disconnects the graph, so the component test below would let it
    // through.
    if (graph.edges[e][0] == graph.edges[e][1]) return false;
    if (component_count(graph, all & ~(std::uint64_t{1} << e)) != 1) return false;
  }
  return true;
}

common::Graph random_multigraph(int n, std::mt19937_64& rng) {
  std::uniform_int_distribution<int> vertex(0, n - 1);
  common::Graph g{n, {}};
  for (int e = 0; e < n + n / 2; ++e) g.edges.push_back({vertex(rng), vertex(rng)});
  return g;
}

common::Graph random_bridgeless(int n, std::mt19937_64& rng) {
  std::vector<int> slots;
  for (int v = 0; v < n; ++v) {
    // The slot total must be even to pair off: n = 7 gives 2 + 6 * 3 = 20 slots, so 10 edges,
    // again n + n / 2.
    for (int d = 0; d < (n % 2 == 1 && v == 0 ? 2 : 3); ++d) slots.push_back(v);
  }
  // Ends only on a bridgeless pairing, so n must be at least 2: a lone vertex could only pair with
  // itself.
  for (;;) {
    std::shuffle(slots.begin(), slots.end(), rng);
    common::Graph g{n, {}};
    for (std::size_t s = 0; s + 1 < slots.size(); s += 2)
      g.edges.push_back({slots[s], slots[s + 1]});
    if (bridgeless(g)) return g;
  }
}

std::string input_text(const std::string& weights, const std::vector<common::Graph>& graphs) {
  std::ostringstream text;
  text << weights << "\n";
  for (const common::Graph& g : graphs) {
    text << g.n << ' ' << g.edges.size() << '\n';
    for (const auto& [a, b] : g.edges) text << a << ' ' << b << "  ";
    text << '\n';
  }
  return text.str();
}

namespace {

std::vector<common::Graph> parse_graphs(std::istream& in) {
  std::vector<common::Graph> graphs;
  int n = 0;
  std::size_t m = 0;
  // The next n and m are read until that fails, so an empty stream gives no graphs.
  while (in >> n >> m) {
    common::Graph g{n, std::vector<common::Edge>(m)};
    for (auto& [a, b] : g.edges) in >> a >> b;
    graphs.push_back(g);
  }
  return graphs;
}

}  // namespace

std::vector<common::Graph> nauty_graphs(const std::string& pipeline) {
  std::istringstream in(common::run_shell(pipeline).out);
  return parse_graphs(in);
}

// A file that can't be opened fails the first read and gives an empty list, not an error.
std::vector<common::Graph> read_graphs(const std::string& path) {
  std::ifstream in(path);
  return parse_graphs(in);
}

}  // namespace cubic
