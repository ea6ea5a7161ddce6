// The inputs Check::evaluate accepts, and the exceptions that reject the rest before any
// table or union-find entry is touched. Nothing catches them, so a violation terminates.
#pragma once

#include <cstddef>

#include "checkers/check.hpp"

namespace checkers {

// 4 base edges plus at most 11 chords. 15 is the largest edge count at which the ratio
// comparisons of the scan provably stay within signed 64 bits (proof in evaluate.cpp); at 16
// two graphs scored into one record can overflow. The search passes at most 12.
inline constexpr std::size_t min_evaluate_edges = 4;
inline constexpr std::size_t max_evaluate_edges = 15;

// Throws std::length_error for fewer than 4 or more than 15 edges, std::out_of_range for a
// vertex count outside 0..16 or an endpoint outside 0..15 (the 16 links of UF).
void require_evaluate_domain(int vertices, const EdgeList& edges);

}  // namespace checkers
