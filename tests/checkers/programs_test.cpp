// Whole runs of dravon, kelmar and sorvin: exit status, exact output, the relations between
// the three programs' lines, their counts against the definitions, and equality with the
// builds that score by the direct reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/checkers/search_counts.hpp"
#include "tests/support/program_run.hpp"

namespace checkers {

namespace {

using Line = std::array<std::int64_t, 9>;

// The two output lines in printed order. In a Line, field 0 is shared_leaf, 1/2 the best fraction,
// 3 graphs, 4 cases, 5/6 the proper fraction, 7 best_stubs and 8 best_mask.
struct Report {
  Line disjoint;
  Line shared;
};

Line parse_line(const std::string& text) {
  std::istringstream in(text);
  Line fields{};
  // EXPECT does not return, so a short line reports each missing field and leaves it at 0.
  for (std::int64_t& f : fields) EXPECT_TRUE(in >> f) << text;
  std::string extra;
  EXPECT_FALSE(in >> extra) << text;
  return fields;
}

std::string run_checker(const std::string& name, const std::vector<std::string>& args = {}) {
  const common::ProgramResult result = common::run_program(common::program_path(name), args, "");
  EXPECT_EQ(result.status, 0) << name;
  EXPECT_EQ(result.err, "") << name;
  return result.out;
}

Report parse_report(const std::string& out) {
  const std::size_t first_end = out.find('\n');
  EXPECT_NE(first_end, std::string::npos);
  EXPECT_EQ(out.back(), '\n');
  EXPECT_EQ(out.find('\n', first_end + 1), out.size() - 1) << "exactly two lines";
  // The second substring keeps its newline, which parse_line skips as whitespace.
  return {parse_line(out.substr(0, first_end)), parse_line(out.substr(first_end + 1))};
}

struct Golden {
  const char* program;
  const char* output;
};

// In the shared-leaf run kelmar and dravon complete the same 293 graphs; the chord filter then
// drops 31744 - 31264 = 480 weightings.
constexpr std::array<Golden, 3> golden{{
    {"sorvin",
     "0 118775 773901 5583 1230144 6505 40731 4 12\n"
     "1 3485 24309 67 1904 6 41 3 2\n"},
    {"kelmar",
     "0 118775 773901 5583 1230144 6505 40731 4 12\n"
     "1 53839 374265 293 31744 8653 59931 3 2\n"},
    {"dravon",
     "0 118775 773901 5583 1230144 6505 40731 4 12\n"
     "1 224026 1540665 293 31264 36142 247419 5 0\n"},
}};

TEST(Checkers, GoldenOutput) {
  for (const Golden& g : golden) EXPECT_EQ(run_checker(g.program), g.output) << g.program;
}

TEST(Checkers, RelationsBetweenTheRuns) {
  const Report sorvin = parse_report(run_checker("sorvin"));
  const Report kelmar = parse_report(run_checker("kelmar"));
  const Report dravon = parse_report(run_checker("dravon"));
  // Split and chord filter act only in the shared-leaf run, so the disjoint lines must agree in
  // all nine fields.
  EXPECT_EQ(kelmar.disjoint, sorvin.disjoint);
  EXPECT_EQ(dravon.disjoint, sorvin.disjoint);
  // The proper scan omits one mask per graph that the best scan sees, so its minimum cannot be
  // lower. On sorvin's shared line, 3485 * 41 = 142885 <= 6 * 24309 = 145854.
  for (const Report* r : {&sorvin, &kelmar, &dravon}) {
    for (const Line* line : {&r->disjoint, &r->shared}) {
      for (const std::int64_t field : *line) EXPECT_GE(field, 0);
      // best (2/3) <= proper (6/7), compared across
      EXPECT_LE((*line)[1] * (*line)[6], (*line)[5] * (*line)[2]);
    }
    EXPECT_EQ(r->disjoint[0], 0);
    EXPECT_EQ(r->shared[0], 1);
  }
}

void expect_counts(const Line& line, const search_counts::Counts& want) {
  EXPECT_EQ(line[3], want.graphs);
  EXPECT_EQ(line[4], want.cases);
}

// best_stubs and best_mask name a configuration that was completed, and its stub count.
void expect_completed_configuration(const Line& line,
                                    const std::vector<search_counts::Configuration>& kept) {
  const auto c =
      std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.mask == line[8]; });
  // ASSERT returns from this helper before c is dereferenced; the calling test goes on.
  ASSERT_NE(c, kept.end()) << "best_mask " << line[8];
  // Mask 12 selects the pairs (4, 3) and (5, 2), so the four disjoint leaves have one stub each:
  // 4, as in the golden line.
  EXPECT_EQ(line[7], static_cast<std::int64_t>(c->stubs.size()));
}

TEST(Checkers, CountsFromTheDefinitions) {
  const auto disjoint = search_counts::configurations(false);
  const auto shared = search_counts::configurations(true);
  // Sorvin's shared line by hand: mask 0 has 5 stubs, so 52 graphs of 2^5 cases; each single-pair
  // mask has 3 stubs, so 5 graphs of 2^4. Together 52 + 15 = 67 graphs and 1664 + 240 = 1904
  // cases.
  const struct {
    const char* program;
    search_counts::Counts shared;
  } expected[] = {
      {"sorvin", search_counts::direct(shared)},
      {"kelmar", search_counts::split(shared, false)},
      {"dravon", search_counts::split(shared, true)},
  };
  for (const auto& want : expected) {
    SCOPED_TRACE(want.program);
    const Report report = parse_report(run_checker(want.program));
    expect_counts(report.disjoint, search_counts::direct(disjoint));
    expect_counts(report.shared, want.shared);
    expect_completed_configuration(report.disjoint, disjoint);
    expect_completed_configuration(report.shared, shared);
  }
}

TEST(Checkers, SameAsDirectScoring) {
  for (const char* program : {"sorvin", "kelmar", "dravon"}) {
    // Whole outputs are compared, so best_stubs and best_mask must match too, including which of
    // several equal ratios was stored.
    EXPECT_EQ(run_checker(program), run_checker(std::string(program) + "_reference")) << program;
  }
}

}  // namespace

}  // namespace checkers
