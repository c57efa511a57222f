// The unit's flash written to a file: a link or another kind of file planted at the name is
// refused and what it leads to is left alone; a plain file is replaced whole.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/Flash.h"
#include "sim/program/FlashFile.h"

namespace vxf::sim::testing {
namespace {

namespace fs = std::filesystem;

// Scratch makes a fresh directory under /tmp with mkdtemp and removes it, with everything in it,
// when the test ends, so each test starts from an empty directory and leaves nothing behind.
struct Scratch {
  Scratch() {
    char pattern[] = "/tmp/vxf-flash-file-XXXXXX";
    // mkdtemp fills in the six X characters of the array in place, which is why the pattern is a
    // writable array rather than a string literal.
    path = mkdtemp(pattern);
  }
  ~Scratch() { fs::remove_all(path); }
  std::string Read(const std::string& name) const {
    std::ifstream file(path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(path / name, std::ios::binary) << text;
  }
  // Names are sorted so a test can compare them with a fixed list, whatever order the directory
  // lists them in.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path path;
};

// Programmed gives a flash that is fully erased and then holds three known bytes at 0x100, so a
// saved file can be checked at that offset.
Flash Programmed() {
  Flash flash;
  flash.EraseAll();
  std::vector<std::uint8_t> data{0x12, 0x34, 0x56};
  flash.Program(0x100, data);
  return flash;
}

// Refusal turns a runtime_error from SaveFlashImage into its message and a normal return into
// "written", so a test can compare either outcome as a string.
std::string Refusal(const Flash& flash, const fs::path& path) {
  try {
    SaveFlashImage(flash, path.string());
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "written";
}

TEST(FlashFileTest, APlainFileIsReplacedWholeWithItsModeAndNothingLeftBeside) {
  Scratch dir;
  dir.Write("flash.bin", "old");
  Flash flash = Programmed();
  SaveFlashImage(flash, (dir.path / "flash.bin").string());
  std::string written = dir.Read("flash.bin");
  // The whole flash, kSize bytes, takes the place of the three-byte "old" contents, rather than
  // overwriting just the start of the file.
  ASSERT_EQ(written.size(), Flash::kSize);
  EXPECT_EQ(written.substr(0x100, 3), "\x12\x34\x56");
  // Only the target name remains: no temporary or backup file is left beside it.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"flash.bin"});
  struct stat status {};
  ASSERT_EQ(stat((dir.path / "flash.bin").c_str(), &status), 0);
  // umask(umask(0)) reads the current mask by setting it to zero and putting it back; the expected
  // mode is 0644 less the mask's bits, so 0644 with mask 022 and 0600 with mask 077.
  EXPECT_EQ(status.st_mode & 0777, 0644 & ~static_cast<unsigned>(umask(umask(0))));
}

TEST(FlashFileTest, ALinkOrADirectoryAtTheNameIsRefusedAndWhatItLeadsToIsUntouched) {
  Scratch dir;
  Flash flash = Programmed();
  dir.Write("precious", "keep me");
  // Three entries that are not plain files: a link to a file that exists, a link to a name that
  // does not, and a directory.
  fs::create_symlink(dir.path / "precious", dir.path / "flash.bin");
  fs::create_symlink(dir.path / "missing", dir.path / "dangling.bin");
  fs::create_directory(dir.path / "folder.bin");
  EXPECT_EQ(Refusal(flash, dir.path / "flash.bin"),
            "cannot write " + (dir.path / "flash.bin").string() + ": it is a symbolic link");
  EXPECT_EQ(Refusal(flash, dir.path / "dangling.bin"),
            "cannot write " + (dir.path / "dangling.bin").string() + ": it is a symbolic link");
  EXPECT_EQ(Refusal(flash, dir.path / "folder.bin"),
            "cannot write " + (dir.path / "folder.bin").string() + ": it is not a plain file");
  // The link's target keeps its text, the link stays a link, and the dangling link's target is
  // still not created.
  EXPECT_EQ(dir.Read("precious"), "keep me");
  EXPECT_TRUE(fs::is_symlink(dir.path / "flash.bin"));
  EXPECT_FALSE(fs::exists(dir.path / "missing"));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"dangling.bin", "flash.bin", "folder.bin", "precious"}));
}

}  // namespace
}  // namespace vxf::sim::testing
