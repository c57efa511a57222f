// Where the program keeps its files on Windows: the per-user folders and AppDir.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vxf::testing
