// The passes of the transform, grouped so that each group works on data in cache; the passes
// of different bits commute, so any grouping gives the same table to the last bit. Each group
// runs on two-lane vectors (one entry) or, where the processor has AVX2, four-lane vectors
// (two neighbouring entries): the same integer operations either way.
#include "cubic/transform.hpp"

#include <algorithm>
#include <cstring>

namespace cubic {

namespace {

// Butterflies (lo[t], hi[t]) for t < n; with Wide, two at a time while two remain.
template <bool Wide>
[[gnu::always_inline]] inline void butterflies(Counts* lo, Counts* hi, std::size_t n) {
  std::size_t t = 0;
  if constexpr (Wide) {
    for (; t + 2 <= n; t += 2) {
      Int64x4 l, h;
      std::memcpy(&l, lo + t, sizeof l);
      std::memcpy(&h, hi + t, sizeof h);
      const Int64x4 sum = l + h;
      const Int64x4 new_lo = sum + h + (h & sign_lanes4);
      const Int64x4 new_hi = sum + (l & tree_lanes4);
      std::memcpy(static_cast<void*>(lo + t), &new_lo, sizeof new_lo);
      std::memcpy(static_cast<void*>(hi + t), &new_hi, sizeof new_hi);
    }
  }
  for (; t < n; ++t) butterfly(lo[t], hi[t]);
}

// The passes of two bits at once, h and 2h: entries a, b = a + h, c = a + 2h, d = a + 3h
// for t < n, each loaded and stored once for both bits (integer butterflies commute exactly).
template <bool Wide>
[[gnu::always_inline]] inline void butterflies4(Counts* a, Counts* b, Counts* c, Counts* d,
                                                std::size_t n) {
  std::size_t t = 0;
  if constexpr (Wide) {
    for (; t + 2 <= n; t += 2) {
      Int64x4 v[4];
      std::memcpy(&v[0], a + t, sizeof v[0]);
      std::memcpy(&v[1], b + t, sizeof v[1]);
      std::memcpy(&v[2], c + t, sizeof v[2]);
      std::memcpy(&v[3], d + t, sizeof v[3]);
      const auto fly = [](Int64x4& l, Int64x4& h) {
        const Int64x4 sum = l + h;
        const Int64x4 new_lo = sum + h + (h & sign_lanes4);
        h = sum + (l & tree_lanes4);
        l = new_lo;
      };
      fly(v[0], v[1]);
      fly(v[2], v[3]);
      fly(v[0], v[2]);
      fly(v[1], v[3]);
      std::memcpy(static_cast<void*>(a + t), &v[0], sizeof v[0]);
      std::memcpy(static_cast<void*>(b + t), &v[1], sizeof v[1]);
      std::memcpy(static_cast<void*>(c + t), &v[2], sizeof v[2]);
      std::memcpy(static_cast<void*>(d + t), &v[3], sizeof v[3]);
    }
  }
  for (; t < n; ++t) {
    butterfly(a[t], b[t]);
    butterfly(c[t], d[t]);
    butterfly(a[t], c[t]);
    butterfly(b[t], d[t]);
  }
}

// The passes of every bit below `size` over entries base[j * stride] (j < size, a power of
// two), with `width` consecutive entries per j: two bits per sweep while two remain.
template <bool Wide>
[[gnu::always_inline]] inline void passes(Counts* base, std::size_t size, std::size_t width) {
  std::size_t half = 1;
  for (; 4 * half <= size; half *= 4) {
    const std::size_t step = half * width;
    for (std::size_t j = 0; j < size; j += 4 * half) {
      Counts* a = base + j * width;
      butterflies4<Wide>(a, a + step, a + 2 * step, a + 3 * step, step);
    }
  }
  for (; half < size; half *= 2) {
    for (std::size_t j = 0; j < size; j += 2 * half) {
      Counts* lo = base + j * width;
      butterflies<Wide>(lo, lo + half * width, half * width);
    }
  }
}

template <bool Wide>
[[gnu::always_inline]] inline void low_passes(std::span<Counts> block) {
  passes<Wide>(block.data(), block.size(), 1);
}

template <bool Wide>
[[gnu::always_inline]] inline void row_passes(std::span<Counts> chunk, std::size_t width) {
  passes<Wide>(chunk.data(), chunk.size() / width, width);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"))) void low_passes_wide(std::span<Counts> block) {
  low_passes<true>(block);
}
__attribute__((target("avx2"))) void row_passes_wide(std::span<Counts> chunk, std::size_t width) {
  row_passes<true>(chunk, width);
}
#else
void low_passes_wide(std::span<Counts> block) {
  low_passes<false>(block);
}
void row_passes_wide(std::span<Counts> chunk, std::size_t width) {
  row_passes<false>(chunk, width);
}
#endif

}  // namespace

void transform_low(std::span<Counts> block, common::VectorWidth width) {
  if (common::use_wide(width)) {
    low_passes_wide(block);
  } else {
    low_passes<false>(block);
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

void transform_rows(std::span<Counts> chunk, std::size_t columns, common::VectorWidth width) {
  if (common::use_wide(width)) {
    row_passes_wide(chunk, columns);
  } else {
    row_passes<false>(chunk, columns);
  }
}

}  // namespace cubic
