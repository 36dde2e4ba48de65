"""The Windows Installer package, Torvane-VERSION-win64.msi, from
tools/Torvane.wxs: wixl (msitools) builds it, msibuild then sets what wixl
0.101 gets wrong or leaves out, and the summary's dates are written last.

What wixl 0.101 does not do, and what is done here instead:
- Japanese text in a table is dropped, and a value mixing ASCII and Japanese
  crashes it: wixl gets ASCII stand-ins, msibuild writes the real texts.
- Codepage="932" leaves _ForceCodepage at 0: msibuild imports it as 932.
- Package/@Languages and Package/@Id are ignored (the summary says x64;1033
  and a random package code): msibuild's -s sets both, and the author,
  whose bytes it stores as given (so in code page 932, the summary's).
- The summary's dates are the build's time: they are written here, fixed.
- The cabinet keeps the file's modification time: the file is given a fixed
  one before wixl packs it, read in UTC.
- The file's version is not read from the program: it is set from its
  version resource, and the hash kept for unversioned files is dropped.
- An action that sets a property gets type 2099 (51 with "no
  impersonation"): msibuild sets 51.

Product and package code are derived from the upgrade code and the version,
so the same sources give the same bytes and each version its own codes.
"""

import os
import re
import struct
import subprocess
import uuid

PRODUCT_NAME = "Torvane (Screen Saver)"
# Shown when an older package meets a newer installed version; a formatted
# text, so [ProductVersion] is this package's version.
DOWNGRADE_MESSAGE = ("より新しいバージョンの Torvane がすでにインストールされているため、"
                     "このバージョン ([ProductVersion]) はインストールできません。"
                     "古いバージョンに戻すには、先に Torvane をアンインストールしてください。")
LANGUAGE = "1041"
CODEPAGE = "932"
# 1980-01-01 00:00 UTC, the date every entry of the zip has.
FIXED_TIME = 315532800

# What wixl sees instead of a text it cannot take.
_STAND_INS = {"Publisher": "TORVANE-PUBLISHER", "DowngradeMessage": "TORVANE-DOWNGRADE-MESSAGE"}


def msi_name(version):
    return "Torvane-%s-win64.msi" % version


def upgrade_code(wxs):
    with open(wxs, encoding="utf-8") as f:
        return re.search(r'UpgradeCode="([0-9A-Fa-f-]{36})"', f.read()).group(1).upper()


def codes(wxs, version):
    """(product code, package code) of this version: fixed per version,
    different between versions."""
    namespace = uuid.UUID(upgrade_code(wxs))
    product = str(uuid.uuid5(namespace, "product " + version)).upper()
    package = str(uuid.uuid5(namespace, "package " + version)).upper()
    return product, package


def file_version(program):
    """The file version of a PE's version resource, as a.b.c.d."""
    with open(program, "rb") as f:
        data = f.read()
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        raise SystemExit("%s has no version resource" % program)
    ms, ls = struct.unpack_from("<II", data, at + 8)
    return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)


def sql_text(text):
    # The installer's SQL has no escape for a quote; the package's code page
    # must be able to spell it.
    if "'" in text:
        raise SystemExit("a text of the package may not hold a single quote: %s" % text)
    try:
        text.encode("cp932")
    except UnicodeEncodeError:
        raise SystemExit("code page 932 cannot spell this text of the package: %s" % text)
    return "'%s'" % text


# ----------------------------------------------------- the summary's dates

ENDOFCHAIN, FREESECT = 0xFFFFFFFE, 0xFFFFFFFF


def _stream_places(data, name):
    """Where the named stream of a compound file (the container of an .msi)
    lies: (file offset of each of its sectors, sector size, stream size)."""
    u16 = lambda at: struct.unpack_from("<H", data, at)[0]
    u32 = lambda at: struct.unpack_from("<I", data, at)[0]
    sector = 1 << u16(0x1E)
    mini = 1 << u16(0x20)
    cutoff = u32(0x38)
    # The FAT's own sectors: 109 in the header, the rest in a chain of DIFAT sectors.
    fat_sectors = [u32(0x4C + 4 * i) for i in range(109)]
    difat = u32(0x44)
    while difat not in (ENDOFCHAIN, FREESECT):
        base = (difat + 1) * sector
        fat_sectors += [u32(base + 4 * i) for i in range(sector // 4 - 1)]
        difat = u32(base + sector - 4)
    fat = []
    for s in fat_sectors:
        if s != FREESECT:
            fat += struct.unpack_from("<%dI" % (sector // 4), data, (s + 1) * sector)

    def chain(start, table):
        found = []
        while start not in (ENDOFCHAIN, FREESECT):
            found.append(start)
            start = table[start]
        return found

    directory = b"".join(data[(s + 1) * sector:(s + 2) * sector] for s in chain(u32(0x30), fat))
    entries = [directory[i:i + 128] for i in range(0, len(directory), 128)]
    for entry in entries:
        length = struct.unpack_from("<H", entry, 64)[0]
        if length and entry[:length - 2].decode("utf-16-le") == name:
            start, size = struct.unpack_from("<II", entry, 116)
            break
    else:
        raise SystemExit("no stream %r in the package" % name)
    if size >= cutoff:
        return [(s + 1) * sector for s in chain(start, fat)], sector, size
    # A small stream lives in mini sectors inside the root entry's stream.
    root = [(s + 1) * sector for s in chain(struct.unpack_from("<I", entries[0], 116)[0], fat)]
    minifat = []
    for s in chain(u32(0x3C), fat):
        minifat += struct.unpack_from("<%dI" % (sector // 4), data, (s + 1) * sector)
    places = [root[m * mini // sector] + m * mini % sector for m in chain(start, minifat)]
    return places, mini, size


def set_summary_dates(path, unix_time):
    """Writes the summary's creation, last-saved and last-printed dates in
    place (they are fixed-size FILETIME values, so nothing else moves)."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    places, unit, size = _stream_places(data, "\x05SummaryInformation")
    at = lambda position: places[position // unit] + position % unit
    stream = b"".join(bytes(data[p:p + unit]) for p in places)[:size]
    section = struct.unpack_from("<I", stream, 0x2C)[0]
    count = struct.unpack_from("<I", stream, section + 4)[0]
    filetime = struct.pack("<Q", (unix_time + 11644473600) * 10 ** 7)
    written = 0
    for i in range(count):
        pid, offset = struct.unpack_from("<II", stream, section + 8 + 8 * i)
        kind = struct.unpack_from("<I", stream, section + offset)[0]
        if pid in (11, 12, 13) and kind == 64:  # VT_FILETIME
            for k, byte in enumerate(filetime):
                data[at(section + offset + 4 + k)] = byte
            written += 1
    if not written:
        raise SystemExit("the package's summary holds no date")
    with open(path, "wb") as f:
        f.write(data)


# ------------------------------------------------------------- the package

def build(path, wxs, icon, program, version, publisher, address, wixl="wixl", msibuild="msibuild"):
    """Builds the package at path from the program (a file named
    Torvane.scr in a folder wixl may work in)."""
    path, wxs, icon = os.path.abspath(path), os.path.abspath(wxs), os.path.abspath(icon)
    folder = os.path.dirname(os.path.abspath(program))
    product, package = codes(wxs, version)
    size_kb = (os.path.getsize(program) + 1023) // 1024
    # The cabinet stores the file's time as a local date: a fixed time, read in UTC.
    os.utime(program, (FIXED_TIME, FIXED_TIME))
    with open(icon, "rb") as source, open(os.path.join(folder, "torvane.ico"), "wb") as copy:
        copy.write(source.read())
    defines = {"Version": version, "ProductCode": product, "Address": address, "SizeKB": str(size_kb)}
    defines.update(_STAND_INS)
    command = [wixl, "-a", "x64", "-o", path]
    for name, value in sorted(defines.items()):
        command += ["-D", "%s=%s" % (name, value)]
    env = dict(os.environ, TZ="UTC")
    subprocess.run(command + [wxs], cwd=folder, env=env, check=True)

    with open(os.path.join(folder, "_ForceCodepage.idt"), "wb") as f:
        f.write(b"\r\n\r\n%s\t_ForceCodepage\r\n" % CODEPAGE.encode("ascii"))
    queries = [
        "UPDATE `Property` SET `Value` = %s WHERE `Property` = 'Manufacturer'" % sql_text(publisher),
        "UPDATE `LaunchCondition` SET `Description` = %s WHERE `Description` = '%s'"
        % (sql_text(DOWNGRADE_MESSAGE), _STAND_INS["DowngradeMessage"]),
        "UPDATE `File` SET `Version` = '%s' WHERE `File` = 'Torvane.scr'" % file_version(program),
        "DELETE FROM `MsiFileHash` WHERE `File_` = 'Torvane.scr'",
        # wixl adds "no impersonation" (2048), which only a deferred action
        # may carry, to an action that sets a property: 51 is what it is.
        "UPDATE `CustomAction` SET `Type` = 51 WHERE `Type` = 2099",
    ]
    command = [msibuild, path, "-i", "_ForceCodepage.idt"]
    for query in queries:
        command += ["-q", query]
    # The summary's strings are read in its code page, 932, which the
    # tables' strings are converted to by msibuild: these it stores as given.
    summary = [PRODUCT_NAME, publisher, "x64;" + LANGUAGE, "{%s}" % package]
    command = [part.encode("utf-8") for part in command] + [b"-s"] + [part.encode("cp932") for part in summary]
    subprocess.run(command, cwd=folder, env=env, check=True)
    set_summary_dates(path, FIXED_TIME)
