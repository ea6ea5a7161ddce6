// The set-up scripts. tools/install-packages installs exactly the listed packages that the
// command needs and are missing, as root or through sudo, names each and what it is for first,
// and without either prints the one apt-get line needed and fails; quickstart runs the workflow
// only once that succeeded and CMake is recent enough. They run as copies beside a small package
// list, with id, sudo, dpkg-query, apt-get, cmake and nproc replaced by stand-ins that record
// what they are asked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/program_run.hpp"

namespace common {

namespace {

namespace fs = std::filesystem;

// The irregular spacing, the comment and the blank line are there for the parser. The cases read
// the second column as nested: examples takes cmake and g++, test adds nauty, and ci adds the last
// two. Messages and apt-get lines keep the order of this list, so moving a line here changes the
// expected texts below.
const char* const package_list =
    "# the name, the first command that needs it, what it is for\n"
    "cmake examples builds\n"
    "g++   examples   compiles it\n"
    "\n"
    "nauty test makes graphs\n"
    "lintian ci checks the package\n"
    "libfoo-dev:arm64 ci is of another architecture\n";

// Stand-ins driven by environment variables: STUB_UID, STUB_SUDO (ok or not), STUB_INSTALLED
// (names), STUB_APT_FAIL, STUB_CMAKE_VERSION, STUB_FOREIGN (dpkg's foreign architectures);
// apt-get, sudo, dpkg (but for its questions) and cmake (but for --version) append what they
// run to $STUB_LOG.
const char* const stubs[][2] = {
    {"id", "echo \"$STUB_UID\"\n"},
    {"sudo",
     "[ \"$STUB_SUDO\" = ok ] || exit 1\n"
     "[ \"$1\" = -n ] && shift\n"
     "[ \"$1\" = true ] && exit 0\n"
     "printf 'sudo ' >> \"$STUB_LOG\"\n"
     "exec \"$@\"\n"},
    {"dpkg-query",
     "for name in $STUB_INSTALLED; do [ \"$name\" = \"${!#}\" ] && { echo installed; exit 0; }; "
     "done\n"
     "exit 1\n"},
    {"apt-get",
     "echo \"apt-get $*\" >> \"$STUB_LOG\"\n"
     "[ -z \"$STUB_APT_FAIL\" ]\n"},
    {"cmake",
     "[ \"$1\" = --version ] && { echo \"cmake version $STUB_CMAKE_VERSION\"; exit 0; }\n"
     "echo \"cmake $* with ${CTEST_PARALLEL_LEVEL-no} test jobs\" >> \"$STUB_LOG\"\n"},
    {"nproc", "echo 7\n"},
    {"dpkg",
     "case $1 in\n"
     "  --print-architecture) echo amd64 ;;\n"
     "  --print-foreign-architectures) for a in $STUB_FOREIGN; do echo \"$a\"; done ;;\n"
     "  *) echo \"dpkg $*\" >> \"$STUB_LOG\" ;;\n"
     "esac\n"},
};

// One run of install-packages: the machine it is shown, and what it must return, record and print.
struct Case {
  const char* name;
  // Pasted unquoted into the shell command, so "test ci" arrives as two arguments and "" as none.
  const char* arguments;
  const char* uid;
  const char* sudo;
  // Separated by spaces and compared as whole names, so a package of another architecture needs
  // its suffix here too.
  const char* installed;
  int status;
  const char* log;  // what apt-get was asked, in order
  const char* err;  // a line that standard error must hold, or "" for an empty one
};

// RootInstallsTheMissingOnes has to stay at index 4, where AFailedInstallFails picks it up; add
// new cases after it.
const Case cases[] = {
    {"NothingMissing", "ci", "1000", "no", "cmake g++ nauty lintian libfoo-dev:arm64", 0, "", ""},
    {"CiPackagesOnlyWithCi", "", "1000", "no", "cmake g++ nauty", 0, "", ""},
    {"TestIsTheDefault", "test", "1000", "no", "cmake g++ nauty", 0, "", ""},
    {"ExamplesNeedLess", "examples", "1000", "no", "cmake g++", 0, "", ""},
    {"RootInstallsTheMissingOnes", "", "0", "no", "cmake", 0,
     "apt-get update -q\napt-get install -y -q --no-install-recommends g++ nauty\n",
     "install-packages: test needs these Debian packages, which this machine lacks:\n"
     "  g++                compiles it\n"
     "  nauty              makes graphs\n"
     "install-packages: installing them with apt-get\n"},
    {"ExamplesAskOnlyTheirOwn", "examples", "0", "no", "", 0,
     "apt-get update -q\napt-get install -y -q --no-install-recommends cmake g++\n",
     "  cmake              builds\n  g++                compiles it\ninstall-packages:"},
    {"SudoWithoutPassword", "ci", "1000", "ok", "g++ nauty libfoo-dev:arm64", 0,
     "sudo apt-get update -q\nsudo apt-get install -y -q --no-install-recommends cmake lintian\n",
     "  cmake              builds\n  lintian            checks the package\n"},
    {"AnotherArchitectureIsAddedFirst", "ci", "0", "no", "cmake g++ nauty lintian", 0,
     "dpkg --add-architecture arm64\napt-get update -q\n"
     "apt-get install -y -q --no-install-recommends libfoo-dev:arm64\n",
     "  libfoo-dev:arm64   is of another architecture\n"},
    {"TheOldCiOption", "--ci", "1000", "ok", "g++ nauty cmake libfoo-dev:arm64", 0,
     "sudo apt-get update -q\nsudo apt-get install -y -q --no-install-recommends lintian\n",
     "ci needs these"},
    {"NeitherRootNorSudo", "ci", "1000", "no", "g++", 1, "",
     "\ndpkg --add-architecture arm64 && apt-get update && apt-get install -y "
     "--no-install-recommends cmake nauty lintian libfoo-dev:arm64\n"},
    {"BadArgument", "--all", "0", "no", "", 1, "",
     "usage: tools/install-packages [examples|test|ci]\n"},
    {"TwoArguments", "test ci", "0", "no", "", 1, "",
     "usage: tools/install-packages [examples|test|ci]\n"},
};

class Setup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps tests that run in parallel processes apart. Within one process the name
    // comes back for each test, which works because TearDown has removed the folder by then.
    root_ = fs::temp_directory_path() / ("suite-setup-" + std::to_string(getpid()));
    fs::create_directories(root_ / "tools");
    fs::create_directories(root_ / "stubs");
    // copy_file throws if its target exists, so a folder left over under the same name stops the
    // test here.
    fs::copy_file(source_path("tools/install-packages"), root_ / "tools/install-packages");
    fs::copy_file(source_path("quickstart"), root_ / "quickstart");
    std::ofstream(root_ / "debian-packages.txt") << package_list;
    for (const auto& [name, body] : stubs) {
      const fs::path path = root_ / "stubs" / name;
      std::ofstream(path) << "#!/usr/bin/env bash\n" << body;
      fs::permissions(path, fs::perms::owner_all);
    }
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs `script arguments` with the stand-ins first on PATH; `environment` sets more of them.
  ProgramResult run(const std::string& script, const std::string& arguments,
                    const std::string& environment) {
    fs::remove(root_ / "log");
    // CTEST_PARALLEL_LEVEL is unset first because a surrounding ctest may have set it, which would
    // hide the 7 from nproc. `environment` comes later on the line, so it can set that variable
    // again, and of two assignments to one name the last wins.
    return run_shell("env -u CTEST_PARALLEL_LEVEL STUB_LOG=" + (root_ / "log").string() +
                     " PATH=" + (root_ / "stubs").string() + ":$PATH " + environment + " bash " +
                     (root_ / script).string() + " " + arguments);
  }

  ProgramResult run(const Case& c, const char* apt_fail = "") {
    return run("tools/install-packages", c.arguments,
               "STUB_UID=" + std::string(c.uid) + " STUB_SUDO=" + c.sudo + " STUB_INSTALLED='" +
                   c.installed + "' STUB_APT_FAIL=" + apt_fail);
  }

  std::string log() const {
    return fs::exists(root_ / "log") ? read_file((root_ / "log").string()) : "";
  }

  fs::path root_;
};

TEST_F(Setup, InstallsWhatIsMissingOrSaysHow) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult result = run(c);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(log(), c.log);
    // Searching for "" would succeed in any text, so an empty expectation is compared exactly
    // instead.
    if (*c.err == '\0') {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    }
  }
}

// The failing apt-get logs its update and nothing follows: the install must not be tried after a
// failed update, and the script must pass the failure on.
TEST_F(Setup, AFailedInstallFails) {
  const Case& root_missing = cases[4];
  // Guards the index above: if the table is reordered, the test stops here instead of running
  // another case.
  ASSERT_STREQ(root_missing.name, "RootInstallsTheMissingOnes");
  const ProgramResult result = run(root_missing, "1");
  EXPECT_NE(result.status, 0);
  EXPECT_EQ(log(), "apt-get update -q\n");
}

// The same missing package as in AnotherArchitectureIsAddedFirst, but dpkg already lists arm64, so
// the --add-architecture line must be absent from the log. It stands second, after i386, so
// looking at the first entry alone would not find it.
TEST_F(Setup, AnArchitectureDpkgHasIsNotAddedAgain) {
  const ProgramResult result =
      run("tools/install-packages", "ci",
          "STUB_UID=0 STUB_SUDO=no STUB_INSTALLED='cmake g++ nauty lintian' "
          "STUB_FOREIGN='i386 arm64'");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(log(),
            "apt-get update -q\napt-get install -y -q --no-install-recommends libfoo-dev:arm64\n");
}

struct Quickstart {
  const char* arguments;
  // Assignments placed after the defaults of the test below, which they override.
  const char* environment;
  int status;
  const char* log;
  const char* err;  // a line that standard error must hold, or "" for an empty one
};

const Quickstart quickstarts[] = {
    {"examples", "", 0, "cmake --workflow --preset examples with 7 test jobs\n", ""},
    {"test", "CTEST_PARALLEL_LEVEL=3 STUB_CMAKE_VERSION=3.31.6", 0,
     "cmake --workflow --preset test with 3 test jobs\n",
     "quickstart: the remote shard tests (label remote) are left out: they need openssh-server"},
    {"test", "STUB_CMAKE_VERSION=3.22.1", 1, "",
     "quickstart: CMake 3.22 is too old; the build needs 3.25 or later\n"},
    {"test", "STUB_INSTALLED=cmake STUB_UID=1000", 1, "",
     "quickstart: test needs these Debian packages, which this machine lacks:\n"
     "  g++                compiles it\n"
     "  nauty              makes graphs\n"
     "quickstart: as root, run:\n"
     "apt-get update && apt-get install -y --no-install-recommends g++ nauty\n"},
    {"examples", "STUB_INSTALLED=cmake STUB_UID=1000", 1, "",
     "apt-get install -y --no-install-recommends g++\n"},
    {"", "", 1, "", "usage: ./quickstart examples|test\n"},
    {"test examples", "", 1, "", "usage: ./quickstart examples|test\n"},
};

TEST_F(Setup, QuickstartRunsTheWorkflowOnceAllIsThere) {
  for (const Quickstart& q : quickstarts) {
    SCOPED_TRACE(std::string(q.arguments) + " " + q.environment);
    // By default all that examples and test need is installed and CMake is 3.25.1, just above the
    // 3.25 limit, so each failing case fails through its own arguments or environment.
    const ProgramResult result = run("quickstart", q.arguments,
                                     "STUB_INSTALLED='cmake g++ nauty' STUB_UID=0 STUB_SUDO=no "
                                     "STUB_CMAKE_VERSION=3.25.1 " +
                                         std::string(q.environment));
    EXPECT_EQ(result.status, q.status);
    EXPECT_EQ(log(), q.log);
    if (*q.err == '\0') {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(q.err), std::string::npos) << result.err;
    }
  }
}

}  // namespace

}  // namespace common
