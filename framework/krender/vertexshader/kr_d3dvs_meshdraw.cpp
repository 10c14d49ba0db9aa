#include "kr_d3dvs_meshdraw.h"

#include "kc_debug.h"
#include "kr_mesh.h"

int KR_D3DVS_SelectLod(const KR_MeshLod* someLods, int aNumLods, float aDistanceSquared)
{
  if (!someLods || aNumLods <= 0)
    return -1;
  const int locLast = aNumLods - 1;
  const float locLastDistance = someLods[locLast].myLodDistance;
  if (aDistanceSquared >= locLastDistance * locLastDistance)
    return locLast;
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
