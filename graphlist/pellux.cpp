// pellux's evaluation of one graph: fill the subset table, transform it, scan it, write the
// line. The table and the labels are kept from graph to graph (at most 16384 rows each).
#include "graphlist/pellux.hpp"

#include <vector>

#include "graphlist/fill.hpp"
#include "graphlist/limits.hpp"
#include "graphlist/scan.hpp"
#include "graphlist/table.hpp"
#include "graphlist/transform.hpp"

namespace graphlist {

common::Outcome run_pellux(std::streambuf& in, std::ostream& out,
                           const common::RunControl& control) {
  std::vector<Quad> table;
  std::vector<std::uint64_t> labels;
  auto evaluate = [&](const common::Graph& graph, const common::Weights& weights,
                      common::WinnerFields& fields, std::string& why) {
    const int m = static_cast<int>(graph.edges.size());
    table.resize(quad_count(m));
    labels.resize(quad_count(m));
    fill(graph, table, labels);
    transform(table, m);
    Winner winner;
    if (!scan(table, m, weights, winner, why)) return false;
    write_result_line(out, winner);
    fields = winner_fields(winner);
    return true;
  };
  return common::drive(in, out, header_rule, control, evaluate);
}

}  // namespace graphlist
