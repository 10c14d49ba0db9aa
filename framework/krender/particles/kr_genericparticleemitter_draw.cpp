// Drawing of the generic emitter: copying its vertices into the particle
// renderer's shared buffer, and drawing them from there or in chunks through
// the renderer's dynamic buffers, after the surface is prepared.
#include "kr_genericparticleemitter.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_indexbuffer.h"
#include "kr_particlebatch.h"
#include "kr_particlerender.h"
#include "kr_render.h"
#include "kr_rendertypes.h"
#include "kr_sharedgenericparticledata.h"
#include "kr_surfaceinstance.h"
#include "kr_vertexbuffer.h"
#include "kr_view.h"

#include <cmath>
#include <cstring>
#include <vector>

float KR_GenericParticleEmittor::ourLastShadeHardness = -1000.0f;
int KR_GenericParticleEmittor::ourNumRenderedParticles = 0;

namespace
{
  // Stretch streaks are written as one quad of four vertices per particle,
  // so they are placed and indexed as quads (with their own quad pattern).
  int locPlanType(int aType)
  {
    return aType == KR_PARTICLE_TYPE_STRETCHSTREAK ? KR_PARTICLE_TYPE_CAMFACING : aType;
  }

  KR_GenericParticleEmittor* locMergedAt(KC_GrowingArray<KR_ParticleEmittor*>* aList, int anIndex)
  {
    return static_cast<KR_GenericParticleEmittor*>((*aList)[anIndex]);
  }

  int locStartAtZero(void*, int, int) { return 0; }
}

bool KR_GenericParticleEmittor::CopyVertices(KR_TransparentEntry* anEntry, uint8_t* someVertices,
                                            uint16_t* someIndices, int* aByteOffset, int* anIndexCount)
{
  if (myNumVertices < 1 || GetPostEffect() != 0 || !myData)
  {
    anEntry->myFirstVertex = -2;
    return true;
  }
  const int locType = myData->myParticleType;
  const int locSize = KR_ParticleBatch::GetVertexSize(IsSixPointLight() || IsNormalMapped());
  int locFirstByte = 0, locFirstIndex = -1;
  if (!KR_ParticleBatch::PlaceEmitter(locPlanType(locType), locSize, myNumVertices, aByteOffset, anIndexCount,
                                      &locFirstByte, &locFirstIndex))
    return false;
  if (locType == KR_PARTICLE_TYPE_STREAK)
    KR_ParticleBatch::WriteStreakIndices(someIndices + locFirstIndex, locFirstByte / locSize,
                                         KR_ParticleBatch::CountPrimitives(locType, myNumVertices));
  memcpy(someVertices + locFirstByte, GetVertexData(myVertexOffset), size_t(myNumVertices) * size_t(locSize));
  anEntry->myFirstVertex = locFirstByte;
  anEntry->myFirstIndex = locFirstIndex;
  return true;
}

void KR_GenericParticleEmittor::PrepareSurface()
{
  KR_Render& R = *KR_Render::GetInstance();
  KR_ParticleRender& PR = *R.GetParticleRender();
  const KR_SharedGenericParticleData& D = *myData;
  KR_SurfaceInstance* locInstance = D.mySurfaceInstance;
  int locPass = -1;
  bool locZFeather = false;
  if (PR.myZFeatherForceOn || (R.GetSettings().myZFeather && !(D.myFlags & KR_PEFLAG_DISABLEZFEATHER)))
    if (PR.myZFeatherForceOn || D.myAverageSize > 0.3f)
    {
      const float s = (D.myFlags & KR_PEFLAG_ADDITIVE) ? PR.myZFeatherAdditiveFadeScale : PR.myZFeatherFadeScale;
      R.SetPixelShaderParam(4, KR_ParticleBatch::GetZFeatherConstant(s, D.myAverageSize), 0.0f, 0.0f, 0.0f);
      locPass = D.myZFeatherPass;
      locZFeather = true;
    }
  // Every device renderer here has pixel shaders of version 2 or more.
  const bool locPixelShaders2 = KR_Render::ourRenderType != KR_Render::RENDERTYPE_DEVICELESS;
  if (!PR.IsDetailDisabled() && locPixelShaders2 && (D.myDetailTexture[0] > 0.0f || D.myDetailTexture[1] > 0.0f))
  {
    const KR_View* locView = myView ? myView : KR_View::ourCurrentView;
    const KC_Vector3f locCamera = locView ? locView->myCamera.myMatrix.GetTranslation() : KC_Vector3f(0, 0, 0);
    const float d = (myWorldMatrix.GetTranslation() - locCamera).Length();
    float u = D.myDetailTexture[0] * PR.myDetailStrength;
    float v = D.myDetailTexture[1] * PR.myDetailStrength;
    if (KR_ParticleBatch::FadeDetail(d, D.myDetailTexture[3], D.myDetailTexture[4], &u, &v))
    {
      R.SetPixelShaderParam(1, 1.0f - u, 1.0f - v, 2.0f * u, 2.0f * v);
      R.SetPixelShaderParam(2, D.myDetailTexture[2] * PR.myDetailRepeatCount, 0.0f, 0.0f, 0.0f);
      locPass = locZFeather ? D.myZFeatherTexDetailPass : D.myTexDetailPass;
    }
  }
  if (locInstance)
    locInstance->myCustomPass = locPass;
  const float H = D.myShadeHardness;
  if (locInstance == KR_SurfaceInstance::ourCurrentInstance && H == ourLastShadeHardness)
    return;
  ourLastShadeHardness = H;
  if (IsSixPointLight() || IsNormalMapped())
  {
    const KR_View* locView = KR_View::ourCurrentView;
    float locSun[3] = {1.0f, 1.0f, 1.0f};
    float locAmbient[3] = {0.0f, 0.0f, 0.0f};
    if (locView)
    {
      const uint32_t a = locView->myAmbientColor;
      locSun[0] = locView->myLayerColor.x, locSun[1] = locView->myLayerColor.y, locSun[2] = locView->myLayerColor.z;
      locAmbient[0] = float((a >> 16) & 255) / 255.0f;
      locAmbient[1] = float((a >> 8) & 255) / 255.0f;
      locAmbient[2] = float(a & 255) / 255.0f;
    }
    for (int i = 0; i < 3; ++i)
    {
      locSun[i] *= PR.myRelSun[i];
      locAmbient[i] *= PR.myRelAmb[i];
    }
    KR_ParticleBatch::ApplyShadeHardness(H, locSun, locAmbient);
    R.SetPixelShaderParam(5, locSun[0], locSun[1], locSun[2], 0.0f);
    R.SetPixelShaderParam(6, locAmbient[0], locAmbient[1], locAmbient[2], 0.0f);
  }
  R.SetSurface(locInstance, 0xFF000000, -1.0f, -1);
}

void KR_GenericParticleEmittor::Render(KC_GrowingArray<KR_ParticleEmittor*>* aMergeList, int aFirstVertex,
                                       int aFirstIndex)
{
  KR_Render* R = KR_Render::GetInstance();
  if (!myData || GetPostEffect() != 0 || !R || !R->GetParticleRender())
    return;
  if (!ourShadowPass)
    PrepareSurface();
  const int locType = myData->myParticleType;
  if (locType != KR_PARTICLE_TYPE_CAMFACING && locType != KR_PARTICLE_TYPE_STREAK &&
      locType != KR_PARTICLE_TYPE_STRETCHSTREAK)
  {
    KC_ASSERT_TEXT(locType == KR_PARTICLE_TYPE_3D, "0 && \"Strange particle representation\"");
    return;
  }
  const int locSize = KR_ParticleBatch::GetVertexSize(IsSixPointLight() || IsNormalMapped());
  const int locMerged = aMergeList ? aMergeList->Count() : 0;
  int locTotal = myNumVertices;
  for (int i = 0; i < locMerged; ++i)
    locTotal += locMergedAt(aMergeList, i)->myNumVertices;
  if (locTotal <= 0)
    return;
  KR_ParticleRender& PR = *R->GetParticleRender();
  if (aFirstVertex < 0)
  {
    RenderChunked(aMergeList, locSize, locTotal);
    return;
  }
  std::vector<int> locCounts(size_t(locMerged) + 1);
  locCounts[0] = myNumVertices;
  for (int i = 0; i < locMerged; ++i)
    locCounts[size_t(i) + 1] = locMergedAt(aMergeList, i)->myNumVertices;
  const KR_ParticleDraw d = KR_ParticleBatch::PlanMappedDraw(locPlanType(locType), locSize, aFirstVertex,
                                                             locType == KR_PARTICLE_TYPE_STREAK ? aFirstIndex : -1,
                                                             locCounts.data(), locMerged + 1);
  KR_IndexBuffer* locIndices = locType == KR_PARTICLE_TYPE_STREAK         ? PR.GetStreakIndexBuffer()
                               : locType == KR_PARTICLE_TYPE_STRETCHSTREAK ? PR.GetStretchStreakIndexBuffer()
                                                                           : PR.GetCamFacingIndexBuffer();
  KR_VertexBuffer* locVertices = PR.GetVertexBuffer();
  if (!locIndices || !locVertices)
    return;
  locVertices->myVertexSize = locSize;
  if (d.myNumTriangles > 0)
  {
    const KR_VertexBufferList locList = {{locVertices, nullptr, nullptr, nullptr}, 1};
    R->DrawIndexedVertexBufferRange(locList, locIndices, KR_DRAWTYPES_TRIANGLELIST, d.myFirstVertex, locTotal,
                                    d.myFirstIndex, d.myNumTriangles, 0);
  }
  ++myDrawCount;
  for (int i = 0; i < locMerged; ++i)
    ++locMergedAt(aMergeList, i)->myDrawCount;
}

void KR_GenericParticleEmittor::RenderChunked(KC_GrowingArray<KR_ParticleEmittor*>* aMergeList, int aVertexSize,
                                              int aTotal)
{
  KR_Render& R = *KR_Render::GetInstance();
  const int locType = myData->myParticleType;
  const int locMerged = aMergeList ? aMergeList->Count() : 0;
  std::vector<KR_GenericParticleEmittor*> locEmitters(size_t(locMerged) + 1, this);
  std::vector<int> locCounts(size_t(locMerged) + 1, myNumVertices);
  for (int i = 0; i < locMerged; ++i)
  {
    locEmitters[size_t(i) + 1] = locMergedAt(aMergeList, i);
    locCounts[size_t(i) + 1] = locEmitters[size_t(i) + 1]->myNumVertices;
  }
  // The renderer's fill copies from memory and tells where the vertices
  // landed only afterwards, so each chunk is built here with its own
  // indices, counted from the chunk's first vertex.
  KC_GrowingArray<KR_ParticleChunk*> locChunks(0, 16);
  KR_ParticleBatch::PlanChunks(locPlanType(locType), locCounts.data(), locMerged + 1, false, &locStartAtZero,
                               nullptr, &locChunks);
  std::vector<uint8_t> locVertexBytes(size_t(KR_PARTICLE_CHUNK_VERTICES) * size_t(aVertexSize));
  // A ribbon chunk has the most indices: six for every two vertices.
  std::vector<uint16_t> locIndices(size_t(KR_PARTICLE_CHUNK_VERTICES) * 3);
  bool locOk = R.ReserveDynamicVertexBuffer(KR_PARTICLE_CHUNK_VERTICES * aVertexSize) &&
               R.ReserveDynamicIndexBuffer(int(locIndices.size()));
  std::vector<bool> locTouched(locEmitters.size(), false);
  for (KR_ParticleChunk* c : locChunks)
  {
    if (!locOk)
      break;
    int locLocal = 0, locIndexCount = 0;
    for (const KR_ParticleChunk::Piece& p : c->myPieces)
    {
      KR_GenericParticleEmittor* e = locEmitters[size_t(p.myEmitter)];
      memcpy(locVertexBytes.data() + size_t(locLocal) * size_t(aVertexSize),
             GetVertexData(e->myVertexOffset) + size_t(p.myFirst) * size_t(aVertexSize),
             size_t(p.myCount) * size_t(aVertexSize));
      uint16_t* locOut = locIndices.data() + locIndexCount;
      if (locType == KR_PARTICLE_TYPE_STREAK)
        locIndexCount += KR_ParticleBatch::WriteStreakIndices(locOut, locLocal, KR_ParticleBatch::CountPrimitives(locType, p.myCount));
      else
      {
        const int q = p.myCount / 4;
        if (locType == KR_PARTICLE_TYPE_STRETCHSTREAK)
          KR_ParticleBatch::FillStretchStreakIndices(locOut, q);
        else
          KR_ParticleBatch::FillCamFacingIndices(locOut, q);
        for (int i = 0; i < 6 * q; ++i)
          locOut[i] = uint16_t(locOut[i] + locLocal);
        locIndexCount += 6 * q;
      }
      locLocal += p.myCount;
      locTouched[size_t(p.myEmitter)] = true;
    }
    if (locIndexCount > 0)
    {
      int locStart = 0;
      if (!R.FillDynamicVertexAndIndexBuffer(locVertexBytes.data(), c->myNumVertices, aVertexSize, locIndices.data(),
                                             locIndexCount, &locStart))
        locOk = false;
      else
        R.DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, c->myNumVertices, locIndexCount / 3, 0);
    }
  }
  for (KR_ParticleChunk* c : locChunks)
    delete c;
  for (size_t i = 0; i < locEmitters.size(); ++i)
    if (locTouched[i] && locCounts[i] > 0)
    {
      ++locEmitters[i]->myDrawCount;
      ourNumRenderedParticles += locEmitters[i]->myNumParticles;
    }
}
