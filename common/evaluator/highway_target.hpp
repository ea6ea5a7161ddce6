// The Highway target that the evaluators' vector kernels run on this processor ("AVX2", "AVX3",
// "SSE4", "SCALAR", "NEON", ...), as chosen by dynamic dispatch among the compiled ones, and the
// switch that pins it: the environment variable SMALL_GRAPH_SUITE_TARGET.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace common {

inline constexpr const char* target_variable = "SMALL_GRAPH_SUITE_TARGET";

const char* highway_target();

// The targets that this processor supports among those this build compiled, best first, as
// Highway names them.
std::vector<std::string> supported_highway_targets();

// Holds the dispatch of every kernel to the target `name` names (in any case), one of
// supported_highway_targets(). Otherwise returns why it is refused, naming the supported
// targets, and changes nothing.
std::optional<std::string> pin_highway_target(std::string_view name);

// pin_highway_target of SMALL_GRAPH_SUITE_TARGET when it is set and not empty. A refusal is a
// usage error: one line "<program>: <why>" on `err` and the status 1 to end with.
std::optional<int> pin_highway_target_from_environment(const char* program, std::ostream& err);

}  // namespace common
