# An independent model of the lit ground texture on two planar faces: per
# pixel, the cosine between the face's normal and the sun, truncated to a
# byte, times the ground colour and the light colour, plus the ambient part.
# Prints "compared N worst D" for the pixels that lie wholly on one face.
import math
import sys

import numpy as np
from PIL import Image

(final_path, ground_path, spw, sph, heading, elevation, light, ambient, p_left, p_right, q, grid, crease_lo,
 crease_hi) = sys.argv[1:15]
spw, sph, grid = int(spw), int(sph), int(grid)
heading, elevation = math.radians(float(heading)), math.radians(float(elevation))
light = np.array([float(v) for v in light.split(',')]) / 255.0
ambient = np.array([float(v) for v in ambient.split(',')]) / 255.0
p_left, p_right, q = float(p_left), float(p_right), float(q)
crease_lo, crease_hi = float(crease_lo), float(crease_hi)

final = np.asarray(Image.open(final_path).convert('RGB'), dtype=np.int64)
ground = np.asarray(Image.open(ground_path).convert('RGB'), dtype=np.int64)
height, width = final.shape[:2]
sun = np.array([math.sin(heading) * math.cos(elevation), math.sin(elevation),
                -math.cos(heading) * math.cos(elevation)])

compared = 0
worst = 0
for y in range(height):
    for x in range(width):
        gx = x / (8.0 * spw) * (grid - 1)
        if crease_lo <= gx < crease_hi:
            continue
        p = p_left if gx < crease_lo else p_right
        normal = np.array([-p, 1.0, -q])
        normal /= np.linalg.norm(normal)
        shade = math.floor(255.0 * min(max(float(normal @ sun), 0.0), 1.0)) / 255.0
        for c in range(3):
            lit = math.floor(shade * ground[y, x, c] / 255.0 * light[c] * 255.0)
            lit = min(lit + math.floor(ambient[c] * ground[y, x, c]), 255)
            worst = max(worst, abs(int(final[y, x, c]) - lit))
        compared += 1
print(f'compared {compared} worst {worst}')
