/*
 * Works out what one mesh draw covers and how a camera-facing mesh is turned. Level and range
 * selection only read the level records and fill the caller's struct. The matrix functions use row
 * vectors, with the translation in row 3, and the bone version reuses the single-matrix one.
 * Nothing is kept between calls.
 */
#include "kr_d3dvs_meshdraw.h"

#include "kc_debug.h"
#include "kr_mesh.h"

#include <cmath>

int KR_D3DVS_SelectLod(const KR_MeshLod* someLods, int aNumLods, float aDistanceSquared)
{
  if (!someLods || aNumLods <= 0)
    return -1;
  const int locLast = aNumLods - 1;
  const float locLastDistance = someLods[locLast].myLodDistance;
  if (aDistanceSquared >= locLastDistance * locLastDistance)
    return locLast;
  // The first match wins, so the levels must be ordered by rising distance. With distances 10, 20
  // and 40, a squared distance of 225 fails 100, passes 400 and gives level 1.
  for (int i = 0; i < locLast; ++i)
    if (someLods[i].myLodDistance * someLods[i].myLodDistance >= aDistanceSquared)
      return i;
  return locLast;
}

bool KR_D3DVS_GetDrawRange(const KR_MeshLod& aLod, int aPrimitiveType, float anAnimationTime, KR_D3DVSDrawRange* anOut)
{
  if (aLod.myMeshType == KR_MESHTYPE_ANIMATED && aLod.myAnimMeshes && aLod.myNumAnimMeshes > 0)
  {
    const float locFrameTime = aLod.myFramesPerSecond * anAnimationTime;
    // Negative times become frame 0 before the cast, as converting a negative float to unsigned is
    // undefined. The modulo loops the animation: 15 frames per second at 2.5 s gives 37, frame 7
    // of 30.
    const uint32_t locFrame = (locFrameTime > 0.0f ? uint32_t(locFrameTime) : 0u) % aLod.myNumAnimMeshes;
    const KR_MeshLod::AnimFrame& f = aLod.myAnimMeshes[locFrame];
    anOut->myFirstVert = int(f.myFirstVert);
    anOut->myNumVerts = int(f.myNumVerts);
    anOut->myFirstIndex = int(f.myFirstIndex);
    anOut->myNumIndices = int(f.myNumIndices);
  }
  else
  {
    anOut->myFirstVert = int(aLod.myFirstVert);
    anOut->myNumVerts = int(aLod.myNumVerts);
    anOut->myFirstIndex = int(aLod.myFirstIndex);
    anOut->myNumIndices = int(aLod.myNumIndices);
  }
  if (aPrimitiveType == 0)
    anOut->myNumPrimitives = anOut->myNumIndices / 3;
  else if (aPrimitiveType == 1)
    anOut->myNumPrimitives = anOut->myNumIndices >= 2 ? anOut->myNumIndices - 2 : 0;
  else
  {
    KC_ERROR("Cannot draw a mesh of primitive type %d with the generated vertex shaders", aPrimitiveType);
    return false;
  }
  return true;
}

KC_Matrix44 KR_D3DVS_CameraFacingMatrix(const KC_Matrix44& aViewMatrix, const KC_Matrix44& aCameraMatrix,
                                        const KC_Matrix44& anObjectMatrix, const KC_Matrix44& aWorldMatrix,
                                        bool aHasBones)
{
  const float a = std::atan2(aCameraMatrix(2, 0), aCameraMatrix(2, 2));
  const float c = std::cos(a), s = std::sin(a);
  KC_Matrix44 B = KC_Matrix44::Identity();
  for (int j = 0; j < 3; ++j)
  {
    B(0, j) = c * aViewMatrix(0, j) - s * aViewMatrix(2, j);
    B(1, j) = aViewMatrix(1, j);
    B(2, j) = c * aViewMatrix(2, j) + s * aViewMatrix(0, j);
    B(3, j) = anObjectMatrix(3, j);
  }
  B(0, 3) = B(1, 3) = B(2, 3) = 0.0f;
  B(3, 3) = 1.0f;
  if (aHasBones)
  {
    // The world translation passes through the object rotation, so a new rotation alone would move
    // the mesh. The difference between both products puts it back.
    const KC_Matrix44 T1 = aWorldMatrix * anObjectMatrix;
    const KC_Matrix44 T2 = aWorldMatrix * B;
    for (int j = 0; j < 3; ++j)
      B(3, j) += T1(3, j) - T2(3, j);
  }
  return B;
}

bool KR_D3DVS_CameraFacingBones(const KC_Matrix44& aViewMatrix, const KC_Matrix44& aCameraMatrix,
                                KC_Matrix44* someBoneMatrices, int aNumBones)
{
  KC_Matrix44 locWorldFromCamera;
  if (aNumBones < 1 || !aViewMatrix.GetInverse(locWorldFromCamera))
    return false;
  // The bones' world matrices are M * V^-1; the first is the pivot W.
  const KC_Matrix44 W = someBoneMatrices[0] * locWorldFromCamera;
  // With the view as object matrix, W * B keeps the translation of W * V, which is the first
  // bone's own.
  const KC_Matrix44 B = KR_D3DVS_CameraFacingMatrix(aViewMatrix, aCameraMatrix, aViewMatrix, W, true);
  const KC_Matrix44 locTurn = locWorldFromCamera * B;
  for (int i = 0; i < aNumBones; ++i)
    someBoneMatrices[i] = someBoneMatrices[i] * locTurn;
  return true;
}
