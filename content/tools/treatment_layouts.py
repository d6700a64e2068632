#!/usr/bin/env python3
"""Writes the treatment scene's content sources: the role layouts (UIRole_<role>.json), the prop
bars (UIProp_<role>_<variant>.json), the menu and the germ overlay, and the sheets they load.

The patient's mouth has one geometry for every role, so the teeth, hit areas and target arrows
are computed here once instead of being typed 30 times. Run it after changing the geometry or a
bar (bars follow tests/game/treatmentdata/bars.json):  python3 content/tools/treatment_layouts.py
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
ROOT = os.path.dirname(CONTENT)

ROLES = ["Boy", "Girl", "Vampire", "Dragon", "Airen", "Kaola"]
LIPS = {"Boy": "#E2566F", "Girl": "#F0607E", "Vampire": "#7B3F9E", "Dragon": "#3C8F3A",
        "Airen": "#D9534F", "Kaola": "#5A6070"}

# ---- geometry (design points, y up)
FACE_SIZE = (610, 630)          # the face picture; its art is drawn for 620 x 640
FACE_POS = (320, 532)  # short screens (640 x 853) show y 0..853, the bar sits at 90..220
_sx, _sy = FACE_SIZE[0] / 620.0, FACE_SIZE[1] / 640.0


def face_point(px, py):
    """A point of the face art (620 x 640, y down) in design space."""
    return (FACE_POS[0] - FACE_SIZE[0] / 2 + px * _sx, FACE_POS[1] + FACE_SIZE[1] / 2 - py * _sy)


MOUTH_POS = face_point(310, 440)
MOUTH_SIZE = (round(2 * 228 * _sx), round(2 * 148 * _sy))   # the opening of the face art
GUMS_SIZE = (MOUTH_SIZE[0] + 36, MOUTH_SIZE[1] + 36)        # lips ring 18 points wide
EYES = [face_point(210, 210), face_point(410, 210)]
UP_TOOTH = (44, 60)
DOWN_TOOTH = (40, 56)
BAR_Y = 150          # centre of the prop shelf; the scene places the prop layout at (0, 90)
PROP_Y = BAR_Y - 90  # props inside Panel_PropBar
PROP_SIZE = 130      # at the bar's 0.7 to 0.8 rest scale still over the 88-point touch minimum


def r(v):
    return round(v, 1)


def teeth_positions():
    """Tooth n -> (x, y, rotation) inside Panel_Teeth (origin bottom-left of the mouth)."""
    cx, cy = MOUTH_SIZE[0] / 2, MOUTH_SIZE[1] / 2
    out = {}
    for i in range(9):  # upper row, left to right: teeth 1..9
        dx = (i - 4) * UP_TOOTH[0]
        t = dx / 176.0
        out[i + 1] = (cx + dx, cy + 70 - 26 * t * t, 18 * t)
    for j in range(10):  # lower row, left to right: teeth 10..19
        dx = (j - 4.5) * DOWN_TOOTH[0]
        t = dx / 180.0
        out[j + 10] = (cx + dx, cy - 76 + 28 * t * t, -18 * t)
    return out


def to_world(local):
    return (MOUTH_POS[0] - MOUTH_SIZE[0] / 2 + local[0], MOUTH_POS[1] - MOUTH_SIZE[1] / 2 + local[1])


ULCERS = [(84, MOUTH_SIZE[1] / 2 + 4), (MOUTH_SIZE[0] - 84, MOUTH_SIZE[1] / 2 - 6)]  # in Sprite_Mouth_0
GUM_SPOTS = [(GUMS_SIZE[0] / 2 - 70, GUMS_SIZE[1] - 40), (GUMS_SIZE[0] / 2 + 66, 40)]  # in Sprite_Mouth_1
SALIVA = (MOUTH_POS[0] + 150, MOUTH_POS[1] - 120)
WATER = (MOUTH_POS[0], MOUTH_POS[1] - 20)


def node(kind, name, **fields):
    n = {"kind": kind, "name": name}
    for k, v in fields.items():
        if v is not None:
            n[k] = v
    return n


def img(frame):
    return {"frame": frame}


def role_layout(role):
    teeth = teeth_positions()
    mouth_children = []
    # The ulcers start transparent: the magnifier is what reveals them.
    ky = [node("ImageView", "Img_Ky_%d" % i, image=img("ulcer.png"), position=[r(p[0]), r(p[1])], opacity=0)
          for i, p in enumerate(ULCERS)]
    mouth_children.append(node("Sprite", "Sprite_Mouth_0", image=img("mouth_1.png"), position=[0, 0],
                               children=ky))
    tooth_nodes = []
    for n in range(1, 20):
        x, y, rot = teeth[n]
        frame = "ya_up_4.png" if n < 10 else "ya_down_8.png"
        tooth_nodes.append(node("ImageView", "Img_Teeth_%d" % n, image=img(frame), position=[r(x), r(y)],
                                rotation=r(rot) if abs(rot) > 0.05 else None))
    up_y = sum(teeth[n][1] for n in range(1, 10)) / 9
    down_y = sum(teeth[n][1] for n in range(10, 20)) / 10
    tooth_nodes.append(node("Sprite", "Sprite_Yagu_0", image=img("yg_01.png"),
                            position=[r(MOUTH_SIZE[0] / 2), r(up_y - 8)], visible=False))
    tooth_nodes.append(node("Sprite", "Sprite_Yagu_1", image=img("yg_01.png"),
                            position=[r(MOUTH_SIZE[0] / 2), r(down_y + 8)], flipY=True, visible=False))
    # The scene re-sets Sprite_Mouth_0 to z-order 0, which puts it after its equals, so the teeth
    # need a higher z-order of their own to stay in front of the mouth's inside.
    mouth_children.append(node("Panel", "Panel_Teeth", size=list(MOUTH_SIZE), anchor=[0.5, 0.5], position=[0, 0],
                               zOrder=1, children=tooth_nodes))
    rel = lambda p: [r(p[0] - MOUTH_POS[0]), r(p[1] - MOUTH_POS[1])]
    mouth_children.append(node("Panel", "Panel_Shui", size=[240, 70], anchor=[0.5, 0.5], position=rel(WATER),
                               zOrder=2, children=[node("ImageView", "Img_Water", image=img("water.png"),
                                                        position=[120, 35])]))
    mouth_children.append(node("Panel", "Panel_KouShui", size=[80, 96], anchor=[0.5, 0.5], position=rel(SALIVA),
                               zOrder=5, children=[node("ImageView", "Img_Saliva", image=img("saliva.png"),
                                                        position=[40, 48])]))
    pul = [node("ImageView", "Img_Pul_%d" % i, image=img("gum_spot.png"), position=[r(p[0]), r(p[1])])
           for i, p in enumerate(GUM_SPOTS)]
    mouth_children.append(node("Sprite", "Sprite_Mouth_1", image=img(role + "/mouth_2.png"), position=[0, 0],
                               zOrder=4, children=pul))

    # Target arrows: a world-space panel, each arrow just above what it points at.
    arrows = []
    def arrow(name, p, lift):
        arrows.append(node("Sprite", name, image=img("jt.png"), position=[r(p[0]), r(p[1] + lift)], visible=False))
    for n in range(1, 20):
        x, y, _ = teeth[n]
        h = UP_TOOTH[1] if n < 10 else DOWN_TOOTH[1]
        arrow("jt_%d" % n, to_world((x, y)), h / 2 + 20)
    arrow("jt_0_1", (MOUTH_POS[0], MOUTH_POS[1] - 10), 10)
    gums_origin = (MOUTH_POS[0] - GUMS_SIZE[0] / 2, MOUTH_POS[1] - GUMS_SIZE[1] / 2)
    for i, p in enumerate(GUM_SPOTS):
        arrow("jt_1_%d" % (i + 1), (gums_origin[0] + p[0], gums_origin[1] + p[1]), 40)
    for i, p in enumerate(ULCERS):
        arrow("jt_2_%d" % (i + 1), to_world(p), 40)

    children = [
        node("ImageView", "Img_Bg", image={"file": "ImgRes/treat_bg.png"}, percentPosition=[0.5, 0.5]),
        node("Sprite", "Sprite_Face", image=img(role + "/face_1.png"), position=list(FACE_POS),
             children=[node("Sprite", "Sprite_FaceBase", image=img(role + "/face_base.png"), anchor=[0, 0],
                            position=[0, 0], zOrder=-1)]),
        node("ImageView", "Img_Eye_0", image=img("eye_ball.png"), position=[r(EYES[0][0]), r(EYES[0][1])], scale=0.7),
        node("ImageView", "Img_Eye_1", image=img("eye_ball.png"), position=[r(EYES[1][0]), r(EYES[1][1])], scale=0.7),
        node("Sprite", "Sprite_Tears_0", image=img("yl_1.png"), position=[r(EYES[0][0] - 52), r(EYES[0][1] - 62)],
             visible=False),
        node("Sprite", "Sprite_Tears_1", image=img("yl_1.png"), position=[r(EYES[1][0] + 52), r(EYES[1][1] - 62)],
             visible=False),
        node("Node", "Node_Mouth", position=[r(MOUTH_POS[0]), r(MOUTH_POS[1])], children=mouth_children),
        node("ImageView", "Img_ColorLight", image=img("light_glow.png"), position=[r(MOUTH_POS[0]), r(MOUTH_POS[1])],
             opacity=0),
        node("Panel", "Panel_Hit_0", size=[MOUTH_SIZE[0] - 40, MOUTH_SIZE[1] - 30], anchor=[0.5, 0.5],
             position=[r(MOUTH_POS[0]), r(MOUTH_POS[1])]),
        node("Panel", "Panel_Hit_1", size=[90, 100], anchor=[0.5, 0.5], position=[r(SALIVA[0]), r(SALIVA[1])]),
        node("Panel", "Panel_Tishi", size=[640, 960], position=[0, 0], children=arrows),
        node("Sprite", "Sprite_Prop_Bar", image=img("prop_bar.png"), position=[320, BAR_Y]),
        node("Button", "Button_ChangeLeft", normal=img("page_left.png"), position=[48, BAR_Y], touchEnabled=True,
             visible=False),
        node("Button", "Button_ChangeRight", normal=img("page_right.png"), position=[592, BAR_Y], touchEnabled=True),
        node("Node", "Node_Light", position=[0, 0], children=[
            node("Sprite", "Sprite_Light", image=img("lamp.png"), position=[130, 768]),
            node("ImageView", "Img_Light", image=img("light_switch.png"), position=[62, 300], touchEnabled=True),
        ]),
        node("Sprite", "Sprite_Help", image=img("help_dj_zt01.png"), position=[320, 756], visible=False),
    ]
    return {
        "format": "dentist-layout", "version": 1,
        "sheets": ["ImgRes/Treatment.plist", "ImgRes/Role_%s.plist" % role, "ImgRes/Props.plist", "ImgRes/Help.plist"],
        "root": node("Layer", "Root", children=children),
    }


LOCKED = {"dj_qz", "dj_xwj"}     # bought or won; QianZi / XianWJ unlock them
UNKNOWN = {"dj_ys", "dj_yksj", "dj_mfp"}  # black with a question mark until used once


def prop_layout(bar):
    first = len(bar) - len(bar) // 2
    pages = [bar[:first], bar[first:]]
    props = []
    for page, names in enumerate(pages):
        step = 448.0 / max(len(names), 1)
        for k, name in enumerate(names):
            x = page * 640 + 96 + step * (k + 0.5)
            kids = []
            if name in LOCKED:
                # The locked look: the grey cover over the whole tool, its padlock in the middle.
                kids.append(node("Panel", "Panel_Lock", image=img("prop_lock_cover.png"), size=[PROP_SIZE, PROP_SIZE],
                                 position=[0, 0], children=[
                    node("ImageView", "Img_Lock", image=img("prop_lock.png"), position=[PROP_SIZE / 2, PROP_SIZE / 2])]))
            if name in UNKNOWN:
                kids.append(node("Sprite", "Sprite_WenHao", image=img("prop_wenhao.png"),
                                 position=[PROP_SIZE / 2, PROP_SIZE / 2]))
            props.append(node("ImageView", name, image=img(name + ".png"), position=[r(x), PROP_Y], scale=0.8,
                              touchEnabled=True, children=kids or None))
    return {
        "format": "dentist-layout", "version": 1,
        "sheets": ["ImgRes/Props.plist"],
        "root": node("Layer", "Root", children=[
            node("Panel", "Panel_PropBar", size=[1280, 130], position=[0, 0], children=props)]),
    }


def menu_layout():
    return {
        "format": "dentist-layout", "version": 1,
        "sheets": ["ImgRes/UICommon.plist", "ImgRes/Treatment.plist"],
        "root": node("Layer", "Root", children=[
            node("Button", "Button_Home", normal=img("btn_home.png"), dock={"left": 62, "top": 66}, touchEnabled=True),
            node("Button", "Button_HuLi", normal=img("btn_huli.png"), dock={"right": 62, "top": 66}, touchEnabled=True),
        ]),
    }


def germ_layout():
    spots = [(-108, 6, 1), (-62, -16, 2), (-14, 16, 3), (40, -12, 1), (84, 14, 2), (118, -8, 3)]
    germs = [node("ImageView", "Img_Xijun_%d" % i, image=img("germ_%d.png" % c), position=[x, y])
             for i, (x, y, c) in enumerate(spots)]
    return {
        "format": "dentist-layout", "version": 1,
        "sheets": ["ImgRes/Treatment.plist"],
        "root": node("Node", "Root", children=[node("Panel", "Panel_Xijun", position=[0, 0], children=germs)]),
    }


# ---- sheets

TOOLS = {
    "dj_ys": {"art": "tool", "tool": "brush"}, "dj_qz": {"art": "pliers"}, "dj_xwj": {"art": "microscope"},
    "dj_cz": {"art": "tool", "tool": "hammer"}, "dj_zt01": {"art": "tool", "tool": "drill"},
    "dj_yksj": {"art": "tool", "tool": "handpiece"}, "dj_mfp": {"art": "tool", "tool": "magicBottle"},
    "dj_nz01": {"art": "tool", "tool": "tweezers"}, "dj_gou": {"art": "tool", "tool": "hook"},
    "dj_mian": {"art": "tool", "tool": "swab"}, "dj_yg": {"art": "tool", "tool": "braces"},
    "dj_tcq": {"art": "tool", "tool": "filler"}, "dj_yaogao": {"art": "tool", "tool": "ointment"},
    "dj_tz": {"art": "tool", "tool": "probe"}, "dj_pwj": {"art": "tool", "tool": "spray"},
    "dj_jgq02": {"art": "tool", "tool": "laser"}, "dj_nkj01": {"art": "tool", "tool": "magnifier"},
    "dj_zj_1": {"art": "tool", "tool": "tissueBox"}, "dj_xsg": {"art": "tool", "tool": "suction"},
}

# What each prop works on, for its help card: a tooth defect, a mouth condition or the mouth.
HELP_TARGET = {
    "dj_qz": {"target": "tooth", "state": "stone"}, "dj_cz": {"target": "tooth", "state": "stone"},
    "dj_zt01": {"target": "mark", "kind": "hole"}, "dj_yksj": {"target": "mark", "kind": "stain"},
    "dj_mfp": {"target": "tooth", "state": "duan"}, "dj_nz01": {"target": "mark", "kind": "leaf"},
    "dj_gou": {"target": "mark", "kind": "gou"}, "dj_mian": {"target": "mark", "kind": "mian"},
    "dj_yg": {"target": "tooth", "state": "skew"}, "dj_tcq": {"target": "mark", "kind": "crack"},
    "dj_yaogao": {"target": "ulcer"}, "dj_tz": {"target": "gumSpot"}, "dj_pwj": {"target": "germ"},
    "dj_jgq02": {"target": "germ"}, "dj_xwj": {"target": "mark", "kind": "ice"}, "dj_nkj01": {"target": "germ"},
    "dj_zj_1": {"target": "saliva"}, "dj_xsg": {"target": "water"},
}

BRACE_COLOURS = ["#5AB4FF", "#FF6FA8", "#43C463", "#FFB020", "#9B6BD6", "#FF6B6B",
                 "#C0C8D8", "#FFD23F", "#3ED6C8", "#FF8F3F", "#7A8CFF", "#E0E6F0"]


def frame(name, art, size, **params):
    f = {"name": name, "art": art, "size": list(size)}
    f.update(params)
    return f


def treatment_sheet():
    fr = []
    for row, size, base in (("up", UP_TOOTH, "ya_up_4"), ("down", DOWN_TOOTH, "ya_down_8")):
        fr.append(frame(base + ".png", "tooth", size, row=row))
        for state in ("yellow", "stone", "skew", "duan"):
            fr.append(frame("%s_%s.png" % (base, state), "tooth", size, row=row, state=state))
        fr.append(frame("ya_%s_sharp.png" % row, "tooth", size, row=row, shape="sharp"))
        first = 2 if row == "up" else 5
        for k in range(9):   # replacement styles picked after a pull
            fr.append(frame("%s_%d.png" % (base, first + k), "tooth", size, row=row, state="style", style=k + 1))
    fr.append(frame("ya_up_fang.png", "tooth", UP_TOOTH, row="up", shape="fang"))
    for kind in ("hole", "stain", "crack", "ice", "leaf", "gou", "mian"):
        fr.append(frame("ya_%s.png" % kind, "toothMark", (34, 34), kind=kind))
    fr.append(frame("mouth_1.png", "mouthInside", MOUTH_SIZE))
    fr += [frame("yl_1.png", "tear", (34, 56), frame=1), frame("yl_2.png", "tear", (34, 56), frame=2)]
    for b, colour in enumerate(BRACE_COLOURS):
        fr.append(frame("yg_%02d.png" % (b + 1), "braces", (404, 70), colour=colour, teeth=9, arc=30))
    fr += [
        frame("eye_ball.png", "eyeball", (64, 64)),
        frame("ulcer.png", "ulcer", (36, 36)), frame("gum_spot.png", "gumSpot", (34, 30)),
        frame("saliva.png", "saliva", (76, 92)), frame("water.png", "water", (236, 66)),
        frame("germ_1.png", "germ", (80, 80), colour="#9B6BD6"), frame("germ_2.png", "germ", (80, 80), colour="#5CC44A"),
        frame("germ_3.png", "germ", (80, 80), colour="#E0679A"),
        frame("lamp.png", "lamp", (260, 170)), frame("light_switch.png", "lampSwitch", (96, 96)),
        frame("light_glow.png", "lampGlow", (560, 400)), frame("jt.png", "arrow", (36, 44)),
        frame("help_help.png", "hand", (110, 120)), frame("prop_bar.png", "propShelf", (640, 150)),
        frame("page_left.png", "pageArrow", (88, 110), direction="left"),
        frame("page_right.png", "pageArrow", (88, 110), direction="right"),
        frame("btn_huli.png", "button", (96, 100), colour="pink", icon="heart"),
    ]
    return {"page": [2048, 1024], "frames": fr}


def role_sheet(index, role):
    # One whole face drawn once; each pose is only what it changes (eyes, brows, sweat), drawn
    # over the base by the scene (a child under Sprite_Face), so the five poses cost little.
    fr = [frame(role + "/face_base.png", "treatFace", FACE_SIZE, role=index, pose=1)]
    fr += [frame("%s/face_%d.png" % (role, pose), "treatFacePart", FACE_SIZE, role=index, pose=pose, roomOf="treatFace")
           for pose in range(1, 6)]
    fr.append(frame(role + "/mouth_2.png", "gums", GUMS_SIZE, lips=LIPS[role], band=0.12))
    # Wide enough for the faces with the room the generator gives hair, hats and ears.
    return {"page": [2048, 2048], "frames": fr}


def props_sheet():
    fr = []
    for name, art in TOOLS.items():
        fr.append(frame(name + ".png", art["art"], (PROP_SIZE, PROP_SIZE), **{k: v for k, v in art.items() if k != "art"}))
    for name, art in TOOLS.items():
        fr.append(frame("hl_%s.png" % name, art["art"], (80, 80), **{k: v for k, v in art.items() if k != "art"}))
    tool = lambda t, **p: dict(tool=t, **p)
    fr += [
        frame("dj_zj.png", "tool", (PROP_SIZE, PROP_SIZE), **tool("tissue")),
        frame("dj_nz02.png", "tool", (PROP_SIZE, PROP_SIZE), **tool("tweezers", rotate=-12)),
        frame("dj_nz03.png", "tool", (PROP_SIZE, PROP_SIZE), **tool("tweezers", rotate=8)),
        frame("dj_mfp01.png", "tool", (PROP_SIZE, PROP_SIZE), **tool("magicBottle", rotate=-35)),
        frame("dj_qz01.png", "pliers", (PROP_SIZE, PROP_SIZE)),
        frame("prop_lock.png", "lock", (64, 72)),
        frame("prop_lock_cover.png", "lockCover", (PROP_SIZE, PROP_SIZE), lock=False, cover=True),
        frame("prop_wenhao.png", "label", (70, 80), text="?", fontSize=64, fill="gold"),
    ]
    # What the mouth props show while they work.
    fr += [
        frame("dj_ys01.png", "tool", (PROP_SIZE, PROP_SIZE), tool="brush", rotate=-40),
        frame("xwj_fdj.png", "lens", (240, 240)),  # clear glass: the window of both magnifiers
        frame("dj_yaogao1.png", "cream", (44, 40)),
        frame("dj_pwj01.png", "tool", (PROP_SIZE, PROP_SIZE), tool="spray", rotate=-20),
        frame("dj_jgq03.png", "beam", (300, 36), colour="#FF4D6D"),
    ]
    for k in range(1, 4):
        fr.append(frame("dj_pwj01_0%d.png" % k, "smoke", (44, 44), frame=k, frames=3, colour="#DDF3FF"))
    for k in range(1, 5):
        fr.append(frame("dj_zt01_0%d.png" % k, "spin", (44, 44), step=k, steps=4, colour="#C0C8D8"))
    for k in range(1, 4):
        fr.append(frame("dj_yksj01_0%d.png" % k, "spin", (40, 40), step=k, steps=3, colour="#8CCBFF"))
    return {"page": [2048, 1024], "frames": fr}


def effect_sheets():
    """The sheets the tooth actions load by name while they run."""
    return {
        "ShanDian": {"page": [1024, 512], "frames": [
            frame("effect_shandian_%d.png" % k, "lightning", (70, 140), frame=k, frames=14) for k in range(1, 15)]},
        "Effect2": {"page": [1024, 512], "frames": [
            frame("yan_%d.png" % k, "smoke", (90, 90), frame=k, frames=10) for k in range(1, 11)]},
        "Prop/yaqian": {"page": [512, 256], "frames": [
            # the handpiece dialog's joke pick: a toothpick that snaps in two
            frame("dj_yq.png", "toothpick", (PROP_SIZE, PROP_SIZE)),
            frame("dj_yq_1.png", "toothpick", (PROP_SIZE, PROP_SIZE), part="stub"),
            frame("dj_yq_2.png", "toothpick", (PROP_SIZE, PROP_SIZE), part="tip")]},
        "Prop/moshi": {"page": [512, 256], "frames": [
            frame("dj_ycmt.png", "tool", (PROP_SIZE, PROP_SIZE), tool="powerDrill")] + [
            frame("dj_ycmt_zt0%d.png" % k, "spin", (36, 36), step=k, steps=3, colour="#8C96A8") for k in range(1, 4)]},
        "Prop/bazi": {"page": [512, 256], "frames": [
            frame("dj_bz01.png", "tool", (PROP_SIZE, PROP_SIZE), tool="plunger"),
            frame("dj_bz01_on.png", "plungerMark", (90, 50))]},
        "Prop/shuazi": {"page": [256, 256], "frames": [
            frame("dj_sz01.png", "tool", (PROP_SIZE, PROP_SIZE), tool="scrubBrush")]},
    }


def help_sheet():
    fr = []
    for name, target in HELP_TARGET.items():
        tool = TOOLS[name]
        fr.append(frame("help_%s.png" % name, "helpCard", (280, 104), toolArt=tool["art"],
                        tool=tool.get("tool", ""), **target))
    return {"page": [1024, 1024], "frames": fr}


def write(path, data, comment=None):
    # Layouts are copied as they stand, so only sheets carry the comment.
    text = ("// " + comment + "\n" if comment else "") + json.dumps(data, indent=1, ensure_ascii=False) + "\n"
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


ROLE_NODES = (["Img_Teeth_%d" % n for n in range(1, 20)] + [
    "Panel_Teeth", "Sprite_Mouth_0", "Sprite_Mouth_1", "Img_Ky_0", "Img_Ky_1", "Img_Pul_0", "Img_Pul_1",
    "Panel_KouShui", "Panel_Shui", "Sprite_Face", "Sprite_FaceBase", "Img_Eye_0", "Img_Eye_1", "Sprite_Tears_0", "Sprite_Tears_1",
    "Sprite_Yagu_0", "Sprite_Yagu_1", "Img_Light", "Img_ColorLight", "Sprite_Light", "Sprite_Help", "Panel_Tishi"]
    + ["jt_%d" % n for n in range(1, 20)] + ["jt_0_1", "jt_1_1", "jt_1_2", "jt_2_1", "jt_2_2"]
    + ["Panel_Hit_0", "Panel_Hit_1", "Sprite_Prop_Bar", "Button_ChangeLeft", "Button_ChangeRight"])

SOUNDS = ["kaideng", "btn_click", "effect1", "effect2", "yakeshouji", "yaoqian", "shanguang", "zuanya",
          "shandian", "yagu", "shuaya", "bazi", "penwu", "jiguang"]


def names_file(bars):
    lines = ["# The treatment scene: the patient, the prop bars, the menu, the germs and what the props",
             "# show while they work. Written by content/tools/treatment_layouts.py."]
    for role in ROLES:
        lines.append("layout UIRole_%s.csb" % role)
        lines += ["node " + n for n in ROLE_NODES]
        lines += ["frame %s/face_%d.png" % (role, k) for k in range(1, 6)]
        lines.append("frame %s/face_base.png" % role)
        lines.append("frame %s/mouth_2.png" % role)
    for key, bar in bars.items():
        lines.append("layout UIProp_%s.csb" % key)
        lines.append("node Panel_PropBar")
        lines += ["node " + n for n in bar]
    lines += ["layout UIGameMenu.csb", "node Button_Home", "node Button_HuLi",
              "layout UIXijun.csb", "node Panel_Xijun"]
    lines += ["frame mouth_1.png", "frame yl_1.png", "frame yl_2.png", "frame help_help.png", "frame dj_zj.png"]
    lines += ["frame yg_%02d.png" % b for b in range(1, 13)]
    lines += ["frame hl_%s.png" % n for n in TOOLS]
    lines += ["frame help_%s.png" % n for n in HELP_TARGET]
    lines += ["frame " + f for f in ["dj_nz01.png", "dj_nz02.png", "dj_nz03.png", "dj_mfp01.png", "dj_mfp.png",
                                     "dj_qz01.png"]]
    lines += ["frame " + f for f in ["dj_ys01.png", "xwj_fdj.png", "dj_yaogao1.png", "dj_pwj01.png", "dj_jgq03.png"]]
    lines += ["frame dj_pwj01_0%d.png" % k for k in range(1, 4)]
    lines += ["frame dj_zt01_0%d.png" % k for k in range(1, 5)] + ["frame dj_yksj01_0%d.png" % k for k in range(1, 4)]
    lines += ["frame ya_up_4_%d.png" % k for k in range(2, 11)] + ["frame ya_down_8_%d.png" % k for k in range(5, 14)]
    lines += ["sheet ImgRes/Help.plist", "file ImgRes/star.png", "file zs.png"]
    for name, sheet in effect_sheets().items():
        lines.append("sheet ImgRes/%s.plist" % name)
        lines += ["frame " + f["name"] for f in sheet["frames"]]
    lines += ["file Particle/%s.plist" % n for n in ("TeethPhone", "Moping", "Pengwu", "ShuaZi", "Star1t", "Yashua")]
    lines += ["file Sound/%s.wav" % n for n in SOUNDS]
    return "\n".join(lines) + "\n"


def main():
    layouts = os.path.join(CONTENT, "layouts")
    sheets = os.path.join(CONTENT, "sheets", "ImgRes")
    made = "Written by content/tools/treatment_layouts.py; edit the script, not this file."
    for role in ROLES:
        write(os.path.join(layouts, "UIRole_%s.json" % role), role_layout(role))
    with open(os.path.join(ROOT, "tests", "game", "treatmentdata", "bars.json")) as f:
        bars = json.load(f)
    for key, bar in bars.items():
        write(os.path.join(layouts, "UIProp_%s.json" % key), prop_layout(bar))
    write(os.path.join(layouts, "UIGameMenu.json"), menu_layout())
    write(os.path.join(layouts, "UIXijun.json"), germ_layout())
    write(os.path.join(sheets, "Treatment.json"), treatment_sheet(), made)
    for index, role in enumerate(ROLES):
        write(os.path.join(sheets, "Role_%s.json" % role), role_sheet(index, role), made)
    write(os.path.join(sheets, "Props.json"), props_sheet(), made)
    write(os.path.join(sheets, "Help.json"), help_sheet(), made)
    os.makedirs(os.path.join(sheets, "Prop"), exist_ok=True)
    for name, sheet in effect_sheets().items():
        write(os.path.join(sheets, name + ".json"), sheet, made)
    with open(os.path.join(CONTENT, "names", "UITeeth.txt"), "w") as out:
        out.write(names_file(bars))


if __name__ == "__main__":
    main()
