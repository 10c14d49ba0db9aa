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

// Hands the vertices that the simulation left in the pool to the renderer. CopyVertices moves one
// emitter's vertices into memory shared with other emitters and notes in the transparent entry
// where they went. Render then covers this emitter and the ones merged with it in a single indexed
// draw, or falls back to RenderChunked when it is given no such place. These steps read
// myVertexOffset and myNumVertices, so the simulation must have finished first. A merged draw uses
// the type, vertex size and surface of the emitter Render is called on, so the merged emitters
// have to agree with it.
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

  // The cast is unchecked, so a merge list may hold generic emitters only.
  KR_GenericParticleEmittor* locMergedAt(KC_GrowingArray<KR_ParticleEmittor*>* aList, int anIndex)
  {
    return static_cast<KR_GenericParticleEmittor*>((*aList)[anIndex]);
  }

  // Start callback for PlanChunks: each chunk is built in arrays of its own and indexed from its
  // own first vertex, so every start is 0.
  int locStartAtZero(void*, int, int) { return 0; }
}

bool KR_GenericParticleEmittor::CopyVertices(KR_TransparentEntry* anEntry, uint8_t* someVertices,
                                            uint16_t* someIndices, int* aByteOffset, int* anIndexCount)
{
  // Post-effect emitters take this way out too, because their vertices are collected in the shared
  // definition's own arrays. The result is still true: having nothing to copy is not the same as
  // running out of room.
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
  // Quads share a fixed index pattern, but a ribbon's length varies, so its indices are written
  // for each emitter. They count vertices, not bytes: byte 192 with 24-byte vertices is base
  // vertex 8.
  if (locType == KR_PARTICLE_TYPE_STREAK)
    KR_ParticleBatch::WriteStreakIndices(someIndices + locFirstIndex, locFirstByte / locSize,
                                         KR_ParticleBatch::CountPrimitives(locType, myNumVertices));
  // The stride must be the one Simulate wrote with, 32 bytes for normal-mapped or six-point-lit
  // emitters and 24 otherwise, or the copy would cut vertices apart.
  memcpy(someVertices + locFirstByte, GetVertexData(myVertexOffset), size_t(myNumVertices) * size_t(locSize));
  // This is a byte offset, whatever the field's name suggests.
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
  // The force switch overrides the setting, the definition's opt-out and the size test; without
  // it, particles averaging 0.3 or less get no feathering.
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
    // The detail fades with the distance to the emitter's own view, else to the current one, else
    // to the origin.
    const KR_View* locView = myView ? myView : KR_View::ourCurrentView;
    const KC_Vector3f locCamera = locView ? locView->myCamera.myMatrix.GetTranslation() : KC_Vector3f(0, 0, 0);
    const float d = (myWorldMatrix.GetTranslation() - locCamera).Length();
    float u = D.myDetailTexture[0] * PR.myDetailStrength;
    float v = D.myDetailTexture[1] * PR.myDetailStrength;
    if (KR_ParticleBatch::FadeDetail(d, D.myDetailTexture[3], D.myDetailTexture[4], &u, &v))
    {
      // The strengths go in as the pairs 1 - u and 2u: u = 0.25 and v = 0.5 give the constant
      // 0.75, 0.5, 0.5, 1.0.
      R.SetPixelShaderParam(1, 1.0f - u, 1.0f - v, 2.0f * u, 2.0f * v);
      R.SetPixelShaderParam(2, D.myDetailTexture[2] * PR.myDetailRepeatCount, 0.0f, 0.0f, 0.0f);
      // Feathering and detail each choose a pass, so having both needs the combined one; with
      // neither the pass stays -1.
      locPass = locZFeather ? D.myZFeatherTexDetailPass : D.myTexDetailPass;
    }
  }
  // The instance belongs to the shared definition, so the pass is written on each call, ahead of
  // the early return below. Otherwise an emitter could draw with the pass another one chose.
  if (locInstance)
    locInstance->myCustomPass = locPass;
  const float H = D.myShadeHardness;
  // Selecting the surface is skipped when neither it nor the hardness changed. The hardness is
  // compared too because the lighting constants below depend on it; its start value of -1000
  // forces the first selection unless a definition uses that very number.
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
      // The ambient colour is packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to
      // 7: 0x804020 becomes about 0.50, 0.25 and 0.13.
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
    // The 3D type is quietly left undrawn here; any other unknown type trips the assertion.
    KC_ASSERT_TEXT(locType == KR_PARTICLE_TYPE_3D, "0 && \"Strange particle representation\"");
    return;
  }
  const int locSize = KR_ParticleBatch::GetVertexSize(IsSixPointLight() || IsNormalMapped());
  const int locMerged = aMergeList ? aMergeList->Count() : 0;
  int locTotal = myNumVertices;
  for (int i = 0; i < locMerged; ++i)
    locTotal += locMergedAt(aMergeList, i)->myNumVertices;
  // Only the total decides, since this emitter may have no vertices while a merged one does.
  if (locTotal <= 0)
    return;
  KR_ParticleRender& PR = *R->GetParticleRender();
  if (aFirstVertex < 0)
  {
    RenderChunked(aMergeList, locSize, locTotal);
    return;
  }
  // The counts must follow the order in which the emitters lie in the shared buffer, this one
  // first, because a single draw spans them all.
  KC_GrowingArray<int> locCounts(locMerged + 1, 16);
  locCounts.Add(myNumVertices);
  for (int i = 0; i < locMerged; ++i)
    locCounts.Add(locMergedAt(aMergeList, i)->myNumVertices);
  const KR_ParticleDraw d = KR_ParticleBatch::PlanMappedDraw(locPlanType(locType), locSize, aFirstVertex,
                                                             locType == KR_PARTICLE_TYPE_STREAK ? aFirstIndex : -1,
                                                             locCounts.GetBuffer(), locMerged + 1);
  KR_IndexBuffer* locIndices = locType == KR_PARTICLE_TYPE_STREAK         ? PR.GetStreakIndexBuffer()
                               : locType == KR_PARTICLE_TYPE_STRETCHSTREAK ? PR.GetStretchStreakIndexBuffer()
                                                                           : PR.GetCamFacingIndexBuffer();
  KR_VertexBuffer* locVertices = PR.GetVertexBuffer();
  if (!locIndices || !locVertices)
    return;
  // Emitters with 24-byte and 32-byte vertices share this buffer, so its stride is set again
  // before each draw.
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
  KC_GrowingArray<KR_GenericParticleEmittor*> locEmitters(locMerged + 1, 16);
  KC_GrowingArray<int> locCounts(locMerged + 1, 16);
  locEmitters.Add(this);
  locCounts.Add(myNumVertices);
  // This emitter is entry 0, so merged emitter i sits at i + 1; a chunk piece's myEmitter indexes
  // this combined list.
  for (int i = 0; i < locMerged; ++i)
  {
    locEmitters.Add(locMergedAt(aMergeList, i));
    locCounts.Add(locEmitters[i + 1]->myNumVertices);
  }
  // The renderer's fill copies from memory and tells where the vertices
  // landed only afterwards, so each chunk is built here with its own
  // indices, counted from the chunk's first vertex.
  KC_GrowingArray<KR_ParticleChunk*> locChunks(0, 16);
  KR_ParticleBatch::PlanChunks(locPlanType(locType), locCounts.GetBuffer(), locMerged + 1, false, &locStartAtZero,
                               nullptr, &locChunks);
  // One pair of arrays serves all the chunks in turn, so both are sized for a full chunk: 4,000
  // vertices of 24 bytes take 96,000 bytes.
  const int locVertexByteCount = KR_PARTICLE_CHUNK_VERTICES * aVertexSize;
  KC_GrowingArray<uint8_t> locVertexBytes(locVertexByteCount, 16, false);
  locVertexBytes.Add(uint8_t(0), locVertexByteCount);
  // A ribbon chunk has the most indices: six for every two vertices.
  const int locIndexCapacity = KR_PARTICLE_CHUNK_VERTICES * 3;
  KC_GrowingArray<uint16_t> locIndices(locIndexCapacity, 16, false);
  locIndices.Add(uint16_t(0), locIndexCapacity);
  bool locOk = R.ReserveDynamicVertexBuffer(locVertexByteCount) && R.ReserveDynamicIndexBuffer(locIndexCapacity);
  KC_GrowingArray<bool> locTouched(locEmitters.Count(), 16);
  locTouched.Add(false, locEmitters.Count());
  for (KR_ParticleChunk* c : locChunks)
  {
    if (!locOk)
      break;
    int locLocal = 0, locIndexCount = 0;
    for (const KR_ParticleChunk::Piece& p : c->myPieces)
    {
      KR_GenericParticleEmittor* e = locEmitters[p.myEmitter];
      // An emitter may be split between chunks, so a piece starts myFirst vertices into that
      // emitter's data and is appended behind the pieces already copied.
      memcpy(locVertexBytes.GetBuffer() + size_t(locLocal) * size_t(aVertexSize),
             GetVertexData(e->myVertexOffset) + size_t(p.myFirst) * size_t(aVertexSize),
             size_t(p.myCount) * size_t(aVertexSize));
      uint16_t* locOut = locIndices.GetBuffer() + locIndexCount;
      if (locType == KR_PARTICLE_TYPE_STREAK)
        locIndexCount += KR_ParticleBatch::WriteStreakIndices(locOut, locLocal, KR_ParticleBatch::CountPrimitives(locType, p.myCount));
      else
      {
        const int q = p.myCount / 4;
        if (locType == KR_PARTICLE_TYPE_STRETCHSTREAK)
          KR_ParticleBatch::FillStretchStreakIndices(locOut, q);
        else
          KR_ParticleBatch::FillCamFacingIndices(locOut, q);
        // The fill functions number the quads from vertex 0, so the indices are moved to where the
        // piece lies: behind 8 vertices, 0 to 3 become 8 to 11. The streak writer takes this base
        // as an argument instead.
        for (int i = 0; i < 6 * q; ++i)
          locOut[i] = uint16_t(locOut[i] + locLocal);
        locIndexCount += 6 * q;
      }
      locLocal += p.myCount;
      locTouched[p.myEmitter] = true;
    }
    if (locIndexCount > 0)
    {
      int locStart = 0;
      // A failed fill ends the drawing at the next chunk, but the loop is left normally so that
      // the chunks are still freed below.
      if (!R.FillDynamicVertexAndIndexBuffer(locVertexBytes.GetBuffer(), c->myNumVertices, aVertexSize, locIndices.GetBuffer(),
                                             locIndexCount, &locStart))
        locOk = false;
      else
        R.DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, c->myNumVertices, locIndexCount / 3, 0);
    }
  }
  for (KR_ParticleChunk* c : locChunks)
    delete c;
  // Emitters are counted after the loop rather than per piece, so one that was split over several
  // chunks counts once.
  for (int i = 0; i < locEmitters.Count(); ++i)
    if (locTouched[i] && locCounts[i] > 0)
    {
      ++locEmitters[i]->myDrawCount;
      ourNumRenderedParticles += locEmitters[i]->myNumParticles;
    }
}
