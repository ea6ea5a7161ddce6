// The name of the Highway target that the evaluators' vector kernels run on this processor
// ("AVX2", "AVX3", "SSE4", "EMU128", ...), as chosen by dynamic dispatch among the compiled ones.
#pragma once

namespace common {

const char* highway_target();

}  // namespace common
