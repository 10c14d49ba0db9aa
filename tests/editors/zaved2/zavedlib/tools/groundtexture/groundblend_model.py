#!/usr/bin/python3
"""Independent numpy model of one layer of the front-to-back ground blend.

Usage: groundblend_model.py DIR DEPTH TILED MASKX MASKY MASKSTEPX MASKSTEPY
                            TEXX TEXY TEXSTEPX TEXSTEPY O0 O1 O2 W H MW MH TW TH

DIR holds the raw 8-bit inputs mask.raw (MW x MH), texture.raw (TW x TH,
DEPTH 24 or 32), image.raw (W x H x 3) and coverage.raw (W x H). The model
writes DIR/expected.raw: the blended image followed by the new coverage.

The rules, per blend pixel (X, Y):
- The mask is read bilinearly, clamped at its edges, at
  (MASKX + X * MASKSTEPX, MASKY + Y * MASKSTEPY).
- A tiled texture is read bilinearly, wrapping around, at
  (TEXX + X * TEXSTEPX, TEXY + Y * TEXSTEPY); an untiled one is read at
  pixel (X, Y).
- For a 32-bit texture the first byte of a texel is its own weight (alpha)
  and the next three are the colour: w = m * alpha / 255; with 24 bits
  w = m.
- Each colour channel c of the image: c = c + w * t * k / 65025, t the
  texel channel plus the layer's offset clamped to 0..255, k the pixel's
  coverage; then k = (255 - w) * k / 255. Integer divisions round down.
  The image stores bytes, so the sum keeps its low 8 bits (from a black
  start the coverage bounds every sum by 255; only a non-black start can
  go past it). A pixel with k = 0 or w = 0 is left unchanged, which the
  formulas give on their own.

Arithmetic of the samplers (positions are single-precision floats):
- Columns are 16.16 fixed point: a start or a step v becomes
  floor(v * 65536 + 0.5); pixel X is at start + X * step. The integer part
  is the texel, the next 8 bits its weight f. The mask position is clamped
  to 0 .. (MW - 1) * 65536 (the last column has no right neighbour); the
  texture position is taken modulo TW * 65536 after the start was wrapped
  into 0 .. TW and the right neighbour of the last column is column 0.
- Rows are computed per row in floats: y = MASKY + Y * MASKSTEPY clamped
  to 0 .. MH - 1 (mask) or wrapped into 0 .. TH (texture:
  y - floor(y / TH) * TH); the row is trunc(y), the next row below it
  (clamped, or wrapping to 0), and the weight g = round(frac * 256) with
  halves up; g = 256 reads the lower row alone.
- The bilinear value of a, b (upper row) and c, d (lower row):
  ((a * (256 - f) + b * f) * (256 - g) + (c * (256 - f) + d * f) * g
   + 32768) >> 16, so that a position on a texel reads it exactly.
"""
import math
import os
import sys

import numpy as np

F = np.float32


def fixed(v):
    # v * 65536 is exact for these magnitudes; round halves up.
    return int(math.floor(float(v) * 65536.0 + 0.5))


def wrap(v, size):
    v = F(v)
    size = F(size)
    v = F(v - F(np.floor(F(v / size)) * size))
    return F(0.0) if v >= size else v


def row_weight(frac):
    return int(math.floor(float(frac) * 256.0 + 0.5))


def bilinear(a, b, c, d, f, g):
    top = a * (256 - f) + b * f
    bottom = c * (256 - f) + d * f
    return (top * (256 - g) + bottom * g + 32768) >> 16


def clamped_rows(y, size):
    y = F(y)
    y = F(0.0) if y < 0 else (F(size - 1) if y > F(size - 1) else y)
    y0 = int(y)
    y1 = y0 + 1 if y0 + 1 < size else y0
    return y0, y1, row_weight(F(y - F(y0)))


def wrapped_rows(y, size):
    y = wrap(y, size)
    y0 = min(int(y), size - 1)
    y1 = y0 + 1 if y0 + 1 < size else 0
    return y0, y1, row_weight(F(y - F(y0)))


def main(argv):
    d = argv[1]
    depth, tiled = int(argv[2]), argv[3] == "1"
    mx, my, msx, msy, tx, ty, tsx, tsy = (F(float(a)) for a in argv[4:12])
    offset = np.array([int(a) for a in argv[12:15]], dtype=np.int64)
    W, H, MW, MH, TW, TH = (int(a) for a in argv[15:21])
    n = depth // 8

    def load(name, shape):
        return np.fromfile(os.path.join(d, name), dtype=np.uint8).reshape(shape).astype(np.int64)

    mask = load("mask.raw", (MH, MW))
    tex = load("texture.raw", (TH, TW, n))
    image = load("image.raw", (H, W, 3))
    cover = load("coverage.raw", (H, W))

    X = np.arange(W, dtype=np.int64)
    # Mask columns, clamped.
    mlast = (MW - 1) << 16
    mpos = np.clip(fixed(mx) + X * fixed(msx), 0, mlast)
    mi = mpos >> 16
    mf = (mpos >> 8) & 255
    mj = np.where(mpos < mlast, mi + 1, mi)
    # Texture columns, wrapping.
    tend = TW << 16
    tstart = fixed(wrap(tx, TW))
    if tstart >= tend:
        tstart -= tend
    tpos = (tstart + X * fixed(tsx)) % tend
    ti = tpos >> 16
    tf = (tpos >> 8) & 255
    tj = np.where(ti + 1 < TW, ti + 1, 0)

    out = image.copy()
    newcover = cover.copy()
    for Y in range(H):
        r0, r1, g = clamped_rows(F(my + F(F(Y) * msy)), MH)
        if g > 255:
            r0, g = r1, 0
        m = bilinear(mask[r0, mi], mask[r0, mj], mask[r1, mi], mask[r1, mj], mf, g)
        if tiled:
            s0, s1, h = wrapped_rows(F(ty + F(F(Y) * tsy)), TH)
            if h > 255:
                s0, h = s1, 0
            t = bilinear(tex[s0, ti], tex[s0, tj], tex[s1, ti], tex[s1, tj], tf[:, None], h)
        else:
            t = tex[Y]
        if n == 4:
            w = m * t[:, 0] // 255
            colour = t[:, 1:4]
        else:
            w = m
            colour = t
        k = cover[Y]
        r = np.clip(colour + offset, 0, 255)
        out[Y] = (image[Y] + (w * k)[:, None] * r // 65025) & 255
        newcover[Y] = (255 - w) * k // 255

    with open(os.path.join(d, "expected.raw"), "wb") as f:
        f.write(out.astype(np.uint8).tobytes())
        f.write(newcover.astype(np.uint8).tobytes())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
