"""No DLL beside Torvane.scr is ever loaded: a DLL that records its own load
is planted beside a copy of the saver under every name that the program, or
the system DLLs for it, load in any mode (dll_planting.txt), all names at
once in one folder per mode, and Wine is told to search as Windows does
(WINEDLLOVERRIDES=NAME=n,b; by default it prefers its builtin copies).
Wine's loader trace (+loaddll) names each DLL a process loads and from
where. /c is also asked for an accessible object, so that the load of
oleacc.dll is exercised. A load the trace shows of a DLL that is neither on
the list nor a known DLL fails too, so the list keeps up with the program.

Wine's own DLLs load some names before any program code runs, which
Windows' do not (Wine's user32 imports version.dll): a control program that
restricts its DLL search first and only shows a window tells those apart,
and they are left out, as the output says."""
# code pages: 1252

import ntpath
import os
import re
import shutil
import subprocess
import time

import harness as h

HERE = os.path.dirname(os.path.abspath(__file__))
KNOWN_DLLS = os.path.join(HERE, "..", "..", "tools", "known-dlls.txt")
PLANTED_LIST = os.path.join(HERE, "dll_planting.txt")
# WINEDEBUG=+pid puts the process before each line: PID:TID:trace:...
LOADED = re.compile(r'^([0-9a-f]{4}):[0-9a-f]{4}:trace:loaddll:\w+ Loaded L"(.*?)" at [0-9A-Fa-f]+: (\w+)')


def read_names(path):
    with open(path, encoding="utf-8") as f:
        return [line.split()[0].lower() for line in f if line.strip() and not line.startswith("#")]


def loads(trace, program):
    """(path, native or builtin) of every DLL the process that loaded
    program loaded, in order; the program's own image left out."""
    by_process = {}
    with open(trace, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LOADED.match(line)
            if m:
                path = m.group(2).replace("\\\\", "\\")
                by_process.setdefault(m.group(1), []).append((path, m.group(3)))
    for listed in by_process.values():
        if any(ntpath.basename(path).lower() == program.lower() for path, _ in listed):
            return [(path, kind) for path, kind in listed
                    if ntpath.basename(path).lower() != program.lower()]
    return []


class Planting:
    def __init__(self, t, names):
        self.t, self.names = t, names
        self.planted = os.path.join(t.build_dir, "e2e-helpers", "planted.dll")

    def folder(self, name, program):
        """A fresh folder with program copied in and every name planted."""
        folder = os.path.join(self.t.work, name)
        os.makedirs(folder)
        shutil.copy(program, folder)
        for dll in self.names:
            shutil.copy(self.planted, os.path.join(folder, dll))
        return folder

    def env(self):
        stems = [dll[:-4] if dll.endswith(".dll") else dll for dll in self.names]
        overrides = os.environ.get("WINEDLLOVERRIDES", "")
        return dict(os.environ, WINEDEBUG="+loaddll,+pid",
                    WINEDLLOVERRIDES=";".join(filter(None, [overrides, ",".join(stems) + "=n,b"])))

    @staticmethod
    def from_folder(listed, folder):
        """The names of the DLLs in listed that came from folder, by the
        trace, as "name (native)"."""
        where = h.windows_path(folder).lower().rstrip("\\") + "\\"
        return sorted("%s (%s)" % (ntpath.basename(p).lower(), kind) for p, kind in listed
                      if p.lower().startswith(where))

    @staticmethod
    def records(folder):
        """{planted name: names of the programs that loaded it}, from the
        planted DLLs' own records."""
        found = {}
        for entry in os.listdir(folder):
            if entry.endswith(".loaded"):
                with open(os.path.join(folder, entry), "rb") as f:
                    lines = f.read().decode("utf-16-le", "replace").splitlines()
                found[entry[:-len(".loaded")]] = sorted({ntpath.basename(p).lower() for p in lines})
        return found

    def markers(self, folder, program):
        """The planted names that program recorded loading."""
        return sorted(name for name, programs in self.records(folder).items() if program.lower() in programs)


def run_control(t, plant):
    """The names Wine itself takes from a program's folder, whatever the
    program does."""
    folder = plant.folder("control", os.path.join(t.helpers, "dll_control.exe"))
    trace = os.path.join(t.artifacts, "control.loaddll.txt")
    with open(trace, "wb") as err:
        subprocess.run(["wine", os.path.join(folder, "dll_control.exe"), "show"], cwd=folder,
                       env=plant.env(), stdout=subprocess.DEVNULL, stderr=err, timeout=60)
    listed = loads(trace, "dll_control.exe")
    t.results.check("the control program ran (its trace shows its loads)", bool(listed),
                    "%d DLLs" % len(listed))
    wine_own = {n.split()[0] for n in plant.from_folder(listed, folder)} | set(plant.markers(folder, "dll_control.exe"))
    t.results.note("Wine's own DLLs load %s from a program's folder even when its first call "
                   "restricts the search to the system folder: left out of the planting"
                   % (", ".join(sorted(wine_own)) or "nothing"))
    return wine_own


def run_mode(t, plant, label, args):
    """One start of the saver in a folder full of planted DLLs; returns
    what the trace shows it loaded."""
    folder = plant.folder("mode-" + re.sub(r"\W+", "", label or "none"), t.scr)
    scr = os.path.join(folder, "Torvane.scr")
    trace = os.path.join(t.artifacts, "%s.loaddll.txt" % (re.sub(r"\W+", "", label) or "none"))
    env = plant.env()
    err = open(trace, "wb")
    started = time.monotonic()
    ended_by = ""
    if args and args[0] == "/p":
        # The display settings' part: a host window owns the area.
        host = subprocess.run(["wine", os.path.join(t.helpers, "preview_host.exe"), h.windows_path(scr),
                               "152", "112", "--destroy-after", "1500"], cwd=t.work, env=env,
                              stdout=subprocess.PIPE, stderr=err, timeout=60)
        report = h.HostReport(host.stdout.decode("utf-8", "replace"), None, folder)
        t.results.check("%s: the preview showed in the host's area and ended with it" % label,
                        report.ever_had_children() and report.exit_code == 0,
                        "exit code %s" % report.exit_code)
    else:
        process = subprocess.Popen(["wine", scr] + args, cwd=folder, env=env,
                                   stdout=subprocess.DEVNULL, stderr=err)
        if args == ["/c"]:
            asked = subprocess.run(["wine", os.path.join(t.helpers, "dll_control.exe"), "ask", h.SETTINGS_TITLE],
                                   cwd=t.work, stdout=subprocess.PIPE, timeout=60).stdout.decode()
            t.results.check("/c: the dialog answers for its accessible object", "hr=0x00000000" in asked,
                            asked.strip())
            ended_by = "WM_CLOSE"
        elif args != ["/a"]:
            shown = h.Harness.wait_until(lambda: t.windows(h.SAVER_TITLE, visible=True), timeout=30)
            t.results.check("%s: the saver's window showed" % label, bool(shown))
            time.sleep(1.0)  # a few ticks
            t.click(1)
            ended_by = "a click"
        try:
            code = process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            process.kill()
            code = process.wait()
        t.results.check("%s: the program ran and ended%s" % (label, " at " + ended_by if ended_by else ""),
                        code == 0, "exit code %s" % code)
    err.close()
    t.results.note("%s: %.1f s" % (label, time.monotonic() - started))
    return folder, loads(trace, "Torvane.scr")


def body(t):
    # Wine's desktop process ends with the last program and starts again
    # with the next, from that program's folder and with its overrides: a
    # window held open from the start keeps it.
    holder_done = os.path.join(t.work, "holder.done")
    holder = t.start_helper("titled_window.exe", "dll planting desktop holder", "--until",
                            h.windows_path(holder_done))
    try:
        planting(t)
    finally:
        open(holder_done, "w").close()
        holder.wait(timeout=30)


def planting(t):
    known = set(read_names(KNOWN_DLLS))
    listed = read_names(PLANTED_LIST)
    plant = Planting(t, listed)
    wine_own = run_control(t, plant)
    plant = Planting(t, [n for n in listed if n not in wine_own])
    t.results.note("planted in every mode: %s" % ", ".join(plant.names))
    for label, args in [("/s", ["/s"]), ("/c", ["/c"]), ("/p", ["/p"]), ("(no switch)", []), ("/a", ["/a"])]:
        folder, loaded = run_mode(t, plant, label, args)
        t.results.check("%s: the trace shows the program's loads" % label, bool(loaded),
                        "%d DLLs" % len(loaded))
        came = plant.from_folder(loaded, folder)
        recorded = plant.markers(folder, "torvane.scr")
        t.results.check("%s: no DLL from the program's folder" % label, not came and not recorded,
                        "by the trace: %s; by the planted DLLs' own record: %s"
                        % (", ".join(came) or "none", ", ".join(recorded) or "none"))
        # Wine starts its own helper processes (the desktop, services) from
        # the program with its environment and folder: not the program's doing.
        others = {name: [p for p in programs if p != "torvane.scr"]
                  for name, programs in plant.records(folder).items()}
        others = {name: programs for name, programs in others.items() if programs}
        if others:
            t.results.note("%s: Wine's own processes loaded from the folder: %s" % (label, others))
        names = sorted({ntpath.basename(p).lower() for p, _ in loaded})
        unlisted = [n for n in names if n not in known and n not in listed]
        t.results.check("%s: every DLL loaded is a known DLL or on the planting list" % label, not unlisted,
                        "not on either: %s" % (", ".join(unlisted) or "none"))
        t.results.note("%s loaded, not known DLLs: %s" % (label, ", ".join(n for n in names if n not in known)))


if __name__ == "__main__":
    h.main("dll_planting", body)
