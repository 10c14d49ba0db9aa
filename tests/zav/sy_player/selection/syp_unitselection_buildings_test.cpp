// Orders of the selection on buildings and paths, the attack cursor states
// over a unit and over the ground with real shooter definitions, the queued
// and denied order markers, and the fire behaviour of the residents of the
// building selected in the HUD when nothing is selected; the selection's
// weapon ranges, ballistic reach, what it can hit and its shared fire
// behaviour.
#include "syp_unitselection.h"

#include "ki_time.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_clientlayer.h"
#include "syp_effectcontainer.h"
#include "syp_mover.h"
#include "syp_multipleshooter.h"
#include "syp_predefinedsquad.h"
#include "syp_shooter.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_visualrep.h"
#include "sycotest.h"
#include "zavo_buildingtype.h"
#include "zavp_clientunitfixture.h"
#include "zavp_feedbackmarkercontainer.h"
#include "zavp_root.h"
#include "zavp_unitfeedbackmanager.h"
#include "zavp_visualconfig.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  const char* const locClasses = R"(CLASS ProjectileRecord
{
	TEXT myModelFile
}
CLASS PP_Nothing
{
	NUMBER myValue 0
}
SCRIPTCLASS ProjectileParasiteList
{
	PP_Nothing
}
CLASS AmmoType
{
	ProjectileParasiteList myParasites
	ProjectileRecord myProjectile
	DECIMAL myMinRange 0
	DECIMAL myMaxRange 0
	NUMBER myMagazineCapacity 1
	DECIMAL myReloadTime 1
}
SCRIPTCLASS AmmoTypeList
{
	AmmoType
}
CLASS BallisticShooter
{
	AmmoTypeList myAmmoTypes
	TEXT myCanMoveAndFireFlag FALSE
	TEXT myCanAttackGroundFlag FALSE
	TEXT myCanTargetInfantryFlag FALSE
	TEXT myCanTargetHeavyArmorFlag FALSE
}
SCRIPTCLASS ShooterDefinitionList
{
	BallisticShooter
}
CLASS MultipleShooter
{
	ShooterDefinitionList myPrimaryShooter
}
)";
  // A mortar against armour (20 to 60) that may shell the ground, and a
  // rifle against infantry only (0 to 30) that may not.
  const char* const locData = R"(MultipleShooter mortar
{
	myPrimaryShooter
	{
		BallisticShooter tube
		{
			myCanAttackGroundFlag TRUE
			myCanTargetHeavyArmorFlag TRUE
			myAmmoTypes
			{
				AmmoType shell
				{
					myMinRange 20
					myMaxRange 60
					myProjectile
					{
						myModelFile shell.krb
					}
				}
			}
		}
	}
}
MultipleShooter rifle
{
	myPrimaryShooter
	{
		BallisticShooter gun
		{
			myCanTargetInfantryFlag TRUE
			myAmmoTypes
			{
				AmmoType bullet
				{
					myMinRange 0
					myMaxRange 30
					myProjectile
					{
						myModelFile bullet.krb
					}
				}
			}
		}
	}
}
)";

  class TestBuildingType : public ZAVO_BuildingType
  {
  public:
    TestBuildingType() : ZAVO_BuildingType(1234)
    {
      myHealth = 100;
      myHalfExtents = KC_Vector3f(5.0f, 4.0f, 3.0f);
    }
  };

  struct UnitPoke : SYP_Unit
  {
    static bool SYP_Unit::*Resident() { return &UnitPoke::myIsResidentFlag; }
    static int32_t SYP_Unit::*Containable() { return &UnitPoke::myContainableType; }
    static float SYP_Unit::*SpawnBlink() { return &UnitPoke::mySpawnBlinkTime; }
  };

  class SYP_SelectionBuildingTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(f.IsReady());
      sycotest::WriteFile(f.myDir.File("shooters.velmtype"), locClasses);
      const std::string locPath =
        sycotest::CompileText(f.myDir.Path(), "shooters", std::string("INCLUDE shooters.velmtype\n") + locData);
      ASSERT_FALSE(locPath.empty());
      myData.reset(Zek::Create(locPath.c_str(), false));
      ASSERT_TRUE(myData);
      mySelection.reset(new SYP_UnitSelection);
      mySelection->SetUnitFeedback(&myFeedback);
      SYP_BuildingContainer::CreationRecord r{&myType, 77, "house", KC_Vector3f(200.0f, 0.0f, 100.0f),
                                              KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
      ASSERT_TRUE(myBuildings->CreateBuilding2(r));
      myBuilding = myBuildings->FindBuilding(77);
      ASSERT_NE(myBuilding, nullptr);
      myOldHandler = ZAVP_Root::ourUIHandler;
      ZAVP_Root::ourUIHandler = &myHandler;
    }
    void TearDown() override
    {
      ZAVP_Root::ourUIHandler = myOldHandler;
      myBuildings.reset();
    }

    // A unit of its own squad, optionally armed and selected.
    SYP_Unit* Unit(int anId, const char* aType, float anX, float aZ, const char* aShooter, bool aSelectFlag,
                   SYCO_PlayerInfo* anOwner = nullptr, int aSquadId = 0)
    {
      const int locSquadId = aSquadId ? aSquadId : 100 + anId;
      SYP_Unit* u = f.Make(anId, aType, anX, aZ, locSquadId, anOwner);
      if (!u || f.mySquads->AddUnit(*u) < 0)
        return nullptr;
      if (aShooter)
      {
        u->SetShooter(SYP_MultipleShooter::Create(u, &myEffects, nullptr, myData->GetMember(aShooter)));
        if (!u->GetShooter())
          return nullptr;
      }
      if (aSelectFlag && !mySelection->GetSelection().ContainsSquad(f.mySquads->FindSquad(locSquadId)))
        mySelection->GetSelection().Add(f.mySquads->FindSquad(locSquadId), false);
      return u;
    }

    ZAVP_ClientUnitFixture f;
    std::unique_ptr<Zek> myData;
    SYP_EffectContainer myEffects;
    ZAVP_UnitFeedbackManager myFeedback;
    std::unique_ptr<SYP_UnitSelection> mySelection;
    TestBuildingType myType;
    std::unique_ptr<SYP_BuildingContainer> myBuildings{
      new SYP_BuildingContainer(&f.myBuildingRelations, nullptr, nullptr)};
    SYP_Building* myBuilding = nullptr;
    SYP_UIHandler myHandler;
    SYP_UIHandler* myOldHandler = nullptr;
  };
}

TEST_F(SYP_SelectionBuildingTest, AttackBuildingOrdersEveryArmedMemberAndMarksTheBuilding)
{
  ASSERT_NE(Unit(1, "tank", 100.0f, 100.0f, "mortar", true), nullptr);
  ASSERT_NE(Unit(2, "tank", 110.0f, 100.0f, "mortar", true), nullptr);
  ASSERT_NE(Unit(3, "jeep", 120.0f, 100.0f, nullptr, true), nullptr);
  f.myGame.ClearCalls();
  mySelection->AttackBuilding(*myBuilding, 4, 5);
  // The unarmed jeep sends nothing; the target list is the building alone.
  EXPECT_EQ(f.myGame.CallsOf("AttackUnit"),
            (std::vector<std::string>{"AttackUnit 3 1 [77] 4 5", "AttackUnit 3 2 [77] 4 5"}));
  // One voice, for the first squad's leader.
  EXPECT_EQ(myFeedback.GetNumOrderVoices(ZAVP_UnitFeedbackManager::VOICE_ATTACK_BUILDING), 1);
  EXPECT_EQ(myFeedback.GetLastOrderVoiceUnit(), f.myUnits->GetUnit(1));
  ZAVP_FeedbackMarkerContainer& m = mySelection->GetFeedbackMarkers();
  ASSERT_EQ(m.Count(ZAVP_FeedbackMarkerContainer::KIND_ATTACK_BUILDING), 1);
  EXPECT_EQ(m.Get(ZAVP_FeedbackMarkerContainer::KIND_ATTACK_BUILDING, 0).myPosition, *myBuilding->GetPosition());
  EXPECT_FLOAT_EQ(m.Get(ZAVP_FeedbackMarkerContainer::KIND_ATTACK_BUILDING, 0).myRadius, myBuilding->GetRadius());

  // Nothing selected: no order, no voice, no marker.
  mySelection->ClearSelection(false);
  mySelection->GetFeedbackMarkers().Clear(ZAVP_FeedbackMarkerContainer::KIND_ATTACK_BUILDING);
  f.myGame.ClearCalls();
  mySelection->AttackBuilding(*myBuilding, 4, 5);
  EXPECT_TRUE(f.myGame.Calls().empty());
  EXPECT_FALSE(m.HasMarkers(ZAVP_FeedbackMarkerContainer::KIND_ATTACK_BUILDING));
}

TEST_F(SYP_SelectionBuildingTest, EnterBuildingSendsOnlySquadsOfResidentsWithMovers)
{
  SYP_Unit* a = Unit(1, "rifleman", 100.0f, 100.0f, nullptr, true);
  SYP_Unit* b = Unit(2, "rifleman", 101.0f, 100.0f, nullptr, true);
  ASSERT_TRUE(a && b);
  // Without movers and residents no squad goes in: false, no marker.
  f.myGame.ClearCalls();
  EXPECT_FALSE(mySelection->EnterBuilding(*myBuilding, 6));
  EXPECT_TRUE(f.myGame.CallsOf("ContainerLoad").empty());
  EXPECT_FALSE(mySelection->GetFeedbackMarkers().HasMarkers(ZAVP_FeedbackMarkerContainer::KIND_BUILDING));

  // The second becomes a resident with a mover: only its squad is sent.
  b->SetMover(new SYP_Mover(b));
  b->*UnitPoke::Resident() = true;
  EXPECT_TRUE(mySelection->EnterBuilding(*myBuilding, 6));
  EXPECT_EQ(f.myGame.CallsOf("ContainerLoad"), (std::vector<std::string>{"ContainerLoad 3 2 77 6 0"}));
  EXPECT_EQ(mySelection->GetFeedbackMarkers().Count(ZAVP_FeedbackMarkerContainer::KIND_BUILDING), 1);
  EXPECT_EQ(myFeedback.GetNumOrderVoices(ZAVP_UnitFeedbackManager::VOICE_ENTER_BUILDING), 1);
  EXPECT_EQ(myFeedback.GetLastOrderVoiceUnit(), a);
}

TEST_F(SYP_SelectionBuildingTest, OneUnitsSquadGoesInOnlyWhenItMayEnter)
{
  SYP_Unit* a = Unit(1, "rifleman", 100.0f, 100.0f, nullptr, true);
  SYP_Unit* foreign = Unit(2, "rifleman", 102.0f, 100.0f, nullptr, true, f.OtherInfo());
  SYP_Unit* unselected = Unit(3, "rifleman", 104.0f, 100.0f, nullptr, false);
  ASSERT_TRUE(a && foreign && unselected);
  for (SYP_Unit* u : {a, foreign, unselected})
  {
    u->SetMover(new SYP_Mover(u));
    u->*UnitPoke::Resident() = true;
  }
  f.myGame.ClearCalls();
  EXPECT_TRUE(mySelection->OrderSquadOfUnitIntoBuilding(*a, *myBuilding, 2));
  EXPECT_EQ(f.myGame.CallsOf("ContainerLoad"), (std::vector<std::string>{"ContainerLoad 3 1 77 2 0"}));
  // Of another team, or in no selected squad: refused.
  foreign->SetTeam(2);
  EXPECT_FALSE(mySelection->OrderSquadOfUnitIntoBuilding(*foreign, *myBuilding, 2));
  EXPECT_FALSE(mySelection->OrderSquadOfUnitIntoBuilding(*unselected, *myBuilding, 2));
  // Hidden: refused.
  a->GetVisualRep()->Show(false, 1.0f);
  EXPECT_FALSE(mySelection->OrderSquadOfUnitIntoBuilding(*a, *myBuilding, 2));
  EXPECT_EQ(f.myGame.CallsOf("ContainerLoad").size(), 1u);
}

TEST_F(SYP_SelectionBuildingTest, FollowPathsGivesEachMemberItsOwnPath)
{
  SYP_Unit* a = Unit(1, "rifleman", 100.0f, 100.0f, nullptr, true, nullptr, 40);
  SYP_Unit* b = Unit(2, "rifleman", 102.0f, 100.0f, nullptr, true, nullptr, 40);
  ASSERT_TRUE(a && b);
  a->SetMover(new SYP_Mover(a));
  b->SetMover(new SYP_Mover(b));
  KC_GrowingArray<KC_Vector3f> locPaths[2] = {KC_GrowingArray<KC_Vector3f>(4, 4), KC_GrowingArray<KC_Vector3f>(4, 4)};
  locPaths[0].Add(KC_Vector3f(10, 0, 20));
  locPaths[1].Add(KC_Vector3f(30, 0, 40));
  locPaths[1].Add(KC_Vector3f(50, 0, 60));
  f.myGame.ClearCalls();
  mySelection->FollowPaths(locPaths, 2, 7, 1, 8, 9);
  // The game's order: speed, the fourth value, the queue flag, the third.
  EXPECT_EQ(f.myGame.CallsOf("MoveAlongWaypoints"),
            (std::vector<std::string>{"MoveAlongWaypoints 3 1 [10 0 20] 7 9 1 8",
                                      "MoveAlongWaypoints 3 2 [30 0 40,50 0 60] 7 9 1 8"}));
}

TEST_F(SYP_SelectionBuildingTest, AttackCursorStatesOverAUnit)
{
  SYP_Unit* locTank = f.Make(60, "tank", 150.0f, 100.0f, 0, f.OtherInfo(), 2);
  SYP_Unit* locRifleman = f.Make(61, "rifleman", 100.0f, 200.0f, 0, f.OtherInfo(), 2);
  ASSERT_TRUE(locTank && locRifleman);
  // Both have finished blinking in.
  locTank->*UnitPoke::SpawnBlink() = 0.0f;
  locRifleman->*UnitPoke::SpawnBlink() = 0.0f;
  // Nothing selected.
  EXPECT_EQ(mySelection->AttackCursorState(*locTank), 3);
  ASSERT_NE(Unit(1, "jeep", 100.0f, 100.0f, "mortar", true), nullptr);
  struct Row
  {
    float myTankX;
    int myExpected;
    const char* myWhat;
  } locRows[] = {
    {150.0f, 1, "50 away: inside 20 to 60"},
    {160.0f, 1, "60 away: the range's end"},
    {161.0f, 0, "61 away: beyond"},
    {110.0f, 0, "10 away: inside the minimum range"},
  };
  for (const Row& r : locRows)
  {
    locTank->SetPosition(KC_Vector3f(r.myTankX, 0.0f, 100.0f));
    EXPECT_EQ(mySelection->AttackCursorState(*locTank), r.myExpected) << r.myWhat;
  }
  // The mortar cannot target infantry at any range.
  EXPECT_EQ(mySelection->AttackCursorState(*locRifleman), 3);
  // A rifle in the selection can, 100 away: out of range. It stands beside
  // the jeep, out of its line of fire and the jeep out of its own.
  ASSERT_NE(Unit(2, "rifleman", 90.0f, 100.0f, "rifle", true), nullptr);
  EXPECT_EQ(mySelection->AttackCursorState(*locRifleman), 0);
  locRifleman->SetPosition(KC_Vector3f(100.0f, 0.0f, 120.0f));
  EXPECT_EQ(mySelection->AttackCursorState(*locRifleman), 1);
  // A unit that still blinks in cannot be attacked.
  locRifleman->*UnitPoke::SpawnBlink() = 0.5f;
  EXPECT_EQ(mySelection->AttackCursorState(*locRifleman), 3);
}

TEST_F(SYP_SelectionBuildingTest, AUnitInTheLineOfFireOfAPrimarySquadsLeadGivesTheBlockedCursor)
{
  SYP_Unit* locEnemy = f.Make(60, "rifleman", 100.0f, 125.0f, 0, f.OtherInfo(), 2);
  ASSERT_NE(locEnemy, nullptr);
  locEnemy->*UnitPoke::SpawnBlink() = 0.0f;
  SYP_Unit* locRifle = Unit(1, "rifleman", 100.0f, 100.0f, "rifle", true);
  ASSERT_NE(locRifle, nullptr);
  EXPECT_EQ(mySelection->AttackCursorState(*locEnemy), 1);
  // A jeep of the player's drives between them: in range, no clear line.
  SYP_Unit* locJeep = Unit(2, "jeep", 100.0f, 112.0f, nullptr, false);
  ASSERT_NE(locJeep, nullptr);
  EXPECT_EQ(mySelection->AttackCursorState(*locEnemy), 2);
  // Out of range the line does not matter.
  locEnemy->SetPosition(KC_Vector3f(100.0f, 0.0f, 140.0f));
  EXPECT_EQ(mySelection->AttackCursorState(*locEnemy), 0);
  locEnemy->SetPosition(KC_Vector3f(100.0f, 0.0f, 125.0f));
  // Only the lead unit of a primary squad is asked: a second rifle behind
  // the jeep in the same squad does not block the cursor.
  locJeep->SetPosition(KC_Vector3f(115.0f, 0.0f, 112.5f));
  ASSERT_NE(Unit(3, "rifleman", 130.0f, 100.0f, "rifle", true, nullptr, 101), nullptr);
  EXPECT_EQ(mySelection->AttackCursorState(*locEnemy), 1);
  // The query's exclusions are undone.
  EXPECT_EQ(locEnemy->GetExcludeStack(), 0);
  EXPECT_EQ(locRifle->GetExcludeStack(), 0);
}

TEST_F(SYP_SelectionBuildingTest, AttackGroundCursorStates)
{
  EXPECT_EQ(mySelection->AttackGroundCursorState(100.0f, 140.0f), 0);
  ASSERT_NE(Unit(1, "rifleman", 100.0f, 100.0f, "rifle", true), nullptr);
  // In the rifle's range, but a rifle may not fire at the ground.
  EXPECT_EQ(mySelection->AttackGroundCursorState(100.0f, 120.0f), 3);
  EXPECT_EQ(mySelection->AttackGroundCursorState(100.0f, 140.0f), 0);
  // The mortar reaches 40 away (ground distance) and may shell it.
  ASSERT_NE(Unit(2, "jeep", 100.0f, 100.0f, "mortar", true), nullptr);
  EXPECT_EQ(mySelection->AttackGroundCursorState(100.0f, 140.0f), 1);
  EXPECT_EQ(mySelection->AttackGroundCursorState(100.0f, 200.0f), 0);
}

namespace
{
  struct PathSegment
  {
    KC_Vector3f myFrom;
    KC_Vector3f myTo;
    float myWidth;
    uint32_t myColor;
  };
  std::vector<PathSegment> ourPathSegments;
  void locPathLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aWidth, uint32_t aColor)
  {
    ourPathSegments.push_back({aFrom, aTo, aWidth, aColor});
  }
}

TEST_F(SYP_SelectionBuildingTest, QueuedOrdersDrawEachSquadsWayAhead)
{
  // A squad of two with a move target, two queued orders and an order
  // position per member; a second squad whose one member has neither.
  SYP_Unit* a = Unit(1, "rifleman", 100.0f, 100.0f, nullptr, true, nullptr, 40);
  SYP_Unit* b = Unit(2, "rifleman", 104.0f, 100.0f, nullptr, true, nullptr, 40);
  SYP_Unit* c = Unit(3, "tank", 300.0f, 100.0f, nullptr, true);
  ASSERT_TRUE(a && b && c);
  a->SetMoveTarget(KC_Vector3f(150.0f, 0.0f, 200.0f));
  ASSERT_TRUE(a->AddQueuedOrder(0, KC_Vector3f(160.0f, 0.0f, 250.0f)));
  ASSERT_TRUE(a->AddQueuedOrder(0, KC_Vector3f(170.0f, 0.0f, 280.0f)));
  SYP_OrderPositionList p(2);
  for (int i = 0; i < 2; ++i)
  {
    SYP_OrderPosition o;
    o.myPosition = KC_Vector3f(200.0f + 4.0f * i, 0.0f, 300.0f);
    o.myRadius = 1.0f;
    o.myHeading = 0.0f;
    o.myIsSnapped = false;
    p.Add(o);
  }
  f.mySquads->FindSquad(40)->SetOrderPositions(p);
  c->SetMoveTarget(KC_Vector3f(300.0f, 0.0f, 150.0f));

  ourPathSegments.clear();
  SYP_PredefinedSquad::ourPathLine = locPathLine;
  mySelection->ShowQueuedOrders();
  SYP_PredefinedSquad::ourPathLine = nullptr;
  // Leader, move target, the queued orders, the last member's order
  // position; then the tank to its move target. Every point 1 above the
  // ground (no map here: ground 0).
  const float locPoints[][2] = {{100, 100}, {150, 200}, {160, 250}, {170, 280}, {204, 300}, {300, 100}, {300, 150}};
  const int locFrom[] = {0, 1, 2, 3, 5};
  ASSERT_EQ(ourPathSegments.size(), 5u);
  for (size_t i = 0; i < ourPathSegments.size(); ++i)
  {
    const PathSegment& s = ourPathSegments[i];
    const float* f0 = locPoints[locFrom[i]];
    const float* f1 = locPoints[locFrom[i] + 1];
    EXPECT_FLOAT_EQ(s.myFrom.x, f0[0]) << i;
    EXPECT_FLOAT_EQ(s.myFrom.z, f0[1]) << i;
    EXPECT_FLOAT_EQ(s.myTo.x, f1[0]) << i;
    EXPECT_FLOAT_EQ(s.myTo.z, f1[1]) << i;
    EXPECT_FLOAT_EQ(s.myFrom.y, 1.0f) << i;
    EXPECT_FLOAT_EQ(s.myTo.y, 1.0f) << i;
    EXPECT_FLOAT_EQ(s.myWidth, 1.0f) << i;
    EXPECT_EQ(s.myColor, SYP_ClientLayer::GetVisualConfig().GetSelfColor(2)) << i;
  }
}

TEST_F(SYP_SelectionBuildingTest, QueuedOrdersAreMarkedWithTheLeadersRadius)
{
  SYP_Unit* a = Unit(1, "tank", 100.0f, 100.0f, nullptr, true);
  SYP_Unit* b = Unit(2, "rifleman", 110.0f, 100.0f, nullptr, true);
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(a->AddQueuedOrder(0, KC_Vector3f(10, 0, 10)));
  ASSERT_TRUE(a->AddQueuedOrder(0, KC_Vector3f(20, 0, 10)));
  ASSERT_TRUE(b->AddQueuedOrder(0, KC_Vector3f(30, 0, 10)));
  mySelection->ShowMoveMarker(KC_Vector3f(1, 0, 1));
  mySelection->ShowQueuedOrders();
  ZAVP_FeedbackMarkerContainer& m = mySelection->GetFeedbackMarkers();
  // The move marker is gone; three queued positions remain.
  ASSERT_EQ(m.Count(ZAVP_FeedbackMarkerContainer::KIND_MOVE), 3);
  const float locX[] = {10.0f, 20.0f, 30.0f};
  const float locRadius[] = {3.0f, 3.0f, 1.0f};
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_FLOAT_EQ(m.Get(ZAVP_FeedbackMarkerContainer::KIND_MOVE, i).myPosition.x, locX[i]);
    EXPECT_FLOAT_EQ(m.Get(ZAVP_FeedbackMarkerContainer::KIND_MOVE, i).myRadius, locRadius[i]);
  }
}

TEST_F(SYP_SelectionBuildingTest, DeniedOrdersMarkEveryPositionWithAFollowingOne)
{
  for (int i = 0; i < 3; ++i)
    ASSERT_NE(Unit(1 + i, "rifleman", 100.0f + 2.0f * i, 100.0f, nullptr, true, nullptr, 50), nullptr);
  SYP_PredefinedSquad* s = f.mySquads->FindSquad(50);
  ASSERT_NE(s, nullptr);
  SYP_OrderPositionList p(3);
  for (int i = 0; i < 3; ++i)
  {
    SYP_OrderPosition o;
    o.myPosition = KC_Vector3f(300.0f + i, 0.0f, 300.0f);
    o.myRadius = 1.0f + i;
    o.myHeading = 0.5f;
    o.myIsSnapped = i == 1;
    p.Add(o);
  }
  s->SetOrderPositions(p);
  mySelection->ShowAllOrderPositions();
  mySelection->ShowOrderDenied();
  ZAVP_FeedbackMarkerContainer& m = mySelection->GetFeedbackMarkers();
  // Members 0 and 1 have a following position; the last has none.
  ASSERT_EQ(m.Count(ZAVP_FeedbackMarkerContainer::KIND_DENIED), 2);
  // The squad holds the positions in member order after matching them.
  const KC_GrowingArray<SYP_OrderPosition>& q = s->GetOrderPositions();
  ASSERT_EQ(q.Count(), 3);
  for (int j = 0; j < 2; ++j)
  {
    const ZAVP_FeedbackMarkerContainer::Marker& d = m.Get(ZAVP_FeedbackMarkerContainer::KIND_DENIED, j);
    EXPECT_EQ(d.myPosition, q[j].myPosition);
    EXPECT_FLOAT_EQ(d.myRadius, q[j].myRadius);
    EXPECT_FLOAT_EQ(d.myHeading, 0.5f);
    EXPECT_EQ(d.myValue, q[j].myIsSnapped ? 1 : 0);
    EXPECT_TRUE(d.myFlag);
  }
  EXPECT_FALSE(m.HasMarkers(ZAVP_FeedbackMarkerContainer::KIND_ALL_POSITIONS));
  EXPECT_FALSE(m.HasMarkers(ZAVP_FeedbackMarkerContainer::KIND_MOVE));
  EXPECT_EQ(myFeedback.GetNumOrderVoices(ZAVP_UnitFeedbackManager::VOICE_ERROR), 1);
}

TEST_F(SYP_SelectionBuildingTest, FireBehaviourWithoutASelectionReachesTheSelectedBuildingsOwnResidents)
{
  // Squad 20 of two local residents, squad 21 of a foreign one, and a local
  // unit outside.
  SYP_Unit* a = Unit(1, "rifleman", 200.0f, 100.0f, nullptr, false, nullptr, 20);
  SYP_Unit* b = Unit(2, "rifleman", 201.0f, 100.0f, nullptr, false, nullptr, 20);
  SYP_Unit* c = Unit(3, "rifleman", 202.0f, 100.0f, nullptr, false, f.OtherInfo(), 21);
  SYP_Unit* d = Unit(4, "rifleman", 50.0f, 100.0f, nullptr, false, nullptr, 22);
  ASSERT_TRUE(a && b && c && d);
  const int locIds[] = {1, 2, 3};
  myBuilding->AddResidents(locIds, 3);
  f.myGame.ClearCalls();
  // No building selected: nothing, yet true.
  EXPECT_TRUE(mySelection->SetFireBehaviour(2));
  EXPECT_TRUE(f.myGame.CallsOf("SetUnitFireBehaviour").empty());
  myHandler.SetSelectedBuilding(myBuilding);
  EXPECT_TRUE(mySelection->SetFireBehaviour(2));
  // Squad 20 once (each member once), the foreign squad and the unit outside
  // not at all.
  EXPECT_EQ(f.myGame.CallsOf("SetUnitFireBehaviour"),
            (std::vector<std::string>{"SetUnitFireBehaviour 3 1 2", "SetUnitFireBehaviour 3 2 2"}));
  // The game refuses: without a selection the answer is true all the same.
  f.myGame.ClearCalls();
  f.myGame.Script("SetUnitFireBehaviour", {false});
  EXPECT_TRUE(mySelection->SetFireBehaviour(0));
  EXPECT_EQ(f.myGame.CallsOf("SetUnitFireBehaviour").size(), 1u);
}

TEST_F(SYP_SelectionBuildingTest, TheFirstSelectedSquadAnswersWithItsSelectVoice)
{
  SYP_Unit* a = Unit(1, "rifleman", 100.0f, 100.0f, nullptr, false);
  SYP_Unit* b = Unit(2, "rifleman", 110.0f, 100.0f, nullptr, false);
  SYP_Unit* foreign = Unit(3, "rifleman", 120.0f, 100.0f, nullptr, false, f.OtherInfo());
  SYP_Unit* inside = Unit(4, "rifleman", 200.0f, 100.0f, nullptr, false);
  ASSERT_TRUE(a && b && foreign && inside);
  const int locSelect = ZAVP_UnitFeedbackManager::VOICE_SELECT;
  const int locInBuilding = ZAVP_UnitFeedbackManager::VOICE_SELECT_IN_BUILDING;
  // The first squad speaks, the second into a selection does not.
  ASSERT_TRUE(mySelection->SelectSquad(f.mySquads->FindSquad(101), true, true));
  EXPECT_EQ(myFeedback.GetNumOrderVoices(locSelect), 1);
  EXPECT_EQ(myFeedback.GetLastOrderVoiceUnit(), a);
  ASSERT_TRUE(mySelection->SelectSquad(f.mySquads->FindSquad(102), true, true));
  EXPECT_EQ(myFeedback.GetNumOrderVoices(locSelect), 1);
  // Without feedback, and for another player's squad: silence.
  mySelection->ClearSelection(false);
  ASSERT_TRUE(mySelection->SelectSquad(f.mySquads->FindSquad(102), true, false));
  mySelection->ClearSelection(false);
  ASSERT_TRUE(mySelection->SelectSquad(f.mySquads->FindSquad(103), true, true));
  EXPECT_EQ(myFeedback.GetNumOrderVoices(locSelect), 1);
  // A squad in a building: the building is selected and the squad answers
  // from inside.
  mySelection->ClearSelection(false);
  inside->*UnitPoke::Resident() = true;
  inside->SetBuildingId(77);
  ASSERT_EQ(inside->GetBuilding(), myBuilding);
  ASSERT_TRUE(mySelection->SelectSquad(f.mySquads->FindSquad(104), true, true));
  EXPECT_EQ(myFeedback.GetNumOrderVoices(locInBuilding), 1);
  EXPECT_EQ(myFeedback.GetNumOrderVoices(locSelect), 1);
  EXPECT_EQ(myHandler.GetSelectedBuilding(), myBuilding);
  inside->SetBuildingId(-1);

  // Back to the previous selection: the leader speaks again.
  SYP_UnitSelection::Selection& l = mySelection->GetSelection();
  mySelection->ClearSelection(false);
  l.Add(f.mySquads->FindSquad(101), true);
  const float locOldTime = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime += 11.0f;
  l.Clear();
  l.Add(f.mySquads->FindSquad(102), true);
  mySelection->RestorePreviousSelection();
  ASSERT_EQ(l.GetSquad(0), f.mySquads->FindSquad(101));
  EXPECT_EQ(myFeedback.GetNumOrderVoices(locSelect), 2);
  EXPECT_EQ(myFeedback.GetLastOrderVoiceUnit(), a);
  KI_Time::ourCurrentTime = locOldTime;
}

TEST_F(SYP_SelectionBuildingTest, AMoveOntoACommandPointHasItsOwnVoice)
{
  SYP_Unit* a = Unit(1, "rifleman", 100.0f, 100.0f, nullptr, true);
  ASSERT_NE(a, nullptr);
  a->SetMover(new SYP_Mover(a));
  SYP_PredefinedSquad* q = f.mySquads->FindSquad(101);
  SYP_OrderPositionList p(1);
  SYP_OrderPosition o;
  o.myPosition = KC_Vector3f(300.0f, 0.0f, 300.0f);
  o.myRadius = 1.0f;
  o.myHeading = 0.0f;
  o.myIsSnapped = false;
  p.Add(o);
  q->SetOrderPositions(p);
  mySelection->Move(false, 0, 5.0f, o.myPosition);
  EXPECT_EQ(myFeedback.GetNumOrderVoices(ZAVP_UnitFeedbackManager::VOICE_MOVE), 1);
  // A command point within 20 of (300, 300).
  SYP_UnitSelection::ourIsAtCommandPoint = [](const KC_Vector3f& aPosition) {
    const float dx = aPosition.x - 300.0f, dz = aPosition.z - 300.0f;
    return dx * dx + dz * dz < 400.0f;
  };
  q->SetOrderPositions(p);
  mySelection->Move(false, 0, 5.0f, o.myPosition);
  EXPECT_EQ(myFeedback.GetNumOrderVoices(ZAVP_UnitFeedbackManager::VOICE_MOVE_TO_COMMAND_POINT), 1);
  EXPECT_EQ(myFeedback.GetNumOrderVoices(ZAVP_UnitFeedbackManager::VOICE_MOVE), 1);
  // Elsewhere: the plain move voice.
  p[0].myPosition = KC_Vector3f(500.0f, 0.0f, 300.0f);
  q->SetOrderPositions(p);
  mySelection->Move(false, 0, 5.0f, p[0].myPosition);
  SYP_UnitSelection::ourIsAtCommandPoint = nullptr;
  EXPECT_EQ(myFeedback.GetNumOrderVoices(ZAVP_UnitFeedbackManager::VOICE_MOVE_TO_COMMAND_POINT), 1);
  EXPECT_EQ(myFeedback.GetNumOrderVoices(ZAVP_UnitFeedbackManager::VOICE_MOVE), 2);
}

TEST_F(SYP_SelectionBuildingTest, WeaponRangesBallisticReachAndWhatTheSelectionCanHit)
{
  // Nothing selected: no range, the open shortest range, nothing to fire.
  SYP_Unit* locEnemyTank = f.Make(60, "tank", 100.0f, 150.0f, 0, f.OtherInfo(), 2);
  SYP_Unit* locEnemyRifle = f.Make(61, "rifleman", 100.0f, 120.0f, 0, f.OtherInfo(), 3);
  ASSERT_TRUE(locEnemyTank && locEnemyRifle);
  EXPECT_FLOAT_EQ(mySelection->GetMaxWeaponRange(), 0.0f);
  EXPECT_FLOAT_EQ(mySelection->GetShortestModeRange(), 10000.0f);
  EXPECT_FALSE(mySelection->HasBallisticWeapon());
  EXPECT_FALSE(mySelection->CanHit(*locEnemyTank));
  // An unarmed jeep changes nothing.
  ASSERT_NE(Unit(3, "jeep", 100.0f, 100.0f, nullptr, true), nullptr);
  EXPECT_FLOAT_EQ(mySelection->GetMaxWeaponRange(), 0.0f);
  EXPECT_FLOAT_EQ(mySelection->GetShortestModeRange(), 10000.0f);
  EXPECT_FALSE(mySelection->HasBallisticWeaponInRange(KC_Vector3f(100.0f, 0.0f, 110.0f)));
  // A rifle (0 to 30, infantry) and a mortar (20 to 60, armour) at (100, 100).
  ASSERT_NE(Unit(1, "rifleman", 100.0f, 100.0f, "rifle", true), nullptr);
  EXPECT_FLOAT_EQ(mySelection->GetMaxWeaponRange(), 30.0f);
  ASSERT_NE(Unit(2, "jeep", 100.0f, 100.0f, "mortar", true), nullptr);
  EXPECT_FLOAT_EQ(mySelection->GetMaxWeaponRange(), 60.0f);
  EXPECT_FLOAT_EQ(mySelection->GetShortestModeRange(), 30.0f);
  EXPECT_TRUE(mySelection->HasBallisticWeapon());
  // Both carry the weather's range factor.
  const float locOldFactor = SYP_Shooter::ourWeaponRangeFactor;
  SYP_Shooter::ourWeaponRangeFactor = 0.5f;
  EXPECT_FLOAT_EQ(mySelection->GetMaxWeaponRange(), 30.0f);
  EXPECT_FLOAT_EQ(mySelection->GetShortestModeRange(), 15.0f);
  SYP_Shooter::ourWeaponRangeFactor = locOldFactor;

  // Ground distances: the height does not count.
  struct Row
  {
    KC_Vector3f myPosition;
    bool myInRangeFlag;
    const char* myWhat;
  } locRows[] = {
    {{100.0f, 0.0f, 110.0f}, true, "10 away: the rifle"},
    {{100.0f, 50.0f, 130.0f}, true, "30 away on the ground, 58 in the air: the rifle"},
    {{100.0f, 0.0f, 160.0f}, true, "60 away: the mortar's end"},
    {{100.0f, 0.0f, 160.5f}, false, "60.5 away: beyond both"},
  };
  for (const Row& r : locRows)
    EXPECT_EQ(mySelection->HasBallisticWeaponInRange(r.myPosition), r.myInRangeFlag) << r.myWhat;

  struct HitRow
  {
    SYP_Unit* myTarget;
    KC_Vector3f myPosition;
    bool myHitFlag;
    const char* myWhat;
  } locHitRows[] = {
    {locEnemyTank, {100.0f, 0.0f, 150.0f}, true, "tank 50 away: the mortar"},
    {locEnemyTank, {100.0f, 40.0f, 150.0f}, true, "tank 50 away on the ground, 64 in the air"},
    {locEnemyTank, {100.0f, 0.0f, 110.0f}, false, "tank 10 away: inside the mortar's minimum"},
    {locEnemyTank, {100.0f, 0.0f, 161.0f}, false, "tank 61 away"},
    {locEnemyRifle, {100.0f, 0.0f, 120.0f}, true, "rifleman 20 away: the rifle"},
    {locEnemyRifle, {100.0f, 0.0f, 150.0f}, false, "rifleman 50 away: the mortar cannot target infantry"},
  };
  for (const HitRow& r : locHitRows)
  {
    r.myTarget->SetPosition(r.myPosition);
    EXPECT_EQ(mySelection->CanHit(*r.myTarget), r.myHitFlag) << r.myWhat;
  }
}

TEST_F(SYP_SelectionBuildingTest, TheSameFireBehaviourOverTheSelectionOrTheSelectedBuildingsResidents)
{
  SYP_Unit* a = Unit(1, "rifleman", 200.0f, 100.0f, nullptr, false, nullptr, 20);
  SYP_Unit* b = Unit(2, "rifleman", 201.0f, 100.0f, nullptr, false, nullptr, 20);
  SYP_Unit* c = Unit(3, "rifleman", 202.0f, 100.0f, nullptr, false, f.OtherInfo(), 21);
  SYP_Unit* d = Unit(4, "rifleman", 50.0f, 100.0f, nullptr, false, nullptr, 22);
  ASSERT_TRUE(a && b && c && d);
  int locBehaviour = -1;
  // Nothing selected and no building: false, the answer untouched.
  EXPECT_FALSE(mySelection->HaveSameFireBehaviour(locBehaviour));
  EXPECT_EQ(locBehaviour, -1);

  struct Row
  {
    int myA, myB, myC, myD;
    bool mySelectDFlag;
    bool myExpected;
    int myBehaviour;
    const char* myWhat;
  } locRows[] = {
    {2, 2, 0, 0, false, true, 2, "squad 20 agrees"},
    {2, 1, 2, 2, false, false, -1, "squad 20 differs"},
    {1, 1, 0, 0, true, false, -1, "squad 22 differs from squad 20"},
    {1, 1, 0, 1, true, true, 1, "both squads agree; the foreign one is not selected"},
  };
  for (const Row& r : locRows)
  {
    a->SetFireBehaviour(r.myA);
    b->SetFireBehaviour(r.myB);
    c->SetFireBehaviour(r.myC);
    d->SetFireBehaviour(r.myD);
    mySelection->ClearSelection(false);
    mySelection->GetSelection().Add(f.mySquads->FindSquad(20), false);
    if (r.mySelectDFlag)
      mySelection->GetSelection().Add(f.mySquads->FindSquad(22), false);
    locBehaviour = -1;
    EXPECT_EQ(mySelection->HaveSameFireBehaviour(locBehaviour), r.myExpected) << r.myWhat;
    EXPECT_EQ(locBehaviour, r.myBehaviour) << r.myWhat;
  }

  // Without a selection: the local residents of the selected building; the
  // foreign resident and the unit outside do not count.
  mySelection->ClearSelection(false);
  const int locIds[] = {1, 2, 3};
  myBuilding->AddResidents(locIds, 3);
  myHandler.SetSelectedBuilding(myBuilding);
  a->SetFireBehaviour(3);
  b->SetFireBehaviour(3);
  c->SetFireBehaviour(1);
  d->SetFireBehaviour(1);
  locBehaviour = -1;
  EXPECT_TRUE(mySelection->HaveSameFireBehaviour(locBehaviour));
  EXPECT_EQ(locBehaviour, 3);
  b->SetFireBehaviour(1);
  EXPECT_FALSE(mySelection->HaveSameFireBehaviour(locBehaviour));
  // A building with no local residents: false.
  myBuilding->RemoveResident(1);
  myBuilding->RemoveResident(2);
  EXPECT_FALSE(mySelection->HaveSameFireBehaviour(locBehaviour));
}
