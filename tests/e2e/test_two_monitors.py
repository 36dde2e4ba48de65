"""Two monitors side by side, of different sizes: first that Wine sees them
so (two monitors, the first primary, the coordinate desktop on both, seen
through the screen DC), then /s and the test run over them: both covered,
each monitor drifting on its own desktop's pixels only, a click on the
second monitor ending it, and the system calls as on one monitor."""
# monitors: 1280x1024+0+0,1024x768+1280+0
# code pages: 1252

import os
import time

from PIL import Image

import harness as h
import test_run_mode as one_monitor

# (name, command line, Torvane.ini); each run ends with a click on the
# second monitor.
RUNS = [
    ("/s, density 0", ["/s"], h.saver_ini("0")),
    ("/s, default density", ["/s"], None),
    ("test run, default density", [], None),
]
SECOND = h.MONITORS[1] if len(h.MONITORS) > 1 else h.MONITORS[0]


def check_display(t):
    count, virtual, listed = t.monitor_report()
    t.results.check("Wine sees %d monitors" % len(h.MONITORS), count == len(h.MONITORS),
                    "SM_CMONITORS = %s" % count)
    box = h.wine_rect(tuple(f(m[i] for m in h.MONITORS) for i, f in enumerate((min, min, max, max))))
    expected_virtual = (box[0], box[1], box[2] - box[0], box[3] - box[1])
    t.results.check("the virtual screen spans the layout", virtual == expected_virtual,
                    "virtual screen %s, expected %s" % (virtual, expected_virtual))
    expected = [(h.wine_rect(m), i == 0) for i, m in enumerate(h.MONITORS)]
    t.results.check("EnumDisplayMonitors lists each monitor, the first primary", listed == expected,
                    "listed %s, expected %s" % (listed, expected))


def check_backdrop(t):
    shown = t.start_backdrop()
    t.results.check("the coordinate desktop covers the whole X screen", shown,
                    "%dx%d" % (h.SCREEN_W, h.SCREEN_H))
    folder = os.path.join(t.work, "capture")
    os.makedirs(folder)
    _, _, listed = t.monitor_report(capture=folder)
    for i, monitor in enumerate(h.MONITORS):
        path = os.path.join(folder, "monitor%d.bmp" % i)
        if not os.path.exists(path):
            t.results.check("monitor %d: the screen DC shows its desktop" % i, False, "no capture")
            continue
        seen = Image.open(path).convert("RGB")
        t.save(seen, "screen-dc-monitor%d" % i)
        wanted = t.backdrop_image.crop(monitor)
        t.results.check("monitor %d: the screen DC shows its desktop" % i,
                        seen.size == wanted.size and h.pixels_differing(seen, wanted) == 0,
                        "%s at %s, %s pixels differ" % (seen.size, monitor[:2],
                                                        h.pixels_differing(seen, wanted)
                                                        if seen.size == wanted.size else "all"))
    t.stop_backdrop()


def monitor_name(i):
    return "primary monitor" if i == 0 else "monitor %d" % (i + 1)


def check_still(t, name, shot):
    for i, monitor in enumerate(h.MONITORS):
        differing = h.pixels_differing(shot.crop(monitor), t.backdrop_image.crop(monitor))
        t.results.check("%s: after two seconds the %s still shows its desktop, exactly" % (name, monitor_name(i)),
                        differing == 0, "%d pixels differ" % differing)
    # With the desktop window gone, only a saver covering a monitor keeps
    # its picture there.
    t.stop_backdrop()
    gone = t.screenshot_when(lambda shot: all(h.pixels_differing(shot.crop(m), t.backdrop_image.crop(m)) == 0
                                              for m in h.MONITORS),
                             "%s-backdrop-gone" % name.replace("/", "").replace(" ", "_").replace(",", ""))
    for i, monitor in enumerate(h.MONITORS):
        differing = h.pixels_differing(gone.crop(monitor), t.backdrop_image.crop(monitor))
        t.results.check("%s: the saver covers the %s (its picture stays with the desktop window gone)"
                        % (name, monitor_name(i)), differing == 0, "%d pixels differ" % differing)


def check_drifting(t, name, saver, shot, ticks):
    frames = []
    for i, monitor in enumerate(h.MONITORS):
        where = "%s: the %s" % (name, monitor_name(i))
        area = shot.crop(monitor)
        desktop = t.backdrop_image.crop(monitor)
        total = area.size[0] * area.size[1]
        moved = h.pixels_differing(area, desktop)
        t.results.check("%s has drifted" % where, moved > total // 10, "%d of %d pixels moved" % (moved, total))
        foreign = h.foreign_pixels(shot, monitor)
        black = h.black_pixels(area)
        t.results.check("%s shows its own desktop's pixels only: none from another monitor or none, no black "
                        "area" % where, foreign == 0 and black < total // 200,
                        "%d from elsewhere, %d black" % (foreign, black))
        # Outside where the moved part of the frame on it landed (one of
        # those shown while the screenshot was taken; every monitor shows
        # its frame of the tick), every pixel is its desktop in place (the
        # strips the move uncovers).
        latest = one_monitor.moved_areas(ticks, *area.size)
        wrong = [h.out_of_place(area, desktop, a) for a in latest]
        t.results.check("%s: the strips the moved picture leaves show its desktop in place" % where,
                        bool(wrong) and min(wrong) == 0,
                        "fewest misplaced pixels outside a frame's moved part %s, of %d frames (around %d to %d)"
                        % (min(wrong) if wrong else "-", len(latest), ticks[0], ticks[1]))
        frames.append(check_motion(t, where, saver, shot, monitor))
    t.results.check("%s: one spring motion drives every monitor: all show the same frame of it" % name,
                    None not in frames and max(frames) - min(frames) <= 1, "frames %s" % frames)


def check_motion(t, where, saver, shot, monitor):
    """Each copy moves the monitor's picture by the point's offset from the
    monitor's own centre, so every pixel must show its desktop moved by the
    sum of the latest few offsets of the default density's spring motion,
    for one frame of it. Returns that frame (None if there is none)."""
    width, height = monitor[2] - monitor[0], monitor[3] - monitor[1]
    moves = h.displacements(shot, monitor)
    offsets = h.spring_offsets(h.DEFAULT_DENSITY, saver.ticks_so_far() + 2, (round(width / 2), round(height / 2)))
    best, explained = None, 0
    # Newest first: the frame shown is one of the latest.
    for frame in reversed(range(len(offsets))):
        shown = sum(moves[m] for m in h.frames_moves(offsets, frame) if m in moves)
        if shown > explained:
            best, explained = frame, shown
        if explained == width * height:
            break
    t.results.check("%s follows the spring motion: every pixel is its desktop moved by the latest copies" % where,
                    explained == width * height,
                    "%d of %d pixels at frame %s" % (explained, width * height, best))
    return best if explained == width * height else None


def check_test_run_calls(t, name, saver):
    relay = saver.relay()
    cursor = [c.arg(0) for c in relay.named("ShowCursor")]
    flags = [(a, p) for a, p, _ in relay.spi() if a in (h.SPI_SETSCREENSAVERRUNNING, h.SPI_SETSCREENSAVEACTIVE)]
    t.results.check("%s: the cursor stays visible, the saver-running flag is never set, screen saving is "
                    "switched on at the click" % name,
                    cursor == [] and flags == [(h.SPI_SETSCREENSAVEACTIVE, 1)],
                    "ShowCursor%s, SystemParametersInfoA (action, parameter): %s" % (cursor, flags))


def one_run(t, number, name, args, ini):
    if not t.results.check("%s: desktop window shows on every monitor" % name, t.start_backdrop()):
        return
    saver = t.start_saver(*args, ini=ini)
    window = t.wait_window(h.SAVER_TITLE, saver)
    if not t.results.check("%s: the saver starts" % name, window is not None):
        saver.stop()
        return
    shown_at = time.monotonic()
    # The two seconds are the observation: the picture drifts in them, or at
    # density 0 nothing may move; a second window may show.
    time.sleep(max(0.0, shown_at + 2.0 - time.monotonic()))
    shot, ticks = one_monitor.screenshot_of_ticks(t, saver, "run%d-after-2s" % number)
    windows = t.windows(h.SAVER_TITLE)
    t.results.check("%s: exactly one window titled %s" % (name, h.SAVER_TITLE), len(windows) == 1,
                    "%d found" % len(windows))
    if ini is None:
        check_drifting(t, name, saver, shot, ticks)
        later, later_run = one_monitor.screenshot_frames_later(t, saver, ticks, "run%d-later" % number)
        check_drifting(t, name + ", %d frames later" % one_monitor.LATER_FRAMES, saver, later, later_run)
    else:
        check_still(t, name, shot)
    t.check_click_ends(saver, "%s: a click on the second monitor ends the process within one second" % name,
                       (SECOND[0] + SECOND[2]) // 2, (SECOND[1] + SECOND[3]) // 2)
    saver.stop()
    t.keep(saver.trace, "relay-run%d.txt" % number)
    if args:
        one_monitor.check_calls(t, name, saver, clicked=True, still=ini is not None)
    else:
        check_test_run_calls(t, name, saver)
    t.stop_backdrop()


def body(t):
    check_display(t)
    check_backdrop(t)
    for number, (name, args, ini) in enumerate(RUNS, 1):
        one_run(t, number, name, args, ini)


if __name__ == "__main__":
    h.main("two_monitors", body)
