// The direct reading of morvane, kept as the reference for the tests: a fresh union-find per
// mask, the plain transform, and the scan edge by edge, mask by mask, with the eight tests and
// the six offers as written. Slow (about a second at m = 21), obviously right.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "common/evaluator/evaluator_driver.hpp"
#include "cubic/candidates.hpp"
#include "cubic/table.hpp"

namespace cubic {

std::vector<Counts> reference_fill(const common::Graph& graph);
void reference_transform(std::vector<Counts>& table);
// True with the winner, or false with the reason of the first failed test.
bool reference_scan(const std::vector<Counts>& table, int m, const common::Weights& weights,
                    Winner& winner, std::string& why);
common::Outcome run_morvane_reference(std::streambuf& in, std::ostream& out,
                                      const common::RunControl& control);

}  // namespace cubic
