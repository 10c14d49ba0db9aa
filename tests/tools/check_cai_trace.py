#!/usr/bin/env python3
"""Checks the JSON-lines trace of a commander AI match.

The first line describes the match: {"match", "seed", "ticks", "platoons",
"area": [x0, z0, x1, z1]}. Then, per tick, one line per platoon
{"tick", "platoon", "mission", "type", "units"}, one line per order
{"tick", "order", "x", "z"} and one line per captured location
{"tick", "captured"}.

A platoon line may name the platoon's "state", its sub-state ("sub") and
the place its mission aims at ("at": [x, z]); an order line may name the
platoon whose unit it moves ("by"), and the first line the single-player
script's hold places ("holds": [{"platoon", "x", "z", "reach"}]). Attack
orders are {"tick", "attack", "target", "air", "can", "by"}: "air" is 1 for
an aircraft target, "can" 1 when the attacker has a weapon against the
target's kind. Shots at the ground {"tick", "fire", "x", "z", "by"} and
behaviour modes {"tick", "mode", "unit", "by"} may appear too.

A trace passes when every tick 0 .. ticks-1 lists the stated number of
platoons, always the same ones; no mission id (-1 is none) is held by two
platoons in one tick; every order lies inside the playable area; every
attack is made with a weapon against the target's kind; and, per state: a
platoon that holds the same mission as in the tick before is in the state
of its mission type (a new mission may still show the old state for its
first tick); the orders of a platoon with a hold place stay within its
reach of the place; an anti-air platoon at its target (sub-state 2) attacks
aircraft only; an air escort at its target circles its place at the radius
of 60 (its orders no farther from the place).

  check_cai_trace.py TRACE [SECOND]   check TRACE; with SECOND, also require
                                      the two files to be byte-identical
  check_cai_trace.py --run PROGRAM    run the commander AI test program's
                                      matches twice, compare, check each
  check_cai_trace.py --self-test      the checker against broken traces
"""

import json
import math
import os
import subprocess
import sys
import tempfile


# The state each mission type is carried out in (the platoon's state
# switch): capture, break, defend, healing, fire support, anti-air, backup,
# kill frenzy, hold area, the two single-player holds; an attack on an enemy
# group is an attack-area state, an air escort its own.
# The radius an air escort circles its place at (the support positions).
ESCORT_RADIUS = 60.0

STATE_OF_TYPE = {
    1: "attack_area",
    2: "capture_area",
    3: "break_area",
    4: "defend_area",
    7: "air_escort",
    8: "healing_support",
    9: "fire_support",
    10: "aa_support",
    11: "area_backup",
    12: "attack_area",
    13: "hold_area_wrapper",
    14: "hold_area_sp",
    15: "hold_area_sp",
}


def check(lines):
    """The faults found in the trace's lines (an empty list when none)."""
    faults = []
    if not lines:
        return ["empty trace"]
    try:
        head = json.loads(lines[0])
        ticks = int(head["ticks"])
        platoons = int(head["platoons"])
        x0, z0, x1, z1 = (float(v) for v in head["area"])
        holds = {int(h["platoon"]): (float(h["x"]), float(h["z"]), float(h["reach"]))
                 for h in head.get("holds", [])}
    except (ValueError, KeyError, TypeError) as e:
        return ["bad first line: %s" % e]
    per_tick = {}
    ids = None
    last_mission = {}
    # The latest platoon line of each platoon: (state, sub-state, place).
    current = {}
    for n, line in enumerate(lines[1:], start=2):
        try:
            rec = json.loads(line)
            tick = int(rec["tick"])
        except (ValueError, KeyError, TypeError) as e:
            faults.append("line %d: not a record (%s)" % (n, e))
            continue
        if not 0 <= tick < ticks:
            faults.append("line %d: tick %d outside 0..%d" % (n, tick, ticks - 1))
        if "platoon" in rec:
            platoon, mission = int(rec["platoon"]), int(rec["mission"])
            per_tick.setdefault(tick, []).append((platoon, mission))
            state = rec.get("state")
            wanted = STATE_OF_TYPE.get(int(rec.get("type", 0)))
            if (state is not None and mission != -1 and last_mission.get(platoon) == mission
                    and wanted is not None and state != wanted):
                faults.append("line %d: platoon %d holds mission %d of type %s in state %s, not %s"
                              % (n, platoon, mission, rec.get("type"), state, wanted))
            last_mission[platoon] = mission
            current[platoon] = (state, rec.get("sub"), rec.get("at") if mission != -1 else None)
        elif "attack" in rec:
            by = int(rec.get("by", -1))
            if int(rec.get("can", 1)) != 1:
                faults.append("line %d: unit %s attacks unit %s without a weapon against its kind"
                              % (n, rec["attack"], rec["target"]))
            state, sub, _ = current.get(by, (None, None, None))
            if state == "aa_support" and sub == 2 and int(rec.get("air", 1)) != 1:
                faults.append("line %d: anti-air platoon %d at its target attacks unit %s, not an aircraft"
                              % (n, by, rec["target"]))
        elif "order" in rec:
            x, z = float(rec["x"]), float(rec["z"])
            if not (x0 <= x <= x1 and z0 <= z <= z1):
                faults.append("line %d: order of unit %s at (%.2f, %.2f) outside the area"
                              % (n, rec["order"], x, z))
            state, sub, place = current.get(int(rec.get("by", -1)), (None, None, None))
            if state == "air_escort" and sub == 2 and place is not None:
                d = math.hypot(x - float(place[0]), z - float(place[1]))
                if d > ESCORT_RADIUS + 0.5:
                    faults.append("line %d: escort order of unit %s at (%.2f, %.2f) is %.2f from its place, beyond %.0f"
                                  % (n, rec["order"], x, z, d, ESCORT_RADIUS))
            hold = holds.get(int(rec.get("by", -1)))
            if hold is not None and math.hypot(x - hold[0], z - hold[1]) > hold[2]:
                faults.append("line %d: order of unit %s at (%.2f, %.2f) beyond the reach %.2f of its hold place"
                              % (n, rec["order"], x, z, hold[2]))
    for tick in range(ticks):
        rows = per_tick.get(tick, [])
        if len(rows) != platoons:
            faults.append("tick %d: %d platoons, %d stated" % (tick, len(rows), platoons))
        tick_ids = sorted(p for p, _ in rows)
        if len(set(tick_ids)) != len(tick_ids):
            faults.append("tick %d: a platoon listed twice" % tick)
        if ids is None:
            ids = tick_ids
        elif tick_ids != ids:
            faults.append("tick %d: platoons %s, first %s" % (tick, tick_ids, ids))
        held = {}
        for p, m in rows:
            if m == -1:
                continue
            if m in held:
                faults.append("tick %d: mission %d held by platoons %d and %d" % (tick, m, held[m], p))
            held[m] = p
    return faults


def check_files(paths):
    texts = []
    for p in paths:
        with open(p, "rb") as f:
            texts.append(f.read())
    faults = check(texts[0].decode("utf-8").splitlines())
    if len(texts) == 2 and texts[0] != texts[1]:
        faults.append("the two runs differ")
    return faults


def run(program):
    """Runs the matches twice: the small match's trace goes to
    ZAV_CAI_TRACE_OUT, the longer matches' traces into ZAV_CAI_TRACE_DIR."""
    with tempfile.TemporaryDirectory() as d:
        dirs = []
        for i in range(2):
            out = os.path.join(d, "run%d" % i)
            os.mkdir(out)
            env = dict(os.environ, ZAV_CAI_TRACE_OUT=os.path.join(out, "small.jsonl"), ZAV_CAI_TRACE_DIR=out)
            r = subprocess.run([program, "--gtest_filter=SY_CAI_MatchTrace.*"], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if r.returncode != 0 or not os.path.exists(os.path.join(out, "small.jsonl")):
                sys.stdout.write(r.stdout.decode("utf-8", "replace"))
                return ["run %d failed (exit %d)" % (i + 1, r.returncode)]
            dirs.append(out)
        names = sorted(os.listdir(dirs[0]))
        faults = []
        if names != sorted(os.listdir(dirs[1])):
            faults.append("the two runs wrote different traces")
        for name in names:
            paths = [os.path.join(x, name) for x in dirs]
            if not os.path.exists(paths[1]):
                continue
            # The two runs byte for byte, as cmp compares them.
            if subprocess.run(["cmp", "-s", paths[0], paths[1]]).returncode != 0:
                faults.append("%s: the two runs differ" % name)
            faults.extend("%s: %s" % (name, f) for f in check_files(paths))
            print("%s: %d lines" % (name, sum(1 for _ in open(paths[0], "rb"))))
        return faults


def self_test():
    head = '{"match":"t","seed":1,"ticks":2,"platoons":2,"area":[0,0,100,100]}'
    good = [head,
            '{"tick":0,"platoon":0,"mission":5,"type":2,"units":1}',
            '{"tick":0,"platoon":1,"mission":-1,"type":0,"units":1}',
            '{"tick":0,"order":3,"x":100.00,"z":0.00}',
            '{"tick":1,"platoon":0,"mission":-1,"type":0,"units":1}',
            '{"tick":1,"platoon":1,"mission":-1,"type":0,"units":1}']
    cases = [
        ("good", good, 0),
        ("mission held twice", good[:2] + ['{"tick":0,"platoon":1,"mission":5,"type":2,"units":1}'] + good[3:], 1),
        ("order off the area", good[:3] + ['{"tick":0,"order":3,"x":100.01,"z":50}'] + good[4:], 1),
        ("platoon missing", good[:5], 1),
        ("other platoon", good[:5] + ['{"tick":1,"platoon":7,"mission":-1,"type":0,"units":1}'], 1),
        ("not json", good + ["{tick"], 1),
        ("state of the mission", [head,
                                  '{"tick":0,"platoon":0,"mission":5,"type":14,"units":1,"state":"idle"}',
                                  '{"tick":0,"platoon":1,"mission":-1,"type":0,"units":1,"state":"idle"}',
                                  '{"tick":1,"platoon":0,"mission":5,"type":14,"units":1,"state":"hold_area_sp"}',
                                  '{"tick":1,"platoon":1,"mission":6,"type":2,"units":1,"state":"idle"}'], 0),
        ("order near the hold", [head[:-1] + ',"holds":[{"platoon":0,"x":50,"z":50,"reach":30}]}'] + good[1:3]
                                 + ['{"tick":0,"order":3,"x":70.00,"z":70.00,"by":0}'] + good[4:], 0),
        ("order beyond the hold", [head[:-1] + ',"holds":[{"platoon":0,"x":50,"z":50,"reach":20}]}'] + good[1:3]
                                   + ['{"tick":0,"order":3,"x":70.00,"z":70.00,"by":0}'] + good[4:], 1),
        ("attack without a weapon", good[:3] + ['{"tick":0,"attack":3,"target":9,"air":1,"can":0,"by":0}']
                                     + good[3:], 1),
        ("anti-air attacks aircraft", [head,
                                       '{"tick":0,"platoon":0,"mission":5,"type":10,"units":1,"state":"aa_support","sub":2}',
                                       good[2],
                                       '{"tick":0,"attack":3,"target":9,"air":1,"can":1,"by":0}'] + good[4:], 0),
        ("anti-air attacks the ground", [head,
                                         '{"tick":0,"platoon":0,"mission":5,"type":10,"units":1,"state":"aa_support","sub":2}',
                                         good[2],
                                         '{"tick":0,"attack":3,"target":9,"air":0,"can":1,"by":0}'] + good[4:], 1),
        ("anti-air on the way", [head,
                                 '{"tick":0,"platoon":0,"mission":5,"type":10,"units":1,"state":"aa_support","sub":1}',
                                 good[2],
                                 '{"tick":0,"attack":3,"target":9,"air":0,"can":1,"by":0}'] + good[4:], 0),
        ("escort circles", [head,
                            '{"tick":0,"platoon":0,"mission":5,"type":7,"units":1,"state":"air_escort","sub":2,"at":[50,30]}',
                            good[2],
                            '{"tick":0,"order":3,"x":50.00,"z":90.00,"by":0}'] + good[4:], 0),
        ("escort strays", [head,
                           '{"tick":0,"platoon":0,"mission":5,"type":7,"units":1,"state":"air_escort","sub":2,"at":[50,30]}',
                           good[2],
                           '{"tick":0,"order":3,"x":50.00,"z":91.00,"by":0}'] + good[4:], 1),
        ("wrong state held", [head,
                              '{"tick":0,"platoon":0,"mission":5,"type":2,"units":1,"state":"capture_area"}',
                              '{"tick":0,"platoon":1,"mission":-1,"type":0,"units":1,"state":"idle"}',
                              '{"tick":1,"platoon":0,"mission":5,"type":2,"units":1,"state":"idle"}',
                              '{"tick":1,"platoon":1,"mission":-1,"type":0,"units":1,"state":"idle"}'], 1),
    ]
    failed = 0
    for name, lines, want in cases:
        got = check(lines)
        if (len(got) > 0) != (want > 0):
            print("self-test %s: %s" % (name, got or "no fault found"))
            failed += 1
    return failed


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        n = self_test()
        print("self-test: %s" % ("passed" if n == 0 else "%d failed" % n))
        return 1 if n else 0
    if len(argv) == 3 and argv[1] == "--run":
        faults = run(argv[2])
    elif len(argv) in (2, 3):
        faults = check_files(argv[1:])
    else:
        sys.stderr.write(__doc__)
        return 2
    for f in faults:
        print(f)
    print("trace: %s" % ("ok" if not faults else "%d faults" % len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
