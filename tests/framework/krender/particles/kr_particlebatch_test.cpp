// The particle renderer's batching arithmetic: its index buffer contents,
// where emitters go in the shared vertex buffer, one draw for a merged run,
// the 4,000-vertex chunks of a run that does not fit, the emission budget
// and the detail layers; the budget applied by the renderer each frame, and
// the stages of the default particle program.
#include "kr_particlebatch.h"

#include "kr_genericparticleemitter.h"
#include "kr_particlerender.h"
#include "kr_testrender.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"

#include <gtest/gtest.h>

#include <vector>

TEST(KR_ParticleBatchTest, IndexBuffers)
{
  std::vector<uint16_t> locQuads(KR_PARTICLE_QUAD_INDICES);
  KR_ParticleBatch::FillCamFacingIndices(locQuads.data(), KR_PARTICLE_QUAD_INDICES / 6);
  EXPECT_EQ(std::vector<uint16_t>(locQuads.begin() + 6, locQuads.begin() + 12),
            (std::vector<uint16_t>{4, 5, 7, 5, 6, 7}));
  EXPECT_EQ(locQuads.back(), 65535);
  KR_ParticleBatch::FillStretchStreakIndices(locQuads.data(), 2);
  EXPECT_EQ(std::vector<uint16_t>(locQuads.begin() + 6, locQuads.begin() + 12),
            (std::vector<uint16_t>{4, 5, 6, 5, 7, 6}));
  uint16_t locStreak[12];
  EXPECT_EQ(KR_ParticleBatch::WriteStreakIndices(locStreak, 10, 2), 12);
  EXPECT_EQ(std::vector<uint16_t>(locStreak, locStreak + 12),
            (std::vector<uint16_t>{10, 11, 12, 11, 13, 12, 12, 13, 14, 13, 15, 14}));
  // A streak of two vertices has no segment; of six, two.
  EXPECT_EQ(KR_ParticleBatch::CountPrimitives(KR_PARTICLE_TYPE_STREAK, 2), 0);
  EXPECT_EQ(KR_ParticleBatch::CountPrimitives(KR_PARTICLE_TYPE_STREAK, 6) * 6, 12);
  EXPECT_EQ(KR_ParticleBatch::CountPrimitives(KR_PARTICLE_TYPE_3D, 8), 0);
}

TEST(KR_ParticleBatchTest, EmittersInTheSharedBuffer)
{
  int locOffset = 0, locIndices = 0, locFirst = -1, locFirstIndex = -1;
  // A 32-byte emitter of one quad, then a 24-byte one: the second starts at
  // the next multiple of 96 bytes.
  ASSERT_TRUE(KR_ParticleBatch::PlaceEmitter(KR_PARTICLE_TYPE_CAMFACING, 32, 4, &locOffset, &locIndices, &locFirst,
                                             &locFirstIndex));
  EXPECT_EQ(locFirst, 0);
  EXPECT_EQ(locOffset, 128);
  ASSERT_TRUE(KR_ParticleBatch::PlaceEmitter(KR_PARTICLE_TYPE_CAMFACING, 24, 8, &locOffset, &locIndices, &locFirst,
                                             &locFirstIndex));
  EXPECT_EQ(locFirst, 192);
  EXPECT_EQ(locFirstIndex, -1);
  // A streak takes its indices from the streak buffer.
  ASSERT_TRUE(KR_ParticleBatch::PlaceEmitter(KR_PARTICLE_TYPE_STREAK, 24, 6, &locOffset, &locIndices, &locFirst,
                                             &locFirstIndex));
  EXPECT_EQ(locFirst, 384);
  EXPECT_EQ(locFirstIndex, 0);
  EXPECT_EQ(locIndices, 12);
  // 25,000 vertices of 32 bytes never fit the 640,000 bytes.
  int locFresh = 0;
  EXPECT_FALSE(KR_ParticleBatch::PlaceEmitter(KR_PARTICLE_TYPE_CAMFACING, 32, 25000, &locFresh, &locIndices, &locFirst,
                                              &locFirstIndex));
  EXPECT_EQ(locFresh, 0);
}

TEST(KR_ParticleBatchTest, MergedEmittersDrawInOneCall)
{
  const int locCounts[2] = {100, 60};
  const KR_ParticleDraw d = KR_ParticleBatch::PlanMappedDraw(KR_PARTICLE_TYPE_CAMFACING, 24, 960, -1, locCounts, 2);
  EXPECT_EQ(d.myFirstVertex, 40);
  EXPECT_EQ(d.myNumVertices, 160);
  EXPECT_EQ(d.myFirstIndex, 60);
  EXPECT_EQ(d.myNumTriangles, 80);
  const KR_ParticleDraw s = KR_ParticleBatch::PlanMappedDraw(KR_PARTICLE_TYPE_STREAK, 24, 0, 36, locCounts + 1, 1);
  EXPECT_EQ(s.myFirstIndex, 36);
  EXPECT_EQ(s.myNumTriangles, 58);
}

namespace
{
struct DynamicFills
{
  std::vector<int> myVertices;
  int myNext = 1;      // the renderer's dynamic buffer does not start on a quad
  int myFailAt = -1;
};

int locStart(void* aContext, int aNumVertices, int aNumIndices)
{
  DynamicFills* f = static_cast<DynamicFills*>(aContext);
  if (int(f->myVertices.size()) == f->myFailAt)
    return -1;
  f->myVertices.push_back(aNumVertices);
  const int s = f->myNext;
  f->myNext += aNumVertices;
  return s;
}

std::vector<int> locSizes(const KC_GrowingArray<KR_ParticleChunk*>& someChunks)
{
  std::vector<int> locOut;
  for (int i = 0; i < someChunks.Count(); ++i)
    locOut.push_back(someChunks[i]->myNumVertices);
  return locOut;
}

void locFree(KC_GrowingArray<KR_ParticleChunk*>& someChunks)
{
  for (int i = 0; i < someChunks.Count(); ++i)
    delete someChunks[i];
  someChunks.RemoveAll();
}
}

TEST(KR_ParticleBatchTest, RunsThatDoNotFitGoInChunks)
{
  KC_GrowingArray<KR_ParticleChunk*> locChunks(0, 8);
  DynamicFills f;
  const int locBig[1] = {25000};
  KR_ParticleBatch::PlanChunks(KR_PARTICLE_TYPE_CAMFACING, locBig, 1, true, locStart, &f, &locChunks);
  EXPECT_EQ(locSizes(locChunks), (std::vector<int>{4000, 4000, 4000, 4000, 4000, 4000, 1000}));
  ASSERT_EQ(locChunks.Count(), 7);
  EXPECT_EQ(f.myVertices[0], 4003);    // room for the Direct3D 9 padding
  EXPECT_EQ(locChunks[0]->myPad, 3);
  EXPECT_EQ(locChunks[0]->myStartVertex, 4);
  EXPECT_EQ(locChunks[0]->myNumIndices, 6000);
  EXPECT_EQ(locChunks[6]->myNumIndices, 1500);
  locFree(locChunks);

  // A streak in the shadow pass: the second chunk repeats the last pair.
  const int locStreak[1] = {5000};
  KR_ParticleBatch::PlanChunks(KR_PARTICLE_TYPE_STREAK, locStreak, 1, true, locStart, &f, &locChunks);
  EXPECT_EQ(locSizes(locChunks), (std::vector<int>{4000, 1002}));
  ASSERT_EQ(locChunks[1]->myPieces.Count(), 1);
  EXPECT_EQ(locChunks[1]->myPieces[0].myFirst, 3998);
  EXPECT_EQ(locChunks[0]->myPad, 0);
  locFree(locChunks);

  // Merged emitters share chunks; the last chunk ends with the last vertex.
  const int locMerged[3] = {3000, 2000, 500};
  KR_ParticleBatch::PlanChunks(KR_PARTICLE_TYPE_CAMFACING, locMerged, 3, false, locStart, &f, &locChunks);
  EXPECT_EQ(locSizes(locChunks), (std::vector<int>{4000, 1500}));
  ASSERT_EQ(locChunks[0]->myPieces.Count(), 2);
  EXPECT_EQ(locChunks[0]->myPieces[1].myEmitter, 1);
  EXPECT_EQ(locChunks[0]->myPieces[1].myCount, 1000);
  locFree(locChunks);

  // A failed fill ends the run; the chunks before it stay.
  f.myVertices.clear();
  f.myFailAt = 2;
  KR_ParticleBatch::PlanChunks(KR_PARTICLE_TYPE_CAMFACING, locBig, 1, false, locStart, &f, &locChunks);
  EXPECT_EQ(locSizes(locChunks), (std::vector<int>{4000, 4000}));
  locFree(locChunks);
}

TEST(KR_ParticleBatchTest, BudgetAndDetailLayers)
{
  EXPECT_FLOAT_EQ(KR_ParticleBatch::ComputeEmitRate(1.0f, 7000, 3500.0f), 0.5f);
  EXPECT_FLOAT_EQ(KR_ParticleBatch::ComputeEmitRate(1.0f, 3500, 3500.0f), 1.0f);
  EXPECT_FLOAT_EQ(KR_ParticleBatch::ComputeEmitRate(0.8f, 100, 3500.0f), 0.8f);
  const float locTargets[5] = {1500, 2000, 3000, 6000, 2750};
  for (int s = 0; s < 5; ++s)
    EXPECT_EQ(KR_ParticleBatch::GetTargetCount(s), locTargets[s]);

  float t[4] = {0.9f, 0.1f, 0.5f, 0.0f};
  bool d[4] = {false, true, false, false};
  const uint32_t locNew = KR_ParticleBatch::AnimateDetailLayers(t, d, 0.3f);
  EXPECT_NEAR(t[0], 0.8f, 1e-6f);   // 1.2 folds back, offset B redrawn
  EXPECT_TRUE(d[0]);
  EXPECT_NEAR(t[1], 0.5f, 1e-6f);   // layer 1 moves by 0.6: -0.5 folds back, offset A redrawn
  EXPECT_FALSE(d[1]);
  EXPECT_NEAR(t[2], 0.3f, 1e-6f);   // 1.7 folds to 0.3
  EXPECT_NEAR(t[3], 0.4f, 1e-6f);   // 2.4: 2 - 2.4 = -0.4, then 0.4: folded twice
  EXPECT_EQ(locNew & 0x3u, 0x1u);
  EXPECT_EQ(locNew & 0xCu, 0x8u);
  // A paused game (step 0) changes nothing; a huge step stays in range.
  float u[4] = {0.25f, 0.25f, 0.25f, 0.25f};
  bool e[4] = {};
  EXPECT_EQ(KR_ParticleBatch::AnimateDetailLayers(u, e, 0.0f), 0u);
  EXPECT_EQ(u[0], 0.25f);
  KR_ParticleBatch::AnimateDetailLayers(u, e, 1e9f);
  for (float v : u)
  {
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
}

TEST(KR_ParticleBatchTest, TheRendererHalvesTheEmitRateOverItsBudget)
{
  KR_TestEnvironment locEnvironment;
  KR_ParticleRender* locParticles = locEnvironment.Render()->GetParticleRender();
  ASSERT_NE(locParticles, nullptr);
  locParticles->SetTargetCount(3500.0f);
  KR_GenericParticleEmittor::ourParticlesActive = 7000;
  locParticles->UpdateFrame(0.0f);
  EXPECT_FLOAT_EQ(locParticles->GetEmitRate(), 0.5f);
  EXPECT_FLOAT_EQ(KR_GenericParticleEmittor::ourEmitRate, 0.5f);
  EXPECT_EQ(KR_GenericParticleEmittor::ourParticlesActive.load(), 0);
  KR_GenericParticleEmittor::ourParticlesActive = 3000;
  locParticles->UpdateFrame(0.0f);
  EXPECT_FLOAT_EQ(locParticles->GetEmitRate(), 1.0f);
  // A particle setting below 1 turns the detail animation off for good.
  locEnvironment.Render()->Settings().myParticlesPerfSetting = 0;
  locParticles->UpdateFrame(0.5f);
  EXPECT_TRUE(locParticles->IsDetailDisabled());
  locEnvironment.Render()->Settings().myParticlesPerfSetting = 3;
  locParticles->UpdateFrame(0.5f);
  EXPECT_TRUE(locParticles->IsDetailDisabled());
  KR_GenericParticleEmittor::ourEmitRate = 1.0f;
}

TEST(KR_ParticleBatchTest, TheDefaultProgramCarriesTheSoftParticleAndMapStages)
{
  KR_TestEnvironment locEnvironment;
  // The particle vertex (position, colour, one texture set): stage 0 its
  // own coordinates, stage 1 the camera-to-world position with the depth
  // term, stage 2 the world position as map coordinates; with fog.
  int locFound = 0;
  for (const auto& locEntry : locEnvironment.Shader()->myVariants)
  {
    const KR_VertexShaderSetupData& s = locEntry.second;
    if (s.myVertexFormat != (KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1))
      continue;
    ++locFound;
    EXPECT_EQ(3, s.myNumTextureStages);
    EXPECT_EQ(0u, s.myTextureStageGen[0]);
    EXPECT_EQ(0x10019u, s.myTextureStageGen[1]);
    EXPECT_EQ(0x10015u, s.myTextureStageGen[2]);
    EXPECT_EQ(1, s.myFogFlag);
  }
  EXPECT_EQ(1, locFound);
}
