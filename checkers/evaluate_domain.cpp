// Rejection of inputs outside what Check::evaluate accepts; see evaluate_domain.hpp.
#include "checkers/evaluate_domain.hpp"

#include <stdexcept>

#include "common/exact/union_find.hpp"

namespace checkers {

void require_evaluate_domain(int vertices, const EdgeList& edges) {
  if (edges.size() < min_evaluate_edges || edges.size() > max_evaluate_edges) {
    throw std::length_error("Check::evaluate: edge count outside 4..15");
  }
  if (vertices < 0 || vertices > common::UF::capacity) {
    throw std::out_of_range("Check::evaluate: vertex count outside 0..16");
  }
  for (const auto& [a, b] : edges) {
    if (a < 0 || a >= common::UF::capacity || b < 0 || b >= common::UF::capacity) {
      throw std::out_of_range("Check::evaluate: endpoint outside 0..15");
    }
  }
}

}  // namespace checkers
