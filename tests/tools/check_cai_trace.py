#!/usr/bin/env python3
"""Checks the JSON-lines trace of a commander AI match.

The first line describes the match: {"match", "seed", "ticks", "platoons",
"area": [x0, z0, x1, z1]}. Then, per tick, one line per platoon
{"tick", "platoon", "mission", "type", "units"}, one line per order
{"tick", "order", "x", "z"} and one line per captured location
{"tick", "captured"}.

A trace passes when every tick 0 .. ticks-1 lists the stated number of
platoons, always the same ones; no mission id (-1 is none) is held by two
platoons in one tick; every order lies inside the playable area.

  check_cai_trace.py TRACE [SECOND]   check TRACE; with SECOND, also require
                                      the two files to be byte-identical
  check_cai_trace.py --run PROGRAM    run the commander AI test program's
                                      match twice, compare, check
  check_cai_trace.py --self-test      the checker against broken traces
"""

import json
import os
import subprocess
import sys
import tempfile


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
    except (ValueError, KeyError, TypeError) as e:
        return ["bad first line: %s" % e]
    per_tick = {}
    ids = None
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
            per_tick.setdefault(tick, []).append((int(rec["platoon"]), int(rec["mission"])))
        elif "order" in rec:
            x, z = float(rec["x"]), float(rec["z"])
            if not (x0 <= x <= x1 and z0 <= z <= z1):
                faults.append("line %d: order of unit %s at (%.2f, %.2f) outside the area"
                              % (n, rec["order"], x, z))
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
    with tempfile.TemporaryDirectory() as d:
        paths = []
        for i in range(2):
            path = os.path.join(d, "trace%d.jsonl" % i)
            env = dict(os.environ, ZAV_CAI_TRACE_OUT=path)
            r = subprocess.run([program, "--gtest_filter=SY_CAI_MatchTrace.*"], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if r.returncode != 0 or not os.path.exists(path):
                sys.stdout.write(r.stdout.decode("utf-8", "replace"))
                return ["run %d failed (exit %d)" % (i + 1, r.returncode)]
            paths.append(path)
        # The two runs byte for byte, as cmp compares them.
        if subprocess.run(["cmp", "-s", paths[0], paths[1]]).returncode != 0:
            return ["the two runs differ"]
        return check_files(paths)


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
