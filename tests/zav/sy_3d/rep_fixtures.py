"""Model fixtures of the rep and factory tests, written with the model
tests' KRB writer: one-bone boxes of a given radius with the damage states,
optional data blocks (name, line) and an optional surface, and a road: a
grid of quads over the map on a given surface.

Usage: rep_fixtures.py <folder>
Writes unit.krb, prop.krb (with "WreckFx", "WreckFxV2", two "Slots" and a
"Positions" block), wreck.krb, slot.krb, addon.krb, large.krb, edge.krb
(radius 96), road.krb and road_zwrite.krb (on "surfaces/roads.sur"),
road_other.krb (another surface), road_empty.krb (no vertices) and the
surface file surfaces/roads.sur.
"""
import os
import sys

source = os.environ.get('ZAV_TEST_SOURCE_DIR', 'tests')
krb = {'__name__': 'krb_writer'}
exec(open(os.path.join(source, 'framework/krender/model/krb_writer.py')).read(), krb)
V = 17
STATES = ['STND', 'HUR0', 'HUR1', 'HUR2', 'HUR3', 'CLOS', 'OPEN']


def box(radius, blocks=(), states=STATES, surface='', verts=None, indices=None, name='Box'):
    out = b'KRB' + bytes([V]) + krb['f32'](radius) + krb['f32'](0) + krb['f32'](0) + krb['f32'](0) + krb['u32'](1)
    if verts is None:
        verts = [krb['box_vertex'](x, y, 0) for x, y in [(0, 0), (1, 0), (1, 1), (0, 1)]]
        indices = [0, 1, 2, 0, 2, 3]
    rec = krb['mesh_record'](V, 0x49, verts, indices, [(len(verts), 0, len(indices), 0, 100.0)], surface=surface)
    st = [krb['state'](V, s, -1, krb['constant_spline']()) for s in states]
    mesh = krb['u32'](1) + krb['cstr'](name) + krb['u32'](len(rec)) + rec
    out += krb['bone'](V, 'root', -1, st, mesh)
    out += krb['u32'](0) + krb['u32'](0) + krb['u32'](0)
    out += krb['u32'](0) + krb['u32'](0)
    body = krb['u32'](len(blocks))
    for block_name, data in blocks:
        body += krb['cstr'](block_name) + krb['u32'](len(data)) + data
    out += krb['u32'](len(body)) + body + krb['u32'](0)
    return out


def road(surface, cells=16, size=1536.0, name='Road'):
    step = size / cells
    verts, indices = [], []
    for r in range(cells):
        for c in range(cells):
            x0, z0 = c * step + 1, r * step + 1
            base = len(verts)
            for dx, dz in [(0, 0), (step - 2, 0), (step - 2, step - 2), (0, step - 2)]:
                verts.append(krb['f32'](x0 + dx) + krb['f32'](0.0) + krb['f32'](z0 + dz) + krb['f32'](0) +
                             krb['f32'](1) + krb['f32'](0) + krb['f32'](dx / step) + krb['f32'](dz / step))
            indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return box(1.0, surface=surface, verts=verts, indices=indices, name=name)


def split_fixture():
    """Four triangles for the splitter over a 2 x 2 grid of 100-unit cells:
    one in cell (0, 0) with corners in three cells, one inside (0, 0), one
    spanning the grid with every corner outside, one 200 units up."""
    points = [(10, 0, 10), (150, 0, 10), (10, 0, 150), (20, 0, 20), (30, 0, 20), (20, 0, 30),
              (-50, 0, -50), (400, 0, -50), (-50, 0, 400), (20, 200, 20), (30, 200, 20), (20, 200, 30)]
    verts = [krb['box_vertex'](x, y, z) for x, y, z in points]
    return box(1.0, verts=verts, indices=list(range(len(points))), name='Split')


def clip_fixture():
    """One quad for the clipping splitter, from (20, 5, 20) to (180, 5, 80):
    it crosses the wall x = 100 between cells (0, 0) and (1, 0) of a 2 x 2
    grid of 100-unit cells. Its UV is (x / 200, z / 200), so that any point
    of it carries a UV that follows from its position."""
    f = krb['f32']
    corners = [(20, 20), (180, 20), (180, 80), (20, 80)]
    verts = [f(x) + f(5) + f(z) + f(0) + f(1) + f(0) + f(x / 200.0) + f(z / 200.0) for x, z in corners]
    return box(1.0, verts=verts, indices=[0, 2, 1, 0, 3, 2], name='Clip')


def main(folder):
    os.makedirs(os.path.join(folder, 'surfaces'), exist_ok=True)
    # The road surfaces: the renderer's own plain surface under the road names.
    plain = open(os.path.join(source, '..', 'framework/krender/data/surfaces/system/systemnullsurface.sur'), 'rb').read()
    with open(os.path.join(folder, 'surfaces', 'roads.sur'), 'wb') as f:
        f.write(plain)
    with open(os.path.join(folder, 'surfaces', 'other.sur'), 'wb') as f:
        f.write(plain)
    files = {
        'unit.krb': box(3.0, name='UnitBox'),
        'wreck.krb': box(1.0, name='WreckBox'),
        'slot.krb': box(1.0, name='SlotBox'),
        'addon.krb': box(1.0, name='AddonBox'),
        'large.krb': box(200.0, name='LargeBox'),
        'edge.krb': box(96.0, name='EdgeBox'),
        'prop.krb': box(4.0, name='PropBox', blocks=[
            ('WreckFx', b'fire;wrecks;burning;1;0;0;0;0;0;1;1;1'),
            ('WreckFxV2', b'1;smoke;wrecks;burning;root;0;2;0;0;0;0;2;2;2'),
            ('Slots', b'0;door;slots;door;0;0;1;0;0;0;1;1;1'),
            ('Positions_A', b'2;0;0;0;0;0;1;1;1'),
            ('Slots2', b'0;hatch;slots;door;0;1;0;0;0;0;1;1;1'),
        ]),
        'road.krb': road('surfaces/roads.sur'),
        'road_zwrite.krb': road('SURFACES/Roads.sur', cells=2, name='RoadZ'),
        'road_other.krb': road('surfaces/other.sur', cells=1, name='RoadO'),
        'split.krb': split_fixture(),
        'clip.krb': clip_fixture(),
        'road_empty.krb': box(1.0, surface='surfaces/roads.sur', verts=[], indices=[], name='RoadE'),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
    # The shadows the types name: a cube for the whole model.
    import sdw_tool
    os.makedirs(os.path.join(folder, 'shadows'), exist_ok=True)
    v, n, t, e = sdw_tool.cube(2.0)
    for name in ('prop.sdw', 'unit.sdw'):
        with open(os.path.join(folder, 'shadows', name), 'wb') as f:
            f.write(sdw_tool.sdw(2, [sdw_tool.bone('', v, n, t, e)]))


if __name__ == '__main__':
    main(sys.argv[1])
