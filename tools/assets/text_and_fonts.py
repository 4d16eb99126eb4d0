#!/usr/bin/env python3
"""Fonts (with their licences) and the description text. Usage: text_and_fonts.py RESOURCES_DIR"""
import json
import os
import shutil
import sys

FONTS = [  # (file the game asks for, Debian font file, its copyright file)
    ("Marker Felt.ttf", "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
     "/usr/share/doc/fonts-comic-neue/copyright"),
    ("default.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/doc/fonts-dejavu-core/copyright"),
]

TEXT = {
    "name": "Bramble",
    "say": [
        "Hello, little driver!\nHop on the toy train.",
        "Count the toys, find the\ncolours and fill a wagon!",
        "Every toy you win rides\nhome on our train.",
        "Toot toot! Well done,\nyou are a star!",
    ],
}


def main():
    res = sys.argv[1]
    fonts = os.path.join(res, "fonts")
    os.makedirs(fonts, exist_ok=True)
    for name, src, lic in FONTS:
        shutil.copyfile(src, os.path.join(fonts, name))
        shutil.copyfile(lic, os.path.join(fonts, name.rsplit(".", 1)[0] + ".LICENSE.txt"))
        print(name)
    with open(os.path.join(res, "text.json"), "w", encoding="utf-8") as fh:
        json.dump(TEXT, fh, ensure_ascii=False, indent=2)
        fh.write("\n")
    print("text.json")


if __name__ == "__main__":
    main()
