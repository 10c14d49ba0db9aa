#!/usr/bin/env python3
"""Draws benchmark_frame.probe's results page on the gl33 device and compares
it with the reviewed picture: at least 99 % of the pixels within 3 levels on
every channel; the page's plates and buttons span their rectangles of
benchmark.velm within one pixel on their middle row and column; each step of
the frame-rate diagram starts, ends and tops out within one pixel of where its
rate puts it. Exit 77 (skipped) where the probe finds no OpenGL 3.3 device.
Usage: check_benchmark_picture.py <zav_client_probe> <script> <reviewed png>"""
import os
import sys
import tempfile

import numpy

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_benchmark_frame as maker  # noqa: E402
import picture_check  # noqa: E402

WHITE = numpy.array((255, 255, 255))


def hits_of(line, want, start):
    return numpy.nonzero((numpy.abs(line - want) <= 3).all(axis=1))[0] + start


def plate_spans(got):
    bad = []
    for kind, name, m in maker.widgets(os.path.join(maker.HERE, "benchmark.velm")):
        if kind != "SYP_Button" and name != "myPlate_Background":
            continue
        want = numpy.array(maker.COLOURS[m.get("myUpPrefab") or m.get("myPrefab")])
        x0, y0, x1, y1 = maker.rectangle(m)
        # The colour's run along a row clear of captions and of the diagram,
        # and along a column near the left edge.
        xm, ym = (x0 + x1) // 2, (y0 + y1) // 2
        row = ym + 12 if kind == "SYP_Button" else y0 + 8
        for line, lo, hi, mid in ((got[row, :], x0, x1, xm), (got[:, x0 + 4], y0, y1, ym)):
            ok = (numpy.abs(line - want) <= 3).all(axis=1)
            if not ok[mid]:
                bad.append((name, "middle", line[mid].tolist()))
                continue
            a = mid
            while a > 0 and ok[a - 1]:
                a -= 1
            b = mid
            while b + 1 < len(ok) and ok[b + 1]:
                b += 1
            if abs(a - lo) > 1 or abs(b - hi) > 1:
                bad.append((name, (lo, hi), (a, b)))
    return bad


def diagram_steps(got):
    """Each rate's columns: opaque from its left to its right edge near the
    bottom row, and opaque from the bottom up to its bar's top."""
    bad = []
    m = dict((n, w) for _, n, w in maker.widgets(os.path.join(maker.HERE, "benchmark.velm")))["DiagramPlate"]
    px, py, _, _ = maker.rectangle(m)
    values = maker.rates(maker.frame_times(os.path.join(maker.HERE, "benchmark_frame.probe")))
    n = len(values)
    for i, rate in enumerate(values):
        first = -(-i * maker.SIZE // n)
        last = -(-(i + 1) * maker.SIZE // n) - 1
        top = maker.SIZE - 1 - min(maker.bar(rate), maker.SIZE - 1)
        column = px + (first + last) // 2
        opaque = ~(numpy.abs(got[py - 4:py + maker.SIZE + 4, column] - WHITE) <= 3).all(axis=1)
        rows = numpy.nonzero(opaque)[0] + py - 4
        if not len(rows) or abs(int(rows.min()) - (py + top)) > 1 or abs(int(rows.max()) - (py + maker.SIZE - 1)) > 1:
            bad.append(("rate %d rows" % i, (py + top, py + maker.SIZE - 1), rows.min() if len(rows) else None))
        # Along the row just above the lowest bar's top, this step's run is
        # opaque (a taller neighbour joins it, so only a lower one bounds it).
        row = py + maker.SIZE - 1 - min(maker.bar(v) for v in values) + 1
        line = ~(numpy.abs(got[row, px - 4:px + maker.SIZE + 4] - WHITE) <= 3).all(axis=1)
        cols = numpy.nonzero(line)[0] + px - 4
        if not len(cols) or abs(int(cols.min()) - px) > 1 or abs(int(cols.max()) - (px + maker.SIZE - 1)) > 1:
            bad.append(("bottom row", (px, px + maker.SIZE - 1), (cols.min(), cols.max()) if len(cols) else None))
        # Where a lower step follows, its bar's top row ends at this edge.
        if i + 1 < n and maker.bar(values[i + 1]) < min(maker.bar(rate), maker.SIZE - 1):
            row = py + maker.SIZE - 1 - maker.bar(values[i + 1]) - 2
            line = ~(numpy.abs(got[row, px:px + maker.SIZE] - WHITE) <= 3).all(axis=1)
            edge = int(numpy.nonzero(line)[0].max()) + px if line.any() else None
            if edge is None or abs(edge - (px + last)) > 1:
                bad.append(("rate %d right edge" % i, px + last, edge))
    return bad


def main():
    probe, script, reviewed = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        return picture_check.check(probe, script, reviewed, [plate_spans, diagram_steps], folder, name="benchmark")


if __name__ == "__main__":
    sys.exit(main())
