// Python values in, the evaluators' graphs and weights out, with the error a Python caller
// expects for each fault: TypeError for a value of the wrong type, ValueError for a graph
// beyond the program's limits or an endpoint out of range, OverflowError for a weight outside
// the signed 64-bit range. Nothing is converted by wrapping or truncation.
#pragma once

#include <pybind11/pybind11.h>

#include "common/evaluator/graph_input.hpp"

namespace python_module {

namespace py = pybind11;

// Four integers (any sequence of them); each must fit a signed 64-bit integer.
common::Weights to_weights(py::handle weights);

// A vertex count and a sequence of edges, each a pair of vertices, into `graph` (its storage
// reused). The program's header rule decides (n, m) first, with its own words; then every
// endpoint must lie in 0 ... n - 1.
void to_graph(py::handle n, py::handle edges, common::HeaderRule rule, common::Graph& graph);

}  // namespace python_module
