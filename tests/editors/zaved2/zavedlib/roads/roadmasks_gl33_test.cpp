// Roads drawn into ground images on the OpenGL 3.3 device (off-screen
// through EGL): the three kinds, tiled and whole-map, against a numpy
// rasterisation of the same road strips (scipy grows the automatic-prop
// border), agreeing off the edge pixels; the mask
// maker's road mask and the property maps' detail source draw the same; the
// recording device (no pixels) keeps the image and warns; bad requests are
// refused with the image untouched; locked roads' meshes, imported models
// and intersections drawn beside the strips where their flags ask (kind 1
// also against Pillow's polygons and shapely's buffer); the ground texture
// generation's play-area and surround blends come out with the roads burnt
// in where the same model puts them. Skipped where no GL 3.3 device exists.
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_renderdummy.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "krbwriter.h"
#include "../commands/zaved_fakeworld.h"
#include "../tools/groundtexture/groundtexture_fixture.h"
#include "importedmesh.h"
#include "road.h"
#include "road_fixture.h"
#include "roadeditor.h"
#include "roadintersection.h"
#include "roadrenderobject.h"
#include "roadstrip.h"
#include "sy3d_rep.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zavedmaskmaker.h"
#include "zavedproblemhandler.h"
#include "zavedpropertymaps_parts.h"
#include "zavedpropertymapsmaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace roadtest;

namespace
{
  struct EmptyWorld : public SY3D_World
  {
    bool Init(const WorldInitParams&, const Zek*) override { return true; }
    void Render() override {}
  };

  struct Front : public SY3D_Render
  {
    SY3D_World* MakeWorld() override { return new EmptyWorld(); }
  };

  typedef std::unique_ptr<KC_Image> Image;

  // A road's ground members.
  struct Ground
  {
    bool myRenderToGround;
    bool myRemoveAutoprops;
    int myDetailId;
  };

  class RoadMasks : public ::testing::Test
  {
  protected:
    void SetUp() override { ASSERT_TRUE(ZavedProblemHandler::Create()); }
    void TearDown() override
    {
      RoadEditor::Destroy();
      ZavedMaskMaker::Destroy();
      delete SY3D_Render::GetInstance();
      if (KR_Render::GetInstance())
        KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      KR_RenderD3D::ourRestoreRetryDelayMs = 500;
      if (myFactoryFlag)
        KC_ImageFactory::Destroy();
      if (myMovedFlag)
        std::filesystem::current_path(myOldFolder);
      ZavedProblemHandler::Destroy();
    }
    bool Start(const char* aKind)
    {
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDocs.Dir().Path());
      myMovedFlag = true;
      myFactoryFlag = KC_ImageFactory::Create();
      KR_RenderD3D10::SetDeviceKind(aKind);
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
      myOptions.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
      myOptions.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
      myOptions.myWidth = myOptions.myHeight = 64;
      myOptions.myFSAA = 0;
      myOptions.myFullscreenFlag = false;
      if (!ZavGl33Render::Make()->CreateD3D(nullptr))
        return false;
      Front* locFront = new Front();
      if (!locFront->InitEngine(&myOptions, nullptr, "", "", 0))
        return false;
      locFront->SetScreenSize(64, 64);
      return locFront->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr) != nullptr &&
             ZavedMaskMaker::Create();
    }
    bool StartGl33()
    {
      std::string locReason;
      if (!ZavHasGl33Device(&locReason))
        mySkipReason = "No OpenGL 3.3 device: " + locReason;
      else if (!Start("gl33"))
        mySkipReason = "the engine did not start on gl33";
      else if (dynamic_cast<KR_DummyVShader*>(KR_VertexShader::GetDefaultShader()))
        mySkipReason = "World-space debug shapes need the generated vertex shaders";
      else
        return true;
      return false;
    }

    // The road editor over the roads, each given its ground members.
    RoadEditor* MakeRoads(const std::vector<RoadSpec>& someRoads, const std::vector<Ground>& someGround)
    {
      RoadEditor* locEditor = RoadEditor::CreateForMetadata(myDocs.Metadata(someRoads));
      if (!locEditor || locEditor->GetNumRoads() != (int)someGround.size())
        return nullptr;
      for (int i = 0; i < locEditor->GetNumRoads(); ++i)
      {
        Road* locRoad = locEditor->GetRoad(i);
        locRoad->SetFlag("myRenderToGroundFlag", someGround[i].myRenderToGround);
        locRoad->SetFlag("myRemoveAutopropsFlag", someGround[i].myRemoveAutoprops);
        locRoad->GetVelm()->FindMember("myGroundDetailTextureID")->Assign(std::to_string(someGround[i].myDetailId).c_str());
      }
      locEditor->Rebuild(nullptr, nullptr, true);
      return locEditor;
    }

    // Every strip triangle: ground members, corners x z, alpha and grey.
    void WriteTriangles(RoadEditor& anEditor, const std::vector<Ground>& someGround)
    {
      std::ofstream locOut(myDocs.Dir().File("tris.txt"));
      for (int i = 0; i < anEditor.GetNumRoads(); ++i)
      {
        const RoadStrip* s = anEditor.GetRoadStrip(anEditor.GetRoad(i));
        ASSERT_TRUE(s && s->myIndices.Count() > 0);
        for (int k = 0; k + 2 < s->myIndices.Count(); k += 3)
        {
          const RoadStripVertex& v0 = s->myVertices[s->myIndices[k]];
          locOut << someGround[i].myRenderToGround << ' ' << someGround[i].myRemoveAutoprops << ' '
                 << someGround[i].myDetailId;
          for (int c = 0; c < 3; ++c)
          {
            const KC_Vector3f& p = s->myVertices[s->myIndices[k + c]].myPosition;
            locOut << ' ' << p.x << ' ' << p.z;
          }
          locOut << ' ' << (v0.myColour >> 24) << ' ' << ((v0.myColour >> 16) & 255) << '\n';
        }
      }
    }

    RoadDocuments myDocs;
    TestMap myMap{0};
    std::filesystem::path myOldFolder;
    bool myMovedFlag = false;
    bool myFactoryFlag = false;
    SY3D_GfxOptions myOptions;
    std::string mySkipReason;
  };

  std::vector<WayPoint> Curve(float anX0, float aZ0, float anX1, float aZ1, float aBend, float anOpacity,
                              float aBrightness)
  {
    std::vector<WayPoint> locPoints;
    for (int i = 0; i < 5; ++i)
    {
      const float t = (float)i / 4.0f;
      locPoints.push_back(WayPoint{anX0 + (anX1 - anX0) * t, aZ0 + (aZ1 - aZ0) * t + aBend * t * (1.0f - t),
                                   anOpacity, aBrightness});
    }
    return locPoints;
  }

  // Compares the drawn image with the numpy model of the case; prints
  // "area <pixels> inside <wrong> edge <wrong> ring <edge pixels>".
  const char* const locModel = R"(import sys
import numpy as np
from scipy import ndimage
left, top, right, bottom, tiled, w, h, depth, kind, did, fill = [int(v) for v in sys.argv[1:12]]
got = np.fromfile('got.raw', np.uint8).reshape(h, w, depth // 8)
tris = [l.split() for l in open('tris.txt')]
cols, rows = (right - left, top - bottom) if tiled else (3, 3)
p = w // cols
s = (192.0 if tiled else 1536.0) / p
X0 = (8 - left) * 192.0 if tiled else 3072.0
Z0 = (8 - top) * 192.0 if tiled else -1536.0
def raster(select, value):
    # Pixel centres inside each triangle (edges inclusive), later ones on top.
    out = np.zeros((h, w), np.int32)
    for t in tris:
        if not select(t):
            continue
        x = [float(t[3 + 2 * c]) for c in range(3)]; z = [float(t[4 + 2 * c]) for c in range(3)]
        i0 = max(int((X0 - max(x)) / s) - 1, 0); i1 = min(int((X0 - min(x)) / s) + 2, w)
        j0 = max(int((min(z) - Z0) / s) - 1, 0); j1 = min(int((max(z) - Z0) / s) + 2, h)
        if i0 >= i1 or j0 >= j1:
            continue
        jj, ii = np.mgrid[j0:j1, i0:i1]
        px = X0 - (ii + 0.5) * s; pz = Z0 + (jj + 0.5) * s
        e = [(x[(c + 1) % 3] - x[c]) * (pz - z[c]) - (z[(c + 1) % 3] - z[c]) * (px - x[c]) for c in range(3)]
        inside = ((e[0] >= 0) & (e[1] >= 0) & (e[2] >= 0)) | ((e[0] <= 0) & (e[1] <= 0) & (e[2] <= 0))
        out[j0:j1, i0:i1][inside] = value(t)
    return out
exp = np.zeros((h, w, depth // 8), np.int32) + fill
if kind == 0:
    a = raster(lambda t: t[0] == '1', lambda t: int(t[9])); g = raster(lambda t: t[0] == '1', lambda t: int(t[10]))
    cover = a > 0
    for b in range(min(3, depth // 8)):
        exp[..., b] = np.where(cover, (g * a + fill * (255 - a)) // 256, fill)
elif kind == 1:
    cover = raster(lambda t: t[1] == '1', lambda t: 255) > 0
    grown = np.zeros_like(cover)
    for j in range(rows):
        for i in range(cols):
            tile = (slice(j * p, (j + 1) * p), slice(i * p, (i + 1) * p))
            grown[tile] = ndimage.binary_dilation(cover[tile], np.ones((3, 3), bool), 3)
    cover = grown
    exp[cover] = 255
else:
    v = raster(lambda t: t[0] == '1' and int(t[2]) == did, lambda t: int(t[9]))
    cover = v > 0
    exp[cover] = v[cover][:, None]
ring = ndimage.binary_dilation(cover, np.ones((3, 3), bool)) & ~ndimage.binary_erosion(cover, np.ones((3, 3), bool))
wrong = (np.abs(got.astype(np.int32) - exp) > 1).any(axis=2)
print('area %d inside %d edge %d ring %d' % (cover.sum(), (wrong & ~ring).sum(), (wrong & ring).sum(), ring.sum()))
print('first', [(int(j), int(i), got[j, i].tolist(), exp[j, i].tolist()) for j, i in np.argwhere(wrong)[:3]])
)";

  // The model's counts for an image of the request in "got.raw" (which
  // aPrelude may write first); all -1 when the model printed none.
  struct ModelCounts
  {
    int myArea = -1, myInside = -1, myEdge = -1, myRing = -1;
    std::string myOut;
  };
  ModelCounts RunModel(const ZavTempDir& aDir, const SplitRect& r, bool aTiledFlag, unsigned aWidth,
                       unsigned aHeight, unsigned aDepth, int aKind, int aDetailId, int aFill,
                       const std::string& aPrelude)
  {
    std::ofstream(aDir.File("model.py")) << locModel;
    std::string locArgs;
    for (int v : {r.left, r.top, r.right, r.bottom, (int)aTiledFlag, (int)aWidth, (int)aHeight, (int)aDepth, aKind,
                  aDetailId, aFill})
      locArgs += std::to_string(v) + " ";
    ModelCounts m;
    m.myOut = RunPython(aDir, "import runpy, sys\n" + aPrelude + "sys.argv = ['model.py'] + '" + locArgs +
                                "'.split()\nrunpy.run_path('model.py')\n");
    if (std::sscanf(m.myOut.c_str(), "area %d inside %d edge %d ring %d", &m.myArea, &m.myInside, &m.myEdge,
                    &m.myRing) != 4)
      m.myArea = m.myInside = m.myEdge = m.myRing = -1;
    return m;
  }
}

TEST_F(RoadMasks, RoadsOnTheGraphicsCardMatchANumpyRasterOfTheirStrips)
{
  if (!StartGl33())
    GTEST_SKIP() << mySkipReason;
  RoadSettings locWide, locNarrow;
  locWide.myWidth = 40.0f;
  locNarrow.myWidth = 24.0f;
  const std::vector<Ground> locGround = {{true, true, 2}, {true, false, 3}, {false, true, 2}};
  RoadEditor* locEditor = MakeRoads({{Curve(150, 250, 1350, 700, 300, 1.0f, 0.6f), locWide},
                                     {Curve(300, 1300, 1200, 1000, -200, 0.5f, 0.9f), locNarrow},
                                     {Curve(700, 100, 800, 1450, 150, 1.0f, 1.0f), locNarrow}},
                                    locGround);
  ASSERT_NE(locEditor, nullptr);
  WriteTriangles(*locEditor, locGround);
  struct Case
  {
    SplitRect mySplits;
    bool myTiled;
    unsigned myWidth, myHeight, myDepth;
    int myKind, myDetailId, myFill;
  };
  const Case locCases[] = {
    {{0, 8, 8, 0}, true, 1024, 1024, 24, 0, 0, 64},  // colour blend over the whole map
    {{2, 6, 7, 1}, true, 640, 640, 8, 1, 0, 0},      // automatic props, part of the map
    {{0, 8, 8, 0}, true, 512, 512, 8, 2, 2, 0},      // detail weights of id 2
    {{0, 8, 8, 0}, true, 512, 512, 32, 2, 3, 10},    // id 3, four bytes per pixel
    {{0, 8, 8, 0}, false, 768, 768, 8, 2, 2, 0},     // whole map with its border
    {{0, 8, 8, 0}, true, 256, 256, 8, 2, 4, 0},      // no road of id 4: untouched
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(testing::Message() << "kind " << c.myKind << " id " << c.myDetailId << " depth " << c.myDepth);
    Image locImage(KC_Image::CreateImage((int)c.myDepth, c.myWidth, c.myHeight));
    ASSERT_TRUE(locImage);
    locImage->Fill(c.myFill);
    ASSERT_TRUE(locEditor->RenderRoadsToImage(c.mySplits, c.myTiled, locImage.get(), c.myKind, c.myDetailId));
    std::ofstream(myDocs.Dir().File("got.raw"), std::ios::binary)
      .write((const char*)locImage->GetData(), std::streamsize(c.myWidth * c.myHeight * c.myDepth / 8));
    const ModelCounts m = RunModel(myDocs.Dir(), c.mySplits, c.myTiled, c.myWidth, c.myHeight, c.myDepth, c.myKind,
                                   c.myDetailId, c.myFill, "");
    ASSERT_GE(m.myRing, 0) << m.myOut;
    // Off the edges every pixel agrees; on them only where a pixel centre
    // lies on a triangle's edge.
    EXPECT_EQ(m.myInside, 0) << m.myOut;
    EXPECT_LE(m.myEdge, m.myRing / 100) << m.myOut;
    if (c.myDetailId == 4)
      EXPECT_EQ(m.myArea, 0);
    else
      EXPECT_GT(m.myArea, 1000) << m.myOut;
  }
}

// The mask maker's road mask and the property maps' detail source are the
// road editor's drawing of kinds 1 and 2.
// One grey layer over the whole ground, blended by the generation tool for a
// part of the play area (split by split) and for the surround (the whole map
// with its border): each blend is the grey with the roads burnt in as the
// colour kind, where the numpy raster of the strips puts them.
TEST_F(RoadMasks, TheGroundBlendsHaveTheRoadsBurntIn)
{
  if (!StartGl33())
    GTEST_SKIP() << mySkipReason;
  RoadSettings locWide, locNarrow;
  locWide.myWidth = 40.0f;
  locNarrow.myWidth = 24.0f;
  const std::vector<Ground> locGround = {{true, false, 0}, {false, true, 0}, {true, true, 0}};
  RoadEditor* locEditor = MakeRoads({{Curve(150, 250, 1350, 700, 300, 1.0f, 0.6f), locWide},
                                     {Curve(300, 1300, 1200, 1000, -200, 1.0f, 0.9f), locNarrow},
                                     {Curve(700, 100, 800, 1450, 150, 0.5f, 0.3f), locNarrow}},
                                    locGround);
  ASSERT_NE(locEditor, nullptr);
  WriteTriangles(*locEditor, locGround);
  ASSERT_EQ(RunPython(myDocs.Dir(), "from PIL import Image\nImage.new('RGB', (64, 64), (100, 100, 100)).save('grey.tga')\n"
                                    "Image.new('L', (64, 64), 255).save('full.tga')\n"),
            "");
  const std::string locLayer = "\t\tmyBottom\n\t\t{\n\t\t\tmyEnabledInSurroundFlag TRUE\n\t\t\tmyGeneratedMask full.tga\n"
                               "\t\t\tmyGeneratedSurroundMask full.tga\n\t\t\tmySurface\n\t\t\t{\n"
                               "\t\t\t\tmyTexture grey.tga\n\t\t\t}\n\t\t}\n";
  std::ofstream(myDocs.Dir().File("ground.velmtype"))
    << GroundTextureTypes() << "\nCLASS ToolCamera\n{\n\tDECIMAL myCameraMoveSpeed 1\n}\n\n"
    << "CLASS ToolConfig\n{\n\tToolCamera myTool\n}\n";
  std::ofstream(myDocs.Dir().File("ground.velm"))
    << "INCLUDE " << myDocs.Dir().File("ground.velmtype") << "\n\nMetadata myGround\n{\n\tmyLayers\n\t{\n"
    << locLayer << "\t}\n}\n\nMapData myMapData\n{\n}\n\nToolConfig myToolConfig\n{\n}\n";
  VelmNameSpace locSpace;
  VelmTypeManager locTypes;
  ASSERT_TRUE(VelmCompiler::Compile(locSpace, myDocs.Dir().File("ground.velm").c_str(), &locTypes, nullptr));
  ZavedFakeWorld locWorld;
  locWorld.myMetadata = locSpace.FindInstance("myGround", true);
  locWorld.myMapData = locSpace.FindInstance("myMapData", true);
  std::unique_ptr<Tool> locTool(
    GroundTextureGenerationTool::Create(nullptr, nullptr, locSpace.FindInstance("myToolConfig", true), nullptr));
  GroundTextureGenerationTool* locGeneration = static_cast<GroundTextureGenerationTool*>(locTool.get());
  ASSERT_TRUE(locWorld.myMetadata && locWorld.myMapData && locGeneration);

  struct Case
  {
    bool myPlayAreaFlag;
    SplitRect mySplits;
    int myQuality;
    unsigned mySide[2];
    int myLeastArea;
  };
  const Case locCases[] = {
    {true, {2, 6, 7, 1}, 1, {640, 640}, 3000},  // five by five splits of 128 pixels
    {false, {0, 8, 8, 0}, 2, {768, 768}, 1000}, // the surround: three by three maps of 256 pixels
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myPlayAreaFlag ? "play area" : "surround");
    GroundTextureGenerationOperations locOperations;
    locOperations.myTextureQuality = c.myQuality;
    Image locImage(c.myPlayAreaFlag ? locGeneration->BlendNew(c.mySplits, true, locOperations, 1024)
                                    : locGeneration->Blend(c.mySplits, false, locOperations, 1024));
    ASSERT_TRUE(locImage);
    ASSERT_EQ(locImage->GetWidth(), c.mySide[0]);
    ASSERT_EQ(locImage->GetHeight(), c.mySide[1]);
    ASSERT_EQ(locImage->GetBitDepth(), 24u);
    ASSERT_TRUE(locImage->Save(myDocs.Dir().File("blend.tga").c_str()));
    // Pillow reads what was saved; the model sees it as the drawn image.
    const ModelCounts m =
      RunModel(myDocs.Dir(), c.mySplits, c.myPlayAreaFlag, c.mySide[0], c.mySide[1], 24, 0, 0, 100,
               "import numpy as np\nfrom PIL import Image\n"
               "np.asarray(Image.open('blend.tga').convert('RGB')).tofile('got.raw')\n");
    ASSERT_GE(m.myRing, 0) << m.myOut;
    EXPECT_EQ(m.myInside, 0) << m.myOut;
    EXPECT_LE(m.myEdge, m.myRing / 100) << m.myOut;
    EXPECT_GT(m.myArea, c.myLeastArea) << m.myOut;
  }
}

TEST_F(RoadMasks, TheMaskMakerAndThePropertyMapsTakeTheRoadsDrawing)
{
  if (!StartGl33())
    GTEST_SKIP() << mySkipReason;
  RoadSettings locWide;
  locWide.myWidth = 40.0f;
  RoadEditor* locEditor = MakeRoads({{Curve(150, 250, 1350, 700, 300, 1.0f, 0.6f), locWide}}, {{true, true, 1}});
  ASSERT_NE(locEditor, nullptr);
  const SplitRect locRect = {1, 6, 7, 2};
  Image locMask(ZavedMaskMaker::GetInstance()->GenerateRoadMask(locRect, 2));
  ASSERT_TRUE(locMask);
  ASSERT_EQ(locMask->GetWidth(), 6u * 128u);
  ASSERT_EQ(locMask->GetHeight(), 4u * 128u);
  Image locDetail(RoadEditor::RenderRoadDetail(locRect, 6 * 64, 4 * 64, 1));
  ASSERT_TRUE(locDetail);
  for (int k = 0; k < 2; ++k)
  {
    const KC_Image& locGot = k == 0 ? *locMask : *locDetail;
    Image locOwn(KC_Image::CreateImage(8, locGot.GetWidth(), locGot.GetHeight()));
    locOwn->Fill(0);
    ASSERT_TRUE(locEditor->RenderRoadsToImage(locRect, true, locOwn.get(), k == 0 ? 1 : 2, 1));
    size_t locSet = 0;
    for (unsigned i = 0; i < locGot.GetWidth() * locGot.GetHeight(); ++i)
      locSet += locOwn->GetData()[i] != 0 ? 1 : 0;
    EXPECT_GT(locSet, 500u);
    EXPECT_EQ(memcmp(locGot.GetData(), locOwn->GetData(), locGot.GetWidth() * locGot.GetHeight()), 0) << k;
  }
  // Installed, the property maps' detail source is the road editor's
  // drawing; cleared, there is none.
  RoadEditor::InstallGroundMapSources(true);
  Image locInstalled(ZavedPropertyMapsParts::RenderRoadDetail(locRect, 6 * 64, 4 * 64, 1));
  ASSERT_TRUE(locInstalled);
  EXPECT_EQ(memcmp(locInstalled->GetData(), locDetail->GetData(), 6 * 64 * 4 * 64), 0);
  RoadEditor::InstallGroundMapSources(false);
  EXPECT_FALSE(Image(ZavedPropertyMapsParts::RenderRoadDetail(locRect, 64, 64, 1)));
}

TEST_F(RoadMasks, TheRecordingDeviceKeepsTheImageAndWarns)
{
  ASSERT_TRUE(Start("record"));
  RoadEditor* locEditor = MakeRoads({{Curve(150, 250, 1350, 700, 300, 1.0f, 0.6f), RoadSettings()}}, {{true, true, 0}});
  ASSERT_NE(locEditor, nullptr);
  Image locImage(KC_Image::CreateImage(24, 256, 256));
  locImage->Fill(0x55);
  EXPECT_FALSE(locEditor->RenderRoadsToImage(SplitRect{0, 8, 8, 0}, true, locImage.get(), 0, 0));
  for (unsigned i = 0; i < 256u * 256u * 3u; ++i)
    ASSERT_EQ(locImage->GetData()[i], 0x55) << i;
  int locWarnings = 0;
  for (ZavedProblem* locProblem : ZavedProblemHandler::GetInstance()->GetProblems(0))
    for (int m = 0; m < locProblem->myMessages.Count(); ++m)
      locWarnings += strstr(locProblem->myMessages[m].GetString(), "keeps no pixels") ? 1 : 0;
  EXPECT_EQ(locWarnings, 1);
  // The mask maker's road mask stays blank there.
  Image locMask(ZavedMaskMaker::GetInstance()->GenerateRoadMask(SplitRect{0, 8, 8, 0}, 0));
  ASSERT_TRUE(locMask);
  EXPECT_EQ(locMask->GetWidth(), 256u);
  for (unsigned i = 0; i < 256u * 256u; ++i)
    ASSERT_EQ(locMask->GetData()[i], 0) << i;
}

TEST_F(RoadMasks, BadRequestsAreRefusedAndTheImageStays)
{
  ASSERT_TRUE(Start("record"));
  RoadEditor* locEditor = MakeRoads({{Curve(150, 250, 1350, 700, 300, 1.0f, 0.6f), RoadSettings()}}, {{true, true, 0}});
  ASSERT_NE(locEditor, nullptr);
  Image loc16(KC_Image::CreateImage(16, 64, 64));
  Image locShort(KC_Image::CreateImage(8, 256, 64));
  Image locGood(KC_Image::CreateImage(8, 64, 64));
  loc16->Fill(7);
  locShort->Fill(7);
  locGood->Fill(7);
  struct Case
  {
    SplitRect mySplits;
    bool myTiled;
    KC_Image* myImage;
    int myKind;
    const char* myError;
  } const locCases[] = {
    {{0, 8, 8, 0}, true, nullptr, 0, "no image"},
    {{0, 8, 8, 0}, true, loc16.get(), 0, "bit depth"},
    {{0, 8, 8, 0}, true, locGood.get(), 3, "kind 3"},
    {{0, 8, 8, 0}, true, locGood.get(), -1, "kind -1"},
    {{4, 8, 4, 0}, true, locGood.get(), 1, "splits"},
    {{0, 9, 8, 0}, true, locGood.get(), 1, "splits"},
    {{0, 8, 8, 0}, true, locShort.get(), 1, "does not hold"},
    {{0, 8, 8, 0}, false, locShort.get(), 1, "does not hold"},
  };
  for (const Case& c : locCases)
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(locEditor->RenderRoadsToImage(c.mySplits, c.myTiled, c.myImage, c.myKind, 0)) << c.myError;
    EXPECT_EQ(locLog.CountErrors(c.myError), 1) << c.myError;
  }
  for (KC_Image* locImage : {loc16.get(), locShort.get(), locGood.get()})
    for (unsigned i = 0; i < locImage->GetWidth() * locImage->GetHeight() * locImage->GetBitDepth() / 8; ++i)
      ASSERT_EQ(locImage->GetData()[i], 7) << i;
  // No road of the kind: nothing to draw, nothing asked of the device.
  ZavDebugCapture locLog;
  locEditor->GetRoad(0)->SetFlag("myRenderToGroundFlag", false);
  EXPECT_TRUE(locEditor->RenderRoadsToImage(SplitRect{0, 8, 8, 0}, true, locGood.get(), 0, 0));
  EXPECT_EQ(locLog.Errors().size(), 0u);
}

// Each pass fills the slots of the roads that take part in it (a road that
// is not drawn gets its strip built for the ground images), empties the
// others and a locked road's; drawing the ground images puts the drawn
// meshes back.
TEST_F(RoadMasks, EachPassFillsTheSlotsOfTheRoadsThatTakePart)
{
  ASSERT_TRUE(Start("record"));
  RoadSettings locLocked;
  locLocked.myLocked = "locked_road.krb";
  const std::vector<Ground> locGround = {{true, false, 2}, {false, true, 2}, {true, false, 3}, {true, true, 2}};
  RoadEditor* locEditor = MakeRoads({{Curve(150, 250, 1350, 700, 300, 1.0f, 0.6f), RoadSettings()},
                                     {Curve(300, 1300, 1200, 1000, -200, 0.5f, 0.9f), RoadSettings()},
                                     {Curve(700, 100, 800, 1450, 150, 1.0f, 1.0f), RoadSettings()},
                                     {Curve(100, 100, 400, 400, 50, 1.0f, 1.0f), locLocked}},
                                    locGround);
  ASSERT_NE(locEditor, nullptr);
  locEditor->GetRoad(1)->SetFlag("myGenerateMeshFlag", false);
  locEditor->Rebuild(nullptr, nullptr, true);
  RoadRenderObject* locObject = locEditor->GetRenderObject();
  ASSERT_NE(locObject, nullptr);
  ASSERT_TRUE(locEditor->GetRoad(3)->IsLocked());
  ASSERT_EQ(locEditor->GetRoadStrip(locEditor->GetRoad(1))->myVertices.Count(), 0);
  struct Case
  {
    int myPass, myDetailId;
    bool myOn[4];
  } const locCases[] = {
    {RoadEditor::MESH_DISPLAY, -1, {true, false, true, false}},
    {RoadEditor::MESH_GROUND_COLOUR, -1, {true, false, true, false}},
    {RoadEditor::MESH_AUTOPROPS, -1, {false, true, false, false}},
    {RoadEditor::MESH_GROUND_DETAIL, 2, {true, false, false, false}},
    {RoadEditor::MESH_GROUND_DETAIL, 3, {false, false, true, false}},
    {RoadEditor::MESH_GROUND_DETAIL, 7, {false, false, false, false}},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(testing::Message() << "pass " << c.myPass << " id " << c.myDetailId);
    locEditor->UpdateRoadMeshes(nullptr, c.myPass, c.myDetailId);
    for (int i = 0; i < 4; ++i)
    {
      const KR_Mesh* locMesh = locObject->GetSlotMesh(i);
      ASSERT_NE(locMesh, nullptr);
      EXPECT_EQ(locObject->IsSlotOn(i), c.myOn[i]) << i;
      if (!c.myOn[i])
      {
        EXPECT_EQ(locMesh->myNumTotalVerts, 0) << i;
        EXPECT_EQ(locMesh->myNumTotalIndices, 0) << i;
        continue;
      }
      // 2S vertices and 3(2S - 2) indices; a drawn road's are its strip's.
      const int n = locMesh->myNumTotalVerts;
      EXPECT_GT(n, 20) << i;
      EXPECT_EQ(n % 2, 0) << i;
      EXPECT_EQ(locMesh->myNumTotalIndices, 3 * (n - 2)) << i;
      const RoadStrip& locStrip = *locEditor->GetRoadStrip(locEditor->GetRoad(i));
      if (i == 1)
        continue;
      ASSERT_EQ(n, locStrip.myVertices.Count()) << i;
      for (int v : {0, 1, n / 2, n - 1})
      {
        KC_Vector3f p;
        memcpy(&p.x, locMesh->myVerts + size_t(v) * size_t(locMesh->myVertexSize), 12);
        EXPECT_EQ(p.x, locStrip.myVertices[v].myPosition.x) << i << " " << v;
        EXPECT_EQ(p.z, locStrip.myVertices[v].myPosition.z) << i << " " << v;
      }
    }
    EXPECT_FALSE(locObject->IsSlotOn(4));
  }
  // The ground image request (kept as it was on this device) leaves the
  // meshes as drawn.
  locEditor->UpdateRoadMeshes(nullptr, RoadEditor::MESH_AUTOPROPS);
  Image locImage(KC_Image::CreateImage(8, 64, 64));
  locImage->Fill(0);
  locEditor->RenderRoadsToImage(SplitRect{0, 8, 8, 0}, true, locImage.get(), 1, 0);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(locObject->IsSlotOn(i), locCases[0].myOn[i]) << i;
  EXPECT_EQ(locObject->GetSlotMesh(0)->myNumTotalVerts,
            locEditor->GetRoadStrip(locEditor->GetRoad(0))->myVertices.Count());
}

// With a world each model of 128 slots is one road representation there,
// shown, at the origin; a second model and representation come with the
// 129th slot, and a slot's instance is its representation's.
TEST_F(RoadMasks, EveryModelOfSlotsIsShownInTheWorld)
{
  ASSERT_TRUE(Start("record"));
  SY3D_World* locWorld = SY3D_Render::GetInstance()->GetWorld();
  ASSERT_NE(locWorld, nullptr);
  {
    RoadRenderObject locObject;
    ASSERT_TRUE(locObject.Create(locWorld));
    ASSERT_EQ(locObject.GetNumObjects(), 1);
    SY3D_Rep* locRep = locObject.GetRep(0);
    ASSERT_NE(locRep, nullptr);
    ASSERT_NE(locRep->myMainObject, nullptr);
    EXPECT_TRUE(locRep->IsShown());
    EXPECT_EQ(locRep->myMainObject->GetTemplate(), locObject.GetObject(0));
    EXPECT_EQ(locRep->myMainObject->GetNumBones(), 128);
    EXPECT_EQ(locRep->myMainObject->GetPosition().x, 0.0f);
    EXPECT_EQ(locObject.GetRep(1), nullptr);
    ASSERT_TRUE(locObject.EnsureSlots(129));
    ASSERT_EQ(locObject.GetNumObjects(), 2);
    SY3D_Rep* locSecond = locObject.GetRep(1);
    ASSERT_NE(locSecond, nullptr);
    EXPECT_NE(locSecond, locRep);
    EXPECT_EQ(locSecond->myMainObject->GetTemplate(), locObject.GetObject(1));
    // This device reads no road surface: the slots keep their textures'
    // names and have no instance.
    const KC_String locTextures[6] = {"tex/a", "surfaces/dummy", "surfaces/dummy", "surfaces/dummy_normalmap_flat",
                                      "surfaces/dummy", "surfaces/textures/black"};
    EXPECT_FALSE(locObject.HasSurface());
    EXPECT_FALSE(locObject.ApplySlotSurface(129, locTextures, ""));
    EXPECT_STREQ(locObject.GetSlotBone(129)->myDefaultTextures[0].myNames[0].GetString(), "tex/a");
    EXPECT_EQ(locObject.GetSlotSurfaceInstance(129), nullptr);
    EXPECT_FALSE(locObject.ApplySlotSurface(256, locTextures, ""));
  }
  // The representations leave the world with the models.
  EXPECT_EQ(KR_TemplateObject::GetNumCached(), 0);
}

namespace
{
  // A model of one triangle (position, colour, one coordinate set) of
  // aColour on its root bone, written as a model file.
  bool WriteTriangleModel(const std::string& aPath, const float (&someCorners)[3][3], uint32_t aColour)
  {
    KR_TemplateObject* locModel = KR_TemplateObject::CreateInMemory(("fixture_" + aPath).c_str());
    KR_Mesh* locMesh = KR_Mesh::Create(("fixturemesh_" + aPath).c_str());
    if (!locModel || !locMesh)
      return false;
    locMesh->myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
    locMesh->myVertexSize = 24;
    locMesh->myVertexShaderName = "NORMAL_MESH";
    uint8_t* locVerts = new uint8_t[3 * 24]();
    for (int i = 0; i < 3; ++i)
    {
      memcpy(locVerts + i * 24, someCorners[i], 12);
      memcpy(locVerts + i * 24 + 12, &aColour, 4);
    }
    KR_MeshLod* locLod = new KR_MeshLod[1];
    memset(locLod, 0, sizeof(KR_MeshLod));
    locLod[0].myLodDistance = 1e15f;
    locLod[0].myNumVerts = 3;
    locLod[0].myNumIndices = 3;
    locMesh->SetGeometry(locVerts, 3, new uint16_t[3]{0, 1, 2}, 3, locLod, 1);
    KR_TemplateBone* locBone = new KR_TemplateBone();
    locBone->myName = "root";
    locBone->myStates.Add(new KR_BoneState());
    locBone->myMesh = locMesh;
    locModel->myBones.Add(locBone);
    const bool locOk = SaveTemplateObjectKRB(locModel, aPath.c_str(), -1);
    locModel->Release();
    return locOk;
  }

  uint32_t FirstColour(const KR_Mesh* aMesh)
  {
    uint32_t c = 0;
    const int locOffset = aMesh ? KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, aMesh->myVertexFormat) : -1;
    if (locOffset >= 0 && aMesh->myNumTotalVerts > 0)
      memcpy(&c, aMesh->myVerts + locOffset, 4);
    return c;
  }

  // The map's kind-1 image against Pillow and shapely: every pixel Pillow's
  // polygon fill gives the triangles (drawn one pixel smaller, for its
  // edge rule) is set, every set pixel lies within 3 pixels (chessboard,
  // so 3 x sqrt 2 as a disc) of shapely's union of the triangles, and the
  // border grew. Prints "covered <n> missing <n> outside <n> grown <n>".
  const char* const locPillowShapely = R"(import numpy as np
from PIL import Image, ImageDraw
from shapely.geometry import Polygon, Point
from shapely.ops import unary_union
from shapely.prepared import prep
w = 1024
got = np.fromfile('got.raw', np.uint8).reshape(w, w)
s = 1536.0 / w
tris = []
for l in open('tris.txt'):
    t = l.split()
    if t[1] != '1':
        continue
    x = [float(t[3 + 2 * c]) for c in range(3)]; z = [float(t[4 + 2 * c]) for c in range(3)]
    tris.append([((1536.0 - x[c]) / s, z[c] / s) for c in range(3)])
road = Image.new('L', (w, w), 0)
d = ImageDraw.Draw(road)
for t in tris:
    d.polygon([(u - 0.5, v - 0.5) for u, v in t], fill=255)
inner = Image.new('L', (w, w), 0)
di = ImageDraw.Draw(inner)
shape = unary_union([Polygon(t) for t in tris if Polygon(t).area > 0])
core = shape.buffer(-1.0)
for g in getattr(core, 'geoms', [core]):
    if not g.is_empty:
        di.polygon([(u - 0.5, v - 0.5) for u, v in g.exterior.coords], fill=255)
        for hole in g.interiors:
            di.polygon([(u - 0.5, v - 0.5) for u, v in hole.coords], fill=0)
road = np.asarray(road) > 0
inner = np.asarray(inner) > 0
near = prep(shape.buffer(3 * 2 ** 0.5 + 0.01))
outside = 0
for j, i in np.argwhere(got > 0):
    if not near.contains(Point(i + 0.5, j + 0.5)):
        outside += 1
missing = int((inner & (got == 0)).sum())
print('covered %d missing %d outside %d grown %d' % (int(road.sum()), missing, outside, int((got > 0).sum() - road.sum())))
)";
}

// Beside the roads' strips, the ground images take the locked roads' baked
// meshes, the imported models and the intersections their flags ask for, in
// their places on the map (an intersection turned and moved, an imported
// model along its direction) and with their vertex colours: kind 0 blends
// by the sources' own colours, kind 1 covers all of them and a 3-pixel
// border. The pixels are checked against the numpy raster of the same
// triangles, and kind 1 at 1024 x 1024 against Pillow and shapely too.
TEST_F(RoadMasks, IntersectionsModelsAndLockedMeshesAreDrawnIntoTheGroundImages)
{
  if (!StartGl33())
    GTEST_SKIP() << mySkipReason;
  const std::string d = myDocs.Dir().Path();
  const float locLockedCorners[3][3] = {{100, 0, 1100}, {400, 0, 1100}, {100, 0, 1400}};
  const float locImportedCorners[3][3] = {{1100, 0, 1100}, {1400, 0, 1150}, {1150, 0, 1400}};
  const float locHiddenCorners[3][3] = {{1100, 0, 100}, {1400, 0, 100}, {1400, 0, 400}};
  const float locCrossingCorners[3][3] = {{-120, 0, -100}, {150, 0, -60}, {0, 0, 140}};
  ASSERT_TRUE(WriteTriangleModel(d + "/locked_g.krb", locLockedCorners, 0xC0808080u));
  ASSERT_TRUE(WriteTriangleModel(d + "/imported.krb", locImportedCorners, 0xFF505050u));
  ASSERT_TRUE(WriteTriangleModel(d + "/hidden.krb", locHiddenCorners, 0xFF303030u));
  ASSERT_TRUE(WriteTriangleModel(d + "/crossing.krb", locCrossingCorners, 0xFFFFFFFFu));
  RoadSettings locLocked;
  locLocked.myLocked = d + "/locked_g.krb";
  RoadSettings locWide;
  locWide.myWidth = 30.0f;
  // A drawn road that only removes props, and the locked road that does both.
  const std::vector<Ground> locGround = {{false, true, 0}, {true, true, 0}};
  RoadEditor* locEditor =
    MakeRoads({{Curve(150, 300, 1350, 700, 300, 1.0f, 1.0f), locWide}, {Curve(150, 1000, 450, 1000, 0, 1, 1), locLocked}},
              locGround);
  ASSERT_NE(locEditor, nullptr);
  VelmType* locMapData = myDocs.Compile("RoadMapData myMapData\n{\n\tmySpecMeshes\n\t{\n\t\tZavSpecMesh lockedg\n"
                                        "\t\t{\n\t\t\tmyType \"ZAV_ROAD\"\n\t\t\tmyModel \"" + d +
                                          "/locked_g.krb\"\n\t\t}\n\t}\n}\n",
                                        "myMapData");
  ASSERT_NE(locMapData, nullptr);
  locEditor->SetFileContext(locMapData, d.c_str());
  locEditor->LoadLockedRoadMeshes();
  ASSERT_EQ(locEditor->GetNumLockedRoadMeshes(), 1);
  ImportedMesh* locImported = locEditor->AddImportedRoad((d + "/imported.krb").c_str(), KC_Vector3f(0, 0, 1), 0, nullptr);
  ImportedMesh* locHidden = locEditor->AddImportedRoad((d + "/hidden.krb").c_str(), KC_Vector3f(0, 0, 1), 0, nullptr);
  ASSERT_NE(locImported, nullptr);
  ASSERT_NE(locHidden, nullptr);
  locImported->SetRenderToGround(true);
  locHidden->SetRenderToGround(false);
  VelmType* locVelm = myDocs.Compile("ZavedRoadIntersection crossing\n{\n\tmyRenderToGroundFlag \"TRUE\"\n"
                                     "\tmyRemoveAutopropsFlag \"TRUE\"\n}\n",
                                     "crossing");
  ASSERT_NE(locVelm, nullptr);
  const KC_Vector3f locCentre(700.0f, 0.0f, 1000.0f);
  const float locYaw = 0.6f;
  RoadIntersection* locCrossing = new RoadIntersection(locVelm, locCentre);
  locEditor->AddIntersection(locCrossing);
  ASSERT_TRUE(locCrossing->SetModelFile((d + "/crossing.krb").c_str()));
  locCrossing->SetYaw(locYaw);
  locEditor->Rebuild(nullptr, nullptr, true);

  // The triangles as the test places them: the strips, then each source
  // with its flags (render to ground, remove props), corners and colour.
  {
    std::ofstream locOut(myDocs.Dir().File("tris.txt"));
    const RoadStrip& locStrip = *locEditor->GetRoadStrip(locEditor->GetRoad(0));
    ASSERT_GT(locStrip.myIndices.Count(), 0);
    for (int k = 0; k + 2 < locStrip.myIndices.Count(); k += 3)
    {
      locOut << "0 1 0";
      for (int c = 0; c < 3; ++c)
      {
        const KC_Vector3f& p = locStrip.myVertices[locStrip.myIndices[k + c]].myPosition;
        locOut << ' ' << p.x << ' ' << p.z;
      }
      locOut << " 255 255\n";
    }
    auto locTriangle = [&](bool aGround, bool aProps, const float (&c)[3][3], uint32_t aColour, bool aTurn) {
      locOut << aGround << ' ' << aProps << " 0";
      for (int k = 0; k < 3; ++k)
      {
        float x = c[k][0], z = c[k][2];
        if (aTurn)
        {
          const float cs = std::cos(locYaw), sn = std::sin(locYaw);
          const float u = x * cs + z * sn, v = -x * sn + z * cs;
          x = locCentre.x + u;
          z = locCentre.z + v;
        }
        locOut << ' ' << x << ' ' << z;
      }
      locOut << ' ' << (aColour >> 24) << ' ' << ((aColour >> 16) & 255) << '\n';
    };
    locTriangle(true, true, locLockedCorners, FirstColour(locEditor->GetLockedRoadMesh(0)->GetMesh()), false);
    locTriangle(true, true, locImportedCorners, FirstColour(locImported->GetMesh()), false);
    locTriangle(false, true, locHiddenCorners, FirstColour(locHidden->GetMesh()), false);
    locTriangle(true, true, locCrossingCorners, FirstColour(locCrossing->GetModel()->GetBone(0).myMesh), true);
  }
  struct Case
  {
    unsigned myDepth;
    int myKind, myFill;
  } const locCases[] = {{24, 0, 64}, {8, 1, 0}};
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(testing::Message() << "kind " << c.myKind);
    Image locImage(KC_Image::CreateImage((int)c.myDepth, 1024, 1024));
    ASSERT_TRUE(locImage);
    locImage->Fill(c.myFill);
    ASSERT_TRUE(locEditor->RenderRoadsToImage(SplitRect{0, 8, 8, 0}, true, locImage.get(), c.myKind, 0));
    std::ofstream(myDocs.Dir().File("got.raw"), std::ios::binary)
      .write((const char*)locImage->GetData(), std::streamsize(1024 * 1024 * c.myDepth / 8));
    std::ofstream(myDocs.Dir().File("model.py")) << locModel;
    const std::string locArgs = "0 8 8 0 1 1024 1024 " + std::to_string(c.myDepth) + " " + std::to_string(c.myKind) +
                                " 0 " + std::to_string(c.myFill);
    const std::string locOut = RunPython(myDocs.Dir(), "import runpy, sys\nsys.argv = ['model.py'] + '" + locArgs +
                                                         "'.split()\nrunpy.run_path('model.py')\n");
    int locArea = -1, locInside = -1, locEdge = -1, locRing = -1;
    ASSERT_EQ(std::sscanf(locOut.c_str(), "area %d inside %d edge %d ring %d", &locArea, &locInside, &locEdge,
                          &locRing),
              4)
      << locOut;
    EXPECT_EQ(locInside, 0) << locOut;
    EXPECT_LE(locEdge, locRing / 100) << locOut;
    // The three drawn sources alone are some 50000 pixels.
    EXPECT_GT(locArea, 40000) << locOut;
    if (c.myKind != 1)
      continue;
    std::ofstream(myDocs.Dir().File("pillow.py")) << locPillowShapely;
    const std::string locRef = RunPython(myDocs.Dir(), "import runpy\nrunpy.run_path('pillow.py')\n");
    int locCovered = -1, locMissing = -1, locOutside = -1, locGrown = -1;
    ASSERT_EQ(std::sscanf(locRef.c_str(), "covered %d missing %d outside %d grown %d", &locCovered, &locMissing,
                          &locOutside, &locGrown),
              4)
      << locRef;
    EXPECT_GT(locCovered, 60000) << locRef;
    EXPECT_EQ(locMissing, 0) << locRef;
    EXPECT_EQ(locOutside, 0) << locRef;
    EXPECT_GT(locGrown, 1000) << locRef;
  }
}

// Locking writes the strip as "<temporary folder>/<instance name>.krb" with
// a road entry (the instance renamed first when another road has its
// name), presses the ground under the road and shows the road from that
// fixed mesh, owned by it, instead of a strip. Unlocking drops the entry
// and the fixed mesh and builds the strip again. A name that is no file
// name locks nothing.
TEST_F(RoadMasks, LockingBakesTheRoadIntoAFixedMeshAndUnlockingUndoesIt)
{
  // The fixed mesh is read back with the road surface's vertex shader,
  // which the generated shaders of this device have.
  if (!StartGl33())
    GTEST_SKIP() << mySkipReason;
  for (int i = 0; i < 513 * 513; ++i)
    myMap.Heights()[i] = 1000;
  const std::string locTemp = myDocs.Dir().File("tempcontent");
  std::filesystem::create_directories(locTemp);
  RoadEditor* locEditor = MakeRoads({{Curve(300, 300, 700, 500, 0, 1, 1), RoadSettings()},
                                     {Curve(900, 200, 800, 900, 0, 1, 1), RoadSettings()}},
                                    {{false, false, 0}, {false, false, 0}});
  ASSERT_NE(locEditor, nullptr);
  VelmType* locMapData = myDocs.Compile("RoadMapData myMapData\n{\n\tmySpecMeshes\n\t{\n\t}\n}\n", "myMapData");
  VelmType* locPrototype = myDocs.Compile("ZavSpecMesh myPrototype\n{\n\tmyType \"ZAV_ROAD\"\n}\n", "myPrototype");
  ASSERT_NE(locMapData, nullptr);
  ASSERT_NE(locPrototype, nullptr);
  locEditor->SetFileContext(locMapData, myDocs.Dir().Path().c_str(), locPrototype);
  auto Entries = [locMapData]() {
    std::vector<std::string> locOut;
    VelmType* locList = locMapData->FindMember("mySpecMeshes");
    for (int i = 0; i < locList->GetNumMembers(); ++i)
      locOut.push_back(std::string(locList->GetMember(i)->GetName()) + " " +
                       std::filesystem::path(locList->GetMember(i)->GetMemberValue("myModel")).filename().string());
    return locOut;
  };
  locEditor->SetTempContentDir(locTemp.c_str());
  Road* locRoad = locEditor->GetRoad(0);
  Road* locOther = locEditor->GetRoad(1);
  const int locVerts = locEditor->GetRoadStrip(locRoad)->myVertices.Count();
  ASSERT_GT(locVerts, 4);
  locOther->GetVelm()->SetName("road0");
  const int locUnder = (400 / 3) * 513 + 500 / 3;

  ASSERT_TRUE(locRoad->Lock());
  EXPECT_FALSE(locRoad->Lock());
  EXPECT_TRUE(locRoad->IsLocked());
  const std::string locName = locRoad->GetVelm()->GetName();
  EXPECT_NE(locName, "road0");
  const std::string locFile = locTemp + "/" + locName + ".krb";
  EXPECT_EQ(std::string(locRoad->GetLockedRoadFile()), locFile);
  EXPECT_TRUE(std::filesystem::exists(locFile));
  EXPECT_EQ(Entries(), std::vector<std::string>{locName + " " + locName + ".krb"});
  std::string locProblems;
  for (ZavedProblem* locProblem : ZavedProblemHandler::GetInstance()->GetProblems(0))
    for (int m = 0; m < locProblem->myMessages.Count(); ++m)
      locProblems += std::string(locProblem->myMessages[m].GetString()) + "\n";
  ASSERT_EQ(locEditor->GetNumLockedRoadMeshes(), 1) << locProblems;
  EXPECT_EQ(locEditor->GetLockedRoadMesh(0)->myOwnerRoad, locRoad);
  ASSERT_NE(locEditor->GetLockedRoadMesh(0)->GetMesh(), nullptr);
  EXPECT_EQ(locEditor->GetLockedRoadMesh(0)->GetMesh()->myNumTotalVerts, locVerts);
  EXPECT_EQ(locEditor->GetRoadStrip(locRoad)->myVertices.Count(), 0);
  EXPECT_FALSE(locEditor->GetRenderObject()->IsSlotOn(0));
  // Pressed: trunc((1000 / 512 - 0.1) x 512).
  EXPECT_EQ(myMap.Heights()[locUnder], 948);

  ASSERT_TRUE(locRoad->Unlock());
  EXPECT_FALSE(locRoad->Unlock());
  EXPECT_FALSE(locRoad->IsLocked());
  EXPECT_EQ(std::string(locRoad->GetLockedRoadFile()), "<empty>");
  EXPECT_EQ(Entries(), std::vector<std::string>{});
  EXPECT_EQ(locEditor->GetNumLockedRoadMeshes(), 0);
  EXPECT_EQ(locEditor->GetRoadStrip(locRoad)->myVertices.Count(), locVerts);
  EXPECT_TRUE(locEditor->GetRenderObject()->IsSlotOn(0));

  locOther->GetVelm()->SetName("../escape");
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  EXPECT_FALSE(locOther->Lock());
  EXPECT_FALSE(locOther->IsLocked());
  EXPECT_EQ(Entries().size(), 0u);
  EXPECT_EQ(ZavedProblemHandler::GetInstance()->GetProblems(0).Count(), 1);
}
