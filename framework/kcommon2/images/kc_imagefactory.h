// The process-wide registry that turns a file name into an image and back:
// readers and writers serve lists of extensions, the first match by extension
// is called, and the result is brought to the depth and size the caller asked
// for. It keeps the code of the last failure, with a text for each code.
#pragma once

#include "kc_growingarray.h"
#include "kc_iimageloader.h"
#include "kc_iimagesaver.h"

#include <atomic>

class KC_Image;
class KC_ImageBitmap;

class KC_ImageFactory
{
public:
  // True at once when the factory exists; otherwise creates it with the
  // built-in readers (TGA, PSD, RAW, R32, DDS) and writers (TGA, DDS, RAW, R32).
  static bool Create();
  static void Destroy();
  // NULL before Create.
  static KC_ImageFactory* GetInstance() { return ourInstance; }

  // Appends; the factory owns the object. When the object is NULL or the
  // registry cannot grow, every reader and writer registered so far is freed.
  bool AddLoader(KC_IImageLoader* aLoader);
  bool AddSaver(KC_IImageSaver* aSaver);
  // The first object whose extension matches the path's (case-insensitive).
  KC_IImageLoader* FindLoader(const char* aPath) const;
  KC_IImageSaver* FindSaver(const char* aPath) const;

  // -1 for depth, width or height means "as the file is"; with only one of
  // width and height the other stays as the file has it. The rectangle
  // (anX0, anY0)-(anX1, anY1) of the file, all -1 for the whole file, is
  // honoured by the TGA reader only. The caller owns the image.
  KC_Image* Load(const char* aPath, int aBitDepth = -1, int aWidth = -1, int aHeight = -1, bool aFilterFlag = false,
                 bool aMultiSampleFlag = false, int anX0 = -1, int anY0 = -1, int anX1 = -1, int anY1 = -1);
  // Converts and scales a copy when asked; the caller's image never changes.
  bool Save(const char* aPath, const KC_Image& anImage, int aBitDepth = -1, int aWidth = -1, int aHeight = -1,
            const char** someOptions = NULL, bool aFilterFlag = false, bool aMultiSampleFlag = false);
  // The same for UI bitmaps in plain form. The caller owns the bitmap.
  KC_ImageBitmap* LoadBitmap(const char* aPath, int aBitDepth = -1, int aWidth = -1, int aHeight = -1,
                             bool aFilterFlag = false, bool aMultiSampleFlag = false);
  bool SaveBitmap(const char* aPath, const KC_ImageBitmap* aBitmap, int aBitDepth = -1, int aWidth = -1,
                  int aHeight = -1, const char** someOptions = NULL, bool aFilterFlag = false,
                  bool aMultiSampleFlag = false);

  int GetLastError() const { return myLastError; }
  static const char* GetErrorString(int aCode);

  int GetLoaderExtensionCount() const;
  int GetSaverExtensionCount() const;
  // The n-th extension through the objects in registration order; NULL
  // beyond the end.
  const char* GetLoaderExtension(int aNumber) const;
  const char* GetSaverExtension(int aNumber) const;
  // A file-dialog pattern such as "*.TGA;*.PSD"; false when it does not fit
  // aBufferSize bytes.
  bool GetLoaderFilter(char* aBuffer, int aBufferSize) const;
  bool GetSaverFilter(char* aBuffer, int aBufferSize) const;

private:
  KC_ImageFactory();
  ~KC_ImageFactory();
  KC_ImageFactory(const KC_ImageFactory&) = delete;
  KC_ImageFactory& operator=(const KC_ImageFactory&) = delete;
  bool Init();
  void DeleteAll();

  KC_GrowingArray<KC_IImageLoader*> myLoaders;
  KC_GrowingArray<KC_IImageSaver*> mySavers;
  std::atomic<int> myLastError;

  static KC_ImageFactory* ourInstance;
};
