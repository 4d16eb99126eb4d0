"""Backgrounds and landscape pieces: pastel, low contrast, no outlines."""
import random
from svg import Pic, rect, circle, ellipse, poly, path, f, lighter, darker, mix, star_pts

SKY_TOP, SKY_BOTTOM = "#BFE6FF", "#EAF7FF"
HILL1, HILL2, HILL3 = "#C8EBB0", "#B3E19A", "#A5D98A"


def sky(p, w, h, top=SKY_TOP, bottom=SKY_BOTTOM, gid="sky"):
    p.defs.append('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                  '<stop offset="1" stop-color="%s"/></linearGradient>' % (gid, top, bottom))
    p.add('<rect width="%d" height="%d" fill="url(#%s)"/>' % (w, h, gid))


def soft_cloud(p, cx, cy, s, opacity=0.9):
    for dx, dy, r in ((-0.9, 0.15, 0.55), (-0.35, -0.2, 0.75), (0.35, -0.1, 0.65), (0.95, 0.2, 0.5),
                      (0, 0.25, 0.7)):
        p.flat(circle(cx + dx * s, cy + dy * s, r * s)[0], "#FFFFFF", opacity)


def hills(p, w, h, base, seed, cols=(HILL1, HILL2, HILL3)):
    rnd = random.Random(seed)
    for i, col in enumerate(cols):
        y0 = base + i * 45
        pts = "M0 %d " % h + "L0 %d " % y0
        x = 0
        while x < w + 200:
            amp = rnd.randint(20, 55)
            wid = rnd.randint(220, 380)
            pts += "Q%s %s %s %s " % (f(x + wid / 2), f(y0 - amp * 2), f(x + wid), f(y0))
            x += wid
        pts += "L%d %d Z" % (w + 200, h)
        p.flat('<path d="%s"/>' % pts, col)


def flowers(p, w, y0, y1, seed, n=26):
    rnd = random.Random(seed)
    cols = ["#FFFFFF", "#FFE082", "#F8BBD0", "#E1BEE7"]
    for _ in range(n):
        x, y = rnd.uniform(10, w - 10), rnd.uniform(y0, y1)
        c = rnd.choice(cols)
        for k in range(5):
            import math
            a = math.radians(k * 72)
            p.flat(circle(x + 5 * math.cos(a), y + 5 * math.sin(a), 4)[0], c, 0.9)
        p.flat(circle(x, y, 3)[0], "#FFD54F")


def sun(p, x, y, r):
    p.flat(circle(x, y, r * 1.35)[0], "#FFF3C4", 0.7)
    p.flat(circle(x, y, r)[0], "#FFE38A")


def meadow(w=1024, h=768, seed=1, horizon=470, sunpos=(880, 110), clouds=True):
    p = Pic(w, h)
    sky(p, w, h)
    if sunpos:
        sun(p, sunpos[0], sunpos[1], 55)
    if clouds:
        rnd = random.Random(seed)
        for i in range(4):
            soft_cloud(p, rnd.uniform(60, w - 60), rnd.uniform(60, horizon - 200), rnd.uniform(40, 60), 0.85)
    hills(p, w, h, horizon, seed)
    flowers(p, w, horizon + 120, h - 10, seed)
    return p


def train_bg():
    """Train screen: sky, hills and a gravel bed under the track (rail top at canvas y 146)."""
    p = meadow(seed=3, horizon=420)
    p.flat(rect(0, 768 - 175, 1024, 175)[0], "#D7ECC0")
    p.flat(rect(0, 768 - 150, 1024, 40)[0], "#E6D8C3")
    return p


def room(w=1024, h=768, wall="#FFF1D6", floor="#F2D3A8", seed=5, floor_y=520):
    p = Pic(w, h)
    p.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, wall))
    rnd = random.Random(seed)
    for i in range(0, w + 60, 60):
        p.flat(rect(i, 0, 30, floor_y)[0], darker(wall, 0.03))
    for _ in range(14):
        p.flat(poly(star_pts(rnd.uniform(20, w - 20), rnd.uniform(20, floor_y - 40), 14, 6))[0],
               rnd.choice(["#FFE082", "#F8BBD0", "#B3E5FC", "#C8E6C9"]), 0.7)
    p.flat(rect(0, floor_y, w, h - floor_y)[0], floor)
    for i in range(0, w, 128):
        p.flat(rect(i, floor_y, 4, h - floor_y)[0], darker(floor, 0.06))
    p.flat(rect(0, floor_y - 10, w, 14)[0], darker(floor, 0.1))
    return p


def playroom_bg(seed, wall, floor):
    return room(seed=seed, wall=wall, floor=floor)


def loading_bg():
    p = meadow(seed=11, horizon=470, sunpos=(120, 110), clouds=False)
    p.flat(ellipse(512, 700, 700, 80)[0], "#9BD27F")
    return p


def level_bg():
    """Level screen: sky, hills and three short rail beds under the three engines."""
    import train
    p = meadow(seed=7, horizon=440, sunpos=(520, 90))
    for n, (cx, cy, s) in train.LEVEL_ENGINE_DRAW.items():
        x0, x1 = cx + s * (0 - 122), cx + s * (242 - 122)
        y = 768 - cy + s * (202.25 - 116)
        p.flat(rect(x0 - 30, y - 2, x1 - x0 + 60, 16, 8)[0], "#CDB79E")
        p.flat(rect(x0 - 30, y - 2, x1 - x0 + 60, 6, 3)[0], "#9C8C80")
    return p


def dim_bg():
    p = Pic(1024, 768)
    p.add('<rect width="1024" height="768" fill="#1B1410" opacity="0.62"/>')
    return p


def big_bg():
    """Background of the bare fallback screen: placed at (384, 512), so it is 1280 x 1024 to
    cover the whole 1024 x 768 canvas around that point."""
    p = meadow(w=1280, h=1024, seed=13, horizon=640, sunpos=(900, 380))
    return p


def cloud_piece(w, h, seed):
    """A drifting cloud sprite (soft, white, with a faint outline-free shadow)."""
    p = Pic(w, h)
    s = h * 0.42
    cx, cy = w / 2, h * 0.55
    for dx, dy, r in ((-0.95, 0.2, 0.5), (-0.4, -0.15, 0.72), (0.3, -0.28, 0.8), (0.95, 0.12, 0.55),
                      (0.05, 0.28, 0.68)):
        p.flat(circle(cx + dx * s * w / h * 0.55, cy + dy * s + 6, r * s)[0], "#CFE3F0")
    for dx, dy, r in ((-0.95, 0.2, 0.5), (-0.4, -0.15, 0.72), (0.3, -0.28, 0.8), (0.95, 0.12, 0.55),
                      (0.05, 0.28, 0.68)):
        p.flat(circle(cx + dx * s * w / h * 0.55, cy + dy * s, r * s)[0], "#FFFFFF")
    return p
