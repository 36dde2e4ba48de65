"""Where the real Torvane.scr keeps its settings: in a program folder whose
name the system's code page cannot spell, the file beside the program is
read and written with the bytes a plain folder gets; where the program's
folder cannot be written, the file goes to the user's application data
folder (Torvane\\Torvane.ini there), which the saver and the dialog then
read; where neither can be written, the dialog says so and nothing is
written; a per-user file that disagrees with the one beside the program wins.

The saver shows which file it read by its motion: density 0 holds the
desktop still, any other drifts it. The dialog shows it by what OK writes
after one click on the down arrow (one more than it read)."""

import os
import shutil
import time

import harness as h
import test_settings_dialog as dialog

# Names the system's code page cannot spell: Japanese under 1252; under 932
# an accented letter and an emoji.
UNSPELLABLE = {"1252": "スクリーンセーバー設定", "932": "Café 🌀 설정"}


def stored(density):
    """A Torvane.ini as Wine writes it: it drops the value's leading blank,
    which Windows keeps (the value handed over is checked apart)."""
    return h.saver_ini(density)


class Places:
    """The folders of one test: a place for logs, the user's application
    data folder and the per-user file in it."""

    def __init__(self, t):
        self.t = t
        self.app_data = h.user_app_data()
        self.per_user_folder = os.path.join(self.app_data, "Torvane")
        self.per_user = os.path.join(self.per_user_folder, "Torvane.ini")
        self._logs = 0

    def logs(self):
        """A fresh folder for a start's trace, outside any folder the test
        makes unwritable."""
        self._logs += 1
        folder = os.path.join(self.t.work, "logs%02d" % self._logs)
        os.makedirs(folder)
        return folder

    def set_per_user(self, ini):
        shutil.rmtree(self.per_user_folder, ignore_errors=True)
        if ini is not None:
            os.makedirs(self.per_user_folder)
            with open(self.per_user, "wb") as f:
                f.write(ini)

    def dialog(self, folder, clicks=1):
        """Opens /c from the folder, clicks the down arrow, then OK; returns
        the dialog once its program has ended (or been stopped)."""
        d = dialog.Dialog(self.t, folder=folder, logs=self.logs())
        if d.client:
            d.click(dialog.DOWN_ARROW, clicks)
            d.click(dialog.OK)
        d.ended(5)
        d.saver.stop()
        return d

    def saver_motion(self, folder, name):
        """Runs /s from the folder over the desktop for two seconds, then
        takes the desktop away so that the screen shows only the saver's
        own picture; returns ("still" when it is the desktop exactly, as at
        density 0, "drifts" when more than a tenth of it moved, else what
        it showed) and the saver. Ends it with a click; the desktop comes
        back."""
        saver = self.t.start_saver("/s", folder=folder, logs=self.logs())
        window = self.t.wait_window(h.SAVER_TITLE, saver)
        time.sleep(2.0)  # the two seconds of drift are the observation
        desktop = self.t.backdrop_image
        self.t.stop_backdrop()
        shot = self.t.screenshot(name)
        moved = h.pixels_differing(shot, desktop)
        total = h.SCREEN_W * h.SCREEN_H
        if window is None:
            motion = "no saver window"
        elif moved == 0:
            motion = "still"
        elif moved > total // 10 and h.invented_colours(shot) == 0:
            motion = "drifts"
        else:
            motion = "%d of %d pixels moved, %d invented" % (moved, total, h.invented_colours(shot))
        self.t.click(1)
        saver.wait_exit(3.0)
        saver.stop()
        self.t.start_backdrop()
        return motion, saver


def key(t):
    return h.density_key_wide(t.codepage)


def beside(folder):
    return os.path.join(folder, "Torvane.ini")


def any_folder_name(t, places):
    """Beside the program, in a folder named as the code page cannot spell
    and, to compare the bytes with, in a plain one."""
    r = t.results
    name = UNSPELLABLE[t.codepage]
    try:
        spelt = name.encode("cp" + t.codepage) is not None
    except UnicodeEncodeError:
        spelt = False
    r.check("the folder name %s is one code page %s cannot spell" % (name, t.codepage), not spelt)
    written = {}
    for label, folder_name in (("plain", "plain"), ("unspellable", name)):
        folder = t.new_copy(h.saver_ini(" 7"), name=folder_name)
        d = places.dialog(folder)
        calls = d.write_calls()
        r.check("%s folder: the dialog reads 7 and OK writes \" 8\" beside the program" % label,
                [(c.text(0), c.text(1), c.text(2), c.text(3)) for c in calls]
                == [("Section", key(t), " 8", h.windows_path(beside(folder)))],
                repr(calls))
        written[label] = h.read_file(beside(folder))
        r.check("%s folder: the file holds the density 8, byte for byte" % label,
                written[label] == stored("8"), repr(written[label]))
    r.check("the file in the unspellable folder is the plain folder's, byte for byte",
            written["plain"] == written["unspellable"])
    r.check("no per-user file is made", not os.path.exists(places.per_user_folder))

    folder = t.new_copy(h.saver_ini("0"), name=name + " 0")
    motion, saver = places.saver_motion(folder, "unspellable-density-0")
    reads = [c for c in saver.relay().named("GetPrivateProfileStringW")
             if c.text(1) == key(t) and c.text(5) == h.windows_path(beside(folder))]
    r.check("unspellable folder: the saver reads the density from Torvane.ini beside it", bool(reads),
            repr(saver.relay().named("GetPrivateProfileStringW")))
    r.check("unspellable folder: the saver runs at the stored density 0 (the desktop holds still)",
            motion == "still", motion)


def unwritable_program_folder(t, places):
    """The program's folder refuses every write, its file holding density 0:
    the settings move to the per-user file."""
    r = t.results
    places.set_per_user(None)
    folder = t.new_copy(h.saver_ini("0"))
    before = h.read_file(beside(folder))
    with h.read_only(folder) as refused:
        r.check("the program folder could be made read-only", refused)
        if not refused:
            return
        # 0 shows as the spinner's lowest value, 1; four clicks give 5.
        d = places.dialog(folder, clicks=4)
        calls = d.write_calls()
        relay = d.saver.relay()
        r.check("first OK: the write beside the program fails, then the per-user file takes \" 5\"",
                [(c.text(2), c.text(3), c.retval) for c in calls][:1] == [(" 5", h.windows_path(beside(folder)), 0)]
                and len(calls) == 2 and calls[1].text(2) == " 5"
                and calls[1].text(3).lower().endswith("\\appdata\\roaming\\torvane\\torvane.ini")
                and calls[1].retval not in (None, 0), repr(calls))
        r.check("... without a message box, and the dialog ends as usual",
                not relay.named("MessageBoxW") and d.saver.exit_code == 0,
                "%r, exit %s" % (relay.named("MessageBoxW"), d.saver.exit_code))
        r.check("... the per-user file holds 5", h.read_file(places.per_user) == stored("5"),
                repr(h.read_file(places.per_user)))
        r.check("... and the file beside the program is as it was", h.read_file(beside(folder)) == before)

        motion, saver = places.saver_motion(folder, "unwritable-after-first-ok")
        r.check("the saver then runs at the per-user density 5 (drifts), not the 0 beside it", motion == "drifts",
                motion)
        reads = [c for c in saver.relay().named("GetPrivateProfileStringW")
                 if c.text(1) == key(t) and c.text(5).lower().endswith("\\roaming\\torvane\\torvane.ini")]
        r.check("... reading the per-user file", bool(reads))

        d = places.dialog(folder)
        calls = d.write_calls()
        r.check("second OK: the dialog read 5 and writes \" 6\" to the per-user file only",
                len(calls) == 1 and calls[0].text(2) == " 6"
                and calls[0].text(3).lower().endswith("\\appdata\\roaming\\torvane\\torvane.ini"), repr(calls))
        r.check("... which holds 6", h.read_file(places.per_user) == stored("6"), repr(h.read_file(places.per_user)))

        places.set_per_user(None)
        listing = sorted(os.listdir(places.app_data))
        with h.read_only(places.app_data) as refused_too:
            r.check("the application data folder could be made read-only as well", refused_too)
            if refused_too:
                neither_place(t, places, folder, before, listing)


def neither_place(t, places, folder, before, listing):
    r = t.results
    d = dialog.Dialog(t, folder=folder, logs=places.logs())
    try:
        if not d.client:
            r.check("the dialog opened", False)
            return
        d.click(dialog.DOWN_ARROW, 2)
        d.click(dialog.OK)
        message = t.wait_window("Torvane", d.saver, timeout=5)
        if message:
            # Its button is clicked below: it has to be drawn first.
            t.screenshot_message_box(message, "neither-place-message")
        r.check("neither folder writable: OK shows the message box \"Torvane\"", message is not None)
        boxes = d.saver.relay().named("MessageBoxW")
        r.check("... saying the setting could not be saved",
                [c.text(1) for c in boxes] == ["設定を保存できませんでした。"], repr(boxes))
        box = t.geometry(message) if message else None
        if box:
            t.click(1, box[0] + box[2] // 2, box[1] + box[3] - 22)  # its one button, OK
        code = d.ended(5)
        r.check("... then the dialog closes as usual", code == 0, "exit code %s" % code)
    finally:
        d.saver.stop()
    r.check("... and nothing is written anywhere: the file beside the program as it was, "
            "the application data folder as it was",
            h.read_file(beside(folder)) == before and sorted(os.listdir(places.app_data)) == listing,
            repr(sorted(os.listdir(places.app_data))))


def disagreeing_files(t, places):
    r = t.results
    folder = t.new_copy(h.saver_ini(" 7"))
    before = h.read_file(beside(folder))
    places.set_per_user(h.saver_ini(" 2"))
    d = places.dialog(folder)
    calls = d.write_calls()
    r.check("per-user 2, beside 7: the dialog reads 2 and writes \" 3\" to the per-user file",
            len(calls) == 1 and calls[0].text(2) == " 3"
            and calls[0].text(3).lower().endswith("\\appdata\\roaming\\torvane\\torvane.ini"), repr(calls))
    r.check("... which holds 3, the file beside the program left alone",
            h.read_file(places.per_user) == stored("3") and h.read_file(beside(folder)) == before)

    places.set_per_user(h.saver_ini("0"))
    motion, _ = places.saver_motion(folder, "per-user-0-beside-7")
    r.check("per-user 0, beside 7: the saver runs at 0 (the desktop holds still)", motion == "still", motion)


def body(t):
    places = Places(t)
    t.results.check("the user's application data folder is in the prefix", os.path.isdir(places.app_data),
                    places.app_data)
    if not t.start_backdrop():
        t.results.check("the coordinate desktop shows", False)
        return
    try:
        any_folder_name(t, places)
        unwritable_program_folder(t, places)
        disagreeing_files(t, places)
    finally:
        places.set_per_user(None)


if __name__ == "__main__":
    h.main("settings_places", body)
