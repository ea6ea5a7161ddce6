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

#include <cstddef>
#include <span>
#include <vector>

#include "cubic/layout.hpp"
#include "cubic/table.hpp"
#include "cubic/vectors.hpp"

namespace cubic {

// One butterfly of the pass of a bit: lo is the entry without the bit, hi the entry with it.
//   lo.sign <- lo.sign + 3 hi.sign    hi.sign <- lo.sign + hi.sign
//   lo.tree <- lo.tree + 2 hi.tree    hi.tree <- hi.tree + 2 lo.tree
// as lanes: with sum = l + h, lo = sum + h + (h on the sign lane), hi = sum + (l on the tree lane).
inline void butterfly(Counts& lo, Counts& hi) {
  const Int64x2 l = load(lo);
  const Int64x2 h = load(hi);
  const Int64x2 sum = l + h;
  store(lo, sum + h + (h & sign_lane));
  store(hi, sum + (l & tree_lane));
}

// The passes of every bit of a block's index (the low bits of the table's masks).
void transform_low(std::span<Counts> block,
                   common::VectorWidth width = common::VectorWidth::widest);

// The high bits are done on chunks: the columns [first, first + chunk_width) of every row,
// gathered into rows() consecutive rows of chunk_width entries (no cache-set conflicts, unlike
// the power-of-two stride of the table), then scattered back.
void gather_chunk(std::span<const Counts> table, const Layout& layout, std::size_t first,
                  std::span<Counts> chunk);
void scatter_chunk(std::span<const Counts> chunk, const Layout& layout, std::size_t first,
                   std::span<Counts> table);

// The passes of every bit of the row index of a gathered chunk (the high bits of the masks).
void transform_rows(std::span<Counts> chunk, std::size_t columns,
                    common::VectorWidth width = common::VectorWidth::widest);

// The passes of every high bit, chunk by chunk, once every block has had its low passes:
// after_chunk(chunk, first) sees each chunk fully transformed before it is scattered back.
// `chunk` is scratch storage, grown as needed. Precondition: table.size() == 2^layout.m.
template <class AfterChunk>
void transform_high(std::span<Counts> table, const Layout& layout, std::vector<Counts>& chunk,
                    common::VectorWidth width, AfterChunk&& after_chunk) {
  if (layout.high_bits == 0) return;
  if (chunk.size() < layout.chunk_size()) chunk.resize(layout.chunk_size());
  const std::span<Counts> rows = std::span(chunk).first(layout.chunk_size());
  for (std::size_t first = 0; first < layout.block_size(); first += layout.chunk_width()) {
    gather_chunk(table, layout, first, rows);
    transform_rows(rows, layout.chunk_width(), width);
    after_chunk(std::span<const Counts>(rows), first);
    scatter_chunk(rows, layout, first, table);
  }
}

}  // namespace cubic
