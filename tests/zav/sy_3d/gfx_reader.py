#!/usr/bin/python3
"""An independent reader of the default graphics options file: prints the
option lines that apply to a vendor and a device, one "key: value" a line.

Usage: gfx_reader.py FILE VENDOR DEVICE (ids in C notation)."""
import sys

OPTION_KEYS = {
    "Quality", "ShadowQuality", "WaterQuality", "TextureQuality", "Resolution4_3", "UsePixelShaderVersion",
    "FSAA", "PhysicsDetail", "AnisotropicFiltering", "ObjectLODLevelDistance", "ObjectLODLevelMeshLOD",
    "ParticleEmissionLevel", "WaterReflectionSize", "WiresQuality", "SpeedTreeLodFactor", "UseHighestLod",
    "DisplayWindowsMesh", "DisplayDetailMesh", "UnitTracksFlag", "DecalsFlag", "AutopropsFlag",
    "HighQualityTerrainFlag", "WaterReflectClouds", "WaterReflectUnits", "WaterReflectProps",
    "WaterReflectEffects", "WaterCrestsFlag", "WaterTrailsFlag", "RoadsFlag", "CloudsFlag",
    "CameraWarpEffectFlag", "ZFeatherFlag", "ParticlePhysicsFlag", "PostFXFlag", "PostFXBloomFlag",
    "PostFXHeatHazeFlag", "SpeedTreeShadowsFlag", "DX10Flag", "CloudShadowsFlag"}


def clean_lines(data):
    """The system's line reader: "//" comments dropped, blanks trimmed, empty lines skipped."""
    for raw in data.replace("\r\n", "\n").split("\n"):
        cut = raw.find("//")
        if cut >= 0:
            raw = raw[:cut]
        line = raw.strip("".join(chr(c) for c in range(0, 33)))
        if line:
            yield line


def split(line):
    if ":" not in line:
        return line, ""
    key, value = line.split(":", 1)
    return key, value.lstrip("".join(chr(c) for c in range(0, 33)))


def parse_number(text):
    """A C-notation number at the start of text: (value, rest) or None."""
    base, digits = 10, "0123456789"
    start = 0
    if text[:2].lower() == "0x":
        base, digits, start = 16, "0123456789abcdefABCDEF", 2
    end = start
    while end < len(text) and text[end] in digits:
        end += 1
    if end == start:
        return None
    return int(text[start:end], base), text[end:]


def list_contains(text, ident):
    while text:
        first = parse_number(text)
        if first is None:
            return False
        low, text = first
        high = low
        if text.startswith("-"):
            second = parse_number(text[1:])
            if second is None:
                return False
            high, text = second
        if low <= ident <= high:
            return True
        if not text.startswith(","):
            return False
        text = text[1:]
    return False


def applied(data, vendor, device):
    lines = list(clean_lines(data))
    index = 0
    while index < len(lines):
        key, value = split(lines[index])
        index += 1
        if key == "Vendor" and list_contains(value, vendor):
            break
    else:
        return []
    out = []
    device_match, seen = True, False
    for line in lines[index:]:
        key, value = split(line)
        if key == "Vendor":
            break
        if key == "Device":
            if seen:
                break
            device_match = list_contains(value, device)
            continue
        if device_match:
            seen = True
            if key in OPTION_KEYS:
                out.append("%s: %s" % (key, value))
    return out


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as handle:
        text = handle.read().decode("latin-1")
    for item in applied(text, int(sys.argv[2], 0), int(sys.argv[3], 0)):
        print(item)
