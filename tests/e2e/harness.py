"""Drives the real Torvane.scr under Wine on a virtual X display and watches
it from outside: windows by title, screenshots, clicks and keys through
xdotool, the system calls it makes through Wine's relay trace, and its exit.

Each test script makes one Harness, which expects to run inside
tools/wine/run-isolated.sh (own prefix copy in WINEPREFIX, own DISPLAY, a
scratch folder in TORVANE_TEST_WORK).
"""

import argparse
import collections
import contextlib
import ctypes
import getpass
import itertools
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import time

from PIL import Image, ImageChops, ImageGrab

# The X screen, and the monitors on it as (left, top, right, bottom) in X
# coordinates, the first primary, as run-isolated.sh made them; one screen
# is one monitor.
SCREEN_W, SCREEN_H = (int(v) for v in os.environ.get("TORVANE_TEST_SCREEN", "1024x768").split("x"))


def _monitors(layout):
    monitors = []
    for geometry in filter(None, layout.split(",")):
        w, h, x, y = (int(v) for v in re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", geometry).groups())
        monitors.append((x, y, x + w, y + h))
    return monitors or [(0, 0, SCREEN_W, SCREEN_H)]


MONITORS = _monitors(os.environ.get("TORVANE_TEST_MONITORS", ""))


def wine_rect(rect):
    """An X rectangle in Wine's coordinates, whose origin is the primary
    monitor's top left corner."""
    dx, dy = MONITORS[0][0], MONITORS[0][1]
    return (rect[0] - dx, rect[1] - dy, rect[2] - dx, rect[3] - dy)

SAVER_TITLE = "Marzul_Main"
SETTINGS_TITLE = "Torvaneの設定"
PREVIEW_TITLE = "Preview Window"
# The desktop picture, and the title ImageMagick's display gives its window.
BACKDROP_FILE = "backdrop.png"
BACKDROP_TITLE = "ImageMagick: " + BACKDROP_FILE

# The density key as a Japanese system stores it: "次元密度" in code page 932.
DENSITY_KEY = "次元密度".encode("cp932")


def density_key_wide(codepage):
    """The density key as the wide profile functions receive it: its
    code-page-932 bytes read in the system's code page."""
    return DENSITY_KEY.decode("cp%s" % codepage)

# The calls the tests observe. Only calls made by the program itself are
# traced (Wine leaves out calls between its own DLLs), and only by processes
# started with relay on. A frame the saver shows is one InvalidateRect on
# its monitor's picture box; a re-fit moves each box (MoveWindow) before it
# invalidates it to show the snapshot again.
RELAY_INCLUDE = ";".join([
    "user32.FindWindowA", "user32.FindWindowW", "user32.GetWindowRect", "user32.SetParent",
    "user32.ShowCursor", "user32.SystemParametersInfoA", "user32.SystemParametersInfoW",
    "user32.GetDesktopWindow", "user32.GetDC", "user32.GetDCEx", "user32.GetWindowDC",
    "user32.ReleaseDC", "user32.CreateWindowExA", "user32.CreateWindowExW", "user32.SetWindowPos",
    "user32.MessageBoxA", "user32.MessageBoxW",
    "kernel32.GetPrivateProfileStringA", "kernel32.GetPrivateProfileStringW",
    "kernel32.GetPrivateProfileIntA", "kernel32.GetPrivateProfileIntW",
    "kernel32.WritePrivateProfileStringA", "kernel32.WritePrivateProfileStringW",
    "kernel32.CreateFileA", "kernel32.CreateFileW", "kernelbase.CreateFileA", "kernelbase.CreateFileW",
    "user32.InvalidateRect", "user32.MoveWindow",
])

# How long Wine may take to start a program on a loaded machine, before the
# program's own time begins.
WINE_START_LIMIT_S = 30
ERROR_REPORT_TITLE = "Torvane"

SPI_SETSCREENSAVEACTIVE = 17
SPI_SETSCREENSAVERRUNNING = 97
HWND_TOPMOST = -1
# The density without a Torvane.ini. Its spring point is off every centre
# the tests use in the first 30,000 ticks, so each tick shows a frame.
DEFAULT_DENSITY = 3


def coordinate_colour(x, y):
    """The backdrop's colour at (x, y): red x low byte, green y low byte,
    blue the high nibbles."""
    return (x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8))


def coordinate_at(colour):
    """The (x, y) whose backdrop colour this is."""
    r, g, b = colour
    return ((b >> 4) << 8) | r, ((b & 0x0F) << 8) | g


def make_backdrop(path, width=SCREEN_W, height=SCREEN_H):
    image = Image.new("RGB", (width, height))
    image.putdata([coordinate_colour(x, y) for y in range(height) for x in range(width)])
    image.save(path)
    return image


def invented_colours(image, width=SCREEN_W, height=SCREEN_H):
    """How many pixels of the image show a colour that no pixel of the
    backdrop has."""
    bad = 0
    for (count, colour) in image.getcolors(maxcolors=image.size[0] * image.size[1] + 1):
        x, y = coordinate_at(colour)
        if x >= width or y >= height:
            bad += count
    return bad


def foreign_pixels(image, monitor):
    """How many pixels of the image on this monitor (left, top, right,
    bottom) show a backdrop colour whose coordinate lies off it: copied from
    another monitor, from where no monitor is, or invented."""
    left, top, right, bottom = monitor
    area = image.crop(monitor)
    bad = 0
    for (count, colour) in area.getcolors(maxcolors=area.size[0] * area.size[1] + 1):
        x, y = coordinate_at(colour)
        if not (left <= x < right and top <= y < bottom):
            bad += count
    return bad


def displacements(image, monitor):
    """For the pixels of the image on this monitor: how many show the
    backdrop moved by each (dx, dy), that is the colour of (x + dx, y + dy)
    at (x, y)."""
    left, top, right, bottom = monitor
    width = right - left
    data = image.crop(monitor).tobytes()
    found = collections.Counter()
    for row in range(bottom - top):
        line = data[row * width * 3:(row + 1) * width * 3]
        red, green, blue = line[0::3], line[1::3], line[2::3]
        found.update(zip([((b >> 4) << 8 | r) - x - left for x, (r, b) in enumerate(zip(red, blue))],
                         [((b & 0x0F) << 8 | g) - row - top for g, b in zip(green, blue)]))
    return found


def _f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def spring_motion():
    """The spring motion's states (x, y, vx, vy): the initial one, then one
    after each step, without end. 32-bit floats throughout, as the saver
    computes them."""
    anchors, stiffness = (_f32(-1.0), _f32(1.0)), (_f32(1.0), _f32(1.0))
    rest, step, mass = _f32(0.2), _f32(0.02), _f32(1.0)
    px, py, vx, vy = _f32(16 / 10), _f32(10 / 10), _f32(14 / 10), _f32(18 / 10)
    ux = uy = _f32(0.0)
    while True:
        yield px, py, vx, vy
        force = []
        for anchor, k in zip(anchors, stiffness):
            length = _f32(math.sqrt((anchor - px) ** 2 + py ** 2))
            pull = _f32((length - rest) * k) if length > rest else _f32(0.0)
            if length != 0:
                ux, uy = _f32((anchor - px) / length), _f32(-py / length)
            force.append((_f32(pull * ux), _f32(pull * uy)))
        ax = _f32((force[0][0] + force[1][0]) / mass)
        ay = _f32((force[0][1] + force[1][1]) / mass)
        vx, vy = _f32(ax * step + vx), _f32(ay * step + vy)
        px, py = _f32(vx * step + px), _f32(vy * step + py)


def spring_offsets(density, count, centre):
    """Where the point of the spring motion lies from the centre (x, y) of
    a screen, in pixels, for the first count frames: the initial position,
    then after each step; the pixels rounded half to even, with the centre
    added first."""
    offsets = []
    for px, py, _, _ in itertools.islice(spring_motion(), count):
        offsets.append((round(px * 20 * density + centre[0]) - centre[0],
                        round(centre[1] - py * 20 * density) - centre[1]))
    return offsets


def trajectory_digest(steps):
    """FNV-1a over the bits of x, y, vx and vy after each of steps steps: the
    digest tests/unit/trajectory.digest holds for the product's model."""
    digest = 1469598103934665603
    motion = spring_motion()
    next(motion)
    for state in itertools.islice(motion, steps):
        for byte in struct.pack("<4f", *state):
            digest = ((digest ^ byte) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return digest


def moved_area(offset, width, height):
    """Where a frame's moved part lands on a width x height monitor, as
    (left, top, right, bottom), when the point lies offset (dx, dy) from the
    monitor's centre: pixel (x, y) takes the last frame's (x + dx, y + dy);
    the rest of the frame is the snapshot's strips. None when nothing moves
    in, (0, 0, width, height) when nothing is left to strips."""
    dx, dy = offset
    left, top, right, bottom = max(0, -dx), max(0, -dy), min(width, width - dx), min(height, height - dy)
    return (left, top, right, bottom) if left < right and top < bottom else None


def frames_moves(offsets, frame):
    """The moves a picture can show after the frames up to this one: each
    frame moves the one on show by the point's offset at its tick, so a
    pixel moved k times shows the sum of the latest k offsets; (0, 0) is the
    desktop itself, which a move leaves where it does not reach. The saver
    makes each frame from the one it shows, so no frame is ever missing from
    the sums."""
    moves = {(0, 0)}
    dx = dy = 0
    for newest in range(frame, -1, -1):
        dx, dy = dx + offsets[newest][0], dy + offsets[newest][1]
        moves.add((dx, dy))
    return moves


def black_pixels(image):
    """Black is the backdrop's colour at (0, 0) only, so many black pixels
    mean a copy from nowhere."""
    zero = [255] + [0] * 255
    red, green, blue = (band.point(zero) for band in image.split())
    return ImageChops.multiply(ImageChops.multiply(red, green), blue).histogram()[255]


def pixels_differing(a, b):
    """Number of pixels where two same-sized RGB images differ."""
    r, g, b_ = ImageChops.difference(a, b).split()
    largest = ImageChops.lighter(ImageChops.lighter(r, g), b_)
    return a.size[0] * a.size[1] - largest.histogram()[0]


def out_of_place(image, background, keep):
    """Pixels of the image outside the box keep (left, top, right, bottom;
    None for an empty box) that differ from the background at the same
    place."""
    r, g, b = ImageChops.difference(image, background).split()
    mask = ImageChops.lighter(ImageChops.lighter(r, g), b).point(lambda v: 255 if v else 0)
    inside = mask.crop(keep).histogram()[255] if keep else 0
    return mask.histogram()[255] - inside


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def user_app_data():
    """The user's application data folder (Windows' %APPDATA%) in the
    test's prefix, as a Unix path."""
    return os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", getpass.getuser(), "AppData", "Roaming")


def _refuses_writes(folder):
    """Whether neither a new file in the folder nor one of its files can be
    opened for writing."""
    try:
        with open(os.path.join(folder, ".write-probe"), "wb"):
            pass
        os.remove(os.path.join(folder, ".write-probe"))
        return False
    except OSError:
        pass
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            try:
                with open(path, "r+b"):
                    return False
            except OSError:
                pass
    return True


@contextlib.contextmanager
def read_only(folder):
    """Makes a folder and its files unwritable for the block, for root too
    (the tests run as root, whom permissions do not stop): a read-only bind
    mount of the folder on itself, or where mounting is not allowed the
    immutable attribute on the folder and its own files (never on a file
    hard-linked from the prepared prefix). Undone however the block ends.
    Yields whether the folder refuses writes."""
    mounted = subprocess.run(["mount", "--bind", folder, folder], capture_output=True).returncode == 0
    locked = []
    try:
        if mounted:
            subprocess.run(["mount", "-o", "remount,bind,ro", folder], capture_output=True)
        else:
            files = [os.path.join(folder, name) for name in os.listdir(folder)]
            for path in [folder] + [f for f in files if os.path.isfile(f) and os.stat(f).st_nlink == 1]:
                if subprocess.run(["chattr", "+i", path], capture_output=True).returncode == 0:
                    locked.append(path)
        yield _refuses_writes(folder)
    finally:
        if mounted:
            for _ in range(50):
                if subprocess.run(["umount", folder], capture_output=True).returncode == 0:
                    break
                time.sleep(0.1)
            else:
                subprocess.run(["umount", "-l", folder], capture_output=True)
        for path in locked:
            subprocess.run(["chattr", "-i", path], capture_output=True)


# ---------------------------------------------------------------- relay trace

_CALL = re.compile(r"^([0-9a-f]{4,}):Call ([A-Za-z0-9_]+)\.([A-Za-z0-9_]+)\((.*)\) ret=([0-9a-f]+)$")
_RET = re.compile(r"^([0-9a-f]{4,}):Ret  ([A-Za-z0-9_]+)\.([A-Za-z0-9_]+)\(\) retval=([0-9a-f]+) ret=([0-9a-f]+)$")
_EVENT = re.compile(r"^([0-9a-f]{4,}):trace:event:call_event_handler \d+ (\w+) for hwnd/window (\S+)/(\S+)$")
_ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"', "'": "'", "0": "\0"}


def _read_quoted(text, i, wide):
    """Reads a string Wine printed as "..." (debugstr_a: non-ASCII bytes as
    \\xNN; debugstr_w: non-ASCII characters as \\NNNN) from text[i] (the
    opening quote). Returns (bytes or str, index after the closing quote)."""
    assert text[i] == '"'
    i += 1
    out = [] if wide else bytearray()
    while i < len(text) and text[i] != '"':
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            if n == "x" and not wide:
                out.append(int(text[i + 2:i + 4], 16))
                i += 4
                continue
            if wide and re.match(r"[0-9a-f]{4}", text[i + 1:i + 5]):
                out.append(chr(int(text[i + 1:i + 5], 16)))
                i += 5
                continue
            value = _ESCAPES.get(n, n)
            if wide:
                out.append(value)
            else:
                out.extend(value.encode("latin-1"))
            i += 2
            continue
        if wide:
            out.append(c)
        else:
            out.extend(c.encode("latin-1", "replace"))
        i += 1
    if wide:  # characters beyond U+FFFF come as two surrogates
        return "".join(out).encode("utf-16-le", "surrogatepass").decode("utf-16-le", "replace"), i + 1
    return bytes(out), i + 1


def parse_arguments(text):
    """The arguments of a relay Call line: a list of (number, string or
    None); a string argument is the pointer and the text Wine printed for it."""
    args = []
    i = 0
    while i < len(text):
        m = re.compile(r"[0-9a-f]+").match(text, i)
        if not m:
            raise ValueError("unexpected relay argument text: %r" % text[i:])
        number = int(m.group(0), 16)
        i = m.end()
        string = None
        if text.startswith(' L"', i) or text.startswith(' "', i):
            wide = text[i + 1] == "L"
            string, i = _read_quoted(text, i + (2 if wide else 1), wide)
        args.append((number, string))
        if i < len(text):
            if text[i] != ",":
                raise ValueError("unexpected relay argument text: %r" % text[i:])
            i += 1
    return args


def _signed(value):
    return value - (1 << 32) if value & 0x80000000 else value


class Call:
    def __init__(self, seq, tid, module, name, args):
        self.seq, self.tid, self.module, self.name, self.args = seq, tid, module, name, args
        self.retval = None

    def arg(self, n):
        """Argument n as a 32-bit unsigned number (Wine prints 64-bit
        registers; UINT and BOOL arguments live in their low half)."""
        return self.args[n][0] & 0xFFFFFFFF

    def handle(self, n):
        return self.args[n][0]

    def text(self, n):
        return self.args[n][1]

    def __repr__(self):
        shown = ",".join("%x%s" % (v, "" if s is None else " %r" % (s,)) for v, s in self.args)
        return "%s(%s)%s" % (self.name, shown, "" if self.retval is None else " = %x" % self.retval)


class Relay:
    """The calls of one process's main thread, in order, from a relay trace.
    The main thread is the one that makes the first FindWindow call (the
    single-instance test is the program's first act); other processes that
    share the trace file (a host program) are left out."""

    def __init__(self, path):
        self.path = path
        self.calls = []
        stacks = {}
        with open(path, "r", encoding="latin-1") as trace:
            lines = trace.read().splitlines()
        main_tid = None
        for line in lines:
            m = _CALL.match(line)
            if m and m.group(3).startswith("FindWindow"):
                main_tid = m.group(1)
                break
        self.main_tid = main_tid
        # What Wine itself printed (its errors, a failed start), not traced calls.
        self.messages = [line for line in lines if not re.match(r"^[0-9a-f]{4,}:", line)]
        self.events = []  # (X event name, window handle or None), with +event
        for line in lines:
            m = _EVENT.match(line)
            if m and m.group(1) == main_tid:
                self.events.append((m.group(2), None if m.group(3) == "(nil)" else int(m.group(3), 16)))
                continue
            m = _CALL.match(line)
            if m:
                if m.group(1) != main_tid:
                    continue
                call = Call(len(self.calls), m.group(1), m.group(2).lower(), m.group(3), parse_arguments(m.group(4)))
                self.calls.append(call)
                stacks.setdefault(call.tid, []).append(call)
                continue
            m = _RET.match(line)
            if m and m.group(1) == main_tid:
                stack = stacks.get(m.group(1), [])
                for k in range(len(stack) - 1, -1, -1):
                    if stack[k].name == m.group(3):
                        stack[k].retval = int(m.group(4), 16)
                        del stack[k:]
                        break

    def named(self, *names):
        return [c for c in self.calls if c.name in names]

    def program_ran(self):
        """Whether the trace shows the program's own first act (a FindWindow
        call); without it every "no such call" finding says nothing."""
        return self.main_tid is not None

    def spi(self):
        """SystemParametersInfoA/W calls as (action, parameter, call)."""
        return [(c.arg(0), c.arg(1), c) for c in self.named("SystemParametersInfoA", "SystemParametersInfoW")]

    def dc_lifetimes(self):
        """Every device context taken (GetDC, GetDCEx, GetWindowDC), with the
        ReleaseDC calls on it up to the next time the same handle is taken:
        a list of (taking call, [releasing calls])."""
        takes = self.named("GetDC", "GetDCEx", "GetWindowDC")
        lifetimes = []
        for take in takes:
            if take.retval is None or take.retval == 0:
                continue
            later = [c.seq for c in takes if c.retval == take.retval and c.seq > take.seq]
            until = later[0] if later else len(self.calls)
            releases = [c for c in self.named("ReleaseDC") if c.handle(1) == take.retval and take.seq < c.seq < until]
            lifetimes.append((take, releases))
        return lifetimes

    def screen_dcs(self):
        """Lifetimes of the device contexts taken of the whole screen (the
        desktop window, or no window)."""
        desktops = {c.retval for c in self.named("GetDesktopWindow") if c.retval is not None} | {0}
        return [(take, releases) for take, releases in self.dc_lifetimes() if take.handle(0) in desktops]

    def saver_window(self):
        """The handle of the saver's window (titled Marzul_Main), or None."""
        made = [c.retval for c in self.named("CreateWindowExW", "CreateWindowExA")
                if c.text(2) == SAVER_TITLE and c.retval]
        return made[0] if made else None

    def boxes(self):
        """The saver's picture boxes, one a monitor: the child windows it
        created in its window, in order (the primary monitor's first)."""
        window = self.saver_window()
        return [c.retval for c in self.named("CreateWindowExW", "CreateWindowExA")
                if window is not None and c.handle(8) == window and c.retval]

    def shown_topmost(self):
        """The call that put the saver's shown window topmost (SetWindowPos
        with HWND_TOPMOST), or None."""
        window = self.saver_window()
        calls = [c for c in self.named("SetWindowPos")
                 if window is not None and c.handle(0) == window and _signed(c.arg(1)) == HWND_TOPMOST]
        return calls[0] if calls else None

    def frames(self):
        """The frames the saver showed once its window was shown: per box
        (in boxes() order) the InvalidateRect calls on it, but for the one a
        re-fit makes after moving the box (the snapshot, no frame)."""
        shown = self.shown_topmost()
        per_box = {box: [] for box in self.boxes()}
        moved = set()
        for c in self.named("MoveWindow", "InvalidateRect"):
            box = c.handle(0)
            if shown is None or c.seq < shown.seq or box not in per_box:
                continue
            if c.name == "MoveWindow":
                moved.add(box)
            elif box in moved:
                moved.discard(box)
            else:
                per_box[box].append(c)
        return list(per_box.values())

    def mentions(self, needle):
        """Calls with a string argument that contains needle (case-insensitive)."""
        needle = needle.lower()
        found = []
        for c in self.calls:
            for _, s in c.args:
                if s is None:
                    continue
                text = s.decode("latin-1") if isinstance(s, bytes) else s
                if needle in text.lower():
                    found.append(c)
                    break
        return found

    def settings_reads(self):
        return self.named("GetPrivateProfileStringA", "GetPrivateProfileStringW",
                          "GetPrivateProfileIntA", "GetPrivateProfileIntW") + \
            [c for c in self.mentions("torvane.ini") if c.name.startswith("CreateFile")]


class FrameCounter:
    """Counts the frames shown on the primary monitor (one a tick) in a
    saver's growing relay trace, as Relay.frames() does, reading only what
    was added since the last look (a long soak writes tens of megabytes)."""

    def __init__(self, path):
        self.path, self.offset, self.count, self.tail = path, 0, 0, b""
        self.frame = self.refit = None

    def _find_start(self):
        """Once the trace shows the window topmost: the needles for the
        primary box, and the offset after that call."""
        relay = Relay(self.path)
        boxes, shown = relay.boxes(), relay.shown_topmost()
        if not boxes or shown is None:
            return False
        with open(self.path, "rb") as f:
            text = f.read()
        start = re.search(rb"(?m)^%s:Call user32\.SetWindowPos\(0*%x,f+," % (relay.main_tid.encode(),
                                                                             relay.saver_window()), text)
        line_end = text.index(b"\n", start.end())
        self.offset, self.tail = line_end + 1, b"\n"
        prefix = b"\n" + relay.main_tid.encode() + b":Call user32."
        self.frame = prefix + b"InvalidateRect(%08x," % boxes[0]
        self.refit = prefix + b"MoveWindow(%08x," % boxes[0]
        return True

    def __call__(self):
        if self.frame is None and not self._find_start():
            return 0
        with open(self.path, "rb") as f:
            f.seek(self.offset)
            chunk = f.read()
        self.offset += len(chunk)
        text = self.tail + chunk
        # Only whole lines count; the last, maybe cut, waits for its end.
        # Each needle starts at a line's beginning, so none counts twice.
        cut = text.rfind(b"\n")
        done, self.tail = text[:cut], text[cut:]
        # Each re-fit moves the box once before its one invalidation.
        self.count += done.count(self.frame) - done.count(self.refit)
        return self.count


# ------------------------------------------------------------------- results

class Results:
    """Collects named checks; a failed one does not stop the script, so one
    run reports everything it saw."""

    def __init__(self, log):
        self.passed, self.failed, self.log = 0, [], log

    def check(self, name, ok, detail=""):
        line = "%s  %s%s" % ("PASS" if ok else "FAIL", name, ("  [" + detail + "]") if detail else "")
        print(line, flush=True)
        self.log.write(line + "\n")
        self.log.flush()
        if ok:
            self.passed += 1
        else:
            self.failed.append(name)
        return ok

    def note(self, text):
        print("  " + text, flush=True)
        self.log.write("  " + text + "\n")
        self.log.flush()

    def finish(self):
        summary = "%d passed, %d failed" % (self.passed, len(self.failed))
        print(summary, flush=True)
        self.log.write(summary + "\n")
        self.log.close()
        return 0 if not self.failed else 1


# ------------------------------------------------------------------ processes

class HostReport:
    """What preview_host printed: the area, each change of the area's
    children, the destruction and the saver's exit (times in ms from the
    saver's start)."""

    def __init__(self, text, relay, folder):
        self.text, self.relay, self.folder = text, relay, folder
        self.area = None
        self.listings = []  # (t, [child dicts])
        self.destroyed = None
        self.exit_code = self.exit_t = self.since_destroy = None
        self.timed_out = False
        for line in text.splitlines():
            fields = dict(re.findall(r"(\w+)=(\S+)", line))
            if line.startswith("area "):
                self.area = fields
            elif line.startswith("children "):
                self.listings.append((int(fields["t"]), []))
            elif line.startswith("child ") and self.listings:
                # The title may hold blanks: it runs up to " visible=".
                title = re.search(r" title=(.*) visible=", line).group(1)
                child = dict(fields, title=title)
                child["rect"] = tuple(int(v) for v in fields["rect"].split(","))
                self.listings[-1][1].append(child)
            elif line.startswith("destroyed "):
                self.destroyed = int(fields["t"])
            elif line.startswith("exit timeout"):
                self.timed_out = True
            elif line.startswith("exit "):
                self.exit_code = int(fields["code"])
                self.exit_t = int(fields["t"])
                self.since_destroy = int(fields["since_destroy"])

    def last_children(self):
        """The area's children as last seen before it was destroyed."""
        return self.listings[-1][1] if self.listings else []

    def ever_had_children(self):
        return any(children for _, children in self.listings)


class Saver:
    """One started copy of Torvane.scr, in a folder of its own."""

    def __init__(self, harness, folder, args, relay, events=False, logs=None):
        self.harness, self.folder, self.args = harness, folder, args
        self.scr = os.path.join(folder, "Torvane.scr")
        logs = logs or folder
        self.trace = os.path.join(logs, "relay.txt") if relay else None
        env = dict(os.environ)
        if relay:
            # +event adds the X events Wine hands to the program's windows.
            env["WINEDEBUG"] = "+relay,+event" if events else "+relay"
        self._stderr = open(self.trace if relay else os.path.join(logs, "stderr.txt"), "wb")
        self.started = time.monotonic()
        self.process = subprocess.Popen(["wine", self.scr] + list(args), cwd=folder, env=env,
                                        stdout=subprocess.DEVNULL, stderr=self._stderr)
        self.exit_code = None
        self.ended = None
        self._program_started = None if relay else self.started
        self._trace_read = 0
        self._frames = None

    def alive(self):
        return self.poll() is None

    def poll(self):
        self._watch_start()
        code = self.process.poll()
        if code is not None and self.ended is None:
            self.ended = time.monotonic()
            self.exit_code = code
        return code

    def _watch_start(self):
        """Notes when the trace first shows a call of the program's own."""
        if self._program_started is not None:
            return
        needle = b":Call "
        start = max(self._trace_read - len(needle), 0)
        with open(self.trace, "rb") as f:
            f.seek(start)
            text = f.read()
        self._trace_read = start + len(text)
        if needle in text:
            self._program_started = time.monotonic()

    def program_started(self):
        """When the program itself began (its first traced call), so that
        "at once" is judged on the program and not on Wine's start; Wine's
        start without a trace; None while Wine is still starting."""
        self._watch_start()
        return self._program_started

    def wait_exit(self, timeout):
        """Waits up to timeout seconds; returns the exit code or None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.poll() is not None:
                return self.exit_code
            time.sleep(0.01)
        return self.poll()

    def stop(self):
        """Ends the process if it still runs (after a failed check)."""
        if self.poll() is None:
            self.process.kill()
            self.process.wait()
            self.poll()
        self._stderr.close()

    def relay(self):
        if not self._stderr.closed:
            self._stderr.flush()
        return Relay(self.trace)

    def ticks_so_far(self):
        """The ticks run so far, counted by the frames shown on the primary
        monitor (none at density 0)."""
        if self._frames is None:
            self._frames = FrameCounter(self.trace)
        return self._frames()


class Harness:
    def __init__(self, test_name):
        parser = argparse.ArgumentParser()
        parser.add_argument("--build-dir", required=True)
        parser.add_argument("--codepage", required=True, choices=["1252", "932"])
        options = parser.parse_args()
        self.build_dir = os.path.abspath(options.build_dir)
        self.codepage = options.codepage
        self.name = test_name
        self.scr = os.path.join(self.build_dir, "Torvane.scr")
        self.helpers = os.path.join(self.build_dir, "e2e-helpers")
        self.work = os.environ.get("TORVANE_TEST_WORK")
        if not self.work or not os.environ.get("WINEPREFIX") or not os.environ.get("DISPLAY"):
            sys.exit("run me through tools/wine/run-isolated.sh (ctest does)")
        # Every Wine process of the test inherits this; with randomisation
        # Wine can die before the program runs (tools/wine/no-aslr.sh).
        with open("/proc/self/personality") as personality:
            if not int(personality.read(), 16) & 0x0040000:
                sys.exit("address-space randomisation is on: run me through tools/wine/run-isolated.sh")
        # The system DPI run-isolated.sh set in the prefix; a run at another
        # scale than 96 keeps its artifacts apart.
        self.dpi = int(os.environ.get("TORVANE_TEST_DPI", "96"))
        run = "cp" + self.codepage if self.dpi == 96 else "dpi%d-cp%s" % (self.dpi, self.codepage)
        self.artifacts = os.path.join(self.build_dir, "artifacts", "e2e", test_name, run)
        shutil.rmtree(self.artifacts, ignore_errors=True)
        os.makedirs(self.artifacts)
        self.results = Results(open(os.path.join(self.artifacts, "results.txt"), "w", encoding="utf-8"))
        self._runs = 0
        self._backdrop = None
        self.backdrop_image = None
        self._started = []

    # -- setup

    def prepare(self, relay_also=()):
        """Keeps one wineserver for the whole test, turns on the relay list
        (with the test's own additions) in this test's prefix, and starts
        Wine's desktop process with a throw-away window, so that no later
        start pays for it or traces it. Checks that Wine runs under the
        expected code page."""
        subprocess.run(["wineserver", "-p"], check=True)
        t0 = time.monotonic()
        subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude", "/t", "REG_SZ",
                        "/d", ";".join([RELAY_INCLUDE] + list(relay_also)), "/f"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wine_cold_start = time.monotonic() - t0
        out = self.helper("titled_window.exe", "warm-up", "--for", "50")
        m = re.search(r"acp=(\d+)", out)
        acp = m.group(1) if m else "?"
        self.results.check("Wine runs with system code page %s" % self.codepage, acp == self.codepage,
                           "GetACP() = %s" % acp)
        t0 = time.monotonic()
        self.helper("titled_window.exe", "warm-up", "--for", "0")
        self.wine_warm_start = time.monotonic() - t0
        self.results.note("Wine start: first %.2f s, then %.2f s for a program that opens a window"
                          % (self.wine_cold_start, self.wine_warm_start))
        if acp != self.codepage:
            sys.exit(self.results.finish())

    def after_wine_start(self, seconds):
        """A time a host program measured from starting the saver, less what
        starting a program under Wine took here: the program's own share,
        where no trace of its first call can be watched."""
        return seconds - self.wine_warm_start

    def start_backdrop(self, width=SCREEN_W, height=SCREEN_H):
        """A real X window covering the screen with the coordinate picture;
        returns once a screenshot shows it exactly on every monitor (an X
        screen's pixels that lie on no monitor are never shown)."""
        path = os.path.join(self.work, BACKDROP_FILE)
        self.backdrop_image = make_backdrop(path, width, height)
        self._backdrop = subprocess.Popen(["display", "-geometry", "%dx%d+0+0" % (width, height),
                                           "-borderwidth", "0", path],
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            shot = self.screenshot()
            if all(shot.crop(m).tobytes() == self.backdrop_image.crop(m).tobytes() for m in MONITORS):
                return True
            time.sleep(0.2)
        self.save(shot, "backdrop-failed")
        return False

    def stop_backdrop(self):
        """Ends the desktop window; returns once the X server has destroyed
        it, so a screenshot after this one no longer sees it."""
        if self._backdrop is not None:
            self._backdrop.kill()
            self._backdrop.wait()
            self._backdrop = None
            deadline = time.monotonic() + 10
            while self.windows(BACKDROP_TITLE) and time.monotonic() < deadline:
                time.sleep(0.03)

    # -- programs

    def new_copy(self, ini=None, name=None):
        """A folder of its own (named name, if given) with a fresh copy of
        the saver; ini is the bytes of a Torvane.ini beside it, if any.
        Returns the folder."""
        self._runs += 1
        folder = os.path.join(self.work, name or "run%02d" % self._runs)
        os.makedirs(folder)
        shutil.copy(self.scr, folder)
        if ini is not None:
            with open(os.path.join(folder, "Torvane.ini"), "wb") as f:
                f.write(ini)
        return folder

    def start_saver(self, *args, ini=None, relay=True, events=False, folder=None, logs=None):
        """Starts a fresh copy of the saver with the given command-line
        arguments, or the Torvane.scr already in folder. Its relay trace (or
        its error output) goes into the folder logs, by default its own."""
        saver = Saver(self, folder or self.new_copy(ini), args, relay, events, logs)
        self._started.append(saver)
        return saver

    def helper(self, exe, *args, timeout=60, env=None, stderr=None):
        """Runs one of the helper programs to its end; returns its stdout."""
        done = subprocess.run(["wine", os.path.join(self.helpers, exe)] + list(args), stdout=subprocess.PIPE,
                              stderr=stderr if stderr is not None else subprocess.DEVNULL, timeout=timeout, env=env)
        return done.stdout.decode("utf-8", "replace")

    def start_preview_host(self, width, height, *options, ini=None, relay=True):
        """Starts the host program on a fresh copy of the saver (preview_host
        SCR WIDTH HEIGHT OPTIONS...); finish_preview_host collects its report."""
        folder = self.new_copy(ini)
        trace = os.path.join(folder, "relay.txt")
        env = dict(os.environ, WINEDEBUG="+relay") if relay else None
        err = open(trace, "wb")
        process = subprocess.Popen(["wine", os.path.join(self.helpers, "preview_host.exe"),
                                    windows_path(os.path.join(folder, "Torvane.scr")), str(width), str(height)]
                                   + list(options), stdout=subprocess.PIPE, stderr=err, env=env)
        return process, folder, err, relay

    def finish_preview_host(self, started, timeout=60):
        process, folder, err, relay = started
        out = process.communicate(timeout=timeout)[0].decode("utf-8", "replace")
        err.close()
        with open(os.path.join(folder, "host.txt"), "w", encoding="utf-8") as f:
            f.write(out)
        return HostReport(out, Relay(err.name) if relay else None, folder)

    def preview_host(self, width, height, *options, ini=None, relay=True):
        """Runs the host program to its end; returns its report, with the
        saver's relay trace."""
        return self.finish_preview_host(self.start_preview_host(width, height, *options, ini=ini, relay=relay))

    def start_helper(self, exe, *args, env=None, stderr=None):
        process = subprocess.Popen(["wine", os.path.join(self.helpers, exe)] + list(args), stdout=subprocess.PIPE,
                                   stderr=stderr if stderr is not None else subprocess.DEVNULL, env=env)
        return process

    def probe(self, title):
        """The process_probe line for the window with this title, as a dict."""
        return self.probes(title, 1)[0]

    def probes(self, title, count):
        """count process_probe lines, 50 ms apart from one start, as dicts
        (one, possibly empty, when the window or its process is not found)."""
        out = self.helper("process_probe.exe", title, "--probes", str(count))
        lines = [line for line in out.splitlines() if "=" in line] or [""]
        return [dict(re.findall(r"(\w+)=(\S+)", line)) for line in lines]

    def monitor_report(self, capture=None):
        """What monitor_probe reports: (SM_CMONITORS, virtual screen as
        left, top, width, height, [(rect, primary)] in EnumDisplayMonitors
        order); with capture, a folder, it also leaves each monitor's screen
        DC copy there as monitorN.bmp."""
        out = self.helper("monitor_probe.exe", *(["--capture", windows_path(capture)] if capture else []))
        head = re.search(r"monitors=(-?\d+) virtual=(-?\d+),(-?\d+),(-?\d+),(-?\d+)", out)
        listed = [(tuple(int(v) for v in rect.split(",")), primary == "1")
                  for rect, primary in re.findall(r"rect=(\S+) primary=(\d)", out)]
        if not head:
            return None, None, listed
        return int(head.group(1)), tuple(int(v) for v in head.groups()[1:]), listed

    def cleanup(self):
        for saver in self._started:
            saver.stop()
        self.stop_backdrop()

    # -- the X display

    def windows(self, title, visible=False):
        """X windows whose name is exactly title (only the mapped ones, with
        visible)."""
        done = subprocess.run(["xdotool", "search"] + (["--onlyvisible"] if visible else [])
                              + ["--name", "^%s$" % re.escape(title)], capture_output=True)
        return [int(w) for w in done.stdout.split()]

    def wait_window(self, title, saver=None, timeout=10):
        """Waits until a window with this title is mapped and visible (or the
        saver ended); returns its X id or None. Wine makes the X window when
        the program creates its window, hidden; only a shown one takes
        clicks and screenshots. With a saver the timeout counts from the
        program's own start, or from now if it began earlier: Wine's start
        does not count against it."""
        called = time.monotonic()
        deadline = called + timeout
        while True:
            found = self.windows(title, visible=True)
            if found:
                return found[0]
            if saver is not None:
                if not saver.alive():
                    self._ended_before_its_window(saver, title)
                    return None
                begun = saver.program_started()
                deadline = max(called, begun if begun is not None else saver.started + WINE_START_LIMIT_S) + timeout
            if time.monotonic() >= deadline:
                return None
            time.sleep(0.03)

    def _ended_before_its_window(self, saver, title):
        """A program that ended before its window showed says why only in
        its trace: keep it, with the exit code, for the failure's reader."""
        self.results.note("%s ended (exit code %s) before a window titled %s showed"
                          % (os.path.basename(saver.folder), saver.exit_code, title))
        if saver.trace:
            saver.relay()
            self.keep(saver.trace, os.path.basename(saver.folder) + ".ended-early.relay.txt")

    def watch_until_exit(self, saver, timeout, titles=(SAVER_TITLE, SETTINGS_TITLE, PREVIEW_TITLE),
                         stop_when_seen=False, ignore=()):
        """Waits for the saver to end, looking for windows with the given
        titles all the while (or only until one shows, with stop_when_seen);
        X windows listed in ignore do not count. Returns (exit code or None,
        seconds from the program's start, {title: X ids seen} for the titles
        seen). Wine's own start does not count against timeout."""
        seen = {}
        while saver.alive() and not (stop_when_seen and seen):
            begun = saver.program_started()
            if time.monotonic() >= (begun if begun is not None else saver.started + WINE_START_LIMIT_S) + timeout:
                break
            for title in titles:
                found = set(self.windows(title)) - set(ignore)
                if found:
                    seen.setdefault(title, set()).update(found)
        code = saver.wait_exit(0)
        begun = saver.program_started() or saver.started
        elapsed = (saver.ended if saver.ended is not None else time.monotonic()) - begun
        return code, elapsed, seen

    def geometry(self, window):
        out = subprocess.run(["xdotool", "getwindowgeometry", str(window)], capture_output=True,
                             text=True).stdout
        pos = re.search(r"Position: (-?\d+),(-?\d+)", out)
        size = re.search(r"Geometry: (\d+)x(\d+)", out)
        if not pos or not size:
            return None
        return tuple(int(v) for v in pos.groups() + size.groups())

    def screenshot(self, name=None):
        # Straight from the X server: tens of milliseconds, where a PNG by
        # way of another program takes most of a second on a busy machine.
        image = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")
        if name:
            self.save(image, name)
        return image

    def dismiss_error_report(self, shot_name, alive, saver=None, timeout=5.0):
        """Waits for the run-time error report (the message box titled
        "Torvane"), keeps a screenshot of it once it is drawn and answers it
        with Return. Returns (its X id or None, when it was seen, whether
        alive() held then: the program waits for the user). With a saver
        the timeout counts from the program's own start."""
        box = self.wait_window(ERROR_REPORT_TITLE, saver, timeout=timeout)
        if box is None:
            return None, None, False
        seen = time.monotonic()
        waiting = alive()
        self.screenshot_message_box(box, shot_name)
        self.xdotool("key", "Return")
        return box, seen, waiting

    def screenshot_message_box(self, box, name=None, timeout=2.0):
        """A screenshot once the message box is drawn: its text beside the
        icon and its button below it, both children that paint after the
        box itself (the icon alone shows first)."""
        def marked(area, region, face):
            return any(colour != face for _, colour in area.crop(region).getcolors(maxcolors=1 << 16))

        def drawn(shot):
            place = self.geometry(box)
            if place is None:
                return True
            left, top, width, height = place
            area = shot.crop((left, top, left + width, top + height))
            face = max(area.getcolors(maxcolors=1 << 16))[1]
            text = (55, 24, width - 6, height - 40)
            button = (width // 2 - 20, height - 30, width // 2 + 20, height - 14)
            return marked(area, text, face) and marked(area, button, face)

        return self.screenshot_when(drawn, name, timeout=timeout)

    def screenshot_when(self, ready, name=None, timeout=5.0):
        """Screenshots until ready(shot) holds or timeout seconds pass: a
        state to check is waited for, however late a busy machine draws it.
        Returns the last one."""
        deadline = time.monotonic() + timeout
        shot = self.screenshot()
        while not ready(shot) and time.monotonic() < deadline:
            time.sleep(0.05)
            shot = self.screenshot()
        if name:
            self.save(shot, name)
        return shot

    def save(self, image, name):
        image.save(os.path.join(self.artifacts, name + ".png"))

    def keep(self, path, name):
        """Copies a file (a trace, a host's report) to the artifacts."""
        if path and os.path.exists(path):
            shutil.copy(path, os.path.join(self.artifacts, name))

    def keep_if_failed(self, checks, path, name):
        """Keeps a start's trace (with Wine's own messages) in the artifacts
        when a check on that start failed, so that the failure can be read
        afterwards."""
        if not all(checks):
            self.keep(path, re.sub(r"[^\w.-]+", "_", name).strip("_") + ".relay.txt")

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True)

    @staticmethod
    def wait_until(ready, timeout=10.0, every=0.05):
        """Calls ready() until it gives a true value or timeout seconds
        pass; returns its last value."""
        deadline = time.monotonic() + timeout
        while True:
            value = ready()
            if value or time.monotonic() >= deadline:
                return value
            time.sleep(every)

    def click(self, button, x=SCREEN_W // 2, y=SCREEN_H // 2):
        self.xdotool("mousemove", x, y)
        self.xdotool("click", button)

    def check_click_ends(self, saver, what, x=SCREEN_W // 2, y=SCREEN_H // 2):
        """Clicks at (x, y) and checks that the saver ends with exit code 0
        within one second, timed from the start of the click."""
        clicked_at = time.monotonic()
        self.click(1, x, y)
        code = saver.wait_exit(3.0)
        took = (saver.ended - clicked_at) if saver.ended else None
        self.results.check(what, code == 0 and took is not None and took < 1.0,
                           "exit code %s after %s s" % (code, "%.2f" % took if took is not None else "-"))

    def finish(self):
        self.cleanup()
        return self.results.finish()


class XGeometry:
    """Reads windows' places and sizes from the X server over one
    connection of its own: a poll that starts no process a read."""

    _ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

    def __init__(self):
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
        x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                            ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        # A window that goes between two reads is an error the default
        # handler would end this process for.
        self._ignore = self._ERROR_HANDLER(lambda display, event: 0)
        x.XSetErrorHandler(self._ignore)
        self._x = x
        self._display = x.XOpenDisplay(None)
        self._root = x.XDefaultRootWindow(self._display)

    def get(self, window):
        """(left, top, width, height) on the root window, or None."""
        x, d = self._x, self._display
        root, left, top = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not x.XGetGeometry(d, window, ctypes.byref(root), ctypes.byref(left), ctypes.byref(top),
                              ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth)):
            return None
        rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        if not x.XTranslateCoordinates(d, window, self._root, 0, 0, ctypes.byref(rx), ctypes.byref(ry),
                                       ctypes.byref(child)):
            return None
        return rx.value, ry.value, w.value, h.value

    def close(self):
        self._x.XCloseDisplay(self._display)


def read_file(path):
    """A file's bytes, or None when there is no such file."""
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def saver_ini(density_text):
    """A Torvane.ini as the settings dialog writes it on a Japanese system."""
    return b"[Section]\r\n" + DENSITY_KEY + b"=" + density_text.encode("ascii") + b"\r\n"


def main(test_name, body, relay_also=()):
    """Runs body(harness) and exits with the result; an exception is a
    failure too, and everything started is ended. relay_also: calls traced
    by this test only."""
    harness = Harness(test_name)
    try:
        harness.prepare(relay_also)
        body(harness)
    except Exception as error:  # a broken step must still end what was started
        import traceback
        traceback.print_exc()
        harness.results.check("test script ran to its end", False, repr(error))
    sys.exit(harness.finish())
