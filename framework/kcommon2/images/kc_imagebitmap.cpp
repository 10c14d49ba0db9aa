/*
 * Owns a single zeroed pixel buffer sized by Init, which must succeed before SetBits copies
 * anything.
 */
#include "kc_imagebitmap.h"

#include <cstdint>
#include <cstring>
#include <new>

KC_ImageBitmap::KC_ImageBitmap()
  : myWidth(0), myHeight(0), myPlanes(0), myBitsPerPixel(0), myByteCount(0), myBits(nullptr)
{
}

KC_ImageBitmap::~KC_ImageBitmap()
{
  delete[] myBits;
}

bool KC_ImageBitmap::Init(int aWidth, int aHeight, int aBitsPerPixel)
{
  if (aWidth < 0 || aHeight < 0 || aBitsPerPixel <= 0 || (aBitsPerPixel & 7) != 0)
    return false;
  // Multiplied in 64 bits: 40000 x 40000 at 32 bits is 6,400,000,000 bytes, refused here, where an
  // int would overflow.
  const int64_t locBytes = (int64_t)aWidth * aHeight * (aBitsPerPixel / 8);
  if (locBytes > INT32_MAX)
    return false;
  // An empty bitmap still gets one byte, so myBits is non-null after a successful Init.
  unsigned char* locBits = new (std::nothrow) unsigned char[locBytes > 0 ? (size_t)locBytes : 1];
  if (!locBits)
    return false;
  memset(locBits, 0, locBytes > 0 ? (size_t)locBytes : 1);
  // Freed only now, so a failed Init leaves the old contents usable.
  delete[] myBits;
  myBits = locBits;
  myWidth = aWidth;
  myHeight = aHeight;
  myPlanes = 1;
  myBitsPerPixel = aBitsPerPixel;
  myByteCount = (int)locBytes;
  return true;
}

int KC_ImageBitmap::SetBits(const void* someData, int aCount)
{
  if (!someData || !myBits || aCount <= 0)
    return 0;
  const int locCount = aCount < myByteCount ? aCount : myByteCount;
  memcpy(myBits, someData, (size_t)locCount);
  return locCount;
}
