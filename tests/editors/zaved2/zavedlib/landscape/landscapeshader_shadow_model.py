# An independent ray model of cast shadows: each shadow-map pixel is a point
# of the bilinear height field; it is in shadow when a ray from it towards the
# sun passes under the terrain. Pixels whose answer changes within two pixels
# along x, and those over the given band of columns (the occluder), are left
# out. Prints "shadowed N lit M wrong K".
import math
import sys

import numpy as np
from PIL import Image

shadow_path, heights_path, grid, scale, heading, elevation, skip_lo, skip_hi = sys.argv[1:9]
grid, scale = int(grid), float(scale)
heading, elevation = math.radians(float(heading)), math.radians(float(elevation))
skip_lo, skip_hi = float(skip_lo), float(skip_hi)

heights = np.fromfile(heights_path, dtype='<u2').reshape(grid, grid).astype(np.float64) / 512.0
shadow = np.asarray(Image.open(shadow_path).convert('L'), dtype=np.int64)
rows, cols = shadow.shape
span = scale * (grid - 1)
sun = np.array([math.sin(heading) * math.cos(elevation), math.sin(elevation),
                -math.cos(heading) * math.cos(elevation)])


def height_at(x, z):
    gx = np.clip(x / scale, 0.0, grid - 1.000001)
    gz = np.clip(z / scale, 0.0, grid - 1.000001)
    i, j = gx.astype(int), gz.astype(int)
    fx, fz = gx - i, gz - j
    top = heights[j, i] * (1 - fx) + heights[j, i + 1] * fx
    bottom = heights[j + 1, i] * (1 - fx) + heights[j + 1, i + 1] * fx
    return top * (1 - fz) + bottom * fz


# Every pixel's point, marched towards the sun in steps of a tenth of a unit.
xs, zs = np.meshgrid(span * np.arange(cols) / cols, span * np.arange(rows) / rows)
ys = height_at(xs, zs)
answers = np.zeros(xs.shape, dtype=bool)
for t in np.arange(0.5, 80.0, 0.1):
    px, py, pz = xs + sun[0] * t, ys + sun[1] * t, zs + sun[2] * t
    inside = (px >= 0.0) & (px <= span) & (pz >= 0.0) & (pz <= span)
    answers |= inside & (height_at(px, pz) > py + 1e-3)

shadowed = lit = wrong = 0
for row in range(rows):
    for col in range(cols):
        if skip_lo <= xs[row, col] <= skip_hi:
            continue
        near = answers[row, max(col - 2, 0):col + 3]
        if (near != answers[row, col]).any():
            continue
        if answers[row, col]:
            shadowed += 1
            wrong += shadow[row, col] >= 128
        else:
            lit += 1
            wrong += shadow[row, col] <= 200
print(f'shadowed {shadowed} lit {lit} wrong {wrong}')
