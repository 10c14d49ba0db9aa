// The interface every image file reader implements, and the error codes that
// readers, writers and the image factory share. The factory picks a reader by
// the file's extension; each reader keeps its last error in a static.
#pragma once

class KC_Image;

// Error codes of the image readers, writers and the factory.
enum KC_ImageError
{
  KC_IMAGE_ERROR_NONE = 0,        // no error
  KC_IMAGE_ERROR_FILE = 1,        // the file was not found or could not be created
  KC_IMAGE_ERROR_CORRUPT = 2,     // the file is damaged
  KC_IMAGE_ERROR_UNSUPPORTED = 3, // the file uses features this reader or writer lacks
  KC_IMAGE_ERROR_MEMORY = 4,      // out of memory (also failed conversions around a load or save)
  KC_IMAGE_ERROR_ARGUMENTS = 5,   // width, height or depth missing or invalid
  KC_IMAGE_ERROR_INTERNAL = 6,    // the reader or writer failed inside
  KC_IMAGE_ERROR_TOO_LARGE = 7,   // the image would exceed the pixel limit
  KC_IMAGE_ERROR_NO_FILTER = 8    // no reader or writer serves the extension
};

class KC_IImageLoader
{
public:
  virtual ~KC_IImageLoader() {}
  // The extensions served, without the dot; their count through aCount.
  virtual const char* const* GetExtensions(int* aCount) = 0;
  // aBitDepth, aWidth and aHeight are the caller's wishes (-1 = none); only
  // headerless formats use them. (anX0, anY0)-(anX1, anY1) is a rectangle of
  // the file to read, all -1 for the whole file.
  virtual KC_Image* Load(const char* aPath, int aBitDepth, int aWidth, int aHeight, int anX0, int anY0, int anX1,
                         int anY1) = 0;
  virtual int GetLastError() = 0;
};
