// Keeps Highway's benchmark calibration out of the programs' start-up. Debian's shared Highway
// (1.0) measures its timer's resolution in a static initializer as it loads, about 3 ms of a run
// that otherwise starts in 2, paid by every process of a sharded run. Only Highway's
// nanobenchmark (hwy::Measure) reads that figure, and no program here calls it; its loader
// calls this definition in place of the library's own, which a program exports by defining it.
// Linked into the programs alone, never into a library that others load.
#include <hwy/nanobenchmark.h>

#include <cstdint>

namespace hwy::platform {

// The finest step a timer can show, one tick: what hwy::Measure would assume of an ideal timer.
std::uint64_t TimerResolution() {
  return 1;
}

}  // namespace hwy::platform
