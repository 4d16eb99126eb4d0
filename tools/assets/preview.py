#!/usr/bin/env python3
"""Composes rough screen previews from the pictures at the positions the screens use (centre
anchors, canvas y up), to check that pieces line up. Usage: preview.py IMAGES_DIR OUT_DIR"""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import train as T  # noqa: E402
import items as I  # noqa: E402


def size(path):
    with open(path, "rb") as fh:
        h = fh.read(24)
    return struct.unpack(">II", h[16:24])


def compose(img, out, sprites, w=1024, h=768):
    cmd = ["convert", "-size", "%dx%d" % (w, h), "xc:#FFFFFF"]
    for name, x, y, *rest in sprites:
        sx = rest[0] if rest else 1.0
        sy = rest[1] if len(rest) > 1 else sx
        p = os.path.join(img, name)
        pw, ph = size(p)
        nw, nh = max(1, round(pw * sx)), max(1, round(ph * sy))
        left, top = round(x - nw / 2), round(h - y - nh / 2)
        cmd += ["(", p, "-resize", "%dx%d!" % (nw, nh), ")", "-geometry", "%+d%+d" % (left, top), "-composite"]
    subprocess.run(cmd + [out], check=True)


def loco_children(n, ex, ey):
    ox, oy = ex - 125, ey - 115
    L = T.DRIVER_LOCAL[n]
    return [("TrainView_Engine_wheel_1.png", ox + 152, oy + 39),
            ("CHARACTER_%d.png" % n, ox + L["body"][0], oy + L["body"][1]),
            ("CHARACTER_Left_%d_Hand_1.png" % n, ox + L["lhand"][0], oy + L["lhand"][1]),
            ("CHARACTER_Right_%d_Hand_2.png" % n, ox + L["rhand"][0], oy + L["rhand"][1]),
            ("CHARACTER_%d_Left_Eye_1.png" % n, ox + L["leye"][0], oy + L["leye"][1]),
            ("CHARACTER_%d_Right_Eye_1.png" % n, ox + L["reye"][0], oy + L["reye"][1])]


def train_sprites(n, toys=()):
    s = [("TrainView_Track.png", 511.002899, 153.379684)]
    jx = [251.429916, 412.429916, 573.429916, 738.429916]
    for x in jx:
        s.append(("TrainView_Joint.png", x, 201.300858, 4, 1))
    ex, ey = T.ENGINE_POS
    s.append(("TrainView_Train_Engine.png", ex, ey))
    s += loco_children(n, ex, ey)
    for k in range(4):
        dx = 164 * k
        s.append(("TrainView_Train_window_Bg.png", 329.305084 + dx, 216.27948, 0.97, 1))
        if k < len(toys):
            s.append((toys[k], 327.305084 + dx, 214.27948, 0.5))
        s.append(("TrainView_Color_Wagon_%d.png" % (k + 1), 327.305084 + dx, 205.27948))
        s.append(("TrainView_Small_wheel_1.png", 327.305084 + dx, 165))
    return s


def main():
    img, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for n in (1, 2, 3):
        sp = [("TrainView_Train_view_Bg.png", 512, 384), ("Language_title_3.png", 512, 630),
              ("Setting_Play-Button.png", 512, 360), ("Setting_Video-Ads.png", 80, 530),
              ("Multi_Button.png", 80.3, 400.3), ("Setting_Setting.png", 940, 700)]
        sp += train_sprites(n, ["Toy_Count_1.png", "Correct_Color_2.png", "Makepair_pattern_1_Color_1.png",
                                "Complete_Toy_pattern_1_complete.png"])
        compose(img, os.path.join(out, "main_%d.png" % n), sp)
    sp = [("Level_Screen_Bg.png", 512, 384)]
    for n in (1, 2, 3):
        ex, ey = T.LEVEL_ENGINE_POS[n]
        sp.append(("Level_Screen_Engine_%d.png" % n, ex, ey))
        (_, _, _), (W, H), origin = T.level_engine_geometry(n)
        c, e = T.LEVEL_CHAR_LOCAL[n]
        sp.append(("Level-charactor-%d.png" % n, origin[0] + c[0], origin[1] + c[1]))
        sp.append(("Level-charactor-%d-eye_1.png" % n, origin[0] + e[0], origin[1] + e[1]))
    sp.append(("Level-train.png", 512, 384))
    sp.append(("Setting_Home.png", 100.3, 687.7))
    compose(img, os.path.join(out, "level.png"), sp)
    hits = [("Setting_Next.png", x, y) for x, y in T.LEVEL_HITS.values()]
    compose(img, os.path.join(out, "level_hits.png"), sp + hits)
    for n in (1, 2):
        sp = [("Makepair_pattern_1_bg.png", 512, 384), ("Correct_shape_Name_box.png", 512, 700, 1.2, 1),
              ("Complete_Toy_pattern_%d_bg.png" % n, 512, 480)]
        for i, (x, y) in enumerate(I.JIGSAW_TARGETS[n], 1):
            sp.append(("Complete_Toy_pattern_%d_part_%d.png" % (n, i), x, y))
        compose(img, os.path.join(out, "jigsaw_%d.png" % n), sp)
        sp = sp[:3] + [("Complete_Toy_pattern_%d_part_%d.png" % (n, i), 150 + 100 * i, 330 + 90 * i) for i in (1, 2, 3)]
        compose(img, os.path.join(out, "jigsaw_%d_scattered.png" % n), sp)
    sp = [("TrainView_Train_view_Bg.png", 512, 384), ("Correct_shape_Name_box.png", 512, 700, 1.2, 1)]
    for j in range(10):
        x, y = 100 + 200 * (j % 5), 558 if j < 5 else 408
        sp += [("Count_toys_Toy_box.png", x, y), ("Toy_Count_%d.png" % (j + 1), x, y)]
    sp += [("Count_toys_Num_box.png", 132.6, 262.2)] + train_sprites(2) + [("Setting_Menu.png", 80.3, 687.7)]
    compose(img, os.path.join(out, "count.png"), sp)
    slots = [(109.66, 545.73), (292.36, 537.75), (479.06, 533.75), (663.75, 529.76), (878.4, 531.76),
             (106.67, 351.05), (298.35, 339.07), (482.05, 346.06)]
    sp = [("Touch_color_bg.png", 512, 384), ("Correct_shape_Name_box.png", 512, 700, 1.2, 1)]
    sp += [("Correct_Color_%d.png" % (i + 1), x, y) for i, (x, y) in enumerate(slots)] + train_sprites(3)
    compose(img, os.path.join(out, "colour.png"), sp)
    sp = [("Board_view_bg.png", 512, 384), ("Board_View_Board.png", 649.77, 477.01),
          ("Board_View_Board_stand.png", 651.77, 267.19), ("Board_view_bg_girl.png", 289.37, 378.01),
          ("Board_view_bg_grass.png", 549, 213)]
    sp += [("Board_view_Toy_%d.png" % (j + 1), 379 + 200 * j, 146) for j in range(4)]
    sp += [("Board_view_Toy_9.png", 600, 500), ("Setting_Menu.png", 80.3, 687.7)]
    compose(img, os.path.join(out, "board.png"), sp)
    g = lambda X, Y: (X * 4 / 3, Y * 3 / 4)
    sp = [("Loading_Background.png", 512, 384), ("Cloud-1.png", *g(700, 680)), ("Cloud-2.png", *g(300, 830)),
          ("Cloud-3.png", *g(500, 950))]
    for i, (x, y) in enumerate(((252.2, 108.5), (397.0, 135.5), (528.8, 133.5)), 1):
        pw, ph = size(os.path.join(img, "Tree-%d.png" % i))
        cx, cy = g(x, y)
        sp.append(("Tree-%d.png" % i, cx, cy + ph / 2))
    sp += [("Bird-1.png", *g(300, 700)), ("Bird-3.png", *g(420, 760)), ("Loding_Salon_Title.png", *g(384, 800)),
           ("Loading-3.png", *g(384, 480)), ("boy1.png", *g(642.57, 230.55)), ("girl1.png", *g(135.41, 230.55))]
    compose(img, os.path.join(out, "loading.png"), sp)
    sp = [("TrainView_Train_view_Bg.png", 512, 384), ("black_bg.png", 512, 384), ("popup.png", 512, 384),
          ("PopUp_Close.png", 815, 725)]
    xs, ys = [310, 510, 710] * 4, [650] * 3 + [510] * 3 + [340] * 3 + [180] * 3
    sp += [("Language_%d.png" % (i + 1), xs[i], ys[i], 0.6) for i in range(11)]
    compose(img, os.path.join(out, "language.png"), sp)
    g2 = lambda X, Y: (X * 4 / 3, Y * 3 / 4)
    sp = [("Level_Screen_Bg.png", 512, 384), ("LevelScreen_BG_I-Pad-Size.png", 512, 384),
          ("rate_popup.png", 512, 384), ("rate_title.png", 513.33, 449.14), ("rateus_button.png", 390.86, 293.4, 0.72),
          ("cancel.png", 642.45, 293.4, 0.7)]
    compose(img, os.path.join(out, "rate.png"), sp)


if __name__ == "__main__":
    main()
