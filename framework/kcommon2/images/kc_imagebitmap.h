// A UI bitmap in plain form: packed rows without padding, top row first,
// pixels in the blue-green-red(-alpha) order of the platform's bitmaps. Images
// convert to and from it here; the UI layer turns it into its own bitmap type.
#pragma once

class KC_ImageBitmap
{
public:
  KC_ImageBitmap();
  ~KC_ImageBitmap();
  KC_ImageBitmap(const KC_ImageBitmap&) = delete;
  KC_ImageBitmap& operator=(const KC_ImageBitmap&) = delete;

  // One plane of aBitsPerPixel bits; the bits are zeroed. False when a size is
  // negative, the depth is not a whole number of bytes or the buffer cannot be had.
  bool Init(int aWidth, int aHeight, int aBitsPerPixel);

  int GetWidth() const { return myWidth; }
  int GetHeight() const { return myHeight; }
  int GetPlanes() const { return myPlanes; }
  int GetBitsPerPixel() const { return myBitsPerPixel; }
  // Width x height x bits per pixel / 8.
  int GetByteCount() const { return myByteCount; }
  unsigned char* GetBits() { return myBits; }
  const unsigned char* GetBits() const { return myBits; }

  // Copies at most GetByteCount() bytes into the bits and returns how many
  // were copied.
  int SetBits(const void* someData, int aCount);

private:
  int myWidth;
  int myHeight;
  int myPlanes;
  int myBitsPerPixel;
  int myByteCount;
  unsigned char* myBits;
};
