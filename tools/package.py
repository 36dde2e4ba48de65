#!/usr/bin/python3
"""Makes the release package: Torvane-VERSION-win64.zip with the screen
saver, the Japanese user's guide as a text file Notepad opens, and the
licence; Torvane-VERSION-win64.msi, the Windows Installer package of the
same program (msi_package.py); and a .sha256 file beside each.

    package.py --version 1.0.0 --scr Torvane.scr --guide docs/guide-ja.md \
               --license LICENSE --wxs tools/Torvane.wxs \
               --icon resources/torvane.ico --publisher NAME \
               --address https://... --out-dir build/windows

The same inputs give the same bytes: every entry of the zip is dated
1980-01-01 00:00 (the earliest date a zip can hold), stored in a fixed order
with fixed permissions, made by the same zlib at the same level, and with no
extra fields or comment; the installer's codes, dates and file time are
fixed (see msi_package.py).

Signing: given a PKCS#12 file and a file holding its password (--pkcs12 and
--password-file, or TORVANE_SIGN_PKCS12 and TORVANE_SIGN_PASSWORD_FILE in
the environment), a copy of Torvane.scr is signed before it goes into the
zip and the installer, and then the installer, with an Authenticode
signature (SHA-256) embedded by osslsigncode; with --timestamp-url (or
TORVANE_SIGN_TIMESTAMP_URL) each signature gets an RFC 3161 time stamp.
osslsigncode reads the password from its file itself, so it is on no
command line and in no output. Without a certificate everything is
unsigned, and this says so once.
"""

import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import msi_package  # noqa: E402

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


def entries(program, guide, license_file, version):
    """(name in the zip, bytes), in the order they are stored."""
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


class Signer:
    """Authenticode signing with osslsigncode, or none."""

    def __init__(self, pkcs12, password_file, timestamp_url, program, address):
        if bool(pkcs12) != bool(password_file):
            raise SystemExit("signing needs both a PKCS#12 file and its password file")
        for path in filter(None, (pkcs12, password_file)):
            if not os.path.isfile(path):
                raise SystemExit("no such file for signing: %s" % path)
        self.pkcs12, self.password_file, self.timestamp_url = pkcs12, password_file, timestamp_url
        self.program, self.address = program, address

    def __bool__(self):
        return bool(self.pkcs12)

    def sign(self, source, target):
        """Writes target, the signed copy of source."""
        command = [self.program, "sign", "-pkcs12", self.pkcs12, "-readpass", self.password_file,
                   "-h", "sha256", "-n", msi_package.PRODUCT_NAME, "-i", self.address]
        if self.timestamp_url:
            command += ["-ts", self.timestamp_url]
        if os.path.exists(target):
            os.remove(target)
        done = subprocess.run(command + ["-in", source, "-out", target], capture_output=True, text=True)
        if done.returncode != 0:
            raise SystemExit("signing %s failed:\n%s%s" % (os.path.basename(target), done.stdout, done.stderr))


def publish(partial, path):
    """Moves a finished file into place and writes its .sha256 beside it, in
    the format sha256sum -c reads."""
    os.replace(partial, path)
    with open(path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    name = os.path.basename(path)
    with open(path + ".sha256", "w", encoding="ascii", newline="\n") as f:
        f.write("%s  %s\n" % (digest, name))
    print("%s\n%s  %s" % (path, digest, name))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--scr", required=True)
    parser.add_argument("--guide", required=True)
    parser.add_argument("--license", required=True)
    parser.add_argument("--wxs", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("--publisher", required=True)
    parser.add_argument("--address", required=True)
    parser.add_argument("--out-dir", required=True)
    parser.add_argument("--wixl", default="wixl")
    parser.add_argument("--msibuild", default="msibuild")
    parser.add_argument("--osslsigncode", default="osslsigncode")
    parser.add_argument("--pkcs12", default=os.environ.get("TORVANE_SIGN_PKCS12", ""))
    parser.add_argument("--password-file", default=os.environ.get("TORVANE_SIGN_PASSWORD_FILE", ""))
    parser.add_argument("--timestamp-url", default=os.environ.get("TORVANE_SIGN_TIMESTAMP_URL", ""))
    options = parser.parse_args()
    signer = Signer(options.pkcs12, options.password_file, options.timestamp_url, options.osslsigncode,
                    options.address)
    if not signer:
        print("Torvane %s: unsigned package (no code-signing certificate given: TORVANE_SIGN_PKCS12 and "
              "TORVANE_SIGN_PASSWORD_FILE)" % options.version)

    zip_path = os.path.join(options.out_dir, package_name(options.version))
    msi_path = os.path.join(options.out_dir, msi_package.msi_name(options.version))
    # Everything is made under other names first, so a failed run leaves no half package.
    with tempfile.TemporaryDirectory(prefix="package.", dir=options.out_dir) as work:
        program = os.path.join(work, "Torvane.scr")
        if signer:
            signer.sign(options.scr, program)
        else:
            shutil.copyfile(options.scr, program)
        with open(program, "rb") as f:
            program_bytes = f.read()
        write_zip(zip_path + ".partial", entries(program_bytes, options.guide, options.license, options.version))

        built = os.path.join(work, "built.msi")
        msi_package.build(built, options.wxs, options.icon, program, options.version, options.publisher,
                          options.address, wixl=options.wixl, msibuild=options.msibuild)
        if signer:
            signer.sign(built, msi_path + ".partial")
        else:
            os.replace(built, msi_path + ".partial")
    publish(zip_path + ".partial", zip_path)
    publish(msi_path + ".partial", msi_path)


if __name__ == "__main__":
    main()
