// The passes of the transform, grouped so that each group works on data in cache; the passes
// of different bits commute, so any grouping gives the same table to the last bit.
#include "cubic/transform.hpp"

#include <algorithm>
#include <vector>

void transform_low(std::span<Counts> block) {
  const std::size_t size = block.size();
  for (std::size_t half = 1; half < size; half <<= 1) {
    for (std::size_t j = 0; j < size; j += 2 * half) {
      Counts* lo = block.data() + j;
      Counts* hi = lo + half;
      for (std::size_t t = 0; t < half; ++t) butterfly(lo[t], hi[t]);
    }
  }
}

void gather_chunk(std::span<const Counts> table, const Layout& layout, std::size_t first,
                  std::span<Counts> chunk) {
  const std::size_t width = layout.chunk_width();
  for (std::size_t r = 0; r < layout.rows(); ++r) {
    const Counts* row = table.data() + r * layout.block_size() + first;
    std::copy(row, row + width, chunk.data() + r * width);
  }
}

void scatter_chunk(std::span<const Counts> chunk, const Layout& layout, std::size_t first,
                   std::span<Counts> table) {
  const std::size_t width = layout.chunk_width();
  for (std::size_t r = 0; r < layout.rows(); ++r) {
    const Counts* row = chunk.data() + r * width;
    std::copy(row, row + width, table.data() + r * layout.block_size() + first);
  }
}

void transform_rows(std::span<Counts> chunk, std::size_t width) {
  const std::size_t rows = chunk.size() / width;
  for (std::size_t half = 1; half < rows; half <<= 1) {
    for (std::size_t j = 0; j < rows; j += 2 * half) {
      Counts* lo = chunk.data() + j * width;
      Counts* hi = lo + half * width;
      for (std::size_t t = 0; t < half * width; ++t) butterfly(lo[t], hi[t]);
    }
  }
}

void transform(std::span<Counts> table, const Layout& layout) {
  for (std::size_t base = 0; base < table.size(); base += layout.block_size())
    transform_low(table.subspan(base, layout.block_size()));
  if (layout.high_bits == 0) return;
  std::vector<Counts> chunk(layout.chunk_size());
  for (std::size_t first = 0; first < layout.block_size(); first += layout.chunk_width()) {
    gather_chunk(table, layout, first, chunk);
    transform_rows(chunk, layout.chunk_width());
    scatter_chunk(chunk, layout, first, table);
  }
}
