#!/usr/bin/env python3
"""Reads what check-dll.sh asks of a PE file (a DLL), one "key=value" a line:

  FixedFileVersion=a.b.c.d      the numbers of the version resource
  FixedProductVersion=a.b.c.d
  StringTable=040904B0          the language and code page of each string table
  String.NAME=VALUE             each string of the version resource
  DebugLink=FILE                the file named by the .gnu_debuglink section
  DebugLinkCrc=xxxxxxxx         the CRC-32 the link holds
  DebugFileCrc=xxxxxxxx         the CRC-32 of FILE beside the DLL, when it is there
  DebugSections=N               how many .debug_* sections the DLL itself carries

Exit status 0, or 1 with a message on stderr when the file is not a PE image
or a structure runs past its bounds.
"""
import os
import struct
import sys
import zlib

RT_VERSION = 16
FIXED_SIGNATURE = 0xFEEF04BD


class Malformed(Exception):
    pass


def unpack(fmt, data, offset):
    size = struct.calcsize(fmt)
    if offset < 0 or offset + size > len(data):
        raise Malformed(f"{fmt} at {offset:#x} runs past the end ({len(data):#x})")
    return struct.unpack_from(fmt, data, offset)


class PeImage:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise Malformed("no MZ header")
        (pe,) = unpack("<I", data, 0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise Malformed("no PE signature")
        (_, sections, _, symbols_at, symbols, optional_size, _) = unpack("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        (magic,) = unpack("<H", data, optional)
        directories = {0x10B: 96, 0x20B: 112}.get(magic)
        if directories is None:
            raise Malformed(f"unknown optional header magic {magic:#x}")
        (count,) = unpack("<I", data, optional + directories - 4)
        self.resource_rva = unpack("<I", data, optional + directories + 2 * 8)[0] if count > 2 else 0
        # Long section names ("/4") are offsets into the COFF string table.
        strings = symbols_at + symbols * 18
        self.sections = []
        for index in range(sections):
            at = optional + optional_size + index * 40
            raw_name = data[at:at + 8].rstrip(b"\0").decode("ascii", "replace")
            if raw_name.startswith("/") and raw_name[1:].isdigit() and symbols_at:
                start = strings + int(raw_name[1:])
                raw_name = data[start:data.index(b"\0", start)].decode("ascii", "replace")
            (virtual_size, rva, raw_size, raw_at) = unpack("<IIII", data, at + 8)
            self.sections.append((raw_name, rva, virtual_size, raw_at, raw_size))

    def section(self, name):
        for section in self.sections:
            if section[0] == name:
                return self.data[section[3]:section[3] + min(section[2], section[4])]
        return None

    def offset_of(self, rva):
        for _, start, virtual_size, raw_at, raw_size in self.sections:
            if start <= rva < start + max(virtual_size, raw_size):
                return raw_at + rva - start
        raise Malformed(f"RVA {rva:#x} is in no section")


def resource_data(image, type_id):
    """The bytes of the first resource of type_id (first name, first language)."""
    if not image.resource_rva:
        return None
    base = image.offset_of(image.resource_rva)
    data = image.data

    def entries(directory):
        (named, ids) = unpack("<HH", data, base + directory + 12)
        for index in range(named + ids):
            yield unpack("<II", data, base + directory + 16 + index * 8)

    def first_child(directory):
        for _, target in entries(directory):
            return target
        return None

    for name, target in entries(0):
        if name == type_id and target & 0x80000000:
            level = first_child(target & 0x7FFFFFFF)           # the resource's name
            if level is None or not level & 0x80000000:
                raise Malformed("version resource without a language level")
            leaf = first_child(level & 0x7FFFFFFF)             # its first language
            if leaf is None or leaf & 0x80000000:
                raise Malformed("version resource without data")
            (rva, size, _, _) = unpack("<IIII", data, base + leaf)
            start = image.offset_of(rva)
            if start + size > len(data):
                raise Malformed("version resource runs past the end")
            return data[start:start + size]
    return None


def align4(offset):
    return (offset + 3) & ~3


def blocks(data, start, end):
    """The blocks of a version resource between start and end:
    (key, value type, value bytes, children start, block end)."""
    offset = start
    while offset + 6 <= end:
        (length, value_length, value_type) = unpack("<HHH", data, offset)
        if length == 0:
            break
        block_end = min(offset + length, end)
        key_end = offset + 6
        while key_end + 1 < block_end and data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le", "replace")
        value_at = align4(key_end + 2)
        value_size = value_length * 2 if value_type == 1 else value_length
        value = data[value_at:min(value_at + value_size, block_end)]
        yield key, value_type, value, align4(value_at + value_size), block_end
        offset = align4(block_end)


def text(value):
    return value.decode("utf-16-le", "replace").split("\0", 1)[0]


def version_lines(resource):
    lines = []
    for key, _, value, children, end in blocks(resource, 0, len(resource)):
        if key != "VS_VERSION_INFO":
            raise Malformed(f"version resource opens with {key!r}")
        if len(value) >= 52:
            fields = struct.unpack_from("<13I", value)
            if fields[0] != FIXED_SIGNATURE:
                raise Malformed("fixed file information without its signature")

            def numbers(high, low):
                return f"{high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}"
            lines.append(f"FixedFileVersion={numbers(fields[2], fields[3])}")
            lines.append(f"FixedProductVersion={numbers(fields[4], fields[5])}")
        for child_key, _, _, tables, child_end in blocks(resource, children, end):
            if child_key != "StringFileInfo":
                continue
            for table_key, _, _, strings, table_end in blocks(resource, tables, child_end):
                lines.append(f"StringTable={table_key}")
                for name, _, value, _, _ in blocks(resource, strings, table_end):
                    lines.append(f"String.{name}={text(value)}")
    return lines


def debug_link_lines(image, path):
    link = image.section(".gnu_debuglink")
    if link is None:
        return []
    name_end = link.find(b"\0")
    name = link[:name_end].decode("utf-8", "replace")
    crc_at = align4(name_end + 1)
    lines = [f"DebugLink={name}"]
    if crc_at + 4 <= len(link):
        lines.append(f"DebugLinkCrc={struct.unpack_from('<I', link, crc_at)[0]:08x}")
    beside = os.path.join(os.path.dirname(path), name)
    if name and os.path.isfile(beside):
        with open(beside, "rb") as debug_file:
            lines.append(f"DebugFileCrc={zlib.crc32(debug_file.read()) & 0xFFFFFFFF:08x}")
    return lines


def main():
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} PE_FILE", file=sys.stderr)
        return 2
    path = sys.argv[1]
    try:
        with open(path, "rb") as pe_file:
            image = PeImage(pe_file.read())
        resource = resource_data(image, RT_VERSION)
        lines = version_lines(resource) if resource is not None else []
        lines += debug_link_lines(image, path)
        lines.append(f"DebugSections={sum(1 for s in image.sections if s[0].startswith('.debug_'))}")
    except (OSError, Malformed, struct.error, ValueError) as failure:
        print(f"{path}: {failure}", file=sys.stderr)
        return 1
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
