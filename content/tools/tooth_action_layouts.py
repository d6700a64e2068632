#!/usr/bin/env python3
"""Writes the content sources of the tooth actions' dialogs and close-up: the three item
dialogs (UISelYaShua, UISelPhone, UISelMoPing), the braces and tooth-style dialogs (UISelYaGu,
UISelTeeth), the filler close-up (UITiancq), their sheets (Dialog, SelProp, SelYagu, TianCq)
and names/ToothActions.txt. Run it after changing a dialog:
    python3 content/tools/tooth_action_layouts.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)

CHOICE = 150      # a choice picture of an item dialog, points
STYLE_BUTTON = 120
TEXT = "#3A2E5A"

# Item dialogs: (layout, title key, choices as (frame, art params)) -- index = used-flag index.
ITEM_DIALOGS = [
    ("UISelYaShua", "@Text_SelYaShua", [
        ("sel_ys_0.png", {"art": "tool", "tool": "brush"}),
        ("sel_ys_1.png", {"art": "tool", "tool": "plunger"}),
        ("sel_ys_2.png", {"art": "tool", "tool": "scrubBrush"})]),
    ("UISelPhone", "@Text_SelPhone", [
        ("sel_yksj_0.png", {"art": "tool", "tool": "handpiece"}),
        ("sel_yksj_1.png", {"art": "toothpick"})]),
    ("UISelMoPing", "@Text_SelMoPing", [
        ("sel_mfp_0.png", {"art": "tool", "tool": "magicBottle"}),
        ("sel_mfp_1.png", {"art": "tool", "tool": "powerDrill"})]),
]

TEXTS = {
    "@Text_SelYaShua": ("Pick a toothbrush", "选一把牙刷"),
    "@Text_SelPhone": ("Which tool cleans the stain?", "哪个工具能去掉污渍？"),
    "@Text_SelMoPing": ("Which tool mends the teeth?", "哪个工具能修好牙齿？"),
    "@Text_SelYaGu": ("Choose your braces", "选一副牙套"),
    "@Text_SelTeeth": ("Choose a new tooth", "选一颗新牙"),
    "@Text_TianCq": ("Touch the tooth to fill the crack", "点一下牙齿，填好裂缝"),
}

BRACE_COLOURS = ["#5AB4FF", "#FF6FA8", "#43C463", "#FFB020", "#9B6BD6", "#FF6B6B",
                 "#C0C8D8", "#FFD23F", "#3ED6C8", "#FF8F3F", "#7A8CFF", "#E0E6F0"]


def node(kind, name, **fields):
    n = {"kind": kind, "name": name}
    for k, v in fields.items():
        if v is not None:
            n[k] = v
    return n


def img(frame):
    return {"frame": frame}


def backdrop():
    # Swallows every touch behind the dialog and dims the scene.
    return node("Panel", "Panel_Bg", stretch="both", backgroundColor="#000000", backgroundOpacity=178,
                touchEnabled=True)


def title(key, position, size=30):
    return node("Text", key, text=TEXTS[key][0], fontSize=size, textColor=TEXT, align="center",
                maxWidth=480, position=position)


def layout(sheets, children):
    return {"format": "dentist-layout", "version": 1, "sheets": sheets,
            "root": node("Layer", "Root", children=children)}


def item_dialog(key, choices):
    # The frame's children are the choices and the close button only: the dialog spaces the
    # choices left by how many children the frame has. The title stands over the frame.
    kids = [node("ImageView", "Img_Prop_%d" % i, image=img(frame), position=[280, 180], touchEnabled=True)
            for i, (frame, _) in enumerate(choices)]
    kids.append(node("Button", "Button_Close", normal=img("dlg_close.png"), position=[522, 352], touchEnabled=True))
    return layout(["ImgRes/Dialog.plist", "ImgRes/SelProp.plist"], [
        backdrop(),
        node("Sprite", "Sprite_Kuang", image=img("dlg_kuang.png"), percentPosition=[0.5, 0.5], children=kids),
        node("Node", "Node_Title", percentPosition=[0.5, 0.5], children=[title(key, [0, 118], 26)]),
    ])


def lock_button(name, picture, picture_scale, x, y):
    return node("Button", name, normal=img("dlg_slot.png"), position=[x, y], touchEnabled=True, children=[
        node("ImageView", "Img_Style", image=img(picture), position=[STYLE_BUTTON / 2, STYLE_BUTTON / 2],
             scale=picture_scale),
        node("Panel", "Panel_Lock", image=img("dlg_lock.png"), size=[STYLE_BUTTON, STYLE_BUTTON], visible=False)])


def braces_dialog():
    kids = [title("@Text_SelYaGu", [300, 532], 28)]
    for i in range(12):
        c, r = i % 4, i // 4
        kids.append(lock_button("Button_Yg_%d" % (i + 1), "yg_btn_%d.png" % (i + 1), 1, 90 + c * 140, 430 - r * 140))
    kids.append(node("Button", "Button_Close", normal=img("dlg_close.png"), position=[562, 582], touchEnabled=True))
    return layout(["ImgRes/Dialog.plist", "ImgRes/SelYagu.plist"], [
        backdrop(), node("Sprite", "Sprite_Bar", image=img("dlg_bar.png"), percentPosition=[0.5, 0.5], children=kids)])


def teeth_dialog():
    kids = [title("@Text_SelTeeth", [260, 552], 28)]
    for i in range(9):
        c, r = i % 3, i // 3
        # The upper row's style pictures of the treatment sheet, which the scene has loaded.
        kids.append(lock_button("Button__Teeth_%d" % (i + 1), "ya_up_4_%d.png" % (i + 2), 1.3,
                                110 + c * 150, 450 - r * 150))
    kids.append(node("Button", "Button_Close", normal=img("dlg_close.png"), position=[482, 602], touchEnabled=True))
    return layout(["ImgRes/Dialog.plist", "ImgRes/Treatment.plist"], [
        backdrop(), node("Sprite", "Sprite_Kuang", image=img("dlg_teeth.png"), percentPosition=[0.5, 0.5],
                         children=kids)])


PASTE = [(-40, 30), (28, 46), (-22, -24), (38, -14), (0, 8)]  # over the crack


def filler_screen():
    cx, cy = 200, 210
    pieces = [node("ImageView", "Img_Paste_%d" % (k + 1), image=img("tcq_paste_%d.png" % (k + 1)),
                   position=[cx + dx, cy + 40 + dy], opacity=0) for k, (dx, dy) in enumerate(PASTE)]
    close_up = node("Panel", "Panel_Tiancq", size=[400, 470], position=[80, 70], children=[
        node("ImageView", "Img_Tooth", image=img("tcq_tooth.png"), position=[cx, cy]),
        node("Sprite", "Sprite_lie", image=img("tcq_lie.png"), position=[cx, cy + 40]),
        node("Node", "Node_Tiancq", position=[0, 0], children=pieces),
        node("ImageView", "Img_Di", image=img("tcq_di.png"), position=[cx, cy + 220], opacity=0),
        node("ImageView", "Img_Tool", image=img("tcq_tool.png"), position=[cx + 120, cy + 200], rotation=-20),
    ])
    return layout(["ImgRes/Dialog.plist", "ImgRes/TianCq.plist", "ImgRes/Treatment.plist"], [
        backdrop(),
        node("Sprite", "Parent_Node", image=img("tcq_kuang.png"), percentPosition=[0.5, 0.5], children=[
            close_up,
            title("@Text_TianCq", [280, 60], 26),
            node("Panel", "Panel_Touch", size=[560, 640], position=[0, 0], touchEnabled=True),
            node("Button", "Button_Close", normal=img("dlg_close.png"), position=[522, 602], touchEnabled=True),
        ]),
    ])


def frame(name, art, size, **params):
    f = {"name": name, "art": art, "size": list(size)}
    f.update(params)
    return f


def dialog_sheet():
    return {"page": [2048, 1024], "frames": [
        frame("dlg_kuang.png", "dialogFrame", (560, 400), ribbon="#5BB8E8"),
        frame("dlg_bar.png", "dialogFrame", (600, 640), ribbon="#FF6FA8"),
        frame("dlg_teeth.png", "dialogFrame", (520, 660), ribbon="#43C463"),
        frame("tcq_kuang.png", "dialogFrame", (560, 640), ribbon="#FFB020"),
        frame("dlg_close.png", "button", (88, 88), colour="cancel", icon="close"),
        frame("dlg_slot.png", "slot", (STYLE_BUTTON, STYLE_BUTTON)),
        frame("dlg_lock.png", "lockCover", (STYLE_BUTTON, STYLE_BUTTON), price="200"),
    ]}


def sel_prop_sheet():
    fr = []
    for _, _, choices in ITEM_DIALOGS:
        for name, art in choices:
            fr.append(frame(name, art["art"], (CHOICE, CHOICE), **{k: v for k, v in art.items() if k != "art"}))
    return {"page": [1024, 512], "frames": fr}


def sel_yagu_sheet():
    return {"page": [512, 512], "frames": [
        frame("yg_btn_%d.png" % (b + 1), "braces", (104, 46), colour=c, teeth=4, arc=12)
        for b, c in enumerate(BRACE_COLOURS)]}


def tiancq_sheet():
    fr = [
        frame("tcq_tooth.png", "tooth", (230, 310), row="up"),
        frame("tcq_lie.png", "toothMark", (170, 170), kind="crack"),
        frame("tcq_di.png", "drop", (40, 56), colour="#8CCBFF"),
        frame("tcq_tool.png", "tool", (150, 150), tool="filler"),
    ]
    fr += [frame("tcq_paste_%d.png" % (k + 1), "paste", (84, 72), seed=k + 1, colour="#EAF7FF")
           for k in range(len(PASTE))]
    return {"page": [1024, 512], "frames": fr}


def names_file():
    lines = ["# The tooth actions' dialogs and the filler close-up.",
             "# Written by content/tools/tooth_action_layouts.py."]
    for key, _, choices in ITEM_DIALOGS:
        lines.append("layout %s.csb" % key)
        lines += ["node Sprite_Kuang", "node Button_Close"] + ["node Img_Prop_%d" % i for i in range(len(choices))]
    lines += ["layout UISelYaGu.csb", "node Sprite_Bar", "node Button_Close", "node Panel_Lock"]
    lines += ["node Button_Yg_%d" % i for i in range(1, 13)]
    lines += ["layout UISelTeeth.csb", "node Sprite_Kuang", "node Button_Close", "node Panel_Lock"]
    lines += ["node Button__Teeth_%d" % i for i in range(1, 10)]
    lines += ["layout UITiancq.csb"] + ["node " + n for n in (
        "Parent_Node", "Panel_Tiancq", "Panel_Touch", "Img_Di", "Node_Tiancq", "Sprite_lie", "Button_Close")]
    lines += ["sheet ImgRes/Dialog.plist", "sheet ImgRes/SelProp.plist", "sheet ImgRes/SelYagu.plist",
              "sheet ImgRes/TianCq.plist", "frame help_help.png", "file Particle/Start.plist",
              "file Sound/btn_click.wav", "file Sound/effect1.wav", "file Sound/effect2.wav"]
    for lang in ("English", "Chinese"):
        lines += ["text Config/Text_%s.json %s" % (lang, key) for key in TEXTS]
    return "\n".join(lines) + "\n"


def write(path, data, comment=None):
    text = ("// " + comment + "\n" if comment else "") + json.dumps(data, indent=1, ensure_ascii=False) + "\n"
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def main():
    layouts = os.path.join(CONTENT, "layouts")
    sheets = os.path.join(CONTENT, "sheets", "ImgRes")
    made = "Written by content/tools/tooth_action_layouts.py; edit the script, not this file."
    for key, title_key, choices in ITEM_DIALOGS:
        write(os.path.join(layouts, key + ".json"), item_dialog(title_key, choices))
    write(os.path.join(layouts, "UISelYaGu.json"), braces_dialog())
    write(os.path.join(layouts, "UISelTeeth.json"), teeth_dialog())
    write(os.path.join(layouts, "UITiancq.json"), filler_screen())
    write(os.path.join(sheets, "Dialog.json"), dialog_sheet(), made)
    write(os.path.join(sheets, "SelProp.json"), sel_prop_sheet(), made)
    write(os.path.join(sheets, "SelYagu.json"), sel_yagu_sheet(), made)
    write(os.path.join(sheets, "TianCq.json"), tiancq_sheet(), made)
    with open(os.path.join(CONTENT, "names", "ToothActions.txt"), "w") as out:
        out.write(names_file())
    # The dialogs' texts, one block at the end of each table.
    for lang, column in (("English", 0), ("Chinese", 1)):
        path = os.path.join(CONTENT, "data", "Config", "Text_%s.json" % lang)
        with open(path, encoding="utf-8") as f:
            rows = json.load(f)
        rows = [r for r in rows if r[0] not in TEXTS]
        rows += [[key, texts[column]] for key, texts in TEXTS.items()]
        with open(path, "w", encoding="utf-8") as out:
            out.write("[\n" + ",\n".join("  " + json.dumps(r, ensure_ascii=False) for r in rows) + "\n]\n")


if __name__ == "__main__":
    main()
