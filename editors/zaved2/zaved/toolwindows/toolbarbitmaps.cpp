#include "toolbarbitmaps.h"

#include "kc_image.h"
#include "kf_file.h"
#include "zavedpicturepixels.h"

#include <cstdio>
#include <memory>

uint32_t ToolbarBitmaps::GlyphColour(int aBitmapNumber)
{
  // A hash of the number spread over strong hues; the blue channel is kept
  // below magenta's and the red above zero so no glyph is transparent.
  const uint32_t locHash = uint32_t(aBitmapNumber) * 2654435761u;
  const uint32_t locRed = 0x40 + ((locHash >> 8) & 0x7F);
  const uint32_t locGreen = 0x30 + ((locHash >> 16) & 0xBF);
  const uint32_t locBlue = (locHash >> 24) & 0x9F;
  return (locRed << 16) | (locGreen << 8) | locBlue;
}

std::vector<uint32_t> ToolbarBitmaps::Make(int aBitmapNumber)
{
  std::vector<uint32_t> locPicture = Load(aBitmapNumber, SIZE, SIZE);
  return locPicture.empty() ? Draw(aBitmapNumber) : locPicture;
}

std::vector<uint32_t> ToolbarBitmaps::Load(int aBitmapNumber, int aWidth, int aHeight)
{
  char locPath[64];
  snprintf(locPath, sizeof(locPath), "editordata/zaved/bitmaps/%d.tga", aBitmapNumber);
  if (!KF_File::FileExists(locPath))
    return {};
  std::unique_ptr<KC_Image> locImage(KC_Image::Load(locPath, 24));
  if (!locImage || int(locImage->GetWidth()) != aWidth || int(locImage->GetHeight()) != aHeight)
    return {};
  return ZavedPicturePixels(locImage.get());
}

std::vector<uint32_t> ToolbarBitmaps::Draw(int aBitmapNumber)
{
  std::vector<uint32_t> locPixels(SIZE * SIZE, TRANSPARENT);
  const uint32_t locGlyph = GlyphColour(aBitmapNumber);
  // The number's last digit chooses between a few shapes, so buttons differ by form as well.
  const int locShape = aBitmapNumber % 4;
  for (int y = 2; y < SIZE - 2; ++y)
    for (int x = 2; x < SIZE - 2; ++x)
    {
      const int locDx = x - SIZE / 2, locDy = y - SIZE / 2;
      bool locInside = true;
      if (locShape == 1)
        locInside = locDx * locDx + locDy * locDy <= 13 * 13;
      else if (locShape == 2)
        locInside = (locDx < 0 ? -locDx : locDx) + (locDy < 0 ? -locDy : locDy) <= 14;
      else if (locShape == 3)
        locInside = y >= 6 && (x - 2) >= (SIZE - 2 - y) / 2 && (x - 2) <= SIZE - 4 - (SIZE - 2 - y) / 2;
      if (locInside)
        locPixels[y * SIZE + x] = locGlyph;
    }
  // A dark outline on every picture.
  for (int i = 0; i < SIZE; ++i)
  {
    locPixels[i] = locPixels[(SIZE - 1) * SIZE + i] = 0x202020;
    locPixels[i * SIZE] = locPixels[i * SIZE + SIZE - 1] = 0x202020;
  }
  return locPixels;
}
