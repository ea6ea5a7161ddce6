// pellux's evaluation of one graph: fill the subset table, transform it, scan it, write the
// line. The table and the labels are kept from graph to graph (at most 16384 rows each).
#include "graphlist/pellux.hpp"

#include <vector>

#include "graphlist/candidate_scan.hpp"
#include "graphlist/limits.hpp"
#include "graphlist/subset_table.hpp"
#include "graphlist/table_transform.hpp"

Outcome run_pellux(std::streambuf& in, std::ostream& out) {
  std::vector<Quad> table;
  std::vector<std::uint64_t> labels;
  auto evaluate = [&](const Graph& graph, const Weights& weights, std::string& why) {
    const int m = static_cast<int>(graph.edges.size());
    table.resize(quad_count(m));
    labels.resize(quad_count(m));
    fill_subset_table(graph, table, labels);
    transform_table(table, m);
    Winner winner;
    if (!scan_candidates(table, m, weights, winner, why)) return false;
    write_result_line(out, winner);
    return true;
  };
  return drive(in, out, pellux_header_rule, evaluate);
}
