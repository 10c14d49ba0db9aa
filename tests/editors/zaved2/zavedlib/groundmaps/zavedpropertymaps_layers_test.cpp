// The layer walks of the detail masks, the auto-prop maps and the grass maps:
// which layer lands in which byte, what covers what, and the maps' sizes.
#include "zavedpropertymapsmaker.h"

#include "groundmaps_fixture.h"

namespace
{
  // One layer of the map text. The name does double duty: it is the member name in the document
  // and the stem of the mask file, so "myTop" uses masks/myTop.tga.
  struct LayerSpec
  {
    const char* myName;
    int myDetailId;
    float myIntensity;
    int myMask;
    // Pasted verbatim inside mySurface, so each entry brings its own tabs and line end; an empty
    // string adds nothing.
    const char* myExtra;  // more surface members
  };

  // std::to_string prints a float with six decimals, so an intensity of 2 is written as 2.000000.
  // aRoot must end with a slash, as "masks/" is put straight after it.
  std::string Layer(const std::string& aRoot, const LayerSpec& aLayer)
  {
    return std::string("\t\t") + aLayer.myName + "\n\t\t{\n\t\t\tmyEnabledFlag TRUE\n\t\t\tmyGeneratedMask " + aRoot +
           "masks/" + aLayer.myName + ".tga\n\t\t\tmySurface\n\t\t\t{\n\t\t\t\tmyDetailTextureID " +
           std::to_string(aLayer.myDetailId) + "\n\t\t\t\tmyDetailTextureIntensity " +
           std::to_string(aLayer.myIntensity) + "\n" + aLayer.myExtra + "\t\t\t}\n\t\t}\n";
  }

  // The bottom layer is written first because later members of myLayers lie on top. The specs must
  // be named myBottom and myTop, since the mask files are written under those fixed names. When
  // the map does not start, no mask is written.
  bool StartTwoLayers(GroundMapsFixture& f, const LayerSpec& aBottom, const LayerSpec& aTop,
                      const std::string& aMapData = "")
  {
    const std::string r = f.myDriver.myFixture.myDir.Path() + "/";
    if (!f.Start("\tmyLayers\n\t{\n" + Layer(r, aBottom) + Layer(r, aTop) + "\t}\n", aMapData))
      return false;
    f.Filled("masks/myBottom.tga", 8, 64, (unsigned char)aBottom.myMask);
    f.Filled("masks/myTop.tga", 8, 64, (unsigned char)aTop.myMask);
    return true;
  }
}

TEST(PropertyMapLayers, DetailMasksTakeEachLayerIntoItsByte)
{
  struct Row
  {
    const char* myCase;
    LayerSpec myTop, myBottom;
    // Index 5, byte 3 of mask 2, is the weight of no texture. Byte 0 of mask 2 is not compared.
    int myHighend[10];  // mask 1 bytes 0-2, mask 2 bytes 1-3, mask 3 bytes 0-3
    int myLowend[5];    // mask A bytes 0-3, mask B
  };
  // In the first row 200 * 2 = 400 clamps to 255, so no coverage is left and the bottom layer's
  // texture 0 gets nothing. Texture 1 sits at high-end index 1 but at low-end index 2: the two
  // sets order their bytes differently. In the last row the top layer fills only the high end, so
  // the bottom layer's texture 3 shows at low-end index 0.
  const Row locRows[] = {
    {"intensity 2 of 200 clamps to 255 and hides the layer below",
     {"myTop", 1, 2.0f, 200, ""}, {"myBottom", 0, 1.0f, 255, ""},
     {0, 255, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 255, 0, 0}},
    {"a high-end-only texture changes no low-end coverage",
     {"myTop", 6, 1.0f, 255, ""}, {"myBottom", 0, 1.0f, 255, ""},
     {0, 0, 0, 0, 0, 0, 0, 255, 0, 0}, {0, 255, 0, 0, 0}},
    {"no detail texture still covers",
     {"myTop", -1, 1.0f, 255, ""}, {"myBottom", 4, 1.0f, 255, ""},
     {0, 0, 0, 0, 0, 255, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {"a layer kept out of the low end",
     {"myTop", 2, 1.0f, 255, "\t\t\t\tmyDetailTextureEnabledInLowendFlag FALSE\n"}, {"myBottom", 3, 1.0f, 255, ""},
     {0, 0, 255, 0, 0, 0, 0, 0, 0, 0}, {255, 0, 0, 0, 0}},
  };
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myCase);
    GroundMapsFixture f;
    // Bottom goes first here, though the row lists the top layer first.
    ASSERT_TRUE(StartTwoLayers(f, r.myBottom, r.myTop));
    KC_Image *m1 = nullptr, *m2 = nullptr, *m3 = nullptr, *a = nullptr, *b = nullptr;
    ASSERT_TRUE(ZavedPropertyMapsMaker::MakeHighendDetailMasks(&m1, &m2, &m3, ZavedPropertyMapsMaker::WHOLE_MAP, 64, 64));
    ASSERT_TRUE(ZavedPropertyMapsMaker::MakeDetailMasks(&a, &b, &ZavedPropertyMapsMaker::WHOLE_MAP, 64, 64));
    // The makers hand over new images through the out pointers. These holders own them from here
    // on, and the raw pointers stay usable until the end of the loop body.
    GroundImage o1(m1), o2(m2), o3(m3), oa(a), ob(b);
    const unsigned char* p1 = m1->GetPixel(10, 20);
    const unsigned char* p2 = m2->GetPixel(10, 20);
    const unsigned char* p3 = m3->GetPixel(10, 20);
    const int locHigh[10] = {p1[0], p1[1], p1[2], p2[1], p2[2], p2[3], p3[0], p3[1], p3[2], p3[3]};
    for (int k = 0; k < 10; ++k)
      EXPECT_EQ(locHigh[k], r.myHighend[k]) << "high-end byte " << k;
    const unsigned char* pa = a->GetPixel(10, 20);
    const int locLow[5] = {pa[0], pa[1], pa[2], pa[3], b->GetPixelByte(10, 20)};
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(locLow[k], r.myLowend[k]) << "low-end byte " << k;
  }
}

TEST(PropertyMapLayers, AnEmptyMapLeavesAllHighEndWeightToNoTexture)
{
  GroundMapsFixture f;
  // Both layers of the fixture's class switched off: nothing takes part.
  ASSERT_TRUE(f.Start("\tmyLayers\n\t{\n\t\tmyBottom\n\t\t{\n\t\t\tmyEnabledFlag FALSE\n\t\t}\n"
                      "\t\tmyTop\n\t\t{\n\t\t\tmyEnabledFlag FALSE\n\t\t}\n\t}\n",
                      ""));
  KC_Image *m1 = nullptr, *m2 = nullptr, *m3 = nullptr;
  // Splits run from 0 to 8 and top is the larger bound, so {0, 8, 4, 4} is a quarter of the map.
  // The size of the result is chosen separately by the last two arguments.
  ASSERT_TRUE(ZavedPropertyMapsMaker::MakeHighendDetailMasks(&m1, &m2, &m3, SplitRect{0, 8, 4, 4}, 32, 32));
  GroundImage o1(m1), o2(m2), o3(m3);
  for (unsigned n = 0; n < 32 * 32; ++n)
  {
    ASSERT_EQ(m2->GetData()[4 * n + 3], 255) << n;
    // The data is walked as raw bytes, with 3 per texel in mask 1 and 4 in masks 2 and 3. Bytes
    // cannot be negative, so a sum of 0 proves that each of the four is 0.
    ASSERT_EQ(m2->GetData()[4 * n + 1] + m2->GetData()[4 * n + 2] + m1->GetData()[3 * n] + m3->GetData()[4 * n], 0);
  }
}

TEST(PropertyMapLayers, AutoPropMapsFollowTheNamedTypes)
{
  GroundMapsFixture f;
  const LayerSpec locBottom = {"myBottom", -1, 1.0f, 255, "\t\t\t\tmyAutopropName myBushes\n"};
  const LayerSpec locTop = {"myTop", -1, 1.0f, 255,
                            "\t\t\t\tmyAutopropName myStones\n\t\t\t\tmyAutopropIntensity 0.5\n"};
  // The map data adds only myBushes. myStones comes from the class and stands first, so index 0 is
  // the stones and index 1 the bushes.
  ASSERT_TRUE(StartTwoLayers(f, locBottom, locTop,
                             "\tmyAutoPropTypeList\n\t{\n\t\tmyBushes\n\t\t{\n\t\t\tmyWeightMap masks/bushes.tga\n"
                             "\t\t}\n\t}\n"));
  KC_GrowingArray<KC_Image*> locMaps(0, 1, false);
  ASSERT_TRUE(ZavedPropertyMapsMaker::MakeAutoPropMaps(ZavedPropertyMapsMaker::WHOLE_MAP, &locMaps, 64, 64));
  ASSERT_EQ(locMaps.Count(), 2);
  ASSERT_TRUE(locMaps[0] && locMaps[1]);
  // 0.5 of 255 adds trunc(127), leaving coverage 1 - 127/255 for the bushes.
  EXPECT_EQ(locMaps[0]->GetPixelByte(5, 5), 127);
  // 255 - 127 = 128: with both masks full, the two maps add up to 255.
  EXPECT_EQ(locMaps[1]->GetPixelByte(5, 5), 128);
  // The array holds plain pointers, so the images are deleted one by one before it is emptied and
  // used again.
  for (int i = 0; i < locMaps.Count(); ++i)
    delete locMaps[i];
  locMaps.RemoveAll();

  // A type no layer names stays null, and an update drops its stored map.
  f.Filled("masks/bushes.tga", 8, 513, 9);
  VelmType* locName = f.myWorld.myMetadata->FindMember("myLayers")->FindMember("myBottom")
                        ->FindMember("mySurface")->FindMember("myAutopropName");
  ASSERT_TRUE(locName->Assign(""));
  // A single split, which lands at texels 0 to 63 on both axes. So (0, 0) is freshly made, and
  // (64, 64) is the first texel beyond the corner on the diagonal.
  const SplitRect locCorner = {7, 8, 8, 7};
  ASSERT_TRUE(ZavedPropertyMapsMaker::UpdateAutoPropMaps(&locMaps, &locCorner));
  ASSERT_EQ(locMaps.Count(), 2);
  ASSERT_TRUE(locMaps[0]);
  EXPECT_EQ(locMaps[0]->GetWidth(), 513u);
  EXPECT_EQ(locMaps[0]->GetPixelByte(0, 0), 127);
  EXPECT_EQ(locMaps[0]->GetPixelByte(64, 64), 0);
  EXPECT_EQ(locMaps[1], nullptr);
  delete locMaps[0];
  locMaps.RemoveAll();

  // A layer naming a type the map lacks fails and leaves nothing behind.
  ASSERT_TRUE(locName->Assign("myTrees"));
  EXPECT_FALSE(ZavedPropertyMapsMaker::MakeAutoPropMaps(ZavedPropertyMapsMaker::WHOLE_MAP, &locMaps, 64, 64));
  // The top layer still names a valid type, yet not even its map is handed out.
  EXPECT_EQ(locMaps.Count(), 0);
}

TEST(PropertyMapLayers, GrassLayersCarryTheTypeWeightsAtTheirOwnResolution)
{
  GroundMapsFixture f;
  const LayerSpec locBottom = {"myBottom", -1, 1.0f, 0, ""};
  const LayerSpec locTop = {"myTop", -1, 1.0f, 255, "\t\t\t\tmyKorGrassType myMeadow\n"};
  ASSERT_TRUE(StartTwoLayers(f, locBottom, locTop,
                             "\tmyGrassData\n\t{\n\t\tmyTypes\n\t\t{\n\t\t\tmyMeadow\n\t\t\t{\n\t\t\t\tmyLayers\n"
                             "\t\t\t\t{\n\t\t\t\t\tmyTall\n\t\t\t\t\t{\n\t\t\t\t\t\tmyWeightmapRes 512\n"
                             "\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n"));
  KC_GrowingArray<GrassTypeMaps> locMaps(0, 1, true);
  ASSERT_TRUE(ZavedPropertyMapsMaker::MakeGrassMaps(ZavedPropertyMapsMaker::WHOLE_MAP, &locMaps, 1.0f, 1.0f));
  ASSERT_EQ(locMaps.Count(), 1);
  const GrassTypeMaps& locType = locMaps[0];
  EXPECT_EQ(locType.myGrassTypeName, "myMeadow");
  ASSERT_TRUE(locType.myTypeMap);
  // The type map has the finer of its two layers' resolutions, 512 against 256.
  EXPECT_EQ(locType.myTypeMap->GetWidth(), 512u);
  // The map text names only myTall; the other entry, myShort, comes from the class and stands
  // first.
  ASSERT_EQ(locType.myLayerMaps.Count(), 2);
  struct Row
  {
    int myLayer, myRes;
    float myScale;
  };
  // The scale is the type map's width over the layer's: 512 / 256 = 2 and 512 / 512 = 1.
  const Row locRows[] = {{0, 256, 2.0f}, {1, 512, 1.0f}};  // myShort keeps the class's 256
  for (const Row& r : locRows)
  {
    const GrassLayerMap& l = locType.myLayerMaps[r.myLayer];
    EXPECT_EQ(l.myWeightmapRes, r.myRes);
    EXPECT_EQ(l.myScaleX, r.myScale);
    ASSERT_TRUE(l.myWeightMapImage);
    EXPECT_EQ(l.myWeightMapImage->GetWidth(), (unsigned)r.myRes);
    EXPECT_EQ(l.myWeightMapImage->GetPixelByte(100, 100), 255);
  }
  ZavedPropertyMapsMaker::ReleaseGrassMaps(&locMaps);
  // Releasing nulls the image pointers but keeps the array entries, so they can still be indexed.
  EXPECT_EQ(locMaps[0].myTypeMap, nullptr);
  EXPECT_EQ(locMaps[0].myLayerMaps[0].myWeightMapImage, nullptr);
}

TEST(PropertyMapLayers, UpdatesStoreTheGeneratedMasksAndMergeTheOverrides)
{
  GroundMapsFixture f;
  ASSERT_TRUE(f.Start("\tmyLayers\n\t{\n\t\tmyBottom\n\t\t{\n\t\t\tmyEnabledFlag FALSE\n\t\t}\n"
                      "\t\tmyTop\n\t\t{\n\t\t\tmyEnabledFlag FALSE\n\t\t}\n\t}\n"
                      "\tmyOverrideHighendDetailMask1 masks/override1.tga\n",
                      ""));
  // An override of 255 for detail texture 0 (file byte 0 of mask 1) in one corner.
  GroundImage locOverride(KC_Image::CreateImage(24, 1024, 1024));
  locOverride->Fill(0);
  locOverride->GetPixel(3, 3)[0] = 255;
  ASSERT_TRUE(locOverride->Save(f.Path("masks/override1.tga").c_str()));
  KC_Image *m1 = nullptr, *m2 = nullptr, *m3 = nullptr;
  ASSERT_TRUE(ZavedPropertyMapsMaker::UpdateHighendDetailMasks(&m1, &m2, &m3, &ZavedPropertyMapsMaker::WHOLE_MAP));
  GroundImage o1(m1), o2(m2), o3(m3);
  ASSERT_EQ(m1->GetBitDepth(), 24u);
  ASSERT_EQ(m2->GetWidth(), 1024u);
  EXPECT_EQ(m2->GetPixel(9, 9)[3], 255) << "no layer: all weight to no texture";
  EXPECT_EQ(m1->GetPixel(3, 3)[0], 255) << "the override wins where it is full";
  // The full override takes all the weight, so the generated 255 of no texture falls to 0 here. An
  // override of mask 1 therefore has to change mask 2 as well.
  EXPECT_EQ(m2->GetPixel(3, 3)[3], 0);
  EXPECT_EQ(std::string(f.myWorld.myMetadata->FindMember("myNonOverriddenHighendDetailMask1")->GetValue()),
            "temp/content/DetailMap1_highend_non_overidden.tga");
  // Read back from disk, since the returned m1 already has the override merged in.
  GroundImage locStored(KC_Image::Load(f.Path("temp/content/DetailMap1_highend_non_overidden.tga").c_str()));
  ASSERT_TRUE(locStored);
  EXPECT_EQ(locStored->GetPixel(3, 3)[0], 0) << "the stored generated mask has no override";

  KC_Image *a = nullptr, *b = nullptr;
  const SplitRect locCorner = {7, 8, 8, 7};
  ASSERT_TRUE(ZavedPropertyMapsMaker::UpdateDetailMasks(&a, &b, &locCorner));
  GroundImage oa(a), ob(b);
  EXPECT_EQ(a->GetWidth(), 513u);
  EXPECT_EQ(b->GetBitDepth(), 8u);
  EXPECT_EQ(std::string(f.myWorld.myMetadata->FindMember("myNonOverriddenDetailMask2")->GetValue()),
            "temp/content/DetailMap2_non_overidden.tga");
}
