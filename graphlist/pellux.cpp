// pellux's evaluation of one graph: fill and transform the subset table (one sweep), scan it,
// write the line. The table and the labels are kept from graph to graph (at most 16384 rows),
// and the scan's plan from the run's weights.
#include "graphlist/pellux.hpp"

#include <optional>

#include "common/evaluator/winner_value.hpp"
#include "graphlist/fill.hpp"
#include "graphlist/limits.hpp"
#include "graphlist/scan.hpp"
#include "graphlist/table.hpp"

namespace graphlist {

common::Outcome run_pellux(std::streambuf& in, std::ostream& out,
                           const common::RunControl& control) {
  SubsetTable subsets;
  std::optional<ScanPlan> plan;  // for the run's weights
  auto evaluate = [&](const common::Graph& graph, const common::Weights& weights,
                      common::WinnerFields& fields, std::string& why) {
    const int m = static_cast<int>(graph.edges.size());
    const std::span<const Block> table = subsets.fill(graph, true);
    Winner winner;
    if (!plan || plan->weights != weights) plan.emplace(weights);
    if (!scan(table, m, *plan, winner, why)) return false;
    fields = winner_fields(winner);
    write_result_line(out, winner, control.values ? common::exact_value(weights, fields) : "");
    return true;
  };
  return common::drive(in, out, header_rule, control, evaluate);
}

}  // namespace graphlist
