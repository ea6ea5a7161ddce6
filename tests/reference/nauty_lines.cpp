// The direct reading of nauty's lines; see nauty_lines.hpp.
#include "tests/reference/nauty_lines.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/evaluator/graph_input.hpp"

namespace common {

namespace {

using Pair = std::pair<long, long>;
constexpr std::size_t longest_line = 4096;
// The limit applies to the decoded order, whichever of the three N(n) forms spelled it.
constexpr long largest_n = 62;

// "010011..." for the bytes of `line` from `from`, or nothing when a byte is outside 63..126.
std::optional<std::string> bit_string(const std::string& line, std::size_t from) {
  std::string bits;
  for (std::size_t i = from; i < line.size(); ++i) {
    const int value = static_cast<unsigned char>(line[i]) - 63;
    if (value < 0 || value > 63) return std::nullopt;
    // The highest bit comes first: 'A' is 65, so its value is 2 and it adds "000010".
    for (int b = 5; b >= 0; --b) bits += (value >> b & 1) ? '1' : '0';
  }
  return bits;
}

// The caller makes sure that from + count stays within the string. A count of 0 gives 0, which
// sparse6 relies on when n is 1.
long number(const std::string& bits, std::size_t from, std::size_t count) {
  long value = 0;
  for (std::size_t i = 0; i < count; ++i) value = 2 * value + (bits[from + i] - '0');
  return value;
}

// N(n) at the start of `bits`: n and the bits it takes, or nothing when cut short.
std::optional<std::pair<long, std::size_t>> order(const std::string& bits) {
  if (bits.size() < 6) return std::nullopt;
  // Six bits below 63 are n itself. A first byte of 63 announces a longer form: 18 bits after it,
  // or 36 bits when the second byte is 63 too.
  if (number(bits, 0, 6) != 63) return std::pair{number(bits, 0, 6), std::size_t{6}};
  if (bits.size() >= 12 && number(bits, 6, 6) == 63) {
    if (bits.size() < 48) return std::nullopt;
    return std::pair{number(bits, 12, 36), std::size_t{48}};
  }
  if (bits.size() < 24) return std::nullopt;
  return std::pair{number(bits, 6, 18), std::size_t{24}};
}

// The sparse6 pairs of bits[from...] for n vertices; nothing when whole bytes follow the end.
std::optional<std::vector<Pair>> sparse6(const std::string& bits, std::size_t from, long n) {
  // The fewest bits that can hold n - 1: n = 5 gives k = 3, and n = 1 gives k = 0, so that a group
  // is then a single bit.
  std::size_t k = 0;
  while ((1L << k) < n) ++k;
  std::vector<Pair> edges;
  long v = 0;
  std::size_t at = from;
  // Each group is one step bit and a k-bit number x. With n = 2, "10" steps v to 1 and reads x =
  // 0, which is the edge (0, 1). Fewer than k + 1 bits left over are padding.
  while (v < n && bits.size() - at >= k + 1) {
    if (bits[at] == '1') ++v;
    const long x = number(bits, at + 1, k);
    at += k + 1;
    // Padding of ones can look like a group, but it steps v up to n, so the loop must stop before
    // x is taken for a vertex.
    if (v >= n) break;
    if (x > v) {
      v = x;
    } else {
      // Here x <= v, so the smaller endpoint is already first, as in the graph6 branch; x == v is
      // a loop.
      edges.emplace_back(x, v);
    }
  }
  if (bits.size() - at >= 6) return std::nullopt;
  return edges;
}

// The graph of one line, given the graph before it (for an incremental line).
std::optional<std::pair<long, std::vector<Pair>>> graph_of(
    const std::string& line, const std::optional<std::pair<long, std::vector<Pair>>>& before) {
  if (line.empty() || line[0] == '&') return std::nullopt;
  const bool sparse = line[0] == ':';
  const bool incremental = line[0] == ';';
  const std::optional<std::string> bits = bit_string(line, sparse || incremental ? 1 : 0);
  if (!bits) return std::nullopt;
  if (incremental) {
    if (!before) return std::nullopt;
    // An incremental line carries no order of its own: its bits start at once with the groups, and
    // n is that of the graph before.
    const auto toggles = sparse6(*bits, 0, before->first);
    if (!toggles) return std::nullopt;
    std::vector<Pair> edges = before->second;
    for (const Pair& t : *toggles) {
      // Toggles apply one after another to the changed list. A present pair loses all its copies
      // at once, so a double edge toggled once is gone, and toggled twice comes back single.
      if (std::count(edges.begin(), edges.end(), t) > 0) {
        edges.erase(std::remove(edges.begin(), edges.end(), t), edges.end());
      } else {
        edges.push_back(t);
      }
    }
    std::sort(edges.begin(), edges.end());
    return std::pair{before->first, edges};
  }
  const auto n = order(*bits);
  if (!n || n->first > largest_n) return std::nullopt;
  if (sparse) {
    auto edges = sparse6(*bits, n->second, n->first);
    if (!edges) return std::nullopt;
    std::sort(edges->begin(), edges->end());
    return std::pair{n->first, *edges};
  }
  // graph6: the upper triangle column by column, then zero bits to a whole byte.
  const auto size = static_cast<std::size_t>(n->first * (n->first - 1) / 2);
  // With n = 5 there are 10 triangle bits, padded to 12, so exactly two bytes must follow the
  // order. A longer or shorter line is refused.
  const std::size_t padded = (size + 5) / 6 * 6;
  if (bits->size() != n->second + padded) return std::nullopt;
  if (bits->find('1', n->second + size) != std::string::npos) return std::nullopt;
  std::vector<Pair> edges;
  std::size_t at = n->second;
  for (long j = 1; j < n->first; ++j) {
    for (long i = 0; i < j; ++i) {
      if ((*bits)[at++] == '1') edges.emplace_back(i, j);
    }
  }
  // The bits run (0,1), (0,2), (1,2), (0,3), so sorting is what puts (0,3) ahead of (1,2) in the
  // listing.
  std::sort(edges.begin(), edges.end());
  return std::pair{n->first, edges};
}

}  // namespace

// Splits the input into lines, then rewrites them in order, keeping the last graph for an
// incremental line to build on. The first refused line ends the text with "x", and nothing after
// it is read.
ListedInput listed_input(const std::string& input, bool weights_given) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : input) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // A last line without a newline still counts, while a final newline adds no empty line. Empty
  // lines elsewhere are kept and refused later as graphs.
  if (!line.empty()) lines.push_back(line);
  std::vector<bool> too_long;
  for (std::string& l : lines) {
    // The length is taken before the carriage return is dropped, so 4096 characters followed by
    // "\r\n" are already too long.
    too_long.push_back(l.size() > longest_line);
    if (!l.empty() && l.back() == '\r') l.pop_back();
  }
  ListedInput listed;
  std::size_t first = 0;
  if (!weights_given && !lines.empty()) {
    Weights w;
    std::string why;
    if (too_long[0] || !parse_weights(lines[0], w, why)) {
      listed.text = "x\n";
      // Position 0 stands for the weights line, since graph lines count from 1.
      listed.refused_at = 0;
      return listed;
    }
    for (const std::int64_t weight : {w.x_weight0, w.y_weight0, w.x_weight1, w.y_weight1})
      listed.text += std::to_string(weight) + ' ';
    listed.text += '\n';
    first = 1;
  }
  std::optional<std::pair<long, std::vector<Pair>>> before;
  for (std::size_t i = first; i < lines.size(); ++i) {
    const long position = static_cast<long>(i - first) + 1;
    std::string bare = lines[i];
    bool misplaced = false;  // a header further down
    // One header is stripped, and only the first graph line may have one. A second header right
    // behind it stays in place and is refused, because '>' is 62, below the range of bytes.
    for (const std::string header : {">>graph6<<", ">>sparse6<<", ">>digraph6<<"}) {
      if (bare.rfind(header, 0) != 0) continue;
      misplaced = position > 1;
      bare.erase(0, header.size());
      break;
    }
    auto graph = too_long[i] || misplaced ? std::nullopt : graph_of(bare, before);
    if (!graph) {
      listed.text += "x\n";
      listed.refused_at = position;
      return listed;
    }
    // "A_" decodes to n = 2 and the bits 100000, so its line here is "2 1 0 1".
    listed.text += std::to_string(graph->first);
    const auto field = [&](std::size_t value) {
      listed.text += ' ';
      listed.text += std::to_string(value);
    };
    field(graph->second.size());
    for (const Pair& e : graph->second) {
      field(static_cast<std::size_t>(e.first));
      field(static_cast<std::size_t>(e.second));
    }
    listed.text += '\n';
    before = std::move(graph);
  }
  return listed;
}

}  // namespace common
