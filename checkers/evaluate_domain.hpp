// The inputs Check::evaluate accepts, and the exceptions that reject the rest before any
// table or union-find entry is touched. Nothing catches them, so a violation terminates.
#pragma once

#include <cstddef>

#include "checkers/check.hpp"

namespace checkers {

// 4 base edges plus at most 30 chords: the chord-mask table of 2^30 entries is the largest
// whose size is a positive 32-bit int. 35 edges would need 2^31.
inline constexpr std::size_t min_evaluate_edges = 4;
inline constexpr std::size_t max_evaluate_edges = 34;

// Throws std::length_error for fewer than 4 or more than 34 edges, std::out_of_range for a
// vertex count outside 0..16 or an endpoint outside 0..15 (the 16 links of UF).
void require_evaluate_domain(int vertices, const EdgeList& edges);

}  // namespace checkers
