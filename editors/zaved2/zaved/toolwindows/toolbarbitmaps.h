// The pictures of the tool windows' bitmap buttons, by their bitmap numbers:
// each is the data folder's "editordata/zaved/bitmaps/<number>.tga" (magenta
// 0xFF00FF where it is transparent) when that file is there and of the size
// the control wants; otherwise a 32 x 32 glyph is drawn on magenta, in a
// colour of its own for each number, with a frame that tells normal, hot
// and checked apart, so that a data folder without the pictures still has
// buttons that can be told apart.
#pragma once

#include <cstdint>
#include <vector>

namespace ToolbarBitmaps
{
  enum { SIZE = 32, TRANSPARENT = 0xFF00FF };

  // 0xRRGGBB pixels, row by row: the picture file, else the drawn glyph.
  std::vector<uint32_t> Make(int aBitmapNumber);
  // The picture file of a bitmap number when it loads and is aWidth x
  // aHeight; empty otherwise.
  std::vector<uint32_t> Load(int aBitmapNumber, int aWidth, int aHeight);
  // The drawn glyph of a bitmap number.
  std::vector<uint32_t> Draw(int aBitmapNumber);
  // The glyph colour of a bitmap number (never magenta, never grey).
  uint32_t GlyphColour(int aBitmapNumber);
}
