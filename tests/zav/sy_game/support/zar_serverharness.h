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
// wood), "swimmer" (water) and "flyer" (air), "scripted" (vehicles, speed 10,
// moved by the class "Driver" of the script module "zavgtestmovers"), and
// the states "UnitNormal"
// and "InfantryNormal"; for the match objects "mine" (a blower of damage 40
// and radius 12), "sweeper" (a blower trigger of radius 10), "medic" (15
// health every 2 s), "timebomb" (self-destruct after 3 s, landable,
// non-shooter, stealth with a 4 s fall-off), "spotter" (a smoke-detecting
// seer of range 100) and "smoker" (death: a blast of 5 in 8, a smoke
// cloud of radius 6 for 30 s after a 2 s delay, a crate); the transports
// "truck" (a mover, capacity 4, container type 2) and "doorvan" (the same
// with a slot file of only two doors), the infantry "trooper" (boards them)
// and "sergeant" (likewise, with a squad of three troopers); the crewed
// positions "gunpost" (eight seats, two "gunner", one "loader", five
// "spare"; container type 1) and "mobilegun" (the same, moveable, with a
// mover), and their crews "crewman" (prefers "gunner") and "loaderman"
// (prefers "loader"); "smokelayer" (a cloud ability: 5 s before first use,
// 20 s recharge, three clouds of radius 5 for 15 s laid 10 ahead 2 s apart,
// and a healing ability of 12 for infantry, 8 s recharge); "mechanic"
// (repairs 10 a second within 10 of allied vehicles, tanks and copters,
// picking them by itself). On request it builds and loads navigation meshes
// of the flat ground.

#pragma once

#include "syco_cloudtype.h"
#include "syco_missioninfo.h"
#include "zar_cloud.h"
#include "zar_supportmarkers.h"
#include "zar_game.h"
#include "zar_recordingplayer.h"
#include "zar_unitcontainer.h"
#include "zav_testutil.h"
#include "zavai_trianglenavmeshbuilder.h"
#include "zavo_state.h"
#include "zavo_teams.h"
#include "zek.h"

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
  // Forgets what every player heard (events and their values) and the shared
  // log: long runs clear them each tick.
  void ClearRecords();
  // Builds the navigation meshes of path types 0, 1 and 2 of the flat
  // ground, each blocked by its own boxes, and loads them for the match;
  // false when they cannot be made. They go with the harness.
  // With aNumPathTypes of 4 or 5 the helicopters' and steering vehicles'
  // meshes are made too, open.
  bool BuildNavigation(const std::vector<ZAVAI_ObstacleBox> someBoxes[3], int aNumPathTypes = 3);
  // The same with nothing in the way: movers plan their ways over open
  // ground.
  bool BuildOpenNavigation();
  // A unit state "Held" of the given Velm member lines, kept while the
  // harness lives (units entering it must leave it, or go, first); null
  // when the record does not compile.
  ZAVO_State* MakeState(const std::string& someMembers);

  ZavTempDir myDir;
  std::vector<std::unique_ptr<Zek>> myStateDocuments;
  std::vector<std::unique_ptr<ZAVO_State>> myStates;
  SYCO_MissionStats myStats;
  SYCO_MissionInfo myMission;
  ZAVO_Teams myTeams;
  ZAR_RecordingPlayer::SharedLog myLog;
  std::unique_ptr<ZAR_RecordingPlayer> myInterfaces[16];
  std::unique_ptr<ZAR_Game> myGame;
  std::unique_ptr<ZAR_UnitContainer> myUnits;
  // The clouds of the unit types' records (their own quadtree over the
  // ground) and the support-marker service; both go before the units.
  std::unique_ptr<SYCO_CloudTypeSet> myCloudTypes;
  std::unique_ptr<ZAR_SupportMarkers> myMarkers;
  std::unique_ptr<ZAR_CloudContainer> myClouds;

private:
  bool Load();

  bool myReadyFlag;
  sycotest::WorkingFolder* myFolder;
  ZAVO_GlobalUnitValues* myValues;
  SYCO_UnitTypeSet* myTypes;
};
