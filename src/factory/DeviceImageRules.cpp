/*
 * Holds, as constant tables, the rules each of the two device images must meet, and hands them out
 * by reference. Each DeviceImageRules holds spans over the arrays above it, so those arrays live
 * in static storage for the whole program. The bootstrap rules give a text table address and ask
 * for loader framing. The flash-code rules let the texts lie anywhere in the data.
 */
#include "factory/DeviceImageRules.h"

#include <array>

#include "factory/DeviceImages.h"

namespace vxf {
namespace {

// Entries marked ZeroOnly are followed on the unit's line by a number.
constexpr std::array<UnitText, 13> kBootstrapTexts{{
    {"SEND BLOCK", TextEnding::CrAndZero},
    {"ERASE COMPLETE", TextEnding::CrAndZero},
    {"GO", TextEnding::CrAndZero},
    {"ERASING...", TextEnding::CrAndZero},
    {"ERASE BLOCK TIMEOUT: ", TextEnding::ZeroOnly},
    {"RESEND BLOCK", TextEnding::CrAndZero},
    {"UPLOAD COMPLETE. PLEASE CYCLE POWER.", TextEnding::CrAndZero},
    {"ERASE ERROR: ", TextEnding::ZeroOnly},
    {"UPLOAD FAILED", TextEnding::CrAndZero},
    {"INVALID START", TextEnding::CrAndZero},
    {"READY", TextEnding::CrAndZero},
    {"BLOCK BASE INDEX: ", TextEnding::ZeroOnly},
    {"THANK YOU", TextEnding::CrAndZero},
}};

// The counts add up to the line count: 2 + 158 + 1 = 161.
constexpr std::array<RecordTypeCount, 3> kBootstrapTypes{{{0x04, 2}, {0x00, 158}, {0x01, 1}}};
// The sizes cover every type 00 record: 156 + 1 + 1 = 158.
constexpr std::array<DataSizeCount, 3> kBootstrapSizes{{{16, 156}, {12, 1}, {4, 1}}};
constexpr std::array<AddressingRecord, 2> kBootstrapAddressing{{{0x04, 0x0000}, {0x04, 0x0008}}};
// The first extent is the 12 bytes of the single 12-byte record. The second holds 0x9C4 = 2500
// bytes, which is 156 × 16 + 4.
constexpr std::array<DataExtent, 2> kBootstrapExtents{{{0x00000, 0x0000B}, {0x80000, 0x809C3}}};
// Index 160 is the last of the 161 lines.
constexpr std::array<TellingLine, 6> kBootstrapTellingLines{{
    {0, ":020000040000FA", "upper address 0"},
    {1, ":0C0000002281200000E0004000FD000014", "the 12 bytes at address 0"},
    {2, ":020000040008F2", "upper address 8"},
    {3, ":10000000FA08E80053454E4420424C4F434B0D0044", "the jump over the text table, then \"SEND BLOCK\" at 0x80004"},
    {159, ":0409C0003DEFDB002C", "the last data, at 0x809C0"},
    {160, ":00000001FF", "the end record"},
}};

constexpr std::array<UnitText, 15> kFlashCodeTexts{{
    {"SEND BLOCK", TextEnding::CrAndZero},
    {"ERASE COMPLETE", TextEnding::CrAndZero},
    {"GO", TextEnding::CrAndZero},
    {"ERASING...", TextEnding::CrAndZero},
    {"ERASE BLOCK TIMEOUT: ", TextEnding::ZeroOnly},
    {"RESEND BLOCK", TextEnding::CrAndZero},
    {"UPLOAD COMPLETE. PLEASE CYCLE POWER.", TextEnding::CrAndZero},
    {"ERASE ERROR: ", TextEnding::ZeroOnly},
    {"UPLOAD FAILED", TextEnding::CrAndZero},
    {"INVALID START", TextEnding::CrAndZero},
    {"READY", TextEnding::CrAndZero},
    {"THANK YOU", TextEnding::CrAndZero},
    {"But, Nobody is Home.", TextEnding::Cr},
    {"The lights are ON...", TextEnding::Cr},
    {"I'm in User_Main.  FLASHCODE VER 2.0", TextEnding::Cr},
}};

// The counts add up to 1 + 346 + 1 = 348 lines.
constexpr std::array<RecordTypeCount, 3> kFlashCodeTypes{{{0x02, 1}, {0x00, 346}, {0x01, 1}}};
constexpr std::array<DataSizeCount, 1> kFlashCodeSizes{{{16, 346}}};
constexpr std::array<AddressingRecord, 1> kFlashCodeAddressing{{{0x02, 0x0000}}};
// These hold 0x310, 0x1060, 0x120 and 0x110 bytes, which is 49 + 262 + 18 + 17 = 346 records of 16
// bytes.
constexpr std::array<DataExtent, 4> kFlashCodeExtents{
    {{0x0000, 0x030F}, {0x0400, 0x145F}, {0x8000, 0x811F}, {0x8200, 0x830F}}};
constexpr std::array<TellingLine, 4> kFlashCodeTellingLines{{
    {0, ":020000020000FC", "segment 0"},
    {1, ":10000000FA00CC01FFFFFFFFFA000880FFFFFFFFAF", "the start of the vector table"},
    {346, ":1083000009C147FA46008DFADC49A9883DEFDB0038", "the last data, at 0x8300"},
    {347, ":00000001FF", "the end record"},
}};

// Five address digits fit bootstrap addresses up to 0x809C3.
constexpr DeviceImageRules kBootstrapRules{
    .Name = "bootstrap image",
    .LineCount = kBootstrapImageLineCount,
    .RecordTypes = kBootstrapTypes,
    .DataSizes = kBootstrapSizes,
    .Addressing = kBootstrapAddressing,
    .Extents = kBootstrapExtents,
    .TellingLines = kBootstrapTellingLines,
    .TextTableAddress = 0x80004,
    .Texts = kBootstrapTexts,
    .SentAsLoaderFrames = true,
    .AddressDigits = 5,
};

// All flash-code addresses stay below 0x10000, so four digits are enough.
constexpr DeviceImageRules kFlashCodeRules{
    .Name = "flash-code image",
    .LineCount = kFlashCodeImageLineCount,
    .RecordTypes = kFlashCodeTypes,
    .DataSizes = kFlashCodeSizes,
    .Addressing = kFlashCodeAddressing,
    .Extents = kFlashCodeExtents,
    .TellingLines = kFlashCodeTellingLines,
    .TextTableAddress = std::nullopt,
    .Texts = kFlashCodeTexts,
    .SentAsLoaderFrames = false,
    .AddressDigits = 4,
};

}  // namespace

// Both accessors return constants that live for the whole program.
const DeviceImageRules& BootstrapImageRules() { return kBootstrapRules; }
const DeviceImageRules& FlashCodeImageRules() { return kFlashCodeRules; }

}  // namespace vxf
