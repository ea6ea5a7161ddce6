// Filling the subset table, and transforming it in the same sweep.
//
// Components. The label of a vertex is the smallest vertex of its component, one byte per
// vertex and mask, a row of bytes per vertex over all masks (so a vector holds one vertex's
// labels at consecutive masks); vertex 0 is always labelled 0. Adding edge (a, b) to a mask:
// with lo and hi the smaller and larger of the labels of a and b, every label hi becomes lo
// (nothing changes when a and b already share a component). Masks 2^e .. 2^(e+1) - 1 are the
// masks 0 .. 2^e - 1 plus edge e, so a whole run of masks gets the same edge: each vector is
// one comparison and one select per vertex. The first vector of masks is built in place, lane
// by lane adding the edges of its lane's bits. Beside the labels each mask counts the edges
// that closed a cycle (a and b already joined, a loop included), cyc; with b edges,
// c = n - b + cyc components, and:
//   plain_sign  = +1 if c is odd, else -1,
//   merged_sign = +1 if c' is odd, else -1, where c' = c - 1 unless 0 and 1 are joined,
//   plain_tree  = [cyc = 0 and b = n - 1] (then c = 1),
//   merged_tree = [cyc = 0, 0 and 1 apart and b = n - 2] (then c = 2 and c' = 1; joined,
//                 c' = 1 would need b >= n - 1).
//
// Rows and the first passes. The rows of a run of masks are computed in byte lanes, one
// vector per column, where the passes of mask bits 0, 1 and 2 pair lanes of the same vector
// (a byte shuffle each) and stay exact in 8 bits (|sign sums| <= 4^3, tree sums <= 3^3). Then
// they are widened to 32 bits, eight blocks at a time, and the passes of block bits 0, 1 and 2
// (mask bits 3, 4, 5) are done in registers before the blocks are stored. The rest of the
// transform runs over chunks of 2^9 masks while they are in first-level cache, then over the
// whole table (butterflies-inl.hpp). The labels of a chunk are made just before its rows.
//
// On the portable target (one lane a vector) the labels go eight masks to a 64-bit word and
// the rows straight into the blocks. The passes take the values to the last bit on every
// target: integer sums are exact in any order (table.hpp).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "graphlist/fill_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/exact/popcount.hpp"
#include "graphlist/butterflies-inl.hpp"
#include "graphlist/fill.hpp"
#include "graphlist/limits.hpp"

#ifndef GRAPHLIST_FILL_LANE_COUNTS
#define GRAPHLIST_FILL_LANE_COUNTS
namespace graphlist {
// The edge count of each mask below 64, for the lanes of a run.
alignas(64) constexpr std::array<std::uint8_t, 64> lane_popcounts = [] {
  std::array<std::uint8_t, 64> counts{};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    counts[i] = static_cast<std::uint8_t>(common::popcount24(i));
  }
  return counts;
}();
}  // namespace graphlist
#endif

HWY_BEFORE_NAMESPACE();
namespace graphlist::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

// Byte vectors over consecutive masks: at most 64 lanes, so a run of 64 masks is whole vectors.
using DU8 = hn::CappedTag<std::uint8_t, 64>;
using VU8 = hn::Vec<DU8>;

// Masks per chunk (labels, rows and the passes of its bits made while it is in cache), and per
// group (eight blocks, whose block bits are passed in registers).
constexpr int chunk_bits = 9;
constexpr int group_bits = 6;
constexpr std::size_t group_masks = std::size_t{1} << group_bits;

constexpr std::size_t cycle_row = max_vertices;  // the row of cycle counts

// Labels are kept in tiles of 64 masks: the tile holds the 64 bytes of each row in turn, so
// that the rows of a run of masks share a few cache lines instead of eleven far apart.
constexpr std::size_t tile_masks = 64;
constexpr std::size_t tile_bytes = SubsetTable::label_rows * tile_masks;

struct Labels {
  std::uint8_t* base;
  int n;
  int m;
  const common::Edge* edges;

  // Edge e of the graph; past its m edges, a loop at vertex 0 (the padding of a table of
  // fewer than 8 masks, on a target with fewer lanes than that).
  common::Edge edge(int e) const { return e < m ? edges[e] : common::Edge{0, 0}; }

  // The byte of row v at `mask`; the bytes of masks up to the end of its tile follow it.
  std::uint8_t* at(std::size_t v, std::size_t mask) const {
    return base + mask / tile_masks * tile_bytes + v * tile_masks + mask % tile_masks;
  }
};

// Masks dst .. dst + count - 1 are masks src .. src + count - 1 plus edge (a, b). Precondition:
// count is a multiple of the lane count.
#if HWY_TARGET == HWY_SCALAR
// One lane per vector: the same, eight masks to a 64-bit word, byte by byte within it (labels
// and counts are below 128, so no byte borrows from the next).
namespace swar {
constexpr std::uint64_t ones = 0x0101'0101'0101'0101;
constexpr std::uint64_t low7 = 0x7f7f'7f7f'7f7f'7f7f;
constexpr std::uint64_t high = 0x8080'8080'8080'8080;

// 0xff in the bytes where x and y are equal.
inline std::uint64_t equal(std::uint64_t x, std::uint64_t y) {
  const std::uint64_t differ = x ^ y;
  return ((~(((differ & low7) + low7) | differ) & high) >> 7) * 0xff;
}

// 0xff in the bytes where x >= y.
inline std::uint64_t at_least(std::uint64_t x, std::uint64_t y) {
  return ((((x | high) - y) & high) >> 7) * 0xff;
}

inline std::uint64_t load(const std::uint8_t* p) {
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  return x;
}

inline void store(std::uint64_t x, std::uint8_t* p) {
  std::memcpy(p, &x, sizeof x);
}
}  // namespace swar
#endif

HWY_INLINE void add_edge(const Labels& labels, int a, int b, std::size_t src, std::size_t dst,
                         std::size_t count) {
#if HWY_TARGET == HWY_SCALAR
  if (count % 8 == 0) {
    const std::size_t n = static_cast<std::size_t>(labels.n);
    for (std::size_t i = 0; i < count; i += 8) {
      const std::uint8_t* const from = labels.at(0, src + i);
      std::uint8_t* const to = labels.at(0, dst + i);
      const std::uint64_t la = swar::load(from + static_cast<std::size_t>(a) * tile_masks);
      const std::uint64_t lb = swar::load(from + static_cast<std::size_t>(b) * tile_masks);
      const std::uint64_t a_not_below = swar::at_least(la, lb);
      const std::uint64_t lo = (la & ~a_not_below) | (lb & a_not_below);
      const std::uint64_t hi = (lb & ~a_not_below) | (la & a_not_below);
      constexpr std::size_t cycles = cycle_row * tile_masks;
      swar::store(swar::load(from + cycles) + (swar::equal(la, lb) & swar::ones), to + cycles);
      for (std::size_t v = 1; v < n; ++v) {
        const std::uint64_t x = swar::load(from + v * tile_masks);
        const std::uint64_t relabel = swar::equal(x, hi);
        swar::store((x & ~relabel) | (lo & relabel), to + v * tile_masks);
      }
    }
    return;
  }
#endif
  const DU8 d;
  const std::size_t lanes = hn::Lanes(d);
  const std::size_t n = static_cast<std::size_t>(labels.n);
  for (std::size_t i = 0; i < count; i += lanes) {
    const std::uint8_t* const from = labels.at(0, src + i);
    std::uint8_t* const to = labels.at(0, dst + i);
    const VU8 la = hn::LoadU(d, from + static_cast<std::size_t>(a) * tile_masks);
    const VU8 lb = hn::LoadU(d, from + static_cast<std::size_t>(b) * tile_masks);
    const VU8 lo = hn::Min(la, lb);
    const VU8 hi = hn::Max(la, lb);
    // A joined pair closes a cycle: the mask's all-ones lane is -1, subtracted.
    const VU8 closed = hn::VecFromMask(d, hn::Eq(la, lb));
    constexpr std::size_t cycles = cycle_row * tile_masks;
    hn::StoreU(hn::Sub(hn::LoadU(d, from + cycles), closed), d, to + cycles);
    for (std::size_t v = 1; v < n; ++v) {
      const VU8 x = hn::LoadU(d, from + v * tile_masks);
      hn::StoreU(hn::IfThenElse(hn::Eq(x, hi), lo, x), d, to + v * tile_masks);
    }
  }
}

// The first vector of masks, 0 .. lanes - 1: every vertex alone, then in lane i the edges of
// the bits of i, lowest first (lanes from 2^m on, padding, get those below m only).
HWY_INLINE void first_masks(const Labels& labels) {
  const DU8 d;
  const std::size_t lanes = hn::Lanes(d);
  const VU8 lane = hn::Iota(d, 0);
  for (std::size_t v = 1; v < static_cast<std::size_t>(labels.n); ++v) {
    hn::StoreU(hn::Set(d, static_cast<std::uint8_t>(v)), d, labels.at(v, 0));
  }
  VU8 cycles = hn::Zero(d);
  const int edges = std::min(labels.m, std::countr_zero(lanes));
  for (int e = 0; e < edges; ++e) {
    const common::Edge edge = labels.edges[e];
    const auto has_edge =
        hn::Ne(hn::And(lane, hn::Set(d, static_cast<std::uint8_t>(1u << e))), hn::Zero(d));
    const VU8 la = hn::LoadU(d, labels.at(static_cast<std::size_t>(edge[0]), 0));
    const VU8 lb = hn::LoadU(d, labels.at(static_cast<std::size_t>(edge[1]), 0));
    const VU8 lo = hn::Min(la, lb);
    // Lanes without the edge relabel lo as lo: no change.
    const VU8 hi = hn::IfThenElse(has_edge, hn::Max(la, lb), lo);
    cycles = hn::Sub(cycles, hn::VecFromMask(d, hn::And(has_edge, hn::Eq(la, lb))));
    for (std::size_t v = 1; v < static_cast<std::size_t>(labels.n); ++v) {
      std::uint8_t* const row = labels.at(v, 0);
      const VU8 x = hn::LoadU(d, row);
      hn::StoreU(hn::IfThenElse(hn::Eq(x, hi), lo, x), d, row);
    }
  }
  hn::StoreU(cycles, d, labels.at(cycle_row, 0));
}

// The labels of the masks of chunk `chunk` (of 2^bits masks, at least a vector of them) from
// those of the chunks before it; chunk 0 has `first` masks (2^bits, or more when the table is
// padded).
HWY_INLINE void chunk_labels(const Labels& labels, std::size_t chunk, int bits, std::size_t first) {
  const std::size_t size = std::size_t{1} << bits;
  if (chunk == 0) {
    first_masks(labels);
    for (std::size_t half = hn::Lanes(DU8()); half < first; half *= 2) {
      const common::Edge edge = labels.edge(std::countr_zero(half));
      add_edge(labels, edge[0], edge[1], 0, half, half);
    }
    return;
  }
  const std::size_t top = std::bit_floor(chunk);
  const common::Edge edge = labels.edge(bits + std::countr_zero(top));
  add_edge(labels, edge[0], edge[1], (chunk - top) * size, chunk * size, size);
}

// Signed bytes of a run of masks, column by column (at most 64 masks).
struct ColumnBytes {
  HWY_ALIGN std::int8_t column[4][group_masks];
};
static_assert(hn::MaxLanes(DU8()) <= group_masks && group_masks <= lane_popcounts.size(),
              "a vector of masks fits a run's columns and the lanes' edge counts");

#if HWY_TARGET == HWY_SCALAR
// One lane per vector: the rows of masks first .. first + count - 1 (a multiple of 8 of them)
// eight masks at a time, their bytes in a word (swar), straight into their block; then the
// passes of the bits below `lane_bits` within each block.
HWY_INLINE void scalar_rows(const Labels& labels, std::size_t first, std::size_t count,
                            int lane_bits, Block* out) {
  using swar::ones;
  const auto n = static_cast<std::uint64_t>(labels.n);
  constexpr std::uint64_t lane_edges = 0x0302'0201'0201'0100;  // popcounts of lanes 7 .. 0
  for (std::size_t k = 0; k < count / block_masks; ++k) {
    const std::size_t at = first + k * block_masks;
    const std::uint64_t cycles = swar::load(labels.at(cycle_row, at));
    const std::uint64_t joined = swar::equal(swar::load(labels.at(1, at)), 0) & ones;
    const std::uint64_t b = lane_edges + static_cast<std::uint64_t>(common::popcount24(at)) * ones;
    // c = n - b + cyc has the parity of n + b + cyc; c' flips it unless 0 and 1 are joined.
    const std::uint64_t odd = (n * ones + b + cycles) & ones;
    const std::uint64_t merged_odd = odd ^ ones ^ joined;
    const std::uint64_t acyclic = swar::equal(cycles, 0) & ones;
    const std::uint64_t tree = swar::equal(b, (n - 1) * ones) & acyclic;
    const std::uint64_t merged_tree = swar::equal(b, (n - 2) * ones) & acyclic & ~joined;
    // Each column's eight entries in registers: the lanes from its word, then the passes.
    const std::uint64_t words[4] = {odd, merged_odd, tree, merged_tree};
    for (std::size_t col = 0; col < 4; ++col) {
      std::int32_t x[block_masks];
#pragma GCC unroll 8
      for (std::size_t lane = 0; lane < block_masks; ++lane) {
        const auto bit = static_cast<std::int32_t>(words[col] >> (8 * lane) & 1);
        x[lane] = col < 2 ? 2 * bit - 1 : bit;
      }
      // Bit by bit, each a fixed pattern of pairs.
      auto pass = [&](auto bit) {
#pragma GCC unroll 8
        for (std::size_t lo = 0; lo < block_masks; ++lo) {
          if ((lo & bit) != 0) continue;
          const std::int32_t p = x[lo];
          const std::int32_t q = x[lo | bit];
          x[lo] = col < 2 ? p + 3 * q : p + 2 * q;
          x[lo | bit] = col < 2 ? p + q : 2 * p + q;
        }
      };
      if (lane_bits > 0) pass(std::integral_constant<std::size_t, 1>());
      if (lane_bits > 1) pass(std::integral_constant<std::size_t, 2>());
      if (lane_bits > 2) pass(std::integral_constant<std::size_t, 4>());
      std::copy(x, x + block_masks, out[k][col].begin());
    }
  }
}
#else
// One pass of mask bit `bit` (below 8) over the byte lanes of one column.
template <bool sign>
HWY_INLINE VU8 lane_pass(VU8 x, VU8 partner_index, VU8 lo) {
  const VU8 partner = hn::TableLookupBytes(x, partner_index);
  const VU8 twice = hn::Add(partner, partner);
  if constexpr (sign) {
    return hn::Add(hn::Add(x, partner), hn::And(lo, twice));  // lo + 3 hi, or lo + hi
  } else {
    return hn::Add(x, twice);  // lo + 2 hi, or 2 lo + hi
  }
}

// The rows of masks first .. first + count - 1 (whole vectors, or one vector when the table is
// smaller), then the passes of the mask bits below `lane_bits`, into `out`.
HWY_INLINE void group_rows(const Labels& labels, std::size_t first, std::size_t count,
                           int lane_bits, ColumnBytes& out) {
  const DU8 d;
  const hn::Repartition<std::int8_t, DU8> di;
  const std::size_t lanes = hn::Lanes(d);
  const VU8 one = hn::Set(d, 1);
  const VU8 n = hn::Set(d, static_cast<std::uint8_t>(labels.n));
  const VU8 tree_edges = hn::Set(d, static_cast<std::uint8_t>(labels.n - 1));
  const VU8 merged_tree_edges = hn::Set(d, static_cast<std::uint8_t>(labels.n - 2));
  const VU8 lane = hn::Iota(d, 0);
  const VU8 block_lane = hn::And(lane, hn::Set(d, 15));
  // For mask bits 0, 1 and 2, named one by one (SVE's vectors cannot be array elements): the
  // lane of each lane's partner, and the lanes without the bit.
  const auto partner_of = [&](std::uint8_t bit) { return hn::Xor(block_lane, hn::Set(d, bit)); };
  const auto lo_of = [&](std::uint8_t bit) {
    return hn::VecFromMask(d, hn::Eq(hn::And(lane, hn::Set(d, bit)), hn::Zero(d)));
  };
  const VU8 partner0 = partner_of(1), partner1 = partner_of(2), partner2 = partner_of(4);
  const VU8 lo0 = lo_of(1), lo1 = lo_of(2), lo2 = lo_of(4);
  const VU8 lane_edges = hn::LoadU(d, lane_popcounts.data());
  for (std::size_t i = 0; i < count; i += lanes) {
    const std::size_t at = first + i;
    // at is a multiple of the lane count, so the edge count of at + lane adds up.
    const VU8 b =
        hn::Add(lane_edges, hn::Set(d, static_cast<std::uint8_t>(common::popcount24(at))));
    const VU8 cycles = hn::LoadU(d, labels.at(cycle_row, at));
    const auto joined = hn::Eq(hn::LoadU(d, labels.at(1, at)), hn::Zero(d));
    const auto acyclic = hn::Eq(cycles, hn::Zero(d));
    // c = n - b + cyc has the parity of n + b + cyc; c' flips it unless 0 and 1 are joined.
    const VU8 odd = hn::And(hn::Add(hn::Add(n, b), cycles), one);
    const VU8 merged_odd = hn::Xor(odd, hn::IfThenZeroElse(joined, one));
    VU8 plain_sign = hn::Sub(hn::Add(odd, odd), one);
    VU8 merged_sign = hn::Sub(hn::Add(merged_odd, merged_odd), one);
    VU8 plain_tree = hn::IfThenElseZero(hn::And(acyclic, hn::Eq(b, tree_edges)), one);
    VU8 merged_tree =
        hn::IfThenElseZero(hn::AndNot(joined, hn::And(acyclic, hn::Eq(b, merged_tree_edges))), one);
    const auto pass = [&](VU8 partner, VU8 lo) {
      plain_sign = lane_pass<true>(plain_sign, partner, lo);
      merged_sign = lane_pass<true>(merged_sign, partner, lo);
      plain_tree = lane_pass<false>(plain_tree, partner, lo);
      merged_tree = lane_pass<false>(merged_tree, partner, lo);
    };
    if (lane_bits > 0) pass(partner0, lo0);
    if (lane_bits > 1) pass(partner1, lo1);
    if (lane_bits > 2) pass(partner2, lo2);
    hn::StoreU(hn::BitCast(di, plain_sign), di, out.column[column::plain_sign] + i);
    hn::StoreU(hn::BitCast(di, merged_sign), di, out.column[column::merged_sign] + i);
    hn::StoreU(hn::BitCast(di, plain_tree), di, out.column[column::plain_tree] + i);
    hn::StoreU(hn::BitCast(di, merged_tree), di, out.column[column::merged_tree] + i);
  }
}
#endif

using butterflies::D;
using butterflies::V;

// Entries offset .. offset + Lanes(d) - 1 of block `block` of the run, widened. (Scalable
// vectors may hold fewer lanes than they can: the lanes they have decide.)
template <class DI>
HWY_INLINE hn::Vec<DI> widened(DI d, const ColumnBytes& bytes, std::size_t block,
                               std::size_t offset) {
#if HWY_TARGET != HWY_SCALAR
  if constexpr (hn::MaxLanes(DI()) > block_masks) {
    if (hn::Lanes(d) > block_masks) {
      // Two columns of the block: the halves apart.
      const hn::Half<DI> dh;
      return hn::Combine(d, widened(dh, bytes, block, offset + block_masks),
                         widened(dh, bytes, block, offset));
    }
  }
#endif
  const hn::Rebind<std::int8_t, DI> d8;
  return hn::PromoteTo(d, hn::LoadU(d8, bytes.column[offset / block_masks] + block_masks * block +
                                            offset % block_masks));
}

// The blocks of the run, widened, with the passes of their block bits (2^bits blocks).
template <int bits>
HWY_INLINE void store_blocks(const ColumnBytes& bytes, Block* out) {
  const D d;
  const std::size_t lanes = hn::Lanes(d);
  for (std::size_t o = 0; o < butterflies::block_entries; o += lanes) {
    const auto load = [&](int i) { return widened(d, bytes, static_cast<std::size_t>(i), o); };
    const auto store = [&](int i, V x) { hn::StoreU(x, d, butterflies::entries(out + i) + o); };
    if constexpr (bits == 0) {
      store(0, load(0));
    } else if (o < butterflies::sign_entries) {
      butterflies::load_pass_store<true, bits>(load, store);
    } else {
      butterflies::load_pass_store<false, bits>(load, store);
    }
  }
}

template <int bits>
HWY_INLINE void store_blocks_unpassed(const ColumnBytes& bytes, Block* out) {
  const D d;
  const std::size_t lanes = hn::Lanes(d);
  for (int i = 0; i < (1 << bits); ++i) {
    for (std::size_t o = 0; o < butterflies::block_entries; o += lanes) {
      hn::StoreU(widened(d, bytes, static_cast<std::size_t>(i), o), d,
                 butterflies::entries(out + i) + o);
    }
  }
}

}  // namespace

void fill_rows(const common::Graph& graph, std::uint8_t* label_rows, Block* table,
               bool transformed) {
  const int m = static_cast<int>(graph.edges.size());
  const Labels labels{label_rows, graph.n, m, graph.edges.data()};
  const std::size_t lanes = hn::Lanes(DU8());
  // Chunks of 2^bits masks; groups of 2^group masks (one to eight blocks). A table of fewer
  // than 8 masks is one block, padded.
  const int bits = std::min(m, chunk_bits);
  const int group = std::clamp(m, 3, group_bits);
  const std::size_t run = std::size_t{1} << group;
  const std::size_t chunk_masks = std::max(std::size_t{1} << bits, run);
  const int group_block_bits = group - 3;
  const int chunk_block_bits = std::max(bits - 3, group_block_bits);
  const int lane_bits = transformed ? std::min(m, 3) : 0;
  const std::size_t chunks = std::size_t{1} << (m - bits);
  ColumnBytes bytes;
  for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
    chunk_labels(labels, chunk, std::max(bits, std::countr_zero(lanes)), chunk_masks);
    const std::size_t chunk_first = chunk * chunk_masks;
    for (std::size_t first = chunk_first; first < chunk_first + chunk_masks; first += run) {
      Block* const out = table + first / block_masks;
#if HWY_TARGET == HWY_SCALAR
      (void)bytes;
      scalar_rows(labels, first, run, lane_bits, out);
      if (transformed) butterflies::block_passes(out, run / block_masks, 0, group_block_bits);
#else
      group_rows(labels, first, std::max(run, lanes), lane_bits, bytes);
      switch (group_block_bits + (transformed ? 4 : 0)) {
        case 0:
          store_blocks_unpassed<0>(bytes, out);
          break;
        case 1:
          store_blocks_unpassed<1>(bytes, out);
          break;
        case 2:
          store_blocks_unpassed<2>(bytes, out);
          break;
        case 3:
          store_blocks_unpassed<3>(bytes, out);
          break;
        case 4:
          store_blocks<0>(bytes, out);
          break;
        case 5:
          store_blocks<1>(bytes, out);
          break;
        case 6:
          store_blocks<2>(bytes, out);
          break;
        default:
          store_blocks<3>(bytes, out);
          break;
      }
#endif
    }
    if (transformed) {
      butterflies::block_passes(table + chunk_first / block_masks, chunk_masks / block_masks,
                                group_block_bits, chunk_block_bits);
    }
  }
  if (transformed) butterflies::block_passes(table, block_count(m), chunk_block_bits, m - 3);
}

}  // namespace graphlist::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace graphlist {

HWY_EXPORT(fill_rows);

SubsetTable::SubsetTable()
    : labels_(hwy::AllocateAligned<std::uint8_t>(label_rows * row_bytes)),
      blocks_(hwy::AllocateAligned<Block>(block_count(max_edges))) {
  // Vertex 0's row stays zero: it is never written.
  for (std::size_t tile = 0; tile < row_bytes / 64; ++tile) {
    std::fill_n(labels_.get() + tile * label_rows * 64, 64, std::uint8_t{0});
  }
}

std::span<Block> SubsetTable::fill(const common::Graph& graph, bool transformed) {
  const int m = static_cast<int>(graph.edges.size());
  assert(graph.n >= 2 && graph.n <= max_vertices && m <= max_edges);
  assert(std::all_of(graph.edges.begin(), graph.edges.end(), [&](const common::Edge& e) {
    return e[0] >= 0 && e[0] < graph.n && e[1] >= 0 && e[1] < graph.n;
  }));
  HWY_DYNAMIC_DISPATCH(fill_rows)(graph, labels_.get(), blocks_.get(), transformed);
  return {blocks_.get(), block_count(m)};
}

}  // namespace graphlist
#endif
