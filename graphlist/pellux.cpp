// pellux's evaluation of one graph and its main loop: evaluate, write the line.
#include "graphlist/pellux.hpp"

#include "common/evaluator/winner_value.hpp"
#include "graphlist/limits.hpp"

namespace graphlist {

bool GraphListEvaluator::evaluate(const common::Graph& graph, const common::Weights& weights,
                                  Winner& winner, std::string& why) {
  const int m = static_cast<int>(graph.edges.size());
  const std::span<const Block> table = subsets_.fill(graph, true);
  // The plan has one bit per edge count from 0 to 14, so it depends on the weights alone and
  // serves graphs of any accepted size; only changed weights rebuild it.
  if (!plan_ || plan_->weights != weights) plan_.emplace(weights);
  return scan(table, m, *plan_, winner, why);
}

common::Outcome run_pellux(std::streambuf& in, std::ostream& out,
                           const common::RunControl& control) {
  // Declared outside the lambda so that its table and plan carry over between graphs.
  GraphListEvaluator evaluator;
  auto evaluate = [&](const common::Graph& graph, const common::Weights& weights,
                      common::WinnerFields& fields, std::string& why) {
    Winner winner;
    // A failed test returns before the write, so that graph gets no result line and the reason
    // stays in `why`.
    if (!evaluator.evaluate(graph, weights, winner, why)) return false;
    fields = winner_fields(winner);
    common::write_winner_line(out, winner, weights, fields, control.values);
    return true;
  };
  return common::drive(in, out, header_rule, control, evaluate);
}

}  // namespace graphlist
