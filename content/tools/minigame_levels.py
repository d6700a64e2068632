#!/usr/bin/env python3
"""Writes content/data/MiniGames/mgDatas.dat, the level data of three mini-games:

- air_jump: object layouts for levels 1 to 12, three groups each. A jump climbs about 320 units
  (800 up against 1000 of gravity), so objects sit 150 to 250 apart; they zigzag left and right
  so that the player must steer: a climb straight up meets an object near the middle at most
  every 400 units and falls after a jump or two. Groups carry +100 objects, and from level 2 a
  boost, so that steering well reaches the target of 5000 in 60 s.
- find_diff: three picture sets for every level 1 to 10, grids growing from 2 x 2 to 7 x 7 (each
  fits the 640 board: rows <= 6 below 7 columns); the first levels' pairs differ plainly (another
  colour), later ones by one small detail.
- fishing: eight fish groups at depths 150 to 650; big slow fish score more than small quick ones;
  two kinds appear in place; fish from the first second on, new kinds until 30 s.

Deterministic (fixed seed). Run it after editing: python3 content/tools/minigame_levels.py
"""
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "data", "MiniGames", "mgDatas.dat")

rng = random.Random(20261224)


def air_jump_group(level):
    """Placements (x, y, type) climbing from y 40-80 to `length`, zigzagging."""
    gap_low, gap_high = (150, 190) if level <= 2 else (165, 230) if level <= 6 else (180, 250)
    length = rng.randint(900, 1100) + level * 40
    y = rng.randint(40, 80)
    side = rng.choice([-1, 1])
    x = side * rng.randint(110, 200)
    last_centre = -1000.0
    placements = []
    boost_at = rng.randint(2, 5) if level >= 2 else -1
    while True:
        index = len(placements)
        kind = 0
        if index == boost_at:
            kind = 2
        elif rng.random() < 0.22:
            kind = 1
        # Near the middle only now and then, so a straight climb cannot chain them: back on
        # the side it came from, heading outwards next.
        if abs(x) < 90 and y - last_centre < 400 and placements:
            came_from = 1 if placements[-1][0] >= 0 else -1
            x = came_from * rng.randint(95, 115)
            side = came_from
        if abs(x) < 90:
            last_centre = y
        placements.append((x, y, kind))
        gap = rng.randint(gap_low, gap_high)
        if y + gap > length - 40:
            break
        y += gap
        # Steer by up to 150 a jump (600 a second for about a quarter of a second).
        step = rng.randint(70, 150)
        if abs(x + side * step) > 260:
            side = -side
        elif rng.random() < 0.3:
            side = -side
        x = max(-260, min(260, x + side * step))
    top = placements[-1][1]
    length = top + rng.randint(60, 110)
    return length, placements


def air_jump():
    lines = ["  <air_jump>"]
    for level in range(1, 13):
        for _ in range(3):
            length, placements = air_jump_group(level)
            text = "|".join(f"{x:.1f},{y:.1f},{kind}" for x, y, kind in placements)
            lines.append(f"    <pos_group><level>{level}</level><length>{length}</length>"
                         f"<pos_array>{text}</pos_array></pos_group>")
    lines.append("  </air_jump>")
    return lines


# Picture pairs of MiniGames/miniFindDiff.plist, drawn with the find-the-odd-one game:
# "mini_fd_pic%02d_a.png" (the common picture) and "..._b.png" (the odd one). Pairs 1 to 8
# differ plainly (another colour or shape), 9 to 18 clearly (a missing part), 19 to 30 by one
# small detail.
GRIDS = {1: [(2, 2), (3, 2), (2, 3)], 2: [(3, 3)] * 3, 3: [(3, 4), (4, 3), (4, 4)], 4: [(4, 4)] * 3,
         5: [(4, 5), (5, 4), (5, 5)], 6: [(5, 5)] * 3, 7: [(5, 6), (6, 5), (6, 6)], 8: [(6, 6)] * 3,
         9: [(6, 6), (7, 6), (7, 7)], 10: [(7, 7)] * 3}


def find_diff():
    lines = ["  <find_diff>"]
    for level in range(1, 11):
        for index, (cols, rows) in enumerate(GRIDS[level]):
            pair = (level - 1) * 3 + index + 1
            lines.append(f"    <diff_group><level>{level}</level><cols>{cols}</cols><rows>{rows}</rows>"
                         f"<img_a>mini_fd_pic{pair:02d}_a.png</img_a><img_b>mini_fd_pic{pair:02d}_b.png</img_b></diff_group>")
    lines.append("  </find_diff>")
    return lines


# Fish of MiniGames/miniFishing.plist, drawn with the fishing game: "mini_fs_fish%d_n.png"
# swimming, "mini_fs_fish%d_c.png" caught. (name, depth, interval, first show, score, speed, move)
FISH = [
    (1, 560, 2.0, 0.0, 10, 190, 0),   # small quick sardine, high up near the boat
    (2, 470, 2.5, 0.0, 20, 150, 0),   # clownfish
    (3, 380, 3.0, 3.0, 30, 120, 0),   # blue tang
    (4, 290, 4.0, 8.0, 50, 90, 0),    # big puffer, slow
    (5, 200, 5.0, 15.0, 80, 65, 0),   # grouper, biggest and slowest, deep
    (6, 420, 4.5, 5.0, 40, 0, 1),     # jellyfish, shows up in place
    (7, 240, 6.0, 20.0, 60, 0, 1),    # octopus, shows up in place, deep
    (8, 620, 3.5, 30.0, 15, 170, 0),  # flying fish, quick, late
]


def fishing():
    lines = ["  <fishing>"]
    for name, depth, interval, show, score, speed, move in FISH:
        lines.append(f"    <fish_group><level>1</level><pos_y>{depth}</pos_y><add_intval>{interval:.1f}</add_intval>"
                     f"<show_time>{show:.1f}</show_time><score>{score}</score><speed>{speed:.1f}</speed>"
                     f"<move_type>{move}</move_type><nml_img>mini_fs_fish{name}_n.png</nml_img>"
                     f"<cap_img>mini_fs_fish{name}_c.png</cap_img></fish_group>")
    lines.append("  </fishing>")
    return lines


def main():
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- Written by content/tools/minigame_levels.py: edit the script, not this file. -->",
             "<mgDatas>"]
    lines += air_jump() + find_diff() + fishing()
    lines.append("</mgDatas>")
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
