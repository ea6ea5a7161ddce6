// The result classes' attributes, repr and equality.
#include "python/results.hpp"

#include <algorithm>
#include <sstream>

#include "common/evaluator/winner_value.hpp"

namespace python_module {

// Turns a stored winner, its weights and its graph into what Python sees. The graph part keeps the
// edges in a fixed array and picks names by mask bit, while the exact value is rebuilt from the
// winner's fields at each read. One template binds the attributes shared by the two result
// classes, and the binding function then adds what differs. Getters call into Python, so they need
// the GIL.
GraphEdges::GraphEdges(const common::Graph& graph, py::object names)
    : n(graph.n), m(static_cast<int>(graph.edges.size())), labels(std::move(names)) {
  // The array has room for cubic::max_edges entries and this loop does not check the size, so the
  // graph must already have passed a header rule. Entries from m on stay zero.
  for (std::size_t j = 0; j < graph.edges.size(); ++j) edges[j] = graph.edges[j];
}

// Labels are looked up with Python indexing, so a container that is too short raises Python's own
// error here, at the read, not when the result is built.
py::object GraphEdges::edge(std::size_t j) const {
  if (!labels.is_none()) return labels[py::int_(j)];
  return py::make_tuple(edges[j][0], edges[j][1]);
}

py::tuple GraphEdges::subset(std::int64_t mask) const {
  py::list chosen;
  // Stopping at m means mask bits at or above the edge count are ignored. With m = 4, mask 5
  // (binary 0101) picks edges 0 and 2.
  for (std::size_t j = 0; j < static_cast<std::size_t>(m); ++j)
    if ((mask >> j & 1) != 0) chosen.append(edge(j));
  return py::tuple(chosen);
}

py::object fraction_value(const common::Weights& weights, const common::WinnerFields& fields) {
  // The fields may come from answer bytes passed in by a Python caller, so they are checked before
  // any arithmetic. Any side other than 0 counts as side 1.
  if ((fields.side == 0 ? fields.den0 : fields.den1) < 1 || fields.kind < 0 || fields.kind > 2)
    throw py::value_error("not the line of a scan: its denominator is not positive");
  const std::string text = common::exact_value(weights, fields);
  const std::size_t slash = text.find('/');
  // Python parses the digits, so neither part is limited to 64 bits. For "-3/8" the slash is at 2:
  // part(0, 2) reads "-3" and part(3, 4) reads "8".
  const auto part = [&](std::size_t from, std::size_t to) {
    return py::reinterpret_steal<py::object>(
        PyLong_FromString(text.substr(from, to - from).c_str(), nullptr, 10));
  };
  // Imported once and deliberately never freed: a static py::object would drop its reference at
  // process exit, when the interpreter may already be gone.
  static const auto* const fraction =
      new py::object(py::module_::import("fractions").attr("Fraction"));
  return (*fraction)(part(0, slash), part(slash + 1, text.size()));
}

namespace {

py::tuple weight_tuple(const common::Weights& w) {
  return py::make_tuple(w.x_weight0, w.y_weight0, w.x_weight1, w.y_weight1);
}

template <class Result>
std::string line_of(const Result& r) {
  // The winner's type selects the write_result_line overload, so one template serves both
  // programs.
  std::ostringstream out;
  write_result_line(out, r.winner);
  return out.str();
}

template <class Result>
common::WinnerFields fields_of(const Result& r) {
  return winner_fields(r.winner);
}

// The named fields, read-only, shared by both classes; `names` in the line's order.
template <class Result, class Class>
void common_attributes(Class& c) {
  c.def_property_readonly(
       "mask", [](const Result& r) { return static_cast<std::int64_t>(r.winner.mask); },
       "The winning edge mask: bit j set when it holds edge j.")
      .def_property_readonly(
          "kind", [](const Result& r) { return static_cast<std::int64_t>(r.winner.kind); },
          "0, 1 or 2: the row of the kinds' table.")
      .def_property_readonly(
          "side", [](const Result& r) { return static_cast<std::int64_t>(r.winner.side); },
          "0: the first two weights and den0; 1: the last two and den1.")
      .def_property_readonly(
          "x", [](const Result& r) { return r.winner.x; }, "The kind's x coefficient.")
      .def_property_readonly(
          "y", [](const Result& r) { return r.winner.y; }, "The kind's y coefficient.")
      .def_property_readonly(
          "den0", [](const Result& r) { return r.winner.den0; }, "The side-0 denominator.")
      .def_property_readonly(
          "den1", [](const Result& r) { return r.winner.den1; }, "The side-1 denominator.")
      .def_property_readonly(
          "weights", [](const Result& r) { return weight_tuple(r.weights); },
          "The four weights (x_weight0, y_weight0, x_weight1, y_weight1).")
      .def_property_readonly(
          "value", [](const Result& r) { return fraction_value(r.weights, fields_of(r)); },
          "The exact value of the line, a fractions.Fraction in lowest terms:\n"
          "(x * x_weight + y * y_weight) * 2**(b + kind) / den with the side's weights and\n"
          "denominator and b the number of edges in mask.")
      .def_property_readonly(
          "edges", [](const Result& r) { return r.graph.subset(r.winner.mask); },
          "The edges of mask, in edge order, each as the graph names it.")
      .def_property_readonly(
          "line", [](const Result& r) { return line_of(r); },
          "The program's result line for the graph, newline included, byte for byte.")
      .def("__eq__",
           [](const Result& a, const Result& b) {
             // Without the m test, a graph with two edges would equal one with three that starts
             // with the same two. Labels and n take no part. The hash uses the line alone, which
             // agrees with this: equal results have equal lines.
             return line_of(a) == line_of(b) && a.weights == b.weights && a.graph.m == b.graph.m &&
                    std::equal(a.graph.edges.begin(), a.graph.edges.begin() + a.graph.m,
                               b.graph.edges.begin());
           })
      .def("__hash__", [](const Result& r) { return py::hash(py::str(line_of(r))); });
}

// `leading` goes before mask, which lets morvane show its edge first. The value is computed here
// too, so repr raises ValueError wherever fraction_value does.
template <class Result>
std::string repr_of(const Result& r, const char* name, const std::string& leading) {
  const auto& w = r.winner;
  return std::string(name) + "(" + leading + "mask=" + std::to_string(w.mask) +
         ", kind=" + std::to_string(w.kind) + ", side=" + std::to_string(w.side) +
         ", x=" + std::to_string(w.x) + ", y=" + std::to_string(w.y) +
         ", den0=" + std::to_string(w.den0) + ", den1=" + std::to_string(w.den1) + ", value=" +
         py::repr(fraction_value(r.weights, fields_of(r))).template cast<std::string>() + ")";
}

}  // namespace

void bind_results(py::module_& module) {
  py::class_<PelluxResult> pellux(module, "PelluxResult",
                                  "The result of pellux for one graph: the fields of its line\n"
                                  "(mask kind side x y den0 den1), its exact value, its edges.");
  // Result appears only inside the lambdas, so it must be named; Class is deduced.
  common_attributes<PelluxResult>(pellux);
  pellux.def("__repr__", [](const PelluxResult& r) { return repr_of(r, "PelluxResult", ""); });

  py::class_<MorvaneResult> morvane(
      module, "MorvaneResult",
      "The result of morvane for one graph: the fields of its line\n"
      "(edge mask kind side x y den0 den1), its exact value and its edges. The winning\n"
      "pair is the subsets mask and mask + 2**edge.");
  common_attributes<MorvaneResult>(morvane);
  morvane
      .def_property_readonly(
          "edge", [](const MorvaneResult& r) { return r.winner.edge; },
          "The edge k of the winning pair, its place in the graph's edge order.")
      .def_property_readonly(
          "pair_edge",
          [](const MorvaneResult& r) {
            return r.graph.edge(static_cast<std::size_t>(r.winner.edge));
          },
          "Edge k itself, the edge between the pair's two subsets.")
      .def_property_readonly(
          "upper_edges",
          [](const MorvaneResult& r) {
            // The shift binds tighter than the bitwise or. With mask 5 and edge 1 this is 5 | 2 =
            // 7, so edges 0, 1 and 2. The 64-bit one keeps the shift in the mask's width.
            return r.graph.subset(r.winner.mask | std::int64_t{1} << r.winner.edge);
          },
          "The edges of the pair's upper subset, mask + 2**edge (edges and pair_edge).")
      .def("__repr__", [](const MorvaneResult& r) {
        return repr_of(r, "MorvaneResult", "edge=" + std::to_string(r.winner.edge) + ", ");
      });
}

}  // namespace python_module
