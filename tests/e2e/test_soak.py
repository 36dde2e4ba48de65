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
SAMPLE_EVERY = 1_000
# Keeps the test's wall time under four minutes even on a slow timer.
WALL_LIMIT_S = 225
PROBES = 5
GDI_SLACK = 2  # objects a tick holds for a moment may be caught mid-tick
# A leak of 64 bytes a tick grows every 1,000-tick interval by 64 KiB. Wine
# itself grows now and then by a step (its X11 buffers, caches for new blit
# sizes), so a few growing intervals are allowed, a steady climb is not.
STEP = 64 << 10
GROWING_INTERVALS_ALLOWED = 3
TOTAL_GROWTH_ALLOWED = 8 << 20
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
    for _ in range(PROBES):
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
    return ("tick %5d: %d GDI objects (%s), private %.2f MiB, pagefile %.2f MiB, working set %.2f MiB, "
            "Linux RSS %.2f MiB, data %.2f MiB"
            % (f["ticks"], f["gdi"], f["source"], f["private"] / MIB, f["pagefile"] / MIB, f["working_set"] / MIB,
               f.get("VmRSS", 0) / MIB, f.get("VmData", 0) / MIB))


def wait_ticks(saver, ticks, deadline):
    while saver.alive() and time.monotonic() < deadline:
        if saver.ticks_so_far() >= ticks:
            return True
        time.sleep(0.5)
    return False


def check_memory(t, samples, key, label):
    series = [s[key] for s in samples if key in s]
    if len(series) < 3:
        return
    steps = [b - a for a, b in zip(series, series[1:])]
    growing = sum(1 for d in steps if d > STEP)
    t.results.check("%s stay flat" % label,
                    growing <= GROWING_INTERVALS_ALLOWED and series[-1] - series[0] <= TOTAL_GROWTH_ALLOWED,
                    "%+.3f MiB in all; %d of %d intervals grew by more than %d KiB; steps (KiB) %s"
                    % ((series[-1] - series[0]) / MIB, growing, len(steps), STEP >> 10,
                       [d >> 10 for d in steps]))


def body(t):
    t.results.check("backdrop shows on the screen", t.start_backdrop())
    saver = t.start_saver("/s")
    if not t.results.check("the saver starts", t.wait_window(h.SAVER_TITLE, saver) is not None):
        return
    deadline = saver.started + WALL_LIMIT_S
    wait_ticks(saver, WARM_UP_TICKS, deadline)
    began = time.monotonic()
    samples = [sample(t, saver)]
    if not t.results.check("the probe reads the process", samples[0] is not None and samples[0]["gdi"] > 0):
        return
    first_tick = samples[0]["ticks"]
    t.results.note(describe(samples[0]))
    for target in range(SAMPLE_EVERY, TARGET_TICKS + 1, SAMPLE_EVERY):
        if not wait_ticks(saver, first_tick + target, deadline):
            break
        samples.append(sample(t, saver))
        t.results.note(describe(samples[-1]))
    ran = time.monotonic() - began
    t.screenshot("after-soak")

    ticks = samples[-1]["ticks"] - first_tick
    t.results.note("%d ticks in %.1f s: %.2f ms a tick" % (ticks, ran, 1000.0 * ran / max(ticks, 1)))
    t.results.check("it ran %d ticks (or, on a slow timer, at least half that in %d s)" % (TARGET_TICKS, WALL_LIMIT_S),
                    ticks >= TARGET_TICKS or (time.monotonic() >= deadline and ticks >= TARGET_TICKS // 2),
                    "%d ticks" % ticks)
    gdi = [s["gdi"] for s in samples]
    t.results.check("GDI objects stay flat", max(gdi) <= gdi[0] + GDI_SLACK, "%s" % gdi)
    # Wine reports no PrivateUsage for another process; its pagefile figure
    # (committed private memory) is the same quantity on Windows.
    private = "private" if samples[0]["private"] else "pagefile"
    check_memory(t, samples, private, "private bytes (%s)" % private)
    check_memory(t, samples, "working_set", "working set")
    check_memory(t, samples, "VmData", "Linux data segment")

    t.click(1)
    clicked = time.monotonic()
    code = saver.wait_exit(3)
    t.results.check("after the soak a click still ends it within one second",
                    code == 0 and saver.ended is not None and saver.ended - clicked < 1.0, "exit code %s" % code)


if __name__ == "__main__":
    h.main("soak", body)
