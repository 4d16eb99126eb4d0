"""Every picture the game loads: name -> function that builds its SVG."""
from svg import WAGON, RED, ORANGE, YELLOW, GREEN, TEAL, SKY, BLUE, INDIGO, PURPLE, PINK, BROWN
import scenery
import ui
import train
import items

LANGS = [  # number: (own name, title line, font family)
    ("العربية", "قطار الألعاب", "Noto Sans Arabic"),
    ("中文", "玩具火车", "Noto Sans CJK SC"),
    ("English", "Toy Train", "Comic Neue"),
    ("Français", "Le Petit Train", "Comic Neue"),
    ("Deutsch", "Spielzeugzug", "Comic Neue"),
    ("Italiano", "Il Trenino", "Comic Neue"),
    ("Português", "Trenzinho", "Comic Neue"),
    ("日本語", "おもちゃのきしゃ", "Noto Sans CJK JP"),
    ("한국어", "장난감 기차", "Noto Sans CJK KR"),
    ("Русский", "Паровозик", "Noto Sans"),
    ("Español", "El Trencito", "Comic Neue"),
]
LANG_COLOURS = [TEAL, RED, BLUE, INDIGO, ORANGE, GREEN, "#43A047", PINK, SKY, PURPLE, "#FB8C00"]


def registry():
    R = {}
    # backgrounds (1024 x 768, pastel, no outlines)
    R["TrainView_Train_view_Bg.png"] = scenery.train_bg
    R["Touch_color_bg.png"] = lambda: scenery.room(seed=21, wall="#FFF1D6", floor="#F6D9B0")
    R["Start_With_Letter_view_bg.png"] = lambda: scenery.room(seed=22, wall="#E8F5E9", floor="#D7C4A8")
    R["Makepair_pattern_1_bg.png"] = lambda: scenery.room(seed=23, wall="#E3F2FD", floor="#E8D5B5")
    R["Board_view_bg.png"] = lambda: scenery.meadow(seed=24, horizon=420, sunpos=(950, 90))
    R["Level_Screen_Bg.png"] = scenery.level_bg
    R["LevelScreen_BG_I-Pad-Size.png"] = lambda: scenery.meadow(seed=25, horizon=500, sunpos=(900, 110))
    R["Complete_toy_Pattern_Bg.png"] = lambda: scenery.meadow(seed=26, horizon=460)
    R["Loading_Background.png"] = scenery.loading_bg
    R["BACKGROUND.png"] = scenery.big_bg
    R["black_bg.png"] = scenery.dim_bg
    # loading screen
    for i, (w, h) in enumerate(((260, 130), (320, 150), (230, 115)), 1):
        R["Cloud-%d.png" % i] = (lambda w=w, h=h, i=i: scenery.cloud_piece(w, h, i))
    for i in (1, 2, 3):
        R["Tree-%d.png" % i] = (lambda i=i: items.tree(i))
    for i in range(1, 6):
        R["Bird-%d.png" % i] = (lambda i=i: items.bird(i))
    for i in range(1, 11):
        R["boy%d.png" % i] = (lambda i=i: items.kid(False, i))
        R["girl%d.png" % i] = (lambda i=i: items.kid(True, i))
    for i in range(1, 5):
        R["Loading-%d.png" % i] = (lambda i=i: items.loading_frame(i))
    R["Loding_Salon_Title.png"] = items.loading_title
    # buttons
    R["Setting_Setting.png"] = lambda: ui.button(100, BLUE, "gear")
    R["Setting_Rate-Us.png"] = lambda: ui.button(90, ORANGE, "star")
    R["Setting_Sound-On.png"] = lambda: ui.button(100, GREEN, "sound_on")
    R["Setting_Sound-Off.png"] = lambda: ui.button(100, "#9E9E9E", "sound_off")
    R["Setting_More.png"] = lambda: ui.button(100, PURPLE, "four")
    R["Setting_Share.png"] = lambda: ui.button(100, TEAL, "share")
    R["Setting_Menu.png"] = lambda: ui.button(100, ORANGE, "menu")
    R["Setting_Home.png"] = lambda: ui.button(100, PINK, "home")
    R["Setting_Close.png"] = lambda: ui.button(90, RED, "cross")
    R["PopUp_Close.png"] = lambda: ui.button(90, RED, "cross")
    R["Setting_Next.png"] = lambda: ui.button(150, GREEN, "next")
    R["Setting_Video-Ads.png"] = lambda: ui.button(110, RED, "video")
    R["Multi_Button.png"] = lambda: ui.button(110, SKY, "globe")
    R["Setting_Play-Button.png"] = ui.play_button
    R["rateus_button.png"] = ui.rate_button
    R["cancel.png"] = ui.cancel_button
    R["popup.png"] = lambda: ui.board(680, 720, "#FFFDF5", SKY)
    R["rate_popup.png"] = ui.rate_popup
    R["rate_title.png"] = ui.rate_title
    R["Correct_shape_Name_box.png"] = ui.name_box
    R["Count_toys_Toy_box.png"] = ui.toy_box
    R["Count_toys_Num_box.png"] = ui.num_box
    for i, (name, title, fam) in enumerate(LANGS, 1):
        R["Language_%d.png" % i] = (lambda i=i, name=name, fam=fam: ui.lang_button(i, name, fam, LANG_COLOURS[i - 1]))
        R["Language_title_%d.png" % i] = (lambda title=title, fam=fam: ui.title_picture(title, fam))
    # train
    R["TrainView_Track.png"] = train.track
    R["TrainView_Joint.png"] = train.joint
    R["TrainView_Train_Engine.png"] = train.train_engine
    R["TrainView_Engine_wheel_1.png"] = lambda: train.engine_wheel(1)
    R["TrainView_Engine_wheel_2.png"] = lambda: train.engine_wheel(2)
    R["TrainView_Small_wheel_1.png"] = lambda: train.small_wheels(1)
    R["TrainView_Small_wheel_2.png"] = lambda: train.small_wheels(2)
    R["TrainView_Train_window_Bg.png"] = train.window_bg
    R["TrainView_White_wagon.png"] = lambda: train.wagon(None, white=True)
    for n in range(1, 13):
        R["TrainView_Color_Wagon_%d.png" % n] = (lambda n=n: train.wagon(WAGON[n]))
        R["TrainView_Color_Wagon_Small_%d.png" % n] = (lambda n=n: train.small_wagon(WAGON[n]))
    for n in (1, 2, 3):
        R["CHARACTER_%d.png" % n] = (lambda n=n: train.character_body(n))
        for fr in (1, 2):
            R["CHARACTER_Left_%d_Hand_%d.png" % (n, fr)] = (lambda n=n, fr=fr: train.character_hand(n, "l", fr))
            R["CHARACTER_Right_%d_Hand_%d.png" % (n, fr)] = (lambda n=n, fr=fr: train.character_hand(n, "r", fr))
        for st in (1, 2, 3, 4):
            R["CHARACTER_%d_Left_Eye_%d.png" % (n, st)] = (lambda n=n, st=st: train.character_eye(n, "l", st))
            R["CHARACTER_%d_Right_Eye_%d.png" % (n, st)] = (lambda n=n, st=st: train.character_eye(n, "r", st))
        R["Level_Screen_Engine_%d.png" % n] = (lambda n=n: train.level_engine(n))
        R["Level-charactor-%d.png" % n] = (lambda n=n: train.level_character(n))
        R["Level-charactor-%d-eye_1.png" % n] = (lambda n=n: train.level_eyes(n, False))
        R["Level-charactor-%d-eye_2.png" % n] = (lambda n=n: train.level_eyes(n, True))
    R["Level-train.png"] = train.level_train
    R["Level_lock.png"] = train.lock
    # games
    for i, (name, kw) in enumerate(items.COUNT_TOYS, 1):
        R["Toy_Count_%d.png" % i] = (lambda name=name, kw=kw: items.toy_pic(name, 140, **kw))
    for i, (name, kw) in enumerate(items.SMALLER_TOYS, 1):
        R["Smaller_Toy_%d.png" % i] = (lambda name=name, kw=kw: items.toy_pic(name, 150, **kw))
    for i, (name, kw) in enumerate(items.BIGGER_TOYS, 1):
        R["Bigger_Toy_%d.png" % i] = (lambda name=name, kw=kw: items.toy_pic(name, 150, **kw))
    for i, (name, kw) in enumerate(items.LETTER_TOYS, 1):
        R["Start_with_latter_Toy_%d.png" % i] = (lambda name=name, kw=kw: items.toy_pic(name, 140, **kw))
    for i, (name, kw) in enumerate(items.BOARD_TOYS, 1):
        R["Board_view_Toy_%d.png" % i] = (lambda name=name, kw=kw: items.toy_pic(name, 150, **kw))
    for i in range(1, 9):
        R["Correct_Color_%d.png" % i] = (lambda i=i: items.colour_item(i))
    for i in range(1, 10):
        R["Correct_shape_%d.png" % i] = (lambda i=i: items.shape_item(i))
    for s in range(1, 6):
        for i in range(1, 5):
            R["Makepair_pattern_%d_Color_%d.png" % (s, i)] = (lambda s=s, i=i: items.pair_piece(s, i, False))
            R["Makepair_pattern_%d_Blank_%d.png" % (s, i)] = (lambda s=s, i=i: items.pair_piece(s, i, True))
    for n in (1, 2):
        R["Complete_Toy_pattern_%d_bg.png" % n] = (lambda n=n: items.jigsaw_board(n))
        R["Complete_Toy_pattern_%d_complete.png" % n] = (lambda n=n: items.jigsaw_complete(n))
        for i in (1, 2, 3):
            R["Complete_Toy_pattern_%d_part_%d.png" % (n, i)] = (lambda n=n, i=i: items.jigsaw_part(n, i))
    R["Pimpal.png"] = items.pimpal
    R["Hint_Hand.png"] = ui.pointing_hand
    R["Board_View_Board.png"] = items.display_board
    R["Board_View_Board_stand.png"] = items.board_stand
    R["Board_view_bg_girl.png"] = items.board_girl
    R["Board_view_bg_grass.png"] = items.grass_strip
    R["Complete_toy_Pattern_Cloud.png"] = items.pattern_cloud
    R["Complete_toy_Pattern_1.png"] = lambda: items.pattern_piece(1)
    R["Complete_toy_Pattern_2.png"] = lambda: items.pattern_piece(2)
    return R
