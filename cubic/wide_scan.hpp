// The edge-pair scan in its defining order for weights beyond the fast scan's bound: there a
// numerator or a cross product may wrap modulo 2^128, the comparisons are then no order, and
// the winner depends on the order of the offers. A vector filter runs over the pairs in that
// order and passes over every vector whose candidates are all proven to lose against the
// smallest so far without any wrap (wide_filter_kernels.cpp); every other pair has its eight tests
// and its six offers made exactly, in order, as scan() makes them. Where the smallest so far is too
// large for the proof (or 0: the next candidate wins whatever it is), every pair is offered.
#pragma once

#include <string>

#include "common/evaluator/graph_input.hpp"
#include "cubic/layout.hpp"
#include "cubic/result_line.hpp"
#include "cubic/table.hpp"

namespace cubic {

// The same result as scan(): true with the winner, or false with the reason of the first failed
// test. Precondition: the planes hold the transformed table in `layout`, signs scaled.
bool wide_scan(const Planes& planes, const Layout& layout, const common::Weights& weights,
               Winner& winner, std::string& why);

}  // namespace cubic
