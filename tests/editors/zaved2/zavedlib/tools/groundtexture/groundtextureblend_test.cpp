// The blend rules pixel by pixel, the layer records they read, the border
// fade, and tile compression with kept cut-out alpha.
#include "groundtexture_fixture.h"
#include "groundtexturelayers.h"
#include "guidispatcher.h"
#include "kc_ddsloader.h"
#include "kf_file.h"
#include "kt_supervisor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
  typedef std::unique_ptr<KC_Image> Image;

  Image Filled(int aDepth, unsigned w, unsigned h, const std::vector<unsigned char>& aPixel)
  {
    Image i(KC_Image::CreateImage(aDepth, w, h));
    for (unsigned n = 0; n < w * h; ++n)
      memcpy(i->GetData() + n * aPixel.size(), aPixel.data(), aPixel.size());
    return i;
  }

  GroundBlendLayer Plain(const KC_Image& aMask, const KC_Image& aTexture, int r, int g, int b)
  {
    return GroundBlendLayer{&aMask, &aTexture, true, {r, g, b}, 0, 0, 1, 1, 0, 0, 1, 1};
  }
}

TEST(GroundTextureBlend, FrontToBackCoverageAlphaAndBands)
{
  Image locImage = Filled(24, 40, 70, {0, 0, 0});
  Image locCoverage = Filled(8, 40, 70, {255});
  Image locFull = Filled(8, 40, 70, {255});
  Image locTexture = Filled(24, 5, 3, {10, 100, 250});
  // Full mask: exactly the offset texel (255 * t * 255 / 65025 = t), clamped.
  GroundBlend::BlendOnJobs(Plain(*locFull, *locTexture, -20, 3, 9), *locImage, *locCoverage, nullptr);
  EXPECT_EQ(std::vector<unsigned char>(locImage->GetPixel(39, 69), locImage->GetPixel(39, 69) + 3),
            (std::vector<unsigned char>{0, 103, 255}));
  EXPECT_EQ(locCoverage->GetPixelByte(0, 0), 0);
  // No coverage left: a layer below adds nothing.
  Image locOther = Filled(24, 5, 3, {200, 200, 200});
  GroundBlend::BlendOnJobs(Plain(*locFull, *locOther, 0, 0, 0), *locImage, *locCoverage, nullptr);
  EXPECT_EQ(locImage->GetPixel(7, 7)[1], 103);

  // Half mask over a 32-bit texture of alpha 128: w = 128 * 128 / 255 = 64,
  // c = 64 * t * 255 / 65025, k = 191; the band split on workers matches
  // the single pass.
  Image locHalf = Filled(8, 40, 70, {128});
  Image locAlpha = Filled(32, 4, 4, {128, 200, 40, 0});
  Image a = Filled(24, 40, 70, {0, 0, 0}), ka = Filled(8, 40, 70, {255});
  Image b = Filled(24, 40, 70, {0, 0, 0}), kb = Filled(8, 40, 70, {255});
  KT_Supervisor locWorkers("blend test", 3);
  GroundBlend::BlendOnJobs(Plain(*locHalf, *locAlpha, 0, 0, 0), *a, *ka, &locWorkers);
  GroundBlend::BlendRows(Plain(*locHalf, *locAlpha, 0, 0, 0), *b, *kb, 0, 70);
  EXPECT_EQ(a->GetPixel(5, 65)[0], 64 * 200 * 255 / 65025);
  EXPECT_EQ(a->GetPixel(5, 65)[1], 64 * 40 * 255 / 65025);
  EXPECT_EQ(ka->GetPixelByte(5, 65), 191);
  EXPECT_EQ(memcmp(a->GetData(), b->GetData(), (size_t)a->GetDataSize()), 0);
  EXPECT_EQ(memcmp(ka->GetData(), kb->GetData(), (size_t)ka->GetDataSize()), 0);
}

// The row loop against an independent numpy model of the blend rules
// (groundblend_model.py beside this file): 24- and 32-bit textures, tiled
// and drawn pixel for pixel, fractional mask and texture steps, a start
// image that is not black and a coverage with zeros; every byte of the
// image and of the coverage must match.
TEST(GroundTextureBlend, RowLoopMatchesAnIndependentModel)
{
  struct Case
  {
    int myDepth;
    bool myTiledFlag;
    float myMaskStep, myTexX, myTexStep;
    float myMaskX = -1.2f;
  };
  // The last two start inside the mask: the rows read a middle run of its
  // columns (8 blend pixels a mask pixel, as a play-area split does), or
  // a run up to its last column.
  const Case locCases[] = {
      {24, true, 0.37f, 0.0f, 1.0f}, {24, true, 0.61f, 3.3f, 0.71f}, {32, true, 0.29f, 1.5f, 1.37f},
      {24, false, 0.53f, 0.0f, 1.0f}, {32, false, 0.41f, 0.0f, 1.0f},
      {24, true, 0.125f, 0.0f, 1.0f, 5.3f}, {32, true, 0.37f, 2.0f, 0.5f, 7.75f},
  };
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  const std::string locModel =
    locSource ? std::string(locSource) + "/editors/zaved2/zavedlib/tools/groundtexture/groundblend_model.py"
              : (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "groundblend_model.py").string();
  auto Write = [](const std::string& aPath, const KC_Image& anImage)
  {
    std::ofstream locOut(aPath, std::ios::binary);
    locOut.write(reinterpret_cast<const char*>(anImage.GetData()), anImage.GetDataSize());
    locOut.close();
    return bool(locOut);
  };
  for (const Case& c : locCases)
  {
    const std::string locName =
      std::to_string(c.myDepth) + (c.myTiledFlag ? " tiled " : " ") + std::to_string(c.myMaskStep) + " from " +
      std::to_string(c.myMaskX);
    const unsigned W = 61, H = 47, n = unsigned(c.myDepth / 8);
    Image locMask(KC_Image::CreateImage(8, 23, 19));
    for (int i = 0; i < locMask->GetDataSize(); ++i)
      locMask->GetData()[i] = (unsigned char)((i * 37 + (i / 23) * 11) % 256);
    const unsigned locTexW = c.myTiledFlag ? 13 : W, locTexH = c.myTiledFlag ? 11 : H;
    Image locTexture(KC_Image::CreateImage(c.myDepth, locTexW, locTexH));
    for (int i = 0; i < locTexture->GetDataSize(); ++i)
      locTexture->GetData()[i] = (unsigned char)((i * 29 + i / int(n * locTexW) * 7) % 256);
    Image locImage = Filled(24, W, H, {7, 0, 250});
    Image locCoverage(KC_Image::CreateImage(8, W, H));
    for (int i = 0; i < locCoverage->GetDataSize(); ++i)
      locCoverage->GetData()[i] = (unsigned char)(i % 5 == 0 ? 0 : 255 - i % 7);
    const GroundBlendLayer locLayer{locMask.get(), locTexture.get(), c.myTiledFlag, {-40, 12, 30},
                                    c.myMaskX, 0.4f, c.myMaskStep, c.myMaskStep * 0.8f,
                                    c.myTexX, 0.25f, c.myTexStep, c.myTexStep * 0.9f};

    // The model reads the same inputs and the layer's numbers, printed so
    // that each float comes back exactly.
    ZavTempDir locDir;
    ASSERT_TRUE(Write(locDir.File("mask.raw"), *locMask) && Write(locDir.File("texture.raw"), *locTexture) &&
                Write(locDir.File("image.raw"), *locImage) && Write(locDir.File("coverage.raw"), *locCoverage));
    std::string locArguments = " '" + locDir.Path() + "' " + std::to_string(c.myDepth) + (c.myTiledFlag ? " 1" : " 0");
    for (float v : {locLayer.myMaskX, locLayer.myMaskY, locLayer.myMaskStepX, locLayer.myMaskStepY, locLayer.myTexX,
                    locLayer.myTexY, locLayer.myTexStepX, locLayer.myTexStepY})
    {
      char locText[32];
      snprintf(locText, sizeof(locText), " %.9g", double(v));
      locArguments += locText;
    }
    for (int v : {locLayer.myOffset[0], locLayer.myOffset[1], locLayer.myOffset[2], int(W), int(H), 23, 19,
                  int(locTexW), int(locTexH)})
      locArguments += " " + std::to_string(v);
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + locModel + "'" + locArguments + " 2>&1", &locStatus);
    ASSERT_EQ(locStatus, 0) << locOut;
    const std::string locExpected = ZavReadFile(locDir.File("expected.raw"));
    ASSERT_EQ(locExpected.size(), size_t(locImage->GetDataSize() + locCoverage->GetDataSize())) << locName;

    GroundBlend::BlendRows(locLayer, *locImage, *locCoverage, 0, int(H));
    const std::string locActual =
      std::string(reinterpret_cast<const char*>(locImage->GetData()), size_t(locImage->GetDataSize())) +
      std::string(reinterpret_cast<const char*>(locCoverage->GetData()), size_t(locCoverage->GetDataSize()));
    int locDifferent = 0;
    size_t locFirst = 0;
    for (size_t k = locActual.size(); k-- > 0;)
      if (locActual[k] != locExpected[k])
      {
        ++locDifferent;
        locFirst = k;
      }
    const size_t locImageBytes = size_t(locImage->GetDataSize());
    EXPECT_EQ(locDifferent, 0) << locName << ": first at byte " << locFirst
                               << (locFirst < locImageBytes ? " of the image" : " of the coverage") << ", "
                               << int((unsigned char)locActual[locFirst]) << " instead of "
                               << int((unsigned char)locExpected[locFirst]);
    // The layer does paint: a model and a loop that both left the image
    // alone would agree without testing anything.
    EXPECT_NE(locActual.substr(0, locImageBytes),
              std::string(reinterpret_cast<const char*>(Filled(24, W, H, {7, 0, 250})->GetData()), locImageBytes))
      << locName;
  }
}

TEST(GroundTextureBlend, LayerRecordsOffsetsDirectionsAndTheSurroundRule)
{
  struct Row
  {
    const char* mySurface;
    int myOffset[3];
    int myDirection;
  };
  const Row locRows[] = {
    {"\t\t\t\tmyBrightnessModifier 0.5\n\t\t\t\tmyTextureColorTint\n\t\t\t\t{\n\t\t\t\t\tmyR 200\n\t\t\t\t}\n",
     {255, 127, 127}, -999},
    {"\t\t\t\tmyBrightnessModifier -2\n\t\t\t\tmyDontUseSideSplattingFlag FALSE\n\t\t\t\tmySideSplattingDir 45\n",
     {-255, -255, -255}, 45},
    {"\t\t\t\tmyDontUseSideSplattingFlag yes\n\t\t\t\tmySideSplattingDir 45\n", {0, 0, 0}, -999},
  };
  for (const Row& r : locRows)
  {
    GroundTextureFixture f;
    ASSERT_TRUE(f.Start(f.Layer("myBottom", "src/t.tga", "src/m.tga", r.mySurface)));
    int o[3];
    GroundTextureLayers::GetColorOffset(f.Member("myMetadata", "myLayers.myBottom"), o);
    EXPECT_TRUE(o[0] == r.myOffset[0] && o[1] == r.myOffset[1] && o[2] == r.myOffset[2])
      << o[0] << " " << o[1] << " " << o[2];
    EXPECT_EQ(GroundTextureLayers::GetSideSplattingDir(0), r.myDirection);
  }

  // The surround rule over black: a mask of 128 gives 128 * t / 255.
  GroundTextureFixture f;
  ASSERT_TRUE(f.Start(f.Layer("myBottom", "src/t.tga", "src/m.tga", "", "\t\t\tmyEnabledInSurroundFlag TRUE\n")));
  ASSERT_TRUE(Filled(24, 8, 8, {200, 100, 7})->Save(f.Path("src/t.tga").c_str()));
  ASSERT_TRUE(Filled(8, 64, 64, {128})->Save(f.Path("src/m.tga").c_str()));
  f.Member("myMetadata", "myLayers.myBottom.myGeneratedSurroundMask")->Assign(f.Path("src/m.tga").c_str());
  GroundTextureGenerationOperations o;
  Image locSurround(f.myTool->Blend(SplitRect{0, 8, 8, 0}, false, o, 1024));
  ASSERT_NE(locSurround, nullptr);
  EXPECT_EQ(locSurround->GetWidth(), 192u);
  EXPECT_EQ(locSurround->GetPixel(100, 50)[0], 128 * 200 / 255);
  EXPECT_EQ(locSurround->GetPixel(100, 50)[2], 128 * 7 / 255);
}

TEST(GroundTextureBlend, OversizedTiledTexturesAreLeftOutAndBrokenMasksFail)
{
  struct Row
  {
    unsigned myWidth;
    bool myUsed;
    const char* myScale;
  };
  for (const Row& r : {Row{8193, false, "16"}, Row{8192, true, "16"}, Row{8, false, "0"}})
  {
    GroundTextureFixture f;
    ASSERT_TRUE(f.Start(f.Layer("myBottom", "src/t.tga", "src/m.tga",
                                std::string("\t\t\t\tmyTextureXScaleFactor ") + r.myScale + "\n")));
    ASSERT_TRUE(Filled(24, r.myWidth, 2, {90, 90, 90})->Save(f.Path("src/t.tga").c_str()));
    ASSERT_TRUE(Filled(8, 64, 64, {255})->Save(f.Path("src/m.tga").c_str()));
    GroundTextureGenerationOperations o;
    Image locBlend(f.myTool->BlendNew(SplitRect{0, 1, 1, 0}, true, o, 1024));
    ASSERT_NE(locBlend, nullptr);
    EXPECT_EQ(locBlend->GetPixel(3, 3)[0], r.myUsed ? 90 : 0) << r.myWidth;
    EXPECT_EQ(f.myDriver.myEvents.Count(ZE_SHOW_MESSAGE_BOX), r.myWidth > 8192 ? 1 : 0);
    if (r.myWidth > 8192)
    {
      EXPECT_NE(std::string(ZavedFacade::GetInstance()->GetDispatcher()->GetMessageBoxText()).find(
                  "Image is to big to use as tiled texture"),
                std::string::npos);
    }
  }
  // A mask that does not load fails the blend with its error.
  GroundTextureFixture f;
  ASSERT_TRUE(f.Start(f.Layer("myBottom", "src/t.tga", "src/none.tga")));
  ASSERT_TRUE(Filled(24, 8, 8, {90, 90, 90})->Save(f.Path("src/t.tga").c_str()));
  GroundTextureGenerationOperations o;
  EXPECT_EQ(Image(f.myTool->BlendNew(SplitRect{0, 1, 1, 0}, true, o, 1024)), nullptr);
  EXPECT_TRUE(f.myDriver.HasProblem(48, 84));
}

TEST(GroundTextureMaps, BorderFadeBandsCornersAndFractions)
{
  auto Faded = [](float aFraction)
  {
    Image i = Filled(8, 32, 32, {200});
    GroundTextureGenerationTool::FadeImageBorders(*i, aFraction, 10);
    return i;
  };
  Image locHalf = Faded(0.5f), locMore = Faded(0.6f), locNone = Faded(-0.1f), locQuarter = Faded(0.25f);
  EXPECT_EQ(memcmp(locHalf->GetData(), locMore->GetData(), 1024), 0);
  EXPECT_EQ(std::string((const char*)locNone->GetData(), 1024), std::string(1024, (char)200));
  // bx = by = 8: the outer column is the colour, the band climbs by s.
  EXPECT_EQ(locQuarter->GetPixelByte(0, 10), 10);
  EXPECT_EQ(locQuarter->GetPixelByte(4, 10), (int)(10 * 0.5f) + (int)(200 * 0.5f));
  EXPECT_EQ(locQuarter->GetPixelByte(31, 10), 10);
  EXPECT_EQ(locQuarter->GetPixelByte(16, 0), 10);
  EXPECT_EQ(locQuarter->GetPixelByte(16, 10), 200);
  // Corner pixel nearest the centre keeps its value; the far corner is c.
  EXPECT_EQ(locQuarter->GetPixelByte(7, 7), 200);
  EXPECT_EQ(locQuarter->GetPixelByte(0, 0), 10);
}

TEST(GroundTextureTiles, CompressionIsInProcessAndKeepsPaintedAlpha)
{
  GroundTextureFixture f;
  ASSERT_TRUE(f.Start(f.Layer("myBottom", "src/t.tga", "src/m.tga")));
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  // The hardware compressor's profile maps to the encoder's DXT1: no outside
  // program runs (none exists here), and the file is a DXT1 texture.
  locFacade->SetOption("myCheckCompressToDDSAccelerationFlag", true);
  Image locTile = Filled(24, 16, 16, {40, 80, 120});
  ASSERT_TRUE(locTile->Save(f.Path("src/tile.tga").c_str()));
  ASSERT_TRUE(GroundTextureGenerationTool::DDS_Save(*locTile, f.Temp("a.dds").c_str(), "groundtextures", false));
  EXPECT_EQ(ZavReadFile(f.Temp("a.dds")).substr(84, 4), "DXT1");

  // A previously built tile carrying cut-out alpha lends it to the new one;
  // a fully opaque one does not.
  const std::string locMapDir = f.myRoot + "maps/" + locFacade->GetMapName().GetString();
  Image locOld = Filled(32, 16, 16, {255, 1, 2, 3});
  ASSERT_TRUE(locOld->Save((locMapDir + "/ProcTex7.dds").c_str()));
  EXPECT_EQ(Image(GroundTextureGenerationTool::KeepTileAlpha(*locTile, f.Temp("ProcTex7.dds").c_str())), nullptr);
  locOld->GetPixel(3, 3)[0] = 0;
  ASSERT_TRUE(locOld->Save((locMapDir + "/ProcTex7.tga").c_str()));
  ASSERT_TRUE(GroundTextureGenerationTool::DDS_Convert((locMapDir + "/ProcTex7.tga").c_str(),
                                                       (locMapDir + "/ProcTex7.dds").c_str(), "groundtextures"));
  Image locKept(GroundTextureGenerationTool::KeepTileAlpha(*locTile, f.Temp("ProcTex7.dds").c_str()));
  ASSERT_NE(locKept, nullptr);
  EXPECT_EQ(locKept->GetPixel(3, 3)[0], 0);
  EXPECT_EQ(locKept->GetPixel(3, 3)[3], 120);

  // CompressTile: a TGA tile is compressed next to itself; a tile whose DDS
  // already exists is only repointed.
  VelmType* t0 = f.Member("myMapData", "myMapTiles.myTile0");
  ASSERT_TRUE(t0->FindMember("myTexture0")->Assign(f.Path("src/tile.tga").c_str()));
  EXPECT_TRUE(GroundTextureGenerationTool::CompressTile(t0));
  EXPECT_TRUE(std::filesystem::equivalent(f.Text("myMapData", "myMapTiles.myTile0.myTexture0"), f.Path("src/tile.dds")));
  ASSERT_TRUE(t0->FindMember("myTexture0")->Assign(f.Path("src/tile.tga").c_str()));
  EXPECT_FALSE(GroundTextureGenerationTool::CompressTile(t0));
  EXPECT_TRUE(std::filesystem::equivalent(f.Text("myMapData", "myMapTiles.myTile0.myTexture0"), f.Path("src/tile.dds")));
}

TEST(GroundTextureTiles, FullQualityLargeSplitsAreSavedAsFourMirroredSubTiles)
{
  struct Row
  {
    int myQuality;
    unsigned mySide;
    bool mySubTilesFlag;
  };
  for (const Row& r : {Row{3, 1024, false}, Row{4, 2048, true}})
  {
    GroundTextureFixture f;
    ASSERT_TRUE(f.Start(f.Layer("myBottom", "src/t.tga", "src/m.tga")));
    ZavedFacade::GetInstance()->SetOption("myCheckCompressToDDSFlag", false);
    // Quadrants red, green (top right), blue, white (bottom right).
    Image locSplit = Filled(24, r.mySide, r.mySide, {255, 0, 0});
    const unsigned h = r.mySide / 2;
    const unsigned char locColors[3][3] = {{0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    const unsigned locOrigins[3][2] = {{h, 0}, {0, h}, {h, h}};
    for (int q = 0; q < 3; ++q)
      locSplit->FillRectangle((int)locOrigins[q][0], (int)locOrigins[q][1], (int)h, (int)h, locColors[q]);
    ASSERT_TRUE(locSplit->Save(f.Temp("split.tga").c_str()));
    GroundTextureGenerationOperations o;
    o.myTextureQuality = r.myQuality;
    ASSERT_TRUE(f.myTool->SaveTextureSplits(SplitRect{2, 4, 3, 3}, f.Temp("split.tga").c_str(), true, o, 2048, true))
      << f.myErrors.myText;
    // Split (2, 3) is tile 37; mirrored, sub-tile 0 (top left) is green.
    EXPECT_EQ(f.Text("myMapData", "myMapTiles.myTile37.myIsTileWithSubTilesFlag"), r.mySubTilesFlag ? "1" : "0");
    if (!r.mySubTilesFlag)
    {
      EXPECT_EQ(f.Text("myMapData", "myMapTiles.myTile37.myTexture0"), f.RelTemp("ProcTex37.tga"));
      EXPECT_EQ(f.Text("myMapData", "myMapTiles.myTile37.myTexture3"), "<empty>");
      continue;
    }
    const unsigned char locExpected[4][3] = {{0, 255, 0}, {255, 0, 0}, {255, 255, 255}, {0, 0, 255}};
    for (int k = 0; k < 4; ++k)
    {
      const std::string n = std::to_string(k);
      EXPECT_EQ(f.Text("myMapData", ("myMapTiles.myTile37.myTexture" + n).c_str()), f.RelTemp("ProcTex37_" + n + ".tga"));
      Image locSub(KC_Image::Load(f.Temp("ProcTex37_" + n + ".tga").c_str()));
      ASSERT_NE(locSub, nullptr);
      EXPECT_EQ(locSub->GetWidth(), 1024u);
      EXPECT_EQ(memcmp(locSub->GetPixel(500, 500), locExpected[k], 3), 0) << k;
    }
  }
}
