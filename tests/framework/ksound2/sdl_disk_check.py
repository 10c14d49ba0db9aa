#!/usr/bin/env python3
"""Checks the SDL disk driver's output of the pan test: 16-bit stereo at
44,100 Hz. The loud part must have the expected left and right RMS (the
sine's RMS times the curve volume times the constant-power pan law), and the
end must be silent once the sound went out of range.

usage: sdl_disk_check.py <raw file> <tone amplitude 0..1> <volume> <pan 0..1>
"""
import math
import sys

import numpy as np


def main():
    locPath, locAmplitude, locVolume, locPan = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
    locData = np.fromfile(locPath, dtype='<i2').astype(np.float64)
    locData = locData[: len(locData) // 2 * 2].reshape(-1, 2)
    locLoud = np.nonzero(np.abs(locData).max(axis=1) > 200)[0]
    if len(locLoud) < 44100 // 4:
        print("too little sound: %d frames" % len(locLoud))
        return 1
    # The middle of the loud stretch, away from its start and end.
    locStart, locEnd = locLoud[0], locLoud[-1]
    locLength = locEnd - locStart
    locPart = locData[locStart + locLength // 5: locEnd - locLength // 5]
    locRms = np.sqrt((locPart ** 2).mean(axis=0))
    locSine = locAmplitude * 32767.0 / math.sqrt(2.0)
    locExpected = [locSine * locVolume * math.cos(locPan * math.pi / 2), locSine * locVolume * math.sin(locPan * math.pi / 2)]
    print("rms left %.1f right %.1f expected %.1f %.1f" % (locRms[0], locRms[1], locExpected[0], locExpected[1]))
    for locChannel in range(2):
        if abs(locRms[locChannel] - locExpected[locChannel]) > 0.03 * locExpected[1] + 2.0:
            print("channel %d is off" % locChannel)
            return 1
    if not locRms[1] > locRms[0]:
        print("right is not above left")
        return 1
    locTail = locData[locEnd + 1:]
    if len(locTail) < 2000 or np.abs(locTail).max() > 0:
        print("no silent tail after the sound left its range (%d frames)" % len(locTail))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
