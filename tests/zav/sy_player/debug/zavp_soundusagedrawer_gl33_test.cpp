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
#include "kg_ttffontcollection.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "os_font.h"
#include "sy3d_gl33front.h"
#include "sy3d_render.h"
#include "zavp_gl33picture.h"
#include "zav_testutil.h"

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
  char locFont[260];
  if (!OS_FontFindFile("DejaVu Sans:bold", locFont, int(sizeof(locFont))))
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, W, H, false);
  // The GUI drawer's line texture and the built-in surfaces' white one, in
  // the front end's working folder.
  const std::string locSource = getenv("ZAV_TEST_SOURCE_DIR");
  std::filesystem::create_directories("ui/skins");
  std::filesystem::create_directories("surfaces/textures");
  std::filesystem::copy_file(locSource + "/../framework/kgui/data/ui/skins/line.tga", "ui/skins/line.tga");
  std::string locOutput;
  ASSERT_EQ(0, ZavpRunPictureCheck("debug/debugdrawpixels.py", {"white", "surfaces/textures/white.tga"}, &locOutput))
    << locOutput;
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
    KG_GuiDrawer* locDrawer = KG_GuiDrawer::CreateSkinless(locFont, 12, 255, 255, 255);
    ASSERT_NE(nullptr, locDrawer);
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
    KG_GuiDrawer::Destroy();
    KG_TTFFontCollection::Destroy();
    KS2_Sound::Destroy(locTone);
    KS2_Sound::Destroy(locFlatSound);
  }
  KC_ImageFactory::Destroy();
  ZavpWritePpm(locPicture, locPixels, W, H);
  // No budget groups; one 2D sound of one file, not streamed.
  std::ofstream(locCase) << "{\"groups\": 0, \"files2d\": 1, \"clear\": 128}";
  EXPECT_EQ(0, ZavpRunPictureCheck("debug/debugdrawpixels.py",
                                   {"sound", locCase, locPicture, testing::TempDir() + "soundusage.png"}, &locOutput))
    << locOutput;
}
