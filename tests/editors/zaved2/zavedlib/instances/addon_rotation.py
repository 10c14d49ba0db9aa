#!/usr/bin/env python3
"""Independent model of a prop add-on slot's world transform.

Each input line: owner x y z, owner H P B, local x y z, local H P B (radians).
Each output line: the owner rotation R(H, P, B) row by row (9 numbers), the
slot's world position (3) and its world heading, pitch and bank (3).
"""
import sys

import numpy as np


def rotation(h, p, b):
    sh, ch, sp, cp, sb, cb = np.sin(h), np.cos(h), np.sin(p), np.cos(p), np.sin(b), np.cos(b)
    return np.array([
        [sp * sh * sb + cb * ch, cp * sb, sp * ch * sb - cb * sh],
        [sp * cb * sh - ch * sb, cp * cb, sp * cb * ch + sh * sb],
        [cp * sh, -sp, cp * ch],
    ])


def angles(m):
    return np.arctan2(m[2, 0], m[2, 2]), -np.arcsin(np.clip(m[2, 1], -1.0, 1.0)), np.arctan2(m[0, 1], m[1, 1])


for line in sys.stdin:
    v = [float(t) for t in line.split()]
    if len(v) != 12:
        continue
    owner = rotation(*v[3:6])
    position = np.array(v[0:3]) + np.array(v[6:9]) @ owner
    world = rotation(*v[9:12]) @ owner
    print(" ".join("%.9f" % x for x in list(owner.flatten()) + list(position) + list(angles(world))))
