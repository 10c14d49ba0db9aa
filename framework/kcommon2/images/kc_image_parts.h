// What the image's source files share and its header keeps to itself: the
// pixel helpers (16-bit packing, byte clamping and blending) of kc_image*.cpp.
// Included only by those files; the helpers have internal linkage in each.
#pragma once

#include <cstddef>
#include <new>

namespace
{
  constexpr float locDegToRad = 0.017453292f;
  constexpr float locByteToFloat = 0.003921569f;

  inline unsigned char* AllocatePixels(size_t aSize)
  {
    return new (std::nothrow) unsigned char[aSize > 0 ? aSize : 1];
  }

  // The 5-bit fields of a 16-bit pixel stored high byte first.
  inline void Unpack16(const unsigned char* aPixel, unsigned& anR5, unsigned& aG5, unsigned& aB5)
  {
    anR5 = (aPixel[0] >> 2) & 0x1F;
    aG5 = ((aPixel[0] & 3) << 3) | (aPixel[1] >> 5);
    aB5 = aPixel[1] & 0x1F;
  }

  inline void Pack16(unsigned char* aPixel, unsigned anAlpha, unsigned anR5, unsigned aG5, unsigned aB5)
  {
    aPixel[0] = (unsigned char)((anAlpha << 7) | (anR5 << 2) | (aG5 >> 3));
    aPixel[1] = (unsigned char)(((aG5 & 7) << 5) | aB5);
  }

  inline unsigned char ClampToByte(float aValue)
  {
    return aValue <= 0 ? 0 : aValue >= 255 ? 255 : (unsigned char)aValue;
  }

  inline unsigned char BlendByte(unsigned char anOld, unsigned char aNew, float anOpacity)
  {
    return ClampToByte(aNew * anOpacity + anOld * (1.0f - anOpacity));
  }

  inline int ClampIndex(int aValue, int aSize)
  {
    return aValue < 0 ? 0 : aValue >= aSize ? aSize - 1 : aValue;
  }

  // Exact trunc(aSum / 9) for sums of nine bytes (up to 2295).
  inline unsigned DivideBy9(unsigned aSum)
  {
    return (aSum * 7282u) >> 16;
  }
}
