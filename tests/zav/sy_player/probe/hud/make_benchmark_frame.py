#!/usr/bin/env python3
"""Writes benchmark_frame.png: the benchmark results page of
benchmark_frame.probe as the page's rules say it looks, drawn with Pillow from
benchmark.velm's rectangles. The per-second rates come from the script's frame
times (a second closes with the frame that takes the sum above 1.0, the last
partial second is dropped), the diagram from the rates on the default scale of
60: row r (0 at the top, h = 511 - r) of column x shows rate (n * x) // 512;
its colour is red 0x33 + int(r * 0.365234375), green 0x33 + int(h *
0.365234375), blue 0x33, opaque where h <= rate * 512 // 60 and clear above.
The labels' white text on the white page and the button captions are left out
(a few hundred pixels).
Usage: make_benchmark_frame.py [output]"""
import os
import re
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
COLOURS = {"Blue": (0, 0, 255), "Solid": (255, 255, 255), "Frame": (255, 255, 255)}
SCALE = 60
SIZE = 512


def widgets(path):
    text = open(path).read()
    for m in re.finditer(r"\t\t\t\t(SYP_\w+) (\w+)\n\t\t\t\t\{\n((?:\t\t\t\t\t.*\n)*?)\t\t\t\t\}\n", text):
        members = dict(line.strip().split(" ", 1) for line in m.group(3).splitlines())
        yield m.group(1), m.group(2), members


def rectangle(m):
    x, y, w, h = (float(m[k]) for k in ("myXPos", "myYPos", "myWidth", "myHeight"))
    return round(x), round(y), round(x + w) - 1, round(y + h) - 1


def frame_times(script):
    for line in open(script):
        if line.startswith("benchmark "):
            return [float(v) for v in line.split()[2:]]
    raise SystemExit("no benchmark line in " + script)


def rates(times):
    out, count, total = [], 0, 0.0
    for t in times:
        count += 1
        total += t
        if total > 1.0:
            out.append(count)
            count, total = 0, total - 1.0
    return out


def bar(rate):
    return rate * SIZE // SCALE


def diagram(values):
    im = Image.new("RGBA", (SIZE, SIZE))
    px = im.load()
    for r in range(SIZE):
        h = SIZE - 1 - r
        colour = (0x33 + int(r * 0.365234375), 0x33 + int(h * 0.365234375), 0x33)
        for x in range(SIZE):
            px[x, r] = colour + ((255,) if h <= bar(values[len(values) * x // SIZE]) else (0,))
    return im


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "benchmark_frame.png")
    values = rates(frame_times(os.path.join(HERE, "benchmark_frame.probe")))
    im = Image.new("RGB", (1024, 768), (0, 0, 0))
    d = ImageDraw.Draw(im)
    # The page draws its widgets in the document's order; labels draw text only.
    for kind, name, m in widgets(os.path.join(HERE, "benchmark.velm")):
        if kind == "SYP_TextLabel":
            continue
        x0, y0, x1, y1 = rectangle(m)
        d.rectangle([x0, y0, x1, y1], fill=COLOURS[m.get("myUpPrefab") or m.get("myPrefab")])
        if name == "DiagramPlate":
            picture = diagram(values)
            im.paste(picture, (x0, y0), picture)
    im.save(out)


if __name__ == "__main__":
    main()
