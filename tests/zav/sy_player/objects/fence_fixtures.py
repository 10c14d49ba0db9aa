"""Model fixture of the fence and car-wreck tests, written with the model
tests' KRB writer: "fence.krb", a one-box model whose root bone carries two
child bones at the model's origin, "pivot" (where a fence turns) and "post"
(the bone that turns); every bone knows the damage states "STND" to "HUR3".

Usage: fence_fixtures.py <folder>
"""
import os
import sys

source = os.environ.get('ZAV_TEST_SOURCE_DIR', 'tests')
krb = {'__name__': 'krb_writer'}
exec(open(os.path.join(source, 'framework/krender/model/krb_writer.py')).read(), krb)
V = 17
STATES = ['STND', 'HUR1', 'HUR2', 'HUR3']


def states(parent):
    spline = krb['Spline'](1.0, [0.0, 0.0, 0.0, 0.0, 0.0, 0.0])
    return [krb['state'](V, s, parent, spline) for s in STATES]


def fence():
    out = b'KRB' + bytes([V]) + krb['f32'](4.0) + krb['f32'](0) + krb['f32'](0) + krb['f32'](0) + krb['u32'](3)
    verts = [krb['box_vertex'](x, y, 0) for x, y in [(0, 0), (1, 0), (1, 1), (0, 1)]]
    rec = krb['mesh_record'](V, 0x49, verts, [0, 1, 2, 0, 2, 3], [(4, 0, 6, 0, 100.0)])
    mesh = krb['u32'](1) + krb['cstr']('FenceBox') + krb['u32'](len(rec)) + rec
    out += krb['bone'](V, 'root', -1, states(-1), mesh)
    out += krb['bone'](V, 'pivot', -1, states(0))
    out += krb['bone'](V, 'post', -1, states(0))
    out += krb['u32'](0) + krb['u32'](0) + krb['u32'](0)
    out += krb['u32'](0) + krb['u32'](0)
    body = krb['u32'](0)
    out += krb['u32'](len(body)) + body + krb['u32'](0)
    return out


def main(folder):
    with open(os.path.join(folder, 'fence.krb'), 'wb') as f:
        f.write(fence())


if __name__ == '__main__':
    main(sys.argv[1])
