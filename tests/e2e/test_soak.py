"""Over a long run of run mode the process's GDI objects, USER objects,
kernel handles and private bytes stay flat. Measured from outside: ticks
from the relay trace (one frame shown a tick), the counts and
memory from process_probe (which opens the process like a task manager),
and the Linux view of the same process from /proc.

The number of ticks is TORVANE_SOAK_TICKS (default 10,000, the CI run);
tools/soak.sh runs the long soak."""

# code pages: 1252

import os
import re
import time

import harness as h

TARGET_TICKS = int(os.environ.get("TORVANE_SOAK_TICKS", "10000"))
# Wine's own buffers and caches (its Unix side, which the Linux data segment
# shows) grow to their high-water mark over the first few thousand ticks on a
# busy two-core machine, then stay there: the measured run starts after that.
WARM_UP_TICKS = 3_000
SAMPLE_EVERY = 1_000
# About 20 ms a tick under Wine; the limit keeps the CI run under five
# minutes even on a slow timer and grows with a longer soak.
WALL_LIMIT_S = max(225, TARGET_TICKS * 0.0225) + WARM_UP_TICKS * 0.0225
PROBES = 5
# The smallest of several probes is taken, so an object a tick holds for a
# moment is not counted; none is allowed to stay. One leaked object in 10,000
# ticks is a leak all the same.
COUNT_SLACK = {"gdi": 0, "user": 0, "handles": 0}
PRIVATE_SLACK = 0.01  # of the figure after warm-up
# A leak of 64 bytes a tick grows every 1,000-tick interval by about 64 KiB
# (the heap commits 64 KiB at a time, so some intervals show exactly that).
# Wine itself grows now and then by a step (its X11 buffers, caches for new
# blit sizes), so a few growing intervals are allowed, a steady climb is not.
STEP = 64 << 10
GROWING_INTERVALS_ALLOWED = 3
TOTAL_GROWTH_ALLOWED = 8 << 20
MIB = float(1 << 20)
COUNTS = ("gdi", "user", "handles")
MEMORY = ("private", "pagefile", "working_set")


def linux_memory(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            text = f.read()
    except OSError:
        return {}
    return {k: int(v) * 1024 for k, v in re.findall(r"^(VmRSS|VmData):\s+(\d+) kB", text, re.M)}


def sample(t, saver, ticks):
    """Resource figures at this moment: the smallest of a few probes, so a
    tick caught half way does not count."""
    probes = [info for info in t.probes(h.SAVER_TITLE, PROBES) if all(key in info for key in COUNTS + MEMORY)]
    if not probes:
        return None
    figures = {key: min(int(p[key]) for p in probes) for key in COUNTS + MEMORY}
    figures.update(linux_memory(saver.process.pid))
    figures["ticks"] = ticks()
    figures["probe"] = probes[0]
    return figures


def describe(label, f):
    return ("%-8s tick %6d: GDI %d, USER %d, handles %d, private %.3f MiB, pagefile %.2f MiB, "
            "working set %.2f MiB, Linux RSS %.2f MiB, data %.2f MiB"
            % (label, f["ticks"], f["gdi"], f["user"], f["handles"], f["private"] / MIB, f["pagefile"] / MIB,
               f["working_set"] / MIB, f.get("VmRSS", 0) / MIB, f.get("VmData", 0) / MIB))


def note_sources(t, probe):
    """Says where each figure comes from, and which of the system's own
    calls answered with a stub's value."""
    t.results.note("GDI objects: %s%s" % (probe["gdi_source"], " (GetGuiResources(GR_GDIOBJECTS) is a stub here)"
                                          if probe["gdi_source"] != "GetGuiResources" else ""))
    if probe["user_source"] == "windows":
        t.results.note("USER objects: GetGuiResources(GR_USEROBJECTS) is a stub here (0, error %s); counting the "
                       "process's windows instead (top-level, children, message-only; menus, timers, hooks and "
                       "cursors are not seen, a cursor's bitmaps are, among the GDI objects)"
                       % probe["user_api_error"])
    else:
        t.results.note("USER objects: GetGuiResources(GR_USEROBJECTS)")
    if probe["handles_source"] == "system_handles":
        t.results.note("kernel handles: GetProcessHandleCount and NtQueryInformationProcess(ProcessHandleCount) "
                       "are stubs here (%s and %s); counting the process's entries of "
                       "NtQuerySystemInformation(SystemHandleInformation) instead"
                       % (probe["handles_api"], probe["handles_nt"]))
    else:
        t.results.note("kernel handles: GetProcessHandleCount")
    if probe["private_source"] == "committed_private":
        t.results.note("private bytes: no PrivateUsage for another process here (%s); summing its committed "
                       "private regions (VirtualQueryEx) instead" % probe["private_usage"])
    else:
        t.results.note("private bytes: PrivateUsage")


def wait_ticks(saver, ticks, target, deadline):
    while saver.alive() and time.monotonic() < deadline:
        if ticks() >= target:
            return True
        # Only what the trace gained since the last look is read, so a
        # short poll costs little and samples land near their tick.
        time.sleep(0.1)
    return False


def check_memory(t, samples, key, label):
    series = [s.get(key) for s in samples]
    # Too few samples, or one the figure is missing from, cannot show a
    # climb: that is a failed check, not a passed one.
    if len(series) < 3 or None in series:
        t.results.check("%s stays flat" % label, False,
                        "%d samples, %d of them without the figure: at least 3 complete ones are needed"
                        % (len(series), series.count(None)))
        return
    steps = [b - a for a, b in zip(series, series[1:])]
    # An interval grew when the figure never came back below where it had
    # been: the floor (the lowest figure from a sample on) rose. Wine's own
    # figures swing up and down by a MiB or so while the machine is busy; a
    # swing that comes back is no growth, a leak's climb raises the floor.
    floors = [min(series[i:]) for i in range(len(series))]
    growing = sum(1 for a, b in zip(floors, floors[1:]) if b - a >= STEP)
    # A short run has few intervals: fewer than half of them may grow, or
    # every interval growing would still pass.
    allowed = min(GROWING_INTERVALS_ALLOWED, (len(steps) - 1) // 2)
    t.results.check("%s stays flat" % label,
                    growing <= allowed and series[-1] - series[0] <= TOTAL_GROWTH_ALLOWED,
                    "%+.3f MiB in all; %d of %d intervals grew for good by %d KiB or more (%d allowed); steps (KiB) %s"
                    % ((series[-1] - series[0]) / MIB, growing, len(steps), STEP >> 10, allowed,
                       [d >> 10 for d in steps]))


def body(t):
    t.results.check("backdrop shows on the screen", t.start_backdrop())
    saver = t.start_saver("/s")
    if not t.results.check("the saver starts", t.wait_window(h.SAVER_TITLE, saver) is not None):
        return
    ticks = saver.ticks_so_far
    deadline = saver.started + WALL_LIMIT_S
    start = sample(t, saver, ticks)
    read = start is not None and all(start[key] > 0 for key in COUNTS + ("private",))
    if not t.results.check("the probe reads the process", read, "" if read else "%s" % (start and start["probe"])):
        return
    note_sources(t, start["probe"])
    t.results.note(describe("start", start))
    wait_ticks(saver, ticks, WARM_UP_TICKS, deadline)
    began = time.monotonic()
    samples = [sample(t, saver, ticks)]
    first_tick = samples[0]["ticks"]
    t.results.note(describe("warm", samples[0]))
    for target in range(SAMPLE_EVERY, TARGET_TICKS + 1, SAMPLE_EVERY):
        if not wait_ticks(saver, ticks, first_tick + target, deadline):
            break
        samples.append(sample(t, saver, ticks))
        t.results.note(describe("end" if target + SAMPLE_EVERY > TARGET_TICKS else "sample", samples[-1]))
    ran = time.monotonic() - began
    t.screenshot("after-soak")

    ran_ticks = samples[-1]["ticks"] - first_tick
    t.results.note("%d ticks in %.1f s: %.2f ms a tick" % (ran_ticks, ran, 1000.0 * ran / max(ran_ticks, 1)))
    t.results.check("it ran %d ticks (or, on a slow timer, at least half that in %d s)"
                    % (TARGET_TICKS, WALL_LIMIT_S),
                    ran_ticks >= TARGET_TICKS or (time.monotonic() >= deadline and ran_ticks >= TARGET_TICKS // 2),
                    "%d ticks" % ran_ticks)
    for key, label in (("gdi", "GDI objects"), ("user", "USER objects"), ("handles", "kernel handles")):
        series = [s[key] for s in samples]
        t.results.check("%s stay flat (never above %d + %d)" % (label, series[0], COUNT_SLACK[key]),
                        max(series) <= series[0] + COUNT_SLACK[key] and min(series) > 0,
                        "start %d, after warm-up %d, end %d; samples %s"
                        % (start[key], series[0], series[-1], series))
    first, last = samples[0]["private"], samples[-1]["private"]
    t.results.check("private bytes within %d %% from warm-up to the end" % round(PRIVATE_SLACK * 100),
                    len(samples) > 1 and abs(last - first) <= PRIVATE_SLACK * first,
                    "start %.3f MiB, after warm-up %.3f MiB, end %.3f MiB (%+.3f %%)"
                    % (start["private"] / MIB, first / MIB, last / MIB, 100.0 * (last - first) / max(first, 1)))
    check_memory(t, samples, "private", "private bytes")
    # Under Wine the pagefile figure is the Linux anonymous memory (RssAnon
    # and swap), which also sees what Wine's own Unix side allocates.
    check_memory(t, samples, "pagefile", "pagefile usage")
    check_memory(t, samples, "working_set", "working set")
    check_memory(t, samples, "VmData", "Linux data segment")

    # Timed to the saver's window going, what the user sees: after 13,000
    # traced ticks Wine's own end of the process (its trace flushed and
    # closed) is no part of the saver's.
    t.click(1)
    clicked = time.monotonic()
    gone = t.wait_until(lambda: not t.windows(h.SAVER_TITLE), timeout=3, every=0.01)
    gone_after = time.monotonic() - clicked
    code = saver.wait_exit(30)
    t.results.check("after the soak a click still ends it within one second",
                    code == 0 and gone and gone_after < 1.0,
                    "exit code %s, the window gone after %.2f s" % (code, gone_after))


if __name__ == "__main__":
    h.main("soak", body)
