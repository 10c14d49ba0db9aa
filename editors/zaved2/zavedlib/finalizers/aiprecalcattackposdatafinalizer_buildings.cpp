// The AI step's buildings: the props of the map with a physics model and a
// slot file become ground squares (one per pathing-hull box, cut exactly as
// the navigation step cuts them) and, inside the playable area, building
// records with their door points; the squares mark the protected cells.
#include "aiprecalcattackposdatafinalizer.h"

#include "instance.h"
#include "instancecontainer.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "propfootprint.h"
#include "syco_slotfile.h"
#include "velmtype.h"
#include "zaveddatabase.h"
#include "zavedworld.h"
#include "zavo_pathinghull.h"
#include "zek.h"

#include <cstring>
#include <memory>

namespace
{
  const float DEGREES_TO_RADIANS = 0.017453292f;

  // One placed prop as the step needs it: its Velm data (name and type),
  // position and heading in radians.
  struct BuildingProp
  {
    // Borrowed from the map data or from the instance, not owned: the list must not outlive them.
    VelmType* myData;
    KC_Vector3f myPosition;
    float myHeading;
  };

  // Null, an empty string and the literal "<empty>" all count as no file, so a type member can be
  // tested without a null check first.
  bool locIsEmptyFile(const char* aValue)
  {
    return !aValue || !aValue[0] || std::strcmp(aValue, "<empty>") == 0;
  }

  // A missing vector or part reads as 0, which lets callers pass a FindMember result straight in.
  // A prop without position data therefore lands at the origin instead of being dropped.
  float locVectorPart(VelmType* aVector, const char* aName)
  {
    VelmType* locPart = aVector ? aVector->FindMember(aName) : nullptr;
    return locPart ? locPart->GetValueFloat() : 0.0f;
  }

  // A host that is not the editor's container (a tool's or a test's) keeps
  // no instance objects to ask: the props are read from the map data's
  // instance lists, position "myPosition" and heading "myHPB.myX" in degrees.
  void locCollectPropsFromMapData(VelmType* aMapData, KC_GrowingArray<BuildingProp>& anOut)
  {
    VelmType* locLists = aMapData ? aMapData->FindMember("myInstanceData") : nullptr;
    for (int l = 0; locLists && l < locLists->GetNumMembers(); ++l)
    {
      VelmType* locList = locLists->GetMember(l);
      for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
      {
        VelmType* locData = locList->GetMember(i);
        // The lists are not assumed to hold one type each: every entry is checked by its type
        // name, and other instances are passed over.
        if (!locData || std::strcmp(locData->GetTypeName(), "ZavedPropInstance") != 0)
          continue;
        VelmType* locPosition = locData->FindMember("myPosition");
        // The heading is converted here so that both sources deliver radians: 90 degrees become
        // about 1.5708.
        const BuildingProp locProp = {locData,
                                      KC_Vector3f(locVectorPart(locPosition, "myX"), locVectorPart(locPosition, "myY"),
                                                  locVectorPart(locPosition, "myZ")),
                                      locVectorPart(locData->FindMember("myHPB"), "myX") * DEGREES_TO_RADIANS};
        anOut.Add(locProp);
      }
    }
  }

  // Every prop instance of the map, all divisions.
  void locCollectProps(ZavedWorld& aWorld, KC_GrowingArray<BuildingProp>& anOut)
  {
    InstanceContainer* locContainer = dynamic_cast<InstanceContainer*>(aWorld.GetInstanceContainer());
    // The cast gives null for a container of another class as well as for no container, and both
    // cases take the map data path.
    if (!locContainer)
    {
      locCollectPropsFromMapData(aWorld.GetMapData(), anOut);
      return;
    }
    InstanceList* locList = locContainer->GetInstancesOfType(INSTANCE_TYPE_PROP, INSTANCE_DIVISION_ALL);
    for (int i = 0; locList && i < locList->Count(); ++i)
    {
      Instance* locInstance = (*locList)[i];
      // Instances without Velm data must be dropped here, because locLoadBuilding reads the name
      // through myData without a check.
      if (!locInstance || !locInstance->GetVelmInstance())
        continue;
      const BuildingProp locProp = {locInstance->GetVelmInstance(), locInstance->GetPosition(),
                                    locInstance->GetHeading()};
      anOut.Add(locProp);
    }
  }

  // Both limits are exclusive, and a NaN fails the comparisons and so counts as outside.
  bool locInsideRange(float aValue)
  {
    return aValue > SY_CAI_TerrainData::BUILDING_RANGE_LOW && aValue < SY_CAI_TerrainData::BUILDING_RANGE_HIGH;
  }

  // The point (x, z) in triangle (p, q, r); edges count as inside, a
  // degenerate triangle holds nothing.
  bool locInTriangle(float x, float z, const KC_Vector2f& p, const KC_Vector2f& q, const KC_Vector2f& r)
  {
    // The vectors' y holds the ground z. Here d is twice the signed area, and u and v are the
    // weights of q and r. For p (0,0), q (4,0), r (0,4) and the point (1,1), d is 16 and u and v
    // are both 0.25, so it is inside. Dividing by the signed d makes the result independent of the
    // winding.
    const float d = (r.y - p.y) * (q.x - p.x) - (r.x - p.x) * (q.y - p.y);
    // Keeps the divisions below away from zero when the three corners lie on one line or coincide.
    if (d > -0.000001f && d < 0.000001f)
      return false;
    const float u = ((x - p.x) * (r.y - p.y) - (z - p.y) * (r.x - p.x)) / d;
    const float v = ((z - p.y) * (q.x - p.x) - (x - p.x) * (q.y - p.y)) / d;
    return u >= 0.0f && u <= 1.0f && v >= 0.0f && u + v <= 1.0f;
  }
}

// One building prop: its squares, and its record when it stands inside the
// playable area and its slot file has doors.
namespace
{
  // What stays the same for all props of one run. In the two area corners index 0 is x and index 1
  // is z. Without a database no type can be found, and so no prop becomes a building.
  struct BuildingContext
  {
    float myMargin;
    float myMin[2];
    float myMax[2];
    ZavedDatabase* myDatabase;
  };

  void locAddSquares(const ZAVO_PathingHull& aHull, const BuildingProp& aProp, float aMargin, int32_t anId,
                     KC_GrowingArray<SY_CAI_BuildingSquare>& someSquares)
  {
    for (int b = 0; b < aHull.GetNumBoxes(); ++b)
    {
      const ZAVO_PathingHull::Box& locBox = aHull.GetBox(b);
      // The margin widens ordinary boxes and narrows cutting ones: with a half extent of 5 and a
      // margin of 1 they become 6 and 4.
      const float locMargin = locBox.myCutting ? -aMargin : aMargin;
      SY_CAI_BuildingSquare locSquare;
      ZavedFootprintCorners(locBox.myPosition, locBox.myHalfExtents.x + locMargin,
                            locBox.myHalfExtents.z + locMargin, locBox.myRotation, aProp.myPosition, aProp.myHeading,
                            locSquare.myCorners);
      // Flag 0 carries the cutting mark, so the copy of the concerns starts at 1 and myConcerns[0]
      // is not passed on.
      locSquare.myBoxFlags[0] = locBox.myCutting;
      for (int f = 1; f < 6; ++f)
        locSquare.myBoxFlags[f] = locBox.myConcerns[f];
      // All boxes of one prop share its id, so a lookup by point names the building and not the
      // box.
      locSquare.myBuildingId = anId;
      someSquares.Add(locSquare);
    }
  }

  void locAddRecord(const SYCO_SlotFile& aSlots, const BuildingProp& aProp, int32_t anId, const char* aSlotFile,
                    KC_GrowingArray<SY_CAI_BuildingPositionInput>& someBuildingPositions)
  {
    const KC_Vector3f& p = aProp.myPosition;
    // The height has just a lower limit, tested after the raise. The negated comparison also
    // refuses a NaN height. A refused building loses its record, but its squares were added
    // earlier and still mark cells.
    if (!locInsideRange(p.x) || !locInsideRange(p.z) ||
        !(p.y + SY_CAI_TerrainData::BUILDING_Y_RAISE > SY_CAI_TerrainData::BUILDING_RANGE_LOW))
    {
      KC_ERROR("BUILDING outside play field: %s, slot file: %s, id: %i", aProp.myData->GetName(), aSlotFile, anId);
      KC_ERROR("X, Y, Z: %f, %f, %f", p.x, p.y, p.z);
      KC_ERROR("No of doors: %i", aSlots.GetNumDoors());
      KC_ERROR("AI finalizer: building %s is left out of the AI analysis", aProp.myData->GetName());
      return;
    }
    SY_CAI_BuildingPositionInput locRecord;
    locRecord.myBuildingId = anId;
    locRecord.myPosition = p;
    for (int d = 0; d < aSlots.GetNumDoors(); ++d)
    {
      const float* v = aSlots.GetDoor(d).myValues;
      locRecord.myDoorPoints.Add(KC_Vector3f(v[0] + p.x, v[1] + p.y, v[2] + p.z));
    }
    someBuildingPositions.Add(locRecord);
  }

  // Takes one prop through the filters: known type, both files named, both files readable, hull
  // made. Props that are simply not buildings leave silently, while a named file that cannot be
  // loaded is logged. Either way the remaining props are still handled.
  void locLoadBuilding(const BuildingContext& aContext, const BuildingProp& aProp,
                       KC_GrowingArray<SY_CAI_BuildingSquare>& someSquares,
                       KC_GrowingArray<SY_CAI_BuildingPositionInput>& someBuildingPositions)
  {
    const char* locName = aProp.myData->GetName();
    const char* locTypeName = aProp.myData->GetMemberValue("myType", true);
    VelmType* locType = aContext.myDatabase ? aContext.myDatabase->GetPropType(locTypeName) : nullptr;
    if (!locType)
      return;
    const char* locModelFile = locType->GetMemberValue("myPhysModel", true);
    const char* locSlotFile = locType->GetMemberValue("mySlotFile", true);
    if (locIsEmptyFile(locModelFile) || locIsEmptyFile(locSlotFile))
      return;
    std::unique_ptr<Zek> locModel(Zek::Create(locModelFile, true));
    if (!locModel)
    {
      KC_ERROR("AI finalizer: the physics model '%s' of prop %s (type '%s') could not be loaded; the prop is skipped",
               locModelFile, locName, locTypeName);
      return;
    }
    std::unique_ptr<SYCO_SlotFile> locSlots(SYCO_SlotFile::Create(locSlotFile));
    if (!locSlots)
    {
      KC_ERROR("AI finalizer: the slot file '%s' of prop %s (type '%s') could not be read; the prop is skipped",
               locSlotFile, locName, locTypeName);
      return;
    }
    // The hull is declared after the model it is made from, so it is also destroyed before it.
    std::unique_ptr<ZAVO_PathingHull> locHull(ZAVO_PathingHull::Create(locModel.get()));
    if (!locHull)
      return;
    // The id depends on the name alone: it is the same in every run, and props with equal names
    // share it. Hashes from 0x80000000 up turn negative in the cast, so a test for a negative id
    // would lose buildings.
    const int32_t locId = (int32_t)KC_Adler32Hash(locName);
    // Added before the area test below, so a building outside the playable area still protects the
    // cells it covers; just its record is left out.
    locAddSquares(*locHull, aProp, aContext.myMargin, locId, someSquares);
    const KC_Vector3f& p = aProp.myPosition;
    // A prop exactly on the border counts as inside. The test uses the prop's position, not the
    // extent of its boxes.
    if (p.x < aContext.myMin[0] || p.x > aContext.myMax[0] || p.z < aContext.myMin[1] || p.z > aContext.myMax[1])
      return;
    if (locSlots->GetNumDoors() > 0)
      locAddRecord(*locSlots, aProp, locId, locSlotFile, someBuildingPositions);
  }
}

void AIPreCalcAttackPosDataFinalizer::LoadBuildingData(
  float aMargin, KC_GrowingArray<SY_CAI_BuildingPositionInput>& someBuildingPositions)
{
  // Emptied before the world is checked, so that a call without a world leaves no squares from an
  // earlier run. The caller's record list is not emptied and grows with every call.
  myBuildingSquares.RemoveAll();
  if (!myWorld)
    return;
  BuildingContext locContext;
  locContext.myMargin = aMargin;
  locContext.myDatabase = myWorld->GetDatabase();
  myWorld->GetPlayableArea(locContext.myMin, locContext.myMax);
  KC_DEBUG("MinCoord: %f,%f", locContext.myMin[0], locContext.myMin[1]);
  KC_DEBUG("MaxCoord: %f,%f", locContext.myMax[0], locContext.myMax[1]);
  KC_GrowingArray<BuildingProp> locProps(64, 64);
  locCollectProps(*myWorld, locProps);
  // The order of the props carries over to the squares, and FindBuildingAt returns the first hit,
  // so where buildings overlap the earlier prop gives the cell its id.
  for (int i = 0; i < locProps.Count(); ++i)
    locLoadBuilding(locContext, locProps[i], myBuildingSquares, someBuildingPositions);
  KC_DEBUG("No of buildings: %i", someBuildingPositions.Count());
}

void AIPreCalcAttackPosDataFinalizer::FillProtectedMap(const SY_CAI_PlayArea&, int n, uint8_t* aProtectedMap,
                                                       int32_t* aBuildingIdMap) const
{
  // i runs along x and j along z, and the 0.5 moves the sample to the cell's centre. With a cell
  // size of 10, i = 3 and j = 2 test the point (35, 25). Each cell may walk the whole square list,
  // so the cost grows with n x n times the number of squares.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
    {
      const int32_t locId = FindBuildingAt(KC_Vector3f(myCellSize * (i + 0.5f), 0.0f, myCellSize * (j + 0.5f)));
      // Every id but -1 names a building: half the name hashes are negative.
      if (locId == -1)
        continue;
      // Rows follow z: cell i = 3, j = 2 lies at 2 * n + 3. Both arrays need n x n entries set up
      // by the caller, since free cells are not written.
      aProtectedMap[j * n + i] = 1;
      aBuildingIdMap[j * n + i] = locId;
    }
}

int32_t AIPreCalcAttackPosDataFinalizer::FindBuildingAt(const KC_Vector3f& aPoint) const
{
  for (int s = 0; s < myBuildingSquares.Count(); ++s)
  {
    const KC_Vector2f* c = myBuildingSquares[s].myCorners;
    // The four corners must run around the outline, because the square is split along the diagonal
    // from corner 3 to corner 1. Edges count as inside, so a point on that diagonal is not lost
    // between the halves. The height of the point plays no part.
    if (locInTriangle(aPoint.x, aPoint.z, c[3], c[1], c[0]) || locInTriangle(aPoint.x, aPoint.z, c[3], c[2], c[1]))
      return myBuildingSquares[s].myBuildingId;
  }
  return -1;
}
