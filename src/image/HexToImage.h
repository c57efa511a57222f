// Intel HEX to binary image, in two stages that the sequencer runs one per tick: first an image
// of erased flash is created, then the data records of the HEX lines are placed into it. The
// image file stays open for the conversion into a block file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "image/HexLineSource.h"
#include "image/ImageFile.h"

namespace vxf {

// Image size in blocks: 4 MiB for a Software Upload (`mainMode`), 64 KiB for the factory path.
std::uint32_t ImageRecordsFor(bool mainMode);

// First stage: creates `binFileName` (replacing it) as erased flash of the mode's size; with
// `privately`, under a name of its own until ImageFile::TryPublish (see ImageFile::CreateErased).
void CreateEmptyImage(ImageFile& image, const std::string& binFileName, bool mainMode, bool privately = false);

struct HexConversionSummary {
  std::size_t Lines = 0;        // lines taken from the source
  std::size_t DataRecords = 0;  // data records placed into the image
  bool EndRecordSeen = false;   // stopped at a type 01 record rather than at the end of input
};

// Second stage: places the data of every data record into the open image, up to the first end
// record or the end of the lines. Each conversion starts with no extended address. On a
// ConvertError or InOutError the lines before the failing one are in the image file and nothing
// after it is converted. A ConvertError says where after its text: "(fw.h86, line 12)" with
// `sourceName` "fw.h86", "(line 12)" without one.
HexConversionSummary ConvertHexToImage(HexLineSource& lines, ImageFile& image, std::string_view sourceName = {});

// The same for the Software Upload: opens the text file `sourceFileName`, converts it and
// closes it. Errors name the file without its directory.
HexConversionSummary ConvertHexFileToImage(const std::string& sourceFileName, ImageFile& image);

}  // namespace vxf
