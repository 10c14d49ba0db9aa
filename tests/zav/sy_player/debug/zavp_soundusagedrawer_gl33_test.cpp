// The sound-usage overlay drawn through the GUI drawer on the OpenGL 3.3
// device (off-screen through EGL) over a grey screen: its two panels and
// its text lines, with one 3D and one 2D sound on the silent mixer and no
// budget groups. The picture is kept as a PNG file; debugdrawpixels.py
// places the panels and the lines from the overlay's layout and probes
// their colours there, one pixel either way. Skipped with the reason where
// the device or the font cannot be had.
#include "zavp_soundusagedrawer.h"

#include "kc_imagefactory.h"
#include "kg_guidrawer.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "sy3d_gl33front.h"
#include "sy3d_render.h"
#include "zavp_gl33gui.h"
#include "zavp_gl33picture.h"
#include "zav_testutil.h"
#include "zav_gltest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  enum { W = 1024, H = 768 };

  KS2_Sound* locMake(const std::string& aFile, bool aPositionalFlag)
  {
    KS2_CreateSoundData locData;
    KS2_CreateSoundData::FileSpec locSpec;
    locSpec.myFileName = aFile.c_str();
    if (aPositionalFlag)
    {
      locSpec.myDistanceFalloffControlPoints.Add(KS2_CurvePoint{0.0f, 1.0f});
      locSpec.myDistanceFalloffControlPoints.Add(KS2_CurvePoint{100.0f, 0.0f});
    }
    locData.myFileSpecs.Add(locSpec);
    locData.myMaxChannels = 4;
    KS2_Engine* locEngine = KS2_Engine::GetInstance();
    KS2_SoundTemplate* locTemplate = locEngine->GetOrCreateTemplate(locData, aPositionalFlag ? 15 : 1);
    if (!locTemplate)
      return nullptr;
    KS2_Sound* locSound = locEngine->CreateSound(locTemplate);
    KS2_Engine::ReleaseTemplate(locTemplate);
    return locSound;
  }
}

TEST(SoundUsageDrawerGl33, ThePanelsAndTheLinesLieWhereTheLayoutPutsThem)
{
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, W, H, false);
  ASSERT_TRUE(KC_ImageFactory::Create());
  ZavTempDir locDir;
  const std::string locCase = locDir.File("sound.json");
  const std::string locPicture = locDir.File("sound.ppm");
  std::vector<uint32_t> locPixels(size_t(W) * H);
  {
    ks2test::Engine locEngine;
    ASSERT_TRUE(locEngine.IsUp());
    ASSERT_EQ(0, KS2_Engine::GetInstance()->GetNumBudgetGroups());
    const std::string locWav = locDir.File("tone.wav"), locFlat = locDir.File("flat.wav");
    ASSERT_TRUE(ks2test::WriteWav(locWav, 22050, 1, 1.0));
    ASSERT_TRUE(ks2test::WriteWav(locFlat, 22050, 1, 1.0));
    KS2_Sound* locTone = locMake(locWav, true);
    KS2_Sound* locFlatSound = locMake(locFlat, false);
    ASSERT_TRUE(locTone && locFlatSound);
    ASSERT_TRUE(locTone->Play(true, 0.0f, 1));
    ASSERT_TRUE(locFlatSound->Play(true, 0.0f, 1));
    KS2_Engine::GetInstance()->Update();
    ZavpGl33Gui locGui;
    ZAVP_MAKE_GL33_GUI(locGui);
    KG_GuiDrawer* locDrawer = locGui.Drawer();
    KR_Render* locRender = KR_Render::GetInstance();
    {
      KR_RenderLock locLock;
      ASSERT_TRUE(locRender->BeginDraw(true));
      locRender->Clear(nullptr, 7, 0xFF808080, 1.0f, 0);
      ZAVP_SoundUsageDrawer::Draw(locGl33.Front(), locDrawer);
      locDrawer->Render();
      ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
      locRender->EndDraw();
    }
    KS2_Sound::Destroy(locTone);
    KS2_Sound::Destroy(locFlatSound);
  }
  KC_ImageFactory::Destroy();
  ZavpWritePpm(locPicture, locPixels, W, H);
  // No budget groups; one 2D sound of one file, not streamed.
  std::ofstream(locCase) << "{\"groups\": 0, \"files2d\": 1, \"clear\": 128}";
  std::string locOutput;
  EXPECT_EQ(0, ZavpRunPictureCheck("debug/debugdrawpixels.py",
                                   {"sound", locCase, locPicture, testing::TempDir() + "soundusage.png"}, &locOutput))
    << locOutput;
}
