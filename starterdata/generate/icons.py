"""The starter set's icons: SVG sources in starterdata/icons, drawn for the
purpose, rendered with rsvg-convert and written as the pictures the controls
and the 3D view load (icons/icons.txt says which source becomes which file).

Bitmaps for the window controls are opaque, with magenta (0xFF00FF) where
they are transparent, as the controls expect; the edge pixels the renderer
smooths are laid on the dialogs' grey first, so no pink fringe remains."""

import io
import os
import re
import subprocess

import numpy as np
from PIL import Image

import images

MAGENTA = (255, 0, 255)
DIALOG_FACE = np.array((212, 208, 200), np.float64)

# The faces of a palette button's three states: fill, edge, edge width, and
# how far the glyph is pushed in (a pressed button).
FACES = {
    "normal": ("#e4e2da", "#8a8a84", 1.0, 0.0),
    "hot": ("#fff1b8", "#c8961e", 1.6, 0.0),
    "checked": ("#b4c6e0", "#24467e", 2.0, 1.0),
}


def glyph(anIconFolder, aName):
    """The view box and the inner markup of a source."""
    with open(os.path.join(anIconFolder, aName + ".svg"), encoding="utf-8") as f:
        locText = f.read()
    locOpen = re.search(r"<svg\b[^>]*>", locText)
    locBox = re.search(r'viewBox="([^"]+)"', locOpen.group(0)).group(1)
    locInner = locText[locOpen.end():locText.rindex("</svg>")]
    return locBox, locInner


def render(aSvg, aWidth, aHeight, aScratch, aRsvg):
    """RGBA pixels of an SVG text at a size."""
    locSource = os.path.join(aScratch, "icon.svg")
    with open(locSource, "w", encoding="utf-8") as f:
        f.write(aSvg)
    locRun = subprocess.run([aRsvg, "-w", str(aWidth), "-h", str(aHeight), "-f", "png", locSource],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if locRun.returncode != 0:
        raise SystemExit("starter data: rsvg-convert failed: %s" % locRun.stderr.decode(errors="replace"))
    return np.asarray(Image.open(io.BytesIO(locRun.stdout)).convert("RGBA"))


def svg(aWidth, aHeight, aBox, aBody):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s">%s</svg>'
            % (aWidth, aHeight, aBox, aBody))


def on_magenta(somePixels):
    """Opaque RGB: covered pixels over the dialog grey, the rest magenta."""
    locAlpha = somePixels[:, :, 3:4].astype(np.float64) / 255.0
    locRgb = somePixels[:, :, :3].astype(np.float64) * locAlpha + DIALOG_FACE * (1.0 - locAlpha)
    locOut = np.where(locAlpha >= 0.5, np.clip(locRgb + 0.5, 0, 255), MAGENTA)
    return locOut.astype(np.uint8)


def button(aBox, anInner, aState):
    locFill, locEdge, locWidth, locPush = FACES[aState]
    locFrame = ('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="3" fill="%s" stroke="%s" '
                'stroke-width="%.1f"/>' % (locWidth / 2, locWidth / 2, 32 - locWidth, 32 - locWidth, locFill, locEdge,
                                            locWidth))
    x0, y0, w, h = (float(v) for v in aBox.split())
    locScale = 26.0 / max(w, h)
    locGlyph = '<g transform="translate(%.2f %.2f) scale(%.4f) translate(%.2f %.2f)">%s</g>' % (
        3 + locPush, 3 + locPush, locScale, -x0, -y0, anInner)
    return svg(32, 32, "0 0 32 32", locFrame + locGlyph)


def highlighted(somePixels):
    """A yellow glow around the glyph's covered pixels."""
    a = somePixels[:, :, 3].astype(np.float64) / 255.0
    locGlow = a.copy()
    for _ in range(2):
        locGlow = np.maximum.reduce([locGlow, np.roll(locGlow, 1, 0), np.roll(locGlow, -1, 0), np.roll(locGlow, 1, 1),
                                     np.roll(locGlow, -1, 1)])
    locBack = np.dstack([np.full(a.shape, 255.0), np.full(a.shape, 224.0), np.full(a.shape, 64.0), locGlow * 255.0])
    locFront = somePixels.astype(np.float64)
    fa = locFront[:, :, 3:4] / 255.0
    ba = locBack[:, :, 3:4] / 255.0
    oa = fa + ba * (1 - fa)
    rgb = (locFront[:, :, :3] * fa + locBack[:, :, :3] * ba * (1 - fa)) / np.maximum(oa, 1e-6)
    return np.clip(np.dstack([rgb, oa * 255.0]) + 0.5, 0, 255).astype(np.uint8)


def make(aWriter, aScratch, anIconFolder, aRsvg="rsvg-convert"):
    with open(os.path.join(anIconFolder, "icons.txt"), encoding="utf-8") as f:
        locLines = [l.split() for l in f if l.strip() and not l.lstrip().startswith("#")]
    for locWords in locLines:
        locKind = locWords[0]
        if locKind == "button":
            locBox, locInner = glyph(anIconFolder, locWords[4])
            for locNumber, locState in zip(locWords[1:4], ("normal", "hot", "checked")):
                locPixels = render(button(locBox, locInner, locState), 32, 32, aScratch, aRsvg)
                aWriter.write("editordata/zaved/bitmaps/%s.tga" % locNumber, images.tga(on_magenta(locPixels)))
        elif locKind == "bitmap":
            locNumber, w, h = locWords[1], int(locWords[2]), int(locWords[3])
            locBox, locInner = glyph(anIconFolder, locWords[4])
            locPixels = render(svg(w, h, locBox, locInner), w, h, aScratch, aRsvg)
            aWriter.write("editordata/zaved/bitmaps/%s.tga" % locNumber, images.tga(on_magenta(locPixels)))
        elif locKind == "picture":
            locPath, locSize = locWords[1], int(locWords[2])
            locBox, locInner = glyph(anIconFolder, locWords[3])
            locPixels = render(svg(locSize, locSize, locBox, locInner), locSize, locSize, aScratch, aRsvg)
            if "highlighted" in locWords[4:]:
                locPixels = highlighted(locPixels)
            aWriter.write(locPath, images.dds(locPixels) if locPath.endswith(".dds") else images.tga(locPixels))
        else:
            raise SystemExit("starter data: icons.txt: unknown line kind '%s'" % locKind)
