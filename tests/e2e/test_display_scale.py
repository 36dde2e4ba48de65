"""The real Torvane.scr at the display scale run-isolated.sh --dpi set in the
prefix, seen from outside: the settings dialog's outer size, its sample area
filled and following the mouse, both buttons' outlines unbroken on all four
sides, the preview placed over the whole of a host area of the scaled size,
and the saver covering every pixel of the screen with the desktop's own.
The dialog's screenshot stays in the artifacts for a person to look at."""

import time

import harness as h
import test_preview
import test_run_mode
import test_settings_dialog

# The buttons' outline, the darkest colour of their frames.
OUTLINE = (0x00, 0x3C, 0x74)


def scaled(t, design):
    """A length of the design (96-DPI pixels) at this scale, in pixels."""
    return int(design * t.dpi / 96 + 0.5)


def flat_blocks(image, block):
    """The top-left corners of block x block squares of one colour."""
    w, hgt = image.size
    pixels = image.load()
    found = []
    for by in range(0, hgt - block + 1, block):
        for bx in range(0, w - block + 1, block):
            first = pixels[bx, by]
            if all(pixels[x, y] == first for y in range(by, by + block) for x in range(bx, bx + block)):
                found.append((bx, by))
    return found


def broken_outline(face, corner):
    """Where the outline stops short between the corners on any side
    of a button's face, looking across the side's outer band at every
    place along it. Returns a description of the first break, or None."""
    w, hgt = face.size
    px = face.load()
    sides = {
        "top": (lambda a, i: (a, i), w),
        "bottom": (lambda a, i: (a, hgt - 1 - i), w),
        "left": (lambda a, i: (i, a), hgt),
        "right": (lambda a, i: (w - 1 - i, a), hgt),
    }
    for side, (point, length) in sides.items():
        for along in range(corner, length - corner):
            darkest = min((px[point(along, i)] for i in range(corner)), key=sum)
            if darkest != OUTLINE:
                return "%s: no outline at %d (darkest %s)" % (side, along, darkest)
    return None


def dialog(t):
    r = t.results
    d = test_settings_dialog.Dialog(t)
    if not r.check("/c shows the dialog", d.window is not None and d.outer is not None):
        d.saver.stop()
        return
    _, _, w, hgt = d.outer
    r.check("outer size 376 x 384 scaled, within a pixel", abs(w - 376 * t.dpi / 96) <= 1
            and abs(hgt - 384 * t.dpi / 96) <= 1, "geometry %s" % (d.outer,))
    if not r.check("client area found by its gradient", d.client is not None):
        d.saver.stop()
        return
    shot = t.screenshot("dialog")
    left, top, width, height = test_settings_dialog.DISPLAY
    box = tuple(scaled(t, v) for v in (left, top, left + width, top + height))
    first = d.crop(shot, box)
    flat = flat_blocks(first, scaled(t, 8))
    r.check("the sample area (%d x %d) holds no blank block" % first.size, not flat,
            "%d flat blocks, the first at %s" % (len(flat), flat[:1]))

    # On the far corner of the sample the copy is centred there: its top-left
    # quarter shows the picture's bottom-right quarter.
    sw, sh = first.size
    want = first.crop((sw // 2 - 1, sh // 2 - 1, sw - 1, sh - 1))

    def quarter(shot):
        return d.crop(shot, box).crop((0, 0, sw // 2, sh // 2))
    t.xdotool("mousemove", *d.at((box[0] + sw - 1, box[1] + sh - 1)))
    got = quarter(t.screenshot_when(lambda shot: h.pixels_differing(quarter(shot), want) == 0,
                                    "sample-far-corner"))
    r.check("mouse on the sample's bottom-right pixel: the copy is centred there",
            h.pixels_differing(got, want) == 0, "%d pixels differ" % h.pixels_differing(got, want))

    faces = (("OK", test_settings_dialog.OK_FACE), ("Cancel", test_settings_dialog.CANCEL_FACE))

    def face(shot, rect):
        left, top, right, bottom = rect
        return d.crop(shot, (scaled(t, left), scaled(t, top), scaled(t, left) + scaled(t, right - left),
                             scaled(t, top) + scaled(t, bottom - top)))

    def broken_outlines(shot):
        return [(name, broken_outline(face(shot, rect), scaled(t, 4))) for name, rect in faces]
    t.xdotool("mousemove", h.SCREEN_W - 1, h.SCREEN_H - 1)
    shot = t.screenshot_when(lambda shot: not any(broken for _, broken in broken_outlines(shot)))
    for name, broken in broken_outlines(shot):
        r.check("%s: the outline runs round the whole face" % name, broken is None, broken or "")
    d.saver.stop()


def preview(t):
    width, height = scaled(t, 152), scaled(t, 112)
    name = "%dx%d area" % (width, height)
    report = t.preview_host(width, height, "--destroy-after", "600", ini=h.saver_ini("0"))
    t.keep(report.folder + "/host.txt", "host-%dx%d.txt" % (width, height))
    test_preview.check_placement(t, name, report, width, height)
    test_preview.check_ends_with_area(t, name, report)


def saver(t):
    name = "test run, density 0"
    if not t.results.check("%s: desktop window shows" % name, t.start_backdrop()):
        return
    running = t.start_saver(ini=h.saver_ini("0"))
    window = t.wait_window(h.SAVER_TITLE, running)
    if t.results.check("%s: the saver starts" % name, window is not None):
        # The observation the still-picture check is named for: at density 0
        # nothing may move in the two seconds.
        time.sleep(2.0)
        test_run_mode.check_window(t, name, window)
        test_run_mode.check_still_picture(t, name, t.screenshot("saver"))
        t.click(1)
        t.results.check("%s: a click ends it" % name, running.wait_exit(3.0) == 0)
    running.stop()
    t.stop_backdrop()


def body(t):
    t.results.note("system DPI %d" % t.dpi)
    dialog(t)
    preview(t)
    saver(t)


if __name__ == "__main__":
    h.main("display_scale", body)
