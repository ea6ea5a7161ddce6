// Which vector width the evaluators' hot loops use: the narrow one that every target has (SSE2
// on x86-64), or the widest this processor offers (AVX2 with FMA, in functions compiled for it),
// chosen at run time. The results are the same to the last bit; tests run both.
#pragma once

namespace common {

enum class VectorWidth { narrow, widest };

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
inline constexpr bool wide_vectors_built = true;
inline bool wide_vectors_supported() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
#else
inline constexpr bool wide_vectors_built = false;
inline bool wide_vectors_supported() {
  return false;
}
#endif

inline bool use_wide(VectorWidth width) {
  return width == VectorWidth::widest && wide_vectors_supported();
}

}  // namespace common
