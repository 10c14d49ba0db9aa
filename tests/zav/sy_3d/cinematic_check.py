#!/usr/bin/python3
"""Independent checks of the cinematic camera's files.

  parse FILE            the campath file's tags as Python's html.parser reads
                        them, one "name key=value ..." line each
  spline FILE SAMPLES   the position spline of the campath file at the times
                        of SAMPLES ("t x y z" lines): Catmull-Rom with
                        re-spaced ends and the uniform cubic B-spline in numpy,
                        the non-uniform one as scipy's BSpline on the knots of
                        the path; prints the largest difference
  wave FILE             "rate channels width frames" of a WAV file, then its
                        first three samples
  ramp FILE PERIOD      checks that every sample i of the file is
                        (i % PERIOD) - PERIOD // 2; prints "ok FRAMES"
"""
import sys
import wave
from html.parser import HTMLParser

import numpy as np


class Tags(HTMLParser):
    def __init__(self):
        super().__init__()
        self.tags = []

    def handle_starttag(self, tag, attrs):
        self.tags.append((tag, attrs))

    def handle_startendtag(self, tag, attrs):
        self.tags.append((tag, attrs))


def read_tags(path):
    parser = Tags()
    with open(path, encoding="ascii") as f:
        parser.feed(f.read())
    parser.close()
    return parser.tags


def read_path(path):
    """Position keys (time, point), spline type, loop flag and total time."""
    keys = []
    spline_type = 0
    loop = False
    now = 0.0
    for tag, attrs in read_tags(path):
        a = dict(attrs)
        if tag == "wait":
            now += float(a["time"])
        elif tag == "campos":
            if not keys or keys[-1][0] != now:
                keys.append((now, np.array([float(a["x"]), float(a["y"]), float(a["z"])])))
        elif tag == "splinetype":
            spline_type = int(a["value"])
        elif tag == "loopreplay":
            loop = int(a["value"]) != 0
    return keys, spline_type, loop, now


def segment(keys, spline_type, loop, total, t):
    times = [k[0] for k in keys]
    points = [k[1] for k in keys]
    count = len(keys)
    last = count - 1
    i = next((j for j in range(count) if t <= times[j]), None)
    if i is None:
        i = 0 if loop else last
    if loop:
        i0 = i - 2 if i - 2 >= 0 else (0 if count < 2 else count - 2)
        i1 = i - 1 if i - 1 >= 0 else last
        i3 = i + 1 if i + 1 <= last else 0
    else:
        i0 = max(i - 2, 0)
        i1 = max(i - 1, 0)
        i3 = min(i + 1, last)
        t = min(t, times[last])
    a = times[i1] - times[i0]
    b = times[i] - times[i1]
    c = times[i3] - times[i]
    if loop:
        if i == 0:
            b += total
        if i == 1:
            a += total
        if i == last:
            c += total
    u = 0.0
    if b > 0:
        since = t - times[i1]
        if loop and i == 0 and t < times[i1]:
            since += total
        u = since / b
    p0, p1, p2, p3 = points[i0], points[i1], points[i], points[i3]
    if spline_type == 1:
        w = np.array([(1 - u) ** 3, 3 * u**3 - 6 * u**2 + 4, -3 * u**3 + 3 * u**2 + 3 * u + 1, u**3]) / 6
        return w[0] * p0 + w[1] * p1 + w[2] * p2 + w[3] * p3
    if a > 0:
        p0 = p1 + (p0 - p1) * b / a
    if c > 0:
        p3 = p2 + (p3 - p2) * b / c
    w = 0.5 * np.array([-u**3 + 2 * u**2 - u, 3 * u**3 - 5 * u**2 + 2, -3 * u**3 + 4 * u**2 + u, u**3 - u**2])
    return w[0] * p0 + w[1] * p1 + w[2] * p2 + w[3] * p3


def nonuniform(keys):
    from scipy.interpolate import BSpline

    times = [k[0] for k in keys]
    knots = [times[0] - 0.3, times[0] - 0.2, times[0] - 0.1] + times
    knots += [times[-1] + 0.1 * k for k in range(6)]
    coefficients = np.zeros((len(knots) - 4, 3))
    for j, (_, point) in enumerate(keys):
        coefficients[j] = point
    return BSpline(np.array(knots), coefficients, 3, extrapolate=False)


def check_spline(path, samples):
    keys, spline_type, loop, total = read_path(path)
    curve = nonuniform(keys) if spline_type == 2 else None
    worst = 0.0
    for line in open(samples):
        t, x, y, z = (float(v) for v in line.split())
        if curve is not None:
            expected = np.nan_to_num(curve(t), nan=0.0)
        else:
            expected = segment(keys, spline_type, loop, total, t)
        worst = max(worst, float(np.max(np.abs(expected - np.array([x, y, z])))))
    print(f"{worst:.3g}")


def main():
    mode = sys.argv[1]
    if mode == "parse":
        for tag, attrs in read_tags(sys.argv[2]):
            print(" ".join([tag] + [f"{k}={v}" for k, v in attrs]))
    elif mode == "spline":
        check_spline(sys.argv[2], sys.argv[3])
    elif mode == "wave":
        with wave.open(sys.argv[2]) as w:
            print(w.getframerate(), w.getnchannels(), w.getsampwidth(), w.getnframes())
            data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
            print(" ".join(str(int(v)) for v in data[:3]))
    elif mode == "ramp":
        period = int(sys.argv[3])
        with wave.open(sys.argv[2]) as w:
            data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.int64)
            frames = w.getnframes()
        expected = (np.arange(len(data)) % period) - period // 2
        bad = np.nonzero(data != expected)[0]
        print(f"ok {frames}" if len(bad) == 0 else f"sample {bad[0]} is {data[bad[0]]}, not {expected[bad[0]]}")


if __name__ == "__main__":
    main()
