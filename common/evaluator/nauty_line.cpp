// Decoding of graph6, sparse6 and incremental sparse6 lines; see nauty_line.hpp for the formats.
#include "common/evaluator/nauty_line.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "common/program/printable.hpp"

namespace common {

namespace {

constexpr int first_byte = 63;  // a byte holds six bits as their value + 63
constexpr int last_byte = 126;

// The line as a diagnostic quotes it: escaped, cut after 40 bytes.
std::string quoted(std::string_view line) {
  constexpr std::size_t shown = 40;
  std::string text(1, '"');
  text += printable(line.substr(0, shown));
  if (line.size() > shown) text += "...";
  text += '"';
  return text;
}

// The six bits of line[at]; precondition: checked by first_stray.
int six_bits(std::string_view line, std::size_t at) {
  return static_cast<unsigned char>(line[at]) - first_byte;
}

// The first byte from `from` on that carries no bits, or npos.
std::size_t first_stray(std::string_view line, std::size_t from) {
  for (std::size_t i = from; i < line.size(); ++i) {
    const int byte = static_cast<unsigned char>(line[i]);
    if (byte < first_byte || byte > last_byte) return i;
  }
  return std::string_view::npos;
}

// Bits read high bit first from the bytes of line[from, end).
class BitReader {
 public:
  BitReader(std::string_view line, std::size_t from) : line_(line), from_(from) {}
  std::uint64_t left() const { return 6 * (line_.size() - from_) - at_; }
  // Precondition: count <= left(), count <= 36.
  std::uint64_t take(int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i, ++at_) {
      const int byte = six_bits(line_, from_ + static_cast<std::size_t>(at_ / 6));
      value = value << 1 | static_cast<std::uint64_t>(byte >> (5 - at_ % 6) & 1);
    }
    return value;
  }

 private:
  std::string_view line_;
  std::size_t from_;
  std::uint64_t at_ = 0;  // bits taken
};

struct Order {
  std::int64_t n = 0;
  std::size_t length = 0;  // bytes of N(n)
};

// N(n) at line[from]; false with `why` set when the line ends inside it. Bytes are checked.
bool vertex_count(std::string_view line, std::size_t from, Order& order, std::string& why) {
  const std::size_t left = line.size() - from;
  if (left == 0) {
    why = "it ends before its vertex count";
    return false;
  }
  if (six_bits(line, from) < 63) {
    order = {six_bits(line, from), 1};
    return true;
  }
  const bool longest = left >= 2 && six_bits(line, from + 1) == 63;
  const std::size_t digits = longest ? 6 : 3;
  const std::size_t skip = longest ? 2 : 1;
  if (left < skip + digits) {
    why = "it ends inside its vertex count";
    return false;
  }
  BitReader bits(line, from + skip);
  order = {static_cast<std::int64_t>(bits.take(static_cast<int>(6 * digits))), skip + digits};
  return true;
}

// The bits needed to write n - 1 in binary (0 for n <= 1).
int bits_of_largest_vertex(std::int64_t n) {
  int k = 0;
  for (std::int64_t largest = n - 1; largest > 0; largest >>= 1) ++k;
  return k;
}

std::string decode_graph6(std::string_view line, const Order& order, Graph& graph) {
  const auto n = static_cast<std::uint64_t>(order.n);
  const std::uint64_t bits = n * (n - (n > 0 ? 1 : 0)) / 2;
  const std::uint64_t expected = order.length + (bits + 5) / 6;
  if (line.size() != expected) {
    return std::string(line.size() < expected ? "it is cut short" : "it is too long") + ": " +
           std::to_string(order.n) + " vertices take " + std::to_string(expected) +
           " bytes, it has " + std::to_string(line.size());
  }
  if (bits % 6 != 0 && (six_bits(line, line.size() - 1) & ((1 << (6 - bits % 6)) - 1)) != 0)
    return "its padding bits after the last pair of vertices are not 0";
  graph.n = static_cast<int>(order.n);
  graph.edges.clear();
  // Row by row, as nauty-listg lists edges; bit j (j - 1) / 2 + i of the triangle is x(i, j).
  for (std::uint64_t i = 0; i < n; ++i) {
    for (std::uint64_t j = i + 1; j < n; ++j) {
      const std::uint64_t bit = j * (j - 1) / 2 + i;
      const int byte = six_bits(line, order.length + static_cast<std::size_t>(bit / 6));
      if (byte >> (5 - bit % 6) & 1)
        graph.edges.push_back({static_cast<int>(i), static_cast<int>(j)});
    }
  }
  return {};
}

// The pairs of a sparse6 line from line[from] for n vertices, as edges (x, v), x <= v, in the
// order the line gives them.
std::string sparse6_edges(std::string_view line, std::size_t from, std::int64_t n,
                          std::vector<Edge>& edges) {
  const int k = bits_of_largest_vertex(n);
  BitReader bits(line, from);
  std::uint64_t v = 0;
  const auto order = static_cast<std::uint64_t>(n);
  while (v < order && bits.left() >= static_cast<std::uint64_t>(k) + 1) {
    v += bits.take(1);
    const std::uint64_t x = bits.take(k);
    if (v >= order) break;
    if (x > v) {
      v = x;
    } else {
      edges.push_back({static_cast<int>(x), static_cast<int>(v)});
    }
  }
  if (bits.left() >= 6) return "it has bytes after the end of its edges";
  return {};
}

// Toggles each of `toggles` in the sorted edge list `edges`, in turn.
void toggle(std::vector<Edge>& edges, const std::vector<Edge>& toggles) {
  for (const Edge& e : toggles) {
    const auto [first, last] = std::equal_range(edges.begin(), edges.end(), e);
    if (first != last) {
      edges.erase(first, last);
    } else {
      edges.insert(first, e);
    }
  }
}

std::string decode(std::string_view line, Graph& graph, bool has_previous, int max_vertices) {
  if (line.empty()) return "it is empty";
  const char kind = line[0];
  if (kind == '&') return "it is a digraph6 line, which is not read";
  const std::size_t from = kind == ':' || kind == ';' ? 1 : 0;
  if (const std::size_t stray = first_stray(line, from); stray != std::string_view::npos) {
    return "byte " + std::to_string(stray + 1) + ", " + quoted(line.substr(stray, 1)) +
           ", is not one of graph6's (63 to 126)";
  }
  if (kind == ';') {
    if (!has_previous) return "it is an incremental sparse6 line with no graph before it";
    std::vector<Edge> toggles;
    if (std::string why = sparse6_edges(line, 1, graph.n, toggles); !why.empty()) return why;
    toggle(graph.edges, toggles);
    return {};
  }
  Order order;
  if (std::string why; !vertex_count(line, from, order, why)) return why;
  if (order.n > max_vertices) {
    return "it has " + std::to_string(order.n) + " vertices, more than " +
           std::to_string(max_vertices);
  }
  if (kind != ':') return decode_graph6(line, order, graph);
  graph.n = static_cast<int>(order.n);
  graph.edges.clear();
  if (std::string why = sparse6_edges(line, 1 + order.length, order.n, graph.edges); !why.empty())
    return why;
  std::sort(graph.edges.begin(), graph.edges.end());
  return {};
}

}  // namespace

std::string_view without_header(std::string_view line) {
  for (const std::string_view header : {">>graph6<<", ">>sparse6<<", ">>digraph6<<"}) {
    if (line.starts_with(header)) return line.substr(header.size());
  }
  return line;
}

std::string decode_nauty_line(std::string_view line, Graph& graph, bool has_previous,
                              int max_vertices) {
  assert(0 <= max_vertices && max_vertices <= max_nauty_vertices);
  std::string why = decode(line, graph, has_previous, max_vertices);
  if (why.empty()) return why;
  const char kind = line.empty() ? ' ' : line[0];
  const char* format = kind == ':' ? "sparse6" : kind == ';' ? "incremental sparse6" : "graph6";
  if (line.empty() || kind == '&') return "the line " + quoted(line) + ": " + why;
  return std::string(format) + " line " + quoted(line) + ": " + why;
}

}  // namespace common
