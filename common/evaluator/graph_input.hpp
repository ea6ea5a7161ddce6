// Input of the two evaluators: four weights, then graphs given as a vertex count n, an edge
// count m and m endpoint pairs, all strict integer tokens (token_reader.hpp).
//
// Only a clean end, where a header or the first weight would begin, ends the input normally.
// Every other fault (malformed or out-of-range token, missing weights, a header with n but no
// m, an edge list cut short, an endpoint outside 0 ... n-1, a header the program refuses)
// stops reading at once and leaves a one-line reason for diagnostics. A read error of the
// input (told by its ReadFailure) stops it the same way, as `failed` rather than `fault`.
#pragma once

#include <cstdint>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "common/evaluator/token_reader.hpp"
#include "common/exact/edge.hpp"

namespace common {

struct Weights {
  std::int64_t x_weight0 = 0;
  std::int64_t y_weight0 = 0;
  std::int64_t x_weight1 = 0;
  std::int64_t y_weight1 = 0;

  friend bool operator==(const Weights&, const Weights&) = default;
};

struct Graph {
  int n = 0;
  std::vector<Edge> edges;  // in input order; edge j is bit j of an edge mask
};

// The graph as `n m u0 v0 u1 v1 ...` on one line (no newline), its edges in its order.
std::string edge_list_line(const Graph& graph);

// Returns why a header (n, m) is refused, or an empty string when it is accepted.
// An accepted header must guarantee 0 <= m and 1 <= n <= UF::capacity.
using HeaderRule = std::string (*)(int n, int m);

enum class InputStatus { ok, end, fault, failed };

// The four weights as the whole of `text` (a --weights argument, a weights line): true, or
// false with `why` set.
bool parse_weights(std::string_view text, Weights& out, std::string& why);

class GraphInput {
 public:
  GraphInput(std::streambuf& in, HeaderRule rule, const ReadFailure* failure = nullptr)
      : reader_(in, failure), rule_(rule) {}

  // The four weights; `end` only when the input holds nothing but white space.
  InputStatus weights(Weights& out);

  // The next graph, reusing the storage of `graph`; `end` at a clean end of input.
  InputStatus next(Graph& graph);

  // 1-based position of the graph last begun (0 before the first header).
  std::int64_t position() const { return position_; }

  // Why reading stopped with a fault.
  const std::string& fault() const { return fault_; }

  // The graph last read as a line on its own: `n m` and its edges.
  std::string graph_line(const Graph& graph) const { return edge_list_line(graph); }

 private:
  friend bool parse_weights(std::string_view text, Weights& out, std::string& why);
  // Reads one token as an `int` in [lo, hi]; on failure records a fault naming `what`.
  bool read_int(int& value, int lo, int hi, const char* what);
  InputStatus fail(std::string reason);
  // A token that could not be used: `failed` when the input failed, else a fault.
  InputStatus refuse(ReadStatus status, const std::string& what);

  TokenReader reader_;
  HeaderRule rule_;
  std::int64_t position_ = 0;
  std::string fault_;
  InputStatus stop_ = InputStatus::fault;  // how the last refusal stopped the input
};

}  // namespace common
