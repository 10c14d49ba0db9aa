/*
 * Presses a road strip into a grid of 513 by 513 heights and checks the result, sample by sample,
 * against a Python model that computes it independently. The strip is built from a spline curve,
 * the flattening works on a copy of the map's heights, and that copy is written to disk before and
 * after. The model reads both dumps and the strip's vertices from the test's directory, so all
 * three files must be complete before Python starts. A second test feeds in a strip too short to
 * form a quad and expects the grid to stay as it was.
 */
#include "roadflatten.h"

#include "road_fixture.h"
#include "roadsplinecurve.h"
#include "roadstrip.h"

#include <algorithm>
#include <memory>

using namespace roadtest;

namespace
{
  // The model of the pressing and the side blend: shapely decides which
  // samples lie in each widened quad, numpy gives the heights; samples on a
  // quad's edge or on a blend line's end, and blends towards such a sample,
  // may fall either way and are not compared.
  const char* locFlattenModel = R"(import numpy as np
from shapely.geometry import Point, Polygon
N = 513
data = open('strip.txt').read().split('\n')
K, J = (float(v) for v in data[0].split())
verts = np.array([float(v) for v in data[1].split()]).reshape(-1, 3)
before = np.fromfile('before.raw', dtype='<u2').reshape(N, N).astype(np.int64)
after = np.fromfile('after.raw', dtype='<u2').reshape(N, N).astype(np.int64)
P = np.column_stack([verts[:, 0] / 3.0, verts[:, 2] / 3.0, verts[:, 1]])

def unit(v):
    n = np.hypot(v[0], v[1])
    return v / n if n * n > 1e-5 else np.zeros(2)

def quad(q, widen):
    p = P[2 * q:2 * q + 4]
    c0 = unit(p[1, :2] - p[0, :2]); c1 = unit(p[3, :2] - p[2, :2])
    w = p.copy()
    w[0, :2] -= widen * c0; w[1, :2] += widen * c0
    w[2, :2] -= widen * c1; w[3, :2] += widen * c1
    return p, w, c0, c1

def box(points):
    lo = np.clip(points.min(axis=0), 0, N - 1).astype(int)
    hi = np.clip(points.max(axis=0), 0, N - 1).astype(int)
    return [(x, z) for z in range(lo[1], hi[1] + 1) for x in range(lo[0], hi[0] + 1)]

def plane_height(tri, x, z):
    a = np.array([[tri[1][0] - tri[0][0], tri[2][0] - tri[0][0]], [tri[1][1] - tri[0][1], tri[2][1] - tri[0][1]]])
    u, v = np.linalg.solve(a, [x - tri[0][0], z - tri[0][1]])
    return tri[0][2] + u * (tri[1][2] - tri[0][2]) + v * (tri[2][2] - tri[0][2])

model = before.copy()
written = np.zeros((N, N), bool)
kind = np.zeros((N, N), int)
edge = np.zeros((N, N), bool)
quads = len(P) // 2 - 1
pressed = 0
for q in range(quads):
    p, w, c0, c1 = quad(q, 1.2)
    poly = Polygon([w[0, :2], w[1, :2], w[3, :2], w[2, :2]])
    for x, z in box(w[:, :2]):
        if written[z, x]:
            continue
        pt = Point(x, z)
        if poly.exterior.distance(pt) < 1e-3:
            edge[z, x] = True
        if not poly.contains(pt):
            continue
        t1 = Polygon([w[0, :2], w[1, :2], w[3, :2]])
        tri = [w[0], w[1], w[3]] if t1.buffer(1e-9).contains(pt) else [w[0], w[3], w[2]]
        model[z, x] = int(max(0.0, plane_height(tri, x, z) - 0.1) * 512.0)
        written[z, x] = True
        kind[z, x] = 1
        pressed += 1
blended = 0
for q in range(quads):
    p, w, c0, c1 = quad(q, 1.0)
    n1 = unit(np.array([p[1, 1] - p[3, 1], p[3, 0] - p[1, 0]]))
    n2 = unit(np.array([p[2, 1] - p[0, 1], p[0, 0] - p[2, 0]]))
    o1 = p[3, :2] + (1 + K) * c1
    o2 = p[2, :2] - (1 + J) * c1
    e = ((p[3, :2] - p[1, :2]) + (p[2, :2] - p[0, :2])) / 2
    m = unit(np.array([-e[1], e[0]]))
    centre = (w[2, :2] + w[3, :2]) / 2
    corners = np.vstack([w[:, :2], p[1, :2] + (1 + K) * c0, o1, p[0, :2] - (1 + J) * c0, o2])
    for x, z in box(corners):
        if written[z, x]:
            continue
        s = np.array([x, z], float)
        t1 = np.dot(s - o1, -n1); t2 = np.dot(s - o2, -n2)
        if min(abs(t1), abs(t1 - K), abs(t2), abs(t2 - J)) < 1e-3:
            edge[z, x] = True
        if 0 < t1 < K:
            t, L = t1, K
        elif 0 < t2 < J:
            t, L = t2, J
        else:
            continue
        c = np.dot(s - centre, m)
        fx, fz = (int(np.clip(v, 0, N - 1)) for v in s - c * m)
        edge[z, x] |= edge[fz, fx]
        model[z, x] = int((1 - t / L) * model[z, x] + (t / L) * model[fz, fx])
        written[z, x] = True
        kind[z, x] = 2
        blended += 1
diff = (np.abs(model - after) > 1) & ~edge
print('pressed', pressed > 200, 'blended', blended > 100, 'few edges', int(edge.sum()) * 20 < pressed + blended,
      'mismatches', int(diff.sum()))
for z, x in list(zip(*np.nonzero(diff)))[:6]:
    print('at', x, z, 'model', model[z, x], 'flattened', after[z, x], 'before', before[z, x], 'pressed', kind[z, x])
)";
}

// A curved road on a slope, pressed into the height map and blended beside
// it, beside the numpy and shapely model of the widened quads.
TEST(RoadFlatten, PressesAndBlendsAsTheModelOfTheWidenedQuads)
{
  TestMap locMap(4 * 512, 24);
  RoadDocuments locDocs;
  RoadSettings locSettings;
  locSettings.myWidth = 14.0f;
  // The model divides positions by 3 to get samples, so the control points run from sample (100,
  // 100) to (160, 150), far enough from the border that clamping to 0..512 does not shape the
  // result.
  std::unique_ptr<RoadSplineCurve> locCurve(RoadSplineCurve::Create(
    locDocs.RoadVelm({{300.0f, 300.0f}, {360.0f, 330.0f}, {400.0f, 420.0f}, {480.0f, 450.0f}}, locSettings)));
  RoadStrip locStrip;
  ASSERT_TRUE(BuildRoadStrip(*locCurve, 1.0f, 1.0f, true, true, locStrip));
  // A copy, so the map keeps its own heights. It holds 513 * 513 = 263169 samples in rows of 513,
  // each in steps of 1/512 of a height unit.
  std::vector<uint16_t> locHeights(locMap.Heights(), locMap.Heights() + 513 * 513);
  // The stream is a temporary that dies at the end of the statement, so the file is flushed and
  // closed before Python opens it. The model reads the raw values as little-endian 16-bit numbers.
  std::ofstream(locDocs.Dir().File("before.raw"), std::ios::binary)
    .write((const char*)locHeights.data(), (std::streamsize)(locHeights.size() * 2));
  // The widths are the model's K and J, counted in samples: 4 beyond the strip's odd vertices, 3
  // beyond the even ones. Being unequal, they reveal swapped sides. With K = 4, a sample 1 in from
  // the outer line keeps three quarters of its own height and takes one quarter from its foot on
  // the quad's centre line.
  const int locWritten = FlattenRoadStrip(locStrip, 4.0f, 3.0f, locHeights.data());
  // The bound is the sum of the model's two minimums, 200 pressed and 100 blended samples.
  EXPECT_GT(locWritten, 300);
  std::ofstream(locDocs.Dir().File("after.raw"), std::ios::binary)
    .write((const char*)locHeights.data(), (std::streamsize)(locHeights.size() * 2));
  std::ostringstream locOut;
  // Nine significant digits tell any two floats apart; the default six would shift positions
  // slightly and could move samples across a quad's edge.
  locOut.precision(9);
  // Must match the widths passed to FlattenRoadStrip, K first, as the model has no other source
  // for them.
  locOut << "4 3\n";
  // All vertices share the file's second line, in strip order: the model takes vertices 2q to 2q +
  // 3 as quad q, so n vertices give n / 2 - 1 quads.
  for (const RoadStripVertex& v : locStrip.myVertices)
    locOut << v.myPosition.x << " " << v.myPosition.y << " " << v.myPosition.z << " ";
  locOut << "\n";
  std::ofstream(locDocs.Dir().File("strip.txt")) << locOut.str();
  // One string carries every check. Heights may differ by 1 raw step, and the samples left out as
  // lying on an edge must stay below one in twenty of those written. On a mismatch, up to six
  // positions follow the first line and show up in the failure text.
  EXPECT_EQ(RunPython(locDocs.Dir(), locFlattenModel), "pressed True blended True few edges True mismatches 0\n");
}

// Strips too short to have two triangles write nothing; samples outside
// the road keep their height.
TEST(RoadFlatten, ShortStripsWriteNothing)
{
  TestMap locMap(10 * 512);
  RoadDocuments locDocs;
  // A single control point still gives a curve and a strip, so the build succeeds and it is
  // FlattenRoadStrip that has to write nothing.
  std::unique_ptr<RoadSplineCurve> locCurve(RoadSplineCurve::Create(locDocs.RoadVelm({{300.0f, 300.0f}})));
  RoadStrip locStrip;
  ASSERT_TRUE(BuildRoadStrip(*locCurve, 1.0f, 1.0f, true, true, locStrip));
  // 77 is far from the map's 10 * 512 = 5120, so a sample pressed to the road's height would stand
  // out.
  std::vector<uint16_t> locHeights(513 * 513, 77);
  EXPECT_EQ(FlattenRoadStrip(locStrip, 4.0f, 4.0f, locHeights.data()), 0);
  EXPECT_EQ(FlattenRoadStrip(locStrip, 4.0f, 4.0f, nullptr), 0);
  EXPECT_EQ(std::count(locHeights.begin(), locHeights.end(), 77), 513 * 513);
}
