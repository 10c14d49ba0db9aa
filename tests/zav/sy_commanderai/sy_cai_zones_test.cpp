// Zones, objectives and the data record's zone and enemy queries, and the
// save-game form of zones, objectives and brain parameters: written through
// the persistence stream, listed by an independent reader, read back in a
// fresh process, and refused when damaged.
#include "sy_cai_commanderai_data.h"
#include "sy_cai_platoon.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_gameobjectcontainer.h"
#include "sy_cai_zone.h"

#include "kf_file.h"
#include "sy_cai_unitfixture.h"
#include "syco_persistencemanager.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  // Makes a zone on the ground plane, at height 0. The caller owns it, and the tests put the bare
  // pointer into the data's lists, so the zone has to live through the queries.
  std::unique_ptr<SY_CAI_Zone> Zone(int anId, float anX, float aZ, float aRadius = 30)
  {
    std::unique_ptr<SY_CAI_Zone> z(new SY_CAI_Zone);
    z->myId = anId;
    z->myPosition = KC_Vector3f(anX, 0, aZ);
    z->myRadius = aRadius;
    return z;
  }

  // The reader script lies beside this source file, so its path is built from the directory part
  // of the source path.
  std::string Here()
  {
    const std::string locHere = ZAV_SOURCE_FILE;
    return locHere.substr(0, locHere.find_last_of('/'));
  }

  // The arguments go through a shell as they are, so callers quote their paths themselves. Error
  // output is joined to the normal output, and a failing script thus explains itself in the
  // returned text.
  std::string Reader(const std::string& someArguments, int* aStatus = nullptr)
  {
    return ZavRunCommand("/usr/bin/python3 '" + Here() + "/save_reader.py' " + someArguments + " 2>&1", aStatus);
  }

  std::string Self()
  {
    char locPath[4096];
    const ssize_t n = readlink("/proc/self/exe", locPath, sizeof(locPath) - 1);
    // readlink writes no terminating zero, so the string is built from the returned length. On
    // failure the result is an empty string.
    return n > 0 ? std::string(locPath, static_cast<size_t>(n)) : std::string();
  }

  // The objects of the save test, keys 41 (parameters), 42 (zone), 43
  // (objective), 44 (a data record with its own parameters).
  struct SavedScene
  {
    SY_CAI_MilitaryBrain_Parameters* myParameters;
    SY_CAI_Zone* myZone;
    SY_CAI_Objective* myObjective;
    SY_CAI_CommanderAI_Data* myData;

    // Neither saving nor loading is handed these objects: the persistence manager knows them by
    // the key given here. A scene must therefore be alive when Save runs, and must be made while a
    // load is under way to be filled from it.
    SavedScene()
      : myParameters(new SY_CAI_MilitaryBrain_Parameters(41)),
        myZone(new SY_CAI_Zone(42)),
        myObjective(new SY_CAI_Objective(43)),
        myData(new SY_CAI_CommanderAI_Data(44))
    {
    }
    ~SavedScene()
    {
      delete myParameters;
      delete myZone;
      delete myObjective;
      delete myData;
    }

    // Sets values that can be told apart after the round trip. Some members, such as the hold area
    // time, are left alone so that defaults are seen to pass through the file too.
    void Fill()
    {
      myParameters->myAIScriptStance = 1;
      myParameters->myLeadSkillSuckageFactor = 250;
      myParameters->myAICanBuy = false;
      myParameters->myAllowedTAZones.Add(SY_CAI_Simple_Zone(10, 20, 30));
      myParameters->myAllowedArtilleryZones.Add(SY_CAI_Simple_Zone(1, 2, 3));
      myParameters->myAllowedArtilleryZones.Add(SY_CAI_Simple_Zone(4, 5, 6));
      myZone->myPosition = KC_Vector3f(700, 12, 800);
      myZone->myId = 9;
      myZone->myRadius = 45;
      myZone->myTeam = 2;
      myZone->myWeight = 1.5f;
      myZone->myIsObjectiveFlag = true;
      myZone->myObjectiveName = 1234;
      myZone->myIsCapturable = true;
      myZone->myAPsPerSecond = 0.25f;
      myZone->myOrderImportance = 3;
      myZone->myIsHiddenFlag = true;
      myObjective->myObjectiveType = 5;
      myObjective->myObjectiveName = 77;
      myObjective->myWeight = 2;
      myObjective->myImportance = 4;
      myObjective->myTarget = 9;
      myObjective->myOrderImportance = 6;
      // A plain area, one with a negative and a fractional coordinate, and one with a very large
      // radius. The array ends with this method, so the objective has to keep its own copy for the
      // save.
      const SY_CAI_Simple_Zone locAreas[3] = {{100, 200, 50}, {-5.5f, 6.25f, 7}, {0, 0, 1e6f}};
      myObjective->SetAreas(locAreas, 3);
      // Differs from the stance 1 given to the separate parameters, so a mix-up of keys 41 and 44
      // would show.
      myData->myParameters.myAIScriptStance = 0;
      SY_CAI_Platoon* p = new SY_CAI_Platoon(myData);
      // The platoon is filled with ids and no unit objects. The unit id, squad id and creation
      // time of a unit share one index across these lists: 301, 12 and 4.5 belong together.
      p->myUnitIDs.Add(301);
      p->myUnitsSquadIds.Add(12);
      p->myUnitsCreationTimestamp.Add(4.5f);
      p->myUnitsToCommandIds.Add(301);
      // Unit 302 carries unit 301 of squad 12. The relation gives one record for the transporter
      // and another for the carried unit in the file.
      SY_CAI_TransportRelation r;
      r.myTransporterId = 302;
      r.myTransportPosition = KC_Vector3f(10, 20, 30);
      r.myTransportedSquadId = 12;
      r.myTransportedUnitIds.Add(301);
      p->myTransportRelations.Add(r);
      myData->AddPlatoon(p);
    }
  };

  // Checks a reloaded scene against what Fill wrote; false at the first
  // difference.
  bool SameAsFilled(const SavedScene& s)
  {
    const SY_CAI_MilitaryBrain_Parameters& p = *s.myParameters;
    const SY_CAI_Zone& z = *s.myZone;
    const SY_CAI_Objective& o = *s.myObjective;
    EXPECT_EQ(p.myAIScriptStance, 1);
    EXPECT_EQ(p.myLeadSkillSuckageFactor, 250.0f);
    EXPECT_FALSE(p.myAICanBuy);
    // Fill never sets this member, so 180 is its default.
    EXPECT_EQ(p.myHoldAreaTimeInSeconds, 180);
    EXPECT_EQ(p.myAllowedTAZones.Count(), 1);
    EXPECT_EQ(p.myAllowedArtilleryZones.Count(), 2);
    // A failed EXPECT does not stop the function, so the count is tested again before an element
    // is read.
    if (p.myAllowedArtilleryZones.Count() == 2)
    {
      // A simple zone takes x, z and radius in that order, so the second one, (4, 5, 6), has z 5.
      EXPECT_EQ(p.myAllowedArtilleryZones[1].myZ, 5.0f);
    }
    EXPECT_EQ(z.myPosition.x, 700.0f);
    EXPECT_EQ(z.myPosition.y, 12.0f);
    EXPECT_EQ(z.myPosition.z, 800.0f);
    EXPECT_EQ(z.myId, 9);
    EXPECT_EQ(z.myRadius, 45.0f);
    EXPECT_EQ(z.myTeam, 2);
    EXPECT_EQ(z.myWeight, 1.5f);
    EXPECT_TRUE(z.myIsObjectiveFlag && z.myIsCapturable && z.myIsHiddenFlag);
    EXPECT_EQ(z.myObjectiveName, 1234);
    EXPECT_EQ(z.myAPsPerSecond, 0.25f);
    EXPECT_EQ(z.myOrderImportance, 3.0f);
    EXPECT_EQ(o.myObjectiveType, 5);
    EXPECT_EQ(o.myObjectiveName, 77);
    EXPECT_EQ(o.myTarget, 9);
    EXPECT_EQ(o.myOrderImportance, 6.0f);
    const SY_CAI_CommanderAI_Data& d = *s.myData;
    EXPECT_EQ(d.myParameters.myAIScriptStance, 0);
    // The saved platoon comes back as flat lists in the data record, one each for transport
    // relations, carried units, platoon units and units to command. Fill wrote one of each.
    EXPECT_EQ(d.myRestoredTransportRelations.Count(), 1);
    if (d.myRestoredTransportRelations.Count() == 1)
    {
      EXPECT_EQ(d.myRestoredTransportRelations[0].myRelation.myTransportPosition.z, 30.0f);
    }
    EXPECT_EQ(d.myRestoredTransportedUnits.Count(), 1);
    EXPECT_EQ(d.myRestoredPlatoonUnits.Count(), 1);
    if (d.myRestoredPlatoonUnits.Count() == 1)
    {
      EXPECT_EQ(d.myRestoredPlatoonUnits[0].myUnitId, 301);
      EXPECT_EQ(d.myRestoredPlatoonUnits[0].myCreationTimestamp, 4.5f);
    }
    EXPECT_EQ(d.myRestoredUnitsToCommand.Count(), 1);
    EXPECT_EQ(o.GetNrOfAreas(), 3);
    if (o.GetNrOfAreas() == 3)
    {
      EXPECT_EQ(o.GetArea(1).myX, -5.5f);
      EXPECT_EQ(o.GetArea(1).myZ, 6.25f);
      EXPECT_EQ(o.GetArea(2).myRadius, 1e6f);
    }
    // HasFailure covers the whole running test, so an expectation that failed before this call
    // also gives false.
    return !::testing::Test::HasFailure();
  }

  // The order matters: the stream is opened, the objects are made while the load is under way, and
  // the load is then finished. If opening or starting fails, anOut keeps what it had; if finishing
  // fails, it already holds the new scene.
  bool LoadScene(const char* aPath, std::unique_ptr<SavedScene>& anOut)
  {
    KF_File locFile;
    if (!locFile.Open(aPath, KF_File::OPEN_READ))
      return false;
    if (!SYCO_PersistenceManager::StartLoad(aPath, locFile))
      return false;
    anOut.reset(new SavedScene);
    return SYCO_PersistenceManager::FinishLoad();
  }

  bool Save(const std::string& aPath)
  {
    KF_File locFile;
    if (!locFile.Open(aPath.c_str(), KF_File::OPEN_WRITE))
      return false;
    const bool r = SYCO_PersistenceManager::Save(aPath.c_str(), locFile);
    // Close stands first so that the file is closed even when saving failed. A failing close makes
    // the whole save count as failed.
    return locFile.Close() && r;
  }

  // Runs the loading side in a fresh process of this program.
  int LoadInFreshProcess(const std::string& aPath, const char* aMode, std::string* anOutput = nullptr)
  {
    // The path and the mode travel in environment variables, because the loading side is itself a
    // test and takes no arguments. It is disabled so that a normal run passes it by, which is why
    // the extra flag goes with the filter. The returned status is 0 when that test passes.
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("CAI_SAVE_FILE='" + aPath + "' CAI_SAVE_MODE=" + aMode + " '" + Self() +
                                               "' --gtest_also_run_disabled_tests "
                                               "--gtest_filter=SY_CAI_ZoneSave.DISABLED_LoadSide 2>&1",
                                             &locStatus);
    if (anOutput)
      *anOutput = locOut;
    return locStatus;
  }
}

TEST(SY_CAI_Zones, ClosestVictoryLocationTiesAndReach)
{
  SY_CAI_CommanderAI_Data d;
  ZavDebugCapture locLog;
  EXPECT_EQ(d.GetVictoryLocationClosestToPosition(0, 0), nullptr);
  EXPECT_EQ(d.GetVictorylocationIfCloseToPosition(0, 0), nullptr);
  // Both queries above log the message when there is no location at all, hence two.
  EXPECT_EQ(locLog.CountDebug("There are no VictoryLocations in this mission"), 2);
  auto locEnemy = Zone(3, 100, 200);
  auto locNeutral = Zone(2, 200, 100);
  auto locOwn = Zone(1, 0, 300);  // all three 100 * sqrt(2) from (100, 100)... own at (0, 300) is farther
  d.myEnemyVictoryLocations.Add(locEnemy.get());
  d.myNeutralVictoryLocations.Add(locNeutral.get());
  // The enemy location at (100, 200) and the neutral one at (200, 100) are both 100 away. On a tie
  // the neutral one wins, although the enemy one was added first.
  EXPECT_EQ(d.GetVictoryLocationClosestToPosition(100, 100), locNeutral.get());
  d.myOwnVictoryLocations.Add(locOwn.get());
  // Now the own location is 100 away as well, and it wins the three-way tie.
  locOwn->myPosition = KC_Vector3f(0, 0, 100);
  EXPECT_EQ(d.GetVictoryLocationClosestToPosition(100, 100), locOwn.get());
  // One unit further along z gives a distance of about 100.005, which is enough to lose to the
  // neutral location again.
  locOwn->myPosition = KC_Vector3f(0, 0, 101);
  EXPECT_EQ(d.GetVictoryLocationClosestToPosition(100, 100), locNeutral.get());
  // Exactly 100000 away: out of reach; just inside: found.
  d.myOwnVictoryLocations.RemoveAll();
  d.myNeutralVictoryLocations.RemoveAll();
  locEnemy->myPosition = KC_Vector3f(100000, 0, 0);
  EXPECT_EQ(d.GetVictoryLocationClosestToPosition(0, 0), nullptr);
  // From x 0.5 the location is 99999.5 away, just inside the limit.
  EXPECT_EQ(d.GetVictoryLocationClosestToPosition(0.5f, 0), locEnemy.get());

  EXPECT_EQ(d.FindVictoryLocation(3), locEnemy.get());
  EXPECT_EQ(d.FindOwnVictoryLocation(3), nullptr);
  EXPECT_EQ(d.FindEnemyVictoryLocation(3), locEnemy.get());
  EXPECT_EQ(d.FindVictoryLocation(8), nullptr);
}

TEST(SY_CAI_Zones, PerimeterPointsAndTargetKeys)
{
  SY_CAI_CommanderAI_Data d;
  auto a = Zone(4, 100, 100);
  auto b = Zone(5, 900, 900);
  // The arguments after the position are the key of the point and its radius.
  ASSERT_TRUE(a->AddMiniZone(KC_Vector3f(120, 0, 100), 40, 10));
  ASSERT_TRUE(b->AddMiniZone(KC_Vector3f(900, 0, 880), 50, 20));
  ASSERT_TRUE(b->AddMiniZone(KC_Vector3f(880, 0, 900), 51, 20));
  // Adds keys 52 to 69, which brings the zone to twenty points, the most it takes.
  for (int i = 2; i < 20; ++i)
    ASSERT_TRUE(b->AddMiniZone(KC_Vector3f(880, 0, 900), 50 + i, 20));
  ZavDebugCapture locLog;
  // The twenty-first point is refused and the list stays as it was.
  EXPECT_FALSE(b->AddMiniZone(KC_Vector3f(0, 0, 0), 99, 1));
  EXPECT_EQ(b->myMiniZones.Count(), 20);
  d.myOwnVictoryLocations.Add(a.get());
  d.myEnemyVictoryLocations.Add(b.get());
  d.CollectVictoryLocationMiniZones();
  // One point of zone 4 and twenty of zone 5.
  EXPECT_EQ(d.myVictoryLocationMiniZones.Count(), 21);
  EXPECT_EQ(d.myTargetKeys.Count(), 2);
  // The target keys are the ids of the zones, with the own zone before the enemy one.
  EXPECT_EQ(d.myTargetKeys[1], 5);
  // The largest number of points in a single zone, not the sum.
  EXPECT_EQ(d.GetMaxMiniZoneCount(), 20);
  // The index runs through the collected list of all zones: key 40 is at 0, key 50 at 1 and key 51
  // at 2.
  EXPECT_EQ(d.GetMiniZoneIndex(51), 2);
  // Within radius + 50 of a perimeter point (strictly).
  EXPECT_EQ(d.GetVictorylocationIfCloseToPosition(120, 159.9f), a.get());
  // The point at (120, 100) has radius 10, so it reaches 60 and z 160 lies exactly on the edge.
  // The zone's centre is about 63 away, within its own radius of 30 plus 50, yet that does not
  // make it close.
  EXPECT_EQ(d.GetVictorylocationIfCloseToPosition(120, 160), nullptr);
  // The point at (900, 880) has radius 20 and reaches 70; it is 69.5 away.
  EXPECT_EQ(d.GetVictorylocationIfCloseToPosition(900, 810.5f), b.get());
  ZavAssertCatcher locAsserts;
  // An unknown key gives -1 and also raises an assertion, so callers are expected to ask for
  // collected points.
  EXPECT_EQ(d.GetMiniZoneIndex(7), -1);
  EXPECT_EQ(locAsserts.Expressions(), std::vector<std::string>{"0"});
}

TEST(SY_CAI_Zones, EnemiesNearAPlaceAndTheirStrength)
{
  SY_CAI_UnitFixture f;
  SY_CAI_CommanderAI_Data& d = f.myData;
  // The strength starts at 1, so a place without enemies gives 1 and not 0. This query takes the
  // radius first, while GetEnemiesNear takes it last.
  EXPECT_EQ(d.GetEnemyStrengthNear(500, 100, 100), 1.0f);
  SY_CAI_GameUnit* e1 = f.Add(21, f.TYPE_TANK, 2, 2);
  SY_CAI_GameUnit* e2 = f.Add(22, f.TYPE_RIFLES, 2, 2);
  ASSERT_TRUE(e1 && e2);
  e1->SetPosition(KC_Vector3f(100, 0, 150));  // 50 from (100, 100)
  e2->SetPosition(KC_Vector3f(400, 0, 100));  // 300 away
  d.RegisterUnit(e1, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  // The second enemy is put in the history alone, as one that is remembered but not visible.
  d.myEnemyHistory.Add(e2);
  CAI_GrowingArray<SY_CAI_GameUnit*> locNear(4, 4);
  d.GetEnemiesNear(100, 100, locNear, 50);
  // The first enemy is exactly 50 away, which is outside: the radius is exclusive here.
  EXPECT_EQ(locNear.Count(), 0);
  d.GetEnemiesNear(100, 100, locNear, 300.5f);
  ASSERT_EQ(locNear.Count(), 2);
  // Visible enemies come before remembered ones.
  EXPECT_EQ(locNear[0], e1);
  EXPECT_EQ(locNear[1], e2);
  // Only visible enemies count for the strength, strictly inside the radius.
  EXPECT_EQ(d.GetEnemyStrengthNear(50, 100, 100), 1.0f);
  ASSERT_NE(e1->GetAgent(), nullptr);
  EXPECT_FLOAT_EQ(d.GetEnemyStrengthNear(51, 100, 100), 1.0f + e1->GetAgent()->GetStrength());
  CAI_GrowingArray<SY_CAI_Simple_Zone> locZones(2, 2);
  // Unlike the queries above, a zone includes its edge, and the first enemy at distance 50 is
  // inside. It also stands at the centre of the second zone, yet it is returned once.
  locZones.Add(SY_CAI_Simple_Zone(100, 100, 50));  // at most the radius
  locZones.Add(SY_CAI_Simple_Zone(100, 150, 5));
  CAI_GrowingArray<SY_CAI_GameUnit*> locInZones(4, 4);
  d.GetEnemiesInZones(locZones, locInZones);
  EXPECT_EQ(locInZones.Count(), 1);
  // The lists hold plain pointers to the fixture's units, so they are emptied before the fixture
  // is torn down.
  d.myEnemyHistory.RemoveAll();
  d.ClearUnitLists();
}

TEST(SY_CAI_Zones, ScriptZonesNeedMatchingLists)
{
  SY_CAI_CommanderAI_Data d;
  CAI_GrowingArray<KC_Vector3f> locPositions(2, 2);
  CAI_GrowingArray<float> locRadii(2, 2);
  locPositions.Add(KC_Vector3f(1, 2, 3));
  locPositions.Add(KC_Vector3f(4, 5, 6));
  locRadii.Add(10);
  locRadii.Add(20);
  EXPECT_EQ(d.SetAllowedTAZones(locPositions, locRadii), 2);
  // The height is dropped: the zone takes x and z of the position (4, 5, 6), and so z is 6.
  EXPECT_EQ(d.myParameters.myAllowedTAZones[1].myZ, 6.0f);
  EXPECT_EQ(d.myParameters.myAllowedTAZones[1].myRadius, 20.0f);
  locRadii.RemoveAll();
  locRadii.Add(7);
  ZavAssertCatcher locAsserts;
  // Two positions and one radius raise the assertion, but the call goes on with the one pair that
  // is complete.
  EXPECT_EQ(d.SetAllowedArtilleryZones(locPositions, locRadii), 1);
  EXPECT_EQ(locAsserts.Expressions(), std::vector<std::string>{"someKillZonePositions.Count()==someKillZoneRadius.Count()"});
  // The artillery call leaves the other list alone.
  EXPECT_EQ(d.myParameters.myAllowedTAZones.Count(), 2);
}

TEST(SY_CAI_ZoneSave, TheStreamHoldsEachMemberByNameAndWidth)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.Path() + "/ai.sav";
  {
    // The scene is gone before the file is read, so the reader depends on nothing but what was
    // written.
    SavedScene s;
    s.Fill();
    ASSERT_TRUE(Save(locPath));
  }
  int locStatus = -1;
  const std::string locList = Reader("list '" + locPath + "'", &locStatus);
  ASSERT_EQ(locStatus, 0) << locList;
  // Each member entry gives the name, the width in bytes and the bytes in hex, lowest byte first:
  // the float 250 is 0x437a0000 and reads 00007a43, and the int 1234 is 0x4d2 and reads d2040000.
  // The area array takes 480 bytes, which is thirty slots of 16, although three are in use.
  const char* const locExpected[] = {
    "db SY_CAI_MilitaryBrain_Parameters 2", "lump 41", "lump 44", "member myFireTaOnlyOnRequest 1 00",
    "member myArtilleryBarrageTimeInSeconds 4 78000000", "member myAIScriptStance 4 01000000",
    "member myLeadSkillSuckageFactor 4 00007a43", "member myStrengthFactorCap 4 00002041",
    "dynamic SY_CAI_AI_AllowedTAZones 4100", "dynamic SY_CAI_AI_AllowedArtilleryZones 4101",
    "db SY_CAI_Zone 1", "lump 42", "member myPosition 12 00002f440000404100004844", "member myId 4 09000000",
    "member myIsObjectiveFlag 1 01", "member myObjectiveName 4 d2040000", "member myIsHiddenFlag 1 01",
    "db SY_CAI_Objective 1", "lump 43", "member myObjectiveType 4 05000000", "member myAreas 480 00000000",
    "member myNrOfAreas 4 03000000", "member myOrderImportance 4 0000c040",
    "db SY_CAI_CommanderAI_Data 1", "dynamic SY_CAI_TransportRelation 44000 platoonIndex=0 myTransporterId=302",
    "dynamic SY_CAI_TransportRelationTrpIds 440000 myTransporterId=302 myTransportedUnit=301",
    "dynamic SY_CAI_PlatoonUnits 440000 platoonIndex=0 myUnitIDs=301 myUnitsSquadIds=12",
    "dynamic SY_CAI_PlatoonUnitsToCommand 440000 platoonIndex=0 myUnitsToCommandIds=301"};
  for (const char* e : locExpected)
    EXPECT_NE(locList.find(e), std::string::npos) << e << "\n" << locList;
  // Members in registration order.
  EXPECT_LT(locList.find("member myObjectiveType"), locList.find("member myAreas"));
  // The count follows the array it belongs to. Reordering the registrations would change the file
  // layout and fail here.
  EXPECT_LT(locList.find("member myAreas"), locList.find("member myNrOfAreas"));
  const std::string locAreas = Reader("areas '" + locPath + "' 43");
  // The three used areas are listed and the empty slots are not.
  EXPECT_EQ(locAreas, "area 0 100 200 50\narea 0 -5.5 6.25 7\narea 0 0 0 1e+06\n");
}

TEST(SY_CAI_ZoneSave, ReadBackInAFreshProcess)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.Path() + "/ai.sav";
  {
    SavedScene s;
    s.Fill();
    ASSERT_TRUE(Save(locPath));
  }
  std::string locOutput;
  EXPECT_EQ(LoadInFreshProcess(locPath, "same", &locOutput), 0) << locOutput;
  // The status alone is not enough, since gtest also ends with 0 when the filter matches no test.
  // This line shows that the loading side really ran.
  EXPECT_NE(locOutput.find("[  PASSED  ] 1 test"), std::string::npos) << locOutput;
}

TEST(SY_CAI_ZoneSave, DamagedLumpsAreRefused)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.Path() + "/ai.sav";
  {
    SavedScene s;
    s.Fill();
    ASSERT_TRUE(Save(locPath));
  }
  int locStatus = -1;
  // The value is given as bytes, lowest first: 1f000000 is 31, one more than the thirty areas an
  // objective can hold.
  const std::string locOut = Reader("set '" + locPath + "' SY_CAI_Objective 43 myNrOfAreas 1f000000", &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  // The flag is a single byte that holds 0 or 1 when written from a bool, so 7 cannot come from a
  // proper save.
  Reader("set '" + locPath + "' SY_CAI_Zone 42 myIsHiddenFlag 07", &locStatus);
  ASSERT_EQ(locStatus, 0);
  Reader("set '" + locPath + "' SY_CAI_MilitaryBrain_Parameters 41 myAIScriptStance 07000000", &locStatus);
  ASSERT_EQ(locStatus, 0);
  std::string locOutput;
  // The load as a whole still succeeds with three damaged members. Refusal happens per object, and
  // the loading side checks it in its damaged mode.
  EXPECT_EQ(LoadInFreshProcess(locPath, "damaged", &locOutput), 0) << locOutput;
  EXPECT_NE(locOutput.find("[  PASSED  ] 1 test"), std::string::npos) << locOutput;

  // A stream cut short does not load and leaves nothing loading.
  const std::string locCut = locDir.Path() + "/cut.sav";
  // The first 200 bytes are kept, so the stream ends in the middle.
  ZavRunCommand("head -c 200 '" + locPath + "' > '" + locCut + "'");
  ZavDebugCapture locLog;
  std::unique_ptr<SavedScene> locScene;
  EXPECT_FALSE(LoadScene(locCut.c_str(), locScene));
  // A failed load must also end the loading state, or objects made later in this process would be
  // taken for part of it.
  EXPECT_FALSE(SYCO_PersistenceManager::IsLoading());
}

// The loading side of the tests above, run by them in a process of its own.
TEST(SY_CAI_ZoneSave, DISABLED_LoadSide)
{
  const char* locPath = std::getenv("CAI_SAVE_FILE");
  const char* locMode = std::getenv("CAI_SAVE_MODE");
  // Without both variables the test fails, so it is of use only when started by the tests above.
  ASSERT_TRUE(locPath && locMode);
  std::unique_ptr<SavedScene> s;
  ZavDebugCapture locLog;
  ASSERT_TRUE(LoadScene(locPath, s));
  if (std::string(locMode) == "same")
  {
    EXPECT_TRUE(SameAsFilled(*s));
    EXPECT_FALSE(s->myZone->WasLoadRefused());
    EXPECT_FALSE(s->myObjective->WasLoadRefused());
    EXPECT_FALSE(s->myParameters->WasLoadRefused());
    return;
  }
  EXPECT_TRUE(s->myZone->WasLoadRefused());
  EXPECT_FALSE(s->myZone->myIsHiddenFlag);
  // The zone was saved with id 9 and its id was not damaged. One bad member makes the whole object
  // fall back to its defaults.
  EXPECT_EQ(s->myZone->myId, -1);
  EXPECT_TRUE(s->myObjective->WasLoadRefused());
  EXPECT_EQ(s->myObjective->GetNrOfAreas(), 0);
  EXPECT_TRUE(s->myParameters->WasLoadRefused());
  EXPECT_EQ(s->myParameters->myAIScriptStance, 2);
  // The saved 250 was sound too, but it went with the damaged stance.
  EXPECT_EQ(s->myParameters->myLeadSkillSuckageFactor, 0.0f);
  // One error for each of the three damaged objects.
  EXPECT_EQ(locLog.CountErrors("out of range"), 3);
  // The data record's own parameters were sound.
  EXPECT_FALSE(s->myData->myParameters.WasLoadRefused());
  EXPECT_EQ(s->myData->myParameters.myAIScriptStance, 0);
}

TEST(SY_CAI_Objective, AreasBeyondThirtyAreCut)
{
  SY_CAI_Objective o;
  std::vector<SY_CAI_Simple_Zone> locAreas(33, SY_CAI_Simple_Zone(1, 2, 3));
  ZavDebugCapture locLog;
  // The return value is the number of areas kept, and the three that do not fit are reported in
  // one message and not one by one.
  EXPECT_EQ(o.SetAreas(locAreas.data(), 33), 30);
  EXPECT_EQ(o.GetNrOfAreas(), 30);
  EXPECT_EQ(locLog.CountErrors("areas"), 1);
}

TEST(SY_CAI_Zones, UnitsAndPlatoonsById)
{
  SY_CAI_UnitFixture f;
  SY_CAI_CommanderAI_Data& d = f.myData;
  SY_CAI_GameUnit* own = f.Add(31, f.TYPE_TANK, 1, 1);
  SY_CAI_GameUnit* enemy = f.Add(32, f.TYPE_TANK, 2, 2);
  SY_CAI_GameUnit* remembered = f.Add(33, f.TYPE_RIFLES, 2, 2);
  SY_CAI_GameUnit* ally = f.Add(34, f.TYPE_TRUCK, 3, 1);
  ASSERT_TRUE(own && enemy && remembered && ally);
  d.RegisterUnit(own, SY_CAI_CommanderAI_Data::STANDING_OWN);
  d.RegisterUnit(enemy, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  d.RegisterUnit(ally, SY_CAI_CommanderAI_Data::STANDING_ALLY);
  d.myEnemyHistory.Add(remembered);
  EXPECT_EQ(d.GetUnitById(31), own);
  EXPECT_EQ(d.GetUnitById(34), ally);
  // Unit 33 is in the enemy history alone. The general search does not look there, but the enemy
  // search does.
  EXPECT_EQ(d.GetUnitById(33), nullptr);
  EXPECT_EQ(d.FindEnemyUnitById(33), remembered);
  // Unit 31 exists as an own unit, so this shows that the enemy search does not reach across to
  // other standings.
  EXPECT_EQ(d.FindEnemyUnitById(31), nullptr);
  EXPECT_EQ(d.FindOwnUnitById(32), nullptr);
  SY_CAI_Platoon* p = new SY_CAI_Platoon(&d);
  d.AddPlatoon(p);
  EXPECT_EQ(d.GetPlatoonById(p->GetPlatoonID()), p);
  EXPECT_EQ(d.GetPlatoonById(p->GetPlatoonID() + 1), nullptr);
  d.myEnemyHistory.RemoveAll();
  d.ClearUnitLists();
}

TEST(SY_CAI_Zones, SpecialAbilityEventsReachOnlyTheOwnUnit)
{
  SY_CAI_UnitFixture f;
  SY_CAI_CommanderAI_Data& d = f.myData;
  // Tanks: offensive ability 77.
  SY_CAI_GameUnit* own = f.Add(31, f.TYPE_TANK, 1, 1);
  SY_CAI_GameUnit* enemy = f.Add(32, f.TYPE_TANK, 2, 2);
  ASSERT_TRUE(own && enemy);
  d.ClearUnitLists();
  d.RegisterUnit(own, SY_CAI_CommanderAI_Data::STANDING_OWN);
  d.RegisterUnit(enemy, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  using B = SY_CAI_BaseUnit;
  // Unit 32 has the same ability, but it is an enemy: the event is refused and the state of its
  // ability stays reset.
  EXPECT_FALSE(d.EnableSpecialAbility(32, 77));
  EXPECT_FALSE(d.SpecialAbilityPending(32, 77));
  EXPECT_EQ(enemy->GetOffensiveAbilityState(), B::ABILITY_RESET);
  EXPECT_FALSE(d.EnableSpecialAbility(-1, 77));
  // 65567 has 31 in its low 16 bits. The id has to be compared in full, or the event would reach
  // unit 31.
  EXPECT_FALSE(d.EnableSpecialAbility(65536 + 31, 77));
  EXPECT_EQ(own->GetOffensiveAbilityState(), B::ABILITY_RESET);
  // The three events drive the state in turn: ready, then pending, then reset.
  EXPECT_TRUE(d.EnableSpecialAbility(31, 77));
  EXPECT_EQ(own->GetOffensiveAbilityState(), B::ABILITY_READY);
  EXPECT_TRUE(d.SpecialAbilityPending(31, 77));
  EXPECT_EQ(own->GetOffensiveAbilityState(), B::ABILITY_PENDING);
  EXPECT_TRUE(d.ResetSpecialAbility(31, 77));
  EXPECT_EQ(own->GetOffensiveAbilityState(), B::ABILITY_RESET);
  d.ClearUnitLists();
}

TEST(SY_CAI_Zones, FortificationsAreFoundByIdAfterTheUnitLists)
{
  SY_CAI_UnitFixture f;
  SY_CAI_CommanderAI_Data& d = f.myData;
  SY_CAI_GameUnit* allied = f.Add(35, f.TYPE_TRUCK, 2, 1);
  SY_CAI_GameUnit* enemy = f.Add(36, f.TYPE_TRUCK, 3, 2);
  ASSERT_TRUE(allied && enemy);
  // The units are put in the fortification lists and not registered with a standing, so finding
  // them by id depends on those lists.
  d.myAlliedFortifications.Add(allied);
  d.myEnemyFortifications.Add(enemy);
  EXPECT_EQ(d.GetUnitById(35), allied);
  EXPECT_EQ(d.GetUnitById(36), enemy);
  EXPECT_EQ(d.GetUnitById(37), nullptr);
  d.myAlliedFortifications.RemoveAll();
  d.myEnemyFortifications.RemoveAll();
  d.ClearUnitLists();
}

TEST(SY_CAI_Zones, PlatoonOfAUnitAndOwnForceNear)
{
  SY_CAI_UnitFixture f;
  SY_CAI_CommanderAI_Data& d = f.myData;
  // Being near is about units that can capture. The rifles type is given that ability here, and
  // the tanks serve as units without it.
  f.myTypes.GetType(f.TYPE_RIFLES)->myCanCaptureFlag = true;
  // Platoon a: a rifle squad's commander at (100, 100) and a tank at (100,
  // 110); platoon b: a tank at (200, 100); an allied rifle unit at (300, 100).
  SY_CAI_GameUnit* rifles = f.Add(41, f.TYPE_RIFLES, 1, 1, 1);
  SY_CAI_GameUnit* tankA = f.Add(42, f.TYPE_TANK, 1, 1, 2);
  SY_CAI_GameUnit* tankB = f.Add(43, f.TYPE_TANK, 1, 1, 3);
  SY_CAI_GameUnit* ally = f.Add(44, f.TYPE_RIFLES, 2, 1, 4);
  SY_CAI_GameUnit* loose = f.Add(45, f.TYPE_RIFLES, 1, 1, 5);
  ASSERT_TRUE(rifles && tankA && tankB && ally && loose);
  rifles->SetPosition(KC_Vector3f(100, 0, 100));
  tankA->SetPosition(KC_Vector3f(100, 0, 110));
  tankB->SetPosition(KC_Vector3f(200, 0, 100));
  ally->SetPosition(KC_Vector3f(300, 0, 100));
  loose->SetPosition(KC_Vector3f(500, 0, 500));  // own, in no platoon
  // The allied unit is found through the unit list, while own units count through their platoons.
  // The own units are therefore not registered.
  d.RegisterUnit(ally, SY_CAI_CommanderAI_Data::STANDING_ALLY);
  SY_CAI_Platoon* a = new SY_CAI_Platoon(&d);
  SY_CAI_Platoon* b = new SY_CAI_Platoon(&d);
  d.AddPlatoon(a);
  d.AddPlatoon(b);
  ASSERT_TRUE(a->AddUnit(rifles, false) && a->AddUnit(tankA, false) && b->AddUnit(tankB, false));
  ASSERT_EQ(a->GetNumberOfUnitsToCommand(), 2);

  EXPECT_EQ(d.GetPlatoonOfUnit(rifles), a);
  EXPECT_EQ(d.GetPlatoonOfUnit(tankA), a);
  EXPECT_EQ(d.GetPlatoonOfUnit(tankB), b);
  EXPECT_EQ(d.GetPlatoonOfUnit(loose), nullptr);
  // A null unit is in no platoon, and asking is allowed.
  EXPECT_EQ(d.GetPlatoonOfUnit(nullptr), nullptr);

  // Positions, radius, excluded platoon; distances are in x and z and the
  // radius counts as near.
  struct Case
  {
    float myX, myY, myZ, myRadius;
    // Platoon ids start at 0, so -1 excludes none.
    int myExcluded;
    bool myNear;
  } locCases[] = {
      {100, 0, 130, 30, -1, true},          // the rifles, exactly on the radius
      {100, 900, 130, 30, -1, true},        // height does not count
      {100, 0, 130, 29.9f, -1, false},      // the tank of a is nearer but cannot capture
      {100, 0, 130, 30, a->GetPlatoonID(), false},  // the rifles' platoon excluded
      {200, 0, 100, 5, -1, false},          // b's tank cannot capture
      {300, 0, 120, 20, a->GetPlatoonID(), true},   // the allied rifles
      {300, 0, 120, 19.9f, -1, false},
      {500, 0, 500, 10, -1, false},         // own units outside platoons do not count
  };
  for (const Case& c : locCases)
  {
    // The inputs are printed on failure, because all cases share this one line.
    EXPECT_EQ(d.IsOwnForceNear(KC_Vector3f(c.myX, c.myY, c.myZ), c.myRadius, c.myExcluded), c.myNear)
        << c.myX << " " << c.myZ << " r " << c.myRadius << " excluded " << c.myExcluded;
  }
  d.ClearUnitLists();
}

TEST(SY_CAI_Platoon, IdsSkipOneThousand)
{
  // Platoons made in a row take consecutive ids: 0 to 999, then 1001.
  int locLast = SY_CAI_Platoon::TakeNextPlatoonID();
  // The id counter is shared by the whole process and does not go back, so the test can run only
  // while fewer than 1000 ids are taken.
  if (locLast >= 999)
    GTEST_SKIP() << "this process has made 1000 platoons already";
  // Uses up ids until 998 is gone, so the next platoon made gets 999.
  while (locLast < 998)
    locLast = SY_CAI_Platoon::TakeNextPlatoonID();
  SY_CAI_CommanderAI_Data d;
  SY_CAI_Platoon a(&d);
  SY_CAI_Platoon b(&d);
  EXPECT_EQ(a.GetPlatoonID(), 999);
  // The id 1000 is passed over, so two platoons made one after the other need not have
  // neighbouring ids.
  EXPECT_EQ(b.GetPlatoonID(), 1001);
  EXPECT_EQ(a.myMission.myMissionID, -1);
}

TEST(SY_CAI_EnemyRecords, GroupsAndReports)
{
  SY_CAI_UnitFixture f;
  SY_CAI_GameUnit* e1 = f.Add(41, f.TYPE_TANK, 2, 2);
  SY_CAI_GameUnit* e2 = f.Add(42, f.TYPE_TANK, 2, 2);
  e1->SetPosition(KC_Vector3f(100, 0, 300));
  e2->SetPosition(KC_Vector3f(200, 0, 100));
  SY_CAI_EnemyGroup g(60);
  SY_CAI_EnemyGroup h(60);
  EXPECT_EQ(h.GetGroupId(), g.GetGroupId() + 1);
  EXPECT_FALSE(g.myCacheValid);
  // Set by hand to see that adding a member clears it: whatever was cached for the old members no
  // longer holds.
  g.myCacheValid = true;
  g.AddMember(e1);
  g.AddMember(e2);
  EXPECT_FALSE(g.myCacheValid);
  // The position is the mean of the members, (100 + 200) / 2 in x and (300 + 100) / 2 in z. Index
  // 0 is x and index 1 is z.
  EXPECT_EQ(g.myPosition[0], 150.0f);
  EXPECT_EQ(g.myPosition[1], 200.0f);
  ASSERT_EQ(g.myMemberRanges.Count(), 2);
  EXPECT_EQ(g.myJoinDistance, 60.0f);
  SY_CAI_EnemyReport r(KC_Vector3f(1, 2, 3), 5, 41);
  // A new report takes the given position as both its first and its second one, which leaves the
  // direction at zero and the flags clear.
  EXPECT_EQ(r.myFirstPosition.z, 3.0f);
  EXPECT_EQ(r.mySecondPosition.y, 2.0f);
  EXPECT_EQ(r.myDirection.x, 0.0f);
  EXPECT_FALSE(r.myFlags[0] || r.myFlags[1] || r.myFlags[2]);
  EXPECT_EQ(r.myValue, 5);
  EXPECT_EQ(r.myUnitId, 41);
}

// A group holds an active threat while a threat member's last attack lies
// within one firing cycle of its strongest shooter: for the rifles reload
// 2 s + 0.5 s x 4 shots = 4 s. Units that never attacked, frames without
// fire and members that are no threat do not count.
TEST(SY_CAI_EnemyRecords, ActiveThreatFollowsTheLastAttack)
{
  SY_CAI_UnitFixture f;
  SY_CAI_GameUnit* r = f.Add(61, f.TYPE_RIFLES, 2, 2);
  SY_CAI_GameUnit* t = f.Add(62, f.TYPE_TRUCK, 2, 2);
  SY_CAI_EnemyGroup g(60);
  // The truck comes first so that the search has to go past a member that is no threat.
  g.AddMember(t);
  g.AddMember(r);
  f.myWorld.myTime = 10;
  EXPECT_FALSE(g.HasActiveThreat());
  // The truck has now attacked at time 10, and the group is still no active threat.
  t->ReportFrame(KC_Vector3f(0, 0, 0), 0, 100, true);
  EXPECT_FALSE(g.HasActiveThreat());
  r->ReportFrame(KC_Vector3f(0, 0, 0), 0, 100, true);
  EXPECT_EQ(r->GetLastAttackTime(), 10.0f);
  f.myWorld.myTime = 11;
  // A frame without fire at time 11 leaves the last attack at 10, so the cases below count from
  // 10.
  r->ReportFrame(KC_Vector3f(1, 0, 0), 0, 100, false);
  const struct
  {
    float myTime;
    // With a cycle of 4 s the threat lasts up to and including 14 and is over at 14.25.
    bool myActive;
  } locCases[] = {{11, true}, {14, true}, {14.25f, false}, {30, false}};
  for (const auto& c : locCases)
  {
    f.myWorld.myTime = c.myTime;
    EXPECT_EQ(g.HasActiveThreat(), c.myActive) << c.myTime;
    EXPECT_EQ(r->IsActiveThreat(), c.myActive) << c.myTime;
  }
  // The clock still stands at 30 from the last case, and the new attack is stamped with that time.
  r->MarkAttack();
  EXPECT_TRUE(g.HasActiveThreat());
  EXPECT_FALSE(t->IsActiveThreat());
}

TEST(SY_CAI_EnemyRecords, GroupQueriesOfTheData)
{
  SY_CAI_UnitFixture f;
  SY_CAI_CommanderAI_Data& d = f.myData;
  SY_CAI_GameUnit* a = f.Add(51, f.TYPE_TANK, 2, 2);
  SY_CAI_GameUnit* b = f.Add(52, f.TYPE_TANK, 2, 2);
  SY_CAI_GameUnit* c = f.Add(53, f.TYPE_RIFLES, 2, 2);
  ASSERT_TRUE(a && b && c);
  a->SetPosition(KC_Vector3f(100, 0, 100));
  b->SetPosition(KC_Vector3f(140, 0, 100));
  c->SetPosition(KC_Vector3f(1000, 0, 1000));
  d.RegisterUnit(a, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  d.RegisterUnit(b, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  d.RegisterUnit(c, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  // Three enemies are registered, but no group exists yet. This strength is summed over groups, so
  // it stays at the starting value of 1.
  EXPECT_EQ(d.GetEnemyGroupStrengthNear(500, 100, 100), 1.0f);
  SY_CAI_EnemyGroup* g1 = new SY_CAI_EnemyGroup(50);
  SY_CAI_EnemyGroup* g2 = new SY_CAI_EnemyGroup(50);
  SY_CAI_EnemyGroup* g3 = new SY_CAI_EnemyGroup(50);
  g1->AddMember(a);
  g2->AddMember(b);
  g3->AddMember(c);
  d.myEnemyGroups.Add(g1);
  d.myEnemyGroups.Add(g2);
  d.myEnemyGroups.Add(g3);
  // A group of one: its centre is the member's position, its radius 8.
  float x, z, r;
  g2->GetCentreAndRadius(x, z, r);
  EXPECT_FLOAT_EQ(x, 140);
  EXPECT_FLOAT_EQ(z, 100);
  EXPECT_FLOAT_EQ(r, 8);
  // Unit 51 is in reach of g1 (distance 0) and of g2 (40 < 50 + 8): the
  // later group wins.
  const uint16_t locIds[2] = {51, 999};
  EXPECT_EQ(d.FindEnemyGroupForUnitIds(locIds, 2), g2);
  const uint16_t locFar[1] = {53};
  EXPECT_EQ(d.FindEnemyGroupForUnitIds(locFar, 1), g3);
  // Skips the first id and passes 999 alone, which no unit has.
  EXPECT_EQ(d.FindEnemyGroupForUnitIds(locIds + 1, 1), nullptr);
  // This query goes by membership and not by reach, so unit 52 gives the group it was added to.
  EXPECT_EQ(d.FindEnemyGroupOfUnit(52), g2);
  EXPECT_EQ(d.FindEnemyGroupOfUnit(54), nullptr);
  CAI_GrowingArray<SY_CAI_EnemyGroup*> locNear(4, 4);
  // The centre of g1 is at the place itself and that of g2 is 40 away; g3 is far outside.
  d.GetEnemyGroupsNear(100, 100, locNear, 40.5f);
  EXPECT_EQ(locNear.Count(), 2);
  // The starting value of 1 counts once for the whole sum, not once per group.
  EXPECT_FLOAT_EQ(d.GetEnemyGroupStrengthNear(40.5f, 100, 100),
                  1 + a->GetAgent()->GetStrength() + b->GetAgent()->GetStrength());
  d.ClearUnitLists();
}

namespace
{
  // Creates a tank that carries a fortification id, owned by the player with the same number as
  // its team. It returns null when the table refuses it. Putting the unit in one of the
  // fortification lists is left to the test.
  SY_CAI_GameUnit* Fortification(SY_CAI_UnitFixture& f, int anId, int aTeam, int aFortificationId)
  {
    SY_CAI_GameObjectContainer::Creation c;
    c.myUnit = f.Data(anId, f.TYPE_TANK, aTeam == 1 ? 1 : 2, aTeam, 0, 100);
    c.myUnit.myFortificationId = aFortificationId;
    c.myTypeTable = &f.myTypes;
    c.myBuildingRelations = &f.myBuildingRelations;
    return f.myTable->AgentCreated(c) ? f.myTable->GetUnit(anId) : nullptr;
  }
}

TEST(SY_CAI_Zones, FortificationsOfAPerimeterPoint)
{
  SY_CAI_UnitFixture f;
  SY_CAI_CommanderAI_Data& d = f.myData;
  SY_CAI_GameUnit* e1 = Fortification(f, 61, 2, 5);
  SY_CAI_GameUnit* e2 = Fortification(f, 62, 2, 6);
  SY_CAI_GameUnit* a1 = Fortification(f, 63, 1, 7);
  SY_CAI_GameUnit* a2 = Fortification(f, 64, 1, 8);
  ASSERT_TRUE(e1 && e2 && a1 && a2);
  d.myEnemyFortifications.Add(e1);
  d.myEnemyFortifications.Add(e2);
  d.myAlliedFortifications.Add(a1);
  d.myAlliedFortifications.Add(a2);
  SY_CAI_MiniZone p;
  p.myFortificationIds.Add(6);
  // The id is listed twice to show that the unit is still returned once.
  p.myFortificationIds.Add(6);
  p.myFortificationIds.Add(8);
  CAI_GrowingArray<SY_CAI_GameUnit*> locOut(4, 4);
  d.GetEnemyFortificationsOfPoint(p, locOut);
  ASSERT_EQ(locOut.Count(), 1);
  EXPECT_EQ(locOut[0], e2);
  locOut.RemoveAll();
  d.GetFortificationsOfPoint(p, locOut);
  // The point names enemy fortification 6 and allied fortification 8. As soon as an enemy one
  // stands there, the allied one is left out, so the result is 1 and not 2.
  EXPECT_EQ(locOut.Count(), 1);
  // The allied count does not depend on enemies at the point: it still finds fortification 8.
  EXPECT_EQ(d.CountAlliedFortificationsOfPoint(p), 1);
  // No enemy fortification on the point: the allied ones.
  SY_CAI_MiniZone q;
  q.myFortificationIds.Add(7);
  q.myFortificationIds.Add(8);
  locOut.RemoveAll();
  d.GetFortificationsOfPoint(q, locOut);
  ASSERT_EQ(locOut.Count(), 2);
  EXPECT_EQ(locOut[0], a1);
  EXPECT_EQ(d.CountAlliedFortificationsOfPoint(q), 2);
  locOut.RemoveAll();
  // The helper sets no position, so this relies on the fixture placing new units within 1 of (100,
  // 100).
  d.GetAlliedFortificationsNear(100, 100, locOut, 1);
  EXPECT_EQ(locOut.Count(), 2);
}

TEST(SY_CAI_Zones, TimedAreasGoToCategoriesOneAndTwo)
{
  SY_CAI_CommanderAI_Data d;
  d.AddTimedArea(KC_Vector2f(10, 20), 30, 400);
  d.AddTimedArea(KC_Vector2f(1, 2), 3, 4);
  // Category 0 gets nothing from timed areas.
  EXPECT_EQ(d.myAvoidAreas[0].myPositions.Count(), 0);
  for (int c = 1; c <= 2; ++c)
  {
    // Each call adds one entry to both categories. The position, radius and expiry time of an area
    // share an index, so the three lists have to grow and shrink together.
    ASSERT_EQ(d.myAvoidAreas[c].myPositions.Count(), 2);
    EXPECT_EQ(d.myAvoidAreas[c].myPositions[0].y, 20.0f);
    EXPECT_EQ(d.myAvoidAreas[c].myRadii[0], 30.0f);
    // The time is kept as it was passed in, with nothing added.
    EXPECT_EQ(d.myAvoidAreas[c].myExpiryTimes[1], 4.0f);
  }
}
