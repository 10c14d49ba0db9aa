// The font collection and glyph caches over the installed DejaVu Sans Bold:
// glyph records, atlas growth and eviction, ranges, resolutions, unique
// atlas names, damaged fonts, and the atlas checked against Debian's
// python3-freetype (the same FreeType library and font file) through a DDS
// dump that Pillow decodes.
#include "kg_fontcache.h"

#include "kg_locstring.h"
#include "kg_testsupport.h"
#include "kg_ttffontcollection.h"
#include "kr_render.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace
{
  // Every test starts with a font collection holding one bold face, gets caches through Cache and
  // feeds them text with UpdateCache, which makes glyph records and the atlas texture. The tests
  // then read the records, the current page or the raw texture memory. Collection, renderer
  // settings and frame count are shared state, so a test that changes the frame count sets it
  // back.
  class KG_FontCacheTest : public KG_TestBase
  {
  protected:
    void SetUp() override
    {
      KG_TestBase::SetUp();
      // Without the font there is nothing to measure, so the test is skipped, not failed. TearDown
      // still runs and finds an empty list.
      if (myFont.empty())
        GTEST_SKIP() << "DejaVu Sans Bold is not installed";
      // The collection must exist before a font can be added. This face has id 1 and, as the first
      // one, index 0, which the range test depends on.
      ASSERT_TRUE(KG_TTFFontCollection::Create());
      ASSERT_TRUE(KG_TTFFontCollection::GetInstance()->AddFont(1, myFont.c_str(), 1.0f, 0.0f));
    }
    void TearDown() override
    {
      // Gives back one reference for each successful Cache call, before the base class takes down
      // what the caches rest on.
      for (KG_FontCache* c : myCaches)
        c->Release();
      myCaches.clear();
      KG_TestBase::TearDown();
    }
    // GetFont takes the height as a fraction of the screen, so on 768 lines an argument of 16
    // becomes 16 / 768, about 0.0208. Each cache is noted for release in TearDown, so tests must
    // not release it themselves.
    KG_FontCache* Cache(float aPixels)
    {
      KG_FontCache* c = KG_FontCache::GetFont(aPixels / 768.0f);
      if (c)
        myCaches.push_back(c);
      return c;
    }
    // Returns null when there is no page or the page has no surface yet, as is the case until a
    // glyph needs room.
    static KR_Texture* Atlas(const KG_FontCache* c)
    {
      const KG_FontCachePage* p = c->GetCurrentPage();
      return p && p->mySurface ? KR_SurfaceHooks::Get().myGetFirstTexture(p->mySurface) : nullptr;
    }
    std::vector<KG_FontCache*> myCaches;
  };
}

TEST_F(KG_FontCacheTest, GlyphRecordsFallBackToTheQuestionMarkAndSpacesTakeNoRoom)
{
  KG_FontCache* c = Cache(16);
  ASSERT_NE(c, nullptr);
  // Empty text counts as success: the page exists, but it gets neither records nor a surface.
  EXPECT_TRUE(c->UpdateCache(u"", false));
  EXPECT_EQ(c->GetCurrentPage()->myChars.Count(), 0);
  EXPECT_EQ(c->GetCurrentPage()->mySurface, nullptr);
  // 0xE000 lies in Unicode's private use area and stands for a character the face has no glyph
  // for.
  ASSERT_TRUE(c->UpdateCache(u"A ?\xE000", false));
  const KG_CacheChar* a = c->GetChar('A');
  const KG_CacheChar* s = c->GetChar(' ');
  const KG_CacheChar* q = c->GetChar('?');
  const KG_CacheChar* u = c->GetChar(0xE000);
  ASSERT_TRUE(a && s && q && u);
  EXPECT_GT(a->myWidth, 0);
  EXPECT_GT(s->myAdvanceWidth, 0);
  // A space moves the pen but has no picture, so it gets no place in the atlas and its position
  // stays 0, 0. Its pixel pointer must still be set, even with a width of 0.
  EXPECT_EQ(s->myWidth, 0);
  EXPECT_NE(s->myPixels, nullptr);
  EXPECT_EQ(s->myX, 0);
  EXPECT_EQ(s->myY, 0);
  // A character the font lacks: the question mark's glyph under its own code.
  EXPECT_EQ(u->myChar, 0xE000);
  EXPECT_EQ(u->myWidth, q->myWidth);
  EXPECT_EQ(u->myAdvanceWidth, q->myAdvanceWidth);
  // New glyphs are stamped with the frame before the current one. The cast comes before the
  // subtraction, so a frame count of 0 wraps to 4294967295 without signed arithmetic.
  EXPECT_EQ(u->myLastUsedFrame, uint32_t(KR_Render::ourFrameCount) - 1);
  // The first atlas is 16 x 16 or what the estimate needs, in powers of two.
  KR_Texture* t = Atlas(c);
  ASSERT_NE(t, nullptr);
  const int w = t->GetAllocatedWidth();
  const int h = t->GetAllocatedHeight();
  // w & (w - 1) is 0 just for powers of two, for example 32 & 31. The width is doubled before the
  // height, so the shape is either square or twice as wide as high.
  EXPECT_TRUE((w == h || w == 2 * h) && w >= 16 && w <= 64 && (w & (w - 1)) == 0) << w << "x" << h;
  // Cached characters change nothing.
  const int locUpdates = Render()->myUpdateCount;
  const size_t locPrepared = Render()->myPrepared.size();
  ASSERT_TRUE(c->UpdateCache(u"AA ??", false));
  EXPECT_EQ(Render()->myUpdateCount, locUpdates);
  EXPECT_EQ(Render()->myPrepared.size(), locPrepared);
}

TEST_F(KG_FontCacheTest, TheAtlasDoublesWidthThenHeightAndStaysWhiteWithAlpha)
{
  KG_FontCache* c = Cache(24);
  ASSERT_NE(c, nullptr);
  KC_Str<KC_LocChar> locText;
  // Runs from 0x21 to 0x7E, the 94 printable ASCII characters without the space, which is enough
  // to make the atlas grow several times.
  for (KC_LocChar ch = 0x21; ch < 0x7F; ++ch)
    locText += ch;
  ASSERT_TRUE(c->UpdateCache(locText, false));
  KR_Texture* t = Atlas(c);
  ASSERT_NE(t, nullptr);
  const int w = t->GetAllocatedWidth();
  const int h = t->GetAllocatedHeight();
  EXPECT_TRUE(w == h || w == 2 * h) << w << "x" << h;
  EXPECT_GE(w, 64);
  // Every block is white: colours 0xFFFF and 0xFFFE, indices 0.
  const uint8_t* b = static_cast<const uint8_t*>(t->GetMemoryTextureBuffer());
  ASSERT_NE(b, nullptr);
  // The texture holds 4 x 4 pixel blocks of 16 bytes: 8 bytes of alpha, two 16-bit colours, then 4
  // bytes of indices. A 64 x 64 atlas has 256 of them. Index 0 selects the first colour, so blocks
  // that hold no glyph must be filled in this way too.
  for (int i = 0; i < w * h / 16; ++i)
  {
    ASSERT_EQ(b[16 * i + 8], 0xFF);
    ASSERT_EQ(b[16 * i + 10], 0xFE);
    ASSERT_EQ(b[16 * i + 12] | b[16 * i + 13] | b[16 * i + 14] | b[16 * i + 15], 0);
  }
}

TEST_F(KG_FontCacheTest, EvictionMakesRoomAndEndsWhenEverythingIsInUse)
{
  KG_FontCache* c = Cache(48);
  ASSERT_NE(c, nullptr);
  // Many distinct characters, each drawn as the font's question mark.
  KC_Str<KC_LocChar> locOld;
  // Covers 0xE000 to 0xE5DB. The picture is the same each time, but every code gets its own record
  // and its own room, which fills the atlas quickly.
  for (int i = 0; i < 1500; ++i)
    locOld += KC_LocChar(0xE000 + i);
  KR_Render::ourFrameCount = 100;
  // Running out of room is logged but isn't a failure: the call returns true, and the glyphs that
  // found no place are simply missing from the page.
  KR_TestLogCapture locLog;
  ASSERT_TRUE(c->UpdateCache(locOld, false)) << "all in use this frame: the newest are given up";
  EXPECT_GT(locLog.CountErrors("no room in a 512x512 glyph atlas"), 0);
  // How many fit depends on the glyph size, so the test sets just loose limits and uses the real
  // number further down.
  const int locKept = c->GetCurrentPage()->myChars.Count();
  EXPECT_LT(locKept, 1500);
  EXPECT_GT(locKept, 100);
  KR_Texture* t = Atlas(c);
  ASSERT_NE(t, nullptr);
  EXPECT_LE(t->GetAllocatedWidth(), 512);
  // Ten frames later the old glyphs are evicted for new ones.
  KR_Render::ourFrameCount = 110;
  KC_Str<KC_LocChar> locNew;
  for (int i = 0; i < 200; ++i)
    locNew += KC_LocChar(0xF000 + i);
  ASSERT_TRUE(c->UpdateCache(locNew, false));
  for (int i = 0; i < 200; ++i)
    EXPECT_NE(c->GetChar(KC_LocChar(0xF000 + i)), nullptr) << i;
  // With no eviction the count would be exactly locKept + 200, so a smaller number proves that old
  // glyphs had to go.
  EXPECT_LT(c->GetCurrentPage()->myChars.Count(), locKept + 200);
  // The frame count is static; later tests start from 0 again.
  KR_Render::ourFrameCount = 0;
}

TEST_F(KG_FontCacheTest, RangesPickTheirFontAndAreCutAtTheTableEnd)
{
  KG_TTFFontCollection* f = KG_TTFFontCollection::GetInstance();
  // Cuts "-Bold" out of the path to get the regular face beside it, as in DejaVuSans-Bold.ttf and
  // DejaVuSans.ttf. If the path lacked that part, replace() would throw.
  std::string locRegular = myFont;
  locRegular.replace(locRegular.find("-Bold"), 5, "");
  ASSERT_TRUE(f->AddFont(7, locRegular.c_str(), 2.0f, 0.25f));
  EXPECT_FLOAT_EQ(f->GetFont(1)->mySizeScale, 1.0f) << "the size scale is not applied";
  // One SetFontRange call and one character looked up after it. myId is the id given to AddFont,
  // while myIndex is the font's place in the collection: id 7 is index 1.
  struct Case
  {
    uint32_t myFirst;
    uint32_t myEnd;
    uint32_t myId;
    KC_LocChar myProbe;
    int myIndex;
  };
  // The rows build on each other, since a range stays set until another one covers it. 'A' still
  // gives 1 in the fourth row because of the first, so the order must be kept.
  const Case locCases[] = {
    {0x41, 0x5B, 7, 0x41, 1},       // A..Z to the regular face
    {0x41, 0x5B, 7, 0x5B, 0},       // the end is exclusive
    {0x30, 0x30, 7, 0x30, 0},       // first >= end changes nothing
    {0x30, 0x3A, 99, 0x41, 1},      // an unknown id maps to the first font...
    {0x30, 0x3A, 99, 0x30, 0},      // ...the digits are font 0
    {0xFF00, 0xFFFFFFFF, 7, 0xFFFF, 1}, // cut at 65,536
  };
  for (const Case& c : locCases)
  {
    f->SetFontRange(c.myFirst, c.myEnd, c.myId);
    EXPECT_EQ(f->GetFontIndexForChar(c.myProbe), c.myIndex) << std::hex << c.myFirst << " " << int(c.myProbe);
  }
}

TEST_F(KG_FontCacheTest, PagesFollowTheResolutionAndComeBackWithTheirGlyphs)
{
  KG_FontCache* c = Cache(16);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(c->UpdateCache(u"Zoom", false));
  // The page's address and pixel height are noted now, because after the switch GetCurrentPage
  // returns another page.
  const KG_FontCachePage* locFirst = c->GetCurrentPage();
  const uint32_t locPixels = locFirst->myCharHeightPixels;
  // Twice the lines with the same screen fraction means glyphs about twice as high, 16 / 768 *
  // 1536 = 32 pixels, so the old page can't serve.
  Render()->Settings().myHeight = 1536;
  KG_FontCache::ChangeResolution();
  EXPECT_EQ(c->GetPageCount(), 2);
  EXPECT_NE(c->GetCurrentPage(), locFirst);
  EXPECT_GT(c->GetCurrentPage()->myCharHeightPixels, locPixels);
  EXPECT_EQ(c->GetCurrentPage()->myChars.Count(), 0);
  Render()->Settings().myHeight = 768;
  KG_FontCache::ChangeResolution();
  // Still two pages: going back finds the page made for 768 lines and doesn't build a third, so
  // its glyphs needn't be rendered again.
  EXPECT_EQ(c->GetPageCount(), 2);
  EXPECT_EQ(c->GetCurrentPage(), locFirst);
  EXPECT_EQ(c->GetCurrentPage()->myChars.Count(), 3) << "Z, o and m";
  // The same pixel height applies without the faces being touched.
  EXPECT_TRUE(KG_TTFFontCollection::GetInstance()->SetSize(16.0f / 768.0f));
  // A flush empties the current page only.
  KG_FontCache::FlushCache();
  EXPECT_EQ(c->GetCurrentPage()->myChars.Count(), 0);
  EXPECT_EQ(c->GetCurrentPage()->mySurface, nullptr);
}

TEST_F(KG_FontCacheTest, EveryAtlasHasANameOfItsOwn)
{
  std::set<std::string> locNames;
  // The caches stay referenced until TearDown, so the four atlases exist side by side and their
  // names really have to differ.
  for (float locPixels : {10.0f, 11.0f, 12.0f, 13.0f})
  {
    KG_FontCache* c = Cache(locPixels);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->UpdateCache(u"x", false));
    ASSERT_NE(Atlas(c), nullptr);
    locNames.insert(Atlas(c)->GetName());
  }
  EXPECT_EQ(locNames.size(), 4u);
  // Serial and height are kept apart: serial 1 at 768 lines and serial 17 at
  // 68 lines no longer give the same name.
  KC_String a, b;
  // Without the separator both pairs would run together as "1768": 1 and 768, or 17 and 68.
  a.Format("font_%u_%u.dum", 1u, 768u);
  b.Format("font_%u_%u.dum", 17u, 68u);
  EXPECT_NE(std::string(a.GetString()), std::string(b.GetString()));
}

TEST_F(KG_FontCacheTest, DamagedAndMissingFontFilesFailCleanly)
{
  std::string locBytes;
  {
    std::ifstream locIn(myFont, std::ios::binary);
    std::stringstream s;
    s << locIn.rdbuf();
    locBytes = s.str();
  }
  struct Case
  {
    const char* myName;
    std::string myBytes;
  };
  // The cases fail at different depths: no bytes, bytes that are no font, a real font cut off
  // after 2000 bytes, and the 12 byte table header with no table entry after it.
  const Case locCases[] = {{"empty.ttf", ""},
                           {"garbage.ttf", std::string(4096, '\x5A')},
                           {"truncated.ttf", locBytes.substr(0, 2000)},
                           {"header.ttf", locBytes.substr(0, 12)}};
  KG_TTFFontCollection* f = KG_TTFFontCollection::GetInstance();
  for (const Case& c : locCases)
  {
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before AddFont opens it.
    std::ofstream(c.myName, std::ios::binary) << c.myBytes;
    EXPECT_FALSE(f->AddFont(9, c.myName, 1.0f, 0.0f)) << c.myName;
  }
  // Just the font from SetUp is left: a failed AddFont must not leave an entry behind, even after
  // four tries with the same id.
  EXPECT_EQ(f->GetFontCount(), 1);
  KR_TestLogCapture locLog;
  EXPECT_FALSE(f->AddFont(9, "fonts/none.ttf", 1.0f, 0.0f));
  EXPECT_EQ(locLog.CountErrors("failed to load fonts/none.ttf"), 1);
}

TEST_F(KG_FontCacheTest, TheAtlasHoldsWhatPythonFreetypeRenders)
{
  const float locSizes[] = {8.0f, 16.0f};
  for (float locPixels : locSizes)
  {
    KG_FontCache* c = Cache(locPixels);
    ASSERT_NE(c, nullptr);
    const char16_t* locText = u"Zoom warm Quality 0123 @#&%gjpqy";
    ASSERT_TRUE(c->UpdateCache(locText, false));
    KR_Texture* t = Atlas(c);
    ASSERT_NE(t, nullptr);
    const int w = t->GetAllocatedWidth();
    const int h = t->GetAllocatedHeight();
    const std::string locBlocks = myDir.File("atlas.bin");
    {
      std::ofstream locOut(locBlocks, std::ios::binary);
      // Sixteen bytes for 4 x 4 pixels come to one byte per pixel, so w * h is the size of the
      // whole buffer. The block closes the file before Python reads it.
      locOut.write(static_cast<const char*>(t->GetMemoryTextureBuffer()), std::streamsize(w * h));
    }
    // Writes the records as Python tuples. Their order must match the names unpacked in the
    // script's loop; the trailing comma is valid in a Python list.
    std::ostringstream locGlyphs;
    const KG_FontCachePage* p = c->GetCurrentPage();
    for (const KG_CacheChar& g : p->myChars)
      locGlyphs << "(" << g.myChar << "," << g.myX << "," << g.myY << "," << g.myWidth << "," << g.myHeight << ","
                << g.myLeft << "," << g.myAdvanceWidth << "),";
    // The script puts a DDS header before the raw blocks so that Pillow can decode them: 76 bytes
    // with the magic, 32 of pixel format and 20 of caps make the required 128.
    const std::string locDds = myDir.File("atlas.dds");
    // DXT3 keeps 4 bits of alpha, so both sides are compared after >> 4: a coverage of 0xAB must
    // be stored as 0xA. Load flags and pixel size have to match those of the cache, or hinting
    // would change the shapes. FreeType rows may be padded, so they are reshaped by pitch and cut
    // to the width. The advance is in 1/64 pixel, hence >> 6.
    const std::string locScript =
      "import struct, freetype, numpy\n"
      "from PIL import Image\n"
      "w, h = " + std::to_string(w) + ", " + std::to_string(h) + "\n"
      "blocks = open('" + locBlocks + "', 'rb').read()\n"
      "hdr = struct.pack('<4s7I44x', b'DDS ', 124, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000, h, w, len(blocks), 0, 1)\n"
      "pf = struct.pack('<2I4s5I', 32, 0x4, b'DXT3', 0, 0, 0, 0, 0)\n"
      "caps = struct.pack('<5I', 0x1000, 0, 0, 0, 0)\n"
      "open('" + locDds + "', 'wb').write(hdr + pf + caps + blocks)\n"
      "im = Image.open('" + locDds + "')\n"
      "im.load()\n"
      "alpha = numpy.array(im.convert('RGBA'))\n"
      "assert im.size == (w, h), im.size\n"
      "assert (alpha[:, :, :3] == 255).all(), 'not white'\n"
      "nib = alpha[:, :, 3] >> 4\n"
      "face = freetype.Face('" + myFont + "')\n"
      "face.set_pixel_sizes(0, " + std::to_string(int(locPixels)) + ")\n"
      "bad = 0\n"
      "for (ch, x, y, gw, gh, left, adv) in [" + locGlyphs.str() + "]:\n"
      "    face.load_char(chr(ch), freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_LIGHT)\n"
      "    g = face.glyph\n"
      "    b = g.bitmap\n"
      "    if (b.width, b.rows, g.bitmap_left, g.advance.x >> 6) != (gw, gh, left, adv):\n"
      "        bad += 1; print('metrics', ch, (b.width, b.rows, g.bitmap_left, g.advance.x >> 6), (gw, gh, left, adv))\n"
      "        continue\n"
      "    if gw == 0 or gh == 0: continue\n"
      "    ref = numpy.array(b.buffer, dtype=numpy.uint8).reshape(b.rows, b.pitch)[:, :b.width] >> 4\n"
      "    got = nib[y:y + gh, x:x + gw]\n"
      "    if not (ref == got).all(): bad += 1; print('pixels', ch)\n"
      "print('BAD', bad)\n";
    const std::string locOut = KR_RunPython(locScript);
    // The count is printed last, so a script that stops early on an exception or a failed assert
    // lacks this text and fails the test as well.
    EXPECT_NE(locOut.find("BAD 0"), std::string::npos) << locOut;
  }
}
