// The interface through which the ground texture tools read rectangles of a
// large image file without loading the whole image. Implementations are
// destroyed through their own type: the base has no virtual destructor.
#pragma once

class KC_Image;

class StreamedImage
{
public:
  // A new image of the pixels from (anX, aY) to (anX + aWidth, aY + aHeight),
  // owned by the caller; null on failure.
  virtual KC_Image* LoadRegion(int anX, int aY, int aWidth, int aHeight) = 0;
  // The image's width and height.
  virtual void GetSize(int& aWidth, int& aHeight) = 0;

protected:
  StreamedImage() = default;
  ~StreamedImage() = default;
  StreamedImage(const StreamedImage&) = default;
  StreamedImage& operator=(const StreamedImage&) = default;
};
