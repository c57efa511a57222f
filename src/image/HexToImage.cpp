#include "image/HexToImage.h"

#include "image/HexLine.h"

namespace vxf {

std::uint32_t ImageRecordsFor(bool mainMode) {
  return mainMode ? kSoftwareImageRecords : kFactoryImageRecords;
}

void CreateEmptyImage(ImageFile& image, const std::string& binFileName, bool mainMode) {
  image.CreateErased(binFileName, ImageRecordsFor(mainMode));
}

HexConversionSummary ConvertHexToImage(HexLineSource& lines, ImageFile& image) {
  HexConversionSummary summary;
  HexAddressDigits digits;
  HexDataRecord record;
  try {
    std::string_view line;
    while (!summary.EndRecordSeen && lines.NextLine(line)) {
      ++summary.Lines;
      switch (ReadHexLine(line, digits, record)) {
        case HexLineKind::Data:
          image.Write(record.Address, record.Data());
          ++summary.DataRecords;
          break;
        case HexLineKind::EndOfFile:
          summary.EndRecordSeen = true;
          break;
        default:
          break;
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
  HexConversionSummary summary = ConvertHexToImage(lines, image);
  lines.Close();
  return summary;
}

}  // namespace vxf
