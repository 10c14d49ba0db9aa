/*
 * Chooses a reader or writer by scanning the extension lists of the registered objects, runs it,
 * and fits depth and size around that call: Load adjusts the image after reading, Save adjusts a
 * copy before writing. LoadBitmap and SaveBitmap wrap these two with a conversion to or from the
 * UI form. All four leave their outcome in myLastError, which the whole factory shares, so it
 * describes the latest call only. Create must succeed before GetInstance returns an object, and
 * Destroy frees the readers and writers along with it.
 */
#include "kc_imagefactory.h"

#include "kc_assert.h"
#include "kc_ddsloader.h"
#include "kc_ddssaver.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagebitmap.h"
#include "kc_psdloader.h"
#include "kc_r32loader.h"
#include "kc_r32saver.h"
#include "kc_rawloader.h"
#include "kc_rawsaver.h"
#include "kc_stringutils.h"
#include "kc_tgaloader.h"
#include "kc_tgasaver.h"
#include "kf_file.h"

#include <cstring>
#include <memory>
#include <new>

KC_ImageFactory* KC_ImageFactory::ourInstance = nullptr;

namespace
{
  // Objects are tried in registration order, so when two of them list the same extension the
  // earlier one is chosen; a reader added after Create does not replace a built-in one for its
  // extension. A null path, or an extension that no object lists, gives null.
  template <class T>
  T* FindByExtension(const KC_GrowingArray<T*>& someObjects, const char* aPath)
  {
    if (!aPath)
      return nullptr;
    const KC_String locExtension = KF_File::GetExtension(aPath);
    for (int i = 0; i < someObjects.Count(); ++i)
    {
      int locCount = 0;
      const char* const* locExtensions = someObjects[i]->GetExtensions(&locCount);
      for (int k = 0; k < locCount; ++k)
        if (KF_File::CompareFileNames(locExtensions[k], locExtension.GetString()))
          return someObjects[i];
    }
    return nullptr;
  }

  // An extension listed by two objects counts twice, which keeps this total in step with the
  // numbering of NthExtension.
  template <class T>
  int CountExtensions(const KC_GrowingArray<T*>& someObjects)
  {
    int locTotal = 0;
    for (int i = 0; i < someObjects.Count(); ++i)
    {
      int locCount = 0;
      someObjects[i]->GetExtensions(&locCount);
      locTotal += locCount;
    }
    return locTotal;
  }

  // Treats the separate lists as one long list by subtracting each object's count until the number
  // falls inside one. With lists of 2 and 1 entries, number 2 is not below 2, becomes 0, and picks
  // the first entry of the second object. A negative number skips the loop and gives null.
  template <class T>
  const char* NthExtension(const KC_GrowingArray<T*>& someObjects, int aNumber)
  {
    for (int i = 0; i < someObjects.Count() && aNumber >= 0; ++i)
    {
      int locCount = 0;
      const char* const* locExtensions = someObjects[i]->GetExtensions(&locCount);
      if (aNumber < locCount)
        return locExtensions[aNumber];
      aNumber -= locCount;
    }
    return nullptr;
  }

  // Appends one pattern at a time. With no extensions registered the result is an empty string and
  // true.
  template <class T>
  bool BuildFilter(const KC_GrowingArray<T*>& someObjects, char* aBuffer, int aBufferSize)
  {
    if (!aBuffer || aBufferSize <= 0)
      return false;
    aBuffer[0] = 0;
    int locUsed = 0;
    const int locCount = CountExtensions(someObjects);
    for (int i = 0; i < locCount; ++i)
    {
      const int locWritten =
        KC_SFormat(aBuffer + locUsed, aBufferSize - locUsed, i == 0 ? "*.%s" : ";*.%s", NthExtension(someObjects, i));
      // The terminator needs a byte too: "*.TGA;*.PSD" has 11 characters, so in an 11-byte buffer
      // the second pattern is refused, as 5 + 6 >= 11.
      if (locWritten < 0 || locUsed + locWritten >= aBufferSize)
      {
        // Cuts off the pattern that did not fit, so the buffer keeps the whole patterns before it.
        aBuffer[locUsed] = 0;
        return false;
      }
      locUsed += locWritten;
    }
    return true;
  }
}

KC_ImageFactory::KC_ImageFactory() : myLastError(KC_IMAGE_ERROR_NONE)
{
}

KC_ImageFactory::~KC_ImageFactory()
{
  DeleteAll();
}

// Emptying both arrays after the deletes lets this run twice: a failed AddLoader calls it, and the
// destructor calls it again and must find nothing left to free.
void KC_ImageFactory::DeleteAll()
{
  for (int i = 0; i < myLoaders.Count(); ++i)
    delete myLoaders[i];
  for (int i = 0; i < mySavers.Count(); ++i)
    delete mySavers[i];
  myLoaders.RemoveAll();
  mySavers.RemoveAll();
}

bool KC_ImageFactory::Create()
{
  if (ourInstance)
    return true;
  ourInstance = new (std::nothrow) KC_ImageFactory();
  if (!ourInstance)
    return false;
  // A failed Init resets the pointer, so GetInstance gives null again and a later Create starts
  // afresh.
  if (!ourInstance->Init())
  {
    delete ourInstance;
    ourInstance = nullptr;
    return false;
  }
  return true;
}

// Pointers obtained from FindLoader or FindSaver dangle after this, while images and bitmaps
// already returned belong to their callers. Without a factory it does nothing, and Create may be
// called again afterwards.
void KC_ImageFactory::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

bool KC_ImageFactory::Init()
{
  if (!myLoaders.Init(16, 16, false) || !mySavers.Init(16, 16, false))
    return false;
  // The chain stops at the first failure, so no later object is even allocated. A failed
  // allocation arrives in AddLoader or AddSaver as null, which frees what was registered before
  // it.
  return AddLoader(new (std::nothrow) KC_TGALoader()) && AddLoader(new (std::nothrow) KC_PSDLoader()) &&
         AddLoader(new (std::nothrow) KC_RAWLoader()) && AddLoader(new (std::nothrow) KC_R32Loader()) &&
         AddLoader(new (std::nothrow) KC_DDSLoader()) && AddSaver(new (std::nothrow) KC_TGASaver()) &&
         AddSaver(new (std::nothrow) KC_DDSSaver()) && AddSaver(new (std::nothrow) KC_RAWSaver()) &&
         AddSaver(new (std::nothrow) KC_R32Saver());
}

// Ownership passes with the call, even on failure: an object that could not be stored is deleted
// here, so the caller must neither use nor free it after false. The writers go too, as DeleteAll
// clears both lists.
bool KC_ImageFactory::AddLoader(KC_IImageLoader* aLoader)
{
  if (aLoader && myLoaders.Add(aLoader))
    return true;
  delete aLoader;
  DeleteAll();
  return false;
}

// Follows the ownership rule of AddLoader; a failure here empties the list of readers as well.
bool KC_ImageFactory::AddSaver(KC_IImageSaver* aSaver)
{
  if (aSaver && mySavers.Add(aSaver))
    return true;
  delete aSaver;
  DeleteAll();
  return false;
}

KC_IImageLoader* KC_ImageFactory::FindLoader(const char* aPath) const
{
  return FindByExtension(myLoaders, aPath);
}

KC_IImageSaver* KC_ImageFactory::FindSaver(const char* aPath) const
{
  return FindByExtension(mySavers, aPath);
}

// Each failure sets myLastError before null is returned: the path and extension checks set their
// own codes, a failed read passes on the reader's, and a failed conversion or resize becomes
// KC_IMAGE_ERROR_MEMORY.
KC_Image* KC_ImageFactory::Load(const char* aPath, int aBitDepth, int aWidth, int aHeight, bool aFilterFlag,
                                bool aMultiSampleFlag, int anX0, int anY0, int anX1, int anY1)
{
  if (!aPath || !*aPath)
  {
    KC_DEBUG("NULL or empty string passed as filename to KC_ImageFactory::Load()");
    myLastError = KC_IMAGE_ERROR_FILE;
    return nullptr;
  }
  KC_IImageLoader* locLoader = FindLoader(aPath);
  if (!locLoader)
  {
    KC_DEBUG("Unknown extension: '%s' in file '%s'", KF_File::GetExtension(aPath).GetString(), aPath);
    myLastError = KC_IMAGE_ERROR_NO_FILTER;
    return nullptr;
  }
  // The reader receives the requested depth and size, but its image is not relied on to match
  // them: the code below compares the two and makes up the difference.
  KC_Image* locImage = locLoader->Load(aPath, aBitDepth, aWidth, aHeight, anX0, anY0, anX1, anY1);
  myLastError = locLoader->GetLastError();
  if (!locImage)
    return nullptr;
  // The sign is tested first, because -1 as unsigned is 4294967295 and would differ from the
  // image's depth, asking for a conversion nobody wanted.
  const bool locConvert = aBitDepth >= 0 && (unsigned)aBitDepth != locImage->GetBitDepth();
  // For a 512 x 256 image, aWidth 128 with aHeight -1 gives a target of 128 x 256.
  const unsigned locWidth = aWidth >= 0 ? (unsigned)aWidth : locImage->GetWidth();
  const unsigned locHeight = aHeight >= 0 ? (unsigned)aHeight : locImage->GetHeight();
  const bool locResize = locWidth != locImage->GetWidth() || locHeight != locImage->GetHeight();
  // An unfiltered resize only picks pixels, so it may come before the depth
  // change with the same result: the smaller image is then the one converted.
  const bool locResizeFirst = locConvert && locResize && !aFilterFlag &&
                              (uint64_t)locWidth * locHeight < (uint64_t)locImage->GetWidth() * locImage->GetHeight();
  auto locDoResize = [&]() {
    if (locImage->Resize(locWidth, locHeight, aFilterFlag, aMultiSampleFlag))
      return true;
    KC_ERROR("Failed to resize image %s at load", aPath);
    return false;
  };
  auto locDoConvert = [&]() {
    if (locImage->ConvertBitDepth(aBitDepth))
      return true;
    KC_ERROR("Failed to convert image %s at load", aPath);
    return false;
  };
  // With locResizeFirst both steps are known to be needed; going from 1024 x 1024 to 256 x 256
  // then converts 65,536 pixels instead of 1,048,576. Otherwise the conversion comes first and
  // either step is skipped when not needed. The && keeps the second step from running after the
  // first has failed.
  const bool locOk = locResizeFirst ? locDoResize() && locDoConvert()
                                    : (!locConvert || locDoConvert()) && (!locResize || locDoResize());
  if (!locOk)
  {
    myLastError = KC_IMAGE_ERROR_MEMORY;
    delete locImage;
    return nullptr;
  }
  myLastError = KC_IMAGE_ERROR_NONE;
  return locImage;
}

// A copy is made only when depth or size differs; otherwise the caller's image goes straight to
// the writer. Unlike Load, the conversion here precedes the resize in every case.
bool KC_ImageFactory::Save(const char* aPath, const KC_Image& anImage, int aBitDepth, int aWidth, int aHeight,
                           const char** someOptions, bool aFilterFlag, bool aMultiSampleFlag)
{
  if (!aPath)
  {
    KC_ERROR("NULL passed as filename to KC_ImageFactory::Save()");
    myLastError = KC_IMAGE_ERROR_FILE;
    return false;
  }
  KC_IImageSaver* locSaver = FindSaver(aPath);
  if (!locSaver)
  {
    KC_ERROR("No image saver found for type %s in file %s", KF_File::GetExtension(aPath).GetString(), aPath);
    myLastError = KC_IMAGE_ERROR_NO_FILTER;
    return false;
  }
  const bool locConvert = aBitDepth >= 0 && (unsigned)aBitDepth != anImage.GetBitDepth();
  const bool locResize = (aWidth >= 0 && (unsigned)aWidth != anImage.GetWidth()) ||
                         (aHeight >= 0 && (unsigned)aHeight != anImage.GetHeight());
  // Stays null when the image can be written as it is, and frees the copy on each return below.
  std::unique_ptr<KC_Image> locCopy;
  if (locConvert || locResize)
  {
    locCopy.reset(KC_Image::CreateImage(anImage));
    if (!locCopy)
    {
      KC_ERROR("Internal error when saving %s", aPath);
      myLastError = KC_IMAGE_ERROR_MEMORY;
      return false;
    }
    if (locConvert && !locCopy->ConvertBitDepth(aBitDepth))
    {
      KC_ERROR("Failed to convert image %s at save", aPath);
      myLastError = KC_IMAGE_ERROR_MEMORY;
      return false;
    }
    if (locResize)
    {
      const unsigned locWidth = aWidth >= 0 ? (unsigned)aWidth : locCopy->GetWidth();
      const unsigned locHeight = aHeight >= 0 ? (unsigned)aHeight : locCopy->GetHeight();
      if (!locCopy->Resize(locWidth, locHeight, aFilterFlag, aMultiSampleFlag))
      {
        KC_ERROR("Failed to resize image %s at save", aPath);
        myLastError = KC_IMAGE_ERROR_MEMORY;
        return false;
      }
    }
  }
  const bool locOk = locSaver->Save(aPath, locCopy ? *locCopy : anImage, someOptions);
  const int locError = locSaver->GetLastError();
  // The writer's own code counts only when it returned false; a success stores
  // KC_IMAGE_ERROR_NONE.
  myLastError = locOk ? KC_IMAGE_ERROR_NONE : locError;
  if (!locOk)
    KC_ERROR("Failed to save image %s. Reason: %s", aPath, GetErrorString(locError));
  return locOk;
}

// The image is only an intermediate and is deleted whether or not a bitmap came out of it. When
// Load fails its error code stands; a failed CreateBitmap sets KC_IMAGE_ERROR_FILE.
KC_ImageBitmap* KC_ImageFactory::LoadBitmap(const char* aPath, int aBitDepth, int aWidth, int aHeight,
                                            bool aFilterFlag, bool aMultiSampleFlag)
{
  KC_Image* locImage = Load(aPath, aBitDepth, aWidth, aHeight, aFilterFlag, aMultiSampleFlag, -1, -1, -1, -1);
  if (!locImage)
    return nullptr;
  KC_ImageBitmap* locBitmap = locImage->CreateBitmap();
  if (!locBitmap)
  {
    KC_ERROR("Failed to create HBITMAP from image %s in KC_ImageFactory::LoadHBITMAP()", aPath);
    myLastError = KC_IMAGE_ERROR_FILE;
  }
  delete locImage;
  return locBitmap;
}

// A null bitmap and one from which no image could be made end the same way, with
// KC_IMAGE_ERROR_FILE and false. The path is not checked until Save, so the message here replaces
// a null one by an empty text.
bool KC_ImageFactory::SaveBitmap(const char* aPath, const KC_ImageBitmap* aBitmap, int aBitDepth, int aWidth,
                                 int aHeight, const char** someOptions, bool aFilterFlag, bool aMultiSampleFlag)
{
  KC_Image* locImage = aBitmap ? KC_Image::CreateImage(*aBitmap) : nullptr;
  if (!locImage)
  {
    KC_ERROR("NULL passed as arg to KC_ImageFactory::SaveHBITMAP(), with save path %s", aPath ? aPath : "");
    myLastError = KC_IMAGE_ERROR_FILE;
    return false;
  }
  const bool locOk = Save(aPath, *locImage, aBitDepth, aWidth, aHeight, someOptions, aFilterFlag, aMultiSampleFlag);
  delete locImage;
  return locOk;
}

// The texts are literals, so the caller must not free them. Code 7 is accepted as a listed code;
// an unlisted one gets the same text but trips the assert.
const char* KC_ImageFactory::GetErrorString(int aCode)
{
  switch (aCode)
  {
  case 0:
    return "No errors in image importer/exporter";
  case 1:
    return "The image file was not found/could not be created";
  case 2:
    return "The image file was corrupted";
  case 3:
    return "The image file contains features unsupported by the filter";
  case 4:
    return "An internal error has occurred (Out of memory)";
  case 5:
    return "The load/save arguments for width, height or bpp are invalidin the image import/export. Are you trying "
           "to load a RAW or R32file without specifying width/height/bpp?";
  case 6:
    return "An internal error occurred in the image filter";
  case 7:
    return "INVALID ERROR DESCRIPTION!";
  case 8:
    return "No filter found for the specified image type";
  default:
    KC_ASSERT(false);
    return "INVALID ERROR DESCRIPTION!";
  }
}

int KC_ImageFactory::GetLoaderExtensionCount() const
{
  return CountExtensions(myLoaders);
}

int KC_ImageFactory::GetSaverExtensionCount() const
{
  return CountExtensions(mySavers);
}

// Valid numbers run from 0 to GetLoaderExtensionCount() - 1; the writers have a numbering of their
// own.
const char* KC_ImageFactory::GetLoaderExtension(int aNumber) const
{
  KC_ASSERT(aNumber < GetLoaderExtensionCount());
  return NthExtension(myLoaders, aNumber);
}

const char* KC_ImageFactory::GetSaverExtension(int aNumber) const
{
  KC_ASSERT(aNumber < GetSaverExtensionCount());
  return NthExtension(mySavers, aNumber);
}

// The patterns follow registration order, so those of readers added after Create come last.
bool KC_ImageFactory::GetLoaderFilter(char* aBuffer, int aBufferSize) const
{
  return BuildFilter(myLoaders, aBuffer, aBufferSize);
}

bool KC_ImageFactory::GetSaverFilter(char* aBuffer, int aBufferSize) const
{
  return BuildFilter(mySavers, aBuffer, aBufferSize);
}
