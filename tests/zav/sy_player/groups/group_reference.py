#!/usr/bin/python3
"""A model of the per-frame merge of unit groups, for the grouping test.

Reads "id slot team x z" lines (the units in slot order) from the file named
on the command line. Every unit starts a group of its own (radius 0); then,
per slot, each group A in list order is compared with every later group B
of its team: when max(rA, 15) + max(rB, 15) + 30 reaches the x-z distance of
their centres, B's units join A (up to 64), A's centre becomes its units'
mean and its radius their largest distance from it, B leaves the list (the
last group takes its place) and A is compared again from its first follower.
Prints "group slot count x z radius ids..." per group in list order."""
import sys
from collections import defaultdict

import numpy as np

units = defaultdict(list)
for line in open(sys.argv[1]):
    if line.strip():
        i, slot, team, x, z = line.split()
        units[int(slot)].append((int(i), int(team), float(x), float(z)))

position = {}
for slot in units:
    for i, team, x, z in units[slot]:
        position[i] = (x, z)


def recompute(group):
    p = np.array([position[i] for i in group["ids"]])
    centre = p.mean(axis=0)
    group["centre"] = centre
    group["radius"] = float(np.max(np.hypot(p[:, 0] - centre[0], p[:, 1] - centre[1])))


for slot in sorted(units):
    groups = []
    for i, team, x, z in units[slot]:
        groups.append({"ids": [i], "team": team, "centre": np.array([x, z]), "radius": 0.0})
    a = 0
    while a < len(groups):
        b = a + 1
        while b < len(groups):
            ga, gb = groups[a], groups[b]
            reach = max(ga["radius"], 15.0) + max(gb["radius"], 15.0) + 30.0
            distance = float(np.hypot(*(ga["centre"] - gb["centre"])))
            if ga["team"] == gb["team"] and reach >= distance:
                ga["ids"] += gb["ids"][: 64 - len(ga["ids"])]
                recompute(ga)
                groups[b] = groups[-1]
                groups.pop()
                b = a + 1
            else:
                b += 1
        a += 1
    for g in groups:
        print("group %d %d %.4f %.4f %.4f %s" % (slot, len(g["ids"]), g["centre"][0], g["centre"][1], g["radius"],
                                                 " ".join(map(str, g["ids"]))))
