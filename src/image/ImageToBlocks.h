// Binary image to block file: one record for every 128-byte block of the image that holds
// anything but erased flash, then the trailer with the 16-bit sum of every image byte.
#pragma once

#include <cstdint>
#include <string>

#include "image/BlockFile.h"
#include "image/ImageFile.h"

namespace vxf {

// The trailer text of an image sum: the sum modulo 65536 as four upper-case hexadecimal digits.
std::string ImageChecksumText(std::uint32_t imageSum);

struct BlockFileSummary {
  std::int32_t BlockCount = 0;    // records written
  std::string ImageChecksumText;  // the trailer, as shown to the operator
};

// Reads the open image from its start, `image.ImageRecords()` blocks of it, and writes the
// records and the trailer into `blocks`, which was just created. Blocks past the end of the image
// file read as erased flash. On return the block file is complete and left open after its
// trailer, and the image file is closed. A failing file operation throws InOutError; the block
// file is then incomplete and must not be uploaded.
BlockFileSummary ConvertImageToBlockFile(ImageFile& image, BlockFile& blocks);

}  // namespace vxf
