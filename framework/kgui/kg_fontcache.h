// The glyph caches of the GUI fonts: one cache per font size (a fraction of
// the screen height) with one page per back-buffer height, each page holding
// the rendered glyphs with their 8-bit coverage and one DXT3 atlas texture
// they are packed into; and KG_Font, the drawer's shared handle pairing a
// cache with a colour and a shadow flag. Measuring and wrapping text on the
// cached glyphs is in kg_fontcache_text.cpp.
#pragma once

#include "kc_growingarray.h"
#include "kc_hybridarray.h"
#include "kc_string.h"

#include <cstdint>

class KR_SurfaceInstance;

struct KG_CacheChar
{
  uint16_t myChar;
  uint16_t myWidth;
  uint16_t myHeight;
  uint16_t myAdvanceWidth;
  int16_t myLeft;
  int16_t myTop;
  uint16_t myX;
  uint16_t myY;
  // myWidth x myHeight bytes of coverage; null when the glyph could not be
  // loaded or found no room in the atlas (then it is not drawn).
  uint8_t* myPixels;
  uint32_t myLastUsedFrame;
};

struct KG_FontCachePage
{
  enum { NO_GLYPH = 0xFFFF, MAX_GLYPHS = 0xFFFF };

  KG_FontCachePage();
  ~KG_FontCachePage();
  KG_FontCachePage(const KG_FontCachePage&) = delete;
  KG_FontCachePage& operator=(const KG_FontCachePage&) = delete;

  // Frees the glyphs' pixels, empties the glyph list and the character table.
  void ClearGlyphs();
  void DestroySurface();

  uint32_t myScreenHeight;
  float myCharHeight;
  uint32_t myCharHeightPixels;
  uint16_t* myCharToIndex; // 65,536 entries
  KR_SurfaceInstance* mySurface;
  KC_GrowingArray<KG_CacheChar> myChars;
};

typedef KC_HybridArray<KC_Str<KC_LocChar>, 2> KG_TextLines;

class KG_FontCache
{
public:
  enum { MIN_ATLAS_SIZE = 16, MAX_ATLAS_SIZE = 512, EVICT_AFTER_FRAMES = 3 };

  static KG_FontCache* GetFont(float aSize);
  void AddRef() { ++myRefCount; }
  void Release();

  bool UpdateCache(const KC_LocChar* aText, bool aSkipSizeCheck);
  bool RebuildCache(const KC_LocChar* aText);
  static void FlushCache();
  // Packs the current page's glyphs again and encodes and hands over the
  // atlas, without rendering anything (what every new glyph costs).
  bool RepackAtlas() { return myCurrentData ? RebuildAtlas() : false; }
  static void ChangeResolution();

  // kg_fontcache_text.cpp
  float GetTextWidth(const KC_LocChar* aText, int aLength, bool aStripMarkupFlag);
  bool WrapText(const KC_LocChar* aText, float aMaxWidth, KG_TextLines& someLines, int aMaxLines);

  KG_FontCachePage* GetCurrentPage() const { return myCurrentData; }
  float GetSize() const { return mySize; }
  int GetRefCount() const { return myRefCount; }
  int GetPageCount() const { return myPages.Count(); }
  static KG_FontCache* GetFirstCache() { return ourFirst; }
  KG_FontCache* GetNext() const { return myNext; }
  // The glyph of a character on the current page, or null.
  const KG_CacheChar* GetChar(KC_LocChar aChar) const;

  // The atlas texture names made so far (a counter, so that every page's
  // texture has a name of its own).
  static uint32_t ourTextureSerial;
  // Builds the DXT3 blocks of an 8-bit coverage image (aWidth and aHeight
  // multiples of 4) into someBlocks (aWidth x aHeight bytes): white texels
  // whose alpha is the coverage's top four bits.
  static void EncodeDxt3(const uint8_t* someCoverage, int aWidth, int aHeight, uint8_t* someBlocks);

private:
  KG_FontCache();
  ~KG_FontCache();

  KG_FontCachePage* AddPage();
  // The page's line metrics after a successful SetSize.
  void SetPageMetrics(KG_FontCachePage& aPage);
  bool LoadGlyph(KC_LocChar aChar);
  // kg_fontcache_atlas.cpp
  bool RebuildAtlas();
  bool UploadAtlas(int aWidth, int aHeight, const uint8_t* someCoverage);
  // Frees glyphs not drawn for a while (never the last record); when that
  // frees nothing, gives the newest glyph up so that a rebuild ends.
  void EvictForRoom();
  // Removes the record at anIndex, moving the last record into its place.
  void RemoveGlyph(int anIndex);

  int myRefCount;
  KG_FontCache* myNext;
  KG_FontCache* myPrev;
  float mySize;
  KG_FontCachePage* myCurrentData;
  KC_GrowingArray<KG_FontCachePage*> myPages;

  static KG_FontCache* ourFirst;
};

class KG_Font
{
public:
  static KG_Font* GetFont(float aSize, uint32_t aColor, int aShadow);
  void AddRef() { ++myRefCount; }
  void Release();

  bool WrapText(const KC_LocChar* aText, float aMaxWidth, KG_TextLines& someLines, int aMaxLines)
  {
    return myCache->WrapText(aText, aMaxWidth, someLines, aMaxLines);
  }

  KG_FontCache* GetCache() const { return myCache; }
  uint32_t GetColor() const { return myColor; }
  bool HasShadow() const { return myShadow != 0; }
  int GetRefCount() const { return myRefCount; }

  int myId;

private:
  KG_Font();
  ~KG_Font();

  int myRefCount;
  KG_Font* myNext;
  KG_Font* myPrev;
  KG_FontCache* myCache;
  uint32_t myColor;
  int myShadow;

  static KG_Font* ourFirst;
};
