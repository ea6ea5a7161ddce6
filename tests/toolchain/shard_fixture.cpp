// The shard-graphs test fixture; see shard_fixture.hpp.
#include "tests/toolchain/shard_fixture.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace common {

std::string shell_quoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

const std::string& family_graphs() {
  static const std::string graphs = run_shell("nauty-geng -q -C 7 0:14").out;
  return graphs;
}

std::string line_range(const std::string& text, std::size_t first, std::size_t count) {
  std::size_t begin = 0;
  for (std::size_t i = 0; i < first && begin != std::string::npos; ++i) {
    begin = text.find('\n', begin);
    if (begin != std::string::npos) ++begin;
  }
  if (begin == std::string::npos) return "";
  std::size_t end = begin;
  for (std::size_t i = 0; i < count && end != std::string::npos; ++i) {
    end = text.find('\n', end);
    if (end != std::string::npos) ++end;
  }
  return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::size_t line_count(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

::testing::AssertionResult same_text(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t line = 0, at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
    if (actual[at] == '\n') ++line;
    ++at;
  }
  const auto line_at = [&](const std::string& text) {
    const std::size_t begin = text.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = begin == std::string::npos || at == 0 ? 0 : begin + 1;
    return text.substr(from, text.find('\n', from) - from);
  };
  return ::testing::AssertionFailure()
         << line_count(actual) << " lines against " << line_count(expected)
         << "; they part at line " << line + 1 << ": \"" << line_at(actual) << "\" against \""
         << line_at(expected) << "\"";
}

void ShardTest::SetUp() {
  if (!on_path("nauty-geng") || !on_path("parallel")) GTEST_SKIP() << "needs nauty and parallel";
  std::string pattern = "/tmp/suite-shard-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  tmp_ = dir_ + "/tmp";
  std::filesystem::create_directory(tmp_);
  tool_ = source_path("tools/shard-graphs");
  ASSERT_EQ(line_count(family_graphs()), 391u);
}

void ShardTest::TearDown() {
  if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

std::string ShardTest::write(const std::string& name, const std::string& text, bool executable) {
  const std::string path = dir_ + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  if (executable) chmod(path.c_str(), 0755);
  return path;
}

ProgramResult ShardTest::tool(const std::vector<std::string>& args, const std::string& redirect,
                              const std::string& environment) {
  std::string command = "cd ";
  const auto word = [&](const std::string& text) {
    command += text;
    command += ' ';
  };
  word(shell_quoted(dir_));
  word("&& exec env TMPDIR=" + shell_quoted(tmp_));
  word(environment);
  word(shell_quoted(tool_));
  for (const auto& arg : args) word(shell_quoted(arg));
  word(redirect);
  return run_shell(command);
}

ProgramResult ShardTest::single(const std::string& file, const std::string& program) {
  return run_shell("{ echo 1 1 1 1; nauty-listg -e -q " + shell_quoted(file) + "; } | " +
                   shell_quoted(program_path(program)));
}

std::vector<std::string> ShardTest::leftovers() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tmp_))
    names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace common
