/*
 * Answers line and radius queries over the map's solid objects. A line query first gathers
 * candidates: the cells under the segment's x/z walk go through a stamped hash table that drops
 * duplicates, then the grid's extra list is appended. The closest-hit and blocking queries run
 * over that shared list and finish with the water plane and the terrain, which live outside the
 * grid. Each collection overwrites the list, so a result must be used before the next query. The
 * two shapes and the game objects standing for them are replaced together in one method, which the
 * destructor also uses.
 */
#include "zavp_gameobjectcontainer.h"

#include "kc_stringutils.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "zavo_collisionobject.h"
#include "zavp_gameobject_ground.h"
#include "zavp_gameobject_water.h"
#include "zavp_root.h"
#include "zek.h"

namespace
{
  enum
  {
    SCRATCH_SIZE = 100,
    SCRATCH_STEP = 100,
    // Must be a power of two: the mask is this size minus one, and doubling the table keeps the
    // property.
    FIRST_SEEN_TABLE_SIZE = 256,
  };

  float locDistance2(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const float locX = a.x - b.x;
    const float locY = a.y - b.y;
    const float locZ = a.z - b.z;
    return locX * locX + locY * locY + locZ * locZ;
  }

  // Drops the low four address bits, which aligned objects tend to share, then takes the upper
  // half of the 64-bit product so that neighbouring addresses spread over the table.
  uint32_t locHash(const void* aPointer)
  {
    const uint64_t locValue = (uint64_t)(uintptr_t)aPointer;
    return (uint32_t)((locValue >> 4) * 0x9E3779B97F4A7C15ull >> 32);
  }

  // Exclusion is tested per query, after collection, so the candidate list still holds objects
  // that are passed over here.
  bool locIsPassedOver(const ZAVP_GameObject* anObject, const ZAVP_GameObject* anExcluded)
  {
    return anObject == anExcluded || anObject->GetExcludeStack() > 0;
  }
}

ZAVP_GameObjectContainer::ZAVP_GameObjectContainer(const KC_Vector2f& aMinimum, const KC_Vector2f& aMaximum,
                                                   int aCellsPerSide)
  : ZAVP_GameObjectGrid(aMinimum, aMaximum, aCellsPerSide),
    myScratch(SCRATCH_SIZE, SCRATCH_STEP),
    myWaterPlane(nullptr),
    myTerrain(nullptr),
    myGroundObject(nullptr),
    myWaterObject(nullptr),
    myWaterMaterial(0),
    mySeen(FIRST_SEEN_TABLE_SIZE, Slot{nullptr, 0}),
    mySeenMask(FIRST_SEEN_TABLE_SIZE - 1),
    myStamp(0),
    mySeenCount(0),
    myRecordCellsFlag(false),
    myMinimum(aMinimum)
{
  // Stored as an inverse so that each query multiplies instead of dividing. With the default
  // square and 48 cells, a cell is 2076 / 48 = 43.25 units wide, so x = 0 lies 270 / 43.25 = 6.24
  // cells in, in column 6.
  const KC_Vector2f& locCellSize = GetCellSize();
  myInverseCellSize.Set(1.0f / locCellSize.x, 1.0f / locCellSize.y);
}

ZAVP_GameObjectContainer::ZAVP_GameObjectContainer()
  : ZAVP_GameObjectContainer(KC_Vector2f(DEFAULT_MINIMUM, DEFAULT_MINIMUM),
                             KC_Vector2f(DEFAULT_MAXIMUM, DEFAULT_MAXIMUM), DEFAULT_CELLS)
{
}

ZAVP_GameObjectContainer::~ZAVP_GameObjectContainer()
{
  SetGroundAndWater(nullptr, 0, nullptr, nullptr, nullptr, nullptr);
}

void ZAVP_GameObjectContainer::InitGroundAndWater(const Zek* someMaterials)
{
  InitGroundAndWater(someMaterials, SYCO_Map::GetInstance(), ZAVP_Root::ourMission);
}

void ZAVP_GameObjectContainer::InitGroundAndWater(const Zek* someMaterials, SYCO_Map* aMap,
                                                  const SYCO_MissionInfo* aMission)
{
  const char* locWaterName = someMaterials ? someMaterials->GetMemberValue("myWaterMaterial") : nullptr;
  const uint32_t locWaterMaterial = KC_Adler32Hash(locWaterName ? locWaterName : "");
  ZAVO_CollisionObject* locWaterPlane = nullptr;
  ZAVO_CollisionObject* locTerrain = nullptr;
  // Both shapes need the map. Without it they stay null, and the call below still drops whatever
  // was held before.
  if (aMap)
  {
    locWaterPlane = new ZAVO_CollisionObject_Plane(KC_Vector3f(0.0f, aMap->GetWaterLevel(), 0.0f),
                                                   KC_Vector3f(0.0f, 1.0f, 0.0f), locWaterMaterial);
    locTerrain = new ZAVO_CollisionObject_Heightfield(aMap);
  }
  const char* locColorFile = aMission ? aMission->GetAutoPropColorMapFile() : nullptr;
  const char* locHitEffectsFile = aMission ? aMission->GetHitEffectsSpawnFile() : nullptr;
  const char* locTintFile = aMission ? aMission->GetHitEffectsColorTintFile() : nullptr;
  // Null names become empty strings here, so on this path the ground object, when there is a
  // terrain, is initialised even without a mission.
  SetGroundAndWater(locWaterPlane, locWaterMaterial, locTerrain, locColorFile ? locColorFile : "",
                    locHitEffectsFile ? locHitEffectsFile : "", locTintFile ? locTintFile : "");
}

void ZAVP_GameObjectContainer::SetGroundAndWater(ZAVO_CollisionObject* aWaterPlane, uint32_t aWaterMaterial,
                                                 ZAVO_CollisionObject* aTerrain, const char* aColorFile,
                                                 const char* aHitEffectsFile, const char* aTintFile)
{
  // The objects hold references of their own; ours go after them.
  delete myGroundObject;
  delete myWaterObject;
  myGroundObject = nullptr;
  myWaterObject = nullptr;
  if (myTerrain)
    myTerrain->Release();
  if (myWaterPlane)
    myWaterPlane->Release();
  myWaterPlane = aWaterPlane;
  myTerrain = aTerrain;
  myWaterMaterial = aWaterMaterial;
  if (myWaterPlane)
    myWaterPlane->AddRef();
  if (myTerrain)
  {
    myTerrain->AddRef();
    myGroundObject = new ZAVP_GameObject_Ground(myTerrain);
    if (aColorFile)
      myGroundObject->Init(aColorFile, aHitEffectsFile ? aHitEffectsFile : "", aTintFile ? aTintFile : "");
  }
  if (myWaterPlane)
    myWaterObject = new ZAVP_GameObject_Water(myWaterPlane);
}

// Starts a new duplicate check by raising the stamp, which makes the slots of earlier queries
// count as empty. Zero is kept for slots that were never used, so the stamp itself must not be
// zero.
void ZAVP_GameObjectContainer::BeginStamp()
{
  mySeenCount = 0;
  if (++myStamp != 0)
    return;
  // The stamp went round: no slot may look current by accident.
  for (Slot& locSlot : mySeen)
    locSlot.myStamp = 0;
  myStamp = 1;
}

bool ZAVP_GameObjectContainer::MarkSeen(const ZAVP_GameObject* anObject)
{
  // At least half the slots stay empty, which is what ends the probe loop below. With 256 slots
  // the table grows when 128 objects are held and another call comes in, even for a duplicate.
  if ((uint32_t)(mySeenCount + 1) * 2 > mySeenMask + 1)
    GrowSeenTable();
  uint32_t locIndex = locHash(anObject) & mySeenMask;
  for (;;)
  {
    Slot& locSlot = mySeen[locIndex];
    if (locSlot.myStamp != myStamp)
    {
      locSlot.myObject = anObject;
      locSlot.myStamp = myStamp;
      ++mySeenCount;
      return true;
    }
    if (locSlot.myObject == anObject)
      return false;
    locIndex = (locIndex + 1) & mySeenMask;
  }
}

void ZAVP_GameObjectContainer::GrowSeenTable()
{
  // Every object seen in this query is in the scratch list, and only those.
  mySeen.assign(mySeen.size() * 2, Slot{nullptr, 0});
  mySeenMask = (uint32_t)mySeen.size() - 1;
  // The new slots all carry stamp 0, so 1 is current again and marks just the entries put back
  // here.
  myStamp = 1;
  mySeenCount = 0;
  for (int i = 0; i < myScratch.Count(); ++i)
  {
    uint32_t locIndex = locHash(myScratch[i]) & mySeenMask;
    while (mySeen[locIndex].myStamp == myStamp)
      locIndex = (locIndex + 1) & mySeenMask;
    mySeen[locIndex] = Slot{myScratch[i], myStamp};
    ++mySeenCount;
  }
}

void ZAVP_GameObjectContainer::CollectCell(int anX, int aZ)
{
  if (myRecordCellsFlag)
    myVisitedCells.push_back(KM_GridCell{anX, aZ});
  const int n = GetNrOfSubdivisions();
  if (anX < 0 || anX >= n || aZ < 0 || aZ >= n)
    return;
  const CellArray& locCell = GetCell(anX, aZ);
  for (int i = 0; i < locCell.Count(); ++i)
  {
    ZAVP_GameObject* locObject = locCell[i];
    // The frozen test comes first: an object marked seen must also land in the scratch list,
    // because GrowSeenTable rebuilds the table from that list alone.
    if (!ZAVP_GameObjectGridAccess::IsSkipped(locObject) && MarkSeen(locObject))
      myScratch.Add(locObject);
  }
}

const ZAVP_GameObjectContainer::ObjectList& ZAVP_GameObjectContainer::CollectCandidates(const KC_Vector3f& aStart,
                                                                                        const KC_Vector3f& anEnd)
{
  myScratch.RemoveAll();
  myVisitedCells.clear();
  BeginStamp();
  // Height plays no part: the x/z positions become cell numbers, with myMinimum.y holding the z
  // bound.
  KM_GridWalkCells(KM_GridTruncate((aStart.x - myMinimum.x) * myInverseCellSize.x),
                   KM_GridTruncate((aStart.z - myMinimum.y) * myInverseCellSize.y),
                   KM_GridTruncate((anEnd.x - myMinimum.x) * myInverseCellSize.x),
                   KM_GridTruncate((anEnd.z - myMinimum.y) * myInverseCellSize.y),
                   [&](int anX, int aZ) { CollectCell(anX, aZ); });
  // The extra list bypasses MarkSeen and the walk, so its objects are candidates for each segment,
  // wherever they are.
  const CellArray& locExtra = GetExtraList();
  for (int i = 0; i < locExtra.Count(); ++i)
    if (!ZAVP_GameObjectGridAccess::IsSkipped(locExtra[i]))
      myScratch.Add(locExtra[i]);
  return myScratch;
}

bool ZAVP_GameObjectContainer::FindClosestHit(const KC_Vector3f& aStart, const KC_Vector3f& anEnd,
                                              KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal,
                                              ZAVP_GameObject*& anOutObject, uint32_t& anOutMaterial, int aFlags,
                                              const ZAVP_GameObject* anExcluded)
{
  CollectCandidates(aStart, anEnd);
  // The starting value is 10000 units squared, so anything at that distance or beyond is not
  // reported.
  float locBest = NO_HIT_DISTANCE2;
  bool locHit = false;
  KC_Vector3f locPoint, locNormal;
  uint32_t locMaterial = 0;
  for (int i = 0; i < myScratch.Count(); ++i)
  {
    ZAVP_GameObject* locObject = myScratch[i];
    if (locIsPassedOver(locObject, anExcluded))
      continue;
    // Ranked by the object's position: one farther than the best so far
    // cannot win, whatever its surface.
    const float locDistance = locDistance2(aStart, *locObject->GetPosition());
    if (!(locDistance < locBest))
      continue;
    // Results go to locals first, so the caller's outputs change only when a hit is accepted and
    // stay untouched on a miss.
    if (!locObject->IntersectLine(aStart, anEnd, locPoint, locNormal, locMaterial, aFlags, 0))
      continue;
    locHit = true;
    locBest = locDistance;
    anOutObject = locObject;
    anOutPoint = locPoint;
    anOutNormal = locNormal;
    anOutMaterial = locMaterial;
  }
  if (myWaterPlane && myWaterPlane->IntersectLine(aStart, anEnd, locPoint, locNormal))
  {
    // Here the hit point counts: an object standing 10 units away left 100 in locBest, so water
    // struck at 9 units replaces it with 81.
    const float locDistance = locDistance2(aStart, locPoint);
    if (locDistance < locBest)
    {
      locHit = true;
      locBest = locDistance;
      anOutObject = myWaterObject;
      anOutPoint = locPoint;
      anOutNormal = locNormal;
      anOutMaterial = myWaterMaterial;
    }
  }
  if (myTerrain && myTerrain->IntersectLine(aStart, anEnd, locPoint, locNormal))
  {
    const float locDistance = locDistance2(aStart, locPoint);
    if (locDistance < locBest)
    {
      locHit = true;
      locBest = locDistance;
      anOutObject = myGroundObject;
      anOutPoint = locPoint;
      anOutNormal = locNormal;
      anOutMaterial = myGroundObject ? myGroundObject->GetMaterial(locPoint.x, locPoint.z) : 0;
    }
  }
  return locHit;
}

bool ZAVP_GameObjectContainer::IsSegmentBlocked(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, int aFlags,
                                                const ZAVP_GameObject* anExcluded)
{
  CollectCandidates(aStart, anEnd);
  // One obstacle settles the answer, so no distances are compared and the first one found ends the
  // search.
  for (int i = 0; i < myScratch.Count(); ++i)
  {
    ZAVP_GameObject* locObject = myScratch[i];
    if (!locIsPassedOver(locObject, anExcluded) && locObject->TestLine(aStart, anEnd, aFlags, 0))
      return true;
  }
  if (myWaterPlane && myWaterPlane->TestLine(aStart, anEnd))
    return true;
  return myTerrain && myTerrain->TestLine(aStart, anEnd);
}

void ZAVP_GameObjectContainer::GetObjectsInRadius(const KC_Vector3f& aCentre, float aRadius,
                                                  ObjectList& anOutList) const
{
  anOutList.RemoveAll();
  GetObjectsInSphere(aRadius, aCentre, anOutList);
}
