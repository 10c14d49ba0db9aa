#!/usr/bin/python3
"""Checks the placement dump of the platoon state's position tests.

Lines: "centre x z", then "<kind> x z" per unit, kind one of spread, lock,
flank. Spread-out units must stand at least 20 apart; all flanking units
share one point, all lock-down units another, and the two points differ in
bearing (seen from the centre) by at least pi/4. Each unit must lie in the
ring "ring min max" when that line is given.
"""
import math
import sys


def bearing(p, c):
    return math.atan2(p[0] - c[0], p[1] - c[1])


def angle_diff(a, b):
    d = abs(a - b) % (2 * math.pi)
    return min(d, 2 * math.pi - d)


def main(path):
    centre = None
    ring = None
    units = {"spread": [], "lock": [], "flank": []}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "centre":
                centre = (float(parts[1]), float(parts[2]))
            elif parts[0] == "ring":
                ring = (float(parts[1]), float(parts[2]))
            else:
                units[parts[0]].append((float(parts[1]), float(parts[2])))
    errors = []
    s = units["spread"]
    for i in range(len(s)):
        for j in range(i + 1, len(s)):
            d = math.dist(s[i], s[j])
            if d < 20.0:
                errors.append("spread %d and %d only %.3f apart" % (i, j, d))
    for kind in ("lock", "flank"):
        if len(set(units[kind])) > 1:
            errors.append("%s units on more than one point: %s" % (kind, sorted(set(units[kind]))))
    if units["lock"] and units["flank"]:
        d = angle_diff(bearing(units["lock"][0], centre), bearing(units["flank"][0], centre))
        if d < math.pi / 4 - 1e-5:
            errors.append("lock-down and flank only %.4f apart in bearing" % d)
    if ring:
        for kind, points in units.items():
            for p in points:
                r = math.dist(p, centre)
                # Positions are cell centres of 3-unit cells of the ring.
                if r < ring[0] - 3.0 or r > ring[1] + 3.0:
                    errors.append("%s point %s at %.3f outside ring %s" % (kind, p, r, ring))
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
