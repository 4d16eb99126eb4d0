"""Game pictures: toys per game, colours, shapes, make-pair sets, the jigsaw, the loading screen's
children, birds, trees and the board scene."""
import math
import random
from svg import (Pic, OUTLINE, SW, WAGON, RED, ORANGE, YELLOW, LIME, GREEN, TEAL, SKY, BLUE, INDIGO,
                 PURPLE, PINK, BROWN, WHITE, CREAM, GREY, LIGHTGREY, SKIN, rect, circle, ellipse, poly,
                 path, star_pts, heart_path, ngon_pts, darker, lighter, mix, f)
import toys

DARK = "#4A3F3B"


def toy_pic(name, size=150, w=None, h=None, **kw):
    w, h = w or size, h or size
    p = Pic(w, h)
    toys.draw(p, name, w / 2, h / 2, min(w, h) - 6, **kw)
    return p


# ---- what each game shows ----------------------------------------------------------------------
COUNT_TOYS = [("ball", dict(c=RED, c2=YELLOW)), ("duck", {}), ("car", dict(c=BLUE)), ("teddy", {}),
              ("drum", dict(c=RED)), ("balloon", dict(c=PINK)), ("robot", {}), ("kite", dict(c=GREEN, c2=YELLOW)),
              ("top", {}), ("truck", {})]
SMALLER_TOYS = [("car", dict(c=GREEN)), ("duck", {}), ("ball", dict(c=BLUE, c2=ORANGE)), ("rocket", {})]
BIGGER_TOYS = [("teddy", dict(c=BROWN)), ("fish", dict(c=SKY, c2=YELLOW)), ("drum", dict(c=PURPLE, c2=YELLOW)),
               ("sailboat", dict(c=RED))]
LETTER_TOYS = [("car", dict(c=RED)), ("fish", dict(c=ORANGE)), ("helicopter", dict(c=GREEN)),
               ("plane", dict(c=BLUE)), ("rocket", dict(c=RED)), ("ship", dict(c=BLUE)), ("teddy", {})]
BOARD_TOYS = [("car", dict(c=RED)), ("fish", dict(c=ORANGE)), ("helicopter", dict(c=GREEN)),
              ("plane", dict(c=BLUE)), ("rocket", {}), ("ship", {}), ("teddy", {}), ("ball", {}),
              ("duck", {}), ("kite", dict(c=PINK)), ("drum", {}), ("robot", {}), ("balloon", dict(c=PURPLE)),
              ("truck", {}), ("top", dict(c=TEAL, c2=YELLOW)), ("sailboat", {}), ("bus", {}),
              ("blocks", {}), ("yoyo", {}), ("xylophone", {}), ("engine", {})]
PAIR_SETS = [
    [("car", dict(c=RED)), ("truck", dict(c=ORANGE, c2=BLUE)), ("bus", dict(c=YELLOW)), ("plane", dict(c=BLUE))],
    [("ball", {}), ("kite", dict(c=GREEN, c2=YELLOW)), ("drum", dict(c=RED)), ("top", dict(c=PURPLE))],
    [("fish", dict(c=ORANGE)), ("ship", dict(c=BLUE)), ("duck", {}), ("sailboat", dict(c=PINK))],
    [("star", {}), ("balloon", dict(c=RED)), ("blocks", {}), ("yoyo", dict(c=GREEN, c2=YELLOW))],
    [("teddy", {}), ("robot", dict(c=TEAL)), ("rocket", dict(c=RED)), ("engine", dict(c=BLUE))],
]


def pair_piece(set_no, i, blank):
    name, kw = PAIR_SETS[set_no - 1][i - 1]
    p = Pic(170, 170)
    if blank:
        # the same outline as the coloured twin, filled light grey
        p.defs.append('<filter id="blank" x="-10%" y="-10%" width="120%" height="120%">'
                      '<feMorphology in="SourceAlpha" operator="erode" radius="4.5" result="inner"/>'
                      '<feFlood flood-color="#DCD7D3" result="grey"/>'
                      '<feComposite in="grey" in2="inner" operator="in" result="fill"/>'
                      '<feFlood flood-color="#8F8580" result="dark"/>'
                      '<feComposite in="dark" in2="SourceAlpha" operator="in" result="edge"/>'
                      '<feMerge><feMergeNode in="edge"/><feMergeNode in="fill"/></feMerge></filter>')
        p.add('<g filter="url(#blank)">')
        toys.draw(p, name, 85, 85, 160, **kw)
        p.add("</g>")
    else:
        toys.draw(p, name, 85, 85, 160, **kw)
    return p


# ---- colour game: pencils and shoes --------------------------------------------------------------
def pencil(col):
    p = Pic(150, 150)
    p.add('<g transform="rotate(-40 75 75)">')
    wood = "#F9D9A8"
    p.shape(rect(40, 55, 82, 40, 8)[0], col, bbox=(40, 55, 82, 40))
    p.flat(rect(44, 68, 76, 6, 3)[0], lighter(col, 0.4), 0.8)
    p.shape(rect(116, 55, 16, 40, 5)[0], "#B0BEC5", bbox=(116, 55, 16, 40), shade=False)
    p.shape(rect(128, 55, 14, 40, 7)[0], PINK, bbox=(128, 55, 14, 40))
    p.shape(poly([(42, 55), (8, 75), (42, 95)], 6)[0], wood, bbox=(8, 55, 34, 40))
    p.shape(poly([(20, 68), (6, 75), (20, 82)], 3)[0], col, sw=3.5, shade=False, shine=False)
    p.add("</g>")
    return p


def shoes(col):
    p = Pic(150, 150)
    for dx, dy in ((-2, -16), (8, 24)):
        p.add('<g transform="translate(%d %d)">' % (dx, dy))
        d = "M20 62 L20 44 Q20 34 32 34 L58 34 Q66 34 68 44 L74 60 Q120 62 128 78 Q132 92 118 92 L24 92 Q14 92 14 82 Z"
        p.shape(path(d, (14, 34, 118, 58))[0], col, bbox=(14, 34, 118, 58))
        p.shape(rect(12, 86, 122, 12, 6)[0], WHITE, sw=4, shade=False, shine=False)
        for x in (80, 92, 104):
            p.line([(x - 4, 64), (x + 4, 72)], WHITE, 4)
        p.add("</g>")
    return p


COLOUR_ITEMS = [("pencil", BLUE), ("shoes", BLUE), ("pencil", GREEN), ("pencil", ORANGE), ("shoes", PINK),
                ("shoes", PURPLE), ("shoes", RED), ("pencil", YELLOW)]


def colour_item(i):
    kind, col = COLOUR_ITEMS[i - 1]
    return pencil(col) if kind == "pencil" else shoes(col)


# ---- shape game ---------------------------------------------------------------------------------
SHAPE_COLOURS = [RED, SKY, PINK, GREEN, ORANGE, YELLOW, PURPLE, TEAL, YELLOW]


def shape_item(i):
    p = Pic(150, 150)
    col = SHAPE_COLOURS[i - 1]
    c = 75
    if i == 1:   # cube
        fr = poly([(30, 55), (95, 55), (95, 120), (30, 120)], 4)
        top = poly([(30, 55), (55, 30), (120, 30), (95, 55)], 4)
        side = poly([(95, 55), (120, 30), (120, 95), (95, 120)], 4)
        p.shape(side[0], darker(col, 0.2), bbox=side[1], shade=False)
        p.shape(top[0], lighter(col, 0.35), bbox=top[1], shade=False)
        p.shape(fr[0], col, bbox=fr[1])
    elif i == 2:
        g = poly([(c, 12), (128, c), (c, 138), (22, c)], 8)
        p.shape(g[0], col, bbox=g[1])
    elif i == 3:
        g = heart_path(c, 80, 60)
        p.shape(g[0], col, bbox=g[1])
    elif i == 4:
        g = poly(ngon_pts(c, c, 64, 8, rot=22.5), 6)
        p.shape(g[0], col, bbox=g[1])
    elif i == 5:
        g = ellipse(c, c, 66, 46)
        p.shape(g[0], col, bbox=g[1])
    elif i == 6:
        g = circle(c, c, 62)
        p.shape(g[0], col, bbox=g[1])
    elif i == 7:
        g = rect(12, 38, 126, 74, 10)
        p.shape(g[0], col, bbox=g[1])
    elif i == 8:
        g = poly(ngon_pts(c, 80, 66, 5), 7)
        p.shape(g[0], col, bbox=g[1])
    else:
        g = poly(star_pts(c, 80, 70, 30), 7)
        p.shape(g[0], col, bbox=g[1])
    return p


# ---- jigsaw: two toys cut into three parts that assemble exactly at their targets ----------------
JIGSAW_TARGETS = {1: [(362.24762, 489.82623), (525.97821, 471.85577), (670.740112, 443.90176)],
                  2: [(355.259125, 386.99536), (517.991394, 480.84103), (683.71875, 414.94943)]}
BOARD_CENTRE = (512, 480)
BOARD_SIZE = (600, 340)
JIGSAW_TOY = {1: ("bus", dict(c=YELLOW, c2=BLUE), (512, 478), 430),
              2: ("plane", dict(c=BLUE, c2=RED), (516, 470), 420)}


def jigsaw_cuts(n):
    """Closed clip paths (canvas SVG coordinates) of the three parts: vertical cuts with a knob."""
    t = JIGSAW_TARGETS[n]
    xs = [(t[0][0] + t[1][0]) / 2, (t[1][0] + t[2][0]) / 2]
    _, _, (cx, cy), size = JIGSAW_TOY[n]
    top, bot = 768 - cy - size, 768 - cy + size
    ym = 768 - cy
    cuts = []
    for k, x in enumerate(xs):
        sgn = 1 if k == 0 else -1
        cuts.append("L%s %s L%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s L%s %s" % (
            f(x), f(top), f(x), f(ym - 22), f(x + sgn * 34), f(ym - 40), f(x + sgn * 34), f(ym + 40),
            f(x), f(ym + 22), f(x), f(ym + 22), f(x), f(ym + 22), f(x), f(ym + 22), f(x), f(bot)))
    left, right = cx - size - 50, cx + size + 50
    # part 1: left edge to cut 1; part 2: between; part 3: cut 2 to right edge
    c1 = "M%s %s " % (f(left), f(top)) + cuts[0] + " L%s %s Z" % (f(left), f(bot))
    c2 = "M%s %s " % (f(xs[0]), f(top)) + cuts[1] + " L" + _reverse_cut(cuts[0], xs[0], top, bot) + " Z"
    c3 = "M%s %s " % (f(xs[1]), f(top)) + cuts[1] + " L%s %s L%s %s Z" % (f(right), f(bot), f(right), f(top))
    return [c1, c2, c3], xs


def _reverse_cut(cut, x, top, bot):
    # the same cut walked from bottom to top (knob mirrored by symmetry of the control points)
    import re
    nums = [float(v) for v in re.findall(r"-?\d+\.?\d*", cut)]
    # cut = L x top L x ym-22 C a b c d x ym+22 C ... L x bot
    ym = nums[3] + 22
    k = nums[4] - x
    return ("%s %s L%s %s C%s %s %s %s %s %s L%s %s" % (
        f(x), f(bot), f(x), f(ym + 22), f(x + k), f(ym + 40), f(x + k), f(ym - 40), f(x), f(ym - 22), f(x), f(top)))


def jigsaw_toy_draw(p, n, grey=False):
    name, kw, (cx, cy), size = JIGSAW_TOY[n]
    toys.draw(p, name, cx, 768 - cy, size, **kw)


def jigsaw_toy_bbox(n):
    _, _, (cx, cy), size = JIGSAW_TOY[n]
    h = size / 2
    v = size * 57 / 160.0  # both toys' drawings reach about 57 of their 80 half-units up and down
    return (cx - h - 6, 768 - cy - v - 6, cx + h + 6, 768 - cy + v + 6)


def jigsaw_part(n, i):
    clips, xs = jigsaw_cuts(n)
    tx, ty = JIGSAW_TARGETS[n][i - 1]
    bb = jigsaw_toy_bbox(n)
    x0 = bb[0] if i == 1 else xs[i - 2] - 40
    x1 = bb[2] if i == 3 else xs[i - 1] + 40
    bbox = (max(x0, bb[0]), bb[1], min(x1, bb[2]), bb[3])
    cx, cy = tx, 768 - ty
    hw = max(cx - bbox[0], bbox[2] - cx) + 4
    hh = max(cy - bbox[1], bbox[3] - cy) + 4
    w, h = int(math.ceil(2 * hw)), int(math.ceil(2 * hh))
    p = Pic(w, h, view=(cx - w / 2.0, cy - h / 2.0, w, h))
    cid = "part"
    p.defs.append('<clipPath id="%s"><path d="%s"/></clipPath>' % (cid, clips[i - 1]))
    p.add('<g clip-path="url(#%s)">' % cid)
    jigsaw_toy_draw(p, n)
    p.add('</g>')
    # a white edge along the cut lines, only where the toy is, so a part reads as a piece
    p.defs.append('<filter id="white"><feColorMatrix type="matrix" values="0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 '
                  '0 0 0 1 0"/></filter>')
    p.add('<mask id="toymask" maskUnits="userSpaceOnUse" x="0" y="0" width="1024" height="768">'
          '<g filter="url(#white)">')
    jigsaw_toy_draw(p, n)
    p.add('</g></mask>')
    p.add('<g clip-path="url(#%s)"><g mask="url(#toymask)"><path d="%s" fill="none" stroke="#FFFFFF" '
          'stroke-width="7" opacity="0.75"/></g></g>' % (cid, clips[i - 1]))
    return p


def jigsaw_board(n):
    W, H = BOARD_SIZE
    cx, cy = BOARD_CENTRE
    p = Pic(W, H, view=(cx - W / 2.0, 768 - cy - H / 2.0, W, H))
    x0, y0 = cx - W / 2.0, 768 - cy - H / 2.0
    p.shape(rect(x0 + 6, y0 + 10, W - 12, H - 14, 36)[0], darker("#A5D6A7", 0.3), shade=False, shine=False)
    p.shape(rect(x0 + 6, y0 + 6, W - 12, H - 14, 36)[0], "#A5D6A7", bbox=(x0 + 6, y0 + 6, W - 12, H - 14))
    p.shape(rect(x0 + 22, y0 + 22, W - 44, H - 46, 24)[0], "#F1F8E9", sw=4, shade=False, shine=False)
    # the toy's silhouette with the cut lines, where the parts go
    p.defs.append('<filter id="sil"><feColorMatrix type="matrix" values="0 0 0 0 0.78 0 0 0 0 0.80 '
                  '0 0 0 0 0.76 0 0 0 1 0"/></filter>')
    p.add('<g filter="url(#sil)">')
    jigsaw_toy_draw(p, n)
    p.add('</g>')
    clips, xs = jigsaw_cuts(n)
    p.defs.append('<filter id="white"><feColorMatrix type="matrix" values="0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 '
                  '0 0 0 1 0"/></filter>')
    p.add('<mask id="toymask" maskUnits="userSpaceOnUse" x="0" y="0" width="1024" height="768">'
          '<g filter="url(#white)">')
    jigsaw_toy_draw(p, n)
    p.add('</g></mask>')
    p.add('<g mask="url(#toymask)"><path d="%s" fill="none" stroke="#FFFFFF" stroke-width="5" '
          'stroke-dasharray="10 9" stroke-linecap="round" opacity="0.9"/></g>' % clips[1])
    return p


def jigsaw_complete(n):
    name, kw, _, _ = JIGSAW_TOY[n]
    return toy_pic(name, 160, **kw)


def pimpal():
    p = Pic(70, 70)
    p.shape(circle(35, 35, 28)[0], PINK, bbox=(7, 7, 56, 56))
    p.shape(circle(35, 35, 12)[0], WHITE, sw=3, shade=False, shine=False)
    return p


# ---- loading screen ----------------------------------------------------------------------------
def tree(kind):
    sizes = {1: (210, 290), 2: (190, 330), 3: (220, 270)}
    w, h = sizes[kind]
    p = Pic(w, h)
    cx = w / 2
    p.shape(rect(cx - 16, h - 110, 32, 106, 12)[0], BROWN, bbox=(cx - 16, h - 110, 32, 106))
    col = {1: "#66BB6A", 2: "#43A047", 3: "#7CB342"}[kind]
    if kind == 2:
        for k, (yy, ww) in enumerate(((h - 130, 88), (h - 190, 72), (h - 250, 54))):
            g = poly([(cx - ww, yy + 30), (cx, yy - 70), (cx + ww, yy + 30)], 14)
            p.shape(g[0], col, bbox=g[1])
    else:
        blobs = [(0, -0.62, 0.33), (-0.24, -0.5, 0.28), (0.24, -0.5, 0.28)] if kind == 1 else \
            [(0, -0.6, 0.3), (-0.28, -0.48, 0.24), (0.28, -0.48, 0.24), (0, -0.42, 0.3)]
        for bx, by, br in blobs:
            g = circle(cx + bx * w, h + by * h, br * w)
            p.shape(g[0], col, bbox=g[1])
        for bx, by in ((-0.15, -0.6), (0.18, -0.52), (0.02, -0.45)):
            p.shape(circle(cx + bx * w, h + by * h, 9)[0], RED, sw=3, shade=False)
    return p


def bird(frame):
    p = Pic(100, 80)
    col = SKY
    up = [-30, -10, 10, -10, -20][frame - 1]
    p.shape(ellipse(50, 46, 28, 20)[0], col, bbox=(22, 26, 56, 40))
    p.shape(circle(74, 34, 14)[0], col, bbox=(60, 20, 28, 28))
    p.shape(poly([(86, 32), (98, 36), (86, 40)], 2)[0], ORANGE, sw=3.5, shade=False, shine=False)
    p.shape(poly([(24, 42), (6, 34), (10, 54)], 4)[0], col, sw=4, shade=False, shine=False)
    p.add('<g transform="rotate(%d 48 40)">' % up)
    p.shape(ellipse(40, 28, 22, 10, -20)[0], lighter(col, 0.3), sw=4, bbox=(18, 18, 44, 20))
    p.add("</g>")
    p.flat(circle(78, 31, 3.2)[0], DARK)
    p.flat(circle(77, 30, 1.2)[0], WHITE)
    return p


def kid(girl, frame):
    """Walking child, 10 frames: legs and arms swing, a small bob."""
    w, h = 140, 210
    p = Pic(w, h)
    t = (frame - 1) / 10.0 * 2 * math.pi
    swing = math.sin(t) * 22
    bob = abs(math.cos(t)) * 4
    skin = SKIN[1] if girl else SKIN[0]
    shirt = PINK if girl else SKY
    pants = PURPLE if girl else BLUE
    hair = "#6D4C41" if girl else "#F9A825"
    cx, hip = 70, 140 - bob
    for sgn in (1, -1):
        a = math.radians(90 + sgn * swing)
        fx, fy = cx + 34 * math.cos(a) * 0 + sgn * swing * 0.9, hip + 56
        p.line([(cx + sgn * 8, hip), (fx, fy)], OUTLINE, 18)
        p.line([(cx + sgn * 8, hip), (fx, fy)], pants, 11)
        p.shape(ellipse(fx + 6, fy + 4, 13, 7)[0], DARK, sw=3.5, shade=False, shine=False)
    body = poly([(cx - 24, hip + 4), (cx - 18, 92 - bob), (cx + 18, 92 - bob), (cx + 24, hip + 4)], 10) if girl \
        else rect(cx - 20, 90 - bob, 40, 56, 12)
    p.shape(body[0], shirt, bbox=body[1])
    for sgn in (1, -1):
        hx, hy = cx + sgn * 20 - sgn * swing * 0.8, 150 - bob
        p.line([(cx + sgn * 16, 100 - bob), (hx, hy)], OUTLINE, 14)
        p.line([(cx + sgn * 16, 100 - bob), (hx, hy)], shirt, 8)
        p.shape(circle(hx, hy, 7)[0], skin, sw=3.5, shade=False, shine=False)
    hy = 60 - bob
    if girl:
        for sgn in (1, -1):
            p.shape(circle(cx + sgn * 30, hy + 4, 11)[0], hair, shade=False, bbox=None)
    p.shape(circle(cx, hy, 30)[0], skin, bbox=(cx - 30, hy - 30, 60, 60))
    p.shape(path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(cx - 30), f(hy - 2), f(cx - 26), f(hy - 34),
                 f(cx), f(hy - 33), f(cx + 26), f(hy - 34), f(cx + 30), f(hy - 2)), None)[0], hair, shade=False)
    if girl:
        p.shape(heart_path(cx + 18, hy - 24, 8)[0], RED, sw=3, shade=False, shine=False)
    for sgn in (1, -1):
        ex = cx + sgn * 11
        p.shape(ellipse(ex, hy + 4, 6, 7.5)[0], WHITE, sw=2.5, shade=False, shine=False)
        p.flat(circle(ex + 1, hy + 5, 4.2)[0], DARK)
        p.flat(circle(ex - 0.5, hy + 3, 1.6)[0], WHITE)
        p.flat(circle(cx + sgn * 19, hy + 15, 4.5)[0], "#FF8A80", 0.6)
    p.path_stroke("M%s %s Q%s %s %s %s" % (f(cx - 8), f(hy + 16), f(cx), f(hy + 23), f(cx + 8), f(hy + 16)),
                  OUTLINE, 3.5)
    return p


def loading_frame(k):
    p = Pic(340, 100)
    cols = [RED, YELLOW, GREEN, BLUE]
    for i in range(4):
        on = i < k
        r = 24 if i == k - 1 else 18
        col = cols[i] if on else LIGHTGREY
        p.shape(circle(50 + i * 80, 50, r)[0], col, bbox=(50 + i * 80 - r, 50 - r, 2 * r, 2 * r))
    return p


def loading_title():
    p = Pic(640, 230)
    p.shape(rect(10, 40, 620, 170, 60)[0], darker(SKY, 0.3), shade=False, shine=False)
    p.shape(rect(10, 34, 620, 170, 60)[0], SKY, bbox=(10, 34, 620, 170))
    p.text(320, 150, "Bramblewick", 96, YELLOW, ow=10)
    for x, c in ((70, RED), (570, GREEN)):
        p.shape(poly(star_pts(x, 40, 34, 15), 4)[0], c, bbox=(x - 34, 6, 68, 68))
    return p


# ---- board scene ---------------------------------------------------------------------------------
def display_board():
    p = Pic(560, 340)
    p.shape(rect(6, 10, 548, 326, 28)[0], darker("#A1887F", 0.3), shade=False, shine=False)
    p.shape(rect(6, 6, 548, 326, 28)[0], "#A1887F", bbox=(6, 6, 548, 326))
    p.shape(rect(28, 28, 504, 282, 16)[0], "#FFF3E0", sw=4, shade=False, shine=False)
    rnd = random.Random(4)
    for _ in range(26):
        p.flat(circle(rnd.uniform(40, 520), rnd.uniform(40, 300), rnd.uniform(2, 4))[0], "#FFE0B2")
    for x in (60, 500):
        p.shape(circle(x, 44, 8)[0], RED, sw=3, shade=False)
    return p


def board_stand():
    p = Pic(540, 130)
    p.shape(rect(60, 20, 26, 110, 8)[0], BROWN, bbox=(60, 20, 26, 110))
    p.shape(rect(454, 20, 26, 110, 8)[0], BROWN, bbox=(454, 20, 26, 110))
    p.shape(rect(20, 6, 500, 26, 10)[0], "#8D6E63", bbox=(20, 6, 500, 26))
    for i, c in enumerate((RED, YELLOW, BLUE, GREEN)):
        p.shape(rect(150 + i * 60, 0, 40, 12, 5)[0], c, sw=3, shade=False, shine=False)
    return p


def board_girl():
    w, h = 200, 380
    p = Pic(w, h)
    skin, hair, dress = SKIN[0], "#8D4A2F", PINK
    cx = 96
    for sgn in (1, -1):
        p.line([(cx + sgn * 16, 260), (cx + sgn * 20, 352)], OUTLINE, 22)
        p.line([(cx + sgn * 16, 260), (cx + sgn * 20, 352)], skin, 14)
        p.shape(ellipse(cx + sgn * 20 + 8, 356, 20, 11)[0], RED, sw=4, shade=False)
    p.line([(cx - 34, 150), (cx - 52, 236)], OUTLINE, 20)
    p.line([(cx - 34, 150), (cx - 52, 236)], skin, 12)
    p.line([(cx + 34, 150), (cx + 86, 96)], OUTLINE, 20)
    p.line([(cx + 34, 150), (cx + 86, 96)], skin, 12)
    p.shape(circle(cx + 88, 92, 12)[0], skin, sw=4, shade=False)
    p.shape(poly([(cx - 36, 140), (cx + 36, 140), (cx + 70, 280), (cx - 70, 280)], 18)[0], dress,
            bbox=(cx - 70, 140, 140, 140))
    for i in range(5):
        p.flat(circle(cx - 40 + i * 20, 250, 6)[0], WHITE, 0.8)
    for sgn in (1, -1):
        p.shape(circle(cx + sgn * 50, 66, 20)[0], hair, shade=False, bbox=None)
        p.shape(circle(cx + sgn * 56, 104, 16)[0], hair, shade=False, bbox=None)
    p.shape(circle(cx, 80, 50)[0], skin, bbox=(cx - 50, 30, 100, 100))
    p.shape(path("M%s 74 Q%s 20 %s 26 Q%s 20 %s 74 Q%s 44 %s 50 Q%s 44 %s 74 Z" % tuple(
        map(f, (cx - 50, cx - 40, cx, cx + 40, cx + 50, cx + 30, cx, cx - 30, cx - 50))), None)[0], hair, shade=False)
    p.shape(poly(star_pts(cx + 30, 36, 13, 6), 2)[0], YELLOW, sw=3, shade=False, shine=False)
    for sgn in (1, -1):
        ex = cx + sgn * 19
        p.shape(ellipse(ex, 86, 10, 12)[0], WHITE, sw=3, shade=False, shine=False)
        p.flat(circle(ex + 2, 88, 7)[0], DARK)
        p.flat(circle(ex - 1, 84, 2.6)[0], WHITE)
        p.flat(circle(cx + sgn * 32, 104, 7)[0], "#FF8A80", 0.6)
    p.path_stroke("M%s 108 Q%s 120 %s 108" % (f(cx - 12), f(cx), f(cx + 12)), OUTLINE, 4)
    return p


def grass_strip():
    w, h = 1100, 110
    p = Pic(w, h)
    d = "M0 %d " % h + "L0 40 "
    rnd = random.Random(9)
    x = 0
    while x < w:
        x2 = x + rnd.randint(18, 30)
        d += "Q%s %s %s %s " % (f((x + x2) / 2), f(rnd.randint(0, 22)), f(x2), f(38 + rnd.randint(0, 8)))
        x = x2
    d += "L%d %d Z" % (w, h)
    p.flat('<path d="%s"/>' % d, "#7CB342")
    p.flat(rect(0, 60, w, 50)[0], "#8BC34A")
    rnd = random.Random(10)
    for _ in range(18):
        x, y = rnd.uniform(10, w - 10), rnd.uniform(60, 100)
        p.flat(circle(x, y, 6)[0], rnd.choice([WHITE, YELLOW, PINK]), 0.9)
    return p


# ---- the unused pattern scene's pieces --------------------------------------------------------------
def pattern_cloud():
    p = Pic(200, 120)
    for cx, cy, r in ((60, 70, 34), (100, 52, 42), (146, 70, 32), (100, 82, 34)):
        p.shape(circle(cx, cy, r)[0], WHITE, outline=False, shine=False, bbox=(cx - r, cy - r, 2 * r, 2 * r),
                shadow=0.08)
    return p


def pattern_piece(kind):
    p = Pic(150, 150)
    if kind == 1:
        p.shape(rect(12, 12, 126, 126, 24)[0], LIGHTGREY, bbox=(12, 12, 126, 126))
        p.add('<rect x="30" y="30" width="90" height="90" rx="16" fill="none" stroke="#FFFFFF" '
              'stroke-width="6" stroke-dasharray="12 10" stroke-linecap="round"/>')
    else:
        p.shape(poly(star_pts(75, 80, 66, 30), 6)[0], YELLOW, bbox=(9, 14, 132, 130))
    return p
