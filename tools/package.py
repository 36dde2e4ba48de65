#!/usr/bin/python3
"""Makes the release package: Torvane-VERSION-win64.zip with the screen
saver, the Japanese user's guide as a text file Notepad opens, and the
licence, plus Torvane-VERSION-win64.zip.sha256 beside it.

    package.py --version 1.0.0 --scr Torvane.scr --guide docs/guide-ja.md \
               --license LICENSE --out-dir build/windows

The same inputs give the same bytes: every entry is dated 1980-01-01 00:00
(the earliest date a zip can hold), stored in a fixed order with fixed
permissions, made by the same zlib at the same level, and with no extra
fields or comment.
"""

import argparse
import hashlib
import os
import re
import zipfile

FIXED_DATE = (1980, 1, 1, 0, 0, 0)
REGULAR_FILE_0644 = 0o100644 << 16
UNIX = 3

GUIDE_NAME = "Torvane-guide-ja.txt"
LICENSE_NAME = "LICENSE.txt"


def package_name(version):
    return "Torvane-%s-win64.zip" % version


def notepad_text(lines):
    """UTF-8 with a byte-order mark and CRLF line ends: what every Notepad
    (also before Windows 10) reads as UTF-8."""
    return b"\xef\xbb\xbf" + "".join(line + "\r\n" for line in lines).encode("utf-8")


_IMAGE = re.compile(r"^!\[[^\]]*\]\([^)]*\)$")
_LINK = re.compile(r"\[([^\]]+)\]\(([^)]+)\)")


def _plain_link(match):
    text, target = match.group(1), match.group(2)
    # An address the reader can type; a link inside the sources is only its text.
    return "%s (%s)" % (text, target) if target.startswith("http") and target != text else text


def guide_text(markdown, version):
    """The guide as plain text: the title carries the version, headings are
    marked the way Japanese read-me files mark them, the pictures (which a
    text file cannot show) are left out, links keep their text."""
    lines = []
    for line in markdown.splitlines():
        if _IMAGE.match(line.strip()):
            continue
        if line.startswith("# "):
            line = "%s（バージョン %s）" % (line[2:], version)
        elif line.startswith("## "):
            line = "■ " + line[3:]
        elif line.startswith("### "):
            line = "◆ " + line[4:]
        line = _LINK.sub(_plain_link, line)
        lines.append(line.replace("**", "").replace("`", "").rstrip())
    # No blank line twice in a row where a picture stood.
    text = []
    for line in lines:
        if line == "" and text and text[-1] == "":
            continue
        text.append(line)
    while text and text[-1] == "":
        text.pop()
    return notepad_text(text)


def license_text(plain):
    return notepad_text(plain.splitlines())


def entries(scr, guide, license_file, version):
    """(name in the zip, bytes), in the order they are stored."""
    with open(scr, "rb") as f:
        program = f.read()
    with open(guide, "r", encoding="utf-8") as f:
        guide_bytes = guide_text(f.read(), version)
    with open(license_file, "r", encoding="utf-8") as f:
        license_bytes = license_text(f.read())
    return [("Torvane.scr", program), (GUIDE_NAME, guide_bytes), (LICENSE_NAME, license_bytes)]


def write_zip(path, contents):
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in contents:
            info = zipfile.ZipInfo(name, date_time=FIXED_DATE)
            info.create_system = UNIX
            info.external_attr = REGULAR_FILE_0644
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--scr", required=True)
    parser.add_argument("--guide", required=True)
    parser.add_argument("--license", required=True)
    parser.add_argument("--out-dir", required=True)
    options = parser.parse_args()

    name = package_name(options.version)
    path = os.path.join(options.out_dir, name)
    # Written under another name first, so a failed run leaves no half package.
    partial = path + ".partial"
    write_zip(partial, entries(options.scr, options.guide, options.license, options.version))
    os.replace(partial, path)
    with open(path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    # The format sha256sum -c reads.
    with open(path + ".sha256", "w", encoding="ascii", newline="\n") as f:
        f.write("%s  %s\n" % (digest, name))
    print("%s\n%s  %s" % (path, digest, name))


if __name__ == "__main__":
    main()
