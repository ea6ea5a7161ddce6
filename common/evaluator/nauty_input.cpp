// Graphs as nauty's lines; see nauty_input.hpp.
#include "common/evaluator/nauty_input.hpp"

#include <cstring>

#include "common/evaluator/get_area.hpp"
#include "common/evaluator/nauty_line.hpp"

namespace common {

// Takes the input a line at a time and decodes each line as the weights or as a graph. read_line
// leaves its result in line_, a view that lasts only until the next read; weights and next work on
// that view, and graph_line can echo it afterwards. Weights that come from the input must be read
// before the first call of next, as both consume a line.
InputStatus NautyInput::fail(std::string reason) {
  fault_ = std::move(reason);
  return InputStatus::fault;
}

NautyInput::LineStatus NautyInput::read_line() {
  using Traits = std::streambuf::traits_type;
  held_.clear();
  bool too_long = false;
  bool any = false;  // a byte of the line, its LF included
  for (;;) {
    // sgetc refills an empty get area without consuming a byte, so its bounds are fetched again
    // below.
    if (GetArea::next(*in_) == GetArea::end(*in_) && in_->sgetc() == Traits::eof()) {
      if (failure_ != nullptr && failure_->failed()) return LineStatus::failed;
      // A last line without LF has set `any` and still counts as a line; the call after it reports
      // the end.
      if (!any) return LineStatus::end;
      break;
    }
    any = true;
    const char* const begin = GetArea::next(*in_);
    const char* const end = GetArea::end(*in_);
    const auto* const lf =
        static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
    const char* const stop = lf != nullptr ? lf : end;
    // A line lying whole in the get area is returned in place, without a copy, if no earlier piece
    // of it was held or dropped.
    if (lf != nullptr && held_.empty() && !too_long &&
        static_cast<std::size_t>(stop - begin) <= max_line) {
      line_ = std::string_view(begin, stop);
      GetArea::advance(*in_, stop + 1 - begin);
      if (line_.ends_with('\r')) line_.remove_suffix(1);
      return LineStatus::ok;
    }
    // A piece that would pass the limit is dropped, yet reading goes on to the LF. With 4000 bytes
    // held and 200 more, 4200 > 4096 marks the line too long, so held_ stays within max_line.
    if (held_.size() + static_cast<std::size_t>(stop - begin) > max_line) {
      too_long = true;
    } else {
      held_.append(begin, stop);
    }
    GetArea::advance(*in_, stop - begin + (lf != nullptr ? 1 : 0));
    if (lf != nullptr) break;
  }
  if (too_long) return LineStatus::too_long;
  line_ = held_;
  if (line_.ends_with('\r')) line_.remove_suffix(1);
  return LineStatus::ok;
}

InputStatus NautyInput::weights(Weights& out) {
  switch (read_line()) {
    case LineStatus::end:
      return InputStatus::end;
    case LineStatus::failed:
      return fail("the input could not be read where the weights were expected");
    case LineStatus::too_long:
      return fail("the weights line is longer than " + std::to_string(max_line) + " bytes");
    case LineStatus::ok:
      break;
  }
  std::string why;
  if (parse_weights(line_, out, why)) return InputStatus::ok;
  return fail(why +
              " (with --graph6 the first line holds the four weights, unless --weights "
              "gives them)");
}

InputStatus NautyInput::next(Graph& graph) {
  const LineStatus status = read_line();
  if (status == LineStatus::end) return InputStatus::end;
  // Counted before the line is judged, so a fault carries the position of the line at fault.
  ++position_;
  if (status == LineStatus::failed) {
    fault_ = "the input could not be read";
    return InputStatus::failed;
  }
  if (status == LineStatus::too_long)
    return fail("the line is longer than " + std::to_string(max_line) + " bytes");
  const std::string_view bare = without_header(line_);
  // The sizes differ only if a header was cut off. The weights line is not counted, so a header
  // may follow it.
  if (bare.size() != line_.size() && position_ > 1)
    return fail("a header on a line other than the first");
  line_ = bare;
  if (std::string why = decode_nauty_line(line_, graph, position_ > 1, max_vertices_); !why.empty())
    return fail(std::move(why));
  const int m = static_cast<int>(graph.edges.size());
  if (std::string refused = rule_(graph.n, m); !refused.empty()) {
    // line_[0] exists because the decoder has already refused an empty line.
    const char* format = line_[0] == ':'   ? "sparse6"
                         : line_[0] == ';' ? "incremental sparse6"
                                           : "graph6";
    return fail(std::string(format) + " line: " + refused);
  }
  return InputStatus::ok;
}

std::string NautyInput::graph_line(const Graph& graph) const {
  // next has replaced line_ by the line without its header, so the graph6 text is returned without
  // one.
  if (!line_.empty() && line_[0] != ':' && line_[0] != ';') return std::string(line_);
  return edge_list_line(graph);
}

}  // namespace common
