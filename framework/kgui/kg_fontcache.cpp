/*
 * Caches rasterised glyphs per font size and shares them between fonts that differ only in colour
 * or shadow. A KG_Font holds a counted reference to a KG_FontCache, which keeps one page of glyphs
 * for each back buffer height it has met. UpdateCache loads the characters a text lacks and then
 * rebuilds the atlas once. The font collection is shared and has one current size, so it must be
 * set to a cache's size before metrics are read or glyphs are loaded.
 */
#include "kg_fontcache.h"

#include "kc_debug.h"
#include "kg_locstring.h"
#include "kg_ttffontcollection.h"
#include "kr_render.h"
#include "kr_surfacehooks.h"
#include "os_font.h"

#include <cstring>
#include <new>

// Both lists link live objects without holding a reference; the destructors take the objects out
// again.
KG_FontCache* KG_FontCache::ourFirst = nullptr;
KG_Font* KG_Font::ourFirst = nullptr;
uint32_t KG_FontCache::ourTextureSerial = 0;

namespace
{
  uint32_t locFrameNumber() { return uint32_t(KR_Render::ourFrameCount); }
}

// ---- Pages ----------------------------------------------------------------------------------------

KG_FontCachePage::KG_FontCachePage()
  : myScreenHeight(uint32_t(KG_GetBackBufferHeight())), myCharHeight(0.0f), myCharHeightPixels(0),
    myCharToIndex(new uint16_t[65536]), mySurface(nullptr), myChars(127, 127)
{
  // Filling both bytes with 0xFF makes each entry 0xFFFF, the value that UpdateCache has to
  // recognise as NO_GLYPH.
  memset(myCharToIndex, 0xFF, 65536 * sizeof(uint16_t));
}

KG_FontCachePage::~KG_FontCachePage()
{
  ClearGlyphs();
  DestroySurface();
  delete[] myCharToIndex;
}

// The glyph records hold plain owning pointers, so the pixels are freed before the array is
// emptied. The index map is reset with them, as its entries would otherwise point at records that
// are gone.
void KG_FontCachePage::ClearGlyphs()
{
  for (KG_CacheChar& locChar : myChars)
    delete[] locChar.myPixels;
  myChars.RemoveAll();
  memset(myCharToIndex, 0xFF, 65536 * sizeof(uint16_t));
}

void KG_FontCachePage::DestroySurface()
{
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  if (mySurface && locHooks.myDestroyInstance)
    locHooks.myDestroyInstance(mySurface);
  mySurface = nullptr;
}

// ---- Caches ---------------------------------------------------------------------------------------

KG_FontCache::KG_FontCache()
  : myRefCount(1), myNext(nullptr), myPrev(nullptr), mySize(0.0f), myCurrentData(nullptr), myPages(1, 1)
{
}

KG_FontCache::~KG_FontCache()
{
  for (KG_FontCachePage* locPage : myPages)
    delete locPage;
  myPages.RemoveAll();
  if (myPrev)
    myPrev->myNext = myNext;
  else if (ourFirst == this)
    ourFirst = myNext;
  if (myNext)
    myNext->myPrev = myPrev;
}

KG_FontCachePage* KG_FontCache::AddPage()
{
  KG_FontCachePage* locPage = new (std::nothrow) KG_FontCachePage();
  if (!locPage)
    return nullptr;
  if (!myPages.Add(locPage))
  {
    delete locPage;
    return nullptr;
  }
  return locPage;
}

// Reads the collection's current size, so SetSize must have succeeded for this cache first. The
// height is also kept as a fraction of the screen: 27 pixels on a 1080-line buffer give 0.025.
void KG_FontCache::SetPageMetrics(KG_FontCachePage& aPage)
{
  const KG_TTFFontCollection* locCollection = KG_TTFFontCollection::GetInstance();
  aPage.myCharHeightPixels = locCollection ? locCollection->GetMaxCharHeight() : 0;
  aPage.myCharHeight = float(aPage.myCharHeightPixels) / float(KG_GetBackBufferHeight());
}

// Returns a reference that the caller must release. Sizes are compared exactly, so two nearly
// equal floats get separate caches.
KG_FontCache* KG_FontCache::GetFont(float aSize)
{
  for (KG_FontCache* c = ourFirst; c; c = c->myNext)
    if (c->mySize == aSize)
    {
      c->AddRef();
      return c;
    }
  KG_TTFFontCollection* locCollection = KG_TTFFontCollection::GetInstance();
  KG_FontCache* locCache = new (std::nothrow) KG_FontCache();
  if (!locCache)
    return nullptr;
  locCache->myCurrentData = locCache->AddPage();
  locCache->myNext = ourFirst;
  if (ourFirst)
    ourFirst->myPrev = locCache;
  // Linked before the checks below, so on failure a plain delete both unlinks the cache and frees
  // its page.
  ourFirst = locCache;
  locCache->mySize = aSize;
  if (!locCache->myCurrentData || !locCollection || !locCollection->SetSize(aSize))
  {
    KC_ERROR("Error in font cache: set size");
    delete locCache;
    return nullptr;
  }
  locCache->SetPageMetrics(*locCache->myCurrentData);
  return locCache;
}

void KG_FontCache::Release()
{
  if (--myRefCount <= 0)
    delete this;
}

const KG_CacheChar* KG_FontCache::GetChar(KC_LocChar aChar) const
{
  if (!myCurrentData)
    return nullptr;
  const uint16_t locIndex = myCurrentData->myCharToIndex[uint16_t(aChar)];
  // The count test also rejects the 0xFFFF marker, so a character not yet loaded gives null.
  return locIndex < myCurrentData->myChars.Count() ? &myCurrentData->myChars[locIndex] : nullptr;
}

// Adds a record for the character even when no font has it or rasterising fails. That record has
// zero size, and it keeps later texts from trying the same character again. False means that the
// page is full or the array could not grow.
bool KG_FontCache::LoadGlyph(KC_LocChar aChar)
{
  KG_FontCachePage& p = *myCurrentData;
  if (p.myChars.Count() >= KG_FontCachePage::MAX_GLYPHS)
  {
    KC_ERROR("KG_FontCache::UpdateCache(): the page holds %d glyphs already, character %u left out",
             p.myChars.Count(), unsigned(aChar));
    return false;
  }
  KG_TTFFontCollection* locCollection = KG_TTFFontCollection::GetInstance();
  KG_TTFFont* locFont = locCollection ? locCollection->GetFontForChar(aChar) : nullptr;
  KG_CacheChar c;
  memset(&c, 0, sizeof(c));
  c.myChar = uint16_t(aChar);
  // Dated one frame back, so a glyph that is loaded but not yet drawn does not count as used in
  // this frame. At frame 0 the unsigned value wraps to 0xFFFFFFFF.
  c.myLastUsedFrame = locFrameNumber() - 1;
  OS_FontGlyph g;
  OS_FontMetrics m;
  if (locFont)
  {
    OS_FontFace* f = locFont->myFace;
    // Index 0 means the face lacks the character, so a question mark and then a space are tried in
    // its place.
    unsigned locIndex = OS_FontGetCharIndex(f, uint16_t(aChar));
    if (locIndex == 0)
      locIndex = OS_FontGetCharIndex(f, '?');
    if (locIndex == 0)
      locIndex = OS_FontGetCharIndex(f, ' ');
    const int locHint = KG_TTFFontCollection::ourHintMode;
    if (OS_FontLoadGlyph(f, locIndex, locHint == 0 || locHint == 1 ? locHint : OS_FONTHINT_NATIVE, g) &&
        OS_FontGetMetrics(f, m) && g.myWidth >= 0 && g.myRows >= 0 && g.myWidth <= 0xFFFF)
    {
      // A glyph taller than the line (a face other than the first can have
      // one) keeps its top rows only.
      int locRows = g.myRows;
      if (locRows > int(p.myCharHeightPixels))
        locRows = int(p.myCharHeightPixels);
      c.myWidth = uint16_t(g.myWidth);
      c.myHeight = uint16_t(locRows);
      // The advance is in 1/64 pixel: 640 becomes 10.
      c.myAdvanceWidth = uint16_t(g.myAdvanceX >> 6);
      c.myLeft = int16_t(g.myLeft);
      // Distance from the top of the line to the top of the glyph. With 20 pixels per em, a box
      // top of 1900 in 2048 units, no height adjustment and a glyph top of 14, it is 18 - 14 = 4.
      // The 64-bit product keeps large font units from overflowing.
      c.myTop = int16_t(int(int64_t(m.myYPpem) * m.myBBoxYMax / m.myUnitsPerEm) +
                        int(float(p.myCharHeightPixels) * locFont->myHeightAdjustment + 0.5f) - g.myTop);
      const size_t locBytes = size_t(c.myWidth) * c.myHeight;
      c.myPixels = new (std::nothrow) uint8_t[locBytes ? locBytes : 1];
      if (c.myPixels && locBytes)
      {
        // A row must hold one byte per pixel in grey mode or one bit in mono, where a width of 10
        // needs 2 bytes. A bitmap that falls short becomes blank pixels instead of being read past
        // its rows.
        const int locAbsPitch = g.myPitch < 0 ? -g.myPitch : g.myPitch;
        const bool locUsable = g.myBuffer && (g.myPixelMode == OS_FONTPIXELS_GRAY
                                                  ? locAbsPitch >= g.myWidth
                                                  : g.myPixelMode == OS_FONTPIXELS_MONO &&
                                                        locAbsPitch >= (g.myWidth + 7) / 8);
        if (!locUsable)
          memset(c.myPixels, 0, locBytes);
        else if (g.myPixelMode == OS_FONTPIXELS_GRAY && g.myPitch == g.myWidth)
          memcpy(c.myPixels, g.myBuffer, locBytes);
        else
          for (int y = 0; y < c.myHeight; ++y)
          {
            // With a negative pitch the rows are read from the far end: of 10 rows, y = 0 takes
            // row 9. Counting from g.myRows and not from the cropped height keeps the top rows.
            // Mono bits run from the highest down, so x = 10 is bit 5 of byte 1.
            const uint8_t* locRow = g.myPitch >= 0 ? g.myBuffer + size_t(y) * g.myPitch
                                                   : g.myBuffer + size_t(g.myRows - 1 - y) * locAbsPitch;
            uint8_t* locOut = c.myPixels + size_t(y) * c.myWidth;
            for (int x = 0; x < c.myWidth; ++x)
              locOut[x] = g.myPixelMode == OS_FONTPIXELS_GRAY ? locRow[x]
                                                              : ((locRow[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
          }
      }
    }
  }
  if (!p.myChars.Add(c))
  {
    delete[] c.myPixels;
    return false;
  }
  // Written only after the record is stored, so the map does not point at a glyph that failed to
  // be added.
  p.myCharToIndex[uint16_t(aChar)] = uint16_t(p.myChars.Count() - 1);
  return true;
}

// A text whose characters are all present costs one lookup each and touches neither the collection
// nor the atlas. The size is checked at the first missing character only. If the line height has
// changed since the page was filled, the old glyphs no longer fit and the page is rebuilt. A
// caller that skips the check must have set the size itself.
bool KG_FontCache::UpdateCache(const KC_LocChar* aText, bool aSkipSizeCheck)
{
  if (!aText || !aText[0] || !myCurrentData)
    return true;
  KG_TTFFontCollection* locCollection = KG_TTFFontCollection::GetInstance();
  bool locSizeChecked = aSkipSizeCheck;
  bool locAdded = false;
  for (const KC_LocChar* p = aText; *p; ++p)
  {
    if (myCurrentData->myCharToIndex[uint16_t(*p)] != KG_FontCachePage::NO_GLYPH)
      continue;
    if (!locSizeChecked)
    {
      locSizeChecked = true;
      if (!locCollection || !locCollection->SetSize(mySize))
        return false;
      const uint32_t locHeight = locCollection->GetMaxCharHeight();
      if (locHeight != myCurrentData->myCharHeightPixels)
      {
        myCurrentData->myCharHeightPixels = locHeight;
        myCurrentData->myCharHeight = float(locHeight) / float(KG_GetBackBufferHeight());
        return RebuildCache(aText);
      }
    }
    if (LoadGlyph(*p))
      locAdded = true;
  }
  if (!locAdded)
    return true;
  return RebuildAtlas();
}

// Collects the characters before ClearGlyphs wipes them, the current text first so that it gets
// its places before the page can fill up. Duplicates are skipped as already loaded. Character 0 is
// left out because it would end the list early. Passing true stops UpdateCache from coming back
// here.
bool KG_FontCache::RebuildCache(const KC_LocChar* aText)
{
  KC_DEBUG("Rebuilding font cache");
  KG_FontCachePage& p = *myCurrentData;
  p.DestroySurface();
  KC_HybridArray<KC_LocChar, 64> locList;
  for (const KC_LocChar* c = aText; c && *c; ++c)
    locList.Add(*c);
  for (const KG_CacheChar& locChar : p.myChars)
    if (locChar.myChar)
      locList.Add(KC_LocChar(locChar.myChar));
  locList.Add(0);
  p.ClearGlyphs();
  return UpdateCache(&locList[0], true);
}

// Drops the glyphs but keeps the caches, so fonts that refer to them stay valid and UpdateCache
// loads the characters again on demand.
void KG_FontCache::FlushCache()
{
  KG_TTFFontCollection* locCollection = KG_TTFFontCollection::GetInstance();
  if (!locCollection || !ourFirst)
    return;
  locCollection->SetSize(1.0f);
  for (KG_FontCache* c = ourFirst; c; c = c->myNext)
  {
    if (!c->myCurrentData)
      continue;
    c->myCurrentData->DestroySurface();
    c->myCurrentData->ClearGlyphs();
    if (locCollection->SetSize(c->mySize))
      c->SetPageMetrics(*c->myCurrentData);
    else
      KC_ERROR("Error in font cache: set size");
  }
}

// Switches each cache to the page made for the new back buffer height. Going from 1080 to 720
// lines and back finds the first page again with its glyphs. If no page can be added, the cache
// stays on its old one.
void KG_FontCache::ChangeResolution()
{
  KG_TTFFontCollection* locCollection = KG_TTFFontCollection::GetInstance();
  if (!locCollection || !ourFirst)
    return;
  locCollection->SetSize(1.0f);
  const uint32_t locHeight = uint32_t(KG_GetBackBufferHeight());
  for (KG_FontCache* c = ourFirst; c; c = c->myNext)
  {
    KG_FontCachePage* locPage = nullptr;
    for (KG_FontCachePage* p : c->myPages)
      if (p->myScreenHeight == locHeight)
      {
        locPage = p;
        break;
      }
    if (!locPage)
      locPage = c->AddPage();
    if (!locPage)
      continue;
    c->myCurrentData = locPage;
    if (locCollection->SetSize(c->mySize))
      c->SetPageMetrics(*locPage);
    else
      KC_ERROR("Error in font cache: set size");
  }
}

// Fills the gap with the last record to avoid moving the rest. Removing index 2 of 5 moves record
// 4 to slot 2, points its character there and drops slot 4. Other glyphs keep their index, but one
// held for the last record is no longer valid.
void KG_FontCache::RemoveGlyph(int anIndex)
{
  KG_FontCachePage& p = *myCurrentData;
  KG_CacheChar& locChar = p.myChars[anIndex];
  delete[] locChar.myPixels;
  p.myCharToIndex[locChar.myChar] = KG_FontCachePage::NO_GLYPH;
  const int locLast = p.myChars.Count() - 1;
  if (anIndex != locLast)
  {
    p.myChars[anIndex] = p.myChars[locLast];
    p.myCharToIndex[p.myChars[anIndex].myChar] = uint16_t(anIndex);
  }
  p.myChars.RemoveAtIndex(locLast);
}

// ---- Fonts ----------------------------------------------------------------------------------------

KG_Font::KG_Font() : myId(-1), myRefCount(1), myNext(nullptr), myPrev(nullptr), myCache(nullptr), myColor(0), myShadow(0)
{
}

KG_Font::~KG_Font()
{
  if (myCache)
    myCache->Release();
  if (myPrev)
    myPrev->myNext = myNext;
  else if (ourFirst == this)
    ourFirst = myNext;
  if (myNext)
    myNext->myPrev = myPrev;
}

// The cache lookup already returns a reference. A matching font has its own, so the extra one is
// released; a new font takes it over and gives it back in its destructor.
KG_Font* KG_Font::GetFont(float aSize, uint32_t aColor, int aShadow)
{
  KG_FontCache* locCache = KG_FontCache::GetFont(aSize);
  if (!locCache)
    return nullptr;
  for (KG_Font* f = ourFirst; f; f = f->myNext)
    if (f->myCache == locCache && f->myColor == aColor && f->myShadow == aShadow)
    {
      f->AddRef();
      locCache->Release();
      return f;
    }
  KG_Font* locFont = new (std::nothrow) KG_Font();
  if (!locFont)
  {
    locCache->Release();
    return nullptr;
  }
  locFont->myCache = locCache;
  locFont->myColor = aColor;
  locFont->myShadow = aShadow;
  locFont->myNext = ourFirst;
  if (ourFirst)
    ourFirst->myPrev = locFont;
  ourFirst = locFont;
  return locFont;
}

void KG_Font::Release()
{
  if (--myRefCount <= 0)
    delete this;
}
