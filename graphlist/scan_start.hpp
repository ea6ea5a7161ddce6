// Where the scan may begin without changing its outcome: past the masks whose candidates only
// hand the smallest fraction back to its empty state, which a zero x-weight makes of nearly all.
//
// Write b for the fraction held (empty at first) and take the candidates in the scan's order.
// A candidate is taken when b is empty or 0 (min_num == 0), or when it is below b; no cross
// product wraps (filter.hpp), so "below" is the true order of the fractions, and
// every denominator is at least 1 at a mask that passes its tests.
//  - While b is empty, 0 or positive, every zero candidate is taken: 0 < b, or b is empty/0.
//  - So the first negative candidate n1 is always taken (b cannot be negative before it), and
//    from then on b is negative and only falls: no zero is taken again, and b is never 0.
//  - Let R be the last zero candidate before n1 (the last zero overall if no candidate is
//    negative). R is taken; after it b is 0, so the next candidate is taken whatever it is,
//    and from there on no zero is ever taken and b is never 0 again: the rest is a strict
//    running minimum. The winner is the first smallest candidate after R, or R itself if
//    nothing comes after it. Both n1 and R are a minimum and a maximum over candidate
//    positions, independent of the order in which the masks are visited.
//  - Hence a scan begun afresh at any mask q at or before the mask of R ends the same: it
//    sees no negative candidate before R either, so it takes R, and after R both scans hold
//    the same (min_num = 0, min_den = R's denominator) and the same winner. A failed test is
//    reported at the first failing mask F from any start at or before F.
// A zero x-weight on side s makes the kind 1 and kind 2 candidates of side s zero at every
// mask that passes its tests (their numerator is a multiple of x_weight_s z), so every mask
// before E, the first mask that fails a test or holds a negative candidate, holds a zero
// candidate, none of them negative: the mask of R is at least E - 1, and F >= E. The scan
// may then begin at E - 1 (at 0 when E = 0, and at the last mask when E does not exist). With
// both x-weights nonzero it begins at 0; the kind 2 side 1 candidate is then never zero, so b
// is nonzero at the end of every mask and the filter serves every block.
#pragma once

#include <cstddef>
#include <span>

#include "common/evaluator/graph_input.hpp"
#include "graphlist/table.hpp"

namespace graphlist {

// The first mask the scan needs to offer. Precondition: table.size() == block_count(m),
// transformed.
std::size_t scan_start(std::span<const Block> table, int m, const common::Weights& weights);

}  // namespace graphlist
