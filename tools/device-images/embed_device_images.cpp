// Build step: reads the two device image files, checks them against their rules and writes the
// C++ source that embeds their lines in the program (see src/factory/DeviceImages.h), together
// with whether they are our stand-ins. Any finding is printed as "file:line: message" and stops
// the build without writing the source.
//
//   vxf-embed-device-images BOOTSTRAP.h86 FLASHCODE.h86 OUTPUT.cpp
//   vxf-embed-device-images --check BOOTSTRAP.h86 FLASHCODE.h86      (check only)
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "factory/DeviceImageRules.h"
#include "factory/DeviceImageText.h"
#include "factory/DeviceImages.h"
#include "factory/DeviceImagesCheck.h"
#include "factory/StandInImages.h"

namespace {

constexpr std::size_t kFindingsShown = 25;

struct Image {
  std::string Path;
  const vxf::DeviceImageRules& Rules;
  std::string_view ArrayName, CountName, FunctionName;
  std::vector<std::string> Lines;
};

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Reads and checks one image; prints its findings and returns false when it has any.
bool ReadAndCheck(Image& image) {
  std::optional<std::string> text = ReadFile(image.Path);
  if (!text) {
    std::cerr << image.Path << ": cannot be read (the " << image.Rules.Name << ")\n";
    return false;
  }
  image.Lines = vxf::SplitImageLines(*text);
  std::vector<std::string_view> views(image.Lines.begin(), image.Lines.end());
  std::vector<vxf::ImageFinding> findings = vxf::CheckDeviceImage(views, image.Rules);
  for (std::size_t i = 0; i < findings.size() && i < kFindingsShown; ++i) {
    std::cerr << vxf::DescribeFinding(image.Path, findings[i]) << "\n";
  }
  if (findings.size() > kFindingsShown) {
    std::cerr << image.Path << ": ... and " << findings.size() - kFindingsShown << " more\n";
  }
  return findings.empty();
}

// One image that holds the stand-ins' marker is enough: with it no real unit can be programmed.
bool AreStandIns(const std::vector<Image>& images) {
  for (const Image& image : images) {
    std::vector<std::string_view> views(image.Lines.begin(), image.Lines.end());
    if (vxf::HoldsStandInMarker(views)) return true;
  }
  return false;
}

// The lines are ':' and upper-case hexadecimal digits only (the check made sure), so they go
// into string literals as they are.
std::string GeneratedSource(const std::vector<Image>& images) {
  std::ostringstream out;
  out << "// The device images the factory job carries, embedded from";
  for (std::size_t i = 0; i < images.size(); ++i) {
    out << (i == 0 ? " " : " and ") << std::filesystem::path(images[i].Path).filename().string();
  }
  out << ".\n// Written by vxf-embed-device-images after checking them; do not edit.\n"
      << "#include <array>\n\n#include \"factory/DeviceImages.h\"\n\nnamespace vxf {\nnamespace "
         "{\n";
  for (const Image& image : images) {
    out << "\nconstexpr std::array<std::string_view, " << image.CountName << "> " << image.ArrayName << "{{\n";
    for (const std::string& line : image.Lines) out << "    \"" << line << "\",\n";
    out << "}};\n";
  }
  out << "\n}  // namespace\n\n";
  for (const Image& image : images) {
    out << "std::span<const std::string_view> " << image.FunctionName << "() { return " << image.ArrayName << "; }\n";
  }
  out << "\nbool DeviceImagesAreStandIns() { return " << (AreStandIns(images) ? "true" : "false") << "; }\n";
  out << "\n}  // namespace vxf\n";
  return out.str();
}

int Usage() {
  std::cerr << "usage: vxf-embed-device-images BOOTSTRAP.h86 FLASHCODE.h86 OUTPUT.cpp\n"
               "       vxf-embed-device-images --check BOOTSTRAP.h86 FLASHCODE.h86\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool checkOnly = !args.empty() && args[0] == "--check";
  if (checkOnly) args.erase(args.begin());
  if (args.size() != (checkOnly ? 2u : 3u)) return Usage();

  std::vector<Image> images{
      {args[0], vxf::BootstrapImageRules(), "kBootstrapImage", "kBootstrapImageLineCount", "BootstrapImageLines", {}},
      {args[1], vxf::FlashCodeImageRules(), "kFlashCodeImage", "kFlashCodeImageLineCount", "FlashCodeImageLines", {}},
  };
  bool good = true;
  for (Image& image : images) good = ReadAndCheck(image) && good;
  if (!good) {
    std::cerr << "error: the device images do not meet their rules; nothing embedded\n";
    if (!checkOnly) std::filesystem::remove(args[2]);
    return 1;
  }
  if (checkOnly) return 0;

  const std::string output = args[2];
  const std::string partial = output + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << GeneratedSource(images);
    if (!out.flush()) {
      std::cerr << output << ": cannot be written\n";
      return 1;
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, output, error);
  if (error) {
    std::cerr << output << ": cannot be written (" << error.message() << ")\n";
    return 1;
  }
  return 0;
}
