"""The check of the particle drawing's picture on the OpenGL device, apart
from the C++ code under test.

  particlepixels.py check <case.json> <picture.bmp>
      case.json gives the view and projection matrices the renderer used (row
      vectors) and the world corners of every particle quad. numpy projects
      them; Pillow reads the picture: the inside of each projected quad is
      the white of the particles' vertex colour, a margin around it is the
      black clear colour.
"""
import json
import sys

import numpy as np
from PIL import Image


def check(case_path, picture_path):
    case = json.load(open(case_path))
    view = np.array(case['view'], dtype=np.float64).reshape(4, 4)
    proj = np.array(case['projection'], dtype=np.float64).reshape(4, 4)
    img = np.asarray(Image.open(picture_path).convert('RGB')).astype(int)
    h, w = img.shape[0], img.shape[1]
    failures = []
    for n, quad in enumerate(case['quads']):
        corners = np.array([list(p) + [1.0] for p in quad], dtype=np.float64)
        clip = corners @ view @ proj
        ndc = clip[:, :3] / clip[:, 3:4]
        px = (ndc[:, 0] + 1) * 0.5 * w
        py = (1 - ndc[:, 1]) * 0.5 * h
        left, right, top, bottom = px.min(), px.max(), py.min(), py.max()
        if right - left < 8 or bottom - top < 8:
            failures.append('quad %d projects too small: %s %s' % (n, px, py))
            continue
        inside = img[int(top + 3):int(bottom - 3), int(left + 3):int(right - 3)]
        bad = np.abs(inside - 255).max(axis=2) > 2
        if bad.any():
            failures.append('quad %d: %d of %d inside pixels are not white (first %s)' %
                            (n, int(bad.sum()), bad.size, inside[bad][0].tolist()))
        for (x, y) in ((left - 3, (top + bottom) / 2), (right + 3, (top + bottom) / 2),
                       ((left + right) / 2, top - 3), ((left + right) / 2, bottom + 3)):
            xi, yi = int(x), int(y)
            if 0 <= xi < w and 0 <= yi < h and img[yi, xi].max() > 2:
                failures.append('quad %d: pixel (%d, %d) outside is %s' % (n, xi, yi, img[yi, xi].tolist()))
        print('quad %d covers x %.1f..%.1f, y %.1f..%.1f' % (n, left, right, top, bottom))
    if failures:
        print('\n'.join(failures))
        sys.exit(1)


if __name__ == '__main__':
    check(sys.argv[2], sys.argv[3])
