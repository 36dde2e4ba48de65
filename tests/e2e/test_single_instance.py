"""A copy that finds another copy's window (the saver's or the settings
dialog's) ends at once, whatever its switch: no window, no system flag
touched, the settings file not read."""

import os
import time

import harness as h

# Holders of the title: a plain window of another program with that title,
# and a real running copy in the matching mode.
HOLDERS = [
    ("a window titled %s" % h.SAVER_TITLE, ("window", h.SAVER_TITLE)),
    ("a window titled %s" % h.SETTINGS_TITLE, ("window", h.SETTINGS_TITLE)),
    ("a running test run", ("saver", [])),
    ("a running settings dialog", ("saver", ["/c"])),
]
STARTS = [["/s"], ["/p"], ["/c"], []]


class Holder:
    def __init__(self, t, kind, what):
        self.t, self.kind = t, kind
        if kind == "window":
            self.title = what
            self.until = os.path.join(t.work, "close-holder-%d" % time.monotonic_ns())
            self.process = t.start_helper("titled_window.exe", what, "--until", h.windows_path(self.until),
                                          "--for", "60000")
            self.window = t.wait_window(what)
        else:
            self.title = h.SETTINGS_TITLE if what == ["/c"] else h.SAVER_TITLE
            self.saver = t.start_saver(*what, relay=False)
            self.window = t.wait_window(self.title, self.saver)
        # A mapped window is one its program has created with its title, all
        # that FindWindow in a second copy needs: nothing more to wait for.

    def close(self):
        if self.kind == "window":
            open(self.until, "w").close()
            self.process.wait(timeout=10)
        elif self.title == h.SAVER_TITLE:
            self.t.click(1)
            self.saver.wait_exit(3)
            self.saver.stop()
        else:
            self.saver.stop()


def label(args):
    return " ".join(args) if args else "(empty)"


def start_beside(t, holder, args):
    """Starts a second copy; returns (exit code, seconds, new windows seen,
    relay of the copy)."""
    if args == ["/p"]:
        # A real host area, so that nothing but the other copy stops it.
        report = t.preview_host(200, 150, "--wait", "3000")
        seen = {h.PREVIEW_TITLE: "in the host's area"} if report.ever_had_children() else {}
        elapsed = t.after_wine_start(report.exit_t / 1000.0) if report.exit_t is not None else None
        return report.exit_code, elapsed, seen, report.relay
    saver = t.start_saver(*args)
    code, elapsed, seen = t.watch_until_exit(saver, 3.0, ignore=[holder.window])
    saver.stop()
    return code, elapsed, seen, saver.relay()


def body(t):
    t.results.check("backdrop shows on the screen", t.start_backdrop())
    for holder_name, (kind, what) in HOLDERS:
        holder = Holder(t, kind, what)
        if not t.results.check("%s is open" % holder_name, holder.window is not None):
            holder.close()
            continue
        for args in STARTS:
            name = "beside %s, %s" % (holder_name, label(args))
            code, elapsed, seen, relay = start_beside(t, holder, args)
            found = [c for c in relay.named("FindWindowW", "FindWindowA") if c.retval]
            ran = relay.program_ran()
            # Tells a program that ran and failed from a start that never got
            # as far as the program's first call (then Wine's own words show).
            how = ("FindWindow found it" if found else "FindWindow found nothing") if ran else \
                "no call of the program traced; Wine said %r" % relay.messages[-3:]
            checks = [
                t.results.check("%s: finds the other copy and ends at once" % name,
                                bool(found) and code == 0 and elapsed is not None and elapsed < 2.0,
                                "exit %s after %s s, %s" % (code, "%.2f" % elapsed if elapsed is not None else "-",
                                                            how)),
                t.results.check("%s: no window" % name,
                                ran and not seen and not relay.named("CreateWindowExW", "CreateWindowExA"),
                                "seen %s, %s" % (seen, how)),
                t.results.check("%s: no system flag, cursor or settings file touched" % name,
                                ran and not relay.named("SystemParametersInfoA", "ShowCursor")
                                and not relay.settings_reads(), how),
            ]
            t.keep_if_failed(checks, relay.path, name)
        holder.close()


if __name__ == "__main__":
    h.main("single_instance", body)
