// The edge-pair scan in its defining order: edge k ascending, then mask i ascending, each
// pair's eight tests, then its six candidates offered to one SmallestFraction in the order
// (kind 0, side 0), (0, 1), (1, 0), (1, 1), (2, 0), (2, 1). Exact for every weight, including
// zero numerators (the min_num = 0 rule) and products that wrap modulo 2^128.
#pragma once

#include <string>

#include "common/evaluator/graph_input.hpp"
#include "common/exact/smallest_fraction.hpp"
#include "cubic/candidates.hpp"
#include "cubic/layout.hpp"
#include "cubic/table.hpp"

namespace cubic {

// Returns true with the winner, or false with the reason of the first failed test.
// Precondition: the planes hold the transformed table in `layout`.
bool scan(const Planes& planes, const Layout& layout, const common::Weights& weights,
          Winner& winner, std::string& why);

// The reason of the first failed test in the defining order, or "" when every test holds.
std::string first_failure(const Planes& planes, const Layout& layout);

// Offers the six candidates of the pair (k, i) with quantities q, in the defining order.
void offer_pair(const PairQuantities& q, int k, std::size_t i, const common::Weights& weights,
                common::SmallestFraction& smallest, Winner& winner);

// The winner of the last pair (edge m - 1, mask 2^(m-1) - 1) alone, its candidates offered
// from a fresh SmallestFraction. Precondition: m >= 1 and that pair passes its tests.
Winner last_pair_winner(const Planes& planes, const Layout& layout, const common::Weights& weights);

}  // namespace cubic
