// The per-graph pipeline of morvane and its main loop.
#include "cubic/morvane.hpp"

#include "cubic/fast_scan.hpp"
#include "cubic/fill.hpp"
#include "cubic/limits.hpp"
#include "cubic/result_line.hpp"
#include "cubic/scan.hpp"
#include "cubic/spanning_edges.hpp"
#include "cubic/transform.hpp"

namespace cubic {

// Two passes over the stored table, then the caller's: fill and low-bit transform row by row;
// high-bit transform chunk by chunk in place (after_chunk sees each chunk fully transformed,
// while it is in cache); and the caller's pass over the finished rows.
template <class AfterChunk>
Layout CubicEvaluator::prepare(const common::Graph& graph, AfterChunk&& after_chunk) {
  const Layout layout = Layout::padded(static_cast<int>(graph.edges.size()));
  // The storage only grows, so a table of each size is allocated at most once per run.
  if (storage_.size() < layout.stored_size()) storage_.resize(layout.stored_size());
  stored_ = std::span(storage_).first(layout.stored_size());
  // Every entry is written by the fill, so the storage needs no clearing between graphs.
  for (std::size_t row = 0; row < layout.rows(); ++row) {
    const std::span<Counts> block = stored_.subspan(row * layout.stride, layout.block_size());
    // The next row's lines are asked for, to be written, while this one is filled and
    // transformed (a hint only).
    if (row + 1 < layout.rows()) {
      const Counts* next = block.data() + layout.stride;
      for (std::size_t t = 0; t < layout.block_size(); t += 64 / sizeof(Counts))
        __builtin_prefetch(next + t, 1, 2);
    }
    fill_block(graph, components_above(graph, row << layout.low_bits, layout.low_bits),
               layout.low_bits, block);
    transform_low(block);
  }
  transform_high(stored_, layout, after_chunk);
  return layout;
}

std::vector<Counts> CubicEvaluator::transformed(const common::Graph& graph) {
  const Layout layout = prepare(graph, [](std::size_t) {});
  std::vector<Counts> table(table_size(layout.m));
  for (std::size_t mask = 0; mask < table.size(); ++mask) table[mask] = stored_[layout.index(mask)];
  return table;
}

const ScanPlan& CubicEvaluator::plan_for(const common::Weights& w) {
  if (planned_for_ != w) {
    plan_ = ScanPlan::of(w);
    planned_for_ = w;
  }
  return plan_;
}

bool CubicEvaluator::evaluate(const common::Graph& graph, const common::Weights& weights,
                              Winner& winner, std::string& why) {
  const int m = static_cast<int>(graph.edges.size());
  const auto nothing = [](std::size_t) {};
  const ScanPlan& plan = plan_for(weights);
  if (!fast_scan_applies(weights, m, plan)) {
    const Layout layout = prepare(graph, nothing);
    return scan(stored_, layout, weights, winner, why);
  }
  if (!every_edge_in_and_out_of_trees(graph)) {
    // Some edge fails J >= 1 or K >= 1 at all its pairs; the reason is that of the first
    // failed test in the defining order.
    const Layout layout = prepare(graph, nothing);
    why = first_failure(stored_, layout);
    return false;
  }
  const Layout layout = Layout::padded(m);
  FastScan fast(layout, weights, plan);
  prepare(graph, [&](std::size_t first) {
    if (!fast.failed()) fast.high_chunk(stored_.data(), first);
  });
  for (std::size_t row = 0; row < layout.rows() && !fast.failed(); ++row)
    fast.low_block(stored_.data() + row * layout.stride, row << layout.low_bits);
  if (fast.failed()) {
    why = first_failure(stored_, layout);
    return false;
  }
  switch (fast.result()) {
    case FastScan::Result::found:
      winner = fast.winner();
      return true;
    case FastScan::Result::last_pair:
      winner = last_pair_winner(stored_, layout, weights);
      return true;
    case FastScan::Result::exact:
      break;
  }
  return scan(stored_, layout, weights, winner, why);
}

common::Outcome run_morvane(std::streambuf& in, std::ostream& out,
                            const common::RunControl& control) {
  CubicEvaluator evaluator;
  return common::drive(in, out, header_rule, control,
                       [&](const common::Graph& graph, const common::Weights& weights,
                           common::WinnerFields& fields, std::string& why) {
                         Winner winner;
                         if (!evaluator.evaluate(graph, weights, winner, why)) {
                           add_shape_note(graph, why);
                           return false;
                         }
                         write_result_line(out, winner);
                         fields = winner_fields(winner);
                         return true;
                       });
}

}  // namespace cubic
