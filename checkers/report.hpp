// The report line of one search: nine fields, both fractions reduced by their gcd.
#pragma once

#include <ostream>

#include "checkers/check.hpp"

namespace checkers {

void write_report(const Check& check, std::ostream& out);

}  // namespace checkers
