// The whole transform of a stored table: every block's low passes, then every chunk's high
// passes (the kernels are in transform_kernels.cpp).
#include "cubic/transform.hpp"

namespace cubic {

void transform(std::span<Counts> stored, const Layout& layout) {
  for (std::size_t row = 0; row < layout.rows(); ++row)
    transform_low(stored.subspan(row * layout.stride, layout.block_size()));
  if (layout.high_bits == 0) return;
  for (std::size_t first = 0; first < layout.block_size(); first += layout.chunk_width())
    transform_chunk(stored, layout, first);
}

}  // namespace cubic
