#!/usr/bin/env python3
"""Writes ".pe" particle definitions for the tests, line by line in the order
of the generic grammar: FLAGS, optional CLUSTERLIGHTINGBONE, FLIPVPROBABILITY,
NUMSUBPES, RADIUS, the optional FADEOUTTIME .. SHADEHARDNESS lines,
EMITORIGIN, TYPE, SURFACE, TEXTURE (TEXTURE2, TEXTURE3), the frame block when
TEXTUREANIMATED is set, DETAILTEX, TEXTUREROTATION, TOTALTIME, SPAWNTIME,
SPACE, VELX/VELY/VELZ, SIZE, ROTVEL, ADDALPHA, ALPHA, MATERIAL, the switches
and NUM_PHASES with its phase blocks. A key set to None leaves its line out.

    python3 pe_writer.py <folder>   writes the named cases of CASES there
"""
import os
import sys

BASE = {
    "FLAGS": "ENABLED",
    "RADIUS": "RADIUS 3 REMOVEDIST 100 POSTFX 0 WINDAFFECT 0 SPREAD 1",
    "EMITORIGIN": "POINT",
    "TYPE": "CAMERAFACING",
    "SURFACE": "surfaces/particles/smoke.sur",
    "TEXTURE": "smoke.tga",
    "FRAMES": None,            # (count, width, height, frame-time line) when animated
    "TEXTUREROTATION": "NONE",
    "TOTALTIME": "10",
    "SPAWNTIME": "0.1",
    "SPACE": "WORLD",
    "VELX": "0 0 0",
    "VELY": "1 1 0",
    "VELZ": "0 0 0",
    "SIZE": "0.5 0.5 0",
    "ALPHA": "255 255",
    "EXTRA": [],               # lines placed after ALPHA (MATERIAL, switches)
    "HEADER_EXTRA": [],        # optional lines placed after RADIUS
    "PHASES": [{"LENGTH": "1", "LENGTHMAX": None, "SPACE": "WORLD", "VELX": "0 0 ADD",
                "VELY": "0 0 ADD", "VELZ": "0 0 ADD", "SIZE": "0 0 ADD", "ALPHA": "255 255 SET"}],
    "NUM_PHASES": None,        # a count other than the number of phase blocks
}


def lines_of(case):
    d = dict(BASE)
    d.update(case)
    out = ["GENERIC"]
    if d["FLAGS"] is not None:
        out.append("FLAGS " + d["FLAGS"])
    for key in ("CLUSTERLIGHTINGBONE", "FLIPVPROBABILITY"):
        if d.get(key) is not None:
            out.append("%s %s" % (key, d[key]))
    if d.get("SUBPES"):
        out.append("NUMSUBPES %d" % len(d["SUBPES"]))
        out.extend(d["SUBPES"])
    out.append(d["RADIUS"])
    out.extend(d["HEADER_EXTRA"])
    out.append("EMITORIGIN " + d["EMITORIGIN"])
    out.append("TYPE " + d["TYPE"])
    out.append("SURFACE " + d["SURFACE"])
    out.append("TEXTURE " + d["TEXTURE"])
    if d["FRAMES"] is not None:
        count, width, height, timing = d["FRAMES"]
        out += ["NUMTEXTURES %d" % count, "PARTICLEWIDTH %d" % width, "PARTICLEHEIGHT %d" % height, timing]
    out.append("TEXTUREROTATION " + d["TEXTUREROTATION"])
    out.append("TOTALTIME " + d["TOTALTIME"])
    out.append("SPAWNTIME " + d["SPAWNTIME"])
    out.append("SPACE " + d["SPACE"])
    for key in ("VELX", "VELY", "VELZ", "SIZE"):
        out.append("%s %s" % (key, d[key]))
    out.append("ALPHA " + d["ALPHA"])
    out.extend(d["EXTRA"])
    phases = d["PHASES"]
    out.append("NUM_PHASES %d" % (len(phases) if d["NUM_PHASES"] is None else d["NUM_PHASES"]))
    for p in phases:
        out.append("LENGTH " + p["LENGTH"])
        if p.get("LENGTHMAX") is not None:
            out.append("LENGTHMAX " + p["LENGTHMAX"])
        out.append("SPACE " + p["SPACE"])
        for key in ("VELX", "VELY", "VELZ", "SIZE"):
            out.append("%s %s" % (key, p[key]))
        out.append("ALPHA " + p["ALPHA"])
    return out


def write(path, case):
    with open(path, "w", newline="") as f:
        for line in lines_of(case):
            f.write(line + "\r\n")


ANIMATED = {"FLAGS": "ENABLED TEXTUREANIMATED", "TEXTURE": "strip256x128.tga"}

CASES = {
    "fire": {},
    "noflags": {"FLAGS": None},
    "box": {"EMITORIGIN": "BOX 2 4 6"},
    "sphere": {"EMITORIGIN": "SPHERE 2 4 6"},
    "rectangle": {"EMITORIGIN": "RECTANGLE 2 4"},
    "spawnzero": {"SPAWNTIME": "0"},
    "bigring": {"SPAWNTIME": "0", "TOTALTIME": "1"},
    "frames8": dict(ANIMATED, FRAMES=(8, 64, 64, "ANIMTIME 0.1")),
    "frames9": dict(ANIMATED, FRAMES=(9, 64, 64, "ANIMTIME 0.1")),
    "frames65535": dict(ANIMATED, FRAMES=(65535, 64, 64, "ANIMTIME 0.1")),
    "framesnotexture": dict(ANIMATED, TEXTURE="missing_texture.tga", FRAMES=(4, 64, 64, "ANIMTIME 0.1")),
    "total2": {"TOTALTIME": "2", "SPAWNTIME": "0.1",
               "PHASES": [dict(BASE["PHASES"][0], LENGTH="1", LENGTHMAX="3")]},
    "removezero": {"RADIUS": "RADIUS 2 REMOVEDIST 0"},
    "alphatwo": {"ALPHA": "255 0"},
    "alphacolours": {"ALPHA": "200 100 10 20 30 0 40 50 60 0 1 0"},
    "phases65535": {"NUM_PHASES": 65535},
    "badorigin": {"EMITORIGIN": "CUBE 1 1 1"},
    "badtype": {"TYPE": "RIBBON"},
    "badphase": {"PHASES": [dict(BASE["PHASES"][0], VELX="0 0 SIDEWAYS")]},
    "sixpoint": {"SURFACE": "surfaces/particles/smoke_SIXPOINTLIGHT.sur"},
    "streak": {"TYPE": "STREAK"},
    "stretch": {"TYPE": "STRETCHSTREAK"},
    "options": {"HEADER_EXTRA": ["FADEOUTTIME 3 0.5", "FASTSTART 0", "THICKNESS 0.5"],
                "EXTRA": ["MATERIAL ANY_MATERIAL", "LOOPTEXTUREANIM 0", "TINTCOLOR 1"]},
    "radius5": {"RADIUS": "RADIUS 5 REMOVEDIST 100"},
    # Fixed-clock emitter cases: particles that stand still at full alpha.
    "still": {"VELY": "0 0 0", "PHASES": [dict(BASE["PHASES"][0], LENGTH="100")]},
    "alpha7": {"VELY": "0 0 0", "ALPHA": "7 7", "PHASES": [dict(BASE["PHASES"][0], ALPHA="7 7 SET")]},
    "alpha6": {"VELY": "0 0 0", "ALPHA": "6 6", "PHASES": [dict(BASE["PHASES"][0], ALPHA="6 6 SET")]},
    "sorted": {"FLAGS": "ENABLED SORT", "VELY": "0 0 0", "PHASES": [dict(BASE["PHASES"][0], LENGTH="100")]},
    # One particle, one phase of 2 s: from velocity (0, 1, 0) to (2, 0, 0)
    # and from size 0.5 to 1 (the Python model in the emitter test).
    "onephase": {"SPAWNTIME": "1", "EXTRA": ["FORCEONEPARTICLE 1"],
                 "PHASES": [dict(BASE["PHASES"][0], LENGTH="2", VELX="2 2 SET", VELY="0 0 SET", SIZE="1 1 SET")]},
    "sixpointstill": {"SURFACE": "surfaces/particles/smoke_SIXPOINTLIGHT.sur", "VELY": "0 0 0",
                      "PHASES": [dict(BASE["PHASES"][0], LENGTH="100")]},
}


if __name__ == "__main__":
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    names = sys.argv[2:] or list(CASES)
    for name in names:
        write(os.path.join(folder, name + ".pe"), CASES[name])
