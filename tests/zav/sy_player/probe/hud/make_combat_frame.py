#!/usr/bin/env python3
"""Writes combat_frame.png: the combat frame of combat_frame.probe as the
combat page's rules say it looks, drawn from combat.velm's rectangles with
Pillow. Shown at that frame: the top strip (its plates and the reinforcements
button, reinforcements available), the tactical-aids block (available), the
flag divider. Hidden: the penalty block (no penalty), the drop-ship widgets
(no flight), the squad buttons (no groups), the spectator button, the
picture. The labels' digits are left out (a few hundred pixels of text).
Usage: make_combat_frame.py [output]"""
import os
import re
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
COLOURS = {"Red": (255, 0, 0), "Green": (0, 255, 0), "Blue": (0, 0, 255), "Solid": (255, 255, 255)}
SHOWN = ["myPlate_BGTop", "myPlate_TopArrow", "myButton_Reinforcements", "myPlate_BGTop01", "myPlate_TAButton",
         "myButton_TacticalAids", "myPlate_FlagDivider"]


def widgets(path):
    text = open(path).read()
    for m in re.finditer(r"\t\t\t\t(SYP_\w+) (\w+)\n\t\t\t\t\{\n((?:\t\t\t\t\t.*\n)*?)\t\t\t\t\}\n", text):
        members = dict(line.strip().split(" ", 1) for line in m.group(3).splitlines())
        yield m.group(2), members


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "combat_frame.png")
    im = Image.new("RGB", (1024, 768), (0, 0, 0))
    d = ImageDraw.Draw(im)
    # The page draws its widgets in the document's order.
    for name, m in widgets(os.path.join(HERE, "combat.velm")):
        if name not in SHOWN:
            continue
        prefab = m.get("myPrefab") or m.get("myUpPrefab")
        x, y, w, h = (float(m[k]) for k in ("myXPos", "myYPos", "myWidth", "myHeight"))
        d.rectangle([round(x), round(y), round(x + w) - 1, round(y + h) - 1], fill=COLOURS[prefab])
    im.save(out)


if __name__ == "__main__":
    main()
