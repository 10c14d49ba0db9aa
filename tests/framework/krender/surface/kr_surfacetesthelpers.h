// Shared by the surface tests: a test renderer whose PrepareSurface reads
// surface files as a back end does, and a working folder holding the
// built-in surfaces and the fixtures each test writes.
#pragma once

#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_render.h"
#include "kr_renderfactory.h"
#include "kr_surface.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "zav_testutil.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class KR_SurfaceTestRender : public KR_TestRender
{
public:
  bool PrepareSurface(KR_Surface* aSurface) override
  {
    ++myPrepareSurfaceCount;
    return KR_Surface::ReadSurfaceFile(*aSurface);
  }
  void ReleaseSurface(KR_Surface* aSurface) override
  {
    ++myReleaseSurfaceCount;
    Forget(aSurface->myNormalPass);
    Forget(aSurface->myFadePass);
    for (int i = 0; i < aSurface->myCustomPasses.Count(); ++i)
      Forget(aSurface->myCustomPasses[i]);
  }
  // As the Direct3D back ends: a pass without code cannot be prepared.
  bool PrepareSurfacePass(KR_SurfacePass* aPass) override
  {
    if (myRequireCode && aPass->myShaderCode.IsEmpty())
      return false;
    aPass->myAlphaTestFlag = aPass->myAlphaFunc != 7;
    aPass->myRenderSpecificData = &myMarker;
    myPreparedPasses.push_back(aPass);
    return true;
  }

  static void Forget(KR_SurfacePass* aPass)
  {
    if (!aPass)
      return;
    aPass->myRenderSpecificData = nullptr;
    for (KR_SurfacePass* locVariant : aPass->myLightTypePasses)
      Forget(locVariant);
    for (int i = 0; i < aPass->myNumSubPasses; ++i)
      Forget(aPass->mySubPasses[i]);
  }

  int myPrepareSurfaceCount = 0;
  int myReleaseSurfaceCount = 0;
  bool myRequireCode = true;
  int myMarker = 0;
  std::vector<KR_SurfacePass*> myPreparedPasses;
};

// A fresh working folder with "surfaces/system" holding the built-in files,
// the image factory, the NORMAL_MESH shader and the surface test renderer.
class KR_SurfaceTestBase : public ::testing::Test
{
protected:
  void SetUp() override
  {
    myOldFolder = std::filesystem::current_path();
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    ASSERT_NE(locSource, nullptr);
    mySystemFolder = std::filesystem::path(locSource) / ".." / "framework" / "krender" / "data" / "surfaces" / "system";
    std::filesystem::create_directories(std::filesystem::path(myDir.Path()) / "surfaces" / "system");
    for (const char* locName : {"SystemInternalSolid.sur", "SystemInternalAlpha.sur"})
      std::filesystem::copy_file(mySystemFolder / locName,
                                 std::filesystem::path(myDir.Path()) / "surfaces" / "system" / locName);
    std::filesystem::current_path(myDir.Path());
    ASSERT_TRUE(KC_ImageFactory::Create());
    KR_Error::ResetForTest();
    myShader = new KR_TestVertexShader("NORMAL_MESH");
    KR_RenderFactory::RegisterBackEnd(
      0, [](const KR_RenderCreateOptions&, void*) -> KR_Render* { return new KR_SurfaceTestRender(); });
    KR_Surface::InstallHooks();
    KR_RenderCreateOptions locOptions;
    ASSERT_TRUE(KR_RenderFactory::CreateRenderer(locOptions, nullptr, 0));
    KR_RenderSettings locSettings;
    locSettings.myTextureQuality = 0;
    locSettings.mySurfacePerfSetting = 3;
    ASSERT_TRUE(Render()->Init(locSettings));
    Render()->SetupSurfaceDefines();
  }

  void TearDown() override
  {
    KR_Render::Destroy();
    KR_RenderFactory::RegisterBackEnd(0, nullptr);
    myShader->Release();
    KC_ImageFactory::Destroy();
    KR_Error::ResetForTest();
    std::filesystem::current_path(myOldFolder);
    EXPECT_EQ(KR_Surface::GetNumLoaded(), 0) << "a test leaked surfaces";
    EXPECT_EQ(KR_Texture::GetNumTextures(), 0) << "a test leaked textures";
  }

  KR_SurfaceTestRender* Render() { return static_cast<KR_SurfaceTestRender*>(KR_Render::GetInstance()); }

  // Changes the performance level and texture quality and sets the surface
  // defines again, as a back end does.
  void SetLevels(int aSurfacePerf, int aTextureQuality)
  {
    Render()->Settings().mySurfacePerfSetting = aSurfacePerf;
    Render()->Settings().myTextureQuality = aTextureQuality;
    Render()->SetupSurfaceDefines();
  }

  // Writes a file below the working folder; "\n" becomes CR LF.
  void WriteFile(const std::string& aPath, const std::string& aText)
  {
    std::filesystem::path locPath = std::filesystem::path(myDir.Path()) / aPath;
    std::filesystem::create_directories(locPath.parent_path());
    std::string locCrLf;
    for (char locChar : aText)
    {
      if (locChar == '\n')
        locCrLf += '\r';
      locCrLf += locChar;
    }
    std::ofstream(locPath, std::ios::binary) << locCrLf;
  }

  // A 4 x 4 TGA of one colour.
  void WriteTexture(const std::string& aName, uint32_t aColor = 0xFF336699u)
  {
    std::filesystem::path locPath = std::filesystem::path(myDir.Path()) / (aName + ".tga");
    std::filesystem::create_directories(locPath.parent_path());
    ASSERT_TRUE(KR_WriteTga(locPath.string(), 4, 4, 32, std::vector<uint32_t>(16, aColor)));
  }

  ZavTempDir myDir;
  std::filesystem::path myOldFolder;
  std::filesystem::path mySystemFolder;
  KR_TestVertexShader* myShader = nullptr;
};
