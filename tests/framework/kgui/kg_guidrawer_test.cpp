// The drawer on the front end's test renderer: creation from skins and
// without one, prefabs, bitmaps, the queue's rules and the flush's draws.
#include "kg_guidrawer.h"

#include "kg_fontcache.h"
#include "kg_locstring.h"
#include "kg_testsupport.h"
#include "kg_ttffontcollection.h"
#include "kr_render.h"
#include "kr_texture.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
  // A 256 x 128 skin texture.
  void locWriteSkinTexture(const std::string& aPath)
  {
    // One flat colour is enough, because the tests look at coordinates and never at texels. The
    // size matters: 256 and 128 are the divisors of the texture fractions expected below.
    std::vector<uint32_t> locPixels(256 * 128, 0xFF808080u);
    ASSERT_TRUE(KR_WriteTga(aPath, 256, 128, 32, locPixels));
  }

  // A GUI data file with one skin: the prefabs given, one font file and one
  // font of 16 pixels.
  std::string locSkinDocument(const std::string& aFont, int aPrefabs, bool aRightType = true,
                              const char* aRangeEnd = "0x7F")
  {
    // The last argument of each Record call is the number of entries written under it, so a value
    // added to or taken from a group needs its count changed too. The skin's 5, for example, are
    // the file name, prefabs, font data, font ranges and fonts.
    KG_ZekBytes z;
    z.Header(1).Record("SYP_GuiFile", "mySkinFile", 1).Record("SkinList", "mySkins", 1);
    // With aRightType false the record keeps its name and members and differs only in its type, so
    // the failure tested can come from the type check alone.
    z.Record(aRightType ? "SYP_Skin" : "SYP_Button", "mainskin", 5);
    z.Value("FILE", "myFileName", "ui/skins/skin.tga");
    // A group without members is written as an empty value.
    if (aPrefabs == 0)
      z.Value("TEXT", "myPrefabs", "");
    else
      z.Record("PrefabList", "myPrefabs", aPrefabs);
    // Prefab 0 is the nine-part frame and prefab 1 has inner corners equal to its outer ones,
    // which makes it a single quad. Later ones are frames named Fab2, Fab3 and so on. Tests rely
    // on these indices.
    for (int i = 0; i < aPrefabs; ++i)
    {
      const std::string locName = i == 0 ? "Frame" : (i == 1 ? "Solid" : "Fab" + std::to_string(i));
      if (i == 1)
        z.Prefab(locName.c_str(), 16, 8, 48, 24, 16, 8, 48, 24);
      else
        z.Prefab(locName.c_str(), 0, 0, 64, 32, 8, 4, 56, 28);
    }
    z.Record("FontDataList", "myFontData", 1)
      .Record("SYP_FontData", "sans", 3)
      .Value("FILE", "myFont", aFont)
      .Value("DECIMAL", "mySizeScale", "1.0")
      .Value("DECIMAL", "myHeightAdjustment", "0.0");
    // The range points at its font data by the full dotted path, so renaming the file record, the
    // skin or the font data means changing this string as well.
    z.Record("FontRangeList", "myFontRanges", 1)
      .Record("SYP_FontRange", "latin", 3)
      .Value("TEXT", "myStartCharacter", "0x20")
      .Value("TEXT", "myEndCharacter", aRangeEnd)
      .Reference("SYP_FontData*", "myFont", "mySkinFile.mySkins.mainskin.myFontData.sans");
    // The colour 255, 128, 0 is read back as 0xFFFF8000, and the shadow adds one more draw to each
    // text in this font.
    z.Record("FontList", "myFonts", 1)
      .Record("SYP_Font", "Body", 5)
      .Value("NUMBER", "mySize", "16")
      .Value("NUMBER", "myColorRed", "255")
      .Value("NUMBER", "myColorGreen", "128")
      .Value("NUMBER", "myColorBlue", "0")
      .Value("NUMBER", "myShadow", "1");
    return z.myData;
  }

  // Writes the skin texture before each test, so that a test only has to add the GUI file that
  // refers to it.
  class KG_GuiDrawerTest : public KG_TestBase
  {
  protected:
    void SetUp() override
    {
      KG_TestBase::SetUp();
      locWriteSkinTexture("ui/skins/skin.tga");
    }
    // Returns null when the skin cannot be loaded, which callers check with an ASSERT. Without a
    // design size the drawer is created with a null pointer for it.
    KG_GuiDrawer* MakeSkinned(int aPrefabs = 3, const int* aDesignSize = nullptr)
    {
      KG_ZekBytes z;
      z.myData = locSkinDocument(myFont, aPrefabs);
      EXPECT_TRUE(z.Write("gui.zek"));
      return KG_GuiDrawer::Create("gui.zek", aDesignSize);
    }
    int PrefabDraws()
    {
      int n = 0;
      for (const KR_TestRender::Draw& d : Render()->myDraws)
        n += d.myVertexSize == 28 ? 1 : 0;
      return n;
    }
  };

  // Used as the clip rectangle of texts. All zeros do not cut the text away: the batch test still
  // counts its shadow and text draws.
  const float locNoClip[4] = {0, 0, 0, 0};
}

TEST_F(KG_GuiDrawerTest, SkinCreatesPrefabsFontsAndTheAspectCorrection)
{
  // The screen is 16:9 and the design 4:3, so the correction is 1.3333 / 1.7778 = 0.75.
  StartRenderer(1280, 720);
  const int locDesign[2] = {1024, 768};
  KG_GuiDrawer* d = MakeSkinned(3, locDesign);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d, KG_GuiDrawer::GetInstance());
  EXPECT_FALSE(d->IsSkinless());
  EXPECT_FLOAT_EQ(d->GetAspectCorrection(), (1024.0f / 768.0f) / (1280.0f / 720.0f));
  EXPECT_FLOAT_EQ(d->GetAspectCorrection(), 0.75f);
  ASSERT_EQ(d->GetPrefabCount(), 3);
  // The 9-part frame in fractions of the 256 x 128 texture.
  const KG_Prefab& f = d->GetPrefab(0);
  // The borders are stored as widths and not as positions: the right inner corner at 56 of 64
  // leaves 8 pixels, and the bottom one at 28 of 32 leaves 4.
  EXPECT_FALSE(f.mySingleQuad);
  EXPECT_FLOAT_EQ(f.myWidth, 64.0f / 256.0f);
  EXPECT_FLOAT_EQ(f.myHeight, 32.0f / 128.0f);
  EXPECT_FLOAT_EQ(f.myLeft, 8.0f / 256.0f);
  EXPECT_FLOAT_EQ(f.myBottom, 4.0f / 128.0f);
  // Inner corners equal to the outer ones: one stretched quad.
  EXPECT_TRUE(d->GetPrefab(1).mySingleQuad);
  EXPECT_FLOAT_EQ(d->GetPrefab(1).myX, 16.0f / 256.0f);
  // Lookups: empty names give 0 silently, unknown ones with a log line.
  {
    KR_TestLogCapture locLog;
    EXPECT_EQ(d->GetPrefabIndex(""), 0);
    EXPECT_EQ(d->GetPrefabIndex(nullptr), 0);
    EXPECT_EQ(locLog.CountErrors("MISSING PREFAB"), 0);
    EXPECT_EQ(d->GetPrefabIndex("Solid"), 1);
    EXPECT_EQ(d->GetPrefabIndex("NoSuchPrefab"), 0);
    EXPECT_TRUE((locLog.CountErrors("MISSING PREFAB: NoSuchPrefab") > 0));
    EXPECT_EQ(d->GetFontIndex("Body"), 0);
    EXPECT_EQ(d->GetFontIndex("Nope"), 0);
    EXPECT_TRUE((locLog.CountErrors("Could not find font \"Nope\", using #0") > 0));
  }
  // Part sizes in texture pixels; part 9 leaves the outputs alone.
  struct Part
  {
    int myPart;
    float myWidth;
    float myHeight;
  };
  // With borders of 8 and 4 on a 64 x 32 prefab, the corners 0 to 3 are 8 x 4, the upright edges 4
  // and 5 are 8 x 24, the level edges 6 and 7 are 48 x 4 and the centre 8 is 48 x 24.
  const Part locParts[] = {{0, 8, 4}, {1, 8, 4}, {2, 8, 4}, {3, 8, 4}, {4, 8, 24},
                           {5, 8, 24}, {6, 48, 4}, {7, 48, 4}, {8, 48, 24}};
  for (const Part& p : locParts)
  {
    float w = -1, h = -1;
    d->GetPrefabPartSize(0, p.myPart, w, h);
    EXPECT_FLOAT_EQ(w, p.myWidth) << p.myPart;
    EXPECT_FLOAT_EQ(h, p.myHeight) << p.myPart;
  }
  // Start values that no part has, so a write by the call would show.
  float w = 7, h = 9;
  d->GetPrefabPartSize(0, 9, w, h);
  EXPECT_EQ(w, 7.0f);
  EXPECT_EQ(h, 9.0f);
  // The font: 16 design pixels, colour from the skin, shadowed.
  KG_Font* locFont = d->GetFont(0);
  ASSERT_NE(locFont, nullptr);
  EXPECT_EQ(locFont->GetColor(), 0xFFFF8000u);
  EXPECT_TRUE(locFont->HasShadow());
  // The id is the Adler-32 hash of the font's name, not its index.
  EXPECT_EQ(locFont->myId, int(KC_Adler32Hash("Body")));
  EXPECT_EQ(d->GetFont(5), nullptr);
  // Create on an existing drawer only updates its design size.
  const int locOther[2] = {1280, 720};
  // The file does not exist, yet the call succeeds: with a drawer in place it is not needed. The
  // new design has the screen's own shape, which brings the correction to 1.
  EXPECT_EQ(KG_GuiDrawer::Create("missing.zek", locOther), d);
  EXPECT_FLOAT_EQ(d->GetAspectCorrection(), 1.0f);
}

TEST_F(KG_GuiDrawerTest, DamagedSkinsFailCreateWithTheirMessage)
{
  if (myFont.empty())
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  struct Case
  {
    const char* myWhat;
    std::string myBytes;
    const char* myMessage;
  };
  std::string locTruncated = locSkinDocument(myFont, 3);
  // Half of a valid document: it begins correctly and breaks off in the middle, so reading fails
  // on the missing rest and not on the header.
  locTruncated.resize(locTruncated.size() / 2);
  std::string locBadFont = locSkinDocument("fonts/broken.ttf", 3);
  std::filesystem::create_directories("fonts");
  {
    // The inner scope closes the stream, so the text is on disk before a case tries to load it as
    // a font.
    std::ofstream locOut("fonts/broken.ttf", std::ios::binary);
    locOut << "this is no font at all";
  }
  const Case locCases[] = {
    {"empty prefabs", locSkinDocument(myFont, 0), "KG_GuiDrawer::InitPrefabs(): skin file contained 0 prefabs"},
    {"wrong type", locSkinDocument(myFont, 3, false),
     "KG_GuiDrawer::Skin_Init(): skin object is not of type 'SYP_Skin'"},
    {"truncated file", locTruncated, "KG_GuiDrawer::Create(): failed to load 'gui.zek"},
    {"missing font file", locSkinDocument("fonts/none.ttf", 3), "failed to load fonts/none.ttf"},
    {"damaged font file", locBadFont, "failed to init fonts for skin file 'ui/skins/skin.tga'"},
  };
  // Each case overwrites the same gui.zek. A failed Create must return null and also leave no
  // instance behind, or the next case would get the old drawer back instead of loading its own
  // file.
  for (const Case& c : locCases)
  {
    KG_ZekBytes z;
    z.myData = c.myBytes;
    ASSERT_TRUE(z.Write("gui.zek"));
    KR_TestLogCapture locLog;
    EXPECT_EQ(KG_GuiDrawer::Create("gui.zek"), nullptr) << c.myWhat;
    EXPECT_EQ(KG_GuiDrawer::GetInstance(), nullptr) << c.myWhat;
    EXPECT_TRUE((locLog.CountErrors(c.myMessage) > 0)) << c.myWhat << "\n" << testing::PrintToString(locLog.Errors());
    // Removes the fonts a case may have added before it failed, so that the next one starts
    // without them.
    KG_TTFFontCollection::Destroy();
  }
}

TEST_F(KG_GuiDrawerTest, OversizedFontRangesAreCutAtTheTableEnd)
{
  KG_ZekBytes z;
  // Nine F digits are a 36-bit number, more than a 32-bit integer holds. The skin must still load,
  // and the range must reach the last 16-bit character, 0xFFFF.
  z.myData = locSkinDocument(myFont, 3, true, "0xFFFFFFFFF");
  ASSERT_TRUE(z.Write("gui.zek"));
  ASSERT_NE(KG_GuiDrawer::Create("gui.zek"), nullptr);
  KG_TTFFontCollection* c = KG_TTFFontCollection::GetInstance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetFontIndexForChar(0xFFFF), 0);
}

TEST_F(KG_GuiDrawerTest, OutsideSkinRectanglesAreClampedWithAnError)
{
  KG_GuiDrawer* d = MakeSkinned();
  ASSERT_NE(d, nullptr);
  KR_TestLogCapture locLog;
  // Right of the texture, and borders wider than the prefab.
  ASSERT_TRUE(d->AddPrefab(1, 200, 0, 400, 64, 300, 10, 100, 20));
  EXPECT_TRUE((locLog.CountErrors("lies outside the skin texture or has bad borders") > 0));
  const KG_Prefab& p = d->GetPrefab(d->GetPrefabCount() - 1);
  // What the clamping must ensure: the prefab ends inside the texture, and its two borders are not
  // negative and fit into its width. The small tolerance allows for float rounding in the sum.
  EXPECT_LE(p.myX + p.myWidth, 1.0f);
  EXPECT_LE(p.myLeft + p.myRight, p.myWidth + 1e-6f);
  EXPECT_GE(p.myRight, 0.0f);
}

TEST_F(KG_GuiDrawerTest, SkinlessDrawerIsTheEditorsAndStaysAsItIs)
{
  if (myFont.empty())
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  KG_GuiDrawer* d = MakeEditorDrawer();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->IsSkinless());
  EXPECT_EQ(d->GetFontCount(), 2);
  EXPECT_EQ(d->GetFont(1)->GetColor(), 0xFFFFFFFFu);
  // Font 1 is 8 pixels of a 768-line screen.
  EXPECT_FLOAT_EQ(d->GetFont(1)->GetCache()->GetSize(), 8.0f / 768.0f);
  // A second call returns the existing drawer and ignores its arguments: other.ttf is not loaded,
  // and the two fonts stay.
  EXPECT_EQ(KG_GuiDrawer::CreateSkinless("other.ttf", 20, 0, 0, 0), d);
  EXPECT_EQ(d->GetFontCount(), 2);
  EXPECT_TRUE(d->IsSkinless());
  // An empty font file name takes the fallback font found by fontconfig.
  KG_GuiDrawer::Destroy();
  // The collection has to go along with the drawer, so that font 0 checked below is the one the
  // fallback added and not the one from the first drawer.
  KG_TTFFontCollection::Destroy();
  KG_GuiDrawer* locFallback = KG_GuiDrawer::CreateSkinless("", 12, 255, 255, 255);
  ASSERT_NE(locFallback, nullptr);
  EXPECT_EQ(std::string(KG_TTFFontCollection::GetInstance()->GetFont(0)->myName.GetString()), myFont);
}

TEST_F(KG_GuiDrawerTest, ManyBitmapsAnswerOnlyTheirOwnNamesAndARenamedOneItsNewName)
{
  KG_GuiDrawer* d = KG_GuiDrawer::CreateBare();
  ASSERT_NE(d, nullptr);
  std::filesystem::create_directories("ui/many");
  // Names of 10 to 23 characters, so that look-ups end inside a word, on a
  // word's end and past several words; "ui/many/n1x" has the prefix
  // "ui/many/n1", which names no bitmap.
  std::vector<std::string> locNames;
  // The number of x's runs from 0 to 12 and starts again at 13: i = 0 gives n0 with 10 characters,
  // i = 12 gives n12 and twelve x's with 23, and i = 13 gives plain n13.
  for (int i = 0; i < 40; ++i)
    locNames.push_back("ui/many/n" + std::to_string(i) + std::string(size_t(i % 13), 'x'));
  for (int i = 0; i < 40; ++i)
  {
    ASSERT_TRUE(KR_WriteTga(locNames[size_t(i)] + ".tga", 4, 4, 32, std::vector<uint32_t>(16, 0xFF000000u + i)));
    ASSERT_EQ(d->AddBitmap((locNames[size_t(i)] + ".tga").c_str()), i);
  }
  // Upper case, backslashes and another extension. No .DDS file is written, so the right index can
  // only come from matching the name against the bitmaps already added. The cast to unsigned char
  // is needed because toupper is undefined for negative values.
  const auto locOtherSpelling = [](std::string aName) {
    for (char& c : aName)
      c = c == '/' ? '\\' : char(std::toupper((unsigned char)c));
    return aName + ".DDS";
  };
  // Backwards, every name in another spelling: no answer is the one before.
  for (int i = 39; i >= 0; --i)
    EXPECT_EQ(d->AddBitmap(locOtherSpelling(locNames[size_t(i)]).c_str()), i) << locNames[size_t(i)];
  EXPECT_EQ(d->GetBitmapCount(), 40);
  // Bitmap 1 is n1x. One character less and one more must both miss it, and as no such files exist
  // the calls fail and the count stays at 40.
  EXPECT_EQ(d->AddBitmap("ui/many/n1.tga"), -1);
  EXPECT_EQ(d->AddBitmap("ui/many/n1xx.tga"), -1);
  EXPECT_EQ(d->GetBitmapCount(), 40);

  // Bitmap 7's texture renamed: its old name, asked just before, is no
  // longer its name (the file loads as a new bitmap); the new name is.
  const std::string locOld = locNames[7] + ".tga";
  // Asked right before the rename, so that an answer remembered from this call would be caught if
  // it were reused afterwards.
  ASSERT_EQ(d->AddBitmap(locOld.c_str()), 7);
  KR_Texture* t = KR_Texture::FindCached(locNames[7].c_str());
  ASSERT_NE(t, nullptr);
  t->Rename("ui/many/renamed_seven");
  // The old file is still on disk, so the name loads again and takes the next free index, 40. The
  // renamed bitmap keeps index 7, although there is no file with its new name.
  EXPECT_EQ(d->AddBitmap(locOld.c_str()), 40);
  EXPECT_EQ(d->AddBitmap("UI/Many/Renamed_Seven.tga"), 7);
  EXPECT_EQ(d->GetBitmapCount(), 41);
  EXPECT_EQ(d->AddBitmap(locOtherSpelling(locNames[8]).c_str()), 8);
}

TEST_F(KG_GuiDrawerTest, BitmapsAreFoundByNameWhateverTheCaseExtensionOrSlash)
{
  KG_GuiDrawer* d = KG_GuiDrawer::CreateBare();
  ASSERT_NE(d, nullptr);
  std::filesystem::create_directories("ui/icons");
  ASSERT_TRUE(KR_WriteTga("ui/icons/Marker.tga", 32, 16, 32, std::vector<uint32_t>(32 * 16, 0xFF00FF00u)));
  const int locIndex = d->AddBitmap("ui/icons/Marker.tga");
  ASSERT_EQ(locIndex, 0);
  EXPECT_EQ(d->AddBitmap("UI\\ICONS\\marker.dds"), 0);
  EXPECT_EQ(d->AddBitmap("ui/icons/marker"), 0);
  EXPECT_EQ(d->GetBitmapCount(), 1);
  EXPECT_EQ(d->AddBitmap(""), -1);
  {
    ZavAssertCatcher locCatcher;
    // A name of 300 characters is refused with one assertion, while the empty name above is
    // refused without the test expecting any.
    EXPECT_EQ(d->AddBitmap(std::string(300, 'a').c_str()), -1);
    EXPECT_EQ(locCatcher.Count(), 1);
  }
  float locSize[2];
  ASSERT_TRUE(d->GetBitmapSize(0, locSize));
  // Sizes are fractions of the 1024 x 768 screen, not of a texture.
  EXPECT_FLOAT_EQ(locSize[0], 32.0f / 1024.0f);
  EXPECT_FLOAT_EQ(locSize[1], 16.0f / 768.0f);
  EXPECT_FALSE(d->GetBitmapSize(1, locSize));
  // Out of range queues nothing; model and movie files that are not there load nothing.
  const float locRect[4] = {0.1f, 0.1f, 0.2f, 0.2f};
  {
    ZavAssertCatcher locCatcher;
    d->DrawBitmap(4, locRect, 0xFFFFFFFF, false, 0.0f);
    EXPECT_EQ(d->GetQueue().Count(), 0);
  }
  d->DrawBitmap(0, locRect, 0xFFFFFFFF, false, 0.0f);
  ASSERT_EQ(d->GetQueue().Count(), 1);
  // For a bitmap the third value is the width, 0.2 - 0.1, and not the right edge as it is for
  // prefabs.
  EXPECT_FLOAT_EQ(d->GetQueue()[0].myRect[2], 0.1f);
  EXPECT_EQ(d->AddModel("models/unit.krb"), -1);
  EXPECT_EQ(d->AddVideo("movies/intro.bik"), -1);
  d->ClearBitmaps();
  EXPECT_EQ(d->GetBitmapCount(), 0);
}

TEST_F(KG_GuiDrawerTest, QueueRulesOfPrefabsLinesArcsAndRects)
{
  KG_GuiDrawer* d = MakeSkinned();
  ASSERT_NE(d, nullptr);
  // A prefab whose edges are swapped is mirrored past its left edge.
  const float locSwapped[4] = {0.5f, 0.1f, 0.3f, 0.2f};
  // The gap is 0.5 - 0.3 = 0.2, and a quarter of it is added to the left edge: 0.5 + 0.05 = 0.55.
  // The third value of a prefab's rectangle is its right edge.
  d->DrawPrefab(0, locSwapped, 0xFFFFFFFF, false);
  ASSERT_EQ(d->GetQueue().Count(), 1);
  EXPECT_FLOAT_EQ(d->GetQueue()[0].myRect[2], 0.55f);
  const float locFlat[4] = {0.5f, 0.1f, 0.5f, 0.1f};
  d->DrawPrefab(0, locFlat, 0xFFFFFFFF, false);
  EXPECT_EQ(d->GetQueue().Count(), 1) << "x0 = x1 stays a rectangle of no width and is dropped";
  struct LineCase
  {
    float myX1;
    uint32_t myColor;
    bool myQueued;
  };
  // On this screen the first line is about 4.1 pixels long and is dropped, the second is about 6.1
  // and is kept. The third is long enough, but its alpha is zero.
  const LineCase locLines[] = {{0.104f, 0xFFFFFFFF, false}, {0.106f, 0xFFFFFFFF, true}, {0.3f, 0x00FFFFFF, false}};
  for (const LineCase& c : locLines)
  {
    const int locBefore = d->GetQueue().Count();
    const float locEnds[4] = {0.1f, 0.1f, c.myX1, 0.1f};
    d->DrawLine(locEnds, 1.0f, c.myColor);
    // The solid and the dashed line follow the same rules, so the queue grows by one after the
    // first call and by two after the second, or not at all.
    EXPECT_EQ(d->GetQueue().Count() - locBefore, c.myQueued ? 1 : 0) << c.myX1;
    d->DrawDashedLine(locEnds, 1.0f, 4.0f, c.myColor);
    EXPECT_EQ(d->GetQueue().Count() - locBefore, c.myQueued ? 2 : 0) << c.myX1;
  }
  const int locBefore = d->GetQueue().Count();
  const float locCentre[2] = {0.5f, 0.5f};
  // Start and end angle are equal, so there is no arc to draw and nothing is queued.
  d->DrawArc(locCentre, 0.1f, 0.01f, 1.0f, 1.0f, 0xFFFFFFFF);
  EXPECT_EQ(d->GetQueue().Count(), locBefore);
  d->DrawCircle(locCentre, 0.1f, 0.01f, 0xFFFFFFFF);
  ASSERT_EQ(d->GetQueue().Count(), locBefore + 1);
  // A circle is queued as an arc that ends at two pi.
  EXPECT_FLOAT_EQ(d->GetQueue().GetLast().myEndAngle, 6.2831855f);
}

TEST_F(KG_GuiDrawerTest, PrefabBatchesHold2048VerticesAndTextSplitsThem)
{
  if (myFont.empty())
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  KG_GuiDrawer* d = MakeSkinned();
  ASSERT_NE(d, nullptr);
  const float locRect[4] = {0.1f, 0.1f, 0.3f, 0.2f};
  for (int i = 0; i < 129; ++i)
    d->DrawPrefab(0, locRect, 0xFFFFFFFF, false);
  // Drops draws recorded earlier, so that the indices below count from this flush.
  Render()->myDraws.clear();
  d->Render();
  ASSERT_EQ(Render()->myDraws.size(), 2u);
  // 128 frames of 16 vertices fill the 2048. Each frame has nine cells of two triangles, hence 18
  // primitives per prefab. The 129th is left for the second draw with its 16 vertices.
  EXPECT_EQ(Render()->myDraws[0].myVertexCount, 2048);
  EXPECT_EQ(Render()->myDraws[0].myPrimitiveCount, 128 * 18);
  EXPECT_EQ(Render()->myDraws[1].myVertexCount, 16);
  // A text between two prefabs: two prefab batches around the text's draw.
  d->DrawPrefab(1, locRect, 0xFFFFFFFF, false);
  // Commands are drawn in the order they were queued, so the text has to end the batch before it.
  // Joining the two prefabs into one draw would put the second one under the text.
  d->DrawText(0, locRect, u"Hi", locNoClip, 0, -1.0f, false, false);
  d->DrawPrefab(1, locRect, 0xFFFFFFFF, false);
  Render()->myDraws.clear();
  d->Render();
  ASSERT_EQ(Render()->myDraws.size(), 4u) << "prefab, shadow, text, prefab";
  EXPECT_EQ(Render()->myDraws[0].myVertexCount, 4);
  EXPECT_EQ(Render()->myDraws[3].myVertexCount, 4);
  // The flush empties both the commands and the text storage. Whatever stayed would be drawn again
  // in the next frame.
  EXPECT_EQ(d->GetQueue().Count(), 0);
  EXPECT_EQ(d->GetTextBufferUsed(), 0);
}

TEST_F(KG_GuiDrawerTest, PrefabVerticesKeepTheirBordersOnTheHalfPixelGrid)
{
  KG_GuiDrawer* d = MakeSkinned();
  ASSERT_NE(d, nullptr);
  // 0.1 .. 0.3 of 1024 and 0.1 .. 0.2 of 768.
  const float locRect[4] = {0.1f, 0.1f, 0.3f, 0.2f};
  d->DrawPrefab(0, locRect, 0xFF123456, false);
  Render()->myDraws.clear();
  d->Render();
  ASSERT_EQ(Render()->myDraws.size(), 1u);
  const std::vector<KG_TexturedVertex> v = Vertices<KG_TexturedVertex>(Render()->myDraws[0]);
  // Edges are cut down to whole pixels, not rounded: 102.4 gives 102, 307.2 gives 307, 76.8 gives
  // 76 and 153.6 gives 153. The borders keep their 8 and 4 texture pixels whatever the size, so
  // the inner columns are 102 + 8 and 307 - 8. Half a pixel is then taken off each.
  const float xs[4] = {102 - 0.5f, 110 - 0.5f, 299 - 0.5f, 307 - 0.5f};
  const float ys[4] = {76 - 0.5f, 80 - 0.5f, 149 - 0.5f, 153 - 0.5f};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
    {
      EXPECT_FLOAT_EQ(v[size_t(4 * row + col)].myX, xs[col]) << row << col;
      EXPECT_FLOAT_EQ(v[size_t(4 * row + col)].myY, ys[row]) << row << col;
      EXPECT_EQ(v[size_t(4 * row + col)].myColor, 0xFF123456u);
    }
  // Vertices run row by row in a 4 x 4 grid: 5 is the upper left inner corner and 10 the lower
  // right one, at 8 and 28 pixels of the texture.
  EXPECT_FLOAT_EQ(v[5].myU, 8.0f / 256.0f);
  EXPECT_FLOAT_EQ(v[10].myV, 28.0f / 128.0f);
  const std::vector<uint16_t>& i = Render()->myDraws[0].myIndices;
  ASSERT_EQ(i.size(), 54u);
  // Nine cells of six indices make the 54. The first cell has corners 0, 1, 4 and 5, and its two
  // triangles share the diagonal from 0 to 5.
  const std::vector<uint16_t> locFirstCell = {0, 5, 1, 4, 5, 0};
  EXPECT_EQ(std::vector<uint16_t>(i.begin(), i.begin() + 6), locFirstCell);
  // Wireframe: a second pass of 0x5FFFFFFF on the pixels themselves.
  d->ToggleWireframe();
  d->DrawPrefab(0, locRect, 0xFF123456, false);
  Render()->myDraws.clear();
  d->Render();
  ASSERT_EQ(Render()->myDraws.size(), 2u);
  const std::vector<KG_TexturedVertex> w = Vertices<KG_TexturedVertex>(Render()->myDraws[1]);
  EXPECT_EQ(w[0].myColor, 0x5FFFFFFFu);
  EXPECT_FLOAT_EQ(w[0].myX, 102.0f);
}

TEST_F(KG_GuiDrawerTest, NoPrefabBufferClosesTheFrameAndDropsItsCommands)
{
  if (myFont.empty())
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  KG_GuiDrawer* d = MakeSkinned();
  ASSERT_NE(d, nullptr);
  const float locRect[4] = {0.1f, 0.1f, 0.3f, 0.2f};
  d->DrawPrefab(0, locRect, 0xFFFFFFFF, false);
  d->DrawText(0, locRect, u"stale", locNoClip, 0, -1.0f, false, false);
  // Makes the renderer's buffer fills fail, so the prefab batch cannot be written. The text queued
  // behind it must be thrown away with it, not kept for the next frame.
  Render()->myFailFills = true;
  KR_TestLogCapture locLog;
  d->Render();
  EXPECT_TRUE((locLog.CountErrors("no dynamic buffers for a prefab batch") > 0)) << testing::PrintToString(locLog.Errors());
  EXPECT_EQ(d->GetQueue().Count(), 0);
  Render()->myFailFills = false;
  // The next frame starts clean: only its own command is drawn.
  Render()->myDraws.clear();
  d->DrawPrefab(1, locRect, 0xFFFFFFFF, false);
  d->Render();
  // A text left over from the failed frame would add its shadow and its own draw to this one.
  EXPECT_EQ(Render()->myDraws.size(), 1u);
}

TEST_F(KG_GuiDrawerTest, LinesDashesCirclesAndRectanglesFollowTheirFormulas)
{
  KG_GuiDrawer* d = MakeEditorDrawer();
  ASSERT_NE(d, nullptr);
  // An empty queue starts no frame and draws nothing.
  Render()->myDraws.clear();
  d->Render();
  EXPECT_TRUE(Render()->myDraws.empty());
  EXPECT_TRUE(Render()->mySurfaceCalls.empty());
  struct DashCase
  {
    float myPixels;
    float myDash;
    int myDashes;
  };
  // A dash and its gap take twice the dash length: 100 / 20 gives 5 dashes, and 100 / 120 gives
  // none. A dash of 0.4 pixels is too short to draw. 1000 / 2 would give 500, which is held at
  // 128.
  const DashCase locDashes[] = {{100, 10, 5}, {100, 0.4f, 0}, {100, 60, 0}, {1000, 1, 128}};
  for (const DashCase& c : locDashes)
  {
    const float locEnds[4] = {0.125f, 0.5f, 0.125f + c.myPixels / 1024.0f, 0.5f};
    d->DrawDashedLine(locEnds, 2.0f, c.myDash, 0xFFFFFFFF);
    Render()->myDraws.clear();
    d->Render();
    ASSERT_EQ(Render()->myDraws.size(), c.myDashes ? 1u : 0u) << c.myDash;
    if (c.myDashes)
    {
      EXPECT_EQ(Render()->myDraws[0].myVertexCount, 4 * c.myDashes) << c.myDash;
      const std::vector<KG_TexturedVertex> v = Vertices<KG_TexturedVertex>(Render()->myDraws[0]);
      // Dash x on pixel centres, y not rounded: 0.5 of 768 minus half the width.
      EXPECT_FLOAT_EQ(v[0].myX, 127.5f);
      EXPECT_FLOAT_EQ(v[1].myX, 127.5f + c.myDash);
      EXPECT_FLOAT_EQ(v[0].myY, 384.0f + 1.0f);
    }
  }
  const float locCentre[2] = {0.5f, 0.5f};
  d->DrawCircle(locCentre, 0.1f, 0.02f, 0xFF00FF00);
  Render()->myDraws.clear();
  d->Render();
  ASSERT_EQ(Render()->myDraws.size(), 1u);
  // 64 samples around the ring give an inner and an outer vertex each. The 128 vertices form a
  // strip, which has two triangles fewer than vertices, hence 126.
  EXPECT_EQ(Render()->myDraws[0].myVertexCount, 2 * 64);
  EXPECT_EQ(Render()->myDraws[0].myPrimitiveCount, 126);
  EXPECT_EQ(Render()->myDraws[0].myVertexSize, 20);
  const std::vector<KG_ColoredVertex> a = Vertices<KG_ColoredVertex>(Render()->myDraws[0]);
  // Angle 0 points down the screen; the last sample closes the ring.
  EXPECT_FLOAT_EQ(a[1].myX, 512.0f);
  // The outer radius is 0.1 plus half the ring's width of 0.02. Radii are fractions of the
  // screen's width, so the aspect factor turns 0.11 into a fraction of the height, and the ring
  // stays round: 112.64 pixels both ways.
  EXPECT_NEAR(a[1].myY, (0.11f * (1024.0f / 768.0f) + 0.5f) * 768.0f, 1e-3f);
  // Odd vertices are the outer ones, so 127 belongs to the last sample. It is a full turn from
  // vertex 1 and matches only within the rounding of sine and cosine.
  EXPECT_NEAR(a[127].myX, a[1].myX, 1e-3f);
  struct RectCase
  {
    uint32_t myBorder;
    uint32_t myFill;
    int myDraws;
  };
  // Border and fill are judged separately by their alpha: 0x00FFFFFF draws nothing, and the half
  // transparent 0x80000000 still costs a draw.
  const RectCase locRects[] = {{0x00FFFFFF, 0x00FFFFFF, 0}, {0xFFFFFFFF, 0x00FFFFFF, 1}, {0xFFFFFFFF, 0x80000000, 2}};
  for (const RectCase& c : locRects)
  {
    const float locRect[4] = {0.25f, 0.25f, 0.5f, 0.5f};
    d->DrawRect(locRect, 2.0f, c.myBorder, c.myFill);
    Render()->myDraws.clear();
    d->Render();
    ASSERT_EQ(int(Render()->myDraws.size()), c.myDraws);
    if (c.myDraws == 1)
    {
      EXPECT_EQ(Render()->myDraws[0].myVertexCount, 8) << "only the frame";
      const std::vector<KG_ColoredVertex> v = Vertices<KG_ColoredVertex>(Render()->myDraws[0]);
      // The border is centred on the edge: 0.25 of 1024 is 256, less the half pixel, and half of
      // the 2 pixel border lies outside.
      EXPECT_FLOAT_EQ(v[1].myX, 255.5f - 1.0f);
      EXPECT_FLOAT_EQ(v[1].myY, 191.5f - 1.0f);
      EXPECT_FLOAT_EQ(v[1].myZ, 0.49f);
    }
  }
  // A solid line: eight vertices with the one-pixel cap pieces.
  const float locEnds[4] = {0.1f, 0.1f, 0.2f, 0.1f};
  d->DrawLine(locEnds, 4.0f, 0xFFFF0000);
  Render()->myDraws.clear();
  d->Render();
  ASSERT_EQ(Render()->myDraws.size(), 1u);
  const std::vector<KG_TexturedVertex> l = Vertices<KG_TexturedVertex>(Render()->myDraws[0]);
  ASSERT_EQ(l.size(), 8u);
  // Unlike a prefab's edges, the ends of a line are not cut to whole pixels: x stays at 102.4. The
  // width of 4 puts two pixels on either side of the line's y.
  EXPECT_FLOAT_EQ(l[0].myX, 0.1f * 1024.0f);
  EXPECT_FLOAT_EQ(l[0].myY, 0.1f * 768.0f + 2.0f);
  EXPECT_FLOAT_EQ(l[1].myX, 0.1f * 1024.0f + 1.0f);
  EXPECT_FLOAT_EQ(l[1].myV, 0.75f);
  EXPECT_FLOAT_EQ(l[7].myY, 0.1f * 768.0f - 2.0f);
}

TEST_F(KG_GuiDrawerTest, ACustomCommandCallsItsDrawerAtItsPlace)
{
  KG_GuiDrawer* d = MakeEditorDrawer();
  ASSERT_NE(d, nullptr);
  struct Counter : KG_CustomDrawer
  {
    std::vector<int> myKinds;
    void Draw(int aKind) override { myKinds.push_back(aKind); }
  } locCounter;
  d->SetCustomDrawer(&locCounter);
  const float locRect[4] = {0.1f, 0.1f, 0.3f, 0.2f};
  d->DrawCustom(locRect, 42);
  d->DrawCustom(locRect, 43);
  d->Render();
  // Draw is called once for each command, in the flush and not when the command is queued. It
  // receives 5 both times, not the 42 and 43 passed to DrawCustom.
  EXPECT_EQ(locCounter.myKinds, (std::vector<int>{5, 5}));
  // The counter is a local of this test while the drawer lives on after the body, so the drawer
  // must not keep a pointer to it.
  d->SetCustomDrawer(nullptr);
}

TEST_F(KG_GuiDrawerTest, AChangedBackBufferThrowsTheFrameAwayAndDrawsItBlack)
{
  KG_GuiDrawer* d = MakeEditorDrawer();
  ASSERT_NE(d, nullptr);
  const float locRect[4] = {0.1f, 0.1f, 0.3f, 0.2f};
  d->DrawRect(locRect, 1.0f, 0xFFFFFFFF, 0xFFFFFFFF);
  // The size changes behind the drawer's back, after the rectangle was queued for 1024 x 768.
  // Render has to notice the difference itself, drop that rectangle and take over the new size.
  Render()->Settings().myWidth = 800;
  Render()->Settings().myHeight = 600;
  Render()->myDraws.clear();
  d->Render();
  EXPECT_EQ(KG_GuiDrawer::GetScreenWidth(), 800);
  EXPECT_EQ(KG_GuiDrawer::GetScreenHeight(), 600);
  EXPECT_EQ(d->GetQueue().Count(), 0);
  ASSERT_EQ(Render()->myDraws.size(), 2u);
  // The first draw covers the whole new screen in opaque black: its far corner is at 800 less the
  // half pixel.
  const std::vector<KG_ColoredVertex> v = Vertices<KG_ColoredVertex>(Render()->myDraws[0]);
  EXPECT_EQ(v[0].myColor, 0xFF000000u);
  EXPECT_FLOAT_EQ(v[2].myX, 799.5f);
  // The conversions use the new size at once: half of 800 is 400, and 300 of 600 is a half.
  EXPECT_EQ(KG_GuiDrawer::ToPixelsX(0.5f), 400);
  EXPECT_FLOAT_EQ(KG_GuiDrawer::ToRelativeY(300.0f), 0.5f);
}

TEST(KG_GuiDrawerFloat, SaneFloatsLieBetweenTheTwoPatterns)
{
  struct Case
  {
    uint32_t myBits;
    bool mySane;
  };
  // The limits are tested on both sides: 0x00400000 and 0x5FFFFFFF are the first and last accepted
  // patterns. The sign bit does not matter, as 1.0 and -1.0 both pass. Zero and infinity fail.
  const Case locCases[] = {{0x00000000, false}, {0x003FFFFF, false}, {0x00400000, true}, {0x3F800000, true},
                           {0xBF800000, true},  {0x5FFFFFFF, true},  {0x60000000, false}, {0x7F800000, false}};
  for (const Case& c : locCases)
  {
    float f;
    // Copies the bits as they are; a conversion from the integer would give its numeric value
    // instead.
    memcpy(&f, &c.myBits, sizeof(f));
    EXPECT_EQ(IsSaneFloat(f), c.mySane) << std::hex << c.myBits;
  }
}

// A run of parts queued at once: the commands of the single calls, byte for
// byte, with the same ones left out; a run longer than the queue's room.
TEST_F(KG_GuiDrawerTest, ARunOfPartsQueuesTheCommandsOfTheSingleCallsAndLeavesOutTheSame)
{
  // Prefabs 0 and 1 of the skin.
  KG_GuiDrawer* d = MakeSkinned(2);
  ASSERT_NE(d, nullptr);
  d->DiscardQueued();
  std::filesystem::create_directories("ui/run");
  ASSERT_TRUE(KR_WriteTga("ui/run/b.tga", 4, 4, 32, std::vector<uint32_t>(16, 0xFF00FF00u)));
  ASSERT_EQ(d->AddBitmap("ui/run/b.tga"), 0);
  using P = KG_GuiDrawer::QueuedPart;
  // Each entry holds the prefab, the bitmap, the colour and the left, top, right and bottom edges.
  // An index of -1 means none.
  const std::vector<P> locParts = {
    {0, -1, 0xFF102030u, {0.1f, 0.2f, 0.3f, 0.4f}},
    {-1, 0, 0x80FFFFFFu, {0.25f, 0.5f, 0.75f, 0.625f}},
    // Left and right crossed: the right edge is put a quarter of the gap
    // past the left (0.2 + 1.25 * 0.2 = 0.45).
    {1, -1, 0xFFFFFFFFu, {0.4f, 0.1f, 0.2f, 0.3f}},
    // No area: left out.
    {1, -1, 0xFFFFFFFFu, {0.5f, 0.5f, 0.5f, 0.5f}},
    // No such prefab or bitmap: left out with the single calls' assertion.
    {7, -1, 0xFFFFFFFFu, {0.1f, 0.1f, 0.2f, 0.2f}},
    {-1, 3, 0xFFFFFFFFu, {0.1f, 0.1f, 0.2f, 0.2f}},
    // Prefab -1 (no bitmap either): left out without one, as DrawPrefab.
    {-1, -1, 0xFFFFFFFFu, {0.1f, 0.1f, 0.2f, 0.2f}},
    {0, -1, 0xFF00FF00u, {0.0f, 0.0f, 1.0f, 1.0f}},
  };
  int locAsserts = 0;
  {
    ZavAssertCatcher locCatcher;
    // The call returns the number of parts it queued: of the eight, the empty one, the two with
    // unknown indices and the one with neither are left out.
    EXPECT_EQ(d->DrawParts(locParts.data(), int(locParts.size())), 4);
    locAsserts = locCatcher.Count();
  }
  EXPECT_EQ(locAsserts, 2);
  const KC_GrowingArray<KG_CacheData>& q = d->GetQueue();
  ASSERT_EQ(q.Count(), 4);
  EXPECT_EQ(q[0].myType, KG_CacheData::PREFAB);
  EXPECT_EQ(q[0].myPrefabId, 0);
  EXPECT_EQ(q[0].myColor, 0xFF102030u);
  EXPECT_EQ(q[1].myType, KG_CacheData::BITMAP);
  EXPECT_EQ(q[1].myBitmapId, 0);
  // A bitmap keeps its left, top, width and height.
  EXPECT_FLOAT_EQ(q[1].myRect[2], 0.5f);
  EXPECT_FLOAT_EQ(q[1].myRect[3], 0.125f);
  EXPECT_EQ(q[2].myPrefabId, 1);
  EXPECT_NEAR(q[2].myRect[2], 0.45f, 1e-6f);
  EXPECT_FLOAT_EQ(q[3].myRect[2], 1.0f);
  // A copy is needed, since q refers to the drawer's own queue, which is emptied and filled again
  // below.
  std::vector<KG_CacheData> locRun(q.begin(), q.end());
  d->DiscardQueued();
  {
    ZavAssertCatcher locCatcher;
    for (const P& p : locParts)
      if (p.myBitmap >= 0)
        d->DrawBitmap(uint32_t(p.myBitmap), p.myRect, p.myColor, false, 0.0f);
      else
        d->DrawPrefab(uint32_t(p.myPrefab), p.myRect, p.myColor, false);
    EXPECT_EQ(locCatcher.Count(), locAsserts);
  }
  ASSERT_EQ(d->GetQueue().Count(), int(locRun.size()));
  // Compares whole commands, including fields their type does not use and any padding. Both paths
  // must therefore fill in each byte alike, also when a field is added to the command.
  EXPECT_EQ(memcmp(d->GetQueue().begin(), locRun.data(), locRun.size() * sizeof(KG_CacheData)), 0);

  // A run past the queue's room grows it once and keeps what was queued.
  std::vector<P> locMany;
  // The colour is the part's number and the right edge grows with it, so a lost, doubled or
  // swapped part shows up. Dividing by 4096 is exact in a float. These colours have zero alpha,
  // which does not drop a prefab as it drops a line.
  for (int i = 0; i < 1500; ++i)
    locMany.push_back({i % 2, -1, uint32_t(i), {0.0f, 0.0f, 0.5f + float(i) / 4096.0f, 0.5f}});
  EXPECT_EQ(d->DrawParts(locMany.data(), int(locMany.size())), 1500);
  // The four commands of the single calls are still queued, so the new ones start at index 4.
  ASSERT_EQ(d->GetQueue().Count(), 1504);
  EXPECT_EQ(memcmp(d->GetQueue().begin(), locRun.data(), locRun.size() * sizeof(KG_CacheData)), 0);
  for (int i = 0; i < 1500; ++i)
  {
    const KG_CacheData& c = d->GetQueue()[4 + i];
    ASSERT_EQ(c.myColor, uint32_t(i));
    ASSERT_EQ(c.myPrefabId, i % 2);
    ASSERT_FLOAT_EQ(c.myRect[2], 0.5f + float(i) / 4096.0f);
  }
  // A null array or a count of zero queues nothing and leaves the 1504 commands alone.
  EXPECT_EQ(d->DrawParts(nullptr, 3), 0);
  EXPECT_EQ(d->DrawParts(locMany.data(), 0), 0);
  EXPECT_EQ(d->GetQueue().Count(), 1504);
}
