// What `cmake --install` puts in place: every program, the shard tool and draw-result in bin, each
// with its gzipped manual page in share/man/man1 (a program's with examples, where to report bugs,
// the copyright and the pages to see also), the two tools' Python packages, and the README and the
// licence in the package's doc folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "tests/support/program_run.hpp"

namespace common {
namespace {

namespace fs = std::filesystem;

TEST(Install, EveryCommandHasItsManualPageAndTheDocsAreThere) {
  const fs::path prefix = fs::temp_directory_path() / ("suite-install-" + std::to_string(getpid()));
  const char* const build = std::getenv("SUITE_BIN_DIR");
  ASSERT_NE(build, nullptr);
  const ProgramResult install = run_shell("cmake --install '" + std::string(build) +
                                          "' --prefix '" + prefix.string() + "' >/dev/null");
  ASSERT_EQ(install.status, 0) << install.err;

  std::set<std::string> commands;
  for (const auto& entry : fs::directory_iterator(prefix / "bin")) {
    commands.insert(entry.path().filename().string());
  }
  const std::set<std::string> expected = {"draw-result", "dravon",       "kelmar", "morvane",
                                          "pellux",      "shard-graphs", "sorvin"};
  EXPECT_EQ(commands, expected);
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const fs::path page = prefix / "share/man/man1" / (command + ".1.gz");
    // The page is whole gzip, its NAME section names the command, and its header carries the
    // version being installed (help2man's reading of --version).
    const ProgramResult page_text = run_shell("gzip -dc '" + page.string() + "'");
    EXPECT_EQ(page_text.status, 0);
    EXPECT_NE(page_text.out.find("\n.SH NAME\n" + command + " \\- "), std::string::npos);
    const std::size_t header = page_text.out.find(".TH ");
    ASSERT_NE(header, std::string::npos);
    const std::string header_line =
        page_text.out.substr(header, page_text.out.find('\n', header) - header);
    EXPECT_NE(header_line.find(" " SUITE_VERSION "\""), std::string::npos) << header_line;
    for (const char* section : {"\n.SH EXAMPLES\n", "\n.SH COPYRIGHT\n", "\n.SH \"SEE ALSO\"\n"})
      EXPECT_NE(page_text.out.find(section), std::string::npos) << section;
    // Where to report bugs, as the build sets it, or no such section.
    const std::string heading = "\n.SH \"REPORTING BUGS\"\n";
    const std::size_t bugs = page_text.out.find(heading);
    if (std::string_view(SUITE_BUG_ADDRESS).empty()) {
      EXPECT_EQ(bugs, std::string::npos);
    } else {
      ASSERT_NE(bugs, std::string::npos);
      // The section's line as roff writes it, with "\-" for each hyphen.
      std::string line = page_text.out.substr(bugs + heading.size());
      line = line.substr(0, line.find('\n'));
      for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
      EXPECT_EQ(line, "Report bugs to: " SUITE_BUG_ADDRESS);
    }
  }
  // Each installed tool finds its Python package where it was put, and nothing compiled was
  // installed with it; its --help ends as the programs' does, with their line on where to report
  // bugs or without one.
  const auto bug_line = [](const std::string& text) {
    const std::size_t at = text.rfind("\nReport bugs to: ");
    return at == std::string::npos ? std::string() : text.substr(at);
  };
  const std::string program_help = run_shell((prefix / "bin/pellux").string() + " --help").out;
  EXPECT_EQ(bug_line(program_help).empty(), std::string_view(SUITE_BUG_ADDRESS).empty());
  for (const std::string tool : {"shard-graphs", "draw-result"}) {
    SCOPED_TRACE(tool);
    const ProgramResult version = run_shell((prefix / "bin" / tool).string() + " --version");
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out.rfind(tool + " (small-graph-suite) " SUITE_VERSION "\n", 0), 0u);
    const ProgramResult help = run_shell((prefix / "bin" / tool).string() + " --help");
    EXPECT_EQ(bug_line(help.out), bug_line(program_help));
    std::string package = tool;
    package[package.find('-')] = '_';
    const fs::path installed = prefix / "share/small-graph-suite" / package;
    EXPECT_TRUE(fs::is_regular_file(installed / "main.py"));
    EXPECT_FALSE(fs::exists(installed / "__pycache__"));
  }
  for (const char* doc : {"README.md", "LICENSE"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/doc/small-graph-suite" / doc)) << doc;
  }
  fs::remove_all(prefix);
}

}  // namespace

}  // namespace common
