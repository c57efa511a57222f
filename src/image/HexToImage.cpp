#include "image/HexToImage.h"

#include "forms/Errors.h"
#include "forms/FilePath.h"
#include "image/HexLine.h"

namespace vxf {

namespace {
// A field that is not hexadecimal is reported with the source and the line it is on, so the
// operator can find it.
HexLineKind ReadHexLineAt(std::string_view line, HexAddressDigits& digits, HexDataRecord& record,
                          std::string_view sourceName, std::size_t lineNumber) {
  try {
    return ReadHexLine(line, digits, record);
  } catch (const ConvertError& error) {
    std::string where = sourceName.empty() ? "" : std::string(sourceName) + ", ";
    throw ConvertError(std::string(error.what()) + " (" + where + "line " + std::to_string(lineNumber) + ")");
  }
}
}  // namespace

std::uint32_t ImageRecordsFor(bool mainMode) { return mainMode ? kSoftwareImageRecords : kFactoryImageRecords; }

void CreateEmptyImage(ImageFile& image, const std::string& binFileName, bool mainMode, bool privately) {
  image.CreateErased(binFileName, ImageRecordsFor(mainMode), privately);
}

HexConversionSummary ConvertHexToImage(HexLineSource& lines, ImageFile& image, std::string_view sourceName) {
  HexConversionSummary summary;
  HexAddressDigits digits;
  HexDataRecord record;
  try {
    std::string_view line;
    while (!summary.EndRecordSeen && lines.NextLine(line)) {
      ++summary.Lines;
      switch (ReadHexLineAt(line, digits, record, sourceName, summary.Lines)) {
        case HexLineKind::Data:
          image.Write(record.Address, record.Data());
          ++summary.DataRecords;
          break;
        case HexLineKind::EndOfFile: summary.EndRecordSeen = true; break;
        default: break;
      }
    }
  } catch (...) {
    // The records before the failing line belong in the file. Should that write fail too, the
    // operator still needs the first error, the one that names the line; the unwritten bytes
    // stay marked and the next read of the image tries them again.
    try {
      image.Flush();
    } catch (...) {
    }
    throw;
  }
  image.Flush();
  return summary;
}

HexConversionSummary ConvertHexFileToImage(const std::string& sourceFileName, ImageFile& image) {
  HexFileLines lines(sourceFileName);
  HexConversionSummary summary = ConvertHexToImage(lines, image, Utf8Of(PathFromUtf8(sourceFileName).filename()));
  lines.Close();
  return summary;
}

}  // namespace vxf
