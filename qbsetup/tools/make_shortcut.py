#!/usr/bin/env python3
"""Writes the installer's desktop shortcut: a shell link (the Windows .lnk binary format) to
C:\\QUIBBLY\\quibbly.exe that starts in C:\\QUIBBLY.

The link carries no item-id list, only the LinkInfo with the local path, which every Windows
shell resolves; strings are ANSI (no IsUnicode flag), as the suite's paths are.

    make_shortcut.py OUTPUT.lnk
"""
import struct
import sys

TARGET = b"C:\\QUIBBLY\\quibbly.exe"
WORKING_FOLDER = b"C:\\QUIBBLY"

LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")
HAS_LINK_INFO = 0x00000002
HAS_WORKING_DIR = 0x00000010
FILE_ATTRIBUTE_ARCHIVE = 0x00000020
SW_SHOWNORMAL = 1
VOLUME_ID_AND_LOCAL_BASE_PATH = 0x00000001
DRIVE_FIXED = 3


def header():
    return struct.pack(
        "<I16sII8s8s8sIiIHHII",
        0x4C,                      # HeaderSize
        LINK_CLSID,                # LinkCLSID
        HAS_LINK_INFO | HAS_WORKING_DIR,
        FILE_ATTRIBUTE_ARCHIVE,
        bytes(8), bytes(8), bytes(8),  # creation, access, write times: unknown
        0,                         # FileSize
        0,                         # IconIndex
        SW_SHOWNORMAL,             # ShowCommand
        0,                         # HotKey
        0, 0, 0)                   # Reserved1-3


def link_info():
    volume_label = b"\0"
    volume_id = struct.pack("<IIII", 0x10 + len(volume_label), DRIVE_FIXED, 0, 0x10) + volume_label
    header_size = 0x1C
    local_base_path = TARGET + b"\0"
    common_path_suffix = b"\0"
    volume_offset = header_size
    path_offset = volume_offset + len(volume_id)
    suffix_offset = path_offset + len(local_base_path)
    size = suffix_offset + len(common_path_suffix)
    fields = struct.pack("<IIIIIII", size, header_size, VOLUME_ID_AND_LOCAL_BASE_PATH,
                         volume_offset, path_offset, 0, suffix_offset)
    return fields + volume_id + local_base_path + common_path_suffix


def string_data(text):
    return struct.pack("<H", len(text)) + text


def shortcut():
    terminal_block = struct.pack("<I", 0)
    return header() + link_info() + string_data(WORKING_FOLDER) + terminal_block


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(shortcut())
