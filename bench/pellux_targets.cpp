// Times pellux in this process on one input file, once for each Highway target this processor
// supports (forced through hwy::SetSupportedTargetsForTest), next to the direct reading, and
// checks that every run writes the same bytes and ends the same way. With --stages it also
// times the stages of the evaluation (fill, transform, scan) per target, in nanoseconds and in
// cycles a mask (the clock measured by a chain of dependent adds).
//
// Usage: pellux_targets [--stages] [--reps R] [--no-reference] <input file>
// Prints one line per target: best time, ratio against the reference, ratio against the next
// narrower target.
#include <hwy/targets.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/evaluator/graph_input.hpp"
#include "graphlist/fill.hpp"
#include "graphlist/limits.hpp"
#include "graphlist/pellux.hpp"
#include "graphlist/scan.hpp"
#include "graphlist/table.hpp"
#include "graphlist/transform.hpp"
#include "tests/reference/pellux.hpp"
#include "tests/support/in_process.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The clock rate in GHz: a chain of dependent adds runs one a cycle.
double clock_ghz() {
#if defined(__x86_64__)
  std::uint64_t x = 0;
  const Clock::time_point start = Clock::now();
  for (std::uint64_t i = 0; i < 100'000'000; ++i) {
    asm volatile(
        "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
        "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0"
        : "+r"(x));
  }
  return 0.8 / seconds_since(start);
#else
  return 0;
#endif
}

struct Run {
  double seconds = 1e300;
  common::EvaluatorResult result;
};

Run best_of(common::EvaluatorRun run, const std::string& input, int reps) {
  Run best;
  for (int r = 0; r < reps; ++r) {
    const Clock::time_point start = Clock::now();
    common::EvaluatorResult result = common::run_in_process(run, input);
    const double t = seconds_since(start);
    if (t < best.seconds) best.seconds = t;
    best.result = std::move(result);
  }
  return best;
}

bool same(const common::EvaluatorResult& a, const common::EvaluatorResult& b) {
  return a.out == b.out && a.outcome.status == b.outcome.status &&
         a.outcome.graph == b.outcome.graph && a.outcome.reason == b.outcome.reason;
}

struct Parsed {
  common::Weights weights;
  std::vector<common::Graph> graphs;
  double masks = 0;
};

Parsed parse(const std::string& input) {
  Parsed parsed;
  std::stringbuf in(input);
  common::GraphInput reader(in, graphlist::header_rule);
  if (reader.weights(parsed.weights) != common::InputStatus::ok) return parsed;
  common::Graph graph;
  while (reader.next(graph) == common::InputStatus::ok) {
    parsed.masks += static_cast<double>(std::size_t{1} << graph.edges.size());
    parsed.graphs.push_back(graph);
  }
  return parsed;
}

// Seconds of each stage over all graphs, best of `reps`.
struct Stages {
  double fill = 1e300, transform = 1e300, scan = 1e300;
};

Stages time_stages(const Parsed& parsed, int reps) {
  Stages best;
  graphlist::SubsetTable subsets;
  for (int r = 0; r < reps; ++r) {
    Stages s{0, 0, 0};
    for (const common::Graph& graph : parsed.graphs) {
      const int m = static_cast<int>(graph.edges.size());
      const Clock::time_point t0 = Clock::now();
      subsets.fill(graph, false);
      const Clock::time_point t1 = Clock::now();
      const std::span<const graphlist::Block> t = subsets.fill(graph, true);
      const Clock::time_point t2 = Clock::now();
      graphlist::Winner winner;
      std::string why;
      graphlist::scan(t, m, parsed.weights, winner, why);
      const Clock::time_point t3 = Clock::now();
      s.fill += std::chrono::duration<double>(t1 - t0).count();
      s.transform += std::chrono::duration<double>(t2 - t1).count();
      s.scan += std::chrono::duration<double>(t3 - t2).count();
    }
    best.fill = std::min(best.fill, s.fill);
    best.transform = std::min(best.transform, s.transform);
    best.scan = std::min(best.scan, s.scan);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  bool stages = false;
  bool reference = true;
  int reps = 3;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--stages") == 0) {
      stages = true;
    } else if (std::strcmp(argv[i], "--no-reference") == 0) {
      reference = false;
    } else if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else {
      path = argv[i];
    }
  }
  if (path == nullptr) {
    std::fprintf(stderr, "usage: pellux_targets [--stages] [--reps R] [--no-reference] <input>\n");
    return 1;
  }
  std::ifstream file(path, std::ios::binary);
  const std::string input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

  Run direct;
  if (reference) {
    direct = best_of(graphlist::run_pellux_reference, input, 1);
    std::printf("%-8s %8.3f s\n", "direct", direct.seconds);
  }
  const Parsed parsed = stages ? parse(input) : Parsed{};
  const double ghz = stages ? clock_ghz() : 0;
  if (stages) std::printf("clock about %.2f GHz; %.0f masks\n", ghz, parsed.masks);

  std::vector<std::int64_t> targets;
  for (std::int64_t t : hwy::SupportedAndGeneratedTargets()) targets.push_back(t);
  // Narrowest first.
  std::sort(targets.begin(), targets.end(), [](auto a, auto b) { return a > b; });
  double narrower = 0;
  int status = 0;
  Run first;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    hwy::SetSupportedTargetsForTest(targets[i]);
    const Run run = best_of(graphlist::run_pellux, input, reps);
    const common::EvaluatorResult& against = reference ? direct.result : first.result;
    if (i == 0) first = run;
    const bool agree = same(run.result, reference ? against : first.result);
    if (!agree) status = 1;
    std::printf("%-8s %8.3f s", hwy::TargetName(targets[i]), run.seconds);
    if (reference) std::printf("  %6.1fx the direct reading", direct.seconds / run.seconds);
    if (narrower > 0) std::printf("  %5.2fx the narrower", narrower / run.seconds);
    std::printf("%s\n", agree ? "" : "  OUTPUT DIFFERS");
    narrower = run.seconds;
    if (stages) {
      const Stages s = time_stages(parsed, reps);
      auto per_mask = [&](double t) { return t / parsed.masks * 1e9; };
      std::printf("         ns a mask: fill alone %.2f, fill and transform %.2f, scan %.2f", per_mask(s.fill),
                  per_mask(s.transform), per_mask(s.scan));
      if (ghz > 0)
        std::printf("; cycles: %.1f, %.1f, %.1f", per_mask(s.fill) * ghz,
                    per_mask(s.transform) * ghz, per_mask(s.scan) * ghz);
      std::printf("\n");
    }
  }
  hwy::SetSupportedTargetsForTest(0);
  return status;
}
