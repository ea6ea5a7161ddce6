// The texts that explain a failed test of a mask pair.
#include "cubic/candidates.hpp"

namespace cubic {

namespace {

std::string str(std::int64_t v) {
  return std::to_string(v);
}

std::string meaning(int test, const PairQuantities& q, const std::string& edge) {
  switch (test) {
    case 1:
      return "6U + 4A != S0: S0 = " + str(q.s0) + " is odd";
    case 2:
      return "S1 != 2R: S1 = " + str(q.s1) + " is odd";
    case 3:
      return "T0 != J + 2K: 2*T1 - T0 = " + str(2 * q.t1 - q.t0) + " is not a multiple of 3";
    case 4:
      return "A = " + str(q.a) + " < 0: the signed sum without edge " + edge + " is negative";
    case 5:
      return "U = " + str(q.u) + " < 1: the signed sum with edge " + edge +
             " does not exceed the one without it by 2 or more";
    case 6:
      return "T1 != 2J + K: 2*T1 - T0 = " + str(2 * q.t1 - q.t0) + " is not a multiple of 3";
    case 7:
      if (q.j == 0 && q.k == 0)
        return "J = 0 and K = 0: the graph is disconnected (no spanning tree)";
      if (q.j == 0) return "J = 0: edge " + edge + " lies in every spanning tree (a bridge)";
      return "J = " + str(q.j) + " < 1";
    default:
      if (q.k == 0) return "K = 0: edge " + edge + " lies in no spanning tree (a loop)";
      return "K = " + str(q.k) + " < 1";
  }
}

}  // namespace

std::string failed_test_reason(int test, const PairQuantities& q, int edge, std::uint64_t mask) {
  const std::string name = std::to_string(edge);
  return "edge " + name + ", mask " + std::to_string(mask) + ": " + meaning(test, q, name);
}

}  // namespace cubic
