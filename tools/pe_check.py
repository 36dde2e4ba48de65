#!/usr/bin/env python3
"""Checks a built Windows executable from its PE headers: ASLR with high
entropy (DYNAMIC_BASE, HIGH_ENTROPY_VA), DEP (NX_COMPAT), no section both
writable and executable, static imports of known DLLs only (not even
comctl32, whose start before the program's first line loads uxtheme.dll
from the program's folder), no delay-load imports, a load configuration's DependentLoadFlags restricted to the system
folder where there is one, no debug sections left in it, and no time stamp
in its header (the same sources give the same bytes).

    pe_check.py FILE.exe [--known-dlls tools/known-dlls.txt]

Prints one line per check and ends with "N passed, M failed"; exits 1 when
anything failed.
"""

import argparse
import os
import struct
import sys

DYNAMIC_BASE = 0x0040
HIGH_ENTROPY_VA = 0x0020
NX_COMPAT = 0x0100
SCN_MEM_EXECUTE = 0x20000000
SCN_MEM_WRITE = 0x80000000
LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x0800
# Data directory entries.
IMPORT, LOAD_CONFIG, DELAY_IMPORT = 1, 10, 13


class Pe:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        (self.machine, sections, self.timestamp, _, _, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        if magic not in (0x10B, 0x20B):
            raise ValueError("unknown optional header 0x%x" % magic)
        self.pe32plus = magic == 0x20B
        self.dll_characteristics = struct.unpack_from("<H", data, optional + 70)[0]
        count_at = optional + (108 if self.pe32plus else 92)
        count = struct.unpack_from("<I", data, count_at)[0]
        self.directories = [struct.unpack_from("<II", data, count_at + 4 + 8 * i)
                            for i in range(count)]
        self.sections = []
        for i in range(sections):
            at = optional + optional_size + 40 * i
            name, vsize, va, raw_size, raw_at = struct.unpack_from("<8sIIII", data, at)
            flags = struct.unpack_from("<I", data, at + 36)[0]
            self.sections.append((self.section_name(name), va, max(vsize, raw_size), raw_at,
                                  flags))

    def section_name(self, raw):
        name = raw.rstrip(b"\0").decode("ascii", "replace")
        if name.startswith("/"):  # a long name, in the COFF string table
            pe = struct.unpack_from("<I", self.data, 0x3C)[0]
            symbols, count = struct.unpack_from("<II", self.data, pe + 12)
            at = symbols + 18 * count + int(name[1:])
            name = self.data[at:self.data.index(b"\0", at)].decode("ascii", "replace")
        return name

    def offset(self, rva):
        for _, va, size, raw_at, _ in self.sections:
            if va <= rva < va + size:
                return raw_at + rva - va
        raise ValueError("address 0x%x in no section" % rva)

    def string(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii", "replace")

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def descriptors(self, index, size, name_at):
        """The DLL names of an import or delay-import directory."""
        rva, _ = self.directory(index)
        names = []
        while rva:
            entry = self.data[self.offset(rva):self.offset(rva) + size]
            if entry == bytes(size):
                break
            names.append(self.string(struct.unpack_from("<I", entry, name_at)[0]))
            rva += size
        return names

    def imports(self):
        return self.descriptors(IMPORT, 20, 12)

    def delay_imports(self):
        return self.descriptors(DELAY_IMPORT, 32, 4)

    def dependent_load_flags(self):
        """None without a load configuration, or one too short to have it."""
        rva, _ = self.directory(LOAD_CONFIG)
        if not rva:
            return None
        at = self.offset(rva)
        size = struct.unpack_from("<I", self.data, at)[0]
        field = 78 if self.pe32plus else 54
        return struct.unpack_from("<H", self.data, at + field)[0] if size >= field + 2 else None


def read_known(path):
    with open(path, encoding="utf-8") as names:
        return {line.strip().lower() for line in names if line.strip() and not line.startswith("#")}


def checks(pe, known):
    flags = pe.dll_characteristics
    yield flags & DYNAMIC_BASE, "ASLR: DYNAMIC_BASE (DllCharacteristics 0x%04x)" % flags
    yield flags & HIGH_ENTROPY_VA, "ASLR with high entropy: HIGH_ENTROPY_VA"
    yield flags & NX_COMPAT, "DEP: NX_COMPAT"
    both = [name for name, _, _, _, f in pe.sections
            if f & SCN_MEM_WRITE and f & SCN_MEM_EXECUTE]
    yield not both, "no section both writable and executable%s" % (
        ": " + ", ".join(both) if both else "")
    imports = pe.imports()
    foreign = [name for name in imports if name.lower() not in known]
    yield imports and not foreign, "imports only known DLLs: %s%s" % (
        ", ".join(imports), "; not known: " + ", ".join(foreign) if foreign else "")
    delayed = pe.delay_imports()
    yield not delayed, "no delay-load imports%s" % (": " + ", ".join(delayed) if delayed else "")
    dependent = pe.dependent_load_flags()
    if dependent is None:
        yield True, "no load configuration's DependentLoadFlags to check"
    else:
        yield dependent == LOAD_LIBRARY_SEARCH_SYSTEM32, \
            "load configuration's DependentLoadFlags 0x%x (0x800: system folder)" % dependent
    debug = [name for name, *_ in pe.sections if name.startswith(".debug")]
    yield not debug, "no debug sections%s" % (": " + ", ".join(debug) if debug else "")
    yield pe.timestamp == 0, "no time stamp in the file header (0x%08x)" % pe.timestamp


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file")
    parser.add_argument("--known-dlls",
                        default=os.path.join(os.path.dirname(__file__), "known-dlls.txt"))
    args = parser.parse_args()
    with open(args.file, "rb") as image:
        pe = Pe(image.read())
    known = read_known(args.known_dlls)
    passed = failed = 0
    for ok, what in checks(pe, known):
        print("%s %s" % ("PASS" if ok else "FAIL", what))
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
