/*
 * Runs surface passes through the Direct3D 9 renderer and reads back what reached the device. A
 * test starts the renderer, builds a surface with an instance, prepares each pass so that it gets
 * a state block, and then selects the surface with a draw colour; render states, shader constants
 * and logged errors are compared afterwards. The renderer, the adapter table, the caps file name
 * and the antialiasing mode are shared by the whole process, so they have to be put back after
 * each test.
 */
#include "kr_renderd3d9.h"

#include "gpu9_device.h"
#include "kr_error.h"
#include "kr_renderstates.h"
#include "kr_rendertypes.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacepass.h"
#include "kr_view.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
  // Returns the draw colour unchanged, for tests that need a shader which compiles but do not look
  // at its output.
  const char* const locPlainShader = "float4 main(float4 aColor : COLOR0) : COLOR0\n{\n  return aColor;\n}\n";

  // Holds at most one surface and one instance at a time and cleans them up. Tests that replace
  // them midway must release the old ones and clear the pointers first.
  class RenderD3D9Surfaces : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The adapter table and the last error outlive a test, so each one starts by clearing what
      // an earlier one may have left.
      Gpu9_SetAdapterTable(nullptr, 0);
      KR_RenderD3D9::SetCapsFileName(myDir.File("krendercaps.txt").c_str());
      KR_Error::ResetForTest();
    }
    void TearDown() override
    {
      // The renderer gives up its data for the surface while both still exist; the instance goes
      // next, then the fixture's reference, and the renderer last. The instance check covers a
      // test that failed before the renderer was made.
      if (mySurface && KR_Render::GetInstance())
        KR_Render::GetInstance()->ReleaseSurface(mySurface);
      delete myInstance;
      if (mySurface)
        mySurface->Release();
      KR_Render::Destroy();
      KR_RenderD3D9::SetCapsFileName(nullptr);
      KR_RenderD3D9::ourTransparencyAntialiasing = 0;
      Gpu9_SetAdapterTable(nullptr, 0);
    }

    // Uses EXPECT because the fatal ASSERT macros work only in functions returning void. After a
    // failed creation the result can therefore be null. Adapter caps and similar settings must be
    // in place before this call.
    KR_RenderD3D9* Start(bool aFullscreenFlag = false)
    {
      EXPECT_TRUE(KR_RenderD3D9::Create(nullptr, nullptr));
      KR_RenderSettings locSettings;
      locSettings.myWidth = 64;
      locSettings.myHeight = 32;
      locSettings.myColorDepth = 32;
      locSettings.myFullscreen = aFullscreenFlag;
      locSettings.myStencilBuffer = true;
      KR_RenderD3D9* locRender = KR_RenderD3D9::Get();
      EXPECT_TRUE(locRender && locRender->Init(locSettings));
      return locRender;
    }

    // A surface of one normal pass (and a fade pass when asked), with an
    // instance drawing it.
    KR_SurfacePass* MakeSurface(const char* aShader, bool aFadePassFlag = false)
    {
      // The fixture keeps this reference until TearDown; the AddRef below adds one for the
      // instance.
      mySurface = KR_Surface::CreateDetached("test.sur", nullptr);
      mySurface->myNormalPass = NewPass(aShader);
      if (aFadePassFlag)
      {
        mySurface->myFadePass = NewPass(aShader);
        mySurface->myFadePass->myHasFadeBlend = true;
      }
      mySurface->AddRef();
      myInstance = new KR_SurfaceInstance(mySurface, 0);
      // The passes are not prepared yet: the caller may still change their fields, and must then
      // call PrepareSurfacePass for each pass it wants drawn, the fade pass included.
      return mySurface->myNormalPass;
    }

    // The pass belongs to the caller until it is attached to a surface; one that stays detached
    // has to be deleted by hand.
    static KR_SurfacePass* NewPass(const char* aShader)
    {
      KR_SurfacePass* locPass = new KR_SurfacePass();
      locPass->SetName("test.sur");
      locPass->myShaderType = KR_SurfacePass::KR_SURSHADERTYPE_HLSL;
      locPass->myShaderCode = aShader;
      locPass->myEntryPoint = "main";
      locPass->myShaderProfile = "ps_2_0";
      return locPass;
    }

    // Null before the pass is prepared, after a failed preparation and after ReleaseSurfacePass.
    // The result is valid only as long as the renderer keeps the block.
    static const KR_D3DStateBlock* Block(const KR_SurfacePass* aPass)
    {
      return static_cast<const KR_D3DStateBlock*>(aPass->myRenderSpecificData);
    }

    // Uses the same scale for all four components of the constant.
    static KR_SurfaceConstant Binding(int aKind, int aRegister, float aScale = 1.0f)
    {
      KR_SurfaceConstant locBinding;
      locBinding.mySourceKind = aKind;
      locBinding.myFirstRegister = aRegister;
      for (float& s : locBinding.myScale)
        s = aScale;
      return locBinding;
    }

    ZavTempDir myDir;
    KR_Surface* mySurface = nullptr;
    KR_SurfaceInstance* myInstance = nullptr;
  };
}

TEST_F(RenderD3D9Surfaces, BrokenShaderDrawsRedAndLogsTheNumberedSource)
{
  KR_RenderD3D9* locRender = Start();
  KR_SurfacePass* locPass = MakeSurface("float4 main() : COLOR0\n{\n  return undefinedColour;\n}\n");
  ZavDebugCapture locLog;
  ASSERT_TRUE(locRender->PrepareSurfacePass(locPass));
  ASSERT_NE(Block(locPass), nullptr);
  ASSERT_NE(Block(locPass)->myPixelShader, nullptr);
  // The fallback returns opaque red.
  const std::string locCode = Gpu9_GetShaderText(Block(locPass)->myPixelShader);
  EXPECT_NE(locCode.find("vec4(1.0, 0.0, 0.0, 1.0)"), std::string::npos) << locCode;
  EXPECT_EQ(locLog.CountErrors("Pixel shader error: test.sur:"), 1);
  EXPECT_EQ(locLog.CountErrors(" 3:   return undefinedColour;"), 1);
  EXPECT_EQ(locLog.CountErrors("Error msg:"), 1);
  // Windowed, the error is also raised for the user.
  EXPECT_EQ(locLog.CountErrors("Pixel Shader Error: "), 1);
}

TEST_F(RenderD3D9Surfaces, FullscreenLogsTheErrorWithoutRaisingIt)
{
  KR_RenderD3D9* locRender = Start(true);
  KR_SurfacePass* locPass = MakeSurface("float4 main() : COLOR0 { return nothing; }");
  ZavDebugCapture locLog;
  ASSERT_TRUE(locRender->PrepareSurfacePass(locPass));
  EXPECT_EQ(locLog.CountErrors("Pixel shader error: "), 1);
  // The two messages differ only in capitals, so the search has to be case-sensitive for the
  // counts to tell them apart.
  EXPECT_EQ(locLog.CountErrors("Pixel Shader Error: "), 0);
}

TEST_F(RenderD3D9Surfaces, PassWithoutShaderFailsWithError5)
{
  KR_RenderD3D9* locRender = Start();
  // An empty source is treated differently from a broken one: no red shader is substituted and the
  // pass stays without a state block.
  KR_SurfacePass* locPass = MakeSurface("");
  ZavDebugCapture locLog;
  EXPECT_FALSE(locRender->PrepareSurfacePass(locPass));
  EXPECT_EQ(KR_Error::GetLastError(), 5);
  EXPECT_EQ(Block(locPass), nullptr);
}

TEST_F(RenderD3D9Surfaces, StateBlockTakesThePassesStates)
{
  KR_RenderD3D9* locRender = Start();
  KR_SurfacePass* locPass = MakeSurface(locPlainShader);
  locPass->myAlphaFunc = KR_COMPAREMODE_GREATER;
  locPass->myColorWrite[3] = true;
  locPass->myColorWriteDefault = false;
  const int locMap[2] = {3, 1};
  locPass->SetTextureIndexRemapList(locMap, 2);
  ASSERT_TRUE(locRender->PrepareSurfacePass(locPass));
  const KR_D3DStateBlock* b = Block(locPass);
  // The block stores the compare mode one higher than the pass does.
  EXPECT_EQ(b->myAlphaFunc, KR_COMPAREMODE_GREATER + 1);
  EXPECT_TRUE(locPass->myAlphaTestFlag);
  // One bit per channel; 0xF means that all four are written, with channel 3 switched on by the
  // test above.
  EXPECT_EQ(b->myColorWriteMask, 0xFu);
  EXPECT_FALSE(b->myUseGlobalColorWrite);
  EXPECT_EQ(b->myStageCount, 2);
  // The map is indexed by stage: stage 0 takes texture 3 and stage 1 takes texture 1.
  EXPECT_EQ(b->myTextureMap[0], 3);
  // Without a map: every texture unit, in order.
  KR_SurfacePass* locPlain = NewPass(locPlainShader);
  ASSERT_TRUE(locRender->PrepareSurfacePass(locPlain));
  EXPECT_EQ(Block(locPlain)->myStageCount, 8);
  EXPECT_EQ(Block(locPlain)->myTextureMap[5], 5);
  const int locLive = Gpu9_GetLiveObjectCount(locRender->GetDevice());
  locRender->ReleaseSurfacePass(locPlain);
  EXPECT_EQ(Block(locPlain), nullptr);
  // The count drops by one although the other prepared pass has the same source, so the two do not
  // share their device object.
  EXPECT_EQ(Gpu9_GetLiveObjectCount(locRender->GetDevice()), locLive - 1);
  delete locPlain;
}

TEST_F(RenderD3D9Surfaces, ConstantsFollowTheirSourcesAndUploadFromRegisterZero)
{
  KR_RenderD3D9* locRender = Start();
  KR_SurfacePass* locPass = MakeSurface(locPlainShader);
  locPass->myConstants.Add(Binding(KR_SurfaceConstant::KIND_COLOR, 0));
  locPass->myConstants.Add(Binding(KR_SurfaceConstant::KIND_INVCOLOR, 1));
  locPass->myConstants.Add(Binding(KR_SurfaceConstant::KIND_VIEWPORT, 2, 2.0f));
  KR_SurfaceConstant locLiteral = Binding(KR_SurfaceConstant::KIND_LITERAL, 3, 0.5f);
  for (int i = 0; i < 4; ++i)
    locLiteral.myLiteral[i] = float(i + 1);
  locPass->myConstants.Add(locLiteral);
  // Fills c4 to c6, which is why the next binding starts at register 7. If the scale of 5 were
  // applied, the last component of c4 would read 5 and not 1.
  locPass->myConstants.Add(Binding(KR_SurfaceConstant::KIND_WORLDTOCAMERA33, 4, 5.0f));
  // Custom sources are numbered from KIND_CUSTOM0, so this one reads the parameter set at index 2
  // below.
  locPass->myConstants.Add(Binding(KR_SurfaceConstant::KIND_CUSTOM0 + 2, 7));
  locRender->SetPixelShaderParam(2, 9.0f, 8.0f, 7.0f, 6.0f);
  ASSERT_TRUE(locRender->PrepareSurfacePass(locPass));
  // Without a view the viewport constant falls back to a fixed size, not to the 64 x 32 of this
  // renderer.
  KR_View::ourCurrentView = nullptr;
  Gpu9Device* locDevice = locRender->GetDevice();
  // The colour is packed as alpha, red, green, blue: 0x80FF0000 is full red with alpha 128 / 255.
  locRender->SetSurface(myInstance, 0x80FF0000u, -1.0f, -1);
  struct Row
  {
    int myRegister;
    float myValue[4];
  };
  const Row locRows[] = {
    {0, {1.0f, 0.0f, 0.0f, 128.0f / 255.0f}},                     // the draw colour
    {1, {0.0f, 1.0f, 1.0f, 1.0f - 128.0f / 255.0f}},               // 1 - colour
    {2, {0.0f, 0.0f, 2.0f / 1024.0f, 2.0f / 768.0f}},              // no view: 1024 x 768, scaled
    {3, {0.5f, 1.0f, 1.5f, 2.0f}},                                 // literal, scaled
    {4, {0.0f, 0.0f, 0.0f, 1.0f}},                                 // three rows, never scaled
    {6, {0.0f, 0.0f, 0.0f, 1.0f}},
    {7, {9.0f, 8.0f, 7.0f, 6.0f}},                                 // global constant 2
  };
  for (const Row& r : locRows)
  {
    const float* v = Gpu9_GetPixelShaderConstant(locDevice, r.myRegister);
    for (int i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(v[i], r.myValue[i]) << "c" << r.myRegister << "[" << i << "]";
  }
  int locFirst = -1, locCount = 0;
  Gpu9_GetLastConstantUpload(locDevice, 1, &locFirst, &locCount);
  EXPECT_EQ(locFirst, 0);
  // Registers 0 to 7 go up as one range, including those that no colour change affects.
  EXPECT_EQ(locCount, 8);
  // A change of colour (register 0) sends the whole request again.
  locRender->SetSurface(myInstance, 0x80FF0000u, -1.0f, -1);
  locRender->SetSurface(myInstance, 0x8000FF00u, -1.0f, -1);
  Gpu9_GetLastConstantUpload(locDevice, 1, &locFirst, &locCount);
  EXPECT_EQ(locFirst, 0);
  EXPECT_EQ(locCount, 8);
  // The inverse of red 0 is 1; under the previous colour this component was 0, so the dependent
  // register was refreshed too.
  EXPECT_FLOAT_EQ(Gpu9_GetPixelShaderConstant(locDevice, 1)[0], 1.0f);
}

TEST_F(RenderD3D9Surfaces, FadingUsesTheFadePassAndLeavingItForcesTheNormalBlend)
{
  KR_RenderD3D9* locRender = Start();
  KR_SurfacePass* locNormal = MakeSurface(locPlainShader, true);
  ASSERT_TRUE(locRender->PrepareSurfacePass(locNormal));
  // The fade pass has a state block of its own and needs its own preparation.
  ASSERT_TRUE(locRender->PrepareSurfacePass(mySurface->myFadePass));
  Gpu9Device* locDevice = locRender->GetDevice();
  locRender->SetSurface(myInstance, 0xFFFFFFFFu, -1.0f, -1);
  EXPECT_EQ(locRender->GetCurrentPass(), locNormal);
  EXPECT_EQ(Gpu9_GetRenderState(locDevice, KR_RenderD3D9::RS_ALPHABLENDENABLE), 0u);
  // Alpha 0x80 is below full, which selects the fade pass; the pass index of -1 leaves that choice
  // to the renderer.
  locRender->SetSurface(myInstance, 0x80FFFFFFu, -1.0f, -1);
  EXPECT_EQ(locRender->GetCurrentPass(), mySurface->myFadePass);
  EXPECT_EQ(Gpu9_GetRenderState(locDevice, KR_RenderD3D9::RS_ALPHABLENDENABLE), 1u);
  // In Direct3D 9, 5 is source alpha and 6 is inverse source alpha, the usual transparency blend.
  EXPECT_EQ(Gpu9_GetRenderState(locDevice, KR_RenderD3D9::RS_SRCBLEND), 5u);
  EXPECT_EQ(Gpu9_GetRenderState(locDevice, KR_RenderD3D9::RS_DESTBLEND), 6u);
  locRender->SetSurface(myInstance, 0xFFFFFFFFu, -1.0f, -1);
  EXPECT_EQ(locRender->GetCurrentPass(), locNormal);
  EXPECT_EQ(Gpu9_GetRenderState(locDevice, KR_RenderD3D9::RS_ALPHABLENDENABLE), 0u);
}

TEST_F(RenderD3D9Surfaces, OnePassWithFadeBlendIsForcedWhenTheFadeEnds)
{
  KR_RenderD3D9* locRender = Start();
  KR_SurfacePass* locPass = MakeSurface(locPlainShader);
  // There is no separate fade pass here, so the normal pass itself has to blend while the colour
  // is translucent.
  locPass->myHasFadeBlend = true;
  ASSERT_TRUE(locRender->PrepareSurfacePass(locPass));
  Gpu9Device* locDevice = locRender->GetDevice();
  locRender->SetSurface(myInstance, 0x80FFFFFFu, -1.0f, -1);
  EXPECT_EQ(Gpu9_GetRenderState(locDevice, KR_RenderD3D9::RS_ALPHABLENDENABLE), 1u);
  // The same state block again: applied anew only because the fade ended.
  locRender->SetSurface(myInstance, 0xFFFFFFFFu, -1.0f, -1);
  EXPECT_EQ(Gpu9_GetRenderState(locDevice, KR_RenderD3D9::RS_ALPHABLENDENABLE), 0u);
  // While the render states set the blending, the pass leaves it alone.
  KR_RenderStates locStates;
  locStates.myBlending = true;
  locStates.mySourceBlend = 9;
  locStates.myDestinationBlend = 2;
  locRender->ApplyRenderStates(locStates, KR_RenderStates::GROUP_BLEND);
  locRender->SetSurface(myInstance, 0x80FFFFFFu, -1.0f, -1);
  // The pass's own fade would have set 5 here, as in the test with two passes; 9 shows that the
  // applied render states win.
  EXPECT_EQ(Gpu9_GetRenderState(locDevice, KR_RenderD3D9::RS_SRCBLEND), 9u);
}

TEST_F(RenderD3D9Surfaces, AlphaTestedPassesUseTransparencyAntialiasingWhereOffered)
{
  struct Row
  {
    bool myAtoc;
    bool mySsaa;
    int myMode;
    uint32_t myExpected;
  };
  // Four letters packed with the first in the lowest byte, the usual layout of a four-character
  // code.
  const uint32_t locAtoc = 'A' | 'T' << 8 | 'O' << 16 | uint32_t('C') << 24;
  const uint32_t locSsaa = 'S' | 'S' << 8 | 'A' << 16 | uint32_t('A') << 24;
  // Mode 1 asks for the first method and mode 2 for the second. Row two asks for one the adapter
  // lacks, row four turns the feature off although both are offered; both expect 0.
  const Row locRows[] = {
    {true, false, 1, locAtoc}, {false, false, 1, 0}, {false, true, 2, locSsaa}, {true, true, 0, 0},
  };
  for (const Row& r : locRows)
  {
    Gpu9Caps locCaps = Gpu9_GetDefaultCaps();
    locCaps.myAtocFormat = r.myAtoc;
    locCaps.mySsaaFormat = r.mySsaa;
    // Has to precede Start, so that the renderer is created on an adapter with this row's caps.
    Gpu9_SetAdapterTable(&locCaps, 1);
    KR_RenderD3D9::ourTransparencyAntialiasing = r.myMode;
    KR_RenderD3D9* locRender = Start();
    KR_SurfacePass* locPass = MakeSurface(locPlainShader);
    locPass->myAlphaFunc = KR_COMPAREMODE_GREATER;
    ASSERT_TRUE(locRender->PrepareSurfacePass(locPass));
    locRender->SetSurface(myInstance, 0xFFFFFFFFu, -1.0f, -1);
    // This render state carries the four-character code that turns the method on; 0 leaves it off.
    EXPECT_EQ(Gpu9_GetRenderState(locRender->GetDevice(), KR_RenderD3D9::RS_ADAPTIVETESS_Y), r.myExpected) << r.myMode;
    EXPECT_EQ(Gpu9_GetRenderState(locRender->GetDevice(), KR_RenderD3D9::RS_ALPHATESTENABLE), 1u);
    // The same order as in TearDown. Clearing the pointers keeps TearDown from freeing these
    // objects again, and destroying the renderer lets the next row start one with other caps.
    locRender->ReleaseSurface(mySurface);
    delete myInstance;
    myInstance = nullptr;
    mySurface->Release();
    mySurface = nullptr;
    KR_Render::Destroy();
  }
}

TEST_F(RenderD3D9Surfaces, ADeletedInstanceIsNoLongerCurrent)
{
  // Another instance keeps the surface alive: only the instance goes. A
  // later pass selection (which works on the current instance) must not
  // reach it; under the address sanitizer a stale pointer fails here.
  KR_RenderD3D9* locRender = Start();
  KR_SurfacePass* locPass = MakeSurface(locPlainShader);
  ASSERT_TRUE(locRender->PrepareSurfacePass(locPass));
  // Gives pass index 0 something to select. If the deleted instance were still in use, the current
  // pass would change to this one.
  mySurface->myCustomPasses.Add(NewPass(locPlainShader));
  ASSERT_TRUE(locRender->PrepareSurfacePass(mySurface->myCustomPasses[0]));
  mySurface->AddRef();
  KR_SurfaceInstance* locOther = new KR_SurfaceInstance(mySurface, 0);
  locRender->SetSurface(myInstance, 0xFFFFFFFFu, -1.0f, -1);
  EXPECT_EQ(locRender->GetCurrentPass(), locPass);
  delete myInstance;
  myInstance = nullptr;
  // Clears the earlier uploads, so that the zero expected below concerns the next call alone.
  Gpu9_ResetCallCounts(locRender->GetDevice());
  // A null instance means the current one, and index 0 its first custom pass. With no current
  // instance left, the call must change neither the pass nor the constants.
  locRender->SetSurface(nullptr, 0xFFFFFFFFu, -1.0f, 0);
  EXPECT_EQ(locRender->GetCurrentPass(), locPass);
  EXPECT_EQ(Gpu9_GetCallCount(locRender->GetDevice(), GPU9_CALL_PSCONSTANTS), 0);
  // The surviving instance selects its custom pass as before.
  locRender->SetSurface(locOther, 0xFFFFFFFFu, -1.0f, -1);
  locRender->SetSurface(nullptr, 0xFFFFFFFFu, -1.0f, 0);
  EXPECT_EQ(locRender->GetCurrentPass(), mySurface->myCustomPasses[0]);
  // TearDown knows nothing of this second instance, so it is deleted here, while the surface and
  // the renderer still exist.
  delete locOther;
}
