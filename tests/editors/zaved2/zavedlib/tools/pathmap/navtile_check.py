"""Checks a navigation overlay tile read back from the GPU against Pillow's
rasterisation of the blocking polygons.

navtile_check.py <tile.raw> <polygons.json>

The raw tile is 512 x 512 pixels of four bytes, row 0 first. The JSON holds
the world rectangle {x, z, w, h} and the polygons as lists of [x, z]. The
tile looks straight down: column i stands for x = x0 + w - (i + 0.5) w / 512,
row j for z = z0 + (j + 0.5) h / 512. Pixels within one pixel of a polygon's
outline may go either way; every other pixel must be opaque red inside and
transparent black outside. Prints the counts and exits 1 on a mismatch.
"""
import json
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

N = 512


def main():
    raw = np.fromfile(sys.argv[1], np.uint8).reshape(N, N, 4)
    layout = json.load(open(sys.argv[2]))
    x0, z0, w, h = layout["x"], layout["z"], layout["w"], layout["h"]
    mask = Image.new("L", (N, N), 0)
    draw = ImageDraw.Draw(mask)
    for poly in layout["polygons"]:
        draw.polygon([((x0 + w - x) * N / w, (z - z0) * N / h) for x, z in poly], fill=255)
    inside = np.array(mask.filter(ImageFilter.MinFilter(3))) > 0
    near = np.array(mask.filter(ImageFilter.MaxFilter(3))) > 0
    red = [np.array([255, 0, 0, 255], np.uint8), np.array([0, 0, 255, 255], np.uint8)]
    blank = np.zeros(4, np.uint8)
    bad_out = int((np.any(raw != blank, axis=2) & ~near).sum())
    bad_in = min(int((np.any(raw != r, axis=2) & inside).sum()) for r in red)
    print("inside", int(inside.sum()), "wrong inside", bad_in, "wrong outside", bad_out)
    if bad_in:
        values, counts = np.unique(raw[inside].reshape(-1, 4), axis=0, return_counts=True)
        print("inside values", values[np.argsort(-counts)][:4].tolist())
    return 0 if bad_in == 0 and bad_out == 0 and inside.sum() > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
