"""The release package as a user gets it: Torvane-VERSION-win64.zip and its
checksum file from the build (and the installer package beside it, which
test_installer.py installs), its list of files, what each holds (the
built program, the Japanese guide as a file Notepad reads, the licence),
the guide's links, and the unpacked Torvane.scr run with /s and ended by
one click."""

# code pages: 1252

import hashlib
import os
import re
import subprocess
import zipfile

import harness as h

ENTRIES = ["Torvane.scr", "Torvane-guide-ja.txt", "LICENSE.txt"]
BOM = b"\xef\xbb\xbf"
SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Texts of the program the guide quotes; each must be the program's own, as
# it shows them (UTF-16) or hands them to the system (code page 932).
QUOTED = ["Torvaneの設定", "次元密度", "↓high", "ｷｬﾝｾﾙ", "設定を保存できませんでした。", "Torvane.ini"]


def project_version(build_dir):
    with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as cache:
        return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(\S+)$", cache.read(), re.M).group(1)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def notepad_lines(data):
    """The lines of a UTF-8 text with a byte-order mark and CRLF line ends,
    or None when it is not one."""
    if not data.startswith(BOM) or not data.endswith(b"\r\n"):
        return None
    body = data[len(BOM):]
    if body.replace(b"\r\n", b"").count(b"\n") or body.replace(b"\r\n", b"").count(b"\r"):
        return None
    try:
        return body.decode("utf-8").split("\r\n")[:-1]
    except UnicodeDecodeError:
        return None


def check_package(t, version):
    r = t.results
    name = "Torvane-%s-win64.zip" % version
    path = os.path.join(t.build_dir, name)
    if not r.check("the build made %s" % name, os.path.exists(path)):
        return None
    digest = hashlib.sha256(read(path)).hexdigest()
    checksum = path + ".sha256"
    listed = read(checksum).decode("ascii") if os.path.exists(checksum) else None
    r.check("%s.sha256 holds the zip's SHA-256 as sha256sum writes it" % name,
            listed == "%s  %s\n" % (digest, name), "%r, zip %s" % (listed, digest))

    installer = "Torvane-%s-win64.msi" % version
    msi = os.path.join(t.build_dir, installer)
    listed = read(msi + ".sha256").decode("ascii") if os.path.exists(msi + ".sha256") else None
    r.check("beside it %s, and %s.sha256 holds its SHA-256" % (installer, installer), os.path.exists(msi)
            and listed == "%s  %s\n" % (hashlib.sha256(read(msi)).hexdigest(), installer), "%r" % listed)
    if os.path.exists(msi):
        files = subprocess.run(["msiextract", "-l", msi], capture_output=True, text=True).stdout.split()
        r.check("the installer holds Torvane.scr and nothing else", files == ["Torvane.scr"], "%s" % files)
        # Its only custom actions set properties (type 51): the same version
        # again repairs, and no code of ours runs inside the installer.
        actions = subprocess.run(["msiinfo", "export", msi, "CustomAction"], capture_output=True,
                                 text=True).stdout.splitlines()[3:]
        rows = sorted(tuple(row.split("\t")[1:4]) for row in actions)
        r.check("its custom actions only set REINSTALL=ALL and REINSTALLMODE=emus (type 51)",
                rows == [("51", "REINSTALL", "ALL"), ("51", "REINSTALLMODE", "emus")], "%s" % rows)
        # The guide quotes the start of the installer's refusal of an older version.
        conditions = subprocess.run(["msiinfo", "export", msi, "LaunchCondition"], capture_output=True,
                                    text=True).stdout.splitlines()[3:]
        refusal = conditions[0].split("\t")[1] if conditions else ""
        with open(os.path.join(SOURCE_DIR, "docs", "guide-ja.md"), encoding="utf-8") as f:
            quoted = re.search(r"「([^」]*)……」と表示され", f.read())
        r.check("the guide quotes the installer's message for an older version as the package has it",
                quoted is not None and len(quoted.group(1)) > 20 and refusal.startswith(quoted.group(1)),
                "%r / %r" % (quoted and quoted.group(1), refusal[:60]))

    with zipfile.ZipFile(path) as archive:
        infos = archive.infolist()
        r.check("the zip holds %s, in this order" % ", ".join(ENTRIES), [i.filename for i in infos] == ENTRIES,
                "%s" % [i.filename for i in infos])
        r.check("every entry's stored checksum matches its contents", archive.testzip() is None)
        r.check("no time stamp of the build inside: every entry dated 1980-01-01 00:00",
                all(i.date_time == (1980, 1, 1, 0, 0, 0) for i in infos), "%s" % [i.date_time for i in infos])
        folder = os.path.join(t.work, "unpacked")
        archive.extractall(folder)
    return folder


def check_contents(t, folder, version):
    r = t.results
    program = read(os.path.join(folder, "Torvane.scr"))
    built = read(t.scr)
    r.check("the unpacked Torvane.scr is the built one, byte for byte",
            hashlib.sha256(program).digest() == hashlib.sha256(built).digest())

    guide = notepad_lines(read(os.path.join(folder, "Torvane-guide-ja.txt")))
    if r.check("the guide is UTF-8 with a byte-order mark and CRLF line ends only", guide is not None):
        text = "\n".join(guide)
        r.check("the guide's title names the version", version in guide[0], guide[0])
        r.check("the guide is the Japanese guide, without markup for pictures or links",
                "使い方" in guide[0] and "![" not in text and "](" not in text)
        for quoted in QUOTED:
            in_program = quoted.encode("utf-16-le") in program or quoted.encode("cp932") in program
            r.check("the guide quotes %s as the program has it" % quoted, quoted in text and in_program,
                    "in guide %s, in program %s" % (quoted in text, in_program))

    licence = notepad_lines(read(os.path.join(folder, "LICENSE.txt")))
    with open(os.path.join(SOURCE_DIR, "LICENSE"), encoding="utf-8") as f:
        expected = f.read().splitlines()
    r.check("LICENSE.txt is the project's MIT licence with CRLF line ends", licence == expected
            and expected[0] == "MIT License" and any("Torvane Project" in line for line in expected))


def check_links(t):
    """The README links the guide; the guide, which the package carries
    without the README, points only at its own pictures, each there."""
    r = t.results
    guide = os.path.join(SOURCE_DIR, "docs", "guide-ja.md")
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as f:
        r.check("the README links the guide", "](docs/guide-ja.md)" in f.read())
    with open(guide, encoding="utf-8") as f:
        text = f.read()
    targets = re.findall(r"\]\(([^)]+)\)", text)
    local = [target for target in targets if not target.startswith("http")]
    missing = [target for target in local if not os.path.exists(os.path.join(os.path.dirname(guide), target))]
    r.check("the guide points only at its pictures, and each is there",
            local and all(target.endswith(".png") for target in local) and not missing
            and "README" not in text, "links %s, missing %s" % (local, missing))


def run_unpacked(t, folder, logs=None, what="the unpacked Torvane.scr"):
    """Torvane.scr in folder (its error output into logs, by default there)
    run with /s: it covers the screen, drifts and ends at one click."""
    r = t.results
    if not r.check("desktop window shows", t.start_backdrop()):
        return
    saver = t.start_saver("/s", folder=folder, relay=False, logs=logs)
    window = t.wait_window(h.SAVER_TITLE, saver)
    if not r.check("%s /s starts the saver" % what, window is not None):
        saver.stop()
        return
    geometry = t.geometry(window)
    r.check("its window covers the screen", geometry == (0, 0, h.SCREEN_W, h.SCREEN_H), "%s" % (geometry,))
    # The default density moves the picture within a tick or two; a loaded
    # machine may take seconds to show the first.
    total = h.SCREEN_W * h.SCREEN_H
    shot = t.screenshot_when(lambda shot: h.pixels_differing(shot, t.backdrop_image) > total // 20,
                             "unpacked-drifting", timeout=15)
    moved = h.pixels_differing(shot, t.backdrop_image)
    r.check("the picture drifts, made of desktop pixels only",
            moved > total // 20 and h.invented_colours(shot) == 0, "%d pixels moved" % moved)
    t.click(1)
    code = saver.wait_exit(3.0)
    r.check("one click ends it with exit status 0", code == 0, "exit code %s" % code)
    saver.stop()
    t.stop_backdrop()


def body(t):
    version = project_version(t.build_dir)
    folder = check_package(t, version)
    if folder is None:
        return
    check_contents(t, folder, version)
    check_links(t)
    run_unpacked(t, folder)


if __name__ == "__main__":
    h.main("package", body)
