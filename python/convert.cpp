// Conversion of Python values with the CPython API directly: each integer through
// operator.index (so floats and strings are refused, bools and numpy integers taken) and a
// range check that cannot wrap.
#include "python/convert.hpp"

#include <climits>
#include <cstdint>
#include <string>

namespace python_module {

namespace {

static_assert(sizeof(long long) == sizeof(std::int64_t));

// The integer `value` stands for, with `overflow` set (and the result meaningless) when it is
// outside long long. Throws TypeError for a value that is not an integer.
long long to_long_long(py::handle value, bool& overflow) {
  const auto index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
  if (!index) throw py::error_already_set();
  int over = 0;
  const long long result = PyLong_AsLongLongAndOverflow(index.ptr(), &over);
  if (result == -1 && PyErr_Occurred()) throw py::error_already_set();
  overflow = over != 0;
  return result;
}

// A list or tuple as it is, any other iterable as a new list; `what` is the TypeError's text.
py::object fast_sequence(py::handle value, const char* what) {
  if (PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr())) throw py::type_error(what);
  const auto seq = py::reinterpret_steal<py::object>(PySequence_Fast(value.ptr(), what));
  if (!seq) throw py::error_already_set();
  return seq;
}

[[noreturn]] void raise(PyObject* type, const std::string& what) {
  PyErr_SetString(type, what.c_str());
  throw py::error_already_set();
}

std::string shown(py::handle value) {
  return py::repr(value).cast<std::string>();
}

}  // namespace

common::Weights to_weights(py::handle weights) {
  const py::object seq = fast_sequence(weights, "weights: a sequence of four integers expected");
  const Py_ssize_t count = PySequence_Fast_GET_SIZE(seq.ptr());
  if (count != 4)
    raise(PyExc_ValueError, "weights: four integers expected, got " + std::to_string(count));
  PyObject** const items = PySequence_Fast_ITEMS(seq.ptr());
  std::int64_t values[4];
  for (int i = 0; i < 4; ++i) {
    bool overflow = false;
    values[i] = to_long_long(items[i], overflow);
    if (overflow)
      raise(PyExc_OverflowError, "weight " + std::to_string(i + 1) + " of 4, " + shown(items[i]) +
                                     ", is outside the signed 64-bit range");
  }
  return {values[0], values[1], values[2], values[3]};
}

void to_graph(py::handle n, py::handle edges, common::HeaderRule rule, common::Graph& graph) {
  bool overflow = false;
  const long long vertices = to_long_long(n, overflow);
  const py::object seq = fast_sequence(edges, "edges: a sequence of vertex pairs expected");
  const Py_ssize_t m = PySequence_Fast_GET_SIZE(seq.ptr());
  // A count outside int is beyond every limit; it reaches the rule as the nearest int.
  const auto clamp = [](long long v) {
    return static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
  };
  if (overflow) raise(PyExc_ValueError, "vertex count " + shown(n) + " is out of range");
  if (vertices < INT_MIN || vertices > INT_MAX)
    raise(PyExc_ValueError, "vertex count " + std::to_string(vertices) + " is out of range");
  if (const std::string refused = rule(clamp(vertices), clamp(m)); !refused.empty())
    raise(PyExc_ValueError, refused);
  // The rule accepted n and m, so both are small: n <= 14, m <= 21.
  graph.n = static_cast<int>(vertices);
  graph.edges.resize(static_cast<std::size_t>(m));
  PyObject** const items = PySequence_Fast_ITEMS(seq.ptr());
  for (Py_ssize_t e = 0; e < m; ++e) {
    const py::object pair = fast_sequence(items[e], "edges: each edge a pair of vertices");
    const Py_ssize_t size = PySequence_Fast_GET_SIZE(pair.ptr());
    if (size != 2)
      raise(PyExc_ValueError,
            "edge " + std::to_string(e) + ", " + shown(items[e]) + ", does not have two endpoints");
    PyObject** const ends = PySequence_Fast_ITEMS(pair.ptr());
    for (int side = 0; side < 2; ++side) {
      const long long v = to_long_long(ends[side], overflow);
      if (overflow || v < 0 || v >= vertices)
        raise(PyExc_ValueError, "edge " + std::to_string(e) + ", " + shown(items[e]) + ": vertex " +
                                    shown(ends[side]) + " is outside 0 to " +
                                    std::to_string(vertices - 1));
      graph.edges[static_cast<std::size_t>(e)][static_cast<std::size_t>(side)] =
          static_cast<int>(v);
    }
  }
}

}  // namespace python_module
