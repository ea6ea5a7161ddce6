// The scan in its defining order with a vector filter; see wide_scan.hpp.
#include "cubic/wide_scan.hpp"

#include <algorithm>

#include "common/exact/popcount.hpp"
#include "cubic/candidates.hpp"
#include "cubic/filter.hpp"
#include "cubic/scan.hpp"
#include "cubic/wide_filter.hpp"

namespace cubic {

namespace {

using common::i128;
using common::u128;

// The smallest so far, as SmallestFraction keeps it, and the place of the candidate that set it,
// from which the winner is read once at the end: (edge << 40) | (mask << 3) | (2 kind + side).
struct Smallest {
  u128 num = 0;  // min_num, as its 128 bits
  std::uint64_t den = 1;
  std::uint64_t place = 0;
};

// SmallestFraction::offer with no branch on the outcome (where products wrap it goes either way
// about as often): the candidate wins when min_num = 0 or num min_den < min_num den, both
// products taken modulo 2^128 and compared as signed. den >= 1 and min_den >= 1 (the tests
// passed), so each product is a 128 x 64-bit one.
inline std::uint64_t offer(Smallest& s, u128 num, std::uint64_t den, std::uint64_t place) {
  const u128 left = num * s.den;
  const u128 right = s.num * den;
  const auto wins = static_cast<std::uint64_t>(s.num == 0) |
                    static_cast<std::uint64_t>(static_cast<i128>(left) < static_cast<i128>(right));
  const std::uint64_t take = 0 - wins;  // every bit set when the candidate wins
  const u128 take128 = (static_cast<u128>(take) << 64) | take;
  s.num ^= (s.num ^ num) & take128;
  s.den ^= (s.den ^ den) & take;
  s.place ^= (s.place ^ place) & take;
  return wins;
}

// x w + y v, times 2^shift, modulo 2^128 (candidate_numerator): each product of two 64-bit
// numbers is exact in 128 bits, and the shift and sum wrap as there.
inline u128 numerator(std::int64_t x, std::int64_t w, std::int64_t y, std::int64_t v, int shift) {
  return (static_cast<u128>(static_cast<i128>(x) * w) + static_cast<u128>(static_cast<i128>(y) * v))
         << shift;
}

// The six offers of a pair, in the defining order (offer_pair in scan.hpp); whether one won.
inline bool offer_pair(const PairQuantities& q, int edge, std::size_t mask,
                       const common::Weights& w, Smallest& smallest) {
  Smallest s = smallest;  // in registers through the six offers
  const int pc = common::popcount24(mask);
  const std::uint64_t place = (static_cast<std::uint64_t>(edge) << 40) | (mask << 3);
  const auto kinds = pair_kinds(q);
  const std::int64_t x_weight[2] = {w.x_weight0, w.x_weight1};
  const std::int64_t y_weight[2] = {w.y_weight0, w.y_weight1};
  std::uint64_t won = 0;
  for (int kind = 0; kind < 3; ++kind) {
    const KindValues& v = kinds[static_cast<std::size_t>(kind)];
    const std::uint64_t den[2] = {static_cast<std::uint64_t>(v.den0),
                                  static_cast<std::uint64_t>(v.den1)};
    for (int side = 0; side < 2; ++side)
      won |= offer(s, numerator(v.x, x_weight[side], v.y, y_weight[side], pc + kind), den[side],
                   place | static_cast<std::uint64_t>(2 * kind + side));
  }
  smallest = s;
  return won != 0;
}

class WideScan {
 public:
  explicit WideScan(const common::Weights& weights) : weights_(weights) {}

  // The pairs of edge k in the region whose lower entries start at sign, tree (offset b for
  // the pair's p, with_zero_bit(p, q)), the upper `upper` further on, lower mask base + b, and
  // `count` pairs. False once a test failed.
  bool region(const double* sign, const double* tree, int q, std::size_t upper, std::size_t count,
              int k, std::size_t base) {
    const std::size_t lanes = wide_lanes(q);
    std::size_t p = 0;
    while (p < count) {
      std::uint64_t proven = 0;
      std::size_t exact = lanes;  // pairs offered exactly below
      if (waiting_ > 0) {
        exact = std::min(count - p, waiting_ * lanes);
        waiting_ -= exact / lanes;
      } else if (filterable()) {
        if (!fresh_)
          bound_ = WideBound::make(static_cast<i128>(smallest_.num),
                                   static_cast<std::int64_t>(smallest_.den), weights_);
        fresh_ = true;
        const std::size_t from = p;
        const WideStop stop = wide_filter({sign, tree, upper, q}, p, count, bound_);
        if (stop.failed) return false;
        p = stop.at;
        proven = stop.proven;
        if (p >= count) break;
        // Where the filter proves nothing at its first vector (as where products wrap), it is
        // tried again only after runs of exact vectors, twice as long each time, up to 16.
        if (p == from) {
          waiting_ = run_;
          run_ = std::min<std::size_t>(2 * run_, 16);
        } else {
          run_ = 1;
        }
      }
      // The pairs in order; a pair of the filter's vector whose six candidates were proven to
      // lose is passed over while the smallest is the one they lost to. (Proven losers offered
      // anyway lose.)
      for (std::size_t t = 0; t < exact; ++t, ++p) {
        if (fresh_ && t < lanes && ((proven >> (6 * t)) & 63) == 63) continue;
        const std::size_t b = with_zero_bit(p, q);
        const std::size_t mask = base + b;
        const int bits = common::popcount24(mask);
        const Counts lower{unscaled_sign(sign[b], bits), static_cast<std::int64_t>(tree[b])};
        const Counts higher{unscaled_sign(sign[b + upper], bits + 1),
                            static_cast<std::int64_t>(tree[b + upper])};
        const PairQuantities quantities = pair_quantities(lower, higher);
        if (first_failed_test(quantities) != 0) return false;
        if (offer_pair(quantities, k, mask, weights_, smallest_)) fresh_ = false;
      }
    }
    return true;
  }

  const Smallest& smallest() const { return smallest_; }

 private:
  common::Weights weights_;
  Smallest smallest_;
  WideBound bound_{};
  bool fresh_ = false;       // whether bound_ is that of smallest_
  std::size_t waiting_ = 0;  // vectors to offer exactly before the filter is tried again
  std::size_t run_ = 1;      // the next such wait

  // Whether the filter may prove anything: a smallest so far, and one below 2^123 in magnitude,
  // as every denominator bound E of the filter is at least 9 and |min_num| E must stay below
  // 2^126 (wide_filter_kernels.cpp).
  bool filterable() const {
    const u128 magnitude = common::magnitude(static_cast<i128>(smallest_.num));
    return magnitude != 0 && magnitude < (u128{1} << 123);
  }
};

}  // namespace

bool wide_scan(const Planes& planes, const Layout& layout, const common::Weights& weights,
               Winner& winner, std::string& why) {
  WideScan wide(weights);
  bool passed = true;
  // Edge k, masks i with bit k clear rising: within each row for the row's bits, and for a bit
  // above them, row r with bit h clear against row r + 2^h, columns rising (a q of low_bits
  // makes the lower entries every column).
  for (int k = 0; k < layout.m && passed; ++k) {
    if (k < layout.low_bits) {
      for (std::size_t row = 0; row < layout.rows() && passed; ++row) {
        const std::size_t start = row * layout.stride;
        passed = wide.region(planes.sign + start, planes.tree + start, k, std::size_t{1} << k,
                             layout.block_size() / 2, k, row << layout.low_bits);
      }
    } else {
      const std::size_t h = std::size_t{1} << (k - layout.low_bits);
      for (std::size_t row = 0; row < layout.rows() && passed; ++row) {
        if ((row & h) != 0) continue;
        const std::size_t start = row * layout.stride;
        passed = wide.region(planes.sign + start, planes.tree + start, layout.low_bits,
                             h * layout.stride, layout.block_size(), k, row << layout.low_bits);
      }
    }
  }
  if (!passed) {
    why = first_failure(planes, layout);
    return false;
  }
  // The winner's fields from its pair (the first pair always wins: m >= 1).
  const std::uint64_t place = wide.smallest().place;
  const auto edge = static_cast<int>(place >> 40);
  const std::size_t mask = (place >> 3) & ((std::uint64_t{1} << 37) - 1);
  const auto candidate = static_cast<int>(place & 7);
  const auto kinds = pair_kinds(
      pair_quantities(planes.at(layout, mask), planes.at(layout, mask | (std::size_t{1} << edge))));
  winner = make_winner(edge, mask, candidate / 2, candidate % 2,
                       kinds[static_cast<std::size_t>(candidate / 2)]);
  return true;
}

}  // namespace cubic
