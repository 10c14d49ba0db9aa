"""Walks the IFF chunks of a FORM/LWO2 file on its own, without the program's
reader: the FORM's size, then per layer the points (PNTS) and the polygons
(POLS of type FACE, variable-length point indices).

  lwo_chunks.py FILE
      prints "layers L points P faces F triangles T" over all layers.
  lwo_chunks.py FILE HEIGHT C0 R0 N M CX CY CZ
      also checks the single layer against a terrain grid: vertex (c, r) is
      (3c - cx, h(c, r) / 512 - cy, 3r - cz) with h the expression HEIGHT of
      the map column c and row r (numpy arrays), rows outer; the triangles of
      each cell are
      (a, a + n, a + 1) and (a + 1, a + n, a + n + 1). Prints "grid ok" or the
      first mismatch.
"""
import struct
import sys

import numpy as np


def read_vx(data, pos):
    if data[pos] == 0xFF:
        return struct.unpack('>I', data[pos:pos + 4])[0] & 0xFFFFFF, pos + 4
    return struct.unpack('>H', data[pos:pos + 2])[0], pos + 2


def walk(path):
    data = open(path, 'rb').read()
    if data[:4] != b'FORM' or data[8:12] != b'LWO2':
        raise SystemExit('not a FORM/LWO2 file')
    size = struct.unpack('>I', data[4:8])[0]
    if size + 8 != len(data):
        raise SystemExit('FORM size %d for %d bytes' % (size, len(data)))
    layers = []
    pos = 12
    while pos < len(data):
        tag = data[pos:pos + 4]
        length = struct.unpack('>I', data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + length]
        if tag == b'LAYR':
            layers.append({'points': None, 'faces': []})
        elif tag == b'PNTS':
            layers[-1]['points'] = np.frombuffer(body, dtype='>f4').reshape(-1, 3).astype(np.float64)
        elif tag == b'POLS' and body[:4] == b'FACE':
            p = 4
            while p < len(body):
                count = struct.unpack('>H', body[p:p + 2])[0] & 0x3FF
                p += 2
                face = []
                for _ in range(count):
                    index, p = read_vx(body, p)
                    face.append(index)
                layers[-1]['faces'].append(face)
        pos += 8 + length + (length & 1)
    return layers


def main():
    layers = walk(sys.argv[1])
    points = sum(len(l['points']) for l in layers if l['points'] is not None)
    faces = sum(len(l['faces']) for l in layers)
    triangles = sum(1 for l in layers for f in l['faces'] if len(f) == 3)
    print('layers %d points %d faces %d triangles %d' % (len(layers), points, faces, triangles))
    if len(sys.argv) < 3:
        return
    expression = sys.argv[2]
    c0, r0, n, m = (int(v) for v in sys.argv[3:7])
    cx, cy, cz = (float(v) for v in sys.argv[7:10])
    if len(layers) != 1:
        print('grid: %d layers' % len(layers))
        return
    r, c = np.meshgrid(np.arange(r0, r0 + m), np.arange(c0, c0 + n), indexing='ij')
    h = eval(expression, {'np': np}, {'c': c, 'r': r}).astype(np.float64)
    want = np.stack([3.0 * c - cx, h / 512.0 - cy, 3.0 * r - cz], axis=-1).reshape(-1, 3)
    got = layers[0]['points']
    if got.shape != want.shape:
        print('grid: %s points, want %s' % (got.shape, want.shape))
        return
    worst = np.abs(got - want).max()
    if worst > 1e-3:
        print('grid: a vertex is off by %g' % worst)
        return
    want_faces = []
    for row in range(m - 1):
        for col in range(n - 1):
            a = row * n + col
            want_faces += [[a, a + n, a + 1], [a + 1, a + n, a + n + 1]]
    if layers[0]['faces'] != want_faces:
        print('grid: the triangles differ')
        return
    print('grid ok')


main()
