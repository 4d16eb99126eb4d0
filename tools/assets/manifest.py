#!/usr/bin/env python3
"""Lists every file the game can load: name, kind, and for pictures width and height in pixels.
Usage: manifest.py RESOURCES_DIR OUT.tsv"""
import os
import struct
import sys

KINDS = {".png": "png", ".mp3": "mp3", ".wav": "wav", ".plist": "plist", ".ttf": "ttf", ".json": "json"}


def png_size(path):
    with open(path, "rb") as fh:
        head = fh.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG: " + path)
    return struct.unpack(">II", head[16:24])


def main():
    res, out = sys.argv[1], sys.argv[2]
    rows = []
    for folder, _, files in os.walk(res):
        for fn in files:
            kind = KINDS.get(os.path.splitext(fn)[1].lower())
            if not kind:
                continue
            w = h = ""
            if kind == "png":
                w, h = png_size(os.path.join(folder, fn))
            rows.append("%s\t%s\t%s\t%s" % (fn, kind, w, h))
    names = [r.split("\t")[0] for r in rows]
    dup = {n for n in names if names.count(n) > 1}
    if dup:
        sys.exit("the same file name in two folders: %s" % sorted(dup))
    with open(out, "w", encoding="utf-8") as fh:
        fh.write("\n".join(sorted(rows)) + "\n")
    print("%d files in %s" % (len(rows), out))


if __name__ == "__main__":
    main()
