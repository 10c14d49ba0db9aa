#!/usr/bin/env python3
"""Independent reader of navigation-mesh files (".p3f" walkable, ".p3b"
blocking), written from the file tables alone, with geometry checks through
shapely and an A* search over the polygon graph.

  navmesh_check.py check <walkable> <blocking> <x0> <z0> <x1> <z1>
      Reads both files and prints one JSON object: counts, areas and a list
      of problems (empty when the pair is sound). The playfield is given in
      world units.
  navmesh_check.py astar <walkable> <queries>
      Each query line is "start goal x z" (polygon numbers in file order and
      the goal point); prints per query the result code and the waypoints.
  navmesh_check.py circle <walkable> <radius> <x> <z>
      Prints one line "x z" per polygon (file order) whose centre, the mean
      of its outline points, lies within the radius of the point.

File layout (little-endian, no header): u32 edge count E, u32 polygon count
P, E edge records of six f32 (first point x z, second point x z, stored
direction x z), then P polygon records: u16 n, n u32 edge indices.
"""
import json
import math
import struct
import sys
import warnings

from shapely.geometry import MultiPolygon, Point, Polygon, box
from shapely.ops import unary_union
from shapely.strtree import STRtree
from shapely.validation import make_valid

warnings.filterwarnings("ignore")

# Coordinates are single-precision floats: points computed on a line lie up
# to a few units of the last place (about 1e-4 world units on a map) beside
# it. Flaws thinner than this are rounding, not faults.
TOLERANCE = 1e-3


class MeshError(Exception):
    pass


def f32(value):
    """The value rounded to single precision, as the mesh code keeps it."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def read_mesh(path):
    with open(path, "rb") as stream:
        data = stream.read()
    if len(data) < 8:
        raise MeshError("%s: %d bytes cannot hold the counts" % (path, len(data)))
    edge_count, polygon_count = struct.unpack_from("<II", data, 0)
    pos = 8
    if edge_count * 24 > len(data) - pos:
        raise MeshError("%s: %d edges do not fit" % (path, edge_count))
    edges = []
    for i in range(edge_count):
        x0, z0, x1, z1, dx, dz = struct.unpack_from("<6f", data, pos)
        pos += 24
        edges.append(((x0, z0), (x1, z1), (dx, dz)))
    polygons = []
    for i in range(polygon_count):
        if len(data) - pos < 2:
            raise MeshError("%s: the file ends in polygon %d" % (path, i))
        (n,) = struct.unpack_from("<H", data, pos)
        pos += 2
        if len(data) - pos < 4 * n:
            raise MeshError("%s: the file ends in polygon %d" % (path, i))
        indices = list(struct.unpack_from("<%dI" % n, data, pos))
        pos += 4 * n
        polygons.append(indices)
    if pos != len(data):
        raise MeshError("%s: %d bytes follow the last polygon" % (path, len(data) - pos))
    return edges, polygons


def outline(edges, indices):
    """The polygon's points in edge order, or None when the edges do not
    form one closed chain in the order they are stored."""
    n = len(indices)
    if n < 3:
        return None
    chain = [edges[i] for i in indices]
    first, second = chain[0][0], chain[0][1]
    # The second point of the first edge is the one the second edge touches.
    if second not in (chain[1][0], chain[1][1]):
        first, second = second, first
        if second not in (chain[1][0], chain[1][1]):
            return None
    points = [first, second]
    for edge in chain[1:]:
        a, b = edge[0], edge[1]
        if a == points[-1]:
            points.append(b)
        elif b == points[-1]:
            points.append(a)
        else:
            return None
    if points[-1] != points[0]:
        return None
    return points[:-1]


def areal_part(shape):
    """The area a polygon that crosses itself encloses: all its lobes, the
    lines and points of the repair dropped."""
    if shape.is_valid:
        return shape
    repaired = make_valid(shape)
    if isinstance(repaired, (Polygon, MultiPolygon)):
        return repaired
    parts = [g for g in getattr(repaired, "geoms", []) if isinstance(g, (Polygon, MultiPolygon))]
    return unary_union(parts) if parts else Polygon()


def centre(edges, indices):
    sx = 0.0
    sz = 0.0
    for i in indices:
        (x0, z0), (x1, z1), _ = edges[i]
        sx += x0 + x1
        sz += z0 + z1
    n = 2 * len(indices)
    return (f32(sx / n), f32(sz / n))


def check(walkable_path, blocking_path, playfield):
    problems = []
    report = {"problems": problems}
    meshes = {}
    for kind, path in (("walkable", walkable_path), ("blocking", blocking_path)):
        try:
            edges, polygons = read_mesh(path)
        except MeshError as error:
            problems.append(str(error))
            return report
        uses = [0] * len(edges)
        shapes = []
        for p, indices in enumerate(polygons):
            for i in indices:
                if i >= len(edges):
                    problems.append("%s polygon %d: edge index %d of %d" % (kind, p, i, len(edges)))
                    break
                uses[i] += 1
            else:
                if len(set(indices)) != len(indices):
                    problems.append("%s polygon %d names an edge twice" % (kind, p))
                points = outline(edges, indices)
                if points is None:
                    problems.append("%s polygon %d: its edges do not close" % (kind, p))
                    continue
                shape = Polygon(points)
                shapes.append((p, shape, indices))
        for i, count in enumerate(uses):
            if count > 2:
                problems.append("%s edge %d borders %d polygons" % (kind, i, count))
        meshes[kind] = (edges, polygons, shapes)
        report[kind] = {"edges": len(edges), "polygons": len(polygons),
                        "area": sum(s.area for _, s, _ in shapes)}

    walk_edges, walk_polygons, walk_shapes = meshes["walkable"]
    slivers = 0
    for p, shape, indices in walk_shapes:
        if not shape.is_valid:
            # A needle whose points lie on one line to within the rounding
            # may cross itself by that much; anything thicker is a fault.
            if areal_part(shape).buffer(-TOLERANCE).area > 0.0:
                problems.append("walkable polygon %d is not a simple polygon" % p)
            else:
                slivers += 1
            continue
        if shape.area <= 1e-9:
            problems.append("walkable polygon %d has no area (%g)" % (p, shape.area))
        # Convex: the outline never strays from its convex hull.
        hull_outline = shape.convex_hull.exterior
        depth = max(hull_outline.distance(Point(v)) for v in shape.exterior.coords)
        if depth > TOLERANCE:
            problems.append("walkable polygon %d is not convex (%g inside its hull)" % (p, depth))
    # Walkable polygons do not overlap one another (polygons that are not
    # simple were reported above and are measured by their valid part).
    geometries = [areal_part(shape) for _, shape, _ in walk_shapes]
    tree = STRtree(geometries)
    index_of = {id(g): k for k, g in enumerate(geometries)}
    overlap_total = 0.0
    for k, g in enumerate(geometries):
        for other in tree.query(g):
            j = index_of[id(other)]
            if j <= k:
                continue
            common = g.intersection(other)
            if common.area > 0.0 and common.buffer(-TOLERANCE).area > 0.0:
                problems.append("walkable polygons %d and %d overlap by %g"
                                % (walk_shapes[k][0], walk_shapes[j][0], common.area))
            overlap_total += common.area
    report["walkable"]["overlap"] = overlap_total
    report["walkable"]["slivers"] = slivers

    block_edges, block_polygons, block_shapes = meshes["blocking"]
    blocking = unary_union([areal_part(s) for _, s, _ in block_shapes]) if block_shapes else Polygon()
    walkable = unary_union(geometries) if geometries else Polygon()
    # No walkable centre lies inside a blocking polygon.
    for p, shape, indices in walk_shapes:
        c = centre(walk_edges, indices)
        if blocking.contains(Point(c)):
            problems.append("walkable polygon %d has its centre (%g, %g) inside the blocking mesh" % (p, c[0], c[1]))
    field = box(*playfield)
    # Gaps and overlaps may only be slivers thinner than the tolerance.
    uncovered = field.difference(unary_union([walkable, blocking]))
    report["uncovered"] = uncovered.area
    if uncovered.buffer(-TOLERANCE).area > 0.0:
        problems.append("walkable and blocking leave %g of the playfield uncovered" % uncovered.area)
    both = walkable.intersection(blocking)
    report["walkable_in_blocking"] = both.area
    if both.buffer(-TOLERANCE).area > 0.0:
        problems.append("walkable and blocking overlap by %g" % both.area)
    return report


def astar(walkable_path, queries_path):
    edges, polygons = read_mesh(walkable_path)
    sides = [[] for _ in edges]
    for p, indices in enumerate(polygons):
        for i in indices:
            sides[i].append(p)
    centres = [centre(edges, indices) for indices in polygons]

    def distance(a, b):
        dx = b[0] - a[0]
        dz = b[1] - a[1]
        return math.sqrt(dx * dx + dz * dz)

    def midpoint(i):
        (x0, z0), (x1, z1), _ = edges[i]
        return (f32(f32(x0 + x1) * 0.5), f32(f32(z0 + z1) * 0.5))

    out = []
    with open(queries_path) as stream:
        for line in stream:
            if not line.strip():
                continue
            start, goal, gx, gz = line.split()
            start, goal, goal_point = int(start), int(goal), (float(gx), float(gz))
            heuristic = lambda p: f32(distance(centres[p], goal_point))
            flags = {}
            parent = {}
            cost = {}
            flags[start] = 3
            open_list = []

            def insert(entry):
                low, high = 0, len(open_list) - 1
                while low <= high:
                    middle = (low + high + 1) // 2
                    if open_list[middle][2] >= entry[2]:
                        low = middle + 1
                    else:
                        high = middle - 1
                open_list.insert(low, entry)

            h0 = heuristic(start)
            insert((start, 0.0, h0))
            best, best_h = start, h0
            result = None
            reached = None
            while open_list:
                p, g, f = open_list.pop()
                if flags.get(p, 0) & 4:
                    continue
                if p == goal:
                    result, reached = 0, p
                    break
                flags[p] = flags.get(p, 0) | 4
                for i in polygons[p]:
                    others = [q for q in sides[i] if q != p]
                    if not others:
                        continue
                    n = others[0]
                    if flags.get(n, 0) & 4:
                        continue
                    g2 = f32(g + distance(centres[n], centres[p]))
                    h = heuristic(n)
                    f2 = f32(h + g2)
                    if (flags.get(n, 0) & 2) and f2 > cost[n]:
                        continue
                    flags[n] = flags.get(n, 0) | 2
                    cost[n] = f2
                    parent[n] = p
                    if h < best_h:
                        best, best_h = n, h
                    insert((n, g2, f2))
            if result is None:
                if flags.get(best, 0) & 1:
                    out.append({"result": 2, "waypoints": []})
                    continue
                result, reached = 1, best
            waypoints = []
            p = reached
            while not flags.get(p, 0) & 1:
                edge = next(i for i in polygons[p] if parent[p] in sides[i])
                waypoints.append(midpoint(edge))
                p = parent[p]
            waypoints.append(centres[p])
            out.append({"result": result, "waypoints": waypoints})
    return out


def main(arguments):
    if len(arguments) == 7 and arguments[0] == "check":
        playfield = tuple(float(v) for v in arguments[3:7])
        print(json.dumps(check(arguments[1], arguments[2], playfield)))
        return 0
    if len(arguments) == 5 and arguments[0] == "circle":
        edges, polygons = read_mesh(arguments[1])
        radius, x, z = (float(v) for v in arguments[2:5])
        for indices in polygons:
            cx, cz = centre(edges, indices)
            if (cx - x) ** 2 + (cz - z) ** 2 <= radius * radius:
                print("%.4f %.4f" % (cx, cz))
        return 0
    if len(arguments) == 3 and arguments[0] == "astar":
        print(json.dumps(astar(arguments[1], arguments[2])))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
