// What the forest passes draw on the Direct3D 9 back end over the recording
// device: the draws of one tree by camera distance and "SpeedTreeRender"
// mode, the registers of the tree programs, and images refused without a
// file.
#include "za3d_speedtreeforest.h"

#include "gpu9_device.h"
#include "kc_imagefactory.h"
#include "ki_time.h"
#include "kr_customshader.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d9.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacepass.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "za3d_speedtreedrawfixture.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
  class RecordingRender : public KR_RenderD3D9
  {
  public:
    static RecordingRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      RecordingRender* locRender = new RecordingRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }

    // What the last draw saw: the widths of the textures at stages 0 and 1
    // and vertex registers c23 and c24.
    int myStage0Width = -1, myStage1Width = -1;
    float myRegister23[4] = {}, myRegister24[4] = {};
    void DrawIndexedVertexBufferRange(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer,
                                      int aDrawType, int aStartVertex, int aVertexCount, int aStartIndex,
                                      int aPrimitiveCount, int anArg) override
    {
      KR_RenderD3D9::DrawIndexedVertexBufferRange(someBuffers, anIndexBuffer, aDrawType, aStartVertex, aVertexCount,
                                                  aStartIndex, aPrimitiveCount, anArg);
      const Gpu9Texture* locTexture = Gpu9_GetBoundTexture(GetDevice(), 0);
      myStage0Width = -1;
      if (locTexture)
        Gpu9_GetTextureDesc(locTexture, &myStage0Width, nullptr, nullptr, nullptr, nullptr);
      const Gpu9Texture* locNormals = Gpu9_GetBoundTexture(GetDevice(), 1);
      myStage1Width = -1;
      if (locNormals)
        Gpu9_GetTextureDesc(locNormals, &myStage1Width, nullptr, nullptr, nullptr, nullptr);
      memcpy(myRegister23, Gpu9_GetVertexShaderConstant(GetDevice(), 23), sizeof(myRegister23));
      memcpy(myRegister24, Gpu9_GetVertexShaderConstant(GetDevice(), 24), sizeof(myRegister24));
      for (int r = 0; r < 3; ++r)
        memcpy(myLightRegisters[r], Gpu9_GetVertexShaderConstant(GetDevice(), 16 + r), sizeof(myLightRegisters[r]));
    }
    // The light, sun colour and ambient registers (c16 to c18) of the last draw.
    float myLightRegisters[3][4] = {};
    // With myLogFlag on, the state records, surface selections, markers
    // and unindexed draws in the order they come, one line each.
    void ApplyRenderStates(const KR_RenderStates& s, uint32_t aMask) override
    {
      if (myLogFlag)
      {
        std::string e = "states";
        char b[96];
        if (aMask & KR_RenderStates::GROUP_CULL)
          e += " cull " + std::to_string(s.myCullMode);
        if (aMask & KR_RenderStates::GROUP_DEPTH)
        {
          snprintf(b, sizeof(b), " depth %d %d %d bias %.7g", int(s.myDepthTest), s.myDepthFunction,
                   int(s.myDepthWrite), double(s.myDepthBias));
          e += b;
        }
        if (aMask & KR_RenderStates::GROUP_COLORWRITE)
          e += " writes " + std::to_string(s.myColorWriteMask);
        if (aMask & KR_RenderStates::GROUP_BLEND)
          e += s.myBlending ? " blend " + std::to_string(s.mySourceBlend) + " " + std::to_string(s.myDestinationBlend)
                            : std::string(" blend off");
        myLog.push_back(e);
      }
      KR_RenderD3D9::ApplyRenderStates(s, aMask);
    }
    void SetSurface(KR_SurfaceInstance* anInstance, uint32_t aColor, float anAlphaReference, int aPassIndex) override
    {
      if (myLogFlag)
        myLog.push_back(!anInstance ? "no surface"
                        : aPassIndex < 0 ? "surface"
                                         : "pass " + std::string(anInstance->mySurface->myCustomPasses[aPassIndex]
                                                                    ->myName));
      KR_RenderD3D9::SetSurface(anInstance, aColor, anAlphaReference, aPassIndex);
    }
    void BeginPerfEvent(uint32_t aColor, const char* aName) override
    {
      if (myLogFlag)
        myLog.push_back(std::string("begin ") + aName);
    }
    void EndPerfEvent() override
    {
      if (myLogFlag)
        myLog.push_back("end");
    }
    bool PreparePrimitives(int aDrawType, int aCount, int aVertexSize, const void* someVertices) override
    {
      if (myLogFlag)
      {
        myLog.push_back("draw " + std::to_string(aCount) + " x " + std::to_string(aVertexSize));
        const float* f = static_cast<const float*>(someVertices);
        for (int i = 0; i < aCount; ++i)
          myCorners.push_back({f[i * 5], f[i * 5 + 1]});
      }
      return KR_RenderD3D9::PreparePrimitives(aDrawType, aCount, aVertexSize, someVertices);
    }

    bool myLogFlag = false;
    std::vector<std::string> myLog;
    std::vector<std::pair<float, float>> myCorners;
  };

  struct SpeedTreeDraw : ::testing::Test
  {
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    RecordingRender* myRender = nullptr;

    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      ASSERT_TRUE(za3ddraw::MakeDataFolder(myDir));
      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_Error::ResetForTest();
      KR_RenderSettings s;
      s.myWidth = 64;
      s.myHeight = 48;
      s.myColorDepth = 32;
      s.myStencilBuffer = true;
      myRender = RecordingRender::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      ASSERT_TRUE(myRender->Init(s));
      KI_Time::ourCurrentTime = 10.0f;
    }
    void TearDown() override
    {
      ZA3D_SpeedTree::ourRender = 1;
      ZA3D_SpeedTree::Destroy();
      KR_Render::Destroy();
      KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }

    // The draws of one main-view frame from aPosition, the camera turned
    // aYaw degrees from +z.
    int DrawsFrom(const KC_Vector3f& aPosition, float aYaw = 0.0f)
    {
      ZA3D_SpeedTree& t = *ZA3D_SpeedTree::GetInstance();
      KR_View locView(nullptr);
      za3ddraw::PlaceTurnedCamera(locView, aPosition, aYaw, 64, 48, 1.0f);
      KR_RenderLock locLock;
      locView.MakeCurrent();
      const float a = aYaw * 3.14159265f / 180.0f;
      za3ddraw::UpdateFrame(t, aPosition, KC_Vector3f(std::sin(a), 0.0f, std::cos(a)));
      Gpu9_ResetCallCounts(myRender->GetDevice());
      EXPECT_TRUE(myRender->BeginDraw(true));
      t.RenderForests();
      t.RenderShadows();
      myRender->EndDraw();
      KR_View::ourCurrentView = nullptr;
      return int(Gpu9_GetCallCount(myRender->GetDevice(), GPU9_CALL_DRAW));
    }
  };
}

TEST_F(SpeedTreeDraw, PartsByDistanceAndMode)
{
  ZavDebugCapture locCapture;
  ASSERT_TRUE(za3ddraw::LoadForest()) << ::testing::PrintToString(locCapture.Errors());
  ZA3D_SpeedTree& t = *ZA3D_SpeedTree::GetInstance();
  ZA3D_SpeedTreeForest& f = *t.myForests[0];
  struct Row
  {
    int myMode;
    float myDistance;
    int myDraws;
  };
  // Near: fronds, leaves and branches, one draw each; "SpeedTreeRender"
  // picks one part (2 branches, 3 fronds, 4 leaves), 0 and the billboard
  // modes none of the 3D parts. Far away only the billboard is left: one
  // draw in modes 1 and 6, none in the parts' modes.
  const Row locRows[] = {{1, 30.0f, 3}, {2, 30.0f, 1}, {3, 30.0f, 1},   {4, 30.0f, 1},  {0, 30.0f, 0},
                         {6, 30.0f, 0}, {1, 2500.0f, 1}, {6, 2500.0f, 1}, {2, 2500.0f, 0}, {0, 2500.0f, 0}};
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(testing::Message() << "mode " << r.myMode << " at " << r.myDistance);
    ZA3D_SpeedTree::ourRender = r.myMode;
    EXPECT_EQ(r.myDraws, DrawsFrom(KC_Vector3f(0.0f, 6.0f, -r.myDistance)));
    EXPECT_EQ(r.myDistance < 100.0f, (f.myTreeFlags[0] & ZA3D_TREEFRAME_DRAW_3D) != 0);
  }
  // The branch draw's registers end after the draw's own constants (25);
  // the device takes only the registers that changed since the last draw.
  ZA3D_SpeedTree::ourRender = 2;
  DrawsFrom(KC_Vector3f(0.0f, 6.0f, -30.0f));
  int locFirst = -1, locCount = -1;
  Gpu9_GetLastConstantUpload(myRender->GetDevice(), GPU9_SHADER_VERTEX, &locFirst, &locCount);
  EXPECT_EQ(25, locFirst + locCount);
  // Leaves add the rocked leaf table.
  ZA3D_SpeedTree::ourRender = 4;
  DrawsFrom(KC_Vector3f(0.0f, 6.0f, -30.0f));
  Gpu9_GetLastConstantUpload(myRender->GetDevice(), GPU9_SHADER_VERTEX, &locFirst, &locCount);
  EXPECT_EQ(25 + 48, locFirst + locCount);
  for (const std::string& e : locCapture.Errors())
    ADD_FAILURE() << e;
}

TEST_F(SpeedTreeDraw, EachPartIsLitByItsSetUpAndItsAmbientSlot)
{
  ZavDebugCapture locCapture;
  ASSERT_TRUE(za3ddraw::LoadForest()) << ::testing::PrintToString(locCapture.Errors());
  ZA3D_SpeedTree& t = *ZA3D_SpeedTree::GetInstance();
  ZA3D_SpeedTree::ourLeafBranchAmbienceFactor = 0.5f;
  struct Row
  {
    int myMode;  // 3 fronds, 4 leaves, 2 branches
    bool mySunFromAbove;
    float myAmbientFactor;
  };
  const Row locRows[] = {{3, true, 1.0f}, {4, false, 0.5f}, {2, false, 1.0f}};
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(testing::Message() << "mode " << r.myMode);
    ZA3D_SpeedTree::ourRender = r.myMode;
    ASSERT_EQ(1, DrawsFrom(KC_Vector3f(0.0f, 6.0f, -30.0f)));
    const KC_Vector3f locSun = t.mySunDirection;
    ASSERT_GT(std::fabs(locSun.y + 1.0f), 1e-3f) << "the frame's sun must not shine straight down";
    const KC_Vector3f locExpected = r.mySunFromAbove ? KC_Vector3f(0.0f, -1.0f, 0.0f) : locSun;
    const float* l = myRender->myLightRegisters[0];
    EXPECT_FLOAT_EQ(locExpected.x, l[0]);
    EXPECT_FLOAT_EQ(locExpected.y, l[1]);
    EXPECT_FLOAT_EQ(locExpected.z, l[2]);
    EXPECT_FLOAT_EQ(t.mySunColour.x, myRender->myLightRegisters[1][0]);
    // Slot 1: the ambient colour times the part's factor, clamped.
    const float* a = myRender->myLightRegisters[2];
    const float f = r.myAmbientFactor;
    EXPECT_FLOAT_EQ(std::min(1.0f, t.myAmbientColour.x * f), a[0]);
    EXPECT_FLOAT_EQ(std::min(1.0f, t.myAmbientColour.z * f), a[2]);
    EXPECT_FLOAT_EQ(std::min(1.0f, f), a[3]);
  }
  ZA3D_SpeedTree::ourLeafBranchAmbienceFactor = 1.0f;

  // The named slots and the light modes: n lights give n(n+1)/2 + n - 1.
  t.SetShadowColourConstant();
  EXPECT_FLOAT_EQ(t.myShadowColour.y, t.GetShaderConstant(1).y);
  t.SetOverbrightConstant();
  EXPECT_FLOAT_EQ(t.myOverbright, t.GetShaderConstant(2).w);
  t.SetShaderConstant(6, 1.0f, 2.0f, 3.0f, 4.0f);
  t.SetShaderConstant(ZA3D_SpeedTree::NUM_CONSTANT_SLOTS, 9.0f, 9.0f, 9.0f, 9.0f);  // no such slot
  EXPECT_FLOAT_EQ(3.0f, t.GetShaderConstant(6).z);
  ZA3D_SpeedTree::LightRecord locSun = t.GetSunRecord();
  locSun.myOverbright = 7.0f;
  const ZA3D_SpeedTree::LightRecord locExtra = {KC_Vector3f(1.0f, 0.0f, 0.0f), KC_Vector3f(0.2f, 0.2f, 0.2f), 0.0f};
  const int locModes[3] = {1, 4, 8};
  for (int n = 1; n <= 3; ++n)
  {
    t.SetupLitVertexShader(locSun, n >= 2 ? &locExtra : nullptr, n >= 3 ? &locExtra : nullptr);
    EXPECT_EQ(n, t.GetDrawLightCount());
    EXPECT_EQ(locModes[n - 1], t.GetDrawLightMode());
    EXPECT_FLOAT_EQ(t.myOverbright, t.GetDrawLight(0).myOverbright);  // the frame's, not the record's
  }
  t.SetupSunLitVertexShader(locSun);
  EXPECT_EQ(1, t.GetDrawLightMode());
  EXPECT_FLOAT_EQ(0.0f, t.GetDrawLight(0).myOverbright);
  EXPECT_FLOAT_EQ(-1.0f, t.GetDrawLight(0).myDirection.y);
  // The caller's record is as it was.
  EXPECT_FLOAT_EQ(7.0f, locSun.myOverbright);
  EXPECT_FLOAT_EQ(t.mySunDirection.x, locSun.myDirection.x);
  for (const std::string& e : locCapture.Errors())
    ADD_FAILURE() << e;
}

TEST_F(SpeedTreeDraw, ImagesNeedATreeAndAFile)
{
  ZavDebugCapture locCapture;
  ASSERT_TRUE(za3ddraw::LoadForest());
  ZA3D_SpeedTree& t = *ZA3D_SpeedTree::GetInstance();
  ZA3D_SpeedTreeObject& locMaster = *t.myForests[0]->myTrees[0];
  ZA3D_SpeedTreeImageView locView;
  EXPECT_EQ(ZA3D_TREEIMAGE_NO_RENDERER, t.RenderTreeImage(locMaster, locView, ""));
  EXPECT_EQ(ZA3D_TREEIMAGE_NO_RENDERER, t.RenderTreeImage(locMaster, locView, nullptr));
  locView.myWidth = 0;
  EXPECT_EQ(ZA3D_TREEIMAGE_NO_RENDERER, t.RenderTreeImage(locMaster, locView, "x.tga"));
}

TEST_F(SpeedTreeDraw, BillboardsTakeTheTypesImagesAndTheViewOfTheCamerasYaw)
{
  // With the high-quality shaders the type's side image is its eight-view
  // strip; the camera's yaw picks the strip's view and its weight against
  // the next (slot 6 in c24: width 0.125, first view, weight).
  ZavDebugCapture locCapture;
  ASSERT_TRUE(za3ddraw::AddOwnBillboards(myDir));
  ASSERT_TRUE(ZA3D_SpeedTree::Create());
  ZA3D_SpeedTree& t = *ZA3D_SpeedTree::GetInstance();
  t.myHighQualityShaders = true;
  ASSERT_TRUE(za3ddraw::LoadForest()) << ::testing::PrintToString(locCapture.Errors());
  ZA3D_SpeedTree::ourRender = 6;
  const int s = za3ddraw::BILLBOARD_SIDE;
  struct Row
  {
    float myYaw;
    bool myHighQuality, myTopDown;
    int myWidth;  // of the image at stage 0
    float myBase, myBlend;
  };
  const Row locRows[] = {
    {0.0f, true, false, 8 * s, 0.0f, 1.0f},          // straight along +z: view 0 alone
    {22.5f, true, false, 8 * s, 0.0f, 0.5f},         // half way to view 1
    {100.0f, true, false, 8 * s, 0.25f, 0.77778f},   // (0.375 - 100/360) x 8
    {-80.0f, true, false, 8 * s, 0.75f, 0.77778f},   // 280 degrees
    {350.0f, true, false, 8 * s, 0.875f, 0.22222f},  // near the wrap to view 0
    {100.0f, false, false, 8 * s, 0.0f, 1.0f},       // without the high-quality shaders: the whole image
    {100.0f, true, true, za3ddraw::BILLBOARD_TOP, 0.0f, 1.0f},  // from above: the top image, whole
  };
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(testing::Message() << "yaw " << r.myYaw << (r.myHighQuality ? " hq" : "") << (r.myTopDown ? " top" : ""));
    t.myHighQualityShaders = r.myHighQuality;
    t.myTopDownMode = r.myTopDown;
    const float a = r.myYaw * 3.14159265f / 180.0f;
    EXPECT_EQ(1, DrawsFrom(KC_Vector3f(-2500.0f * std::sin(a), 6.0f, -2500.0f * std::cos(a)), r.myYaw));
    EXPECT_EQ(r.myWidth, myRender->myStage0Width);
    // The billboard pass lights with the type's normal map of that view in
    // stage 1 (the fixture's are as wide as their colour images).
    EXPECT_EQ(r.myWidth, myRender->myStage1Width);
    const float* c = myRender->myRegister24;
    EXPECT_FLOAT_EQ(r.myHighQuality && !r.myTopDown ? 0.125f : 1.0f, c[0]);
    EXPECT_NEAR(r.myBase, c[1], 1e-4f);
    EXPECT_NEAR(r.myBlend, c[2], 1e-4f);
    EXPECT_EQ(0.0f, c[3]);
    // Slot 5: the frame's backlight, premultiplied, and its strength; none
    // from above.
    const float* b = myRender->myRegister23;
    ASSERT_GT(t.myBacklightStrength, 0.0f);
    EXPECT_FLOAT_EQ(r.myTopDown ? 0.0f : t.myBacklightColour.x * t.myBacklightStrength, b[0]);
    EXPECT_FLOAT_EQ(r.myTopDown ? 0.0f : t.myBacklightColour.z * t.myBacklightStrength, b[2]);
    EXPECT_FLOAT_EQ(r.myTopDown ? 0.0f : t.myBacklightStrength, b[3]);
  }
  t.myTopDownMode = false;
  for (const std::string& e : locCapture.Errors())
    ADD_FAILURE() << e;
}

TEST_F(SpeedTreeDraw, ShadowPassStatesWithAndWithoutTheFullscreenPass)
{
  ZavDebugCapture locCapture;
  ASSERT_TRUE(za3ddraw::LoadForest()) << ::testing::PrintToString(locCapture.Errors());
  ZA3D_SpeedTree& t = *ZA3D_SpeedTree::GetInstance();
  ZA3D_SpeedTree::ourShadowZBias = 0.00066666672f;
  const std::string locBias = "depth 1 3 1 bias 0.0006666667";
  const std::string locDefaults = "states depth 1 3 1 bias 0 blend off";
  struct Row
  {
    int myMode;
    bool myNonAdditiveFlag;
    std::vector<std::string> myLog;
  };
  const Row locRows[] = {
    // Additive: the shadows darken the colour, one minus their own.
    {1, false, {"begin Speedtree Render Shadows", "states blend 1 4", "states " + locBias, locDefaults, "end"}},
    // Non-additive: alpha only, then the two full-screen quads (depth off,
    // colour; then the alpha written back), the colour writes back to RGB.
    {1,
     true,
     {"begin Speedtree Render Shadows", "states writes 8", "states " + locBias, "surface", "pass SHADOWPASS2",
      "states cull 0 depth 0 7 0 bias 0 writes 7", "draw 6 x 20", "states writes 8 blend 2 1", "draw 6 x 20",
      "no surface", "states cull 2", "states writes 7", locDefaults, "end"}},
    // "SpeedTreeRender" 0: no shadow pass at all.
    {0, true, {}},
  };
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(testing::Message() << "mode " << r.myMode << (r.myNonAdditiveFlag ? " non-additive" : " additive"));
    ZA3D_SpeedTree::ourRender = r.myMode;
    t.myNonAdditiveShadows = r.myNonAdditiveFlag;
    KR_View locView(nullptr);
    za3ddraw::PlaceCamera(locView, KC_Vector3f(0.0f, 6.0f, -30.0f), 64, 48);
    KR_RenderLock locLock;
    locView.MakeCurrent();
    za3ddraw::UpdateFrame(t, KC_Vector3f(0.0f, 6.0f, -30.0f));
    ASSERT_TRUE(myRender->BeginDraw(true));
    const KC_Matrix44 locWorldToCamera = KC_Matrix44::Identity();
    KR_VertexShader::ourCurrentTransform = &locWorldToCamera;
    KR_VertexShader::ourNumBones = 3;
    myRender->myLog.clear();
    myRender->myCorners.clear();
    myRender->myLogFlag = true;
    Gpu9_ResetCallCounts(myRender->GetDevice());
    t.RenderShadows();
    myRender->myLogFlag = false;
    myRender->EndDraw();
    KR_View::ourCurrentView = nullptr;
    EXPECT_EQ(r.myLog, myRender->myLog);
    // The shadow batches are never built here: only the full-screen quads draw.
    EXPECT_EQ(r.myNonAdditiveFlag && r.myMode != 0 ? 2 : 0, Gpu9_GetCallCount(myRender->GetDevice(), GPU9_CALL_DRAW));
    // The corners of the 64 x 48 view, half a pixel up and left.
    for (const std::pair<float, float>& c : myRender->myCorners)
    {
      EXPECT_TRUE(c.first == -0.5f || c.first == 63.5f) << c.first;
      EXPECT_TRUE(c.second == -0.5f || c.second == 47.5f) << c.second;
    }
    // The caller's shader state and the device's defaults are back.
    EXPECT_EQ(&locWorldToCamera, KR_VertexShader::ourCurrentTransform);
    EXPECT_EQ(3, KR_VertexShader::ourNumBones);
    KR_VertexShader::ourCurrentTransform = nullptr;
    KR_VertexShader::ourNumBones = 0;
    EXPECT_FALSE(KR_RenderD3D9::ourBlendFromRenderStates);
    if (r.myMode != 0)
    {
      EXPECT_EQ(7u, Gpu9_GetRenderState(myRender->GetDevice(), KR_RenderD3D9::RS_COLORWRITEENABLE));
      EXPECT_EQ(0u, Gpu9_GetRenderState(myRender->GetDevice(), KR_RenderD3D9::RS_DEPTHBIAS));
      EXPECT_EQ(1u, Gpu9_GetRenderState(myRender->GetDevice(), KR_RenderD3D9::RS_ZENABLE));
      // Each visible forest has its shadow program.
      ASSERT_NE(nullptr, t.myForests[0]->GetShadowShader());
      EXPECT_STREQ("TreeShadowShaderHLSL", t.myForests[0]->GetShadowShader()->GetName());
    }
  }
  for (const std::string& e : locCapture.Errors())
    ADD_FAILURE() << e;
}
