// The loaded map's navigation meshes: per path type a walkable and a blocking
// mesh with their edge containers, and the map's forest map. It answers
// passability, straight-line and forest questions, finds paths with A*, and
// changes the meshes at run time when obstacles appear (Cut) or disappear
// (Add). One manager exists per process.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>

class ZAVAI_Path;
class ZAVO_Edge_Container;
class ZAVO_Hull;
class ZAVO_Triangle_Container;

class ZAVO_NavMeshManager
{
public:
  // Loads "<folder><map>_path<i>.p3f" and ".p3b" for i = 1, 2, ... and the
  // folder's "forestmap.tga"; the folder has the form "maps/<map>/". Null
  // when loading fails; a folder without meshes gives a manager without them.
  static ZAVO_NavMeshManager* Create(const char* aFolder);
  static void Destroy();
  static ZAVO_NavMeshManager* GetInstance() { return ourInstance; }

  int GetNumPathTypes() const { return myWalkableMeshes.Count(); }
  ZAVO_Triangle_Container* GetWalkableMesh(int aPathType) const { return myWalkableMeshes[aPathType]; }
  ZAVO_Triangle_Container* GetBlockingMesh(int aPathType) const { return myBlockingMeshes[aPathType]; }
  ZAVO_Edge_Container* GetBlockingEdges(int aPathType) const { return myBlockingEdgeContainers[aPathType]; }
  ZAVO_Edge_Container* GetWalkableEdges(int aPathType) const { return myWalkableEdgeContainers[aPathType]; }

  // The playable rectangle in whole cells; taken from the map when one
  // exists, else the whole 512 x 512 grid.
  void SetPlayfield(int aMinX, int aMinZ, int aMaxX, int aMaxZ);

  // ---- Queries (path types are 0-based indexes) --------------------------------------------
  bool IsPassable(const KC_Vector2f& aPosition, int aPathType) const;
  bool IsPassable(const KC_Vector3f& aPosition, int aPathType) const;
  bool SegmentCrossesBlocking(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, int aPathType) const;
  bool SegmentCrossesBlocking(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aPathType) const;
  bool IsLineFree(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, int aPathType) const;
  // A new path (the caller owns it), or null.
  ZAVAI_Path* FindPath(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, int aPathType);
  // The result code of the last FindPath that ran the search (-1 when none ran).
  int GetLastSearchResult() const { return myLastSearchResult; }

  bool IsInForest(const KC_Vector3f& aPosition) const;
  bool IsSampleInForest(int aSampleIndex) const;
  int GetDistanceToForest(const KC_Vector3f& aPosition) const;
  bool IsNextToOpenGround(const KC_Vector3f& aPosition) const;
  bool ForestBlocksLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) const;
  bool ForestBlocksLineOfSight(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) const;
  const uint8_t* GetForestMap() const { return myForestMap; }
  int GetForestMapSize() const { return myForestMapSize; }

  // ---- Changes -----------------------------------------------------------------------------------
  // Makes the hull's area walkable / blocked for the path type.
  bool Add(const ZAVO_Hull& aHull, int aPathType);
  bool Cut(const ZAVO_Hull& aHull, int aPathType);
  void ClearForest(float anX, float aZ, float aRadius);
  void MarkTrianglesNear(float aRadius, float anX, float aZ, int aPathType);
  void ClearTriangleMarks();
  // The commander AI's temporary blocks: the triangles of the path type's
  // mesh whose centre lies within the radius take no paths until the clear.
  // Air (path type 3) flies over everything and has no blocking container:
  // its circles block nothing. The clear lifts every such block on all meshes.
  enum
  {
    PATH_TYPE_AIR = 3
  };
  void AddBlockingCircle(float aRadius, float anX, float aZ, int aPathType);
  void ClearBlockingCircles();

private:
  ZAVO_NavMeshManager();
  ~ZAVO_NavMeshManager();
  ZAVO_NavMeshManager(const ZAVO_NavMeshManager&) = delete;
  ZAVO_NavMeshManager& operator=(const ZAVO_NavMeshManager&) = delete;

  bool Load(const char* aFolder);
  bool IsValidPathType(int aPathType) const;
  int ForestAt(int aColumn, int aRow) const;
  // Steps of ClearForest; a box is x0, z0, x1, z1 in forest cells.
  bool FindDenseForest(int aColumn0, int aRow0, int aColumn1, int aRow1, int someBox[4]) const;
  void ThinDenseForest(int someBox[4]);
  void ResetForestBorder(int aColumn0, int aRow0, int aColumn1, int aRow1);
  bool WalkForest(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, bool aHeightFlag) const;

  KC_GrowingArray<ZAVO_Triangle_Container*> myWalkableMeshes;
  KC_GrowingArray<ZAVO_Triangle_Container*> myBlockingMeshes;
  KC_GrowingArray<ZAVO_Edge_Container*> myBlockingEdgeContainers;
  KC_GrowingArray<ZAVO_Edge_Container*> myWalkableEdgeContainers;
  uint8_t* myForestMap;
  int myForestMapSize;
  float myTreeLOSHeight;
  int myPlayfield[4];
  bool myPlayfieldSet;
  int myLastSearchResult;

  static ZAVO_NavMeshManager* ourInstance;
};
