// Bitmap fonts for 2D text: a strip image of glyphs separated by transparent
// columns plus a text naming its characters in order. Loading cuts the strip
// into glyphs packed onto square atlas pages (one texture and surface each);
// text draws as pre-transformed quads. Fonts are shared by name.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class KR_SurfaceInstance;

class KR_Font
{
public:
  enum { NUM_GLYPHS = 256, MAX_PAGE_SIZE = 512, PRINTF_BUFFER = 512 };

  struct Glyph
  {
    float myU0;
    float myV0;
    float myU1;
    float myV1;
    int32_t myWidth; // -1: no glyph
    int32_t myPage;
  };

  // One screen quad of a glyph: corners in pixels, texture rectangle.
  struct Quad
  {
    int myPage;
    float myX0;
    float myY0;
    float myX1;
    float myY1;
    float myU0;
    float myV0;
    float myU1;
    float myV1;
  };

  struct Rect
  {
    int myLeft;
    int myTop;
    int myRight;
    int myBottom;
  };

  // The loaded font of both names (one more reference) or a newly loaded one;
  // null when loading fails.
  static KR_Font* GetFont(const char* anImageName, const char* aDescriptionName);
  // Upper case, slashes, no extension.
  static KC_String NormaliseName(const char* aName);
  void Release();

  void DrawText(float anX, float aY, float aScaleX, float aScaleY, const char* aText);
  void DrawText(float anX, float aY, const char* aText) { DrawText(anX, aY, 1.0f, 1.0f, aText); }
  void DrawTextClipped(float anX, float aY, float aScaleX, float aScaleY, const Rect& aRect, const char* aText);
  void DrawTextClipped(float anX, float aY, const Rect& aRect, const char* aText)
  {
    DrawTextClipped(anX, aY, 1.0f, 1.0f, aRect, aText);
  }
  void Printf(float anX, float aY, const char* aFormat, ...) __attribute__((format(printf, 4, 5)));

  int GetTextWidth(const char* aText) const;
  int GetNumCharsThatFit(const char* aText, int aMaximumWidth) const;
  void RenderTextToImage32(int anX, int aY, const char* aText, uint8_t* somePixels, int aStride) const;
  void RenderTextToImage24(int anX, int aY, const char* aText, uint8_t* somePixels, int aStride) const;

  // The quads DrawText (aRect null) or DrawTextClipped would draw, before the
  // viewport offset; x, y are the text's top left.
  void BuildQuads(float anX, float aY, float aScaleX, float aScaleY, const Rect* aRect, const char* aText,
                  KC_GrowingArray<Quad>& someQuadsOut) const;

  const Glyph& GetGlyph(unsigned char aCharacter) const { return myGlyphs[aCharacter]; }
  int GetNumPages() const { return myPages.Count(); }
  // The CPU copy of page k (0xAARRGGBB words) and its size.
  const uint32_t* GetPagePixels(int aPage, int* aWidthOut, int* aHeightOut) const;
  // The size of page k's texture, which the texture coordinates divide by.
  void GetPageTextureSize(int aPage, int* aWidthOut, int* aHeightOut) const;
  int GetRefCount() const { return myRefCount; }

  KC_GrowingArray<KR_SurfaceInstance*> myPages;
  Glyph myGlyphs[NUM_GLYPHS];
  KC_String myImageName;
  KC_String myDescriptionName;
  int myRefCount;
  KR_Font* myNext;
  int myHeight;
  int mySpacing;
  int myTabWidth;
  uint32_t myColor;

private:
  KR_Font(const char* anImageName, const char* aDescriptionName);
  ~KR_Font();
  bool Load();
  bool FinishPage(uint32_t* somePixels, int aPageSize, int aUsedHeight, bool aLast, int aFirstGlyph);
  struct PagePacking;
  // Copies the glyph of columns aStart.. (aWidth wide) of the font image to
  // the next place on the pages, finishing a full page first; false when
  // that page cannot be made.
  bool PlaceGlyph(PagePacking& aPacking, unsigned char aChar, const uint32_t* somePixels, int anImageWidth, int aStart,
                  int aWidth);
  int Advance(unsigned char aCharacter) const;
  void DrawQuads(const KC_GrowingArray<Quad>& someQuads);

  struct PageCopy
  {
    uint32_t* myPixels;
    int myWidth;
    int myHeight;
    int myTextureWidth;
    int myTextureHeight;
  };
  KC_GrowingArray<PageCopy> myPageCopies;
  // The characters in packing order, for dividing coordinates per page.
  unsigned char myOrder[NUM_GLYPHS];
  int myOrderCount;

  static KR_Font* ourFirst;
};
