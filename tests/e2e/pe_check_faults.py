"""The PE check sees each fault it is there for: copies of the built
Torvane.scr, each with one header or table changed as a build that lost the
property would have it, must fail tools/pe_check.py on that check alone.
No copy is run; only its headers are read.

    pe_check_faults.py TORVANE.SCR"""

import os
import struct
import subprocess
import sys
import tempfile

TOOLS = os.path.join(os.path.dirname(__file__), "..", "..", "tools")
sys.path.insert(0, TOOLS)
import pe_check  # noqa: E402


def optional_header(data):
    return struct.unpack_from("<I", data, 0x3C)[0] + 24


def directory_at(pe, data, index):
    count_at = optional_header(data) + (108 if pe.pe32plus else 92)
    return count_at + 4 + 8 * index


def section_header(pe, data, wanted):
    pe_at = struct.unpack_from("<I", data, 0x3C)[0]
    optional_size = struct.unpack_from("<H", data, pe_at + 20)[0]
    for i, (name, va, _, raw_at, _) in enumerate(pe.sections):
        if name == wanted:
            return optional_header(data) + optional_size + 40 * i, va, raw_at
    raise ValueError("no section " + wanted)


def clear_characteristic(flag):
    def change(pe, data):
        at = optional_header(data) + 70
        struct.pack_into("<H", data, at, struct.unpack_from("<H", data, at)[0] & ~flag)
    return change


def writable_code(pe, data):
    at, _, _ = section_header(pe, data, ".text")
    flags = struct.unpack_from("<I", data, at + 36)[0]
    struct.pack_into("<I", data, at + 36, flags | pe_check.SCN_MEM_WRITE)


def imports_oleacc(pe, data):
    # The same length as the name it replaces, in the import directory's names.
    name = b"USER32.dll\0"
    data[data.index(name):data.index(name) + len(name)] = b"OLEACC.dll\0"


def scratch_table(pe, data, table, index):
    """`table` written at the start of .rsrc (only read here), and directory
    `index` pointed at it."""
    _, va, raw_at = section_header(pe, data, ".rsrc")
    data[raw_at:raw_at + len(table)] = table
    struct.pack_into("<II", data, directory_at(pe, data, index), va, len(table))


def delay_import(pe, data):
    # One delay-load descriptor naming a DLL the program imports, then the end.
    import_rva = pe.directory(pe_check.IMPORT)[0]
    name_rva = struct.unpack_from("<I", data, pe.offset(import_rva) + 12)[0]
    table = struct.pack("<II", 1, name_rva) + bytes(24) + bytes(32)
    scratch_table(pe, data, table, pe_check.DELAY_IMPORT)


def load_config_unrestricted(pe, data):
    # A load configuration long enough to hold DependentLoadFlags, left 0.
    scratch_table(pe, data, struct.pack("<I", 0x100) + bytes(0xFC), pe_check.LOAD_CONFIG)


def debug_section(pe, data):
    at, _, _ = section_header(pe, data, ".rsrc")
    data[at:at + 8] = b".debug_x"


def time_stamp(pe, data):
    struct.pack_into("<I", data, struct.unpack_from("<I", data, 0x3C)[0] + 8, 0x6B3881D4)


FAULTS = [
    ("no ASLR", clear_characteristic(pe_check.DYNAMIC_BASE), "ASLR: DYNAMIC_BASE"),
    ("no high-entropy ASLR", clear_characteristic(pe_check.HIGH_ENTROPY_VA), "ASLR with high entropy"),
    ("no DEP", clear_characteristic(pe_check.NX_COMPAT), "DEP: NX_COMPAT"),
    ("writable code", writable_code, "no section both writable and executable"),
    ("oleacc imported", imports_oleacc, "imports only known DLLs"),
    ("a delay-load import", delay_import, "no delay-load imports"),
    ("a load configuration that searches the program's folder", load_config_unrestricted,
     "load configuration's DependentLoadFlags"),
    ("a debug section left", debug_section, "no debug sections"),
    ("a time stamp", time_stamp, "no time stamp"),
]


def main():
    with open(sys.argv[1], "rb") as f:
        original = f.read()
    pe = pe_check.Pe(original)
    failed = 0
    with tempfile.TemporaryDirectory(prefix="torvane-pe.") as work:
        for name, change, check in FAULTS:
            data = bytearray(original)
            change(pe, data)
            copy = os.path.join(work, "Torvane.scr")
            with open(copy, "wb") as f:
                f.write(data)
            run = subprocess.run([sys.executable, os.path.join(TOOLS, "pe_check.py"), copy],
                                 capture_output=True, text=True)
            lines = run.stdout.splitlines()
            failing = [line[5:] for line in lines if line.startswith("FAIL ")]
            ok = run.returncode == 1 and len(failing) == 1 and failing[0].startswith(check)
            print("%s  %s: %s" % ("PASS" if ok else "FAIL", name,
                                  "; ".join(failing) if failing else "nothing failed"))
            if not ok:
                failed += 1
                print("\n".join("      " + line for line in lines + run.stderr.splitlines()))
    print("%d failed" % failed)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
