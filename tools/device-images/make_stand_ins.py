#!/usr/bin/env python3
"""Writes the stand-in device images src/factory/images/bootstrap.h86 and flashcode.h86.

The utility carries two pieces of unit firmware for the Factory Bootstrap Upload: the flash
programmer that Loader 2 runs (bootstrap.h86) and the boot loader it writes into flash
(flashcode.h86). We do not have the maker's files, so this script makes stand-ins with the same
shape: the same number of lines, record types, record sizes, addressing, data extents, the same
identifying lines at the start and end, and the texts the unit exchanges on its serial line.
Every byte the shape leaves open is the repeated marker "STAND-IN IMAGE ", so nobody can take
these files for working firmware.

Run from anywhere: python3 tools/device-images/make_stand_ins.py [output directory]
The output is deterministic; the build checks whatever files it embeds.
"""

import os
import sys

MARKER = b"STAND-IN IMAGE "
CR = b"\r"
NUL = b"\x00"

# The unit's texts, in the order of the bootstrap image's table at 0x80004. Texts the
# programmer continues with a number end in a zero byte only.
BOOTSTRAP_TEXTS = [
    (b"SEND BLOCK", CR + NUL),
    (b"ERASE COMPLETE", CR + NUL),
    (b"GO", CR + NUL),
    (b"ERASING...", CR + NUL),
    (b"ERASE BLOCK TIMEOUT: ", NUL),
    (b"RESEND BLOCK", CR + NUL),
    (b"UPLOAD COMPLETE. PLEASE CYCLE POWER.", CR + NUL),
    (b"ERASE ERROR: ", NUL),
    (b"UPLOAD FAILED", CR + NUL),
    (b"INVALID START", CR + NUL),
    (b"READY", CR + NUL),
    (b"BLOCK BASE INDEX: ", NUL),
    (b"THANK YOU", CR + NUL),
]

# The boot loader carries the same dialogue texts but the block base report, and its greetings.
FLASH_CODE_TEXTS = [t for t in BOOTSTRAP_TEXTS if t[0] != b"BLOCK BASE INDEX: "] + [
    (b"But, Nobody is Home.", CR + NUL),
    (b"The lights are ON...", CR + NUL),
    (b"I'm in User_Main.  FLASHCODE VER 2.0", CR + NUL),
]

# Bytes the identifying lines of the real images fix.
BOOT_LOW_BYTES = bytes.fromhex("2281200000E0004000FD0000")  # the 12 bytes at address 0
BOOT_JUMP = bytes.fromhex("FA08E800")  # at 0x80000: jump over the text table
BOOT_TAIL = bytes.fromhex("3DEFDB00")  # the last 4 bytes, at 0x809C0
FLASH_VECTORS = bytes.fromhex("FA00CC01FFFFFFFFFA000880FFFFFFFF")  # at 0x0000
FLASH_TAIL = bytes.fromhex("09C147FA46008DFADC49A9883DEFDB00")  # at 0x8300

FLASH_TEXT_TABLE = 0x0400  # where the stand-in keeps the boot loader's texts
FLASH_EXTENTS = [(0x0000, 0x0310), (0x0400, 0x1460), (0x8000, 0x8120), (0x8200, 0x8310)]


def filler(address, length):
    """The marker, laid out by address so that every stretch reads the same wherever it sits."""
    return bytes(MARKER[(address + i) % len(MARKER)] for i in range(length))


def record(address, record_type, data):
    body = bytes([len(data), (address >> 8) & 0xFF, address & 0xFF, record_type]) + data
    checksum = (-sum(body)) & 0xFF
    return ":" + (body + bytes([checksum])).hex().upper()


def data_records(base, data):
    """Records of 16 bytes (the last one shorter when the data ends off a 16-byte boundary)."""
    lines = []
    for offset in range(0, len(data), 16):
        lines.append(record((base + offset) & 0xFFFF, 0x00, data[offset:offset + 16]))
    return lines


def bootstrap_lines():
    table = b"".join(text + ending for text, ending in BOOTSTRAP_TEXTS)
    head = BOOT_JUMP + table
    body_length = 0x9C0 - len(head)
    block = head + filler(0x80000 + len(head), body_length) + BOOT_TAIL
    assert len(block) == 2500
    return ([record(0, 0x04, bytes([0x00, 0x00])), record(0, 0x00, BOOT_LOW_BYTES),
             record(0, 0x04, bytes([0x00, 0x08]))]
            + data_records(0x80000, block) + [record(0, 0x01, b"")])


def flash_code_lines():
    memory = {}
    for start, end in FLASH_EXTENTS:
        for address, byte in zip(range(start, end), filler(start, end - start)):
            memory[address] = byte

    def place(address, data):
        for i, byte in enumerate(data):
            assert address + i in memory
            memory[address + i] = byte

    place(0x0000, FLASH_VECTORS)
    place(FLASH_TEXT_TABLE, b"".join(text + ending for text, ending in FLASH_CODE_TEXTS))
    place(0x8300, FLASH_TAIL)
    lines = [record(0, 0x02, bytes([0x00, 0x00]))]
    for start, end in FLASH_EXTENTS:
        lines += data_records(start, bytes(memory[a] for a in range(start, end)))
    return lines + [record(0, 0x01, b"")]


def check_identifying_lines(boot, flash):
    expected_boot = {0: ":020000040000FA", 1: ":0C0000002281200000E0004000FD000014",
                     2: ":020000040008F2", 3: ":10000000FA08E80053454E4420424C4F434B0D0044",
                     159: ":0409C0003DEFDB002C", 160: ":00000001FF"}
    expected_flash = {0: ":020000020000FC", 1: ":10000000FA00CC01FFFFFFFFFA000880FFFFFFFFAF",
                      346: ":1083000009C147FA46008DFADC49A9883DEFDB0038", 347: ":00000001FF"}
    assert len(boot) == 161 and len(flash) == 348
    for lines, expected in ((boot, expected_boot), (flash, expected_flash)):
        for index, text in expected.items():
            assert lines[index] == text, (index, lines[index], text)
    # Loader 2 acknowledges a frame with the two's complement of its byte sum; the utility can
    # never see a zero byte, so no bootstrap record may call for one.
    for line in boot:
        assert line[-2:] != "00", line


def write(path, lines):
    # CR LF line ends, as Intel HEX files come from the maker's tools.
    with open(path, "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("ascii"))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "src", "factory", "images")
    directory = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default)
    boot, flash = bootstrap_lines(), flash_code_lines()
    check_identifying_lines(boot, flash)
    write(os.path.join(directory, "bootstrap.h86"), boot)
    write(os.path.join(directory, "flashcode.h86"), flash)
    print(f"wrote {len(boot)} + {len(flash)} lines to {directory}")


if __name__ == "__main__":
    main()
