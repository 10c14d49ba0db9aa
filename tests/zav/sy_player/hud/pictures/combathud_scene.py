"""The combat HUD frame of syp_combathud_gl33_test.cpp as the icon and bar
rules place it, shared by its picture maker and its check: 1024 x 768,
black; 16 own units' icons (plate, unit-type square, health bar cut to the
unit's health), 4 enemy units' flag dots, 20 cards in the unit bar (plate,
health bar, one dot per squad member in the colour of its health), each a
solid rectangle in its part's colour.

The icons: scale 0.75 (the range's minimum and maximum both), a 48-pixel
icon centred on the unit's screen point; each part at its offset times the
scale, its skin size times the scale, the health bar's width times the
unit's health. A flag dot: the icon's size at that scale, centred, in the
unit's colour. The cards: 640 pixels of 48-pixel cards with 4 between give
12 columns from x 234; rows from the bar's bottom (763.5) upwards by 52;
the parts at scale 1. Rectangles are (left, top, right, bottom) in pixels;
a pixel is drawn when its centre lies inside. The rows lie half a pixel
off the grid (768 is no power of two, so a whole row's fraction is not
exact and could fall either side of it); the columns on it."""

WIDTH, HEIGHT = 1024, 768
WHITE, BLUE, GREEN, RED, ORANGE = (255, 255, 255), (0, 0, 255), (0, 255, 0), (255, 0, 0), (255, 127, 0)
ICON = 48.0
SCALE = 0.75
# Part: offset, skin size, colour.
PLATE = ((0, 0), (48, 48), WHITE)
TYPE = ((12, 8), (24, 24), BLUE)
HEALTH = ((4, 36), (40, 8), GREEN)
DOT = ((4, 4), (4, 4), None)
DOT_SPACE = 6.0
CARD_COLUMNS, CARD_LEFT, CARD_BOTTOM, CARD_STEP = 12, 234.0, 763.5, 52.0
LEVEL_COLOURS = (RED, ORANGE, GREEN)


def own_units():
    """(screen x, screen y, health) of the 16 own units."""
    return [(120 + 150 * (i % 4), 100.5 + 110 * (i // 4), [0.2, 0.4, 0.6, 0.8, 1.0][i % 5]) for i in range(16)]


def enemy_units():
    return [(760 + 70 * (i % 2), 150.5 + 110 * (i // 2)) for i in range(4)]


def cards():
    """(health, member levels) of the 20 cards, in their order."""
    return [((i % 4 + 1) / 4.0, [(i + m) % 3 for m in range(i % 4)]) for i in range(20)]


def part(left, top, scale, p, fraction=1.0):
    (ox, oy), (w, h), _ = p
    x, y = left + ox * scale, top + oy * scale
    return (x, y, x + w * scale * fraction, y + h * scale)


def rectangles():
    """Every drawn rectangle and its colour, in drawing order."""
    out = []
    w = ICON * SCALE
    for x, y, health in own_units():
        left, top = x - w / 2, y - w / 2
        out.append((part(left, top, SCALE, PLATE), WHITE))
        out.append((part(left, top, SCALE, TYPE), BLUE))
        out.append((part(left, top, SCALE, HEALTH, health), GREEN))
    for x, y in enemy_units():
        out.append(((x - w / 2, y - w / 2, x + w / 2, y + w / 2), RED))
    for i, (health, levels) in enumerate(cards()):
        left = CARD_LEFT + CARD_STEP * (i % CARD_COLUMNS)
        top = CARD_BOTTOM - ICON - CARD_STEP * (i // CARD_COLUMNS)
        out.append((part(left, top, 1.0, PLATE), WHITE))
        out.append((part(left, top, 1.0, HEALTH, health), GREEN))
        for m, level in enumerate(levels):
            out.append((part(left + DOT_SPACE * m, top, 1.0, DOT), LEVEL_COLOURS[level]))
    return out
