"""The check of the byte-map drawer's picture on the OpenGL device, apart
from the C++ code under test.

  bytemappixels.py check <case.json> <picture.bmp>
      case.json gives the view and projection matrices the renderer used (row
      vectors), the cell size, the quad size, the inset, the height of the
      quads and the cells that were drawn ("on") and left out ("off"). numpy
      projects each cell's inset quad; Pillow reads the picture: inside every
      drawn quad the pixels are lit, inside every left-out cell they are the
      black clear colour, and the drawn quads cover the pixels numpy gives
      them and no more (a margin between neighbours stays black).
"""
import json
import sys

import numpy as np
from PIL import Image


def project(points, view, proj, w, h):
    clip = points @ view @ proj
    ndc = clip[:, :3] / clip[:, 3:4]
    return (ndc[:, 0] + 1) * 0.5 * w, (1 - ndc[:, 1]) * 0.5 * h


def check(case_path, picture_path):
    case = json.load(open(case_path))
    view = np.array(case['view'], dtype=np.float64).reshape(4, 4)
    proj = np.array(case['projection'], dtype=np.float64).reshape(4, 4)
    img = np.asarray(Image.open(picture_path).convert('RGB')).astype(int)
    h, w = img.shape[0], img.shape[1]
    cell, size, inset, y = case['cell'], case['quad'], case['inset'], case['height']
    failures = []
    lit_min = 255
    for key, want_lit in (('on', True), ('off', False)):
        for (c, r) in case[key]:
            x0, z0 = cell * c + inset, cell * r + inset
            x1, z1 = cell * c + size - inset, cell * r + size - inset
            corners = np.array([[x0, y, z0, 1], [x1, y, z0, 1], [x1, y, z1, 1], [x0, y, z1, 1]], dtype=np.float64)
            px, py = project(corners, view, proj, w, h)
            left, right, top, bottom = px.min(), px.max(), py.min(), py.max()
            if right - left < 8 or bottom - top < 8:
                failures.append('cell %d %d projects too small: %s %s' % (c, r, px, py))
                continue
            inside = img[int(top + 2):int(bottom - 2), int(left + 2):int(right - 2)]
            if want_lit:
                lit_min = min(lit_min, int(inside.min()))
                if inside.min() < 100:
                    failures.append('cell %d %d: %d of %d pixels inside are dark (first %s)' %
                                    (c, r, int((inside.min(axis=2) < 100).sum()), inside.shape[0] * inside.shape[1],
                                     inside[inside.min(axis=2) < 100][0].tolist()))
                # Just outside the quad (the inset margin) nothing is drawn.
                for (x, yy) in ((left - 2, (top + bottom) / 2), (right + 2, (top + bottom) / 2),
                                ((left + right) / 2, top - 2), ((left + right) / 2, bottom + 2)):
                    xi, yi = int(x), int(yy)
                    if 0 <= xi < w and 0 <= yi < h and img[yi, xi].max() > 10:
                        failures.append('cell %d %d: pixel (%d, %d) outside is %s' %
                                        (c, r, xi, yi, img[yi, xi].tolist()))
            elif inside.max() > 10:
                failures.append('cell %d %d was left out but shows %s' %
                                (c, r, inside.reshape(-1, 3)[inside.reshape(-1, 3).max(axis=1).argmax()].tolist()))
    print('drawn cells %d, left-out cells %d, darkest lit component %d' % (len(case['on']), len(case['off']), lit_min))
    if failures:
        print('\n'.join(failures[:20]))
        sys.exit(1)


if __name__ == '__main__':
    check(sys.argv[2], sys.argv[3])
