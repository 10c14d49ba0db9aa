#!/usr/bin/python3
"""Expected anchors and tug-of-war front-line ends of the command-point tests.

Three perimeter points on a horizontal front (axis x): each anchor is the
point moved by its radius towards its neighbour (unit vector in 3D), the ends
along the axis; the edge segments run to the playable area +/- 200, turned by
the tilt in the x-z plane and scaled by 1 / atan(|tilt|) when that is
positive. Prints the values the tests hold."""
import numpy as np

points = {"p2": (np.array([20.0, 0.0, 0.0]), 4.0),
          "p1": (np.array([50.0, 0.0, 10.0]), 5.0),
          "p3": (np.array([50.0, 3.0, 30.0]), 6.0)}
order = ["p2", "p1", "p3"]
axis = np.array([1.0, 0.0, 0.0])


def unit(v):
    return v / np.linalg.norm(v)


anchors = {}
for i, name in enumerate(order):
    pos, r = points[name]
    left = pos - r * axis if i == 0 else pos + r * unit(points[order[i - 1]][0] - pos)
    right = pos + r * axis if i == len(order) - 1 else pos + r * unit(points[order[i + 1]][0] - pos)
    anchors[name] = (left[[0, 2]], right[[0, 2]])
    print(name, "left %.6f %.6f" % tuple(anchors[name][0]), "right %.6f %.6f" % tuple(anchors[name][1]))

print("middle p1-p3 z %.6f" % ((anchors["p1"][1][1] + anchors["p3"][0][1]) / 2))
for tilt in (0.0, 0.5):
    arc = np.arctan(abs(tilt))
    scale = 1.0 / arc if arc > 0 else 1.0
    turn = np.array([[np.cos(tilt), -np.sin(tilt)], [np.sin(tilt), np.cos(tilt)]])
    def edge(anchor, coordinate):
        return anchor + scale * turn @ np.array([coordinate - anchor[0], 0.0])
    print("tilt %.1f first from %.6f %.6f" % ((tilt,) + tuple(edge(anchors["p2"][0], 0.0 - 200.0))),
          "last to %.6f %.6f" % tuple(edge(anchors["p3"][1], 1536.0 + 200.0)))

# One frame of colour: (146, 243, 252, 128) towards (0, 255, 0, 0), step 6 x 0.1 x 255.
current = np.array([146.0, 243.0, 252.0, 128.0])
print("colour", current + np.clip(np.array([0.0, 255.0, 0.0, 0.0]) - current, -153.0, 153.0))
# Blink: 0x80FF80 towards 0xCC0000 at f = 0.3 / 0.75.
blend = np.array([0x80, 0xFF, 0x80]) + (np.array([0xCC, 0x00, 0x00]) - np.array([0x80, 0xFF, 0x80])) * 0.4
print("blink 0x%02X%02X%02X" % tuple(int(v) for v in blend))
