// What evaluate()'s workers exchange with it: a batch of graphs as text, one line each,
// "n u0 v0 u1 v1 ...", and one answer line each, "+ " and the program's result line, or "- "
// and the reason of the failed test (or of a line that is not a graph the program takes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/evaluator/graph_input.hpp"

namespace python_module {

// The answers to a batch, evaluated by `program` ("pellux" or "morvane") on this thread.
std::string answer_batch(std::string_view program, const common::Weights& weights,
                         std::string_view batch);

// The `count` decimal fields after "+ " of an answer line; false if it is not such a line.
bool answer_fields(std::string_view answer, std::int64_t* fields, int count);

}  // namespace python_module
