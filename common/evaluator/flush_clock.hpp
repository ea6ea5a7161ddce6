// Says when a second has passed since it last said so: the pace at which a long run's finished
// lines are flushed, so that `tail -f` follows it. One coarse clock read (no system call on
// Linux, a few nanoseconds) per question.
#pragma once

#include <time.h>

namespace common {

class FlushClock {
 public:
  FlushClock() : last_(now()) {}

  bool due() {
    const long long t = now();
    if (t - last_ < period_ns) return false;
    last_ = t;
    return true;
  }

 private:
  static constexpr long long period_ns = 1'000'000'000;

  static long long now() {
    timespec ts{};
#ifdef CLOCK_MONOTONIC_COARSE
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
#else
    clock_gettime(CLOCK_MONOTONIC, &ts);
#endif
    return static_cast<long long>(ts.tv_sec) * period_ns + ts.tv_nsec;
  }

  long long last_;
};

}  // namespace common
