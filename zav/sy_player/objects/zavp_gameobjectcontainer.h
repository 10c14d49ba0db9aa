// Every solid thing of the map that shots, cursors and cameras can hit, in
// one grid over the x/z plane: the objects that the prop, bridge, deployable,
// building and unit containers register, plus the water plane and the
// terrain, which the container makes itself. It answers which object is hit
// first along a segment and whether anything blocks it.
//
// Candidates of a segment come from the cells of its x/z walk and the extra
// list. The closest hit ranks objects by the distance from the segment's
// start to the object's position, not to the hit point, and tests an object
// only when its position is strictly nearer than the best so far; the water
// and the ground then compete with their hit points against that value.
//
// The queries share one scratch list and are not re-entrant.
#pragma once

#include "kc_growingarray.h"
#include "km_nonexclusivepgrid.h"
#include "zavp_gameobject.h"

#include <cstdint>
#include <vector>

class Zek;
class SYCO_Map;
class SYCO_MissionInfo;
class ZAVO_CollisionObject;
class ZAVP_GameObject_Ground;
class ZAVP_GameObject_Water;

// How the container's grid reads its objects: round, of their collision
// radius, at their position; the cell rectangle in the object's grid cells 2
// and 3; frozen objects are passed over.
struct ZAVP_GameObjectGridAccess
{
  enum
  {
    FIRST_CELL_SLOT = 2,
    LAST_CELL_SLOT = 3,
  };
  static KC_Vector3f GetPosition(ZAVP_GameObject* const& anObject) { return *anObject->GetPosition(); }
  static bool IsSkipped(ZAVP_GameObject* const& anObject) { return anObject->IsFrozen(); }
  static bool IsRound(ZAVP_GameObject* const&) { return true; }
  static float GetRadius(ZAVP_GameObject* const& anObject) { return anObject->GetCollisionRadius(); }
  static KC_Vector2f GetHalfSize(ZAVP_GameObject* const& anObject)
  {
    const float locRadius = anObject->GetCollisionRadius();
    return KC_Vector2f(locRadius, locRadius);
  }
  static void GetCellRect(ZAVP_GameObject* const& anObject, KM_GridCell& aFirst, KM_GridCell& aLast)
  {
    const ZAVP_GameObject::GridCell& locFirst = anObject->myGridCells[FIRST_CELL_SLOT];
    const ZAVP_GameObject::GridCell& locLast = anObject->myGridCells[LAST_CELL_SLOT];
    aFirst = KM_GridCell{locFirst.myColumn, locFirst.myRow};
    aLast = KM_GridCell{locLast.myColumn, locLast.myRow};
  }
  static void SetCellRect(ZAVP_GameObject* const& anObject, const KM_GridCell& aFirst, const KM_GridCell& aLast)
  {
    anObject->myGridCells[FIRST_CELL_SLOT] = ZAVP_GameObject::GridCell{aFirst.x, aFirst.z};
    anObject->myGridCells[LAST_CELL_SLOT] = ZAVP_GameObject::GridCell{aLast.x, aLast.z};
  }
};

typedef KM_NonExclusivePGrid<ZAVP_GameObject*, 1, KC_AssertPolicy, ZAVP_GameObjectGridAccess>
  ZAVP_GameObjectGrid;

class ZAVP_GameObjectContainer : public ZAVP_GameObjectGrid
{
public:
  typedef KC_GrowingArray<ZAVP_GameObject*> ObjectList;

  enum
  {
    // The client's grid: the world square from (-270, -270) to (1806, 1806),
    // 48 cells a side.
    DEFAULT_CELLS = 48,
  };
  static constexpr float DEFAULT_MINIMUM = -270.0f;
  static constexpr float DEFAULT_MAXIMUM = 1806.0f;
  // The best squared distance a closest-hit query starts from.
  static constexpr float NO_HIT_DISTANCE2 = 1e8f;

  // The grid and the scratch list; no water and no ground yet.
  ZAVP_GameObjectContainer(const KC_Vector2f& aMinimum, const KC_Vector2f& aMaximum, int aCellsPerSide);
  ZAVP_GameObjectContainer();
  // Deletes the ground and water objects and their shapes; the registered
  // objects belong to their containers.
  ~ZAVP_GameObjectContainer();
  ZAVP_GameObjectContainer(const ZAVP_GameObjectContainer&) = delete;
  ZAVP_GameObjectContainer& operator=(const ZAVP_GameObjectContainer&) = delete;

  // The water plane at the map's water level with the material that
  // "myWaterMaterial" of someMaterials names, the terrain of the map and the
  // ground and water objects; the ground takes the mission's colour, hit
  // effect and tint files. Without a map or mission the members that need
  // them stay empty.
  void InitGroundAndWater(const Zek* someMaterials);
  void InitGroundAndWater(const Zek* someMaterials, SYCO_Map* aMap, const SYCO_MissionInfo* aMission);
  // The same from parts the caller made: the container takes over both
  // shapes (either may be null). The ground is initialised with the three
  // file names when aColorFile is not null.
  void SetGroundAndWater(ZAVO_CollisionObject* aWaterPlane, uint32_t aWaterMaterial, ZAVO_CollisionObject* aTerrain,
                         const char* aColorFile, const char* aHitEffectsFile, const char* aTintFile);

  // The first thing the segment hits, ranked as the header says; the hit
  // object's test writes point, normal and material. anExcluded and objects
  // with a pushed exclusion are passed over. aFlags is the shot's collision
  // category.
  virtual bool FindClosestHit(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KC_Vector3f& anOutPoint,
                              KC_Vector3f& anOutNormal, ZAVP_GameObject*& anOutObject, uint32_t& anOutMaterial,
                              int aFlags, const ZAVP_GameObject* anExcluded);
  // Whether any candidate, the water or the ground blocks the segment.
  virtual bool IsSegmentBlocked(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, int aFlags,
                                const ZAVP_GameObject* anExcluded);
  // The objects whose position lies within aRadius of aCentre (3D, the
  // bound included) in the cells of the square around it, each once, then
  // the extra list's.
  void GetObjectsInRadius(const KC_Vector3f& aCentre, float aRadius, ObjectList& anOutList) const;

  // The candidates of a segment, as the queries see them: each object of the
  // walked cells once, in walk order, then the extra list. The list is the
  // container's scratch list and lives until the next query.
  const ObjectList& CollectCandidates(const KC_Vector3f& aStart, const KC_Vector3f& anEnd);
  // The cells the last collection visited, inside the grid or not (kept
  // only while cell recording is on).
  void SetCellRecording(bool anOnFlag) { myRecordCellsFlag = anOnFlag; }
  const std::vector<KM_GridCell>& GetVisitedCells() const { return myVisitedCells; }

  ZAVP_GameObject_Ground* GetGroundObject() const { return myGroundObject; }
  ZAVP_GameObject_Water* GetWaterObject() const { return myWaterObject; }
  ZAVO_CollisionObject* GetWaterPlane() const { return myWaterPlane; }
  ZAVO_CollisionObject* GetTerrain() const { return myTerrain; }
  uint32_t GetWaterMaterial() const { return myWaterMaterial; }

private:
  // The duplicate check of a collection: an open-addressed table of object
  // pointers whose slots count as empty unless they carry the current
  // query's stamp, so a new query clears nothing.
  struct Slot
  {
    const ZAVP_GameObject* myObject;
    uint32_t myStamp;
  };
  void BeginStamp();
  // True when the object was not yet seen in this query (and marks it).
  bool MarkSeen(const ZAVP_GameObject* anObject);
  void GrowSeenTable();
  void CollectCell(int anX, int aZ);

  ObjectList myScratch;
  ZAVO_CollisionObject* myWaterPlane;
  ZAVO_CollisionObject* myTerrain;
  ZAVP_GameObject_Ground* myGroundObject;
  ZAVP_GameObject_Water* myWaterObject;
  uint32_t myWaterMaterial;

  std::vector<Slot> mySeen;
  uint32_t mySeenMask;
  uint32_t myStamp;
  int mySeenCount;
  bool myRecordCellsFlag;
  std::vector<KM_GridCell> myVisitedCells;
  KC_Vector2f myMinimum;
  KC_Vector2f myInverseCellSize;
};
