"""Small image helpers the picture generators share: seeded tileable noise,
normal maps from heights, and the TGA, BMP and DDS bytes the game reads.

Every noise field is periodic over its size (made by filtering white noise in
the frequency domain), so a texture made from it tiles without a seam; every
generator takes a seed, so the same build makes the same bytes."""

import io
import struct

import numpy as np
from PIL import Image


def noise(aSize, aSeed, aScale, anAmplitudes=None):
    """Tileable fractal noise in 0..1: white noise shaped by a falloff of
    1 / f^anExponent beyond aScale cycles per tile."""
    locRandom = np.random.default_rng(aSeed)
    locWhite = locRandom.standard_normal((aSize, aSize))
    locF = np.fft.fftfreq(aSize) * aSize
    locFx, locFy = np.meshgrid(locF, locF)
    locRadius = np.sqrt(locFx ** 2 + locFy ** 2)
    locRadius[0, 0] = 1.0
    locShape = 1.0 / np.maximum(locRadius, aScale) ** 1.6
    locField = np.real(np.fft.ifft2(np.fft.fft2(locWhite) * locShape))
    locField -= locField.min()
    return locField / max(locField.max(), 1e-9)


def colourise(aField, aLow, aHigh):
    """RGB bytes between two colours by a 0..1 field."""
    a = np.asarray(aLow, float)
    b = np.asarray(aHigh, float)
    return np.clip(a + (b - a) * aField[..., None], 0, 255).astype(np.uint8)


def normal_map(aHeights, aStrength):
    """A tangent-space normal map (x right, y down the picture, z out) of a
    periodic height field, as RGB bytes with 128 for zero."""
    dx = (np.roll(aHeights, -1, axis=1) - np.roll(aHeights, 1, axis=1)) * aStrength
    dy = (np.roll(aHeights, -1, axis=0) - np.roll(aHeights, 1, axis=0)) * aStrength
    n = np.dstack([-dx, -dy, np.ones_like(dx)])
    n /= np.linalg.norm(n, axis=2, keepdims=True)
    return np.clip((n * 0.5 + 0.5) * 255.0 + 0.5, 0, 255).astype(np.uint8)


def tga(anArray):
    """Uncompressed TGA bytes (24 or 32 bits, or 8-bit grey) of rows top first."""
    locImage = Image.fromarray(np.ascontiguousarray(anArray))
    locOut = io.BytesIO()
    locImage.save(locOut, format="TGA", compression=None)
    return locOut.getvalue()


def bmp(anArray):
    locOut = io.BytesIO()
    Image.fromarray(np.ascontiguousarray(anArray)).convert("RGB").save(locOut, format="BMP")
    return locOut.getvalue()


def dds(anArray):
    """Uncompressed 32-bit DDS (A8R8G8B8, one level) of an RGB or RGBA array."""
    a = np.asarray(anArray, np.uint8)
    if a.ndim == 2:
        a = np.dstack([a, a, a])
    if a.shape[2] == 3:
        a = np.dstack([a, np.full(a.shape[:2], 255, np.uint8)])
    h, w = a.shape[:2]
    locHeader = struct.pack("<4s7I44x", b"DDS ", 124, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000, h, w, w * 4, 0, 1)
    locPixelFormat = struct.pack("<2I4s5I", 32, 0x41, b"\0\0\0\0", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    locCaps = struct.pack("<5I", 0x1000, 0, 0, 0, 0)
    bgra = a[:, :, [2, 1, 0, 3]]
    return locHeader + locPixelFormat + locCaps + bgra.tobytes()


def flat(aColour, aSize=8):
    return np.tile(np.asarray(aColour, np.uint8), (aSize, aSize, 1))
