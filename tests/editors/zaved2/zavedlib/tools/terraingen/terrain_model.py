#!/usr/bin/env python3
"""An independent float32 model of two height-field generators (fault
formation and midpoint displacement) over the game-common random generator's
recurrence, written from the algorithms' description. It reads the starting
heights and the editor's result (16-bit little-endian raw, side x side),
runs the model and prints the largest difference in height units.

usage: terrain_model.py fault SIDE SEED IN OUT BLEND CLEAR ITER MIN MAX FILTER INTERVAL
       terrain_model.py midpoint SIDE SEED IN OUT BLEND CLEAR ROUGHNESS
"""
import sys

import numpy as np

F32 = np.float32
MASK = 0xFFFFFFFF


class Rng:
    """The additive lagged generator: 11 words from a xorshift of the seed,
    taps 0 and 7 walking down, each draw rotated left by 13."""

    def __init__(self, seed):
        x = seed & MASK or MASK
        self.w = []
        for _ in range(11):
            x ^= (x << 13) & MASK
            x ^= x >> 17
            x ^= (x << 5) & MASK
            self.w.append(x)
        self.p1, self.p2 = 0, 7
        self.words(9)

    def words(self, n):
        w, p1, p2 = self.w, self.p1, self.p2
        out = [0] * n
        for i in range(n):
            a = (w[p2] + w[p1]) & MASK
            a = ((a << 13) | (a >> 19)) & MASK
            w[p1] = a
            out[i] = a
            p1 = p1 - 1 if p1 else 10
            p2 = p2 - 1 if p2 else 10
        self.p1, self.p2 = p1, p2
        return out

    def floats(self, n):
        a = np.array(self.words(n), dtype=np.uint32)
        return (a >> 9).astype(F32) * F32(2.0 ** -23)

    def int(self):
        return int(self.floats(1)[0] * F32(32767.0))


def to_unit(h, clear):
    if clear:
        return np.zeros(h.shape, dtype=F32)
    return h.astype(F32) * (F32(1.0) / F32(65535.0))


def normalise(v):
    lo, hi = v.min(), v.max()
    assert lo < hi, "flat field"
    return (v - lo) / (hi - lo)


def blend(r, h, factor):
    b = F32(factor) * F32(0.01)
    new = np.clip(np.trunc(r * b * F32(65535.0)), 0, 65535)
    old = np.trunc(h.astype(F32) * (F32(1.0) - b))
    return np.clip(new + old, 0, 65535).astype(np.int64)


def smooth(v, k):
    k, keep = F32(k), F32(1.0) - F32(k)
    n = v.shape[0]
    for j in range(1, n):
        v[:, j] = k * v[:, j - 1] + keep * v[:, j]
    for j in range(n - 2, -1, -1):
        v[:, j] = k * v[:, j + 1] + keep * v[:, j]
    for i in range(1, n):
        v[i, :] = k * v[i - 1, :] + keep * v[i, :]
    for i in range(n - 2, -1, -1):
        v[i, :] = k * v[i + 1, :] + keep * v[i, :]


def fault(h, seed, factor, clear, iterations, lo, hi, strength, interval):
    n = h.shape[0]
    v = to_unit(h, clear)
    rng = Rng(seed)
    xs = np.arange(n, dtype=np.int64)[None, :]
    zs = np.arange(n, dtype=np.int64)[:, None]
    for i in range(iterations):
        d = hi - (hi - lo) * i // iterations
        x1, z1 = rng.int() % n, rng.int() % n
        x2, z2 = x1, z1
        while (x2, z2) == (x1, z1):
            x2, z2 = rng.int() % n, rng.int() % n
        v[(z2 - z1) * (xs - x1) - (x2 - x1) * (zs - z1) > 0] += F32(d)
        if interval and i % interval == 0:
            smooth(v, strength)
    return blend(normalise(v), h, factor)


def mean(a, b, c, d):
    return (a + b + c + d) * F32(0.25)


def loop_values(s, f):
    values = [0]
    while values[-1] + s < f:
        values.append(values[-1] + s)
    return values


def diamond(p, f, s, amp, rng):
    half = s // 2
    bs = loop_values(s, f)
    safe = np.array([b for b in bs if b + s < f and b + half < f], dtype=np.int64)
    tail = bs[len(safe):]
    for a in loop_values(s, f):
        noise = amp * rng.floats(len(bs)) - amp * F32(0.5)
        a2, ah = (a + s) % f, (a + half) % f
        if len(safe):
            m = mean(p[safe, a], p[safe + s, a], p[safe, a2], p[safe + s, a2])
            p[safe + half, ah] = m + noise[:len(safe)]
        for j, b in enumerate(tail):
            b2 = (b + s) % f
            m = mean(p[b, a], p[b2, a], p[b, a2], p[b2, a2])
            p[(b + half) % f, ah] = m + noise[len(safe) + j]


def square_scalar(p, f, s, a, b, n1, n2):
    half = s // 2
    right, down = (a + half) % f, (b + half) % f
    top = mean(p[b, a], p[b, (a + s) % f], p[(b + f - half) % f, right], p[down, right])
    p[b, right] = top + n1
    left = mean(p[b, a], p[(b + s) % f, a], p[down, (a + f - half) % f], p[down, right])
    p[down, a] = left + n2


def square(p, f, s, amp, rng):
    half = s // 2
    bs = loop_values(s, f)
    safe = np.array([b for b in bs if b + s < f and b + half < f], dtype=np.int64)
    tail = bs[len(safe):]
    for a in loop_values(s, f):
        noise = amp * rng.floats(2 * len(bs)) - amp * F32(0.5)
        n1, n2 = noise[0::2], noise[1::2]
        k = len(safe)
        right = (a + half) % f
        if k and half:
            top = mean(p[safe, a], p[safe, (a + s) % f], p[(safe + f - half) % f, right], p[safe + half, right])
            left = mean(p[safe, a], p[safe + s, a], p[safe + half, (a + f - half) % f], p[safe + half, right])
            p[safe, right] = top + n1[:k]
            p[safe + half, a] = left + n2[:k]
        elif k:
            c = p[:, a].copy()
            top = mean(c[safe], p[safe, (a + 1) % f], c[safe], c[safe]) + n1[:k]
            p[safe, a] = mean(top, c[safe + 1], top, top) + n2[:k]
        for j, b in enumerate(tail):
            square_scalar(p, f, s, a, b, n1[k + j], n2[k + j])


def midpoint(h, seed, factor, clear, roughness):
    n = h.shape[0]
    f = n - 1
    s = 1
    while s <= f:
        s <<= 1
    p = to_unit(h, clear)
    rng = Rng(seed)
    amp = F32(s // 2)
    decay = F32(np.power(F32(2.0), F32(-roughness)))
    while s > 0:
        diamond(p, f, s, amp, rng)
        square(p, f, s, amp, rng)
        amp = F32(amp * decay)
        s //= 2
    return blend(normalise(p), h, factor)


def main(argv):
    kind, side, seed = argv[1], int(argv[2]), int(argv[3])
    h = np.fromfile(argv[4], dtype="<u2").reshape(side, side)
    got = np.fromfile(argv[5], dtype="<u2").reshape(side, side).astype(np.int64)
    factor, clear = int(argv[6]), argv[7] == "1"
    if kind == "fault":
        want = fault(h, seed, factor, clear, int(argv[8]), int(argv[9]), int(argv[10]), float(argv[11]),
                     int(argv[12]))
    else:
        want = midpoint(h, seed, factor, clear, float(argv[8]))
    print("maxdiff %d" % int(np.abs(want - got).max()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
