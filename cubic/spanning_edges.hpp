// Whether every edge lies in some spanning tree and outside some other: the graph is
// connected, has no loop, and stays connected without any one edge (no bridge).
//
// At a mask pair of edge k, J sums 2^(...) >= 1 over the spanning trees without k and K over
// those with k, so J >= 1 and K >= 1 hold at every mask of k exactly when this holds for k:
// the fast scan checks the two tests once per graph here instead of once per pair.
#pragma once

#include <cstddef>
#include <string>

#include "common/evaluator/graph_input.hpp"
#include "cubic/components.hpp"

namespace cubic {

inline bool connected_without(const common::Graph& graph, std::size_t skipped) {
  Components c = Components::alone(graph.n);
  for (std::size_t e = 0; e < graph.edges.size(); ++e)
    if (e != skipped) c.join(graph.edges[e][0], graph.edges[e][1]);
  return c.count == 1;
}

inline bool every_edge_in_and_out_of_trees(const common::Graph& graph) {
  if (!connected_without(graph, graph.edges.size())) return false;
  for (std::size_t e = 0; e < graph.edges.size(); ++e) {
    if (graph.edges[e][0] == graph.edges[e][1] || !connected_without(graph, e)) return false;
  }
  return true;
}

// What lies behind a failed test when the graph's shape alone dooms it, for diagnostics:
// " (and the graph is disconnected)", the first loop or the first bridge; empty otherwise.
inline std::string shape_note_of(const common::Graph& graph) {
  if (!connected_without(graph, graph.edges.size())) return " (and the graph is disconnected)";
  for (std::size_t e = 0; e < graph.edges.size(); ++e) {
    const std::string edge = "edge " + std::to_string(e);
    if (graph.edges[e][0] == graph.edges[e][1])
      return " (and " + edge + " is a loop: it lies in no spanning tree)";
    if (!connected_without(graph, e))
      return " (and " + edge + " is a bridge: it lies in every spanning tree)";
  }
  return {};
}

// Appends the shape note to the reason of a failed test, unless the reason already speaks of
// spanning trees (the tests J >= 1 and K >= 1 name the disconnection, bridge or loop).
inline void add_shape_note(const common::Graph& graph, std::string& why) {
  if (why.find("spanning tree") == std::string::npos) why += shape_note_of(graph);
}

}  // namespace cubic
