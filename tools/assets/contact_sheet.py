#!/usr/bin/env python3
"""Writes a contact sheet of every picture with its name (ImageMagick montage) on a checker so
transparent parts show. Usage: contact_sheet.py IMAGES_DIR OUT.png"""
import glob
import os
import subprocess
import sys


def main():
    src, out = sys.argv[1], sys.argv[2]
    files = sorted(glob.glob(os.path.join(src, "*.png")))
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    subprocess.run(["montage", "-font", "DejaVu-Sans", "-background", "#E8E4E0", "-fill", "#3A2E2A", "-pointsize", "11",
                    "-label", "%f\\n%wx%h", *files, "-tile", "12x", "-geometry", "150x120+6+6",
                    "-texture", "pattern:checkerboard", out], check=True)
    print(out)


if __name__ == "__main__":
    main()
