"""The train, its three drivers and the level screen's engines.

Parts that sit on one another (engine, wheels, driver body, hands and eyes) are drawn once in one
frame of reference, and every sprite's picture is the window of that frame centred on the point
where the game places the sprite, so the pieces line up exactly in the game."""
import math
from svg import (Pic, OUTLINE, SW, WAGON, RED, ORANGE, YELLOW, GREEN, TEAL, SKY, BLUE, INDIGO, PURPLE,
                 PINK, BROWN, WHITE, CREAM, GREY, LIGHTGREY, SKIN, rect, circle, ellipse, poly, path,
                 star_pts, darker, lighter, f)

DARK = "#4A3F3B"
RAIL_Y = 146.0          # canvas y of the rail top: every wheel stands on it
ENGINE_POS = (135.620422, 233.248322)
ENGINE_SIZE = (250, 230)
WHEEL_LOCAL = (152.0, 39.0)
WAGON_POS = (327.305084, 205.27948)
WAGON_SIZE = (150, 110)
WINDOW_CENTRE_DY = 9.0  # the toy seat / window sits 9 points above the wagon centre

# driver part positions local to the engine picture (origin at its bottom-left corner)
DRIVER_LOCAL = {
    1: {"body": (199.51532, 160.36818), "lhand": (162.57608, 157.3731), "rhand": (191.52846, 133.41252),
        "leye": (192.52682, 183.33041), "reye": (134.62206, 147.38953)},
    2: {"body": (201.51202, 165.35999), "lhand": (247.43648, 159.36983), "rhand": (97.68283, 128.42076),
        "leye": (200.51369, 185.32713), "reye": (127.63358, 152.38133)},
    3: {"body": (186.53667, 153.37968), "lhand": (146.60236, 153.37968), "rhand": (97.68283, 128.42076),
        "leye": (183.5416, 178.33861), "reye": (159.58102, 176.34193)},
}
LEVEL_ENGINE_POS = {1: (218.484116, 570.693176), 2: (826.483826, 575.684998), 3: (453.098145, 270.187531)}
LEVEL_CHAR_LOCAL = {1: ((456.0932, 94.4766), (428.1392, 145.3928)), 2: ((49.7617, 76.5061), (52.0, 117.0)),
                    3: ((258.4184, 95.4750), (225.4726, 127.4224))}
LEVEL_HITS = {1: (491.035736, 442.9034), 2: (692.703979, 437.9116), 3: (906.352478, 441.9051)}
# where each level engine is drawn on the canvas (centre of its drawing, scale)
LEVEL_ENGINE_DRAW = {1: (262, 598, 0.9), 2: (830, 606, 0.9), 3: (453, 262, 1.0)}
ENGINE_COLOURS = {0: (RED, BLUE), 1: (BLUE, YELLOW), 2: (GREEN, ORANGE), 3: (ORANGE, PURPLE)}


class Frame:
    """A drawing in canvas coordinates (SVG y down: sy = 768 - y) from which sprite windows are cut."""

    def __init__(self):
        self.p = Pic(1, 1)

    def window(self, centre, bbox, margin=4, even=False):
        """Picture of the frame centred on canvas point `centre` (y up) that holds `bbox`
        (x0, y0, x1, y1 in SVG canvas coordinates)."""
        cx, cy = centre[0], 768.0 - centre[1]
        hw = max(cx - bbox[0], bbox[2] - cx) + margin
        hh = max(cy - bbox[1], bbox[3] - cy) + margin
        w, h = int(math.ceil(2 * hw)), int(math.ceil(2 * hh))
        out = Pic(w, h, view=(cx - w / 2.0, cy - h / 2.0, w, h))
        out.defs, out.body = self.p.defs, self.p.body
        return out


def wheel_geo(p, x, y, r, angle, col=RED):
    p.shape(circle(x, y, r)[0], DARK, shine=False, shift=r * 0.1)
    p.shape(circle(x, y, r * 0.72)[0], col, sw=3, shade=False, shine=False)
    for k in range(4):
        a = math.radians(angle + k * 45)
        p.line([(x - r * 0.68 * math.cos(a), y - r * 0.68 * math.sin(a)),
                (x + r * 0.68 * math.cos(a), y + r * 0.68 * math.sin(a))], DARK, max(3, r * 0.16))
    p.shape(circle(x, y, r * 0.26)[0], YELLOW, sw=3, shade=False, shine=False)


# ---- the locomotive, drawn in its own 250 x 230 picture frame (SVG coordinates) ---------------
def loco_body(p, body, cab, number=None):
    """Engine without wheels in a 250 x 230 frame; rail top at y 202.25, cab window x 164..220."""
    roof = darker(cab, 0.35)
    p.shape(poly([(8, 150), (26, 150), (26, 192), (2, 192)], 3)[0], GREY, bbox=(2, 150, 24, 42))
    p.shape(rect(14, 146, 222, 28, 10)[0], darker(body, 0.3), bbox=(14, 146, 222, 28))
    p.shape(path("M40 92 L70 92 L66 56 L78 40 L32 40 L44 56 Z", (32, 40, 46, 52))[0], DARK,
            bbox=(32, 40, 46, 52))
    p.shape(rect(22, 90, 140, 62, 30)[0], body, bbox=(22, 90, 140, 62))
    p.shape(rect(96, 72, 34, 26, 12)[0], YELLOW, bbox=(96, 72, 34, 26))
    p.shape(circle(30, 120, 10)[0], YELLOW, sw=4, shade=False, bbox=(20, 110, 20, 20))
    for x in (64, 104, 140):
        p.flat(rect(x, 92, 7, 58)[0], darker(body, 0.2), 0.6)
    # cab with an open window the driver looks out of
    cabd = ("M150 46 L232 46 L232 152 L150 152 Z M164 58 L220 58 L220 112 L164 112 Z")
    p.shape('<path d="%s" fill-rule="evenodd" clip-rule="evenodd"/>' % cabd, cab, bbox=(150, 46, 82, 106))
    p.shape(rect(164, 58, 56, 54, 6)[0], "#FFF3D6", sw=4, shade=False, shine=False)
    p.shape(rect(142, 28, 100, 20, 10)[0], roof, bbox=(142, 28, 100, 20))
    if number:
        p.text(191, 144, str(number), 34, WHITE, ow=5)


def loco_wheels(p, angle):
    wheel_geo(p, 50, 202.25 - 17, 17, angle)
    wheel_geo(p, 112, 202.25 - 25, 25, angle + 20)
    wheel_geo(p, 180, 202.25 - 25, 25, angle + 40)
    p.line([(112, 177.25 + 12), (180, 177.25 + 12)], GREY, 7)


# ---- drivers, drawn in the engine frame: face centre at (192, 82), window sill at y 112 ------------
FACE = (192.0, 82.0)
EYES = ((184.0, 80.0), (200.0, 80.0))
SILL = 112.0
DRIVER_LOOK = {
    1: dict(skin=SKIN[0], hair=BROWN, shirt=RED, hat="cap"),
    2: dict(skin=SKIN[1], hair="#2B1D17", shirt=YELLOW, hat="puffs"),
    3: dict(skin=SKIN[2], hair="#1E1512", shirt=GREEN, hat="conductor"),
}


def driver_body(p, n):
    look = DRIVER_LOOK[n]
    fx, fy = FACE
    cid = p.uid("sill")
    p.defs.append('<clipPath id="%s"><rect x="0" y="0" width="400" height="%s"/></clipPath>' % (cid, f(SILL)))
    p.add('<g clip-path="url(#%s)">' % cid)
    p.shape(path("M%s %s Q%s %s %s %s L%s %s L%s %s Q%s %s %s %s Z" % (
        f(fx - 26), f(SILL + 8), f(fx - 26), f(fy + 22), f(fx), f(fy + 20), f(fx + 26), f(fy + 22),
        f(fx + 26), f(SILL + 8), f(fx + 26), f(SILL + 8), f(fx - 26), f(SILL + 8)),
        (fx - 26, fy + 20, 52, 30))[0], look["shirt"], bbox=(fx - 26, fy + 20, 52, 30))
    p.add("</g>")
    hat = look["hat"]
    if hat == "puffs":
        p.shape(circle(fx - 21, fy - 16, 10)[0], look["hair"], shade=False, bbox=(fx - 31, fy - 26, 20, 20))
        p.shape(circle(fx + 21, fy - 16, 10)[0], look["hair"], shade=False, bbox=(fx + 11, fy - 26, 20, 20))
    p.shape(circle(fx, fy, 21)[0], look["skin"], bbox=(fx - 21, fy - 21, 42, 42))
    p.shape(ellipse(fx - 21, fy + 2, 5, 7)[0], look["skin"], sw=3.5, shade=False, shine=False)
    p.shape(ellipse(fx + 21, fy + 2, 5, 7)[0], look["skin"], sw=3.5, shade=False, shine=False)
    if hat == "cap":
        p.shape(path("M%s %s Q%s %s %s %s Z" % (f(fx - 22), f(fy - 6), f(fx), f(fy - 40), f(fx + 22), f(fy - 6)),
                     (fx - 22, fy - 26, 44, 20))[0], BLUE, bbox=(fx - 22, fy - 26, 44, 20))
        for dx in (-10, 0, 10):
            p.line([(fx + dx, fy - 22 + abs(dx) * 0.4), (fx + dx, fy - 8)], WHITE, 3)
        p.shape(rect(fx - 30, fy - 10, 30, 7, 3.5)[0], darker(BLUE, 0.3), sw=3.5, shade=False, shine=False)
        p.shape(path("M%s %s q 6 -10 14 -2" % (f(fx + 4), f(fy - 2)), None)[0], look["hair"], sw=3)
    elif hat == "puffs":
        p.shape(path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(fx - 21), f(fy - 2), f(fx - 18), f(fy - 24),
                     f(fx), f(fy - 23), f(fx + 18), f(fy - 24), f(fx + 21), f(fy - 2)),
                     (fx - 21, fy - 24, 42, 22))[0], look["hair"], shade=False, bbox=(fx - 21, fy - 24, 42, 22))
        p.shape(poly([(fx + 8, fy - 22), (fx + 22, fy - 30), (fx + 20, fy - 14)], 2)[0], PINK, sw=3,
                shade=False, shine=False)
    else:
        p.shape(path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(fx - 21), f(fy - 4), f(fx - 16), f(fy - 22),
                     f(fx), f(fy - 21), f(fx + 16), f(fy - 22), f(fx + 21), f(fy - 4)),
                     (fx - 21, fy - 22, 42, 18))[0], look["hair"], shade=False, bbox=(fx - 21, fy - 22, 42, 18))
        p.shape(rect(fx - 19, fy - 38, 38, 22, 6)[0], RED, bbox=(fx - 19, fy - 38, 38, 22))
        p.shape(rect(fx - 24, fy - 19, 36, 7, 3.5)[0], DARK, sw=3.5, shade=False, shine=False)
        p.shape(circle(fx, fy - 28, 5)[0], YELLOW, sw=3, shade=False, shine=False)
    p.flat(circle(fx - 13, fy + 9, 4.5)[0], "#FF8A80", 0.6)
    p.flat(circle(fx + 13, fy + 9, 4.5)[0], "#FF8A80", 0.6)
    p.path_stroke("M%s %s Q%s %s %s %s" % (f(fx - 7), f(fy + 11), f(fx), f(fy + 17), f(fx + 7), f(fy + 11)),
                  OUTLINE, 3)


def driver_eye(p, x, y, stage, r=6.5, skin=SKIN[0]):
    """stage 1 open ... 4 shut."""
    if stage >= 4:
        p.path_stroke("M%s %s Q%s %s %s %s" % (f(x - r), f(y), f(x), f(y + r * 0.8), f(x + r), f(y)), OUTLINE, 3)
        return
    p.shape(ellipse(x, y, r, r * 1.2)[0], WHITE, sw=2.5, shade=False, shine=False)
    p.flat(circle(x + 0.8, y + 1, r * 0.62)[0], DARK)
    p.flat(circle(x - 0.8, y - 1.5, r * 0.25)[0], WHITE)
    if stage > 1:
        cover = {2: 0.45, 3: 0.8}[stage]
        cid = p.uid("lid")
        p.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, ellipse(x, y, r, r * 1.2)[0]))
        top = y - r * 1.2
        h = 2 * r * 1.2 * cover
        p.add('<g clip-path="url(#%s)"><rect x="%s" y="%s" width="%s" height="%s" fill="%s"/></g>'
              % (cid, f(x - r - 1), f(top - 1), f(2 * r + 2), f(h + 1), skin))
        p.line([(x - r, top + h), (x + r, top + h)], OUTLINE, 2.5)
    p.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="none" stroke="%s" stroke-width="2.5"/>'
          % (f(x), f(y), f(r), f(r * 1.2), OUTLINE))


def driver_hand(p, n, side, frame):
    """side 'l' waves beside the cab front, 'r' behind the cab; frame 1 or 2 tilts the hand."""
    look = DRIVER_LOOK[n]
    fx, fy = FACE
    if side == "l":
        sx, sy, ang = fx - 18, SILL - 6, (-125 if frame == 1 else -100)
    else:
        sx, sy, ang = fx + 18, SILL - 6, (-55 if frame == 1 else -80)
    L = 34
    a = math.radians(ang)
    hx, hy = sx + L * math.cos(a), sy + L * math.sin(a)
    p.line([(sx, sy), (hx, hy)], OUTLINE, 14)
    p.line([(sx, sy), (hx, hy)], look["shirt"], 8)
    p.shape(circle(hx, hy, 9)[0], look["skin"], sw=3.5, bbox=(hx - 9, hy - 9, 18, 18))
    p.line([(hx - 3, hy - 9), (hx - 3, hy - 3)], OUTLINE, 2)
    return (min(sx, hx) - 12, min(sy, hy) - 12, max(sx, hx) + 12, max(sy, hy) + 12)


HAND_BOX = {"l": (FACE[0] - 18 - 34 - 12, SILL - 6 - 34 - 12, FACE[0] - 18 + 14, SILL + 4),
            "r": (FACE[0] + 18 - 14, SILL - 6 - 34 - 12, FACE[0] + 18 + 34 + 12, SILL + 4)}


# ---- pictures ------------------------------------------------------------------------------------
def engine_frame_window(local, bbox, draw, margin=3):
    """Picture centred on `local` (engine-local, y up) of the engine frame drawn by `draw`."""
    W, H = ENGINE_SIZE
    cx, cy = local[0], H - local[1]
    hw = max(cx - bbox[0], bbox[2] - cx) + margin
    hh = max(cy - bbox[1], bbox[3] - cy) + margin
    w, h = int(math.ceil(2 * hw)), int(math.ceil(2 * hh))
    p = Pic(w, h, view=(cx - w / 2.0, cy - h / 2.0, w, h))
    draw(p)
    return p


def train_engine():
    p = Pic(*ENGINE_SIZE)
    loco_body(p, RED, BLUE)
    return p


def engine_wheel(frame):
    return engine_frame_window(WHEEL_LOCAL, (30, 146, 208, 206), lambda p: loco_wheels(p, 0 if frame == 1 else 22.5))


def character_body(n):
    fx, fy = FACE
    return engine_frame_window(DRIVER_LOCAL[n]["body"], (fx - 36, fy - 44, fx + 36, SILL + 2),
                               lambda p: driver_body(p, n))


def character_hand(n, side, frame):
    key = "lhand" if side == "l" else "rhand"
    return engine_frame_window(DRIVER_LOCAL[n][key], HAND_BOX[side], lambda p: driver_hand(p, n, side, frame))


def character_eye(n, side, stage):
    key = "leye" if side == "l" else "reye"
    x, y = EYES[0] if side == "l" else EYES[1]
    skin = DRIVER_LOOK[n]["skin"]
    return engine_frame_window(DRIVER_LOCAL[n][key], (x - 9, y - 10, x + 9, y + 10),
                               lambda p: driver_eye(p, x, y, stage, skin=skin))


def track():
    w, h = 1040, 44
    p = Pic(w, h)
    top = 175.38 - RAIL_Y  # picture spans canvas y 131.38..175.38 around its centre 153.38
    for x in range(-10, w + 10, 40):
        p.shape(rect(x, top + 5, 26, 11, 4)[0], "#A1887F", sw=3, shade=False, shine=False)
    p.shape(rect(-10, top, w + 20, 7, 3)[0], "#90A4AE", sw=3, shade=False, shine=False)
    p.flat(rect(-10, top + 1, w + 20, 2)[0], "#ECEFF1", 0.8)
    return p


def joint():
    p = Pic(12, 16)
    p.add('<rect x="0" y="4" width="12" height="8" fill="%s"/>' % DARK)
    p.add('<rect x="0" y="6" width="12" height="2" fill="#8D8480"/>')
    return p


def wagon_geo():
    w, h = WAGON_SIZE
    wy = h / 2 - WINDOW_CENTRE_DY
    outer = "M14 4 H136 Q146 4 146 14 V96 Q146 106 136 106 H14 Q4 106 4 96 V14 Q4 4 14 4 Z"
    inner = ("M40 %s H110 Q120 %s 120 %s V%s Q120 %s 110 %s H40 Q30 %s 30 %s V%s Q30 %s 40 %s Z"
             % (f(wy - 32.5), f(wy - 32.5), f(wy - 22.5), f(wy + 22.5), f(wy + 32.5), f(wy + 32.5),
                f(wy + 32.5), f(wy + 22.5), f(wy - 22.5), f(wy - 32.5), f(wy - 32.5)))
    return outer, inner


def wagon(col, white=False):
    w, h = WAGON_SIZE
    p = Pic(w, h)
    outer, inner = wagon_geo()
    if white:
        p.shape('<path d="%s"/>' % outer, "#FAFAFA", bbox=(4, 4, 142, 102), shadow=0.12)
        p.shape('<path d="%s"/>' % inner, "#E3EEF3", sw=4, shade=False, shine=False)
        p.add('<path d="%s" fill="none" stroke="#B8C4CA" stroke-width="3" stroke-dasharray="8 8" '
              'transform="translate(75 %s) scale(0.8) translate(-75 -%s)"/>' % (inner, f(h / 2 - 9), f(h / 2 - 9)))
    else:
        p.shape('<path d="%s %s" fill-rule="evenodd" clip-rule="evenodd"/>' % (outer, inner), col,
                bbox=(4, 4, 142, 102))
        p.add('<path d="%s" fill="none" stroke="%s" stroke-width="4"/>' % (inner, OUTLINE))
    p.flat(rect(8, 88, 134, 7, 3)[0], WHITE if not white else "#D5DEE2", 0.55)
    return p


def window_bg():
    p = Pic(100, 74)
    p.add('<rect width="100" height="74" fill="#FFF6DC"/>')
    for i in range(0, 110, 22):
        p.flat(rect(i, 0, 11, 74)[0], "#FFE9B5", 0.8)
    return p


def small_wheels(frame):
    p = Pic(150, 44)
    for x in (29, 121):
        wheel_geo(p, x, 22, 19, 0 if frame == 1 else 22.5, col=GREY)
    return p


def small_wagon(col):
    w, h = 130, 104
    p = Pic(w, h)
    p.shape(rect(6, 6, 118, 70, 12)[0], col, bbox=(6, 6, 118, 70))
    p.shape(rect(24, 16, 82, 44, 9)[0], "#FFF6DC", sw=4, shade=False, shine=False)
    p.flat(rect(10, 64, 110, 5, 2)[0], WHITE, 0.55)
    for x in (34, 96):
        wheel_geo(p, x, 80, 17, 0, col=GREY)
    return p


# ---- level screen ------------------------------------------------------------------------------
def level_engine_draw(p, n, cx, cy, s):
    """Engine n drawn with its 250x230 frame scaled by s and its centre (122, 116) at (cx, cy)."""
    body, cab = ENGINE_COLOURS[n]
    p.add('<g transform="translate(%s %s) scale(%s) translate(-122 -116)">' % (f(cx), f(cy), f(s)))
    loco_body(p, body, cab, number=n)
    loco_wheels(p, 0)
    p.add("</g>")


def level_engine_geometry(n):
    cx, y, s = LEVEL_ENGINE_DRAW[n]
    cy = 768 - y
    bbox = (cx + s * (0 - 122) - 4, cy + s * (26 - 116) - 4, cx + s * (242 - 122) + 4, cy + s * (206 - 116) + 4)
    ex, ey = LEVEL_ENGINE_POS[n]
    sx, sy = ex, 768 - ey
    hw = max(sx - bbox[0], bbox[2] - sx)
    hh = max(sy - bbox[1], bbox[3] - sy)
    W, H = int(math.ceil(2 * hw)), int(math.ceil(2 * hh))
    origin = (ex - W / 2.0, ey - H / 2.0)   # canvas (y up) of the picture's bottom-left corner
    return (cx, cy, s), (W, H), origin


def level_engine(n):
    (cx, cy, s), (W, H), origin = level_engine_geometry(n)
    ex, ey = LEVEL_ENGINE_POS[n]
    p = Pic(W, H, view=(ex - W / 2.0, 768 - ey - H / 2.0, W, H))
    level_engine_draw(p, n, cx, cy, s)
    return p


def level_char_window(n, which, draw_fn, local_bbox):
    """Picture of the level driver part centred on its engine-local point."""
    (cx, cy, s), (W, H), origin = level_engine_geometry(n)
    local = LEVEL_CHAR_LOCAL[n][0 if which == "body" else 1]
    px, py = origin[0] + local[0], origin[1] + local[1]
    spx, spy = px, 768 - py
    # bbox of the part in canvas SVG coordinates
    x0, y0, x1, y1 = local_bbox
    tb = (cx + s * (x0 - 122), cy + s * (y0 - 116), cx + s * (x1 - 122), cy + s * (y1 - 116))
    hw = max(spx - tb[0], tb[2] - spx) + 4
    hh = max(spy - tb[1], tb[3] - spy) + 4
    w, h = int(math.ceil(2 * hw)), int(math.ceil(2 * hh))
    p = Pic(w, h, view=(spx - w / 2.0, spy - h / 2.0, w, h))
    p.add('<g transform="translate(%s %s) scale(%s) translate(-122 -116)">' % (f(cx), f(cy), f(s)))
    draw_fn(p)
    p.add("</g>")
    return p


def level_character(n):
    fx, fy = FACE

    def draw(p):
        driver_body(p, n)
        driver_hand(p, n, "l", 1)
        driver_hand(p, n, "r", 2)
    return level_char_window(n, "body", draw, (HAND_BOX["l"][0], fy - 44, HAND_BOX["r"][2], SILL + 2))


def level_eyes(n, closed):
    skin = DRIVER_LOOK[n]["skin"]

    def draw(p):
        for x, y in EYES:
            driver_eye(p, x, y, 4 if closed else 1, skin=skin)
    return level_char_window(n, "eye", draw, (EYES[0][0] - 9, EYES[0][1] - 10, EYES[1][0] + 9, EYES[1][1] + 10))


def level_train():
    """Overlay: a little train whose three wagons are the three tappable tickets."""
    p = Pic(1024, 768)
    rail = 768 - 366
    p.shape(rect(330, rail, 690, 8, 4)[0], "#90A4AE", sw=3, shade=False, shine=False)
    # little engine at the front
    p.shape(rect(346, rail - 78, 46, 34, 8)[0], RED, bbox=(346, rail - 78, 46, 34))
    p.shape(rect(356, rail - 104, 16, 28, 4)[0], "#4A3F3B", shade=False)
    p.shape(rect(340, rail - 48, 76, 30, 10)[0], RED, bbox=(340, rail - 48, 76, 30))
    for x in (358, 398):
        wheel_geo(p, x, rail - 12, 12, 0)
    prev = None
    for n, (hx, hy) in LEVEL_HITS.items():
        sx, sy = hx, 768 - hy
        col = ENGINE_COLOURS[n][0]
        if prev is not None:
            p.shape(rect(prev + 60, rail - 34, sx - 60 - prev - 60 + 4, 10, 4)[0], "#4A3F3B", sw=3,
                    shade=False, shine=False)
        else:
            p.shape(rect(412, rail - 34, sx - 60 - 412, 10, 4)[0], "#4A3F3B", sw=3, shade=False, shine=False)
        prev = sx
        p.shape(rect(sx - 66, sy - 66, 132, 112, 22)[0], col, bbox=(sx - 66, sy - 66, 132, 112))
        p.shape(circle(sx, sy - 12, 38)[0], WHITE, sw=4, shade=False, bbox=(sx - 38, sy - 50, 76, 76))
        p.text(sx, sy + 6, str(n), 58, col, ow=5)
        for wx in (sx - 40, sx + 40):
            wheel_geo(p, wx, sy + 52, 15, 0)
    return p


def lock():
    p = Pic(120, 140)
    p.path_stroke("M34 66 V44 A26 26 0 0 1 86 44 V66", OUTLINE, 22)
    p.path_stroke("M34 66 V44 A26 26 0 0 1 86 44 V66", GREY, 12)
    p.shape(rect(14, 62, 92, 72, 18)[0], YELLOW, bbox=(14, 62, 92, 72))
    p.shape(circle(60, 92, 10)[0], "#4A3F3B", sw=3, shade=False, shine=False)
    p.shape(rect(55, 96, 10, 22, 4)[0], "#4A3F3B", sw=3, shade=False, shine=False)
    return p
