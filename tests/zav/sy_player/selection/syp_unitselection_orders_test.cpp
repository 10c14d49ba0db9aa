// Orders to the selection on the recording game: the three-squad formation
// move against the calls worked out by orders_move.py, the repair pairing,
// the fallback direction of a plan without a direction point, the ground
// attack's marker, stop with a foreign member, the best squad of a targeted
// ability and the unit-to-position matching beyond sixteen units.
#include "syp_unitselection.h"

#include "syp_mover.h"
#include "syp_multipleshooter.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "zavp_clientunitfixture.h"
#include "zavp_feedbackmarkercontainer.h"
#include "zavp_root.h"
#include "zavp_unitfeedbackmanager.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  struct UnitPoke : SYP_Unit
  {
    static int32_t SYP_Unit::*PathType() { return &UnitPoke::myPathType; }
    static bool SYP_Unit::*Repairer() { return &UnitPoke::myIsRepairerFlag; }
  };

  class SYP_SelectionOrderTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The expected values are worked out rounding to nearest; a renderer
      // made by an earlier test of the program leaves truncation behind.
      myRounding = fegetround();
      fesetround(FE_TONEAREST);
      ASSERT_TRUE(f.IsReady());
      mySelection.reset(new SYP_UnitSelection);
      mySelection->SetUnitFeedback(&myFeedback);
    }
    void TearDown() override { fesetround(myRounding); }

    // A squad of the type with a mover for each member (path type 1,
    // vehicles), selected.
    SYP_PredefinedSquad* Squad(int aSquadId, const char* aType, std::vector<std::pair<float, float>> somePlaces,
                               int aFirstId, SYCO_PlayerInfo* anOwner = nullptr)
    {
      for (size_t i = 0; i < somePlaces.size(); ++i)
      {
        SYP_Unit* u = f.Make(aFirstId + (int)i, aType, somePlaces[i].first, somePlaces[i].second, aSquadId, anOwner);
        if (!u)
          return nullptr;
        u->SetMover(new SYP_Mover(u));
        u->*UnitPoke::PathType() = 1;
        if (f.mySquads->AddUnit(*u) < 0)
          return nullptr;
      }
      SYP_PredefinedSquad* s = f.mySquads->FindSquad(aSquadId);
      if (s)
        mySelection->GetSelection().Add(s, false);
      return s;
    }

    std::vector<std::string> Calls() const { return f.myGame.Calls(); }

    ZAVP_ClientUnitFixture f;
    int myRounding = FE_TONEAREST;
    ZAVP_UnitFeedbackManager myFeedback;
    std::unique_ptr<SYP_UnitSelection> mySelection;
  };

  std::vector<std::string> locGolden(const char* aName)
  {
    const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
    std::ifstream locIn(std::string(locRoot ? locRoot : ".") + "/zav/sy_player/selection/" + aName);
    std::vector<std::string> locLines;
    for (std::string l; std::getline(locIn, l);)
      if (!l.empty())
        locLines.push_back(l);
    return locLines;
  }
}

TEST_F(SYP_SelectionOrderTest, ThreeSquadsMoveInALineAsTheLayoutRulesGive)
{
  for (int s = 0; s < 3; ++s)
    ASSERT_NE(Squad(11 + s, "tank", {{100.0f, 100.0f + 15.0f * s}, {110.0f, 100.0f + 15.0f * s}}, 1 + 2 * s),
              nullptr);
  ASSERT_TRUE(mySelection->PlanFormationMove(KC_Vector3f(500, 0, 500), KC_Vector3f(500, 0, 600),
                                             SYP_UnitFormation::FORMATION_LINE, false, 1.0f, true, false, 10.0f));
  EXPECT_FLOAT_EQ(mySelection->GetPlannedHeading(), 0.0f);
  f.myGame.ClearCalls();
  mySelection->Move(false, 7, 5.0f, KC_Vector3f(500, 0, 500));
  const std::vector<std::string> locExpected = locGolden("orders_move.golden");
  ASSERT_EQ(locExpected.size(), 4u);
  EXPECT_EQ(Calls(), locExpected);
  EXPECT_EQ(myFeedback.GetNumOrderVoices(ZAVP_UnitFeedbackManager::VOICE_MOVE), 1);
  EXPECT_EQ(myFeedback.GetLastOrderVoiceUnit(), f.myUnits->GetUnit(1));

  // The markers: one per squad at the mean of its two unsnapped positions,
  // with the sum of their radii (the tank's 3 each); then all six.
  mySelection->ShowOrderPositions();
  ZAVP_FeedbackMarkerContainer& m = mySelection->GetFeedbackMarkers();
  ASSERT_EQ(m.Count(ZAVP_FeedbackMarkerContainer::KIND_MOVE), 3);
  const float locMeanX[] = {484.0f, 500.0f, 516.0f};
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(m.Get(ZAVP_FeedbackMarkerContainer::KIND_MOVE, i).myPosition.x, locMeanX[i], 1e-3f);
    EXPECT_NEAR(m.Get(ZAVP_FeedbackMarkerContainer::KIND_MOVE, i).myPosition.z, 500.0f, 0.02f);
    EXPECT_FLOAT_EQ(m.Get(ZAVP_FeedbackMarkerContainer::KIND_MOVE, i).myRadius, 6.0f);
  }
  mySelection->ShowAllOrderPositions();
  EXPECT_EQ(m.Count(ZAVP_FeedbackMarkerContainer::KIND_MOVE), 0);
  EXPECT_EQ(m.Count(ZAVP_FeedbackMarkerContainer::KIND_ALL_POSITIONS), 6);
  // A denied order clears both and leaves its own marker of radius 3.
  mySelection->ShowDeniedMarker(KC_Vector3f(10, 0, 10));
  EXPECT_EQ(m.Count(ZAVP_FeedbackMarkerContainer::KIND_ALL_POSITIONS), 0);
  ASSERT_EQ(m.Count(ZAVP_FeedbackMarkerContainer::KIND_DENIED), 1);
  EXPECT_FLOAT_EQ(m.Get(ZAVP_FeedbackMarkerContainer::KIND_DENIED, 0).myRadius, 3.0f);
  EXPECT_TRUE(m.Get(ZAVP_FeedbackMarkerContainer::KIND_DENIED, 0).myFlag);

  // Individually each unit is sent on its own to the same points.
  f.myGame.ClearCalls();
  mySelection->Move(true, 7, 5.0f, KC_Vector3f(500, 0, 500));
  EXPECT_EQ(f.myGame.CallsOf("MoveToPosition").size(), 6u);
  EXPECT_TRUE(f.myGame.CallsOf("MoveGroup").empty());
}

TEST_F(SYP_SelectionOrderTest, ADirectionPointWithinOneUnitTakesTheCentroidDirectionAndNoHeading)
{
  // One jeep at (100, 100): the centroid lies due -x of the target, so the
  // fallback direction is +x.
  ASSERT_NE(Squad(21, "jeep", {{100.0f, 300.0f}}, 40), nullptr);
  const KC_Vector3f locTarget(300.0f, 0.0f, 300.0f);
  ASSERT_TRUE(mySelection->PlanFormationMove(locTarget, locTarget + KC_Vector3f(0.6f, 0.0f, 0.7f),
                                             SYP_UnitFormation::FORMATION_LINE, false, 1.0f, true, false, 10.0f));
  EXPECT_FLOAT_EQ(mySelection->GetPlannedHeading(), 100.0f);
  const SYP_PredefinedSquad* s = f.mySquads->FindSquad(21);
  ASSERT_EQ(s->GetOrderPositions().Count(), 1);
  // A lone unit's slot takes the plan's heading.
  EXPECT_FLOAT_EQ(s->GetOrderPositions()[0].myHeading, 100.0f);
  EXPECT_NEAR(s->GetOrderPositions()[0].myPosition.x, 300.0f, 1e-3f);
  EXPECT_NEAR(s->GetOrderPositions()[0].myPosition.z, 300.0f, 1e-3f);

  // Just beyond one unit the direction point counts: heading atan2(0.8, 0.7)
  // (near 300 a float keeps the offset to about 3e-5).
  ASSERT_TRUE(mySelection->PlanFormationMove(locTarget, locTarget + KC_Vector3f(0.8f, 0.0f, 0.7f),
                                             SYP_UnitFormation::FORMATION_LINE, false, 1.0f, true, false, 10.0f));
  EXPECT_NEAR(mySelection->GetPlannedHeading(), std::atan2(0.8f, 0.7f), 1e-4f);
  EXPECT_NEAR(s->GetOrderPositions()[0].myHeading, std::atan2(0.8f, 0.7f), 1e-4f);
}

TEST_F(SYP_SelectionOrderTest, RepairersTakeTheTargetsInTurnAndATargetThatIsItsRepairerIsSkipped)
{
  // Five repairers, one squad each: ids 1..5; targets 1 (a repairer itself)
  // and 7.
  for (int i = 0; i < 5; ++i)
  {
    SYP_PredefinedSquad* s = Squad(31 + i, "jeep", {{100.0f + 10.0f * i, 100.0f}}, 1 + i);
    ASSERT_NE(s, nullptr);
    s->GetUnit(0)->*UnitPoke::Repairer() = true;
  }
  SYP_Unit* locTank = f.Make(7, "tank", 200.0f, 200.0f);
  ASSERT_NE(locTank, nullptr);
  KC_GrowingArray<int> locTargets(2, 2);
  locTargets.Add(1);
  locTargets.Add(7);
  f.myGame.ClearCalls();
  mySelection->Repair(locTargets, 9);
  // 1 -> 1 skipped (itself), 2 -> 7, 3 -> 1, 4 -> 7, 5 -> 1.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"RepairUnit 3 2 7 9", "RepairUnit 3 3 1 9", "RepairUnit 3 4 7 9",
                                               "RepairUnit 3 5 1 9"}));
  EXPECT_EQ(myFeedback.GetNumOrderVoices(ZAVP_UnitFeedbackManager::VOICE_REPAIR), 1);
  EXPECT_EQ(myFeedback.GetLastOrderVoiceUnit(), f.myUnits->GetUnit(2));
  ZAVP_FeedbackMarkerContainer& m = mySelection->GetFeedbackMarkers();
  ASSERT_EQ(m.Count(ZAVP_FeedbackMarkerContainer::KIND_REPAIR), 2);
  EXPECT_FLOAT_EQ(m.Get(ZAVP_FeedbackMarkerContainer::KIND_REPAIR, 1).myPosition.x, 200.0f);
  EXPECT_FLOAT_EQ(m.Get(ZAVP_FeedbackMarkerContainer::KIND_REPAIR, 1).myRadius, 3.0f);

  // An enemy target and one of no owner are not repaired.
  SYP_Unit* locEnemy = f.Make(8, "tank", 250.0f, 200.0f, 0, f.OtherInfo(), 2);
  ASSERT_NE(locEnemy, nullptr);
  locTargets.RemoveAll();
  locTargets.Add(8);
  f.myGame.ClearCalls();
  mySelection->Repair(locTargets, 9);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SYP_SelectionOrderTest, MoreThanSixteenRepairersAllGetTheirTurn)
{
  // Eighteen repairers in three squads of six.
  for (int s = 0; s < 3; ++s)
  {
    std::vector<std::pair<float, float>> locPlaces;
    for (int i = 0; i < 6; ++i)
      locPlaces.push_back({100.0f + 5.0f * i, 100.0f + 50.0f * s});
    SYP_PredefinedSquad* q = Squad(41 + s, "rifleman", locPlaces, 10 + 6 * s);
    ASSERT_NE(q, nullptr);
    for (int i = 0; i < q->Count(); ++i)
      q->GetUnit(i)->*UnitPoke::Repairer() = true;
  }
  ASSERT_NE(f.Make(100, "tank", 400.0f, 400.0f), nullptr);
  KC_GrowingArray<int> locTargets(1, 1);
  locTargets.Add(100);
  f.myGame.ClearCalls();
  mySelection->Repair(locTargets, 0);
  const std::vector<std::string> locCalls = f.myGame.CallsOf("RepairUnit");
  ASSERT_EQ(locCalls.size(), 18u);
  EXPECT_EQ(locCalls.back(), "RepairUnit 3 27 100 0");
}

TEST_F(SYP_SelectionOrderTest, GroundAttackStopAndTheEmptySelection)
{
  SYP_PredefinedSquad* a = Squad(51, "tank", {{100.0f, 100.0f}, {110.0f, 100.0f}}, 1);
  ASSERT_NE(a, nullptr);
  for (int i = 0; i < 2; ++i)
    a->GetUnit(i)->SetShooter(new SYP_MultipleShooter(a->GetUnit(i)));
  ZAVP_FeedbackMarkerContainer& m = mySelection->GetFeedbackMarkers();
  f.myGame.ClearCalls();
  // Radius 0: the orders leave, no marker is placed.
  mySelection->AttackGround(KC_Vector3f(300, 0, 300), 4, 0.0f);
  EXPECT_EQ(f.myGame.CallsOf("AttackPosition").size(), 2u);
  EXPECT_EQ(m.Count(ZAVP_FeedbackMarkerContainer::KIND_ATTACK_GROUND), 0);
  EXPECT_EQ(myFeedback.GetNumOrderVoices(ZAVP_UnitFeedbackManager::VOICE_ATTACK), 1);
  mySelection->AttackGround(KC_Vector3f(300, 0, 300), 4, 12.0f);
  ASSERT_EQ(m.Count(ZAVP_FeedbackMarkerContainer::KIND_ATTACK_GROUND), 1);
  EXPECT_FLOAT_EQ(m.Get(ZAVP_FeedbackMarkerContainer::KIND_ATTACK_GROUND, 0).myRadius, 12.0f);

  // Stop: the own squad of two stops as a squad; a lone unit of another
  // player sends nothing.
  ASSERT_NE(Squad(52, "jeep", {{400.0f, 400.0f}}, 20, f.OtherInfo()), nullptr);
  f.myGame.ClearCalls();
  // The answer is the last squad's: the foreign one sent nothing.
  EXPECT_FALSE(mySelection->Stop());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"StopSquad 3 51"}));
  // With the own squad last the answer is true.
  mySelection->GetSelection().Clear();
  mySelection->GetSelection().Add(SYP_UnitContainer::GetSquad(52), false);
  mySelection->GetSelection().Add(a, false);
  f.myGame.ClearCalls();
  EXPECT_TRUE(mySelection->Stop());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"StopSquad 3 51"}));

  // Nothing selected: nothing sent, no marker.
  mySelection->GetSelection().Clear();
  f.myGame.ClearCalls();
  mySelection->AttackGround(KC_Vector3f(300, 0, 300), 4, 12.0f);
  mySelection->Stop();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(m.Count(ZAVP_FeedbackMarkerContainer::KIND_ATTACK_GROUND), 1);
}

TEST(SYP_SelectionAssignTest, UnitsMatchPositionsByTheirPlaceAroundTheCentroid)
{
  ZAVP_ClientUnitFixture f;
  ASSERT_TRUE(f.IsReady());
  // Six riflemen in a row; the positions are the same row shifted by
  // (1000, 500) and listed backwards: unit i takes position 5 - i.
  for (int i = 0; i < 6; ++i)
  {
    SYP_Unit* u = f.Make(60 + i, "rifleman", 100.0f + 4.0f * i, 100.0f, 61);
    ASSERT_NE(u, nullptr);
    ASSERT_GE(f.mySquads->AddUnit(*u), 0);
  }
  const SYP_PredefinedSquad* s = f.mySquads->FindSquad(61);
  ASSERT_NE(s, nullptr);
  SYP_OrderPositionList locPositions(6);
  for (int i = 5; i >= 0; --i)
  {
    SYP_OrderPosition p;
    p.myPosition = KC_Vector3f(1100.0f + 4.0f * i, 0.0f, 600.0f);
    locPositions.Add(p);
  }
  KC_GrowingArray<int> locResults(6, 6);
  SYP_UnitSelection::AssignUnitsToPositions(*s, locPositions, locResults);
  ASSERT_EQ(locResults.Count(), 6);
  for (int p = 0; p < 6; ++p)
    EXPECT_EQ(locResults[p], 5 - p) << p;
  // Forty positions for six units: six taken, the rest -1, no table overrun.
  SYP_OrderPositionList locMany(40);
  for (int i = 0; i < 40; ++i)
  {
    SYP_OrderPosition p;
    p.myPosition = KC_Vector3f(1000.0f + 4.0f * i, 0.0f, 600.0f);
    locMany.Add(p);
  }
  SYP_UnitSelection::AssignUnitsToPositions(*s, locMany, locResults);
  ASSERT_EQ(locResults.Count(), 40);
  int locTaken = 0;
  for (int p = 0; p < 40; ++p)
    locTaken += locResults[p] >= 0 ? 1 : 0;
  EXPECT_EQ(locTaken, 6);
}
