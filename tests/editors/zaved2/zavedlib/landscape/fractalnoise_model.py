# An independent model of the seeded lattice noise: the run time's rand as a
# linear congruential generator, the permutation and gradients built from it,
# and noise values at the points given on the command line (2 dimensions).
import math
import sys

state = int(sys.argv[1]) & 0xFFFFFFFF


def rand():
    global state
    state = (state * 214013 + 2531011) & 0xFFFFFFFF
    return (state >> 16) & 0x7FFF


perm = list(range(256))
grads = []
for k in range(256):
    g = [min(rand() / 32767.0, 1.0) - 0.5 for _ in range(2)]
    length = math.sqrt(sum(c * c for c in g))
    grads.append([c / length for c in g] if length > 0 else g)
for k in range(255, 0, -1):
    b = min(int(rand() * 256.0 / 32767.0), 255)
    perm[k], perm[b] = perm[b], perm[k]


def lattice(i, o):
    index = 0
    for d in range(2):
        index = perm[(index + i[d]) & 255]
    return sum(grads[index][d] * o[d] for d in range(2))


def noise(p):
    k = [math.floor(c) for c in p]
    r = [p[d] - k[d] for d in range(2)]
    w = [(3 - 2 * c) * c * c for c in r]
    c00 = lattice([k[0], k[1]], [r[0], r[1]])
    c10 = lattice([k[0] + 1, k[1]], [r[0] - 1, r[1]])
    c01 = lattice([k[0], k[1] + 1], [r[0], r[1] - 1])
    c11 = lattice([k[0] + 1, k[1] + 1], [r[0] - 1, r[1] - 1])
    a = c00 + (c10 - c00) * w[0]
    b = c01 + (c11 - c01) * w[0]
    return max(-0.99999, min(0.99999, a + (b - a) * w[1]))


print(' '.join(str(v) for v in perm))
values = [float(v) for v in sys.argv[2:]]
print(' '.join(f'{noise(values[i:i + 2]):.7f}' for i in range(0, len(values), 2)))
