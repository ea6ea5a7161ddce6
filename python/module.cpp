// small_graph_suite._core: pellux and morvane on one graph at a time in this process, the three
// checkers, and the Highway target the kernels run. Each kernel runs with the GIL released, on
// an evaluator of its thread's own (so threads may call in at once); the target is that of the
// programs, SMALL_GRAPH_SUITE_TARGET honoured as the module is imported.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdlib>
#include <sstream>

#include "checkers/check.hpp"
#include "common/evaluator/highway_target.hpp"
#include "common/evaluator/nauty_line.hpp"
#include "cubic/morvane.hpp"
#include "cubic/spanning_edges.hpp"
#include "graphlist/limits.hpp"
#include "graphlist/pellux.hpp"
#include "python/batch.hpp"
#include "python/convert.hpp"
#include "python/results.hpp"

namespace python_module {

namespace {

// Raises small_graph_suite.FailedTest(reason).
[[noreturn]] void raise_failed_test(const std::string& reason) {
  static const auto* const failed_test =
      new py::object(py::module_::import("small_graph_suite._errors").attr("FailedTest"));
  PyErr_SetObject(failed_test->ptr(), (*failed_test)(reason).ptr());
  throw py::error_already_set();
}

// (n, edges) of the caller, into a graph of this thread.
const common::Graph& graph_of(py::handle graph, common::HeaderRule rule) {
  thread_local common::Graph converted;
  const auto pair =
      py::reinterpret_steal<py::object>(PySequence_Fast(graph.ptr(), "graph: (n, edges) expected"));
  if (!pair) throw py::error_already_set();
  if (PySequence_Fast_GET_SIZE(pair.ptr()) != 2)
    throw py::value_error("graph: (n, edges) expected, a pair");
  PyObject** const items = PySequence_Fast_ITEMS(pair.ptr());
  to_graph(items[0], items[1], rule, converted);
  return converted;
}

// pellux's note on a failed test: none, the reason stays as its evaluator gives it (morvane's
// is cubic::add_shape_note, the graph's shape).
void reason_as_given(const common::Graph&, std::string&) {}

// One program on (n, edges) of the caller: the weights, the graph by the program's header rule
// and the labels checked in that order, then the evaluation with the GIL released, on an
// evaluator of this thread's own for each program. A failed test raises FailedTest with the
// evaluator's reason and `note`'s addition to it (made without the GIL: it touches no Python).
template <class Evaluator, class Result, common::HeaderRule rule,
          void (*note)(const common::Graph&, std::string&)>
Result evaluate_one(py::handle graph, py::handle weights, py::object labels) {
  const common::Weights w = to_weights(weights);
  const common::Graph& g = graph_of(graph, rule);
  thread_local Evaluator evaluator;
  Result result{{}, w, GraphEdges(g, std::move(labels))};
  std::string why;
  bool passed = false;
  {
    py::gil_scoped_release unlocked;
    passed = evaluator.evaluate(g, w, result.winner, why);
    if (!passed) note(g, why);
  }
  if (!passed) raise_failed_test(why);
  return result;
}

constexpr auto pellux = &evaluate_one<graphlist::GraphListEvaluator, PelluxResult,
                                      graphlist::header_rule, reason_as_given>;
constexpr auto morvane =
    &evaluate_one<cubic::CubicEvaluator, MorvaneResult, cubic::header_rule, cubic::add_shape_note>;

// The kernels alone on one graph, `count` times: the work of a call without its conversions.
void pellux_repeat(py::handle graph, py::handle weights, std::int64_t count) {
  const common::Weights w = to_weights(weights);
  const common::Graph& g = graph_of(graph, graphlist::header_rule);
  thread_local graphlist::GraphListEvaluator evaluator;
  py::gil_scoped_release unlocked;
  graphlist::Winner winner;
  std::string why;
  for (std::int64_t i = 0; i < count; ++i) evaluator.evaluate(g, w, winner, why);
}

// A result from the fields of a line another process wrote for the same graph.
template <class Result, class Winner>
Result from_fields(const Winner& winner, py::handle weights, py::handle graph,
                   common::HeaderRule rule, py::object labels) {
  return Result{winner, to_weights(weights), GraphEdges(graph_of(graph, rule), std::move(labels))};
}

// The search of one checker's run: its report line's fields and the line itself.
template <checkers::Variant variant>
py::tuple report(int shared_leaf) {
  checkers::Check check{.shared_leaf = shared_leaf};
  std::ostringstream line;
  {
    py::gil_scoped_release unlocked;
    check.run<variant>(line);
  }
  return py::make_tuple(check.shared_leaf, check.best_num, check.best_den, check.graphs,
                        check.cases, check.proper_num, check.proper_den, check.best_stubs,
                        check.best_mask, line.str());
}

template <checkers::Variant variant>
py::tuple both_reports() {
  return py::make_tuple(report<variant>(0), report<variant>(1));
}

// A graph6, sparse6 or incremental sparse6 line, with or without its line end, decoded by the
// programs' one decoder; an incremental line changes the graph of the line before, which a
// NautyLines keeps.
class NautyLines {
 public:
  explicit NautyLines(int max_vertices) : max_vertices_(max_vertices) {}

  py::tuple graph(py::handle line) {
    std::string_view text;
    if (PyBytes_Check(line.ptr())) {
      text = std::string_view(PyBytes_AS_STRING(line.ptr()),
                              static_cast<std::size_t>(PyBytes_GET_SIZE(line.ptr())));
    } else if (PyUnicode_Check(line.ptr())) {
      Py_ssize_t size = 0;
      const char* data = PyUnicode_AsUTF8AndSize(line.ptr(), &size);
      if (data == nullptr) throw py::error_already_set();
      text = std::string_view(data, static_cast<std::size_t>(size));
    } else {
      throw py::type_error("a graph6 or sparse6 line is str or bytes");
    }
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.ends_with('\r')) text.remove_suffix(1);
    text = common::without_header(text);
    if (std::string why = common::decode_nauty_line(text, graph_, has_previous_, max_vertices_);
        !why.empty()) {
      has_previous_ = false;
      throw py::value_error(why);
    }
    has_previous_ = true;
    py::list edges;
    for (const common::Edge& e : graph_.edges) edges.append(py::make_tuple(e[0], e[1]));
    return py::make_tuple(graph_.n, edges);
  }

 private:
  int max_vertices_;
  common::Graph graph_;
  bool has_previous_ = false;
};

common::HeaderRule rule_of(const std::string& program) {
  if (program == "pellux") return graphlist::header_rule;
  if (program == "morvane") return cubic::header_rule;
  throw py::value_error("program: \"pellux\" or \"morvane\", not " +
                        py::repr(py::str(program)).cast<std::string>());
}

// "n u0 v0 u1 v1 ...\n" of a graph the program accepts.
py::bytes graph_text(py::handle graph, const std::string& program) {
  const common::Graph& g = graph_of(graph, rule_of(program));
  std::string text = std::to_string(g.n);
  for (const common::Edge& e : g.edges) {
    text += ' ';
    text += std::to_string(e[0]);
    text += ' ';
    text += std::to_string(e[1]);
  }
  return py::bytes(text += '\n');
}

}  // namespace

}  // namespace python_module

PYBIND11_MODULE(_core, module) {
  namespace py = pybind11;
  using namespace python_module;
  module.doc() = "The kernels of pellux, morvane and the checkers, in process.";
  if (const char* name = std::getenv(common::target_variable); name != nullptr && *name != '\0')
    if (const auto why = common::pin_highway_target(name)) throw py::import_error(*why);

  bind_results(module);
  module.def("pellux", pellux, py::arg("graph"), py::arg("weights"), py::arg("labels") = py::none(),
             "pellux on (n, edges); labels: the tuples that name the edges, or None.");
  module.def("morvane", morvane, py::arg("graph"), py::arg("weights"),
             py::arg("labels") = py::none(),
             "morvane on (n, edges); labels: the tuples that name the edges, or None.");
  module.def("pellux_repeat", &pellux_repeat, py::arg("graph"), py::arg("weights"),
             py::arg("count"), "pellux's kernels on one graph, count times, for the benchmark.");
  module.def("graph_text", &graph_text, py::arg("graph"), py::arg("program"),
             "The line \"n u0 v0 u1 v1 ...\\n\" of (n, edges), checked as the program checks it.");
  module.def(
      "checked_weights",
      [](py::handle weights) {
        const common::Weights w = to_weights(weights);
        return py::make_tuple(w.x_weight0, w.y_weight0, w.x_weight1, w.y_weight1);
      },
      "The four weights as a tuple, checked as pellux and morvane check them.");
  module.def(
      "answer_batch",
      [](const std::string& program, py::handle weights, py::bytes batch) {
        const common::Weights w = to_weights(weights);
        const std::string_view text = batch;
        std::string out;
        {
          py::gil_scoped_release unlocked;
          out = answer_batch(program, w, text);
        }
        return py::bytes(out);
      },
      "A worker's answers to a batch of graph lines (batch.hpp).");
  module.def(
      "pellux_answer",
      [](py::bytes answer, py::handle weights, py::handle graph, py::object labels) {
        std::int64_t f[7];
        if (!answer_fields(std::string_view(answer), f, 7))
          throw py::value_error("not a pellux answer");
        const graphlist::Winner w{static_cast<int>(f[0]),
                                  static_cast<int>(f[1]),
                                  static_cast<int>(f[2]),
                                  f[3],
                                  f[4],
                                  f[5],
                                  f[6]};
        return from_fields<PelluxResult>(w, weights, graph, graphlist::header_rule,
                                         std::move(labels));
      },
      "The PelluxResult of a worker's answer \"+ <line>\" for this graph.");
  module.def(
      "morvane_answer",
      [](py::bytes answer, py::handle weights, py::handle graph, py::object labels) {
        std::int64_t f[8];
        if (!answer_fields(std::string_view(answer), f, 8))
          throw py::value_error("not a morvane answer");
        const cubic::Winner w{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
        return from_fields<MorvaneResult>(w, weights, graph, cubic::header_rule, std::move(labels));
      },
      "The MorvaneResult of a worker's answer \"+ <line>\" for this graph.");
  py::class_<NautyLines>(module, "NautyLines",
                         "graph6 and sparse6 lines, one after another, into (n, edges).")
      .def(py::init([](const std::string& program) {
             rule_of(program);
             return NautyLines(program == "pellux" ? graphlist::max_vertices : cubic::max_vertices);
           }),
           py::arg("program"))
      .def("graph", &NautyLines::graph, py::arg("line"),
           "(n, edges) of the line, its edges in nauty-listg -e order.");
  module.def("sorvin", &both_reports<checkers::sorvin_variant>,
             "sorvin's two runs: for each, its report's fields and line.");
  module.def("kelmar", &both_reports<checkers::kelmar_variant>,
             "kelmar's two runs: for each, its report's fields and line.");
  module.def("dravon", &both_reports<checkers::dravon_variant>,
             "dravon's two runs: for each, its report's fields and line.");
  module.def("highway_target", &common::highway_target,
             "The Highway target the kernels run, as the programs' highway_target names it.");
  module.def("supported_targets", &common::supported_highway_targets,
             "Every target the kernels can run on this processor, best first.");
  module.def(
      "pin_target",
      [](const std::string& name) {
        if (const auto why = common::pin_highway_target(name)) throw py::value_error(*why);
      },
      "Holds the kernels to one supported target, as SMALL_GRAPH_SUITE_TARGET does.");
}
