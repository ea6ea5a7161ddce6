// One line as nauty writes a graph: graph6, sparse6 or incremental sparse6, decoded into a
// Graph whose edges come in the order `nauty-listg -e` lists those of a simple graph.
//
// Every byte of a line after its first lies in 63 ... 126 and carries six bits, high bit first.
// A line begins with the vertex count N(n): one byte n + 63 for n <= 62, else 126 and three
// bytes (n <= 258047), else 126 126 and six bytes.
// - graph6: N(n), then the upper triangle column by column (x(0,1), x(0,2), x(1,2), x(0,3),
//   ...), padded with 0 bits to whole bytes; the line has exactly that length.
// - sparse6: ':', N(n), then pairs of one bit b and k bits x (k the bits of n - 1): from v = 0,
//   b = 1 moves v on by one; then x > v moves v to x, else the pair is the edge {x, v}. The
//   edges end where v reaches n or where too few bits are left for a pair, which must be in
//   the line's last byte. The edges may repeat, and {v, v} is a loop.
// - incremental sparse6: ';' and the pairs of sparse6 for the vertex count of the line before,
//   each pair toggling that edge in the graph of the line before: an edge it holds (every copy
//   of it) is removed, one it lacks is added.
// The edges of a graph are listed as (u, v) with u <= v, ordered by u and then by v; a
// repeated edge comes as often as it is repeated.
#pragma once

#include <string>
#include <string_view>

#include "common/evaluator/graph_input.hpp"

namespace common {

// The largest vertex count decode_nauty_line accepts at all (a caller passes its own bound):
// the graph6 bit count n (n - 1) / 2 then fits 64 bits, and every vertex an int.
inline constexpr int max_nauty_vertices = 1 << 30;

// The line without a leading `>>graph6<<`, `>>sparse6<<` or `>>digraph6<<` header.
std::string_view without_header(std::string_view line);

// Decodes `line` (no line end, no header) into `graph`, which holds on entry the graph of the
// line before when `has_previous` (an incremental line changes that one). Returns an empty
// string, or why the line is refused (then `graph` may hold anything): a byte that does not
// belong, a line cut short or too long, a digraph6 line, an incremental line with no line
// before, more than `max_vertices` vertices. The work is linear in the line's length.
// Precondition: 0 <= max_vertices <= max_nauty_vertices.
std::string decode_nauty_line(std::string_view line, Graph& graph, bool has_previous,
                              int max_vertices);

}  // namespace common
