// Wall times in the reports ("0.254 s": digits, a point, three digits, " s") written as "T s",
// so that a report compares exactly with the rest of what it says.
#pragma once

#include <cctype>
#include <string>

namespace common {

inline std::string masked_times(const std::string& text) {
  const auto digit = [&](std::size_t i) {
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0;
  };
  std::string masked;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (digit(end)) ++end;
    const bool starts = end > i && (i == 0 || !digit(i - 1));
    if (starts && text.compare(end, 1, ".") == 0 && digit(end + 1) && digit(end + 2) &&
        digit(end + 3) && text.compare(end + 4, 2, " s") == 0) {
      masked += "T s";
      i = end + 6;
    } else {
      masked += text[i];
      ++i;
    }
  }
  return masked;
}

}  // namespace common
