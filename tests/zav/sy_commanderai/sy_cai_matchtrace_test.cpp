// A bot playing a small domination match on the platoon arena: three
// neutral locations, three platoons of two tanks at the base, four enemy
// tanks that close in on the base, wobbling by a seeded sequence. Every
// tick runs the data update, the platoons and the brain in the root's
// order and leaves JSON lines of what each platoon holds, where orders
// send units, whom they attack and which behaviour modes they set. A
// single-player match holds the script's places; a scripted match hands
// eight platoons an attack, a break, a backup, fire support, anti-air
// cover, an air escort, healing and an area hold. Two runs with one seed give the same
// lines; the ctest entry
// cai_match_trace runs it twice and checks the lines written to
// ZAV_CAI_TRACE_OUT with tests/tools/check_cai_trace.py.
#include "sy_cai_militarybrain.h"

#include "ki_time.h"
#include "sy_cai_attackpositiondb.h"
#include "sy_cai_blackboard.h"
#include "sy_cai_platoon.h"
#include "sy_cai_platoon_state_aa_support.h"
#include "sy_cai_platoon_state_air_escort.h"
#include "sy_cai_platoon_state_area_backup.h"
#include "sy_cai_platoon_state_attack_area.h"
#include "sy_cai_platoon_state_break_area.h"
#include "sy_cai_platoon_state_capture_area.h"
#include "sy_cai_platoon_state_defend_area.h"
#include "sy_cai_platoon_state_fire_support.h"
#include "sy_cai_platoon_state_healing_support.h"
#include "sy_cai_platoon_state_hold_area_sp.h"
#include "sy_cai_platoon_state_hold_area_wrapper.h"
#include "sy_cai_platoon_state_idle.h"
#include "sy_cai_platoonarena.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"
#include "syco_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  const float ourArea[4] = {0, 0, 1536, 1536};
  constexpr int N = SY_CAI_FineGridView::CELLS;

  // The trace's name of a platoon's state.
  const char* StateName(const SY_CAI_Platoon_State* s)
  {
    if (dynamic_cast<const SY_CAI_Platoon_State_Capture_Area*>(s))
      return "capture_area";
    if (dynamic_cast<const SY_CAI_Platoon_State_Defend_Area*>(s))
      return "defend_area";
    if (dynamic_cast<const SY_CAI_Platoon_State_Break_Area*>(s))
      return "break_area";
    if (dynamic_cast<const SY_CAI_Platoon_State_Area_Backup*>(s))
      return "area_backup";
    if (dynamic_cast<const SY_CAI_Platoon_State_Healing_Support*>(s))
      return "healing_support";
    if (dynamic_cast<const SY_CAI_Platoon_State_Attack_Area*>(s))
      return "attack_area";
    if (dynamic_cast<const SY_CAI_Platoon_State_Air_Escort*>(s))
      return "air_escort";
    if (dynamic_cast<const SY_CAI_Platoon_State_Fire_Support*>(s))
      return "fire_support";
    if (dynamic_cast<const SY_CAI_Platoon_State_AA_Support*>(s))
      return "aa_support";
    if (dynamic_cast<const SY_CAI_Platoon_State_Hold_Area_Wrapper*>(s))
      return "hold_area_wrapper";
    if (dynamic_cast<const SY_CAI_Platoon_State_Hold_Area_SP*>(s))
      return "hold_area_sp";
    if (dynamic_cast<const SY_CAI_Platoon_State_Idle*>(s))
      return "idle";
    return s ? "other" : "none";
  }

  struct Match : SY_CAI_UnitFixture
  {
    // The domination match, or the single-player one: the script's hold
    // orders (a move area with a kill zone, kill zones alone, a broken line)
    // handed to the three platoons; both on an open attack-position grid.
    // With aScripted, the domination match where nine platoons are handed
    // one mission each of the kinds the brain does not choose by itself here:
    // an attack, a break, a backup, fire support, anti-air cover, an air
    // escort, healing, an area hold and an attack on a location (see
    // ScriptedMission).
    Match(uint32_t aSeed, bool aSinglePlayer, bool aScripted = false)
      : myArena(&myData), mySeed(aSeed), myStartSeed(aSeed), mySinglePlayer(aSinglePlayer), myScripted(aScripted),
        myPass(N * N, 1), myIds(N * N, 1), myBuildings(N * N, -1), myHeights(N * N, 0)
    {
      KI_Time::ourCurrentTime = 0;
      myWorld.myTime = 0;
      // Platoon ids come from the process's counter: each match starts it
      // anew, and the game's random numbers from the seed.
      SY_CAI_Platoon::SetNextPlatoonID(0);
      SYCO_Random::Seed(aSeed);
      myArena.myTraceQueries = false;
      for (int t = 0; t < 3; ++t)
        myTypes.GetType(t)->mySpeed = 6;
      // The tanks are vehicles (category 1), not infantry riding transports.
      myTypes.GetType(TYPE_TANK)->myCategory = 1;
      if (myScripted)
        AddScriptedTypes();
      for (int s : {7, 8, 9})
        myShared.AddSubject(s);
      myData.mySharedBlackboard = &myShared;
      myData.myGameWrapper = &myWrapper;
      myData.SetPlayableArea(ourArea[0], ourArea[1], ourArea[2], ourArea[3]);
      myData.SetWorldSize(1536, 1536);
      myData.myGameMode = SY_CAI_CommanderAI_Data::SY_CAI_Domination;
      myData.myAIRoleType = 0;
      myData.myAINumber = 1;
      myData.myNeutralVLBaseValue = 200;
      myData.myNeutralVLMaxBonus = 2;
      myData.myEnemyVLBaseValue = 300;
      myData.myEnemyVLMaxBonus = 1;
      myData.myVLBaseValue = 250;
      myData.myVLMaxBonus = 0.5f;
      myData.myEnemyGroupDistance = 60;
      myData.myEnemyGroupAttackWillingness = 1;
      myData.myAssumedEnemyRememberTime = 30;
      myData.myInfluenceUpdateStep = 10;
      SY_CAI_MilitaryBrain::Settings locSettings;
      locSettings.myTeam = 1;
      myBrain.reset(new SY_CAI_MilitaryBrain(&myOwn, &myWrapper));
      EXPECT_TRUE(myBrain->Init(nullptr, &myData, &myOwn, locSettings));
      for (bool& b : myData.myAllowedMissions)
        b = false;
      for (int k : {SY_CAI_CAPTURE_MISSIONS, SY_CAI_BREAK_MISSIONS, SY_CAI_DEFEND_MISSIONS,
                    SY_CAI_ENEMYGROUP_MISSIONS})
        myData.myAllowedMissions[k] = true;
      myBrain->myInitialPurchasePending = false;
      // One attack pattern per kind for every unit and target: one slot.
      for (int k = 0; k < 3; ++k)
      {
        SY_CAI_PlatoonAttackPattern* p = new SY_CAI_PlatoonAttackPattern;
        p->myKind = k;
        p->myUnitCategories.Add(SY_CAI_PlatoonAttackPattern::ALL_UNIT_CATEGORIES);
        p->myTargetCodes.Add(SY_CAI_PlatoonAttackPattern::ALL_TARGET_CODES);
        p->mySlots.Add({1, 1});
        const_cast<CAI_GrowingArray<SY_CAI_PlatoonAttackPattern*>&>(myData.GetAttackPatterns()).Add(p);
      }
      // The scripted platoons keep the missions they are handed.
      if (myScripted)
        for (bool& b : myData.myAllowedMissions)
          b = false;
      if (mySinglePlayer)
      {
        myData.myIsSinglePlayerGame = true;
        myData.myParameters.myAIScriptStance = 1;
        for (bool& b : myData.myAllowedMissions)
          b = false;
        myData.myAllowedMissions[SY_CAI_REQUEST_MISSIONS] = true;
        myData.myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS] = true;
      }
      // Open ground for the attack positions.
      {
        SY_CAI_FineGridView v;
        for (int k = 0; k < 4; ++k)
        {
          v.myPassability[k] = myPass.data();
          v.myTerrainIds[k] = myIds.data();
        }
        v.myBuildingMap = myBuildings.data();
        v.myHeights = myHeights.data();
        myDB = std::make_unique<SY_CAI_AttackPositionRelationDBInterface>(v, nullptr, &myGame);
        myDB->SetRandom(&Match::DrawForDB, this);
        myData.myAttackPositionDB = myDB.get();
      }

      const float locZones[3][2] = {{400, 1100}, {768, 768}, {1100, 400}};
      for (int i = 0; i < 3; ++i)
      {
        myZones.emplace_back(new SY_CAI_Zone());
        SY_CAI_Zone* z = myZones.back().get();
        z->myId = i + 1;
        z->myPosition = KC_Vector3f(locZones[i][0], 0, locZones[i][1]);
        z->myRadius = 40;
        z->myWeight = 1;
        z->myOrderImportance = 1;
        for (int k = 0; k < 2; ++k)
          z->AddMiniZone(KC_Vector3f(locZones[i][0] + 20.0f * k, 0, locZones[i][1]), (i + 1) * 10 + k, 20);
        myData.myNeutralVictoryLocations.Add(z);
      }
      if (myScripted)
      {
        // The enemy's location, for the break.
        myZones.emplace_back(new SY_CAI_Zone());
        SY_CAI_Zone* z = myZones.back().get();
        z->myId = 4;
        z->myPosition = KC_Vector3f(1150, 0, 1150);
        z->myRadius = 40;
        z->myWeight = 1;
        z->myOrderImportance = 1;
        for (int k = 0; k < 2; ++k)
        {
          z->AddMiniZone(KC_Vector3f(1150.0f + 20.0f * k, 0, 1150), 40 + k, 20);
          z->myMiniZones[k]->myOwnerTeam = 2;
        }
        myData.myEnemyVictoryLocations.Add(z);
        // The perimeter points the fortification and strength queries index.
        for (const std::unique_ptr<SY_CAI_Zone>& l : myZones)
          for (SY_CAI_MiniZone* m : l->myMiniZones)
            myData.myVictoryLocationMiniZones.Add(m);
        // A team mate's capture of locations 2 and 3 asks for backup, air
        // cover and healing.
        for (int v : {2, 3})
        {
          SY_CAI_BlackboardPost locPost(8);
          SY_CAI_InterAiMissionMessage& m = locPost.myInterAiMissionMessage;
          m.myAINumber = 2;
          m.myPlatoonID = 500 + v;
          m.myMissionID = 900 + v;
          m.myTeam = 1;
          m.myMissionType = SY_CAI_CAPTURE;
          m.myActiveFlag = true;
          m.myTargetType = SY_CAI_VICTORYLOCATION;
          m.myTargetKey = v;
          m.myTargetZ = -1;
          m.myNeedBackup = m.myNeedAirCover = m.myNeedHealing = true;
          m.myETA = 100;
          EXPECT_TRUE(myShared.AddPost(locPost));
        }
      }
      for (int p = 0; p < (myScripted ? 9 : 3); ++p)
      {
        // With the game wrapper, so that its missions get their states.
        SY_CAI_Platoon* q = new SY_CAI_Platoon(&myOwn, &myWrapper);
        q->myCommanderAiData = &myData;
        q->SetGame(&myArena);
        q->myFitnessMaxValue = 0.8f;
        q->myAttackFitnessDistanceNormalisationValue = 800;
        q->myDefendFitnessDistanceNormalisationValue = 800;
        myData.AddPlatoon(q);
        for (int k = 0; k < 2; ++k)
        {
          const int locId = 1 + p * 2 + k;
          SY_CAI_GameUnit* u = Add(locId, myScripted ? ScriptedUnitType(p, k) : (int)TYPE_TANK, 1, 1, locId);
          EXPECT_NE(u, nullptr);
          u->SetPosition(KC_Vector3f(150.0f + 30 * (p % 4), 0, 150.0f + 30 * k + 70 * (p / 4)));
          myOwnUnits.Add(u);
          myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
          EXPECT_TRUE(q->AddUnit(u));
        }
        q->ResetToIdle();
      }
      if (mySinglePlayer)
        for (int p = 0; p < 3; ++p)
          myData.GetPlatoons()[p]->SetMission(HoldMission(p));
      if (myScripted)
      {
        for (int p = 0; p < 9; ++p)
          myData.GetPlatoons()[p]->SetMission(ScriptedMission(p));
        // The attack ends when its location changes hands; the brain holds
        // it in progress as if it had assigned it, and releases it then.
        myBrain->myMissionsInProgress.Add(ScriptedMission(8));
      }
      for (int e = 0; e < 4; ++e)
      {
        SY_CAI_GameUnit* u = Add(100 + e, TYPE_TANK, 3, 2, 100 + e);
        EXPECT_NE(u, nullptr);
        u->SetPosition(KC_Vector3f(800.0f + 25 * e, 0, 800.0f));
        myEnemies.push_back(u);
      }
      // Two enemy helicopters for the anti-air cover.
      for (int e = 0; myScripted && e < 2; ++e)
      {
        SY_CAI_GameUnit* u = Add(110 + e, TYPE_COPTER, 3, 2, 110 + e);
        EXPECT_NE(u, nullptr);
        u->SetPosition(KC_Vector3f(700.0f + 40 * e, 0, 450.0f));
        myEnemies.push_back(u);
      }
    }

    enum
    {
      TYPE_FLAK = 3,    // a tank that also fires at aircraft
      TYPE_COPTER = 4,  // an aircraft with a gun against the ground
      TYPE_MEDIC = 5,   // a tank that heals (rating 20)
      TYPE_GUN = 6,     // a field gun firing from 100 to 400 by the straight line
    };
    static SY_CAI_Shooter Gun(int aTargettingType, float aMaxRange)
    {
      SY_CAI_Shooter s;
      s.myMaxRange = aMaxRange;
      s.myFiringRate = 0.5f;
      s.myBulletsPerMag = 4;
      s.myReloadTime = 2.0f;
      s.myFirstPiercing = 20;
      s.myFirstDamage = 20;
      s.myTargettingType = aTargettingType;
      return s;
    }
    void AddScriptedTypes()
    {
      SY_CAI_Type* locFlak = new SY_CAI_Type(*myTypes.GetType(TYPE_TANK));
      locFlak->myName = "flak";
      locFlak->myCanTargetFlags[0] = true;
      locFlak->AddShooter(Gun(0, 300));
      locFlak->UpdateBestShooters();
      myTypes.AddType(locFlak);
      SY_CAI_Type* locCopter = new SY_CAI_Type;
      locCopter->myName = "copter";
      locCopter->myAttackFlag = true;
      locCopter->myAnalysableFlag = true;
      locCopter->myCanTargetFlags[1] = true;
      locCopter->myTargettingTypeAsTarget = 0;
      locCopter->myPathType = SY_CAI_Type::SY_CAI_PATH_NONE;
      locCopter->myRadius = 5.0f;
      locCopter->myCategory = 3;
      locCopter->mySpeed = 6;
      locCopter->AddShooter(Gun(1, 150));
      myTypes.AddType(locCopter);
      SY_CAI_Type* locMedic = new SY_CAI_Type(*myTypes.GetType(TYPE_TANK));
      locMedic->myName = "medic";
      locMedic->myCanHealFlag = true;
      locMedic->myHealerRating = 20;
      myTypes.AddType(locMedic);
      SY_CAI_Type* locGun = new SY_CAI_Type(*myTypes.GetType(TYPE_TANK));
      locGun->myName = "gun";
      locGun->myDirectDistanceFlag = true;
      locGun->myShooters.RemoveAll();
      SY_CAI_Shooter s = Gun(1, 400);
      s.myMinRange = 100;
      locGun->AddShooter(s);
      locGun->UpdateBestShooters();
      myTypes.AddType(locGun);
    }
    // The anti-air platoon's units are flak, the escort flies helicopters,
    // the healing platoon has a medic.
    static int ScriptedUnitType(int aPlatoon, int aUnit)
    {
      if (aPlatoon == 4)
        return TYPE_FLAK;
      if (aPlatoon == 5)
        return TYPE_COPTER;
      if (aPlatoon == 3)
        return TYPE_GUN;
      if (aPlatoon == 6 && aUnit == 0)
        return TYPE_MEDIC;
      return TYPE_TANK;
    }
    // 0 a kill frenzy over the whole map (attack area), 1 a break of the
    // enemy's location 4, 2 a backup of location 2, 3 fire support on the
    // enemies' start, 4 anti-air cover of an area the helicopters cross, 5
    // an air escort to location 3, 6 healing at location 1, 7 holding an
    // area on the enemies' way, 8 an attack on the neutral location 2 (made
    // on the area round its centre).
    static SY_CAI_MissionDataSet ScriptedMission(int aPlatoon)
    {
      SY_CAI_MissionDataSet m;
      m.Clear();
      m.myMissionID = 200 + aPlatoon;
      m.myOrderWeight = 1;
      m.myStrategicMapOrderId = -1;
      m.myHelpPostValue = -1;
      m.myHelpPosition = {-1, -1};
      auto locArea = [&m](int aType, float anX, float aZ, float aRadius) {
        m.myMissionType = aType;
        m.myTargetType = SY_CAI_AREA;
        m.myTarget.myAreaPosition = {anX, aZ};
        m.myTarget.myAreaRadius = aRadius;
      };
      auto locLocation = [&m](int aType, int aLocation) {
        m.myMissionType = aType;
        m.myTargetType = SY_CAI_VICTORYLOCATION;
        m.myTarget.myVictoryLocationNumber = aLocation;
      };
      switch (aPlatoon)
      {
        case 0: locArea(SY_CAI_KILL_FRENZY, 768, 768, 10000); break;
        case 1: locLocation(SY_CAI_BREAK, 4); break;
        case 2: locLocation(SY_CAI_BACKUP, 2); break;
        case 3: locArea(SY_CAI_FIRE_SUPPORT, 850, 800, 100); break;
        case 4: locArea(SY_CAI_ANTI_AIR, 600, 400, 100); break;
        case 5: locLocation(SY_CAI_AIR_ESCORT, 3); break;
        case 6: locLocation(SY_CAI_HEALING, 1); break;
        case 7: locArea(SY_CAI_HOLD_AREA, 500, 600, 100); break;
        default: locLocation(SY_CAI_ATTACK, 2); break;
      }
      return m;
    }
    ~Match()
    {
      myData.ClearUnitLists();
      myData.myEnemyHistory.RemoveAll();
      myData.myNeutralVictoryLocations.RemoveAll();
      myData.myOwnVictoryLocations.RemoveAll();
      myData.myEnemyVictoryLocations.RemoveAll();
      myData.myVictoryLocationMiniZones.RemoveAll();
      myData.mySharedBlackboard = nullptr;
    }

    // The script's hold orders: 0 a move area with a kill zone, 1 two kill
    // zones, 2 a line with a break.
    static SY_CAI_MissionDataSet HoldMission(int aPlatoon)
    {
      SY_CAI_MissionDataSet m;
      m.Clear();
      m.myMissionID = 100 + aPlatoon;
      m.myTargetType = SY_CAI_SP_HOLDAREA;
      m.myOrderWeight = 1;
      m.myStrategicMapOrderId = -1;
      m.myMoveAreaZone = {-1, -1, -1};
      if (aPlatoon == 0)
      {
        m.myMissionType = SY_CAI_HOLD_SP_AREA;
        m.myMoveAreaZone = {600, 600, 60};
        const SY_CAI_MissionDataSet::Circle z = {700, 650, 50};
        m.SetKillZones(&z, 1);
      }
      else if (aPlatoon == 1)
      {
        m.myMissionType = SY_CAI_HOLD_SP_AREA;
        const SY_CAI_MissionDataSet::Circle z[2] = {{500, 300, 40}, {650, 300, 8}};
        m.SetKillZones(z, 2);
      }
      else
      {
        m.myMissionType = SY_CAI_HOLD_SP_LINE;
        const SY_CAI_MissionDataSet::Point p[5] = {{300, 500}, {300, 650}, {-1, -1}, {350, 700}, {450, 750}};
        for (int i = 0; i < 5; ++i)
          m.myMoveAreaStripes[i] = p[i];
        m.myNumberOfHoldAreaMoveAreaStripes = 5;
        m.myMoveAreaStripesWidth = 30;
        m.myUseSpreadOutPositions = true;
      }
      return m;
    }
    int PlatoonOf(int aUnitId) const
    {
      for (const SY_CAI_Platoon* p : myData.GetPlatoons())
        if (p->HasUnit(aUnitId))
          return p->GetPlatoonID();
      return -1;
    }
    // Each hold's place for the trace: its first point (the move area's or
    // the first kill zone's centre, the first strip's centre) and the reach
    // of its orders: the farthest edge of the place from that point, plus
    // the widest position search (250) and the tanks' reach (220) around a
    // target at the edge.
    std::string Holds() const
    {
      std::ostringstream locOut;
      for (int p = 0; p < 3; ++p)
      {
        const SY_CAI_MissionDataSet m = HoldMission(p);
        float x, z, locExtent = 0;
        if (m.myMissionType == SY_CAI_HOLD_SP_LINE)
        {
          x = 0.5f * (m.myMoveAreaStripes[0].myX + m.myMoveAreaStripes[1].myX);
          z = 0.5f * (m.myMoveAreaStripes[0].myZ + m.myMoveAreaStripes[1].myZ);
          for (int i = 0; i < m.myNumberOfHoldAreaMoveAreaStripes; ++i)
            if (m.myMoveAreaStripes[i].myX != -1)
              locExtent = std::max(locExtent, std::hypot(m.myMoveAreaStripes[i].myX - x,
                                                         m.myMoveAreaStripes[i].myZ - z) +
                                                0.5f * m.myMoveAreaStripesWidth);
        }
        else if (m.myMoveAreaZone.myRadius > 0)
        {
          x = m.myMoveAreaZone.myX;
          z = m.myMoveAreaZone.myZ;
          locExtent = m.myMoveAreaZone.myRadius;
        }
        else
        {
          x = m.myKillZones[0].myX;
          z = m.myKillZones[0].myZ;
        }
        for (int i = 0; i < m.myNrOfKillZones; ++i)
          locExtent = std::max(locExtent, std::hypot(m.myKillZones[i].myX - x, m.myKillZones[i].myZ - z) +
                                            m.myKillZones[i].myRadius);
        locOut << (p ? "," : "") << "{\"platoon\":" << myData.GetPlatoons()[p]->GetPlatoonID() << ",\"x\":"
               << Number(x) << ",\"z\":" << Number(z) << ",\"reach\":" << Number(locExtent + 250 + 220) << "}";
      }
      return locOut.str();
    }
    static float DrawForDB(void* aMatch) { return static_cast<Match*>(aMatch)->NextRandom(); }

    // A fixed sequence from the seed (the numbers of a 32-bit LCG).
    float NextRandom()
    {
      mySeed = mySeed * 1664525u + 1013904223u;
      return (float)(mySeed >> 8) / 16777216.0f;
    }

    static std::string Number(float aValue)
    {
      char b[32];
      std::snprintf(b, sizeof(b), "%.2f", aValue);
      return b;
    }

    // The sub-state of a platoon's state and the place its mission aims at:
    // the helped unit or position of a mission that has one, else a
    // location's centre or an area's position (none for other targets).
    std::string PlatoonDetail(const SY_CAI_Platoon* p) const
    {
      std::ostringstream o;
      if (const SY_CAI_Platoon_State* s = p->GetCurrentState())
        o << ",\"sub\":" << s->myCurrentSubState;
      const SY_CAI_MissionDataSet& m = p->myMission;
      if (p->myCurrentMissionID == -1)
        return o.str();
      const bool locHelps = (m.myMissionType == SY_CAI_AIR_ESCORT || m.myMissionType == SY_CAI_ANTI_AIR) &&
                            m.myTargetType == SY_CAI_VICTORYLOCATION;
      const SY_CAI_GameUnit* locHelped =
        locHelps && m.myHelpPostValue != -1 ? myData.FindUnit(m.myHelpPostValue) : nullptr;
      if (locHelped)
        o << ",\"at\":[" << Number(locHelped->GetPosition().x) << "," << Number(locHelped->GetPosition().z) << "]";
      else if (locHelps && m.myHelpPosition.myX >= 0)
        o << ",\"at\":[" << Number(m.myHelpPosition.myX) << "," << Number(m.myHelpPosition.myZ) << "]";
      else if (m.myTargetType == SY_CAI_VICTORYLOCATION)
      {
        if (const SY_CAI_Zone* z = myData.FindVictoryLocation(m.myTarget.myVictoryLocationNumber))
          o << ",\"at\":[" << Number(z->myPosition.x) << "," << Number(z->myPosition.z) << "]";
      }
      else if (m.myTargetType == SY_CAI_AREA)
        o << ",\"at\":[" << Number(m.myTarget.myAreaPosition.myX) << "," << Number(m.myTarget.myAreaPosition.myZ)
          << "]";
      return o.str();
    }
    void Tick(int aTick, std::ostream& anOut)
    {
      const float locNow = aTick * 0.5f;
      KI_Time::ourCurrentTime = locNow;
      myWorld.myTime = locNow;
      myArena.myTime = locNow;

      // What the bot sees: enemies within 400 of an own unit.
      myData.ClearUnitLists();
      myData.myEnemyHistory.RemoveAll();
      for (SY_CAI_GameUnit* u : myOwnUnits)
        myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
      for (SY_CAI_GameUnit* e : myEnemies)
      {
        bool locSeen = false;
        for (const SY_CAI_GameUnit* u : myOwnUnits)
        {
          const float dx = u->GetPosition().x - e->GetPosition().x;
          const float dz = u->GetPosition().z - e->GetPosition().z;
          locSeen = locSeen || dx * dx + dz * dz < 400 * 400;
        }
        e->SetVisible(locSeen);
        if (locSeen)
        {
          mySeen.insert(e->GetId());
          myData.RegisterUnit(e, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
        }
        else if (mySeen.count(e->GetId()) > 0)
          myData.myEnemyHistory.Add(e);
      }

      myData.Update();
      for (SY_CAI_Platoon* p : myData.GetPlatoons())
        p->Update();
      myBrain->Update();

      for (const SY_CAI_Platoon* p : myData.GetPlatoons())
        anOut << "{\"tick\":" << aTick << ",\"platoon\":" << p->GetPlatoonID()
              << ",\"mission\":" << p->myCurrentMissionID << ",\"type\":" << p->myMission.myMissionType
              << ",\"units\":" << p->GetUnits().Count() << ",\"state\":\"" << StateName(p->GetCurrentState())
              << "\"" << PlatoonDetail(p) << "}\n";
      for (const SY_CAI_PlatoonArena::GroupOrder& o : myArena.myGroupOrders)
        for (size_t i = 0; i < o.myUnitIds.size(); ++i)
          anOut << "{\"tick\":" << aTick << ",\"order\":" << o.myUnitIds[i]
                << ",\"x\":" << Number(o.myDestinations[i].x) << ",\"z\":" << Number(o.myDestinations[i].z)
                << ",\"by\":" << PlatoonOf(o.myUnitIds[i]) << "}\n";
      myArena.myGroupOrders.clear();
      // The attack orders the game was given: "AttackUnits <player> <unit>
      // [<targets>]" and "AttackUnit <player> <unit> [<targets>] ...".
      std::vector<std::string> locAttacks = myGame.CallsOf("AttackUnits ");
      for (const std::string& c : myGame.CallsOf("AttackUnit "))
        locAttacks.push_back(c);
      for (const std::string& c : locAttacks)
      {
        const size_t locOpen = c.find('[');
        const size_t locUnitAt = c.rfind(' ', locOpen - 2);
        if (locOpen == std::string::npos || locUnitAt == std::string::npos)
          continue;
        const int locUnit = std::atoi(c.c_str() + locUnitAt + 1);
        std::string locList = c.substr(locOpen + 1, c.find(']') - locOpen - 1);
        std::replace(locList.begin(), locList.end(), ',', ' ');
        std::istringstream locTargets(locList);
        for (int t; locTargets >> t;)
        {
          const SY_CAI_GameUnit* e = myData.FindUnit(t);
          const SY_CAI_GameUnit* u = myData.FindUnit(locUnit);
          // "can": the attacker has a weapon against the target's kind.
          anOut << "{\"tick\":" << aTick << ",\"attack\":" << locUnit << ",\"target\":" << t
                << ",\"air\":" << (e && e->GetTargettingType() == 0 ? 1 : 0)
                << ",\"can\":" << (e && u && u->GetType() && u->GetType()->CanTarget(e->GetTargettingType()) ? 1 : 0)
                << ",\"by\":" << PlatoonOf(locUnit) << "}\n";
        }
      }
      // Shots at the ground: "AttackPosition <player> <unit> <x> <y> <z> ...".
      for (const std::string& c : myGame.CallsOf("AttackPosition "))
      {
        std::istringstream locCall(c.substr(15));
        std::string locPlayer;
        int locUnit = -1;
        float x = 0, y = 0, z = 0;
        if (!(locCall >> locPlayer >> locUnit >> x >> y >> z))
          continue;
        anOut << "{\"tick\":" << aTick << ",\"fire\":" << locUnit << ",\"x\":" << Number(x) << ",\"z\":" << Number(z)
              << ",\"by\":" << PlatoonOf(locUnit) << "}\n";
      }
      // The behaviour modes: "SetUnitMode <player> <unit> <mode>".
      for (const std::string& c : myGame.CallsOf("SetUnitMode "))
      {
        int locUnit = -1, locMode = -1;
        const size_t locLast = c.rfind(' ');
        const size_t locBefore = c.rfind(' ', locLast - 1);
        if (locLast == std::string::npos || locBefore == std::string::npos)
          continue;
        locUnit = std::atoi(c.c_str() + locBefore + 1);
        locMode = std::atoi(c.c_str() + locLast + 1);
        anOut << "{\"tick\":" << aTick << ",\"mode\":" << locMode << ",\"unit\":" << locUnit
              << ",\"by\":" << PlatoonOf(locUnit) << "}\n";
      }
      myGame.ClearCalls();
      for (SY_CAI_GameUnit* u : myOwnUnits)
      {
        if (u->GetCurrentOrder() != SY_CAI_GameUnit::ORDER_MOVING)
          continue;
        const KC_Vector3f& t = u->GetMoveTarget();
        const auto locLast = myMoveTargets.find(u->GetId());
        if (locLast != myMoveTargets.end() && locLast->second.x == t.x && locLast->second.z == t.z)
          continue;
        myMoveTargets[u->GetId()] = t;
        anOut << "{\"tick\":" << aTick << ",\"order\":" << u->GetId() << ",\"x\":" << Number(t.x)
              << ",\"z\":" << Number(t.z) << ",\"by\":" << PlatoonOf(u->GetId()) << "}\n";
      }

      // The world moves on: own units drive, enemies wander inside the area,
      // a location an own unit reaches turns own.
      myArena.Step(0.5f, myOwnUnits);
      // In the scripted match a unit that has arrived stands idle again,
      // as the game reports it.
      for (SY_CAI_GameUnit* u : myOwnUnits)
        if (myScripted && u->GetCurrentOrder() == SY_CAI_GameUnit::ORDER_MOVING &&
            u->GetPosition().x == u->GetMoveTarget().x && u->GetPosition().z == u->GetMoveTarget().z)
          u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
      for (SY_CAI_GameUnit* e : myEnemies)
      {
        // Toward the bot's base, with a seeded wobble.
        const KC_Vector3f& p = e->GetPosition();
        const float dx = 250 - p.x;
        const float dz = 250 - p.z;
        const float d = std::max(std::sqrt(dx * dx + dz * dz), 1.0f);
        float x = p.x + dx / d + (NextRandom() - 0.5f) * 4;
        float z = p.z + dz / d + (NextRandom() - 0.5f) * 4;
        x = std::min(std::max(x, ourArea[0] + 1), ourArea[2] - 1);
        z = std::min(std::max(z, ourArea[1] + 1), ourArea[3] - 1);
        e->SetPosition(KC_Vector3f(x, 0, z));
      }
      for (int i = 0; i < myData.myNeutralVictoryLocations.Count(); ++i)
      {
        SY_CAI_Zone* z = myData.myNeutralVictoryLocations[i];
        bool locReached = false;
        for (const SY_CAI_GameUnit* u : myOwnUnits)
        {
          const float dx = u->GetPosition().x - z->myPosition.x;
          const float dz = u->GetPosition().z - z->myPosition.z;
          locReached = locReached || dx * dx + dz * dz < z->myRadius * z->myRadius;
        }
        if (!locReached)
          continue;
        for (SY_CAI_MiniZone* m : z->myMiniZones)
          m->myOwnerTeam = 1;
        myData.myNeutralVictoryLocations.RemoveCyclicAtIndex(i);
        myData.myOwnVictoryLocations.Add(z);
        anOut << "{\"tick\":" << aTick << ",\"captured\":" << z->myId << "}\n";
        --i;
      }
    }

    std::string Run(int aTicks)
    {
      std::ostringstream locOut;
      locOut << "{\"match\":\"" << (mySinglePlayer ? "single player" : myScripted ? "scripted missions" : "small domination")
             << "\",\"seed\":" << myStartSeed << ",\"ticks\":" << aTicks
             << ",\"platoons\":" << myData.GetPlatoons().Count() << ",\"area\":[" << ourArea[0] << "," << ourArea[1]
             << "," << ourArea[2] << "," << ourArea[3] << "]";
      if (mySinglePlayer)
        locOut << ",\"holds\":[" << Holds() << "]";
      locOut << "}\n";
      for (int t = 0; t < aTicks; ++t)
        Tick(t, locOut);
      return locOut.str();
    }

    SY_CAI_PlatoonArena myArena;
    SY_CAI_Blackboard myOwn;
    SY_CAI_Blackboard myShared;
    std::unique_ptr<SY_CAI_MilitaryBrain> myBrain;
    std::vector<std::unique_ptr<SY_CAI_Zone>> myZones;
    CAI_GrowingArray<SY_CAI_GameUnit*> myOwnUnits{8, 8};
    std::vector<SY_CAI_GameUnit*> myEnemies;
    std::map<int, KC_Vector3f> myMoveTargets;
    // The enemies the bot has seen at least once.
    std::set<int> mySeen;
    uint32_t mySeed;
    uint32_t myStartSeed;
    bool mySinglePlayer;
    bool myScripted;
    std::vector<uint8_t> myPass;
    std::vector<uint16_t> myIds;
    std::vector<int32_t> myBuildings;
    std::vector<uint16_t> myHeights;
    std::unique_ptr<SY_CAI_AttackPositionRelationDBInterface> myDB;
  };

  std::string RunMatch(uint32_t aSeed, int aTicks, bool aSinglePlayer = false, bool aScripted = false)
  {
    Match m(aSeed, aSinglePlayer, aScripted);
    return m.Run(aTicks);
  }

  // The (mission type, state) pairs of the platoons that held a mission for
  // more than one tick, from the second tick on.
  std::set<std::pair<int, std::string>> HeldStates(const std::string& aTrace)
  {
    std::set<std::pair<int, std::string>> locOut;
    std::map<int, int> locLast;
    std::istringstream in(aTrace);
    std::string line;
    while (std::getline(in, line))
    {
      int tick = 0, platoon = 0, mission = 0, type = 0, units = 0;
      char state[40] = {0};
      if (std::sscanf(line.c_str(),
                      "{\"tick\":%d,\"platoon\":%d,\"mission\":%d,\"type\":%d,\"units\":%d,\"state\":\"%39[a-z_]",
                      &tick, &platoon, &mission, &type, &units, state) != 6)
        continue;
      const auto locPrevious = locLast.find(platoon);
      if (mission != -1 && locPrevious != locLast.end() && locPrevious->second == mission)
        locOut.insert({type, state});
      locLast[platoon] = mission;
    }
    return locOut;
  }
}

TEST(SY_CAI_MatchTrace, TwoThousandTicksOfEachMatchHoldTheirStatesAndRepeat)
{
  struct Case
  {
    bool mySinglePlayer;
    bool myScripted;
    const char* myName;
    std::vector<std::pair<int, std::string>> myStates;
  } locCases[] = {
    {false, false, "domination", {{SY_CAI_CAPTURE, "capture_area"}, {SY_CAI_DEFEND, "defend_area"}}},
    {true, false, "single-player", {{SY_CAI_HOLD_SP_AREA, "hold_area_sp"}, {SY_CAI_HOLD_SP_LINE, "hold_area_sp"}}},
    {false, true, "scripted",
     {{SY_CAI_KILL_FRENZY, "attack_area"},
      {SY_CAI_BREAK, "break_area"},
      {SY_CAI_BACKUP, "area_backup"},
      {SY_CAI_FIRE_SUPPORT, "fire_support"},
      {SY_CAI_ANTI_AIR, "aa_support"},
      {SY_CAI_AIR_ESCORT, "air_escort"},
      {SY_CAI_HEALING, "healing_support"},
      {SY_CAI_HOLD_AREA, "hold_area_wrapper"},
      {SY_CAI_ATTACK, "attack_area"}}},
  };
  for (const Case& c : locCases)
    for (uint32_t locSeed : {7u, 8u})
    {
      SCOPED_TRACE(std::string(c.myName) + " " + std::to_string(locSeed));
      const std::string a = RunMatch(locSeed, 2000, c.mySinglePlayer, c.myScripted);
      const std::string b = RunMatch(locSeed, 2000, c.mySinglePlayer, c.myScripted);
      EXPECT_TRUE(a == b) << a.size() << " and " << b.size() << " characters";
      const std::set<std::pair<int, std::string>> locHeld = HeldStates(a);
      for (const auto& s : c.myStates)
        EXPECT_EQ(locHeld.count(s), 1u) << s.first << " " << s.second;
      if (const char* locDir = std::getenv("ZAV_CAI_TRACE_DIR"))
      {
        const std::string locPath = std::string(locDir) + "/" + c.myName + "-" + std::to_string(locSeed) + ".jsonl";
        std::ofstream locFile(locPath, std::ios::binary);
        locFile << a;
        EXPECT_TRUE(locFile.good()) << locPath;
      }
    }
}

TEST(SY_CAI_MatchTrace, SixHundredTicksHoldEachMissionOnceAndRepeat)
{
  const std::string a = RunMatch(7, 600);
  const std::string b = RunMatch(7, 600);
  // Compared whole; a difference is not printed (the lines are many).
  EXPECT_TRUE(a == b) << a.size() << " and " << b.size() << " characters";

  // Per tick: each platoon once, no mission id held by two platoons.
  std::istringstream in(a);
  std::string line;
  std::getline(in, line);
  EXPECT_NE(line.find("\"platoons\":3"), std::string::npos);
  std::map<int, std::set<int>> locHeld;
  std::map<int, int> locPlatoonLines;
  int locHolding = 0;
  while (std::getline(in, line))
  {
    int tick = 0, platoon = 0, mission = 0;
    if (std::sscanf(line.c_str(), "{\"tick\":%d,\"platoon\":%d,\"mission\":%d", &tick, &platoon, &mission) != 3)
      continue;
    ++locPlatoonLines[tick];
    if (mission == -1)
      continue;
    ++locHolding;
    EXPECT_TRUE(locHeld[tick].insert(mission).second) << line;
  }
  EXPECT_EQ(locPlatoonLines.size(), 600u);
  for (const auto& t : locPlatoonLines)
    EXPECT_EQ(t.second, 3) << "tick " << t.first;
  // The platoons took missions at all.
  EXPECT_GT(locHolding, 0);

  if (const char* locPath = std::getenv("ZAV_CAI_TRACE_OUT"))
  {
    std::ofstream locFile(locPath, std::ios::binary);
    locFile << a;
    EXPECT_TRUE(locFile.good()) << locPath;
  }
}

