// graph6, sparse6 and incremental sparse6 lines: random graphs written by encoders from the
// formats' definitions read back, hand-made lines with loops and repeated edges, and a table of
// lines refused.
#include "common/evaluator/nauty_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace common {

namespace {

// N(n) for n <= 258047.
std::string order_bytes(int n) {
  // The offset of 63 puts each six-bit value among the bytes 63 to 126. One byte stops at n = 62,
  // byte 125, so a leading '~' (126) is left free to mark the long form.
  if (n <= 62) return std::string(1, static_cast<char>(n + 63));
  // Three six-bit groups, the highest first: 127 is 0, 1, 63 and gives "~?@~". The top group needs
  // no mask, since n >> 12 is at most 62 in the stated range.
  return {'~', static_cast<char>((n >> 12) + 63), static_cast<char>((n >> 6 & 63) + 63),
          static_cast<char>((n & 63) + 63)};
}

// Bits "0101..." as bytes, padded to whole bytes with `pad`.
std::string bytes_of(std::string bits, char pad) {
  while (bits.size() % 6 != 0) bits += pad;
  std::string bytes;
  // The padding above makes every group a full six bits. "0010000001" padded with '1' becomes
  // 001000 and 000111, that is 8 and 7, the bytes "GF".
  for (std::size_t i = 0; i < bits.size(); i += 6)
    bytes += static_cast<char>(std::stoi(bits.substr(i, 6), nullptr, 2) + 63);
  return bytes;
}

// The highest bit comes first. Width 0 gives an empty string, which is what sparse6_pairs needs
// for a vertex number when n is at most 1.
std::string binary(long value, int width) {
  std::string bits;
  for (int b = width - 1; b >= 0; --b) bits += (value >> b & 1) ? '1' : '0';
  return bits;
}

// A simple graph as graph6: the upper triangle column by column.
std::string graph6(int n, const std::vector<Edge>& edges) {
  std::string bits;
  for (int j = 1; j < n; ++j) {
    for (int i = 0; i < j; ++i) {
      // The search is for the smaller endpoint first, so an edge given as {3, 0} would be left
      // out. For n = 4 the pairs run 01, 02, 12, 03, 13, 23.
      const bool has = std::count(edges.begin(), edges.end(), Edge{i, j}) > 0;
      bits += has ? '1' : '0';
    }
  }
  return order_bytes(n) + bytes_of(bits, '0');
}

// The sparse6 pairs of `edges` (each (x, v) with x <= v), sorted by v, padded with 1 bits
// (a 0 bit first where the padding would otherwise read as a loop at n - 1).
std::string sparse6_pairs(int n, std::vector<Edge> edges) {
  // k is the number of bits that hold n - 1: 3 for n = 5, and 0 for n of 0 or 1.
  int k = 0;
  while ((1 << k) < n) ++k;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
    return std::pair(a[1], a[0]) < std::pair(b[1], b[0]);
  });
  std::string bits;
  int v = 0;
  for (const Edge& e : edges) {
    // A 1 bit moves v up by one before x is read, so an edge at the next v takes a single pair.
    if (e[1] == v + 1) {
      bits += std::string("1") + binary(e[0], k);
    } else {
      // A larger jump takes a pair of its own: an x above the current v moves v there and adds no
      // edge. The pair after it then gives the edge.
      if (e[1] > v) bits += std::string("0") + binary(e[1], k);
      bits += std::string("0") + binary(e[0], k);
    }
    v = e[1];
  }
  const std::size_t pad = (6 - bits.size() % 6) % 6;
  // With n = 4, k = 2 and v = 2, padding of 111 would move v to 3 and read x = 3, a loop. Starting
  // with 0 it reads as x = 3 above v, which only moves v.
  if (k > 0 && n == (1 << k) && v == n - 2 && pad >= static_cast<std::size_t>(k) + 1) bits += '0';
  return bytes_of(bits, '1');
}

// Puts the smaller endpoint first in each edge, then sorts the edges. Repeats stay, so comparing
// two such lists also compares how often an edge occurs.
std::vector<Edge> listed(std::vector<Edge> edges) {
  for (Edge& e : edges) std::sort(e.begin(), e.end());
  std::sort(edges.begin(), edges.end());
  return edges;
}

// With `before`, the line is applied to a copy, so the caller's graph stays as it was. The limit
// of 62 vertices is the one the refused table counts on.
Graph decoded(const std::string& line, const Graph* before = nullptr) {
  Graph graph;
  if (before != nullptr) graph = *before;
  const std::string why = decode_nauty_line(line, graph, before != nullptr, 62);
  EXPECT_EQ(why, "") << line;
  return graph;
}

TEST(NautyLine, RandomGraphsReadBackInListedOrder) {
  std::mt19937 random(24);
  for (int trial = 0; trial < 4000; ++trial) {
    // n runs from 0 to 62, all within the one-byte count; the four-byte form is left to the
    // hand-made lines.
    const int n = static_cast<int>(random() % 63);
    const bool simple = trial % 2 == 0;
    std::vector<Edge> edges;
    const int m =
        n == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(simple ? 3 * n + 1 : 20));
    for (int e = 0; e < m; ++e) {
      int u = static_cast<int>(random() % static_cast<unsigned>(n)),
          w = static_cast<int>(random() % static_cast<unsigned>(n));
      // Odd trials keep loops and repeats, which graph6 has no bits for, so only simple graphs are
      // written both ways. Skipped draws leave fewer than m edges.
      if (simple && u == w) continue;
      if (simple && std::count(edges.begin(), edges.end(), Edge{std::min(u, w), std::max(u, w)}))
        continue;
      edges.push_back(simple ? Edge{std::min(u, w), std::max(u, w)} : Edge{u, w});
    }
    SCOPED_TRACE(std::to_string(n) + " vertices, " + std::to_string(edges.size()) + " edges");
    const std::vector<Edge> expected = listed(edges);
    const std::string sparse = std::string(":") + order_bytes(n) + sparse6_pairs(n, expected);
    const Graph from_sparse6 = decoded(sparse);
    EXPECT_EQ(from_sparse6.n, n);
    EXPECT_EQ(from_sparse6.edges, expected) << sparse;
    if (simple) {
      const Graph from_graph6 = decoded(graph6(n, expected));
      EXPECT_EQ(from_graph6.n, n);
      EXPECT_EQ(from_graph6.edges, expected);
    }
  }
}

TEST(NautyLine, IncrementalLinesToggleEdges) {
  std::mt19937 random(25);
  for (int trial = 0; trial < 1000; ++trial) {
    const int n = 2 + static_cast<int>(random() % 20);
    std::vector<Edge> edges, toggles;
    for (int e = 0; e < 6; ++e) {
      edges.push_back(listed({{static_cast<int>(random() % static_cast<unsigned>(n)),
                               static_cast<int>(random() % static_cast<unsigned>(n))}})[0]);
      toggles.push_back(listed({{static_cast<int>(random() % static_cast<unsigned>(n)),
                                 static_cast<int>(random() % static_cast<unsigned>(n))}})[0]);
    }
    const Graph before =
        decoded(std::string(":") + order_bytes(n) + sparse6_pairs(n, listed(edges)));
    // The expected result is worked out one toggle at a time: an edge present loses all its
    // copies, an absent one is added once. An edge held twice and toggled twice therefore ends
    // with one copy. Edges don't affect each other, so the drawn order serves although the line is
    // sorted.
    std::vector<Edge> expected = before.edges;
    for (const Edge& t : toggles) {
      if (std::count(expected.begin(), expected.end(), t) > 0) {
        expected.erase(std::remove(expected.begin(), expected.end(), t), expected.end());
      } else {
        expected.push_back(t);
      }
    }
    // An incremental line carries no vertex count, so n has to come from `before`.
    const Graph after = decoded(std::string(";") + sparse6_pairs(n, listed(toggles)), &before);
    EXPECT_EQ(after.n, n);
    EXPECT_EQ(after.edges, listed(expected));
  }
}

// In ":D?JF" the count is 5 and k is 3. The bits 000000 001011 000111 read as (0,0), (0,0), (1,3),
// (0,1) and two bits of padding: two loops at 0, a move of v to 1 and on to 3, then the edge 1-3.
TEST(NautyLine, LoopsAndRepeatedEdgesAsTheFormatDefinesThem) {
  // Two loops at 0 and the edge 1-3 (nauty-listg keeps only 1-3).
  EXPECT_EQ(decoded(":D?JF").edges, (std::vector<Edge>{{0, 0}, {0, 0}, {1, 3}}));
  EXPECT_EQ(decoded(":D?JF").n, 5);
  // A loop at 0, the edge 0-1 three times and a loop at 1: the pairs (0,0) (1,0) (0,0) (0,0)
  // (0,1), and a bit of padding.
  EXPECT_EQ(decoded(std::string(":A") + bytes_of("0010000001", '1')).edges,
            (std::vector<Edge>{{0, 0}, {0, 1}, {0, 1}, {0, 1}, {1, 1}}));
  // nauty-copyg -s of the star with centre 3 on 4 vertices.
  EXPECT_EQ(decoded(":CwN").edges, (std::vector<Edge>{{0, 3}, {1, 3}}));
  EXPECT_EQ(decoded("CF").edges, (std::vector<Edge>{{0, 3}, {1, 3}, {2, 3}}));
  // N(n) in four bytes.
  EXPECT_EQ(decoded("~??A_").n, 2);
  // The count bytes hold 0, 0 and 2; '_' is 100000, the bit for the edge 0-1 and five zeros of
  // padding.
  EXPECT_EQ(decoded("~??A_").edges, (std::vector<Edge>{{0, 1}}));
}

struct Refused {
  const char* name;
  std::string line;
  bool has_previous;
  const char* reason;  // a part of the reason
};

// The suite below is given no name generator, so this is what shows which row failed.
void PrintTo(const Refused& c, std::ostream* out) {
  *out << c.name;
}

// Five vertices have 10 pairs, hence two bytes after the count: "D?" lacks one, and in "D?}" the
// last byte is 111110, whose final two bits should be zero padding.
const Refused refused[] = {
    {"Empty", "", false, "it is empty"},
    {"Digraph6", "&C??", false, "digraph6"},
    {"ByteBelowRange", "C F", false, "byte 2, \" \", is not one of graph6's"},
    {"ByteAboveRange", ":C\x7f", false, "byte 3"},
    {"Graph6CutShort", "D?", false, "it is cut short: 5 vertices take 3 bytes, it has 2"},
    {"Graph6TooLong", "CFF", false, "it is too long"},
    {"Graph6PaddingNotZero", "D?}", false, "padding bits"},
    {"VertexCountCutShort", "~?", false, "ends inside its vertex count"},
    {"TooManyVertices", "~?@~", false, "it has 127 vertices, more than 62"},
    {"Sparse6WithoutVertexCount", ":", false, "ends before its vertex count"},
    {"Sparse6BytesAfterItsEdges", ":Cw~~", false, "bytes after the end of its edges"},
    {"IncrementalFirst", ";w", false, "no graph before it"},
};

class NautyLineRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(NautyLineRefused, SaysWhy) {
  // The graph already has 4 vertices, so the incremental row is refused for its has_previous flag,
  // not for an empty graph.
  Graph graph{4, {}};
  const std::string why = decode_nauty_line(GetParam().line, graph, GetParam().has_previous, 62);
  EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Table, NautyLineRefused, ::testing::ValuesIn(refused));

// A header comes off only when its closing "<<" is there, and the ':' that marks sparse6 stays on
// the line.
TEST(NautyLine, HeadersComeOff) {
  EXPECT_EQ(without_header(">>graph6<<CF"), "CF");
  EXPECT_EQ(without_header(">>sparse6<<:CwN"), ":CwN");
  EXPECT_EQ(without_header("CF"), "CF");
  EXPECT_EQ(without_header(">>graph6"), ">>graph6");
}

}  // namespace

}  // namespace common
