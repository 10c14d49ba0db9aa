// The builder's own obstacle list: the pathing hulls of the buildings placed
// in the map's exported mission, as ground rectangles.
#include "zavai_trianglenavmeshbuilder.h"

#include "kc_debug.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_slotmanager.h"
#include "syco_zekreaders.h"
#include "zavo_buildingtypeset.h"
#include "zavo_pathinghull.h"
#include "zek.h"

#include <cmath>
#include <cstdio>
#include <memory>

// Rebuilds the obstacle list from the mission file: each pathing hull box of a placed building
// becomes one rectangle on the ground plane, grown by the margin. The loader opens the mission,
// then passes its three prop instance lists to the per-list method, along with a lookup from type
// name to type data. That method goes from instance to type to physics model to hull, appends to
// the shared list and returns how many instances it skipped with an error. The list is emptied
// first, so a failed load leaves it empty rather than stale.
bool ZAVAI_TriangleNavMeshBuilder::LoadBuildingData(float aMargin)
{
  myBuildings.RemoveAll();
  char locPath[2100];
  // No separator is inserted, so myFolder must already end with one.
  std::snprintf(locPath, sizeof(locPath), "%sexport.zek", myFolder);
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  if (!locMission.Init(locPath))
  {
    KC_ERROR("ZAVAI_TriangleNavMeshBuilder: the mission \"%s\" could not be loaded; no buildings are used", locPath);
    return false;
  }
  SYCO_SlotManager locSlots;
  locSlots.Init(&locMission);
  std::unique_ptr<ZAVO_BuildingTypeSet> locTypes(ZAVO_BuildingTypeSet::Create(&locMission));

  int locSkipped = 0;
  const auto locLookup = [&locMission](const char* aName) { return locMission.GetPropType(aName); };
  for (int locSet = 0; locSet < 3; ++locSet)
    locSkipped += LoadBuildingInstances(locMission.GetInstanceList(SYCO_MissionInfo::INSTANCE_PROP, locSet), locLookup,
                                        aMargin);
  KC_DEBUG("ZAVAI_TriangleNavMeshBuilder: %d buildings loaded.", myBuildings.Count());
  KC_DEBUG("ZAVAI_TriangleNavMeshBuilder: %d buildings skipped due to bad data.", locSkipped);
  return true;
}

int ZAVAI_TriangleNavMeshBuilder::LoadBuildingInstances(const Zek* anInstanceList,
                                                        const std::function<const Zek*(const char*)>& aTypeLookup,
                                                        float aMargin)
{
  int locSkipped = 0;
  // A missing list counts as empty and adds nothing to the skipped total.
  const int locCount = anInstanceList ? anInstanceList->GetNumMembers() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* locInstance = anInstanceList->GetMember((unsigned)i);
    if (!locInstance)
      continue;
    const char* locTypeName = locInstance->GetMemberValue("myType", 2);
    const Zek* locType = locTypeName ? aTypeLookup(locTypeName) : nullptr;
    if (!locType)
    {
      KC_ERROR("ZAVG_BuildingContainer::Init(): failed to find building type data '%s'", locTypeName ? locTypeName : "");
      ++locSkipped;
      continue;
    }
    const char* locModelName = locType->GetMemberValue("myPhysModel", 2);
    // A type that names no physics model is passed over silently and not counted as skipped; the
    // same goes for a model that yields no hull.
    if (!locModelName || !locModelName[0])
      continue;
    std::unique_ptr<Zek> locModel(Zek::Create(locModelName, false));
    if (!locModel)
    {
      KC_ERROR("ZAVAI_TriangleNavMeshBuilder: the physics model '%s' of building type '%s' could not be loaded; the "
               "building is left out of the navigation mesh",
               locModelName, locTypeName);
      ++locSkipped;
      continue;
    }
    std::unique_ptr<ZAVO_PathingHull> locHull(ZAVO_PathingHull::Create(locModel.get()));
    if (!locHull)
      continue;
    KC_Vector3f locPosition;
    float locHeading = 0.0f;
    SYCO_ReadPositionAndHeading(locInstance, locPosition, locHeading);
    const float locCos = std::cos(locHeading), locSin = std::sin(locHeading);
    for (int b = 0; b < locHull->GetNumBoxes(); ++b)
    {
      const ZAVO_PathingHull::Box& locBox = locHull->GetBox(b);
      // Half the margin goes on each side, so the full width grows by aMargin: a half extent of 4
      // with margin 1 becomes 4.5, and the width goes from 8 to 9.
      const float hx = locBox.myHalfExtents.x + aMargin * 0.5f;
      const float hz = locBox.myHalfExtents.z + aMargin * 0.5f;
      // The signs walk around the rectangle, so neighbouring corners in myCorners share a side.
      static const float locSigns[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
      ZAVAI_ObstacleBox locObstacle;
      for (int k = 0; k < 4; ++k)
      {
        const KC_Vector3f locOffset = KC_Vector3f(locSigns[k][0] * hx, 0.0f, locSigns[k][1] * hz) * locBox.myRotation;
        const KC_Vector3f locLocal = locBox.myPosition - locOffset;
        // Turns the hull-space corner by the building's heading in radians: at a quarter turn,
        // local (1, 0) lands on (0, -1). The instance position must be added after this, or it
        // would be rotated too.
        const float x = locLocal.x * locCos + locLocal.z * locSin;
        const float z = locLocal.z * locCos - locLocal.x * locSin;
        locObstacle.myCorners[k] = KC_Vector2f(x + locPosition.x, z + locPosition.z);
      }
      locObstacle.myCutting = locBox.myCutting;
      for (int t = 0; t <= 5; ++t)
        locObstacle.myConcerns[t] = locBox.myConcerns[t];
      myBuildings.Add(locObstacle);
    }
  }
  return locSkipped;
}
