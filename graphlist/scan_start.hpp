// Where the scan may begin without changing its outcome: past the masks whose candidates only
// hand the smallest fraction back to its empty state, which a zero x-weight makes of nearly all.
//
// By the rule of zero numerators (common/exact/smallest_fraction.hpp: no cross product wraps,
// filter.hpp, and every denominator is at least 1 at a mask that passes its tests), a scan
// begun afresh at any mask at or before the mask of R ends as the whole scan does, R being the
// last zero candidate before the first negative one (the last zero overall if none is
// negative). A failed test is reported at the first failing mask F from any start at or
// before F.
// A zero x-weight on side s makes the kind 1 and kind 2 candidates of side s zero at every
// mask that passes its tests (their numerator is a multiple of x_weight_s z), so every mask
// before E, the first mask that fails a test or holds a negative candidate, holds a zero
// candidate, none of them negative: the mask of R is at least E - 1, and F >= E. The scan
// may then begin at E - 1 (at 0 when E = 0, and at the last mask when E does not exist). With
// both x-weights nonzero it begins at 0; the kind 2 side 1 candidate is then never zero, so the
// fraction held is nonzero at the end of every mask and the filter serves every block.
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
