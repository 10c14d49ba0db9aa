"""The check of a decal's picture on the OpenGL device, apart from the C++
code under test.

  decalpixels.py check <case.json> <picture.bmp>
      case.json gives the view and projection matrices the renderer used (row
      vectors) and the world positions of the decal's vertices. numpy
      projects them and Pillow draws their outline (the decal is convex);
      the picture must be the decal's white three pixels inside the outline
      and the black clear colour everywhere three pixels outside it.
"""
import json
import math
import sys

import numpy as np
from PIL import Image, ImageDraw


def shift_and(mask, steps):
    out = mask.copy()
    for dy in range(-steps, steps + 1):
        for dx in range(-steps, steps + 1):
            out &= np.roll(np.roll(mask, dy, axis=0), dx, axis=1)
    return out


def check(case_path, picture_path):
    case = json.load(open(case_path))
    view = np.array(case['view'], dtype=np.float64).reshape(4, 4)
    proj = np.array(case['projection'], dtype=np.float64).reshape(4, 4)
    img = np.asarray(Image.open(picture_path).convert('RGB')).astype(int)
    h, w = img.shape[0], img.shape[1]
    points = np.array([list(p) + [1.0] for p in case['vertices']], dtype=np.float64)
    clip = points @ view @ proj
    ndc = clip[:, :3] / clip[:, 3:4]
    px = (ndc[:, 0] + 1) * 0.5 * w
    py = (1 - ndc[:, 1]) * 0.5 * h
    cx, cy = px.mean(), py.mean()
    order = sorted(range(len(px)), key=lambda i: math.atan2(py[i] - cy, px[i] - cx))
    outline = Image.new('L', (w, h), 0)
    ImageDraw.Draw(outline).polygon([(float(px[i]), float(py[i])) for i in order], fill=1)
    mask = np.asarray(outline).astype(bool)
    inside = shift_and(mask, 3)
    outside = shift_and(~mask, 3)
    failures = []
    if inside.sum() < 400:
        failures.append('the decal projects too small: %d pixels' % int(inside.sum()))
    white = np.abs(img - 255).max(axis=2) <= 2
    black = img.max(axis=2) <= 2
    if (inside & ~white).any():
        failures.append('%d of %d pixels inside are not white' % (int((inside & ~white).sum()), int(inside.sum())))
    if (outside & ~black).any():
        failures.append('%d of %d pixels outside are not black' % (int((outside & ~black).sum()), int(outside.sum())))
    print('decal covers x %.1f..%.1f, y %.1f..%.1f; %d pixels inside' %
          (px.min(), px.max(), py.min(), py.max(), int(inside.sum())))
    if failures:
        print('\n'.join(failures))
        sys.exit(1)


if __name__ == '__main__':
    check(sys.argv[2], sys.argv[3])
