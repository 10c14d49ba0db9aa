// Unit groups: the merge distance (radii raised to 15 plus a gap of 30), an
// infantry squad as one group at its members' mean, passengers left to their
// transport, the 64-unit limit; the deployable list fed by its two events.
#include "syp_unitgroupmanager.h"

#include "syp_deployablecontainer.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_deployabletype.h"
#include "zavp_clientunitfixture.h"
#include "zavp_deployable.h"
#include "zavp_root.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  class SYP_UnitGroupTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(f.IsReady());
      ZAVP_Root::ourMission = &f.myMission;
      myManager.reset(SYP_UnitGroupManager::Create());
      ASSERT_NE(myManager, nullptr);
    }
    void TearDown() override { ZAVP_Root::ourMission = nullptr; }

    const KC_GrowingArray<SYP_UnitGroup>& LocalGroups() const
    {
      return myManager->GetGroups(ZAVP_ClientUnitFixture::LOCAL_SLOT);
    }

    ZAVP_ClientUnitFixture f;
    std::unique_ptr<SYP_UnitGroupManager> myManager;
  };
}

TEST_F(SYP_UnitGroupTest, SingleUnitsMergeWithinTheRaisedRadiiAndTheGap)
{
  // Two lone vehicles of radius 0: 15 + 15 + 30 = 60 is the limit.
  struct Case
  {
    float myDistance;
    int myGroups;
  };
  const Case locCases[] = {{59.0f, 1}, {60.0f, 1}, {61.0f, 2}, {10.0f, 1}, {200.0f, 2}};
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myDistance);
    f.myUnits->DeleteAllUnits();
    ASSERT_NE(f.Make(10, "tank", 300.0f, 400.0f), nullptr);
    ASSERT_NE(f.Make(11, "tank", 300.0f + c.myDistance, 400.0f), nullptr);
    myManager->Rebuild(true);
    ASSERT_EQ(LocalGroups().Count(), c.myGroups);
    if (c.myGroups == 1)
    {
      const SYP_UnitGroup& g = LocalGroups()[0];
      EXPECT_EQ(g.GetNumUnits(), 2);
      EXPECT_FLOAT_EQ(g.myCenterX, 300.0f + c.myDistance / 2.0f);
      EXPECT_FLOAT_EQ(g.myCenterZ, 400.0f);
      EXPECT_FLOAT_EQ(g.myRadius, c.myDistance / 2.0f);
      EXPECT_EQ(g.myTeam, (int)ZAVP_ClientUnitFixture::LOCAL_TEAM);
    }
  }
  EXPECT_TRUE(SYP_UnitGroupManager::IsNear(0, 0, 0, 60, 0, 0));
  EXPECT_FALSE(SYP_UnitGroupManager::IsNear(0, 0, 0, 60.5f, 0, 0));
  // A radius above 15 counts as it is.
  EXPECT_TRUE(SYP_UnitGroupManager::IsNear(0, 0, 70, 0, 25, 0));
  EXPECT_FALSE(SYP_UnitGroupManager::IsNear(0, 0, 70.5f, 0, 25, 0));
}

TEST_F(SYP_UnitGroupTest, MergingIsTransitiveAndSlotsStayApart)
{
  // A chain 40 apart becomes one group: the first two merge (centre 220,
  // radius 20); the last group, moved into the freed place, is 100 away
  // (beyond 20 + 15 + 30), the third 60 (within): centre 240, radius 40; now
  // the last one at 80 is within 40 + 15 + 30.
  for (int i = 0; i < 4; ++i)
    ASSERT_NE(f.Make(20 + i, "tank", 200.0f + 40.0f * i, 300.0f), nullptr);
  myManager->Rebuild(true);
  ASSERT_EQ(LocalGroups().Count(), 1);
  EXPECT_EQ(LocalGroups()[0].GetNumUnits(), 4);
  EXPECT_FLOAT_EQ(LocalGroups()[0].myCenterX, 260.0f);
  EXPECT_FLOAT_EQ(LocalGroups()[0].myRadius, 60.0f);
  // 50 apart the same chain ends in two groups: once the first pair has
  // merged (centre 225, radius 25) neither of the others is near enough, and
  // those two then merge with each other.
  f.myUnits->DeleteAllUnits();
  for (int i = 0; i < 4; ++i)
    ASSERT_NE(f.Make(20 + i, "tank", 200.0f + 50.0f * i, 300.0f), nullptr);
  myManager->Rebuild(true);
  ASSERT_EQ(LocalGroups().Count(), 2);
  EXPECT_FLOAT_EQ(LocalGroups()[0].myCenterX, 225.0f);
  EXPECT_FLOAT_EQ(LocalGroups()[1].myCenterX, 325.0f);
  ASSERT_NE(f.Make(30, "tank", 210.0f, 300.0f, 0, f.OtherInfo(), 2), nullptr);
  myManager->Rebuild(true);
  // Another player's unit next to them stays in its own slot.
  ASSERT_EQ(myManager->GetGroups(ZAVP_ClientUnitFixture::LOCAL_SLOT + 1).Count(), 1);
  EXPECT_EQ(myManager->GetGroups(ZAVP_ClientUnitFixture::LOCAL_SLOT + 1)[0].myTeam, 2);

  // Without all units only the local player's are grouped.
  myManager->Rebuild(false);
  EXPECT_EQ(LocalGroups().Count(), 2);
  EXPECT_EQ(myManager->GetGroups(ZAVP_ClientUnitFixture::LOCAL_SLOT + 1).Count(), 0);
  myManager->Clear();
  EXPECT_EQ(LocalGroups().Count(), 0);
}

TEST_F(SYP_UnitGroupTest, FriendlyGroupsMergeOnlyWhenTheirMoveTargetsAreNearToo)
{
  SYP_Unit* a = f.Make(40, "tank", 500.0f, 500.0f);
  SYP_Unit* b = f.Make(41, "tank", 520.0f, 500.0f);
  ASSERT_TRUE(a && b);
  // Far targets in opposite directions: the two stay apart.
  a->SetLongMoveTarget(500.0f, 900.0f);
  b->SetLongMoveTarget(520.0f, 100.0f);
  ASSERT_TRUE(a->GetLongMoveFlag() && b->GetLongMoveFlag());
  myManager->Rebuild(true);
  EXPECT_EQ(LocalGroups().Count(), 2);
  // Side by side targets: one group heading for their mean.
  b->SetLongMoveTarget(530.0f, 900.0f);
  myManager->Rebuild(true);
  ASSERT_EQ(LocalGroups().Count(), 1);
  EXPECT_TRUE(LocalGroups()[0].myMoveTargetValidFlag);
  EXPECT_FLOAT_EQ(LocalGroups()[0].myMoveTargetX, 515.0f);
  EXPECT_FLOAT_EQ(LocalGroups()[0].myMoveTargetZ, 900.0f);
}

TEST_F(SYP_UnitGroupTest, AnInfantrySquadIsOneGroupAtItsMeanAndPassengersRideWithTheirTransport)
{
  // The leader (first member) stands 40 units aside of the other four.
  const float locX[] = {100.0f, 140.0f, 142.0f, 144.0f, 146.0f};
  const float locZ[] = {700.0f, 700.0f, 702.0f, 704.0f, 706.0f};
  for (int i = 0; i < 5; ++i)
  {
    SYP_Unit* u = f.Make(50 + i, "rifleman", locX[i], locZ[i], 8);
    ASSERT_NE(u, nullptr);
    ASSERT_GE(f.mySquads->AddUnit(*u), 0);
  }
  // A transport far off with a loose rifleman inside it.
  SYP_Unit* locTruck = f.Make(60, "jeep", 1200.0f, 1200.0f);
  SYP_Unit* locRider = f.Make(61, "rifleman", 1000.0f, 200.0f);
  ASSERT_TRUE(locTruck && locRider);
  f.myUnitRelations.CreateRelation(SYP_Unit::RELATION_TRANSPORT, locTruck, locRider);
  ASSERT_EQ(locRider->GetTransport(), locTruck);

  myManager->Rebuild(true);
  ASSERT_EQ(LocalGroups().Count(), 2);
  const SYP_UnitGroup& locSquad = LocalGroups()[0];
  EXPECT_EQ(locSquad.GetNumUnits(), 1);
  EXPECT_EQ(locSquad.GetUnit(0), f.myUnits->GetUnit(50));
  EXPECT_FLOAT_EQ(locSquad.myCenterX, (100.0f + 140.0f + 142.0f + 144.0f + 146.0f) / 5.0f);
  EXPECT_FLOAT_EQ(locSquad.myCenterZ, (700.0f * 2 + 702.0f + 704.0f + 706.0f) / 5.0f);
  const SYP_UnitGroup& locTransport = LocalGroups()[1];
  ASSERT_EQ(locTransport.GetNumUnits(), 1);
  EXPECT_EQ(locTransport.GetUnit(0), locTruck);
}

TEST_F(SYP_UnitGroupTest, AGroupHoldsAtMost64UnitsAndSaysSoOnce)
{
  std::vector<SYP_Unit*> locUnits;
  for (int i = 0; i < 66; ++i)
  {
    locUnits.push_back(f.Make(100 + i, "tank", 400.0f + (float)(i % 8), 400.0f + (float)(i / 8)));
    ASSERT_NE(locUnits.back(), nullptr);
  }
  ZavDebugCapture locLog;
  SYP_UnitGroup g;
  for (int i = 0; i < 64; ++i)
    EXPECT_TRUE(g.AddUnit(locUnits[i]));
  EXPECT_FALSE(g.AddUnit(locUnits[64]));
  EXPECT_FALSE(g.AddUnit(locUnits[65]));
  EXPECT_EQ(g.GetNumUnits(), 64);
  SYP_UnitGroup h;
  h.AddUnit(locUnits[64]);
  g.AddUnits(h);
  EXPECT_EQ(g.GetNumUnits(), 64);
  EXPECT_EQ(locLog.CountErrors("left out"), 1);

  // Removing keeps the order of the rest.
  g.RemoveUnitAt(0);
  EXPECT_EQ(g.GetNumUnits(), 63);
  EXPECT_EQ(g.GetUnit(0), locUnits[1]);
  EXPECT_EQ(g.GetUnit(62), locUnits[63]);

  // Sixty-six units on one spot: the merged group stops at 64.
  myManager->Rebuild(true);
  int locTotal = 0;
  for (int i = 0; i < LocalGroups().Count(); ++i)
  {
    EXPECT_LE(LocalGroups()[i].GetNumUnits(), 64);
    locTotal += LocalGroups()[i].GetNumUnits();
  }
  EXPECT_EQ(LocalGroups()[0].GetNumUnits(), 64);
  EXPECT_EQ(locTotal, 64);
}

namespace
{
  const char* const locSapper =
    "\tUnitType sapper\n\t{\n\t\tmyType INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 1\n"
    "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n\t\t\t}\n\t\t}\n"
    "\t\tmyParasites\n\t\t{\n"
    "\t\t\tSpecialAbility special\n\t\t\t{\n\t\t\t\tmySpecialAbilities\n\t\t\t\t{\n"
    "\t\t\t\t\tSupportAbility mine\n\t\t\t\t\t{\n\t\t\t\t\t\tmyDeployable\n\t\t\t\t\t\t{\n"
    "\t\t\t\t\t\t\tmyHealth 35\n\t\t\t\t\t\t\tmyRadius 1.5\n\t\t\t\t\t\t\tmyModelFile mine.krb\n"
    "\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t\tSupportAbility sandbag\n\t\t\t\t\t{\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n"
    "\t\t}\n\t}\n";

  struct CountingRegistry : SYP_DeployableContainer::Registry
  {
    void RegisterDeployable(ZAVP_Deployable& aDeployable) override { myRegistered.push_back(&aDeployable); }
    void UnregisterDeployable(ZAVP_Deployable& aDeployable) override { myUnregistered.push_back(&aDeployable); }
    std::vector<ZAVP_Deployable*> myRegistered;
    std::vector<ZAVP_Deployable*> myUnregistered;
  };
}

TEST(SYP_DeployableContainerTest, CreatedByTypeDamagedNewestFirstAndRemovedAtZero)
{
  ZAVP_ClientUnitFixture::Extras locExtras;
  locExtras.myTypes = locSapper;
  ZAVP_ClientUnitFixture f(locExtras);
  ASSERT_TRUE(f.IsReady());
  ZAVO_DeployableTypeList locTypes;
  ASSERT_TRUE(locTypes.Build(*f.myTypes));
  ASSERT_EQ(locTypes.GetCount(), 2);
  CountingRegistry locRegistry;
  SYP_DeployableContainer c(&locTypes, &locRegistry);

  // An unknown type: refused, nothing kept or registered.
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(c.OnDeployableCreated(7, f.LocalInfo(), 9, KC_Vector3f(1, 2, 3), 0.5f, 35));
    EXPECT_EQ(locLog.CountErrors("no deployable type 9"), 1);
  }
  EXPECT_EQ(c.Count(), 0);
  EXPECT_TRUE(locRegistry.myRegistered.empty());

  // Two of name 7 and one of name 8.
  ASSERT_TRUE(c.OnDeployableCreated(7, f.LocalInfo(), 0, KC_Vector3f(10, 0, 20), 0.5f, 35));
  ASSERT_TRUE(c.OnDeployableCreated(8, f.LocalInfo(), 1, KC_Vector3f(30, 0, 40), 1.0f, 20));
  ASSERT_TRUE(c.OnDeployableCreated(7, f.OtherInfo(), 0, KC_Vector3f(50, 0, 60), 1.5f, 35));
  ASSERT_EQ(c.Count(), 3);
  EXPECT_EQ(locRegistry.myRegistered.size(), 3u);
  ZAVP_Deployable* locFirst = c.Get(0);
  ZAVP_Deployable* locNewest = c.Get(2);
  EXPECT_EQ(locFirst->GetType(), locTypes.GetType(0));
  EXPECT_EQ(c.Get(1)->GetType(), locTypes.GetType(1));
  EXPECT_EQ(locNewest->GetPlayer(), f.OtherInfo());
  EXPECT_FLOAT_EQ(locNewest->GetHeading(), 1.5f);
  EXPECT_FLOAT_EQ(locNewest->GetPosition()->z, 60.0f);

  // 10 damage: both of name 7 keep health above 0 and both lose it.
  c.OnDeployableDamaged(7, 10);
  EXPECT_EQ(locFirst->GetHealth(), 25);
  EXPECT_EQ(locNewest->GetHealth(), 25);
  EXPECT_EQ(c.Count(), 3);
  // Exactly the remaining health: the newest of the name goes, the walk
  // ends there and the older one keeps its health.
  c.OnDeployableDamaged(7, 25);
  ASSERT_EQ(c.Count(), 2);
  ASSERT_EQ(locRegistry.myUnregistered.size(), 1u);
  EXPECT_EQ(locRegistry.myUnregistered[0], locNewest);
  EXPECT_EQ(c.Get(0), locFirst);
  EXPECT_EQ(locFirst->GetHealth(), 25);
  // An unknown name changes nothing.
  c.OnDeployableDamaged(99, 1000);
  EXPECT_EQ(c.Count(), 2);
  c.OnDeployableDamaged(8, 19);
  EXPECT_EQ(c.Count(), 2);
  c.OnDeployableDamaged(8, 1);
  EXPECT_EQ(c.Count(), 1);
  EXPECT_EQ(c.Get(0), locFirst);
}

TEST_F(SYP_UnitGroupTest, GroupingTheBenchmarksScatterEqualsAModelOfTheMerge)
{
  // The benchmark's scene: 512 vehicles of two players and teams scattered
  // over the map by the same fixed sequence.
  uint32_t locState = 12345u;
  auto locNext = [&locState](float aRange) {
    locState = locState * 1664525u + 1013904223u;
    return aRange * (float)(locState >> 8) / 16777216.0f;
  };
  ZavTempDir locDir;
  std::ofstream locOut(locDir.File("units.txt"));
  for (int i = 0; i < 512; ++i)
  {
    const bool locOther = i % 2 != 0;
    const float x = 100.0f + locNext(1400.0f);
    const float z = 100.0f + locNext(1400.0f);
    SYP_Unit* u = f.Make(i, i % 3 ? "tank" : "jeep", x, z, 0, locOther ? f.OtherInfo() : f.LocalInfo(),
                         locOther ? 2 : 1);
    ASSERT_NE(u, nullptr);
    char locLine[96];
    std::snprintf(locLine, sizeof(locLine), "%d %d %d %.9g %.9g\n", i,
                  locOther ? ZAVP_ClientUnitFixture::LOCAL_SLOT + 1 : ZAVP_ClientUnitFixture::LOCAL_SLOT,
                  locOther ? 2 : 1, u->GetPosition()->x, u->GetPosition()->z);
    locOut << locLine;
  }
  locOut.close();
  myManager->Rebuild(true);

  const char* locSource = std::getenv("ZAV_TEST_SOURCE_DIR");
  int locStatus = -1;
  const std::string locModel = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                               "/zav/sy_player/groups/group_reference.py' '" +
                                               locDir.File("units.txt") + "' 2>&1",
                                             &locStatus);
  ASSERT_EQ(locStatus, 0) << locModel;
  std::istringstream locIn(locModel);
  std::map<int, int> locCompared;
  int locGroups = 0, locMerged = 0;
  for (std::string locLine; std::getline(locIn, locLine);)
  {
    std::istringstream w(locLine);
    std::string locTag;
    int locSlot, locCount;
    float x, z, r;
    ASSERT_TRUE(w >> locTag >> locSlot >> locCount >> x >> z >> r) << locLine;
    const KC_GrowingArray<SYP_UnitGroup>& locList = myManager->GetGroups(locSlot);
    const int k = locCompared[locSlot]++;
    ASSERT_LT(k, locList.Count()) << "slot " << locSlot;
    const SYP_UnitGroup& g = locList[k];
    ASSERT_EQ(g.GetNumUnits(), locCount) << "slot " << locSlot << " group " << k;
    for (int u = 0; u < locCount; ++u)
    {
      int locId;
      ASSERT_TRUE(w >> locId);
      EXPECT_EQ(g.GetUnit(u)->GetUnitId(), locId) << "slot " << locSlot << " group " << k << " unit " << u;
    }
    // Single-precision sums of up to 64 coordinates near 1000 (under the
    // rounding mode an earlier test of the program may leave behind).
    EXPECT_NEAR(g.myCenterX, x, 1e-2) << "slot " << locSlot << " group " << k;
    EXPECT_NEAR(g.myCenterZ, z, 1e-2) << "slot " << locSlot << " group " << k;
    EXPECT_NEAR(g.myRadius, r, 1e-2) << "slot " << locSlot << " group " << k;
    ++locGroups;
    locMerged += locCount > 1 ? 1 : 0;
  }
  // Every group of both slots was compared, and the scatter did merge.
  EXPECT_EQ(locCompared[ZAVP_ClientUnitFixture::LOCAL_SLOT], LocalGroups().Count());
  EXPECT_EQ(locCompared[ZAVP_ClientUnitFixture::LOCAL_SLOT + 1],
            myManager->GetGroups(ZAVP_ClientUnitFixture::LOCAL_SLOT + 1).Count());
  EXPECT_GT(locMerged, 20);
  EXPECT_LT(locGroups, 512);
}
