"""Independent checks of the terrain ground data.

mask <file.dds> <x0> <z0> <x1> <z1>
    Decodes a DXT1 mask with Pillow and checks that the texels inside the
    rectangle (maxima exclusive; an empty rectangle for none) are transparent
    black and all others opaque white. Prints the counts; exits 1 on a mismatch.

darkening <out.bin> <W> <H> <c0> <r0> <w> <h> <value> <flags...>
    The darkening words (u32 little endian, W x H) a box wreck map of one mask
    value over the rectangle gives, for the listed blocks, on a neutral map
    with GetY bytes 0, followed by the 512 x 512 road bytes it leaves.

lights <out.bin> <heights.bin> <W> <H> <c0> <c1> <r0> <r1> <x y z radius red green blue>...
    The light words (u32 little endian, W x H) the point lights give on a
    neutral light map of 0x7F7F7F7F over the 16-bit heights (512 a unit),
    within columns c0..c1 and rows r0..r1 (maxima exclusive); each light's
    colour is three decimals, its weight (1 - distance / radius) x 255.

gety <file.tga> <W> <H>
    Checks that the file is a W x H 8-bit image; prints the first value.
"""
import sys

import numpy as np
from PIL import Image


def check_mask(path, x0, z0, x1, z1):
    image = np.asarray(Image.open(path).convert("RGBA")).astype(int)
    inside = np.zeros(image.shape[:2], dtype=bool)
    inside[z0:z1, x0:x1] = True
    transparent = (image == 0).all(axis=2)
    white = (image[:, :, 3] == 255) & (image[:, :, :3] >= 240).all(axis=2)
    bad_inside = int((inside & ~transparent).sum())
    bad_outside = int((~inside & ~white).sum())
    print("inside", int(inside.sum()), "bad_inside", bad_inside, "bad_outside", bad_outside)
    return 0 if bad_inside == 0 and bad_outside == 0 else 1


def darkening(out, W, H, c0, r0, w, h, value, blocks):
    lookup = np.zeros((H, W), dtype=int)
    lookup[r0:r0 + h, c0:c0 + w] = value
    words = np.full((H, W), 0x7F7F7F7F, dtype=np.uint32)
    road = np.full((512, 512), 128, dtype=int)
    for k in blocks:
        bx, bz = 64 * (k % 8), 64 * (k // 8)
        for r in range(bz, min(bz + 64, H)):
            for c in range(bx, min(bx + 64, W)):
                old = 1.0 - 127 / 127.0
                k_ = max(old, np.float32(lookup[r, c]) / np.float32(255.0))
                l = np.float32(1.0) - np.float32(k_)
                b0 = int(np.float32(127.0) * l) & 0xFF
                b1 = int(np.float32(111.0) * l + np.float32(16.0)) & 0xFF
                b2 = int(np.float32(95.0) * l + np.float32(32.0)) & 0xFF
                b3 = 127
                words[r, c] = b0 | b1 << 8 | b2 << 16 | b3 << 24
                lowest = 255 - lookup[r, c]
                for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nc = min(max(c + dc, 0), W - 1)
                    nr = min(max(r + dr, 0), H - 1)
                    lowest = min(lowest, 255 - lookup[nr, nc])
                x = (c * 512 // (W - 1)) % 512
                z = (r * 512 // (H - 1)) % 512
                if lowest < road[z, x]:
                    road[z, x] = lowest // 2
    with open(out, "wb") as f:
        f.write(words.astype("<u4").tobytes())
        f.write(road.astype(np.uint8).tobytes())
    return 0


def lights(out, heights_path, W, H, c0, c1, r0, r1, values):
    f32 = np.float32
    heights = np.fromfile(heights_path, dtype="<u2").reshape(H, W)
    words = np.full((H, W), 0x7F7F7F7F, dtype=np.uint32)
    for i in range(0, len(values), 7):
        x, y, z, radius, red, green, blue = (f32(v) for v in values[i:i + 7])
        clamp = lambda v, lo, hi: max(lo, min(hi, v))
        col0 = clamp(int((x - radius) / f32(3.0)), c0, c1)
        col1 = clamp(int((x + radius) / f32(3.0) + f32(0.5)), c0, c1)
        row0 = clamp(int((z - radius) / f32(3.0)), r0, r1)
        row1 = clamp(int((z + radius) / f32(3.0) + f32(0.5)), r0, r1)
        for r in range(max(row0, 0), min(row1, H)):
            for c in range(max(col0, 0), min(col1, W)):
                dx = f32(3.0) * f32(c) - x
                dy = f32(heights[r, c]) / f32(512.0) - y
                dz = f32(3.0) * f32(r) - z
                d = np.sqrt(f32(dx * dx + dy * dy + dz * dz)) / radius
                if d >= f32(1.0):
                    continue
                w = (f32(1.0) - d) * f32(255.0)
                word = int(words[r, c])
                for shift, channel in ((16, red), (8, green), (0, blue)):
                    add = int(w * channel + f32(0.5))
                    byte = min(((word >> shift) & 0xFF) + add, 255)
                    word = (word & ~(0xFF << shift)) | byte << shift
                words[r, c] = word
    with open(out, "wb") as f:
        f.write(words.astype("<u4").tobytes())
    return 0


def gety(path, W, H):
    image = Image.open(path)
    print(image.mode, image.size, image.getpixel((0, 0)))
    return 0 if image.mode == "L" and image.size == (W, H) else 1


def main(argv):
    if argv[1] == "mask":
        return check_mask(argv[2], *map(int, argv[3:7]))
    if argv[1] == "darkening":
        numbers = list(map(int, argv[3:]))
        return darkening(argv[2], *numbers[:7], numbers[7:])
    if argv[1] == "lights":
        return lights(argv[2], argv[3], *map(int, argv[4:10]), list(map(float, argv[10:])))
    if argv[1] == "gety":
        return gety(argv[2], int(argv[3]), int(argv[4]))
    print("unknown command", argv[1])
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
