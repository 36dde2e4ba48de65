"""The display mode changes while /s runs, as the display settings change it
(ChangeDisplaySettingsEx from another program, which tells every window with
WM_DISPLAYCHANGE): smaller, larger, and back. The saver covers the new
screen at once; once the screen the change blanked is repainted it never
shows black or a colour the desktop does not have, and it goes on drifting by the spring motion, holds no more objects than before,
keeps its one screen DC and ends at a click as always.

Wine reads the monitors of a Xinerama display only when it starts, so a
change of the layout of several monitors cannot be seen here; this runs on
one monitor, on which Wine changes the mode through RandR."""
# monitors: 1280x1024+0+0
# code pages: 1252

import re
import threading
import time

import harness as h
import test_run_mode as one_monitor
import test_soak as soak
import test_two_monitors as two_monitors

# Each mode in turn, from the start's 1280 x 1024; the last is the first
# again, so the objects after it must be those before any change.
MODES = [(1024, 768), (1600, 1200), (1280, 1024)]
LARGEST = (1600, 1200)
START = (h.SCREEN_W, h.SCREEN_H)
# The re-fit runs on the WM_DISPLAYCHANGE the change sends, or at the first
# tick that sees the new screen; this is room for a loaded machine.
REFIT_LIMIT_S = 0.5
# A mode change blanks the X screen and every window repaints its part, in
# bands; on two busy cores that took up to 0.25 s (measured).
REPAINT_LIMIT_S = 1.0
WATCH_S = 1.5
PRIVATE_SLACK = 0.01
# About the second of ticks the figures before the changes were taken after.
SETTLED_FRAMES = 50


def change_mode(t, width, height):
    out = t.helper("monitor_probe.exe", "--mode", "%dx%d" % (width, height))
    applied = re.search(r"mode=(-?\d+)", out)
    rects = re.findall(r"rect=(\S+)", out)
    return applied is not None and applied.group(1) == "0" and rects == ["0,0,%d,%d" % (width, height)], out


def watch_refit(t, saver, window, name, width, height, changed_at):
    """Screenshots from the change on: the window must cover the new screen
    at once; the screen the change blanked must be whole again soon, and
    from then on no frame may show black (the saver copied a blank screen)
    or a colour the desktop does not have."""
    # The window's geometry is polled on its own, so that a screenshot the
    # busy X server is slow to give does not delay the moment seen.
    refits = []

    def poll_geometry():
        geometry = h.XGeometry()
        while time.monotonic() - changed_at < WATCH_S:
            if geometry.get(window) == (0, 0, width, height):
                refits.append(time.monotonic() - changed_at)
                break
            time.sleep(0.005)
        geometry.close()

    poller = threading.Thread(target=poll_geometry)
    poller.start()
    whole_after = None
    worst_black_after = 0
    blacks = []
    shot = None
    limit = width * height // 200
    while time.monotonic() - changed_at < WATCH_S and saver.alive():
        taken_at = time.monotonic() - changed_at
        shot = t.screenshot()
        black = h.black_pixels(shot)
        blacks.append(black)
        if len(blacks) == 1:
            t.save(shot, "changed-to-%dx%d-first" % (width, height))
        if whole_after is not None:
            worst_black_after = max(worst_black_after, black)
        elif black < limit:
            whole_after = taken_at
            whole = shot
    poller.join()
    refit_after = refits[0] if refits else None
    t.save(shot, "changed-to-%dx%d-last" % (width, height))
    t.results.check("%s: the window covers the new %dx%d screen at once" % (name, width, height),
                    refit_after is not None and refit_after < REFIT_LIMIT_S,
                    "after %s s" % ("%.2f" % refit_after if refit_after is not None else "never"))
    t.results.check("%s: the screen the change blanked is whole again within %.1f s" % (name, REPAINT_LIMIT_S),
                    whole_after is not None and whole_after < REPAINT_LIMIT_S,
                    "after %s s; black pixels in the first screenshots: %s"
                    % ("%.2f" % whole_after if whole_after is not None else "never", blacks[:8]))
    invented = [h.invented_colours(s, *LARGEST) for s in ((whole, shot) if whole_after is not None else (shot,))]
    t.results.check("%s: from then on no frame shows black or a colour the desktop does not have" % name,
                    whole_after is not None and worst_black_after < limit and not any(invented),
                    "%d screenshots, at most %d black after, %s invented pixels"
                    % (len(blacks), worst_black_after, invented))
    return shot


def body(t):
    name = "/s"
    # The desktop window covers the largest mode, so every screen shows it
    # (the desktop picture's window is no larger than the screen it starts on).
    t.results.check("the display settings take %dx%d before the start" % LARGEST, change_mode(t, *LARGEST)[0])
    shown = t.start_backdrop(*LARGEST)
    t.results.check("the display settings take %dx%d before the start" % START, change_mode(t, *START)[0])
    if not t.results.check("desktop window shows", shown):
        return
    saver = t.start_saver("/s")
    window = t.wait_window(h.SAVER_TITLE, saver)
    if not t.results.check("the saver starts", window is not None):
        return
    # The objects before the changes are those of a running saver: its
    # frames under way and Wine's caches for their copies made.
    t.wait_until(lambda: not saver.alive() or saver.ticks_so_far() >= SETTLED_FRAMES, every=0.02)
    before = soak.sample(t, saver, saver.ticks_so_far)
    for width, height in MODES:
        step = "%s, changed to %dx%d" % (name, width, height)
        changed, out = change_mode(t, width, height)
        changed_at = time.monotonic()
        if not t.results.check("%s: the display settings take the mode" % step, changed, out.strip()):
            break
        shot = watch_refit(t, saver, window, step, width, height, changed_at)
        t.results.check("%s: it keeps running" % step, saver.alive() and t.windows(h.SAVER_TITLE) == [window])
        monitor = (0, 0, width, height)
        desktop = t.backdrop_image.crop(monitor)
        # The re-fit starts the picture from the desktop again; the drift is
        # waited for (with a deadline), however late a busy machine ticks.
        shot = t.screenshot_when(lambda s: h.pixels_differing(s, desktop) > width * height // 10,
                                 "drifting-at-%dx%d" % (width, height), timeout=5.0)
        moved = h.pixels_differing(shot, desktop)
        t.results.check("%s: the picture goes on drifting" % step, moved > width * height // 10,
                        "%d of %d pixels moved" % (moved, width * height))
        two_monitors.check_motion(t, step + ": the screen", saver, shot, monitor)
    after = soak.sample(t, saver, saver.ticks_so_far)
    if t.results.check("the process's objects could be read before and after", before and after):
        t.results.check("no GDI object, USER object or kernel handle more after the changes than before them",
                        all(after[k] <= before[k] for k in soak.COUNTS),
                        ", ".join("%s %d -> %d" % (k, before[k], after[k]) for k in soak.COUNTS))
        t.results.check("private bytes back within 1 % of their figure before the changes",
                        after["private"] <= before["private"] * (1 + PRIVATE_SLACK),
                        "%.2f -> %.2f MiB" % (before["private"] / soak.MIB, after["private"] / soak.MIB))
    t.check_click_ends(saver, "%s: after the changes a click still ends it within one second" % name)
    saver.stop()
    t.keep(saver.trace, "relay.txt")
    one_monitor.check_calls(t, name, saver, clicked=True)
    t.stop_backdrop()


if __name__ == "__main__":
    h.main("display_change", body)
