// The atlas of a font cache page: every glyph of the page packed again into
// one coverage image, which is encoded as DXT3 and handed to the renderer as
// a memory texture on the "INTERNAL_ALPHA" surface.
#include "kg_fontcache.h"

#include "kc_debug.h"
#include "kr_render.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"

#include <cstring>
#include <new>
#include <vector>

namespace
{
  struct FreeBox
  {
    int myX;
    int myY;
    int myW;
    int myH;
  };

  // One glyph's place in its height bucket.
  struct BucketEntry
  {
    int myGlyph;
    int myNext;
  };

  struct Buckets
  {
    KC_GrowingArray<int> myFirst; // per height, -1 when empty
    KC_GrowingArray<BucketEntry> myEntries;
    int myRows;   // 1 + the highest height with a glyph
    int myMaxW;
    int mySumW;
  };

  // Files every glyph with pixels under its height, widest first.
  void locFill(const KC_GrowingArray<KG_CacheChar>& someChars, int aLineHeight, Buckets& b)
  {
    b.myFirst.RemoveAll();
    b.myEntries.RemoveAll();
    b.myFirst.Add(-1, aLineHeight + 1);
    b.myRows = 1;
    b.myMaxW = 0;
    b.mySumW = 0;
    for (int i = 0; i < someChars.Count(); ++i)
    {
      const KG_CacheChar& c = someChars[i];
      if (!c.myPixels)
        continue;
      // Heights are clipped to the line when loaded; one that is not (a line
      // height that shrank) is filed under the last bucket, never past it.
      int h = c.myHeight;
      if (h > aLineHeight)
        h = aLineHeight;
      int* locLink = &b.myFirst[h];
      while (*locLink >= 0 && someChars[b.myEntries[*locLink].myGlyph].myWidth >= c.myWidth)
        locLink = &b.myEntries[*locLink].myNext;
      b.myEntries.Add({i, *locLink});
      *locLink = b.myEntries.Count() - 1;
      if (h + 1 > b.myRows)
        b.myRows = h + 1;
      if (c.myWidth > b.myMaxW)
        b.myMaxW = c.myWidth;
      b.mySumW += c.myWidth;
    }
  }

  bool locFits(int aWidth, int aHeight, const Buckets& b)
  {
    const int locRows = aHeight / b.myRows;
    const int locMaxW = b.myMaxW > 4 ? b.myMaxW : 4;
    return int64_t(locRows) * aWidth >= int64_t(locRows) * (locMaxW - 1) + b.mySumW;
  }
}

void KG_FontCache::EncodeDxt3(const uint8_t* someCoverage, int aWidth, int aHeight, uint8_t* someBlocks)
{
  uint8_t* b = someBlocks;
  for (int by = 0; by < aHeight; by += 4)
    for (int bx = 0; bx < aWidth; bx += 4, b += 16)
    {
      for (int y = 0; y < 4; ++y)
      {
        const uint8_t* locRow = someCoverage + size_t(by + y) * aWidth + bx;
        const uint16_t locWord = uint16_t((locRow[0] >> 4) | ((locRow[1] >> 4) << 4) | ((locRow[2] >> 4) << 8) |
                                          ((locRow[3] >> 4) << 12));
        b[2 * y] = uint8_t(locWord & 0xFF);
        b[2 * y + 1] = uint8_t(locWord >> 8);
      }
      // Colour 0 = 0xFFFF, colour 1 = 0xFFFE, every index 0: white.
      b[8] = 0xFF;
      b[9] = 0xFF;
      b[10] = 0xFE;
      b[11] = 0xFF;
      b[12] = b[13] = b[14] = b[15] = 0;
    }
}

namespace
{
  // The free box a gw by gh glyph fits best (lowest, then narrowest), or -1.
  int locBestBox(const KC_GrowingArray<FreeBox>& someBoxes, int gw, int gh)
  {
    int locBest = -1;
    for (int i = 0; i < someBoxes.Count(); ++i)
    {
      const FreeBox& f = someBoxes[i];
      if (f.myH < gh || f.myW < gw)
        continue;
      if (locBest < 0 || f.myH < someBoxes[locBest].myH ||
          (f.myH == someBoxes[locBest].myH && f.myW < someBoxes[locBest].myW))
        locBest = i;
    }
    return locBest;
  }

  // Glyph c (gw by gh of its pixels) into the corner of box aBox of the
  // coverage (aWidth wide); what is left of the box beside and above it
  // stays free (at most aMaxBoxes boxes).
  void locPlaceInBox(KG_CacheChar& c, int gw, int gh, KC_GrowingArray<FreeBox>& someBoxes, int aBox, int aMaxBoxes,
                     std::vector<uint8_t>& someCoverage, int aWidth)
  {
    const int w = aWidth;
    FreeBox f = someBoxes[aBox];
    for (int y = 0; y < gh; ++y)
      memcpy(&someCoverage[size_t(f.myY + y) * w + f.myX], c.myPixels + size_t(y) * c.myWidth, size_t(gw));
    c.myX = uint16_t(f.myX);
    c.myY = uint16_t(f.myY);
    if (f.myW == gw)
      someBoxes.RemoveAtIndex(aBox);
    else if (f.myH > gh)
    {
      if (someBoxes.Count() < aMaxBoxes)
        someBoxes.Add({f.myX + gw, f.myY, f.myW - gw, gh});
      someBoxes[aBox] = {f.myX, f.myY + gh, f.myW, f.myH - gh};
    }
    else
      someBoxes[aBox] = {f.myX + gw, f.myY, f.myW - gw, f.myH};
  }
}

bool KG_FontCache::RebuildAtlas()
{
  KG_FontCachePage& p = *myCurrentData;
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  const int locLineHeight = int(p.myCharHeightPixels);
  Buckets b;
  b.myFirst.Init(locLineHeight + 1, 64);
  b.myEntries.Init(p.myChars.Count() + 1, 128);
  int w = MIN_ATLAS_SIZE;
  int h = MIN_ATLAS_SIZE;
  KR_Texture* locCurrent = p.mySurface && locHooks.myGetFirstTexture ? locHooks.myGetFirstTexture(p.mySurface) : nullptr;
  if (locCurrent && locCurrent->GetAllocatedWidth() > 0 && locCurrent->GetAllocatedHeight() > 0)
  {
    w = locCurrent->GetAllocatedWidth();
    h = locCurrent->GetAllocatedHeight();
  }
  for (;;)
  {
    locFill(p.myChars, locLineHeight, b);
    while (!locFits(w, h, b) && w <= MAX_ATLAS_SIZE && h <= MAX_ATLAS_SIZE)
    {
      if (w == h)
        w *= 2;
      else
        h *= 2;
    }
    if (w <= MAX_ATLAS_SIZE && h <= MAX_ATLAS_SIZE)
      break;
    EvictForRoom();
    w = h = MIN_ATLAS_SIZE;
  }
  std::vector<uint8_t> locCoverage;
  locCoverage.assign(size_t(w) * h, 0);
  const int locRowsPerHeight = h / b.myRows;
  const int locMaxBoxes = locRowsPerHeight * b.myRows > 1 ? locRowsPerHeight * b.myRows : 1;
  KC_GrowingArray<FreeBox> locBoxes(locMaxBoxes < 1024 ? locMaxBoxes : 1024, 1024);
  locBoxes.Add({0, 0, w, h});
  for (int locHeight = b.myRows - 1; locHeight >= 0; --locHeight)
    for (int e = b.myFirst[locHeight]; e >= 0; e = b.myEntries[e].myNext)
    {
      KG_CacheChar& c = p.myChars[b.myEntries[e].myGlyph];
      const int gw = c.myWidth;
      const int gh = c.myHeight < locLineHeight ? c.myHeight : locLineHeight;
      c.myX = c.myY = 0;
      if (gw == 0 || gh == 0)
        continue;
      const int locBest = locBestBox(locBoxes, gw, gh);
      if (locBest < 0)
      {
        KC_ERROR("KG_FontCache::UpdateCache(): character %u found no room in the %dx%d glyph atlas",
                 unsigned(c.myChar), w, h);
        delete[] c.myPixels;
        c.myPixels = nullptr;
        continue;
      }
      locPlaceInBox(c, gw, gh, locBoxes, locBest, locMaxBoxes, locCoverage, w);
    }
  return UploadAtlas(w, h, locCoverage.data());
}

void KG_FontCache::EvictForRoom()
{
  KG_FontCachePage& p = *myCurrentData;
  const uint32_t locFrame = uint32_t(KR_Render::ourFrameCount);
  const int locBefore = p.myChars.Count();
  int locSteps = locBefore + 1;
  for (int i = 0; i < p.myChars.Count() && locSteps-- > 0;)
  {
    if (locFrame - p.myChars[i].myLastUsedFrame > uint32_t(EVICT_AFTER_FRAMES) && i != p.myChars.Count() - 1)
      RemoveGlyph(i);
    else
      ++i;
  }
  // Everything is in use: the newest glyph is given up, so that the rebuild
  // ends.
  if (p.myChars.Count() == locBefore && locBefore > 0)
  {
    KC_ERROR("KG_FontCache::UpdateCache(): no room in a %dx%d glyph atlas for character %u", int(MAX_ATLAS_SIZE),
             int(MAX_ATLAS_SIZE), unsigned(p.myChars.GetLast().myChar));
    RemoveGlyph(p.myChars.Count() - 1);
  }
}

bool KG_FontCache::UploadAtlas(int aWidth, int aHeight, const uint8_t* someCoverage)
{
  KG_FontCachePage& p = *myCurrentData;
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  std::vector<uint8_t> locBlocks(size_t(aWidth) * aHeight);
  EncodeDxt3(someCoverage, aWidth, aHeight, locBlocks.data());
  KR_TexturePixelData locPixels = {aWidth, aHeight, 8, locBlocks.data(), 10000};
  if (p.mySurface)
  {
    KR_Texture* locTexture = locHooks.myGetFirstTexture ? locHooks.myGetFirstTexture(p.mySurface) : nullptr;
    return locTexture && locTexture->UpdateMemoryTexture(locPixels);
  }
  KC_String locName;
  locName.Format("font_%u_%u.dum", ++ourTextureSerial, unsigned(p.myScreenHeight));
  KR_Texture* locTexture = KR_Texture::GetTexture(locName, 1, 0x92886, &locPixels);
  if (!locTexture)
  {
    KC_ERROR("DERAVIV: Could not find font %s with index %u, please correct ASAP", locName.GetString(),
             ourTextureSerial);
    return false;
  }
  p.mySurface = locHooks.myGetInstanceWithTexture ? locHooks.myGetInstanceWithTexture("INTERNAL_ALPHA", locTexture)
                                                  : nullptr;
  locTexture->Release();
  if (!p.mySurface)
  {
    KC_ERROR("Failed to create font surface %s!", locName.GetString());
    return false;
  }
  return true;
}
