// A worker's batch: read each line strictly (it came through a pipe), check it as the program's
// input is checked, evaluate, answer.
#include "python/batch.hpp"

#include <charconv>
#include <sstream>
#include <vector>

#include "cubic/limits.hpp"
#include "cubic/morvane.hpp"
#include "cubic/spanning_edges.hpp"
#include "graphlist/limits.hpp"
#include "graphlist/pellux.hpp"

namespace python_module {

namespace {

// The decimal integers of `line`, separated by single spaces; false at anything else.
bool integers(std::string_view line, std::vector<std::int64_t>& out) {
  out.clear();
  const char* at = line.data();
  const char* const end = at + line.size();
  while (at < end) {
    std::int64_t value = 0;
    const auto [next, error] = std::from_chars(at, end, value);
    // from_chars skips no blanks and takes no plus sign, so a tab, a second space in a row or a
    // value beyond 64 bits ends the parse here. An empty line passes with an empty list, which the
    // caller must refuse.
    if (error != std::errc() || (next < end && *next != ' ')) return false;
    out.push_back(value);
    at = next < end ? next + 1 : next;
  }
  return true;
}

// The graph of one line, or false with why it is not one `rule` accepts.
bool graph_of_line(std::string_view line, common::HeaderRule rule, common::Graph& graph,
                   std::string& why) {
  thread_local std::vector<std::int64_t> numbers;
  // A line is n followed by vertex pairs, so its count of numbers is odd: "4 0 1 1 2" has five and
  // gives n = 4, m = 2. The ranges are checked on the 64-bit values, before the casts to int below
  // could narrow them.
  if (!integers(line, numbers) || numbers.empty() || numbers.size() % 2 != 1 || numbers[0] < 1 ||
      numbers[0] > 64 || numbers.size() > 64) {
    why = "not a graph line";
    return false;
  }
  const int n = static_cast<int>(numbers[0]);
  const int m = static_cast<int>(numbers.size() / 2);
  // An empty string from the rule means that n and m are accepted.
  if (std::string refused = rule(n, m); !refused.empty()) {
    why = std::move(refused);
    return false;
  }
  graph.n = n;
  graph.edges.resize(static_cast<std::size_t>(m));
  for (std::size_t j = 0; j < graph.edges.size(); ++j) {
    for (std::size_t side = 0; side < 2; ++side) {
      // Edge j starts at index 1 + 2j, past n: in "4 0 1 1 2" edge 1 is read from indices 3 and 4.
      const std::int64_t v = numbers[1 + 2 * j + side];
      if (v < 0 || v >= n) {
        why = "a vertex out of range";
        return false;
      }
      graph.edges[j][side] = static_cast<int>(v);
    }
  }
  return true;
}

// Gives one answer per line, in input order; a refused line gets its reason and the loop goes on.
// `graph` and `line` are reused, so each accepted line has to overwrite n and every edge.
template <class Evaluate>
std::string answers(std::string_view batch, common::HeaderRule rule, Evaluate&& evaluate) {
  std::string out;
  common::Graph graph;
  std::ostringstream line;
  while (!batch.empty()) {
    const std::size_t newline = batch.find('\n');
    const std::string_view text = batch.substr(0, newline);
    // The last line may lack its newline; if it has one, the rest is empty and no extra answer
    // follows.
    batch = newline == std::string_view::npos ? std::string_view() : batch.substr(newline + 1);
    std::string why;
    line.str({});
    if (graph_of_line(text, rule, graph, why) && evaluate(graph, line, why)) {
      out += "+ ";
      // No newline is added here, unlike after a refusal: the text written by `evaluate` has to
      // bring its own.
      out += line.view();
    } else {
      out += "- ";
      out += why;
      out += '\n';
    }
  }
  return out;
}

}  // namespace

std::string answer_batch(std::string_view program, const common::Weights& weights,
                         std::string_view batch) {
  if (program == "pellux") {
    // One evaluator per thread, kept from batch to batch.
    thread_local graphlist::GraphListEvaluator evaluator;
    return answers(batch, graphlist::header_rule,
                   [&](const common::Graph& graph, std::ostream& out, std::string& why) {
                     graphlist::Winner winner;
                     if (!evaluator.evaluate(graph, weights, winner, why)) return false;
                     graphlist::write_result_line(out, winner);
                     return true;
                   });
  }
  thread_local cubic::CubicEvaluator evaluator;
  return answers(batch, cubic::header_rule,
                 [&](const common::Graph& graph, std::ostream& out, std::string& why) {
                   cubic::Winner winner;
                   if (!evaluator.evaluate(graph, weights, winner, why)) {
                     cubic::add_shape_note(graph, why);
                     return false;
                   }
                   cubic::write_result_line(out, winner);
                   return true;
                 });
}

// Reads exactly `count` integers after "+ " into `fields`, which must have room for them. On
// false, some fields may already be overwritten.
bool answer_fields(std::string_view answer, std::int64_t* fields, int count) {
  if (answer.substr(0, 2) != "+ ") return false;
  const char* at = answer.data() + 2;
  const char* const end = answer.data() + answer.size();
  for (int i = 0; i < count; ++i) {
    while (at < end && *at == ' ') ++at;
    const auto [next, error] = std::from_chars(at, end, fields[i]);
    if (error != std::errc()) return false;
    at = next;
  }
  while (at < end && (*at == ' ' || *at == '\n')) ++at;
  // Anything left means failure: with count 2, "+ 7 12\n" passes and "+ 7 12 5\n" does not.
  return at == end;
}

}  // namespace python_module
