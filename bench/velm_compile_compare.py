#!/usr/bin/python3
"""Velm compile of generated documents, this tree against an older one, side by side.

Builds the compile driver (velm_compile_drive.cpp) a second time against the
sources of an older commit (unpacked under the temporary folder, built once
and kept), writes the documents, then runs both drivers alternately under
/usr/bin/time -v, several rounds, and prints the median compile time (reading
the text into a namespace, references resolved, then freeing it) and the
median peak memory above the driver's own start-up (the "none" run), also as
a multiple of the document's size.

    bench/velm_compile_compare.py --new build/release/bench/velm_compile_drive \
        [--baseline main] [--runs 5] [--sizes 10000 40000 160000]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def build_baseline(commit, jobs):
    sha = subprocess.check_output(["git", "-C", ROOT, "rev-parse", commit], text=True).strip()
    base = os.path.join(tempfile.gettempdir(), "velm_baseline_" + sha[:12])
    src = os.path.join(base, "src")
    build = os.path.join(base, "build")
    drive = os.path.join(build, "velm_compile_drive")
    if not os.path.isdir(src):
        os.makedirs(src)
        archive = subprocess.Popen(["git", "-C", ROOT, "archive", sha, "cmake", "platform", "framework"],
                                   stdout=subprocess.PIPE)
        subprocess.check_call(["tar", "-x", "-C", src], stdin=archive.stdout)
        if archive.wait() != 0:
            sys.exit("git archive failed")
    subprocess.check_call(["cmake", "-S", os.path.join(HERE, "velm_baseline"), "-B", build, "-G", "Ninja",
                           "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DZAV_ROOT=" + src, "-DZAV_DRIVE_DIR=" + HERE],
                          stdout=subprocess.DEVNULL)
    subprocess.check_call(["cmake", "--build", build, "--target", "velm_compile_drive", "-j", str(jobs)],
                          stdout=subprocess.DEVNULL)
    return drive, sha


def measure(drive, args):
    result = subprocess.run(["/usr/bin/time", "-v", drive] + args, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("%s %s failed:\n%s%s" % (drive, " ".join(args), result.stdout, result.stderr))
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr).group(1))
    values = dict(re.findall(r"^(\w+) ([\d.]+)$", result.stdout, re.M))
    return {k: float(v) for k, v in values.items()}, rss


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--new", required=True, help="this tree's velm_compile_drive")
    parser.add_argument("--baseline", default="main", help="commit of the older compiler")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", type=int, nargs="+", default=[10000, 40000, 160000])
    parser.add_argument("--folder", default=os.path.join(tempfile.gettempdir(), "velm_compile_compare"))
    parser.add_argument("--jobs", type=int, default=6)
    options = parser.parse_args()

    old, sha = build_baseline(options.baseline, options.jobs)
    drives = [("old", old), ("new", os.path.abspath(options.new))]
    documents = {}
    for size in options.sizes:
        name = subprocess.check_output([drives[1][1], "make", options.folder, str(size)], text=True).strip()
        documents[size] = (name, os.path.getsize(name))

    samples = {(which, size): [] for which, _ in drives for size in options.sizes}
    empty = {which: [] for which, _ in drives}
    for _ in range(options.runs):
        for which, drive in drives:
            empty[which].append(measure(drive, ["none"])[1])
        for size in options.sizes:
            for which, drive in drives:
                values, rss = measure(drive, ["compile", documents[size][0]])
                samples[(which, size)].append((values["compile_ms"], values["free_ms"], rss))

    print("baseline %s, %d runs each, medians; memory is peak RSS above the empty run" % (sha[:12], options.runs))
    print("%-8s %8s %5s %11s %9s %11s %8s %7s" % ("size", "text MB", "build", "compile ms", "free ms",
                                                  "total ms", "peak MB", "x text"))
    for size in options.sizes:
        text = documents[size][1]
        totals = {}
        for which, _ in drives:
            rows = samples[(which, size)]
            base = statistics.median(empty[which])
            compile_ms = statistics.median(r[0] for r in rows)
            free_ms = statistics.median(r[1] for r in rows)
            total = statistics.median(r[0] + r[1] for r in rows)
            peak = statistics.median(r[2] - base for r in rows) * 1024
            totals[which] = total
            print("%-8d %8.2f %5s %11.1f %9.1f %11.1f %8.1f %7.2f" % (size, text / 1e6, which, compile_ms, free_ms,
                                                                     total, peak / 1e6, peak / text))
        print("%-8d old/new time: %.2fx" % (size, totals["old"] / totals["new"]))


if __name__ == "__main__":
    main()
