// Wreck maps, explosion brushes and hit effects: brush sizes from a radius,
// the shared cache, craters refused at the map's edge, the eight-step
// deformation limited by its step size, the brush atlas text and the
// hit-effect choice of brush and radius.
#include "syco_wreckmap.h"

#include "syco_groundeffect.h"
#include "syco_map.h"
#include "syco_testsupport.h"
#include "sycotest.h"
#include "zavo_getyobject.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include "kc_image.h"
#include "kc_stringutils.h"
#include "ki_time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
  // A flat 513 x 513 game map made in memory, the current one while it lives.
  class TestGameMap : public SYCO_Map
  {
  public:
    // Fills the map's fields directly instead of loading a file. The height 0x2000 is 8192
    // samples, and at 512 samples to the world unit the ground lies at 16 units.
    TestGameMap()
    {
      myHeightMapSize = SizeI{513, 513};
      // 513 samples span 512 cells, so 1536 / 512 = 3 world units per cell. The positions in the
      // tests below convert to samples by this 3.
      myWorldSize = SizeF{1536.0f, 1536.0f};
      const size_t locCount = 513 * 513;
      myHeightMap = new uint16_t[locCount];
      myInvisibleHeightMap = new uint16_t[locCount];
      for (size_t i = 0; i < locCount; ++i)
        myHeightMap[i] = myInvisibleHeightMap[i] = 0x2000;
      myGetYOffsetMap = new int8_t[locCount];
      // The elements are one byte wide, so the sample count is also the byte count that memset
      // needs. Zero means no offset on any sample.
      memset(myGetYOffsetMap, 0, locCount);
      myRigidMapSize = SizeI{256, 256};
      myRigidMapShift = 1;
      myRigidMap = new uint8_t[256 * 256];
      memset(myRigidMap, 0, 256 * 256);
      // Both Init calls take the height arrays by pointer, so they come after the fill loop and
      // see finished heights whenever they read them.
      myHierarchicalHeightMap.Init(myHeightMap, 513, 513, 1536.0f, 1536.0f);
      myInvisibleHierarchicalHeightMap.Init(myInvisibleHeightMap, 513, 513, 1536.0f, 1536.0f);
      // The static SYCO_WreckMap calls in the tests take no map argument, so the instance must be
      // set before any of them runs.
      ourInstance = this;
    }
    // A brush of uniform GetY value (the normals image plain).
    int AddBrush(int aSize, unsigned char aGetY, const char* aName)
    {
      // A GetY byte stores the offset plus 128: 128 leaves the ground alone and 88 means -40. The
      // image is added to the map's list and is not deleted here.
      KC_Image* locGetY = KC_Image::CreateImage(8, (unsigned)aSize, (unsigned)aSize);
      locGetY->Fill(aGetY);
      // The three brush lists run in parallel. One brush must add exactly one element to each, or
      // the index returned below would name different brushes in different lists.
      myNukeDarkeningBrushes_GetYOffsets.Add(locGetY);
      myNukeDarkeningBrushes_NormalsAndAtten.Add(KC_Image::CreateImage(32, (unsigned)aSize, (unsigned)aSize));
      myNukeDarkeningBrushes_AtlasUVs.Add(AtlasRect{0, 0, aSize, aSize, KC_String(aName)});
      return myNukeDarkeningBrushes_GetYOffsets.Count() - 1;
    }
    // One hit effect with one entry for the default material.
    void AddHitEffect(float aMin, float aMax, int aBrushCount)
    {
      // The default material becomes index 0, so the zeroed material map below gives every sample
      // the default ground. Materials are reset on each call, but hit effects pile up: a second
      // call would make effect 1.
      myMaterials.RemoveAll();
      myMaterials.Add(KC_Adler32Hash("GROUND_DEFAULT"));
      delete[] myMaterialMap;
      myMaterialMap = new uint8_t[513 * 513];
      memset(myMaterialMap, 0, 513 * 513);
      HitEffect* locEffect = new HitEffect;
      locEffect->myKind = 0;
      HitEffectEntry* locEntry = new HitEffectEntry;
      locEntry->myMaterialHash = myMaterials[0];
      locEntry->myCraterMinRadius = aMin;
      locEntry->myCraterMaxRadius = aMax;
      // The entry refers to brushes 0 to aBrushCount - 1 by index, so at least that many AddBrush
      // calls must come first.
      for (int i = 0; i < aBrushCount; ++i)
        locEntry->myCraterBrushes.Add(i);
      // The same limit that the file test below expects of loaded effects: with a smallest radius
      // under 2, or with no brush, there is no crater.
      locEntry->myHasCraterFlag = aBrushCount > 0 && aMin >= 2.0f;
      locEffect->myEntries.Add(locEntry);
      myHitEffects.Add(locEffect);
    }
    // Returns the raw sample, not world units: 512 steps make one unit. Samples are stored row by
    // row, 513 to a row, and neither index is checked.
    uint16_t Height(int c, int r) const { return myHeightMap[r * 513 + c]; }
    int GetY(int c, int r) const { return myGetYOffsetMap[r * 513 + c]; }
  };

  // Gives each test a fresh flat map and a known clock. The wreck map cache is static and outlives
  // the map, so the tests release the references they take.
  class SycoWreckMapTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      SycoEnsureImageFactory();
      // The clock is a static that tests move forward, so it is set back here. Otherwise the step
      // timing would depend on which test ran before.
      KI_Time::ourCurrentTime = 10.0f;
      myMap = std::make_unique<TestGameMap>();
    }
    void TearDown() override { myMap.reset(); }
    std::unique_ptr<TestGameMap> myMap;
  };
}

// The brush width in samples is trunc(2 x radius) / 3 in whole numbers, and the offsets scale with
// the radius over 30.
TEST_F(SycoWreckMapTest, BrushSizeFollowsTheRadius)
{
  myMap->AddBrush(20, 88, "crater");
  // truncate(2.8) = 2, 2 / 3 truncates to 0: no brush.
  EXPECT_EQ(SYCO_WreckMap::GetExplosionBrush(1.4f, 0), nullptr);
  // 1.5 is the smallest radius that gives a brush: trunc(3.0) = 3, and 3 / 3 = 1 sample.
  SYCO_WreckMap* locSmall = SYCO_WreckMap::GetExplosionBrush(1.5f, 0);
  ASSERT_TRUE(locSmall);
  EXPECT_EQ(locSmall->GetWidth(), 1);
  EXPECT_EQ(locSmall->GetHeight(), 1);
  EXPECT_STREQ(locSmall->GetName(), "expl_rad(1.5)_brush(0)");
  // (88 - 128) x 1.5 / 30 = -2: flat.
  EXPECT_TRUE(locSmall->IsFlat());
  locSmall->Release();
  // Giving back the last reference also takes the brush out of the cache, so nothing may use
  // locSmall after the Release.
  EXPECT_EQ(SYCO_WreckMap::GetNumCached(), 0);
}

TEST_F(SycoWreckMapTest, SameExplosionIsSharedAndEdgesAreRefused)
{
  myMap->AddBrush(20, 88, "crater");
  // Radius 30 gives trunc(60) / 3 = 20 samples, the image's own size, at a scale of 30 / 30 = 1.
  // The offset is then the full 88 - 128 = -40.
  SYCO_WreckMap* locBrush = SYCO_WreckMap::GetExplosionBrush(30.0f, 0);
  ASSERT_TRUE(locBrush);
  EXPECT_EQ(locBrush->GetWidth(), 20);
  // The maximum is a magnitude without sign: 40 for offsets of -40.
  EXPECT_EQ(locBrush->GetMaxOffset(), 40);
  SYCO_WreckMap* a = SYCO_WreckMap::GetExplosion(30.0f, 0, KC_Vector3f(300.0f, 0.0f, 330.0f), locBrush);
  SYCO_WreckMap* b = SYCO_WreckMap::GetExplosion(30.0f, 0, KC_Vector3f(300.0f, 0.0f, 330.0f), locBrush);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  // Two calls with the same radius, brush and position return one object holding two references,
  // so a and b each need their own Release.
  EXPECT_EQ(a->GetRefCount(), 2);
  // The position in the name is the first column and row, not the centre: 300 / 3 - 20 / 2 = 90
  // and 330 / 3 - 10 = 100. The crater covers columns 90 to 109 and rows 100 to 119, so column 89
  // reads 0.
  EXPECT_STREQ(a->GetName(), "expl_rad(30.0)_brush(0)_pos(90,100)");
  EXPECT_EQ(a->GetOffsetAt(95, 105), -40);
  EXPECT_EQ(a->GetOffsetAt(89, 105), 0);
  // A crater reaching the last column or row is refused.
  EXPECT_EQ(SYCO_WreckMap::GetExplosion(30.0f, 0, KC_Vector3f(1520.0f, 0.0f, 300.0f), locBrush), nullptr);
  // The same on the row axis: 1520 / 3 is about 506, so 20 samples would start near 496 and run
  // past 512, the last index.
  EXPECT_EQ(SYCO_WreckMap::GetExplosion(30.0f, 0, KC_Vector3f(300.0f, 0.0f, 1520.0f), locBrush), nullptr);
  a->Release();
  b->Release();
  locBrush->Release();
  // Zero also shows that the two refused craters left nothing behind in the cache.
  EXPECT_EQ(SYCO_WreckMap::GetNumCached(), 0);
}

// Follows one sample through the whole deformation: 40 sixteenths go down as 16 + 16 + 8, which is
// 2.5 world units or 40 x 32 = 1280 sample steps.
TEST_F(SycoWreckMapTest, OffsetOfMinusFortyLowersBySixteenSixteenAndEight)
{
  myMap->AddBrush(20, 88, "crater");
  SYCO_WreckMap* locBrush = SYCO_WreckMap::GetExplosionBrush(30.0f, 0);
  SYCO_WreckMap* locWreck = SYCO_WreckMap::GetExplosion(30.0f, 0, KC_Vector3f(300.0f, 0.0f, 330.0f), locBrush);
  ASSERT_TRUE(locWreck);
  ASSERT_TRUE(myMap->AddWreckMap(locWreck));
  EXPECT_FALSE(myMap->AddWreckMap(locWreck));  // already active
  // Sample (95, 105) lies inside the crater's columns 90 to 109 and rows 100 to 119, where the
  // brush has its uniform offset.
  const int c = 95, r = 105;
  // Units of 1/16 world unit: 32 sample steps each.
  const int locExpected[] = {16, 16, 8, 0, 0, 0, 0, 0};
  // Holds the height before the step, so the loop checks the drop of a single step and not the
  // running total.
  int locHeight = myMap->Height(c, r);
  for (int k = 0; k < 8; ++k)
  {
    // A quarter of a second is longer than the wait between steps, so each pass makes exactly one
    // step. With a shorter advance some passes would change nothing.
    KI_Time::ourCurrentTime += 0.25f;
    myMap->UpdateWreckMaps();
    EXPECT_EQ(locHeight - myMap->Height(c, r), 32 * locExpected[k]) << "step " << k;
    locHeight = myMap->Height(c, r);
  }
  // The offset map ends at the full brush offset, so the limited steps add up without loss.
  EXPECT_EQ(myMap->GetY(c, r), -40);
  // The ground stops moving after the third step, but the wreck map finishes only when all eight
  // have run.
  EXPECT_TRUE(locWreck->myFlags & SYCO_WreckMap::FLAG_DEFORMATION_FINISHED);
  EXPECT_EQ(locWreck->myMaxNegativeOffsetAfterDeform, -40);
  EXPECT_EQ(myMap->GetNumAnimatingWreckMaps(), 0);
  // The stamp is that of the eighth step, 10 + 8 x 0.25 = 12.0, although the last height change
  // came at 10.75.
  EXPECT_EQ(myMap->GetTimeStamp(), KI_Time::ourCurrentTime);
  float locDepth = 0.0f;
  // Position (285, 315) is sample (95, 105) again. The depth comes back positive in world units,
  // 40 / 16 = 2.5, which agrees with the 1280 sample steps.
  ASSERT_TRUE(myMap->GetWreckDepth(locWreck, KC_Vector3f(285.0f, 0.0f, 315.0f), 6.0f, locDepth));
  EXPECT_FLOAT_EQ(locDepth, 40.0f / 128.0f * 8.0f);
  locWreck->Release();
  locBrush->Release();
}

TEST_F(SycoWreckMapTest, StepsWaitATenthOfASecond)
{
  myMap->AddBrush(20, 88, "crater");
  SYCO_WreckMap* locBrush = SYCO_WreckMap::GetExplosionBrush(30.0f, 0);
  SYCO_WreckMap* locWreck = SYCO_WreckMap::GetExplosion(30.0f, 0, KC_Vector3f(300.0f, 0.0f, 330.0f), locBrush);
  ASSERT_TRUE(myMap->AddWreckMap(locWreck));
  myMap->UpdateWreckMaps();
  myMap->UpdateWreckMaps();
  // The first update steps at once, without waiting after AddWreckMap. The second finds the clock
  // unmoved and does nothing.
  EXPECT_EQ(locWreck->myStepCount, 1);
  locWreck->Release();
  locBrush->Release();
}

// The choice is not random but follows from c + r: the brush is (c + r) mod the number of brushes,
// and t = ((c + r) mod 11) / 10 goes from the smallest radius to the largest.
TEST_F(SycoWreckMapTest, HitEffectPicksBrushAndRadiusFromTheSample)
{
  for (int i = 0; i < 13; ++i)
    myMap->AddBrush(8, 128, "b");
  // 13 brushes differ from the 11 of the radius rule, so the expected brush and t cannot agree by
  // accident: a sum of 11 gives brush 11 but t = 0.
  myMap->AddHitEffect(4.0f, 8.0f, 13);
  // (c, r) = (5, 6): brush 11 mod 13, t = 0.0.
  SYCO_GroundEffect e{KC_Vector3f(15.0f, 0.0f, 18.0f), 0, -1, 0.0f, 0.0f};
  ASSERT_TRUE(myMap->GetHitEffect(e));
  EXPECT_EQ(e.myBrushIndex, 11);
  EXPECT_FLOAT_EQ(e.myRadius, 4.0f);
  EXPECT_FLOAT_EQ(e.myOuterRadius, 6.0f);
  // (c, r) = (6, 6): brush 12, t = 0.1.
  e.myPosition = KC_Vector3f(18.0f, 0.0f, 18.0f);
  // e still holds the first result. The new position replaces brush and radius: 4 + 0.1 x (8 - 4)
  // = 4.4.
  ASSERT_TRUE(myMap->GetHitEffect(e));
  EXPECT_EQ(e.myBrushIndex, 12);
  EXPECT_FLOAT_EQ(e.myRadius, 4.4f);
  // Outside the map, or an unknown hit effect.
  e.myPosition = KC_Vector3f(-5.0f, 0.0f, 18.0f);
  EXPECT_FALSE(myMap->GetHitEffect(e));
  // The position goes back inside the map, so the next failure can come only from the effect
  // index: the map has effect 0 alone.
  e.myPosition = KC_Vector3f(18.0f, 0.0f, 18.0f);
  e.myHitEffectIndex = 1;
  EXPECT_FALSE(myMap->GetHitEffect(e));
}

TEST_F(SycoWreckMapTest, AtlasTextDefinesLowerCasedBrushes)
{
  ZavTempDir locDir;
  std::unique_ptr<KC_Image> locNormals(KC_Image::CreateImage(32, 64, 64));
  std::unique_ptr<KC_Image> locGetY(KC_Image::CreateImage(8, 64, 64));
  locNormals->Fill(0);
  locGetY->Fill(100);
  ASSERT_TRUE(locNormals->Save(locDir.File("n.tga").c_str()));
  ASSERT_TRUE(locGetY->Save(locDir.File("g.tga").c_str()));
  // The text mixes what the parser has to accept: comments, both kinds of line end, leading
  // blanks, upper case in the size keyword and a line that is no brush.
  ASSERT_TRUE(SycoWriteTextFile(locDir.File("atlas.txt"), "// craters\r\n"
                                                         "AtlasSize: 128 128\r\n"
                                                         "  \"BIG Crater\" 0 0 64 64 // the big one\n"
                                                         "\"small\" 64 64 32 32\n"
                                                         "nonsense line\n"));
  ASSERT_TRUE(myMap->LoadExplosionBrushFiles(locDir.File("n.tga").c_str(), locDir.File("g.tga").c_str(),
                                             locDir.File("atlas.txt").c_str()));
  // The nonsense line adds no brush and does not make the load fail.
  ASSERT_EQ(myMap->GetNumExplosionBrushes(), 2);
  EXPECT_STREQ(myMap->GetExplosionBrushAtlasRect(0)->myName, "big crater");
  // Atlas units are half texels here.
  EXPECT_EQ(myMap->GetExplosionBrushGetY(0)->GetWidth(), 32u);
  // Brush rectangles are scaled by image size over atlas size, 64 / 128, so the 32 units of the
  // second brush become 16 texels.
  EXPECT_EQ(myMap->GetExplosionBrushGetY(1)->GetWidth(), 16u);
  EXPECT_EQ(myMap->GetAtlasSize().x, 128);
}

TEST_F(SycoWreckMapTest, AtlasWithoutASizeIsRefused)
{
  ZavTempDir locDir;
  std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(32, 16, 16));
  std::unique_ptr<KC_Image> locGetY(KC_Image::CreateImage(8, 16, 16));
  ASSERT_TRUE(locImage->Save(locDir.File("n.tga").c_str()));
  ASSERT_TRUE(locGetY->Save(locDir.File("g.tga").c_str()));
  // One zero dimension is enough for a refusal. The brush line itself is well formed, so the count
  // of 0 below comes from the size.
  ASSERT_TRUE(SycoWriteTextFile(locDir.File("atlas.txt"), "atlassize: 0 16\n\"a\" 0 0 8 8\n"));
  ZavDebugCapture locCapture;
  EXPECT_FALSE(myMap->LoadExplosionBrushFiles(locDir.File("n.tga").c_str(), locDir.File("g.tga").c_str(),
                                              locDir.File("atlas.txt").c_str()));
  EXPECT_EQ(myMap->GetNumExplosionBrushes(), 0);
  EXPECT_TRUE(locCapture.CountErrors("no usable atlassize") > 0);
  // Missing files name themselves.
  EXPECT_FALSE(myMap->LoadExplosionBrushFiles(locDir.File("none.tga").c_str(), locDir.File("g.tga").c_str(),
                                              locDir.File("atlas.txt").c_str()));
  // The capture spans both loads, so each check looks for its own message text. With the first
  // image missing, the error names that image.
  EXPECT_TRUE(locCapture.CountErrors("Couldn't load explosion brush atlas myExplosionBrushNormalAndAlphaLowres") > 0);
}

TEST_F(SycoWreckMapTest, MaterialsBeyondTwoHundredFiftyFiveAreReported)
{
  ZavTempDir locDir;
  // One image with 300 different values, more than an index in the map's uint8_t material map can
  // tell apart.
  std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(32, 513, 513));
  uint8_t* p = locImage->GetData();
  for (int i = 0; i < 513 * 513; ++i)
  {
    const uint32_t locValue = 0xFF000000u | (uint32_t)(i % 300);
    memcpy(p + 4 * i, &locValue, 4);
  }
  ASSERT_TRUE(locImage->Save(locDir.File("spawn.tga").c_str()));
  ZavDebugCapture locCapture;
  // No hit-effect file: the load stops after the materials.
  EXPECT_FALSE(myMap->LoadHitEffectFiles(locDir.File("spawn.tga").c_str(), nullptr));
  // The materials stay in the map although the load returned false, so a failed load is not
  // without effect.
  EXPECT_EQ(myMap->GetNumMaterials(), 255);
  EXPECT_TRUE(locCapture.CountErrors("TOO MANY MATERIALS IN") > 0);
  // The samples beyond the limit fall back to the default material.
  EXPECT_EQ(myMap->GetMaterialMap()[299], 0);
}

TEST_F(SycoWreckMapTest, ObjectWreckRaisesWhereTheObjectStandsAboveTheGround)
{
  ZavTempDir locDir;
  // The script writes deck.lwo into the temporary directory and must run before the object is
  // created from it.
  ASSERT_TRUE(SycoRunPython("lwo_fixture.py", locDir.Path()));
  // The deck (heights 0.5 to 2 about its origin) 4 units above the ground
  // at 16: 4.5 to 6 units above it.
  std::unique_ptr<ZAVO_GetYObject> locObject(ZAVO_GetYObject::Create(
    locDir.File("deck.lwo").c_str(), KC_Vector3f(300.0f, 20.0f, 300.0f), KC_Vector3f(0.0f, 0.0f, 0.0f)));
  ASSERT_TRUE(locObject);
  SYCO_WreckMap* locWreck = SYCO_WreckMap::GetObjectWreck(locObject.get(), "deck", KC_Vector3f(300.0f, 0.0f, 300.0f));
  ASSERT_TRUE(locWreck);
  EXPECT_EQ(locWreck->GetType(), SYCO_WreckMap::TYPE_OBJECT_WRECK);
  EXPECT_STREQ(locWreck->GetName(), "deck_pos(100,100)");
  // 96 is the highest point in sixteenths of a unit: 6 x 16. The stored offsets use 127 / 8 per
  // unit and stay a little lower: 127 + 127 x 6 / 8 - 128 is about 94.
  EXPECT_EQ(locWreck->GetMaxOffset(), 96);
  // Under the deck: 127 + 127 x (4.5 .. 6) / 8, less 128.
  EXPECT_GE(locWreck->GetOffsetAt(100, 100), 70);
  EXPECT_LE(locWreck->GetOffsetAt(100, 100), 95);
  EXPECT_GT(locWreck->GetMaskAt(100, 100), 200);
  // Untouched samples of the rectangle are 127: an offset of -1.
  EXPECT_EQ(locWreck->GetOffsetAt(locWreck->GetColumn(), locWreck->GetRow()), -1);
  // Outside the wreck's rectangle the offset is 0, unlike the -1 of untouched samples inside it.
  EXPECT_EQ(locWreck->GetOffsetAt(50, 50), 0);
  // Index 9 fits blocks of 64 samples, eight to a row: 100 / 64 = 1 on both axes, and 1 x 8 + 1 =
  // 9.
  EXPECT_EQ(locWreck->GetBlockFlags()[9], 1);
  EXPECT_EQ(locWreck->GetBlockFlags()[0], 0);
  // Found again by name, never built twice.
  SYCO_WreckMap* locAgain = SYCO_WreckMap::FindObjectWreck("deck", KC_Vector3f(300.0f, 0.0f, 300.0f));
  EXPECT_EQ(locAgain, locWreck);
  // A successful find adds a reference, so both pointers must be released before the name can no
  // longer be found.
  EXPECT_EQ(locWreck->GetRefCount(), 2);
  locAgain->Release();
  locWreck->Release();
  EXPECT_EQ(SYCO_WreckMap::FindObjectWreck("deck", KC_Vector3f(300.0f, 0.0f, 300.0f)), nullptr);
  // Nothing of the object above the ground: no wreck map.
  std::unique_ptr<ZAVO_GetYObject> locSunk(ZAVO_GetYObject::Create(
    locDir.File("deck.lwo").c_str(), KC_Vector3f(300.0f, 0.0f, 300.0f), KC_Vector3f(0.0f, 0.0f, 0.0f)));
  // At height 0 the deck's top reaches 2 units, well below the ground at 16, and the call returns
  // null instead of an empty wreck map.
  EXPECT_EQ(SYCO_WreckMap::GetObjectWreck(locSunk.get(), "sunk", KC_Vector3f(300.0f, 0.0f, 300.0f)), nullptr);
}

TEST_F(SycoWreckMapTest, HitEffectFileNamesBrushesCaseBlindAndEntriesByMaterial)
{
  ZavTempDir locDir;
  // Two brushes in a 64 x 32 atlas.
  std::unique_ptr<KC_Image> locNormals(KC_Image::CreateImage(32, 64, 32));
  std::unique_ptr<KC_Image> locGetY(KC_Image::CreateImage(8, 64, 32));
  locNormals->Fill(0);
  locGetY->Fill(100);
  ASSERT_TRUE(locNormals->Save(locDir.File("n.tga").c_str()));
  ASSERT_TRUE(locGetY->Save(locDir.File("g.tga").c_str()));
  // The atlas size equals the image size, so units are texels here. Brush A gets index 0 and brush
  // B index 1, the numbers used in the cases below.
  ASSERT_TRUE(SycoWriteTextFile(locDir.File("atlas.txt"), "atlassize: 64 32\r\n\"Crater A\" 0 0 32 32\r\n"
                                                         "\"crater b\" 32 0 32 32\r\n"));
  ASSERT_TRUE(myMap->LoadExplosionBrushFiles(locDir.File("n.tga").c_str(), locDir.File("g.tga").c_str(),
                                             locDir.File("atlas.txt").c_str()));
  // The material image: "MUD" in the columns from 100 on, the default elsewhere.
  const uint32_t locMud = KC_Adler32Hash("MUD");
  std::unique_ptr<KC_Image> locSpawn(KC_Image::CreateImage(32, 513, 513));
  for (int r = 0; r < 513; ++r)
    for (int c = 0; c < 513; ++c)
    {
      const uint32_t locValue = c >= 100 ? locMud : KC_Adler32Hash("GROUND_DEFAULT");
      memcpy(locSpawn->GetData() + 4 * (r * 513 + c), &locValue, 4);
    }
  ASSERT_TRUE(locSpawn->Save(locDir.File("spawn.tga").c_str()));
  // The type files must be in place before CompileText, because the scripts include them by a path
  // relative to this directory.
  sycotest::CopyTypes(locDir.Path());
  sycotest::WriteFile(locDir.File("types/hiteffects.velmtype"),
                      "INCLUDE types/common.velmtype\n"
                      "CLASS HitEffectEntry\n{\n\tTEXT myMaterial\n\tDECIMAL myCraterMinRadius 0\n"
                      "\tDECIMAL myCraterMaxRadius 0\n\tTextList myCraterImages\n}\n"
                      "SCRIPTCLASS HitEffectEntryList\n{\n\tHitEffectEntry\n}\n"
                      "CLASS HitEffect\n{\n\tTEXT myName\n\tHitEffectEntryList myHitEffects\n}\n"
                      "SCRIPTCLASS HitEffectList\n{\n\tHitEffect\n}\n");
  const std::string locEffects = sycotest::CompileText(
    locDir.Path(), "hiteffects",
    "INCLUDE types/hiteffects.velmtype\nHitEffectList myHitEffects\n{\n"
    // A nuke: the default ground takes brush A, mud both brushes (one name is
    // not in the atlas).
    "\tHitEffect a\n\t{\n\t\tmyName Big_Nuke\n\t\tmyHitEffects\n\t\t{\n"
    "\t\t\tHitEffectEntry ground\n\t\t\t{\n\t\t\t\tmyMaterial GROUND_DEFAULT\n\t\t\t\tmyCraterMinRadius 4\n"
    "\t\t\t\tmyCraterMaxRadius 8\n\t\t\t\tmyCraterImages\n\t\t\t\t{\n\t\t\t\t\tTEXT a CRATER A\n\t\t\t\t}\n\t\t\t}\n"
    "\t\t\tHitEffectEntry mud\n\t\t\t{\n\t\t\t\tmyMaterial MUD\n\t\t\t\tmyCraterMinRadius 10\n"
    "\t\t\t\tmyCraterMaxRadius 20\n\t\t\t\tmyCraterImages\n\t\t\t\t{\n\t\t\t\t\tTEXT a crater a\n"
    "\t\t\t\t\tTEXT b nowhere\n\t\t\t\t\tTEXT c Crater B\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n"
    // Napalm whose craters are too small to be drawn.
    "\tHitEffect b\n\t{\n\t\tmyName napalm_strike\n\t\tmyHitEffects\n\t\t{\n"
    "\t\t\tHitEffectEntry ground\n\t\t\t{\n\t\t\t\tmyMaterial GROUND_DEFAULT\n\t\t\t\tmyCraterMinRadius 1.5\n"
    "\t\t\t\tmyCraterMaxRadius 3\n\t\t\t\tmyCraterImages\n\t\t\t\t{\n\t\t\t\t\tTEXT a crater b\n\t\t\t\t}\n\t\t\t}\n"
    "\t\t}\n\t}\n"
    "\tHitEffect c\n\t{\n\t\tmyName rifle\n\t}\n"
    "}\n");
  // CompileText returns the path of the compiled file, which the load below takes. An empty string
  // means that the compile failed.
  ASSERT_FALSE(locEffects.empty());
  ZavDebugCapture locCapture;
  ASSERT_TRUE(myMap->LoadHitEffectFiles(locDir.File("spawn.tga").c_str(), locEffects.c_str()));
  // An unknown brush is reported once and left out, and the load still succeeds. The mud entry
  // keeps two brushes, which the cases rely on: 107 mod 2 = 1, while 107 mod 3 would be 2.
  EXPECT_EQ(1, locCapture.CountErrors("ARTTEAM: Hit effect: Big_Nuke uses crater brush: nowhere, which doesn't exist"));
  // Effects that draw no crater still keep their place in the list, so the indexes follow the
  // order of the document.
  ASSERT_EQ(3, myMap->GetNumHitEffects());
  EXPECT_EQ(2, myMap->GetNumMaterials());
  EXPECT_TRUE(myMap->HasMaterial(locMud));
  // Brush and radius count only where a crater is expected. The script has no field for the kind:
  // 1 goes with the nuke's name, 2 with the napalm's and 0 with neither.
  struct Case
  {
    int myEffect;
    float myX, myZ;
    bool myCrater;
    int myBrush;
    float myRadius;
    int myKind;
  };
  const Case locCases[] = {
    // (c, r) = (5, 6) on the default ground: brush A, t = 0.
    {0, 15.0f, 18.0f, true, 0, 4.0f, 1},
    // (c, r) = (101, 6) in the mud: (107 mod 2) picks brush B, t = (107 mod 11) / 10 = 0.8.
    {0, 303.0f, 18.0f, true, 1, 18.0f, 1},
    // (102, 6): brush A, t = 0.9.
    {0, 306.0f, 18.0f, true, 0, 19.0f, 1},
    // Napalm below a radius of 2 makes no crater.
    {1, 15.0f, 18.0f, false, -1, 0.0f, 2},
    // No entries at all.
    {2, 15.0f, 18.0f, false, -1, 0.0f, 0},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myX);
    SYCO_GroundEffect e{KC_Vector3f(c.myX, 0.0f, c.myZ), c.myEffect, -1, 0.0f, 0.0f};
    // The kind is asked before GetHitEffect fills in e, and it is known even for effects without a
    // crater.
    EXPECT_EQ(c.myKind, myMap->GetHitEffectKind(e));
    ASSERT_EQ(c.myCrater, myMap->GetHitEffect(e));
    if (!c.myCrater)
      continue;
    EXPECT_EQ(c.myBrush, e.myBrushIndex);
    // The radius is interpolated in floats, 10 + 0.8 x (20 - 10) = 18, and 0.8 has no exact float,
    // hence the tolerance.
    EXPECT_NEAR(c.myRadius, e.myRadius, 1e-4f);
  }
}

TEST_F(SycoWreckMapTest, HitEffectDocumentsFromAnIndependentWriterLoadAndDamagedOnesAreRefused)
{
  ZavTempDir locDir;
  // AddBrush keeps the upper case of the name while the document asks for "crater a", so the
  // lookup must ignore case.
  myMap->AddBrush(16, 100, "Crater A");
  std::unique_ptr<KC_Image> locSpawn(KC_Image::CreateImage(32, 513, 513));
  const uint32_t locDefault = KC_Adler32Hash("GROUND_DEFAULT");
  for (int i = 0; i < 513 * 513; ++i)
    memcpy(locSpawn->GetData() + 4 * i, &locDefault, 4);
  ASSERT_TRUE(locSpawn->Save(locDir.File("spawn.tga").c_str()));
  // One nuke whose default-ground entry takes the one brush, radius 4 to 8,
  // written by the Python writer of the compiled format.
  sycotest::WriteFile(
    locDir.File("effects.json"),
    "[{\"type\": \"HitEffectList\", \"name\": \"myHitEffects\", \"members\": ["
    " {\"type\": \"HitEffect\", \"name\": \"a\", \"members\": ["
    "  {\"type\": \"TEXT\", \"name\": \"myName\", \"value\": \"Small_Nuke\"},"
    "  {\"type\": \"HitEffectEntryList\", \"name\": \"myHitEffects\", \"members\": ["
    "   {\"type\": \"HitEffectEntry\", \"name\": \"ground\", \"members\": ["
    "    {\"type\": \"TEXT\", \"name\": \"myMaterial\", \"value\": \"GROUND_DEFAULT\"},"
    "    {\"type\": \"DECIMAL\", \"name\": \"myCraterMinRadius\", \"value\": \"4\"},"
    "    {\"type\": \"DECIMAL\", \"name\": \"myCraterMaxRadius\", \"value\": \"8\"},"
    "    {\"type\": \"TextList\", \"name\": \"myCraterImages\", \"members\": ["
    "     {\"type\": \"TEXT\", \"name\": \"a\", \"value\": \"crater a\"}]}]}]}]}]}]");
  std::string locOutput;
  // The redirection puts the script's error output into locOutput too, so a failed run shows its
  // reason in the test message.
  ASSERT_TRUE(SycoRunPython("../../framework/kcommon2/velm/zek_reader.py",
                            "write '" + locDir.File("good.zek") + "' '" + locDir.File("effects.json") + "' 2>&1",
                            &locOutput))
    << locOutput;
  const std::string locGood = ZavReadFile(locDir.File("good.zek"));
  // The damage below writes bytes 24 to 27 and cuts at 16, so the document must be longer than
  // that for the patches to stay inside the string.
  ASSERT_GT(locGood.size(), 40u);

  // The list's member count sits after the header (8 + 4 + 4 bytes) and the
  // list's two hashes.
  std::string locHugeCount = locGood;
  const int32_t locHuge = 0x7FFFFFFF;
  memcpy(&locHugeCount[24], &locHuge, 4);
  std::string locNegativeCount = locGood;
  const int32_t locNegative = -5;
  memcpy(&locNegativeCount[24], &locNegative, 4);
  std::string locBadVersion = locGood;
  locBadVersion[3] = '9';
  // The bytes are kept in a std::string because the document is binary: a plain C string would end
  // at its first zero byte.
  struct Case
  {
    const char* myName;
    std::string myBytes;
  };
  const Case locCases[] = {
    {"empty", ""},
    {"header only", locGood.substr(0, 16)},
    {"cut in the middle", locGood.substr(0, locGood.size() / 2)},
    {"one byte short", locGood.substr(0, locGood.size() - 1)},
    {"a list count beyond the file", locHugeCount},
    {"a negative list count", locNegativeCount},
    {"another version", locBadVersion},
    {"not a document", std::string(200, '\x5A')},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    sycotest::WriteFile(locDir.File("bad.zek"), c.myBytes);
    // A new capture for each case, so the count of exactly one message below belongs to this load
    // alone.
    ZavDebugCapture locCapture;
    EXPECT_FALSE(myMap->LoadHitEffectFiles(locDir.File("spawn.tga").c_str(), locDir.File("bad.zek").c_str()));
    EXPECT_EQ(1, locCapture.CountErrors("REZUVID: Couldn't read the hit effects file"));
    // Even a document short by a single byte leaves no effects behind, so what was read before the
    // error is not kept.
    EXPECT_EQ(0, myMap->GetNumHitEffects());
  }
  {
    ZavDebugCapture locCapture;
    // A missing file gives the same message as a damaged one. The inner block ends this capture
    // before the next one starts.
    EXPECT_FALSE(myMap->LoadHitEffectFiles(locDir.File("spawn.tga").c_str(), locDir.File("none.zek").c_str()));
    EXPECT_EQ(1, locCapture.CountErrors("REZUVID: Couldn't read the hit effects file"));
  }

  // The map refused nothing it keeps: the whole document loads after them.
  ZavDebugCapture locCapture;
  ASSERT_TRUE(myMap->LoadHitEffectFiles(locDir.File("spawn.tga").c_str(), locDir.File("good.zek").c_str()));
  EXPECT_EQ(0, locCapture.CountErrors(""));
  // This is the tenth load on the same map, after eight damaged files and a missing one. A count
  // of 1 shows that none of them left an effect.
  ASSERT_EQ(1, myMap->GetNumHitEffects());
  EXPECT_EQ(1, myMap->GetNumMaterials());
  // (c, r) = (5, 6): t = 11 mod 11 = 0, the smallest radius; (6, 6): 0.1.
  SYCO_GroundEffect e{KC_Vector3f(15.0f, 0.0f, 18.0f), 0, -1, 0.0f, 0.0f};
  EXPECT_EQ(1, myMap->GetHitEffectKind(e));
  ASSERT_TRUE(myMap->GetHitEffect(e));
  EXPECT_EQ(0, e.myBrushIndex);
  EXPECT_FLOAT_EQ(4.0f, e.myRadius);
  EXPECT_FLOAT_EQ(6.0f, e.myOuterRadius);
  SYCO_GroundEffect f{KC_Vector3f(18.0f, 0.0f, 18.0f), 0, -1, 0.0f, 0.0f};
  ASSERT_TRUE(myMap->GetHitEffect(f));
  // The sum 12 gives t = (12 mod 11) / 10 = 0.1 and a radius of 4.4, the same rule as for the
  // effect built by hand in AddHitEffect.
  EXPECT_NEAR(4.4f, f.myRadius, 1e-5f);
}
