// The client's unit world for tests: a temporary data folder with the game
// data (and its combined-type icons), a handful of unit types, the states,
// the unit and building relations, the unit container and the local squad
// container, a local player in slot 3 and the recording game as the client's
// game. Units are made by id with a type name and a position.
#pragma once

#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_testplayer.h"
#include "syp_buildingrelation.h"
#include "syp_squadcontainer.h"
#include "syp_unitcontainer.h"
#include "syp_unitrelation.h"
#include "zav_testutil.h"
#include "zavp_recordinggame.h"

#include <memory>
#include <string>

class SYCO_UnitTypeSet;
class SYCO_UnitType;
class SYP_Blower;
class SYP_BridgeLayer;
class ZAVO_GlobalUnitValues;
class ZAVP_AnimationTable;
class ZAVP_SpecialAbility;
namespace sycotest
{
  class WorkingFolder;
}

class ZAVP_ClientUnitFixture
{
public:
  enum
  {
    LOCAL_SLOT = 3,
    LOCAL_TEAM = 1,
  };

  // The unit types: "rifleman" (infantry, radius 1, health 30, cost 500),
  // "tank" (heavy armour, radius 3, health 200), "jeep" (ground, radius 2),
  // "ghost" (an unknown default state) and "hidden" (not selectable).
  ZAVP_ClientUnitFixture();
  // More of the type data: someClasses go into the unit types' file (their
  // names, one a line, into the parasite list's classes in someParasiteNames)
  // and someTypes (whole "UnitType" records) after the types above.
  struct Extras
  {
    std::string myClasses;
    std::string myParasiteNames;
    std::string myTypes;
    // Members added to the unit type's class (they may use myClasses).
    std::string myUnitTypeMembers;
    // Members added to the unit type's model record class.
    std::string myUnitRepMembers;
  };
  explicit ZAVP_ClientUnitFixture(const Extras& someExtras);
  ~ZAVP_ClientUnitFixture();
  bool IsReady() const { return myReadyFlag; }

  SYCO_UnitType* Type(const char* aName) const;
  // A unit of the local player (or anOwner) with the id, in the container;
  // a fortification id of 0 or more makes it a gun of that fortification.
  SYP_Unit* Make(int anId, const char* aTypeName, float anX, float aZ, int aSquadId = 0,
                 SYCO_PlayerInfo* anOwner = nullptr, int aTeam = LOCAL_TEAM, int aFortificationId = -1);
  // As Make, into another container (a whole player's units); a health
  // below 0 is the type's full health.
  SYP_Unit* MakeIn(SYP_UnitContainer& someUnits, int anId, const char* aTypeName, float anX, float aZ, int aSquadId,
                   SYCO_PlayerInfo* anOwner, int aTeam, int aFortificationId = -1, int aHealth = -1);
  SYCO_PlayerInfo* LocalInfo() const;
  SYCO_PlayerInfo* OtherInfo() const;

  // The unit's protected parts that only its parasites set.
  static void SetBlower(SYP_Unit& aUnit, SYP_Blower* aBlower);
  // A special-ability component the unit then owns, as its type's data
  // would give it.
  static void SetSpecialAbility(SYP_Unit& aUnit, ZAVP_SpecialAbility* anAbilities);
  // A bridge layer the unit then owns (a parasite updated with it).
  static void SetBridgeLayer(SYP_Unit& aUnit, SYP_BridgeLayer* aLayer);
  // The unit repairs others, as a repair parasite of its type would make it.
  static void SetRepairer(SYP_Unit& aUnit);
  // The path type and navigation mesh that a unit's mover would give it.
  static void SetPathType(SYP_Unit& aUnit, int aPathType, int aNavMeshIndex);
  static const ZAVP_AnimationTable* AnimationTable(const SYP_Unit& aUnit);

  ZavTempDir myDir;
  std::unique_ptr<sycotest::WorkingFolder> myFolder;
  ZAVO_GlobalUnitValues* myValues;
  SYCO_UnitTypeSet* myTypes;
  SYCO_MissionStats myStats;
  SYCO_MissionInfo myMission;
  SYCO_TestPlayer myPlayer;
  ZAVP_RecordingGame myGame;
  SYP_UnitRelation myUnitRelations;
  SYP_BuildingRelation myBuildingRelations;
  std::unique_ptr<SYP_UnitContainer> myUnits;
  std::unique_ptr<SYP_SquadContainer> mySquads;

private:
  void Start();
  bool Load();
  Extras myExtras;
  bool myReadyFlag;
};
