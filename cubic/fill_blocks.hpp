// The blocks the fill writes (fill.hpp): leaf blocks of the six lowest edges, groups of 2^3
// leaf blocks above them, and the vector kernel that puts blocks together with the passes of
// the bits above them (fill_kernels.cpp).
#pragma once

#include <cstddef>

namespace cubic {

inline constexpr int leaf_edges = 6;
// The edges above the leaf edges whose passes transformed_row does as it writes a group of
// 2^group_edges leaf blocks: three, as the transform's widest butterfly (eight vectors a plane
// in registers). A row's groups are put together the same way, three bits at most.
inline constexpr int group_edges = 3;

// The 2^bits blocks (bits <= group_edges) of `block` doubles (a multiple of 64), block j from
// signs[j] and trees[j], each already through the passes of its own bits, written to sign[j
// block + t] and tree[j block + t] with the passes of the bits above them (bit i of j being the
// lowest of those plus i) done as well.
void block_passes(const double* const* signs, const double* const* trees, int bits,
                  std::size_t block, double* sign, double* tree);

}  // namespace cubic
