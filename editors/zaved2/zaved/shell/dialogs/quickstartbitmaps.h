// The pictures of the quick-start buttons, drawn from their bitmap numbers:
// 1114/1115 new map, 1116/1117 open map, 1118/1119 tutorial, the first of
// each pair the button at rest, the second under the mouse. A light face
// with a frame and, at its left, a glyph in the choice's own colour; the
// button draws its label over it. Magenta corners are transparent.
#pragma once

#include <cstdint>
#include <vector>

namespace QuickstartBitmaps
{
  enum
  {
    FIRST = 1114,
    LAST = 1119,
    WIDTH = 150,
    HEIGHT = 34,
    GLYPH_SIZE = 22,
    TRANSPARENT = 0xFF00FF,
  };

  // The size of a bitmap number; false (0 x 0) for numbers not drawn here.
  bool GetSize(int aBitmapNumber, int& aWidth, int& aHeight);
  // 0xRRGGBB pixels, row by row; empty for numbers not drawn here.
  std::vector<uint32_t> Make(int aBitmapNumber);
  // The glyph colour of a choice's pair, and the face at rest and hot.
  uint32_t GlyphColour(int aBitmapNumber);
  uint32_t FaceColour(bool aHotFlag);
}
