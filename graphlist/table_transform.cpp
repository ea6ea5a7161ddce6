// One butterfly pass per edge bit, all four columns of a pair in one step, by the shared
// blocked butterfly.
#include "graphlist/table_transform.hpp"

#include <cstring>

#include "common/subset_transform.hpp"

namespace {

// The four columns of a row as one 128-bit vector (a GCC and Clang vector type).
using Lanes = std::int32_t __attribute__((vector_size(16)));
static_assert(sizeof(Lanes) == sizeof(Row));

// Per pair (lo = bit clear, hi = bit set): the sign columns become (lo + 3 hi, lo + hi) and
// the tree columns (lo + 2 hi, 2 lo + hi), with the same operations in every column (masks
// select the extra term) so that the pair is two vector loads, seven operations, two stores.
void combine(Row& lo, Row& hi) {
  constexpr Lanes extra_hi = {-1, -1, 0, 0};  // sign columns add hi a third time
  constexpr Lanes extra_lo = {0, 0, -1, -1};  // tree columns add lo a second time
  Lanes a, b;
  std::memcpy(&a, lo.data(), sizeof a);
  std::memcpy(&b, hi.data(), sizeof b);
  const Lanes sum = a + b;
  const Lanes new_lo = sum + b + (b & extra_hi);
  const Lanes new_hi = sum + (a & extra_lo);
  std::memcpy(lo.data(), &new_lo, sizeof new_lo);
  std::memcpy(hi.data(), &new_hi, sizeof new_hi);
}

}  // namespace

void transform_table(std::span<Row> table) { subset_transform(table, combine); }
