// The transform alone, on a filled table: the passes of the mask bits inside a block (0, 1
// and 2) entry by entry, then those of the block bits as whole vectors (butterflies-inl.hpp).
// pellux itself runs the passes fused into the fill (fill_kernels.cpp); this is the same
// transform taken apart, which the tests hold the fused one to.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "graphlist/transform_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "graphlist/butterflies-inl.hpp"
#include "graphlist/transform.hpp"

HWY_BEFORE_NAMESPACE();
namespace graphlist::HWY_NAMESPACE {
namespace {

// The passes of the mask bits below `lane_bits` inside each block.
void in_blocks(Block* first, std::size_t blocks, int lane_bits) {
  for (std::size_t k = 0; k < blocks; ++k) {
    for (std::size_t col = 0; col < 4; ++col) {
      auto& lanes = first[k][col];
      for (std::size_t bit = 1; bit < (std::size_t{1} << lane_bits); bit <<= 1) {
        for (std::size_t lo = 0; lo < block_masks; ++lo) {
          if ((lo & bit) != 0) continue;
          std::int32_t& a = lanes[lo];
          std::int32_t& b = lanes[lo | bit];
          const std::int32_t sum = a + b;
          if (col < 2) {
            a = sum + 2 * b;
            b = sum;
          } else {
            const std::int32_t old_a = a;
            a = sum + b;
            b = sum + old_a;
          }
        }
      }
    }
  }
}

}  // namespace

void all_passes(Block* table, std::size_t size, int m) {
  in_blocks(table, size, std::min(m, 3));
  butterflies::block_passes(table, size, 0, std::max(m - 3, 0));
}

}  // namespace graphlist::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace graphlist {

HWY_EXPORT(all_passes);

void transform(std::span<Block> table, int m) {
  assert(table.size() == block_count(m));
  if (m <= 0) return;
  HWY_DYNAMIC_DISPATCH(all_passes)(table.data(), table.size(), m);
}

}  // namespace graphlist
#endif
