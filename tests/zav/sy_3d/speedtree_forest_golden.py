#!/usr/bin/env python3
"""Writes the forest document fixture straight from the forest file layout:
every line ends in CR LF, the lines written with a trailing LF end in LF CR LF,
positions are "%f" with trailing "00" pairs cut one character at a time, an
empty text is "<empty>", an empty composite map is a pair of double quotes and
a value with a blank is quoted. Two tree types with three instances each; the
second type's instances are numbered after its master (a gap in "myPos%d").
The values are those a forest of trunk-only models gives back when it is
loaded and saved again: sizes equal to the models' heights, tree heights of
the trunks (0.85 of the size), no LOD overrides, masters of seed 0.

usage: speedtree_forest_golden.py out.velm
"""
import struct
import sys


def f32(v):
    """The value as the single-precision float the reader stores."""
    return struct.unpack("<f", struct.pack("<f", v))[0]


def pos(v):
    t = "%f" % f32(v)
    while t.endswith("00"):
        t = t[:-1]
    return t


def text(v):
    if v == "":
        return "<empty>"
    if " " in v or "\t" in v or v.startswith('"'):
        return '"%s"' % v
    return v


def as_is(v):
    if v == "" or " " in v or "\t" in v:
        return '"%s"' % v
    return v


def placement(lines, ind, p):
    x, y, z, shadows, heading, ground, seed = p
    lines += [ind + "myX " + pos(x), ind + "myY " + pos(y), ind + "myZ " + pos(z),
              ind + "myShadowValues %d" % shadows, ind + "myHeading %f" % f32(heading),
              ind + "myGroundColor %d" % ground, ind + "mySeed %u" % seed]


def tree_type(lines, t):
    lines += ["\t\t\tSpeedTree mySpeedTree%d" % t["index"], "\t\t\t{",
              "\t\t\t\tmyFilename " + as_is(t["file"]),
              "\t\t\t\tmyBranchTexture " + text(t["branch"]),
              "\t\t\t\tmySeed 1",
              "\t\t\t\tmySize %f" % f32(t["size"]), "\t\t\t\tmySizeVariance %f" % f32(t["variance"]),
              "\t\t\t\tmyLodNear %f" % f32(t["near"]), "\t\t\t\tmyLodFar %f" % f32(t["far"]),
              "\t\t\t\tmyBurnModel " + text(t["burn"]), "\t\t\t\tmyPushOverModel " + text(t["push"]),
              "\t\t\t\tmyExplodeModel " + text(t["explode"]),
              "\t\t\t\tmyBirdEffect", "\t\t\t\t{",
              "\t\t\t\t\tmyBirdFilename " + text(t["bird"][0]),
              "\t\t\t\t\tmyDistanceToUnit %f" % f32(t["bird"][1]),
              "\t\t\t\t\tmyOffsetPercOfTreeHeight %f" % f32(t["bird"][2]),
              "\t\t\t\t\tmyFadeTime %f" % f32(t["bird"][3]), "\t\t\t\t}",
              "\t\t\t\tmyRenderedShadowTexture " + text(t["shadow"])]
    for name, value in zip(["myBBSideTexture", "myBBSideTextureMulti", "myBBSideNormalmap",
                            "myBBSideNormalmapMulti", "myBBTopTexture", "myBBTopNormalmap"], t["bb"]):
        lines.append("\t\t\t\t%s %s" % (name, text(value)))
    lines.append("\t\t\t\tmyTreeHeight %f" % f32(t["height"]))
    if t["options"]:
        lines.append('\t\t\t\tmySpecialOptions "%s"' % t["options"])
    else:
        lines.append("\t\t\t\tmySpecialOptions <empty>")
    lines += ["\t\t\t\tmyPosition", "\t\t\t\t{"]
    placement(lines, "\t\t\t\t\t", t["position"])
    lines += ["\t\t\t\t}", "\t\t\t\tmyInstancePositions", "\t\t\t\t{"]
    for index, p in t["instances"]:
        lines += ["\t\t\t\t\tPos myPos%d" % index, "\t\t\t\t\t{"]
        placement(lines, "\t\t\t\t\t\t", p)
        lines.append("\t\t\t\t\t}")
    lines += ["\t\t\t\t}", "\t\t\t}\n"]


def main():
    types = [
        dict(index=0, file="speedtrees/oak/oak.spt", branch="speedtrees/oak/oakbark.tga", size=12.5,
             variance=0.1, near=0.0, far=0.0, burn="speedtrees/effects/burn.krb",
             push="speedtrees/effects/push.krb", explode="speedtrees/effects/explode.krb",
             bird=("speedtrees/effects/birds.krb", 20.0, 0.75, 12.0), shadow="",
             bb=["speedtrees/set/billboards/oak_bbside.dds", "speedtrees/set/billboards/oak_bbside_multi.dds",
                 "speedtrees/set/billboards/oak_bbside_n.dds", "speedtrees/set/billboards/oak_bbside_n_multi.dds",
                 "speedtrees/set/billboards/oak_bbtop.dds", "speedtrees/set/billboards/oak_bbtop_n.dds"],
             height=10.625, options="windfactor=0.5",
             position=(12.5, 3.0, 0.75, 0xFFFF, 0.0, 0x808080, 0),
             instances=[(1, (100.0, 4.0, 200.0, 0x80FF, 1.570796, 0x102030, 1234)),
                        (2, (12.345678, 3.5, -5.5, 0x4020, 3.141593, 0xFFFFFF, 32767)),
                        (3, (0.0, 0.0, 1536.0, 0, 0.5, 0, 1))]),
        dict(index=4, file="speedtrees/pine tree/pine.spt", branch="speedtrees/pine/pinebark.tga", size=3.0,
             variance=0.0, near=0.0, far=0.0, burn="", push="", explode="", bird=("", 20.0, 0.75, 12.0),
             shadow="treeshadows/treeshadow_pine.tga", bb=["", "", "", "", "", ""], height=2.55, options="",
             position=(-12356.679, 0.0, -12356.679, 0xFFFF, 0.0, 0xFFFFFF, 0),
             instances=[(5, (300.25, 10.125, 400.0, 0xFFFF, 6.0, 0xABCDEF, 2)),
                        (6, (301.0, 10.0, 401.0, 0x7F7F, 0.25, 0x010203, 3)),
                        (7, (302.0, 10.0, 402.0, 0xFF00, 0.0, 0xFEDCBA, 4))]),
    ]
    lines = ["INCLUDE velm/speedtree.velmtype", "\n", "\n", "SpeedTreeForestList mySpeedTreeForests", "{",
             "\tSpeedTreeForest SpeedTreeForest_Ingame_no0", "\t{",
             "\t\tmyPackedFiles " + text(""),
             "\t\tmyCompositeMap " + as_is(""),
             "\t\tmyCompositeNormalmap " + as_is("surfaces/dummy_normalmap_flat.tga"),
             "\t\tmyCompositeShadowmap " + text(""),
             "\t\tmyTreeStubKRB speedtrees/effect_models/Speedtree_Roots/Speedtree_Roots.krb",
             "\t\tmyTreeStubBurnedKRB speedtrees/effect_models/Speedtree_Roots/Speedtree_Roots_Burned.krb",
             "\t\tmySpeedTrees", "\t\t{"]
    for t in types:
        tree_type(lines, t)
    lines += ["\t\t}\n", "\t}", "}"]
    with open(sys.argv[1], "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("ascii"))


if __name__ == "__main__":
    main()
