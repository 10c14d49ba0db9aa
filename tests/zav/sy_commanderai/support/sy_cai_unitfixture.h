// A bot's unit table on a recording game: three players (the bot in slot 1
// and an ally in slot 2 on team 1, an enemy in slot 3 on team 2), a clock,
// ground and path answers the test sets, and a small set of AI types.
#pragma once

#include "sy_cai_baseunit.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameobjectcontainer.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_recordinggame.h"
#include "sy_cai_type.h"
#include "sy_cai_unitrelation.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_testplayer.h"
#include "zavo_teams.h"

#include <memory>

class SY_CAI_TestWorld : public SY_CAI_World
{
public:
  float GetTime() const override { return myTime; }
  float GetGroundHeight(float, float) const override { return myGround; }
  bool FindPath(const KC_Vector3f&, const KC_Vector3f& aTo, int aPathClass, float& aLength,
                KC_Vector3f& aLastPoint) const override
  {
    myPathClasses.push_back(aPathClass);
    if (!myHasPath)
      return false;
    aLength = myPathLength;
    aLastPoint = aTo;
    return true;
  }
  int GetTerrainId(const KC_Vector3f&, int) const override { return myTerrainId; }
  float GetRandom() override { return myRandom; }

  float myTime = 0;
  float myGround = 7;
  bool myHasPath = true;
  float myPathLength = 0;
  int myTerrainId = 0;
  float myRandom = 0.99f;
  mutable std::vector<int> myPathClasses;
};

struct SY_CAI_UnitFixture
{
  enum
  {
    TYPE_RIFLES = 0,  // infantry: path type 1, attacks ground and infantry
    TYPE_TANK = 1,    // path type 0, offensive ability 77 (kind 2), defensive 78
    TYPE_TRUCK = 2,   // carries 3, cannot attack
  };

  SY_CAI_UnitFixture();
  ~SY_CAI_UnitFixture();

  // Adds a unit to the table; null when the table refused it.
  SY_CAI_GameUnit* Add(int anId, int aType, int aSlot, int aTeam, int aSquad = 0, bool aReplacementFlag = false,
                       int aHealth = 100);
  SY_CAI_BaseUnit::CreationData Data(int anId, int aType, int aSlot, int aTeam, int aSquad, int aHealth);

  SYCO_MissionStats myStats;
  SYCO_MissionInfo myMission;
  // Factions 1 and 2 are the two teams, as in a match.
  ZAVO_Teams myTeams;
  SYCO_TestPlayer myBot;
  SYCO_TestPlayer myAlly;
  SYCO_TestPlayer myEnemy;
  SY_CAI_RecordingGame myGame;
  SY_CAI_TestWorld myWorld;
  SY_CAI_BaseTypeContainer myTypes;
  SY_CAI_UnitRelation myRelations;
  SY_CAI_BuildingRelation myBuildingRelations;
  SY_CAI_CommanderAI_Data myData;
  SY_CAI_GameWrapper myWrapper;
  std::unique_ptr<SY_CAI_GameObjectContainer> myTable;
};
