// The maker's details shown in the footer, and the utility's part number and version.
#pragma once

#include "generated/Version.h"

namespace vxf {

inline constexpr const char* kFooterAddress =
    "Velmora Communications Ltd, Unit 7 Harbour Industrial Estate, Kingsport KP3 9LT";
inline constexpr const char* kFooterNumbers =
    "Tel +44 1632 960415   Fax +44 1632 960416   Part No. VF-UPL-161   Version " VXF_VERSION;
inline constexpr const char* kApplicationTitle = "Velmora Flash Device Upload";

}  // namespace vxf
