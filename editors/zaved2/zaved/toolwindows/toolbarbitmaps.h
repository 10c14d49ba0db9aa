// The pictures of the palette's buttons, drawn from their bitmap numbers: a
// 32 x 32 glyph on magenta (transparent), in a colour of its own for each
// number, with a frame that tells normal, hot and checked apart.
#pragma once

#include <cstdint>
#include <vector>

namespace ToolbarBitmaps
{
  enum { SIZE = 32, TRANSPARENT = 0xFF00FF };

  // 0xRRGGBB pixels, row by row.
  std::vector<uint32_t> Make(int aBitmapNumber);
  // The glyph colour of a bitmap number (never magenta, never grey).
  uint32_t GlyphColour(int aBitmapNumber);
}
