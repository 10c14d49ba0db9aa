// The older, line-oriented surface syntax (version 1) that the device-less
// renderer reads: default textures, one configuration with a normal and an
// optional fade pass, their blending, alpha-test, depth-write, fog and remap
// settings, and the combiner instructions, which are only checked. The two
// built-in surfaces need no file. Files of other versions are refused: the
// later syntax is read by the device back ends.
#pragma once

class KR_Surface;

class KR_SurfaceFileV1
{
public:
  // Fills aSurface from its file (or as a built-in); false with renderer
  // error 1 (file cannot be opened) or 5 (syntax, or a version other than
  // 1) and a logged reason.
  static bool Read(KR_Surface& aSurface);
};
