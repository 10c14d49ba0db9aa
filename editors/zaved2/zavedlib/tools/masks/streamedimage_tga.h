// A TGA file opened by its header alone: the size is known at once and any
// rectangle of pixels is read on request, so that very large ground layer
// textures are never held whole when only a part is needed.
#pragma once

#include "kc_string.h"
#include "streamedimage.h"

class StreamedImage_TGA : public StreamedImage
{
public:
  // Null when the file (on disk or in a mounted archive) does not exist,
  // cannot be opened (logged) or is shorter than its 18-byte header (logged).
  static StreamedImage_TGA* Create(const char* aPath);
  ~StreamedImage_TGA() = default;

  // The pixels from (anX, aY) to (anX + aWidth, aY + aHeight) as the file
  // holds them; null (logged) when the rectangle is empty, lies outside the
  // image or cannot be read.
  KC_Image* LoadRegion(int anX, int aY, int aWidth, int aHeight) override;
  // The header's width and height.
  void GetSize(int& aWidth, int& aHeight) override;
  const KC_String& GetFileName() const { return myFileName; }

private:
  StreamedImage_TGA(const char* aPath, int aWidth, int aHeight);

  KC_String myFileName;
  int myWidth;
  int myHeight;
};
