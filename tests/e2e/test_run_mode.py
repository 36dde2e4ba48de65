"""Run mode (/s) on a 1024 x 768 display over a desktop whose every pixel
tells its own coordinates: the window, the picture it shows, what ends it
and what does not, and the system calls around it."""

import re
import subprocess
import time

import harness as h

WS_BORDER, WS_DLGFRAME, WS_THICKFRAME = 0x00800000, 0x00400000, 0x00040000
WS_EX_TOPMOST = 0x00000008

BUTTONS = {1: "left button", 2: "middle button", 3: "right button", None: "WM_CLOSE from outside"}
# Each run ends another way; density 0 holds the picture still. The last is
# closed the way the system closes a program, which skips the saver's end.
RUNS = [
    ("default density", None, 1),
    ("density 0", h.saver_ini("0"), 2),
    ("default density", None, 3),
    ("default density", None, None),
]
# "Later" is this many frames on (half a second at the 20 ms tick), counted
# in the trace, so a busy machine's slow ticks cannot leave the picture
# where it was.
LATER_FRAMES = 25
# The close from outside comes once the saver shows frames: the run then
# has frames, and a last one, for its calls to be judged against.
FRAMES_BEFORE_CLOSE = 5


def check_window(t, name, window):
    windows = t.windows(h.SAVER_TITLE)
    t.results.check("%s: exactly one window titled %s" % (name, h.SAVER_TITLE), len(windows) == 1,
                    "%d found" % len(windows))
    geometry = t.geometry(window)
    t.results.check("%s: it covers the screen" % name, geometry == (0, 0, h.SCREEN_W, h.SCREEN_H),
                    "X geometry %s" % (geometry,))
    info = t.probe(h.SAVER_TITLE)
    style = int(info.get("style", "0"), 16)
    exstyle = int(info.get("exstyle", "0"), 16)
    t.results.check("%s: no border, no caption, client area the whole window" % name,
                    style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME) == 0
                    and info.get("rect") == "0,0,%d,%d" % (h.SCREEN_W, h.SCREEN_H)
                    and info.get("client") == "%d,%d" % (h.SCREEN_W, h.SCREEN_H),
                    "style %#x, rect %s, client %s" % (style, info.get("rect"), info.get("client")))
    t.results.check("%s: topmost" % name, bool(exstyle & WS_EX_TOPMOST), "extended style %#x" % exstyle)
    t.results.check("%s: the only visible window of its process" % name, info.get("visible_toplevel") == "1",
                    "%s visible" % info.get("visible_toplevel"))


def check_still_picture(t, name, shot):
    differing = h.pixels_differing(shot, t.backdrop_image)
    t.results.check("%s: after two seconds the picture is still the desktop, exactly" % name, differing == 0,
                    "%d pixels differ" % differing)
    # Without the desktop window behind it, what shows is the saver's own.
    t.stop_backdrop()
    gone = t.screenshot_when(lambda shot: h.pixels_differing(shot, t.backdrop_image) == 0,
                             "%s-backdrop-gone" % name)
    differing = h.pixels_differing(gone, t.backdrop_image)
    t.results.check("%s: the picture is the saver's own (unchanged with the desktop window gone)" % name,
                    differing == 0, "%d pixels differ" % differing)


def screenshot_of_ticks(t, saver, name):
    """A screenshot, with the numbers of the frames shown before it began
    and by the time it ended: the frame it shows is one of those."""
    first = saver.ticks_so_far()
    shot = t.screenshot(name)
    return shot, (first, saver.ticks_so_far())


def screenshot_frames_later(t, saver, ticks, name):
    """screenshot_of_ticks once LATER_FRAMES frames have been shown since
    the one whose frame numbers are ticks."""
    t.wait_until(lambda: not saver.alive() or saver.ticks_so_far() >= ticks[1] + LATER_FRAMES, every=0.02)
    return screenshot_of_ticks(t, saver, name)


def moved_areas(ticks, width, height):
    """Where the moved part of each frame that may be on the screen landed
    (those shown while the screenshot was taken, with one frame of margin
    either side: the repaint follows the frame), by the spring motion from
    the monitor's centre; a frame that moves the whole screen leaves no
    strip to check."""
    first, last = ticks
    offsets = h.spring_offsets(h.DEFAULT_DENSITY, last + 1, (round(width / 2), round(height / 2)))
    areas = [h.moved_area(offsets[k - 1], width, height) for k in range(max(first - 1, 1), last + 2)]
    return [a for a in areas if a != (0, 0, width, height)]


def check_strips(t, name, saver, shot, ticks):
    """Every frame is the previous one moved, so its pixels are desktop
    colours wherever they came from; only the strips the move uncovers must
    show the desktop in place. Outside where the moved part of the frame on
    the screen landed, every pixel must be the desktop's own."""
    first, last = ticks
    areas = moved_areas(ticks, h.SCREEN_W, h.SCREEN_H)
    wrong = [h.out_of_place(shot, t.backdrop_image, area) for area in areas]
    t.results.check("%s: the strips the moved picture leaves show the desktop in place" % name,
                    bool(wrong) and min(wrong) == 0,
                    "fewest misplaced pixels outside a frame's moved part %s, of %d frames (%d to %d)"
                    % (min(wrong) if wrong else "-", len(areas), max(first - 1, 1), last + 1))


def check_drifting_picture(t, name, saver, shot, ticks):
    total = h.SCREEN_W * h.SCREEN_H
    moved = h.pixels_differing(shot, t.backdrop_image)
    t.results.check("%s: after two seconds the picture has drifted" % name, moved > total // 10,
                    "%d of %d pixels moved" % (moved, total))
    invented = h.invented_colours(shot)
    black = h.black_pixels(shot)
    t.results.check("%s: every pixel is a desktop pixel: no invented colour, no black area" % name,
                    invented == 0 and black < total // 200,
                    "%d invented, %d black" % (invented, black))
    check_strips(t, name, saver, shot, ticks)
    later, later_ticks = screenshot_frames_later(t, saver, ticks, "%s-later" % name)
    t.results.check("%s: and keeps moving" % name, h.pixels_differing(later, shot) > total // 100,
                    "frames %d to %d, then %d to %d" % (ticks + later_ticks))
    t.results.check("%s: %d frames later still only desktop pixels" % (name, LATER_FRAMES),
                    h.invented_colours(later) == 0 and h.black_pixels(later) < total // 200)
    check_strips(t, name + ", %d frames later" % LATER_FRAMES, saver, later, later_ticks)


def check_input_ignored(t, name, saver, window):
    # Without a window manager nothing gives the saver the keyboard; the
    # system would, when it starts a saver.
    t.xdotool("windowfocus", window)
    focused = t.wait_until(lambda: subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                                                  text=True).stdout.strip() == str(window), timeout=5)
    keys = ["a", "Escape", "Return", "space", "F1"]
    t.xdotool("key", *keys)
    for x, y in ((100, 100), (900, 700), (10, 760), (h.SCREEN_W // 2, h.SCREEN_H // 2)):
        t.xdotool("mousemove", x, y)
        time.sleep(0.1)

    def reached():
        """The key presses and motions the trace shows reaching the saver."""
        relay = saver.relay()
        saver_hwnds = {c.retval for c in relay.named("CreateWindowExW", "CreateWindowExA")
                       if c.text(2) == h.SAVER_TITLE}
        pressed = [e for e in relay.events if e[0] == "KeyPress" and e[1] in saver_hwnds]
        moved = [e for e in relay.events if e[0] == "MotionNotify"]
        return pressed, moved

    # Until the trace shows them handled: a busy machine may take a while.
    t.wait_until(lambda: (lambda p, m: len(p) >= len(keys) and len(m) >= 3)(*reached()), timeout=10, every=0.5)
    pressed, moved = reached()
    t.results.check("%s: keys and mouse movement leave it running" % name,
                    saver.alive() and len(t.windows(h.SAVER_TITLE)) == 1,
                    "" if focused else "the window never had the focus")
    t.results.check("%s: ... and they did reach it" % name, len(pressed) >= len(keys) and len(moved) >= 3,
                    "%d key presses on its window, %d pointer motions" % (len(pressed), len(moved)))


def check_calls(t, name, saver, clicked, still=False):
    """The calls of a run; still: at density 0, where no tick shows a frame."""
    relay = saver.relay()
    frames = relay.frames()
    shown = relay.shown_topmost()
    # The last act of the run before its end: its last frame, or at
    # density 0 the window's showing.
    last_frame = max((f[-1] for f in frames if f), key=lambda c: c.seq, default=shown)
    last_name = "after the window showed" if still else "after the last frame"
    reads = [c for c in relay.named("GetPrivateProfileStringW")
             if c.text(0) == "Section" and c.text(1) == h.density_key_wide(t.codepage)
             and c.text(5) == h.windows_path(saver.folder) + "\\Torvane.ini"]
    screen = relay.screen_dcs()
    snapshot = [take for take, _ in screen if take.handle(0) != 0]
    t.results.check("%s: the density is read from Torvane.ini beside the program, under its code-page-932 key, "
                    "before the snapshot" % name,
                    bool(reads) and bool(snapshot) and reads[0].seq < snapshot[0].seq,
                    "%d reads" % len(reads))
    t.results.check("%s: the cursor is hidden once" % name,
                    [c.arg(0) for c in relay.named("ShowCursor")] == [0])

    spi = relay.spi()
    flags = [(a, p) for a, p, _ in spi if a in (h.SPI_SETSCREENSAVERRUNNING, h.SPI_SETSCREENSAVEACTIVE)]
    flag_calls = [c for a, _, c in spi if a in (h.SPI_SETSCREENSAVERRUNNING, h.SPI_SETSCREENSAVEACTIVE)]
    if clicked:
        t.results.check("%s: SystemParametersInfoA: 97 with a true parameter, at the end 97 with 0 and 17 with 1"
                        % name, len(flags) == 3 and flags[0][0] == 97 and flags[0][1] != 0
                        and flags[1:] == [(97, 0), (17, 1)], "(action, parameter): %s" % flags)
    else:
        t.results.check("%s: SystemParametersInfoA: 97 with a true parameter at the start, nothing at the end"
                        % name, len(flags) == 1 and flags[0][0] == 97 and flags[0][1] != 0,
                        "(action, parameter): %s" % flags)
    t.results.check("%s: ... with no data and no profile flags (nothing written, nothing broadcast)" % name,
                    bool(flag_calls) and all(c.handle(2) == 0 and c.arg(3) == 0 for c in flag_calls),
                    "%s" % flag_calls)
    if flag_calls and snapshot and last_frame is not None:
        t.results.check("%s: ... the first before the screen is captured, any others %s" % (name, last_name),
                        flag_calls[0].seq < snapshot[0].seq and all(c.seq > last_frame.seq for c in flag_calls[1:]))

    if still:
        boxes = relay.boxes()
        invalidated = [c for c in relay.named("InvalidateRect")
                       if shown is not None and c.seq > shown.seq and c.handle(0) in boxes]
        t.results.check("%s: no frame is shown once the window shows: no picture box invalidated" % name,
                        bool(boxes) and shown is not None and not invalidated,
                        "%d boxes, %d invalidations" % (len(boxes), len(invalidated)))
    else:
        t.results.check("%s: every monitor's picture box shows frames once the window shows" % name,
                        len(frames) == len(h.MONITORS) and all(frames),
                        "%d boxes, frames %s" % (len(frames), [len(f) for f in frames]))

    # The runtime may borrow the screen's DC for a moment (text metrics);
    # the saver's own is the one taken at load and still held when the
    # window shows.
    shown_seq = shown.seq if shown is not None else len(relay.calls)
    kept = [(take, releases) for take, releases in screen
            if take.seq < shown_seq and not any(r.seq < shown_seq for r in releases)]
    releases = kept[0][1] if len(kept) == 1 else []
    t.results.check("%s: one screen DC kept from load on, released exactly once, %s" % (name, last_name),
                    len(kept) == 1 and len(releases) == 1 and last_frame is not None
                    and releases[0].seq > last_frame.seq,
                    "%d kept, released %d times" % (len(kept), len(releases)))
    unreleased = [take for take, releases in relay.dc_lifetimes() if len(releases) != 1]
    t.results.check("%s: every device context taken is given back once" % name, not unreleased,
                    "released other than once: %s" % unreleased)
    return len(frames[0]) if frames else 0


def one_run(t, number, density_name, ini, button):
    name = "run %d (%s, %s)" % (number, density_name, BUTTONS[button])
    if not t.results.check("%s: desktop window shows" % name, t.start_backdrop()):
        return
    saver = t.start_saver("/s", ini=ini, events=True)
    window = t.wait_window(h.SAVER_TITLE, saver)
    if not t.results.check("%s: the saver starts" % name, window is not None):
        saver.stop()
        return
    shown_at = time.monotonic()
    if button is not None:
        # The two seconds are the observation: the picture drifts in them,
        # or at density 0 nothing may move; a second window may show.
        time.sleep(max(0.0, shown_at + 2.0 - time.monotonic()))
        shot, ticks = screenshot_of_ticks(t, saver, "run%d-after-2s" % number)
        check_window(t, name, window)
        if ini is None:
            check_drifting_picture(t, name, saver, shot, ticks)
        else:
            check_still_picture(t, name, shot)
        check_input_ignored(t, name, saver, window)
    else:
        t.wait_until(lambda: not saver.alive() or saver.ticks_so_far() >= FRAMES_BEFORE_CLOSE, every=0.02)
    running = time.monotonic() - shown_at
    t.xdotool("mousemove", h.SCREEN_W // 2, h.SCREEN_H // 2)
    ended_at = time.monotonic()
    if button is None:
        # Timed by the probe from its post: starting the probe under Wine
        # is no part of the saver's end.
        closed = re.search(r"closed_after_ms=(\d+)", t.helper("process_probe.exe", h.SAVER_TITLE, "--close"))
    else:
        t.xdotool("click", button)
    code = saver.wait_exit(3.0)
    took = (saver.ended - ended_at) if saver.ended else None
    if button is None:
        took = int(closed.group(1)) / 1000.0 if closed and code is not None else None
    t.results.check("%s: the %s ends the process within one second" % (name, BUTTONS[button]),
                    code == 0 and took is not None and took < 1.0,
                    "exit code %s after %s s" % (code, "%.2f" % took if took is not None else "-"))
    saver.stop()
    t.keep(saver.trace, "relay-run%d.txt" % number)
    frames = check_calls(t, name, saver, clicked=button is not None, still=ini is not None)
    t.results.note("%s: %d frames in %.1f s shown (%.1f ms a frame); ended %.0f ms after the click or close"
                   % (name, frames, running, 1000.0 * running / max(frames, 1), 1000.0 * (took or 0)))
    t.stop_backdrop()


def body(t):
    for number, (density_name, ini, button) in enumerate(RUNS, 1):
        one_run(t, number, density_name, ini, button)


if __name__ == "__main__":
    h.main("run_mode", body)
