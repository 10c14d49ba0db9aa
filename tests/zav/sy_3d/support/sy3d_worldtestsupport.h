// What the world's tests share: a test renderer that records the frame's
// debug events, a hooks table standing in for the environment, moods and sun
// light with values the tests set, and an environment that makes a flat
// height map, the renderer and the console, and removes them again.
#pragma once

#include "kr_renderstates.h"
#include "kr_testrender.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_worldhooks.h"
#include "syco_map.h"
#include "zav_testutil.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class SY3D_World;

class Sy3dMarkerRender : public KR_TestRender
{
public:
  void BeginPerfEvent(uint32_t aColor, const char* aName) override { myMarkers.push_back(aName ? aName : ""); }
  void EndPerfEvent() override {}
  bool BackbufferToTexture(KR_Texture* aTexture, const KR_Rect* aSource, const KR_Rect* aDestination) override
  {
    ++myBackbufferCopies;
    return myBackbufferCopyWorks;
  }
  // The stencil part of the states applied last.
  void ApplyRenderStates(const KR_RenderStates& someStates, uint32_t aMask) override
  {
    KR_TestRender::ApplyRenderStates(someStates, aMask);
    if (aMask & KR_RenderStates::GROUP_STENCIL)
      myStencil = {someStates.myStencilEnable, someStates.myStencilFunction, someStates.myStencilReference};
  }
  // With myLockableBuffers the vertex and index buffers lock into memory of
  // their own, so that loaded meshes get their device buffers.
  bool LockVertexBuffer(KR_VertexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount,
                        uint32_t aFlags) override;
  bool LockIndexBuffer(KR_IndexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount) override;
  // Pre-transformed primitives are kept as given, and counted when drawn.
  bool PreparePrimitives(int aDrawType, int aCount, int aVertexSize, const void* someVertices) override
  {
    myPrimitiveType = aDrawType;
    myPrimitiveCount = aCount;
    myPrimitiveBytes.assign(static_cast<const uint8_t*>(someVertices),
                            static_cast<const uint8_t*>(someVertices) + size_t(aCount) * size_t(aVertexSize));
    return true;
  }
  void DrawPreparedPrimitives() override { ++myPrimitiveDraws; }
  // Whole-target colour clears, with the target they cleared.
  void Clear(const KR_Rect* aRect, uint32_t aClearFlags, uint32_t aColor, float aDepth, uint32_t aStencil) override
  {
    KR_TestRender::Clear(aRect, aClearFlags, aColor, aDepth, aStencil);
    if (!aRect && aClearFlags == 1)
      myTargetClears.push_back({GetRenderTarget(), aColor});
  }
  static Sy3dMarkerRender* Get() { return static_cast<Sy3dMarkerRender*>(GetInstance()); }

  struct Stencil
  {
    bool myOn;
    int myFunction;
    int myReference;
  };
  std::vector<std::string> myMarkers;
  Stencil myStencil = {false, 0, 0};
  int myBackbufferCopies = 0;
  bool myBackbufferCopyWorks = true;
  bool myLockableBuffers = false;
  int myPrimitiveType = -1;
  int myPrimitiveCount = 0;
  int myPrimitiveDraws = 0;
  std::vector<uint8_t> myPrimitiveBytes;
  std::vector<std::vector<uint8_t>> myBufferStore;
  struct TargetClear
  {
    const KR_Texture* myTarget;
    uint32_t myColor;
  };
  std::vector<TargetClear> myTargetClears;
};

class Sy3dFakeHooks : public SY3D_WorldHooks
{
public:
  void UpdateEnvironment(const KR_Camera& aCamera) override { ++myEnvironmentUpdates; }
  uint32_t GetPackedAmbientColor() const override { return myAmbient; }
  float GetGlobalSpecularModifier() const override { return mySpecularModifier; }
  float GetSkyRadius() const override { return mySkyRadius; }
  float GetShadowStrength() const override { return myShadowStrength; }
  float GetCloudShadowStrength() const override { return 0.0f; }
  void PositionSky() override {}
  void RenderSky() override {}
  void RenderWeather() override {}
  void UpdateCameraEffects() override {}
  void RenderCameraEffects() override {}
  void ChangeCameraEffectKRB(const char* aModelName, float aFadeTime) override
  {
    myCameraEffects.push_back(std::string(aModelName ? aModelName : "") + "@" + std::to_string(aFadeTime));
  }
  void ShutdownWorldData() override {}
  bool SetupSunLight(SY3D_World& aWorld) override;
  void GetShadowColor(float someColorOut[4]) const override
  {
    someColorOut[0] = someColorOut[1] = someColorOut[2] = 0.0f;
    someColorOut[3] = myShadowStrength;
  }
  // Each pass's lights with the stencil test the pass draws under.
  void SetupPassLights(SY3D_World& aWorld, int aPass) override
  {
    myPassStencils.push_back({aPass, Sy3dMarkerRender::Get() ? Sy3dMarkerRender::Get()->myStencil
                                                             : Sy3dMarkerRender::Stencil{false, 0, 0}});
    myPassFogs.push_back(PassFogOf(aWorld));
  }
  static bool PassFogOf(const SY3D_World& aWorld);
  void UpdateViewFog(KR_View& aView) override {}
  bool CreateMoodManager(const Zek* aMoodSetup) override
  {
    myHasMoods = myMoodsCreate;
    return myMoodsCreate;
  }
  void DestroyMoodManager() override { myHasMoods = false; }
  bool HasMoodManager() const override { return myHasMoods; }
  void RegisterMoodVariable(const char* aName, SY3D_MoodDataType aType) override { myMoodVariables.push_back(aName); }
  void UpdateMoods() override {}
  SY3D_MoodState GetMoodState() const override { return myMoodState; }
  KC_Vector3f GetMoodRGB(const char* aName, const KC_Vector3f& aDefault) const override
  {
    auto locIt = myRGB.find(aName);
    return locIt == myRGB.end() ? aDefault : locIt->second;
  }
  float GetMoodDecimal(const char* aName, float aDefault) const override { return aDefault; }
  bool FindEnabledMoodVariable(int aFrame, const char* aName, SY3D_MoodVariableView& anOut) const override;

  uint32_t myAmbient = 0xFF404040;
  float mySpecularModifier = 0.0f;
  float mySkyRadius = 25000.0f;
  float myShadowStrength = 0.0f;
  bool myMoodsCreate = true;
  bool myHasMoods = false;
  SY3D_MoodState myMoodState = {true, 0, -1, 0.0f, -1.0f};
  std::map<std::string, KC_Vector3f> myRGB;
  // Frames whose "myCameraEffectObject.mySetup" is enabled, with its model.
  std::map<int, std::string> myCameraEffectFrames;
  std::vector<std::string> myMoodVariables;
  std::vector<std::string> myCameraEffects;
  int myEnvironmentUpdates = 0;
  std::vector<std::pair<int, Sy3dMarkerRender::Stencil>> myPassStencils;
  std::vector<bool> myPassFogs;
};

// A flat 513 x 513 height map (10 units high) as the game-common map, the
// marker renderer (with lockable buffers when asked), a console, and
// graphics options with shadows "Full".
class Sy3dWorldEnvironment
{
public:
  explicit Sy3dWorldEnvironment(bool aLockableBuffersFlag = false);
  ~Sy3dWorldEnvironment();
  Sy3dMarkerRender* Render() const { return Sy3dMarkerRender::Get(); }

  ZavTempDir myDir;
  SYCO_Map myMap;
  SY3D_GfxOptions myOptions;
  KR_TestVertexShader* myShader;
  bool myMapLoaded;
};
