// A headless match for the server tests: 16 recording players (slots 0..7
// on the first side, 8..15 on the second, all entered, with statistics), a
// flat ground of 513 x 513 samples 3 units apart, the fixture unit types
// "tank" (a mover, radius 2, health 100, experience limits 10, 20, 40),
// "crate" (no mover, radius 1), "wreck" (only disabled when killed),
// "bunker" (immune to damage), the infantry "rifleman", "leader" (its squad
// record names two riflemen) and "captain" (a rifleman and a type that does
// not exist; both squads' specialist is "leader"), "ghost" (an unknown
// default state), "carrier" (a mover, a transport container, a seer, armour,
// carried as kind 2, a point capturer; only disabled when killed), "twin"
// (two movers, which no unit can have), the infantry "gunner" (a shooter
// group whose two primaries target infantry and heavy armour, neither on
// the move), "raider" (a mover and a shooter group that targets ground
// units and fires on the move), the infantry "dweller" (a mover and a
// building-resident component), "squatter" (two resident components, which
// no unit can have), the ground types with only mover records "heavy"
// (a tank mover: speed 8, turn acceleration 2, turn speed 1, acceleration
// 4, deceleration 6), "amphtank" (an amphibious tank mover, the same at
// speed 6), "walker", "hover", "amphibian" (a vehicle and a hover
// mover), and the script movers "driver" (land), "woodsman" (land and
// wood), "swimmer" (water) and "flyer" (air), and the states "UnitNormal"
// and "InfantryNormal". On request it builds and loads navigation meshes
// of the flat ground.

#pragma once

#include "syco_missioninfo.h"
#include "zar_game.h"
#include "zar_recordingplayer.h"
#include "zar_unitcontainer.h"
#include "zav_testutil.h"
#include "zavai_trianglenavmeshbuilder.h"
#include "zavo_teams.h"

#include <memory>
#include <vector>

class SYCO_UnitTypeSet;
class ZAVO_GlobalUnitValues;
namespace sycotest
{
  class WorkingFolder;
}

// A damage model document in aFolder that lets a hit through whole once
// penetration and armour (at least 1 each) reach a ratio above 0.5, with no
// random make-up, and halves damage in forest; empty when it cannot be made.
std::string ZarDamageModelDocument(const std::string& aFolder);

class ZAR_ServerHarness
{
public:
  static constexpr float GROUND_SIZE = 1536.0f;

  explicit ZAR_ServerHarness(int aNumPlayers = 16, bool aSinglePlayerFlag = false);
  ~ZAR_ServerHarness();
  ZAR_ServerHarness(const ZAR_ServerHarness&) = delete;
  ZAR_ServerHarness& operator=(const ZAR_ServerHarness&) = delete;

  // False when the fixture data did not load.
  bool IsReady() const { return myReadyFlag; }
  const SYCO_UnitType* Type(const char* aName) const;
  ZAR_Unit::Creation Creation(const char* aType, int anOwnerSlot, float anX, float aZ) const;
  ZAR_PlayerContainer& Players() { return myGame->GetPlayers(); }
  ZAR_RecordingPlayer& At(int aSlot) { return *myInterfaces[aSlot]; }
  std::vector<int> Receivers(const std::string& anEvent) const;
  // Builds the navigation meshes of path types 0, 1 and 2 of the flat
  // ground, each blocked by its own boxes, and loads them for the match;
  // false when they cannot be made. They go with the harness.
  bool BuildNavigation(const std::vector<ZAVAI_ObstacleBox> someBoxes[3]);
  // The same with nothing in the way: movers plan their ways over open
  // ground.
  bool BuildOpenNavigation();

  ZavTempDir myDir;
  SYCO_MissionStats myStats;
  SYCO_MissionInfo myMission;
  ZAVO_Teams myTeams;
  ZAR_RecordingPlayer::SharedLog myLog;
  std::unique_ptr<ZAR_RecordingPlayer> myInterfaces[16];
  std::unique_ptr<ZAR_Game> myGame;
  std::unique_ptr<ZAR_UnitContainer> myUnits;

private:
  bool Load();

  bool myReadyFlag;
  sycotest::WorkingFolder* myFolder;
  ZAVO_GlobalUnitValues* myValues;
  SYCO_UnitTypeSet* myTypes;
};
