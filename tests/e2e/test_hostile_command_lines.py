"""Command lines no screen-saver host would send: each ends within two
seconds with its documented result (a mode, an end, or the run-time error
report for a number that does not fit), never a crash or a hang."""

import os
import subprocess
import time

import harness as h

ERROR_TITLE = "Torvane"
OVERFLOW_STATUS = 6

# (name, arguments, what must happen): "ends" = ends with status 0 and no
# window; "overflow" = the error report, then status 6; "runs" = the saver
# runs and a click ends it.
# One case for each thing only the real process can show: the report of a
# number that does not fit, a negative handle made a window handle, digits
# that are not ASCII passed through the system's command line, a command
# line near the system's limit, and garbage after a switch. How each
# spelling is read is the unit tier's (tests/unit/command_line_test.cpp).
CASES = [
    ("/p 2147483648", ["/p", "2147483648"], "overflow"),
    ("/p -1", ["/p", "-1"], "ends"),
    ("/p with full-width digits", ["/p", "\uff11\uff12\uff13"], "ends"),
    ("a 30,000-character command line", ["/a" + "x" * 29998], "ends"),
    ("/S and garbage", ["/S", "\x01garbage\u00e9\u3042%s", "--", "&H"], "runs"),
]


def dismiss_error_report(t, saver):
    """Waits for the error report's window and presses its button; returns
    whether the report was shown."""
    window = t.wait_window(ERROR_TITLE, saver, timeout=2.0)
    if window is None:
        return False
    t.save(t.screenshot(), "error-report")
    subprocess.run(["xdotool", "key", "--window", str(window), "Return"], check=False)
    if saver.wait_exit(1.0) is None:
        subprocess.run(["xdotool", "mousemove", "--window", str(window), "0", "0"], check=False)
        subprocess.run(["xdotool", "key", "space"], check=False)
    return True


def one_case(t, name, args, expected):
    saver = t.start_saver(*args, relay=False)
    stderr_path = os.path.join(saver.folder, "stderr.txt")
    if expected == "ends":
        code, elapsed, seen = t.watch_until_exit(saver, 2.0)
        saver.stop()
        t.results.check("%s: ends at once without a window" % name,
                        code == 0 and elapsed < 2.0 and not seen,
                        "exit %s after %.2f s, seen %s" % (code, elapsed, sorted(seen)))
    elif expected == "overflow":
        started = time.monotonic()
        shown = dismiss_error_report(t, saver)
        shown_after = time.monotonic() - started
        code = saver.wait_exit(3.0)
        saver.stop()
        with open(stderr_path, "rb") as f:
            said = f.read().decode("utf-8", "replace")
        t.results.check("%s: the overflow is reported to the user within 2 s" % name,
                        shown and shown_after < 2.0, "shown %s after %.2f s" % (shown, shown_after))
        t.results.check("%s: the program then ends with status %d" % (name, OVERFLOW_STATUS),
                        code == OVERFLOW_STATUS, "exit %s" % code)
        t.results.check("%s: the report also goes to standard error" % name, "overflow" in said, said.strip())
    else:
        window = t.wait_window(h.SAVER_TITLE, saver, timeout=2.0)
        t.results.check("%s: runs the saver within 2 s" % name, window is not None)
        if window is not None:
            time.sleep(0.3)
            t.click(1)
        code = saver.wait_exit(3.0)
        saver.stop()
        t.results.check("%s: a click ends it" % name, code == 0, "exit %s" % code)


def body(t):
    for name, args, expected in CASES:
        one_case(t, name, args, expected)


if __name__ == "__main__":
    h.main("hostile_command_lines", body)
