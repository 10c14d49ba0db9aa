/*
 * Reads the image size from the header and leaves the pixels on disk until LoadRegion asks for
 * them. Create closes the file again, so the object keeps just the path and the size, and
 * LoadRegion goes back to the file by name through the image factory.
 */
#include "streamedimage_tga.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kf_file.h"

#include <new>

StreamedImage_TGA::StreamedImage_TGA(const char* aPath, int aWidth, int aHeight)
  : myFileName(aPath), myWidth(aWidth), myHeight(aHeight)
{
}

StreamedImage_TGA* StreamedImage_TGA::Create(const char* aPath)
{
  // A missing file gives null without a log entry, unlike a failed open or a short header.
  if (!aPath || !*aPath || !KF_File::GetFileInfo(aPath))
    return nullptr;
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_READ | KF_File::OPEN_STREAMING))
  {
    KC_ERROR("StreamedImage_TGA::Create: Failed to open file %s", aPath);
    return nullptr;
  }
  unsigned char locHeader[18];
  if (locFile.GetSize() <= 17 || !locFile.Read(locHeader, sizeof(locHeader)))
  {
    locFile.Close();
    KC_ERROR("StreamedImage_TGA::Create: TGA file %s corrupt", aPath);
    return nullptr;
  }
  locFile.Close();
  // Sizes are stored low byte first: the bytes 0x00, 0x08 give 0 | (8 << 8) = 2048.
  const int locWidth = locHeader[12] | (locHeader[13] << 8);
  const int locHeight = locHeader[14] | (locHeader[15] << 8);
  return new (std::nothrow) StreamedImage_TGA(aPath, locWidth, locHeight);
}

KC_Image* StreamedImage_TGA::LoadRegion(int anX, int aY, int aWidth, int aHeight)
{
  // Subtracting avoids the overflow that anX + aWidth could have; with an image 1024 wide and a
  // region 256 wide, the largest anX is 768.
  if (anX < 0 || aY < 0 || aWidth <= 0 || aHeight <= 0 || anX > myWidth - aWidth || aY > myHeight - aHeight)
  {
    KC_ERROR("StreamedImage_TGA::LoadRegion: the rectangle (%d, %d) %d x %d lies outside %s (%d x %d)", anX, aY,
             aWidth, aHeight, myFileName.GetString(), myWidth, myHeight);
    return nullptr;
  }
  KC_ImageFactory* locFactory = KC_ImageFactory::GetInstance();
  if (!locFactory)
  {
    KC_ERROR("StreamedImage_TGA::LoadRegion: no image factory to read %s", myFileName.GetString());
    return nullptr;
  }
  // The factory takes the far corner instead of a size: x 256 with width 128 is passed as 256 and
  // 384.
  KC_Image* locImage =
    locFactory->Load(myFileName.GetString(), -1, -1, -1, false, false, anX, aY, anX + aWidth, aY + aHeight);
  if (!locImage)
    KC_ERROR("StreamedImage_TGA::LoadRegion: the rectangle (%d, %d) %d x %d of %s could not be read", anX, aY, aWidth,
             aHeight, myFileName.GetString());
  return locImage;
}

void StreamedImage_TGA::GetSize(int& aWidth, int& aHeight)
{
  aWidth = myWidth;
  aHeight = myHeight;
}
