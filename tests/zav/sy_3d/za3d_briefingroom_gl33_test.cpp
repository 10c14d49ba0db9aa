// The briefing room's fade on the Direct3D 10 renderer over the OpenGL 3.3
// device (off-screen through EGL): a red fade at alpha 0.5 over a black
// picture reads (128, 0, 0) within 2 everywhere in Pillow
// (briefingroom_fade_check.py); a fade of alpha 0 leaves the picture black.
// Skipped when no GL 3.3 device exists or it has no generated vertex shaders.
#include "za3d_briefingroom.h"

#include "km_movie.h"
#include "kr_renderdummy.h"
#include "kr_renderlock.h"
#include "kr_vertexshader.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_render.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
  // Writes the pixels as bare 4-byte words with no header, so whoever reads the file must be told
  // its width and height. A failed open, a short write or a failed close gives false.
  bool locSaveRaw(const std::string& aPath, const std::vector<uint32_t>& somePixels)
  {
    FILE* locFile = fopen(aPath.c_str(), "wb");
    if (!locFile)
      return false;
    const bool locOk = fwrite(somePixels.data(), 4, somePixels.size(), locFile) == somePixels.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered data may only reach the disk here.
    return fclose(locFile) == 0 && locOk;
  }
}

TEST(BriefingRoomGl33, AHalfRedFadeOverBlackReadsHalfRed)
{
  {
    std::string locError;
    if (!ZavHasGl33Device(&locError))
      GTEST_SKIP() << "No OpenGL 3.3 device: " << locError;
  }
  ZavTempDir locDir;
  KR_RenderD3D10::SetDeviceKind("gl33");
  // This and the device kind are static settings that outlast the test, so both the skip below and
  // the normal end put them back.
  KR_RenderD3D::ourRestoreRetryDelayMs = 0;
  SY3D_GfxOptions locOptions;
  locOptions.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
  locOptions.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
  locOptions.myWidth = 320;
  locOptions.myHeight = 240;
  locOptions.myFSAA = 0;
  ZavGl33Render* locGl = ZavGl33Render::Make();
  ASSERT_TRUE(locGl->CreateD3D(nullptr));
  SY3D_Render* locFront = new SY3D_Render();
  ASSERT_TRUE(locFront->InitEngine(&locOptions, nullptr, nullptr, nullptr, 0));
  KR_Render* locRender = KR_Render::GetInstance();
  // A dummy default shader means there are no generated ones. This exit repeats the cleanup at the
  // end of the test, because GTEST_SKIP returns at once.
  if (dynamic_cast<KR_DummyVShader*>(KR_VertexShader::GetDefaultShader()))
  {
    delete locFront;
    KR_RenderD3D10::SetDeviceKind(nullptr);
    KR_RenderD3D::ourRestoreRetryDelayMs = 500;
    GTEST_SKIP() << "Screen-space quads need the generated vertex shaders";
  }
  {
    // The inner scope destroys the room before locFront is deleted.
    ZA3D_BriefingRoom locRoom;
    ASSERT_TRUE(locRoom.SetKMovie(new KM_Movie()));
    const struct
    {
      // Half of full red is 0.5 * 255 = 127.5, hence 128; with the tolerance of 2, 126 to 130
      // passes.
      float myAlpha;
      const char* myExpected;
    } locCases[] = {{0.5f, "128 0 0"}, {0.0f, "0 0 0"}};
    for (const auto& c : locCases)
    {
      locRoom.SetFade(1.0f, 0.0f, 0.0f, c.myAlpha);
      std::vector<uint32_t> locPixels(320 * 240);
      {
        KR_RenderLock locLock;
        ASSERT_TRUE(locRender->BeginDraw(true));
        const KR_Rect locScreen = {0, 0, 320, 240};
        // Clearing in each round keeps the first case's red out of the alpha 0 case.
        locRender->Clear(&locScreen, 7, 0xFF000000u, 1.0f, 0);
        locRoom.Render();
        ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
        locRender->EndDraw();
      }
      const std::string locFile = locDir.File("fade.raw");
      ASSERT_TRUE(locSaveRaw(locFile, locPixels));
      // Starts as a failure, so a status that is never filled in cannot pass for success.
      int locStatus = -1;
      // ZAV_TEST_SOURCE_DIR must be set. 2>&1 puts the script's error text into locOutput for the
      // failure message.
      const std::string locOutput = ZavRunCommand("/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                                                    "/zav/sy_3d/briefingroom_fade_check.py '" + locFile +
                                                    "' 320 240 " + c.myExpected + " 2 2>&1",
                                                  &locStatus);
      EXPECT_EQ(0, locStatus) << c.myAlpha << ": " << locOutput;
    }
  }
  delete locFront;
  KR_RenderD3D10::SetDeviceKind(nullptr);
  KR_RenderD3D::ourRestoreRetryDelayMs = 500;
}
