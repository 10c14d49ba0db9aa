"""Ground map fixtures written with Pillow, and the expected lookups from an
independent model of the ground's rules: a world position maps to the pixel
(int(x * scale), int(z * scale)) clamped into the image, scale being
size / (512 * 3.0) in single precision; material values get indices in the
order they first appear (entry 0 is adler32("GROUND_DEFAULT")), and values
past the 255th entry read entry 0.

  ground_fixtures.py model <folder>   colour.tga, materials.tga, tint.tga,
                                      tint_small.tga and expected.txt
  ground_fixtures.py water <folder>   ground_color.tga, ground_materials.tga
"""
import random
import sys
import zlib

import numpy as np
from PIL import Image

SIZE = 64
NUM_VALUES = 300
MAX_ENTRIES = 255
DEFAULT = zlib.adler32(b"GROUND_DEFAULT")


def argb_image(values, width, height):
    pixels = [((v >> 16) & 255, (v >> 8) & 255, v & 255, (v >> 24) & 255) for v in values]
    image = Image.new("RGBA", (width, height))
    image.putdata(pixels)
    return image


def rgb_image(rng, width, height):
    image = Image.new("RGB", (width, height))
    image.putdata([(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(width * height)])
    return image


def material_table(values):
    table = [DEFAULT]
    index_of = {DEFAULT: 0}
    indices = []
    for v in values:
        if v not in index_of:
            if len(table) < MAX_ENTRIES:
                index_of[v] = len(table)
                table.append(v)
        indices.append(index_of.get(v, MAX_ENTRIES))
    return table, indices


def pixel_of(x, z, width, height):
    scale_x = np.float32(width / (512 * 3.0))
    scale_z = np.float32(height / (512 * 3.0))
    column = min(max(int(np.float32(x) * scale_x), 0), width - 1)
    row = min(max(int(np.float32(z) * scale_z), 0), height - 1)
    return row * width + column


def model(folder):
    rng = random.Random(18)
    distinct = rng.sample(range(1, 2 ** 32), NUM_VALUES)
    values = [distinct[p % NUM_VALUES] for p in range(SIZE * SIZE)]
    colour = rgb_image(rng, SIZE, SIZE)
    tint = rgb_image(rng, SIZE, SIZE)
    colour.save(folder + "/colour.tga")
    tint.save(folder + "/tint.tga")
    rgb_image(rng, SIZE // 2, SIZE // 2).save(folder + "/tint_small.tga")
    argb_image(values, SIZE, SIZE).save(folder + "/materials.tga")

    table, indices = material_table(values)
    colours = list(colour.getdata())
    tints = list(tint.getdata())
    scale = SIZE / (512 * 3.0)
    points = [(-10.0, -10.0), (0.0, 0.0), (1535.9, 1535.9), (2000.0, 5.0), (5.0, 2000.0), (767.3, 12.1),
              # pixel 260 (row 4, column 4) is past the 255th entry
              ((4 + 0.5) / scale, (4 + 0.5) / scale),
              # pixel 10 (row 0, column 10) has its own entry
              ((10 + 0.5) / scale, 0.5 / scale)]
    points += [(rng.uniform(-100.0, 1700.0), rng.uniform(-100.0, 1700.0)) for _ in range(60)]
    with open(folder + "/expected.txt", "w") as out:
        for x, z in points:
            p = pixel_of(x, z, SIZE, SIZE)
            r, g, b = colours[p]
            tr, tg, tb = tints[p]
            index = indices[p]
            material = table[index] if index < len(table) else table[0]
            out.write("%.9g %.9g %u %u %u\n" % (x, z, 0xFF000000 | r << 16 | g << 8 | b, material,
                                                0xFF000000 | tr << 16 | tg << 8 | tb))


def water(folder):
    rng = random.Random(5)
    values = [zlib.adler32(b"GRASS")] * (16 * 16)
    values[7 * 16 + 5] = zlib.adler32(b"WATER")
    argb_image(values, 16, 16).save(folder + "/ground_materials.tga")
    rgb_image(rng, 16, 16).save(folder + "/ground_color.tga")


if __name__ == "__main__":
    {"model": model, "water": water}[sys.argv[1]](sys.argv[2])
