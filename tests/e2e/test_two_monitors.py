"""Two monitors side by side, of different sizes, as Wine sees them: the
display the saver is tested on is what it claims to be (two monitors, the
first primary, the coordinate desktop on both, seen through the screen DC)."""
# monitors: 1280x1024+0+0,1024x768+1280+0

import os

from PIL import Image

import harness as h


def check_display(t):
    count, virtual, listed = t.monitor_report()
    t.results.check("Wine sees %d monitors" % len(h.MONITORS), count == len(h.MONITORS),
                    "SM_CMONITORS = %s" % count)
    box = h.wine_rect(tuple(f(m[i] for m in h.MONITORS) for i, f in enumerate((min, min, max, max))))
    expected_virtual = (box[0], box[1], box[2] - box[0], box[3] - box[1])
    t.results.check("the virtual screen spans the layout", virtual == expected_virtual,
                    "virtual screen %s, expected %s" % (virtual, expected_virtual))
    expected = [(h.wine_rect(m), i == 0) for i, m in enumerate(h.MONITORS)]
    t.results.check("EnumDisplayMonitors lists each monitor, the first primary", listed == expected,
                    "listed %s, expected %s" % (listed, expected))


def check_backdrop(t):
    shown = t.start_backdrop()
    t.results.check("the coordinate desktop covers the whole X screen", shown,
                    "%dx%d" % (h.SCREEN_W, h.SCREEN_H))
    folder = os.path.join(t.work, "capture")
    os.makedirs(folder)
    _, _, listed = t.monitor_report(capture=folder)
    for i, monitor in enumerate(h.MONITORS):
        path = os.path.join(folder, "monitor%d.bmp" % i)
        if not os.path.exists(path):
            t.results.check("monitor %d: the screen DC shows its desktop" % i, False, "no capture")
            continue
        seen = Image.open(path).convert("RGB")
        t.save(seen, "screen-dc-monitor%d" % i)
        wanted = t.backdrop_image.crop(monitor)
        t.results.check("monitor %d: the screen DC shows its desktop" % i,
                        seen.size == wanted.size and h.pixels_differing(seen, wanted) == 0,
                        "%s at %s, %s pixels differ" % (seen.size, monitor[:2],
                                                        h.pixels_differing(seen, wanted)
                                                        if seen.size == wanted.size else "all"))
    t.stop_backdrop()


def body(t):
    check_display(t)
    check_backdrop(t)


if __name__ == "__main__":
    h.main("two_monitors", body)
