/*
 * Builds bitmap fonts from a strip image and a text line naming its characters, then lays out and
 * draws text with them. Load cuts the strip at its transparent columns, PlaceGlyph packs the
 * glyphs in rows on pages, and FinishPage turns a page into a texture, a surface instance and a
 * copy in memory. BuildQuads makes textured quads from a text and DrawQuads sends them out in
 * batches, while the image functions read the page copies instead. Fonts are shared through the
 * list at ourFirst, which GetFont searches and extends and Release shortens.
 */
#include "kr_font.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_view.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

KR_Font* KR_Font::ourFirst = nullptr;

namespace
{
  enum { DESCRIPTION_LINE = 8192 };

  // The 28-byte pre-transformed vertex: position, rhw, colour, one UV set.
  struct FontVertex
  {
    float myX;
    float myY;
    float myZ;
    float myRhw;
    uint32_t myColor;
    float myU;
    float myV;
  };
  static_assert(sizeof(FontVertex) == 28, "the font vertex is 28 bytes");

  // The alpha is the top byte, so any pixel above 0x00FFFFFF has some: 0x01000000 counts,
  // 0x00FFFFFF does not.
  bool locColumnHasAlpha(const uint32_t* somePixels, int aWidth, int aHeight, int aColumn)
  {
    for (int y = 0; y < aHeight; ++y)
      if (somePixels[size_t(y) * aWidth + aColumn] > 0x00FFFFFFu)
        return true;
    return false;
  }

  // The name without the extension that follows its last slash.
  KC_String locWithoutExtension(const char* aName)
  {
    KC_String locName = aName ? aName : "";
    const char* locText = locName.GetString();
    const char* locSlash = strrchr(locText, '/');
    const char* locBackslash = strrchr(locText, '\\');
    if (locBackslash > locSlash)
      locSlash = locBackslash;
    const char* locDot = strrchr(locText, '.');
    // A dot in a directory name is no extension: "fonts.v2/small" stays whole, while
    // "fonts/small.tga" becomes "fonts/small".
    if (locDot && (!locSlash || locDot > locSlash))
    {
      KC_String locCut;
      locCut.Format("%.*s", int(locDot - locText), locText);
      return locCut;
    }
    return locName;
  }
}

// Makes the cache key, so that spellings differing in slashes, ASCII case or extension find the
// same font: "fonts\small.tga" and "Fonts/Small" both give "FONTS/SMALL".
KC_String KR_Font::NormaliseName(const char* aName)
{
  KC_String locName = locWithoutExtension(aName);
  KC_String locOut;
  const char* locText = locName.GetString();
  const int locLength = int(strlen(locText));
  char* locBuffer = new char[size_t(locLength) + 1];
  for (int i = 0; i < locLength; ++i)
  {
    char locChar = locText[i] == '\\' ? '/' : locText[i];
    locBuffer[i] = (locChar >= 'a' && locChar <= 'z') ? char(locChar - 'a' + 'A') : locChar;
  }
  locBuffer[locLength] = 0;
  locOut = locBuffer;
  delete[] locBuffer;
  return locOut;
}

KR_Font::KR_Font(const char* anImageName, const char* aDescriptionName)
  : myPages(8, 8, false),
    myImageName(NormaliseName(anImageName)),
    myDescriptionName(NormaliseName(aDescriptionName)),
    myRefCount(1),
    myNext(nullptr),
    myHeight(0),
    mySpacing(0),
    myTabWidth(100),
    myColor(0xFFFFFFFF),
    myPageCopies(8, 8, false),
    myOrderCount(0)
{
  // A width of -1 marks a character without a glyph; Advance, BuildQuads and locRenderText test
  // for it.
  for (Glyph& locGlyph : myGlyphs)
    locGlyph = {0.0f, 0.0f, 0.0f, 0.0f, -1, 0};
}

KR_Font::~KR_Font()
{
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  // An entry can be null, because FinishPage adds a page even when it got no surface instance.
  for (int i = 0; i < myPages.Count(); ++i)
    if (locHooks.myDestroyInstance && myPages[i])
      locHooks.myDestroyInstance(myPages[i]);
  for (int i = 0; i < myPageCopies.Count(); ++i)
    delete[] myPageCopies[i].myPixels;
}

KR_Font* KR_Font::GetFont(const char* anImageName, const char* aDescriptionName)
{
  const KC_String locImage = NormaliseName(anImageName);
  const KC_String locDescription = NormaliseName(aDescriptionName);
  // Both names must match. A hit returns the same object to each caller, so a change to its
  // colour, spacing or tab width shows in all their texts.
  for (KR_Font* locFont = ourFirst; locFont; locFont = locFont->myNext)
    if (locFont->myImageName == locImage && locFont->myDescriptionName == locDescription)
    {
      ++locFont->myRefCount;
      return locFont;
    }
  KR_Font* locFont = new KR_Font(anImageName, aDescriptionName);
  // Files are opened by the names as given; the cache keys are normalised.
  locFont->myImageName = locWithoutExtension(anImageName);
  locFont->myDescriptionName = locWithoutExtension(aDescriptionName);
  const bool locLoaded = locFont->Load();
  locFont->myImageName = locImage;
  locFont->myDescriptionName = locDescription;
  if (!locLoaded)
  {
    // The font is not in the list yet, so it is deleted directly; the destructor also frees pages
    // finished before the failure.
    delete locFont;
    return nullptr;
  }
  locFont->myNext = ourFirst;
  ourFirst = locFont;
  return locFont;
}

void KR_Font::Release()
{
  if (--myRefCount > 0)
    return;
  // Walks the links rather than the fonts, so removing the first font needs no special case:
  // locLink then points at ourFirst itself.
  for (KR_Font** locLink = &ourFirst; *locLink; locLink = &(*locLink)->myNext)
    if (*locLink == this)
    {
      *locLink = myNext;
      break;
    }
  delete this;
}

// Closes the open page. Until this point its glyphs hold pixel positions in myU0 to myV1; here
// they become texture coordinates. Nothing is added to the page arrays when the texture cannot be
// created.
bool KR_Font::FinishPage(uint32_t* somePixels, int aPageSize, int aUsedHeight, bool aLast, int aFirstGlyph)
{
  const int locIndex = myPages.Count();
  KC_String locName;
  if (aLast)
    locName.Format("generated_font_%s_%d", myImageName.GetString(), locIndex);
  else
    locName.Format("%s__%d", myImageName.GetString(), locIndex);
  // Only the last page is cut to the rows in use; the earlier ones keep the full square.
  const int locHeight = aLast ? aUsedHeight : aPageSize;
  KR_Render* locRender = KR_Render::GetInstance();
  KR_Texture* locTexture =
    locRender ? locRender->CreateTextureFromPixels(locName.GetString(), somePixels, aPageSize, locHeight) : nullptr;
  if (!locTexture)
  {
    KC_ERROR("Font %s: the texture %s of page %d could not be created", myImageName.GetString(), locName.GetString(),
             locIndex);
    return false;
  }
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  KR_SurfaceInstance* locInstance =
    locHooks.myGetInstanceWithTexture ? locHooks.myGetInstanceWithTexture("INTERNAL_ALPHA", locTexture) : nullptr;
  // The device may allocate more than was asked for, and the coordinates must be relative to that
  // size. If a page 40 rows high gets a texture of 64, row 20 becomes 20 / 64 = 0.3125. A reported
  // size of 0 falls back to the requested one.
  const int locTextureWidth = locTexture->GetAllocatedWidth() > 0 ? locTexture->GetAllocatedWidth() : aPageSize;
  const int locTextureHeight = locTexture->GetAllocatedHeight() > 0 ? locTexture->GetAllocatedHeight() : locHeight;
  // Gives up the reference from the creation. The size is read before this, since the texture may
  // go away here when no instance holds it.
  locTexture->Release();
  // Added even when null, so that myPages and myPageCopies keep the same index for a page.
  myPages.Add(locInstance);
  uint32_t* locCopy = new uint32_t[size_t(aPageSize) * locHeight];
  memcpy(locCopy, somePixels, size_t(aPageSize) * locHeight * 4);
  myPageCopies.Add({locCopy, aPageSize, locHeight, locTextureWidth, locTextureHeight});
  // PlaceGlyph closes a page before it records the next glyph, so the entries from aFirstGlyph on
  // belong to this page.
  for (int i = aFirstGlyph; i < myOrderCount; ++i)
  {
    Glyph& locGlyph = myGlyphs[myOrder[i]];
    locGlyph.myU0 /= float(locTextureWidth);
    locGlyph.myU1 /= float(locTextureWidth);
    locGlyph.myV0 /= float(locTextureHeight);
    locGlyph.myV1 /= float(locTextureHeight);
  }
  return true;
}

namespace
{
  // The description's first line (the characters in image order) into
  // aLine; false when the file cannot be opened.
  bool locReadDescription(const KC_String& aFileName, char* aLine, int aSize)
  {
    KF_File locFile;
    if (!locFile.Open(aFileName.GetString(), KF_File::OPEN_READ))
    {
      KC_ERROR("Font description %s could not be opened", aFileName.GetString());
      return false;
    }
    locFile.ReadLine(aLine, aSize);
    return true;
  }

  // The side of a glyph page: the device's largest texture, at most
  // MAX_PAGE_SIZE.
  int locChoosePageSize()
  {
    const KR_Render* locRender = KR_Render::GetInstance();
    int locPageSize = locRender ? locRender->GetCaps().myMaxTextureSize : KR_Font::MAX_PAGE_SIZE;
    // A missing or zero limit ends up as MAX_PAGE_SIZE too.
    if (locPageSize <= 0 || locPageSize > KR_Font::MAX_PAGE_SIZE)
      locPageSize = KR_Font::MAX_PAGE_SIZE;
    return locPageSize;
  }
}

// Where the next glyph goes: rows of glyphs on square pages.
struct KR_Font::PagePacking
{
  // One buffer of mySize by mySize pixels, reused for each page; Load allocates and frees it.
  uint32_t* myPage;
  int mySize;
  int myX;
  int myY;
  int myFirst;  // the first glyph (in packing order) on the open page
  // False until the first glyph arrives, so an empty description produces no page.
  bool myOpen;
};

// Copies one glyph from the strip to the next free place, starting a new row or page when needed.
// The glyph must be no wider and no higher than a page, which Load checks beforehand. False means
// that the full page could not be finished.
bool KR_Font::PlaceGlyph(PagePacking& aPacking, unsigned char aChar, const uint32_t* somePixels, int anImageWidth,
                         int aStart, int aWidth)
{
  PagePacking& k = aPacking;
  const int w = aWidth;
  if (k.myX + w > k.mySize)
  {
    // Another row fits only if both the current row and the next one end on the page. With a page
    // of 256 and glyphs 100 high, row 0 is followed by row 100 (0 + 200 fits), but after row 100 a
    // new page starts (100 + 200 does not).
    if (!k.myOpen || k.myY + 2 * myHeight > k.mySize)
    {
      // Must come before the clearing and the new myFirst, as FinishPage still needs the old
      // pixels and the old first glyph.
      if (k.myOpen && !FinishPage(k.myPage, k.mySize, k.myY + myHeight, false, k.myFirst))
        return false;
      memset(k.myPage, 0, size_t(k.mySize) * k.mySize * 4);
      k.myOpen = true;
      k.myFirst = myOrderCount;
      k.myY = 0;
    }
    else
      k.myY += myHeight;
    k.myX = 0;
  }
  for (int y = 0; y < myHeight; ++y)
    memcpy(k.myPage + size_t(k.myY + y) * k.mySize + k.myX, somePixels + size_t(y) * anImageWidth + aStart,
           size_t(w) * 4);
  Glyph& locGlyph = myGlyphs[aChar];
  // The corners are pixels for now; FinishPage divides them. myPages.Count() is the index the open
  // page will get once it is finished.
  locGlyph = {float(k.myX), float(k.myY), float(k.myX + w), float(k.myY + myHeight), w, myPages.Count()};
  if (myOrderCount < NUM_GLYPHS)
    myOrder[myOrderCount++] = aChar;
  k.myX += w;
  return true;
}

// Loads the strip and the description, then cuts and packs one glyph per character. After the
// image is loaded, errors only clear locOk, so every later path reaches the common cleanup at the
// end.
bool KR_Font::Load()
{
  KR_TexturePixelData locSource = {0, 0, 0, nullptr, 0};
  KR_Texture* locImage = KR_Texture::GetTexture(myImageName.GetString(), KR_Texture::KIND_32BIT,
                                                KR_TEXTUREFLAG_NODEFAULT | KR_TEXTUREFLAG_PIXELSONLY |
                                                  KR_TEXTUREFLAG_NOQUALITYREDUCTION,
                                                &locSource);
  // The pixel array is Load's to delete, separately from the reference to the texture.
  uint32_t* locPixels = static_cast<uint32_t*>(locSource.myPixels);
  if (!locImage || !locPixels || locSource.myWidth <= 0 || locSource.myHeight <= 0)
  {
    KC_ERROR("Font image %s could not be loaded", myImageName.GetString());
    delete[] locPixels;
    if (locImage)
      locImage->Release();
    return false;
  }
  const int W = locSource.myWidth;
  // The whole image height is the height of each glyph, so the strip holds a single row of
  // characters.
  myHeight = locSource.myHeight;
  char locLine[DESCRIPTION_LINE] = {0};
  KC_String locDescriptionFile;
  locDescriptionFile.Format("%s.txt", myDescriptionName.GetString());
  bool locOk = locReadDescription(locDescriptionFile, locLine, DESCRIPTION_LINE);
  const int locPageSize = locChoosePageSize();
  if (myHeight > locPageSize)
  {
    KC_ERROR("Font image %s is %d pixels high; pages hold %d", myImageName.GetString(), myHeight, locPageSize);
    locOk = false;
  }
  // Starting at the right edge with no open page makes the first glyph, whatever its width, open
  // page 0 and set the real position; the -myHeight is then replaced by 0.
  PagePacking locPacking{new uint32_t[size_t(locPageSize) * locPageSize](), locPageSize, locPageSize, -myHeight, 0,
                         false};
  int locColumn = 0;
  // Read as unsigned, so that characters from 128 up index the glyph table with 128 to 255 instead
  // of a negative number.
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(locLine); locOk && *c; ++c)
  {
    int locStart = locColumn;
    // Glyphs are runs of columns with some alpha, separated by at least one empty column. With
    // columns 0 and 1 empty, 2 to 6 filled and 7 empty, the glyph starts at 2, is 5 wide, and the
    // next search begins at 7. A glyph with an empty column inside would be taken as two and shift
    // the characters after it.
    while (locStart < W && !locColumnHasAlpha(locPixels, W, myHeight, locStart))
      ++locStart;
    if (locStart >= W)
    {
      KC_ERROR("Font image %s has no glyph left for character %d of %s", myImageName.GetString(),
               int(c - reinterpret_cast<const unsigned char*>(locLine)), locDescriptionFile.GetString());
      locOk = false;
      break;
    }
    int locEnd = locStart + 1;
    while (locEnd < W && locColumnHasAlpha(locPixels, W, myHeight, locEnd))
      ++locEnd;
    const int w = locEnd - locStart;
    locColumn = locEnd;
    if (w > locPageSize)
    {
      KC_ERROR("Font image %s: a glyph of %d pixels does not fit a page of %d", myImageName.GetString(), w,
               locPageSize);
      locOk = false;
      break;
    }
    if (!PlaceGlyph(locPacking, *c, locPixels, W, locStart, w))
    {
      locOk = false;
      break;
    }
  }
  // PlaceGlyph finishes a page only when the next one is needed, so the last page is still open
  // here.
  if (locOk && locPacking.myOpen)
    locOk = FinishPage(locPacking.myPage, locPageSize, locPacking.myY + myHeight, true, locPacking.myFirst);
  delete[] locPacking.myPage;
  delete[] locPixels;
  locImage->Release();
  return locOk;
}

int KR_Font::Advance(unsigned char aCharacter) const
{
  // A space is as wide as '-', without mySpacing: with a '-' of 6 pixels and a spacing of 1, a
  // space advances 6 and a '-' 7. A character without a glyph advances 0.
  if (aCharacter == ' ')
    return myGlyphs['-'].myWidth > 0 ? myGlyphs['-'].myWidth : 0;
  const Glyph& locGlyph = myGlyphs[aCharacter];
  return locGlyph.myWidth >= 0 ? locGlyph.myWidth + mySpacing : 0;
}

// The width is in unscaled pixels and includes the spacing after the last character.
int KR_Font::GetTextWidth(const char* aText) const
{
  int locWidth = 0;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(aText ? aText : ""); *c; ++c)
    locWidth += Advance(*c);
  return locWidth;
}

int KR_Font::GetNumCharsThatFit(const char* aText, int aMaximumWidth) const
{
  int locWidth = 0, locCount = 0;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(aText ? aText : ""); *c; ++c)
  {
    locWidth += Advance(*c);
    // A width equal to the maximum still fits. With advances of 10 and a maximum of 25, the sums
    // 10 and 20 pass, 30 stops the loop and the result is 2.
    if (locWidth > aMaximumWidth)
      break;
    ++locCount;
  }
  return locCount;
}

// The pixels stay owned by the font. For a page that does not exist the result is null and the two
// outputs are left untouched.
const uint32_t* KR_Font::GetPagePixels(int aPage, int* aWidthOut, int* aHeightOut) const
{
  if (aPage < 0 || aPage >= myPageCopies.Count())
    return nullptr;
  *aWidthOut = myPageCopies[aPage].myWidth;
  *aHeightOut = myPageCopies[aPage].myHeight;
  return myPageCopies[aPage].myPixels;
}

// The size of the texture, which can exceed that of the page copy; it is the one that turns glyph
// coordinates back into pixels.
void KR_Font::GetPageTextureSize(int aPage, int* aWidthOut, int* aHeightOut) const
{
  *aWidthOut = *aHeightOut = 0;
  if (aPage < 0 || aPage >= myPageCopies.Count())
    return;
  *aWidthOut = myPageCopies[aPage].myTextureWidth;
  *aHeightOut = myPageCopies[aPage].myTextureHeight;
}

// Walks the text from left to right and adds one quad per visible glyph, cut to aRect when one is
// given. Characters without a glyph are skipped and take no space.
void KR_Font::BuildQuads(float anX, float aY, float aScaleX, float aScaleY, const Rect* aRect, const char* aText,
                         KC_GrowingArray<Quad>& someQuadsOut) const
{
  // The half-pixel shift lines texels up with pixels on devices that put pixel centres at whole
  // coordinates, as Direct3D 9 does.
  const float locY0 = aY - 0.5f;
  const float locY1 = locY0 + float(myHeight) * aScaleY;
  float x = anX - 0.5f;
  if (aRect)
  {
    // Leaves early for an empty rectangle or a text above, below or to the right of it. A text
    // starting left of it goes on, since later glyphs may reach in. Refusing scales of 0 or less
    // also keeps the divisions below valid.
    if (aRect->myLeft >= aRect->myRight || aRect->myTop >= aRect->myBottom || aScaleX <= 0.0f || aScaleY <= 0.0f ||
        locY1 <= float(aRect->myTop) || locY0 >= float(aRect->myBottom) || x >= float(aRect->myRight))
      return;
  }
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(aText ? aText : ""); *c; ++c)
  {
    if (*c == ' ')
    {
      x += float(Advance(' ')) * aScaleX;
      continue;
    }
    // Tab stops count from x = 0, not from the start of the text. Adding 0.5 undoes the shift: at
    // 130 with a tab width of 100, the rest is 30 and x moves 70 on, to 200 at scale 1. With a
    // rectangle, a tab is handled like any other character.
    if (*c == '\t' && !aRect)
    {
      const int locTab = myTabWidth > 0 ? myTabWidth : 1;
      x += float(locTab - int(x + 0.5f) % locTab) * aScaleX;
      continue;
    }
    const Glyph& locGlyph = myGlyphs[*c];
    if (locGlyph.myWidth < 0)
      continue;
    const float locW = float(locGlyph.myWidth) * aScaleX;
    Quad locQuad = {locGlyph.myPage, x, locY0, x + locW, locY1,
                    locGlyph.myU0, locGlyph.myV0, locGlyph.myU1, locGlyph.myV1};
    const float locNext = x + float(mySpacing + locGlyph.myWidth) * aScaleX;
    if (aRect)
    {
      if (x >= float(aRect->myRight))
        break;
      // The test for zero width also protects the division by locW below.
      if (locNext <= float(aRect->myLeft) || locW <= 0.0f)
      {
        x = locNext;
        continue;
      }
      // Texture coordinates follow the cut from the unclamped corners, so the
      // visible part of a glyph keeps its size instead of being squeezed.
      const float locDu = (locGlyph.myU1 - locGlyph.myU0) / locW;
      const float locDv = (locGlyph.myV1 - locGlyph.myV0) / (float(myHeight) * aScaleY);
      const float locLeft = float(aRect->myLeft), locRight = float(aRect->myRight);
      const float locTop = float(aRect->myTop), locBottom = float(aRect->myBottom);
      // The coordinate is moved before the corner, because it needs the uncut position. A glyph
      // from 95 to 105 with U from 0.2 to 0.3 has a locDu of 0.01; cut at 100, its left U becomes
      // 0.2 + 0.01 * 5 = 0.25.
      if (locQuad.myX0 < locLeft)
      {
        locQuad.myU0 = locGlyph.myU0 + locDu * (locLeft - locQuad.myX0);
        locQuad.myX0 = locLeft;
      }
      if (locQuad.myX1 > locRight)
      {
        locQuad.myU1 = locGlyph.myU1 - locDu * (locQuad.myX1 - locRight);
        locQuad.myX1 = locRight;
      }
      if (locQuad.myY0 < locTop)
      {
        locQuad.myV0 = locGlyph.myV0 + locDv * (locTop - locQuad.myY0);
        locQuad.myY0 = locTop;
      }
      if (locQuad.myY1 > locBottom)
      {
        locQuad.myV1 = locGlyph.myV1 - locDv * (locQuad.myY1 - locBottom);
        locQuad.myY1 = locBottom;
      }
    }
    someQuadsOut.Add(locQuad);
    x = locNext;
  }
}

// Collects quads of the same page into one draw call and flushes when the page changes or the
// batch is full. The quads are relative to the viewport of the current view, whose offset is added
// here.
void KR_Font::DrawQuads(const KC_GrowingArray<Quad>& someQuads)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || someQuads.Count() == 0)
    return;
  KR_RenderLock locLock;
  float locOffsetX = 0.0f, locOffsetY = 0.0f;
  if (KR_View::ourCurrentView)
  {
    locOffsetX = float(KR_View::ourCurrentView->myCamera.myViewportX);
    locOffsetY = float(KR_View::ourCurrentView->myCamera.myViewportY);
  }
  locRender->BeginInternalDraw(true);
  KC_GrowingArray<FontVertex> locVertices(64, 64, false);
  KC_GrowingArray<uint16_t> locIndices(96, 96, false);
  // No glyph page has the index -1, so the first quad selects its surface; the flush before it
  // finds nothing to draw.
  int locPage = -1;
  // True when there was nothing to draw or the batch went out; false when the buffers could not be
  // filled, which ends the drawing.
  auto locFlush = [&]() {
    if (locVertices.Count() == 0)
      return true;
    if (!locRender->FillDynamicVertexAndIndexBuffer(&locVertices[0], locVertices.Count(), int(sizeof(FontVertex)),
                                                    &locIndices[0], locIndices.Count(), nullptr))
      return false;
    // Four vertices make two triangles, so the triangle count is half the vertex count: 3 quads
    // are 12 vertices and 6 triangles.
    locRender->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, locVertices.Count(),
                                              locVertices.Count() / 2, 0);
    locVertices.RemoveAll();
    locIndices.RemoveAll();
    return true;
  };
  for (int i = 0; i < someQuads.Count(); ++i)
  {
    const Quad& locQuad = someQuads[i];
    // Indices have 16 bits. A batch stops at 65532 vertices, or 16383 quads, so the highest index
    // is 65531.
    if (locQuad.myPage != locPage || locVertices.Count() + 4 > 65532)
    {
      // The waiting vertices belong to the previous surface and must be drawn before SetSurface
      // changes it.
      if (!locFlush())
        return;
      locPage = locQuad.myPage;
      if (locPage >= 0 && locPage < myPages.Count())
        locRender->SetSurface(myPages[locPage], myColor, -1.0f, -1);
    }
    const float x0 = locQuad.myX0 + locOffsetX, x1 = locQuad.myX1 + locOffsetX;
    const float y0 = locQuad.myY0 + locOffsetY, y1 = locQuad.myY1 + locOffsetY;
    const uint16_t n = uint16_t(locVertices.Count());
    // The colour modulates through the page's surface, as a screen
    // bitmap's: white vertices, or the surface's shader would apply it twice.
    const uint32_t w = 0xFFFFFFFFu;
    // The vertices are already in screen space: an rhw of 1 means no perspective, and the depth is
    // a constant 0.5.
    locVertices.Add({x0, y0, 0.5f, 1.0f, w, locQuad.myU0, locQuad.myV0});
    locVertices.Add({x1, y0, 0.5f, 1.0f, w, locQuad.myU1, locQuad.myV0});
    locVertices.Add({x1, y1, 0.5f, 1.0f, w, locQuad.myU1, locQuad.myV1});
    locVertices.Add({x0, y1, 0.5f, 1.0f, w, locQuad.myU0, locQuad.myV1});
    // Two triangles share the diagonal from the first to the third corner: for n = 4 they are 4,
    // 5, 6 and 4, 6, 7.
    const uint16_t locQuadIndices[6] = {n, uint16_t(n + 1), uint16_t(n + 2), n, uint16_t(n + 2), uint16_t(n + 3)};
    locIndices.Add(locQuadIndices, 6);
  }
  // The quads of the last page are still waiting, as the loop flushes only before it adds a quad.
  locFlush();
}

void KR_Font::DrawText(float anX, float aY, float aScaleX, float aScaleY, const char* aText)
{
  if (!aText || !*aText)
    return;
  KC_GrowingArray<Quad> locQuads(32, 32, false);
  // The null rectangle turns cutting off and tab stops on.
  BuildQuads(anX, aY, aScaleX, aScaleY, nullptr, aText, locQuads);
  DrawQuads(locQuads);
}

void KR_Font::DrawTextClipped(float anX, float aY, float aScaleX, float aScaleY, const Rect& aRect, const char* aText)
{
  if (!aText || !*aText)
    return;
  KC_GrowingArray<Quad> locQuads(32, 32, false);
  BuildQuads(anX, aY, aScaleX, aScaleY, &aRect, aText, locQuads);
  DrawQuads(locQuads);
}

void KR_Font::Printf(float anX, float aY, const char* aFormat, ...)
{
  char locBuffer[PRINTF_BUFFER];
  va_list locArgs;
  va_start(locArgs, aFormat);
  // Longer texts are cut to 511 characters.
  vsnprintf(locBuffer, sizeof(locBuffer), aFormat, locArgs);
  va_end(locArgs);
  // The formatted text is drawn as it is, but aFormat itself follows printf rules, so a literal
  // percent sign there needs "%%".
  DrawText(anX, aY, locBuffer);
}

namespace
{
  // Copies glyph pixels from the page copies into an image in memory, unscaled and without the
  // device. Pixels are overwritten, not blended, so the empty parts of a glyph replace the
  // background too. The image must have room for the whole text at the given position.
  void locRenderText(const KR_Font& aFont, int anX, int aY, const char* aText, uint8_t* somePixels, int aStride,
                     int aBytesPerPixel)
  {
    int x = anX;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(aText ? aText : ""); *c; ++c)
    {
      const KR_Font::Glyph& locGlyph = aFont.GetGlyph(*c);
      if (*c == ' ')
      {
        x += aFont.GetTextWidth(" ");
        continue;
      }
      if (locGlyph.myWidth < 0)
        continue;
      int locWidth = 0, locHeight = 0;
      const uint32_t* locPage = aFont.GetPagePixels(locGlyph.myPage, &locWidth, &locHeight);
      if (!locPage)
        continue;
      int locTextureWidth = 0, locTextureHeight = 0;
      aFont.GetPageTextureSize(locGlyph.myPage, &locTextureWidth, &locTextureHeight);
      // Reverses the division made in FinishPage. Adding 0.5 rounds to the nearest pixel; a
      // product of 19.9999 would otherwise be cut to 19 instead of 20.
      const int locX0 = int(locGlyph.myU0 * float(locTextureWidth) + 0.5f);
      const int locY0 = int(locGlyph.myV0 * float(locTextureHeight) + 0.5f);
      for (int y = 0; y < aFont.myHeight && locY0 + y < locHeight; ++y)
        for (int i = 0; i < locGlyph.myWidth && locX0 + i < locWidth; ++i)
        {
          const uint32_t locPixel = locPage[size_t(locY0 + y) * locWidth + locX0 + i];
          uint8_t* locTarget = somePixels + size_t(aY + y) * aStride + size_t(x + i) * aBytesPerPixel;
          // With 3 bytes per pixel, a little-endian machine copies the three low bytes and drops
          // the alpha in the top one.
          memcpy(locTarget, &locPixel, size_t(aBytesPerPixel));
        }
      x += locGlyph.myWidth + aFont.mySpacing;
    }
  }
}

// aStride is the distance in bytes from one image row to the next, so rows may carry padding.
void KR_Font::RenderTextToImage32(int anX, int aY, const char* aText, uint8_t* somePixels, int aStride) const
{
  locRenderText(*this, anX, aY, aText, somePixels, aStride, 4);
}

void KR_Font::RenderTextToImage24(int anX, int aY, const char* aText, uint8_t* somePixels, int aStride) const
{
  locRenderText(*this, anX, aY, aText, somePixels, aStride, 3);
}
