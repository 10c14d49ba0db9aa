/*
 * Maps each UTF-16 code unit to a loaded face through a flat table of font indices. Create builds
 * the one instance and its rasteriser library, AddFont opens faces as streams, SetFontRange points
 * characters at them, and SetSize turns a screen fraction into pixels. Fonts must be added before
 * the ranges that name them, because a range stores the font's index at the time of the call.
 * Destroy closes the faces before the library they depend on.
 */
#include "kg_ttffontcollection.h"

#include "kc_debug.h"
#include "kc_registry.h"
#include "kf_file.h"
#include "kr_render.h"
#include "os_font.h"

#include <cstring>
#include <new>

KG_TTFFontCollection* KG_TTFFontCollection::ourInstance = nullptr;
int KG_TTFFontCollection::ourHintMode = 1;
const char* KG_TTFFontCollection::ourFallbackPattern = "DejaVu Sans:bold";
const char* KG_TTFFontCollection::ourRegistryKey = nullptr;

// Also gives 1 for a zero or negative setting, so the result can serve as a divisor.
int KG_GetBackBufferHeight()
{
  KR_Render* locRender = KR_Render::GetInstance();
  return locRender && locRender->GetSettings().myHeight > 0 ? locRender->GetSettings().myHeight : 1;
}

int KG_GetBackBufferWidth()
{
  KR_Render* locRender = KR_Render::GetInstance();
  return locRender && locRender->GetSettings().myWidth > 0 ? locRender->GetSettings().myWidth : 1;
}

namespace
{
  // The face's stream: a streaming KF_File read at offsets.
  unsigned long locRead(void* aUserData, unsigned long anOffset, uint8_t* aBuffer, unsigned long aCount)
  {
    // Seeks on each call, so the result does not depend on where the last read ended. At or past
    // the end, and after a failed seek or read, it reports 0 bytes.
    KF_File* locFile = static_cast<KF_File*>(aUserData);
    if (!locFile->IsOpen() || anOffset >= locFile->GetSize())
      return 0;
    if (!locFile->Seek(int(anOffset), 0) || aCount == 0)
      return 0;
    uint32_t locCount = uint32_t(aCount);
    if (!locFile->ReadUpTo(aBuffer, &locCount))
      return 0;
    return locCount;
  }

  void locClose(void* aUserData) { delete static_cast<KF_File*>(aUserData); }
}

KG_TTFFontCollection::KG_TTFFontCollection() : myPixelHeight(0), mySize(1.0f), myLibrary(nullptr)
{
  // Until SetFontRange is called, each character belongs to index 0, the first font added.
  memset(myCharToFont, 0, sizeof(myCharToFont));
}

KG_TTFFontCollection::~KG_TTFFontCollection()
{
  for (int i = myFonts.Count() - 1; i >= 0; --i)
  {
    OS_FontCloseFace(myFonts[i]->myFace);
    delete myFonts[i];
  }
  myFonts.RemoveAll();
  OS_FontDestroyLibrary(myLibrary);
}

bool KG_TTFFontCollection::Create()
{
  if (ourInstance)
    return true;
  KG_TTFFontCollection* locCollection = new (std::nothrow) KG_TTFFontCollection();
  if (!locCollection)
    return false;
  if (!locCollection->Init())
  {
    delete locCollection;
    return false;
  }
  // Published only after Init succeeded, so GetInstance yields null or a ready collection.
  ourInstance = locCollection;
  return true;
}

bool KG_TTFFontCollection::Init()
{
  myFonts.Init(4, 4);
  myLibrary = OS_FontCreateLibrary();
  if (!myLibrary)
  {
    KC_ERROR("failed to initialize FreeType 2");
    return false;
  }
  return true;
}

void KG_TTFFontCollection::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

KC_String KG_TTFFontCollection::FindFallbackFont()
{
  if (ourRegistryKey && *ourRegistryKey)
  {
    // The folder is taken as it is; a missing font file shows when it opens.
    KC_Registry locMachine;
    if (locMachine.SetRootKey(KC_Registry::ROOT_LOCAL_MACHINE) && locMachine.SetPath(ourRegistryKey, false))
    {
      KC_String locFolder = locMachine.GetString("FONTDIR", "");
      if (!locFolder.IsEmpty())
      {
        // One trailing separator is cut before the join: "C:/Fonts/" and "C:/Fonts" both give
        // "C:/Fonts/verdanab.ttf".
        const char locLast = locFolder[locFolder.GetLength() - 1];
        if (locLast == '/' || locLast == '\\')
          locFolder = locFolder.Left(locFolder.GetLength() - 1);
        locFolder += "/verdanab.ttf";
        return locFolder;
      }
    }
  }
  char locPath[260];
  if (!OS_FontFindFile(ourFallbackPattern, locPath, int(sizeof(locPath))))
  {
    KC_ERROR("failed to find fonts directory");
    return KC_String();
  }
  return KC_String(locPath);
}

bool KG_TTFFontCollection::AddFont(uint32_t anId, const char* aPath, float aSizeScale, float aHeightAdjustment)
{
  KC_String locPath = aPath ? aPath : "";
  if (locPath.IsEmpty())
  {
    locPath = FindFallbackFont();
    if (locPath.IsEmpty())
      return false;
  }
  // Indices must fit the uint8_t entries of myCharToFont: 256 fonts use 0 to 255.
  if (myFonts.Count() >= MAX_FONTS)
  {
    KC_ERROR("KG_TTFFontCollection::AddFont(): no room for font %s (at most %d fonts)", locPath.GetString(),
             int(MAX_FONTS));
    return false;
  }
  {
    // A plain open, closed again at the end of the block, logs the path of a missing file; the
    // streaming open below fails without a message.
    KF_File locProbe;
    if (!locProbe.Open(locPath, KF_File::OPEN_READ))
    {
      KC_ERROR("failed to load %s", locPath.GetString());
      return false;
    }
  }
  KF_File* locStreamFile = new (std::nothrow) KF_File();
  if (!locStreamFile)
    return false;
  if (!locStreamFile->Open(locPath, KF_File::OPEN_READ | KF_File::OPEN_STREAMING))
  {
    delete locStreamFile;
    return false;
  }
  OS_FontFace* locFace = OS_FontOpenStream(myLibrary, locStreamFile->GetSize(), locRead, locClose, locStreamFile);
  if (!locFace)
    return false;
  KG_TTFFont* locFont = new (std::nothrow) KG_TTFFont;
  if (!locFont)
  {
    // The face's stream uses the file by now, and locClose deletes it with the stream, so
    // locStreamFile is not deleted here.
    OS_FontCloseFace(locFace);
    return false;
  }
  locFont->myId = anId;
  locFont->myName = locPath;
  locFont->myFace = locFace;
  locFont->mySizeScale = 1.0f;
  locFont->myHeightAdjustment = aHeightAdjustment;
  if (!myFonts.Add(locFont))
  {
    OS_FontCloseFace(locFace);
    delete locFont;
    return false;
  }
  // A face added after the size was applied gets it too.
  if (myPixelHeight > 0)
    OS_FontSetPixelSize(locFace, unsigned(locFont->mySizeScale * float(myPixelHeight) + 0.5f));
  return true;
}

void KG_TTFFontCollection::SetFontRange(uint32_t aFirst, uint32_t anEnd, uint32_t aFontId)
{
  // The first font wins when ids repeat. An unknown id gives index 0 and is not looked up again
  // after later AddFont calls.
  int locIndex = 0;
  for (int i = 0; i < myFonts.Count(); ++i)
    if (myFonts[i]->myId == aFontId)
    {
      locIndex = i;
      break;
    }
  if (anEnd > uint32_t(NUM_CHARACTERS))
    anEnd = NUM_CHARACTERS;
  for (uint32_t c = aFirst; c < anEnd; ++c)
    myCharToFont[c] = uint8_t(locIndex);
}

bool KG_TTFFontCollection::SetSize(float aSize)
{
  mySize = aSize;
  // Rounds to the nearest pixel: 0.02 of a 1080-pixel back buffer is 21.6 and gives 22. The height
  // is computed only here, so a new resolution takes effect with the next call.
  const uint32_t locPixels = uint32_t(int(float(KG_GetBackBufferHeight()) * aSize + 0.5f));
  if (locPixels == myPixelHeight)
    return true;
  bool locResult = true;
  for (int i = 0; i < myFonts.Count(); ++i)
    if (!OS_FontSetPixelSize(myFonts[i]->myFace, unsigned(int(myFonts[i]->mySizeScale * float(locPixels) + 0.5f))))
      locResult = false;
  myPixelHeight = locPixels;
  return locResult;
}

uint32_t KG_TTFFontCollection::GetMaxCharHeight() const
{
  if (myFonts.Count() == 0)
    return 0;
  OS_FontMetrics m;
  if (!OS_FontGetMetrics(myFonts[0]->myFace, m))
    return 0;
  // Font units become pixels, rounded up so that no partial row is lost. With 2048 units per em at
  // 22 pixels, a box from -500 to 1900 gives (2400 * 22 + 2047) / 2048 = 26. The larger of box and
  // line height counts, for the first font only.
  const int64_t locUnits = m.myUnitsPerEm;
  const int64_t a = ((int64_t(m.myBBoxYMax) - m.myBBoxYMin) * m.myYPpem + locUnits - 1) / locUnits;
  const int64_t b = (int64_t(m.myHeight) * m.myYPpem + locUnits - 1) / locUnits;
  const int64_t locMax = a > b ? a : b;
  return locMax > 0 ? uint32_t(locMax) : 0;
}

KG_TTFFont* KG_TTFFontCollection::GetFontForChar(KC_LocChar aChar) const
{
  const int locIndex = myCharToFont[uint16_t(aChar)];
  if (locIndex < myFonts.Count())
    return myFonts[locIndex];
  return myFonts.Count() > 0 ? myFonts[0] : nullptr;
}
