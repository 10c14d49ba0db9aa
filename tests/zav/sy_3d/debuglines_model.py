#!/usr/bin/env python3
"""An independent model of the camera-facing debug lines and their batches.

Reads the JSON the debug-drawing test writes (the camera's forward vector,
the lines in the order they were drawn, where the ground line of another
surface went, and every batch of both queues as the front end left them) and
checks the batches against the rules:

- a line is a quad of its width around the segment, its side along
  cross(camera forward, to - from) normalised (none for a segment along the
  view or of no length); u, v (0,0) and (0,1) at the first point, (1,1) and
  (1,0) at the second; the first colour at the first point, the second at the
  second; the quad's two triangles (a, b, c), (a, c, d) and the quad again
  with the winding reversed;
- a request goes to the first batch of its queue that is empty or that has
  room (at most 4096 vertices, below 6144 indices) and the same surface, else
  to a new batch at the end.

Prints "OK" or the differences found."""
import json
import sys

import numpy as np

MAX_VERTICES = 4096
MAX_INDICES = 6144


def canonical(tri):
    """The triangle rotated to start at its smallest index, winding kept."""
    k = tri.index(min(tri))
    return tuple(tri[k:] + tri[:k])


def expected_quad(forward, line):
    a = np.array(line['from'], dtype=np.float64)
    b = np.array(line['to'], dtype=np.float64)
    side = np.cross(np.array(forward, dtype=np.float64), b - a)
    length = np.linalg.norm(side)
    side = side * (line['width'] * 0.5 / length) if length > 0 else np.zeros(3)
    return a, b, side


def check_line(batch, base, forward, line, bad, where):
    a, b, side = expected_quad(forward, line)
    verts = batch['vertices'][base:base + 4]
    pos = [np.array(v[0:3], dtype=np.float64) for v in verts]
    # Either sign of the side, the same for the whole quad.
    fits = False
    for sign in (1.0, -1.0):
        want = [a + sign * side, a - sign * side, b - sign * side, b + sign * side]
        if all(np.allclose(p, w, rtol=1e-6, atol=1e-4) for p, w in zip(pos, want)):
            fits = True
    if not fits:
        bad.append((where, 'positions', [list(p) for p in pos], list(a), list(b), list(side)))
    uvs = [tuple(v[4:6]) for v in verts]
    if uvs != [(0.0, 0.0), (0.0, 1.0), (1.0, 1.0), (1.0, 0.0)]:
        bad.append((where, 'uv', uvs))
    colours = [v[3] for v in verts]
    if colours != [line['color0'], line['color0'], line['color1'], line['color1']]:
        bad.append((where, 'colours', colours))


def check_indices(indices, base, bad, where):
    tris = [canonical([i - base for i in indices[k:k + 3]]) for k in range(0, 12, 3)]
    front = [canonical([0, 1, 2]), canonical([0, 2, 3])]
    # The back side: the same two triangles wound the other way, or the
    # quad taken backwards (d, c, b, a), which covers it as well.
    backs = ([canonical([2, 1, 0]), canonical([3, 2, 0])], [canonical([3, 2, 1]), canonical([3, 1, 0])])
    if not any(sorted(tris) == sorted(front + back) for back in backs):
        bad.append((where, 'triangles', tris))


def main(path):
    data = json.load(open(path))
    forward = data['forward']
    queues = {False: [], True: []}  # batches: dict(vertices, indices, default)
    placed = []  # (queue, batch index, base vertex, first index, line)
    for item in data['draws']:
        if item['kind'] == 'ground':
            request = (item['vertices'], item['indices'], False)
            on_top = False
        else:
            request = (4, 12, True)
            on_top = item['onTop']
        queue = queues[on_top]
        nv, ni, default = request
        slot = None
        for k, batch in enumerate(queue):
            empty = batch['nv'] == 0 and batch['ni'] == 0
            if empty or (batch['nv'] + nv <= MAX_VERTICES and batch['ni'] + ni < MAX_INDICES and
                         batch['default'] == default):
                slot = k
                break
        if slot is None:
            queue.append({'nv': 0, 'ni': 0, 'default': default})
            slot = len(queue) - 1
        batch = queue[slot]
        if item['kind'] == 'line':
            placed.append((on_top, slot, batch['nv'], batch['ni'], item))
        batch['nv'] += nv
        batch['ni'] += ni
        batch['default'] = default

    bad = []
    for on_top in (False, True):
        got = data['batches']['onTop' if on_top else 'depth']
        used = [b for b in got if b['numVertices'] or b['numIndices']]
        want = queues[on_top]
        if len(used) != len(want):
            bad.append(('batch count', on_top, len(used), len(want)))
            continue
        for k, (g, w) in enumerate(zip(used, want)):
            if (g['numVertices'], g['numIndices'], g['default']) != (w['nv'], w['ni'], w['default']):
                bad.append(('batch', on_top, k, (g['numVertices'], g['numIndices'], g['default']),
                            (w['nv'], w['ni'], w['default'])))
    if not bad:
        for on_top, slot, base, first, line in placed:
            batch = data['batches']['onTop' if on_top else 'depth'][slot]
            where = ('line', line['index'], on_top, slot)
            check_line(batch, base, forward, line, bad, where)
            check_indices(batch['indices'][first:first + 12], base, bad, where)
    print('OK' if not bad else 'BAD ' + repr(bad[:10]) + ' of %d' % len(bad))


if __name__ == '__main__':
    main(sys.argv[1])
