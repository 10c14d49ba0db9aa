#!/usr/bin/env python3
"""Independent decoder of the standard shader's packed vertex buffers.

usage: decode_packed.py MODE SOURCE PACKED SOURCE_VERTEX_SIZE
The source vertices hold position, two weights, four bone index bytes, a
normal, a colour and two UV sets (in that order). MODE 1 is the 32-byte
layout, MODE 2 the 48-byte one. Exits 1 when a decoded value is further from
the source than one quantisation step.
"""
import sys

import numpy as np

mode = int(sys.argv[1])
src_raw = np.fromfile(sys.argv[2], dtype=np.uint8)
packed_raw = np.fromfile(sys.argv[3], dtype=np.uint8)
src_size = int(sys.argv[4])
count = len(src_raw) // src_size

src = np.zeros(count, dtype=np.dtype({
    'names': ['pos', 'w', 'bones', 'normal', 'color', 'uv0', 'uv1'],
    'formats': ['<3f4', '<2f4', '4u1', '<3f4', '<u4', '<2f4', '<2f4'],
    'offsets': [0, 12, 20, 24, 36, 40, 48], 'itemsize': src_size}))
src = np.frombuffer(src_raw.tobytes(), dtype=src.dtype)

if mode == 1:
    layout = np.dtype({'names': ['pos', 'w', 'bones', 'normal', 'uv0', 'uv1'],
                       'formats': ['<4i2', '<2f4', '<2i2', '4u1', '<2i2', '<2i2'],
                       'offsets': [0, 8, 16, 20, 24, 28], 'itemsize': 32})
else:
    layout = np.dtype({'names': ['pos', 'w', 'bones', 'normal', 'uv0', 'uv1'],
                       'formats': ['<3f4', '<4f4', '<4i2', '4u1', '<2i2', '<2i2'],
                       'offsets': [0, 12, 28, 36, 40, 44], 'itemsize': 48})
packed = np.frombuffer(packed_raw.tobytes(), dtype=layout)
assert len(packed) == count, (len(packed), count)

errors = []


def check(name, decoded, expected, step):
    worst = float(np.max(np.abs(decoded - expected)))
    if worst > step + 1e-6:
        errors.append('%s off by %g (step %g)' % (name, worst, step))


if mode == 1:
    scale = packed['pos'][:, 3:4].astype(np.float64)
    check('position', packed['pos'][:, :3] / scale, src['pos'], 1.0 / 200)
    stored = src['w'][:, :2].astype(np.float64)
    expected_w = stored / stored.sum(axis=1, keepdims=True)
    check('weights', packed['w'], expected_w, 1e-6)
    check('bones', packed['bones'], src['bones'][:, :2] * 3, 0)
else:
    check('position', packed['pos'], src['pos'], 0)
    w = np.concatenate([src['w'], 1 - src['w'].sum(axis=1, keepdims=True), np.zeros((count, 1))], axis=1)
    check('weights', packed['w'], w / w.sum(axis=1, keepdims=True), 1e-6)
    check('bones', packed['bones'], src['bones'] * 3, 0)

normal = packed['normal'][:, [2, 1, 0]] / 127.5 - 1.0
check('normal', normal, src['normal'], 1.0 / 127.5)
check('alpha', packed['normal'][:, 3], src['color'] >> 24, 0)
check('uv0', packed['uv0'] / 1024.0, src['uv0'], 1.0 / 1024)
check('uv1', packed['uv1'] / 1024.0, src['uv1'], 1.0 / 1024)

if errors:
    print('\n'.join(errors))
    sys.exit(1)
print('decoded %d vertices' % count)
