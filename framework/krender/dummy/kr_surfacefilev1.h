// The older, line-oriented surface syntax (version 1) that the device-less
// renderer reads: default textures, one configuration with a normal and an
// optional fade pass, their blending, alpha-test, depth-write, fog and remap
// settings, and the combiner instructions, which are only checked. The two
// built-in surfaces need no file. Files of other versions are left to the
// shared surface reader.
#pragma once

class KR_Surface;

class KR_SurfaceFileV1
{
public:
  // Fills aSurface from its file (or as a built-in); false with renderer
  // error 1 (file cannot be opened) or 5 (syntax) and a logged reason.
  static bool Read(KR_Surface& aSurface);
  // True for the two built-in names and for files whose VERSION line says 1.
  static bool IsVersionOne(const KR_Surface& aSurface);
};
