// Every building of the mission on the client: created once at player
// start, found by id, along a ray, in a radius or on a line; the states the
// match reports arrive here. The container is the one the units and the
// building relations reach (it registers their building services), and
// keeps the buildings in a grid over the map's square.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "kc_rect.h"
#include "km_grid.h"

#include <cstdint>

class ZAVO_CollisionDebugDrawer;
class SYCO_MissionInfo;
class SYCO_PlayerInfo;
class SYP_Building;
class SYP_BuildingRelation;
class ZAVO_BuildingType;
class ZAVO_BuildingTypeSet;
class ZAVO_GameObject;
class ZAVP_GameObject;
class ZAVP_GameObjectContainer;
class ZAVP_PropContainer;
class Zek;

// The grid's view of a building: its position held to the grid's square,
// so that a building off the map lies in the border cell nearest to it.
struct SYP_BuildingGridAccess
{
  static KC_Vector3f GetPosition(SYP_Building* const& aBuilding);
  static bool IsSkipped(SYP_Building* const&) { return false; }
  static KM_GridCell GetCell(SYP_Building* const& aBuilding);
  static void SetCell(SYP_Building* const& aBuilding, const KM_GridCell& aCell);
};

class SYP_BuildingContainer
{
public:
  enum
  {
    GRID_CELLS = 48,
    // The grid cell pair of the building's game object that this grid uses.
    GRID_SLOT = 1,
  };
  static constexpr float GRID_MINIMUM = -270.0f;
  static constexpr float GRID_MAXIMUM = 1806.0f;
  // The mission's angles are degrees; the buildings turn them with this pi.
  static constexpr float MISSION_PI = 3.14f;

  typedef KM_Grid<SYP_Building*, KC_AssertPolicy, SYP_BuildingGridAccess> BuildingGrid;

  // One building to create.
  struct CreationRecord
  {
    ZAVO_BuildingType* myType;
    int myId;
    const char* myName;
    KC_Vector3f myPosition;
    // Heading, pitch and bank in radians.
    KC_Vector3f myAngles;
    // 1 intact, 0 destroyed.
    float myHealthFraction;
    // The mission entry's tint and representation bits, and the type's
    // record the building's model is made from (null: no model made).
    KC_Vector3f myColorTint = KC_Vector3f(0.0f, 0.0f, 0.0f);
    uint8_t myRepBits = 0;
    const Zek* myTypeData = nullptr;
    // The entry's add-on props ("myAddonPropList"), or null.
    const Zek* myAddons = nullptr;
  };

  SYP_BuildingContainer(SYP_BuildingRelation* someRelations, ZAVP_GameObjectContainer* someGameObjects,
                        ZAVO_BuildingTypeSet* someTypes);
  ~SYP_BuildingContainer();
  SYP_BuildingContainer(const SYP_BuildingContainer&) = delete;
  SYP_BuildingContainer& operator=(const SYP_BuildingContainer&) = delete;

  // The mission's heading, pitch and bank in degrees, as radians.
  static KC_Vector3f AnglesFromDegrees(const KC_Vector3f& someDegrees);
  // The start state of a health fraction: -1 intact, else the state.
  static int StartStateOfFraction(float aFraction);

  // Every building of the mission's three building lists, in list order,
  // with the relations and the types kept from now on. False (and no more
  // buildings) when an entry names type data the mission lacks; a type
  // without a slot file skips its entry, a position off the mission's area
  // is left out, and a building that cannot be set up becomes a plain prop
  // through ourCreatePropInstead.
  bool Init(const SYCO_MissionInfo* aMission, SYP_BuildingRelation* someRelations, ZAVO_BuildingTypeSet* someTypes);
  // The player's prop container makes a prop of a mission entry that could
  // not become a building; null: the entry is dropped.
  static bool (*ourCreatePropInstead)(const Zek* anEntry);
  // Without that hook, the player's prop container (null: none) takes the
  // entry through CreatePropInstead.
  static ZAVP_PropContainer* ourPropContainer;
  // The mission entry as a plain prop of the container: the building type
  // serves as its prop type and the type data as its record; the entry's
  // position, angles, tint and representation bits, its name hash as id.
  // False (logged) without a type or when the prop cannot be made.
  static bool CreatePropInstead(ZAVP_PropContainer& someProps, const Zek* anEntry, const Zek* aTypeData,
                                ZAVO_BuildingType* aType);
  // The world's part of the units' line tests: the map's ground and every
  // standing building of the container in use that is not kept out of
  // queries. The container installs it for the units while it lives.
  static bool TestWorldLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aKind,
                            const ZAVO_GameObject* anIgnored);

  bool CreateBuilding2(const CreationRecord& aRecord);
  // RestorePlacement on every building in order; false at the first that fails.
  bool RestorePlacements(const SYCO_MissionInfo& aMission);
  SYP_Building* FindBuilding(int anId) const;
  SYP_Building* GetBuilding(int anIndex) const;
  int GetNumBuildings() const { return myBuildings.Count(); }
  ZAVO_BuildingTypeSet* GetBuildingTypes() const { return myBuildingTypes; }
  // False for an unknown building or a state outside 0-3.
  bool ReportState(int anId, int aHealth, int aState, int aKind);
  void Update();
  int GetDestroyedCount() const { return myDestroyedCount; }
  void SetHovered(SYP_Building* aBuilding, float aNow);
  SYP_Building* GetHovered() const { return myHovered; }
  SYP_Building* GetSmallestBuildingOnLine(const KC_Vector3f& aStart, const KC_Vector3f& anEnd);
  SYP_Building* PickBuilding(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection, KC_Vector3f* anOutHit);
  void GetBuildingsInRadius(float anX, float aZ, float aRadius, KC_GrowingArray<SYP_Building*>& anOut) const;
  // The ids of the standing buildings held by aPlayer's team with a visible
  // resident whose position projects into aRect (edges included); anOut is
  // emptied first.
  void GetFriendlyBuildingsInScreenRect(const KC_Rect& aRect, KC_GrowingArray<int>& anOut,
                                        const SYCO_PlayerInfo* aPlayer) const;
  const BuildingGrid& GetGrid() const { return myGrid; }
  // Every building's squad-place markers and health bar.
  void DrawSlotMarkers();
  // Every building's model name on the units' debug drawer.
  void DrawDebugNames() const;
  // Every building's collision box, in list order; see SYP_Building.
  void DrawDebugBoxes(ZAVO_CollisionDebugDrawer* aDrawer = nullptr) const;
  void Clear();

  static SYP_BuildingContainer* ourBuildingContainer;

private:
  static SYP_Building* LookupBuilding(int anId);
  static ZAVP_GameObject* LookupBuildingObject(int anId);
  static void UnitsEntered(SYP_Building& aBuilding, const int* someIds, int aCount);
  static void UnitsLeft(SYP_Building& aBuilding, const int* someIds, int aCount);

  SYP_BuildingRelation* myBuildingRelations;
  ZAVP_GameObjectContainer* myGameObjects;
  KC_GrowingArray<SYP_Building*> myBuildings;
  ZAVO_BuildingTypeSet* myBuildingTypes;
  BuildingGrid myGrid;
  SYP_Building* myHovered;
  KC_GrowingArray<SYP_Building*> myQueryResult;
  int32_t myDestroyedCount;
};
