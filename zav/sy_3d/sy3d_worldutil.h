// Small operations of the 3D world on what they are given: cell lookups,
// texture suffixes, LOD distances and bounds of meshes, the extent test and
// the ground hooks the world installs into the renderer.
#pragma once

#include "kc_vector3f.h"

class KR_Mesh;
class SYCO_Map;

// The world's grid of cells as the lookups see it (cells row by row, x first).
struct SY3D_CellGrid
{
  float myInvCellSizeX = 1.0f;
  float myInvCellSizeZ = 1.0f;
  int myCellsX = 1;
  int myCellsZ = 1;

  // Per axis 0 for a coordinate at or below 0, else the truncated cell
  // number held to the last cell.
  int GetCellIndex(const KC_Vector3f& aPosition) const;
  // The cells of (x - r, z - r) and (x + r, z + r).
  void GetCellRange(const KC_Vector3f& aPosition, float aRadius, int& anX0, int& aZ0, int& anX1, int& aZ1) const;
};

// The radius of a cell's bounds seen from its centre on the ground plane: the
// larger distance to the (min x, min z) and (max x, max z) corners.
float SY3D_CellRadius(const KC_Vector3f& aCenter, const KC_Vector3f& aMin, const KC_Vector3f& aMax);

// "_v2" to "_v10" for "Version_2" to "Version_10"; null for anything else
// (null, empty, "Original", other spellings).
const char* SY3D_GetTextureSuffix(const char* aName);

// Each LOD's switch value p[i]^2 x scale, walking from the last LOD back: the
// last uses p[2], those before it p[2], p[1], p[0] in turn; LODs before the
// fourth from the end keep using p[0].
void SY3D_SetMeshLodDistances(KR_Mesh* aMesh, const float somePercentages[3], float aScale);
// The box of the mesh's last LOD merged into the six values; the volume of
// the mesh's own box.
float SY3D_GrowMeshBounds(const KR_Mesh* aMesh, float& aMinX, float& aMaxX, float& aMinY, float& aMaxY, float& aMinZ,
                          float& aMaxZ);

// 0 <= x <= width and 0 <= z <= depth.
bool SY3D_IsInsideExtent(const KC_Vector3f& aPosition, float aWidth, float aDepth);

// The renderer's ground queries (object and camera GetY) over the process's
// map, also the shadow screen fade's; the particle callbacks (no ground
// material with a white tint, a zero response vector, no physics for
// particles, no collisions, and the end of a thread's particle physics);
// and the stencil shadow hook (the application draws no shadow itself).
// Removing takes back only the hooks that are still the world's.
void SY3D_InstallEngineHooks();
void SY3D_RemoveEngineHooks();

// Whether the calling thread holds the client's physics lock for its
// particles. The world's hooks never take it; the end of the thread's
// particle physics clears the flag and releases the lock through
// SY3D_ourReleaseClientPhysicsLock (null: nothing to release).
void SY3D_SetParticlePhysicsLockHeld(bool aHeldFlag);
bool SY3D_IsParticlePhysicsLockHeld();
extern void (*SY3D_ourReleaseClientPhysicsLock)();
