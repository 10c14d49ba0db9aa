// The ground texture generation end to end on a flat two-layer map, checked
// by numpy over what it wrote, with the view's generation flag set while
// rectangles are made; the split selection; the landscape shader
// configuration against its golden text.
#include "groundtexture_fixture.h"
#include "groundtexturelayers.h"
#include "landscapeshader.h"
#include "sy3d_debugbatch.h"
#include "sy3d_render.h"
#include "zav_silentprogress.h"
#include "zavedfacade.h"
#include "zavedrender.h"

#include <cstring>
#include <strings.h>
#include <map>
#include <vector>

namespace
{
  // Smooth textures (BC1 keeps them close) and masks: the bottom layer is
  // covered everywhere, the top one on the left, half on a middle band, and
  // nowhere on the right.
  const char* locSources = R"(
import sys, numpy as np
from PIL import Image
root = sys.argv[1]
def texture(w, h, phase):
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    r = 128 + 90 * np.sin(x / w * 2 * np.pi + phase)
    g = 128 + 90 * np.cos(y / h * 2 * np.pi)
    b = 60 + (x + y) * 100 / (w + h)
    return np.dstack([r, g, b]).astype(np.uint8)
Image.fromarray(texture(96, 80, 0.0)).save(root + 'src/bottom.tga')
Image.fromarray(texture(112, 64, 1.5)).save(root + 'src/top.tga')
Image.fromarray(np.full((512, 512), 255, np.uint8)).save(root + 'src/bottom_mask.tga')
top = np.zeros((512, 512), np.uint8)
top[:, :200] = 255
top[:, 200:300] = 128
Image.fromarray(top).save(root + 'src/top_mask.tga')
)";

  // The whole ground as numpy blends it front to back, each tile the
  // mirrored block of its split; DDS tiles as ImageMagick decodes them.
  const char* locCheck = R"(
import sys, glob, subprocess, numpy as np
from PIL import Image
root, mapdir = sys.argv[1], sys.argv[2]
def load(p):
    return np.asarray(Image.open(p).convert('RGB')).astype(np.int64)
bt, tt = load(root + 'src/bottom.tga'), load(root + 'src/top.tga')
bm = np.asarray(Image.open(root + 'src/bottom_mask.tga')).astype(np.int64)
tm = np.asarray(Image.open(root + 'src/top_mask.tga')).astype(np.int64)
Y, X = np.mgrid[0:512, 0:512]
def texel(t, off):
    v = t[Y % t.shape[0], X % t.shape[1]] + np.array(off)
    return np.clip(v, 0, 255)
c = np.zeros((512, 512, 3), np.int64)
k = np.full((512, 512), 255, np.int64)
for m, t in ((tm, texel(tt, [25, 25, 25])), (bm, texel(bt, [20, 0, -30]))):
    w = m * (k > 0)
    c += w[..., None] * t * k[..., None] // 65025
    k = (255 - w) * k // 255
exact = c[:, :150]
want_top = texel(tt, [25, 25, 25])[:, :150]
assert (exact == want_top).all(), 'mask-255 layer is not its offset texel'
worst, worst_dds = 0, 0.0
for y in range(8):
    for x in range(8):
        t = 63 - 8 * y - x
        block = np.fliplr(c[(7 - y) * 64:(8 - y) * 64, x * 64:(x + 1) * 64])
        tga = load(glob.glob(mapdir + '/metadata/SurroundFader/ProcTex%d.tga' % t)[0])
        assert tga.shape == (64, 64, 3), (t, tga.shape)
        worst = max(worst, int(np.abs(tga - block).max()))
        png = root + 'dds%d.png' % t
        subprocess.check_call(['convert', root + 'temp/content/ProcTex%d.dds' % t, png])
        dds = load(png)
        err = np.abs(dds - tga)
        assert err.mean() < 3.0 and err.max() <= 24, (t, err.mean(), err.max())
        worst_dds = max(worst_dds, err.mean())
assert worst == 0, 'tiles differ from the model by %d' % worst
print('ok', worst_dds)
)";

  // With aDirtyFlag the mask maker makes both masks: the bottom one of its
  // opacity alone, the top one cut from its override.
  std::string TwoLayers(const GroundTextureFixture& f, bool aDirtyFlag = false)
  {
    const std::string locDirty = aDirtyFlag ? "\t\t\tmyGeneratedMaskDirtyFlag TRUE\n" : "";
    const std::string locOverride = aDirtyFlag ? "\t\t\tmyMaskOverride " + f.Path("src/top_mask.tga") + "\n" : "";
    return f.Layer("myBottom", "src/bottom.tga", "src/bottom_mask.tga",
                   "\t\t\t\tmyTextureColorTint\n\t\t\t\t{\n\t\t\t\t\tmyR 20\n\t\t\t\t\tmyB -30\n\t\t\t\t}\n",
                   locDirty) +
           f.Layer("myTop", "src/top.tga", "src/top_mask.tga", "\t\t\t\tmyBrightnessModifier 0.1\n",
                   locDirty + locOverride);
  }
}

TEST(GroundTextureGeneration, QualityZeroBlendsEveryTileAsNumpyDoesAndTheDdsTilesDecodeClose)
{
  GroundTextureFixture f;
  ASSERT_TRUE(f.myDriver.myBuiltFlag);
  ASSERT_TRUE(f.Start(TwoLayers(f, true)));
  ASSERT_EQ(f.Python(locSources, f.myRoot), "");
  GroundTextureGenerationOperations o;
  o.myLightbakeFlag = false;
  o.myMaterialsFlag = false;
  GroundSplitGrid locAll;
  memset(locAll, 1, sizeof(locAll));
  ASSERT_TRUE(f.myTool->GenerateTextures(locAll, o)) << f.myErrors.myText;

  // The masks were made and registered: the bottom one full at 512 pixels a
  // split, the top one its override.
  EXPECT_EQ(f.Text("myMetadata", "myLayers.myTop.myGeneratedMask"), f.RelTemp("SplattingMask1.tga"));
  EXPECT_EQ(f.Text("myMetadata", "myLayers.myTop.myGeneratedMaskDirtyFlag"), "FALSE");
  EXPECT_EQ(f.Python("import sys, numpy as np\nfrom PIL import Image\nr = sys.argv[1]\n"
                     "b = np.asarray(Image.open(r + 'temp/content/SplattingMask0.tga'))\n"
                     "assert b.shape == (4096, 4096) and (b == 255).all()\n"
                     "t = np.asarray(Image.open(r + 'temp/content/SplattingMask1.tga'))\n"
                     "assert (t == np.asarray(Image.open(r + 'src/top_mask.tga'))).all()\n",
                     f.myRoot),
            "");

  // The whole map in four blends of 8 x 2 splits; every tile registered.
  EXPECT_EQ(f.Text("myMetadata", "myGeneratedBlendedMap"), f.RelTemp("BlendedMap.tga"));
  for (int t = 0; t < 64; ++t)
  {
    const std::string locTile = "myMapTiles.myTile" + std::to_string(t);
    EXPECT_EQ(f.Text("myMapData", (locTile + ".myTexture0").c_str()), f.RelTemp("ProcTex" + std::to_string(t) + ".dds"));
    EXPECT_EQ(f.Text("myMapData", (locTile + ".myIsTileWithSubTilesFlag").c_str()), "0");
  }
  EXPECT_EQ(f.myWorld.myTileReloads.size(), 4u);
  const std::string locMapDir = f.myRoot + "maps/" + ZavedFacade::GetInstance()->GetMapName().GetString();
  EXPECT_EQ(f.Python(locCheck, f.myRoot + " '" + locMapDir + "'"), "");

  // The surround fader reads its copies in lower case: the case-blind lookup
  // finds the tile writer's "SurroundFader".
  std::unique_ptr<KC_Image> locCopy(
    KC_Image::Load((locMapDir + "/metadata/surroundfader/proctex9.tga").c_str()));
  ASSERT_NE(locCopy, nullptr);
  EXPECT_EQ(locCopy->GetWidth(), 64u);
}

TEST(GroundTextureGeneration, LightBakeOnlyRebuildsTheBlendFromTheKeptSplitsAndShades)
{
  GroundTextureFixture f;
  ASSERT_TRUE(f.Start(TwoLayers(f)));
  ASSERT_EQ(f.Python(locSources, f.myRoot), "");
  GroundTextureGenerationOperations o;
  o.myLightbakeFlag = false;
  o.myMaterialsFlag = false;
  o.mySaveTilesFlag = false;
  const SplitRect locRect = {2, 5, 5, 3};
  ASSERT_TRUE(f.myTool->GenerateTexturesInRect(locRect, o, 1024)) << f.myErrors.myText;
  const std::string locFirst = ZavReadFile(f.Temp("BlendedMap.tga"));
  EXPECT_EQ(f.Text("myMetadata", "myZavedTileBlendmaps.Tile3x4.myBlendMapFile"), f.RelTemp("BlendedMap0.tga"));
  EXPECT_EQ(f.Text("myMetadata", "myZavedTileBlendmaps.Tile3x4.myLeft"), "64");
  EXPECT_EQ(f.Text("myMetadata", "myZavedTileBlendmaps.Tile3x4.myBottom"), "128");

  // Light bake alone: the textures are gone, yet the blend comes back from
  // the kept copies and the shader writes the shaded map.
  std::filesystem::remove(f.Path("src/top.tga"));
  std::filesystem::remove(f.Path("src/bottom.tga"));
  o.myTextureFlag = false;
  o.myLightbakeFlag = true;
  ASSERT_TRUE(f.myTool->GenerateTexturesInRect(locRect, o, 1024)) << f.myErrors.myText;
  EXPECT_EQ(ZavReadFile(f.Temp("BlendedMap.tga")), locFirst);
  EXPECT_EQ(f.Text("myMetadata", "myGeneratedShadedMap"), f.RelTemp("ShadedMap.tga"));
  std::unique_ptr<KC_Image> locShaded(KC_Image::Load(f.Temp("ShadedMap.tga").c_str()));
  ASSERT_NE(locShaded, nullptr);
  EXPECT_EQ(locShaded->GetWidth(), 192u);
  EXPECT_EQ(locShaded->GetHeight(), 128u);
}

TEST(GroundTextureSelection, RectanglesStatusAndPicking)
{
  // An L of splits: a 3 x 2 block and a column of two above its left end.
  GroundSplitGrid g;
  memset(g, 0, sizeof(g));
  for (int x = 1; x < 4; ++x)
    for (int y = 0; y < 2; ++y)
      g[x][y] = 1;
  g[1][2] = g[1][3] = 1;
  const SplitRect b = GroundTextureGenerationTool::BoundingRect(g);
  EXPECT_TRUE(b.left == 1 && b.top == 4 && b.right == 4 && b.bottom == 0);
  EXPECT_EQ(std::string(GroundTextureGenerationTool::GetModeStatusText(g, 0).GetString()),
            "Texture generation mode: 64,256 -> 256,512 (192x256). Generated texture: N/A");
  KC_GrowingArray<SplitRect> r(0, 4, false);
  GroundTextureGenerationTool::DecomposeIntoRects(g, r);
  ASSERT_EQ(r.Count(), 2);
  EXPECT_TRUE(r[0].left == 1 && r[0].top == 2 && r[0].right == 4 && r[0].bottom == 0);
  EXPECT_TRUE(r[1].left == 1 && r[1].top == 4 && r[1].right == 2 && r[1].bottom == 2);
  EXPECT_EQ(GroundTextureGenerationTool::BoundingRect(g).right, 8);  // empty: the whole map

  g[5][2] = 1;
  EXPECT_EQ(std::string(GroundTextureGenerationTool::GetModeStatusText(g, 4).GetString()),
            "Texture generation mode: 5120,5120 -> 6144,6144 (1024x1024). Generated texture: Proctex42");

  struct Pick
  {
    float x, z;
    int left, bottom;
  };
  // 1536 <= x < 1539 lies past the last 192-unit split: it is the edge split.
  const Pick locPicks[] = {{0.0f, 0.0f, 7, 7}, {191.9f, 192.0f, 7, 6}, {1537.5f, 1538.9f, 0, 0}, {1535.0f, 700.0f, 0, 4}};
  for (const Pick& p : locPicks)
  {
    const SplitRect s = GroundTextureGenerationTool::SplitAt(p.x, p.z);
    EXPECT_TRUE(s.left == p.left && s.bottom == p.bottom && s.right == p.left + 1 && s.top == p.bottom + 1)
      << p.x << ", " << p.z << " -> " << s.left << ", " << s.bottom;
  }
}

TEST(GroundTextureGeneration, LargeRectanglesAreCutAndGeneratedPerResolution)
{
  GroundTextureFixture f;
  ASSERT_TRUE(f.Start(TwoLayers(f)));
  ASSERT_EQ(f.Python(locSources, f.myRoot), "");
  // Split (0, 0) is tile 63; make it a 512 tile, so it goes first of its
  // own (the 2048s would come before it) and is half the 1024 tiles' size.
  ASSERT_TRUE(f.Member("myMapData", "myMapTiles.myTile63.myMaxResolution")->SetValueInt(512));
  GroundTextureGenerationOperations o;
  o.myLightbakeFlag = false;
  o.myMaterialsFlag = false;
  GroundSplitGrid g;
  memset(g, 0, sizeof(g));
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 6; ++y)
      g[x][y] = 1;
  // The view's generation flag as each finished rectangle tells the map.
  struct FlagAtRefresh : public ZavedEventSubscriber
  {
    bool Receive(ZavedEventType anEvent, intptr_t) override
    {
      if (anEvent == ZavedEventType(79))
        myFlags.push_back(ZavedRender::GetZavedInstance()->GetGenerationFlag());
      return true;
    }
    std::vector<bool> myFlags;
  } locFlags;
  ASSERT_NE(ZavedRender::GetZavedInstance(), nullptr);
  ZavedFacade::GetInstance()->Subscribe(ZavedEventType(79), &locFlags);
  ASSERT_TRUE(f.myTool->GenerateTextures(g, o)) << f.myErrors.myText;
  ZavedFacade::GetInstance()->Unsubscribe(&locFlags);
  EXPECT_EQ(locFlags.myFlags, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(ZavedRender::GetZavedInstance()->GetGenerationFlag());
  // 3 x 6 less the 512 split: the 512 one first, then two 1024 rectangles
  // (rows 1..5 of all three columns, row 0 of columns 1 and 2).
  ASSERT_EQ(f.myWorld.myTileReloads.size(), 3u);
  EXPECT_EQ(f.myWorld.myTileReloads[0], (std::vector<int>{0, 7, 1, 8}));
  EXPECT_EQ(f.myWorld.myTileReloads[1], (std::vector<int>{0, 2, 3, 7}));
  std::unique_ptr<KC_Image> t63(KC_Image::Load(f.Temp("ProcTex63.dds").c_str()));
  std::unique_ptr<KC_Image> t62(KC_Image::Load(f.Temp("ProcTex62.dds").c_str()));
  ASSERT_TRUE(t63 && t62);
  EXPECT_EQ(t63->GetWidth(), 32u);
  EXPECT_EQ(t62->GetWidth(), 64u);
}

TEST(LandscapeShaderConfigFile, ShadeFileEqualsItsGoldenTextAndReadsBack)
{
  GroundTextureFixture f;
  const std::string locLayers =
    f.Layer("myBottom", "src/bottom.tga", "src/mask.tga",
            "\t\t\t\tmyNormalMap " + f.Path("src/normal.tga") + "\n\t\t\t\tmyUseNormalMapFlag TRUE\n") +
    f.Layer("myTop", "src/top.tga", "src/mask.tga",
            "\t\t\t\tmyDontUseSideSplattingFlag FALSE\n\t\t\t\tmySideSplattingDir 90\n");
  ASSERT_TRUE(f.Start(locLayers, "\tmyGeneratedBlendedMap " + f.Path("src/blend.tga") + "\n"));
  ASSERT_EQ(f.Python("import sys, numpy as np\nfrom PIL import Image\nr = sys.argv[1]\n"
                     "Image.fromarray(np.full((64, 64, 3), (128, 128, 255), np.uint8)).save(r + 'src/normal.tga')\n"
                     "Image.fromarray(np.full((512, 512), 255, np.uint8)).save(r + 'src/mask.tga')\n"
                     "Image.fromarray(np.full((192, 128, 3), 90, np.uint8)).save(r + 'src/blend.tga')\n",
                     f.myRoot),
            "");
  GroundTextureGenerationOperations o;
  const std::string locPath = f.Temp("LandscapeShader_Shade.cfg");
  ASSERT_TRUE(f.myTool->WriteLandscapeShaderConfig(SplitRect{2, 5, 4, 2}, true, locPath.c_str(), o, 1024, false, true));
  const std::string locGolden =
    "shademapWidth: 128\r\nshademapHeight: 192\r\n"
    "selectedsplits: left(2), right(4), bottom(2), top(5)\r\n"
    "lightRGB: (250,240,230)\r\nambienceRGB: (60,70,80)\r\nlightVectorTerragen: (60,45)\r\n"
    "addsplattingdirection: -999\r\n"
    "addNormalmap: src/normal.tga src/mask.tga 1.000000 1.000000 1 1 4294966297 0\r\n"
    "addsplattingdirection: 90\r\n"
    "shadeFunc: linear\r\nshadowsMultiplyLightY: 10.0\r\npenumbraFactor: 0.333\r\n"
    "outputFilename: temp/content/ShadedMap.tga\r\noutputShadowMap: false\r\n"
    "shadowmapwidth: 0\r\nshadowmapheight: 0\r\nsoftshadowmapwidth: 0\r\nsoftshadowmapheight: 0\r\n"
    "groundTexture: src/blend.tga\r\ngroundCombineBXf: true\r\n"
    "groundCombineFactor: 1.500000\r\ngroundCombineFactorCap: 2.000000\r\n";
  EXPECT_EQ(ZavReadFile(locPath), locGolden);

  LandscapeShader locShader;
  ASSERT_TRUE(locShader.LoadConfig(locPath.c_str())) << f.myErrors.myText;
  EXPECT_EQ(locShader.myShadeMapWidth, 128);
  EXPECT_EQ(locShader.myShadeMapHeight, 192);
  EXPECT_FLOAT_EQ(locShader.myShadowsMultiplyLightY, 10.0f);
  EXPECT_EQ(locShader.myNormalMaps.Count(), 1);
  EXPECT_EQ(locShader.mySelectedSplits[LandscapeShader::SPLIT_TOP], 5);
}

TEST(LandscapeShaderConfigFile, ShadowSettingsElevationAndShadowOnlyFiles)
{
  struct Row
  {
    int myDetail;
    int myElevation;
    const char* myExpected[3];
  };
  const Row locRows[] = {
    {-1, 0, {"shadowmapwidth: 512\r\n", "lightVectorTerragen: (60,1)\r\n", "shadowsMultiplyLightY: 2.000000\r\n"}},
    {1, 30, {"shadowmapheight: 1024\r\n", "lightVectorTerragen: (60,30)\r\n", "penumbraFactor: 0.500000\r\n"}},
  };
  for (const Row& r : locRows)
  {
    GroundTextureFixture f;
    ASSERT_TRUE(f.Start(f.Layer("myBottom", "src/b.tga", "src/m.tga")));
    f.Member("myMetadata", "mySunSettings.myShadowDetail")->SetValueInt(r.myDetail);
    f.Member("myMapData", "myEnvironment.myDirectionalLight.myElevation")->SetValueInt(r.myElevation);
    GroundTextureGenerationOperations o;
    const std::string locShade = f.Temp("shade.cfg"), locShadow = f.Temp("shadow.cfg");
    ASSERT_TRUE(f.myTool->WriteLandscapeShaderConfig(SplitRect{0, 8, 8, 0}, true, locShade.c_str(), o, 1024, false,
                                                     false));
    ASSERT_TRUE(f.myTool->WriteLandscapeShaderConfig(SplitRect{3, 4, 4, 3}, true, locShadow.c_str(), o, 1024, true,
                                                     false));
    const std::string locText = ZavReadFile(locShade), locShadowText = ZavReadFile(locShadow);
    for (const char* e : r.myExpected)
      EXPECT_NE(locText.find(e), std::string::npos) << e;
    EXPECT_NE(locShadowText.find("shademapWidth: 8192\r\nshademapHeight: 8192\r\n"
                                 "selectedsplits: left(0), right(8), bottom(0), top(8)\r\n"),
              std::string::npos);
    EXPECT_NE(locShadowText.find("outputShadowMap: true\r\noutputshadowmapfile: temp/content/ShadowMap.tga"),
              std::string::npos);
    EXPECT_EQ(locShadowText.find("addsplattingdirection"), std::string::npos);
  }
  // Shadows off: no shadow-only file may be asked for.
  GroundTextureFixture f;
  ASSERT_TRUE(f.Start(f.Layer("myBottom", "src/b.tga", "src/m.tga")));
  GroundTextureGenerationOperations o;
  EXPECT_FALSE(f.myTool->WriteLandscapeShaderConfig(SplitRect{0, 8, 8, 0}, true, f.Temp("x.cfg").c_str(), o, 1024,
                                                    true, false));
  EXPECT_FALSE(std::filesystem::exists(f.Temp("x.cfg")));
}

namespace
{
  // Asks for a cancel once the shadow rows have begun.
  struct CancellingProgress : ZavSilentProgress
  {
    void StepSubTask() override { myCancelFlag = myCancelFlag || (myAskFlag && ++mySteps >= 2); }
    bool myAskFlag = false;
    int mySteps = 0;
  };
}

// The play area's shadow map with the progress box: written under the very
// name the metadata stores; a cancel from the box answers false, writes no
// map and keeps the path stored before.
TEST(GroundTextureShadowMap, TheMapKeepsItsStoredNameAndACancelKeepsTheOldPath)
{
  for (const bool locCancel : {false, true})
  {
    SCOPED_TRACE(locCancel ? "cancelled" : "finished");
    GroundTextureFixture f;
    ASSERT_TRUE(f.Start(f.Layer("myBottom", "src/b.tga", "src/m.tga")));
    f.Member("myMetadata", "mySunSettings.myShadowDetail")->SetValueInt(-1);
    ASSERT_TRUE(f.Member("myMetadata", "myGeneratedShadowMap")->Assign("temp/content/Old.tga"));
    ASSERT_EQ(f.Text("myMetadata", "myGeneratedShadowMap"), "temp/content/Old.tga");
    CancellingProgress locProgress;
    locProgress.myAskFlag = locCancel;
    ZavedFacade* locFacade = ZavedFacade::GetInstance();
    EDC_IProgress* locOld = locFacade->GetProgress();
    locFacade->SetProgress(&locProgress);
    GroundTextureGenerationOperations o;
    const bool locResult = f.myTool->GenerateShadowMap(o, 1024, SplitRect{0, 8, 8, 0}, true, true);
    locFacade->SetProgress(locOld);
    std::vector<std::string> locMaps;
    for (const auto& e : std::filesystem::directory_iterator(f.Temp("")))
      if (strcasecmp(e.path().filename().c_str(), "ShadowMap.tga") == 0)
        locMaps.push_back(e.path().filename().string());
    if (locCancel)
    {
      EXPECT_FALSE(locResult);
      EXPECT_GE(locProgress.mySteps, 2);
      EXPECT_EQ(f.Text("myMetadata", "myGeneratedShadowMap"), "temp/content/Old.tga");
      EXPECT_TRUE(locMaps.empty());
    }
    else
    {
      EXPECT_TRUE(locResult) << f.myErrors.myText;
      EXPECT_EQ(f.Text("myMetadata", "myGeneratedShadowMap"), f.RelTemp("ShadowMap.tga"));
      EXPECT_EQ(locMaps, std::vector<std::string>{"ShadowMap.tga"});
    }
  }
}

namespace
{
  // Two surround layers over a 384 mask each (two mask pixels a blend pixel
  // at quality 0): a tiled 24-bit texture one texel a pixel, then a 32-bit
  // one whose alpha thins it, two pixels a texel, intensity 1.5.
  const char* locSurroundSources = R"(
import sys, numpy as np
from PIL import Image
root = sys.argv[1]
rng = np.random.default_rng(38)
Image.fromarray(rng.integers(0, 256, (40, 50, 3), dtype=np.uint8)).save(root + 'src/s_bottom.tga')
Image.fromarray(rng.integers(0, 256, (20, 30, 4), dtype=np.uint8), 'RGBA').save(root + 'src/s_top.tga')
Image.fromarray(rng.integers(0, 256, (384, 384), dtype=np.uint8)).save(root + 'src/s_bottom_mask.tga')
top = rng.integers(0, 256, (384, 384), dtype=np.uint8)
top[:, :100] = 0
Image.fromarray(top).save(root + 'src/s_top_mask.tga')
)";

  // Each layer painted over the last: w = trunc(min(m * intensity, 255))
  // as a byte, thinned by alpha, c = ((255 - w) * c + w * t) // 255.
  const char* locSurroundModel = R"(
import sys, numpy as np
from PIL import Image
root = sys.argv[1]
def load(p):
    return np.asarray(Image.open(root + p)).astype(np.int64)
Y, X = np.mgrid[0:192, 0:192]
out = np.zeros((192, 192, 3), np.int64)
for tex, mask, step, off, gain in (('s_bottom', 's_bottom_mask', 1, [20, 0, -30], 1.0),
                                    ('s_top', 's_top_mask', 2, [25, 25, 25], 1.5)):
    t = load('src/%s.tga' % tex)
    m = load('src/%s.tga' % mask)[2 * Y, 2 * X]
    w = np.minimum(np.float32(gain) * m.astype(np.float32), 255).astype(np.int64) & 0xFF
    texel = t[(Y // step) % t.shape[0], (X // step) % t.shape[1]]
    if t.shape[2] == 4:
        w = w * texel[..., 3] // 255
    texel = np.clip(texel[..., :3] + np.array(off), 0, 255)
    out = ((255 - w[..., None]) * out + w[..., None] * texel) // 255
got = load('temp/content/BlendedMapSurround.tga')
assert got.shape == (192, 192, 3), got.shape
diff = np.abs(got - out)
assert diff.max() == 0, 'surround blend differs by %d at %s' % (diff.max(), np.argwhere(diff > 0)[:3])
)";

  std::string SurroundLayers(const GroundTextureFixture& f)
  {
    auto Surround = [&](const std::string& aMask)
    { return "\t\t\tmyEnabledInSurroundFlag TRUE\n\t\t\tmyGeneratedSurroundMask " + f.Path(aMask) + "\n"; };
    return f.Layer("myBottom", "src/s_bottom.tga", "src/s_bottom_mask.tga",
                   "\t\t\t\tmyTextureXScaleFactor 128\n\t\t\t\tmyTextureYScaleFactor 128\n"
                   "\t\t\t\tmyTextureColorTint\n\t\t\t\t{\n\t\t\t\t\tmyR 20\n\t\t\t\t\tmyB -30\n\t\t\t\t}\n",
                   Surround("src/s_bottom_mask.tga")) +
           f.Layer("myTop", "src/s_top.tga", "src/s_top_mask.tga",
                   "\t\t\t\tmyTextureXScaleFactor 256\n\t\t\t\tmyTextureYScaleFactor 256\n"
                   "\t\t\t\tmyTextureIntensity 1.5\n\t\t\t\tmyBrightnessModifier 0.1\n",
                   Surround("src/s_top_mask.tga"));
  }
}

TEST(GroundTextureSurround, TheSurroundBlendMatchesTheNumpyModelAndIsRegistered)
{
  GroundTextureFixture f;
  ASSERT_TRUE(f.Start(SurroundLayers(f)));
  ASSERT_EQ(f.Python(locSurroundSources, f.myRoot), "");
  GroundTextureGenerationOperations o;
  o.myPlayfieldFlag = false;
  o.mySurroundFlag = true;
  o.myLightbakeFlag = false;
  ASSERT_TRUE(f.myTool->BlendTextures(SplitRect{2, 5, 5, 3}, 1024, o)) << f.myErrors.myText;
  EXPECT_EQ(f.Text("myMetadata", "myGeneratedBlendedSurroundMap"), f.RelTemp("BlendedMapSurround.tga"));
  EXPECT_EQ(f.Text("myMetadata", "myGeneratedBlendedMap"), "<empty>");
  EXPECT_EQ(f.Python(locSurroundModel, f.myRoot), "");

  // Light bake of the surround: the shader reads the blended surround map
  // and writes the shaded one beside it.
  o.myTextureFlag = false;
  o.myLightbakeFlag = true;
  ASSERT_TRUE(f.myTool->ShadeTextures(SplitRect{0, 8, 8, 0}, o, 1024)) << f.myErrors.myText;
  EXPECT_EQ(f.Text("myMetadata", "myGeneratedShadedSurroundMap"), f.RelTemp("ShadedMapSurround.tga"));
  EXPECT_NE(ZavReadFile(f.Temp("LandscapeShader_ShadeSurround.cfg"))
              .find("groundTexture: " + f.RelTemp("BlendedMapSurround.tga") + "\r\n"),
            std::string::npos);
  std::unique_ptr<KC_Image> locShaded(KC_Image::Load(f.Temp("ShadedMapSurround.tga").c_str()));
  ASSERT_NE(locShaded, nullptr);
  EXPECT_EQ(locShaded->GetWidth(), 3072u);
}

TEST(GroundTextureSurround, AFailedSurroundBlendKeepsTheRegisteredMap)
{
  struct Row
  {
    const char* myCase;
    const char* myError;
  };
  // A surround mask that does not load; a blended map that cannot be saved
  // (a folder holds its name).
  for (const Row& r : {Row{"mask", "Failed to load surround mask: "}, Row{"save", "Failed to save suround blendmap: "}})
  {
    GroundTextureFixture f;
    ASSERT_TRUE(f.Start(SurroundLayers(f), "\tmyGeneratedBlendedSurroundMap " + f.Path("src/old.tga") + "\n"));
    ASSERT_EQ(f.Python(locSurroundSources, f.myRoot), "");
    if (std::string(r.myCase) == "mask")
      std::filesystem::remove(f.Path("src/s_top_mask.tga"));
    else
      std::filesystem::create_directories(f.Temp("BlendedMapSurround.tga"));
    GroundTextureGenerationOperations o;
    o.myPlayfieldFlag = false;
    o.mySurroundFlag = true;
    EXPECT_FALSE(f.myTool->BlendTextures(SplitRect{0, 8, 8, 0}, 1024, o)) << r.myCase;
    EXPECT_NE(f.myErrors.myText.find(r.myError), std::string::npos) << r.myCase << "\n" << f.myErrors.myText;
    EXPECT_EQ(f.Text("myMetadata", "myGeneratedBlendedSurroundMap"), "src/old.tga") << r.myCase;
    // The failed rectangle clears the view's generation flag.
    o.myLightbakeFlag = o.myMaterialsFlag = false;
    ZavedRender::GetZavedInstance()->SetGenerationFlag(true);
    EXPECT_FALSE(f.myTool->GenerateTexturesInRect(SplitRect{0, 8, 8, 0}, o, 1024)) << r.myCase;
    EXPECT_FALSE(ZavedRender::GetZavedInstance()->GetGenerationFlag()) << r.myCase;
  }
}

namespace
{
  // The debug vertices drawn since the batches were last cleared, by colour.
  std::map<uint32_t, std::vector<SY3D_DebugVertex>> DrawnVertices(const SY3D_Render& aRender)
  {
    std::map<uint32_t, std::vector<SY3D_DebugVertex>> locOut;
    for (int b = 0; b < aRender.GetNumDebugBatches(false); ++b)
    {
      const SY3D_DebugBatch& locBatch = aRender.GetDebugBatch(false, b);
      for (uint32_t v = 0; v < locBatch.myNumVertices; ++v)
        locOut[locBatch.myVertices[v].myColor].push_back(locBatch.myVertices[v]);
    }
    return locOut;
  }
}

TEST(GroundTextureDrawing, TheOutlineInModeZeroAndTheResolutionViewInModeOne)
{
  GroundTextureFixture f;
  ASSERT_TRUE(f.Start(f.Layer("myBottom", "src/b.tga", "src/m.tga")));
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  ASSERT_NE(locRender, nullptr);
  // Split (0, 0) is tile 63 at 2048, split (1, 0) tile 62 at 512.
  ASSERT_TRUE(f.Member("myMapData", "myMapTiles.myTile63.myMaxResolution")->SetValueInt(2048));
  ASSERT_TRUE(f.Member("myMapData", "myMapTiles.myTile62.myMaxResolution")->SetValueInt(512));

  // One split selected (x 5 S .. 6 S, z 4 S .. 5 S, S = 192.375): its edges
  // are ground lines on the flat ground; nothing else.
  SY3D_Render::SetGroundHeightSource([](float, float) { return 0.0f; });
  f.myTool->SelectRect(SplitRect{2, 4, 3, 3});
  f.myTool->SetDisplayMode(0);
  locRender->ClearDebugBatches();
  f.myTool->Draw();
  SY3D_Render::SetGroundHeightSource(nullptr);
  auto locDrawn = DrawnVertices(*locRender);
  EXPECT_GT(locDrawn[0xA0FFFFFFu].size(), 0u);
  EXPECT_EQ(locDrawn.count(0x20FF0000u) + locDrawn.count(0x200000FFu), 0u);
  const float S = 192.375f;
  for (const SY3D_DebugVertex& v : locDrawn[0xA0FFFFFFu])
    EXPECT_TRUE(v.x > 5 * S - 3.0f && v.x < 6 * S + 3.0f && v.z > 4 * S - 3.0f && v.z < 5 * S + 3.0f)
      << v.x << ", " << v.z;

  // The resolution view: 64 quads on each of the two splits, 20 above the
  // (flat) ground, and no outline.
  f.myTool->SetDisplayMode(1);
  locRender->ClearDebugBatches();
  f.myTool->Draw();
  locDrawn = DrawnVertices(*locRender);
  EXPECT_EQ(locDrawn.count(0xA0FFFFFFu), 0u);
  ASSERT_EQ(locDrawn[0x20FF0000u].size(), 64u * 4u);
  ASSERT_EQ(locDrawn[0x200000FFu].size(), 64u * 4u);
  for (const SY3D_DebugVertex& v : locDrawn[0x20FF0000u])
    EXPECT_TRUE(v.x >= 7 * S - 0.01f && v.x <= 8 * S + 0.01f && v.z >= 7 * S - 0.01f && v.y == 20.0f)
      << v.x << ", " << v.y << ", " << v.z;
  for (const SY3D_DebugVertex& v : locDrawn[0x200000FFu])
    EXPECT_TRUE(v.x >= 6 * S - 0.01f && v.x <= 7 * S + 0.01f && v.z >= 7 * S - 0.01f) << v.x << ", " << v.z;
  locRender->ClearDebugBatches();
}
