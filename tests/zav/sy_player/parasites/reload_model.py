#!/usr/bin/env python3
"""The reload display of a shooter: 1 once the reload has ended; otherwise the
display starts at the first frame that asks (when its start is still 0) and
the progress is min(1, 1 - (end - now) / (end - start)).
Usage: reload_model.py <reload end> <now>...; one progress a line."""
import sys


def progress_over(end, times):
    start = 0.0
    out = []
    for now in times:
        if end <= now:
            out.append(1.0)
            continue
        if start == 0.0:
            start = now
        out.append(min(1.0, 1.0 - (end - now) / (end - start)))
    return out


if __name__ == '__main__':
    end = float(sys.argv[1])
    for value in progress_over(end, [float(a) for a in sys.argv[2:]]):
        print('%.9f' % value)
