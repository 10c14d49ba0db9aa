"""The starter set's pictures: the renderer's plain textures, the ground
textures with their normal and detail maps, the sky gradients, the props'
and trees' textures, the terrain brushes, the default height map, the
template thumbnails and the splash picture.

Sizes stay small (ground 256 x 256, props 128 x 128) so that the set builds in
a few seconds; the ground textures tile, so the editor can repeat them."""

import numpy as np

import images

GROUND = 256
PROPS = 128


def plain_textures(w):
    w.write("surfaces/textures/white.tga", images.tga(images.flat((255, 255, 255))))
    w.write("surfaces/textures/black.tga", images.tga(images.flat((0, 0, 0))))
    w.write("surfaces/textures/gray.tga", images.tga(images.flat((128, 128, 128))))
    w.write("surfaces/dummy.tga", images.tga(images.flat((128, 128, 128))))
    w.write("surfaces/dummy.dds", images.dds(images.flat((128, 128, 128))))
    w.write("surfaces/dummy_normalmap_flat.tga", images.tga(images.flat((128, 128, 255))))
    # The war filter's film grain: fine tileable grey noise around mid grey.
    locGrain = images.noise(64, 131, 20)
    locGrain = np.clip(locGrain - locGrain.mean() + 0.5, 0.0, 1.0)
    locGrainBytes = (locGrain * 255).astype(np.uint8)
    w.write("surfaces/textures/warfilter_noise.tga", images.tga(np.dstack([locGrainBytes] * 3)))
    # The wires' two default cable textures: dark strands.
    for i, locShade in enumerate((40, 70)):
        locName = "effects/cables/cable_diff%s.dds" % ("" if i == 0 else "_2")
        w.write(locName, images.dds(np.dstack([images.flat((locShade, locShade, locShade), 16),
                                               np.full((16, 16), 255, np.uint8)])))
    # The deployment zones' pattern: diagonal stripes, opaque where drawn.
    y, x = np.mgrid[0:64, 0:64]
    locStripes = (((x + y) // 8) % 2 == 0)
    locPattern = np.dstack([np.full((64, 64, 3), 255, np.uint8), np.where(locStripes, 160, 40).astype(np.uint8)])
    w.write("textures/deployment/deploy_pattern.tga", images.tga(locPattern))
    w.write("textures/deployment/deploy_pattern_megamap.tga", images.tga(locPattern))
    # The water's normal and height picture: gentle ripples, height in alpha.
    h = images.noise(128, 71, 6)
    n = images.normal_map(h, 3.0)
    w.write("effects/water/Water_Normal_And_Height.tga",
            images.tga(np.dstack([n, (h * 255).astype(np.uint8)])))
    # The water's foam pictures: white speckles over black, the crest foams
    # at two scales, the trail foam and its noise, and the around-vessel
    # pictures the water data names.
    for locName, locSeed, locScale in (("Water_Foam", 73, 5), ("water_foam_1", 74, 4), ("water_foam_2", 75, 8),
                                       ("water_trail_foam", 76, 6), ("water_trail_noise", 77, 3),
                                       ("water_around_foam", 78, 5), ("water_around_side", 79, 5),
                                       ("water_around_boat_shape", 80, 2)):
        f = (np.clip(images.noise(64, locSeed, locScale) * 1.6 - 0.5, 0, 1) * 255).astype(np.uint8)
        w.write("effects/water/%s.tga" % locName, images.tga(np.dstack([f, f, f, f])))
    # The clouds' four particle shapes side by side (soft puffs in alpha,
    # each a little different) and their drifting noise.
    y, x = np.mgrid[0:64, 0:64]
    locShapes = []
    for k in range(4):
        d = np.hypot((x - 32) / (26 - 2 * k), (y - 38 + 2 * k) / (22 + k))
        a = np.clip(1.0 - d, 0, 1) ** 1.5 * (0.7 + 0.3 * images.noise(64, 81 + k, 4))
        locShapes.append((a * 255).astype(np.uint8))
    locAlpha = np.hstack(locShapes)
    w.write("effects/clouds/DefaultCloudsMasks.tga",
            images.tga(np.dstack([np.full(locAlpha.shape + (3,), 255, np.uint8), locAlpha])))
    c = (images.noise(64, 85, 4) * 255).astype(np.uint8)
    w.write("effects/clouds/DefaultCloudsNoise.tga", images.tga(np.dstack([c, c, c, c])))


# name: (dark colour, light colour, feature scale, bump strength, seed)
GROUND_TEXTURES = {
    "grass": ((52, 84, 30), (110, 150, 58), 24, 2.0, 11),
    "dirt": ((78, 58, 38), (140, 112, 80), 16, 3.0, 12),
    "rock": ((82, 80, 76), (158, 154, 146), 8, 6.0, 13),
    "sand": ((176, 150, 104), (226, 204, 156), 32, 1.5, 14),
    "snow": ((196, 204, 214), (248, 250, 255), 20, 1.5, 15),
}


def ground_textures(w):
    for locName, (locDark, locLight, locScale, locBump, locSeed) in GROUND_TEXTURES.items():
        locCoarse = images.noise(GROUND, locSeed, locScale / 4.0)
        locFine = images.noise(GROUND, locSeed + 100, locScale)
        locField = 0.6 * locCoarse + 0.4 * locFine
        w.write("textures/ground/%s.tga" % locName, images.tga(images.colourise(locField, locDark, locLight)))
        w.write("textures/ground/%s_normal.tga" % locName, images.tga(images.normal_map(locFine, locBump)))
        # The detail texture: the fine structure alone, grey around 128.
        locDetail = np.clip(128 + (locFine - locFine.mean()) * 160, 0, 255).astype(np.uint8)
        w.write("textures/ground/%s_detail.tga" % locName, images.tga(locDetail))
    # The ground a new map shows until its texture is generated: one grass
    # picture of 1024 x 1024 over the whole map, cut into its 8 x 8 tiles
    # (the terrain finds a tile by the number in its name).
    locSide = 1024
    locField = 0.5 * images.noise(locSide, 11, 6) + 0.3 * images.noise(locSide, 111, 48) + \
        0.2 * images.noise(locSide, 112, 160)
    locGround = images.colourise(locField, (52, 84, 30), (116, 150, 60))
    locTile = locSide // 8
    for i in range(64):
        x, y = i % 8, i // 8
        w.write("textures/ground/defaulttiles/ProcTex%d.tga" % i,
                images.tga(locGround[y * locTile:(y + 1) * locTile, x * locTile:(x + 1) * locTile]))
    w.write("textures/ground/default_tile.tga", images.tga(locGround[:locTile, :locTile]))


# Sky gradients from the zenith (top row) to below the horizon (bottom row).
SKIES = {
    "clearday": [(0.0, (58, 110, 190)), (0.45, (120, 170, 225)), (0.5, (196, 214, 232)), (1.0, (150, 160, 170))],
    "overcastevening": [(0.0, (64, 66, 84)), (0.42, (130, 112, 118)), (0.5, (214, 150, 112)), (1.0, (96, 84, 80))],
}


def roads(w):
    """A dirt track: ruts along its length (v runs along the road)."""
    locField = images.noise(128, 801, 10)
    y, x = np.mgrid[0:128, 0:128]
    locRuts = np.exp(-((x - 40) / 9.0) ** 2) + np.exp(-((x - 88) / 9.0) ** 2)
    locEdge = np.clip(np.minimum(x, 127 - x) / 12.0, 0, 1)
    locShade = (0.55 + 0.45 * locField) * (1.0 - 0.25 * locRuts)
    rgb = images.colourise(locShade, (70, 54, 36), (150, 122, 88))
    w.write("textures/roads/road_dirt.tga", images.tga(np.dstack([rgb, (locEdge * 255).astype(np.uint8)])))
    w.write("textures/roads/road_dirt_normal.tga", images.tga(images.normal_map(locShade, 2.0)))


def skies(w):
    for locName, locStops in SKIES.items():
        locRows = 128
        t = np.linspace(0.0, 1.0, locRows)
        locColour = np.zeros((locRows, 3))
        for c in range(3):
            locColour[:, c] = np.interp(t, [s[0] for s in locStops], [s[1][c] for s in locStops])
        w.write("sky/sky_%s.tga" % locName, images.tga(np.tile(locColour[:, None, :], (1, 8, 1)).astype(np.uint8)))

    # The reflections' default cube map: the clear sky above, its horizon on
    # the four sides and grass below.
    locSize = 32
    locTop, locHorizon, locGround = np.array((70, 130, 220)), np.array((200, 220, 235)), np.array((80, 120, 50))
    t = np.linspace(0.0, 1.0, locSize)[:, None]
    locSide = np.where(t < 0.5, locTop + (locHorizon - locTop) * (t * 2), locHorizon + (locGround - locHorizon) *
                       (t * 2 - 1))
    locFaces = {"px": locSide, "nx": locSide, "pz": locSide, "nz": locSide, "py": locTop[None, :],
                "ny": locGround[None, :]}
    for locFace, locRows in locFaces.items():
        locPixels = np.broadcast_to(locRows[:, None, :], (locSize, locSize, 3)).astype(np.uint8)
        w.write("surfaces/textures/defaultcubemap_%s.tga" % locFace, images.tga(locPixels))


# name: (dark, light, scale, pattern)
PROP_TEXTURES = {
    "plaster": ((180, 170, 150), (220, 212, 194), 12, None),
    "timber": ((92, 64, 40), (140, 100, 64), 10, "planks"),
    "rooftiles": ((120, 50, 36), (170, 80, 56), 10, "rows"),
    "stone": ((96, 94, 90), (160, 156, 148), 6, "blocks"),
    "crate": ((130, 96, 56), (186, 146, 92), 10, "planks"),
    "metal": ((90, 96, 100), (140, 146, 150), 20, None),
    "door": ((70, 44, 28), (112, 74, 46), 10, "planks"),
}


def pattern(aName, aSize):
    y, x = np.mgrid[0:aSize, 0:aSize]
    if aName == "planks":
        return ((y % (aSize // 8)) < 2).astype(float)
    if aName == "rows":
        return (((y % (aSize // 8)) < 3) | (((x + (y // (aSize // 8)) * (aSize // 16)) % (aSize // 8)) < 2)).astype(float)
    if aName == "blocks":
        locRow = y // (aSize // 8)
        return (((y % (aSize // 8)) < 2) | (((x + (locRow % 2) * (aSize // 8)) % (aSize // 4)) < 2)).astype(float)
    return np.zeros((aSize, aSize))


def prop_textures(w):
    w.write("props/textures/marker.tga", images.tga(images.flat((220, 40, 30))))
    w.write("props/textures/marker_yellow.tga", images.tga(images.flat((235, 200, 40))))
    for i, (locName, (locDark, locLight, locScale, locPattern)) in enumerate(PROP_TEXTURES.items()):
        locField = images.noise(PROPS, 200 + i, locScale) * (1.0 - 0.6 * pattern(locPattern, PROPS))
        w.write("props/textures/%s.tga" % locName, images.tga(images.colourise(locField, locDark, locLight)))


def tree_textures(w):
    # Bark: vertical streaks.
    locStreaks = images.noise(64, 301, 4)
    locStreaks = np.repeat(locStreaks[:, :1], 64, axis=1) * 0.5 + locStreaks * 0.5
    w.write("trees/textures/bark.tga", images.tga(images.colourise(locStreaks, (58, 42, 30), (112, 88, 64))))
    w.write("trees/textures/bark_normal.tga", images.tga(images.normal_map(locStreaks, 4.0)))
    w.write("trees/textures/bark_burned.tga", images.tga(images.colourise(locStreaks, (18, 15, 13), (52, 44, 38))))
    # Leaf cards: clumps of leaves on a transparent ground.
    locSize = 128
    locRandom = np.random.default_rng(302)
    y, x = np.mgrid[0:locSize, 0:locSize]
    locAlpha = np.zeros((locSize, locSize))
    for _ in range(60):
        cx, cy = locRandom.uniform(12, locSize - 12, 2)
        r = locRandom.uniform(5, 11)
        locAlpha = np.maximum(locAlpha, np.clip(1.5 - np.hypot(x - cx, y - cy) / r, 0, 1))
    locShade = images.noise(locSize, 303, 16)
    for locName, (a, b) in {"leaves_oak": ((40, 78, 26), (96, 140, 52)),
                            "leaves_birch": ((86, 120, 40), (168, 190, 80)),
                            "needles_pine": ((22, 54, 30), (60, 98, 56))}.items():
        rgb = images.colourise(locShade, a, b)
        w.write("trees/textures/%s.tga" % locName,
                images.tga(np.dstack([rgb, (np.where(locAlpha > 0.5, 255, 0)).astype(np.uint8)])))


def brushes(w):
    locSize = 64
    y, x = np.mgrid[0:locSize, 0:locSize]
    r = np.hypot(x - (locSize - 1) / 2.0, y - (locSize - 1) / 2.0) / (locSize / 2.0)
    w.write("editordata/zaved/brushes/round_soft.tga", images.tga((np.clip(1 - r, 0, 1) ** 1.5 * 255).astype(np.uint8)))
    w.write("editordata/zaved/brushes/round_hard.tga",
            images.tga((np.clip((1 - r) * 6, 0, 1) * 255).astype(np.uint8)))
    w.write("editordata/zaved/brushes/square.tga", images.tga(np.full((locSize, locSize), 255, np.uint8)))
    locNoise = images.noise(locSize, 401, 8)
    w.write("editordata/zaved/brushes/noisy.tga",
            images.tga((np.clip(1 - r, 0, 1) * (0.4 + 0.6 * locNoise) * 255).astype(np.uint8)))


def height_map(w):
    """The height map of a new map: gently rolling ground about 12 units
    high, so that the sun's shading shows its form (sample / 512 = height)."""
    locField = images.noise(513, 501, 3)
    locHeights = 8.0 + 10.0 * locField
    w.write("editordata/zaved/defaultdata/HeightMap.raw", np.round(locHeights * 512).astype("<u2").tobytes())


def surround_heights(w):
    """The hills around the play area: a grey picture the surround editor
    reads as 16-bit heights (grey 255 is 128 units), low near the middle so
    that it meets the map's own ground."""
    locSize = 513
    y, x = np.mgrid[0:locSize, 0:locSize]
    r = np.hypot(x - 256, y - 256) / 256.0
    locField = images.noise(locSize, 511, 4)
    locHeights = 14 + np.clip(r - 0.3, 0, 1) * 70 * (0.5 + locField)
    w.write("editordata/zaved/defaultdata/SurroundHeights.tga",
            images.tga(np.clip(locHeights * 2, 0, 255).astype(np.uint8)))
    # The fade between the play area and the surround (white is the map).
    locFade = np.clip((1.2 - np.maximum(abs(x - 256), abs(y - 256)) / 256.0) * 5, 0, 1)
    w.write("editordata/zaved/defaultdata/SurroundFade.tga", images.tga((locFade * 255).astype(np.uint8)))


def default_ground_maps(w):
    """The ground property maps a new map has until its texture is generated:
    the first detail texture everywhere (the first weight of the 32-bit
    detail map, which the image loader hands over from the picture's
    alpha), no second map and no specular."""
    locDetail = np.zeros((513, 513, 4), np.uint8)
    locDetail[:, :, 3] = 255
    w.write("editordata/zaved/defaultdata/DetailMap.tga", images.tga(locDetail))
    w.write("editordata/zaved/defaultdata/DetailMap2.tga", images.tga(np.zeros((513, 513), np.uint8)))
    w.write("editordata/zaved/defaultdata/SpecWeightMap.tga", images.tga(np.zeros((512, 512), np.uint8)))
    # The wreck pictures the high-end terrain darkens burnt ground with, and
    # the explosion atlas: neutral until something burns.
    w.write("editordata/zaved/defaultdata/Wreck.tga", images.tga(images.flat((128, 128, 128))))
    w.write("editordata/zaved/defaultdata/WreckObjects.tga", images.tga(images.flat((128, 128, 128))))
    w.write("ground/explosionbrushes/explosion_atlas_texture.tga", images.tga(images.flat((128, 128, 128))))
    # The high-end terrain's weight textures: the first detail texture in the
    # first one's red, nothing in the others (nor specular, nor overlay).
    locWeights = np.zeros((64, 64, 4), np.uint8)
    locWeights[:, :, 0] = 255
    w.write("editordata/zaved/defaultdata/HighendDetailMap1.tga", images.tga(locWeights))
    w.write("editordata/zaved/defaultdata/HighendDetailMap2.tga", images.tga(np.zeros((64, 64, 4), np.uint8)))
    w.write("editordata/zaved/defaultdata/HighendDetailMap3.tga", images.tga(np.zeros((64, 64, 4), np.uint8)))


def fade_maps(w):
    """The border fades the surround fade lays over a tile where it meets a
    neighbour of another level of detail: full at the tile's top (or left)
    edge, gone an eighth of the way in; the corner fade is both at once. The
    three share one size, as the fade needs."""
    locSize = 256
    locRamp = np.clip(1.0 - np.arange(locSize) / (locSize / 8.0), 0.0, 1.0)
    locTop = np.repeat(locRamp[:, None], locSize, axis=1)
    locLeft = locTop.T
    for locName, locFade in (("top", locTop), ("left", locLeft), ("topleft", locTop * locLeft)):
        w.write("editordata/zaved/fademaps/fademapborder%s.tga" % locName,
                images.tga((locFade * 255.0 + 0.5).astype(np.uint8)))


def thumbnails(w):
    """The 150 x 32 pictures the New Map dialog shows beside each template."""
    locThumbs = {
        "templates/environment/clearday/clearday.tga": ((58, 110, 190), (196, 214, 232)),
        "templates/environment/overcastevening/overcastevening.tga": ((64, 66, 84), (214, 150, 112)),
        "templates/ground/grassland/grassland.tga": ((52, 84, 30), (110, 150, 58)),
        "templates/ground/desert/desert.tga": ((176, 150, 104), (226, 204, 156)),
        "templates/ground/snow/snow.tga": ((196, 204, 214), (248, 250, 255)),
    }
    t = np.linspace(0, 1, 32)[:, None] * np.ones((1, 150))
    for locPath, (a, b) in locThumbs.items():
        rgb = images.colourise(t, a, b)
        w.write(locPath, images.tga(np.dstack([rgb, np.full((32, 150), 255, np.uint8)])))


def splash(w):
    """The splash picture: 600 x 400, dark ground under an evening sky with
    room for the version (upper right) and the progress lines (bottom)."""
    locW, locH = 600, 400
    y, x = np.mgrid[0:locH, 0:locW]
    locSky = images.colourise(np.clip(y / 260.0, 0, 1), (40, 54, 86), (214, 150, 112))
    locHills = 250 + 30 * np.sin(x / 70.0) + 16 * np.sin(x / 23.0 + 1.0)
    locGround = images.colourise(images.noise(600, 601, 20)[:locH, :locW], (30, 40, 24), (60, 78, 40))
    a = np.where((y > locHills)[..., None], locGround, locSky)
    # The panel the texts stand on.
    a[265:392, 80:590] = (a[265:392, 80:590] * 0.35 + 150).astype(np.uint8)
    w.write("editordata/zaved/splash/zaved_splash.bmp", images.bmp(a))


def unit_icons(w):
    """The unit icons over the battlefield: a white glyph per combined unit
    type on a clear ground (the overlay tints them in the unit's colour), and
    the plain marker of units shown without their own icon."""
    from PIL import Image, ImageDraw

    locSize = 32

    def glyph(aName, aDraw):
        locImage = Image.new("RGBA", (locSize, locSize), (0, 0, 0, 0))
        aDraw(ImageDraw.Draw(locImage))
        w.write("gui/icons/units/%s.tga" % aName, images.tga(np.asarray(locImage)))

    white = (255, 255, 255, 255)
    # Armour: a hull, with one (medium) or two (heavy) bars over it.
    glyph("heavyarmor", lambda d: (d.rectangle((4, 14, 27, 27), fill=white), d.rectangle((8, 4, 23, 7), fill=white),
                                   d.rectangle((8, 9, 23, 11), fill=white)))
    glyph("mediumarmor", lambda d: (d.rectangle((4, 14, 27, 27), fill=white), d.rectangle((8, 6, 23, 10), fill=white)))
    # Artillery: a dot with a rising barrel.
    glyph("artillery", lambda d: (d.ellipse((4, 16, 15, 27), fill=white), d.line((10, 21, 28, 5), fill=white, width=4)))
    # Helicopters: a body under a rotor; the attack one with a gun below.
    glyph("heli", lambda d: (d.ellipse((8, 12, 23, 23), fill=white), d.line((2, 8, 29, 8), fill=white, width=3)))
    glyph("attackheli", lambda d: (d.ellipse((8, 12, 23, 23), fill=white), d.line((2, 8, 29, 8), fill=white, width=3),
                                   d.line((16, 23, 16, 29), fill=white, width=3)))
    # Infantry: crossed lines in a frame.
    glyph("infantry", lambda d: (d.rectangle((3, 6, 28, 25), outline=white, width=3),
                                 d.line((3, 6, 28, 25), fill=white, width=3), d.line((3, 25, 28, 6), fill=white, width=3)))
    # Anti-air: an arch.
    glyph("antiair", lambda d: (d.arc((4, 6, 27, 40), 180, 360, fill=white, width=4), d.rectangle((4, 24, 27, 27), fill=white)))
    # Engineer: a frame with a bar.
    glyph("engineer", lambda d: (d.rectangle((3, 6, 28, 25), outline=white, width=3),
                                 d.rectangle((9, 13, 22, 18), fill=white)))
    # Troop transport: a hull with wheels.
    glyph("trooptransport", lambda d: (d.rectangle((3, 8, 28, 21), fill=white), d.ellipse((5, 21, 12, 28), fill=white),
                                       d.ellipse((19, 21, 26, 28), fill=white)))
    # The generic marker: a ring.
    glyph("marker", lambda d: d.ellipse((6, 6, 25, 25), outline=white, width=4))


def make(w):
    plain_textures(w)
    ground_textures(w)
    skies(w)
    roads(w)
    prop_textures(w)
    tree_textures(w)
    brushes(w)
    height_map(w)
    surround_heights(w)
    default_ground_maps(w)
    fade_maps(w)
    thumbnails(w)
    splash(w)
    unit_icons(w)
