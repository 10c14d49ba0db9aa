// The save page's screenshot on the Direct3D 10 renderer over the OpenGL 3.3
// device, off-screen through EGL, 1024 x 768: a frame of the world colour
// with a red HUD rectangle over the middle; the click on Save switches the
// HUD off, the next frame is drawn without it and its back buffer becomes
// the save's thumbnail. The save-game files' own Python reader finds the
// world colour, not the HUD's red, in the thumbnail's middle.
#include "zavp_savegamehandler.h"

#include "kr_renderlock.h"
#include "syco_profile.h"
#include "syco_testsupport.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zavp_menulink_kit.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace menutest;

namespace
{
  const int ourWidth = 1024;
  const int ourHeight = 768;
  // 0xAARRGGBB: the world, and the HUD over 300..724 x 200..568.
  const uint32_t ourWorld = 0xFF3070B0u;
  const uint32_t ourHud = 0xFFFF0000u;
  const KR_Rect ourHudRect = {300, 200, 424, 368};

  class SaveShotGl33Test : public PagesTest
  {
  protected:
    void SetUp() override
    {
      PagesTest::SetUp();
      ASSERT_TRUE(mySaves.Init(myDir.File("saves").c_str()));
      mySaves.SetCurrentCampaign(u"East");
      myProfile = std::make_unique<SYCO_Profile>(&mySaves);
      myLink.myProfile = myProfile.get();
      myLink.mySaveGames = &mySaves;
      myLink.myRendererShot = true;
      AddPage("Ingame_SavePopup", {"myButton_Save", "myButton_Delete", "myButton_Cancel", "myMultiColumn_SavedGames",
                                   "myTextInput_SaveGame"});
      mySave = Make<ZAVP_SaveGameHandler>("Ingame_SavePopup");
    }
    void TearDown() override
    {
      myLink.myProfile = nullptr;
      PagesTest::TearDown();
      myProfile.reset();
    }
    // One frame: the world, then the HUD while its drawing flag is on; aStep
    // runs before the frame ends, where the back buffer holds it.
    template <class F>
    void Frame(ZavGl33Render* aRender, F aStep)
    {
      ASSERT_TRUE(aRender->BeginDraw(true));
      {
        KR_RenderLock locLock;
        aRender->Clear(nullptr, 1 | 2 | 4, ourWorld, 1.0f, 0);
        if (myHud->GetHudDrawingFlag())
          aRender->Clear(&ourHudRect, 1, ourHud, 1.0f, 0);
      }
      aStep();
      aRender->EndDraw();
    }
    std::string SaveFile() const
    {
      std::string locOut;
      if (DIR* d = opendir(myDir.File("saves").c_str()))
      {
        while (dirent* e = readdir(d))
          if (e->d_name[0] != '.')
            locOut = myDir.File("saves") + "/" + e->d_name;
        closedir(d);
      }
      return locOut;
    }
    ZavTempDir myDir;
    ZAVO_SaveGameManager mySaves;
    std::unique_ptr<SYCO_Profile> myProfile;
    ZAVP_SaveGameHandler* mySave = nullptr;
  };
}

TEST_F(SaveShotGl33Test, TheSavesThumbnailIsTheFrameWithoutTheHud)
{
  std::string locReason;
  if (!ZavHasGl33Device(&locReason))
    GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
  ZavGl33Render* locRender = ZavGl33WindowScope::MakeRender(ourWidth, ourHeight);
  ASSERT_NE(nullptr, locRender);
  ASSERT_TRUE(Open("Ingame_SavePopup"));
  W<KG_TextInput>("Ingame_SavePopup", "myTextInput_SaveGame")->SetText(u"Shot");
  ASSERT_TRUE(mySave->Update());
  // The frame before the click shows the HUD: the control, its middle
  // unlike its corner.
  bool locHudSeen = false;
  Frame(locRender, [&] {
    std::unique_ptr<KC_Image> locImage(myLink.ZAVP_MenuLink::TakeScreenshot());
    ASSERT_NE(locImage, nullptr);
    ASSERT_EQ(locImage->GetWidth(), unsigned(ourWidth));
    locHudSeen = memcmp(locImage->GetPixel(512, 384), locImage->GetPixel(4, 4), 4) != 0;
  });
  EXPECT_TRUE(locHudSeen);
  ASSERT_TRUE(Send(mySave, "myButton_Save", KG_EVENT_BUTTON_PRESSED));
  // The next frame is drawn without the HUD; its update writes the save.
  Frame(locRender, [&] { mySave->UpdateSave(); });
  EXPECT_TRUE(myHud->GetHudDrawingFlag());
  KR_Render::Destroy();
  KR_RenderD3D10::SetDeviceKind(nullptr);
  EXPECT_EQ(Calls(), "screenshot; write Shot picture nohud");
  const std::string locFile = SaveFile();
  ASSERT_FALSE(locFile.empty());
  std::string locOut;
  ASSERT_TRUE(SycoRunPython("player/savegame_check.py", "read '" + locFile + "'", &locOut)) << locOut;
  // 0x30, 0x70, 0xB0 (48, 112, 176) within a level, in the middle and in
  // the corner.
  for (const char* locKey : {"thumb BMP 128x128 RGB ", "thumb_top_left "})
  {
    const size_t locAt = locOut.find(locKey);
    ASSERT_NE(locAt, std::string::npos) << locOut;
    int r = -1, g = -1, b = -1;
    ASSERT_EQ(sscanf(locOut.c_str() + locAt + strlen(locKey), "%d,%d,%d", &r, &g, &b), 3) << locOut;
    EXPECT_LE(abs(r - 48), 1) << locKey << r;
    EXPECT_LE(abs(g - 112), 1) << locKey << g;
    EXPECT_LE(abs(b - 176), 1) << locKey << b;
  }
}
