#!/usr/bin/env python3
"""The effects frame on the gl33 device, 256 x 256, seen from straight above
with one world unit a pixel (columns towards negative x, rows towards
positive z, the middle pixel at x = z = 0):
  - an explosion's model: a flat orange quad (255, 128, 0), 32 x 32 units,
    centred at x = 30, z = -20;
  - a placed support-weapon marker at (-40, 0, 20) facing +z: its HUD icon
    (a white 32 x 16 bitmap, drawn at twice its size around its point,
    half the target area (10) ahead) in the discrete colour 0x80204060 over
    black, and its countdown text in the box below the icon.
Writes the quad model (model <writer> <path>), the reviewed picture
(picture [path]) or checks a frame against it (check <frame> <picture>):
99 % of the pixels within 3 levels, and the countdown's lit pixels inside
its box only."""
import os
import sys
import tempfile

import numpy
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 256
QUAD_CENTRE = (30.0, -20.0)
QUAD_HALF = 16.0
QUAD_COLOUR = (255, 128, 0)
MARKER = (-40.0, 20.0)
ICON_HALF = (32, 16)
ICON_COLOUR = (0x20, 0x40, 0x60, 0x80)


def column(x):
    return SIZE / 2 - x


def row(z):
    return SIZE / 2 + z


def icon_rect():
    # The icon's point: half the target area ahead of the marker's position.
    cx, cy = column(MARKER[0]), row(MARKER[1] + 5.0)
    return cx - ICON_HALF[0], cy - ICON_HALF[1], cx + ICON_HALF[0], cy + ICON_HALF[1]


def text_box():
    x0, y0, x1, y1 = icon_rect()
    return x0, y1, x1, y1 + 24


def shapes():
    """The pictured shapes: name, colour and pixel rectangle (inclusive)."""
    qx, qz = QUAD_CENTRE
    # Columns run against x: the quad's right edge is its lowest x.
    quad = (round(column(qx + QUAD_HALF)), round(row(qz - QUAD_HALF)),
            round(column(qx - QUAD_HALF)) - 1, round(row(qz + QUAD_HALF)) - 1)
    r, g, b, a = ICON_COLOUR
    x0, y0, x1, y1 = icon_rect()
    # The icon's colour blended by its alpha over the black clear colour.
    icon = tuple(int(round(c * a / 255.0)) for c in (r, g, b))
    return [("explosion", QUAD_COLOUR, quad), ("icon", icon, (round(x0), round(y0), round(x1) - 1, round(y1) - 1))]


def picture():
    im = Image.new("RGB", (SIZE, SIZE), (0, 0, 0))
    d = ImageDraw.Draw(im)
    for _, colour, rect in shapes():
        d.rectangle(list(rect), fill=colour)
    return im


def model(writer, path):
    k = {}
    exec(open(writer).read(), k)
    f32, u32, cstr = k['f32'], k['u32'], k['cstr']
    fmt = 0x1 | 0x8 | 0x10 | 0x40
    bgra = bytes([QUAD_COLOUR[2], QUAD_COLOUR[1], QUAD_COLOUR[0], 255])

    def v(x, z):
        return f32(x) + f32(0) + f32(z) + f32(0) + f32(1) + f32(0) + bgra + f32(0) + f32(0)
    h = QUAD_HALF
    verts = [v(-h, -h), v(h, -h), v(h, h), v(-h, h)]
    idx = [0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2]
    rec = k['mesh_record'](17, fmt, verts, idx, [(4, 0, 12, 0, 10000.0)])
    out = b'KRB' + bytes([17]) + f32(h * 1.5) + f32(0) + f32(0) + f32(0) + u32(1)
    mesh = u32(1) + cstr(os.path.basename(path)) + u32(len(rec)) + rec
    out += k['bone'](17, 'root', -1, [k['state'](17, 'STND', -1, k['constant_spline']())], mesh)
    out += u32(0) * 5 + u32(4) + u32(0) + u32(0)
    open(path, 'wb').write(out)


def check(frame, reviewed):
    got = numpy.asarray(Image.open(frame).convert("RGB"), dtype=numpy.int16)
    want = numpy.asarray(Image.open(reviewed).convert("RGB"), dtype=numpy.int16)
    if got.shape != want.shape:
        print("BAD size", got.shape, want.shape)
        return 1
    bad = []
    close = (numpy.abs(got - want) <= 3).all(axis=2)
    share = close.mean()
    print("pixels within 3 levels: %.4f" % share)
    if share < 0.99:
        ys, xs = numpy.nonzero(~close)
        bad.append(("differences", [(int(x), int(y), got[y, x].tolist(), want[y, x].tolist())
                                    for x, y in list(zip(xs, ys))[:10]]))
    # Each pictured shape spans its rectangle within a pixel.
    for name, colour, (x0, y0, x1, y1) in shapes():
        hits = (numpy.abs(got - numpy.array(colour)) <= 3).all(axis=2)
        ys, xs = numpy.nonzero(hits)
        span = (int(xs.min()), int(ys.min()), int(xs.max()), int(ys.max())) if len(xs) else None
        if not span or max(abs(a - b) for a, b in zip(span, (x0, y0, x1, y1))) > 1:
            bad.append((name, (x0, y0, x1, y1), span))
    # The countdown: bright pixels inside its box, none of them outside the
    # box and the two pictured shapes.
    lit = (got.max(axis=2) > 100) & ~((numpy.abs(want - got) <= 3).all(axis=2) & (want.max(axis=2) > 0))
    x0, y0, x1, y1 = (int(round(c)) for c in text_box())
    inside = lit[y0:y1, x0:x1].sum()
    outside = lit.sum() - inside
    print("countdown pixels: %d inside, %d outside" % (inside, outside))
    if inside < 20 or outside > 0:
        bad.append(("countdown", int(inside), int(outside)))
    print("BAD", bad)
    if bad:
        keep = os.path.join(tempfile.gettempdir(), "effects_frame_got.png")
        Image.fromarray(got.astype(numpy.uint8)).save(keep)
        print("the frame is kept in", keep)
    return 1 if bad else 0


def main():
    what = sys.argv[1]
    if what == "model":
        model(sys.argv[2], sys.argv[3])
        return 0
    if what == "picture":
        picture().save(sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "effects_frame.png"))
        return 0
    return check(sys.argv[2], sys.argv[3])


if __name__ == "__main__":
    sys.exit(main())
