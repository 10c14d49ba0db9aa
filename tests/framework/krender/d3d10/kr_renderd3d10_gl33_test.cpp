// The Direct3D 10 renderer on the OpenGL 3.3 device, off-screen through EGL:
// it sets up, clears the back buffer and presents; the pixels are read back
// through a staging copy. Skipped with the reason when EGL or GL 3.3 is not
// to be had.
#include "kr_renderd3d10.h"

#include "gpu_device.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

// Under the leak checker: Mesa and its drivers keep process-wide allocations
// for good. The drivers are kept loaded so that their frames have names.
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

TEST(RenderD3D10Gl33, ClearsAndPresentsOffScreen)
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
  KR_RenderSettings locSettings;
  locSettings.myWidth = 64;
  locSettings.myHeight = 32;
  locSettings.myColorDepth = 32;
  locSettings.myStencilBuffer = true;
  Gl33Render* locRender = Gl33Render::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locSettings));
  GPU_Device* locDevice = locRender->GetDevice();
  ASSERT_TRUE(locDevice);
  EXPECT_STREQ("gl33", locDevice->GetKind());

  ASSERT_TRUE(locRender->BeginDraw(true));
  locRender->Clear(nullptr, 1 | 2 | 4, 0xFF2040C0, 1.0f, 0);
  locRender->EndDraw();
  EXPECT_EQ(1u, locDevice->GetCount(GPU_COUNT_PRESENTS));

  const KR_D3D10Screen* locScreen = locRender->GetMainScreen();
  ASSERT_TRUE(locScreen);
  GPU_TextureDesc locStaging{64, 32, 1, 1, GPU_FORMAT_R8G8B8A8_UNORM, 1, GPU_USAGE_STAGING, 0, GPU_CPU_ACCESS_READ,
                             false};
  const GPU_Handle locCopy = locDevice->CreateTexture2D(locStaging, nullptr);
  ASSERT_NE(0u, locCopy) << locDevice->GetLastError();
  locDevice->CopyResource(locCopy, locScreen->myBackBuffer);
  GPU_Mapped locMapped{};
  ASSERT_TRUE(locDevice->Map(locCopy, 0, GPU_MAP_READ, &locMapped)) << locDevice->GetLastError();
  const uint8_t* locPixels = static_cast<const uint8_t*>(locMapped.myData);
  for (int y : {0, 31})
    for (int x : {0, 63})
    {
      const uint8_t* p = locPixels + size_t(y) * locMapped.myRowPitch + size_t(x) * 4;
      EXPECT_EQ(0x20, p[0]) << x << "," << y;
      EXPECT_EQ(0x40, p[1]) << x << "," << y;
      EXPECT_EQ(0xC0, p[2]) << x << "," << y;
      EXPECT_EQ(0xFF, p[3]) << x << "," << y;
    }
  locDevice->Unmap(locCopy, 0);
  locDevice->Release(locCopy);

  KR_Render::Destroy();
  EXPECT_EQ(0, KR_RenderD3D::GetTrackedResourceCount());
  KR_RenderD3D10::SetDeviceKind(nullptr);
  KR_RenderD3D::ourRestoreRetryDelayMs = 500;
}
