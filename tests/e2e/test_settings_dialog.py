"""The settings dialog of the real Torvane.scr, started with /c and worked as
a user would: its window and background, the spinner's arrows, OK, Cancel
and the close box, what reaches the settings file, the live sample, the
buttons' faces and the keyboard focus, and the dialog worked with the
keyboard alone. Where the file is kept in other
folders: test_settings_places.py."""

import os
import time

from PIL import Image

import harness as h

# Added to the harness's relay list for this test.
EXTRA_RELAY = ["user32.DrawAnimatedRects", "user32.GetCursorPos", "shell32.ShellExecuteW"]

# Client-area points (pixels) of the controls as designed.
DOWN_ARROW = (154, 296)
UP_ARROW = (154, 281)
OK = (300, 320)
CANCEL = (300, 288)
DISPLAY = (24, 24, 320, 240)
LBL_DEN = (170, 277, 191, 296)
OK_FACE = (256, 308, 345, 333)
CANCEL_FACE = (256, 276, 345, 301)
LOAD_POINTER = (700, 20)


class Dialog:
    """One /c start, found on the screen."""

    def __init__(self, t, ini=None, folder_hook=None, saver=None, **start):
        """start: more options of Harness.start_saver (folder, logs); saver:
        a settings start already made, to find instead of starting one."""
        self.t = t
        if saver is None:
            t.xdotool("mousemove", *LOAD_POINTER)
            saver = t.start_saver("/c", ini=ini, **start)
        self.saver = saver
        if folder_hook:
            folder_hook(self.saver.folder)
        self.window = t.wait_window(h.SETTINGS_TITLE, self.saver)
        self.outer = t.geometry(self.window) if self.window else None
        self.client = None
        if self.outer:
            self.client = self.find_client(t.screenshot_when(lambda shot: self.find_client(shot) is not None))
        if self.client:
            t.screenshot_when(self.drawn)

    def find_client(self, shot):
        """The client area's origin: the first dark-blue row and column of
        the gradient inside the window's frame."""
        x0, y0, w, hgt = self.outer
        top = next((y for y in range(y0, y0 + hgt) if shot.getpixel((x0 + w // 2, y)) == (0, 0, 30)), None)
        if top is None:
            return None
        left = next((x for x in range(x0, x0 + w) if shot.getpixel((x, top)) == (0, 0, 30)), None)
        return (left, top) if left is not None else None

    def drawn(self, shot):
        """Whether the value label, the sample and both buttons are on the
        gradient yet: the form paints the label after the gradient, and the
        sample and the buttons are windows of their own that paint after it.
        The gradient is one colour along a row, none of these is."""
        x, y, w, hgt = DISPLAY
        for box in (LBL_DEN, (x, y, x + w, y + hgt), OK_FACE, CANCEL_FACE):
            area = self.crop(shot, box)
            if all(len(set(area.crop((0, row, area.size[0], row + 1)).getdata())) == 1 for row in range(area.size[1])):
                return False
        return True

    def at(self, point):
        return self.client[0] + point[0], self.client[1] + point[1]

    def click(self, point, times=1):
        """Clicks times at point. A click on an arrow is done when the value
        label shows the step (a click lost to a busy machine would otherwise
        look like a wrong count); the callers of the others wait for the
        end or the message box that follows."""
        arrow = point in (DOWN_ARROW, UP_ARROW)
        for _ in range(times):
            value = self.crop(self.t.screenshot(), LBL_DEN) if arrow else None
            self.t.xdotool("mousemove", *self.at(point))
            self.t.xdotool("click", 1)
            if arrow:
                self.t.screenshot_when(lambda shot: h.pixels_differing(self.crop(shot, LBL_DEN), value) > 0)

    def crop(self, shot, box):
        left, top = self.client
        return shot.crop((left + box[0], top + box[1], left + box[2], top + box[3]))

    def sample(self, shot):
        x, y, w, hgt = DISPLAY
        return self.crop(shot, (x, y, x + w, y + hgt))

    def ended(self, timeout=3.0):
        return self.saver.wait_exit(timeout)

    def writes(self):
        """The section, key and value handed to WritePrivateProfileStringW
        under the density's key."""
        return [(c.text(0), c.text(1), c.text(2)) for c in self.write_calls()]

    def write_calls(self):
        key = h.density_key_wide(self.t.codepage)
        return [c for c in self.saver.relay().named("WritePrivateProfileStringW") if c.text(1) == key]


def ini_value(folder):
    return h.read_file(os.path.join(folder, "Torvane.ini"))


def window_and_background(t):
    d = Dialog(t)
    r = t.results
    r.check("/c shows one window titled %s" % h.SETTINGS_TITLE,
            d.window is not None and len(t.windows(h.SETTINGS_TITLE)) == 1)
    r.check("outer rectangle 376 x 384 at (324, 128)", d.outer == (324, 128, 376, 384), "geometry %s" % (d.outer,))
    if not d.client:
        r.check("client area found by its gradient", False)
        d.saver.stop()
        return
    shot = t.screenshot("dialog")
    x0, y0, w, hgt = d.outer
    right = x0 + w - (d.client[0] - x0) - 1          # the frame is as wide on both sides
    bottom = y0 + hgt - (d.client[0] - x0) - 1
    middle = d.client[1] + (bottom - d.client[1] + 1) // 2
    edges = {name: shot.getpixel(p) for name, p in (
        ("row 0 left", (d.client[0], d.client[1])), ("row 0 right", (right, d.client[1])),
        ("middle left", (d.client[0], middle)), ("middle right", (right, middle)))}
    r.check("client row 0 is (0, 0, 30) at both edges",
            edges["row 0 left"] == edges["row 0 right"] == (0, 0, 30), repr(edges))
    r.check("the middle row is (220, 220, 250) at both edges",
            edges["middle left"] == edges["middle right"] == (220, 220, 250), repr(edges))
    sample = Image.open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources",
                                     "sample.bmp")).convert("RGB")
    r.check("until the mouse moves over it the sample shows the picture unshifted",
            h.pixels_differing(d.sample(shot), sample) == 0)

    # The pointer on the box's top-left pixel: the picture's top-left
    # quarter fills the box's bottom-right quarter.
    t.xdotool("mousemove", *d.at(DISPLAY[:2]))

    def quarter_moved(shot):
        moved = d.sample(shot)
        return h.pixels_differing(moved.crop((160, 120, 320, 240)), sample.crop((0, 0, 160, 120))) == 0

    shifted = d.sample(t.screenshot_when(quarter_moved, "sample-top-left"))
    r.check("mouse on the sample's top-left pixel: top-left quarter in the bottom-right quarter",
            h.pixels_differing(shifted.crop((160, 120, 320, 240)), sample.crop((0, 0, 160, 120))) == 0)
    r.check("... and the rest keeps the first frame",
            h.pixels_differing(shifted.crop((0, 0, 320, 120)), sample.crop((0, 0, 320, 120))) == 0)

    # The spinner changes nothing in the sample.
    t.xdotool("mousemove", *d.at((DISPLAY[0] + 250, DISPLAY[1] + 40)))
    # The point (250, 40) of the box lands in its centre: the picture moves
    # 90 left and 80 down.
    shot = t.screenshot_when(lambda shot: h.pixels_differing(d.sample(shot).crop((0, 80, 230, 240)),
                                                             sample.crop((90, 0, 320, 160))) == 0)
    before, value = d.sample(shot), d.crop(shot, LBL_DEN)
    d.click(DOWN_ARROW, 2)
    after = d.sample(t.screenshot_when(lambda shot: h.pixels_differing(d.crop(shot, LBL_DEN), value) > 0))
    r.check("moving the spinner changes nothing in the sample", h.pixels_differing(before, after) == 0)

    # Faces: focus, hover and press on 設定; a press dragged off does not save.
    faces = {}
    # The pointer has not been over 設定 since the load, so its face is the
    # focused one already; the move only sets out from beside it.
    t.xdotool("mousemove", *d.at((200, 345)))
    faces["focused"] = d.crop(t.screenshot(), OK_FACE)
    t.xdotool("mousemove", *d.at(OK))

    def face_other_than(earlier):
        return lambda shot: d.crop(shot, OK_FACE).tobytes() != earlier.tobytes()

    faces["hover"] = d.crop(t.screenshot_when(face_other_than(faces["focused"]), "dialog-hover-ok"),
                            OK_FACE)
    t.xdotool("mousedown", 1)
    faces["pressed"] = d.crop(t.screenshot_when(face_other_than(faces["hover"]), "dialog-pressed-ok"),
                              OK_FACE)
    t.xdotool("mousemove", *d.at((60, 345)))
    # Released only once the button has seen the pointer leave (its face
    # back to the focused one), or the release would land on it.
    t.screenshot_when(lambda shot: d.crop(shot, OK_FACE).tobytes() == faces["focused"].tobytes(),
                      "dialog-dragged-off-ok")
    t.xdotool("mouseup", 1)
    time.sleep(0.4)  # the observation: in it nothing may be saved and nothing closed
    r.check("the focused, hovered and pressed faces of 設定 all differ",
            len({f.tobytes() for f in faces.values()}) == 3)
    r.check("a press dragged off 設定 and released outside neither saves nor closes",
            d.saver.alive() and not d.writes())

    # Tab moves the focus to ｷｬﾝｾﾙ: its face changes, 設定's goes back.
    cancel_before = d.crop(t.screenshot(), CANCEL_FACE)
    ok_before = d.crop(t.screenshot(), OK_FACE)
    t.xdotool("key", "Tab")
    shot = t.screenshot_when(lambda shot: h.pixels_differing(cancel_before, d.crop(shot, CANCEL_FACE)) > 0
                             and h.pixels_differing(ok_before, d.crop(shot, OK_FACE)) > 0, "dialog-tab")
    r.check("Tab moves the focus from 設定 to ｷｬﾝｾﾙ",
            h.pixels_differing(cancel_before, d.crop(shot, CANCEL_FACE)) > 0
            and h.pixels_differing(ok_before, d.crop(shot, OK_FACE)) > 0)

    d.click(OK)
    code = d.ended()
    r.check("設定 ends the program", code == 0, "exit code %s" % code)
    d.saver.stop()
    relay = d.saver.relay()
    animations = relay.named("DrawAnimatedRects")
    r.check("the opening and the closing animation run (IDANI_CAPTION, the dialog's window)",
            [c.arg(1) for c in animations] == [3, 3] and len({c.handle(0) for c in animations}) == 1,
            repr(animations))
    cursor = relay.named("GetCursorPos")
    r.check("the animation point is read once the dialog loads, before the opening animation",
            bool(cursor) and bool(animations) and cursor[0].seq < animations[0].seq)
    t.keep(d.saver.trace, "relay-dialog.txt")


def spinner_and_saving(t):
    r = t.results
    # Four clicks down from the default 3 show 7, which OK writes.
    reference = Dialog(t, ini=h.saver_ini(" 7"))
    seven = reference.crop(t.screenshot(), LBL_DEN) if reference.client else None
    reference.saver.stop()

    d = Dialog(t)
    if not d.client or seven is None:
        r.check("dialogs for the spinner found", False)
        d.saver.stop()
        return
    three = d.crop(t.screenshot(), LBL_DEN)
    d.click(DOWN_ARROW, 4)
    shown = d.crop(t.screenshot_when(lambda shot: h.pixels_differing(d.crop(shot, LBL_DEN), seven) == 0,
                                     "spinner-7"), LBL_DEN)
    r.check("four clicks on the down arrow from the default show 7",
            h.pixels_differing(shown, seven) == 0 and h.pixels_differing(shown, three) > 0)
    d.click(OK)
    code = d.ended()
    d.saver.stop()
    writes = d.writes()
    r.check("設定 writes \" 7\" under Section / 次元密度 and ends the process",
            writes == [("Section", h.density_key_wide(t.codepage), " 7")] and code == 0,
            "%r, exit %s" % (writes, code))
    # Wine's WritePrivateProfileStringW drops the value's leading blank
    # (Windows keeps it): the file holds "7", the call above " 7".
    stored = ini_value(d.saver.folder)
    r.check("the file holds the density 7, and nothing else", stored == h.saver_ini("7"), repr(stored))

    # Without a settings file: 3, and OK writes " 3".
    d = Dialog(t)
    shown = d.crop(t.screenshot(), LBL_DEN) if d.client else None
    r.check("with no settings file the value label shows 3", shown is not None and
            h.pixels_differing(shown, three) == 0)
    d.click(OK)
    d.ended()
    d.saver.stop()
    r.check("... and OK writes \" 3\"", d.writes() == [("Section", h.density_key_wide(t.codepage), " 3")],
            repr(d.writes()))

    # Cancel and the close box write nothing after the spinner moved.
    for name, closer in (("ｷｬﾝｾﾙ", lambda d: d.click(CANCEL)),
                         ("the close box", lambda d: t.click(1, d.outer[0] + d.outer[2] - 14, d.outer[1] + 11))):
        ini = h.saver_ini(" 5")
        d = Dialog(t, ini=ini)
        if d.client:
            d.click(DOWN_ARROW, 2)
            closer(d)
        code = d.ended()
        d.saver.stop()
        r.check("%s after moving the spinner writes nothing and ends the process" % name,
                code == 0 and not d.writes() and ini_value(d.saver.folder) == ini,
                "exit %s, writes %r" % (code, d.writes()))
        animations = d.saver.relay().named("DrawAnimatedRects")
        r.check("%s plays the closing animation" % name, len(animations) == 2, repr(animations))


def keyboard_alone(t):
    """No mouse at all, and no settings file: Tab to the spinner, Down twice
    (3 becomes 5), then each way out by the keys. Enter and Space on 設定
    save " 5"; Space and Enter on ｷｬﾝｾﾙ, Esc and Alt+F4 write nothing; each
    plays the closing animation and ends the program."""
    r = t.results
    ways = (
        ("Enter on the spinner (設定 is the default button)", ["Return"], True),
        ("Tab to 設定, Space", ["Tab", "space"], True),
        ("Tab twice to ｷｬﾝｾﾙ, Space", ["Tab", "Tab", "space"], False),
        ("Tab twice to ｷｬﾝｾﾙ, Enter", ["Tab", "Tab", "Return"], False),
        ("Esc", ["Escape"], False),
        ("Alt+F4", ["alt+F4"], False),
    )
    for name, keys, saves in ways:
        d = Dialog(t)
        if not d.client:
            r.check("dialog found for %s" % name, False)
            d.saver.stop()
            continue
        three = d.crop(t.screenshot(), LBL_DEN)
        t.xdotool("key", "Tab", "Tab", "Down", "Down")
        moved = t.screenshot_when(lambda shot: h.pixels_differing(d.crop(shot, LBL_DEN), three) > 0,
                                  "keys-spinner-5" if saves and keys == ["Return"] else None)
        if keys[-1] == "space":
            # Held, the focused button shows its pressed face; the release clicks.
            face = OK_FACE if saves else CANCEL_FACE
            unfocused = d.crop(moved, face)
            t.xdotool("key", *keys[:-1])
            before = d.crop(t.screenshot_when(lambda shot: h.pixels_differing(d.crop(shot, face), unfocused) > 0),
                            face)
            t.xdotool("keydown", "space")
            held = t.screenshot_when(lambda shot: h.pixels_differing(d.crop(shot, face), before) > 0,
                                     "keys-space-held-%s" % ("ok" if saves else "cancel"))
            r.check("keys only, %s: the face changes while Space is held" % name,
                    h.pixels_differing(d.crop(held, face), before) > 0)
            t.xdotool("keyup", "space")
        else:
            t.xdotool("key", *keys)
        code = d.ended()
        d.saver.stop()
        writes = d.writes()
        stored = ini_value(d.saver.folder)
        animations = d.saver.relay().named("DrawAnimatedRects")
        if saves:
            ok = writes == [("Section", h.density_key_wide(t.codepage), " 5")] and stored == h.saver_ini("5")
        else:
            ok = not writes and stored is None
        r.check("keys only, %s: %s" % (name, "saves 5" if saves else "writes nothing"),
                h.pixels_differing(d.crop(moved, LBL_DEN), three) > 0 and ok,
                "writes %r, file %r" % (writes, stored))
        r.check("keys only, %s: the closing animation, and the program ends" % name,
                len(animations) == 2 and code == 0, "exit %s, %r" % (code, animations))


def body(t):
    window_and_background(t)
    spinner_and_saving(t)
    keyboard_alone(t)


if __name__ == "__main__":
    h.main("settings_dialog", body, relay_also=EXTRA_RELAY)
