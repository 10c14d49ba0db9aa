"""Model fixture of the drop-zone marker tests: zone.krb, a one-bone box of
radius 5 with the states STND, FIR1 and WALK (in that order), written with
the rep tests' box writer.

Usage: zone_fixtures.py <folder>
"""
import importlib.util
import os
import sys

source = os.environ.get('ZAV_TEST_SOURCE_DIR', 'tests')
spec = importlib.util.spec_from_file_location('rep_fixtures', os.path.join(source, 'zav/sy_3d/rep_fixtures.py'))
rep = importlib.util.module_from_spec(spec)
spec.loader.exec_module(rep)

if __name__ == '__main__':
    with open(os.path.join(sys.argv[1], 'zone.krb'), 'wb') as f:
        f.write(rep.box(5.0, states=['STND', 'FIR1', 'WALK'], name='ZoneBox'))
