// Diagnostic text: printable ASCII unchanged, every other byte and the backslash escaped.
#include "common/program/printable.hpp"

#include <gtest/gtest.h>

#include <string>

namespace common {

namespace {

TEST(Printable, EscapesEverythingATerminalCouldActOn) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain text ~!", "plain text ~!"},  {"\x1b[31mRED", "\\x1b[31mRED"},
      {std::string("a\0b", 3), "a\\x00b"}, {"\t\r\n\x7f", "\\x09\\x0d\\x0a\\x7f"},
      {"\xc3\xa9\xff", "\\xc3\\xa9\\xff"}, {"back\\slash", "back\\\\slash"},
  };
  for (const auto& [bytes, shown] : cases) EXPECT_EQ(printable(bytes), shown) << shown;
}

}  // namespace

}  // namespace common
