#!/usr/bin/env python3
"""The game's icon: the red engine with its first driver on a sky-blue badge, in the picture
book style. Writes the desktop theme's icons (a scalable SVG and PNGs of 48 to 512 px) and the
window's icon. Usage: icons.py ICON_THEME_DIR WINDOW_ICON.png SVG_WORK_DIR"""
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
    scenery.sky(p, SIZE, SIZE, gid="iconsky")
    p.flat(circle(380, 560, 300)[0], scenery.HILL2)
    p.flat(circle(70, 600, 260)[0], scenery.HILL3)
    scenery.soft_cloud(p, 140, 120, 46)
    p.add("</g>")
    p.add('<g fill="none" stroke="%s" stroke-width="12">%s</g>' % (OUTLINE, face))
    # the star the child wins, above the boiler
    p.shape(poly(star_pts(282, 100, 54, 24), 7)[0], YELLOW, sw=8, bbox=(228, 46, 108, 102))
    # the engine: its 250 x 230 drawing, scaled about its centre, wheels on a rail at y 430
    p.add('<g transform="translate(44 94) scale(1.72)">')
    train.loco_body(p, RED, BLUE)
    train.driver_body(p, DRIVER)
    for x, y in train.EYES:
        train.driver_eye(p, x, y, 1, skin=train.DRIVER_LOOK[DRIVER]["skin"])
    train.loco_wheels(p, 0)
    p.add("</g>")
    return p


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


if __name__ == "__main__":
    main()
