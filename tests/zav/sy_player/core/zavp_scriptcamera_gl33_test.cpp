// The script camera's letterbox on the Direct3D 10 renderer over the OpenGL
// 3.3 device (off-screen through EGL) under the 3D layer's front end: one
// frame of coloured bands drawn without and with the bars; numpy
// check that the bar rows are black and the rows between unchanged. Skipped
// when no GL 3.3 device exists or it has no generated vertex shaders.
#include "zavp_scriptcamera.h"

#include "ki_time.h"
#include "kr_renderdummy.h"
#include "kr_renderlock.h"
#include "kr_vertexshader.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_render.h"
#include "zav_debugcapture.h"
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
  // Twelve bands of twenty rows, each of its own colour.
  void locDrawContent(KR_Render* aRender)
  {
    aRender->Clear(nullptr, 7, 0xFF202020, 1.0f, 0);
    for (int i = 0; i < 12; ++i)
    {
      const KR_Rect locBand = {0, i * 20, 320, 20};
      aRender->Clear(&locBand, 1, 0xFF000000u | uint32_t(i * 20 + 15) << 16 | uint32_t(255 - i * 20) << 8 | 0x40, 1.0f,
                     0);
    }
  }

  // The pixels as they came (32-bit 0xAARRGGBB words, rows from the top).
  bool locSaveRaw(const std::string& aPath, const std::vector<uint32_t>& somePixels)
  {
    FILE* locFile = fopen(aPath.c_str(), "wb");
    if (!locFile)
      return false;
    const bool locOk = fwrite(somePixels.data(), 4, somePixels.size(), locFile) == somePixels.size();
    return fclose(locFile) == 0 && locOk;
  }
}

TEST(ScriptCameraGl33, TheLetterboxBlacksTheBarRowsAndLeavesTheRestOfTheFrame)
{
  {
    std::string locError;
    if (!ZavHasGl33Device(&locError))
      GTEST_SKIP() << "No OpenGL 3.3 device: " << locError;
  }
  ZavTempDir locDir;
  KR_RenderD3D10::SetDeviceKind("gl33");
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
  if (dynamic_cast<KR_DummyVShader*>(KR_VertexShader::GetDefaultShader()))
  {
    delete locFront;
    KR_RenderD3D10::SetDeviceKind(nullptr);
    KR_RenderD3D::ourRestoreRetryDelayMs = 500;
    GTEST_SKIP() << "Screen-space quads need the generated vertex shaders";
  }
  {
    ZAVP_ScriptCamera locCamera;
    // The bars fully in: one real second with the borders on.
    locCamera.Grab(true, false, false, true);
    KI_Time::ourRealElapsedTime = 1.0;
    const std::string locFiles[2] = {locDir.File("plain.raw"), locDir.File("boxed.raw")};
    for (int locPass = 0; locPass < 2; ++locPass)
    {
      std::vector<uint32_t> locPixels(320 * 240);
      {
        KR_RenderLock locLock;
        ASSERT_TRUE(locRender->BeginDraw(true));
        locDrawContent(locRender);
        if (locPass == 1)
        {
          EXPECT_TRUE(locCamera.DrawBorders());
          EXPECT_FLOAT_EQ(locCamera.myBorderFraction, 1.0f);
        }
        ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
        locRender->EndDraw();
      }
      ASSERT_TRUE(locSaveRaw(locFiles[locPass], locPixels));
    }
    KI_Time::ourRealElapsedTime = 0.0;
    int locStatus = -1;
    const std::string locOutput =
      ZavRunCommand("/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                      "/zav/sy_player/core/letterbox_check.py '" + locFiles[0] + "' '" + locFiles[1] +
                      "' 320 240 1.7777778 2>&1",
                    &locStatus);
    EXPECT_EQ(0, locStatus) << locOutput;
    locCamera.Release();
  }
  delete locFront;
  KR_RenderD3D10::SetDeviceKind(nullptr);
  KR_RenderD3D::ourRestoreRetryDelayMs = 500;
}
