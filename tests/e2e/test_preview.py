"""Preview mode, driven by our own host program standing in for the display
settings: where the saver's window goes, that it reads no settings, and that
it ends with the host's area or when the handle names no window. (Its pixels
are checked in the win tier: Wine loses the painting of a child window that
belongs to another process.) Also the two failure paths: a handle that does
not fit in 32 bits, and an area too large for 16-bit twips."""

import time

import harness as h

# Area sizes: the still's own size, larger, smaller, and not a multiple of it.
SIZES = [(152, 112), (200, 150), (100, 80), (161, 97)]
# Other ways of writing the switch that name the same host.
LINES = ["/p:{}", "/P {}"]
DESTROY_AFTER_MS = 600

# Present in every run, so that a preview that read it would be seen doing so.
INI = h.saver_ini("0")


def check_placement(t, name, report, width, height):
    children = report.last_children()
    t.results.check("%s: exactly one window in the host's area" % name, len(children) == 1,
                    "%d: %s" % (len(children), children))
    if len(children) != 1:
        return
    child = children[0]
    t.results.check("%s: titled %s" % (name, h.PREVIEW_TITLE), child["title"] == h.PREVIEW_TITLE,
                    repr(child["title"]))
    t.results.check("%s: a visible child window" % name, child["visible"] == "1" and child["child_style"] == "1",
                    "visible %s, child style %s" % (child["visible"], child["child_style"]))
    t.results.check("%s: covers the area exactly" % name, child["rect"] == (0, 0, width, height),
                    "rect %s in the area's client pixels" % (child["rect"],))


def check_quiet(t, name, report):
    relay = report.relay
    t.results.check("%s: the settings file is never read" % name,
                    relay.main_tid is not None and not relay.settings_reads(),
                    "%d reads" % len(relay.settings_reads()))
    t.results.check("%s: no system flag or cursor touched" % name,
                    not relay.named("SystemParametersInfoA", "ShowCursor"))


def check_ends_with_area(t, name, report):
    t.results.check("%s: destroying the area ends the process within two seconds" % name,
                    report.destroyed is not None and report.exit_code == 0 and not report.timed_out
                    and 0 <= report.since_destroy <= 2000,
                    "exit code %s, %s ms after the area went" % (report.exit_code, report.since_destroy))


def placements(t):
    for width, height in SIZES:
        name = "%dx%d area" % (width, height)
        report = t.preview_host(width, height, "--destroy-after", str(DESTROY_AFTER_MS), ini=INI)
        t.keep(report.folder + "/host.txt", "host-%dx%d.txt" % (width, height))
        check_placement(t, name, report, width, height)
        check_quiet(t, name, report)
        check_ends_with_area(t, name, report)
        if report.listings:
            t.results.note("%s: the preview showed %d ms after the saver started" % (name, report.listings[0][0]))


def switch_forms(t):
    for line in LINES:
        name = "%s (152x112)" % line.replace("{}", "HWND")
        report = t.preview_host(152, 112, "--line", line, "--destroy-after", str(DESTROY_AFTER_MS), ini=INI)
        check_placement(t, name, report, 152, 112)
        check_ends_with_area(t, name, report)


def bogus_handle(t):
    name = "a handle that names no window"
    report = t.preview_host(152, 112, "--bogus", "--wait", "5000", ini=INI)
    t.keep(report.folder + "/host.txt", "host-bogus.txt")
    asked = report.relay.named("GetWindowRect")
    t.results.check("%s: the saver was given it" % name, bool(asked) and asked[0].retval == 0,
                    "GetWindowRect calls: %s" % asked)
    t.results.check("%s: ends the process within two seconds" % name,
                    report.exit_code is not None and not report.timed_out
                    and t.after_wine_start(report.exit_t / 1000.0) <= 2.0,
                    "exit code %s after %s ms (Wine's start of a program: %.0f ms)"
                    % (report.exit_code, report.exit_t, 1000 * t.wine_warm_start))
    t.results.check("%s: nothing appears in the host's area" % name, not report.ever_had_children())
    check_quiet(t, name, report)


def dismiss_error_report(t, name, alive):
    box, _, waiting = t.dismiss_error_report("error-%s" % name.split(" (")[0].replace(" ", "-").replace("/", ""),
                                             alive)
    t.results.check("%s: shows an error report and waits for the user" % name, waiting)
    return box


def check_error_text(t, name, relay, exit_code):
    boxes = relay.named("MessageBoxW", "MessageBoxA")
    text = boxes[0].text(1) if boxes else None
    if isinstance(text, bytes):
        text = text.decode("cp932", "replace")
    t.results.check("%s: the report names the overflow, and the exit status is not zero" % name,
                    text is not None and "オーバーフロー" in text and exit_code not in (None, 0),
                    "text %r, exit code %s" % (text, exit_code))


def failure_paths(t):
    name = "/p 4294967296 (beyond 32 bits)"
    saver = t.start_saver("/p", "4294967296", ini=INI)
    dismiss_error_report(t, name, saver.alive)
    code = saver.wait_exit(3)
    saver.stop()
    check_error_text(t, name, saver.relay(), code)

    name = "a 2200x100 area (beyond 16-bit twips)"
    started = t.start_preview_host(2200, 100, "--wait", "5000", ini=INI)
    dismiss_error_report(t, name, lambda: started[0].poll() is None)
    report = t.finish_preview_host(started)
    check_error_text(t, name, report.relay, report.exit_code)
    t.results.check("%s: nothing is placed in the area" % name, not report.ever_had_children())


def body(t):
    placements(t)
    switch_forms(t)
    bogus_handle(t)
    failure_paths(t)


if __name__ == "__main__":
    h.main("preview", body)
