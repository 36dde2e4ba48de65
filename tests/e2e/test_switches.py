"""The command line decides the mode: which switches run the saver, which
end at once, the test run, the settings switch with a handle after it, and
how the preview switch reads its host handle."""

import harness as h
import test_settings_dialog as dialog

# One start for each thing the real process does with its command line; how
# every spelling of a switch and of a host handle is read is the unit
# tier's (CommandLine.ModeTableInItsOrder, HostWindowFromTheFourthCharacter).
RUN_SWITCHES = [["/s"]]
QUIT_SWITCHES = [["/a"]]
# The host handle as the display settings pass it; it names no window, so
# the start also ends at once.
PREVIEW_LINES = [(["/p", "1234"], 1234)]


def label(args):
    return " ".join(args) if args else "(empty)"


def flag_calls(relay):
    return [(a, p) for a, p, _ in relay.spi() if a in (h.SPI_SETSCREENSAVERRUNNING, h.SPI_SETSCREENSAVEACTIVE)]


def run_mode_starts(t):
    for args in RUN_SWITCHES + [[]]:
        name = label(args)
        test_run = not args
        saver = t.start_saver(*args)
        window = t.wait_window(h.SAVER_TITLE, saver)
        t.results.check("%s: a window %s appears" % (name, h.SAVER_TITLE), window is not None)
        if window is not None:
            t.click(1)
        code = saver.wait_exit(3)
        t.results.check("%s: a click ends it" % name, code == 0, "exit code %s" % code)
        saver.stop()
        relay = saver.relay()
        cursor = [c.arg(0) for c in relay.named("ShowCursor")]
        flags = flag_calls(relay)
        if test_run:
            t.results.check("(empty): the cursor stays visible (ShowCursor never called)", cursor == [],
                            "ShowCursor%s" % cursor)
            t.results.check("(empty): the saver-running flag is never set, screen saving is switched on "
                            "at the click", flags == [(h.SPI_SETSCREENSAVEACTIVE, 1)],
                            "SystemParametersInfoA (action, parameter): %s" % flags)
        else:
            t.results.check("%s: the cursor is hidden once" % name, cursor == [0], "ShowCursor%s" % cursor)
            t.results.check("%s: the system is told a saver runs, and at the end that it stopped" % name,
                            len(flags) == 3 and flags[0][0] == h.SPI_SETSCREENSAVERRUNNING and flags[0][1] != 0
                            and flags[1:] == [(h.SPI_SETSCREENSAVERRUNNING, 0), (h.SPI_SETSCREENSAVEACTIVE, 1)],
                            "SystemParametersInfoA (action, parameter): %s" % flags)
        t.keep(saver.trace, "relay-%s.txt" % name.replace("/", "_").replace(" ", "_"))


def quit_starts(t):
    for args in QUIT_SWITCHES:
        name = label(args)
        saver = t.start_saver(*args)
        code, elapsed, seen = t.watch_until_exit(saver, 2.0)
        saver.stop()
        relay = saver.relay()
        t.results.check("%s: ends at once" % name, code == 0 and elapsed < 2.0,
                        "exit code %s after %.2f s" % (code, elapsed))
        created = relay.named("CreateWindowExW", "CreateWindowExA")
        t.results.check("%s: shows no window" % name, not seen and not created,
                        "seen %s, windows created %d" % (sorted(seen), len(created)))
        t.results.check("%s: touches no system flag and leaves the cursor alone" % name,
                        not flag_calls(relay) and not relay.named("ShowCursor"))


def settings_outcome(t, args):
    """What a settings start does: ('ended', seconds) when it ends by itself
    without a window, ('dialog', seconds) when the settings dialog shows."""
    saver = t.start_saver(*args)
    code, elapsed, seen = t.watch_until_exit(saver, 4.0, titles=(h.SETTINGS_TITLE, h.SAVER_TITLE),
                                             stop_when_seen=True)
    shot_name = "settings-%s" % label(args).replace("/", "_").replace(":", "_")
    if h.SETTINGS_TITLE in seen:
        # Seen made; the picture waits until it is shown and drawn.
        dialog.Dialog(t, saver=saver)
    if h.SETTINGS_TITLE in seen or code is None:
        t.screenshot(shot_name)
    saver.stop()
    relay = saver.relay()
    outcome = "dialog" if h.SETTINGS_TITLE in seen else ("ended" if code is not None else "hung")
    return outcome, elapsed, seen, relay


def settings_starts(t):
    plain = settings_outcome(t, ["/c"])
    with_handle = settings_outcome(t, ["/c:1234"])
    t.results.note("/c: %s after %.2f s; /c:1234: %s after %.2f s" % (plain[0], plain[1], with_handle[0],
                                                                      with_handle[1]))
    for name, (outcome, elapsed, seen, relay) in (("/c", plain), ("/c:1234", with_handle)):
        t.results.check("%s: opens the settings dialog, and no saver window" % name,
                        outcome == "dialog" and h.SAVER_TITLE not in seen,
                        "%s after %.2f s, seen %s" % (outcome, elapsed, sorted(seen)))
        reads = relay.settings_reads()
        windows = relay.named("CreateWindowExW", "CreateWindowExA")
        t.results.check("%s: reads the settings file before any window, touches no system flag" % name,
                        bool(reads) and (not windows or reads[0].seq < windows[0].seq) and not flag_calls(relay)
                        and not relay.named("ShowCursor"))
    # The same windows, made the same way, and the same settings read.
    made = [[(c.text(1), c.text(2), c.arg(0), c.arg(3), c.arg(4), c.arg(5), c.arg(6), c.arg(7))
             for c in started[3].named("CreateWindowExW", "CreateWindowExA")] for started in (plain, with_handle)]
    reads = [[(c.name, c.text(0), c.text(1)) for c in started[3].named("GetPrivateProfileStringW")]
             for started in (plain, with_handle)]
    t.results.check("/c:1234 behaves as /c", plain[0] == with_handle[0] and bool(made[0]) and made[0] == made[1]
                    and bool(reads[0]) and reads[0] == reads[1],
                    "%s / %s; windows %s / %s" % (plain[0], with_handle[0], made[0][:4], made[1][:4]))
    handle_uses = [c for c in with_handle[3].calls if any(v == 1234 for v, _ in c.args)]
    t.results.check("/c:1234: the handle after the switch is ignored", not handle_uses, repr(handle_uses[:3]))


def preview_host_handles(t):
    for args, expected in PREVIEW_LINES:
        name = label(args)
        saver = t.start_saver(*args)
        code, elapsed, seen = t.watch_until_exit(saver, 3.0)
        saver.stop()
        relay = saver.relay()
        asked = relay.named("GetWindowRect")
        t.results.check("%s: host handle %d" % (name, expected), [c.handle(0) for c in asked[:1]] == [expected],
                        "GetWindowRect calls: %s" % asked)
        t.results.check("%s: handle %d names no window here" % (name, expected),
                        bool(asked) and asked[0].retval == 0,
                        "GetWindowRect returned %s" % (asked[0].retval if asked else None))
        t.results.check("%s: a host that names no window ends it at once, without a window" % name,
                        code is not None and elapsed < 2.0 and not seen, "exit %s after %.2f s, seen %s"
                        % (code, elapsed, sorted(seen)))


def body(t):
    t.results.check("backdrop shows on the screen", t.start_backdrop())
    run_mode_starts(t)
    quit_starts(t)
    settings_starts(t)
    preview_host_handles(t)


if __name__ == "__main__":
    h.main("switches", body)
