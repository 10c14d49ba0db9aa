/*
 * Reads an image pixel by pixel, row after row, and packs each colour with red in bits 16 to 23,
 * green in bits 8 to 15 and blue in the low byte.
 */
#include "zavedpicturepixels.h"

#include "kc_image.h"

std::vector<uint32_t> ZavedPicturePixels(const KC_Image* anImage)
{
  std::vector<uint32_t> locPixels;
  // The bit depth is that of a whole pixel: 24 for three channels, 32 for four.
  if (!anImage || anImage->GetChannels() < 3 || anImage->GetBitDepth() != 8 * unsigned(anImage->GetChannels()))
    return locPixels;
  locPixels.reserve(size_t(anImage->GetWidth()) * anImage->GetHeight());
  for (unsigned y = 0; y < anImage->GetHeight(); ++y)
    for (unsigned x = 0; x < anImage->GetWidth(); ++x)
    {
      KC_ImageColor c;
      anImage->GetPixelColor(x, y, c);
      locPixels.push_back((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
    }
  return locPixels;
}
