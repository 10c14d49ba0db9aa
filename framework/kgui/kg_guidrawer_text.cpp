// Text on the drawer: queueing texts into the frame's text buffer, the font
// queries widgets lay text out with, and the text renderer that draws a text
// glyph by glyph from its font's atlas with shadow and style tags.
#include "kg_guidrawer.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kg_fontcache.h"
#include "kg_locstring.h"
#include "kg_markup.h"
#include "kr_render.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"

#include <cstring>
#include <new>

namespace
{
  // Vertices and indices of one text command, grown as texts need.
  KC_GrowingArray<KG_TexturedVertex> locTextVertices(4 * 256, 4 * 256);
  // Six indices go with four vertices, one quad per glyph. RenderText reuses both arrays for the
  // next text, so their content lasts only until it fills them again.
  KC_GrowingArray<uint16_t> locTextIndices(6 * 256, 6 * 256);

  // Scales the three low bytes one by one and leaves the alpha byte alone. The clamp keeps each
  // result within its byte: 0x80 times 2 is about 1.004, cut to 1.0 and stored as 255, while 0xFF
  // times 0.5 is 127.5 and is stored as 127.
  uint32_t locScaleColor(uint32_t aColor, float aFactor)
  {
    uint32_t locResult = aColor & 0xFF000000u;
    for (int locShift = 0; locShift <= 16; locShift += 8)
    {
      float v = float((aColor >> locShift) & 0xFF) / 255.0f * aFactor;
      v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
      locResult |= uint32_t(int(v * 255.0f)) << locShift;
    }
    return locResult;
  }

  // The tag just read (the top of the stack) takes effect: italic on, colour
  // and brightness exchanged with the current colour (not in the shadow
  // pass), a closing tag undoes the tag below it and takes both off.
  void locApplyTag(KG_MarkupTagStack& someTags, bool aShadowPassFlag, bool& anItalic, uint32_t& aColor)
  {
    KG_MarkupTag& t = someTags.GetLast();
    switch (t.myKind)
    {
      case KG_MarkupTag::ITALIC: anItalic = true; break;
      case KG_MarkupTag::COLOR:
        if (!aShadowPassFlag)
        {
          // The exchange leaves the former colour in the tag, where the closing tag finds it.
          // White text with a red tag draws red while the tag holds white; the close puts white
          // back, and nested colours unwind in reverse order.
          const uint32_t locOld = aColor;
          aColor = t.myColor;
          t.myColor = locOld;
        }
        break;
      case KG_MarkupTag::BRIGHTNESS:
        if (!aShadowPassFlag)
        {
          const uint32_t locOld = aColor;
          aColor = locScaleColor(aColor, t.myFactor);
          // The unscaled colour is kept, as dividing by the factor could not bring back clamped or
          // rounded bytes.
          t.myColor = locOld;
        }
        break;
      case KG_MarkupTag::CLOSE:
        // The closing tag lies on top, so it goes first to uncover the one it ends. With nothing
        // below, it has no effect.
        someTags.RemoveAtIndex(someTags.Count() - 1);
        if (someTags.Count() > 0)
        {
          const KG_MarkupTag& o = someTags.GetLast();
          if (o.myKind == KG_MarkupTag::ITALIC)
            anItalic = false;
          else if (!aShadowPassFlag && (o.myKind == KG_MarkupTag::COLOR || o.myKind == KG_MarkupTag::BRIGHTNESS))
            aColor = o.myColor;
          // This has to come last, since o refers to the element removed here.
          someTags.RemoveAtIndex(someTags.Count() - 1);
        }
        break;
      default: break;
    }
  }
}

bool KG_GuiDrawer::GrowTextBuffer(int aNeeded)
{
  const int locLength = aNeeded - 1;
  // Grows by whole steps and by at least one: with a step of S, a need of S - 1 adds S and a need
  // of S adds 2 * S, so the added part alone exceeds the need.
  const int locNewSize = myTextBufferSize + ((locLength + 1) / TEXT_BUFFER_STEP) * TEXT_BUFFER_STEP + TEXT_BUFFER_STEP;
  KC_LocChar* locNew = new (std::nothrow) KC_LocChar[size_t(locNewSize)];
  // On failure the old buffer stays in place, and the texts already queued can still be drawn.
  if (!locNew)
  {
    KC_ERROR("KG_GuiDrawer::DrawText(): the text buffer cannot grow to %d characters", locNewSize);
    return false;
  }
  if (myTextBuffer && myTextBufferUsed > 0)
    memcpy(locNew, myTextBuffer, size_t(myTextBufferUsed) * sizeof(KC_LocChar));
  // Queued commands hold offsets into the buffer, not pointers, so they stay valid when it moves.
  delete[] myTextBuffer;
  myTextBuffer = locNew;
  myTextBufferSize = locNewSize;
  return true;
}

int KG_GuiDrawer::DrawText(int aFontIndex, const float (&aRect)[4], const KC_LocChar* aText, const float (&aClip)[4],
                           uint32_t aColor, float anAlphaScale, bool aMarkupFlag, bool anOverlayFlag)
{
  return DrawText(aFontIndex, aRect, aText, -1, aClip, aColor, anAlphaScale, aMarkupFlag, anOverlayFlag);
}

int KG_GuiDrawer::DrawText(int aFontIndex, const float (&aRect)[4], const KC_LocChar* aText, int aLength,
                           const float (&aClip)[4], uint32_t aColor, float anAlphaScale, bool aMarkupFlag,
                           bool anOverlayFlag)
{
  // Also keeps the modulo below from dividing by zero.
  if (myFonts.Count() == 0)
    return 0;
  if (aFontIndex == -1)
    aFontIndex = KC_Rand() % myFonts.Count();
  // The unsigned compare catches negative indices too; -1 has already become a random font by now.
  KC_ASSERT_TEXT(uint32_t(aFontIndex) < (unsigned int)myFonts.Count(), "aFontIndex < (unsigned int)myFonts.Count()");
  if (uint32_t(aFontIndex) >= (unsigned int)myFonts.Count())
    return 0;
  if (!aText || !aText[0])
    return 0;
  // Alpha 0 counts as opaque, so a colour with just its three low bytes set draws solid. An
  // anAlphaScale of 0 is the way to a fully transparent text.
  uint32_t locAlpha = (aColor >> 24) == 0 ? 0xFFu : (aColor >> 24);
  uint32_t locRgb = aColor & 0x00FFFFFFu;
  // Zero colour bytes ask for the font's own colour, so exact black cannot be passed here, but a
  // near black such as 0x010101 can.
  if (locRgb == 0)
    locRgb = myFonts[aFontIndex].myFont->GetColor() & 0x00FFFFFFu;
  // A negative scale leaves the alpha as it is. Opaque text at 0.5 gives 127.5, stored as 127.
  if (anAlphaScale >= 0.0f)
    locAlpha = uint32_t(int(float(locAlpha) / 255.0f * anAlphaScale * 255.0f)) & 0xFFu;
  KG_CacheData c;
  memset(&c, 0, sizeof(c));
  c.myType = KG_CacheData::TEXT;
  c.myColor = (locAlpha << 24) | locRgb;
  memcpy(c.myRect, aRect, sizeof(c.myRect));
  memcpy(c.myClip, aClip, sizeof(c.myClip));
  c.myFontIndex = aFontIndex;
  c.myMarkupFlag = aMarkupFlag ? 1 : 0;
  const int locLength = aLength >= 0 ? aLength : KG_LocLength(aText);
  // Growth is tried only when the text does not fit. If it fails, nothing is queued.
  if (myTextBufferUsed + locLength + 1 > myTextBufferSize && !GrowTextBuffer(locLength + 1))
    return 0;
  memcpy(myTextBuffer + myTextBufferUsed, aText, size_t(locLength + 1) * sizeof(KC_LocChar));
  c.myTextStart = myTextBufferUsed;
  c.myTextLength = locLength;
  myTextBufferUsed += locLength + 1;
  if (anOverlayFlag)
    myOverlayQueue.Add(c);
  else
    myQueue.Add(c);
  return 1;
}

int KG_GuiDrawer::DrawNarrowText(int aFontIndex, const float (&aRect)[4], const char* aText, uint32_t aColor,
                                 bool anOverlayFlag)
{
  // The wide copy can live on the stack, because DrawText copies the characters into the frame's
  // buffer before it returns.
  KC_LocChar locWide[MAX_TEXT_CHARACTERS + 1];
  KG_LocFromNarrow(locWide, MAX_TEXT_CHARACTERS + 1, aText);
  const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  return DrawText(aFontIndex, aRect, locWide, locClip, aColor, -1.0f, true, anOverlayFlag);
}

float KG_GuiDrawer::GetFontHeight(uint32_t anIndex) const
{
  if (anIndex >= uint32_t(myFonts.Count()))
    return 0.0f;
  // The height is that of the cache's current page; while there is none the answer is 0, the same
  // as for a bad index.
  const KG_FontCachePage* p = myFonts[int(anIndex)].myFont->GetCache()->GetCurrentPage();
  return p ? p->myCharHeight : 0.0f;
}

float KG_GuiDrawer::GetTextWidth(uint32_t aFontIndex, const KC_LocChar* aText, int aLength) const
{
  KC_ASSERT_TEXT(aFontIndex < (unsigned int)myFonts.Count(), "aFontIndex < (unsigned int)myFonts.Count()");
  if (aFontIndex >= (unsigned int)myFonts.Count())
    return 0.0f;
  return myFonts[int(aFontIndex)].myFont->GetCache()->GetTextWidth(aText, aLength, true);
}

namespace
{
  // How one text command's glyphs map to the screen and the atlas.
  struct TextLayout
  {
    float myScaleX;     // glyph widths, squeezed to the screen's aspect ratio
    float myInvTw;      // reciprocals of the atlas size
    float myInvTh;
    float myShear;      // italic slant at the glyph's top, in pixels
    float myLineHeight;
    int myPenStartX;    // where each line starts
  };

  // The font cache holds every character of the text; a tab is drawn as a
  // space, which the text itself may not hold.
  void locUpdateCache(KG_FontCache* aCache, const KC_LocChar* aText, int aLength)
  {
    aCache->UpdateCache(aText, false);
    for (int i = 0; i < aLength; ++i)
      if (aText[i] == 9)
      {
        aCache->UpdateCache(u" ", false);
        break;
      }
  }

  TextLayout locMakeLayout(const KG_FontCachePage* p, float W, float H, int aPenStartX)
  {
    TextLayout L;
    const float locAspect = KR_Render::GetScreenAspectRatio();
    // 1024 by 768 pixels shown at 16:9 give 1.333 / 1.778 = 0.75, so widths and advances shrink to
    // three quarters while heights stay. An aspect of 0 or less leaves the glyphs unscaled.
    L.myScaleX = locAspect > 0.0f ? (W / H) / locAspect : 1.0f;
    KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
    // Without the hook or a texture the atlas size falls back to 1, which keeps the divisions
    // below defined.
    const KR_Texture* locAtlas = locHooks.myGetFirstTexture ? locHooks.myGetFirstTexture(p->mySurface) : nullptr;
    const float Tw = locAtlas && locAtlas->GetAllocatedWidth() > 0 ? float(locAtlas->GetAllocatedWidth()) : 1.0f;
    const float Th = locAtlas && locAtlas->GetAllocatedHeight() > 0 ? float(locAtlas->GetAllocatedHeight()) : 1.0f;
    // Atlas sizes are powers of two: their reciprocals are exact.
    L.myInvTw = 1.0f / Tw;
    L.myInvTh = 1.0f / Th;
    // A fifth of the height: a 20 pixel font leans by 4 pixels.
    L.myShear = 0.2f * float(p->myCharHeightPixels);
    L.myLineHeight = float(p->myCharHeightPixels);
    L.myPenStartX = aPenStartX;
    return L;
  }

  // Glyph g's quad at the pen (x, y) as the text's quad number aQuad.
  void locWriteGlyphQuad(const KG_CacheChar& g, const TextLayout& L, float x, float y, bool anItalic, uint32_t aColor,
                         int aQuad, KG_TexturedVertex* someVertices, uint16_t* someIndices)
  {
    const float D = L.myScaleX;
    // Position and width are cut to whole pixels separately, so a glyph is equally wide wherever
    // the pen stands. With myLeft 2, scale 0.75 and the pen at 100 the sum is 101.5 and left
    // becomes 100.5; a width of 10 becomes 7, so right is 107.5.
    const float left = float(int(float(g.myLeft) * D + x)) - 0.5f;
    const float right = left + float(int(float(g.myWidth) * D));
    const float top = float(int(float(g.myTop) + y)) - 0.5f;
    const float bottom = top + float(g.myHeight);
    // Added to the two top corners only, so the glyph leans right and its foot stays in place.
    const float s = anItalic ? L.myShear : 0.0f;
    const float u0 = float(g.myX) * L.myInvTw, u1 = float(g.myX + g.myWidth) * L.myInvTw;
    const float v0 = float(g.myY) * L.myInvTh, v1 = float(g.myY + g.myHeight) * L.myInvTh;
    // Quad 2 starts at vertex 8 and its triangles use 8, 9, 10 and 8, 10, 11. With 16 bits the
    // indices reach 16384 quads.
    const uint16_t b = uint16_t(4 * aQuad);
    KG_TexturedVertex* q = someVertices + 4 * aQuad;
    q[0] = {left + s, top, 0.5f, 1.0f, aColor, u0, v0};
    q[1] = {right + s, top, 0.5f, 1.0f, aColor, u1, v0};
    q[2] = {right, bottom, 0.5f, 1.0f, aColor, u1, v1};
    q[3] = {left, bottom, 0.5f, 1.0f, aColor, u0, v1};
    uint16_t* k = someIndices + 6 * aQuad;
    k[0] = b;
    k[1] = uint16_t(b + 1);
    k[2] = uint16_t(b + 2);
    k[3] = b;
    k[4] = uint16_t(b + 2);
    k[5] = uint16_t(b + 3);
  }

  // The text's glyph quads from the pen start (style tags applied when
  // aMarkupFlag); marks each glyph used this frame. Returns the quads written.
  int locWriteGlyphs(KG_FontCachePage* aPage, const KC_LocChar* aText, int n, const TextLayout& L, float aStartY,
                     uint32_t aColor, bool aMarkupFlag, bool aShadowPassFlag, KG_TexturedVertex* someVertices,
                     uint16_t* someIndices)
  {
    int locQuads = 0;
    float x = float(L.myPenStartX);
    float y = aStartY;
    bool locItalic = false;
    uint32_t locColor = aColor;
    KG_MarkupTagStack locTags;
    const KC_LocChar* locEnd = aText + n;
    const uint32_t locFrame = uint32_t(KR_Render::ourFrameCount);
    KG_CacheChar* locGlyphs = aPage->myChars.GetBuffer();
    const int locGlyphCount = aPage->myChars.Count();
    for (int i = 0; i < n; ++i)
    {
      // A tab takes the glyph of a space, and a carriage return is dropped, so a CR LF pair breaks
      // the line once.
      KC_LocChar ch = aText[i];
      if (ch == 9)
        ch = 32;
      else if (ch == 13)
        continue;
      // A '<' that starts no valid tag falls through and is drawn like other characters.
      if (aMarkupFlag && ch == '<' && KG_Markup::TryParseTag(aText + i, locEnd, locTags))
      {
        // mySkip must be read before the tag is applied, because a closing tag is taken off the
        // stack there. With the loop's own increment, reading resumes mySkip + 1 characters after
        // the '<'.
        i += locTags.GetLast().mySkip;
        locApplyTag(locTags, aShadowPassFlag, locItalic, locColor);
        continue;
      }
      const uint16_t locIndex = aPage->myCharToIndex[uint16_t(ch)];
      // A character without a glyph on the page draws nothing and does not move the pen.
      if (locIndex >= locGlyphCount)
        continue;
      KG_CacheChar& g = locGlyphs[locIndex];
      // Set before the tests below, so newlines and glyphs without area count as used too.
      g.myLastUsedFrame = locFrame;
      if (!g.myPixels)
        continue;
      if (g.myChar == 10)
      {
        x = float(L.myPenStartX);
        y += L.myLineHeight;
        continue;
      }
      // A glyph without area takes no quad, which keeps the quads packed, but it still advances
      // the pen.
      if (g.myWidth != 0 && g.myHeight != 0)
        locWriteGlyphQuad(g, L, x, y, locItalic, locColor, locQuads++, someVertices, someIndices);
      // The pen keeps its fraction and only the quads are cut to pixels, so rounding errors do not
      // add up along a line.
      x += float(g.myAdvanceWidth) * L.myScaleX;
    }
    return locQuads;
  }
}

void KG_GuiDrawer::RenderText(const KG_CacheData& aCommand, bool aShadowPassFlag, bool aMarkupFlag)
{
  KC_ASSERT_TEXT(uint32_t(aCommand.myFontIndex) < uint32_t(myFonts.Count()), "aFontIndex < (uint32)myFonts.Count()");
  KR_Render* r = KR_Render::GetInstance();
  // The last test wants the character at start + length, the one copied after the text, to lie
  // inside the buffer as well.
  if (!r || uint32_t(aCommand.myFontIndex) >= uint32_t(myFonts.Count()) || aCommand.myTextStart < 0 ||
      aCommand.myTextStart + aCommand.myTextLength >= myTextBufferSize)
    return;
  KG_Font* locFont = myFonts[aCommand.myFontIndex].myFont;
  KG_FontCache* locCache = locFont->GetCache();
  const KC_LocChar* locText = myTextBuffer + aCommand.myTextStart;
  // Bounds the quads one command can need; characters past the limit are not drawn.
  const int n = aCommand.myTextLength < MAX_TEXT_CHARACTERS ? aCommand.myTextLength : int(MAX_TEXT_CHARACTERS);
  const float W = float(r->GetSettings().myWidth > 0 ? r->GetSettings().myWidth : 1);
  const float H = float(r->GetSettings().myHeight > 0 ? r->GetSettings().myHeight : 1);
  // The nested shadow call skips this block, so the recursion ends after one level, and it uses
  // the glyphs cached here.
  if (!aShadowPassFlag)
  {
    locUpdateCache(locCache, locText, n);
    if (locFont->HasShadow())
    {
      // A copy of the command moved by one pixel right and down, as the rectangle is in fractions
      // of the screen. It keeps the text's alpha, is drawn first so that the text covers it, and
      // is done with the shared arrays before this call fills them.
      KG_CacheData locShadow = aCommand;
      locShadow.myRect[0] += 1.0f / W;
      locShadow.myRect[1] += 1.0f / H;
      locShadow.myColor = (aCommand.myColor & 0xFF000000u) | 0x323232u;
      RenderText(locShadow, true, aMarkupFlag);
    }
  }
  const KG_FontCachePage* p = locCache->GetCurrentPage();
  if (!p || !p->mySurface)
    return;
  r->SetSurface(p->mySurface, SURFACE_COLOR, -1.0f, -1);
  // Rounds to the nearest pixel: 0.1 of 1024 is 102.4 and starts at 102, its shadow at 103.4
  // starts at 103.
  const TextLayout locLayout = locMakeLayout(p, W, H, int(aCommand.myRect[0] * W + 0.5f));
  // Reserves for the worst case of one quad per character; tags, newlines and blanks need none.
  if (!ReserveDynamic(4 * n, int(sizeof(KG_TexturedVertex)), 6 * n))
    return;
  // Written in place: room for every character's quad.
  locTextVertices.SetCount(4 * n);
  locTextIndices.SetCount(6 * n);
  // The counts are read back because the glyph loop writes without checking bounds.
  if (locTextVertices.Count() < 4 * n || locTextIndices.Count() < 6 * n)
    return;
  KG_TexturedVertex* locVertexOut = locTextVertices.GetBuffer();
  uint16_t* locIndexOut = locTextIndices.GetBuffer();
  const float locStartY = float(int(aCommand.myRect[1] * H + 0.5f));
  // The cast is needed because the loop stores the frame number in the page's glyphs.
  const int locQuads = locWriteGlyphs(const_cast<KG_FontCachePage*>(p), locText, n, locLayout, locStartY,
                                      aCommand.myColor, aMarkupFlag, aShadowPassFlag, locVertexOut, locIndexOut);
  if (locQuads == 0)
    return;
  // Sends only what was written: 10 characters with 8 visible glyphs reserve 40 vertices and 60
  // indices but send 32 and 48, drawn as 16 triangles.
  if (!r->FillDynamicVertexAndIndexBuffer(locVertexOut, 4 * locQuads, int(sizeof(KG_TexturedVertex)), locIndexOut,
                                          6 * locQuads, nullptr))
    return;
  r->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, 4 * locQuads, 2 * locQuads, 4 * locQuads);
}
