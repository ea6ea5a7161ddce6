// The weighted transform of a filled subset table, in place; afterwards the row of mask T holds
//   P  = sum over S of plain_sign(S)  * 3^|S \ T|    M  = the same with merged_sign
//   TP = sum over S of plain_tree(S)  * 2^|S ^ T|    TM = the same with merged_tree
// (no entry leaves the 32-bit bounds stated in table.hpp).
#pragma once

#include <span>

#include "graphlist/table.hpp"
#include "graphlist/vectors.hpp"

namespace graphlist {

// Precondition: table.size() == quad_count(m).
// Eight lanes where the processor has them unless `width` asks for four; the same values.
void transform(std::span<Quad> table, int m,
               common::VectorWidth width = common::VectorWidth::widest);

}  // namespace graphlist
