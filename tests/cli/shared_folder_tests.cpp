// Many vxfflash-cli runs at once, as a line controller starts one per port: jobs that share the
// firmware's folder and AppDir never read each other's working files. Also the folders a job
// meets on a real machine: very long paths, one the user cannot write, and links another user
// has planted where the job writes.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>

#include "CliTestSupport.h"
#include "Subprocess.h"
#include "support/TempDir.h"

namespace vxf::cli::testing {
namespace {

namespace fs = std::filesystem;

// Another user the tests can act as when they run as root: the system's "nobody".
constexpr uid_t kOtherUser = 65534;

class CliSharedFolderTest : public ::testing::Test {
 protected:
  CliSharedFolderTest() {
    for (const char* sub : {"/config", "/state", "/home", "/work", "/app", "/lock"})
      fs::create_directories(root() + sub);
  }
  const std::string& root() const { return dir.path(); }
  std::map<std::string, std::string> Environment() const {
    return {{"XDG_CONFIG_HOME", root() + "/config"},
            {"XDG_STATE_HOME", root() + "/state"},
            {"HOME", root() + "/home"},
            {"VXF_LOCK_DIR", root() + "/lock"}};
  }
  std::string Write(const std::string& path, const std::string& content) const {
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The same command line run as the other user (root only).
  static std::vector<std::string> AsOtherUser(std::vector<std::string> arguments) {
    std::vector<std::string> line = {"--reuid=" + std::to_string(kOtherUser), "--regid=" + std::to_string(kOtherUser),
                                     "--clear-groups", VXF_CLI_PROGRAM};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return line;
  }

  vxf::testing::TempDir dir;
};

TEST_F(CliSharedFolderTest, EightRunsAtOnceInOneFolderAndAppDirFlashEveryUnitRight) {
  const std::vector<std::uint8_t> small = PatternBytes(30 * 128, 3), large = PatternBytes(2100 * 128, 5);
  std::string work = root() + "/work", app = root() + "/app";
  Write(work + "/small.h86", IntelHexOf(small));
  Write(work + "/large.h86", IntelHexOf(large));
  struct Run {
    std::string kind, file;
  };
  const Run runs[] = {{"upload", "small.h86"}, {"upload", "large.h86"}, {"upload", "small.h86"},
                      {"upload", "large.h86"}, {"upload", "large.h86"}, {"upload", "small.h86"},
                      {"factory", ""},         {"factory", ""}};
  std::vector<std::future<ProgramRun>> running;
  for (std::size_t i = 0; i < std::size(runs); ++i) {
    std::vector<std::string> arguments = {
        runs[i].kind, "--simulate", "--port",          "1",
        "--app-dir",  app,          "--sim-flash-out", work + "/flash" + std::to_string(i) + ".bin"};
    if (!runs[i].file.empty()) arguments.push_back(work + "/" + runs[i].file);
    running.push_back(std::async(std::launch::async, [this, arguments] {
      return RunProgram(VXF_CLI_PROGRAM, arguments, Environment(), 300000);
    }));
  }
  const std::vector<std::uint8_t> smallFlash = FlashHolding(small), largeFlash = FlashHolding(large);
  std::string factoryFlash;
  for (std::size_t i = 0; i < std::size(runs); ++i) {
    SCOPED_TRACE("run " + std::to_string(i) + " " + runs[i].kind + " " + runs[i].file);
    ProgramRun run = running[i].get();
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    std::string flash = ReadAll(work + "/flash" + std::to_string(i) + ".bin");
    if (runs[i].kind == "factory") {
      EXPECT_TRUE(HasLineStarting(run.out, "COM1: succeeded: Factory Upload completed")) << run.out;
      if (factoryFlash.empty()) factoryFlash = flash;
      EXPECT_EQ(flash, factoryFlash) << "both factory units hold the same flash code";
      EXPECT_NE(flash.find_first_not_of('\xFF'), std::string::npos) << "the flash code was written";
      continue;
    }
    const std::vector<std::uint8_t>& expected = runs[i].file == "small.h86" ? smallFlash : largeFlash;
    EXPECT_TRUE(flash == std::string(expected.begin(), expected.end())) << "the unit's flash is the image";
    EXPECT_TRUE(HasLineStarting(run.out, "COM1: succeeded:")) << run.out;
  }
  // Only the finished files are left: the working ones were private, and the factory's are gone.
  for (const std::string& folder : {work, app})
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
  EXPECT_FALSE(fs::exists(app + "/Reserved.VXF"));
}

// Paths are kept whole: an AppDir of 250 or 300 characters holds the factory job's files and the
// capture log, and the job writes its flash code whole.
TEST_F(CliSharedFolderTest, LongAppDirectoriesKeepEveryFileInside) {
  for (std::size_t length : {250u, 300u}) {
    SCOPED_TRACE(length);
    std::string app = root() + "/long";
    while (app.size() < length) app += "/" + std::string(std::min<std::size_t>(40, length - app.size() - 1), 'd');
    ASSERT_EQ(app.size(), length);
    std::string flashOut = root() + "/work/flash" + std::to_string(length) + ".bin";
    ProgramRun run =
        RunProgram(VXF_CLI_PROGRAM,
                   {"factory", "--simulate", "--port", "1", "--capture", "--app-dir", app, "--sim-flash-out", flashOut},
                   Environment(), 120000);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(fs::exists(app + "/Capture.txt"));
    EXPECT_NE(ReadAll(app + "/Capture.txt").find("[fsh]"), std::string::npos) << "the flash code's lines were logged";
    std::string flash = ReadAll(flashOut);
    EXPECT_NE(flash.find_first_not_of('\xFF'), std::string::npos) << "the flash code was written";
    for (const auto& entry : fs::recursive_directory_iterator(root() + "/long"))
      if (entry.is_regular_file()) {
        EXPECT_EQ(entry.path().parent_path().string(), app) << "written outside: " << entry.path();
      }
    fs::remove_all(root() + "/long");
  }
}

// A folder the user cannot write is named with the way out; no working file is left in it.
TEST_F(CliSharedFolderTest, AFolderTheUserCannotWriteIsNamedWithTheWayOut) {
  std::string folder = root() + "/readonly", app = root() + "/otherapp";
  fs::create_directories(folder);
  fs::create_directories(app);
  Write(folder + "/fw300.h86", IntelHexOf(PatternBytes(300)));
  std::vector<std::string> arguments = {"convert", folder + "/fw300.h86", "--app-dir", app};
  ProgramRun run;
  if (::geteuid() == 0) {
    // Root writes everywhere: the other user tries, with a home and an AppDir of its own.
    fs::permissions(root(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    for (const std::string& own : {app, root() + "/state", root() + "/config", root() + "/home"})
      ASSERT_EQ(::chown(own.c_str(), kOtherUser, kOtherUser), 0);
    run = RunProgram("/usr/bin/setpriv", AsOtherUser(arguments), Environment());
  } else {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    run = RunProgram(VXF_CLI_PROGRAM, arguments, Environment());
  }
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_NE(run.err.find("Cannot write fw300.BIN beside fw300.h86: the folder is read-only. Copy the file to a folder "
                         "you can write."),
            std::string::npos)
      << run.err;
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// A user who can write the firmware's folder or the AppDir plants links where another user's run
// writes; the run replaces or refuses them and never writes through them.
TEST_F(CliSharedFolderTest, LinksAnotherUserPlantedAreNeverWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting as another user needs root to act as that user";
  std::string shared = root() + "/shared", app = root() + "/sharedapp", victim = root() + "/victim.txt";
  fs::permissions(root(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  for (const std::string& folder : {shared, app}) {
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
  }
  Write(victim, "the other user must not change this");
  Write(shared + "/fw.h86", IntelHexOf(PatternBytes(40 * 128)));
  for (const std::string& link : {shared + "/fw.BIN", shared + "/fw.VXF", app + "/Capture.txt", app + "/commsUP.txt"}) {
    ProgramRun plant =
        RunProgram("/usr/bin/setpriv",
                   {"--reuid=65534", "--regid=65534", "--clear-groups", "/bin/ln", "-s", victim, link}, Environment());
    ASSERT_EQ(plant.exitCode, 0) << plant.err;
  }
  ProgramRun convert = RunProgram(VXF_CLI_PROGRAM, {"convert", shared + "/fw.h86", "--app-dir", app}, Environment());
  EXPECT_EQ(convert.exitCode, 0) << convert.out << convert.err;
  EXPECT_FALSE(fs::is_symlink(shared + "/fw.VXF"));
  EXPECT_FALSE(fs::is_symlink(shared + "/fw.BIN"));
  EXPECT_EQ(fs::file_size(shared + "/fw.VXF"), 40u * 135 + 4);
  // The capture log is appended to, so a link there is refused rather than replaced.
  ProgramRun upload = RunProgram(
      VXF_CLI_PROGRAM, {"upload", "--simulate", "--port", "1", "--capture", "--app-dir", app, shared + "/fw.h86"},
      Environment(), 120000);
  EXPECT_EQ(upload.exitCode, 1) << upload.out << upload.err;
  EXPECT_NE(upload.err.find("Capture.txt could not be written: File is a symbolic link; it is not written through"),
            std::string::npos)
      << upload.err;
  EXPECT_EQ(ReadAll(victim), "the other user must not change this");
}

// Modes are the program's own, whatever the umask: its folders 0700, its log 0600, the images 0644.
TEST_F(CliSharedFolderTest, FilesAndFoldersGetTheirOwnModesWhateverTheUmask) {
  std::string app = root() + "/made/app";
  Write(root() + "/work/fw.h86", IntelHexOf(PatternBytes(10 * 128)));
  mode_t before = ::umask(0);
  ProgramRun run = RunProgram(
      VXF_CLI_PROGRAM, {"upload", "--simulate", "--port", "1", "--capture", "--app-dir", app, root() + "/work/fw.h86"},
      Environment(), 60000);
  ::umask(before);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  auto mode = [](const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0u;
  };
  EXPECT_EQ(mode(root() + "/made"), 0700u);
  EXPECT_EQ(mode(app), 0700u);
  EXPECT_EQ(mode(app + "/Capture.txt"), 0600u);
  EXPECT_EQ(mode(root() + "/work/fw.VXF"), 0644u);
  EXPECT_EQ(mode(root() + "/work/fw.BIN"), 0644u);
}

}  // namespace
}  // namespace vxf::cli::testing
