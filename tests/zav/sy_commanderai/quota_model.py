#!/usr/bin/env python3
"""Independent model of how a platoon shares a set of positions among units.

  python3 quota_model.py cases.txt out.txt

cases.txt: per case one line "m n", then m lines "x y z" (positions), then n
lines "x y z speed" (units). out.txt: per case one line of n position indices.

Rule: each unit takes the position nearest to it in x and z (the first on
ties, however far). With one unit that is all. Otherwise the share is
n // m, at least 1; while some position holds fewer units than the share and
the positions holding exactly the share are fewer than the units, the first
such short position takes, among the units on positions holding more than
the share, the one with the least squared 3D distance divided by its speed
(speeds below 0.1 count as 0.1; the first on ties).
"""
import sys


def assign(positions, units):
    m, n = len(positions), len(units)
    choice = []
    for (ux, uy, uz, _) in units:
        best, bd = 0, None
        for p, (px, py, pz) in enumerate(positions):
            d = ((ux - px) ** 2 + (uz - pz) ** 2) ** 0.5
            if bd is None or d < bd:
                best, bd = p, d
        choice.append(best)
    if n <= 1:
        return choice
    quota = max(1, n // m)
    while True:
        count = [choice.count(p) for p in range(m)]
        under = [p for p in range(m) if count[p] < quota]
        exact = sum(1 for p in range(m) if count[p] == quota)
        if not under or exact == n:
            return choice
        p = under[0]
        px, py, pz = positions[p]
        best, bt = None, None
        for i, (ux, uy, uz, v) in enumerate(units):
            if count[choice[i]] <= quota:
                continue
            t = ((ux - px) ** 2 + (uy - py) ** 2 + (uz - pz) ** 2) / max(v, 0.1)
            if bt is None or t < bt:
                best, bt = i, t
        assert best is not None
        choice[best] = p


def main(cases_path, out_path):
    lines = [l.split() for l in open(cases_path) if l.strip()]
    out, k = [], 0
    while k < len(lines):
        m, n = int(lines[k][0]), int(lines[k][1])
        k += 1
        positions = [tuple(float(v) for v in lines[k + i]) for i in range(m)]
        k += m
        units = [tuple(float(v) for v in lines[k + i]) for i in range(n)]
        k += n
        out.append(" ".join(str(c) for c in assign(positions, units)))
    open(out_path, "w").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
