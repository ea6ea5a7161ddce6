// The weighted transform of a filled subset table, in place; afterwards the row of mask T holds
//   P  = sum over S of plain_sign(S)  * 3^|S \ T|    M  = the same with merged_sign
//   TP = sum over S of plain_tree(S)  * 2^|S ^ T|    TM = the same with merged_tree
// (no entry leaves the 32-bit bounds stated in table.hpp).
#pragma once

#include <span>

#include "graphlist/table.hpp"

namespace graphlist {

// Precondition: table.size() == block_count(m). Runs on the best Highway target of this
// processor (the same values on every target).
void transform(std::span<Block> table, int m);

}  // namespace graphlist
