// Input of the evaluators as nauty writes graphs (--graph6): a line for each graph, graph6,
// sparse6 or incremental sparse6 (nauty_line.hpp), with a `>>graph6<<` or `>>sparse6<<` header
// allowed in front of the first; CR LF is read as LF, and a last line may lack its LF. Without
// weights given, the first line holds the four weights, alone.
//
// A graph's position is its line's among the graph lines. Every fault stops reading: a line
// that is not one of those formats (an empty line among them), a header further down, a graph
// that the program's header rule refuses (its n and its edge count), a line longer than
// max_line bytes (longer than any graph the programs take).
#pragma once

#include <cstdint>
#include <streambuf>
#include <string>
#include <string_view>

#include "common/evaluator/graph_input.hpp"

namespace common {

class NautyInput {
 public:
  static constexpr std::size_t max_line = 4096;

  // `max_vertices`: the most the header rule can accept, so that a larger graph is refused
  // before it is decoded.
  NautyInput(std::streambuf& in, HeaderRule rule, int max_vertices,
             const ReadFailure* failure = nullptr)
      : in_(&in), rule_(rule), max_vertices_(max_vertices), failure_(failure) {}

  // The weights line; `end` only when the input is empty.
  InputStatus weights(Weights& out);

  // The next graph; `graph` must hold the graph of the line before (an incremental line
  // changes it). `end` at the end of input.
  InputStatus next(Graph& graph);

  std::int64_t position() const { return position_; }
  const std::string& fault() const { return fault_; }

  // The graph last read as a line on its own: its graph6 line as given, else (sparse6, whose
  // loops and repeated edges graph6 cannot hold, and incremental sparse6) as `n m` and its edges.
  std::string graph_line(const Graph& graph) const;

 private:
  enum class LineStatus { ok, end, failed, too_long };
  // The next line, without its LF (and a CR before it), in line_.
  LineStatus read_line();
  InputStatus fail(std::string reason);

  std::streambuf* in_;
  HeaderRule rule_;
  int max_vertices_;
  const ReadFailure* failure_;
  std::string_view line_;  // in the get area or in held_, until the next read
  std::string held_;       // a line that the get area did not hold whole
  std::int64_t position_ = 0;
  std::string fault_;
};

}  // namespace common
