/*
 * Tests how the per-user, application, config and state directories are chosen. PerUserDirectory
 * follows the XDG rule: an absolute variable wins, otherwise home plus a fallback is used.
 * ChooseAppDirectory uses the program's own directory only when it is writable and the state
 * directory otherwise. IsInstalledProgramDirectory looks for the utility's documentation under the
 * prefix. The live functions are checked against this machine's real paths.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Paths.h"
#include "support/TempDir.h"

namespace vxf {
namespace {

// A null xdg stands for an unset environment variable.
struct PerUserCase {
  const char* xdg;
  const char* home;
  const char* fallback;
  const char* expected;
};

TEST(Paths, PerUserDirectoryFollowsTheXdgRules) {
  // An empty or relative XDG value falls back to home plus fallback, and extra slashes collapse.
  // The result always ends in "/vxfflash/", even from "/".
  const PerUserCase cases[] = {
      {nullptr, "/home/ann", ".config", "/home/ann/.config/vxfflash/"},
      {"", "/home/ann", ".config", "/home/ann/.config/vxfflash/"},
      {"/tmp/cfg", "/home/ann", ".config", "/tmp/cfg/vxfflash/"},
      {"/tmp/cfg//", "/home/ann", ".config", "/tmp/cfg/vxfflash/"},
      {"relative/cfg", "/home/ann", ".config", "/home/ann/.config/vxfflash/"},
      {nullptr, "/home/ann/", ".local/state", "/home/ann/.local/state/vxfflash/"},
      {"/", "/home/ann", ".config", "/vxfflash/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PerUserDirectory(c.xdg, c.home, c.fallback), c.expected)
        << "xdg " << (c.xdg ? c.xdg : "(unset)") << ", home " << c.home;
}

struct AppDirectoryCase {
  const char* program;
  bool writable;
  const char* state;
  const char* expected;
};

TEST(Paths, AppDirectoryIsTheProgramsDirectoryOnlyWhenWritable) {
  // The program path is cut after its last slash. An empty path falls back to the state directory,
  // which gains a trailing slash if it lacks one ("/s" gives "/s/").
  const AppDirectoryCase cases[] = {
      {"/opt/vxf/bin/vxfflash", true, "/home/ann/.local/state/vxfflash/", "/opt/vxf/bin/"},
      {"/opt/vxf/bin/vxfflash", false, "/home/ann/.local/state/vxfflash/", "/home/ann/.local/state/vxfflash/"},
      {"/vxfflash", true, "/s/", "/"},
      {"/usr/bin/vxfflash", false, "/s", "/s/"},
      {"", true, "/s/", "/s/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseAppDirectory(c.program, c.writable, c.state), c.expected) << c.program << " " << c.writable;
}

TEST(Paths, AppDirectoryOfThisProgramIsAnExistingDirectoryEndingWithASlash) {
  std::string directory = AppDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_EQ(directory.back(), '/');
  EXPECT_TRUE(std::filesystem::is_directory(directory));
  // The expected answer is rebuilt from /proc/self/exe and access(W_OK), so the test holds whether
  // or not the test binary's directory is writable.
  std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string programDirectory = program.substr(0, program.rfind('/') + 1);
  if (::access(programDirectory.c_str(), W_OK) == 0)
    EXPECT_EQ(directory, programDirectory);
  else
    EXPECT_EQ(directory, StateDirectory());
}

TEST(Paths, AProgramIsInstalledWhenItsPrefixHoldsTheUtilitysDocumentation) {
  // Only usr/bin has a sibling share/doc/vxfflash; opt/other documents another name, build/src/gui
  // has no share tree, and missing/bin does not exist.
  vxf::testing::TempDir dir;
  for (const char* sub :
       {"/usr/bin", "/usr/share/doc/vxfflash", "/opt/other/bin", "/opt/other/share/doc/other", "/build/src/gui"})
    std::filesystem::create_directories(dir.path() + sub);
  EXPECT_TRUE(IsInstalledProgramDirectory(dir.path() + "/usr/bin/"));
  EXPECT_FALSE(IsInstalledProgramDirectory(dir.path() + "/opt/other/bin/"));
  EXPECT_FALSE(IsInstalledProgramDirectory(dir.path() + "/build/src/gui/"));
  EXPECT_FALSE(IsInstalledProgramDirectory(dir.path() + "/missing/bin/"));
}

TEST(Paths, ConfigAndStateDirectoriesEndWithTheProgramsFolder) {
  for (const std::string& directory : {ConfigDirectory(), StateDirectory()}) {
    // 10 is the length of "/vxfflash/".
    ASSERT_GE(directory.size(), 10u);
    EXPECT_EQ(directory.substr(directory.size() - 10), "/vxfflash/");
    EXPECT_EQ(directory.front(), '/');
  }
}

}  // namespace
}  // namespace vxf
