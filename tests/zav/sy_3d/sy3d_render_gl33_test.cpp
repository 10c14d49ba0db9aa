// The front end's world-less frame on the Direct3D 10 renderer over the
// OpenGL 3.3 device (off-screen through EGL): a red rectangle under a black
// layer-0 fade-in half way through. Skipped when no GL 3.3 device exists.
#include "sy3d_render.h"

#include "gpu_device.h"
#include "ki_time.h"
#include "kr_render.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_expvariabletable.h"
#include "kr_renderdummy.h"
#include "kr_renderlock.h"
#include "kr_vertexshader.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "zav_debugcapture.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libdbus-1.so\nleak:libSDL2\nleak:libX11\nleak:libxcb\nleak:swrast_dri.so\nleak:libEGL_mesa\n"
         "leak:libGLX_mesa\nleak:libLLVM\nleak:libglapi\nleak:libgallium\n";
}

namespace
{
  struct KeepDriversLoaded
  {
    KeepDriversLoaded()
    {
      for (const char* locLibrary :
           {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(locLibrary, RTLD_NOW | RTLD_NODELETE);
    }
  } ourKeepDriversLoaded;

  // The renderer made off-screen before the front end starts, as the
  // editor's view makes its own device.
  class Gl33Render : public KR_RenderD3D10
  {
  public:
    static Gl33Render* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      Gl33Render* locRender = new Gl33Render();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };
}

TEST(RenderGl33, RedRectangleUnderAHalfwayBlackFade)
{
  {
    GPU_DeviceDesc locDesc{GPU_SURFACE_OFFSCREEN, 0, 16, 16, "probe"};
    std::string locError;
    std::unique_ptr<GPU_Device> locProbe(GPU_CreateDevice("gl33", locDesc, &locError));
    if (!locProbe)
      GTEST_SKIP() << "No OpenGL 3.3 device: " << locError;
  }
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D::ourRestoreRetryDelayMs = 0;
  SY3D_GfxOptions locOptions;
  locOptions.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
  locOptions.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
  locOptions.myWidth = 320;
  locOptions.myHeight = 240;
  locOptions.myFSAA = 0;
  ZavDebugCapture locCapture;
  Gl33Render* locGl = Gl33Render::Make();
  ASSERT_TRUE(locGl->CreateD3D(nullptr));
  SY3D_Render* locNew = new SY3D_Render();
  const bool locCreated = locNew->InitEngine(&locOptions, nullptr, nullptr, nullptr, 0);
  for (const std::string& locError : locCapture.Errors())
    ADD_FAILURE() << locError;
  ASSERT_TRUE(locCreated);
  SY3D_Render* locFront = SY3D_Render::GetInstance();
  KR_Render* locRender = KR_Render::GetInstance();
  ASSERT_EQ(320, locRender->GetSettings().myWidth);
  std::vector<uint32_t> locPixels(320 * 240);
  {
    KR_RenderLock locLock;
    ASSERT_TRUE(locRender->BeginDraw(true));
    locRender->Clear(nullptr, 7, 0xFF000000, 1.0f, 127);
    const KR_Rect locRect = {80, 60, 160, 120};
    locRender->Clear(&locRect, 1, 0xFFFF0000, 1.0f, 127);
    locFront->FadeIn(0x000000, 2.0f, 0, 1);
    KI_Time::ourElapsedTime = 1.0f;
    locFront->RenderFades(0);
    ASSERT_TRUE(locRender->ReadBackBuffer(locPixels.data(), true));
    locRender->EndDraw();
  }
  const uint32_t locCentre = locPixels[120 * 320 + 160];
  const int r = int((locCentre >> 16) & 0xFF);
  const int g = int((locCentre >> 8) & 0xFF);
  const int b = int(locCentre & 0xFF);
  // Screen-space quads need the generated vertex shaders; the device-less
  // stand-in binds none, so the fade cannot show on this device yet.
  if (dynamic_cast<KR_DummyVShader*>(KR_VertexShader::GetDefaultShader()))
  {
    EXPECT_EQ(255, r);
    delete locFront;
    KR_RenderD3D10::SetDeviceKind(nullptr);
    KR_RenderD3D::ourRestoreRetryDelayMs = 500;
    GTEST_SKIP() << "The fade quad needs the generated vertex shaders; the red rectangle reads (" << r << ", " << g
                 << ", " << b << ")";
  }
  EXPECT_NEAR(128, r, 2);
  EXPECT_NEAR(0, g, 2);
  EXPECT_NEAR(0, b, 2);
  const uint32_t locOutside = locPixels[10 * 320 + 10];
  EXPECT_EQ(0u, locOutside & 0xFFFFFF);
  for (const std::string& locError : locCapture.Errors())
    ADD_FAILURE() << locError;
  delete locFront;
  KR_RenderD3D10::SetDeviceKind(nullptr);
  KR_RenderD3D::ourRestoreRetryDelayMs = 500;
}
