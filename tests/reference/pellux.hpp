// The direct reading of pellux, kept for the tests only: a fresh union-find for every mask, a
// 64-bit table, the plain transform and six exact offers at every mask, as written.
#pragma once

#include <ostream>
#include <streambuf>

#include "common/evaluator/evaluator_driver.hpp"

namespace graphlist {

common::Outcome run_pellux_reference(std::streambuf& in, std::ostream& out,
                                     const common::RunControl& control);

}  // namespace graphlist
