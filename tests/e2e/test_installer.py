"""The Windows Installer package as an administrator and a user meet it, in
one prefix: an older version (the same program under another version, made
by the package step) installed silently and then the build's package over
it (one entry, the new file in system32); the entry's name, version,
publisher, links, size and icon where Wine keeps them; the installed
Torvane.scr run with /s and /c; the same package again, which repairs:
it brings back the deleted program; a repair asked for on the command line
(what /f means), which the package's own repair leaves as asked; the older
version refused over the newer,
silently and with its Japanese message; the uninstall, which takes the file
and the entry and leaves the user's settings file. Under both code pages:
the package's texts are in code page 932 whatever the system's."""

import os
import re
import subprocess
import sys
import time

import harness as h
import package_step
import test_package
import test_settings_dialog as dialog

sys.path.insert(0, os.path.join(test_package.SOURCE_DIR, "tools"))
import msi_package  # noqa: E402

UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PRODUCTS = r"HKCR\Installer\Products"
# Wine's title for the message box of a failed installation.
INSTALL_FAILED_TITLE = "Install Failed"


def read_reg(t, key):
    """The keys and values under key, from Wine's own export (a .reg file in
    UTF-16): {key path: {value name: text or number}}; strings and DWORDs
    only, the rest as their raw text."""
    out = os.path.join(t.work, "export.reg")
    if os.path.exists(out):
        os.remove(out)
    subprocess.run(["wine", "reg", "export", key, h.windows_path(out), "/y"], capture_output=True)
    if not os.path.exists(out):
        return {}
    with open(out, "rb") as f:
        text = f.read().decode("utf-16").replace("\\\r\n  ", "")
    keys, current = {}, None
    for line in text.splitlines():
        if line.startswith("[") and line.endswith("]"):
            current = keys.setdefault(line[1:-1], {})
            continue
        m = re.match(r'^"((?:[^"\\]|\\.)*)"=(.*)$', line)
        if m and current is not None:
            name, raw = m.group(1), m.group(2)
            if raw.startswith('"'):
                value = re.sub(r'\\(.)', r'\1', raw[1:-1])
            elif raw.startswith("dword:"):
                value = int(raw[6:], 16)
            else:
                value = raw
            current[name] = value
    return keys


def entries(t):
    """The installed programs' entries that are Torvane's: {key name: values}."""
    return {path.rsplit("\\", 1)[1]: values for path, values in read_reg(t, UNINSTALL).items()
            if values.get("DisplayName") == msi_package.PRODUCT_NAME}


def packed(code):
    """A product code as the installer's own keys spell it."""
    hexes = code.replace("-", "")
    swap = lambda s: s[::-1]
    return swap(hexes[0:8]) + swap(hexes[8:12]) + swap(hexes[12:16]) + "".join(
        swap(hexes[i:i + 2]) for i in range(16, 32, 2))


def product_key(t, product):
    """The installer's own key of the product under HKCR\\Installer\\Products
    (where Wine keeps the icon), or None."""
    for path, values in read_reg(t, PRODUCTS).items():
        if path.upper().endswith("\\" + packed(product)):
            return values
    return None


class Installer:
    """msiexec, timed."""

    def __init__(self):
        self.times = []

    def msiexec(self, *args, log=None):
        """Runs msiexec to its end; returns its exit code. With log (a file
        name), Wine's verbose log of the run goes there."""
        if log is not None:
            args += ("/l*v", h.windows_path(log))
        start = time.monotonic()
        done = subprocess.run(["wine", "msiexec"] + list(args), capture_output=True, timeout=120)
        self.times.append(time.monotonic() - start)
        return done.returncode


def logged_properties(log):
    """The properties as a run ended with them, from the list at the end of
    Wine's verbose log: {name: value}; {} without a log."""
    if not os.path.exists(log):
        return {}
    with open(log, "rb") as f:
        text = f.read().decode("utf-8", "replace")
    return dict(re.findall(r"^Property\(S\): (\w+) = (.*?)\r?$", text, re.M))


def body(t):
    r = t.results
    version = test_package.project_version(t.build_dir)
    older = package_step.older_version(version)
    publisher = package_step.option(t.build_dir, "--publisher")
    address = package_step.option(t.build_dir, "--address")
    wxs = package_step.option(t.build_dir, "--wxs")
    current_msi = os.path.join(t.build_dir, msi_package.msi_name(version))
    system32 = os.path.join(os.environ["WINEPREFIX"], "drive_c", "windows", "system32")
    installed = os.path.join(system32, "Torvane.scr")
    built = h.read_file(t.scr)
    logs = os.path.join(t.work, "logs")
    os.makedirs(logs)

    # The older package: the same program with a mark at its end, so that
    # the files tell which package put them there.
    folder = os.path.join(t.work, "older")
    os.makedirs(folder)
    older_scr = os.path.join(folder, "Torvane.scr")
    with open(older_scr, "wb") as f:
        f.write(built + b"older build")
    start = time.monotonic()
    made = package_step.run(t.build_dir, folder, version=older, scr=older_scr)
    r.note("the package step for %s took %.2f s" % (older, time.monotonic() - start))
    older_msi = os.path.join(folder, msi_package.msi_name(older))
    if not r.check("the package step makes an older version's package", made.returncode == 0
                   and os.path.exists(older_msi), made.stderr[-500:]):
        return

    m = Installer()
    code = m.msiexec("/i", h.windows_path(older_msi), "/qn")
    r.check("%s installs silently (exit 0), its Torvane.scr into system32" % older,
            code == 0 and h.read_file(installed) == built + b"older build", "exit code %s" % code)
    upgrade_log = os.path.join(logs, "upgrade.log")
    code = m.msiexec("/i", h.windows_path(current_msi), "/qn", log=upgrade_log)
    found = entries(t)
    r.check("%s installs over it silently: exit 0, the new Torvane.scr in system32, one entry" % version,
            code == 0 and h.read_file(installed) == built and len(found) == 1,
            "exit code %s, entries %s" % (code, sorted(found)))
    check_entry(t, found, version, publisher, address, wxs)

    run_installed(t, system32, logs)

    check_repair(t, m, current_msi, installed, built, upgrade_log)

    check_downgrade(t, m, older_msi, older, version, installed, built)

    settings = os.path.join(h.user_app_data(), "Torvane", "Torvane.ini")
    kept = h.read_file(settings)
    uninstall_log = os.path.join(logs, "uninstall.log")
    code = m.msiexec("/x", h.windows_path(current_msi), "/qn", log=uninstall_log)
    product = msi_package.codes(wxs, version)[0]
    r.check("the uninstall (exit 0) removes Torvane.scr, the entry and the installer's product key",
            code == 0 and not os.path.exists(installed) and not entries(t)
            and product_key(t, product) is None, "exit code %s" % code)
    r.check("it leaves the user's %APPDATA%\\Torvane\\Torvane.ini as it was",
            kept is not None and h.read_file(settings) == kept)
    logged = {name: logged_properties(log) for name, log in (("upgrade", upgrade_log),
                                                              ("uninstall", uninstall_log))}
    r.check("neither the upgrade nor the uninstall (REMOVE=ALL) is made a repair: no REINSTALL in their logs",
            all(values and "REINSTALL" not in values for values in logged.values())
            and logged["uninstall"].get("REMOVE") == "ALL",
            "%s" % {name: (values.get("REINSTALL"), values.get("REMOVE")) for name, values in logged.items()})
    r.note("msiexec took %s s" % ", ".join("%.2f" % s for s in m.times))


def check_entry(t, found, version, publisher, address, wxs):
    """The entry as the installed programs' list shows it, and the icon."""
    r = t.results
    product = msi_package.codes(wxs, version)[0]
    values = found.get("{%s}" % product, {})
    r.note("entry {%s}: %s" % (product, ", ".join("%s=%r" % item for item in sorted(values.items())
                                                   if not item[0].endswith("String") and item[0] != "ModifyPath")))
    size_kb = (os.path.getsize(t.scr) + 1023) // 1024
    expected = {"DisplayName": msi_package.PRODUCT_NAME, "DisplayVersion": version, "Publisher": publisher,
                "HelpLink": address, "URLInfoAbout": address, "NoModify": 1, "Language": 1041,
                "Size": str(size_kb)}
    wrong = {k: values.get(k) for k, v in expected.items() if values.get(k) != v}
    r.check("the entry is the version's product code with name, version, publisher, links, size and language",
            values and not wrong, "differs: %s" % wrong)
    r.check("the entry's uninstall command removes this product",
            values.get("UninstallString", "").startswith("hex(2):") and "{%s}" % product in hex2_text(
                values.get("UninstallString", "")), values.get("UninstallString", "")[:60])
    icon = (product_key(t, product) or {}).get("ProductIcon", "")
    unix_icon = os.path.join(os.environ["WINEPREFIX"], "drive_c", *icon.split("\\")[1:]) if icon else ""
    with open(os.path.join(test_package.SOURCE_DIR, "resources", "torvane.ico"), "rb") as f:
        r.check("the product's icon (ProductIcon, where Wine keeps it) is Torvane's icon",
                bool(icon) and h.read_file(unix_icon) == f.read(), "%s, %s" % (icon, unix_icon))


def hex2_text(raw):
    """The text of a REG_EXPAND_SZ value as reg export writes it."""
    data = bytes(int(b, 16) for b in raw[len("hex(2):"):].replace("\\", "").split(",") if b.strip())
    return data.decode("utf-16-le").rstrip("\0")


def run_installed(t, system32, logs):
    """The installed copy as the display settings start it: /s covers the
    screen and ends at one click; /c opens the settings dialog, which reads
    the user's settings file, and Cancel closes it."""
    r = t.results
    test_package.run_unpacked(t, system32, logs=logs, what="the installed Torvane.scr")
    settings = os.path.join(h.user_app_data(), "Torvane")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "Torvane.ini"), "wb") as f:
        f.write(h.saver_ini(" 5"))
    d = dialog.Dialog(t, folder=system32, logs=logs)
    shown = r.check("the installed Torvane.scr /c opens its settings dialog", d.window is not None and d.client)
    if shown:
        t.screenshot("installed-settings")
        d.click(dialog.CANCEL)
    code = d.ended()
    reads = d.saver.relay().mentions("AppData\\Roaming\\Torvane\\Torvane.ini")
    r.check("it reads %APPDATA%\\Torvane\\Torvane.ini, and Cancel ends it with exit status 0",
            shown and code == 0 and bool(reads), "exit code %s, %d calls naming the file" % (code, len(reads)))
    d.saver.stop()


def check_repair(t, m, msi, installed, built, upgrade_log):
    """The same package again repairs the installed product: the plain
    command an administrator runs, with nothing asked for, brings back a
    deleted Torvane.scr. Wine's msiexec would bring it back even without
    REINSTALL, which Windows' needs, so its log shows that the package sets
    it. A repair asked for on the command line keeps the mode it asked for
    (Wine fails /fa; these properties are what it means)."""
    r = t.results
    logs = os.path.dirname(upgrade_log)
    again_log = os.path.join(logs, "again.log")
    code = m.msiexec("/i", h.windows_path(msi), "/qn", log=again_log)
    r.check("the same package again: exit 0, one entry, the file as it was",
            code == 0 and len(entries(t)) == 1 and h.read_file(installed) == built, "exit code %s" % code)
    values = logged_properties(again_log)
    r.check("it reinstalls the installed product: REINSTALL=ALL, REINSTALLMODE=emus (Wine's log)",
            values.get("REINSTALL") == "ALL" and values.get("REINSTALLMODE") == "emus",
            "REINSTALL=%r REINSTALLMODE=%r" % (values.get("REINSTALL"), values.get("REINSTALLMODE")))

    os.remove(installed)
    code = m.msiexec("/i", h.windows_path(msi), "/qn")
    r.check("after Torvane.scr was deleted, the same package again (/i, /qn, nothing else) brings it back",
            code == 0 and h.read_file(installed) == built and len(entries(t)) == 1, "exit code %s" % code)

    os.remove(installed)
    asked_log = os.path.join(logs, "asked.log")
    code = m.msiexec("/i", h.windows_path(msi), "REINSTALL=ALL", "REINSTALLMODE=vamus", "/qn", log=asked_log)
    mode = logged_properties(asked_log).get("REINSTALLMODE")
    r.check("a repair asked for (REINSTALL=ALL REINSTALLMODE=vamus) brings it back too, in the mode it asked for",
            code == 0 and h.read_file(installed) == built and mode == "vamus",
            "exit code %s, REINSTALLMODE=%r" % (code, mode))


def check_downgrade(t, m, older_msi, older, version, installed, built):
    """The older package over the newer: refused silently with an exit
    code, and interactively with its message, in Japanese."""
    r = t.results
    code = m.msiexec("/i", h.windows_path(older_msi), "/qn")
    r.note("the older package over the newer under /qn: exit code %s" % code)
    r.check("%s over %s is refused under /qn (non-zero exit), %s stays" % (older, version, version),
            code != 0 and h.read_file(installed) == built and len(entries(t)) == 1
            and list(entries(t).values())[0].get("DisplayVersion") == version, "exit code %s" % code)

    process = subprocess.Popen(["wine", "msiexec", "/i", h.windows_path(older_msi)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    box = t.wait_window(INSTALL_FAILED_TITLE, timeout=30)
    texts = []
    if box is not None:
        t.screenshot_message_box(box, "downgrade-refused")
        out = t.helper("window_texts.exe", INSTALL_FAILED_TITLE).replace("\r\n", "\n")
        texts = re.findall(r"^window class=Static text=(.*)$", out, re.M)
        t.xdotool("key", "Return")
    try:
        code = process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        code = None
    message = msi_package.DOWNGRADE_MESSAGE.replace("[ProductVersion]", older)
    r.check("interactively it says so in Japanese, naming its own version", message in texts, "%s" % texts)
    r.check("and ends with the same exit code when the message is answered, %s still installed" % version,
            code not in (0, None) and h.read_file(installed) == built, "exit code %s" % code)


if __name__ == "__main__":
    h.main("installer", body)
