#!/usr/bin/env python3
"""Independent model of the commander AI's strength numbers.

Reads a type list (one "type" line, then its "shooter" lines) and writes the
statistics, the weighted firepower and toughness per type and the
unit-versus-unit table, computed with numpy in double precision:

  python3 strength_model.py types.txt expected.txt

type line:    type a0 a1 a3 analysable target_as ct0 ct1 ct2 ct3 enter cover radius health speed
shooter line: shooter min max spread rate bullets p1 p2 d1 d2 reload kind
"""
import sys
import numpy as np


def factor(v, t):
    r = max(float(v), 1.0) / max(float(t), 1.0)
    if r > 1.0:
        return 0.9
    if r < 0.2:
        return 0.0
    return r - 0.1


def quartiles(values):
    if not values:
        return [0, 0, 0]
    v = sorted(values)
    n = len(v)
    return [v[n // 4], v[n // 2], v[(3 * n) // 4]]


def read(path):
    types = []
    for line in open(path):
        f = line.split()
        if not f:
            continue
        if f[0] == 'type':
            a0, a1, a3 = int(f[1]), int(f[2]), int(f[3])
            types.append(dict(a=(a0, a1, a3), analysable=int(f[4]), target_as=int(f[5]),
                              can_target=[int(x) for x in f[6:10]], enter=int(f[10]), cover=float(f[11]),
                              radius=float(f[12]), health=float(f[13]), speed=float(f[14]), shooters=[]))
        elif f[0] == 'shooter':
            s = dict(min=float(f[1]), max=float(f[2]), spread=float(f[3]), rate=float(f[4]), bullets=int(f[5]),
                     p1=int(f[6]), p2=int(f[7]), d1=int(f[8]), d2=int(f[9]), reload=float(f[10]), kind=int(f[11]))
            types[-1]['shooters'].append(s)
    for t in types:
        # The strongest shooter does the most first + second damage (the first
        # of equals); the best per kind likewise among that kind's shooters.
        best, strongest = {}, None
        for s in t['shooters']:
            dmg = s['d1'] + s['d2']
            if strongest is None or dmg > strongest['d1'] + strongest['d2']:
                strongest = s
            k = s['kind']
            if k not in best or dmg > best[k]['d1'] + best[k]['d2']:
                best[k] = s
        t['strongest'], t['best'] = strongest, best
    return types


def main(src, dst):
    types = read(src)
    counted = [t for t in types if t['analysable'] and t['strongest'] is not None
               and (t['strongest']['d1'] != 0 or t['strongest']['d2'] != 0)]
    qa = quartiles([sum(t['a']) // 3 for t in counted])
    qp = quartiles([t['a'][1] for t in counted])
    q1 = quartiles([t['strongest']['p1'] for t in counted if t['strongest']['p1'] != 0])
    q2 = quartiles([t['strongest']['p2'] for t in counted if t['strongest']['p2'] != 0])
    median_range = quartiles([t['strongest']['max'] for t in counted])[1]

    def firepower(t):
        s = t['strongest']
        if s is None:
            return 0.0
        mag = s['reload'] + (s['bullets'] - 1) * s['rate'] if s['bullets'] > 0 else 0.0
        if ((s['rate'] == 0 or s['bullets'] == 0) and s['reload'] == 0) or s['bullets'] <= 0 or not mag > 0:
            return 0.0
        total = 0.0001
        total += sum(factor(s['p1'], q) * s['d1'] * s['bullets'] / mag for q in qa)
        total += sum(factor(s['p2'], q) * s['d2'] * s['bullets'] / mag for q in qp)
        total *= 1.0 / 3.0
        acc = 1.0
        if s['spread'] != 0:
            r = min(s['max'], median_range)
            k = 2.0 / (2.0 * np.tan(s['spread'] * np.pi / 360.0) * r)
            h = 0.5 * k
            a = min(h, 1.0) * k
            acc = a if a < 1.0 else 1.0
        return acc * total

    def toughness(t):
        a = sum(float(x) for x in t['a']) / 3.0
        p1 = float(t['a'][1])
        s = sum(factor(q, a) for q in q1) + sum(factor(q, p1) for q in q2)
        s = max(s / 6.0, 0.01)
        return 1.0 / s

    def strength(att, tgt, inside):
        b = tgt['target_as']
        if not (0 <= b < 4 and att['can_target'][b]):
            return 0.0
        s = att['best'].get(b)
        if s is None:
            return 0.0
        mag = s['reload'] + (s['bullets'] - 1) * s['rate'] if s['bullets'] > 0 else 0.0
        if not mag > 0:
            return 0.0
        a = sum(float(x) for x in tgt['a']) / 3.0
        p1 = float(tgt['a'][1])
        f = max(tgt['radius'] * 0.5, 1.0)
        val = (factor(s['p1'], a) * s['d1'] * s['bullets'] + factor(s['p2'], p1) * s['d2'] * s['bullets']) / mag
        if att['strongest']['spread'] != 0 and not inside:
            u = min(s['max'], median_range)
            w = f / (np.tan(s['spread'] * 0.008726646) * u * 2.0)
            x = w * f
            acc = min(x, 1.0) * w
            if acc < 1.0:
                val *= acc
        if inside:
            if tgt['enter'] == 0:
                return 0.0
            if tgt['enter'] == 1:
                val *= tgt['cover'] if tgt['cover'] > 0 else 0.1
        return val

    fire = np.array([firepower(t) for t in types], dtype=np.float64)
    tough = np.array([toughness(t) for t in types], dtype=np.float64)
    n = len(types)
    table = np.zeros((n, n, 2))
    for i in range(n):
        for j in range(n):
            table[i, j, 0] = strength(types[i], types[j], False)
            table[i, j, 1] = strength(types[i], types[j], True)
    with open(dst, 'w') as out:
        out.write('quartiles %s\n' % ' '.join(str(v) for v in qa + qp + q1 + q2))
        out.write('median %r\n' % median_range)
        if counted:
            idx = [types.index(t) for t in counted]
            span = np.mean([t['strongest']['max'] - t['strongest']['min'] for t in counted])
            speed = np.mean([t['speed'] for t in counted])
            avg_fire = np.mean(fire[idx])
            avg_health = np.mean([t['health'] * tough[k] for k, t in zip(idx, counted)])
        else:
            span = speed = avg_fire = avg_health = 0.0
        out.write('averages %r %r %r %r\n' % (span, speed, avg_fire, avg_health))
        for i in range(n):
            out.write('type %d %r %r\n' % (i, fire[i], tough[i]))
        for i in range(n):
            for j in range(n):
                out.write('strength %d %d %r %r\n' % (i, j, table[i, j, 0], table[i, j, 1]))


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
