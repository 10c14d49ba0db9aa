"""Model fixture of the prop tests, written with the model tests' KRB
writer: "pole.krb", a one-box model of radius 4 whose root bone carries
two child bones, "wire_a" at (0, 5, 0) and "wire_b" at (0, 5, 4), where
wires hang; every bone knows the damage states "STND" to "HUR3" and the
fall-over states "DIR1" to "DIR8".

Usage: prop_fixtures.py <folder>
"""
import os
import sys

source = os.environ.get('ZAV_TEST_SOURCE_DIR', 'tests')
krb = {'__name__': 'krb_writer'}
exec(open(os.path.join(source, 'framework/krender/model/krb_writer.py')).read(), krb)
V = 17
STATES = ['STND', 'HUR1', 'HUR2', 'HUR3'] + ['DIR%d' % (i + 1) for i in range(8)]


def states(parent, offset=(0.0, 0.0, 0.0)):
    # A state's spline channels 0 to 2 place the bone on its parent.
    spline = krb['Spline'](1.0, [offset[0], offset[1], offset[2], 0.0, 0.0, 0.0])
    return [krb['state'](V, s, parent, spline) for s in STATES]


def pole():
    out = b'KRB' + bytes([V]) + krb['f32'](4.0) + krb['f32'](0) + krb['f32'](0) + krb['f32'](0) + krb['u32'](3)
    verts = [krb['box_vertex'](x, y, 0) for x, y in [(0, 0), (1, 0), (1, 1), (0, 1)]]
    rec = krb['mesh_record'](V, 0x49, verts, [0, 1, 2, 0, 2, 3], [(4, 0, 6, 0, 100.0)])
    mesh = krb['u32'](1) + krb['cstr']('PoleBox') + krb['u32'](len(rec)) + rec
    out += krb['bone'](V, 'root', -1, states(-1), mesh)
    out += krb['bone'](V, 'wire_a', -1, states(0, (0.0, 5.0, 0.0)))
    out += krb['bone'](V, 'wire_b', -1, states(0, (0.0, 5.0, 4.0)))
    out += krb['u32'](0) + krb['u32'](0) + krb['u32'](0)
    out += krb['u32'](0) + krb['u32'](0)
    body = krb['u32'](0)
    out += krb['u32'](len(body)) + body + krb['u32'](0)
    return out


def main(folder):
    with open(os.path.join(folder, 'pole.krb'), 'wb') as f:
        f.write(pole())


if __name__ == '__main__':
    main(sys.argv[1])
