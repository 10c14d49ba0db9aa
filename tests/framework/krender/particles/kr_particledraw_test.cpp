// Drawing runs of particle records on the Direct3D 10 renderer over the
// recording device: emitters are copied into the shared vertex buffer and
// drawn from there (merged when they share a definition), emitters that do
// not fit or whose buffer cannot be locked go in chunks of at most 4,000
// vertices through the dynamic buffers, and the surface set-up writes the
// z-feather, detail and lighting constants. The lit programs' texts pass the
// HLSL validator after the Direct3D 10 rewrite. Lit emitters on a model
// are lit from the owner's cluster-lighting bone.
#include "gpu_device.h"
#include "gpu_shadertranslate.h"
#include "kc_vector3f.h"
#include "kr_customshadersource.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_genericparticleemitter.h"
#include "kr_mainobject.h"
#include "kr_particlebatch.h"
#include "kr_particlerender.h"
#include "kr_particleshaders.h"
#include "kr_renderd3d10.h"
#include "kr_renderd3d9.h"
#include "kr_renderlock.h"
#include "kr_sharedgenericparticledata.h"
#include "kr_templateobject.h"
#include "kr_testrender.h"
#include "kr_vertexdeclarations.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // One indexed draw as the renderer was asked to make it. Positions here count vertices and
  // indices, while myFirstVertex of a KR_TransparentEntry is a byte offset, so the tests compare
  // 100 here with 2400 there for 24-byte vertices.
  struct RecordedDraw
  {
    KR_VertexBuffer* myVertices;
    KR_IndexBuffer* myIndices;
    int myFirstVertex;
    int myNumVertices;
    int myFirstIndex;
    int myNumTriangles;
    int myVertexSize;
  };

  // Records every indexed draw before the renderer makes it; its vertex
  // buffer locks can be refused.
  class Render10 : public KR_RenderD3D10
  {
  public:
    // Does by hand what the tests need before a device exists: no external window, this object as
    // the global renderer instance, and the variable table. The instance is given up through
    // KR_Render::Destroy in TearDown, so the test must not delete the returned pointer.
    static Render10* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      Render10* locRender = new Render10();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
    void DrawIndexedVertexBufferRange(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer,
                                      int aDrawType, int aStartVertex, int aVertexCount, int aStartIndex,
                                      int aPrimitiveCount, int anArg) override
    {
      // The vertex size is read from stream 0, so a draw that reaches this override must have a
      // buffer bound there. Recording comes before the base call and therefore does not depend on
      // what the device does with the draw.
      myDraws.push_back({someBuffers.myBuffers[0], anIndexBuffer, aStartVertex, aVertexCount, aStartIndex,
                         aPrimitiveCount, someBuffers.myBuffers[0]->myVertexSize});
      KR_RenderD3D10::DrawIndexedVertexBufferRange(someBuffers, anIndexBuffer, aDrawType, aStartVertex, aVertexCount,
                                                   aStartIndex, aPrimitiveCount, anArg);
    }
    bool LockVertexBuffer(KR_VertexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount,
                          uint32_t aFlags) override
    {
      // A refusal leaves aPointerOut unwritten, so the caller has to look at the result before it
      // uses the pointer.
      if (myRefuseLocks)
        return false;
      return KR_RenderD3D10::LockVertexBuffer(aBuffer, aPointerOut, aStart, aCount, aFlags);
    }
    std::vector<RecordedDraw> myDraws;
    bool myRefuseLocks = false;
  };

  KR_RenderSettings locSettings()
  {
    KR_RenderSettings s;
    s.myWidth = 64;
    s.myHeight = 32;
    s.myColorDepth = 32;
    s.myFullscreen = false;
    s.myStencilBuffer = true;
    s.myParticlesPerfSetting = 2;
    return s;
  }

  // A definition made in memory: the type, flags and drawing values only.
  std::unique_ptr<KR_SharedGenericParticleData> locDefinition(int aType, uint32_t someFlags = 0)
  {
    auto d = std::make_unique<KR_SharedGenericParticleData>();
    d->myParticleType = aType;
    d->myFlags = someFlags;
    d->mySurfaceInstance = nullptr;
    d->myAverageSize = 1.0f;
    d->myShadeHardness = 1.0f;
    // Zero detail strengths switch the detail off: FadeDetail returns false for them at whatever
    // distance. A test that wants detail fills the values in itself.
    for (float& v : d->myDetailTexture)
      v = 0.0f;
    return d;
  }

  // Emitters whose vertices were written into the shared pool as the
  // simulation would; the definition stays the test's.
  class Emitters
  {
  public:
    // The emitters only borrow their definition, which a unique_ptr in the test owns. The pointer
    // is cleared before the emitters are destroyed, which also allows a definition declared after
    // this object to be gone already.
    ~Emitters()
    {
      for (auto& e : myEmitters)
        e->myData = nullptr;
    }
    // Builds an emitter that looks freshly simulated, together with its transparent entry. The
    // returned pointer stays good when more emitters are added, because the vector holds
    // unique_ptrs and only those move.
    KR_GenericParticleEmittor* Add(KR_SharedGenericParticleData* aData, int aNumVertices, float anX = 0.0f)
    {
      auto e = std::make_unique<KR_GenericParticleEmittor>();
      e->myData = aData;
      // Must agree with the vertex size the renderer derives from the same flags: normal-mapped
      // and six-point-lit emitters use 32 bytes per vertex, the others 24.
      const int locSize = (aData->myFlags & (KR_PEFLAG_NORMALMAPPED | KR_PEFLAG_SIXPOINTLIGHT)) ? 32 : 24;
      e->myVertexOffset = KR_ParticleEmittor::AllocVertexData(aNumVertices * locSize);
      uint8_t* p = KR_ParticleEmittor::GetVertexData(e->myVertexOffset);
      // A byte pattern that depends on the vertex count, not meaningful positions. It is enough
      // here because the recording device is checked for draw ranges and constants, not for
      // pixels.
      for (int i = 0; i < aNumVertices * locSize; ++i)
        p[i] = uint8_t(i * 7 + aNumVertices);
      KR_ParticleEmittor::UnlockVertexData();
      e->myNumVertices = aNumVertices;
      e->myNumParticles = aNumVertices / 4;
      // Matrices keep the translation in row 3, so this places the emitter at anX on the x axis.
      // The detail fade and the lit inputs are checked against that position.
      e->myWorldMatrix(3, 0) = anX;
      KR_TransparentEntry t = {};
      t.myParticle = static_cast<KR_ParticleEmittor*>(e.get());
      // -1 marks an entry that has no place in the shared buffers yet. Drawing a run replaces it
      // with an offset, and it stays -1 when the emitter goes through the dynamic buffers.
      t.myFirstVertex = -1;
      t.myFirstIndex = -1;
      myEntries.push_back(t);
      myEmitters.push_back(std::move(e));
      return myEmitters.back().get();
    }
    // The pointers lead into myEntries and are good until the next Add, which may reallocate the
    // vector. DrawRun therefore asks for them anew each time.
    std::vector<KR_TransparentEntry*> Pointers()
    {
      std::vector<KR_TransparentEntry*> p;
      for (KR_TransparentEntry& t : myEntries)
        p.push_back(&t);
      return p;
    }
    std::vector<std::unique_ptr<KR_GenericParticleEmittor>> myEmitters;
    std::vector<KR_TransparentEntry> myEntries;
  };

  class ParticleDraw : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The device kind has to be chosen before CreateD3D makes the device. It is a static
      // setting, as is the retry delay, so TearDown puts both back for tests that run later in the
      // same process.
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
      KR_Error::ResetForTest();
      myRender = Render10::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      ASSERT_TRUE(myRender->Init(locSettings()));
      myParticles = myRender->GetParticleRender();
      KR_ParticleEmittor::ResetVertexData();
      KR_GenericParticleEmittor::ourShadowPass = false;
      // This static outlives a single test. The value equals none of the hardness values used
      // here, so a hardness left by an earlier test cannot pass for the current one.
      KR_GenericParticleEmittor::ourLastShadeHardness = -1000.0f;
    }
    void TearDown() override
    {
      KR_GenericParticleEmittor::ourShadowPass = false;
      // The statics are cleared before the renderer is destroyed. A test may have pointed
      // ourCurrentView at a KR_View on its own stack, and that view has ended by the time TearDown
      // runs.
      KR_VertexShader::ourCurrentTransform = nullptr;
      KR_View::ourCurrentView = nullptr;
      KR_ParticleEmittor::ResetVertexData();
      KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      KR_RenderD3D::ourRestoreRetryDelayMs = 500;
    }
    // Draws the whole list as one run.
    void DrawRun(Emitters& someEmitters)
    {
      std::vector<KR_TransparentEntry*> p = someEmitters.Pointers();
      KR_RenderLock locLock;
      // Forgets the draws of an earlier run, so that indices into myDraws start at 0 after each
      // DrawRun.
      myRender->myDraws.clear();
      // A failed ASSERT returns from this helper only. The calling test goes on, which is why the
      // tests assert the number of draws before they index myDraws.
      ASSERT_TRUE(myParticles->DrawEmittorRun(p.data(), int(p.size()), 0, int(p.size())));
    }
    Render10* myRender = nullptr;
    KR_ParticleRender* myParticles = nullptr;
  };
}

TEST_F(ParticleDraw, MergedCameraFacingEmittersDrawInOneCallAndSeparatelyWithoutMerging)
{
  auto d = locDefinition(KR_PARTICLE_TYPE_CAMFACING);
  Emitters e;
  e.Add(d.get(), 100);
  e.Add(d.get(), 60);
  DrawRun(e);
  ASSERT_EQ(myRender->myDraws.size(), 1u);
  const RecordedDraw& r = myRender->myDraws[0];
  EXPECT_EQ(r.myVertices, myParticles->GetVertexBuffer());
  EXPECT_EQ(r.myIndices, myParticles->GetCamFacingIndexBuffer());
  EXPECT_EQ(r.myFirstVertex, 0);
  // Both emitters in one range: 100 + 60 vertices are 40 quads, and two triangles per quad give
  // the 80 below.
  EXPECT_EQ(r.myNumVertices, 160);
  EXPECT_EQ(r.myFirstIndex, 0);
  EXPECT_EQ(r.myNumTriangles, 80);
  EXPECT_EQ(r.myVertexSize, 24);
  // Counts the emitters that were joined to an earlier one, not the merged draws or the emitters
  // in them: two emitters in one draw give 1.
  EXPECT_EQ(myParticles->myNumMergedPEs, 1);
  // In bytes: the 100 vertices of the first emitter at 24 bytes each.
  EXPECT_EQ(e.myEntries[1].myFirstVertex, 2400);
  // Not a count of draw calls: it is 2 for both emitters after one merged draw, and also 2 after
  // the seven chunks of the large emitter further down.
  EXPECT_EQ(e.myEmitters[0]->myDrawCount, 2);
  EXPECT_EQ(e.myEmitters[1]->myDrawCount, 2);

  myParticles->myEnableMerging = false;
  // Takes the places of the first run away, so that the second run has to put both emitters into
  // the shared buffer again.
  for (KR_TransparentEntry& t : e.myEntries)
    t.myFirstVertex = -1;
  DrawRun(e);
  ASSERT_EQ(myRender->myDraws.size(), 2u);
  EXPECT_EQ(myRender->myDraws[0].myNumVertices, 100);
  EXPECT_EQ(myRender->myDraws[0].myNumTriangles, 50);
  // The second emitter is at vertex 100 again and not behind the 160 vertices of the first run, so
  // a new run fills the buffer from its start. Its first index follows from the quads before it:
  // 100 / 4 = 25 quads of 6 indices are 150.
  EXPECT_EQ(myRender->myDraws[1].myFirstVertex, 100);
  EXPECT_EQ(myRender->myDraws[1].myNumVertices, 60);
  EXPECT_EQ(myRender->myDraws[1].myFirstIndex, 150);
  EXPECT_EQ(myRender->myDraws[1].myNumTriangles, 30);
}

TEST_F(ParticleDraw, MergingStopsAtAnotherDefinitionAndTheSharedBufferHoldsThePoolBytes)
{
  auto a = locDefinition(KR_PARTICLE_TYPE_CAMFACING);
  // Equal in content to the first definition but a separate object. Merging goes by the identity
  // of the definition, so the run of 8, 4 and 4 vertices splits after the first emitter.
  auto b = locDefinition(KR_PARTICLE_TYPE_CAMFACING);
  Emitters e;
  e.Add(a.get(), 8);
  e.Add(b.get(), 4);
  e.Add(b.get(), 4);
  DrawRun(e);
  ASSERT_EQ(myRender->myDraws.size(), 2u);
  EXPECT_EQ(myRender->myDraws[0].myNumVertices, 8);
  EXPECT_EQ(myRender->myDraws[1].myFirstVertex, 8);
  EXPECT_EQ(myRender->myDraws[1].myNumVertices, 8);
  // The 8 vertices in front are 2 quads, and 2 x 6 indices give 12. The fixed index buffer ties
  // the first index to the first vertex in this way.
  EXPECT_EQ(myRender->myDraws[1].myFirstIndex, 12);
  EXPECT_EQ(myParticles->myNumMergedPEs, 1);
  // Merged emitters count too: three entries were drawn although there were two draws.
  EXPECT_EQ(myParticles->GetDrawnEntryCount(), 3);
}

TEST_F(ParticleDraw, ExtendedAndPlainVerticesShareTheBufferAtQuadsOfTheirOwnSize)
{
  // A 32-byte emitter (normal-mapped, drawn with its own program) and then a
  // 24-byte one: 128 bytes are used, the next quad of 96 bytes starts at 192.
  auto lit = locDefinition(KR_PARTICLE_TYPE_CAMFACING, KR_PEFLAG_NORMALMAPPED);
  auto plain = locDefinition(KR_PARTICLE_TYPE_CAMFACING);
  Emitters e;
  e.Add(lit.get(), 4);
  e.Add(plain.get(), 4);
  DrawRun(e);
  EXPECT_EQ(e.myEntries[0].myFirstVertex, 0);
  EXPECT_EQ(e.myEntries[1].myFirstVertex, 192);
  ASSERT_EQ(myRender->myDraws.size(), 2u);
  EXPECT_EQ(myRender->myDraws[0].myVertexSize, 32);
  EXPECT_EQ(myRender->myDraws[1].myVertexSize, 24);
  // Byte 192 divided by 24 is vertex 8, which is quad 2 and so index 12. Starting at byte 128
  // would fall inside a 24-byte vertex, and the shared quad indices could not address it.
  EXPECT_EQ(myRender->myDraws[1].myFirstVertex, 8);
  EXPECT_EQ(myRender->myDraws[1].myFirstIndex, 12);
  EXPECT_EQ(myRender->myDraws[1].myNumTriangles, 2);
}

TEST_F(ParticleDraw, StreaksWriteTheirRibbonIndicesAndTwoVerticesDrawNothing)
{
  auto d = locDefinition(KR_PARTICLE_TYPE_STREAK);
  auto other = locDefinition(KR_PARTICLE_TYPE_STREAK);
  Emitters e;
  // Two vertices are one edge of a ribbon and span no area. They are still copied, so the next
  // streak starts at byte 2 x 24 = 48, but they write no indices and the next streak starts at
  // index 0.
  e.Add(d.get(), 2);
  e.Add(other.get(), 6);
  DrawRun(e);
  EXPECT_EQ(e.myEntries[0].myFirstIndex, 0);
  EXPECT_EQ(e.myEntries[1].myFirstIndex, 0);
  EXPECT_EQ(e.myEntries[1].myFirstVertex, 48);
  ASSERT_EQ(myRender->myDraws.size(), 1u);
  EXPECT_EQ(myRender->myDraws[0].myIndices, myParticles->GetStreakIndexBuffer());
  // A ribbon of n vertices has n - 2 triangles, here 6 - 2 = 4. Camera-facing quads have n / 2
  // instead.
  EXPECT_EQ(myRender->myDraws[0].myNumTriangles, 4);
  EXPECT_EQ(myRender->myDraws[0].myNumVertices, 6);
}

TEST_F(ParticleDraw, LargeEmittersAndRefusedLocksGoInChunksThroughTheDynamicBuffers)
{
  struct Case
  {
    const char* myName;
    int myType;
    uint32_t myFlags;
    int myVertices;
    bool myShadowPass;
    bool myRefuseLocks;
    std::vector<int> myChunkVertices;
    std::vector<int> myChunkTriangles;
  };
  // Quads split evenly: 25000 is 6 x 4000 + 1000, with half as many triangles. A ribbon has to
  // repeat the last two vertices of a chunk at the start of the next to stay joined, so 5000
  // vertices become 4000 and 1002, and 3998 + 1000 triangles are the 5000 - 2 of the uncut ribbon.
  const Case locCases[] = {
    {"25000 of 32 bytes", KR_PARTICLE_TYPE_CAMFACING, KR_PEFLAG_NORMALMAPPED, 25000, false, false,
     {4000, 4000, 4000, 4000, 4000, 4000, 1000}, {2000, 2000, 2000, 2000, 2000, 2000, 500}},
    {"streak in the shadow pass", KR_PARTICLE_TYPE_STREAK, 0, 5000, true, false, {4000, 1002}, {3998, 1000}},
    {"refused lock", KR_PARTICLE_TYPE_CAMFACING, 0, 40, false, true, {40}, {20}},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    auto d = locDefinition(c.myType, c.myFlags);
    Emitters e;
    KR_GenericParticleEmittor* locEmitter = e.Add(d.get(), c.myVertices);
    // The override refuses the lock for whichever buffer is asked for, yet the case expects its 40
    // vertices to be drawn. The way through the dynamic buffers must therefore not need
    // LockVertexBuffer to succeed.
    myRender->myRefuseLocks = c.myRefuseLocks;
    if (c.myShadowPass)
    {
      KR_GenericParticleEmittor::ourShadowPass = true;
      KR_RenderLock locLock;
      myRender->myDraws.clear();
      // The shadow case calls the emitter directly and not through DrawEmittorRun. The two -1
      // values are the same mark for "no place in the shared buffers" that the entries carry.
      locEmitter->Render(nullptr, -1, -1);
      KR_GenericParticleEmittor::ourShadowPass = false;
    }
    else
      DrawRun(e);
    // Taken back before the checks, so the next case starts with working locks.
    myRender->myRefuseLocks = false;
    EXPECT_EQ(e.myEntries[0].myFirstVertex, -1);
    std::vector<int> locVertices, locTriangles;
    for (const RecordedDraw& r : myRender->myDraws)
    {
      // The chunks bring their own indices; the fixed quad index buffer belongs to draws from the
      // shared vertex buffer.
      EXPECT_NE(r.myIndices, myParticles->GetCamFacingIndexBuffer());
      locVertices.push_back(r.myNumVertices);
      locTriangles.push_back(r.myNumTriangles);
    }
    EXPECT_EQ(locVertices, c.myChunkVertices);
    EXPECT_EQ(locTriangles, c.myChunkTriangles);
    EXPECT_EQ(locEmitter->myDrawCount, 2);
    // The cases share one pool. The first alone takes 25000 x 32 = 800,000 bytes, so the pool is
    // reset before the next case allocates.
    KR_ParticleEmittor::ResetVertexData();
  }
}

TEST_F(ParticleDraw, SurfaceSetUpWritesTheZFeatherDetailAndLightingConstants)
{
  KR_View locView(nullptr);
  // With the camera at the origin, the emitter added at x = 150 is 150 away, halfway through the
  // fade set below.
  locView.myCamera.myMatrix = KC_Matrix44::Identity();
  locView.myAmbientColor = 0x806040;
  locView.myLayerColor = KC_Vector3f(0.5f, 0.25f, 1.0f);
  KR_View::ourCurrentView = &locView;

  // Z-feather forced on for a small definition: 0.7 x 2.5 / 0.1.
  auto d = locDefinition(KR_PARTICLE_TYPE_CAMFACING, KR_PEFLAG_SIXPOINTLIGHT);
  // Too small to get z-feather by itself, so the test needs myZFeatherForceOn. As the divisor it
  // also makes the constant large: 0.7 x 2.5 / 0.1 = 17.5.
  d->myAverageSize = 0.1f;
  d->myShadeHardness = 2.0f;
  d->myZFeatherPass = 3;
  d->myTexDetailPass = 4;
  d->myZFeatherTexDetailPass = 5;
  d->myDetailTexture[0] = 0.6f;
  d->myDetailTexture[1] = 0.2f;
  d->myDetailTexture[2] = 3.0f;
  d->myDetailTexture[3] = 100.0f;
  d->myDetailTexture[4] = 200.0f;
  myParticles->myZFeatherForceOn = true;
  Emitters e;
  e.Add(d.get(), 4, 150.0f);
  e.myEmitters[0]->myView = &locView;
  DrawRun(e);
  const float* c4 = myRender->GetPixelShaderParam(4);
  EXPECT_NEAR(c4[0], 0.7f * 25.0f, 1e-4f);
  // Detail halved at 150 of the fade from 100 to 200.
  const float* c1 = myRender->GetPixelShaderParam(1);
  // With the fade at one half, strength 0.6 becomes 0.3 and 0.2 becomes 0.1. The register holds
  // one minus each strength, then twice each strength: 0.7, 0.9, 0.6, 0.2.
  EXPECT_NEAR(c1[0], 1.0f - 0.3f, 1e-5f);
  EXPECT_NEAR(c1[1], 1.0f - 0.1f, 1e-5f);
  EXPECT_NEAR(c1[2], 0.6f, 1e-5f);
  EXPECT_NEAR(c1[3], 0.2f, 1e-5f);
  EXPECT_NEAR(myRender->GetPixelShaderParam(2)[0], 3.0f, 1e-6f);
  // Hardness 2: the sun moves into the ambient.
  const float* c5 = myRender->GetPixelShaderParam(5);
  const float* c6 = myRender->GetPixelShaderParam(6);
  EXPECT_NEAR(c5[0], 0.0f, 1e-6f);
  // The ambient bytes 0x80, 0x60 and 0x40 are scaled to 0..1 and the whole layer colour is added.
  // The sum is not clamped: the third component is 64 / 255 + 1, about 1.25.
  EXPECT_NEAR(c6[0], 128.0f / 255.0f + 0.5f, 1e-5f);
  EXPECT_NEAR(c6[1], 96.0f / 255.0f + 0.25f, 1e-5f);
  EXPECT_NEAR(c6[2], 64.0f / 255.0f + 1.0f, 1e-5f);
  ASSERT_EQ(myRender->myDraws.size(), 1u);
  EXPECT_EQ(myRender->myDraws[0].myVertexSize, 32);
}

TEST(ParticleShading, ShadeHardnessDetailFadeAndFogConstants)
{
  struct Shade
  {
    float myHardness;
    float mySun;
    float myAmbient;
  };
  // Sun 1, ambient 0.5 before the hardness.
  const Shade locShades[] = {{-1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.2f}, {0.5f, 1.0f, 0.35f}, {1.0f, 1.0f, 0.5f},
                             {2.0f, 0.0f, 1.5f}};
  for (const Shade& s : locShades)
  {
    float locSun[3] = {1.0f, 1.0f, 1.0f}, locAmbient[3] = {0.5f, 0.5f, 0.5f};
    // Changes both arrays in place, hence fresh ones for each row. From 0 to 1 the rows fit an
    // ambient factor of 0.4 + 0.6 x hardness: at 0.5 it is 0.7, and 0.5 x 0.7 = 0.35. At -1 no
    // ambient is left; at 2 the sun is 0 and its full value has gone into the ambient, 0.5 + 1 =
    // 1.5.
    KR_ParticleBatch::ApplyShadeHardness(s.myHardness, locSun, locAmbient);
    EXPECT_NEAR(locSun[1], s.mySun, 1e-6f) << s.myHardness;
    EXPECT_NEAR(locAmbient[1], s.myAmbient, 1e-6f) << s.myHardness;
  }
  float u = 0.8f, v = 0.4f;
  // Scales both strengths by the part of the fade still ahead: (200 - 150) / (200 - 100) = 0.5.
  // The result says whether there is detail left to draw, so it is false beyond the end of the
  // fade, and also before its start when both strengths are 0.
  EXPECT_TRUE(KR_ParticleBatch::FadeDetail(150.0f, 100.0f, 200.0f, &u, &v));
  EXPECT_FLOAT_EQ(u, 0.4f);
  EXPECT_FLOAT_EQ(v, 0.2f);
  u = 0.8f, v = 0.4f;
  EXPECT_FALSE(KR_ParticleBatch::FadeDetail(201.0f, 100.0f, 200.0f, &u, &v));
  u = 0.0f, v = 0.0f;
  EXPECT_FALSE(KR_ParticleBatch::FadeDetail(10.0f, 100.0f, 200.0f, &u, &v));
  // Without z-feather forcing, average size 0.3 is not above the limit; the
  // constant itself counts the size at most 8.
  EXPECT_FLOAT_EQ(KR_ParticleBatch::GetZFeatherConstant(1.4f, 20.0f), 1.4f * 2.5f / 8.0f);
  float r[4];
  // The fog range is 0.5 here, but the constants come out as for a range of 1, so short ranges are
  // widened before the division: -1 / 1 and 10.5 / 1.
  KR_ParticleShaders::FillFogConstants(10.0f, 10.5f, r);
  EXPECT_FLOAT_EQ(r[0], -1.0f);
  EXPECT_FLOAT_EQ(r[1], 10.5f);
  EXPECT_FLOAT_EQ(r[2], 1.0f);
  EXPECT_FLOAT_EQ(r[3], 2.0f);
  // With a range of 200 the first two constants are -1 / 200 and 300 / 200. Together, r[1] + r[0]
  // x distance is 1 at 100 and falls to 0 at 300.
  KR_ParticleShaders::FillFogConstants(100.0f, 300.0f, r);
  EXPECT_FLOAT_EQ(r[0], -1.0f / 200.0f);
  EXPECT_FLOAT_EQ(r[1], 1.5f);
}

TEST(ParticleShading, LitRegistersCarryTheViewAndTheEmitter)
{
  KR_View locView(nullptr);
  locView.myViewMatrix = KC_Matrix44::Identity();
  // One value in the translation row and one off the diagonal, each different, so that a matrix
  // written without the transposition would put them into other registers and fail.
  locView.myViewMatrix(3, 0) = 5.0f;
  locView.myViewMatrix(0, 1) = 2.0f;
  const float p[3] = {1.0f, 2.0f, 3.0f}, s[3] = {0.0f, 1.0f, 0.0f};
  float r[KR_ParticleShaders::NUM_LIT_REGISTERS][4];
  KR_ParticleShaders::FillLitRegisters(&locView, p, s, true, r);
  // Transposed: register 9 + j is column j of the world-to-camera matrix.
  EXPECT_EQ(r[9][3], 5.0f);
  EXPECT_EQ(r[10][0], 2.0f);
  EXPECT_EQ(r[7][2], 3.0f);
  EXPECT_EQ(r[7][3], 1.0f);
  EXPECT_EQ(r[6][1], 1.0f);
  EXPECT_EQ(r[8][0], 0.5f);
  EXPECT_EQ(r[8][1], 0.5f);
  // The same inputs with the last flag off: register 8 changes from (0.5, 0.5) to (0, 1).
  KR_ParticleShaders::FillLitRegisters(&locView, p, s, false, r);
  EXPECT_EQ(r[8][0], 0.0f);
  EXPECT_EQ(r[8][1], 1.0f);
  EXPECT_FLOAT_EQ(r[13][0], 1.0f / KR_ParticleShaders::ourWorldMapSizeX);
}

namespace
{
  // Returns an empty string when the validator accepts the text and its output otherwise, so that
  // a failed comparison prints the messages. The temporary directory lives until the return, which
  // covers the whole run of the tool.
  std::string locValidate(const std::string& aText)
  {
    ZavTempDir locDir;
    const std::string locPath = locDir.File("shader.hlsl");
    // The unnamed stream is closed at the end of this statement, so the text is fully on disk
    // before the validator opens it.
    std::ofstream(locPath) << aText;
    int locStatus = -1;
    const std::string locOutput = ZavRunCommand(
      "glslangValidator -D -V -e main -S vert -o " + locDir.File("out.spv") + " " + locPath + " 2>&1", &locStatus);
    return locStatus == 0 ? "" : locOutput;
  }
}

TEST(ParticleShading, TheFourProgramsPassTheValidatorAfterTheDirect3D10Rewrite)
{
  if (system("glslangValidator --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "glslangValidator is not installed";
  struct Program
  {
    const char* myName;
    const char* mySource;
    const KR_VertexElementEntry* myElements;
  };
  // Each program is paired with the vertex layout it reads. The last one takes the plain elements
  // and the other three the extended ones; a wrong pairing would prepare the program against
  // inputs it does not have.
  const Program locPrograms[] = {
    {"NormalMappedParticleVertexShader", KR_ParticleShaders::GetNormalMappedSource(),
     KR_ParticleShaders::GetExtendedElements()},
    {"SixPointLightParticleVertexShader", KR_ParticleShaders::GetSixPointLightSource(),
     KR_ParticleShaders::GetExtendedElements()},
    {"Shadow2UVParticleVertexShader", KR_ParticleShaders::GetShadow2UVSource(),
     KR_ParticleShaders::GetExtendedElements()},
    {"Shadow1UVParticleVertexShader", KR_ParticleShaders::GetShadow1UVSource(),
     KR_ParticleShaders::GetPlainElements()},
  };
  for (const Program& p : locPrograms)
  {
    KC_String locProgram, locEntry, locProfile;
    ASSERT_TRUE(KR_CustomShaderSource::PrepareD3D10(p.myName, p.mySource, p.myElements, &locProgram, &locEntry,
                                                    &locProfile))
      << p.myName;
    EXPECT_STREQ(static_cast<const char*>(locProfile), "vs_4_0");
    std::string locHlsl, locError;
    // The entry name given here has to be the one locValidate passes to the validator with -e.
    ASSERT_TRUE(GPU_RewriteHlsl(static_cast<const char*>(locProgram), "main", GPU_SHADER_STAGE_VERTEX, &locHlsl,
                                &locError))
      << p.myName << ": " << locError;
    EXPECT_EQ(locValidate(locHlsl), "") << p.myName << "\n" << locHlsl;
  }
}

TEST_F(ParticleDraw, LitEmittersOnAModelAreLitFromTheOwnersClusterBone)
{
  // The animated fixture model: bone 0 "body" and bone 1 "head" on it.
  ZavTempDir locDir;
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  const std::string locPath = locDir.File("anim.krb");
  // The script is executed from its text, so its arguments are supplied through sys.argv first:
  // the path to write to and the fixture's name.
  KR_RunPython("import sys\nsys.argv = ['w', '" + locPath + "', 'anim']\nexec(open('" +
               std::string(locSource ? locSource : "tests") + "/framework/krender/model/krb_writer.py').read())\n");
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locPath.c_str());
  ASSERT_NE(nullptr, locTemplate);
  std::unique_ptr<KR_MainObject> locOwner(new KR_MainObject(locTemplate));
  // Gives up the test's own reference once the object has been made; from here on the model is
  // used through locOwner.
  locTemplate->Release();
  ASSERT_EQ(2, locOwner->GetNumBones());

  struct Row
  {
    const char* myName;
    int myBone;
    int myChosen;  // -1: the earlier choice stays
  };
  // The relative words ignore case. "next" stays on the last bone and "prev" on the first, while
  // "child" and "parent" choose nothing when there is no such bone. Other names are looked up
  // among the bones, even from bone -1; "Head" finds none although "head" exists.
  const Row locRows[] = {
    {"next", 0, 1},   {"NEXT", 1, 1},    {"prev", 0, 0},  {"Self", 1, 1},
    {"child", 0, 1},  {"child", 1, -1},  {"parent", 1, 0}, {"parent", 0, -1},
    {"head", -1, 1},  {"Head", 0, -1},   {"self", -1, -1},
  };
  for (const Row& r : locRows)
    EXPECT_EQ(r.myChosen, KR_GenericParticleEmittor::ChooseClusterBone(*locOwner, r.myBone, r.myName, -1))
      << r.myName << " from " << r.myBone;

  // Only a cluster-lit definition that names a bone picks one.
  auto d = locDefinition(KR_PARTICLE_TYPE_CAMFACING, KR_PEFLAG_NORMALMAPPED | KR_PEFLAG_CLUSTERLIGHTING);
  d->myClusterLightingBone = "next";
  Emitters e;
  KR_GenericParticleEmittor* locLit = e.Add(d.get(), 4, 7.0f);
  // The bone is chosen inside SetOwner, so the name must be in the definition before this call.
  // From bone 0, "next" gives bone 1.
  locLit->SetOwner(locOwner.get(), 0);
  EXPECT_EQ(1, locLit->myClusterBone);
  auto locPlain = locDefinition(KR_PARTICLE_TYPE_CAMFACING, KR_PEFLAG_NORMALMAPPED);
  locPlain->myClusterLightingBone = "next";
  KR_GenericParticleEmittor* locUnlit = e.Add(locPlain.get(), 4, 7.0f);
  locUnlit->SetOwner(locOwner.get(), 0);
  EXPECT_EQ(-1, locUnlit->myClusterBone);

  // The lit programs get the bone's world position in camera space; an
  // emitter without owner, or whose bone the owner lacks, its own.
  KR_View locView(nullptr);
  locView.myViewMatrix = KC_Matrix44::Identity();
  locView.myViewMatrix(3, 2) = 10.0f;
  KC_Matrix44 locPlace = KC_Matrix44::Identity();
  locPlace(3, 0) = 3.0f;
  locPlace(3, 1) = 4.0f;
  locOwner->myMatrix = locPlace;
  // The matrix is set and the frame count moved on before Update, and the bone is read only
  // afterwards, so the expected position belongs to the owner's new place.
  ++KR_Render::ourFrameCount;
  locOwner->Update(0);
  const KC_Vector3f b = locOwner->GetBoneMatrix(1).GetTranslation();
  // The emitter itself is at x = 7. If the bone were there too, the checks below could not tell
  // which of the two positions was used.
  ASSERT_NE(b.x, 7.0f);
  float p[3], s[3];
  KR_ParticleRender::GetLitInputs(*locLit, &locView, p, s);
  EXPECT_FLOAT_EQ(b.x, p[0]);
  EXPECT_FLOAT_EQ(b.y, p[1]);
  EXPECT_FLOAT_EQ(b.z + 10.0f, p[2]);
  // The owner has two bones, so 5 names none of them. The emitter's own position is used instead:
  // x = 7, and z = 0 + 10 from the view matrix.
  locLit->myClusterBone = 5;
  KR_ParticleRender::GetLitInputs(*locLit, &locView, p, s);
  EXPECT_FLOAT_EQ(7.0f, p[0]);
  EXPECT_FLOAT_EQ(10.0f, p[2]);
  locLit->SetOwner(nullptr, -1);
  // Set after SetOwner, so that the index is one the model had and the missing owner alone is the
  // reason for using the emitter's position.
  locLit->myClusterBone = 1;
  KR_ParticleRender::GetLitInputs(*locLit, &locView, p, s);
  EXPECT_FLOAT_EQ(7.0f, p[0]);
}
