/*
 * Turns radius and hardness into a square table of round falloff weights and stamps that table
 * into images. The constructor and Set both end in BuildWeights, and the stamping methods only
 * read the table, so they can be const. Strength is not part of the table: Paint multiplies it in
 * for each cell. The table has 2 * radius + 1 cells a side with the brush centre in the middle
 * cell, so radius, size and table must change together.
 */
#include "griddedbrush.h"

#include "kc_debug.h"
#include "kc_image.h"

#include <cmath>
#include <new>

GriddedBrush::GriddedBrush(int aRadius, float aStrength, float aHardness)
  : myRadius(0)
  , myStrength(aStrength)
  , myHardness(aHardness)
  , mySize(1)
  , myWeights(nullptr)
{
  // BuildWeights deletes the old table, so myWeights has to be null before this first call.
  Set(aRadius, aStrength, aHardness);
}

GriddedBrush::~GriddedBrush()
{
  delete[] myWeights;
}

void GriddedBrush::Set(int aRadius, float aStrength, float aHardness)
{
  if (aRadius < 0 || aRadius > MAX_RADIUS)
  {
    KC_ERROR("Brush radius %d is outside 0..%d, clamped", aRadius, MAX_RADIUS);
    aRadius = aRadius < 0 ? 0 : MAX_RADIUS;
  }
  myRadius = aRadius;
  myStrength = aStrength;
  myHardness = aHardness;
  if (!BuildWeights())
  {
    KC_ERROR("Could not allocate the weights of a brush of radius %d, using a single cell", aRadius);
    // A failed BuildWeights keeps the old table and size, which no longer fit the new radius.
    // Radius 0 needs a single float and gives one cell of weight 1.
    myRadius = 0;
    BuildWeights();
  }
}

bool GriddedBrush::BuildWeights()
{
  const int locSize = 2 * myRadius + 1;
  float* locWeights = new (std::nothrow) float[(size_t)locSize * (size_t)locSize];
  if (!locWeights)
    return false;
  delete[] myWeights;
  myWeights = locWeights;
  mySize = locSize;
  const float locClamped = myHardness < 0.0f ? 0.0f : (myHardness > 1.0f ? 1.0f : myHardness);
  const int r = myRadius;
  const int g = (int)((float)r * locClamped);
  const float locExponent = 2.0f * (1.0f - myHardness) + 0.1f;
  for (int i = 0; i < locSize; ++i)
    for (int j = 0; j < locSize; ++j)
    {
      const int d2 = (r - i) * (r - i) + (r - j) * (r - j);
      float w;
      // Inside the hard core g the weight is 1, beyond the radius 0, and between them it falls off
      // as a power. With radius 10 and hardness 0.5, g is 5 and the exponent 1.1, so a cell at
      // distance 8 gets 0.4 to the power 1.1, about 0.37. The last branch is reached only when g <
      // r, so its division is never by zero.
      if (d2 <= g * g)
        w = 1.0f;
      else if (d2 > r * r)
        w = 0.0f;
      else
        w = powf(1.0f - (sqrtf((float)d2) - (float)g) / (float)(r - g), locExponent);
      myWeights[i * locSize + j] = w;
    }
  return true;
}

void GriddedBrush::Draw(int anX, int aY, const KC_ImageColor& aColor, KC_Image* anImage, int anOffsetX,
                        int anOffsetY) const
{
  if (!anImage)
    return;
  for (int i = 0; i < mySize; ++i)
    for (int j = 0; j < mySize; ++j)
      anImage->DrawPixel(anX + j - myRadius - anOffsetX, aY + i - myRadius - anOffsetY, aColor,
                         myWeights[i * mySize + j]);
}

namespace
{
  // One pixel moved toward the source image's pixel with opacity anAlpha.
  void locBlendFromSource(KC_Image& anImage, const KC_Image& aSource, int anX, int aY, float anAlpha)
  {
    // The casts turn negative coordinates into huge values, so one comparison covers both ends.
    // This checks the source, which may be smaller; the caller has already checked anImage.
    if ((unsigned)anX >= aSource.GetWidth() || (unsigned)aY >= aSource.GetHeight())
      return;
    unsigned char* locPixel = anImage.GetPixel((unsigned)anX, (unsigned)aY);
    const unsigned char* locSource = aSource.GetPixel((unsigned)anX, (unsigned)aY);
    for (int c = 0; c < anImage.GetChannels(); ++c)
      locPixel[c] = (unsigned char)(int)((float)locSource[c] * anAlpha + (float)locPixel[c] * (1.0f - anAlpha));
  }
}

void GriddedBrush::Paint(int anX, int aY, const KC_ImageColor& aColor, KC_Image* anImage, int aChannel,
                         const KC_Image* aSourceImage) const
{
  // A channel past the end of the pixel would address a byte of the next pixel.
  if (!anImage || aChannel >= anImage->GetChannels())
    return;
  if (aSourceImage && aSourceImage->GetChannels() != anImage->GetChannels())
  {
    KC_ERROR("Cannot paint from a source image of another depth");
    return;
  }
  const int locWidth = (int)anImage->GetWidth();
  const int locHeight = (int)anImage->GetHeight();
  for (int i = 0; i < mySize; ++i)
    for (int j = 0; j < mySize; ++j)
    {
      // The table is walked in the opposite direction to Draw. The weights are symmetric about the
      // centre, so the disc is the same.
      const int x = anX + myRadius - j;
      const int y = aY + myRadius - i;
      const float a = myWeights[i * mySize + j] * myStrength;
      if (aChannel < 0 && !aSourceImage)
      {
        anImage->BlendPixel(x, y, aColor, a);
        continue;
      }
      if (x < 0 || y < 0 || x >= locWidth || y >= locHeight)
        continue;
      // A channel of 0 or more takes the colour's first byte even when a source image is given.
      // With a = 0.5, a byte of 100 and a colour of 200 give 150.
      if (aChannel < 0)
        locBlendFromSource(*anImage, *aSourceImage, x, y, a);
      else
      {
        unsigned char& locByte = anImage->GetPixel((unsigned)x, (unsigned)y)[aChannel];
        locByte = (unsigned char)(int)((1.0f - a) * (float)locByte + (float)aColor.r * a);
      }
    }
}

Brush2DRect GriddedBrush::GetDirtyRect(int anX, int aY) const
{
  // Radius 5 at (100, 50) gives (93, 43) to (107, 57).
  return Brush2DRect{anX - myRadius - 2, aY - myRadius - 2, anX + myRadius + 2, aY + myRadius + 2};
}

bool GriddedBrush::IsEdgeCell(int aRow, int aColumn) const
{
  // An edge cell has weight itself and at least one of its four neighbours has none, so the
  // outline lies inside the disc. Neighbours beyond the table count as weightless, which makes the
  // single cell of radius 0 an edge.
  if (myWeights[aRow * mySize + aColumn] <= 0.0f)
    return false;
  static const int locSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& s : locSteps)
  {
    const int i = aRow + s[0];
    const int j = aColumn + s[1];
    if (i < 0 || j < 0 || i >= mySize || j >= mySize || myWeights[i * mySize + j] <= 0.0f)
      return true;
  }
  return false;
}

void GriddedBrush::DrawPreview(int anX, int aY, const unsigned char* somePixelBytes, KC_Image* anImage,
                               int anOffsetX, int anOffsetY) const
{
  if (!anImage || !somePixelBytes)
    return;
  for (int i = 0; i < mySize; ++i)
    for (int j = 0; j < mySize; ++j)
    {
      // The offset is the position of anImage within a larger picture, so the same brush centre
      // can be passed for each piece of it.
      const int x = anX + j - myRadius - anOffsetX;
      const int y = aY + i - myRadius - anOffsetY;
      if (x < 0 || y < 0 || x >= (int)anImage->GetWidth() || y >= (int)anImage->GetHeight() || !IsEdgeCell(i, j))
        continue;
      unsigned char* locPixel = anImage->GetPixel((unsigned)x, (unsigned)y);
      for (int c = 0; c < anImage->GetChannels(); ++c)
        locPixel[c] = somePixelBytes[c];
    }
}
