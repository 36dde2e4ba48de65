"""Over 10,000 ticks of run mode the process's GDI objects and memory stay
flat. Measured from outside: ticks from the relay trace (one
SetStretchBltMode per frame copy), GDI objects and memory from
process_probe (which opens the process like a task manager), and the
Linux view of the same process from /proc."""

import re
import time

import harness as h

TARGET_TICKS = 10_000
WARM_UP_TICKS = 250
# Keeps the test's wall time under four minutes even on a slow timer.
WALL_LIMIT_S = 225
SAMPLES = 5
GDI_SLACK = 2  # objects a tick holds for a moment may be caught mid-tick
MEMORY_SLACK = 1 << 20  # a leak of 105 bytes a tick or more goes over this
MIB = float(1 << 20)


def linux_memory(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            text = f.read()
    except OSError:
        return {}
    return {k: int(v) * 1024 for k, v in re.findall(r"^(VmRSS|VmData):\s+(\d+) kB", text, re.M)}


def sample(t, saver):
    """Resource figures at this moment: the smallest of a few probes, so a
    tick caught half way does not count."""
    probes = []
    for _ in range(SAMPLES):
        info = t.probe(h.SAVER_TITLE)
        if "gdi" in info:
            probes.append(info)
        time.sleep(0.05)
    if not probes:
        return None
    figures = {key: min(int(p[key]) for p in probes) for key in ("gdi", "private", "pagefile", "working_set")}
    figures.update(linux_memory(saver.process.pid))
    figures["ticks"] = saver.ticks_so_far()
    figures["source"] = probes[0].get("gdi_source")
    return figures


def describe(f):
    return ("tick %d: %d GDI objects (%s), private %.2f MiB, pagefile %.2f MiB, working set %.2f MiB, "
            "Linux RSS %.2f MiB, data %.2f MiB"
            % (f["ticks"], f["gdi"], f["source"], f["private"] / MIB, f["pagefile"] / MIB, f["working_set"] / MIB,
               f.get("VmRSS", 0) / MIB, f.get("VmData", 0) / MIB))


def wait_ticks(saver, ticks, deadline):
    while saver.alive() and time.monotonic() < deadline:
        if saver.ticks_so_far() >= ticks:
            return True
        time.sleep(0.5)
    return False


def body(t):
    t.results.check("backdrop shows on the screen", t.start_backdrop())
    saver = t.start_saver("/s")
    if not t.results.check("the saver starts", t.wait_window(h.SAVER_TITLE, saver) is not None):
        return
    deadline = saver.started + WALL_LIMIT_S
    wait_ticks(saver, WARM_UP_TICKS, deadline)
    began = time.monotonic()
    start = sample(t, saver)
    if not t.results.check("the probe reads the process", start is not None and start["gdi"] > 0):
        return
    t.results.note("start  " + describe(start))
    wait_ticks(saver, start["ticks"] + TARGET_TICKS // 2, deadline)
    middle = sample(t, saver)
    t.results.note("middle " + describe(middle))
    wait_ticks(saver, start["ticks"] + TARGET_TICKS, deadline)
    end = sample(t, saver)
    ran = time.monotonic() - began
    t.results.note("end    " + describe(end))
    t.screenshot("after-soak")

    ticks = end["ticks"] - start["ticks"]
    t.results.note("%d ticks in %.1f s: %.2f ms a tick" % (ticks, ran, 1000.0 * ran / max(ticks, 1)))
    t.results.check("it ran %d ticks (or, on a slow timer, at least half that in %d s)" % (TARGET_TICKS, WALL_LIMIT_S),
                    ticks >= TARGET_TICKS or (time.monotonic() >= deadline and ticks >= TARGET_TICKS // 2),
                    "%d ticks" % ticks)
    t.results.check("GDI objects stay flat", end["gdi"] <= start["gdi"] + GDI_SLACK and
                    middle["gdi"] <= start["gdi"] + GDI_SLACK,
                    "%d -> %d -> %d" % (start["gdi"], middle["gdi"], end["gdi"]))
    # Wine reports no PrivateUsage for another process; its pagefile figure
    # (committed private memory) is the same quantity on Windows.
    private = "private" if start["private"] else "pagefile"
    for key, label in ((private, "private bytes (%s)" % private), ("working_set", "working set"),
                       ("VmData", "Linux data segment")):
        if key in start and key in end:
            grew = end[key] - start[key]
            t.results.check("%s stay flat" % label, grew <= MEMORY_SLACK,
                            "%+.3f MiB over %d ticks" % (grew / MIB, ticks))

    t.click(1)
    clicked = time.monotonic()
    code = saver.wait_exit(3)
    t.results.check("after the soak a click still ends it within one second",
                    code == 0 and saver.ended is not None and saver.ended - clicked < 1.0, "exit code %s" % code)


if __name__ == "__main__":
    h.main("soak", body)
