#!/usr/bin/env python3
"""Writes message_frame.png: the frame of message_frame.probe as the message
box's and the POL lines' rules say it looks, drawn from messagebox.velm's and
gameevents.velm's rectangles with Pillow. Shown at that frame: the message
box with a portrait (its frame plate, the movie of one colour over it, the
text plate; the outer plate has no prefab and draws nothing) and the three
POL lines' buttons at their places; every notice has ended. The texts (the
message, the caption, the three objective lines) are left out (a few
thousand pixels of text).
Usage: make_message_frame.py [output]"""
import os
import sys

from PIL import Image, ImageDraw

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_combat_frame  # noqa: E402

# The movie portrait.mkv is one colour (check_message_picture.py makes it).
MOVIE_COLOUR = (0, 255, 255)
COLOURS = dict(make_combat_frame.COLOURS)
SHOWN = {"messagebox.velm": ["Plate01", "myVideo_Portrait", "Plate02"],
         "gameevents.velm": ["myButton_POL0", "myButton_POL1", "myButton_POL2"]}


def colour(name, members):
    if name == "myVideo_Portrait":
        return MOVIE_COLOUR
    return COLOURS[members.get("myPrefab") or members.get("myUpPrefab")]


def shown():
    """(name, colour, (x, y, w, h)) of every shown rectangle, in drawing order."""
    for document, names in SHOWN.items():
        for name, m in make_combat_frame.widgets(os.path.join(HERE, document)):
            if name in names:
                yield name, colour(name, m), tuple(float(m[k]) for k in ("myXPos", "myYPos", "myWidth", "myHeight"))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "message_frame.png")
    im = Image.new("RGB", (1024, 768), (0, 0, 0))
    d = ImageDraw.Draw(im)
    for _, c, (x, y, w, h) in shown():
        d.rectangle([round(x), round(y), round(x + w) - 1, round(y + h) - 1], fill=c)
    im.save(out)


if __name__ == "__main__":
    main()
