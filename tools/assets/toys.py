"""The toy library: every toy is drawn in a 160 x 160 box centred on (0, 0) (y down) and placed
with draw(p, name, cx, cy, size, **colours)."""
from svg import (OUTLINE, SW, RED, ORANGE, YELLOW, LIME, GREEN, TEAL, SKY, BLUE, INDIGO, PURPLE,
                 PINK, BROWN, WHITE, CREAM, GREY, rect, circle, ellipse, poly, path, star_pts,
                 heart_path, ngon_pts, darker, lighter, f)

GLASS = "#BFE9FF"
DARK = "#4A3F3B"


class T:
    """A pen that draws on a Pic inside a translated/scaled group, keeping outlines at SW px."""

    def __init__(self, p, k):
        self.p, self.k = p, k

    def s(self, geo, fill, **kw):
        kw.setdefault("sw", SW / self.k)
        kw.setdefault("shift", None)
        if kw["shift"] is None and geo[1]:
            kw["shift"] = max(3.0 / self.k, min(geo[1][2], geo[1][3]) * 0.09)
        self.p.shape(geo[0], fill, bbox=geo[1], **kw)

    def flat(self, geo, fill, opacity=1.0):
        self.p.flat(geo[0], fill, opacity)

    def line(self, pts, color=OUTLINE, width=SW, opacity=1.0):
        self.p.line(pts, color, width / self.k, opacity)

    def pstroke(self, d, color=OUTLINE, width=SW, opacity=1.0):
        self.p.path_stroke(d, color, width / self.k, opacity)

    def eye(self, x, y, r=7):
        self.s(circle(x, y, r), WHITE, shade=False, shine=False, sw=3.5 / self.k)
        self.flat(circle(x + r * 0.15, y + r * 0.15, r * 0.62), DARK)
        self.flat(circle(x - r * 0.1, y - r * 0.15, r * 0.25), WHITE)

    def smile(self, x, y, w):
        self.pstroke("M%s %s Q%s %s %s %s" % (f(x - w), f(y), f(x), f(y + w * 0.9), f(x + w), f(y)),
                     width=4)


def wheel(t, x, y, r, col=DARK):
    t.s(circle(x, y, r), col, shine=False)
    t.s(circle(x, y, r * 0.42), GREY, shade=False, shine=False, sw=3 / t.k)


def car(t, c=RED, c2=SKY):
    t.s(poly([(-42, -2), (-30, -48), (28, -48), (48, -2)], 10), c)
    t.s(poly([(-30, -8), (-22, -38), (-4, -38), (-4, -8)], 5), GLASS, shade=False)
    t.s(poly([(6, -8), (6, -38), (22, -38), (34, -8)], 5), GLASS, shade=False)
    t.s(rect(-74, -8, 148, 44, 18), c)
    t.s(circle(64, 6, 7), YELLOW, shade=False, shine=False, sw=3 / t.k)
    wheel(t, -40, 38, 19)
    wheel(t, 40, 38, 19)


def fish(t, c=ORANGE, c2=YELLOW):
    t.s(poly([(38, 0), (76, -36), (70, 0), (76, 36)], 8), c2)
    t.s(poly([(-20, -30), (8, -58), (22, -28)], 8), c2)
    t.s(ellipse(-8, 0, 58, 40), c)
    t.pstroke("M6 -30 Q18 0 6 30", color=darker(c, 0.3), width=5)
    t.pstroke("M22 -24 Q32 0 22 24", color=darker(c, 0.3), width=5)
    t.eye(-36, -8, 11)
    t.pstroke("M-62 10 Q-54 18 -46 12", width=4)


def helicopter(t, c=GREEN, c2=YELLOW):
    t.s(rect(20, -6, 58, 16, 8), c)
    t.s(rect(66, -26, 12, 34, 6), c2)
    t.line([(-40, 56), (40, 56)], width=7)
    t.line([(-22, 38), (-26, 56)], width=6)
    t.line([(18, 38), (22, 56)], width=6)
    t.s(ellipse(-6, 6, 50, 38), c)
    t.s(path("M-50 2 A 44 34 0 0 1 -6 -30 L-6 2 Z", (-50, -30, 44, 32)), GLASS, shade=False)
    t.s(rect(-12, -48, 12, 18, 4), DARK, shade=False, shine=False)
    t.s(rect(-74, -58, 136, 12, 6), c2)


def plane(t, c=BLUE, c2=RED):
    t.s(poly([(36, -6), (60, -52), (76, -52), (70, -4)], 6), c2)
    t.s(path("M-70 4 C-70 -20 -40 -24 0 -24 L60 -20 C76 -18 78 18 60 20 L0 24 C-40 24 -70 26 -70 4 Z",
             (-70, -24, 148, 48)), c)
    t.s(poly([(-18, 0), (24, 0), (4, 56), (-12, 56)], 6), c2)
    for x in (-36, -16, 4, 24):
        t.s(circle(x, -6, 6), GLASS, shade=False, shine=False, sw=3 / t.k)
    t.s(ellipse(-76, 4, 5, 26), GREY, shade=False, shine=False, sw=3 / t.k)


def rocket(t, c=RED, c2=WHITE):
    t.s(poly([(-30, 30), (-54, 64), (-22, 58)], 6), c)
    t.s(poly([(30, 30), (54, 64), (22, 58)], 6), c)
    t.s(path("M0 70 Q-14 82 0 96 Q14 82 0 70", (-14, 70, 28, 26)), ORANGE, shine=False)
    t.s(path("M0 -78 C34 -50 34 20 26 60 L-26 60 C-34 20 -34 -50 0 -78 Z", (-34, -78, 68, 138)), c2)
    t.s(path("M0 -78 C16 -64 24 -48 26 -34 L-26 -34 C-24 -48 -16 -64 0 -78 Z", (-26, -78, 52, 44)), c)
    t.s(circle(0, -4, 15), GLASS, shade=False)
    t.s(rect(-12, 56, 24, 12, 4), DARK, shade=False, shine=False)


def ship(t, c=BLUE, c2=RED):
    t.s(rect(-8, -62, 26, 40, 6), c2)
    t.flat(rect(-8, -50, 26, 9), WHITE)
    t.s(rect(-44, -30, 80, 34, 8), WHITE)
    for x in (-30, -12, 6, 22):
        t.s(circle(x, -14, 6), GLASS, shade=False, shine=False, sw=3 / t.k)
    t.s(path("M-76 0 L76 0 L56 44 L-56 44 Z", (-76, 0, 152, 44)), c)
    t.flat(rect(-68, 12, 136, 8), WHITE, 0.85)
    t.pstroke("M-74 58 Q-55 48 -37 58 T0 58 T37 58 T74 58", color=SKY, width=7)


def teddy(t, c=BROWN, c2=PINK):
    fur, light = c, lighter(c, 0.45)
    t.s(circle(-40, -54, 18), fur)
    t.s(circle(40, -54, 18), fur)
    t.s(ellipse(-44, 26, 17, 26, -30), fur)
    t.s(ellipse(44, 26, 17, 26, 30), fur)
    t.s(ellipse(-26, 62, 22, 16), fur)
    t.s(ellipse(26, 62, 22, 16), fur)
    t.s(ellipse(0, 34, 38, 40), fur)
    t.flat(ellipse(0, 40, 22, 24), light)
    t.s(circle(0, -28, 40), fur)
    t.flat(circle(-40, -54, 8), c2)
    t.flat(circle(40, -54, 8), c2)
    t.s(ellipse(0, -14, 18, 14), light, shade=False, shine=False, sw=3.5 / t.k)
    t.flat(ellipse(0, -20, 7, 5), DARK)
    t.eye(-16, -36, 7)
    t.eye(16, -36, 7)
    t.pstroke("M-7 -8 Q0 0 7 -8", width=3.5)
    t.s(path("M-16 4 L0 12 L16 4 L16 22 L0 14 L-16 22 Z", (-16, 4, 32, 18)), c2, shine=False)


def ball(t, c=RED, c2=YELLOW):
    t.s(circle(0, 0, 64), WHITE, outline=False, shine=False)
    cols = [c, c2, BLUE, GREEN]
    for i, col in enumerate(cols):
        t.flat(path("M0 0 L%s %s A64 64 0 0 1 %s %s Z" % _arc(i * 90 - 90, i * 90), None), col)
    t.flat(circle(0, 0, 14), WHITE)
    t.s(circle(0, 0, 64), "none", shade=False, shine=False)
    t.flat(ellipse(-22, -30, 20, 11, -35), WHITE, 0.45)


def _arc(a0, a1):
    import math
    return (f(64 * math.cos(math.radians(a0))), f(64 * math.sin(math.radians(a0))),
            f(64 * math.cos(math.radians(a1))), f(64 * math.sin(math.radians(a1))))


def duck(t, c=YELLOW, c2=ORANGE):
    t.s(path("M-70 10 C-70 -14 -40 -10 -20 0 L40 0 C70 0 76 30 60 50 C40 70 -40 70 -60 50 C-70 40 -72 24"
             " -70 10 Z", (-72, -14, 148, 80)), c)
    t.s(path("M-62 4 L-76 -20 L-50 0 Z", (-76, -20, 26, 24)), c, shine=False)
    t.s(circle(18, -32, 34), c)
    t.s(path("M46 -30 Q74 -32 78 -20 Q70 -10 46 -14 Z", (46, -32, 32, 22)), c2, shine=False)
    t.eye(22, -40, 9)
    t.pstroke("M-30 26 Q-6 42 18 26", color=darker(c, 0.3), width=5)


def kite(t, c=PINK, c2=YELLOW):
    t.pstroke("M0 60 Q-20 70 -10 80 T0 96", width=4)
    for x, y in ((-10, 74), (2, 92)):
        t.s(poly([(x - 10, y - 6), (x + 10, y + 6), (x + 10, y - 6), (x - 10, y + 6)], 2), c2,
            shade=False, shine=False, sw=3 / t.k)
    pts = [(0, -76), (52, -16), (0, 62), (-52, -16)]
    t.s(poly(pts, 6), c)
    t.flat(poly([(0, -76), (52, -16), (0, -16)]), c2, 0.9)
    t.flat(poly([(0, 62), (-52, -16), (0, -16)]), c2, 0.9)
    t.s(poly(pts, 6), "none", shade=False, shine=False)
    t.line([(0, -72), (0, 58)], width=3.5)
    t.line([(-48, -16), (48, -16)], width=3.5)


def drum(t, c=RED, c2=YELLOW):
    t.line([(-60, -70), (-14, -36)], color=BROWN, width=8)
    t.line([(60, -70), (14, -36)], color=BROWN, width=8)
    t.s(circle(-60, -70, 7), c2, shade=False, shine=False, sw=3 / t.k)
    t.s(circle(60, -70, 7), c2, shade=False, shine=False, sw=3 / t.k)
    t.s(path("M-58 -24 L-58 44 A58 18 0 0 0 58 44 L58 -24 Z", (-58, -24, 116, 86)), c)
    t.pstroke("M-58 -14 L-36 40 L-14 -10 L8 44 L30 -10 L52 40", color=c2, width=6)
    t.s(ellipse(0, -24, 58, 18), CREAM, shade=False)


def robot(t, c=TEAL, c2=ORANGE):
    t.line([(0, -60), (0, -76)], width=5)
    t.s(circle(0, -78, 7), c2, shade=False, shine=False, sw=3 / t.k)
    t.s(rect(-60, 4, 16, 40, 8), GREY)
    t.s(rect(44, 4, 16, 40, 8), GREY)
    t.s(rect(-30, 58, 22, 20, 6), GREY)
    t.s(rect(8, 58, 22, 20, 6), GREY)
    t.s(rect(-42, -4, 84, 66, 12), c)
    t.s(rect(-38, -62, 76, 54, 14), lighter(c, 0.25))
    t.eye(-16, -38, 10)
    t.eye(16, -38, 10)
    t.s(rect(-14, -22, 28, 8, 4), WHITE, shade=False, shine=False, sw=3 / t.k)
    for i, col in enumerate((RED, YELLOW, BLUE)):
        t.s(circle(-18 + i * 18, 22, 6), col, shade=False, shine=False, sw=3 / t.k)
    t.s(rect(-20, 38, 40, 12, 5), c2, shade=False, shine=False, sw=3 / t.k)


def balloon(t, c=RED, c2=BLUE):
    t.pstroke("M0 46 Q-14 62 0 74 T0 100", width=4)
    t.s(poly([(-8, 52), (8, 52), (0, 42)], 2), c, shade=False, shine=False, sw=3 / t.k)
    t.s(path("M0 46 C-60 30 -54 -76 0 -76 C54 -76 60 30 0 46 Z", (-54, -76, 108, 122)), c)


def truck(t, c=ORANGE, c2=BLUE):
    t.s(rect(-76, -46, 92, 72, 10), c2)
    t.s(path("M18 -30 L50 -30 L74 2 L74 26 L18 26 Z", (18, -30, 56, 56)), c)
    t.s(poly([(26, -22), (48, -22), (64, 0), (26, 0)], 4), GLASS, shade=False)
    t.s(rect(-80, 18, 160, 16, 8), GREY, shine=False)
    wheel(t, -46, 38, 18)
    wheel(t, 48, 38, 18)


def top(t, c=PURPLE, c2=YELLOW):
    t.s(rect(-8, -78, 16, 30, 6), RED)
    t.s(path("M-72 -8 C-72 -40 -30 -54 0 -54 C30 -54 72 -40 72 -8 C72 20 20 50 0 76 C-20 50 -72 20 -72 -8 Z",
             (-72, -54, 144, 130)), c)
    t.pstroke("M-70 -14 C-30 0 30 0 70 -14", color=c2, width=9)
    t.pstroke("M-56 18 C-20 30 20 30 56 18", color=c2, width=9)
    t.s(path("M-72 -8 C-72 -40 -30 -54 0 -54 C30 -54 72 -40 72 -8 C72 20 20 50 0 76 C-20 50 -72 20 -72 -8 Z",
             (-72, -54, 144, 130)), "none", shade=False, shine=False)


def sailboat(t, c=RED, c2=YELLOW):
    t.line([(0, -72), (0, 26)], color=BROWN, width=7)
    t.s(poly([(6, -66), (6, 16), (66, 16)], 6), c2)
    t.s(poly([(-6, -50), (-6, 16), (-52, 16)], 6), WHITE)
    t.s(path("M-72 24 L72 24 L50 62 L-50 62 Z", (-72, 24, 144, 38)), c)
    t.pstroke("M-74 74 Q-55 64 -37 74 T0 74 T37 74 T74 74", color=SKY, width=7)


def bus(t, c=YELLOW, c2=BLUE):
    t.s(rect(-78, -50, 156, 84, 18), c)
    for x in (-64, -30, 4):
        t.s(rect(x, -38, 28, 30, 6), GLASS, shade=False, shine=False, sw=3.5 / t.k)
    t.s(rect(40, -38, 26, 58, 6), GLASS, shade=False, shine=False, sw=3.5 / t.k)
    t.flat(rect(-74, 4, 110, 8), c2, 0.9)
    wheel(t, -46, 36, 18)
    wheel(t, 44, 36, 18)


def blocks(t, c=RED, c2=BLUE):
    t.s(rect(-74, 4, 70, 70, 10), c)
    t.s(rect(4, 4, 70, 70, 10), c2)
    t.s(rect(-35, -70, 70, 70, 10), YELLOW)
    t.s(poly(star_pts(0, -34, 24, 11), 2), WHITE, shade=False, shine=False, sw=3 / t.k)
    t.s(heart_path(-39, 38, 20), WHITE, shade=False, shine=False, sw=3 / t.k)
    t.s(circle(39, 39, 18), WHITE, shade=False, shine=False, sw=3 / t.k)


def yoyo(t, c=BLUE, c2=RED):
    t.pstroke("M0 -6 Q10 -50 0 -80", width=4)
    t.s(circle(0, 12, 62), c)
    t.s(circle(0, 12, 34), c2, shade=False)
    t.s(circle(0, 12, 10), WHITE, shade=False, shine=False, sw=3 / t.k)


def xylophone(t, c=BROWN, c2=RED):
    t.s(poly([(-76, -36), (76, -18), (76, 18), (-76, 40)], 6), c)
    cols = [RED, ORANGE, YELLOW, GREEN, BLUE, PURPLE]
    for i, col in enumerate(cols):
        h = 84 - i * 9
        x = -66 + i * 23
        t.s(rect(x, -h / 2, 18, h, 6), col, shift=3 / t.k)
    t.line([(30, 62), (70, 30)], color=BROWN, width=6)
    t.s(circle(72, 28, 9), c2, shade=False, shine=False, sw=3 / t.k)


def engine(t, c=GREEN, c2=RED):
    t.s(rect(-62, -70, 28, 30, 6), DARK, shade=False)
    t.s(rect(16, -64, 58, 70, 10), c2)
    t.s(rect(28, -50, 32, 28, 6), GLASS, shade=False, shine=False, sw=3.5 / t.k)
    t.s(rect(10, -74, 70, 14, 6), DARK, shade=False)
    t.s(rect(-72, -42, 96, 50, 22), c)
    t.s(rect(-78, 6, 158, 22, 8), c2)
    wheel(t, -50, 36, 16)
    wheel(t, -10, 36, 16)
    wheel(t, 46, 32, 22)


def star_toy(t, c=YELLOW, c2=ORANGE):
    t.s(poly(star_pts(0, 4, 76, 36), 10), c)
    t.eye(-16, -2, 8)
    t.eye(16, -2, 8)
    t.smile(0, 18, 12)


TOYS = {"car": car, "fish": fish, "helicopter": helicopter, "plane": plane, "rocket": rocket,
        "ship": ship, "teddy": teddy, "ball": ball, "duck": duck, "kite": kite, "drum": drum,
        "robot": robot, "balloon": balloon, "truck": truck, "top": top, "sailboat": sailboat,
        "bus": bus, "blocks": blocks, "yoyo": yoyo, "xylophone": xylophone, "engine": engine,
        "star": star_toy}


def draw(p, name, cx, cy, size, **kw):
    """Draws toy `name` centred at (cx, cy) so that its 160-unit box is `size` px across."""
    k = size / 160.0
    p.add('<g transform="translate(%s %s) scale(%s)">' % (f(cx), f(cy), f(k)))
    TOYS[name](T(p, k), **kw)
    p.add("</g>")
