// The two signed subset tables of one graph, indexed by chord mask (bit p - 4 = chord p).
//
// For every set A of entries of `edges`, with c(A) its component count on vertices
// 0..vertices-1 and c'(A) the count once 0 and 1 are identified, and sign(c) = +1 for odd c,
// -1 for even: plain_sums[k] is the sum over the sets whose chords are exactly mask k of
// sign(c(A)) * 3^(base edges in A), and merged_sums[k] the same with c'(A).
// Each entry is at most 16 * 81 * 2^(chords) in magnitude.
#pragma once

#include <cstdint>
#include <span>

#include "checkers/check.hpp"

namespace checkers {

// Preconditions: the domain of require_evaluate_domain; both spans have 2^(m - 4) entries,
// all zero.
void fill_subset_tables(int vertices, const EdgeList& edges, std::span<std::int64_t> plain_sums,
                        std::span<std::int64_t> merged_sums);

}  // namespace checkers
