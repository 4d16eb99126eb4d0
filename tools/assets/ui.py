"""Buttons, badges, popups and text pictures."""
import math
from svg import (Pic, OUTLINE, SW, WAGON, RED, ORANGE, YELLOW, GREEN, TEAL, SKY, BLUE, INDIGO, PURPLE,
                 PINK, BROWN, WHITE, CREAM, GREY, rect, circle, ellipse, poly, path, star_pts, heart_path,
                 ngon_pts, darker, lighter, f)


def badge(p, cx, cy, r, col):
    """Round pressable badge: darker rim, face colour, soft highlight."""
    p.shape(circle(cx, cy + 3, r)[0], darker(col, 0.35), bbox=None, shade=False, shine=False)
    p.shape(circle(cx, cy, r)[0], darker(col, 0.18), shade=False, shine=False, bbox=None)
    p.shape(circle(cx, cy - 2, r * 0.84)[0], col, bbox=circle(cx, cy - 2, r * 0.84)[1], outline=False,
            shift=r * 0.06)


def wshape(p, geo, sw=4):
    """White pictogram part with a thin dark outline."""
    p.shape(geo[0], WHITE, sw=sw, shade=False, shine=False)


def picto(p, kind, cx, cy, r):
    s = r / 46.0
    if kind == "gear":
        for i in range(8):
            p.shape(rect(cx - 7 * s, cy - 31 * s, 14 * s, 18 * s, 3 * s, transform="rotate(%d %s %s)"
                         % (i * 45, f(cx), f(cy)))[0], WHITE, sw=4, shade=False, shine=False)
        wshape(p, circle(cx, cy, 22 * s))
        p.shape(circle(cx, cy, 9 * s)[0], BLUE, sw=4, shade=False, shine=False)
    elif kind == "star":
        wshape(p, poly(star_pts(cx, cy + 2 * s, 30 * s, 13 * s), 4 * s))
    elif kind in ("sound_on", "sound_off"):
        wshape(p, poly([(cx - 24 * s, cy - 10 * s), (cx - 12 * s, cy - 10 * s), (cx + 2 * s, cy - 24 * s),
                        (cx + 2 * s, cy + 24 * s), (cx - 12 * s, cy + 10 * s), (cx - 24 * s, cy + 10 * s)],
                       3 * s))
        if kind == "sound_on":
            for k, rr in enumerate((12, 22)):
                d = "M%s %s A%s %s 0 0 1 %s %s" % (f(cx + 8 * s), f(cy - rr * s * 0.8), f(rr * s), f(rr * s),
                                                   f(cx + 8 * s), f(cy + rr * s * 0.8))
                p.path_stroke(d, OUTLINE, 10 * s)
                p.path_stroke(d, WHITE, 5 * s)
        else:
            for a, b in (((cx + 10 * s, cy - 10 * s), (cx + 28 * s, cy + 10 * s)),
                         ((cx + 28 * s, cy - 10 * s), (cx + 10 * s, cy + 10 * s))):
                p.line([a, b], OUTLINE, 11 * s)
                p.line([a, b], WHITE, 6 * s)
    elif kind == "four":
        for dx in (-1, 1):
            for dy in (-1, 1):
                wshape(p, rect(cx + dx * 13 * s - 10 * s, cy + dy * 13 * s - 10 * s, 20 * s, 20 * s, 5 * s))
    elif kind == "share":
        pts = [(cx + 16 * s, cy - 18 * s), (cx - 16 * s, cy), (cx + 16 * s, cy + 18 * s)]
        p.line(pts, OUTLINE, 10 * s)
        p.line(pts, WHITE, 5 * s)
        for x, y in pts:
            wshape(p, circle(x, y, 9 * s))
    elif kind == "home":
        wshape(p, poly([(cx, cy - 28 * s), (cx + 28 * s, cy - 2 * s), (cx + 19 * s, cy - 2 * s),
                        (cx + 19 * s, cy + 24 * s), (cx - 19 * s, cy + 24 * s), (cx - 19 * s, cy - 2 * s),
                        (cx - 28 * s, cy - 2 * s)], 3 * s))
        p.shape(rect(cx - 6 * s, cy + 6 * s, 12 * s, 18 * s, 3 * s)[0], darker(WHITE, 0.25), sw=3,
                shade=False, shine=False)
    elif kind == "play":
        wshape(p, poly([(cx - 16 * s, cy - 26 * s), (cx + 28 * s, cy), (cx - 16 * s, cy + 26 * s)], 6 * s))
    elif kind == "video":
        wshape(p, rect(cx - 28 * s, cy - 17 * s, 38 * s, 34 * s, 7 * s))
        wshape(p, poly([(cx + 12 * s, cy - 4 * s), (cx + 28 * s, cy - 15 * s), (cx + 28 * s, cy + 15 * s),
                        (cx + 12 * s, cy + 4 * s)], 2 * s))
        p.shape(poly([(cx - 15 * s, cy - 9 * s), (cx + 1 * s, cy), (cx - 15 * s, cy + 9 * s)], 2 * s)[0],
                RED, sw=2.5, shade=False, shine=False)
    elif kind == "globe":
        wshape(p, circle(cx, cy, 27 * s))
        for d in ("M%s %s L%s %s" % (f(cx - 27 * s), f(cy), f(cx + 27 * s), f(cy)),
                  "M%s %s Q%s %s %s %s" % (f(cx - 24 * s), f(cy - 12 * s), f(cx), f(cy - 6 * s), f(cx + 24 * s),
                                         f(cy - 12 * s)),
                  "M%s %s Q%s %s %s %s" % (f(cx - 24 * s), f(cy + 12 * s), f(cx), f(cy + 6 * s), f(cx + 24 * s),
                                         f(cy + 12 * s))):
            p.path_stroke(d, OUTLINE, 3.5)
        p.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="none" stroke="%s" stroke-width="3.5"/>'
              % (f(cx), f(cy), f(12 * s), f(27 * s), OUTLINE))
    elif kind == "cross":
        for a, b in (((cx - 17 * s, cy - 17 * s), (cx + 17 * s, cy + 17 * s)),
                     ((cx + 17 * s, cy - 17 * s), (cx - 17 * s, cy + 17 * s))):
            p.line([a, b], OUTLINE, 19 * s)
        for a, b in (((cx - 17 * s, cy - 17 * s), (cx + 17 * s, cy + 17 * s)),
                     ((cx + 17 * s, cy - 17 * s), (cx - 17 * s, cy + 17 * s))):
            p.line([a, b], WHITE, 10 * s)
    elif kind == "menu":
        for dy in (-15, 0, 15):
            wshape(p, rect(cx - 22 * s, cy + dy * s - 5 * s, 44 * s, 10 * s, 5 * s))
    elif kind == "next":
        wshape(p, poly([(cx - 22 * s, cy - 10 * s), (cx, cy - 10 * s), (cx, cy - 24 * s), (cx + 26 * s, cy),
                        (cx, cy + 24 * s), (cx, cy + 10 * s), (cx - 22 * s, cy + 10 * s)], 3 * s))


def button(size, col, kind):
    p = Pic(size, size)
    r = size / 2 - 5
    badge(p, size / 2, size / 2 - 2, r, col)
    picto(p, kind, size / 2, size / 2 - 3, r * 0.9)
    return p


def play_button(size=180):
    p = Pic(size, size)
    c = size / 2
    # a sunny rim of little bumps around the big play badge (it spins)
    bumps = star_pts(c, c, c - 6, c - 18, n=14, rot=0)
    p.shape(poly(bumps, 8)[0], YELLOW, bbox=(6, 6, size - 12, size - 12))
    badge(p, c, c, c - 24, GREEN)
    picto(p, "play", c + 4, c - 2, (c - 24) * 1.15)
    return p


def pill(w, h, col, kind=None, label=None):
    p = Pic(w, h)
    p.shape(rect(4, 7, w - 8, h - 11, (h - 11) / 2)[0], darker(col, 0.35), shade=False, shine=False)
    p.shape(rect(4, 4, w - 8, h - 11, (h - 11) / 2)[0], col, bbox=(4, 4, w - 8, h - 11), shift=4)
    if kind:
        picto(p, kind, w / 2, h / 2 - 2, (h - 11) * 0.42)
    return p


def rate_button():
    p = pill(220, 120, GREEN)
    for i, x in enumerate((62, 110, 158)):
        sz = 24 if i != 1 else 32
        p.shape(poly(star_pts(x, 56, sz, sz * 0.45), 3)[0], YELLOW, sw=4, bbox=(x - sz, 56 - sz, 2 * sz, 2 * sz))
    return p


def cancel_button():
    return pill(180, 120, RED, "cross")


def board(w, h, col=CREAM, rim=ORANGE, rim_w=18):
    p = Pic(w, h)
    p.shape(rect(6, 10, w - 12, h - 14, 40)[0], darker(rim, 0.3), shade=False, shine=False)
    p.shape(rect(6, 6, w - 12, h - 14, 40)[0], rim, bbox=(6, 6, w - 12, h - 14), shift=5)
    p.shape(rect(6 + rim_w, 6 + rim_w, w - 12 - 2 * rim_w, h - 14 - 2 * rim_w, 28)[0], col, sw=4,
            shade=False, shine=False)
    return p


def dots_border(p, x, y, w, h, col, n=12):
    for i in range(n):
        t = i / n
        p.flat(circle(x + w * t + w / n / 2, y, 4)[0], col, 0.6)


def rate_popup():
    p = board(560, 400, CREAM, PINK)
    for x in (62, 498):
        p.shape(heart_path(x, 58, 18)[0], RED, sw=4, bbox=(x - 18, 40, 36, 34))
    return p


def rate_title():
    p = Pic(430, 110)
    for i in range(5):
        x = 55 + i * 80
        sz = 34 if i in (0, 4) else (38 if i in (1, 3) else 44)
        y = 60 - (6 if i == 2 else 0)
        p.shape(poly(star_pts(x, y, sz, sz * 0.46), 4)[0], YELLOW, bbox=(x - sz, y - sz, 2 * sz, 2 * sz))
    return p


def name_box():
    p = Pic(560, 96)
    p.shape(rect(5, 9, 550, 82, 41)[0], darker(INDIGO, 0.35), shade=False, shine=False)
    p.shape(rect(5, 5, 550, 82, 41)[0], INDIGO, bbox=(5, 5, 550, 82), shift=5)
    p.add('<rect x="16" y="14" width="528" height="64" rx="32" fill="none" stroke="#FFFFFF" '
          'stroke-width="3" stroke-dasharray="2 10" stroke-linecap="round" opacity="0.6"/>')
    return p


def toy_box():
    p = Pic(164, 142)
    p.shape(rect(6, 10, 152, 128, 24)[0], darker("#FFD9A0", 0.3), shade=False, shine=False)
    p.shape(rect(6, 6, 152, 128, 24)[0], "#FFE3B8", bbox=(6, 6, 152, 128), shift=5)
    p.shape(rect(18, 18, 128, 104, 16)[0], "#FFF6E6", sw=3, shade=False, shine=False)
    return p


def num_box():
    p = Pic(96, 96)
    badge(p, 48, 46, 43, YELLOW)
    p.shape(circle(48, 44, 28)[0], WHITE, sw=3, shade=False, shine=False)
    return p


def lang_button(i, name, family, col):
    w, h = 300, 200
    p = Pic(w, h)
    p.shape(rect(8, 16, w - 16, h - 24, 44)[0], darker(col, 0.35), shade=False, shine=False)
    p.shape(rect(8, 8, w - 16, h - 24, 44)[0], col, bbox=(8, 8, w - 16, h - 24), shift=6)
    size = min(84, fit_size(name, 236, 84, family) * 1.18)
    p.text(w / 2, h / 2 + size * 0.33 - 6, name, size, WHITE, family=family, ow=size * 0.1,
           extra='direction="rtl"' if family.startswith("Noto Sans Arabic") else "")
    return p


def fit_size(s, width, maxsize, family):
    units = 0.0
    for ch in s:
        o = ord(ch)
        if o >= 0x1100:
            units += 1.0
        elif 0x600 <= o < 0x700:
            units += 0.45
        elif ch in "il.,'!":
            units += 0.3
        elif ch.isupper():
            units += 0.68
        else:
            units += 0.56
    return min(maxsize, width / max(units, 1))


def title_picture(line, family, w=620, h=230, main=None):
    p = Pic(w, h)
    p.shape(rect(16, 96, w - 32, 124, 50)[0], darker(SKY, 0.3), shade=False, shine=False)
    p.shape(rect(16, 92, w - 32, 124, 50)[0], SKY, bbox=(16, 92, w - 32, 124), shift=5)
    p.text(w / 2, 78, "Bramblewick", 66, YELLOW, family="Comic Neue", ow=9)
    wide = any(ord(ch) >= 0x1100 for ch in line)  # CJK glyphs are a full em each
    size = min(92, fit_size(line, w - 90, 92, family) * (1.0 if wide else 1.15))
    rtl = 'direction="rtl"' if "Arabic" in family else ""
    p.text(w / 2, 154 + size * 0.35, line, size, main or WHITE, family=family, ow=max(7, size * 0.11),
           extra=rtl)
    return p


# The pointing hand of the hints: a child's hand with the index finger up. Its fingertip is at
# HAND_TIP (pixels from the top left), where the game puts the point the hand shows.
HAND_SIZE = (110, 150)
HAND_TIP = (45, 8)


def pointing_hand():
    from svg import SKIN
    w, h = HAND_SIZE
    p = Pic(w, h)
    skin = SKIN[0]
    p.shape(rect(28, 120, 70, 26, 9)[0], SKY, bbox=(28, 120, 70, 26))           # sleeve cuff
    p.shape(rect(22, 62, 80, 66, 24)[0], skin, bbox=(22, 62, 80, 66))           # palm
    for cx, cy in ((66, 70), (80, 75), (92, 83)):                              # curled fingers
        p.shape(circle(cx, cy, 12)[0], skin, sw=4, shade=False, shine=False)
    p.shape(ellipse(24, 96, 12, 19, -25)[0], skin, bbox=(12, 77, 24, 38))       # thumb
    p.shape(rect(32, 4, 26, 84, 13)[0], skin, bbox=(32, 4, 26, 84))             # index finger
    p.shape(rect(37, 10, 16, 12, 6)[0], lighter(skin, 0.5), outline=False, shade=False, shine=False)  # nail
    return p
