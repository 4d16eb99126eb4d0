#!/usr/bin/env python3
"""The game's icon: the red engine with its first driver on a sky-blue badge, in the picture
book style. Writes the desktop theme's icons (a scalable SVG and PNGs of 48 to 512 px), the
window's icon, and with a fourth argument the Android app's launcher icons in its res folder:
the adaptive icon's two layers (the badge's sky and hills behind, the engine and the star in
front, inside the launcher's safe zone) and the square and round icons of older launchers.
Usage: icons.py ICON_THEME_DIR WINDOW_ICON.png SVG_WORK_DIR [ANDROID_RES_DIR]"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svg import Pic, OUTLINE, RED, BLUE, YELLOW, rect, circle, star_pts, poly, darker  # noqa: E402
import scenery  # noqa: E402
import train  # noqa: E402

APP_ID = "org.bramblewick.Bramblewick"
SIZE = 512
PNG_SIZES = (48, 64, 128, 256, 512)
WINDOW_ICON_SIZE = 128
DRIVER = 1  # the boy with the blue cap


def icon():
    """512 x 512: a rounded-square badge with a darker rim, sky and a hill inside, the engine
    with the driver looking out of the cab, and a star above."""
    p = Pic(SIZE, SIZE)
    # the badge: rim (a little lower, as the buttons' rims), then the face clipped inside it
    p.shape(rect(20, 28, 472, 472, 104)[0], darker(BLUE, 0.35), sw=12, shade=False, shine=False)
    face = rect(20, 18, 472, 472, 104)[0]
    cid = p.uid("face")
    p.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, face))
    p.add('<g clip-path="url(#%s)">' % cid)
    badge_scenery(p)
    p.add("</g>")
    p.add('<g fill="none" stroke="%s" stroke-width="12">%s</g>' % (OUTLINE, face))
    badge_figures(p)
    return p


def badge_scenery(p):
    """What the badge's face shows behind the engine, in its 512 x 512 frame: sky, two hills and
    a cloud."""
    scenery.sky(p, SIZE, SIZE, gid="iconsky")
    p.flat(circle(380, 560, 300)[0], scenery.HILL2)
    p.flat(circle(70, 600, 260)[0], scenery.HILL3)
    scenery.soft_cloud(p, 140, 120, 46)


def badge_figures(p):
    """The star the child wins, above the boiler, and the engine with its driver, in the badge's
    512 x 512 frame."""
    p.shape(poly(star_pts(282, 100, 54, 24), 7)[0], YELLOW, sw=8, bbox=(228, 46, 108, 102))
    # the engine: its 250 x 230 drawing, scaled about its centre, wheels on a rail at y 430
    p.add('<g transform="translate(44 94) scale(1.72)">')
    train.loco_body(p, RED, BLUE)
    train.driver_body(p, DRIVER)
    for x, y in train.EYES:
        train.driver_eye(p, x, y, 1, skin=train.DRIVER_LOOK[DRIVER]["skin"])
    train.loco_wheels(p, 0)
    p.add("</g>")


# --- Android ---------------------------------------------------------------------------------
# An adaptive icon's layers are 108 dp square; a launcher shows the middle 72 dp through its
# mask (a circle, a squircle, ...) and keeps a circle of 66 dp whole. Drawn at 432 px (xxxhdpi)
# and scaled for the other densities; the older launchers' icons are 48 dp.
LAYER = 432
FIGURES_SCALE = 0.5   # the badge's 512 frame in front: its figures within the 66 dp circle
DENSITIES = (("mdpi", 1.0), ("hdpi", 1.5), ("xhdpi", 2.0), ("xxhdpi", 3.0), ("xxxhdpi", 4.0))
BACKGROUND = scenery.SKY_TOP  # the sky's colour, behind the layers while they load


def adaptive_background():
    """The back layer: the badge's scenery over the whole layer."""
    p = Pic(LAYER, LAYER)
    p.add('<g transform="scale(%g)">' % (LAYER / SIZE))
    badge_scenery(p)
    p.add("</g>")
    return p


def adaptive_foreground(p=None):
    """The front layer: the star and the engine, centred in the safe circle."""
    p = p or Pic(LAYER, LAYER)
    offset = (LAYER - SIZE * FIGURES_SCALE) / 2
    p.add('<g transform="translate(%g %g) scale(%g)">' % (offset, offset, FIGURES_SCALE))
    badge_figures(p)
    p.add("</g>")
    return p


def round_icon():
    """A launcher without adaptive icons: both layers in a round badge with the square one's rim."""
    p = Pic(LAYER, LAYER)
    disc = circle(LAYER / 2, LAYER / 2, LAYER / 2 - 12)[0]
    cid = p.uid("disc")
    p.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, disc))
    p.add('<g clip-path="url(#%s)">' % cid)
    p.add('<g transform="scale(%g)">' % (LAYER / SIZE))
    badge_scenery(p)
    p.add("</g>")
    adaptive_foreground(p)
    p.add("</g>")
    p.add('<g fill="none" stroke="%s" stroke-width="10">%s</g>' % (darker(BLUE, 0.35), disc))
    return p


def android_icons(res, square_svg, work):
    """Writes res/mipmap-<density>/ (ic_launcher, ic_launcher_round, the two layers as PNGs),
    res/mipmap-anydpi-v26/ (the adaptive icons) and the layers' background colour."""
    svgs = {}
    for name, pic in (("background", adaptive_background()), ("foreground", adaptive_foreground()),
                      ("round", round_icon())):
        svgs[name] = os.path.join(work, "android_%s.svg" % name)
        with open(svgs[name], "w", encoding="utf-8") as fh:
            fh.write(pic.svg() + "\n")
    for density, scale in DENSITIES:
        folder = os.path.join(res, "mipmap-" + density)
        os.makedirs(folder, exist_ok=True)
        legacy, layer = int(48 * scale), int(108 * scale)
        render(square_svg, legacy, os.path.join(folder, "ic_launcher.png"))
        render(svgs["round"], legacy, os.path.join(folder, "ic_launcher_round.png"))
        render(svgs["background"], layer, os.path.join(folder, "ic_launcher_background.png"))
        render(svgs["foreground"], layer, os.path.join(folder, "ic_launcher_foreground.png"))
    adaptive = os.path.join(res, "mipmap-anydpi-v26")
    os.makedirs(adaptive, exist_ok=True)
    for name in ("ic_launcher", "ic_launcher_round"):
        with open(os.path.join(adaptive, name + ".xml"), "w", encoding="utf-8") as fh:
            fh.write('<?xml version="1.0" encoding="utf-8"?>\n'
                     '<!-- Written by tools/assets/icons.py: the game\'s icon in two layers. -->\n'
                     '<adaptive-icon xmlns:android="http://schemas.android.com/apk/res/android">\n'
                     '    <background android:drawable="@mipmap/ic_launcher_background" />\n'
                     '    <foreground android:drawable="@mipmap/ic_launcher_foreground" />\n'
                     '</adaptive-icon>\n')
    values = os.path.join(res, "values")
    os.makedirs(values, exist_ok=True)
    with open(os.path.join(values, "ic_launcher_background.xml"), "w", encoding="utf-8") as fh:
        fh.write('<?xml version="1.0" encoding="utf-8"?>\n'
                 '<!-- Written by tools/assets/icons.py. -->\n'
                 '<resources>\n'
                 '    <color name="ic_launcher_background">%s</color>\n'
                 '</resources>\n' % BACKGROUND)


def render(svg_path, size, out):
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", out, svg_path], check=True)
    subprocess.run(["optipng", "-quiet", "-o1", "-strip", "all", out], check=False)


def main():
    theme, window_icon, work = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(work, exist_ok=True)
    svg_text = icon().svg()
    scalable = os.path.join(theme, "scalable", "apps")
    os.makedirs(scalable, exist_ok=True)
    svg_path = os.path.join(scalable, APP_ID + ".svg")
    with open(svg_path, "w", encoding="utf-8") as fh:
        fh.write(svg_text + "\n")
    for size in PNG_SIZES:
        folder = os.path.join(theme, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        render(svg_path, size, os.path.join(folder, APP_ID + ".png"))
    render(svg_path, WINDOW_ICON_SIZE, window_icon)
    print("icons: %s, %s" % (", ".join(str(s) for s in PNG_SIZES), window_icon))
    if len(sys.argv) > 4:
        android_icons(sys.argv[4], svg_path, work)
        print("android launcher icons: %s" % sys.argv[4])


if __name__ == "__main__":
    main()
