// The view's screen-space icons and frame callbacks on a headless map: icons
// are made once per file and kept, queued icons are drawn by the next frame
// and gone after it, and the callbacks run once a frame in their order.
#include "zavedrender.h"

#include "../tools/tools_fixture.h"

#include <gtest/gtest.h>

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
