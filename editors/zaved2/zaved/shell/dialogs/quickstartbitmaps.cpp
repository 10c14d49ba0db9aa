/*
 * Draws each button picture pixel by pixel from its number alone and keeps no state between calls.
 * Make splits the number's offset from FIRST into a choice and a hot flag, fills the face, then
 * sets the corners, the frame and the glyph over it. An unknown number is no error: it gives a
 * zero size, a zero colour or no pixels.
 */
#include "quickstartbitmaps.h"

#include <cstddef>

namespace
{
  bool locKnown(int aBitmapNumber)
  {
    return aBitmapNumber >= QuickstartBitmaps::FIRST && aBitmapNumber <= QuickstartBitmaps::LAST;
  }

  // The white mark on a glyph: a plus (new map), a folder's tab and body
  // outline (open), an "i" (tutorial), in glyph coordinates.
  bool locMark(int aChoice, int x, int y)
  {
    // With a glyph of 22 the plus is four pixels thick: columns 9 to 12 and rows 9 to 12, each arm
    // running from 4 to 17.
    const int n = QuickstartBitmaps::GLYPH_SIZE;
    switch (aChoice)
    {
      case 0: return (x >= n / 2 - 2 && x < n / 2 + 2 && y >= 4 && y < n - 4) || (y >= n / 2 - 2 && y < n / 2 + 2 && x >= 4 && x < n - 4);
      case 1:
      {
        const bool locTab = y >= 5 && y < 8 && x >= 4 && x < 10;
        const bool locBody = y >= 8 && y < n - 5 && x >= 4 && x < n - 4;
        // Two pixels in from the body on every side, which leaves an outline two pixels thick.
        const bool locInside = y >= 10 && y < n - 7 && x >= 6 && x < n - 6;
        return locTab || (locBody && !locInside);
      }
      default: return x >= n / 2 - 2 && x < n / 2 + 2 && ((y >= 4 && y < 7) || (y >= 9 && y < n - 4));
    }
  }
}

bool QuickstartBitmaps::GetSize(int aBitmapNumber, int& aWidth, int& aHeight)
{
  const bool locKnownFlag = locKnown(aBitmapNumber);
  aWidth = locKnownFlag ? WIDTH : 0;
  aHeight = locKnownFlag ? HEIGHT : 0;
  return locKnownFlag;
}

uint32_t QuickstartBitmaps::GlyphColour(int aBitmapNumber)
{
  static const uint32_t locColours[3] = {0x2E8B3A, 0xC8881E, 0x2A5DB0};
  return locKnown(aBitmapNumber) ? locColours[(aBitmapNumber - FIRST) / 2] : 0;
}

uint32_t QuickstartBitmaps::FaceColour(bool aHotFlag)
{
  return aHotFlag ? 0xFFF2C0 : 0xE6E1D3;
}

std::vector<uint32_t> QuickstartBitmaps::Make(int aBitmapNumber)
{
  if (!locKnown(aBitmapNumber))
    return {};
  // Number 1117 is 3 past FIRST: odd, so hot, and 3 / 2 gives choice 1.
  const bool locHot = (aBitmapNumber - FIRST) % 2 == 1;
  const int locChoice = (aBitmapNumber - FIRST) / 2;
  const uint32_t locFrame = locHot ? 0xB07A10 : 0x5A5246;
  const int locFrameWidth = locHot ? 2 : 1;
  const int locGlyphX = 6, locGlyphY = (HEIGHT - GLYPH_SIZE) / 2;
  std::vector<uint32_t> locPixels(size_t(WIDTH) * HEIGHT, FaceColour(locHot));
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x)
    {
      uint32_t& p = locPixels[size_t(y) * WIDTH + size_t(x)];
      const bool locCorner = (x == 0 || x == WIDTH - 1) && (y == 0 || y == HEIGHT - 1);
      const bool locEdge = x < locFrameWidth || y < locFrameWidth || x >= WIDTH - locFrameWidth || y >= HEIGHT - locFrameWidth;
      const int gx = x - locGlyphX, gy = y - locGlyphY;
      // Tested before the edge, because a corner pixel is an edge pixel too and would get the
      // frame colour.
      if (locCorner)
        p = TRANSPARENT;
      else if (locEdge)
        p = locFrame;
      else if (gx >= 0 && gy >= 0 && gx < GLYPH_SIZE && gy < GLYPH_SIZE)
        p = locMark(locChoice, gx, gy) ? 0xFFFFFF : GlyphColour(aBitmapNumber);
    }
  return locPixels;
}
