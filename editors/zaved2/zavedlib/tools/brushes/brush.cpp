/*
 * Keeps a brush mask of one byte per pixel, read from an image, and works out which of its cells
 * fall on a map or grid. Init stores the image path and loads the mask; SetRotation loads the same
 * image again, turned, so Init has to come first. GetCorner turns a world position into the sample
 * position of the mask's first cell. GetCoveredRect and ClipToGrid cut a stamp at such a position
 * down to half-open ranges of columns and rows.
 */
#include "brush.h"

#include "kc_debug.h"
#include "kc_image.h"

#include <cmath>
#include <cstring>
#include <memory>

Brush::Brush(ZavedRender* aRenderer)
  : myRenderer(aRenderer), myMask(nullptr), myWidth(0), myHeight(0), myPosition(0.0f, 0.0f, 0.0f)
{
}

Brush::~Brush()
{
  delete[] myMask;
}

bool Brush::Init(const char* anImagePath, const char* aName)
{
  if (!anImagePath || !*anImagePath)
  {
    KC_ERROR("Could not load brush '%s': no mask image given", aName ? aName : "");
    return false;
  }
  myName = aName ? aName : "";
  // Stored before the load, so SetRotation can try the image again even when this load fails.
  myImagePath = anImagePath;
  return LoadMask(anImagePath, 0.0f);
}

bool Brush::LoadMask(const char* anImagePath, float aDegrees)
{
  std::unique_ptr<KC_Image> locImage(KC_Image::Load(anImagePath));
  if (!locImage || locImage->GetWidth() == 0 || locImage->GetHeight() == 0 || !locImage->GetData())
  {
    KC_ERROR("Could not load brush mask image %s", anImagePath);
    return false;
  }
  if (aDegrees != 0.0f && !locImage->Rotate(aDegrees))
  {
    KC_ERROR("Could not turn brush mask image %s by %f degrees", anImagePath, aDegrees);
    return false;
  }
  // Read after the turn, so that a size changed by Rotate is the one used.
  const int w = (int)locImage->GetWidth(), h = (int)locImage->GetHeight();
  // Bytes from one pixel to the next, at least 1: 24 bits give 3, and 4 bits give 1 instead of 0.
  // The mask takes the first byte of each pixel.
  const int locStride = (int)(locImage->GetBitDepth() / 8) > 0 ? (int)(locImage->GetBitDepth() / 8) : 1;
  // Multiplied as long long, because 40000 x 40000 pixels of 4 bytes are more than an int holds.
  if ((long long)w * h * locStride > (long long)locImage->GetDataSize())
  {
    KC_ERROR("Could not load brush mask image %s: %d x %d pixels do not fit its data", anImagePath, w, h);
    return false;
  }
  uint8_t* locMask = new uint8_t[(size_t)w * (size_t)h];
  const unsigned char* locData = locImage->GetData();
  for (int i = 0; i < w * h; ++i)
    locMask[i] = locData[(size_t)i * (size_t)locStride];
  // The old mask goes only once the new one is filled, so a failed load leaves the brush as it
  // was.
  delete[] myMask;
  myMask = locMask;
  myWidth = w;
  myHeight = h;
  return true;
}

bool Brush::SetRotation(float aDegrees)
{
  if (myImagePath.IsEmpty())
    return false;
  // The angle is absolute, as the image is read afresh: 30 and then 45 degrees gives 45, not 75.
  return LoadMask(myImagePath, aDegrees);
}

int Brush::RoundToSample(float aValue)
{
  // Halves go away from zero: 2.5 gives 3 and -0.5 gives -1.
  return (int)std::lround(aValue);
}

void Brush::GetCorner(const KC_Vector3f& aPosition, float& aCornerXOut, float& aCornerZOut) const
{
  // A sample covers three world units, and the mask is centred on the position: x = 30 with a
  // width of 5 gives 10 - 2 = 8, so the cells cover samples 8 to 12.
  aCornerXOut = aPosition.x * (1.0f / 3.0f) - ((float)myWidth * 0.5f - 0.5f);
  aCornerZOut = aPosition.z * (1.0f / 3.0f) - ((float)myHeight * 0.5f - 0.5f);
}

namespace
{
  // The cells [first, end) of one axis whose samples lie in [0, aMapSize).
  bool locCoveredRange(float aCorner, int aSize, int aMapSize, int& aFirstOut, int& anEndOut)
  {
    if (!std::isfinite(aCorner) || aSize <= 0 || aMapSize <= 0)
      return false;
    // Cells are dropped from both ends: a corner at -2 with 5 cells starts at cell 2, and a corner
    // at 97 on a map of 100 ends before cell 3.
    int locFirst = 0;
    while (locFirst < aSize && Brush::RoundToSample(aCorner + (float)locFirst) < 0)
      ++locFirst;
    int locEnd = aSize;
    while (locEnd > locFirst && Brush::RoundToSample(aCorner + (float)(locEnd - 1)) >= aMapSize)
      --locEnd;
    aFirstOut = locFirst;
    anEndOut = locEnd;
    return locFirst < locEnd;
  }
}

bool Brush::GetCoveredRect(float aCornerX, float aCornerZ, int aWidth, int aHeight, int aMapWidth, int aMapHeight,
                           int& aFirstColumnOut, int& aFirstRowOut, int& anEndColumnOut, int& anEndRowOut)
{
  // The outputs are to be used only on true; when the columns fail, the rows are not even worked
  // out.
  return locCoveredRange(aCornerX, aWidth, aMapWidth, aFirstColumnOut, anEndColumnOut) &&
         locCoveredRange(aCornerZ, aHeight, aMapHeight, aFirstRowOut, anEndRowOut);
}

namespace
{
  // One axis of ClipToGrid: the stamp cells [first, end) that land on the
  // grid, the position rounded to the nearest sample, halves away from zero.
  void ClipAxis(float aPosition, int aSize, int aGridSize, int& aFirstOut, int& anEndOut)
  {
    // Position -2.5 rounds to -3, so the first cell on the grid is 3; position 97.6 on a grid of
    // 100 rounds to 98 and leaves two cells.
    const float r = aPosition < 0.0f ? std::ceil(aPosition - 0.5f) : std::floor(aPosition + 0.5f);
    const long long locFirst = r < 0.0f ? (long long)-r : 0;
    // Past the far edge too: the end stops at the grid's last sample.
    long long locEnd = (long long)aGridSize - (long long)r;
    locEnd = locEnd < aSize ? locEnd : aSize;
    aFirstOut = (int)(locFirst < aSize ? locFirst : aSize);
    anEndOut = (int)(locEnd > aFirstOut ? locEnd : aFirstOut);
  }
}

bool Brush::ClipToGrid(float anX, float aY, int aBrushWidth, int aBrushHeight, int aGridWidth, int aGridHeight,
                       int& aFirstColumnOut, int& aFirstRowOut, int& anEndColumnOut, int& anEndRowOut)
{
  const bool locOutside = !std::isfinite(anX) || !std::isfinite(aY) || aBrushWidth <= 0 || aBrushHeight <= 0 ||
                          anX + (float)aBrushWidth <= 0.0f || aY + (float)aBrushHeight <= 0.0f ||
                          aY >= (float)aGridHeight || anX >= (float)aGridWidth;
  if (locOutside)
  {
    // First and end are made equal, so a loop over the ranges does nothing even if the result is
    // ignored.
    aFirstColumnOut = anEndColumnOut = aBrushWidth;
    aFirstRowOut = anEndRowOut = aBrushHeight;
    return false;
  }
  ClipAxis(anX, aBrushWidth, aGridWidth, aFirstColumnOut, anEndColumnOut);
  ClipAxis(aY, aBrushHeight, aGridHeight, aFirstRowOut, anEndRowOut);
  // Rounding can still empty a range that passed the test above: 5 cells at -4.5 round to -5, and
  // both first and end become 5.
  return aFirstColumnOut < anEndColumnOut && aFirstRowOut < anEndRowOut;
}
