#!/usr/bin/env python3
"""Independent evaluation of a LightWave motion file (LWMO version 3).

Usage: lwmo_eval.py FILE TIME...
Prints one line per time with the value of every channel, using the span
formulas in double precision: TCB and Hermite as cubic Hermite with the key's
stored tangent (the fourth span parameter), Bezier, linear and stepped. The
curve between two keys is decided by the later key's span type. Times are
normalised by the last key's time; behaviour 2 (repeat) after the last key
loops the motion.
"""
import math
import sys


def parse(path):
    lines = []
    with open(path) as f:
        for raw in f:
            line = raw.split("//")[0].strip()
            if line:
                lines.append(line)
    pos = 0
    words = lines[pos].split()
    pos += 1
    assert words[0].upper() == "LWMO"
    if len(words) < 2:
        words.append(lines[pos])
        pos += 1
    assert int(words[1]) == 3
    count = int(lines[pos].split()[1])
    pos += 1
    channels = []
    loop = False
    for c in range(count):
        assert lines[pos].split() == ["Channel", str(c)]
        pos += 2
        nkeys = int(lines[pos])
        pos += 1
        keys = []
        for _ in range(nkeys):
            w = lines[pos].split()
            pos += 1
            value, time, span = float(w[1]), max(0.0, float(w[2])), int(w[3])
            keys.append((time, value, float(w[7]), span))
        behaviors = lines[pos].split()
        pos += 1
        if behaviors[2] == "2":
            loop = True
        pos += 1  # "}"
        channels.append(keys)
    nrecords = max(len(k) for k in channels)
    if nrecords < 2:
        loop = False
    times_owner = [k for k in channels if len(k) == nrecords][0]
    duration = times_owner[-1][0]
    return channels, loop, duration


def evaluate(channels, loop, duration, t):
    out = []
    u = t / duration if duration > 0 else t
    for keys in channels:
        if len(keys) == 1:
            out.append(keys[0][1])
            continue
        times = [k[0] / duration if duration > 0 else k[0] for k in keys]
        times[-1] = 1.0
        uu = u
        if uu >= 1.0:
            if not loop:
                out.append(keys[-1][1])
                continue
            uu = uu - math.floor(uu)
        if uu < times[0]:
            out.append(keys[0][1])
            continue
        i = max(j for j in range(len(keys) - 1) if times[j] <= uu)
        a, a2 = keys[i][1], keys[i][2]
        b, b2 = keys[i + 1][1], keys[i + 1][2]
        span = keys[i + 1][3]
        s = (uu - times[i]) / (times[i + 1] - times[i])
        if span in (0, 1):
            v = a * (2 * s**3 - 3 * s**2 + 1) + a2 * (s**3 - 2 * s**2 + s) + b * (3 * s**2 - 2 * s**3) + b2 * (s**3 - s**2)
        elif span == 2:
            v = a * (1 - s) ** 3 + b * 3 * s * (1 - s) ** 2 + a2 * 3 * s**2 * (1 - s) + b2 * s**3
        elif span == 3:
            v = a + s * (b - a)
        else:
            v = a
        out.append(v)
    return out


def main():
    channels, loop, duration = parse(sys.argv[1])
    for t in sys.argv[2:]:
        values = evaluate(channels, loop, duration, float(t))
        print(" ".join("%.9g" % v for v in values))


if __name__ == "__main__":
    main()
