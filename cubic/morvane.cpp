// The per-graph pipeline of morvane and its main loop.
#include "cubic/morvane.hpp"

#include "cubic/fast_scan.hpp"
#include "cubic/fill.hpp"
#include "cubic/layout.hpp"
#include "cubic/limits.hpp"
#include "cubic/result_line.hpp"
#include "cubic/scan.hpp"
#include "cubic/spanning_edges.hpp"
#include "cubic/transform.hpp"

namespace cubic {

// Three passes over the table: fill and low-bit transform block by block; high-bit transform
// chunk by chunk (after_chunk sees each chunk fully transformed, before it goes back); and the
// caller's pass over the finished blocks.
template <class AfterChunk>
void CubicEvaluator::prepare(const common::Graph& graph, AfterChunk&& after_chunk) {
  const int m = static_cast<int>(graph.edges.size());
  // The storage only grows, so a table of each size is allocated at most once per run.
  if (storage_.size() < table_size(m)) storage_.resize(table_size(m));
  table_ = std::span(storage_).first(table_size(m));
  const Layout layout(m);
  // Every entry is written by the fill, so the storage needs no clearing between graphs.
  for (std::size_t base = 0; base < table_.size(); base += layout.block_size()) {
    const std::span<Counts> block = table_.subspan(base, layout.block_size());
    // The next block's lines are asked for, to be written, while this one is filled and
    // transformed (a hint only).
    if (base + layout.block_size() < table_.size()) {
      const Counts* next = table_.data() + base + layout.block_size();
      for (std::size_t t = 0; t < layout.block_size(); t += 64 / sizeof(Counts))
        __builtin_prefetch(next + t, 1, 2);
    }
    fill_block(graph, components_above(graph, base, layout.low_bits), layout.low_bits, block);
    transform_low(block, width_);
  }
  transform_high(table_, layout, chunk_, width_, after_chunk);
}

std::span<const Counts> CubicEvaluator::transformed(const common::Graph& graph) {
  prepare(graph, [](std::span<const Counts>, std::size_t) {});
  return table_;
}

bool CubicEvaluator::evaluate(const common::Graph& graph, const common::Weights& weights,
                              Winner& winner, std::string& why) {
  const int m = static_cast<int>(graph.edges.size());
  if (!FastScan::applies(weights)) return scan(transformed(graph), m, weights, winner, why);
  if (!every_edge_in_and_out_of_trees(graph)) {
    // Some edge fails J >= 1 or K >= 1 at all its pairs; the reason is that of the first
    // failed test in the defining order.
    why = first_failure(transformed(graph), m);
    return false;
  }
  const Layout layout(m);
  FastScan fast(layout, weights, width_);
  prepare(graph, [&](std::span<const Counts> chunk, std::size_t first) {
    if (!fast.failed()) fast.high_chunk(chunk, first);
  });
  for (std::size_t base = 0; base < table_.size() && !fast.failed(); base += layout.block_size())
    fast.low_block(table_.data() + base, base);
  if (fast.failed()) {
    why = first_failure(table_, m);
    return false;
  }
  winner = fast.winner();
  return true;
}

common::Outcome run_morvane(std::streambuf& in, std::ostream& out,
                            const common::RunControl& control) {
  return run_morvane_with(in, out, control, common::VectorWidth::widest);
}

common::Outcome run_morvane_with(std::streambuf& in, std::ostream& out,
                                 const common::RunControl& control, common::VectorWidth width) {
  CubicEvaluator evaluator(width);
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
