// Strict reading of weights and graphs; see graph_input.hpp for the rules.
#include "common/evaluator/graph_input.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>
#include <limits>
#include <sstream>
#include <utility>

#include "common/exact/union_find.hpp"
#include "common/program/printable.hpp"

namespace common {

// Fills weights and graphs from the integer tokens of one TokenReader. Endpoints are taken in runs
// through read_quick while it delivers them, then one at a time through read, whose status is what
// a refusal is worded from. A refusal inside GraphInput passes through fail, which keeps the text
// in fault_ and the outcome in stop_, so that next can return stop_ when read_int says false. The
// assertion backs the memcpy in next, which writes plain ints over the edge storage.
static_assert(sizeof(Edge) == 2 * sizeof(int), "an edge list is its endpoints, in order");

namespace {

// The token as a diagnostic shows it: escaped, and marked with "..." where it was cut.
std::string quoted(const TokenReader& reader) {
  std::string shown(1, '"');
  shown += printable(reader.token());
  if (reader.token_cut()) shown += "...";
  shown += '"';
  return shown;
}

// The reason for a token that is not a usable value.
std::string token_fault(ReadStatus status, const TokenReader& reader, const std::string& what) {
  switch (status) {
    case ReadStatus::end:
      return "input ends where " + what + " was expected";
    case ReadStatus::failed:
      return "the input could not be read where " + what + " was expected";
    case ReadStatus::malformed:
      return "malformed token " + quoted(reader) + " where " + what + " was expected";
    // Callers pass a status only after ruling out ok, so ok does not arrive here.
    default:
      return "token " + quoted(reader) + " is out of range for " + what;
  }
}

}  // namespace

InputStatus GraphInput::fail(std::string reason) {
  fault_ = std::move(reason);
  stop_ = InputStatus::fault;
  return stop_;
}

InputStatus GraphInput::refuse(ReadStatus status, const std::string& what) {
  fail(token_fault(status, reader_, what));
  // fail has just set stop_ to fault, so the status of an unreadable input must be written after
  // it.
  if (status == ReadStatus::failed) stop_ = InputStatus::failed;
  return stop_;
}

InputStatus GraphInput::weights(Weights& out) {
  // Token order is both weights of suffix 0, then both of suffix 1. Each is stored as it is read,
  // so a refusal partway leaves the earlier ones in `out`.
  std::int64_t* const fields[] = {&out.x_weight0, &out.y_weight0, &out.x_weight1, &out.y_weight1};
  constexpr auto lo = std::numeric_limits<std::int64_t>::min();
  constexpr auto hi = std::numeric_limits<std::int64_t>::max();
  for (int i = 0; i < 4; ++i) {
    const ReadStatus status = reader_.read(*fields[i], lo, hi);
    if (status == ReadStatus::ok) continue;
    // Only an end before the first weight is clean; an end at i = 2 is the fault "input ends after
    // 2 of the 4 weights".
    if (status == ReadStatus::end && i == 0) return InputStatus::end;
    if (status == ReadStatus::end)
      return fail("input ends after " + std::to_string(i) + " of the 4 weights");
    return refuse(status, "weight " + std::to_string(i + 1) + " of 4");
  }
  return InputStatus::ok;
}

// Edges 0-1 and 1-2 on 3 vertices give "3 2 0 1 1 2", the same token order that next reads.
std::string edge_list_line(const Graph& graph) {
  std::string text = std::to_string(graph.n) + " " + std::to_string(graph.edges.size());
  for (const Edge& e : graph.edges) {
    text += ' ';
    text += std::to_string(e[0]);
    text += ' ';
    text += std::to_string(e[1]);
  }
  return text;
}

bool parse_weights(std::string_view text, Weights& out, std::string& why) {
  std::stringbuf buffer{std::string(text)};
  // The null rule is never called, since only next applies it and this input reads nothing but
  // weights.
  GraphInput input(buffer, nullptr);
  switch (input.weights(out)) {
    case InputStatus::ok:
      break;
    case InputStatus::end:
      why = "no weights";
      return false;
    default:
      why = input.fault();
      return false;
  }
  std::int64_t more = 0;
  // Any status but end refuses the text, so a malformed fifth token is also reported as too many
  // weights.
  if (input.reader_.read(more, INT64_MIN, INT64_MAX) == ReadStatus::end) return true;
  why = "more than four weights";
  return false;
}

bool GraphInput::read_int(int& value, int lo, int hi, const char* what) {
  std::int64_t wide = 0;
  const ReadStatus status = reader_.read(wide, lo, hi);
  if (status == ReadStatus::ok) {
    // Both bounds are ints, so the narrowing loses nothing.
    value = static_cast<int>(wide);
    return true;
  }
  refuse(status, what);
  return false;
}

namespace {

// Edges are counted from 1 but vertices from 0: edge 2, side 1, m = 5, n = 4 gives "the second
// endpoint of edge 3 of 5 (0 to 3)".
std::string endpoint_name(int edge, int side, int m, int n) {
  return std::string(side == 0 ? "the first" : "the second") + " endpoint of edge " +
         std::to_string(edge + 1) + " of " + std::to_string(m) + " (0 to " + std::to_string(n - 1) +
         ")";
}

}  // namespace

InputStatus GraphInput::next(Graph& graph) {
  constexpr int int_min = std::numeric_limits<int>::min();
  constexpr int int_max = std::numeric_limits<int>::max();
  // The header in place when read_quick can, else token by token from where it stopped.
  int header[2] = {};
  const std::size_t quick = reader_.read_quick(header, 2, int_min, int_max);
  if (quick == 0) {
    std::int64_t first = 0;
    const ReadStatus status = reader_.read(first, int_min, int_max);
    if (status == ReadStatus::end) return InputStatus::end;
    // Counted before the status is judged, so a bad vertex count is charged to the graph it
    // begins, while a clean end leaves the position at the last graph.
    ++position_;
    if (status != ReadStatus::ok) return refuse(status, "the vertex count");
    header[0] = static_cast<int>(first);
  } else {
    ++position_;
  }
  const int n = header[0];
  int m = header[1];
  if (quick < 2 && !read_int(m, int_min, int_max, "the edge count")) return stop_;
  // The rule runs before anything is sized by the header: the cast in resize needs m >= 0, and the
  // endpoint range 0 to n - 1 needs n >= 1.
  if (std::string refused = rule_(n, m); !refused.empty()) return fail(std::move(refused));
  assert(0 <= m && 1 <= n && n <= UF::capacity);

  graph.n = n;
  // Edges kept from the previous graph hold their old values until overwritten, so after a refusal
  // further down the graph is only partly the new one.
  graph.edges.resize(static_cast<std::size_t>(m));
  // The endpoints that read_quick takes in place, a run at a time; from the first it leaves,
  // token by token (so a refusal is the same as ever).
  std::size_t done = 0;  // endpoints read
  const std::size_t endpoints = 2 * static_cast<std::size_t>(m);
  while (done < endpoints) {
    int run[64];
    // For m = 100 the 200 endpoints are asked for in runs of 64, 64, 64 and 8.
    const std::size_t wanted = std::min(std::size(run), endpoints - done);
    const std::size_t got = reader_.read_quick(run, wanted, 0, n - 1);
    // Endpoint `done` is int `done` of the edge list's storage (an Edge is two ints).
    std::memcpy(reinterpret_cast<unsigned char*>(graph.edges.data()) + done * sizeof(int), run,
                got * sizeof(int));
    done += got;
    if (got != wanted) break;
  }
  // Resumes at the first endpoint not yet stored: done = 7 is the second endpoint of the edge at
  // index 3, which a message calls edge 4.
  for (; done < endpoints; ++done) {
    const int e = static_cast<int>(done / 2);
    const int side = static_cast<int>(done % 2);
    std::int64_t endpoint = 0;
    const ReadStatus read = reader_.read(endpoint, 0, n - 1);
    if (read != ReadStatus::ok) return refuse(read, endpoint_name(e, side, m, n));
    graph.edges[done / 2][done % 2] = static_cast<int>(endpoint);
  }
  return InputStatus::ok;
}

}  // namespace common
