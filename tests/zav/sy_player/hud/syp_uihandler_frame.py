"""The HUD controller's objective markers of one frame, drawn with Pillow from
the marker rules, and the check of a drawn frame against them.

Screen 1024 x 768. A marker is its bitmap (32 x 16 pixels) centred on the
objective's screen point at the start alpha 0.6 over black; the hovered one
shows its mouse-over bitmap. Objectives: a primary at (0.3, 0.4) under the
cursor (mouse-over bitmap, blue), a secondary at (0.7, 0.6) (green), a
primary at (0.55, 0.25) not hovered (red).
Run with FILE (the drawn frame) and EXPECTED (where the drawing goes) set;
prints "BAD [...]" with what is wrong."""
import numpy
from PIL import Image, ImageDraw

W, H = 1024, 768
ALPHA = 0.6
MARKERS = [((0.3, 0.4), (0, 0, 255)), ((0.7, 0.6), (0, 255, 0)), ((0.55, 0.25), (255, 0, 0))]


def rect(point):
    cx, cy = point[0] * W, point[1] * H
    return cx - 16, cy - 8, cx + 16, cy + 8


def expected():
    im = Image.new("RGB", (W, H), (0, 0, 0))
    d = ImageDraw.Draw(im)
    for point, colour in MARKERS:
        x0, y0, x1, y1 = rect(point)
        shade = tuple(round(c * ALPHA) for c in colour)
        d.rectangle([round(x0), round(y0), round(x1) - 1, round(y1) - 1], fill=shade)
    return im


def check(drawn_path, expected_path):
    bad = []
    want_im = expected()
    want_im.save(expected_path)
    got = numpy.asarray(Image.open(drawn_path).convert("RGB")).astype(int)
    want = numpy.asarray(want_im).astype(int)
    if got.shape != want.shape:
        return [("size", got.shape, want.shape)]
    close = (numpy.abs(got - want) <= 3).all(axis=2).mean()
    if close < 0.99:
        bad.append(("pixels within 3 levels", float(close)))
    # Each marker's edges within a pixel of its rectangle, on its middle row
    # and column, in its own shade.
    for point, colour in MARKERS:
        x0, y0, x1, y1 = rect(point)
        shade = numpy.array([round(c * ALPHA) for c in colour])
        cy, cx = int((y0 + y1) / 2), int((x0 + x1) / 2)
        row = got[cy, int(x0) - 6:int(x1) + 6]
        hits = numpy.nonzero((numpy.abs(row - shade) <= 3).all(axis=1))[0] + int(x0) - 6
        if not len(hits) or abs(hits.min() - x0) > 1 or abs(hits.max() + 1 - x1) > 1:
            bad.append(("columns", point, (int(hits.min()), int(hits.max())) if len(hits) else None))
        column = got[int(y0) - 6:int(y1) + 6, cx]
        hits = numpy.nonzero((numpy.abs(column - shade) <= 3).all(axis=1))[0] + int(y0) - 6
        if not len(hits) or abs(hits.min() - y0) > 1 or abs(hits.max() + 1 - y1) > 1:
            bad.append(("rows", point, (int(hits.min()), int(hits.max())) if len(hits) else None))
    return bad


print("BAD", check(FILE, EXPECTED))  # noqa: F821
