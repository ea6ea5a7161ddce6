// The weighted transform of the Counts table, in place. Afterwards entry S holds
//   sign = sum over masks T of sign(T) * 3^|T \ S|   (edges outside S weigh 3, edges in S 1)
//   tree = sum over masks T of tree(T) * 2^|T xor S| (in effect a sum over spanning trees)
// Bounds: |sign| <= sum_T 3^|T \ S| <= 4^m <= 2^42 and 0 <= tree <= 3^m < 2^34 for m <= 21,
// so the signed 64-bit arithmetic never overflows, at any stage of the passes.
//
// Two identities of the result that the scan relies on (for m >= 1):
//  - every sign is even: a sum of 2^m odd terms;
//  - tree(S) + tree(S with one bit flipped) is a multiple of 3, term by term: 2^a + 2^(a+1).
#pragma once

#include <cassert>
#include <cstddef>
#include <span>

#include "cubic/layout.hpp"
#include "cubic/table.hpp"

namespace cubic {

// One butterfly of the pass of a bit: lo is the entry without the bit, hi the entry with it.
//   lo.sign <- lo.sign + 3 hi.sign    hi.sign <- lo.sign + hi.sign
//   lo.tree <- lo.tree + 2 hi.tree    hi.tree <- hi.tree + 2 lo.tree
inline void butterfly(Counts& lo, Counts& hi) {
  const Counts l = lo;
  lo = {l.sign + 3 * hi.sign, l.tree + 2 * hi.tree};
  hi = {l.sign + hi.sign, hi.tree + 2 * l.tree};
}

// The passes of every bit of a block's index (the low bits of the table's masks).
void transform_low(std::span<Counts> block);

// The passes of every bit of the row index over `rows` rows of `width` entries from `base`,
// the rows `stride` entries apart (the high bits of the masks). Precondition: width >= 32.
void transform_rows(Counts* base, std::size_t rows, std::size_t stride, std::size_t width);

// The high-bit passes, chunk by chunk in place: the columns [first, first + chunk_width) of
// every row, once every block has had its low passes; after_chunk(first) sees each chunk fully
// transformed while it is in cache. A low pass never crosses a block and a high pass never
// crosses a column, so each pass visits its pairs with both entries already through the passes
// of every lower bit, as in the order of the definition (passes of the same bit on disjoint
// entries commute trivially). Precondition: stored.size() == layout.stored_size().
template <class AfterChunk>
void transform_high(std::span<Counts> stored, const Layout& layout, AfterChunk&& after_chunk) {
  assert(stored.size() == layout.stored_size());
  if (layout.high_bits == 0) return;
  for (std::size_t first = 0; first < layout.block_size(); first += layout.chunk_width()) {
    transform_rows(stored.data() + first, layout.rows(), layout.stride, layout.chunk_width());
    after_chunk(first);
  }
}

}  // namespace cubic
