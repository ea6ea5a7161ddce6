#!/usr/bin/env bash
# Fuzzes pellux, morvane and the nauty-line input (graph6) with libFuzzer for a while each (default 60 s), starting from the
# seed corpus and every input that ever found a fault. New interesting inputs go to a scratch
# corpus; a crash, a sanitizer report, a hang, an exit status outside 0..2 or a difference from
# the direct reference fails the run and leaves the input as ./crash-* (or timeout-*, oom-*):
# copy it to fuzz/regressions/<program>/.
#   fuzz/run.sh [seconds per target]     (after: cmake --preset fuzz && cmake --build --preset fuzz)
set -euo pipefail
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
bin=$here/../build/fuzz/bin
for program in pellux morvane graph6; do
  scratch=$(mktemp -d)
  echo "== fuzzing $program for $seconds s"
  ASAN_OPTIONS=exitcode=86 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$bin/${program}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1024 \
    -max_len=4096 -print_final_stats=1 \
    "$scratch" "$here/corpus/$program" "$here/regressions/$program"
  rm -rf "$scratch"
done
