// Stencil shadows on the Direct3D 10 renderer over the OpenGL 3.3 device
// (off-screen through EGL): the cube of the shadow file (sdw_tool.py, an
// independent writer), half a unit above a grey ground and lit by a slanted
// sun, darkens from straight above the ground's section of the volume its
// silhouette sweeps, as numpy projects it, within a pixel of the outline
// (shadow_gl33_check.py). The soft path's blur then spreads that outline
// over more than 2 pixels on each side, where the hard one is sharp, on a
// screen twice as wide as the blur textures (the passes then downsample, as
// on any real screen). Skipped when no GL 3.3 device exists.
#include "za3d_shadow.h"

#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "sy3d_gl33front.h"
#include "sy3d_render.h"
#include "sy3d_mapfixture.h"
#include "sy3d_worldvariables.h"
#include "za3d_postfx.h"
#include "za3d_stencilshadow.h"
#include "zav_debugcapture.h"
#include "zav_gltest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  const int locSize = 96;
  // Twice the blur textures' width of 464.
  const int locSoftSize = 928;
  const KC_Vector3f locCube(0.0f, 1.5f, 0.0f);
  // Travelling down and towards +x and +z.
  const KC_Vector3f locLight(0.5f, -0.75f, 0.35f);

  class ShadowGl33 : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      mySavedSoft = SY3D_WorldVariables::ourShadowsSoftEnabled;
      mySavedThreaded = SY3D_WorldVariables::ourShadowsThreadedUpdate;
      mySavedFade = SY3D_WorldVariables::ourShadowsScreenFadeEnable;
      mySavedCull = SY3D_WorldVariables::ourCullShadowsAgainstTerrain;
    }
    void TearDown() override
    {
      SY3D_WorldVariables::ourShadowsSoftEnabled = mySavedSoft;
      SY3D_WorldVariables::ourShadowsThreadedUpdate = mySavedThreaded;
      SY3D_WorldVariables::ourShadowsScreenFadeEnable = mySavedFade;
      SY3D_WorldVariables::ourCullShadowsAgainstTerrain = mySavedCull;
    }

    // One frame of aSize pixels square from straight above: the ground, then
    // the cube's shadow, and with aPostFX the soft-shadow blur through the
    // screen copy aCopy as the world runs it (alpha cleared to 0, the copy
    // taken after the stencil passes); the frame's pixels into aFile.
    void Frame(Sy3dGl33Front& aFront, KR_MainObject& aGround, ZA3D_ShadowInstance* aShadow, float aCameraY,
               const std::string& aFile, int aSize = locSize, ZA3D_PostFX* aPostFX = nullptr,
               KR_Texture* aCopy = nullptr)
    {
      KR_Render* locRender = KR_Render::GetInstance();
      KR_View locView(nullptr);
      KC_Matrix44& m = locView.myCamera.myMatrix;
      m = KC_Matrix44::Identity();
      // Right along +x, up along +z, looking down -y.
      m(1, 1) = 0.0f;
      m(1, 2) = 1.0f;
      m(2, 1) = -1.0f;
      m(2, 2) = 0.0f;
      m.SetTranslation(KC_Vector3f(0.0f, aCameraY, 0.0f));
      locView.myCamera.SetViewport(0, 0, aSize, aSize, -1.0f);
      locView.myCamera.SetNearFar(0.5f, 500.0f);
      std::vector<uint32_t> locPixels(size_t(aSize) * aSize);
      {
        KR_RenderLock locLock;
        ASSERT_TRUE(locRender->BeginDraw(true));
        ++KR_Render::ourFrameCount;
        locView.MakeCurrent();
        locView.BeginFrame(false, 0);
        locRender->Clear(nullptr, 7, aPostFX ? 0u : 0xFF000000u, 1.0f, 32);
        aGround.Update(0);
        EXPECT_EQ(1, aGround.Render(-1));
        ZA3D_ShadowManager* locManager = ZA3D_ShadowManager::GetInstance();
        const ZA3D_ShadowLight locSun{KC_Vector3f(0.0f, 0.0f, 0.0f), locLight, 0};
        locManager->AddForRendering(aShadow, -1);
        locManager->RenderStencil_Start(locSun);
        locManager->RenderStencil(locSun, 0x80000000u, false);
        EXPECT_GT(locManager->myDrawCalls, 1);
        myZPass = locManager->myZPassInstances;
        myZAlways = locManager->myZAlwaysInstances;
        if (aPostFX)
        {
          aPostFX->ClearBlurTexture(0, false);
          aPostFX->ClearBlurTexture(1, true);
          EXPECT_TRUE(locRender->BackbufferToTexture(aCopy, nullptr, nullptr));
          // Black at half strength, as the hard frame's colour 0x80000000.
          aPostFX->BlurSoftShadows(0.0f, 0.0f, 0.0f, 0.5f, false);
          EXPECT_EQ(&locView, KR_View::ourCurrentView);
        }
        EXPECT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
        locView.EndFrame(false);
        locRender->EndDraw();
        KR_View::ourCurrentView = nullptr;
      }
      std::ofstream(aFront.Dir().File(aFile), std::ios::binary)
        .write(reinterpret_cast<const char*>(locPixels.data()), std::streamsize(locPixels.size() * 4));
    }

    int myZPass = 0, myZAlways = 0;
    bool mySavedSoft = false, mySavedThreaded = true, mySavedFade = true, mySavedCull = true;
  };
}

TEST_F(ShadowGl33, ACubesHardShadowCoversTheSectionNumpyProjects)
{
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, locSize, locSize, true);
  const ZavTempDir& locDir = locGl33.Dir();
  const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
  const std::string locSource = locRoot ? locRoot : ".";
  std::string locOut;
  ASSERT_TRUE(Sy3dRunPython("shadow_gl33_check.py", "ground '" + locSource + "' '" + locDir.Path() + "'", &locOut))
    << locOut;
  ASSERT_TRUE(Sy3dRunPython("sdw_tool.py", "fixtures '" + locDir.Path() + "'", &locOut)) << locOut;
  ZA3D_ShadowManager* locManager = ZA3D_ShadowManager::GetInstance();
  ASSERT_NE(nullptr, locManager);
  SY3D_WorldVariables::ourShadowsSoftEnabled = false;
  SY3D_WorldVariables::ourShadowsThreadedUpdate = false;
  // The fade towards the top of the screen is a matter of its own.
  SY3D_WorldVariables::ourShadowsScreenFadeEnable = false;
  SY3D_WorldVariables::ourCullShadowsAgainstTerrain = false;

  ZavDebugCapture locCapture;
  std::unique_ptr<KR_MainObject> locGround(KR_MainObject::Create("ground.krb"));
  ASSERT_TRUE(locGround);
  locGround->myImmediateDraw = 1;
  locGround->myFlags |= KR_MainObject::FLAG_FULL_RATE;
  KR_TemplateObject* t = KR_TemplateObject::CreateInMemory("models/shadowcube.krb");
  KR_TemplateBone* b = new KR_TemplateBone();
  b->myName = "hull";
  b->myStates.Add(new KR_BoneState());
  t->myBones.Add(b);
  t->myRadius = 1.8f;
  std::unique_ptr<KR_MainObject> locCaster(new KR_MainObject(t));
  t->Release();
  locCaster->myMatrix.SetTranslation(locCube);
  ZA3D_ShadowInstance* locShadow = locManager->CreateInstance(locCaster.get(), "v2.sdw", 0);
  ASSERT_NE(nullptr, locShadow);

  // From 6 above the camera is near enough to the shadow to count it the
  // z-always way; from 12 it counts it the z-pass way.
  const struct
  {
    float myCameraY;
    int myZPass, myZAlways;
  } locCases[] = {{6.0f, 0, 1}, {12.0f, 1, 0}};
  for (const auto& c : locCases)
  {
    Frame(locGl33, *locGround, locShadow, c.myCameraY, "hard.bin");
    EXPECT_EQ(c.myZPass, myZPass) << c.myCameraY;
    EXPECT_EQ(c.myZAlways, myZAlways) << c.myCameraY;
    char locArguments[256];
    snprintf(locArguments, sizeof(locArguments), " %d %g %g %g %g 1 %g %g %g 200", locSize, c.myCameraY, locCube.x,
             locCube.y, locCube.z, locLight.x, locLight.y, locLight.z);
    const bool locOk =
      Sy3dRunPython("shadow_gl33_check.py", "hard '" + locDir.File("hard.bin") + "'" + locArguments, &locOut);
    EXPECT_TRUE(locOk) << c.myCameraY << "\n" << locOut;
    RecordProperty("hard_shadow_" + std::to_string(int(c.myCameraY)), locOut.substr(0, locOut.find('\n')));
  }
  locManager->ReleaseInstance(locShadow);
  for (const std::string& e : locCapture.Errors())
    ADD_FAILURE() << e;
}

TEST_F(ShadowGl33, SoftShadowsWidenTheHardEdge)
{
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, locSoftSize, locSoftSize, true);
  locGl33.Front()->GetHardwareLimitsForTests().myPixelShader20Flag = 1;
  const ZavTempDir& locDir = locGl33.Dir();
  const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
  const std::string locSource = locRoot ? locRoot : ".";
  std::string locOut;
  ASSERT_TRUE(Sy3dRunPython("shadow_gl33_check.py", "ground '" + locSource + "' '" + locDir.Path() + "'", &locOut))
    << locOut;
  ASSERT_TRUE(Sy3dRunPython("sdw_tool.py", "fixtures '" + locDir.Path() + "'", &locOut)) << locOut;
  ZA3D_ShadowManager* locManager = ZA3D_ShadowManager::GetInstance();
  ASSERT_NE(nullptr, locManager);
  SY3D_WorldVariables::ourShadowsThreadedUpdate = false;
  SY3D_WorldVariables::ourShadowsScreenFadeEnable = false;
  SY3D_WorldVariables::ourCullShadowsAgainstTerrain = false;

  ZavDebugCapture locCapture;
  std::vector<uint32_t> locGrey(16, 0xFF808080u);
  ASSERT_NE(nullptr, locGl33.Texture("surfaces/dummy", locGrey.data(), 4, 4));
  std::unique_ptr<KR_MainObject> locGround(KR_MainObject::Create("ground.krb"));
  ASSERT_TRUE(locGround);
  locGround->myImmediateDraw = 1;
  locGround->myFlags |= KR_MainObject::FLAG_FULL_RATE;
  KR_TemplateObject* t = KR_TemplateObject::CreateInMemory("models/shadowcube.krb");
  KR_TemplateBone* b = new KR_TemplateBone();
  b->myName = "hull";
  b->myStates.Add(new KR_BoneState());
  t->myBones.Add(b);
  t->myRadius = 1.8f;
  std::unique_ptr<KR_MainObject> locCaster(new KR_MainObject(t));
  t->Release();
  locCaster->myMatrix.SetTranslation(locCube);
  ZA3D_ShadowInstance* locShadow = locManager->CreateInstance(locCaster.get(), "v2.sdw", 0);
  ASSERT_NE(nullptr, locShadow);
  KR_Texture* locCopy = nullptr;
  {
    KR_RenderLock locLock;
    KR_TexturePixelData locRecord = {locSoftSize, locSoftSize, 32, nullptr, 0};
    // The front end's flags for the 3D view's target.
    locCopy = KR_Texture::GetTexture("sy_3dview", 0, 0x200700, &locRecord);
  }
  ASSERT_NE(nullptr, locCopy);
  {
    ZA3D_PostFX locPostFX;
    ASSERT_TRUE(locPostFX.Init(locCopy));
    ASSERT_NE(nullptr, locPostFX.GetBlurTexture(1));
    EXPECT_EQ(464, locPostFX.GetBlurTexture(1)->GetAllocatedWidth());
    SY3D_WorldVariables::ourShadowsSoftEnabled = false;
    Frame(locGl33, *locGround, locShadow, 12.0f, "hard.bin", locSoftSize);
    SY3D_WorldVariables::ourShadowsSoftEnabled = true;
    Frame(locGl33, *locGround, locShadow, 12.0f, "soft.bin", locSoftSize, &locPostFX, locCopy);
    EXPECT_EQ(1, locManager->mySoftZPassInstances + locManager->mySoftZAlwaysInstances);
    const bool locOk = Sy3dRunPython("shadow_gl33_check.py", "soft '" + locDir.File("hard.bin") + "' '" +
                                       locDir.File("soft.bin") + "' " + std::to_string(locSoftSize), &locOut);
    EXPECT_TRUE(locOk) << locOut;
    RecordProperty("soft_shadow", locOut.substr(0, locOut.find('\n')));
  }
  {
    KR_RenderLock locLock;
    locCopy->Release();
  }
  locManager->ReleaseInstance(locShadow);
  for (const std::string& e : locCapture.Errors())
    ADD_FAILURE() << e;
}

// The overdraw view over the same cube seen from 12 above: the screen's alpha
// cleared, each volume layer adding 256 / 4, the copy laid back at full
// strength, green for one layer to red for four (red = 64 n, green = 255 -
// red, no blue). The ground away from the volume keeps its own colours.
TEST_F(ShadowGl33, TheOverdrawViewColoursThePixelsByTheirVolumeLayers)
{
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, locSize, locSize, true);
  const ZavTempDir& locDir = locGl33.Dir();
  const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
  const std::string locSource = locRoot ? locRoot : ".";
  std::string locOut;
  ASSERT_TRUE(Sy3dRunPython("shadow_gl33_check.py", "ground '" + locSource + "' '" + locDir.Path() + "'", &locOut))
    << locOut;
  ASSERT_TRUE(Sy3dRunPython("sdw_tool.py", "fixtures '" + locDir.Path() + "'", &locOut)) << locOut;
  ZA3D_ShadowManager* locManager = ZA3D_ShadowManager::GetInstance();
  ASSERT_NE(nullptr, locManager);
  SY3D_WorldVariables::ourShadowsSoftEnabled = false;
  SY3D_WorldVariables::ourShadowsThreadedUpdate = false;
  SY3D_WorldVariables::ourShadowsScreenFadeEnable = false;
  SY3D_WorldVariables::ourCullShadowsAgainstTerrain = false;

  ZavDebugCapture locCapture;
  std::unique_ptr<KR_MainObject> locGround(KR_MainObject::Create("ground.krb"));
  ASSERT_TRUE(locGround);
  locGround->myImmediateDraw = 1;
  locGround->myFlags |= KR_MainObject::FLAG_FULL_RATE;
  KR_TemplateObject* t = KR_TemplateObject::CreateInMemory("models/shadowcube.krb");
  KR_TemplateBone* b = new KR_TemplateBone();
  b->myName = "hull";
  b->myStates.Add(new KR_BoneState());
  t->myBones.Add(b);
  t->myRadius = 1.8f;
  std::unique_ptr<KR_MainObject> locCaster(new KR_MainObject(t));
  t->Release();
  locCaster->myMatrix.SetTranslation(locCube);
  ZA3D_ShadowInstance* locShadow = locManager->CreateInstance(locCaster.get(), "v2.sdw", 0);
  ASSERT_NE(nullptr, locShadow);
  KR_Texture* locCopy = nullptr;
  {
    KR_RenderLock locLock;
    KR_TexturePixelData locRecord = {locSize, locSize, 32, nullptr, 0};
    locCopy = KR_Texture::GetTexture("sy_3dview", 0, 0x200700, &locRecord);
  }
  ASSERT_NE(nullptr, locCopy);

  // The plain frame, then the same frame with the overdraw view after it.
  Frame(locGl33, *locGround, locShadow, 12.0f, "plain.bin");
  KR_Render* locRender = KR_Render::GetInstance();
  KR_View locView(nullptr);
  KC_Matrix44& m = locView.myCamera.myMatrix;
  m = KC_Matrix44::Identity();
  m(1, 1) = 0.0f;
  m(1, 2) = 1.0f;
  m(2, 1) = -1.0f;
  m(2, 2) = 0.0f;
  m.SetTranslation(KC_Vector3f(0.0f, 12.0f, 0.0f));
  locView.myCamera.SetViewport(0, 0, locSize, locSize, -1.0f);
  locView.myCamera.SetNearFar(0.5f, 500.0f);
  std::vector<uint32_t> locPixels(size_t(locSize) * locSize);
  {
    KR_RenderLock locLock;
    ASSERT_TRUE(locRender->BeginDraw(true));
    ++KR_Render::ourFrameCount;
    locView.MakeCurrent();
    locView.BeginFrame(false, 0);
    locRender->Clear(nullptr, 7, 0xFF000000u, 1.0f, 32);
    locGround->Update(0);
    EXPECT_EQ(1, locGround->Render(-1));
    const ZA3D_ShadowLight locSun{KC_Vector3f(0.0f, 0.0f, 0.0f), locLight, 0};
    locManager->AddForRendering(locShadow, -1);
    locManager->RenderStencil_Start(locSun);
    locManager->RenderStencil(locSun, 0x80000000u, true);
    ASSERT_EQ(1, locManager->GetListed().Count());
    locManager->RenderOverdraw(locSun, 1.0f, 4, locCopy);
    EXPECT_EQ(0, locManager->GetListed().Count());
    EXPECT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
    locView.EndFrame(false);
    locRender->EndDraw();
    KR_View::ourCurrentView = nullptr;
  }
  std::vector<uint32_t> locPlain(locPixels.size());
  std::ifstream(locDir.File("plain.bin"), std::ios::binary)
    .read(reinterpret_cast<char*>(locPlain.data()), std::streamsize(locPlain.size() * 4));

  int locColoured = 0, locBadSteps = 0, locUntouched = 0, locOther = 0;
  int locLayerCounts[5] = {0, 0, 0, 0, 0};
  for (size_t i = 0; i < locPixels.size(); ++i)
  {
    const int r = int((locPixels[i] >> 16) & 0xFF), g = int((locPixels[i] >> 8) & 0xFF), bl = int(locPixels[i] & 0xFF);
    if ((locPixels[i] & 0xFFFFFFu) == (locPlain[i] & 0xFFFFFFu))
    {
      ++locUntouched;
      continue;
    }
    if (bl > 1 || std::abs(r + g - 255) > 2)
    {
      ++locOther;
      continue;
    }
    ++locColoured;
    const int n = (r + 32) / 64;
    if (r < 250 && std::abs(r - 64 * n) > 2)
      ++locBadSteps;
    ++locLayerCounts[r >= 250 ? 4 : std::min(n, 4)];
  }
  const auto locAt = [&](int x, int y) { return locPixels[size_t(y) * locSize + size_t(x)] & 0xFFFFFFu; };
  const auto locPlainAt = [&](int x, int y) { return locPlain[size_t(y) * locSize + size_t(x)] & 0xFFFFFFu; };
  // Straight below the camera the cube's volume covers the ground.
  EXPECT_NE(locPlainAt(locSize / 2, locSize / 2), locAt(locSize / 2, locSize / 2));
  EXPECT_EQ(0u, locAt(locSize / 2, locSize / 2) & 0xFFu);
  for (const int c : {2, locSize - 3})
    for (const int d : {2, locSize - 3})
      EXPECT_EQ(locPlainAt(c, d), locAt(c, d)) << c << ", " << d;
  EXPECT_GT(locColoured, 100);
  EXPECT_GT(locUntouched, 100);
  EXPECT_EQ(0, locOther);
  EXPECT_EQ(0, locBadSteps);
  EXPECT_EQ(0, locLayerCounts[0]);
  RecordProperty("overdraw_layers", std::to_string(locLayerCounts[1]) + " " + std::to_string(locLayerCounts[2]) + " " +
                                      std::to_string(locLayerCounts[3]) + " " + std::to_string(locLayerCounts[4]));
  {
    KR_RenderLock locLock;
    locCopy->Release();
  }
  locManager->ReleaseInstance(locShadow);
  for (const std::string& e : locCapture.Errors())
    ADD_FAILURE() << e;
}
