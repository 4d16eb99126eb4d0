#!/usr/bin/env python3
"""Writes every picture as SVG (build/asset-svg/) and renders it to Resources/images/ with
rsvg-convert, on all cores. Usage: render_images.py RESOURCES_DIR SVG_DIR [name ...]"""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pictures  # noqa: E402


def render(args):
    name, svg_dir, out_dir = args
    pic = pictures.registry()[name]()
    svg_path = os.path.join(svg_dir, name[:-4] + ".svg")
    with open(svg_path, "w", encoding="utf-8") as fh:
        fh.write(pic.svg())
    out = os.path.join(out_dir, name)
    subprocess.run(["rsvg-convert", "-w", str(pic.w), "-h", str(pic.h), "-o", out, svg_path], check=True)
    subprocess.run(["optipng", "-quiet", "-o1", "-strip", "all", out], check=False)
    return name, pic.w, pic.h


def main():
    res, svg_dir = sys.argv[1], sys.argv[2]
    out_dir = os.path.join(res, "images")
    os.makedirs(out_dir, exist_ok=True)
    os.makedirs(svg_dir, exist_ok=True)
    names = sys.argv[3:] or sorted(pictures.registry())
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as ex:
        results = list(ex.map(render, [(n, svg_dir, out_dir) for n in names]))
    for name, w, h in results:
        print("%s\t%d\t%d" % (name, w, h))


if __name__ == "__main__":
    main()
