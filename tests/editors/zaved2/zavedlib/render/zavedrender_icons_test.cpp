// The view's screen-space icons, frame callbacks and drawing helpers on a
// headless map: icons are made once per file and kept, queued icons are
// drawn by the next frame and gone after it, the callbacks run once a frame
// in their order, and boxes and spheres take the colours the view packs.
#include "zavedrender.h"

#include "kc_matrix33.h"
#include "sy3d_debugbatch.h"
#include "../tools/tools_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
  // A 16 x 2 uncompressed 32-bit TGA: eight frames of 2 x 2.
  bool WriteIconFile(const char* aPath)
  {
    unsigned char locHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 2, 0, 32, 8};
    std::vector<unsigned char> locPixels(16 * 2 * 4, 0xFF);
    FILE* f = std::fopen(aPath, "wb");
    if (!f)
      return false;
    const bool locOk = std::fwrite(locHeader, 1, sizeof(locHeader), f) == sizeof(locHeader) &&
                       std::fwrite(locPixels.data(), 1, locPixels.size(), f) == locPixels.size();
    return std::fclose(f) == 0 && locOk;
  }

  std::vector<int> ourCalls;
  void RecordCall(uintptr_t anArgument) { ourCalls.push_back((int)anArgument); }
}

using ZavedRenderIconTest = ToolsMapTest;

TEST_F(ZavedRenderIconTest, AnIconIsMadeOncePerFileAndKeepsItsFrames)
{
  ASSERT_TRUE(WriteIconFile("testicon.tga"));
  ZavedRenderIconData* locIcon = Renderer()->GetIconData("testicon.tga", 8);
  ASSERT_NE(locIcon, nullptr);
  EXPECT_EQ(locIcon->myFrames, 8);
  EXPECT_EQ(locIcon->myWidth, 16.0f);
  EXPECT_EQ(locIcon->myFrameWidth, 2.0f);
  EXPECT_EQ(locIcon->myFrameHeight, 2.0f);
  // The same entry, whatever frame count is asked the second time.
  EXPECT_EQ(Renderer()->GetIconData("testicon.tga", 1), locIcon);
  EXPECT_EQ(Renderer()->GetIconData("", 8), nullptr);
  EXPECT_EQ(Renderer()->GetIconData(nullptr, 8), nullptr);
}

TEST_F(ZavedRenderIconTest, QueuedIconsAndCallbacksBelongToOneFrame)
{
  ASSERT_TRUE(WriteIconFile("testicon.tga"));
  ZavedRenderIconData* locIcon = Renderer()->GetIconData("testicon.tga", 8);
  ASSERT_NE(locIcon, nullptr);
  ourCalls.clear();
  const ZavedRenderCallback locFirst = {RecordCall, 1};
  const ZavedRenderCallback locSecond = {RecordCall, 2};
  ASSERT_TRUE(Renderer()->AddRenderCallback(locFirst));
  ASSERT_TRUE(Renderer()->AddRenderCallback(locSecond));
  // One icon in view under the camera, one far off the map behind it.
  Renderer()->QueueIcon(locIcon, KC_Vector3f(768.0f, 0.0f, 700.0f), 0xff00ff00u, 1.0f, true);
  Renderer()->QueueIcon(locIcon, KC_Vector3f(-5000.0f, 0.0f, -5000.0f), 0xffff0000u, 1.0f, false);
  EXPECT_EQ(Renderer()->GetQueuedIconCount(), 2);
  Renderer()->RenderFrame();
  EXPECT_EQ(Renderer()->GetQueuedIconCount(), 0);
  EXPECT_EQ(ourCalls, (std::vector<int>{1, 2}));
  // Removing takes the first equal pair only once.
  EXPECT_TRUE(Renderer()->RemoveRenderCallback(locFirst));
  EXPECT_FALSE(Renderer()->RemoveRenderCallback(locFirst));
  Renderer()->RenderFrame();
  EXPECT_EQ(ourCalls, (std::vector<int>{1, 2, 2}));
  EXPECT_TRUE(Renderer()->RemoveRenderCallback(locSecond));
}

namespace
{
const ZavedRenderCallback ourSelfRemoving = {[](uintptr_t anArgument) {
                                               ourCalls.push_back(int(anArgument));
                                               ZavedRender::GetZavedInstance()->RemoveRedrawCallback(ourSelfRemoving);
                                             },
                                             7};
} // namespace

TEST_F(ZavedRenderIconTest, EachDrawnFrameAsksTheRedrawCallbacksOnceAfterTheOverlays)
{
  ourCalls.clear();
  const ZavedRenderCallback locOverlay = {RecordCall, 1};
  const ZavedRenderCallback locRedraw = {RecordCall, 5};
  ASSERT_TRUE(Renderer()->AddRenderCallback(locOverlay));
  ASSERT_TRUE(Renderer()->AddRedrawCallback(locRedraw));
  ASSERT_TRUE(Renderer()->AddRedrawCallback(ourSelfRemoving));
  Renderer()->RenderFrame();
  // The overlays are drawn inside the frame, the dependants asked after it;
  // one that unregisters itself while asked is asked no more.
  EXPECT_EQ(ourCalls, (std::vector<int>{1, 5, 7}));
  EXPECT_EQ(Renderer()->GetRedrawCallbackCount(), 1);
  Renderer()->RenderFrame();
  EXPECT_EQ(ourCalls, (std::vector<int>{1, 5, 7, 1, 5}));
  EXPECT_TRUE(Renderer()->RemoveRedrawCallback(locRedraw));
  EXPECT_FALSE(Renderer()->RemoveRedrawCallback(locRedraw));
  Renderer()->RenderFrame();
  EXPECT_EQ(ourCalls, (std::vector<int>{1, 5, 7, 1, 5, 1}));
  EXPECT_TRUE(Renderer()->RemoveRenderCallback(locOverlay));
}

namespace
{
  // A new map whose editor paths name the brush icon.
  class BrushIconTest : public ToolsMapTest
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                           "CLASS ZavedPaths\n{\n\tTEXT myDatabaseFile\n\tTEXT myBrushToolIcon\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                           "\tmyMapBaseDir maps\n\tmyDatabaseFile database/hub.velm\n"
                                           "\tmyBrushToolIcon testicon.tga\n"));
      ASSERT_TRUE(WriteIconFile("testicon.tga"));
      ASSERT_TRUE(myFixture.StartEditor());
      ASSERT_TRUE(Facade()->CreateCommandManager());
      ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false))
        << ZavedWorldFixture::Problems();
      ASSERT_NE(Facade()->GetCurrentBrush(), nullptr);
      LookDown(768.0f, 500.0f);
    }
  };
}

TEST_F(BrushIconTest, TheBrushMarksEveryCoveredCellWithItsIcon)
{
  GroundBrush* locBrush = Facade()->GetCurrentBrush();
  ASSERT_EQ(locBrush->GetWidth(), 5);
  // The 5 x 5 brush of full mask centred on sample (256, 200).
  locBrush->SetPosition(KC_Vector3f(768.0f, 0.0f, 600.0f));
  const int locBefore = Renderer()->GetQueuedIconCount();
  locBrush->Draw(World());
  EXPECT_EQ(Renderer()->GetQueuedIconCount() - locBefore, 25);
  Renderer()->RenderFrame();
  EXPECT_EQ(Renderer()->GetQueuedIconCount(), 0);
}

// The drawing helpers pack their colour components as the view does (each
// channel truncated, its low 8 bits) and span boxes between any two corners;
// the camera's orientation is the one its angles gave it.
TEST_F(ZavedRenderIconTest, DrawingHelpersPackTheirColoursAndTheCameraAnswersItsAxes)
{
  Renderer()->ClearDebugBatches();
  // Corners in either order; a red of 256 wraps to 0, green 300.7 to 44.
  Renderer()->DrawBox(KC_Vector3f(10, 5, 20), KC_Vector3f(0, 0, 0), KC_Vector3f(256.0f, 300.7f, 7.9f), 128.0f, false);
  ASSERT_GE(Renderer()->GetNumDebugBatches(false), 1);
  const SY3D_DebugBatch& locBox = Renderer()->GetDebugBatch(false, Renderer()->GetNumDebugBatches(false) - 1);
  ASSERT_EQ(locBox.myNumVertices, 8u);
  float locMin[3] = {1e9f, 1e9f, 1e9f}, locMax[3] = {-1e9f, -1e9f, -1e9f};
  for (uint32_t i = 0; i < locBox.myNumVertices; ++i)
  {
    const SY3D_DebugVertex& v = locBox.myVertices[i];
    EXPECT_EQ(v.myColor, 0x80002c07u) << i;
    const float p[3] = {v.x, v.y, v.z};
    for (int k = 0; k < 3; ++k)
      locMin[k] = std::min(locMin[k], p[k]), locMax[k] = std::max(locMax[k], p[k]);
  }
  EXPECT_EQ(std::vector<float>(locMin, locMin + 3), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(std::vector<float>(locMax, locMax + 3), (std::vector<float>{10, 5, 20}));
  Renderer()->ClearDebugBatches();
  Renderer()->DrawSphere(KC_Vector3f(1, 2, 3), 4.0f, KC_Vector3f(0, 255, 0), 64.0f, false);
  ASSERT_GE(Renderer()->GetNumDebugBatches(false), 1);
  EXPECT_EQ(Renderer()->GetDebugBatch(false, 0).myVertices[0].myColor, 0x4000ff00u);
  Renderer()->ClearDebugBatches();

  // Heading a quarter turn, no pitch: the forward axis is +x, right is -z.
  const float locAngles[2] = {0.0f, 1.5707964f};
  Renderer()->SetCameraAngles(locAngles);
  KC_Matrix33 locAxes;
  Renderer()->GetCameraOrientation(locAxes);
  EXPECT_NEAR(locAxes.myZAxis.x, 1.0f, 1e-6f);
  EXPECT_NEAR(locAxes.myZAxis.z, 0.0f, 1e-6f);
  EXPECT_NEAR(locAxes.myXAxis.z, -1.0f, 1e-6f);
  EXPECT_NEAR(locAxes.myYAxis.y, 1.0f, 1e-6f);
}
