#!/usr/bin/env python3
"""Writes combathud_frame.png: the combat HUD frame of combathud_scene.py
drawn with Pillow, each rectangle filled over the pixels whose centres it
covers. Usage: make_combathud_frame.py [output]"""
import math
import os
import sys

from PIL import Image, ImageDraw

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import combathud_scene as scene  # noqa: E402


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "combathud_frame.png")
    im = Image.new("RGB", (scene.WIDTH, scene.HEIGHT), (0, 0, 0))
    d = ImageDraw.Draw(im)
    for (l, t, r, b), colour in scene.rectangles():
        # Pixel x is covered when x + 0.5 lies in [l, r).
        x0, y0 = math.ceil(l - 0.5), math.ceil(t - 0.5)
        x1, y1 = math.ceil(r - 0.5) - 1, math.ceil(b - 0.5) - 1
        if x1 >= x0 and y1 >= y0:
            d.rectangle([x0, y0, x1, y1], fill=colour)
    im.save(out)


if __name__ == "__main__":
    main()
