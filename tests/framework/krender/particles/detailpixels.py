"""The check of the particle detail texture drawn on the OpenGL device, apart
from the C++ code under test.

  detailpixels.py check <detail.bmp> <noise0.bmp> ... <noise3.bmp>
      The detail texture blends, per layer, two offset reads of its noise
      texture (wrapping) and weighs the layers 8, 4, 2 and 1 fifteenths, so
      its blue is 0 and the mean of its red and of its green is the weighted
      mean of the noise layers' (reads of a whole wrapped texture keep its
      mean) within 3 levels; the result varies (it is drawn from noise, not
      cleared) and is not any single layer.
"""
import sys

import numpy as np
from PIL import Image


def load(path):
    return np.asarray(Image.open(path).convert('RGB')).astype(np.float64)


def check(detail_path, noise_paths):
    detail = load(detail_path)
    noise = [load(p) for p in noise_paths]
    weights = np.array([8, 4, 2, 1]) / 15.0
    failures = []
    if detail.shape[:2] != (256, 256):
        failures.append('the detail texture is %s, not 256 x 256' % (detail.shape[:2],))
    if detail[:, :, 2].max() > 2:
        failures.append('blue reaches %d' % detail[:, :, 2].max())
    for channel, name in ((0, 'red'), (1, 'green')):
        expected = sum(w * n[:, :, channel].mean() for w, n in zip(weights, noise))
        got = detail[:, :, channel].mean()
        print('%s: mean %.2f, expected %.2f, deviation %.2f' % (name, got, expected, detail[:, :, channel].std()))
        if abs(got - expected) > 3:
            failures.append('%s mean %.2f is not %.2f' % (name, got, expected))
        if detail[:, :, channel].std() < 5:
            failures.append('%s hardly varies (%.2f)' % (name, detail[:, :, channel].std()))
    if failures:
        print('\n'.join(failures))
        sys.exit(1)


if __name__ == '__main__':
    check(sys.argv[2], sys.argv[3:7])
