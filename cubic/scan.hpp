// The edge-pair scan in its defining order: edge k ascending, then mask i ascending, each
// pair's eight tests, then its six candidates offered to one SmallestFraction in the order
// (kind 0, side 0), (0, 1), (1, 0), (1, 1), (2, 0), (2, 1). Exact for every weight, including
// zero numerators (the min_num = 0 rule) and products that wrap modulo 2^128.
#pragma once

#include <span>
#include <string>

#include "common/graph_input.hpp"
#include "cubic/candidates.hpp"
#include "cubic/table.hpp"

namespace cubic {

// Returns true with the winner, or false with the reason of the first failed test.
// Precondition: table.size() == 2^m, transformed.
bool scan(std::span<const Counts> table, int m, const common::Weights& weights, Winner& winner,
          std::string& why);

// The reason of the first failed test in the defining order, or "" when every test holds.
std::string first_failure(std::span<const Counts> table, int m);

}  // namespace cubic
