// The direct reading of nauty's lines, kept for the tests and the fuzz target: each graph6,
// sparse6 or incremental sparse6 line spelled out as a string of bits and read as the formats
// define them, the input rewritten as the text the `nauty-listg -e -q` pipeline gives the
// programs (`n m` and the edges, ordered by first and then second endpoint).
#pragma once

#include <optional>
#include <string>

namespace common {

struct ListedInput {
  std::string text;  // the weights line (unless given), then one graph a line
  // Where the lines stop being graphs (1-based among the graph lines), or nothing when every
  // line is one; the text then ends in a token that the text path refuses.
  std::optional<long> refused_at;
};

// `input` as --graph6 reads it, with the weights on its first line unless `weights_given`.
ListedInput listed_input(const std::string& input, bool weights_given);

}  // namespace common
