// Transports and crewed positions on the harness: a squad boards and gets
// out on the half circle (positions worked out with Python's math from the
// turn rule), a slot file of too few doors, the 100 s wait that cancels a
// loading in its order, refusals, passengers dying with their transport,
// the seats of a crewed position, the script events of boarding and
// leaving, and the drop down an exit spline.
#include "zar_container.h"

#include "ki_time.h"
#include "zar_botplayers.h"
#include "zar_playercontainer.h"
#include "zar_controlpointcontainer.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zar_unit.h"
#include "zar_unitrelation.h"
#include "zavg_python.h"
#include "zavo_pythonc.h"
#include "syco_testsupport.h"
#include "zav_testutil.h"
#include "zav_debugcapture.h"

#include <Python.h>
#include <unistd.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
  class ZarContainer : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      KI_Time::ourCurrentTime = 0.0f;
      h.reset(new ZAR_ServerHarness);
      ASSERT_TRUE(h->IsReady());
      // Boarding and leaving walk the units on the navigation meshes.
      ASSERT_TRUE(h->BuildOpenNavigation());
    }
    void TearDown() override
    {
      h.reset();
      KI_Time::ourCurrentTime = 0.0f;
    }
    ZAR_Unit* Make(const char* aType, int aSlot, float anX, float aZ)
    {
      ZAR_Unit* u = h->myUnits->CreateUnit(h->Creation(aType, aSlot, anX, aZ));
      EXPECT_NE(u, nullptr) << aType;
      return u;
    }
    // The sergeant's squad of four, leader first.
    std::vector<ZAR_Unit*> Squad(int aSlot, float anX, float aZ)
    {
      ZAR_Unit* locLeader = Make("sergeant", aSlot, anX, aZ);
      std::vector<ZAR_Unit*> locUnits;
      if (!locLeader)
        return locUnits;
      ZAR_UnitContainer::UnitList locSquad(6, 2);
      h->myUnits->GetUnitsOfSquad(locLeader->GetSquadId(), locSquad);
      for (ZAR_Unit* u : locSquad)
        locUnits.push_back(u);
      return locUnits;
    }
    ZAR_UnitRelation& Relations() { return h->myUnits->GetRelations(); }
    void Tick(float aStep = 0.1f)
    {
      KI_Time::ourCurrentTime += aStep;
      h->myUnits->UpdateTick(KI_Time::ourCurrentTime, aStep);
    }
    std::unique_ptr<ZAR_ServerHarness> h;
  };
}

TEST_F(ZarContainer, ASquadBoardsAndUnloadAllPutsItOnTheHalfCircle)
{
  std::vector<ZAR_Unit*> locSquad = Squad(0, 300.0f, 300.0f);
  ASSERT_EQ(locSquad.size(), 4u);
  ZAR_Unit* locTruck = Make("truck", 0, 330.0f, 300.0f);
  ASSERT_NE(locTruck, nullptr);
  ZAR_Container* c = locTruck->GetContainer();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetCapacity(), 4);
  EXPECT_EQ(c->GetContainerType(), 2);
  for (ZAR_Unit* u : locSquad)
    EXPECT_TRUE(c->CanLoad(u));
  // A unit of another containable type cannot board.
  ZAR_Unit* locRifleman = Make("rifleman", 0, 350.0f, 350.0f);
  ASSERT_NE(locRifleman, nullptr);
  EXPECT_FALSE(c->CanLoad(locRifleman));

  // The squad keeps a formation with the rifleman; boarding leaves it.
  ZAR_FormationKeeper* locKeeper = new ZAR_FormationKeeper;
  for (ZAR_Unit* u : locSquad)
    locKeeper->AddUnit((uint16_t)u->GetId());
  locKeeper->AddUnit((uint16_t)locRifleman->GetId());
  h->myGame->GetFormationKeepers().AddKeeper(locKeeper);

  h->myLog.clear();
  ASSERT_TRUE(c->LoadSquad(locSquad[0]->GetSquadId(), false));
  EXPECT_EQ(h->At(0).Count("ContainerWillLoad"), 1);
  EXPECT_EQ(Relations().CountRelations(ZAR_Container::KIND_APPROACH, locTruck, nullptr), 4);
  // The meeting point is the leader's own place: the truck drives there,
  // the followers start at the follow distance (70 by default).
  EXPECT_TRUE(locTruck->IsMoving());
  EXPECT_FLOAT_EQ(locTruck->GetMoveOrder().myPosition.x, locSquad[0]->GetPosition().x);
  EXPECT_FLOAT_EQ(c->GetFollowStartDistance(), 70.0f);
  EXPECT_FLOAT_EQ(c->GetLoadingDeadline(), 100.0f);
  // Within reach but the truck still drives: nobody boards.
  (void)locTruck->SetPosition(locSquad[0]->GetPosition() + KC_Vector3f(1.0f, 0.0f, 0.0f));
  Tick();
  EXPECT_EQ(Relations().CountRelations(ZAR_Container::KIND_CARRIED, locTruck, nullptr), 0);
  EXPECT_TRUE(c->AreFollowersOrdered());
  // Arrived: each unit within radius 2 + 0.5 + 3 boards.
  locTruck->Stop();
  for (size_t i = 0; i < locSquad.size(); ++i)
    (void)locSquad[i]->SetPosition(locTruck->GetPosition() + KC_Vector3f(0.0f, 0.0f, 1.0f + (float)i));
  Tick();
  ASSERT_EQ(Relations().CountRelations(ZAR_Container::KIND_CARRIED, locTruck, nullptr), 4);
  EXPECT_EQ(Relations().CountRelations(ZAR_Container::KIND_APPROACH, locTruck, nullptr), 0);
  EXPECT_TRUE(c->IsFull());
  ASSERT_EQ(locKeeper->GetMembers().Count(), 1);
  EXPECT_EQ(locKeeper->GetMembers()[0], (uint16_t)locRifleman->GetId());
  for (ZAR_Unit* u : locSquad)
  {
    EXPECT_TRUE(u->IsExcluded());
    EXPECT_TRUE(u->IsLosDisabled());
  }
  // A full transport boards nobody more, and nothing changes.
  ZAR_Unit* locExtra = Make("trooper", 0, 600.0f, 600.0f);
  ASSERT_NE(locExtra, nullptr);
  EXPECT_FALSE(c->CloseEnoughToEnter(locExtra));
  EXPECT_FALSE(locExtra->IsExcluded());
  EXPECT_EQ(Relations().CountRelations(ZAR_Container::KIND_CARRIED, locTruck, nullptr), 4);
  // Carrying already: no further squad.
  EXPECT_FALSE(c->LoadSquad(locExtra->GetSquadId(), false));

  // The passengers ride along.
  (void)locTruck->SetPosition(KC_Vector3f(500.0f, 0.0f, 500.0f));
  locTruck->SetBodyHeading(1.5707964f);
  Tick();
  for (ZAR_Unit* u : locSquad)
  {
    EXPECT_FLOAT_EQ(u->GetPosition().x, 500.0f);
    EXPECT_FLOAT_EQ(u->GetBodyHeading(), 1.5707964f);
  }
  ASSERT_TRUE(c->UnloadAll(false));
  EXPECT_EQ(Relations().CountRelations(ZAR_Container::KIND_CARRIED, locTruck, nullptr), 0);
  // (-(2 + 0.5 + 3), 0, 0) turned by the heading, then by -(pi / 4 x n).
  const float locExpected[4][2] = {{500.0f, 505.5f}, {496.1109f, 503.8891f}, {494.5f, 500.0f}, {496.1109f, 496.1109f}};
  for (size_t i = 0; i < locSquad.size(); ++i)
  {
    EXPECT_NEAR(locSquad[i]->GetPosition().x, locExpected[i][0], 1e-3f) << i;
    EXPECT_NEAR(locSquad[i]->GetPosition().z, locExpected[i][1], 1e-3f) << i;
    EXPECT_FALSE(locSquad[i]->IsExcluded());
    EXPECT_FALSE(locSquad[i]->IsLosDisabled());
  }
}

TEST_F(ZarContainer, ASlotFileOfTooFewDoorsLeavesTheTransportDoorless)
{
  ZAR_Unit* locVan = Make("doorvan", 0, 500.0f, 500.0f);
  ASSERT_NE(locVan, nullptr);
  ZAR_Container* c = locVan->GetContainer();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->HasSlotFile());
  std::vector<ZAR_Unit*> locSquad = Squad(0, 300.0f, 300.0f);
  ASSERT_EQ(locSquad.size(), 4u);
  ASSERT_TRUE(c->LoadSquad(locSquad[0]->GetSquadId(), true));
  ASSERT_TRUE(c->IsFull());
  for (int s = 0; s < ZAR_Container::NUM_DOOR_SLOTS; ++s)
    EXPECT_EQ(c->GetDoorSlotUnit(s), -1);
  ASSERT_TRUE(c->UnloadAll(false));
  const float locExpected[4][2] = {{494.5f, 500.0f}, {496.1109f, 496.1109f}, {500.0f, 494.5f}, {503.8891f, 496.1109f}};
  for (size_t i = 0; i < locSquad.size(); ++i)
  {
    EXPECT_NEAR(locSquad[i]->GetPosition().x, locExpected[i][0], 1e-3f) << i;
    EXPECT_NEAR(locSquad[i]->GetPosition().z, locExpected[i][1], 1e-3f) << i;
  }
}

namespace
{
  // The bots' container as a transport sees it: the layout it was asked
  // for, answered with fixed places.
  struct LayingOutBots : ZAR_BotPlayers
  {
    bool IsBotBeingRemoved(unsigned) override { return false; }
    void ConnectBotIfApplicable(int, int) override {}
    void OnPlayerRemoved(unsigned) override {}
    void OnUnitRemoved(uint16_t) override {}
    bool PlaceFormation(int aCount, const KC_Vector3f& aCentre, float aDirectionX, float aDirectionZ,
                        KC_Vector3f* somePositions, const int* somePathTypes, float aSpacing) override
    {
      myCount = aCount;
      myCentre = aCentre;
      myDirectionX = aDirectionX;
      myDirectionZ = aDirectionZ;
      mySpacing = aSpacing;
      for (int i = 0; i < aCount; ++i)
      {
        myIn.push_back(somePositions[i]);
        myPathTypes.push_back(somePathTypes[i]);
        somePositions[i] = KC_Vector3f(100.0f + (float)i, 0.0f, 200.0f);
      }
      return true;
    }
    int myCount = 0;
    KC_Vector3f myCentre = KC_Vector3f(0.0f, 0.0f, 0.0f);
    float myDirectionX = -1.0f, myDirectionZ = -1.0f, mySpacing = 0.0f;
    std::vector<KC_Vector3f> myIn;
    std::vector<int> myPathTypes;
  };

  // The half circle of a radius 2 transport at (500, 500), heading 0, for
  // four passengers of radius 0.5 (5.5 out, turned by -pi/4 each; Python).
  const float locHalfCircle[4][2] = {
    {494.5f, 500.0f}, {496.1109f, 496.1109f}, {500.0f, 494.5f}, {503.8891f, 496.1109f}};
}

TEST_F(ZarContainer, UnloadAllDownTheExitSplineDropsEveryoneAtTheTransport)
{
  ZAR_Unit* locCopter = Make("dropcopter", 0, 500.0f, 500.0f);
  ASSERT_NE(locCopter, nullptr);
  ZAR_Container* c = locCopter->GetContainer();
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->GetExitSpline(), nullptr);
  EXPECT_FALSE(c->HasSlotFile());
  std::vector<ZAR_Unit*> locSquad = Squad(0, 300.0f, 300.0f);
  ASSERT_EQ(locSquad.size(), 4u);
  ASSERT_TRUE(c->LoadSquad(locSquad[0]->GetSquadId(), true));
  ASSERT_TRUE(c->IsFull());

  const KC_Vector3f locAt = locCopter->GetPosition();
  const float locNow = h->myGame->GetTime();
  ASSERT_TRUE(c->UnloadAll(false));
  EXPECT_EQ(Relations().CountRelations(ZAR_Container::KIND_CARRIED, locCopter, nullptr), 0);
  for (size_t i = 0; i < locSquad.size(); ++i)
  {
    ZAR_Unit* u = locSquad[i];
    // Everyone starts down the spline from the transport itself, seen
    // again, on the spline's clock (4 s), leaving in relation kind 1.
    EXPECT_FLOAT_EQ(u->GetPosition().x, locAt.x) << i;
    EXPECT_FLOAT_EQ(u->GetPosition().z, locAt.z) << i;
    EXPECT_FALSE(u->IsExcluded()) << i;
    EXPECT_FLOAT_EQ(u->GetHoverDownStartTime(), locNow) << i;
    EXPECT_FLOAT_EQ(u->GetHoverDownEndTime(), locNow + 4.0f) << i;
    EXPECT_TRUE(Relations().HasRelation(ZAR_Container::KIND_LEAVING, u, locCopter)) << i;
    // Where each will stand: the half circle, kept as boarding positions.
    ASSERT_EQ(c->GetBoardingPositions().Count(), 4);
    EXPECT_NEAR(c->GetBoardingPositions()[(int)i].x, locHalfCircle[i][0], 1e-3f) << i;
    EXPECT_NEAR(c->GetBoardingPositions()[(int)i].z, locHalfCircle[i][1], 1e-3f) << i;
  }

  // Shot down while they are still on the spline: they die with it, hidden.
  locCopter->KillBy(ZAR_Unit::NO_UNIT, &h->At(9));
  for (ZAR_Unit* u : locSquad)
  {
    EXPECT_EQ(u->GetState(), ZAR_Unit::STATE_DEAD);
    EXPECT_TRUE(u->IsExcluded());
  }
}

TEST_F(ZarContainer, DownTheSplineTheBotsSpreadTheSquadAroundTheLastExit)
{
  LayingOutBots locBots;
  h->Players().SetBotPlayers(&locBots);
  ZAR_Unit* locCopter = Make("dropcopter", 0, 500.0f, 500.0f);
  std::vector<ZAR_Unit*> locSquad = Squad(0, 300.0f, 300.0f);
  ASSERT_TRUE(locCopter && locSquad.size() == 4u);
  ZAR_Container* c = locCopter->GetContainer();
  ASSERT_TRUE(c->LoadSquad(locSquad[0]->GetSquadId(), true));
  const bool locUnloaded = c->UnloadAll(false);
  h->Players().SetBotPlayers(nullptr);
  ASSERT_TRUE(locUnloaded);
  // One place per passenger around the last exit, facing (0, 1), 8 apart,
  // every entry of the last passenger's path type.
  EXPECT_EQ(locBots.myCount, 4);
  EXPECT_NEAR(locBots.myCentre.x, locHalfCircle[3][0], 1e-3f);
  EXPECT_NEAR(locBots.myCentre.z, locHalfCircle[3][1], 1e-3f);
  EXPECT_FLOAT_EQ(locBots.myDirectionX, 0.0f);
  EXPECT_FLOAT_EQ(locBots.myDirectionZ, 1.0f);
  EXPECT_FLOAT_EQ(locBots.mySpacing, 8.0f);
  ASSERT_EQ(locBots.myPathTypes.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
  {
    EXPECT_EQ(locBots.myPathTypes[i], locSquad[3]->GetMoverPathType()) << i;
    EXPECT_NEAR(locBots.myIn[i].x, locHalfCircle[i][0], 1e-3f) << i;
    // The layout's places replace the boarding positions.
    EXPECT_FLOAT_EQ(c->GetBoardingPositions()[(int)i].x, 100.0f + (float)i) << i;
    EXPECT_FLOAT_EQ(c->GetBoardingPositions()[(int)i].z, 200.0f) << i;
  }
}

// The drop's clock (the spline's 4 s) ends the leaving relation: the
// transport shot down afterwards no longer takes the landed squad along.
TEST_F(ZarContainer, TheLeavingRelationEndsWithTheDropsClock)
{
  ZAR_Unit* locCopter = Make("dropcopter", 0, 500.0f, 500.0f);
  std::vector<ZAR_Unit*> locSquad = Squad(0, 300.0f, 300.0f);
  ASSERT_TRUE(locCopter && locSquad.size() == 4u);
  ZAR_Container* c = locCopter->GetContainer();
  ASSERT_TRUE(c->LoadSquad(locSquad[0]->GetSquadId(), true));
  h->myGame->SetTime(100.0f);
  ASSERT_TRUE(c->Unload(locSquad[1], false));
  h->myGame->SetTime(101.0f);
  ASSERT_TRUE(c->UnloadAll(false));
  h->myGame->SetTime(103.95f);
  c->ParasiteUpdate();
  for (ZAR_Unit* u : locSquad)
    EXPECT_TRUE(Relations().HasRelation(ZAR_Container::KIND_LEAVING, u, locCopter));
  // 4 s after its own exit the first one has landed; the others a second later.
  h->myGame->SetTime(104.0f);
  c->ParasiteUpdate();
  EXPECT_FALSE(Relations().HasRelation(ZAR_Container::KIND_LEAVING, locSquad[1], locCopter));
  EXPECT_EQ(Relations().CountRelations(ZAR_Container::KIND_LEAVING, nullptr, locCopter), 3);
  h->myGame->SetTime(105.0f);
  c->ParasiteUpdate();
  EXPECT_EQ(Relations().CountRelations(ZAR_Container::KIND_LEAVING, nullptr, locCopter), 0);
  locCopter->KillBy(ZAR_Unit::NO_UNIT, &h->At(9));
  for (ZAR_Unit* u : locSquad)
    EXPECT_NE(u->GetState(), ZAR_Unit::STATE_DEAD);
}

TEST_F(ZarContainer, OneDropDownTheSplineAndASplineThatCannotBeLoaded)
{
  ZAR_Unit* locCopter = Make("dropcopter", 0, 500.0f, 500.0f);
  std::vector<ZAR_Unit*> locSquad = Squad(0, 300.0f, 300.0f);
  ASSERT_TRUE(locCopter && locSquad.size() == 4u);
  ZAR_Container* c = locCopter->GetContainer();
  ASSERT_TRUE(c->LoadSquad(locSquad[0]->GetSquadId(), true));
  // The third passenger alone: its half-circle point at the transport's height.
  ASSERT_TRUE(c->Unload(locSquad[2], false));
  EXPECT_NEAR(locSquad[2]->GetPosition().x, locHalfCircle[2][0], 1e-3f);
  EXPECT_NEAR(locSquad[2]->GetPosition().z, locHalfCircle[2][1], 1e-3f);
  EXPECT_FLOAT_EQ(locSquad[2]->GetPosition().y, locCopter->GetPosition().y);
  EXPECT_TRUE(Relations().HasRelation(ZAR_Container::KIND_LEAVING, locSquad[2], locCopter));
  EXPECT_EQ(Relations().CountRelations(ZAR_Container::KIND_CARRIED, locCopter, nullptr), 3);

  // A missing spline file is reported; that transport unloads on the
  // half circle with no drop and no leaving relation.
  ZavDebugCapture locLog;
  ZAR_Unit* locLost = Make("lostspline", 0, 700.0f, 700.0f);
  ASSERT_NE(locLost, nullptr);
  EXPECT_EQ(locLog.CountErrors("Failed to load spline path file"), 1);
  ZAR_Container* l = locLost->GetContainer();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->GetExitSpline(), nullptr);
  std::vector<ZAR_Unit*> locOthers = Squad(0, 200.0f, 200.0f);
  ASSERT_EQ(locOthers.size(), 4u);
  ASSERT_TRUE(l->LoadSquad(locOthers[0]->GetSquadId(), true));
  ASSERT_TRUE(l->UnloadAll(false));
  const KC_Vector3f locAt = locLost->GetPosition();
  for (size_t i = 0; i < locOthers.size(); ++i)
  {
    EXPECT_NEAR(locOthers[i]->GetPosition().x - locAt.x, locHalfCircle[i][0] - 500.0f, 1e-3f) << i;
    EXPECT_NEAR(locOthers[i]->GetPosition().z - locAt.z, locHalfCircle[i][1] - 500.0f, 1e-3f) << i;
    EXPECT_FALSE(Relations().HasRelation(ZAR_Container::KIND_LEAVING, locOthers[i], locLost)) << i;
  }
  EXPECT_EQ(l->GetBoardingPositions().Count(), 0);
}

TEST_F(ZarContainer, TheWaitRunsOutAndCancelLoadingLetsTheBoardedOutInItsOrder)
{
  std::vector<ZAR_Unit*> locSquad = Squad(0, 300.0f, 300.0f);
  ASSERT_EQ(locSquad.size(), 4u);
  ZAR_Unit* locTruck = Make("truck", 0, 300.0f, 300.0f);
  ASSERT_NE(locTruck, nullptr);
  ZAR_Container* c = locTruck->GetContainer();
  ASSERT_TRUE(c->LoadSquad(locSquad[0]->GetSquadId(), false));
  // The truck halts at once (a braking truck still moves: nobody boards it).
  locTruck->StopMover(true);
  locTruck->Stop();
  ASSERT_FALSE(locTruck->IsMoving());
  (void)locTruck->SetPosition(KC_Vector3f(400.0f, 0.0f, 400.0f));
  // Three arrive, one at a time; the fourth stays far away.
  const KC_Vector3f locAt[3] = {KC_Vector3f(401.0f, 0.0f, 400.0f), KC_Vector3f(400.0f, 0.0f, 402.0f),
                                KC_Vector3f(398.0f, 0.0f, 400.0f)};
  (void)locSquad[3]->SetPosition(KC_Vector3f(900.0f, 0.0f, 900.0f));
  for (int i = 0; i < 3; ++i)
  {
    (void)locSquad[i]->SetPosition(locAt[i]);
    Tick();
    ASSERT_EQ(Relations().CountRelations(ZAR_Container::KIND_CARRIED, locTruck, nullptr), i + 1);
  }
  EXPECT_EQ(c->GetBoardingPositions().Count(), 3);
  // Nothing happens until the 100 s are up.
  while (KI_Time::ourCurrentTime < 99.5f)
    Tick(0.5f);
  EXPECT_EQ(Relations().CountRelations(ZAR_Container::KIND_CARRIED, locTruck, nullptr), 3);
  Tick(1.0f);
  EXPECT_EQ(Relations().CountRelations(ZAR_Container::KIND_CARRIED, locTruck, nullptr), 0);
  // First entry, then the former last, then what is left.
  const KC_Vector3f* locOrder[3] = {&locAt[0], &locAt[2], &locAt[1]};
  for (int i = 0; i < 3; ++i)
  {
    // Where each boarded (the boarding spots lie 2 or more apart); the
    // soldiers' movers may have taken a step since.
    EXPECT_NEAR(locSquad[i]->GetPosition().x, locOrder[i]->x, 0.05f) << i;
    EXPECT_NEAR(locSquad[i]->GetPosition().z, locOrder[i]->z, 0.05f) << i;
    EXPECT_FALSE(locSquad[i]->IsExcluded());
  }
  EXPECT_FALSE(c->IsLoading());
  EXPECT_FALSE(c->AreFollowersOrdered());
}

TEST_F(ZarContainer, PassengersDieWithTheirTransportAndSquadsStayTogether)
{
  std::vector<ZAR_Unit*> locSquad = Squad(0, 300.0f, 300.0f);
  ZAR_Unit* locTruck = Make("truck", 0, 350.0f, 300.0f);
  ZAR_Unit* locOther = Make("truck", 0, 380.0f, 300.0f);
  ASSERT_TRUE(locTruck && locOther && locSquad.size() == 4u);
  ASSERT_TRUE(locTruck->GetContainer()->LoadSquad(locSquad[0]->GetSquadId(), true));
  // A squad carried by one transport cannot board another.
  EXPECT_FALSE(locOther->GetContainer()->CanLoad(locSquad[0]));
  locTruck->KillBy(ZAR_Unit::NO_UNIT, &h->At(9));
  for (ZAR_Unit* u : locSquad)
    EXPECT_EQ(u->GetState(), ZAR_Unit::STATE_DEAD);
}

TEST_F(ZarContainer, SeatsAreTakenByPreferenceThenTheHighestEmpty)
{
  ZAR_Unit* locPost = Make("gunpost", 0, 10.0f, 10.0f);
  ASSERT_NE(locPost, nullptr);
  ZAR_ControlPointContainer* c = dynamic_cast<ZAR_ControlPointContainer*>(locPost->GetContainer());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->IsControlPointContainer());
  EXPECT_EQ(c->GetContainerType(), 1);
  EXPECT_FALSE(c->IsClosed());
  EXPECT_TRUE(locPost->IsTargetable());
  std::vector<ZAR_Unit*> locCrew;
  const char* locTypes[4] = {"crewman", "crewman", "crewman", "loaderman"};
  for (int i = 0; i < 4; ++i)
  {
    locCrew.push_back(Make(locTypes[i], 8, 40.0f + 5.0f * (float)i, 40.0f));
    ASSERT_NE(locCrew.back(), nullptr);
    EXPECT_TRUE(c->CanLoad(locCrew.back()));
    ASSERT_TRUE(c->CloseEnoughToEnter(locCrew.back()));
  }
  // Two "gunner" seats for the first two; the third takes the highest empty
  // seat; the loader its own.
  EXPECT_EQ(c->GetSeat(0).myUnit, locCrew[0]->GetId());
  EXPECT_EQ(c->GetSeat(1).myUnit, locCrew[1]->GetId());
  EXPECT_EQ(c->GetSeat(7).myUnit, locCrew[2]->GetId());
  EXPECT_EQ(c->GetSeat(2).myUnit, locCrew[3]->GetId());
  // Claimed by the crew's owner; closed while crewed; the crew stays in sight.
  EXPECT_EQ(locPost->GetOwner(), locCrew[0]->GetOwner());
  EXPECT_TRUE(c->IsClosed());
  EXPECT_FALSE(locPost->IsTargetable());
  EXPECT_FALSE(locCrew[0]->IsExcluded());
  EXPECT_FALSE(locCrew[0]->IsLosDisabled());
  // The seat at (1, 0, 0) on a host at (10, 0, 10) turned to pi / 2 is at
  // (10, 0, 9); the one at (0, 0, 2) at (12, 0, 10).
  locPost->SetBodyHeading(1.5707964f);
  c->SyncPassengers();
  EXPECT_NEAR(locCrew[0]->GetPosition().x, 10.0f, 1e-5f);
  EXPECT_NEAR(locCrew[0]->GetPosition().z, 9.0f, 1e-5f);
  EXPECT_NEAR(locCrew[1]->GetPosition().x, 12.0f, 1e-5f);
  EXPECT_NEAR(locCrew[1]->GetPosition().z, 10.0f, 1e-5f);
  EXPECT_FLOAT_EQ(locCrew[0]->GetBodyHeading(), 1.5707964f);
  EXPECT_FLOAT_EQ(locCrew[0]->GetLookHeading(), 1.5707964f);
  // Without weapons on the host or the crew, seat orders are refused and the
  // all-seat orders reach nobody.
  EXPECT_FALSE(c->SeatAttackPosition(locCrew[0], KC_Vector3f(50.0f, 0.0f, 50.0f)));
  EXPECT_FALSE(c->SeatAttackUnit(locCrew[0], locCrew[1]));
  EXPECT_TRUE(c->AllSeatsAttackPosition(KC_Vector3f(50.0f, 0.0f, 50.0f)));
  EXPECT_FALSE(locPost->GetMoveOrder().myActiveFlag);
  // Every crewman takes the position's fire behaviour.
  locPost->SetHoldFire(2);
  for (ZAR_Unit* u : locCrew)
    EXPECT_EQ(u->GetFireBehaviour(), 2);
  EXPECT_TRUE(c->SetPassengersFireBehaviour(0));
  for (ZAR_Unit* u : locCrew)
    EXPECT_EQ(u->GetFireBehaviour(), 0);
  // A seat whose unit is no longer carried is freed at the next placing.
  Relations().RemoveRelations(ZAR_Container::KIND_CARRIED, locPost, locCrew[1]);
  c->SyncPassengers();
  EXPECT_EQ(c->GetSeat(1).myUnit, ZAR_ControlPointContainer::NO_SEAT_UNIT);
  // Capacity is the base's: the type check alone accepts a ninth.
  for (int i = 0; i < 5; ++i)
  {
    ZAR_Unit* u = Make("crewman", 8, 80.0f + 5.0f * (float)i, 80.0f);
    ASSERT_NE(u, nullptr);
    (void)c->CloseEnoughToEnter(u);
  }
  EXPECT_TRUE(c->IsFull());
  ZAR_Unit* locNinth = Make("crewman", 8, 120.0f, 120.0f);
  ASSERT_NE(locNinth, nullptr);
  EXPECT_TRUE(c->CanLoad(locNinth));
  EXPECT_FALSE(c->CloseEnoughToEnter(locNinth));
  // Troopers do not crew positions.
  ZAR_Unit* locTrooper = Make("trooper", 8, 130.0f, 130.0f);
  ASSERT_NE(locTrooper, nullptr);
  EXPECT_FALSE(c->CanLoad(locTrooper));
}

TEST_F(ZarContainer, AMoveablePositionIsNeverClosed)
{
  ZAR_Unit* locGun = Make("mobilegun", 0, 200.0f, 200.0f);
  ZAR_Unit* locCrew = Make("crewman", 0, 210.0f, 200.0f);
  ASSERT_TRUE(locGun && locCrew);
  ZAR_ControlPointContainer* c = dynamic_cast<ZAR_ControlPointContainer*>(locGun->GetContainer());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->IsMoveable());
  ASSERT_TRUE(c->CloseEnoughToEnter(locCrew));
  EXPECT_FALSE(c->IsClosed());
  // A position that is not closed stops its crew when it stops.
  // Every player hears both stop: the gun, then its crewman.
  h->myLog.clear();
  ASSERT_TRUE(locGun->Stop());
  EXPECT_EQ(h->Receivers("UnitStopped").size(), 32u);
}

extern bool ourZavPythonTestRuns;

namespace
{
  const char* const locEvents = R"(calls = []
def OnUnitEnterContainer(unit, transport):
    calls.append('enter %d %d' % (unit, transport))
def OnUnitExitContainer(unit, transport):
    calls.append('exit %d %d' % (unit, transport))
)";
}

// The interpreter starts once a process: this runs in a child of the test below.
TEST_F(ZarContainer, ScriptEventsInThisProcess)
{
  const char* locChild = getenv("ZAR_CONTAINER_EVENTS");
  if (!locChild || !*locChild)
    GTEST_SKIP() << "runs as the child of ZarContainer.BoardingAndLeavingRaiseTheirScriptEvents";
  ourZavPythonTestRuns = true;
  ASSERT_EQ(mkdir("python", 0755), 0);
  ASSERT_TRUE(SycoWriteTextFile("python/transportevents.py", locEvents));
  ASSERT_TRUE(ZAVO_PythonC::Init("bin/game.exe", nullptr));
  std::unique_ptr<ZAVG_Python> locPython(ZAVG_Python::Create("transportevents"));
  ASSERT_NE(locPython, nullptr);
  std::vector<ZAR_Unit*> locSquad = Squad(0, 300.0f, 300.0f);
  ZAR_Unit* locTruck = Make("truck", 0, 500.0f, 500.0f);
  ASSERT_TRUE(locTruck && locSquad.size() == 4u);
  ZAR_Container* c = locTruck->GetContainer();
  ASSERT_TRUE(c->LoadSquad(locSquad[0]->GetSquadId(), true));
  ASSERT_TRUE(c->Unload(locSquad[2], false));
  ASSERT_TRUE(c->UnloadAll(false));
  std::vector<std::string> locExpected;
  const int t = locTruck->GetId();
  for (ZAR_Unit* u : locSquad)
    locExpected.push_back("enter " + std::to_string(u->GetId()) + " " + std::to_string(t));
  locExpected.push_back("exit " + std::to_string(locSquad[2]->GetId()) + " " + std::to_string(t));
  for (int i : {0, 1, 3})
    locExpected.push_back("exit " + std::to_string(locSquad[i]->GetId()) + " " + std::to_string(t));
  std::vector<std::string> locCalls;
  PyObject* locList = PyObject_GetAttrString(locPython->GetScriptModule(), "calls");
  ASSERT_NE(locList, nullptr);
  for (Py_ssize_t i = 0; i < PyList_Size(locList); ++i)
    locCalls.push_back(PyUnicode_AsUTF8(PyList_GetItem(locList, i)));
  Py_DECREF(locList);
  EXPECT_EQ(locCalls, locExpected);
  locPython.reset();
  ZAVO_PythonC::Shutdown();
}

TEST(ZarContainerEvents, BoardingAndLeavingRaiseTheirScriptEvents)
{
  int locStatus = -1;
  const std::string locOutput =
    ZavRunCommand("ZAR_CONTAINER_EVENTS=1 /proc/" + std::to_string(getpid()) +
                    "/exe --gtest_filter=ZarContainer.ScriptEventsInThisProcess 2>&1",
                  &locStatus);
  EXPECT_EQ(locStatus, 0) << locOutput;
  EXPECT_NE(locOutput.find("[  PASSED  ] 1 test"), std::string::npos) << locOutput;
}

TEST_F(ZarContainer, ACrewmanStoppingStopsItsClosedPosition)
{
  ZAR_Unit* locGun = Make("mobilegun", 0, 200.0f, 200.0f);
  ZAR_Unit* locPost = Make("gunpost", 0, 400.0f, 200.0f);
  ZAR_Unit* a = Make("crewman", 0, 210.0f, 200.0f);
  ZAR_Unit* b = Make("crewman", 0, 410.0f, 200.0f);
  ASSERT_TRUE(locGun && locPost && a && b);
  ASSERT_TRUE(locGun->GetContainer()->CloseEnoughToEnter(a));
  ASSERT_TRUE(locPost->GetContainer()->CloseEnoughToEnter(b));
  // The moveable gun is never closed: its crew's stop leaves it moving.
  ASSERT_TRUE(locGun->MoveToPosition(KC_Vector3f(300.0f, 0.0f, 300.0f), 0.0f, 0.0f, 0, -1, false));
  ASSERT_TRUE(a->Stop());
  EXPECT_TRUE(locGun->GetMoveOrder().myActiveFlag);
  // The gunpost is closed while crewed: it stops with its crewman (it has
  // no mover, so its attack is what goes).
  ASSERT_TRUE(b->Stop());
  EXPECT_FALSE(locPost->GetAttackOrder().myActiveFlag);
  EXPECT_TRUE(locPost->GetContainer()->IsClosed());
}
