// The particle shadow pass on the Direct3D 10 renderer over the recording
// device: emitters whose definition casts shadows list themselves with the
// particle renderer, and the pass draws exactly those into the shadow
// target through the shadow surface, with the two-coordinate program for
// 32-byte vertices and the one-coordinate program for 24-byte ones, the
// caster's own texture in the surface's stage 0, consecutive casters of one
// definition in one draw, from a view 3000 units back along the light,
// blending the colour and keeping the casters' alpha on the device.
#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_genericparticleemitter.h"
#include "kr_particlebatch.h"
#include "kr_particlerender.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_sharedgenericparticledata.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // The state one draw saw, copied when the draw is issued, because the target, the surface and
  // the current view may have changed again by the time the test looks. Record fills it by
  // position, so the order of the fields matters.
  struct RecordedDraw
  {
    int myVertexCount;
    int myTriangles;
    KR_Texture* myTarget;
    KR_SurfaceInstance* mySurface;
    KR_Texture* myStage0;
    KR_CustomShader* myProgram;
    KC_Vector3f myCameraPosition;
    KC_Vector3f myCameraForward;
  };

  // Notes the surface selections and indexed draws on their way through and then hands them to the
  // real renderer, so the pass runs in full while the test keeps a list of what it drew.
  class Render10 : public KR_RenderD3D10
  {
  public:
    // Installs the new renderer as the global instance by hand, after clearing the static window
    // settings that would otherwise carry over from an earlier test. TearDown ends it through
    // KR_Render::Destroy.
    static Render10* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      Render10* locRender = new Render10();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
    // Takes the camera from the current view, which therefore has to be set when a draw is issued.
    // Row 3 of the matrix is read as the position and row 2 as the viewing direction.
    void Record(int aVertexCount, int aTriangles)
    {
      const KR_View* v = KR_View::ourCurrentView;
      const KC_Matrix44& m = v->myCamera.myMatrix;
      myDraws.push_back({aVertexCount, aTriangles, GetRenderTarget(), mySurface,
                         mySurface ? mySurface->GetFirstTexture(0) : nullptr,
                         GetParticleRender()->GetActiveShadowShader(), KC_Vector3f(m(3, 0), m(3, 1), m(3, 2)),
                         KC_Vector3f(m(2, 0), m(2, 1), m(2, 2))});
    }
    void DrawIndexedVertexBuffer(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer, int aDrawType,
                                 int aVertexCount, int aPrimitiveCount, int anArg) override
    {
      Record(aVertexCount, aPrimitiveCount);
      KR_RenderD3D10::DrawIndexedVertexBuffer(someBuffers, anIndexBuffer, aDrawType, aVertexCount, aPrimitiveCount,
                                              anArg);
    }
    void SetSurface(KR_SurfaceInstance* anInstance, uint32_t aColor, float anAlphaReference, int aPassIndex) override
    {
      // Kept until the next selection, so a draw is credited to the surface chosen last before it.
      // Pass clears the list of draws but not this pointer.
      mySurface = anInstance;
      KR_RenderD3D10::SetSurface(anInstance, aColor, anAlphaReference, aPassIndex);
    }
    std::vector<RecordedDraw> myDraws;
    KR_SurfaceInstance* mySurface = nullptr;
  };

  // Fills in by hand the fields these tests need, without reading a definition file. The surface
  // instance is borrowed from the caller.
  std::unique_ptr<KR_SharedGenericParticleData> locDefinition(uint32_t someFlags, KR_SurfaceInstance* anInstance)
  {
    auto d = std::make_unique<KR_SharedGenericParticleData>();
    d->myParticleType = KR_PARTICLE_TYPE_CAMFACING;
    d->myFlags = someFlags;
    d->mySurfaceInstance = anInstance;
    d->myAverageSize = 1.0f;
    for (float& v : d->myDetailTexture)
      v = 0.0f;
    return d;
  }

  class ParticleShadow : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The test works inside its own temporary folder, so the shadow surface can be found there
      // just when CopySurface has put it there.
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_Error::ResetForTest();
      // The device kind has to be chosen before CreateD3D makes the device.
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
      myRender = Render10::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      KR_RenderSettings s;
      s.myWidth = 64;
      s.myHeight = 32;
      s.myColorDepth = 32;
      ASSERT_TRUE(myRender->Init(s));
      myParticles = myRender->GetParticleRender();
      KR_ParticleEmittor::ResetVertexData();
      uint32_t locPixels[16];
      for (uint32_t& p : locPixels)
        p = 0x80FFFFFFu;
      // The tests refer to these by position: 1 is "smoke" and 2 is "fire".
      for (const char* locName : {"shadowdefault", "smoke", "fire"})
        myTextures.push_back(myRender->CreateTextureFromPixels(locName, locPixels, 4, 4));
      KR_TexturePixelData locTarget = {256, 256, 32, nullptr, 0};
      myTarget = KR_Texture::GetTexture("particle_shadow_target", KR_Texture::KIND_32BIT, KR_TEXTUREFLAG_NOPIXELS,
                                        &locTarget);
      ASSERT_NE(nullptr, myTarget);
      mySmoke = KR_Surface::GetInstanceWithTexture("INTERNAL_SOLID", "smoke");
      myFire = KR_Surface::GetInstanceWithTexture("INTERNAL_SOLID", "fire");
      ASSERT_TRUE(mySmoke && myFire);
    }
    // Takes things down in the reverse order of use: emitters before the definitions they point
    // to, definitions before the surface instances, and textures before the renderer that made
    // them.
    void TearDown() override
    {
      myEmitters.clear();
      // The instances are the fixture's.
      for (auto& d : myDefinitions)
        d->mySurfaceInstance = nullptr;
      myDefinitions.clear();
      {
        KR_RenderLock locLock;
        delete mySmoke;
        delete myFire;
        for (KR_Texture* t : myTextures)
          if (t)
            t->Release();
        myTarget->Release();
      }
      // A view made current by a test lived on that test's stack and is gone by now.
      KR_View::ourCurrentView = nullptr;
      KR_ParticleEmittor::ResetVertexData();
      KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      KR_RenderD3D::ourRestoreRetryDelayMs = 500;
      KC_ImageFactory::Destroy();
      // The temporary folder is removed with the fixture's members, after this method, so the
      // process leaves it first.
      std::filesystem::current_path(myOldFolder);
    }
    // Puts the real shadow surface where the pass looks for it, relative to the current folder.
    // ZAV_TEST_SOURCE_DIR has to name the source root.
    void CopySurface()
    {
      const std::filesystem::path locTarget = std::filesystem::path(myDir.Path()) / "surfaces" / "game";
      std::filesystem::create_directories(locTarget);
      std::filesystem::copy_file(std::filesystem::path(getenv("ZAV_TEST_SOURCE_DIR")) / "framework" / "krender" /
                                   "particles" / "data" / "particle_shadows.sur",
                                 locTarget / "particle_shadows.sur");
    }
    // The returned pointer stays good while further definitions are added, because the vector
    // moves its unique_ptrs and not the objects behind them.
    KR_SharedGenericParticleData* Define(uint32_t someFlags, KR_SurfaceInstance* anInstance)
    {
      myDefinitions.push_back(locDefinition(someFlags, anInstance));
      return myDefinitions.back().get();
    }
    // An initialised emitter whose quads lie in the shared vertex pool as
    // the simulation leaves them.
    KR_GenericParticleEmittor* Emitter(KR_SharedGenericParticleData* aData, int aNumVertices)
    {
      auto e = std::make_unique<KR_GenericParticleEmittor>();
      EXPECT_TRUE(e->Init(aData));
      // Must agree with the vertex format the flags select: 32 bytes with normal mapping or
      // six-point light, otherwise 24. For example, 40 plain vertices take 960 bytes.
      const int locSize = (aData->myFlags & (KR_PEFLAG_NORMALMAPPED | KR_PEFLAG_SIXPOINTLIGHT)) ? 32 : 24;
      e->myVertexOffset = KR_ParticleEmittor::AllocVertexData(aNumVertices * locSize);
      KR_ParticleEmittor::UnlockVertexData();
      e->myNumVertices = aNumVertices;
      // Four vertices make one quad, and one quad is one particle.
      e->myNumParticles = aNumVertices / 4;
      myEmitters.push_back(std::move(e));
      return myEmitters.back().get();
    }
    bool Pass()
    {
      KR_RenderLock locLock;
      myRender->myDraws.clear();
      // The light direction is deliberately left at length 1.414 instead of 1, which shows in the
      // camera position the test expects.
      const float L[3] = {0.0f, -1.0f, 1.0f};
      const float C[3] = {100.0f, 0.0f, 50.0f};
      return myParticles->RenderShadowCasters(myTarget, L, C);
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    Render10* myRender = nullptr;
    KR_ParticleRender* myParticles = nullptr;
    std::vector<KR_Texture*> myTextures;
    KR_Texture* myTarget = nullptr;
    KR_SurfaceInstance* mySmoke = nullptr;
    KR_SurfaceInstance* myFire = nullptr;
    std::vector<std::unique_ptr<KR_SharedGenericParticleData>> myDefinitions;
    std::vector<std::unique_ptr<KR_GenericParticleEmittor>> myEmitters;
  };
}

TEST_F(ParticleShadow, CastersAloneAreDrawnIntoTheTargetWithTheProgramOfTheirVertex)
{
  CopySurface();
  KR_SharedGenericParticleData* locSmoke = Define(KR_PEFLAG_CASTSHADOWS, mySmoke);
  KR_SharedGenericParticleData* locFire = Define(KR_PEFLAG_CASTSHADOWS | KR_PEFLAG_NORMALMAPPED, myFire);
  KR_SharedGenericParticleData* locDust = Define(0, mySmoke);
  KR_GenericParticleEmittor* a = Emitter(locSmoke, 40);
  KR_GenericParticleEmittor* b = Emitter(locSmoke, 20);
  Emitter(locDust, 400);
  KR_GenericParticleEmittor* c = Emitter(locFire, 8);
  // A reference to the live list, so the counts at the end of the test see the removals without
  // asking for it again.
  const KC_GrowingArray<KR_GenericParticleEmittor*>& locCasters = myParticles->GetShadowCasters();
  ASSERT_EQ(3, locCasters.Count());
  EXPECT_EQ(a, locCasters[0]);
  EXPECT_EQ(b, locCasters[1]);
  EXPECT_EQ(c, locCasters[2]);

  KR_View locMain(nullptr);
  locMain.MakeCurrent();
  struct Case
  {
    bool myMerging;
    std::vector<int> myVertices;
    std::vector<bool> myTwoUV;
    std::vector<KR_Texture*> myTextures;
  };
  // The first two casters share a definition, so with merging their 40 and 20 vertices become one
  // draw of 60. The normal-mapped caster has its own definition and stays separate. The 400
  // vertices of the emitter without shadows appear in neither case.
  const Case locCases[] = {
    {true, {60, 8}, {false, true}, {myTextures[1], myTextures[2]}},
    {false, {40, 20, 8}, {false, false, true}, {myTextures[1], myTextures[1], myTextures[2]}},
  };
  for (const Case& k : locCases)
  {
    SCOPED_TRACE(k.myMerging ? "merging" : "no merging");
    myParticles->myEnableMerging = k.myMerging;
    ZavDebugCapture locCapture;
    ASSERT_TRUE(Pass()) << ::testing::PrintToString(locCapture.Errors());
    ASSERT_EQ(k.myVertices.size(), myRender->myDraws.size());
    for (size_t i = 0; i < k.myVertices.size(); ++i)
    {
      const RecordedDraw& d = myRender->myDraws[i];
      EXPECT_EQ(k.myVertices[i], d.myVertexCount) << i;
      // Each quad of four vertices gives two triangles, so 60 vertices give 30.
      EXPECT_EQ(k.myVertices[i] / 2, d.myTriangles) << i;
      EXPECT_EQ(myTarget, d.myTarget) << i;
      EXPECT_EQ(myParticles->GetShadowSurface(), d.mySurface) << "no caster's own surface is selected";
      EXPECT_EQ(k.myTextures[i], d.myStage0) << i;
      EXPECT_EQ(myParticles->GetShadowShader(k.myTwoUV[i]), d.myProgram) << i;
      EXPECT_NE(nullptr, d.myProgram);
      // 3000 back from (100, 0, 50) along (0, -1, 1), looking along it.
      EXPECT_NEAR(100.0f, d.myCameraPosition.x, 1e-3f);
      // The step back is 3000 times the direction as given, not normalised: 0 - 3000 x -1 = 3000
      // here and 50 - 3000 x 1 = -2950 below. The viewing direction, in contrast, has unit length.
      EXPECT_NEAR(3000.0f, d.myCameraPosition.y, 1e-3f);
      EXPECT_NEAR(-2950.0f, d.myCameraPosition.z, 1e-3f);
      EXPECT_NEAR(-0.70710678f, d.myCameraForward.y, 1e-5f);
      EXPECT_NEAR(0.70710678f, d.myCameraForward.z, 1e-5f);
    }
    EXPECT_FALSE(KR_GenericParticleEmittor::ourShadowPass);
    // The pass uses a view of its own and has to put the caller's back.
    EXPECT_EQ(&locMain, KR_View::ourCurrentView);
    // The pass starts the shared pool again: lay the casters' quads anew.
    for (KR_GenericParticleEmittor* e : {a, b, c})
    {
      // The old offsets mean nothing after the pool restarts, so each caster gets a new slice,
      // with the stride that belongs to its definition.
      e->myVertexOffset = KR_ParticleEmittor::AllocVertexData(e->myNumVertices * (e == c ? 32 : 24));
      KR_ParticleEmittor::UnlockVertexData();
    }
  }

  // The device blends the colour ONE, INVSRCCOLOR and takes the casters'
  // alpha as it is (ONE, ZERO).
  GPU_Device* locDevice = myRender->GetDevice();
  GPU_SetCallLogging(locDevice, true);
  ASSERT_TRUE(Pass());
  // Copied before logging is switched off, so the lines stay readable whatever the device then
  // does with its own log.
  const std::vector<std::string> locLog = *GPU_GetCallLog(locDevice);
  GPU_SetCallLogging(locDevice, false);
  GPU_Handle locBlend = 0;
  // Keeps the last blend state that was set. The prefix is 14 characters long with its space, and
  // the handle follows it as a number.
  for (const std::string& locLine : locLog)
    if (locLine.rfind("SetBlendState ", 0) == 0)
      locBlend = GPU_Handle(std::stoul(locLine.substr(14)));
  GPU_BlendDesc locDesc = {};
  ASSERT_TRUE(GPU_GetRecordedBlendDesc(locDevice, locBlend, &locDesc)) << locBlend;
  EXPECT_TRUE(locDesc.myBlendEnable[0]);
  EXPECT_EQ(uint32_t(GPU_BLEND_ONE), locDesc.mySrcBlend);
  EXPECT_EQ(uint32_t(GPU_BLEND_INV_SRC_COLOR), locDesc.myDestBlend);
  EXPECT_EQ(uint32_t(GPU_BLEND_ONE), locDesc.mySrcBlendAlpha);
  EXPECT_EQ(uint32_t(GPU_BLEND_ZERO), locDesc.myDestBlendAlpha);
  // 15 has all four channel bits set, so alpha is written along with the colour.
  EXPECT_EQ(15u, locDesc.myWriteMask[0]);

  // An emitter that goes, or takes a definition without shadows, leaves
  // the list.
  b->Init(locDust);
  // The first element is the first caster; erasing it destroys the emitter, and its raw pointer
  // must not be used from here on.
  myEmitters.erase(myEmitters.begin());
  ASSERT_EQ(1, locCasters.Count());
  EXPECT_EQ(c, locCasters[0]);
}

// CopySurface is not called here, so the surface cannot be loaded. The caster is still listed,
// since listing depends on its definition and not on the pass.
TEST_F(ParticleShadow, WithoutTheShadowSurfaceThePassDrawsNothing)
{
  KR_GenericParticleEmittor* a = Emitter(Define(KR_PEFLAG_CASTSHADOWS, mySmoke), 40);
  ASSERT_EQ(a, myParticles->GetShadowCasters()[0]);
  ZavDebugCapture locCapture;
  EXPECT_FALSE(Pass());
  EXPECT_TRUE(myRender->myDraws.empty());
  EXPECT_FALSE(KR_GenericParticleEmittor::ourShadowPass);
  EXPECT_EQ(1, locCapture.CountErrors("particle_shadows.sur")) << "logged once";
  EXPECT_FALSE(Pass());
  // The second pass fails again but adds no line, so a missing surface does not fill the log on
  // every frame.
  EXPECT_EQ(1, locCapture.CountErrors("particle_shadows.sur"));
  EXPECT_EQ(nullptr, myParticles->GetShadowSurface());
}
