#!/usr/bin/python3
"""Assault's capture chain in an xwd shot of the gameplay overview map.

    overview_chain_shot.py SHOT.xwd POINTS.txt MAPORDER.txt T1X T1Z T2X T2Z

The shot's top-left 640 x 640 pixels are the map's client area, the picture
from the overview's default camera. POINTS.txt lists the command points in
their capture order ("C x z 1"); T1X T1Z T2X T2Z are the teams' start
points. The shot goes to assault.png beside it; the picture is checked as
overview_points_check.py checks an Assault picture: lit along the chain from
team 2's start through the points to team 1's start, dark along the lines
another mode would draw, an icon on every point. MAPORDER.txt lists the
same points in the map's order: the chain through them in that order is
not drawn (dark along its lines away from the capture order's).
"""
import os
import sys

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
from view_shot import read_xwd  # noqa: E402
import overview_points_check  # noqa: E402


def main(a):
    area = read_xwd(a[0])[:640, :640].astype(np.uint32)
    folder = os.path.dirname(os.path.abspath(a[0]))
    Image.fromarray(area.astype(np.uint8)).save(os.path.join(folder, "assault.png"))
    raw = (0xFF << 24) | (area[:, :, 0] << 16) | (area[:, :, 1] << 8) | area[:, :, 2]
    picture = os.path.join(folder, "assault.raw")
    raw.astype("<u4").tofile(picture)
    result = overview_points_check.main([picture, a[1], "assault", "vertical", "0"] + a[3:7])
    c = overview_points_check
    t = [float(v) for v in a[3:7]]
    starts = [(t[0], t[1]), (t[2], t[3])]
    right = c.lines_of("assault", c.read_points(a[1]), True, 0.0, starts)
    wrong = c.lines_of("assault", c.read_points(a[2]), True, 0.0, starts)
    icons = [c.pixel(*p) for line in right for p in line]
    bright = area.max(axis=2)
    lit = checked = 0
    for s, e in wrong:
        if (s, e) in right:
            continue
        for x, y in c.samples(s, e, icons, []):
            if min(c.distance_to_segment((x, y), c.pixel(*u), c.pixel(*v)) for u, v in right) < 8:
                continue
            checked += 1
            lit += int(bright[y, x] >= 40)
    print("the chain in the map's order: %d of %d samples lit" % (lit, checked))
    return result if lit == 0 and checked > 20 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
