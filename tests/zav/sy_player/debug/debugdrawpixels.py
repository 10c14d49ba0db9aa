"""The check of the client's debug overlays drawn on the OpenGL device,
apart from the C++ code under test. Every expected place and colour is
worked out here from the drawers' rules and the case's input.

  debugdrawpixels.py colormap <map.tga> <width> <height>
      writes the colour map: pixel (x, y) = (37x, 53y, 29(x + y)) mod 256,
      opaque.
  debugdrawpixels.py white <path.tga>
      writes a 4 x 4 white 32-bit TGA (the built-in surfaces' texture).
  debugdrawpixels.py aimap|outline|navpaths|sound|menu|log <case.json> <picture.ppm> <out.png>
      keeps the picture as <out.png> and probes that PNG. case.json holds the
      view and projection matrices the renderer used (row vectors) and the
      case's input. A probe is the pixel where numpy projects a point and its
      eight neighbours (one pixel either way): all of them must show the
      expected colour (within 3 per component).
"""
import json
import struct
import sys

import numpy as np
from PIL import Image

TOLERANCE = 3
BLACK = (0, 0, 0)


def color_of(x, y):
    return ((37 * x) & 255, (53 * y) & 255, (29 * (x + y)) & 255)


def write_colormap(path, w, h):
    im = Image.new('RGBA', (w, h))
    im.putdata([color_of(x, y) + (255,) for y in range(h) for x in range(w)])
    im.save(path)


class Picture:
    def __init__(self, case, ppm, png):
        Image.open(ppm).convert('RGB').save(png)
        self.img = np.asarray(Image.open(png).convert('RGB')).astype(int)
        self.h, self.w = self.img.shape[0], self.img.shape[1]
        if 'view' in case:
            self.view = np.array(case['view'], dtype=np.float64).reshape(4, 4)
            self.proj = np.array(case['projection'], dtype=np.float64).reshape(4, 4)
        self.failures = []
        self.probes = 0

    def project(self, x, y, z):
        clip = np.array([x, y, z, 1.0]) @ self.view @ self.proj
        ndc = clip[:3] / clip[3]
        return (ndc[0] + 1) * 0.5 * self.w, (1 - ndc[1]) * 0.5 * self.h

    def probe(self, point, want, what):
        px, py = self.project(*point)
        xi, yi = int(px), int(py)
        if not (1 <= xi < self.w - 1 and 1 <= yi < self.h - 1):
            self.failures.append('%s: (%g, %g, %g) projects outside the picture' % ((what,) + tuple(point)))
            return
        self.probes += 1
        block = self.img[yi - 1:yi + 2, xi - 1:xi + 2].reshape(-1, 3)
        bad = np.abs(block - np.array(want)).max(axis=1) > TOLERANCE
        if bad.any():
            self.failures.append('%s at pixel (%d, %d): want %s, found %s' %
                                 (what, xi, yi, list(want), block[bad][0].tolist()))

    def finish(self, summary):
        print('%s; %d probes' % (summary, self.probes))
        if self.failures:
            print('\n'.join(self.failures[:25]))
            if len(self.failures) > 25:
                print('... %d failures in all' % len(self.failures))
            sys.exit(1)


def check_aimap(case, pic):
    colors = np.asarray(Image.open(case['map']).convert('RGB')).astype(int)
    x, _, z = case['position']
    column, row = int(x * np.float32(0.33333334)), int(z * np.float32(0.33333334))
    c0, r0 = column - 16, row - 16
    # The 32 x 32 cells from (c0, r0), 1 above the flat ground, in the colour
    # map's own colours; the ring of cells around them stays clear.
    for r in range(r0 - 1, r0 + 33):
        for c in range(c0 - 1, c0 + 33):
            inside = r0 <= r < r0 + 32 and c0 <= c < c0 + 32
            want = tuple(colors[r, c]) if inside else BLACK
            pic.probe((3 * c + 1.5, 1.0, 3 * r + 1.5), want, 'cell %d %d' % (c, r))
    pic.finish('cell (%d, %d), colours of columns %d-%d, rows %d-%d' % (column, row, c0, c0 + 31, r0, r0 + 31))


def check_outline(case, pic):
    side = case['side']
    forest = np.zeros((512, 512), dtype=int)
    forest[:side, :side] = np.array(case['forest']).reshape(side, side)
    wood = forest >= 65
    edges = []
    for i in range(1, 511):
        for j in range(1, 511):
            if wood[j, i] != wood[j, i - 1]:
                edges.append(((3 * i - 1.5, 3 * j - 1.5), (3 * i - 1.5, 3 * j + 1.5)))
            if wood[j, i] != wood[j - 1, i]:
                edges.append(((3 * i - 1.5, 3 * j - 1.5), (3 * i + 1.5, 3 * j - 1.5)))
    red = (255, 0, 0)
    for (a, b) in edges:
        for t in (0.25, 0.5, 0.75):
            pic.probe((a[0] + (b[0] - a[0]) * t, 0.0, a[1] + (b[1] - a[1]) * t), red,
                      'edge %s-%s' % (a, b))
    # Every cell's centre, forest or open, lies 1.5 from its edges: clear.
    for j in range(side):
        for i in range(side):
            pic.probe((3 * i, 0.0, 3 * j), BLACK, 'centre of cell %d %d' % (i, j))
    pic.finish('%d outline edges' % len(edges))


def check_navpaths(case, pic):
    # The lines carry alpha 128 for the line surface of a world; the front
    # end here has no world, so its debug batches are drawn opaque.
    for e in case['edges']:
        s, t = np.array(e['from'], dtype=float), np.array(e['to'], dtype=float)
        if e['blocking']:
            rgb, width = ((255, 0, 0) if e['cut'] else (200, 0, 0)), 0.15
        elif e['triangles'] == 2:
            rgb, width = ((255, 255, 255) if e['cut'] else (200, 200, 200)), 0.5
        else:
            rgb, width = ((0, 255, 0) if e['triangles'] == 1 else (0, 0, 255)), 0.3
        want = rgb
        a, b = s + (t - s) * 0.02, t - (t - s) * 0.02
        what = 'edge %s-%s' % (e['from'], e['to'])
        for f in (0.1, 0.5, 0.9):
            p = a + (b - a) * f
            pic.probe((p[0], 5.0, p[1]), want, what)
        # The ends are pulled in by 2 %: 1 % in from either end is clear.
        for p in (s + (t - s) * 0.01, t - (t - s) * 0.01):
            pic.probe((p[0], 5.0, p[1]), BLACK, what + ' (shrunk end)')
        # Across the middle the line is as wide as its kind says (these
        # edges run along x, so across is the picture's column).
        m = (a + b) / 2
        mx, my = pic.project(m[0], 5.0, m[1])
        _, top = pic.project(m[0], 5.0, m[1] + width / 2)
        _, bottom = pic.project(m[0], 5.0, m[1] - width / 2)
        column = pic.img[:, int(mx)]
        lit = [y for y in range(int(my) - 40, int(my) + 41)
               if 0 <= y < pic.h and np.abs(column[y] - np.array(want)).max() <= TOLERANCE]
        span = (max(lit) - min(lit) + 1) if lit else 0
        if abs(span - (bottom - top)) > 2:
            pic.failures.append('%s: %d pixels wide, %.1f wanted' % (what, span, bottom - top))
        # Half-way to the next edge nothing is drawn.
        pic.probe((m[0], 5.0, m[1] + 0.75), BLACK, what + ' (beside)')
    pic.finish('%d edges' % len(case['edges']))


def check_sound(case, pic):
    w, h = pic.w, pic.h
    clear = case['clear']
    # The panels: a white frame of one pixel, filled with black at alpha
    # 0x50 over the clear grey.
    fill = int(round(clear * (1 - 0x50 / 255)))
    panels = [(0.1, 0.05, 0.45, 0.975), (0.6, 0.05, 0.95, 0.975)]

    def at(x, y, want, what):
        xi, yi = int(x), int(y)
        block = pic.img[yi - 1:yi + 2, xi - 1:xi + 2].reshape(-1, 3)
        pic.probes += 1
        bad = np.abs(block - np.array(want)).max(axis=1) > TOLERANCE
        if bad.any():
            pic.failures.append('%s at pixel (%d, %d): want %s, found %s' % (what, xi, yi, list(want),
                                                                             block[bad][0].tolist()))

    def frame(x, y, vertical, what):
        # A white pixel within one pixel of the frame's place; none 3 away.
        xi, yi = int(round(x)), int(round(y))
        near = [pic.img[yi + (0 if vertical else d), xi + (d if vertical else 0)] for d in (-1, 0, 1)]
        pic.probes += 1
        if not any(np.abs(p - 255).max() <= TOLERANCE for p in near):
            pic.failures.append('%s: no white frame pixel about (%d, %d): %s' % (what, xi, yi,
                                                                                [p.tolist() for p in near]))
        for d in (-3, 3):
            p = pic.img[yi + (0 if vertical else d), xi + (d if vertical else 0)]
            if np.abs(p - 255).max() <= TOLERANCE:
                pic.failures.append('%s: white 3 pixels off the frame at %+d' % (what, d))

    for k, (l, t, r, b) in enumerate(panels):
        name = 'panel %d' % k
        at((l + r) / 2 * w, 0.9 * h, (fill,) * 3, name + ' fill')
        frame(l * w, 0.9 * h, True, name + ' left')
        frame(r * w, 0.9 * h, True, name + ' right')
        frame((l + r) / 2 * w, b * h, False, name + ' bottom')
    for (x, y) in ((0.05, 0.5), (0.5, 0.5), (0.975, 0.5), (0.5, 0.99)):
        at(x * w, y * h, (clear,) * 3, 'outside the panels')

    yellow, green, red = (255, 255, 0), (0, 255, 0), (255, 0, 0)
    # Lines 0.02 apart from the panels' top left: the 3D totals, then (after
    # a free line) the budget groups; the 2D total, a free line, then the
    # 2D files indented by 0.025.
    lines = [(0.1, 0.05 + 0.02 * i, c) for i, c in enumerate((yellow, yellow, green, red))]
    lines.append((0.6, 0.05, green))
    lines += [(0.625, 0.05 + 0.02 * (2 + i), yellow) for i in range(case['files2d'])]
    assert case['groups'] == 0
    step = 0.02 * h
    for (x, y, c) in lines:
        x0, y0 = x * w, y * h
        # The band of the line's own panel (the other panel has lines at the
        # same heights), from a little left of the panel.
        left, right = [(p[0] * w - 10, p[2] * w) for p in panels if p[0] <= x < p[2]][0]
        band = np.full_like(pic.img[int(y0) + 1:int(y0 + step) - 1], fill)
        band[:, int(left):int(right)] = pic.img[int(y0) + 1:int(y0 + step) - 1, int(left):int(right)]
        hits = np.nonzero((np.abs(band - np.array(c)) <= TOLERANCE).all(axis=2))
        what = 'line at (%.3f, %.3f) in %s' % (x, y, list(c))
        pic.probes += 1
        if len(hits[1]) < 5:
            pic.failures.append('%s: %d pixels of its colour' % (what, len(hits[1])))
            continue
        # The text starts at its place: the first column that stands out of
        # the panel (antialiased edges too, the faint shadow and the grey outside not).
        # The panels' frames are left out: the unindented lines start on them.
        ink = np.nonzero((np.abs(band - fill) > 60).any(axis=2))[1]
        ink = np.array([i for i in ink if all(abs(i - p[0] * w) > 1.5 for p in panels)])
        if ink.min() < x0 - 1 or ink.min() > x0 + 3:
            pic.failures.append('%s: text starts at column %d, not %.1f' % (what, ink.min(), x0))
        # Nothing of the colour in the band's row just above the line.
        above = pic.img[int(y0) - 2, int(x0):int(x0) + 300]
        if (np.abs(above - np.array(c)) <= TOLERANCE).all(axis=1).any() and (x, y) == (lines[0][0], lines[0][1]):
            pic.failures.append('%s: its colour above the first line' % what)
    pic.finish('%d lines, fill %d' % (len(lines), fill))


def line_height(path, ppem):
    """A line of the font at ppem pixels: the taller of its bounding box
    (head) and its ascender to descender plus line gap (hhea), rounded up."""
    data = open(path, 'rb').read()
    tables = {}
    for i in range(struct.unpack('>H', data[4:6])[0]):
        tag, _, offset, _ = struct.unpack('>4sIII', data[12 + 16 * i:28 + 16 * i])
        tables[tag] = offset
    head, hhea = tables[b'head'], tables[b'hhea']
    units = struct.unpack('>H', data[head + 18:head + 20])[0]
    _, y_min, _, y_max = struct.unpack('>hhhh', data[head + 36:head + 44])
    ascender, descender, gap = struct.unpack('>hhh', data[hhea + 4:hhea + 10])
    return max(-(-(y_max - y_min) * ppem // units), -(-(ascender - descender + gap) * ppem // units))


# The menu's entries shown while every group is closed: (number, text, has
# children). The top-level entries and the entries of the two toggle-all
# groups, in number order.
MENU_SHOWN = [(0, '=Effects=', False), (1, '=Game=', True), (13, '=Toggle Los Cheat=', False),
              (14, '=Player=', True), (30, '=Map View=', True), (32, '=Toggle all in Game=', True),
              (33, '=Toggle all in Player=', True), (34, '=Art Team=', True)]


def check_menu(case, pic):
    from PIL import ImageFont
    w, h = pic.w, pic.h
    font = ImageFont.truetype(case['font'], case['size'])
    step = line_height(case['font'], case['size'])
    on = set(case['on'])
    colours = {(True, True): (0xFF, 0xFF, 0x40), (True, False): (0xFF, 0xFF, 0xFF),
               (False, True): (0xa0, 0xa0, 0x40), (False, False): (0xa0, 0xa0, 0xa0)}
    # The shadow: 0x202020 at alpha 0xa0 over the black clear colour.
    shadow = tuple([int(round(0x20 * 0xa0 / 255))] * 3)
    x0, y0 = 0.05 * w, 0.05 * h
    for row, (number, text, children) in enumerate(MENU_SHOWN):
        want = colours[(number in on, children)]
        top = y0 + row * step
        band = pic.img[int(top) + 1:int(top + step) - 1, :int(0.3 * w)]
        what = 'row %d (entry %d, %s%s)' % (row, number, '+' if children else '', text)
        pic.probes += 1
        lit = np.nonzero((np.abs(band - np.array(want)) <= TOLERANCE).all(axis=2))[1]
        if len(lit) < 5:
            pic.failures.append('%s: %d pixels of %s' % (what, len(lit), list(want)))
            continue
        ink = np.nonzero((band > 60).any(axis=2))[1]
        if ink.min() < x0 - 1 or ink.min() > x0 + 3:
            pic.failures.append('%s: text starts at column %d, not %.1f' % (what, ink.min(), x0))
        # About as wide as Pillow sets the text (hinting differs a little).
        width = font.getlength(('+' if children else '') + text)
        if abs((ink.max() + 1 - ink.min()) - width) > 0.1 * width:
            pic.failures.append('%s: %d pixels wide, Pillow sets %.1f' % (what, ink.max() + 1 - ink.min(), width))
        dark = (np.abs(band - np.array(shadow)) <= TOLERANCE).all(axis=2) & (band.max(axis=2) > 0)
        if dark.sum() < 5:
            pic.failures.append('%s: %d shadow pixels of %s' % (what, int(dark.sum()), list(shadow)))
    # Below the last row nothing more.
    rest = pic.img[int(y0 + len(MENU_SHOWN) * step) + 2:, :]
    pic.probes += 1
    if (rest > 10).any():
        ys, xs = np.nonzero((rest > 10).any(axis=2))
        pic.failures.append('something below the last row at (%d, %d)' % (xs[0], ys[0] + int(y0 + len(MENU_SHOWN) * step) + 2))
    pic.finish('%d rows %d pixels apart' % (len(MENU_SHOWN), step))


def check_log(case, pic):
    from PIL import ImageFont
    w, h = pic.w, pic.h
    font = ImageFont.truetype(case['font'], case['size'])
    step = line_height(case['font'], case['size'])
    x0 = case['left'] * w
    for row, (text, want) in enumerate(case['lines']):
        top = case['top'] * h + row * step
        band = pic.img[int(top) + 1:int(top + step) - 1]
        what = 'line %d (%s)' % (row, text)
        pic.probes += 1
        lit = np.nonzero((np.abs(band - np.array(want)) <= TOLERANCE).all(axis=2))[1]
        if len(lit) < 5:
            pic.failures.append('%s: %d pixels of %s' % (what, len(lit), list(want)))
            continue
        ink = np.nonzero((band > 60).any(axis=2))[1]
        if ink.min() < x0 - 1 or ink.min() > x0 + 3:
            pic.failures.append('%s: text starts at column %d, not %.1f' % (what, ink.min(), x0))
        # The whole text as written, markup too, in its one colour.
        width = font.getlength(text)
        if abs((ink.max() + 1 - ink.min()) - width) > 0.1 * width:
            pic.failures.append('%s: %d pixels wide, Pillow sets %.1f' % (what, ink.max() + 1 - ink.min(), width))
        red = ((band[:, :, 0] > 200) & (band[:, :, 1] < 40)).sum()
        if want[1] > 200 and red:
            pic.failures.append('%s: %d red pixels (markup applied)' % (what, int(red)))
    rest = pic.img[int(case['top'] * h + len(case['lines']) * step) + 2:]
    pic.probes += 1
    if (rest > 10).any():
        pic.failures.append('something below the last line')
    pic.finish('%d lines %d pixels apart' % (len(case['lines']), step))


def main():
    mode = sys.argv[1]
    if mode == 'white':
        Image.new('RGBA', (4, 4), (255, 255, 255, 255)).save(sys.argv[2])
        return
    if mode == 'colormap':
        write_colormap(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
        return
    case = json.load(open(sys.argv[2]))
    pic = Picture(case, sys.argv[3], sys.argv[4])
    {'aimap': check_aimap, 'outline': check_outline, 'navpaths': check_navpaths, 'sound': check_sound, 'menu': check_menu, 'log': check_log}[mode](case, pic)


if __name__ == '__main__':
    main()
