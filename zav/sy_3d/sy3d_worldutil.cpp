/*
 * Supplies small helpers for the 3D world: mapping positions to grid cells, measuring and setting
 * up meshes, and default callbacks for the engine's hook pointers. The height callbacks ask the
 * current map, while the spawn, wind, collision and stencil callbacks give neutral answers.
 * SY3D_InstallEngineHooks sets the pointers and SY3D_RemoveEngineHooks clears those still
 * unchanged. The state kept here is a lock flag per thread and one release function shared by all
 * threads, which the simulation-done callback brings together.
 */
#include "sy3d_worldutil.h"

#include "kr_genericparticleemitter.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "syco_map.h"
#include "za3d_shadow.h"

#include <cmath>
#include <cstring>

namespace
{
  // Clamps to 0..aCount - 1. With 4 cells and an inverse size of 0.1, -5 gives 0, 25 gives 2 and
  // 40 gives 3.
  int locAxisIndex(float aCoordinate, float anInverseSize, int aCount)
  {
    if (aCoordinate <= 0.0f)
      return 0;
    const float locCell = aCoordinate * anInverseSize;
    // The negated test also sends NaN to the last cell, and no value too large for an int reaches
    // the cast.
    if (!(locCell < (float)aCount))
      return aCount - 1;
    return (int)locCell;
  }

  float locGetY(const KC_Vector3f& aPosition, int aQueryFlags)
  {
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    return locMap ? locMap->GetInvisibleY(aPosition.x, aPosition.z, (aQueryFlags & 1) != 0, true) : 0.0f;
  }

  // With no map the height is 0 and aNormalOut keeps what the caller put there.
  float locGetYAndNormal(const KC_Vector3f& aPosition, KC_Vector3f* aNormalOut, int aQueryFlags)
  {
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    if (!locMap)
      return 0.0f;
    return locMap->GetInvisibleYAndNormal(aPosition.x, aPosition.z, aNormalOut, (aQueryFlags & 1) != 0);
  }

  uint32_t locNoGroundMaterial(const KC_Vector3f&, uint32_t* aTintInOut)
  {
    if (aTintInOut)
      *aTintInOut = 0xFFFFFFFFu;
    return 0;
  }

  void locZeroResponse(KC_Vector3f* aVectorOut, const KC_Vector3f&)
  {
    if (aVectorOut)
      *aVectorOut = KC_Vector3f(0.0f, 0.0f, 0.0f);
  }

  bool locNoParticlePhysics(const KC_Vector3f&)
  {
    return false;
  }

  bool locNoCollision(const KC_Vector3f&, const KC_Vector3f&, KC_Vector3f*, KC_Vector3f*)
  {
    return false;
  }

  // Being per thread, the flag must be set on the same thread that later runs
  // locEndParticlePhysics.
  thread_local bool locParticlePhysicsLockHeld = false;

  void locEndParticlePhysics()
  {
    if (!locParticlePhysicsLockHeld)
      return;
    // Cleared before the release, so a repeated call returns early and the lock is given back once
    // per hold.
    locParticlePhysicsLockHeld = false;
    if (SY3D_ourReleaseClientPhysicsLock)
      SY3D_ourReleaseClientPhysicsLock();
  }

  bool locNoStencilShadow(const KR_MainObject*)
  {
    return false;
  }

  // A hook goes back to none only while it is still the world's own.
  template <class Hook>
  void locTakeBack(Hook& aHook, Hook anOwn)
  {
    if (aHook == anOwn)
      aHook = nullptr;
  }
}

void (*SY3D_ourReleaseClientPhysicsLock)() = nullptr;

void SY3D_SetParticlePhysicsLockHeld(bool aHeldFlag)
{
  locParticlePhysicsLockHeld = aHeldFlag;
}

bool SY3D_IsParticlePhysicsLockHeld()
{
  return locParticlePhysicsLockHeld;
}

int SY3D_CellGrid::GetCellIndex(const KC_Vector3f& aPosition) const
{
  // Cells are numbered row by row along x: in a grid 4 cells wide, x cell 2 and z cell 3 give 2 +
  // 3 * 4 = 14.
  return locAxisIndex(aPosition.x, myInvCellSizeX, myCellsX) + locAxisIndex(aPosition.z, myInvCellSizeZ, myCellsZ) * myCellsX;
}

void SY3D_CellGrid::GetCellRange(const KC_Vector3f& aPosition, float aRadius, int& anX0, int& aZ0, int& anX1,
                                 int& aZ1) const
{
  // Both corners are clamped, so the range is inclusive and stays on the grid; a circle wholly
  // outside still yields border cells. The index is split again below: 14 in a grid 4 wide gives x
  // = 14 % 4 = 2 and z = 14 / 4 = 3.
  const int locFirst = GetCellIndex(KC_Vector3f(aPosition.x - aRadius, 0.0f, aPosition.z - aRadius));
  const int locLast = GetCellIndex(KC_Vector3f(aPosition.x + aRadius, 0.0f, aPosition.z + aRadius));
  anX0 = locFirst % myCellsX;
  aZ0 = locFirst / myCellsX;
  anX1 = locLast % myCellsX;
  aZ1 = locLast / myCellsX;
}

// Height is ignored. For a centre midway between the two corners both distances are equal;
// otherwise the farther corner decides.
float SY3D_CellRadius(const KC_Vector3f& aCenter, const KC_Vector3f& aMin, const KC_Vector3f& aMax)
{
  const float locA = std::sqrt((aMin.x - aCenter.x) * (aMin.x - aCenter.x) + (aMin.z - aCenter.z) * (aMin.z - aCenter.z));
  const float locB = std::sqrt((aMax.x - aCenter.x) * (aMax.x - aCenter.x) + (aMax.z - aCenter.z) * (aMax.z - aCenter.z));
  return locA > locB ? locA : locB;
}

const char* SY3D_GetTextureSuffix(const char* aName)
{
  static const char* const locSuffixes[] = {"_v2", "_v3", "_v4", "_v5", "_v6", "_v7", "_v8", "_v9"};
  if (!aName || !*aName || strcmp(aName, "Original") == 0)
    return nullptr;
  // Needs its own test, since the single-digit case below requires the string to end right after
  // one digit.
  if (strcmp(aName, "Version_10") == 0)
    return "_v10";
  if (strncmp(aName, "Version_", 8) == 0 && aName[8] >= '2' && aName[8] <= '9' && aName[9] == 0)
    return locSuffixes[aName[8] - '2'];
  return nullptr;
}

void SY3D_SetMeshLodDistances(KR_Mesh* aMesh, const float somePercentages[3], float aScale)
{
  if (!aMesh || !aMesh->myLods)
    return;
  const int locCount = (int)aMesh->myNumLods;
  // With four LODs, i = 3 gives index 3, clamped to 2, and i = 2, 1, 0 give 2, 1, 0. With six, i =
  // 0 gives -2, clamped to 0.
  for (int i = locCount - 1; i >= 0; --i)
  {
    // The last LOD and the one before it use p[2], then p[1] and p[0]; a mesh
    // of more than four LODs gives its first ones the first distance.
    int locIndex = 2 - (locCount - 2 - i);
    if (locIndex > 2)
      locIndex = 2;
    if (locIndex < 0)
      locIndex = 0;
    const float p = somePercentages[locIndex];
    // The distance grows with the square of the percentage: 0.5 gives a quarter of aScale.
    aMesh->myLods[i].myLodDistance = p * p * aScale;
  }
}

// Widens the caller's bounds, which must already hold valid starting values, by the vertices of
// the last LOD. The result is the volume of this mesh's own box, not of the widened bounds.
float SY3D_GrowMeshBounds(const KR_Mesh* aMesh, float& aMinX, float& aMaxX, float& aMinY, float& aMaxY, float& aMinZ,
                          float& aMaxZ)
{
  if (!aMesh || !aMesh->myLods || aMesh->myNumLods == 0)
    return 0.0f;
  KC_Vector3f locMin(10000.0f, 10000.0f, 10000.0f);
  KC_Vector3f locMax(-10000.0f, -10000.0f, -10000.0f);
  const KR_MeshLod& locLod = aMesh->myLods[aMesh->myNumLods - 1];
  for (uint32_t v = 0; v < locLod.myNumVerts; ++v)
  {
    const int locVertex = (int)(locLod.myFirstVert + v);
    // Ends the scan at the mesh's total, so a LOD range running past it is cut short.
    if (locVertex >= aMesh->myNumTotalVerts)
      break;
    KC_Vector3f p;
    aMesh->GetVertexPosition(locVertex, p);
    for (int c = 0; c < 3; ++c)
    {
      if (p[c] < locMin[c])
        locMin[c] = p[c];
      if (p[c] > locMax[c])
        locMax[c] = p[c];
    }
  }
  aMinX = locMin.x < aMinX ? locMin.x : aMinX;
  aMinY = locMin.y < aMinY ? locMin.y : aMinY;
  aMinZ = locMin.z < aMinZ ? locMin.z : aMinZ;
  aMaxX = locMax.x > aMaxX ? locMax.x : aMaxX;
  aMaxY = locMax.y > aMaxY ? locMax.y : aMaxY;
  aMaxZ = locMax.z > aMaxZ ? locMax.z : aMaxZ;
  return (locMax.z - locMin.z) * (locMax.y - locMin.y) * (locMax.x - locMin.x);
}

bool SY3D_IsInsideExtent(const KC_Vector3f& aPosition, float aWidth, float aDepth)
{
  return aPosition.x >= 0.0f && aPosition.x <= aWidth && aPosition.z >= 0.0f && aPosition.z <= aDepth;
}

// Overwrites whatever the pointers held, so a replacement callback has to be installed after this
// call.
void SY3D_InstallEngineHooks()
{
  KR_MainObject::ourGetYForBones = &locGetY;
  KR_MainObject::ourGetYAndNormalForBones = &locGetYAndNormal;
  KR_GenericParticleEmittor::ourSpawnQueryCallback = &locNoGroundMaterial;
  KR_GenericParticleEmittor::ourWindVelocityCallback = &locZeroResponse;
  KR_GenericParticleEmittor::ourWindQueryCallback = &locNoParticlePhysics;
  KR_GenericParticleEmittor::ourCollisionCallback = &locNoCollision;
  KR_GenericParticleEmittor::ourSimulationDoneCallback = &locEndParticlePhysics;
  ZA3D_ShadowManager::ourStencilShadowHook = &locNoStencilShadow;
  ZA3D_ShadowManager::ourGroundHeightQuery = &locGetY;
}

// A callback replaced since the install stays in place, and a second call changes nothing.
void SY3D_RemoveEngineHooks()
{
  locTakeBack(KR_MainObject::ourGetYForBones, &locGetY);
  locTakeBack(KR_MainObject::ourGetYAndNormalForBones, &locGetYAndNormal);
  locTakeBack(KR_GenericParticleEmittor::ourSpawnQueryCallback, &locNoGroundMaterial);
  locTakeBack(KR_GenericParticleEmittor::ourCollisionCallback, &locNoCollision);
  locTakeBack(KR_GenericParticleEmittor::ourWindVelocityCallback, &locZeroResponse);
  locTakeBack(KR_GenericParticleEmittor::ourWindQueryCallback, &locNoParticlePhysics);
  locTakeBack(KR_GenericParticleEmittor::ourSimulationDoneCallback, &locEndParticlePhysics);
  locTakeBack(ZA3D_ShadowManager::ourStencilShadowHook, &locNoStencilShadow);
  locTakeBack(ZA3D_ShadowManager::ourGroundHeightQuery, &locGetY);
}
