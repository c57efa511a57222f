// Small text files of the utility's own (the port memory, the chooser's directory): whole-file
// reads and writes that raise InOutError with the operator's text on failure.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vxf {

bool FileExists(const std::string& path);
// Lines ended by CR LF, CR or LF; a byte 0x1A ends the file.
std::vector<std::string> ReadTextLines(const std::string& path);
// Opens a text file for writing (emptied) or appending, never through a link at `path`; a file
// it creates gets exactly `mode`. Throws InOutError.
std::FILE* OpenTextForWriting(const std::string& path, unsigned mode, bool append);
// Creates or replaces the file with these lines, each ended by CR LF.
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace vxf
