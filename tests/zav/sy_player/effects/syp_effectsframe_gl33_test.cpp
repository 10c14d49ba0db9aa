// One frame of the client's effects on the Direct3D 10 renderer over the
// OpenGL 3.3 device, off-screen through EGL, 256 x 256: an explosion of a
// model effect (a flat orange quad) seen straight from above through an
// orthographic camera of one world unit a pixel, and a placed support-weapon
// marker's HUD icon with its countdown in DejaVu Sans Bold through the GUI
// drawer. frame/effects_frame.py compares the frame with the reviewed
// picture it draws with Pillow from the same geometry: 99 % of the pixels
// within 3 levels, the countdown's text inside its box. Skipped without a
// device or the font.
#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kg_guidrawer.h"
#include "kg_ttffontcollection.h"
#include "ki_time.h"
#include "kr_error.h"
#include "kr_mainobject.h"
#include "kr_templateobject.h"
#include "kr_renderd3d.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "kr_view.h"
#include "os_font.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_supportthing.h"
#include "syp_effectcontainer.h"
#include "syp_effecttype.h"
#include "syp_explosion.h"
#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"
#include "zavp_clientunitfixture.h"
#include "zavp_root.h"
#include "zavp_supportmarkercontainer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
  const int ourSize = 256;

  std::string locSourceDir()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return locSource ? locSource : ".";
  }

  // Straight down over (0, 0), columns towards negative x, rows towards
  // positive z, one unit a pixel.
  KR_Camera locTopDownCamera()
  {
    KR_Camera c;
    c.myOrthographic = true;
    c.myOrthoXFactor = c.myOrthoYFactor = 1.0f;
    c.myOrthoZoom = 1.0f;
    c.myMatrix = KC_Matrix44::Identity();
    KC_Matrix44& m = c.myMatrix;
    m(0, 0) = -1.0f, m(0, 1) = 0.0f, m(0, 2) = 0.0f;
    m(1, 0) = 0.0f, m(1, 1) = 0.0f, m(1, 2) = -1.0f;
    m(2, 0) = 0.0f, m(2, 1) = -1.0f, m(2, 2) = 0.0f;
    m(3, 0) = 0.0f, m(3, 1) = 40.0f, m(3, 2) = 0.0f;
    c.SetViewport(0, 0, ourSize, ourSize, 1.0f);
    c.SetNearFar(1.0f, 200.0f);
    c.UpdateProjection(1.0f);
    return c;
  }

  // The markers' view: the same top-down mapping in screen fractions, the
  // look-at point far away (nothing hovered), the cursor off the screen, and
  // the text box the icon's width under it, 24 pixels high.
  struct TopDownView
  {
    static bool Project(const KC_Vector3f& p, float* x, float* y, float* d)
    {
      *x = (0.5f * ourSize - p.x) / ourSize;
      *y = (0.5f * ourSize + p.z) / ourSize;
      *d = 50.0f;
      return true;
    }
    static KC_Vector3f LookAt() { return KC_Vector3f(10000.0f, 0.0f, 10000.0f); }
    static void Cursor(float* x, float* y) { *x = *y = -1.0f; }
    static bool Measure(const KC_LocChar* aText, const float (&aRect)[4], int, float, float (&aBox)[4])
    {
      if (!aText || !aText[0])
        return false;
      aBox[0] = aRect[0];
      aBox[1] = aRect[3];
      aBox[2] = aRect[2];
      aBox[3] = aRect[3] + 24.0f / ourSize;
      return true;
    }
  };
}

TEST(SYP_EffectsFrameGl33Test, AnExplosionAndAMarkerWithItsCountdownMatchTheReviewedPicture)
{
  std::string locReason;
  if (!ZavHasGl33Device(&locReason))
    GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
  char locFont[260];
  if (!OS_FontFindFile("DejaVu Sans:bold", locFont, int(sizeof(locFont))))
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  ZAVP_ClientUnitFixture f;
  ASSERT_TRUE(f.IsReady());
  const std::filesystem::path locOldFolder = std::filesystem::current_path();
  std::filesystem::current_path(f.myDir.Path());
  // Whatever stops the frame, the process-wide state is given back (after
  // the frame's objects, which go first).
  struct Restore
  {
    ~Restore() { Now(); }
    void Now()
    {
      if (myDoneFlag)
        return;
      myDoneFlag = true;
      ZAVP_SupportMarkerContainer::ourView = ZAVP_SupportMarkerContainer::View();
      KG_GuiDrawer::Destroy();
      SY3D_World::SetGfxOptions(nullptr);
      KG_TTFFontCollection::Destroy();
      KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      KC_ImageFactory::Destroy();
      ZAVP_Root::ourMission = myMission;
      KI_Time::ourCurrentTime = myTime;
      std::error_code locError;
      std::filesystem::current_path(myFolder, locError);
    }
    std::filesystem::path myFolder;
    SYCO_MissionInfo* myMission;
    float myTime;
    bool myDoneFlag = false;
  } locRestore{locOldFolder, ZAVP_Root::ourMission, KI_Time::ourCurrentTime};
  const std::string locScript = locSourceDir() + "/zav/sy_player/effects/frame/effects_frame.py";
  std::filesystem::create_directories("markers");
  std::filesystem::create_directories("gui");
  int locStatus = -1;
  std::string locOut = ZavRunCommand("/usr/bin/python3 '" + locScript + "' model '" + locSourceDir() +
                                       "/framework/krender/model/krb_writer.py' flash.krb 2>&1",
                                     &locStatus);
  ASSERT_EQ(0, locStatus) << locOut;
  for (const char* m : {"markers/barrage.krb", "markers/ground.krb"})
    std::filesystem::copy_file("flash.krb", m);
  locOut = ZavRunCommand("/usr/bin/python3 '" + locSourceDir() + "/zav/sy_3d/world_fixtures.py' heightmap '" +
                           f.myDir.File("HeightMap.raw") + "' 513 10 2>&1",
                         &locStatus);
  ASSERT_EQ(0, locStatus) << locOut;
  // The GUI drawer's line and white textures.
  std::filesystem::create_directories("ui/skins");
  std::filesystem::create_directories("surfaces/textures");
  std::filesystem::copy_file(locSourceDir() + "/../framework/kgui/data/ui/skins/line.tga", "ui/skins/line.tga");
  ASSERT_TRUE(KR_WriteTga("surfaces/textures/white.tga", 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
  // The texture of models without one.
  ASSERT_TRUE(KR_WriteTga("surfaces/dummy.tga", 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
  ASSERT_TRUE(KR_WriteTga("gui/airmarker.tga", 32, 16, 32, std::vector<uint32_t>(512, 0xFFFFFFFFu)));
  ASSERT_TRUE(KC_ImageFactory::Create());

  KI_Time::ourCurrentTime = 100.0f;
  ZAVP_Root::ourMission = &f.myMission;
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
  ZavGl33Render* locRender = ZavGl33WindowScope::MakeRender(ourSize, ourSize);
  ASSERT_NE(nullptr, locRender);
  const std::string locShot = f.myDir.File("frame.bmp");
  std::vector<std::string> locErrors;
  {
    SYCO_Map locMap;
    ASSERT_TRUE(locMap.LoadHeightMap(f.myDir.File("HeightMap.raw").c_str()));
    SY3D_GfxOptions locOptions;
    SY3D_World::SetGfxOptions(&locOptions);
    Sy3dFakeHooks locHooks;
    std::unique_ptr<SY3D_World> locWorld = std::make_unique<SY3D_World>();
    locWorld->SetGameMap(&locMap);
    locWorld->SetHooks(&locHooks);
    const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
    ASSERT_TRUE(locWorld->Init(locParams));
    // The errors of the effects and their frame. The world's own data is
    // missing from this bare folder: its last render error is cleared, or
    // every later error scope would set it again.
    KR_Error::SetKRenderError2(0, __FILE__, __LINE__);
    auto locCapture = std::make_unique<ZavDebugCapture>();

    // The model keeps its own level-of-detail distance: this world has no
    // automatic level-of-detail data.
    KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate("flash.krb");
    ASSERT_NE(locTemplate, nullptr);
    locTemplate->myFlags |= SY3D_World::TEMPLATE_KEEP_LODS;

    SYP_EffectType::ModelEffect locEffect;
    locEffect.myFile = "flash.krb";
    locEffect.myImpactOrientation = SYP_EffectType::WORLD_ALIGNED;
    locEffect.myTimeToLive = 10.0f;
    std::unique_ptr<SYP_Explosion> locExplosion(SYP_Explosion::CreateFromModelEffect(
      nullptr, KC_Vector3f(30.0f, 10.0f, -20.0f), KC_Vector3f(0, 1, 0), KC_Vector3f(0, 1, 0), &locEffect, false));
    ASSERT_NE(locExplosion, nullptr);
    ASSERT_NE(locExplosion->GetModel(), nullptr);
    KR_MainObject* locObject = locExplosion->GetModel()->myMainObject;
    ASSERT_NE(locObject, nullptr);

    SYP_EffectContainer locEffects;
    SYCO_SupportThing locWeapon(0x5151u);
    locWeapon.myMarkerModel = "markers/barrage.krb";
    locWeapon.myMarkerTimeToLive = 5.0f;
    locWeapon.myTargetAreaLength = 10.0f;
    locWeapon.myGuiName = u"Artillery";
    locWeapon.myMarker.myGroundMarker = "markers/ground.krb";
    locWeapon.myMarker.myAirMarker = "gui/airmarker.tga";
    locWeapon.myMarker.myAirMarkerHeightOffset = 5.0f;
    locWeapon.myMarker.myVisibleDistance = 100.0f;
    locWeapon.myMarker.myAirMarkerDiscreteColor = 0x80204060u;
    locWeapon.myMarker.myAirMarkerHighlightColor = 0xFFFFFFFFu;
    locWeapon.myMarker.myVisualCounterColor = 0xFFFFFFFFu;
    locWeapon.myMarker.myVisualCounterDiscreteAlpha = 1.0f;
    std::unique_ptr<ZAVP_SupportMarkerContainer> locMarkers(ZAVP_SupportMarkerContainer::Create(&locEffects));
    ASSERT_NE(locMarkers, nullptr);
    // 75 seconds to go: the countdown shows 15.
    ASSERT_TRUE(locMarkers->AddNewMarker(&locWeapon, ZAVP_ClientUnitFixture::LOCAL_SLOT,
                                         KC_Vector3f(-40.0f, 0.0f, 20.0f), KC_Vector3f(0, 0, 1), 75.0f, -1.0f));
    ASSERT_EQ(1, locMarkers->GetNumMarkers());
    EXPECT_EQ(15, ZAVP_SupportMarkerContainer::GetCountdownSeconds(locMarkers->GetMarker(0)));

    KG_GuiDrawer* d = KG_GuiDrawer::CreateSkinless(locFont, 64, 255, 255, 255);
    ASSERT_NE(d, nullptr);
    ZAVP_SupportMarkerContainer::ourView = {TopDownView::Project, TopDownView::LookAt, TopDownView::Cursor,
                                            nullptr, nullptr, TopDownView::Measure, 0};
    KR_View locView(nullptr);
    locView.myCamera = locTopDownCamera();
    {
      KR_RenderLock locLock;
      ASSERT_TRUE(locRender->BeginDraw(true));
      ++KR_Render::ourFrameCount;
      locView.MakeCurrent();
      locView.BeginFrame(true, 0xFF000000u);
      locObject->myImmediateDraw = 1;
      locObject->myFlags |= KR_MainObject::FLAG_FULL_RATE;
      locObject->Update(0);
      EXPECT_EQ(1, locObject->Render(-1));
      locView.EndFrame(false);
      locMarkers->Draw(d);
      d->Render();
      EXPECT_TRUE(locRender->SaveScreenshot(locShot.c_str(), false, true));
      locRender->EndDraw();
    }
    KR_View::ourCurrentView = nullptr;
    locErrors = locCapture->Errors();
    locCapture.reset();
    locMarkers.reset();
    locExplosion.reset();
    locTemplate->Release();
    locWorld.reset();
  }
  locRestore.Now();
  for (const std::string& e : locErrors)
    ADD_FAILURE() << e;
  locOut = ZavRunCommand("/usr/bin/python3 '" + locScript + "' check '" + locShot + "' '" + locSourceDir() +
                           "/zav/sy_player/effects/frame/effects_frame.png' 2>&1",
                         &locStatus);
  EXPECT_EQ(0, locStatus) << locOut;
}
