# Writes a model for the overview tests: a red double-sided quad of the
# tests' model writer, 120 x 120 units round its origin, lying flat (vertex
# colour bytes B, G, R, A).
# Usage: overview_quad_model.py <test source folder> <out.krb> <mesh name>
import os
import sys

k = {}
exec(open(os.path.join(sys.argv[1], 'framework/krender/model/krb_writer.py')).read(), k)
f32, u32, cstr = k['f32'], k['u32'], k['cstr']
fmt = 0x1 | 0x8 | 0x10 | 0x40


def v(x, z):
    return f32(x) + f32(0) + f32(z) + f32(0) + f32(1) + f32(0) + bytes([0, 0, 255, 255]) + f32(0) + f32(0)


verts = [v(-60, -60), v(60, -60), v(60, 60), v(-60, 60)]
idx = [0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2]
rec = k['mesh_record'](17, fmt, verts, idx, [(4, 0, 12, 0, 10000.0)])
out = b'KRB' + bytes([17]) + f32(5.0) + f32(0) + f32(0) + f32(0) + u32(1)
mesh = u32(1) + cstr(sys.argv[3]) + u32(len(rec)) + rec
out += k['bone'](17, 'root', -1, [k['state'](17, 'STND', -1, k['constant_spline']())], mesh)
out += u32(0) * 5 + u32(4) + u32(0) + u32(0)
open(sys.argv[2], 'wb').write(out)
