#!/usr/bin/env python3
"""What Windows shows of each shipped program (Explorer's Properties →
Details, Task Manager): the version information read back from the .exe
files themselves, by walking the PE file's resource section here in Python,
apart from the tools that wrote it.

    version_info.py VERSION LICENSE SETUP.EXE PROGRAM.exe...

Every program and the installer must carry the product name, the project's
VERSION as text and as the fixed four numbers, the copyright line of
LICENSE, and a description; each program its own description and its own
file name.
"""

import os
import struct
import sys

RT_VERSION = 16
FIXED_SIGNATURE = 0xFEEF04BD


class Unreadable(Exception):
    pass


def sections(data):
    if data[:2] != b"MZ":
        raise Unreadable("no MZ header")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise Unreadable("no PE header")
    count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    if magic != 0x20B:
        raise Unreadable(f"not a 64-bit program (optional header {magic:#x})")
    # PE32+: the data directories start 112 bytes in; the resources are the third.
    resource_rva, resource_size = struct.unpack_from("<II", data, optional + 112 + 2 * 8)
    table = optional + optional_size
    found = []
    for i in range(count):
        _, virtual_size, rva, raw_size, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        found.append((rva, max(virtual_size, raw_size), raw))
    return resource_rva, resource_size, found


def at_rva(data, layout, rva, size):
    for start, length, raw in layout:
        if start <= rva and rva + size <= start + length:
            return data[raw + rva - start: raw + rva - start + size]
    raise Unreadable(f"RVA {rva:#x} lies in no section")


def directory_entries(resources, offset):
    named, numbered = struct.unpack_from("<12xHH", resources, offset)
    for i in range(named + numbered):
        name, target = struct.unpack_from("<II", resources, offset + 16 + 8 * i)
        yield name, target


def version_resources(path):
    """The raw VS_VERSIONINFO blocks of the file, one per language."""
    with open(path, "rb") as file:
        data = file.read()
    resource_rva, resource_size, layout = sections(data)
    if not resource_rva:
        return []
    resources = at_rva(data, layout, resource_rva, resource_size)
    blocks = []
    for type_id, type_target in directory_entries(resources, 0):
        if type_id != RT_VERSION or not type_target & 0x80000000:
            continue
        for _, name_target in directory_entries(resources, type_target & 0x7FFFFFFF):
            for _, leaf in directory_entries(resources, name_target & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", resources, leaf)
                blocks.append(at_rva(data, layout, rva, size))
    return blocks


def align(offset):
    return (offset + 3) & ~3


def node(block, offset):
    """One node of the version tree: (key, value, children, length)."""
    length, value_length, kind = struct.unpack_from("<HHH", block, offset)
    end = offset + length
    key_end = offset + 6
    while block[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = block[offset + 6:key_end].decode("utf-16-le")
    position = align(key_end + 2)
    if kind == 1:  # text, its length in characters (some writers count bytes)
        raw = block[position:min(end, position + 2 * value_length)]
        value = raw.decode("utf-16-le", "replace").split("\0")[0]
        position += 2 * value_length if position + 2 * value_length <= end else len(raw)
    else:
        value = block[position:position + value_length]
        position += value_length
    children = []
    position = align(position)
    while position + 6 <= end:
        child = node(block, position)
        if child[3] == 0:
            break
        children.append(child)
        position = align(position + child[3])
    return key, value, children, length


def read_version(path):
    """The fixed file and product versions and every string table's values."""
    blocks = version_resources(path)
    if not blocks:
        raise Unreadable("no version resource")
    key, fixed, children, _ = node(blocks[0], 0)
    if key != "VS_VERSION_INFO":
        raise Unreadable(f"the version resource starts with {key!r}")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed, 0)
    if signature != FIXED_SIGNATURE:
        raise Unreadable("no fixed file information")
    tables = {}
    for child_key, _, grandchildren, _ in children:
        if child_key == "StringFileInfo":
            for language, _, strings, _ in grandchildren:
                tables[language] = {name: value for name, value, _, _ in strings}
    numbers = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)  # noqa: E731
    return numbers(file_ms, file_ls), numbers(product_ms, product_ls), tables


def main():
    version, license_path, setup, *programs = sys.argv[1:]
    with open(license_path, encoding="utf-8") as license_file:
        copyright_line = next(line.strip() for line in license_file if line.startswith("Copyright "))
    four = tuple(int(part) for part in version.split(".")) + (0,) * (4 - len(version.split(".")))
    problems = []
    descriptions = {}
    for path in [setup, *programs]:
        name = os.path.basename(path)
        try:
            file_version, product_version, tables = read_version(path)
        except (Unreadable, struct.error, UnicodeDecodeError, IndexError) as error:
            problems.append(f"{name}: {error}")
            continue
        if len(tables) != 1:
            problems.append(f"{name}: string tables {sorted(tables)}, not one")
            continue
        (language, strings), = tables.items()
        expected = {"ProductName": "Miltoa", "FileVersion": version, "ProductVersion": version,
                    "LegalCopyright": copyright_line, "CompanyName": "Miltoa developers"}
        if path != setup:
            expected["OriginalFilename"] = name
        for key, value in expected.items():
            if strings.get(key) != value:
                problems.append(f"{name}: {key} is {strings.get(key)!r}, not {value!r}")
        for what, numbers in (("file", file_version), ("product", product_version)):
            if numbers != four:
                problems.append(f"{name}: the fixed {what} version is {numbers}, not {four}")
        description = strings.get("FileDescription", "")
        if not description.strip():
            problems.append(f"{name}: no FileDescription")
        elif not any(ord(c) > 0x3000 for c in description):
            problems.append(f"{name}: the FileDescription {description!r} is not Japanese")
        descriptions.setdefault(description, []).append(name)
        print(f"  {name}: {language} {strings.get('ProductName')} {strings.get('FileVersion')} "
              f"{description!r}")
    for description, names in descriptions.items():
        if len(names) > 1:
            problems.append(f"{', '.join(names)} all say {description!r}")
    if problems:
        print("version_info: FAILED:\n  " + "\n  ".join(problems))
        return 1
    print(f"version_info: the installer and the {len(programs)} programs say Miltoa {version}, each what it is")
    return 0


if __name__ == "__main__":
    sys.exit(main())
