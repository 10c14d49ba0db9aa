"""Model fixtures of the prop, fence and car-wreck tests, written with the
model tests' KRB writer: one-box models of radius 4 whose root bone carries
two child bones.

"fence.krb": the child bones "pivot" (where a fence turns) and "post" (the
bone that turns) at the model's origin; every bone knows the damage states
"STND" to "HUR3".
"pole.krb": the child bones "wire_a" at (0, 5, 0) and "wire_b" at (0, 5, 4),
where wires hang; every bone knows the damage states "STND" to "HUR3" and
the fall-over states "DIR1" to "DIR8".

Usage: prop_fixtures.py <folder>
"""
import os
import sys

source = os.environ.get('ZAV_TEST_SOURCE_DIR', 'tests')
krb = {'__name__': 'krb_writer'}
exec(open(os.path.join(source, 'framework/krender/model/krb_writer.py')).read(), krb)
V = 17
DAMAGE_STATES = ['STND', 'HUR1', 'HUR2', 'HUR3']
FALL_STATES = ['DIR%d' % (i + 1) for i in range(8)]


def states(names, parent, offset=(0.0, 0.0, 0.0)):
    # A state's spline channels 0 to 2 place the bone on its parent.
    spline = krb['Spline'](1.0, [offset[0], offset[1], offset[2], 0.0, 0.0, 0.0])
    return [krb['state'](V, s, parent, spline) for s in names]


def box_model(mesh_name, children, names):
    """The box mesh on the root bone; children: (name, offset) of the two child bones."""
    out = b'KRB' + bytes([V]) + krb['f32'](4.0) + krb['f32'](0) + krb['f32'](0) + krb['f32'](0) + krb['u32'](3)
    verts = [krb['box_vertex'](x, y, 0) for x, y in [(0, 0), (1, 0), (1, 1), (0, 1)]]
    rec = krb['mesh_record'](V, 0x49, verts, [0, 1, 2, 0, 2, 3], [(4, 0, 6, 0, 100.0)])
    mesh = krb['u32'](1) + krb['cstr'](mesh_name) + krb['u32'](len(rec)) + rec
    out += krb['bone'](V, 'root', -1, states(names, -1), mesh)
    for name, offset in children:
        out += krb['bone'](V, name, -1, states(names, 0, offset))
    out += krb['u32'](0) + krb['u32'](0) + krb['u32'](0)
    out += krb['u32'](0) + krb['u32'](0)
    body = krb['u32'](0)
    out += krb['u32'](len(body)) + body + krb['u32'](0)
    return out


def fence():
    return box_model('FenceBox', [('pivot', (0.0, 0.0, 0.0)), ('post', (0.0, 0.0, 0.0))], DAMAGE_STATES)


def pole():
    return box_model('PoleBox', [('wire_a', (0.0, 5.0, 0.0)), ('wire_b', (0.0, 5.0, 4.0))],
                     DAMAGE_STATES + FALL_STATES)


def main(folder):
    for name, make in [('fence.krb', fence), ('pole.krb', pole)]:
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(make())


if __name__ == '__main__':
    main(sys.argv[1])
