#!/usr/bin/env python3
"""Packs the game's pictures into atlas pages so a screen draws most of its pictures from one
texture: Resources/atlas/atlas-N.png plus Resources/atlas/atlas.tsv (one row per picture: name,
page file, x, y, width, height in pixels, origin top-left). Full-screen backgrounds stay loose
(one picture is one draw call anyway). The loose PNGs stay in Resources/images; the texture cache
prefers the atlas frame of a name and falls back to the loose file.

Pictures are grouped by the first word of their name (Board_view_*, TrainView_*, ...), which is
how the screens name their pictures, and a group goes whole into one page when it can, so the
pictures of one screen mostly share a page. The screens in OWN_PAGES get pages of their own,
only as big as their pictures need: the loading screen is the first thing the game shows, and
its first frame decodes every page it draws from, so it draws from one small page and no more.
The pictures no screen has a page for share pages that are likewise only as big as they need.
Deterministic: same pictures, same bytes.
Usage: atlas.py RESOURCES_DIR"""
import os
import re
import struct
import subprocess
import sys
import zlib

PAGE = 2048  # largest page side: every phone renderer takes 2048 x 2048 textures
PAD = 2  # pixels between pictures; each picture's edge is repeated one pixel into it
MAX_AREA = 512 * 1024  # bigger pictures (the 1024 x 768 backgrounds) stay loose files

# Pages of their own, each for what one screen (or every play screen) draws: page name, and the
# groups (see group_of) or whole picture names that go on it. A screen then decodes only the few
# small pages it shows, which keeps both its first frame and the memory it holds small.
OWN_PAGES = [
    ("atlas-loading", ("bird", "boy", "cloud", "girl", "loading", "loding", "tree")),
    # The train, the buttons and the title box: every play screen and the home screen show them.
    ("atlas-train", ("trainview", "character", "setting", "Correct_shape_Name_box.png")),
    ("atlas-home", ("language", "multi", "popup")),
    ("atlas-makepair", ("makepair",)),
    ("atlas-jigsaw", ("complete",)),
    ("atlas-board", ("board",)),
    ("atlas-level", ("level", "rate", "rateus", "cancel")),
]
# Sizes tried for a page, smallest area first (then the squarer); the first that holds every
# picture is taken. Steps of 128 pixels: a page is held whole in memory while its screen shows
# (4 bytes a pixel, 16 MB for 2048 x 2048), so a page no bigger than its pictures need is memory
# every screen that draws from it gives back.
PAGE_STEP = 128
PAGE_SIZES = sorted(((w, h) for w in range(PAGE_STEP, PAGE + 1, PAGE_STEP)
                     for h in range(PAGE_STEP, PAGE + 1, PAGE_STEP)),
                    key=lambda size: (size[0] * size[1], abs(size[0] - size[1]), size))


def png_size(path):
    with open(path, "rb") as fh:
        head = fh.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG: " + path)
    return struct.unpack(">II", head[16:24])


def group_of(name):
    return re.split(r"[_\-0-9.]", name, maxsplit=1)[0].lower()


class Page:
    """MaxRects packing (best short side fit) of padded rectangles into one width x height page."""

    def __init__(self, width=PAGE, height=PAGE):
        self.free = [(0, 0, width, height)]
        self.placed = []  # (name, x, y, w, h)

    def copy(self):
        other = Page()
        other.free = list(self.free)
        other.placed = list(self.placed)
        return other

    def insert(self, name, w, h):
        pw, ph = w + PAD, h + PAD
        best = None
        for fx, fy, fw, fh in self.free:
            if pw <= fw and ph <= fh:
                score = (min(fw - pw, fh - ph), max(fw - pw, fh - ph), fy, fx)
                if best is None or score < best[0]:
                    best = (score, fx, fy)
        if best is None:
            return False
        _, x, y = best
        self._split(x, y, pw, ph)
        # The picture sits one pixel in from its padded cell, so every picture has a one-pixel
        # border of its own repeated edge and neighbours never share a pixel.
        self.placed.append((name, x + 1, y + 1, w, h))
        return True

    def _split(self, x, y, w, h):
        result = []
        for fx, fy, fw, fh in self.free:
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                result.append((fx, fy, fw, fh))
                continue
            if x > fx:
                result.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                result.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                result.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                result.append((fx, y + h, fw, fy + fh - y - h))
        # Drop free rectangles contained in another one.
        result = sorted(set(result))
        self.free = [a for i, a in enumerate(result)
                     if not any(j != i and contains(b, a) for j, b in enumerate(result))]

    def used_size(self):
        w = max(x + pw + 1 for _, x, _, pw, _ in self.placed)
        h = max(y + ph + 1 for _, _, y, _, ph in self.placed)
        return -(-w // 4) * 4, -(-h // 4) * 4


def contains(outer, inner):
    ox, oy, ow, oh = outer
    ix, iy, iw, ih = inner
    return ox <= ix and oy <= iy and ix + iw <= ox + ow and iy + ih <= oy + oh


def pack_own(members):
    """members: [(name, w, h)] -> list of pages: one, as small as holds them all, when they fit
    in a page."""
    members = sorted(members, key=lambda m: (-m[2], -m[1], m[0]))
    need = sum((w + PAD) * (h + PAD) for _, w, h in members)
    for w, h in PAGE_SIZES:
        if w * h < need:
            continue
        page = Page(w, h)
        if all(page.insert(*m) for m in members):
            return [page]
    return pack({name: (w, h) for name, w, h in members})


def pack(pictures):
    """pictures: {name: (w, h)} -> list of pages."""
    groups = {}
    for name, (w, h) in pictures.items():
        groups.setdefault(group_of(name), []).append((name, w, h))
    order = sorted(groups.items(), key=lambda g: (-sum(w * h for _, w, h in g[1]), g[0]))
    pages = []
    for _, members in order:
        members.sort(key=lambda m: (-m[2], -m[1], m[0]))
        for i, page in enumerate(pages):
            trial = page.copy()
            if all(trial.insert(*m) for m in members):
                pages[i] = trial
                break
        else:
            # The group fits in no page as a whole: fill pages in order, then open new ones.
            for m in members:
                if not any(page.insert(*m) for page in pages):
                    pages.append(Page())
                    if not pages[-1].insert(*m):
                        sys.exit("picture too large for an atlas page: " + m[0])
    return pages


def render(page, images, out):
    w, h = page.used_size()
    args = ["convert", "-size", "%dx%d" % (w, h), "xc:none", "-compose", "Copy"]
    for name, x, y, _, _ in sorted(page.placed, key=lambda p: p[0]):
        src = os.path.join(images, name)
        # The picture shifted one pixel each way first, then the picture itself over it: its
        # edge pixels repeat into the padding, so filtering at the frame's edge never mixes in
        # the neighbouring picture or transparent padding.
        for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1), (0, 0)):
            args += [src, "-geometry", "%+d%+d" % (x + dx, y + dy), "-composite"]
    args += ["-depth", "8", "RGBA:-"]
    pixels = subprocess.run(args, check=True, stdout=subprocess.PIPE).stdout
    if len(pixels) != w * h * 4:
        sys.exit("unexpected pixel data for " + out)
    write_png(out, w, h, pixels)


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def write_png(path, w, h, rgba):
    """An 8-bit RGBA PNG with no row filters and fast zlib settings: the game decodes a page
    while it shows the screen's first frame, and these flat-coloured pages then inflate about
    2.5 times faster than with adaptive filters at the best compression, for about the same
    size (filters gain little on flat colour; level 2 is zlib's quicker match finder)."""
    stride = w * 4
    rows = b"".join(b"\0" + rgba[y * stride:(y + 1) * stride] for y in range(h))
    packer = zlib.compressobj(2, zlib.DEFLATED, 15, 9, zlib.Z_DEFAULT_STRATEGY)
    data = packer.compress(rows) + packer.flush()
    with open(path, "wb") as fh:
        fh.write(b"\x89PNG\r\n\x1a\n")
        fh.write(png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        fh.write(png_chunk(b"IDAT", data))
        fh.write(png_chunk(b"IEND", b""))


def main():
    res = sys.argv[1]
    images = os.path.join(res, "images")
    out_dir = os.path.join(res, "atlas")
    os.makedirs(out_dir, exist_ok=True)
    for old in os.listdir(out_dir):
        os.remove(os.path.join(out_dir, old))
    pictures = {}
    for name in sorted(os.listdir(images)):
        if not name.endswith(".png"):
            continue
        w, h = png_size(os.path.join(images, name))
        if w * h <= MAX_AREA and w + PAD <= PAGE and h + PAD <= PAGE:
            pictures[name] = (w, h)
    named_pages = []  # (page file, page)
    for own_name, own_groups in OWN_PAGES:
        members = [(n, w, h) for n, (w, h) in sorted(pictures.items())
                   if group_of(n) in own_groups or n in own_groups]
        for n, _, _ in members:
            del pictures[n]
        own = pack_own(members)
        for i, page in enumerate(own):
            suffix = "" if len(own) == 1 else "-%d" % i
            named_pages.append(("%s%s.png" % (own_name, suffix), page))
    # What no screen has a page for (the play screens' toys, answers and hints) shares pages
    # that are again only as big as they need.
    rest = pack_own([(n, w, h) for n, (w, h) in sorted(pictures.items())])
    named_pages += [("atlas-%d.png" % i, page) for i, page in enumerate(rest)]
    rows = ["# name\tpage\tx\ty\twidth\theight (pixels, origin top-left)"]
    for page_name, page in named_pages:
        render(page, images, os.path.join(out_dir, page_name))
        for name, x, y, w, h in page.placed:
            rows.append("%s\t%s\t%d\t%d\t%d\t%d" % (name, page_name, x, y, w, h))
    rows[1:] = sorted(rows[1:])
    with open(os.path.join(out_dir, "atlas.tsv"), "w", encoding="utf-8") as fh:
        fh.write("\n".join(rows) + "\n")
    count = sum(len(page.placed) for _, page in named_pages)
    print("%d pictures in %d atlas pages" % (count, len(named_pages)))


if __name__ == "__main__":
    main()
