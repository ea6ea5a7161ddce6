// The result objects of the module: a winner with the weights and the graph it was found for,
// from which every field, the exact value, the winning edges and the program's line follow.
// Immutable: every attribute is read-only and computed from these when it is read, so that a
// call pays for none it does not read.
#pragma once

#include <pybind11/pybind11.h>

#include <array>
#include <cstdint>
#include <string>

#include "common/evaluator/graph_input.hpp"
#include "cubic/limits.hpp"
#include "cubic/result_line.hpp"
#include "graphlist/result_line.hpp"

namespace python_module {

namespace py = pybind11;

// The edges of an evaluated graph, in the order given, and the tuples that name them to the
// caller (a networkx graph's edges in its own node labels), or None to name each by its two
// vertex numbers. At most 21 edges (morvane's limit, above pellux's 14).
struct GraphEdges {
  int n = 0;
  int m = 0;
  std::array<common::Edge, cubic::max_edges> edges{};
  py::object labels;

  GraphEdges() = default;
  GraphEdges(const common::Graph& graph, py::object names);
  // The name of edge j. Precondition: 0 <= j < m.
  py::object edge(std::size_t j) const;
  // The names of the edges whose bits `mask` sets, in edge order.
  py::tuple subset(std::int64_t mask) const;
};

struct PelluxResult {
  graphlist::Winner winner;
  common::Weights weights;
  GraphEdges graph;
};

struct MorvaneResult {
  cubic::Winner winner;
  common::Weights weights;
  GraphEdges graph;
};

// fractions.Fraction of the line's exact value, from the one routine --values and --summary
// use. Raises
// ValueError when the side's denominator is not positive (no scan writes such a line).
py::object fraction_value(const common::Weights& weights, const common::WinnerFields& fields);

// Both result classes in the module.
void bind_results(py::module_& module);

}  // namespace python_module
