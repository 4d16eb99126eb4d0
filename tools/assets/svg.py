"""Small SVG drawing kit for the picture book style: flat shapes with one soft highlight and one
soft shadow, light from the top left, a dark warm outline on everything a child can touch."""
import math

OUTLINE = "#3A2E2A"
SW = 5  # outline width in px

WAGON = {1: "#E53935", 2: "#FB8C00", 3: "#FDD835", 4: "#C0CA33", 5: "#43A047", 6: "#00897B",
         7: "#29B6F6", 8: "#1E88E5", 9: "#3949AB", 10: "#8E24AA", 11: "#EC407A", 12: "#8D6E63"}
RED, ORANGE, YELLOW, LIME, GREEN, TEAL = (WAGON[i] for i in range(1, 7))
SKY, BLUE, INDIGO, PURPLE, PINK, BROWN = (WAGON[i] for i in range(7, 13))
WHITE = "#FFFFFF"
CREAM = "#FFF8E7"
GREY = "#B0AAA6"
LIGHTGREY = "#D9D4D0"
SKIN = ["#F6C9A0", "#C68A5A", "#8D5A3B"]


def _hex(c):
    c = c.lstrip("#")
    return [int(c[i:i + 2], 16) for i in (0, 2, 4)]


def mix(c1, c2, t):
    """Colour between c1 (t=0) and c2 (t=1)."""
    a, b = _hex(c1), _hex(c2)
    return "#%02X%02X%02X" % tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def darker(c, t=0.25):
    return mix(c, "#2A1E1A", t)


def lighter(c, t=0.45):
    return mix(c, "#FFFFFF", t)


def f(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


class Pic:
    """One picture: a list of SVG elements drawn in order, plus shared definitions."""

    def __init__(self, w, h, view=None):
        self.w, self.h = w, h
        self.view = view or (0, 0, w, h)
        self.defs = []
        self.body = []
        self.n = 0

    def uid(self, p="i"):
        self.n += 1
        return "%s%d" % (p, self.n)

    def add(self, s):
        self.body.append(s)
        return self

    def svg(self):
        vx, vy, vw, vh = self.view
        return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                'width="%d" height="%d" viewBox="%s %s %s %s"><defs>%s</defs>%s</svg>'
                % (self.w, self.h, f(vx), f(vy), f(vw), f(vh), "".join(self.defs), "".join(self.body)))

    # ---- the house style -------------------------------------------------------------------
    def shape(self, geo, fill, outline=True, sw=SW, shade=True, shine=True, bbox=None, shadow=0.22,
              shift=None, opacity=1.0):
        """Draws geometry `geo` (an SVG element without paint) filled with `fill`, with a soft
        shadow crescent at the bottom right, a soft highlight at the top left and an outline."""
        geo = geo if isinstance(geo, str) else geo[0]
        g = ['<g opacity="%s">' % f(opacity)] if opacity < 1 else []
        if shade or shine:
            cid = self.uid("c")
            self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, geo))
        if shade:
            k = shift if shift is not None else max(3.0, (min(bbox[2], bbox[3]) if bbox else 40) * 0.09)
            g.append('<g fill="%s">%s</g>' % (darker(fill, shadow), geo))
            g.append('<g clip-path="url(#%s)"><g fill="%s" transform="translate(%s %s)">%s</g></g>'
                     % (cid, fill, f(-k), f(-k), geo))
        else:
            g.append('<g fill="%s">%s</g>' % (fill, geo))
        if shine and bbox:
            x, y, w, h = bbox
            g.append('<g clip-path="url(#%s)"><ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#FFFFFF" '
                     'opacity="0.38" transform="rotate(-30 %s %s)"/></g>'
                     % (cid, f(x + w * 0.3), f(y + h * 0.24), f(max(3, w * 0.2)), f(max(2, h * 0.11)),
                        f(x + w * 0.3), f(y + h * 0.24)))
        if outline:
            g.append('<g fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" '
                     'stroke-linecap="round">%s</g>' % (OUTLINE, f(sw), geo))
        if opacity < 1:
            g.append("</g>")
        self.add("".join(g))
        return self

    def flat(self, geo, fill, opacity=1.0):
        geo = geo if isinstance(geo, str) else geo[0]
        self.add('<g fill="%s" opacity="%s">%s</g>' % (fill, f(opacity), geo))
        return self

    def line(self, pts, color=OUTLINE, width=SW, opacity=1.0):
        d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts)
        self.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
                 'stroke-linejoin="round" opacity="%s"/>' % (d, color, f(width), f(opacity)))
        return self

    def path_stroke(self, d, color=OUTLINE, width=SW, opacity=1.0):
        self.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
                 'stroke-linejoin="round" opacity="%s"/>' % (d, color, f(width), f(opacity)))
        return self

    def text(self, x, y, s, size, fill=WHITE, family="Comic Neue", weight="bold", outline=OUTLINE,
             ow=None, anchor="middle", extra=""):
        esc = s.replace("&", "&amp;").replace("<", "&lt;")
        ow = ow if ow is not None else max(3, size * 0.12)
        common = ('x="%s" y="%s" font-family="%s" font-weight="%s" font-size="%s" text-anchor="%s" %s'
                  % (f(x), f(y), family, weight, f(size), anchor, extra))
        if outline:
            self.add('<text %s fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round">%s</text>'
                     % (common, outline, outline, f(ow * 2), esc))
        self.add('<text %s fill="%s">%s</text>' % (common, fill, esc))
        return self

    def group(self, transform):
        self.add('<g transform="%s">' % transform)
        return self

    def end(self):
        self.add("</g>")
        return self


# ---- geometry helpers: each returns (element, bbox) -------------------------------------------
def rect(x, y, w, h, r=0, transform=""):
    t = ' transform="%s"' % transform if transform else ""
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s"%s/>' % (f(x), f(y), f(w), f(h), f(r), t),
            (x, y, w, h))


def circle(cx, cy, r):
    return '<circle cx="%s" cy="%s" r="%s"/>' % (f(cx), f(cy), f(r)), (cx - r, cy - r, 2 * r, 2 * r)


def ellipse(cx, cy, rx, ry, rot=0):
    t = ' transform="rotate(%s %s %s)"' % (f(rot), f(cx), f(cy)) if rot else ""
    return ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (f(cx), f(cy), f(rx), f(ry), t),
            (cx - rx, cy - ry, 2 * rx, 2 * ry))


def poly(pts, round_r=0):
    """Polygon; with round_r > 0 the corners are rounded with quadratic curves."""
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    bbox = (min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys))
    if round_r <= 0:
        return '<polygon points="%s"/>' % " ".join("%s,%s" % (f(x), f(y)) for x, y in pts), bbox
    n = len(pts)
    d = []
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        a = _toward(p1, p0, round_r)
        b = _toward(p1, p2, round_r)
        d.append(("M" if i == 0 else "L") + "%s %s Q%s %s %s %s" % (f(a[0]), f(a[1]), f(p1[0]), f(p1[1]),
                                                                  f(b[0]), f(b[1])))
    return '<path d="%s Z"/>' % " ".join(d), bbox


def _toward(p, q, r):
    dx, dy = q[0] - p[0], q[1] - p[1]
    L = math.hypot(dx, dy) or 1
    r = min(r, L * 0.45)
    return p[0] + dx / L * r, p[1] + dy / L * r


def path(d, bbox):
    return '<path d="%s"/>' % d, bbox


def star_pts(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def ngon_pts(cx, cy, r, n, rot=-90, sx=1.0, sy=1.0):
    return [(cx + sx * r * math.cos(math.radians(rot + i * 360 / n)),
             cy + sy * r * math.sin(math.radians(rot + i * 360 / n))) for i in range(n)]


def heart_path(cx, cy, s):
    """Heart of width about 2s centred at (cx, cy)."""
    d = ("M{0} {1} C{2} {3} {4} {5} {0} {6} C{7} {5} {8} {3} {0} {1} Z").format(
        f(cx), f(cy + s * 0.95), f(cx - s * 1.25), f(cy + s * 0.1), f(cx - s * 0.9), f(cy - s * 1.15),
        f(cy - s * 0.45), f(cx + s * 0.9), f(cx + s * 1.25))
    return path(d, (cx - s, cy - s * 0.95, 2 * s, s * 1.9))
