#!/usr/bin/python3
"""Independent checks of the tree image files, with Pillow and numpy.

  size FILE                 prints "W H MODE" of any image Pillow opens (TGA, DDS)
  flatten SOURCE RESULT     exit 0 when RESULT is SOURCE with its normals
                            flattened (z * 0.333, renormalised), within one step
  strip STRIP VIEW...       exit 0 when STRIP holds the views side by side
"""
import sys

import numpy as np
from PIL import Image


def load(path):
    return np.asarray(Image.open(path).convert("RGB"), dtype=np.float64)


def flatten(source):
    n = source / 255.0 * 2.0 - 1.0
    length = np.sqrt((n * n).sum(axis=2))
    keep = length < 0.1
    m = n.copy()
    m[..., 2] *= 0.333
    m /= np.sqrt((m * m).sum(axis=2))[..., None]
    out = np.floor((m + 1.0) * 0.5 * 255.0)
    out[keep] = source[keep]
    return out


def main(argv):
    if argv[1] == "size":
        with Image.open(argv[2]) as image:
            image.load()
            print(image.size[0], image.size[1], image.mode)
        return 0
    if argv[1] == "flatten":
        expected = flatten(load(argv[2]))
        result = load(argv[3])
        worst = np.abs(expected - result).max()
        print("largest difference", worst)
        return 0 if worst <= 1.0 else 1
    if argv[1] == "strip":
        strip = np.asarray(Image.open(argv[2]))
        views = [np.asarray(Image.open(p)) for p in argv[3:]]
        joined = np.concatenate(views, axis=1)
        same = strip.shape == joined.shape and np.array_equal(strip, joined)
        print("strip", strip.shape, "views", joined.shape, "equal" if same else "different")
        return 0 if same else 1
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
