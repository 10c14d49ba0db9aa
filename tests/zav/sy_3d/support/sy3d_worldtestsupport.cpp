// The world tests' renderer, hooks and environment.
#include "sy3d_worldtestsupport.h"

#include "kr_error.h"
#include "kr_light.h"
#include "kr_renderfactory.h"
#include "kr_vertexbuffer.h"
#include "sy3d_console.h"
#include "sy3d_world.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
  // Matches the factory's creation callback; the options and the window play no part in the marker
  // renderer.
  KR_Render* locCreateMarkerRender(const KR_RenderCreateOptions& someOptions, void* aWindow)
  {
    return new Sy3dMarkerRender();
  }
}

bool Sy3dMarkerRender::LockVertexBuffer(KR_VertexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount,
                                        uint32_t aFlags)
{
  if (!myLockableBuffers)
    return KR_TestRender::LockVertexBuffer(aBuffer, aPointerOut, aStart, aCount, aFlags);
  // Each lock gets a fresh zeroed block: 4 vertices of 32 bytes take 128 bytes. A count or vertex
  // size of zero or less falls back to 1 and 4, so the pointer is never to an empty block. Blocks
  // stay until the store goes, and growing it moves only the inner vectors, so earlier pointers
  // remain valid.
  myBufferStore.emplace_back(size_t(aCount > 0 ? aCount : 1) *
                             size_t(aBuffer->myVertexSize > 0 ? aBuffer->myVertexSize : 4));
  *aPointerOut = myBufferStore.back().data();
  return true;
}

bool Sy3dMarkerRender::LockIndexBuffer(KR_IndexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount)
{
  if (!myLockableBuffers)
    return KR_TestRender::LockIndexBuffer(aBuffer, aPointerOut, aStart, aCount);
  // Two bytes per index, so the block fits 16-bit indices only.
  myBufferStore.emplace_back(size_t(aCount > 0 ? aCount : 1) * 2);
  *aPointerOut = myBufferStore.back().data();
  return true;
}

bool Sy3dFakeHooks::SetupSunLight(SY3D_World& aWorld)
{
  // The light is made once and reused; its values are set again on every call, which undoes
  // changes a test made in between. The direction has length 1, as 0.64 + 0.36 = 1.
  if (!aWorld.mySunLight)
    aWorld.mySunLight = new KR_Light();
  aWorld.mySunLight->myType = KR_LIGHTTYPE_DIRECTIONAL;
  aWorld.mySunLight->myDirection = KC_Vector3f(0.0f, -0.8f, 0.6f);
  aWorld.mySunLight->myColor = KC_Vector3f(1.0f, 0.9f, 0.8f);
  return true;
}

bool Sy3dFakeHooks::FindEnabledMoodVariable(int aFrame, const char* aName, SY3D_MoodVariableView& anOut) const
{
  if (std::string(aName) != "myCameraEffectObject.mySetup")
    return false;
  auto locIt = myCameraEffectFrames.find(aFrame);
  if (locIt == myCameraEffectFrames.end())
    return false;
  // Written only when the frame has an entry; otherwise the caller's view keeps its old values.
  // The text pointer leads into myCameraEffectFrames, so it lasts only as long as that entry is
  // unchanged.
  anOut = {true, false, 0.0f, 0.0f, locIt->second.c_str(), ""};
  return true;
}

Sy3dWorldEnvironment::Sy3dWorldEnvironment(bool aLockableBuffersFlag) : myShader(nullptr), myMapLoaded(false)
{
  const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
  const std::string locScript = std::string(locRoot ? locRoot : ".") + "/zav/sy_3d/world_fixtures.py";
  const std::string locHeights = myDir.File("HeightMap.raw");
  int locStatus = -1;
  const std::string locOut =
    ZavRunCommand("/usr/bin/python3 '" + locScript + "' heightmap '" + locHeights + "' 513 10 2>&1", &locStatus);
  EXPECT_EQ(0, locStatus) << locOut;
  // Kept in a member as well, because the checks here do not stop the constructor and a test may
  // want to ask before going on.
  myMapLoaded = myMap.LoadHeightMap(locHeights.c_str());
  EXPECT_TRUE(myMapLoaded);

  KR_Error::ResetForTest();
  myShader = new KR_TestVertexShader("NORMAL_MESH");
  // The marker renderer has to be registered before the factory is asked to create one.
  KR_RenderFactory::RegisterBackEnd(0, &locCreateMarkerRender);
  KR_RenderCreateOptions locCreate;
  EXPECT_TRUE(KR_RenderFactory::CreateRenderer(locCreate, nullptr, 0));
  KR_RenderSettings locSettings;
  locSettings.myWidth = 640;
  locSettings.myHeight = 480;
  if (Render())
  {
    // Set before Init, so that buffers locked from there on already follow the choice.
    Render()->myLockableBuffers = aLockableBuffersFlag;
    EXPECT_TRUE(Render()->Init(locSettings));
  }
  EXPECT_TRUE(SY3D_Console::Create("", "", nullptr));

  myOptions.myShadowQuality = 1;
  myOptions.myUnitTracksFlag = true;
  myOptions.myDecalsFlag = true;
  myOptions.myVeryLowQualityFlag = false;
  // The world is given the address of a member, which is why the destructor sets it back to null
  // first.
  SY3D_World::SetGfxOptions(&myOptions);
}

Sy3dWorldEnvironment::~Sy3dWorldEnvironment()
{
  SY3D_World::SetGfxOptions(nullptr);
  SY3D_Console::Destroy();
  // The renderer goes before its back end is unregistered and before the test shader is released,
  // the reverse of how they were set up.
  KR_Render::Destroy();
  KR_RenderFactory::RegisterBackEnd(0, nullptr);
  myShader->Release();
  KR_Error::ResetForTest();
}

// Defined here because the header only declares SY3D_World, and reading a member needs the full
// class.
bool Sy3dFakeHooks::PassFogOf(const SY3D_World& aWorld)
{
  return aWorld.myViewFogInThisPass;
}
