// Bytes shown in a diagnostic line: printable ASCII as it is, the backslash as `\\` and every
// other byte (control, DEL, non-ASCII) as `\xNN` in lower-case hex, so that nothing the input
// holds can reach a terminal as a control sequence or break the line.
#pragma once

#include <string>
#include <string_view>

namespace common {

inline std::string printable(std::string_view bytes) {
  constexpr char hex[] = "0123456789abcdef";
  std::string shown;
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7f) {
      shown += ch;
    } else {
      shown += {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
    }
  }
  return shown;
}

}  // namespace common
