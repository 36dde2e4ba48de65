"""Command lines no screen-saver host would send: each ends within two
seconds with its documented result (a mode, an end, or the run-time error
report for a number that does not fit), never a crash or a hang."""

import subprocess

import harness as h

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
    """Answers the error report; returns when it was seen, or None."""
    box, seen, _ = t.dismiss_error_report("error-report", saver.alive, saver, timeout=2.0)
    if box is not None and saver.wait_exit(1.0) is None:
        subprocess.run(["xdotool", "mousemove", "--window", str(box), "0", "0"], check=False)
        subprocess.run(["xdotool", "key", "space"], check=False)
    return seen


def one_case(t, name, args, expected):
    # Traced, so that every time bound counts from the program's first call
    # and not from Wine's start.
    saver = t.start_saver(*args)
    if expected == "ends":
        code, elapsed, seen = t.watch_until_exit(saver, 2.0)
        saver.stop()
        t.results.check("%s: ends at once without a window" % name,
                        code == 0 and elapsed < 2.0 and not seen,
                        "exit %s after %.2f s, seen %s" % (code, elapsed, sorted(seen)))
    elif expected == "overflow":
        seen = dismiss_error_report(t, saver)
        begun = saver.program_started()
        shown_after = seen - begun if seen is not None and begun is not None else None
        code = saver.wait_exit(3.0)
        saver.stop()
        # The program's own error output, among the trace's lines.
        said = "\n".join(saver.relay().messages)
        t.results.check("%s: the overflow is reported to the user within 2 s" % name,
                        shown_after is not None and shown_after < 2.0,
                        "shown after %s s" % ("%.2f" % shown_after if shown_after is not None else "never"))
        t.results.check("%s: the program then ends with status %d" % (name, OVERFLOW_STATUS),
                        code == OVERFLOW_STATUS, "exit %s" % code)
        t.results.check("%s: the report also goes to standard error" % name, "overflow" in said, said.strip())
    else:
        window = t.wait_window(h.SAVER_TITLE, saver, timeout=2.0)
        t.results.check("%s: runs the saver within 2 s" % name, window is not None)
        if window is not None:
            t.wait_until(lambda: saver.ticks_so_far() > 0, timeout=5, every=0.1)  # its loop takes the click
            t.click(1)
        code = saver.wait_exit(3.0)
        saver.stop()
        t.results.check("%s: a click ends it" % name, code == 0, "exit %s" % code)


def body(t):
    for name, args, expected in CASES:
        one_case(t, name, args, expected)


if __name__ == "__main__":
    h.main("hostile_command_lines", body)
