// The drawer's prefab batches on the Direct3D 10 renderer over the
// recording GPU device: the device counts the draws the flush makes.
#include "kg_guidrawer.h"

#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kg_testsupport.h"
#include "kg_ttffontcollection.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"

#include <gtest/gtest.h>

namespace
{
  // Derived from the real renderer so that the test can fill in its static members itself. The
  // instance pointer and the variable table are set up in Make, before the caller runs CreateD3D
  // and Init.
  class RecordRender : public KR_RenderD3D10
  {
  public:
    static RecordRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      RecordRender* locRender = new RecordRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };
}

TEST(KG_GuiDrawerRecord, PrefabBatchesAreTwoDrawsOnTheRecordDevice)
{
  const std::string locFont = KG_TestFontPath();
  if (locFont.empty())
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  KR_RenderD3D10::SetDeviceKind("record");
  // The delay is a static shared by the whole process, so the end of the test puts it back to 500,
  // just as the device kind goes back to null.
  KR_RenderD3D::ourRestoreRetryDelayMs = 0;
  KR_Error::ResetForTest();
  KR_TestInstallSurfaceHooks();
  ASSERT_TRUE(KC_ImageFactory::Create());
  KR_RenderSettings locSettings;
  locSettings.myWidth = 1024;
  locSettings.myHeight = 768;
  locSettings.myColorDepth = 32;
  locSettings.myStencilBuffer = true;
  RecordRender* locRender = RecordRender::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locSettings));
  {
    KR_TestLogCapture locLog; // the back end makes no textures yet
    KG_GuiDrawer* d = KG_GuiDrawer::CreateSkinless(locFont.c_str(), 12, 255, 255, 255);
    ASSERT_NE(d, nullptr);
    {
      // No skin texture on this back end: the prefab is kept all the same.
      ZavAssertCatcher locCatcher;
      ASSERT_TRUE(d->AddPrefab(1, 0, 0, 64, 32, 8, 4, 56, 28));
    }
    const float locRect[4] = {0.1f, 0.1f, 0.3f, 0.2f};
    // A nine-part prefab takes 16 vertices and a batch holds 2048, so 128 prefabs fill one batch
    // exactly and the 129th needs a second.
    for (int i = 0; i < 129; ++i)
      d->DrawPrefab(0, locRect, 0xFFFFFFFF, false);
    GPU_Device* locDevice = locRender->GetDevice();
    ASSERT_NE(locDevice, nullptr);
    ASSERT_TRUE(locRender->BeginDraw(true));
    // Read after BeginDraw and compared as a difference, so draws made while the device and the
    // frame were set up do not count.
    const uint64_t locBefore = locDevice->GetCount(GPU_COUNT_DRAWS);
    d->Render();
    EXPECT_EQ(locDevice->GetCount(GPU_COUNT_DRAWS) - locBefore, 2u) << "batches of 128 and 1";
    locRender->EndDraw();
    // Destroyed while the log capture still lives, and before the font collection and the renderer
    // go.
    KG_GuiDrawer::Destroy();
  }
  KG_TTFFontCollection::Destroy();
  KR_Render::Destroy();
  KC_ImageFactory::Destroy();
  KR_RenderD3D10::SetDeviceKind(nullptr);
  KR_RenderD3D::ourRestoreRetryDelayMs = 500;
}
