// Drawing into the image: runs, lines, rectangles, circles, triangles, flood
// fill and blits.
#include "kc_image.h"

#include "kc_image_parts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

//----------------------------------------------------------------------------
// Drawing

void KC_Image::FillRun(unsigned char* aTarget, int aCount, const unsigned char* aPixel, float anOpacity)
{
  // At full opacity the channel bytes are copied as they are, so the pixel arrives in memory bit
  // for bit. FloodFill depends on this, since a filled pixel must stop matching the colour being
  // replaced.
  if (anOpacity == 1.0f)
  {
    for (int i = 0; i < aCount; ++i, aTarget += myChannels)
      memcpy(aTarget, aPixel, (size_t)myChannels);
    return;
  }
  // Blending works on single bytes of the stored layout, so in a 32-bit image the alpha byte is
  // blended like the colour bytes. Nothing is clipped here: the callers pass a run that lies
  // wholly inside one row.
  for (int i = 0; i < aCount; ++i, aTarget += myChannels)
    for (int k = 0; k < myChannels; ++k)
      aTarget[k] = BlendByte(aTarget[k], aPixel[k], anOpacity);
}

// Clips the run to the row and hands what is left to FillRun. The filled shapes all come down to
// this method, so they lean on its clipping and on its rejection of a null pixel or a length of
// zero or less.
void KC_Image::DrawHorizontalLine(int anX, int anY, int aLength, const void* aPixel, float anOpacity)
{
  if (!aPixel || anY < 0 || (unsigned)anY >= myHeight || aLength <= 0)
    return;
  if (anX >= 0 && (unsigned)anX >= myWidth)
    return;
  // The sums are done in 64 bits because a start near the int limit plus a long length would
  // overflow an int.
  int64_t locStart = anX;
  int64_t locLength = aLength;
  if (locStart + locLength < 0)
    return;
  // A start left of the image shortens the run by the hidden part: a start of -3 with length 10
  // becomes 7 pixels from column 0.
  if (locStart < 0)
  {
    locLength += locStart;
    locStart = 0;
  }
  locLength = std::min<int64_t>(locLength, (int64_t)myWidth - locStart);
  // A run that ends just before column 0, such as start -5 with length 5, passes the earlier test
  // with a sum of 0 and is dropped here.
  if (locLength <= 0)
    return;
  FillRun(GetPixel((unsigned)locStart, (unsigned)anY), (int)locLength, static_cast<const unsigned char*>(aPixel),
          anOpacity);
}

// Mirrors DrawHorizontalLine with the axes exchanged. Pixels of a column are not adjacent in
// memory, so each row gets its own FillRun of one pixel.
void KC_Image::DrawVerticalLine(int anX, int anY, int aLength, const void* aPixel, float anOpacity)
{
  if (!aPixel || anX < 0 || (unsigned)anX >= myWidth || aLength <= 0)
    return;
  if (anY >= 0 && (unsigned)anY >= myHeight)
    return;
  int64_t locStart = anY;
  int64_t locLength = aLength;
  if (locStart + locLength < 0)
    return;
  if (locStart < 0)
  {
    locLength += locStart;
    locStart = 0;
  }
  locLength = std::min<int64_t>(locLength, (int64_t)myHeight - locStart);
  const unsigned char* locPixel = static_cast<const unsigned char*>(aPixel);
  for (int64_t y = locStart; y < locStart + locLength; ++y)
    FillRun(GetPixel((unsigned)anX, (unsigned)y), 1, locPixel, anOpacity);
}

// The outline lies inside the given size: at x 2 with width 5 the vertical sides are columns 2 and
// 6.
void KC_Image::DrawRectangle(int anX, int anY, int aWidth, int aHeight, const void* aPixel, float anOpacity)
{
  DrawHorizontalLine(anX, anY, aWidth, aPixel, anOpacity);
  DrawHorizontalLine(anX, anY + aHeight - 1, aWidth, aPixel, anOpacity);
  DrawVerticalLine(anX, anY, aHeight, aPixel, anOpacity);
  DrawVerticalLine(anX + aWidth - 1, anY, aHeight, aPixel, anOpacity);
}

void KC_Image::FillRectangle(int anX, int anY, int aWidth, int aHeight, const void* aPixel, float anOpacity)
{
  // Only the overhang on the right and bottom is cut here. A negative x keeps its full width,
  // because DrawHorizontalLine trims the left side itself. A rectangle starting beyond the image
  // ends up with a size of zero or less and draws nothing.
  if (anX >= 0 && (int64_t)anX + aWidth > (int64_t)myWidth)
    aWidth = (int)myWidth - anX;
  if (anY >= 0 && (int64_t)anY + aHeight > (int64_t)myHeight)
    aHeight = (int)myHeight - anY;
  const int64_t locFirst = std::max<int64_t>(anY, 0);
  const int64_t locLast = std::min<int64_t>((int64_t)anY + aHeight, (int64_t)myHeight);
  for (int64_t y = locFirst; y < locLast; ++y)
    DrawHorizontalLine(anX, (int)y, aWidth, aPixel, anOpacity);
}

// Records a half-width for each row from the centre out to the radius, then draws each row with
// its mirror image. Radius 2 gives half-widths 2, 2 and 1, so the rows are 3, 5, 5, 5 and 3 pixels
// wide; radius 0 gives a single pixel.
void KC_Image::FillCircle(int aCenterX, int aCenterY, int aRadius, const void* aPixel, float anOpacity)
{
  if (aRadius < 0 || !aPixel)
    return;
  // The midpoint stepping gives the half-width of every row; each row is then
  // drawn once, so that a translucent disc is blended evenly.
  std::vector<int> locHalfWidths((size_t)aRadius + 1, -1);
  int locX = aRadius, locY = 0;
  int locXChange = 1 - 2 * aRadius, locYChange = 0, locError = 0;
  while (locX >= locY)
  {
    // Each step describes two rows, one for each octant. The same locX can come up in several
    // steps with a growing locY, so the maximum keeps the widest span for that row.
    locHalfWidths[(size_t)locY] = std::max(locHalfWidths[(size_t)locY], locX);
    locHalfWidths[(size_t)locX] = std::max(locHalfWidths[(size_t)locX], locY);
    ++locY;
    locError += locYChange;
    locYChange += 2;
    if (2 * locError + locXChange > 0)
    {
      --locX;
      locError += locXChange;
      locXChange += 2;
    }
  }
  for (int locRow = 0; locRow <= aRadius; ++locRow)
  {
    const int locHalf = locHalfWidths[(size_t)locRow];
    if (locHalf < 0)
      continue;
    DrawHorizontalLine(aCenterX - locHalf, aCenterY - locRow, 2 * locHalf + 1, aPixel, anOpacity);
    // The centre row is its own mirror image; drawing it again would blend it twice.
    if (locRow != 0)
      DrawHorizontalLine(aCenterX - locHalf, aCenterY + locRow, 2 * locHalf + 1, aPixel, anOpacity);
  }
}

// Walks one octant with the same stepping as FillCircle and mirrors each point into the other
// seven, so the outline follows the edge of the disc with the same radius. DrawPixel drops the
// points that fall outside the image.
void KC_Image::DrawCircle(int aCenterX, int aCenterY, int aRadius, int, const KC_ImageColor& aColor,
                          float anOpacity)
{
  if (aRadius < 0)
    return;
  int locX = aRadius, locY = 0;
  int locXChange = 1 - 2 * aRadius, locYChange = 0, locError = 0;
  while (locX >= locY)
  {
    DrawPixel(aCenterX + locX, aCenterY + locY, aColor, anOpacity);
    DrawPixel(aCenterX - locX, aCenterY + locY, aColor, anOpacity);
    DrawPixel(aCenterX + locX, aCenterY - locY, aColor, anOpacity);
    DrawPixel(aCenterX - locX, aCenterY - locY, aColor, anOpacity);
    DrawPixel(aCenterX + locY, aCenterY + locX, aColor, anOpacity);
    DrawPixel(aCenterX - locY, aCenterY + locX, aColor, anOpacity);
    DrawPixel(aCenterX + locY, aCenterY - locX, aColor, anOpacity);
    DrawPixel(aCenterX - locY, aCenterY - locX, aColor, anOpacity);
    ++locY;
    locError += locYChange;
    locYChange += 2;
    if (2 * locError + locXChange > 0)
    {
      --locX;
      locError += locXChange;
      locXChange += 2;
    }
  }
}

// Steps one pixel at a time along the longer axis and tracks the other in 16.16 fixed point. From
// (0,0) to (4,2) the increment is 32768, so y runs 0, 1, 1, 2, 2. Both end points are drawn.
void KC_Image::DrawLine(int anX0, int anY0, int anX1, int anY1, const KC_ImageColor& aColor, float anOpacity)
{
  const int64_t locDx = (int64_t)anX1 - anX0;
  const int64_t locDy = (int64_t)anY1 - anY0;
  const bool locXMajor = (locDx < 0 ? -locDx : locDx) >= (locDy < 0 ? -locDy : locDy);
  const int64_t locMajor0 = locXMajor ? anX0 : anY0;
  const int64_t locMajor1 = locXMajor ? anX1 : anY1;
  const int64_t locMinor0 = locXMajor ? anY0 : anX0;
  const int64_t locDMajor = locXMajor ? locDx : locDy;
  const int64_t locDMinor = locXMajor ? locDy : locDx;
  const int64_t locSteps = locDMajor < 0 ? -locDMajor : locDMajor;
  // Equal end points give zero steps; the test avoids the division, and the loop still draws one
  // pixel.
  const int64_t locIncrement = locSteps == 0 ? 0 : (locDMinor * 65536) / locSteps;
  const int64_t locDirection = locMajor1 >= locMajor0 ? 1 : -1;
  // The added half makes the later shift by 16 round to the nearest pixel instead of down.
  int64_t locValue = locMinor0 * 65536 + 0x8000;
  int64_t locMajor = locMajor0;
  for (int64_t i = 0; i <= locSteps; ++i, locMajor += locDirection, locValue += locIncrement)
  {
    const int64_t locMinor = locValue >> 16;
    if (locXMajor)
      DrawPixel((int)locMajor, (int)locMinor, aColor, anOpacity);
    else
      DrawPixel((int)locMinor, (int)locMajor, aColor, anOpacity);
  }
}

namespace
{
  // The x of an edge at scanline aY, stepped Bresenham style from the edge's
  // top vertex (the integer part of the exact position, towards the start).
  inline int64_t EdgeX(int64_t anX0, int64_t anY0, int64_t anX1, int64_t anY1, int64_t aY)
  {
    if (anY1 == anY0)
      return anX1;
    return anX0 + ((anX1 - anX0) * (aY - anY0)) / (anY1 - anY0);
  }
}

// Fills rows below the top vertex down to and including the bottom one, and in each row the
// columns right of the left edge up to and including the right edge. Triangles sharing an edge
// therefore do not both paint the pixels on it, which matters when blending. For (0,0), (4,0),
// (0,4), row 1 covers columns 1 to 3 and row 4 is empty.
void KC_Image::FillTriangle(int anX0, int anY0, int anX1, int anY1, int anX2, int anY2, const void* aPixel,
                            float anOpacity)
{
  // Three compare-and-swap steps order the vertices by y. EdgeX needs this order, as it measures
  // from an edge's upper vertex.
  int64_t locV[3][2] = {{anX0, anY0}, {anX1, anY1}, {anX2, anY2}};
  if (locV[1][1] < locV[0][1])
    std::swap(locV[0], locV[1]);
  if (locV[2][1] < locV[1][1])
    std::swap(locV[1], locV[2]);
  if (locV[1][1] < locV[0][1])
    std::swap(locV[0], locV[1]);
  const int64_t locTop = locV[0][1], locMiddle = locV[1][1], locBottom = locV[2][1];
  // Clipping the rows first keeps the loop within the image height, however far the vertices lie
  // outside.
  const int64_t locFirst = std::max<int64_t>(locTop + 1, 0);
  const int64_t locLast = std::min<int64_t>(locBottom, (int64_t)myHeight - 1);
  for (int64_t y = locFirst; y <= locLast; ++y)
  {
    const int64_t locLong = EdgeX(locV[0][0], locTop, locV[2][0], locBottom, y);
    // The long edge runs from top to bottom on one side; the other side changes from the upper to
    // the lower short edge after the middle vertex. Either may be the left one, hence the minimum
    // and maximum below.
    const int64_t locShort = y <= locMiddle ? EdgeX(locV[0][0], locTop, locV[1][0], locMiddle, y)
                                            : EdgeX(locV[1][0], locMiddle, locV[2][0], locBottom, y);
    const int64_t locLeft = std::min(locLong, locShort);
    const int64_t locRight = std::max(locLong, locShort);
    // Start and length are limited so that the casts to int hold: the difference of two int
    // coordinates can exceed an int, and so can the left edge plus one.
    const int64_t locStart = std::max<int64_t>(locLeft + 1, INT32_MIN);
    const int64_t locLength = std::min<int64_t>(locRight - locLeft, INT32_MAX);
    if (locLength > 0 && locStart <= INT32_MAX)
      DrawHorizontalLine((int)locStart, (int)y, (int)locLength, aPixel, anOpacity);
  }
}

// Replaces the four-connected area that has exactly the seed pixel's bytes. Each work entry is
// widened to a full horizontal span, the rows above and below are searched for new seeds, and then
// the span is painted.
void KC_Image::FloodFill(int anX, int anY, const void* aPixel)
{
  if (!aPixel || anX < 0 || anY < 0 || (unsigned)anX >= myWidth || (unsigned)anY >= myHeight)
    return;
  const size_t locC = (size_t)myChannels;
  unsigned char locTarget[4];
  memcpy(locTarget, GetPixel((unsigned)anX, (unsigned)anY), locC);
  // Without this exit painted pixels would still match the target, and the loop would keep queuing
  // them without end.
  if (memcmp(locTarget, aPixel, locC) == 0)
    return;
  const int locW = (int)myWidth, locH = (int)myHeight;
  auto locIsTarget = [&](int aX, int aY) { return memcmp(GetPixel((unsigned)aX, (unsigned)aY), locTarget, locC) == 0; };
  struct Point
  {
    int myX;
    int myY;
  };
  std::vector<Point> locWork;
  locWork.push_back({anX, anY});
  while (!locWork.empty())
  {
    // The first entry is taken and the last moves into its place.
    const Point locPoint = locWork.front();
    locWork.front() = locWork.back();
    locWork.pop_back();
    // Two spans can queue the same stretch; whichever entry comes second finds it already painted
    // and is skipped.
    if (!locIsTarget(locPoint.myX, locPoint.myY))
      continue;
    int locLeft = locPoint.myX, locRight = locPoint.myX;
    while (locLeft > 0 && locIsTarget(locLeft - 1, locPoint.myY))
      --locLeft;
    while (locRight + 1 < locW && locIsTarget(locRight + 1, locPoint.myY))
      ++locRight;
    for (int locRow = locPoint.myY - 1; locRow <= locPoint.myY + 1; locRow += 2)
    {
      if (locRow < 0 || locRow >= locH)
        continue;
      // One seed is queued for each unbroken stretch of matching pixels, at its first column
      // within the span. The search stays between locLeft and locRight, so areas touching only at
      // a corner are not joined.
      bool locInStretch = false;
      for (int x = locLeft; x <= locRight; ++x)
      {
        const bool locHit = locIsTarget(x, locRow);
        if (locHit && !locInStretch)
          locWork.push_back({x, locRow});
        locInStretch = locHit;
      }
    }
    DrawHorizontalLine(locLeft, locPoint.myY, locRight - locLeft + 1, aPixel, 1.0f);
  }
}

// Clips the source to this image, then copies or blends it byte by byte. A source lying wholly
// outside counts as success.
bool KC_Image::Blit(int anX, int anY, const KC_Image& aSource, unsigned aMask, bool aBlendFlag)
{
  if (aSource.myBitDepth != myBitDepth)
    return false;
  int64_t locSourceX = 0, locSourceY = 0;
  int64_t locWidth = aSource.myWidth, locHeight = aSource.myHeight;
  int64_t locX = anX, locY = anY;
  // A negative position skips source columns instead: x -3 with a source 10 wide reads from column
  // 3 and writes 7 pixels from column 0.
  if (locX < 0)
  {
    locSourceX = -locX;
    locWidth += locX;
    locX = 0;
  }
  if (locY < 0)
  {
    locSourceY = -locY;
    locHeight += locY;
    locY = 0;
  }
  locWidth = std::min<int64_t>(locWidth, (int64_t)myWidth - locX);
  locHeight = std::min<int64_t>(locHeight, (int64_t)myHeight - locY);
  if (locWidth <= 0 || locHeight <= 0)
    return true;
  const unsigned char locMask[4] = {(unsigned char)(aMask & 0xFF), (unsigned char)((aMask >> 8) & 0xFF),
                                    (unsigned char)((aMask >> 16) & 0xFF), (unsigned char)((aMask >> 24) & 0xFF)};
  // For 24 bits a fourth mask byte of 0xFF means a constant weight of 255, where the blend would
  // yield the masked source anyway, so the cheaper copy is used.
  const bool locCopy = !aBlendFlag || (myBitDepth == 24 && locMask[3] == 0xFF);
  const int locC = myChannels;
  for (int64_t j = 0; j < locHeight; ++j)
  {
    const unsigned char* locIn = aSource.GetPixel((unsigned)locSourceX, (unsigned)(locSourceY + j));
    unsigned char* locOut = GetPixel((unsigned)locX, (unsigned)(locY + j));
    for (int64_t i = 0; i < locWidth; ++i, locIn += locC, locOut += locC)
    {
      if (locCopy)
      {
        // The mask is applied to the source only, so a mask byte of 0 writes 0 rather than keeping
        // the target's byte.
        for (int k = 0; k < locC; ++k)
          locOut[k] = (unsigned char)(locMask[k] & locIn[k]);
        continue;
      }
      // The weight is the mask's fourth byte, for a 32-bit source also masked
      // with the source pixel's fourth byte.
      uint16_t locAlpha = locMask[3];
      if (myBitDepth == 32)
        locAlpha = (uint16_t)(locAlpha & locIn[3]);
      // The two weights add up to 255, so the sum is at most 65025 and fits 16 bits. Source 200
      // over target 100 with weight 128 gives 38300 / 255, cut to 150.
      for (int k = 0; k < locC; ++k)
        locOut[k] = (unsigned char)((uint16_t)((locMask[k] & locIn[k]) * locAlpha + locOut[k] * (255 - locAlpha)) / 255);
    }
  }
  return true;
}
