"""Reference bone world matrices of the animated fixture, computed from the
curve, rotation and blend formulas, for a fixed clock of 1/8 s frames through
a blended state change, a state advance and a compound state change.
Prints one line per frame and bone: frame, bone, then rows 0-3 x columns 0-2.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import krb_writer as W  # noqa: E402


def eval_spline(sp, seconds):
    chans = sp.channels
    anim = sp.animated()
    out = [c if not isinstance(c, list) else 0.0 for c in chans]
    if not anim:
        return out
    times = list(sp.times)
    times[-1] = 1.0
    t = seconds / sp.length
    n = len(times)
    if t >= 1.0:
        if not sp.looping:
            for c in anim:
                out[c] = chans[c][-1]
            return out
        t = t - math.floor(t)
    if t < times[0]:
        for c in anim:
            out[c] = chans[c][0]
        return out
    k = 0
    while k + 2 < n and t >= times[k + 1]:
        k += 1
    t0, t1 = times[k], times[k + 1]
    s = (t - t0) / (t1 - t0)
    for c in anim:
        v = chans[c]
        if sp.span == 3:
            out[c] = v[k] + s * (v[k + 1] - v[k])
        elif sp.span == 0:  # TCB with tension, continuity and bias 0
            if k > 0:
                r = (t1 - t0) / (t1 - times[k - 1])
                tout = r * ((v[k] - v[k - 1]) + (v[k + 1] - v[k]))
            else:
                tout = v[k + 1] - v[k]
            if k + 2 < n:
                r = (t1 - t0) / (times[k + 2] - t0)
                tin = r * ((v[k + 2] - v[k + 1]) + (v[k + 1] - v[k]))
            else:
                tin = v[k + 1] - v[k]
            h2 = 3 * s * s - 2 * s ** 3
            h1 = 1 - h2
            h4 = s ** 3 - s * s
            h3 = h4 - s * s + s
            out[c] = h1 * v[k] + h2 * v[k + 1] + h3 * tout + h4 * tin
        else:
            raise ValueError(sp.span)
    return out


def hpb_matrix(v):
    ch, sh = math.cos(v[3]), math.sin(v[3])
    cp, sp = math.cos(v[4]), math.sin(v[4])
    cb, sb = math.cos(v[5]), math.sin(v[5])
    m = np.identity(4)
    m[0, :3] = [sp * sh * sb + cb * ch, cp * sb, sp * ch * sb - cb * sh]
    m[1, :3] = [sp * cb * sh - ch * sb, cp * cb, sp * cb * ch + sh * sb]
    m[2, :3] = [cp * sh, -sp, cp * ch]
    m[3, :3] = v[0:3]
    return m


def blend(sa, oa, sb, ob, start, dur, now):
    e = now - start
    f = min(max(e / dur, 0.0), 1.0)
    mto = hpb_matrix(eval_spline(sb, ob + e))
    if f >= 1.0:
        return mto, True
    mfrom = hpb_matrix(eval_spline(sa, oa + e))
    m = f * mto + (1 - f) * mfrom
    m[2, :3] = np.cross(m[0, :3], m[1, :3])
    m[0, :3] = np.cross(m[1, :3], m[2, :3])
    for r in range(3):
        m[r, :3] /= np.linalg.norm(m[r, :3])
    m[:3, 3] = 0
    m[3, 3] = 1
    return m, False


# Per bone: (from time, state, start time, blend or None) segments.
S = W.ANIM_SPLINES
TIMELINE = {
    'body': [(0.0, 'STND', 0.0, None),
             (1.0, 'JUMP', 1.0, ('STND', 1.0, 0.0, 0.5)),
             (2.125, 'STND', 2.125, ('JUMP', 1.125, 0.0, 0.5)),
             # The compound RUNA picks variant 1 (rUNA); the looping pair keeps
             # its phase: offset = frac(0.875) / 1.0 x 0.5.
             (3.0, 'rUNA', 3.0 - 0.4375, ('STND', 0.875, 0.4375, 0.25))],
    'head': [(0.0, 'STND', 0.0, None),
             (1.0, 'JUMP', 1.0, ('STND', 1.0, 0.0, 0.5)),
             (2.125, 'STND', 2.125, ('JUMP', 1.125, 0.0, 0.5))],
}
OBJECT = np.identity(4)
OBJECT[3, :3] = [10.0, 0.0, 5.0]


def local(name, now):
    seg = [s for s in TIMELINE[name] if s[0] <= now][-1]
    begin, st, start, bl = seg
    if bl is not None:
        src, oa, ob, dur = bl
        m, done = blend(S[(name, src)], oa, S[(name, st)], ob, begin, dur, now)
        if not done:
            return m
    return hpb_matrix(eval_spline(S[(name, st)], now - start))


for k in range(0, 41):
    now = k * 0.125
    body = local('body', now) @ OBJECT
    head = local('head', now) @ body
    for b, m in enumerate((body, head)):
        print(k, b, ' '.join('%.9f' % m[r, c] for r in range(4) for c in range(3)))
