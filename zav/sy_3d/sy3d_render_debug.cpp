// The debug primitive batches of the render front end, the room they hand
// out, the shapes written into them and their once-a-frame flush.
#include "sy3d_render.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_matrix33.h"
#include "kc_matrix44.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_surfaceinstance.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "syco_map.h"

#include <cmath>
#include <cstring>

SY3D_Render::GroundHeightSource SY3D_Render::ourGroundHeightSource = nullptr;

namespace
{
  const float locPi = 3.14159265358979f;

  void locVertex(SY3D_DebugVertex& aVertex, const KC_Vector3f& aPosition, uint32_t aColor, float aU, float aV)
  {
    aVertex.x = aPosition.x;
    aVertex.y = aPosition.y;
    aVertex.z = aPosition.z;
    aVertex.myColor = aColor;
    aVertex.u = aU;
    aVertex.v = aV;
  }

  // A quad (a, b, c, d) as the triangles (a, b, c) and (a, c, d).
  uint16_t* locQuad(uint16_t* anOut, uint16_t aBase, int a, int b, int c, int d)
  {
    *anOut++ = uint16_t(aBase + a);
    *anOut++ = uint16_t(aBase + b);
    *anOut++ = uint16_t(aBase + c);
    *anOut++ = uint16_t(aBase + a);
    *anOut++ = uint16_t(aBase + c);
    *anOut++ = uint16_t(aBase + d);
    return anOut;
  }

  uint16_t* locTriangle(uint16_t* anOut, uint16_t aBase, int a, int b, int c, bool aDoubleSidedFlag)
  {
    *anOut++ = uint16_t(aBase + a);
    *anOut++ = uint16_t(aBase + b);
    *anOut++ = uint16_t(aBase + c);
    if (aDoubleSidedFlag)
    {
      *anOut++ = uint16_t(aBase + c);
      *anOut++ = uint16_t(aBase + b);
      *anOut++ = uint16_t(aBase + a);
    }
    return anOut;
  }

  // The quad of a camera-facing line, its side along cross(forward, segment)
  // at half the width, and its twelve indices (both windings). Always
  // inlined: its callers read the ends float by float, and a call would
  // hand them over through memory again.
  [[gnu::always_inline]] inline void locFacingLine(SY3D_DebugVertex* someVertices, uint16_t* someIndices,
                                                   uint16_t aBase, const KC_Vector3f& aForward,
                                                   const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aWidth,
                                                   uint32_t aColor0, uint32_t aColor1)
  {
    KC_Vector3f s = aForward.Cross(aTo - aFrom);
    const float locLength2 = s.Length2();
    s = locLength2 > 0.0f ? s * (aWidth * 0.5f / sqrtf(locLength2)) : KC_Vector3f(0.0f, 0.0f, 0.0f);
    someVertices[0] = {aFrom.x - s.x, aFrom.y - s.y, aFrom.z - s.z, aColor0, 0.0f, 0.0f};
    someVertices[1] = {aFrom.x + s.x, aFrom.y + s.y, aFrom.z + s.z, aColor0, 0.0f, 1.0f};
    someVertices[2] = {aTo.x + s.x, aTo.y + s.y, aTo.z + s.z, aColor1, 1.0f, 1.0f};
    someVertices[3] = {aTo.x - s.x, aTo.y - s.y, aTo.z - s.z, aColor1, 1.0f, 0.0f};
    // The quads (0, 1, 2, 3) and (3, 2, 1, 0).
    const uint16_t b = aBase;
    const uint16_t locIndices[12] = {b,
                                     uint16_t(b + 1),
                                     uint16_t(b + 2),
                                     b,
                                     uint16_t(b + 2),
                                     uint16_t(b + 3),
                                     uint16_t(b + 3),
                                     uint16_t(b + 2),
                                     uint16_t(b + 1),
                                     uint16_t(b + 3),
                                     uint16_t(b + 1),
                                     b};
    memcpy(someIndices, locIndices, sizeof(locIndices));
  }

  // One float read on its own, never merged with its neighbours.
  inline float locLoad(const float& aValue)
  {
    return *static_cast<const volatile float*>(&aValue);
  }

  // The terrain's height there (water and GetY objects included), or the
  // given height without a map.
  float locGround(float anX, float aZ, float aDefault)
  {
    float locHeight = aDefault;
    return SY3D_Render::GetGroundHeight(anX, aZ, &locHeight) ? locHeight : aDefault;
  }

  // Per level of a ground line: segments per unit of length and height above ground.
  const float locGroundThresholds[5] = {30.0f, 60.0f, 120.0f, 200.0f, 320.0f};
  const float locGroundDensity[6] = {2.0f / 3.0f, 1.0f / 3.0f, 1.0f / 6.0f, 1.0f / 9.0f, 1.0f / 18.0f, 1.0f / 24.0f};
  const float locGroundLift[6] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f};
  // The most segments one run may have: 6 s indices stay below a batch's room.
  const int locMaxRunSegments = (SY3D_DebugBatch::MAX_INDICES - 1) / 6;

  float locDistanceToSegment(const KC_Vector3f& aPoint, const KC_Vector3f& aStart, const KC_Vector3f& anEnd)
  {
    const KC_Vector3f locDelta = anEnd - aStart;
    const float locLength2 = locDelta.Length2();
    float t = locLength2 > 0.0f ? (aPoint - aStart).Dot(locDelta) / locLength2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return (aPoint - (aStart + locDelta * t)).Length();
  }

  int locGroundLevel(float aDistance)
  {
    int locLevel = 0;
    while (locLevel < 5 && aDistance >= locGroundThresholds[locLevel])
      ++locLevel;
    return locLevel;
  }
}

bool SY3D_Render::GetGroundHeight(float anX, float aZ, float* aHeightOut)
{
  if (ourGroundHeightSource)
  {
    *aHeightOut = ourGroundHeightSource(anX, aZ);
    return true;
  }
  SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!locMap)
    return false;
  *aHeightOut = locMap->GetInvisibleY(anX, aZ, true, true);
  return true;
}

bool SY3D_Render::GetCameraPosition(KC_Vector3f* anOut) const
{
  anOut->x = myMainCamera.myMatrix.myM[3][0];
  anOut->y = myMainCamera.myMatrix.myM[3][1];
  anOut->z = myMainCamera.myMatrix.myM[3][2];
  return true;
}

// ---- Batches ----------------------------------------------------------------------------

bool SY3D_Render::AllocDebugGeometry(SY3D_DebugVertex** aVerticesOut, uint32_t aNumVertices, uint16_t** anIndicesOut,
                                     uint16_t aNumIndices, uint16_t* aBaseVertexOut, bool anOnTopFlag,
                                     KR_SurfaceInstance* aSurface)
{
  // The invariants are checked on the way out only, so that the many small
  // requests of a frame pay one comparison.
  if (aNumVertices == 0 || aNumVertices >= SY3D_DebugBatch::MAX_VERTICES || aNumIndices == 0 ||
      aNumIndices >= SY3D_DebugBatch::MAX_INDICES)
  {
    KC_ASSERT(aNumVertices < 4096 && aNumVertices > 0);
    KC_ASSERT(aNumIndices < 6144 && aNumIndices > 0);
    return false;
  }
  KR_SurfaceInstance* locSurface = aSurface ? aSurface : myLineSurface;
  KC_GrowingArray<SY3D_DebugBatch*>& locQueue = anOnTopFlag ? myOnTopBatches : myDepthBatches;
  int& locLast = anOnTopFlag ? myLastOnTopBatch : myLastDepthBatch;
  // The batch filled last is tried first, so that a frame of many shapes
  // does not walk every full batch for each one; then the first that fits.
  for (int locStep = -1; locStep < locQueue.Count(); ++locStep)
  {
    const int i = locStep < 0 ? locLast : locStep;
    if (i < 0 || i >= locQueue.Count())
      continue;
    SY3D_DebugBatch* locBatch = locQueue[i];
    if (!locBatch->IsEmpty() &&
        (locBatch->myNumVertices + aNumVertices > SY3D_DebugBatch::MAX_VERTICES ||
         locBatch->myNumIndices + aNumIndices >= SY3D_DebugBatch::MAX_INDICES || locBatch->mySurface != locSurface))
      continue;
    locLast = i;
    *aBaseVertexOut = uint16_t(locBatch->myNumVertices);
    *aVerticesOut = locBatch->myVertices + locBatch->myNumVertices;
    *anIndicesOut = locBatch->myIndices + locBatch->myNumIndices;
    locBatch->myNumVertices += aNumVertices;
    locBatch->myNumIndices += aNumIndices;
    locBatch->mySurface = locSurface;
    return true;
  }
  SY3D_DebugBatch* locBatch = new SY3D_DebugBatch();
  if (!locQueue.Add(locBatch))
  {
    delete locBatch;
    return false;
  }
  locBatch->myNumVertices = aNumVertices;
  locBatch->myNumIndices = aNumIndices;
  locBatch->mySurface = locSurface;
  locLast = locQueue.Count() - 1;
  *aBaseVertexOut = 0;
  *aVerticesOut = locBatch->myVertices;
  *anIndicesOut = locBatch->myIndices;
  return true;
}

void SY3D_Render::EmptyBatches(KC_GrowingArray<SY3D_DebugBatch*>& someBatches)
{
  (&someBatches == &myOnTopBatches ? myLastOnTopBatch : myLastDepthBatch) = -1;
  for (int i = 0; i < someBatches.Count(); ++i)
    someBatches[i]->Empty(myLineSurface);
}

void SY3D_Render::ClearDebugBatches()
{
  EmptyBatches(myDepthBatches);
  EmptyBatches(myOnTopBatches);
}

void SY3D_Render::FlushBatches(KC_GrowingArray<SY3D_DebugBatch*>& someBatches, bool anOnTopFlag)
{
  KR_Render* locRender = KR_Render::GetInstance();
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthWrite = false;
  locStates.myFilterMethod = 3;
  if (anOnTopFlag)
    locStates.myDepthFunction = KR_COMPAREMODE_ALWAYS;
  else
    locStates.myMipLodBias = -0.5f;
  locRender->ApplyRenderStates(locStates, uint32_t(~KR_RenderStates::GROUP_STENCIL));
  for (int i = 0; i < someBatches.Count(); ++i)
  {
    SY3D_DebugBatch* locBatch = someBatches[i];
    if (locBatch->myNumVertices == 0)
      break;
    int locStart = 0;
    // Indices stay relative to the batch's first vertex; the fill places them.
    if (locRender->FillDynamicVertexAndIndexBuffer(locBatch->myVertices, int(locBatch->myNumVertices),
                                                   int(sizeof(SY3D_DebugVertex)), locBatch->myIndices,
                                                   int(locBatch->myNumIndices), &locStart))
    {
      locRender->SetSurface(locBatch->mySurface, 0xFFFFFFFF, -1.0f, -1);
      locRender->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, int(locBatch->myNumVertices),
                                                int(locBatch->myNumIndices) / 3, 0);
    }
    locBatch->Empty(myLineSurface);
  }
  (anOnTopFlag ? myLastOnTopBatch : myLastDepthBatch) = -1;
}

void SY3D_Render::RenderDebugBatches()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  const bool locWireframe = myWireframeFlag;
  if (locWireframe)
    locRender->SetWireframe(true);
  const bool locAny = (myDepthBatches.Count() > 0 && myDepthBatches[0]->myNumVertices > 0) ||
                      (myOnTopBatches.Count() > 0 && myOnTopBatches[0]->myNumVertices > 0);
  if (locAny)
  {
    // World-space lines through the default shader, placed by the current
    // view's camera.
    if (KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader())
    {
      if (!myLineVariant)
      {
        KR_VertexShaderSetupData locSetup;
        locSetup.myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
        locSetup.myNumTextureStages = 1;
        myLineVariant = locShader->CreateVariant(locSetup);
      }
      if (myLineVariant)
      {
        // The shaders take object-to-camera matrices: world-space vertices
        // go through the view's matrix alone.
        locShader->SelectVariant(myLineVariant);
        KR_VertexShader::ourNumBones = 0;
        KR_VertexShader::ourCurrentTransform = KR_View::ourCurrentView ? &KR_View::ourCurrentView->myViewMatrix : nullptr;
        locShader->Prepare(nullptr);
      }
    }
    FlushBatches(myDepthBatches, false);
    FlushBatches(myOnTopBatches, true);
  }
  if (locWireframe)
    locRender->SetWireframe(false);
}

inline bool SY3D_Render::TakeDebugRoom(SY3D_DebugVertex** aVerticesOut, uint32_t aNumVertices,
                                       uint16_t** anIndicesOut, uint16_t aNumIndices, uint16_t* aBaseVertexOut,
                                       bool anOnTopFlag)
{
  KC_GrowingArray<SY3D_DebugBatch*>& locQueue = anOnTopFlag ? myOnTopBatches : myDepthBatches;
  const int locLast = anOnTopFlag ? myLastOnTopBatch : myLastDepthBatch;
  if (locLast >= 0 && locLast < locQueue.Count())
  {
    SY3D_DebugBatch* locBatch = locQueue[locLast];
    if (locBatch->mySurface == myLineSurface && !locBatch->IsEmpty() &&
        locBatch->myNumVertices + aNumVertices <= SY3D_DebugBatch::MAX_VERTICES &&
        locBatch->myNumIndices + aNumIndices < SY3D_DebugBatch::MAX_INDICES)
    {
      *aBaseVertexOut = uint16_t(locBatch->myNumVertices);
      *aVerticesOut = locBatch->myVertices + locBatch->myNumVertices;
      *anIndicesOut = locBatch->myIndices + locBatch->myNumIndices;
      locBatch->myNumVertices += aNumVertices;
      locBatch->myNumIndices += aNumIndices;
      return true;
    }
  }
  return AllocDebugGeometry(aVerticesOut, aNumVertices, anIndicesOut, aNumIndices, aBaseVertexOut, anOnTopFlag,
                            nullptr);
}

// ---- Shapes -----------------------------------------------------------------------------

void SY3D_Render::DrawLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, uint32_t aColor, float aWidth)
{
  if (ourInstance)
    ourInstance->DrawCameraFacingLine(aFrom, aTo, aWidth, aColor, aColor, false);
}

void SY3D_Render::DrawCameraFacingLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aWidth,
                                       uint32_t aColor0, uint32_t aColor1, bool anOnTopFlag)
{
  SY3D_DebugVertex* locVertices;
  uint16_t* locIndices;
  uint16_t locBase;
  if (!TakeDebugRoom(&locVertices, 4, &locIndices, 12, &locBase, anOnTopFlag))
    return;
  const KC_Vector3f locForward(myMainCamera.myMatrix.myM[2][0], myMainCamera.myMatrix.myM[2][1],
                               myMainCamera.myMatrix.myM[2][2]);
  // The ends are read one float at a time: a caller that has just stored
  // them then hands each over from its store, where a wider read would wait
  // for the stores to land.
  const KC_Vector3f locFrom(locLoad(aFrom.x), locLoad(aFrom.y), locLoad(aFrom.z));
  const KC_Vector3f locTo(locLoad(aTo.x), locLoad(aTo.y), locLoad(aTo.z));
  locFacingLine(locVertices, locIndices, locBase, locForward, locFrom, locTo, aWidth, aColor0, aColor1);
}

void SY3D_Render::DrawCameraFacingLines(const DebugLine* someLines, int aCount, bool anOnTopFlag)
{
  const KC_Vector3f locForward(myMainCamera.myMatrix.myM[2][0], myMainCamera.myMatrix.myM[2][1],
                               myMainCamera.myMatrix.myM[2][2]);
  const KC_GrowingArray<SY3D_DebugBatch*>& locQueue = anOnTopFlag ? myOnTopBatches : myDepthBatches;
  const int& locLast = anOnTopFlag ? myLastOnTopBatch : myLastDepthBatch;
  int i = 0;
  while (i < aCount)
  {
    // The first line of a stretch finds its batch as a single line would;
    // the lines after it that still fit go into that same batch, as single
    // calls would put them (the batch filled last, the line surface).
    SY3D_DebugVertex* locVertices;
    uint16_t* locIndices;
    uint16_t locBase;
    if (!TakeDebugRoom(&locVertices, 4, &locIndices, 12, &locBase, anOnTopFlag))
      return;
    SY3D_DebugBatch* locBatch = locQueue[locLast];
    const uint32_t locRoomVertices = (SY3D_DebugBatch::MAX_VERTICES - locBatch->myNumVertices) / 4;
    const uint32_t locRoomIndices = (SY3D_DebugBatch::MAX_INDICES - 1 - locBatch->myNumIndices) / 12;
    uint32_t locMore = locRoomVertices < locRoomIndices ? locRoomVertices : locRoomIndices;
    if (locMore > uint32_t(aCount - i - 1))
      locMore = uint32_t(aCount - i - 1);
    locBatch->myNumVertices += 4 * locMore;
    locBatch->myNumIndices += 12 * locMore;
    for (uint32_t k = 0; k <= locMore; ++k)
    {
      const DebugLine& l = someLines[i + int(k)];
      locFacingLine(locVertices + 4 * k, locIndices + 12 * k, uint16_t(locBase + 4 * k), locForward, l.myFrom, l.myTo,
                    l.myWidth, l.myColor0, l.myColor1);
    }
    i += int(locMore) + 1;
  }
}

void SY3D_Render::DrawQuad(const KC_Vector3f& aP0, const KC_Vector3f& aP1, const KC_Vector3f& aP2,
                           const KC_Vector3f& aP3, uint32_t aColor, bool anOnTopFlag)
{
  SY3D_DebugVertex* locVertices;
  uint16_t* locIndices;
  uint16_t locBase;
  if (!TakeDebugRoom(&locVertices, 4, &locIndices, 12, &locBase, anOnTopFlag))
    return;
  const KC_Vector3f* locPoints[4] = {&aP0, &aP1, &aP2, &aP3};
  for (int i = 0; i < 4; ++i)
    locVertex(locVertices[i], *locPoints[i], aColor, 0.5f, 0.5f);
  locIndices = locQuad(locIndices, locBase, 0, 1, 2, 3);
  locQuad(locIndices, locBase, 3, 2, 1, 0);
}

void SY3D_Render::DrawArrow(const KC_Vector3f& anOrigin, const KC_Vector3f& aForward, const KC_Vector3f& aSide,
                            float aBaseHalfWidth, float aShaftEndHalfWidth, float aShaftLength, float aHeadStart,
                            uint32_t aColor, bool anOnTopFlag)
{
  SY3D_DebugVertex* locVertices;
  uint16_t* locIndices;
  uint16_t locBase;
  if (!TakeDebugRoom(&locVertices, 7, &locIndices, 15, &locBase, anOnTopFlag))
    return;
  // (across, along): the point origin + along forward + across side.
  const float locPoints[7][2] = {{-aBaseHalfWidth, 0.0f},
                                 {aBaseHalfWidth, 0.0f},
                                 {-aShaftEndHalfWidth, aShaftLength},
                                 {aShaftEndHalfWidth, aShaftLength},
                                 {-1.0f, aHeadStart},
                                 {1.0f, aHeadStart},
                                 {0.0f, 1.0f}};
  for (int i = 0; i < 7; ++i)
    locVertex(locVertices[i], anOrigin + aForward * locPoints[i][1] + aSide * locPoints[i][0], aColor, 0.5f, 0.5f);
  const int locTriangles[15] = {0, 1, 3, 3, 2, 0, 2, 6, 4, 3, 6, 2, 5, 6, 3};
  for (int i = 0; i < 15; ++i)
    locIndices[i] = uint16_t(locBase + locTriangles[i]);
}

void SY3D_Render::DrawCornerBrackets(const KC_Vector3f& aCentre, const KC_Matrix33& anOrientation,
                                     const KC_Vector3f& anExtents, float aThickness, uint32_t aColor)
{
  DrawCornerBracketsAt(aCentre, anOrientation, anExtents, aThickness, aColor, false);
}

void SY3D_Render::DrawCornerBracketsOnGround(const KC_Vector3f& aCentre, const KC_Matrix33& anOrientation,
                                             const KC_Vector3f& anExtents, float aThickness, uint32_t aColor)
{
  DrawCornerBracketsAt(aCentre, anOrientation, anExtents, aThickness, aColor, true);
}

void SY3D_Render::DrawCornerBracketsAt(const KC_Vector3f& aCentre, const KC_Matrix33& anOrientation,
                                       const KC_Vector3f& anExtents, float aThickness, uint32_t aColor,
                                       bool anOnGroundFlag)
{
  SY3D_DebugVertex* locVertices;
  uint16_t* locIndices;
  uint16_t locBase;
  if (!AllocDebugGeometry(&locVertices, 36, &locIndices, 96, &locBase, false, nullptr))
    return;
  const KC_Vector3f X(anOrientation(0, 0), anOrientation(0, 1), anOrientation(0, 2));
  const KC_Vector3f Y(anOrientation(1, 0), anOrientation(1, 1), anOrientation(1, 2));
  const KC_Vector3f Z(anOrientation(2, 0), anOrientation(2, 1), anOrientation(2, 2));
  const float hx = anExtents.x, hz = anExtents.z, g = aThickness;
  // Per corner, along X and along Z: outer corner, arm end outside, arm end
  // inside, inner corner, the other arm's inner and outer ends.
  const float locFlat[6][2] = {{hx + g, hz + g}, {hx / 2, hz + g}, {hx / 2, hz}, {hx, hz}, {hx, hz / 2}, {hx + g, hz / 2}};
  const int locTriangles[24] = {1, 3, 2, 1, 0, 3, 0, 5, 3, 5, 4, 3, 7, 6, 5, 7, 5, 0, 8, 7, 0, 8, 0, 1};
  for (int k = 0; k < 4; ++k)
  {
    const float sx = (k & 1) ? -1.0f : 1.0f;
    const float sz = (k & 2) ? -1.0f : 1.0f;
    SY3D_DebugVertex* v = locVertices + 9 * k;
    for (int i = 0; i < 6; ++i)
    {
      KC_Vector3f p = aCentre + X * (locFlat[i][0] * sx) + Z * (locFlat[i][1] * sz);
      if (anOnGroundFlag)
        p.y = locGround(p.x, p.z, p.y) + 0.25f;
      locVertex(v[i], p, aColor, 0.5f, i == 0 || i == 3 ? 0.5f : 1.0f);
    }
    // The lip: points 5, 0 and 1 raised by the thickness (straight up on the ground).
    const KC_Vector3f locUp = anOnGroundFlag ? KC_Vector3f(0.0f, g, 0.0f) : Y * g;
    const int locLip[3] = {5, 0, 1};
    for (int i = 0; i < 3; ++i)
      locVertex(v[6 + i], KC_Vector3f(v[locLip[i]].x, v[locLip[i]].y, v[locLip[i]].z) + locUp, aColor, 0.5f,
                i == 1 ? 0.5f : 1.0f);
    for (int i = 0; i < 24; ++i)
      locIndices[24 * k + i] = uint16_t(locBase + 9 * k + locTriangles[i]);
  }
}

void SY3D_Render::DrawLineOnGround(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aWidth, uint32_t aColor,
                                   bool anOnTopFlag, KR_SurfaceInstance* aSurface, bool aKeepTextureAspectFlag)
{
  KC_Vector3f locDelta = aFrom - aTo;
  locDelta.y = 0.0f;
  const float locLength = locDelta.Length();
  float locProbe = 0.0f;
  if (locLength <= 0.0f || aWidth == 0.0f || !GetGroundHeight(aTo.x, aTo.z, &locProbe))
    return;
  const KC_Vector3f locDirection = locDelta * (1.0f / locLength);
  const KC_Vector3f locSide = KC_Vector3f(-locDirection.z, 0.0f, locDirection.x) * (aWidth * 0.5f);
  // With the texture's aspect kept, u runs over as many texture lengths as
  // the line is long in texture widths.
  float locTextureScale = 1.0f;
  const KR_Texture* locTexture = aKeepTextureAspectFlag && aSurface ? aSurface->GetFirstTexture(0) : nullptr;
  if (locTexture && locTexture->GetSourceWidth() > 0 && locTexture->GetSourceHeight() > 0)
    locTextureScale = float(locTexture->GetSourceHeight()) * locLength / (float(locTexture->GetSourceWidth()) * fabsf(aWidth));
  KC_Vector3f locCamera;
  GetCameraPosition(&locCamera);
  const float locPieceLength = 60.0f;
  float locWalked = 0.0f;
  float locU = 0.0f;
  while (locWalked < locLength)
  {
    // A run: a maximal stretch of pieces of one level.
    const float locRunStart = locWalked;
    float locRunEnd = locWalked + (locLength - locWalked < locPieceLength ? locLength - locWalked : locPieceLength);
    const KC_Vector3f locStartPoint = aTo + locDirection * locRunStart;
    const int locLevel = locGroundLevel(locDistanceToSegment(locCamera, locStartPoint, aTo + locDirection * locRunEnd));
    while (locRunEnd < locLength)
    {
      const float locNextEnd = locRunEnd + (locLength - locRunEnd < locPieceLength ? locLength - locRunEnd : locPieceLength);
      if (locGroundLevel(locDistanceToSegment(locCamera, aTo + locDirection * locRunEnd,
                                              aTo + locDirection * locNextEnd)) != locLevel)
        break;
      locRunEnd = locNextEnd;
    }
    const float locRun = locRunEnd - locRunStart;
    int locSegments = int(locGroundDensity[locLevel] * locRun);
    if (locSegments < 1)
      locSegments = 1;
    // A run of more segments than a batch holds goes out in parts.
    const float locStep = locRun / float(locSegments);
    const float locUStep = (locRun / locLength) * locTextureScale / float(locSegments);
    int locDone = 0;
    while (locDone < locSegments)
    {
      const int locCount = locSegments - locDone < locMaxRunSegments ? locSegments - locDone : locMaxRunSegments;
      SY3D_DebugVertex* locVertices;
      uint16_t* locIndices;
      uint16_t locBase;
      if (!AllocDebugGeometry(&locVertices, uint32_t(2 * locCount + 2), &locIndices, uint16_t(6 * locCount), &locBase,
                              anOnTopFlag, aSurface))
        return;
      for (int p = 0; p <= locCount; ++p)
      {
        const KC_Vector3f locCentre = aTo + locDirection * (locRunStart + locStep * float(locDone + p));
        float locHeight = 0.0f;
        GetGroundHeight(locCentre.x, locCentre.z, &locHeight);
        KC_Vector3f locA = locCentre - locSide;
        KC_Vector3f locB = locCentre + locSide;
        locA.y = locB.y = locHeight + locGroundLift[locLevel];
        const float locPairU = locU + locUStep * float(p);
        locVertex(locVertices[2 * p], locA, aColor, locPairU, 0.0f);
        locVertex(locVertices[2 * p + 1], locB, aColor, locPairU, 1.0f);
      }
      for (int s = 0; s < locCount; ++s)
      {
        const uint16_t b = uint16_t(locBase + 2 * s);
        *locIndices++ = b;
        *locIndices++ = uint16_t(b + 1);
        *locIndices++ = uint16_t(b + 3);
        *locIndices++ = b;
        *locIndices++ = uint16_t(b + 3);
        *locIndices++ = uint16_t(b + 2);
      }
      locU += locUStep * float(locCount);
      locDone += locCount;
    }
    locWalked = locRunEnd;
  }
}

namespace
{
  // A filled disc: the centre and n rim vertices, one triangle per segment.
  void locFillDisc(SY3D_DebugVertex* someVertices, uint16_t* someIndices, uint16_t aBase, const KC_Vector3f& aCentre,
                   float aRadius, uint32_t aColor, int n)
  {
    locVertex(someVertices[0], aCentre, aColor, 0.5f, 0.5f);
    for (int i = 0; i < n; ++i)
    {
      const float a = 2.0f * locPi * float(i) / float(n);
      locVertex(someVertices[1 + i], KC_Vector3f(aCentre.x + aRadius * sinf(a), aCentre.y, aCentre.z + aRadius * cosf(a)),
                aColor, 0.5f, 1.0f);
      *someIndices++ = aBase;
      *someIndices++ = uint16_t(aBase + 1 + i);
      *someIndices++ = uint16_t(aBase + 1 + (i + 1) % n);
    }
  }

  // Four ring vertices per segment: a flat pair across the ring and an
  // upright pair through it, each faded by how the camera sees it unless the
  // colour is plain.
  void locFillRingVertices(SY3D_DebugVertex* someVertices, const KC_Vector3f& aCentre, const KC_Vector3f& aCamera,
                           float aRadius, float aHalfWidth, uint32_t aColor, int n, bool aPlainColorFlag)
  {
    const float anX = aCentre.x, aY = aCentre.y, aZ = aCentre.z;
    const float a0 = float((aColor >> 24) & 0xFF) / 255.0f;
    for (int i = 0; i < n; ++i)
    {
      const float a = 2.0f * locPi * float(i) / float(n);
      const float s = sinf(a);
      const float c = cosf(a);
      const KC_Vector3f locInner(anX + (aRadius - aHalfWidth) * s, aY, aZ + (aRadius - aHalfWidth) * c);
      uint32_t locFlat = aColor;
      uint32_t locUpright = aColor;
      if (!aPlainColorFlag)
      {
        KC_Vector3f locView = locInner - aCamera;
        const float locViewLength = locView.Length();
        const float t = locViewLength > 0.0f ? fabsf(locView.y / locViewLength) : 1.0f;
        const float locFlatAlpha = (3.0f * t * t < 1.0f ? 3.0f * t * t : 1.0f) * a0;
        const float locUprightAlpha = (3.0f * (1.0f - t) * (1.0f - t) < 1.0f ? 3.0f * (1.0f - t) * (1.0f - t) : 1.0f) * a0;
        locFlat = (uint32_t(locFlatAlpha * 255.9f) << 24) | (aColor & 0xFFFFFF);
        locUpright = (uint32_t(locUprightAlpha * 255.9f) << 24) | (aColor & 0xFFFFFF);
      }
      locVertex(someVertices[4 * i + 0], locInner, locFlat, 0.5f, 0.0f);
      locVertex(someVertices[4 * i + 1],
                KC_Vector3f(anX + (aRadius + aHalfWidth) * s, aY, aZ + (aRadius + aHalfWidth) * c), locFlat, 0.5f,
                1.0f);
      locVertex(someVertices[4 * i + 2], KC_Vector3f(anX + aRadius * s, aY - aHalfWidth, aZ + aRadius * c), locUpright,
                0.5f, 0.0f);
      locVertex(someVertices[4 * i + 3], KC_Vector3f(anX + aRadius * s, aY + aHalfWidth, aZ + aRadius * c), locUpright,
                0.5f, 1.0f);
    }
  }

  // Four triangles per drawn segment (every other one when dashed).
  void locFillRingIndices(uint16_t* someIndices, uint16_t aBase, int n, bool aDashedFlag)
  {
    for (int i = 0; i < n; ++i)
    {
      if (aDashedFlag && (i & 1))
        continue;
      const int j = (i + 1) % n;
      const uint16_t bi = uint16_t(aBase + 4 * i);
      const uint16_t bj = uint16_t(aBase + 4 * j);
      const uint16_t locTriangles[12] = {bi, uint16_t(bi + 1), bj, bj, uint16_t(bi + 1), uint16_t(bj + 1),
                                         uint16_t(bi + 2), uint16_t(bi + 3), uint16_t(bj + 2), uint16_t(bj + 2),
                                         uint16_t(bi + 3), uint16_t(bj + 3)};
      memcpy(someIndices, locTriangles, sizeof(locTriangles));
      someIndices += 12;
    }
  }

  // A ring on the ground: the flat pair at its own ground height plus the
  // lift, the upright pair centred on their mean, half the width each way.
  void locLayRingOnGround(SY3D_DebugVertex* someVertices, int n, float aHalfWidth, float aLift)
  {
    for (int i = 0; i < n; ++i)
    {
      SY3D_DebugVertex* v = someVertices + 4 * i;
      v[0].y = locGround(v[0].x, v[0].z, v[0].y) + aLift;
      v[1].y = locGround(v[1].x, v[1].z, v[1].y) + aLift;
      const float locMean = 0.5f * (v[0].y + v[1].y);
      v[2].y = locMean - aHalfWidth;
      v[3].y = locMean + aHalfWidth;
    }
  }
}

void SY3D_Render::DrawCircle(float anX, float aY, float aZ, float aRadius, float aRingHalfWidth, uint32_t aColor,
                             int aSegments, bool aPlainColorFlag)
{
  DrawCircleAt(anX, aY, aZ, aRadius, aRingHalfWidth, aColor, aSegments, aPlainColorFlag, false);
}

void SY3D_Render::DrawCircleOnGround(float anX, float aY, float aZ, float aRadius, float aRingHalfWidth,
                                     uint32_t aColor, int aSegments, bool aPlainColorFlag)
{
  DrawCircleAt(anX, aY, aZ, aRadius, aRingHalfWidth, aColor, aSegments, aPlainColorFlag, true);
}

void SY3D_Render::DrawCircleAt(float anX, float aY, float aZ, float aRadius, float aRingHalfWidth, uint32_t aColor,
                               int aSegments, bool aPlainColorFlag, bool anOnGroundFlag)
{
  KC_Vector3f locCamera;
  GetCameraPosition(&locCamera);
  const KC_Vector3f locCentre(anX, aY, aZ);
  int n = aSegments;
  const bool locDashed = n < 0;
  if (n == 0)
  {
    // At the centre the distance is 0: counted as 80 units away, as the sphere does.
    float locDistance = (locCentre - locCamera).Length();
    if (locDistance <= 0.0f)
      locDistance = 80.0f;
    n = int(540.0f * aRadius / locDistance);
  }
  if (n < 0)
    n = -n;
  const int locMost = anOnGroundFlag ? 120 : 32;
  n = n < 8 ? 8 : (n > locMost ? locMost : n);
  const float locLift = aRingHalfWidth > 0.6f ? aRingHalfWidth : 0.6f;
  SY3D_DebugVertex* locVertices;
  uint16_t* locIndices;
  uint16_t locBase;
  if (aRingHalfWidth <= 0.0f || aRingHalfWidth >= aRadius)
  {
    if (!AllocDebugGeometry(&locVertices, uint32_t(n + 1), &locIndices, uint16_t(3 * n), &locBase, false, nullptr))
      return;
    locFillDisc(locVertices, locIndices, locBase, locCentre, aRadius, aColor, n);
    // On the ground the rim follows the terrain; the centre keeps its height.
    for (int i = 1; anOnGroundFlag && i <= n; ++i)
      locVertices[i].y = locGround(locVertices[i].x, locVertices[i].z, locVertices[i].y) + locLift;
    return;
  }
  const int locDrawnSteps = locDashed ? (n + 1) / 2 : n;
  if (!AllocDebugGeometry(&locVertices, uint32_t(4 * n), &locIndices, uint16_t(12 * locDrawnSteps), &locBase, false,
                          nullptr))
    return;
  locFillRingVertices(locVertices, locCentre, locCamera, aRadius, aRingHalfWidth, aColor, n, aPlainColorFlag);
  locFillRingIndices(locIndices, locBase, n, locDashed);
  if (anOnGroundFlag)
    locLayRingOnGround(locVertices, n, aRingHalfWidth, locLift);
}

void SY3D_Render::DrawSphere(float anX, float aY, float aZ, float aRadius, uint32_t aColor, bool aDoubleSidedFlag)
{
  KC_Vector3f locCamera;
  GetCameraPosition(&locCamera);
  float locDistance = (KC_Vector3f(anX, aY, aZ) - locCamera).Length();
  if (locDistance <= 0.0f)
    locDistance = 80.0f;
  int n = int(aRadius / (locDistance / 80.0f));
  n = n < 3 ? 3 : (n > 12 ? 12 : n);
  const int locNumVertices = n * (n - 2) + 2;
  const int locNumIndices = 6 * n * (n - 2) * (aDoubleSidedFlag ? 2 : 1);
  SY3D_DebugVertex* locVertices;
  uint16_t* locIndices;
  uint16_t locBase;
  if (!AllocDebugGeometry(&locVertices, uint32_t(locNumVertices), &locIndices, uint16_t(locNumIndices), &locBase, false,
                          nullptr))
    return;
  locVertex(locVertices[0], KC_Vector3f(anX, aY + aRadius, aZ), aColor, 0.5f, 0.5f);
  for (int i = 1; i < n - 1; ++i)
  {
    const float a = locPi * float(i) / float(n - 1);
    for (int j = 0; j < n; ++j)
    {
      const float b = 2.0f * locPi * float(j) / float(n);
      locVertex(locVertices[1 + n * (i - 1) + j],
                KC_Vector3f(anX + aRadius * sinf(a) * sinf(b), aY + aRadius * cosf(a), aZ + aRadius * sinf(a) * cosf(b)),
                aColor, 0.5f, 0.5f);
    }
  }
  const int locBottom = n * (n - 2) + 1;
  locVertex(locVertices[locBottom], KC_Vector3f(anX, aY - aRadius, aZ), aColor, 0.5f, 0.5f);
  auto locRow = [n](int i, int j) { return 1 + n * (i - 1) + (j % n); };
  for (int j = 0; j < n; ++j)
    locIndices = locTriangle(locIndices, locBase, 0, locRow(1, j), locRow(1, j + 1), aDoubleSidedFlag);
  for (int i = 1; i < n - 2; ++i)
    for (int j = 0; j < n; ++j)
    {
      locIndices = locTriangle(locIndices, locBase, locRow(i, j), locRow(i + 1, j), locRow(i, j + 1), aDoubleSidedFlag);
      locIndices =
        locTriangle(locIndices, locBase, locRow(i, j + 1), locRow(i + 1, j), locRow(i + 1, j + 1), aDoubleSidedFlag);
    }
  for (int j = 0; j < n; ++j)
    locIndices = locTriangle(locIndices, locBase, locRow(n - 2, j), locBottom, locRow(n - 2, j + 1), aDoubleSidedFlag);
}

namespace
{
  const int locBoxFaces[6][4] = {{3, 2, 1, 0}, {4, 5, 6, 7}, {2, 3, 7, 6}, {0, 1, 5, 4}, {4, 7, 3, 0}, {1, 2, 6, 5}};
}

void SY3D_Render::DrawAABox(const KC_Vector3f& aMin, const KC_Vector3f& aMax, uint32_t aColor, bool aDoubleSidedFlag)
{
  SY3D_DebugVertex* locVertices;
  uint16_t* locIndices;
  uint16_t locBase;
  if (!AllocDebugGeometry(&locVertices, 8, &locIndices, uint16_t(aDoubleSidedFlag ? 72 : 36), &locBase, false, nullptr))
    return;
  const float locLow[3] = {aMin.x < aMax.x ? aMin.x : aMax.x, aMin.y < aMax.y ? aMin.y : aMax.y,
                           aMin.z < aMax.z ? aMin.z : aMax.z};
  const float locHigh[3] = {aMin.x < aMax.x ? aMax.x : aMin.x, aMin.y < aMax.y ? aMax.y : aMin.y,
                            aMin.z < aMax.z ? aMax.z : aMin.z};
  for (int k = 0; k < 8; ++k)
  {
    // Corner k: x plus for 1, 2, 5, 6; y plus for 2, 3, 6, 7; z plus for 4 to 7.
    const bool locX = k == 1 || k == 2 || k == 5 || k == 6;
    const bool locY = k == 2 || k == 3 || k == 6 || k == 7;
    const bool locZ = k >= 4;
    locVertex(locVertices[k],
              KC_Vector3f(locX ? locHigh[0] : locLow[0], locY ? locHigh[1] : locLow[1], locZ ? locHigh[2] : locLow[2]),
              aColor, 0.5f - 0.0001f * float(k), 0.4999f);
  }
  for (const int* locFace : locBoxFaces)
    locIndices = locQuad(locIndices, locBase, locFace[0], locFace[1], locFace[2], locFace[3]);
  if (aDoubleSidedFlag)
    for (const int* locFace : locBoxFaces)
      locIndices = locQuad(locIndices, locBase, locFace[3], locFace[2], locFace[1], locFace[0]);
}

void SY3D_Render::DrawBox(const KC_Matrix44& aWorld, const KC_Vector3f& aHalfExtents, uint32_t aColor,
                          bool aDoubleSidedFlag)
{
  SY3D_DebugVertex* locVertices;
  uint16_t* locIndices;
  uint16_t locBase;
  if (!AllocDebugGeometry(&locVertices, 8, &locIndices, uint16_t(aDoubleSidedFlag ? 72 : 36), &locBase, false, nullptr))
    return;
  for (int k = 0; k < 8; ++k)
  {
    const float x = (k == 1 || k == 2 || k == 5 || k == 6) ? aHalfExtents.x : -aHalfExtents.x;
    const float y = (k == 2 || k == 3 || k == 6 || k == 7) ? aHalfExtents.y : -aHalfExtents.y;
    const float z = k >= 4 ? aHalfExtents.z : -aHalfExtents.z;
    const KC_Vector3f locPoint(x * aWorld.myM[0][0] + y * aWorld.myM[1][0] + z * aWorld.myM[2][0] + aWorld.myM[3][0],
                               x * aWorld.myM[0][1] + y * aWorld.myM[1][1] + z * aWorld.myM[2][1] + aWorld.myM[3][1],
                               x * aWorld.myM[0][2] + y * aWorld.myM[1][2] + z * aWorld.myM[2][2] + aWorld.myM[3][2]);
    locVertex(locVertices[k], locPoint, aColor, 0.5f - 0.0001f * float(k), 0.4999f);
  }
  for (const int* locFace : locBoxFaces)
    locIndices = locQuad(locIndices, locBase, locFace[0], locFace[1], locFace[2], locFace[3]);
  if (aDoubleSidedFlag)
    for (const int* locFace : locBoxFaces)
      locIndices = locQuad(locIndices, locBase, locFace[3], locFace[2], locFace[1], locFace[0]);
}
