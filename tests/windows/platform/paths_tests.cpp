// Where the program keeps its files on Windows: the per-user folders and AppDir.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Paths.h"

namespace vxf::testing {
namespace {

TEST(WindowsPathsTest, PerUserFoldersAreUnderTheSystemsFolderOrElseUnderTheProfile) {
  EXPECT_EQ(PerUserDirectory("C:\\Users\\op\\AppData\\Roaming", "C:\\Users\\op", "AppData\\Roaming"),
            "C:\\Users\\op\\AppData\\Roaming\\vxfflash\\");
  EXPECT_EQ(PerUserDirectory("D:\\profiles\\op\\", "C:\\Users\\op", "x"), "D:\\profiles\\op\\vxfflash\\");
  EXPECT_EQ(PerUserDirectory(nullptr, "C:\\Users\\op", "AppData\\Local"), "C:\\Users\\op\\AppData\\Local\\vxfflash\\");
  EXPECT_EQ(PerUserDirectory("relative", "C:\\Users\\op", "AppData\\Local"),
            "C:\\Users\\op\\AppData\\Local\\vxfflash\\");
}

TEST(WindowsPathsTest, AppDirIsTheProgramsFolderWhenWritableElseTheLocalFolder) {
  EXPECT_EQ(ChooseAppDirectory("C:\\Tools\\vxfflash.exe", true, "C:\\Users\\op\\AppData\\Local\\vxfflash\\"),
            "C:\\Tools\\");
  EXPECT_EQ(
      ChooseAppDirectory("C:\\Program Files\\vxfflash\\vxfflash.exe", false, "C:\\Users\\op\\AppData\\Local\\vxfflash"),
      "C:\\Users\\op\\AppData\\Local\\vxfflash\\");
}

TEST(WindowsPathsTest, TheFoldersOfThisUserEndWithTheSeparatorAndNameTheProgram) {
  for (const std::string& directory : {ConfigDirectory(), StateDirectory(), AppDirectory()}) {
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '\\') << directory;
  }
  EXPECT_TRUE(ConfigDirectory().ends_with("\\vxfflash\\")) << ConfigDirectory();
}

// The chooser's drive box offers every drive, the system drive among them, each as its root, and
// the drive of the user's home is one of them.
TEST(WindowsPathsTest, TheDrivesAreRootsTheHomeFolderIsOn) {
  const std::vector<std::string> drives = DriveRoots();
  ASSERT_FALSE(drives.empty());
  for (const std::string& drive : drives) {
    ASSERT_EQ(drive.size(), 3u) << drive;
    EXPECT_TRUE(drive.ends_with(":\\")) << drive;
  }
  const std::string home = HomeDirectory();
  ASSERT_GE(home.size(), 3u);
  EXPECT_NE(std::find_if(drives.begin(), drives.end(),
                         [&](const std::string& drive) { return _strnicmp(drive.c_str(), home.c_str(), 3) == 0; }),
            drives.end())
      << home;
}

}  // namespace
}  // namespace vxf::testing
