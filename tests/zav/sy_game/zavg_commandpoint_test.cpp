// Command, perimeter and fortification points on the server harness: owner
// changes with their script events, the fortification score shared by work,
// the refusal of twin levels and bad data, and the build-up of a fortification
// from idle to a standing structure, its speed, repair and loss.
#include "kc_stringutils.h"
#include "sycotest.h"
#include "zar_matchfixtures.h"
#include "zar_matchscript.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zavg_commandpoint.h"
#include "zavg_fortificationpoint.h"
#include "zavg_gamemode.h"
#include "zavo_fortificationtypes.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

  class ZavgPointsTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      h.reset(new ZAR_ServerHarness);
      ASSERT_TRUE(h->IsReady());
      ASSERT_TRUE(ZarLoadFortificationTypes(*h));
      myScriptPlayerInterface.reset(new ZAR_RecordingPlayer(&h->myMission, 255, &h->myTeams, &h->myLog));
      myScriptPlayer = new ZAR_Player(myScriptPlayerInterface.get(), h->myGame.get());
      h->Players().SetScriptPlayer(myScriptPlayer);
      myMode.reset(new ZAVG_GameMode(h->myGame.get(), ZAVO_GameMode::MODE_DOMINATION));
      myPoints.reset(new ZAVG_CommandPointContainer(h->myGame.get()));
      myPoints->SetGameMode(myMode.get());
      myPoints->AddDefinition("zone");
      h->myGame->SetTime(100.0f);
    }
    void TearDown() override
    {
      myPoints.reset();
      myMode.reset();
    }

    // A command point (id 7) with perimeter points 11 and 12.
    ZAVG_CommandPoint* MakeZone()
    {
      if (!myPoints->AddCommandPoint(7, "zone", KC_Vector3f(300.0f, 0.0f, 300.0f), 60.0f, 0, true, ""))
        return nullptr;
      ZAVG_CommandPoint* locPoint = myPoints->FindCommandPoint(7);
      locPoint->AddPerimeterPoint(new ZAVG_PerimeterPoint(290.0f, 0.0f, 300.0f, 8.0f, 11, locPoint));
      locPoint->AddPerimeterPoint(new ZAVG_PerimeterPoint(310.0f, 0.0f, 300.0f, 8.0f, 12, locPoint));
      return locPoint;
    }

    ZAVG_FortificationPoint* Fortify(ZAVG_PerimeterPoint* aPerimeter, int anId, int aLevel, const char* aType)
    {
      ZAVG_FortificationPoint::Placement locPlacement;
      locPlacement.myPosition = KC_Vector3f(400.0f + 10.0f * aLevel, 0.0f, 400.0f);
      locPlacement.myDirectionZ = 1.0f;
      locPlacement.mySpawnedAgentType = KC_Adler32Hash(aType);
      locPlacement.mySpawnedAgentTypeName = aType;
      ZAVG_FortificationPoint* locPoint = ZAVG_FortificationPoint::Create(anId, aPerimeter, aLevel, locPlacement);
      return locPoint && aPerimeter->AddFortificationPoint(locPoint) ? locPoint : nullptr;
    }

    // An owned, fortified perimeter point 11 with one fortification of aType.
    ZAVG_FortificationPoint* Built(const char* aType)
    {
      ZAVG_CommandPoint* locZone = MakeZone();
      if (!locZone)
        return nullptr;
      locZone->SetOwner(1);
      myPerimeter = locZone->GetPerimeterPoint(11);
      myPerimeter->SetFortified(true);
      return Fortify(myPerimeter, 501, 1, aType);
    }

    // One update of the zone at aTime with aWork on slot 0.
    void Step(float aTime, int aWork = 0)
    {
      h->myGame->SetTime(aTime);
      myPerimeter->SetWork(0, aWork);
      myPerimeter->UpdateFortifications();
    }

    std::unique_ptr<ZAR_ServerHarness> h;
    std::unique_ptr<ZAR_RecordingPlayer> myScriptPlayerInterface;
    ZAR_Player* myScriptPlayer = nullptr;
    std::unique_ptr<ZAVG_GameMode> myMode;
    std::unique_ptr<ZAVG_CommandPointContainer> myPoints;
    ZAVG_PerimeterPoint* myPerimeter = nullptr;
  };
}

TEST_F(ZavgPointsTest, TakingACommandPointTakesItsPerimeterPointsAndRaisesTheEventsInOrder)
{
  ZAR_MatchScript locScript(h->myDir.Path(), {"OnPerimeterPointCaptured", "OnZoneTaken", "OnCommandPointCaptured"});
  if (locScript.RanAlone())
    return;
  ASSERT_TRUE(locScript.IsReady());
  ZAVG_CommandPoint* locZone = MakeZone();
  ASSERT_NE(locZone, nullptr);
  EXPECT_EQ(h->At(3).ValuesOf("AddCommandPoint").size(), 1u);
  EXPECT_EQ(h->At(3).ValuesOf("AddPerimeterPoint").size(), 2u);
  EXPECT_EQ(myMode->GetRegisteredCommandPoints().Count(), 1);
  // A known id changes nothing; an unknown definition is refused.
  EXPECT_TRUE(myPoints->AddCommandPoint(7, "zone", KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 2, true, ""));
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(myPoints->AddCommandPoint(8, "nosuchzone", KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 2, true, ""));
    EXPECT_EQ(locLog.CountErrors("Tried to add Command Point with unknown definition ('nosuchzone')"), 1);
  }
  EXPECT_EQ(myPoints->GetNumCommandPoints(), 1);

  locZone->SetOwner(1);
  const std::vector<std::string> locTaken = {"OnPerimeterPointCaptured 11 1", "OnPerimeterPointCaptured 12 1",
                                             "OnZoneTaken 7 1", "OnCommandPointCaptured 7 1"};
  EXPECT_EQ(locScript.Events(), locTaken);
  EXPECT_EQ(locZone->GetTeam(), 1);
  EXPECT_TRUE(locZone->IsCaptured());
  EXPECT_EQ(locZone->GetPerimeterPoint(12)->GetInternalState(), 1);
  EXPECT_EQ(h->At(9).ValuesOf("SetCommandPointOwner"), std::vector<std::string>{"7 1"});
  EXPECT_EQ(myMode->GetLastOwnerChangeSide(), 0);

  // Owner 0: the perimeter points hear it, the command point raises nothing.
  locZone->SetOwner(0);
  std::vector<std::string> locAll = locTaken;
  locAll.push_back("OnPerimeterPointCaptured 11 0");
  locAll.push_back("OnPerimeterPointCaptured 12 0");
  EXPECT_EQ(locScript.Events(), locAll);
  EXPECT_FALSE(locZone->IsCaptured());
  EXPECT_EQ(myMode->GetLastOwnerChangeSide(), 2);
}

TEST_F(ZavgPointsTest, FortificationScoreIsSharedByTheWorkOfThePlayersInTheZone)
{
  ZAVG_FortificationPoint* f = Built("slow");
  ASSERT_NE(f, nullptr);
  Step(100.5f);
  ASSERT_EQ(f->GetState(), ZAVG_FortificationPoint::STATE_WAITING);
  myPerimeter->SetWork(0, 3);
  myPerimeter->SetWork(1, 1);
  myPerimeter->AddPlayerInZone(&h->At(0));
  myPerimeter->AddPlayerInZone(&h->At(1));
  myPerimeter->ReportProgress(501, 50, 1, 0.5f);
  EXPECT_FLOAT_EQ(h->Players().GetServerPlayer(0)->GetFortificationScore(), 15.0f);
  EXPECT_FLOAT_EQ(h->Players().GetServerPlayer(1)->GetFortificationScore(), 5.0f);
  // Only the owning team hears the percentage; slot 1 worked on it.
  EXPECT_EQ(h->At(1).ValuesOf("UpdateCNMH_BuildPercentage"), std::vector<std::string>{"501 50 1"});
  EXPECT_EQ(h->At(2).ValuesOf("UpdateCNMH_BuildPercentage"), std::vector<std::string>{"501 50 0"});
  EXPECT_TRUE(h->At(9).ValuesOf("UpdateCNMH_BuildPercentage").empty());
  // Frozen, nothing is paid or reported.
  myPerimeter->SetFrozen(true);
  myPerimeter->ReportProgress(501, 60, 1, 0.5f);
  EXPECT_FLOAT_EQ(h->Players().GetServerPlayer(0)->GetFortificationScore(), 15.0f);
  EXPECT_EQ(h->At(1).ValuesOf("UpdateCNMH_BuildPercentage").size(), 1u);
}

TEST_F(ZavgPointsTest, RefusedFortificationsAreNeitherKeptNorRegistered)
{
  ZAVG_CommandPoint* locZone = MakeZone();
  ASSERT_NE(locZone, nullptr);
  ZAVG_PerimeterPoint* p = locZone->GetPerimeterPoint(11);
  ASSERT_NE(Fortify(p, 601, 2, "slow"), nullptr);
  EXPECT_EQ(p->GetMaxFortificationLevel(), 2);
  ZavDebugCapture locLog;
  // A second level 2, and a first point's id used again on the other perimeter point.
  EXPECT_EQ(Fortify(p, 602, 2, "slow"), nullptr);
  EXPECT_EQ(locLog.CountErrors("with level 2 exists already"), 1);
  EXPECT_EQ(Fortify(locZone->GetPerimeterPoint(12), 601, 1, "slow"), nullptr);
  EXPECT_EQ(locLog.CountErrors("Trying to add fortificationpoint that already exists"), 1);
  EXPECT_EQ(p->GetNumFortificationPoints(), 1);
  EXPECT_EQ(locZone->GetPerimeterPoint(12)->GetNumFortificationPoints(), 0);
  EXPECT_EQ(myPoints->FindFortificationPoint(602), nullptr);
  EXPECT_EQ(myPoints->FindFortificationPoint(601), p->GetFortificationPointByIndex(0));
  // The mission path: no instance of that name.
  EXPECT_FALSE(p->AddFortificationPoint("nosuchinstance", 3));
  EXPECT_EQ(locLog.CountErrors("REZUVID: Failed to init FortificationPoint instance"), 1);
  EXPECT_EQ(locLog.CountErrors("REZUVID: Failed to create fortification nosuchinstance with level 3"), 1);
  // Bad data refuses the point, logged, instead of ending the match.
  struct
  {
    const char* myType;
    const char* myError;
  } locCases[] = {
    {"nosuchtype", "DESIGNTEAM: Failed to init FortificationPoint instance 603, spawnedAgentType was : nosuchtype"},
    {"badunit", "DESIGNTEAM: Invalid fortification type"},
    {"nodelay", "myInitialDelay for a fortification is 0! CHECK YOUR VELM!"},
  };
  for (const auto& c : locCases)
  {
    SCOPED_TRACE(c.myType);
    EXPECT_EQ(Fortify(p, 603, 3, c.myType), nullptr);
    EXPECT_EQ(locLog.CountErrors(c.myError), 1);
  }
  EXPECT_EQ(p->GetNumFortificationPoints(), 1);
  EXPECT_EQ(h->At(0).ValuesOf("AddCNMH_Zone"), std::vector<std::string>{"11 601 2"});
}

TEST_F(ZavgPointsTest, ASixtySecondFortificationWaitsDropsAndStandsAsAUnitOfTheOwner)
{
  ZAR_MatchScript locScript(h->myDir.Path(), {"OnFortificationCreated", "OnFortificationDestroyed"});
  if (locScript.RanAlone())
    return;
  ASSERT_TRUE(locScript.IsReady());
  ZAVG_FortificationPoint* f = Built("slow");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetState(), ZAVG_FortificationPoint::STATE_IDLE);
  std::vector<int> locStates{f->GetState()};
  float locDropAt = -1.0f, locDoneAt = -1.0f;
  for (int t = 100; t <= 180; ++t)
  {
    Step((float)t);
    if (f->GetState() != locStates.back())
    {
      locStates.push_back(f->GetState());
      if (f->GetState() == ZAVG_FortificationPoint::STATE_DROPPING)
        locDropAt = (float)t;
      if (f->GetState() == ZAVG_FortificationPoint::STATE_DONE)
        locDoneAt = (float)t;
    }
    // Speed 0: half way after 30 seconds.
    if (t == 130)
    {
      EXPECT_EQ(h->At(0).ValuesOf("UpdateCNMH_BuildPercentage").back(), "501 50 0");
    }
  }
  EXPECT_EQ(locStates, (std::vector<int>{0, 1, 3, 4}));
  // The wait ends once the timer (160) has passed, the drop 5 seconds later.
  EXPECT_FLOAT_EQ(locDropAt, 161.0f);
  EXPECT_FLOAT_EQ(locDoneAt, 166.0f);
  ASSERT_GE(f->GetUnitId(), 0);
  ZAR_Unit* u = h->myUnits->GetUnit((unsigned)f->GetUnitId());
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->GetType(), h->Type("tank"));
  EXPECT_EQ(u->GetTeam(), 1);
  EXPECT_TRUE(u->IsFortificationUnit());
  EXPECT_EQ(u->GetOwner(), myScriptPlayer);
  EXPECT_EQ(h->At(0).ValuesOf("StartCNMH_Timer"), std::vector<std::string>{"501 1"});
  EXPECT_EQ(h->At(0).ValuesOf("StartCNMH_Arrival"), std::vector<std::string>{"501 1"});
  EXPECT_EQ(locScript.Events(), std::vector<std::string>{"OnFortificationCreated 11 1 1"});
  // A structure stands: no second one; the script's removal takes it away.
  EXPECT_FALSE(f->SetLevel(1));
  EXPECT_TRUE(f->Remove(false));
  // The zone is still held and fortified: the free level starts waiting again.
  EXPECT_EQ(f->GetState(), ZAVG_FortificationPoint::STATE_WAITING);
  EXPECT_EQ(f->GetUnitId(), -1);
  EXPECT_FALSE(f->Remove(false));
  EXPECT_EQ(locScript.Events().back(), "OnFortificationDestroyed 11 1 1");
}

TEST_F(ZavgPointsTest, SpeedFollowsTheWorkAndThePlayersOfTheZone)
{
  ZAVG_FortificationPoint* f = Built("slow");
  ASSERT_NE(f, nullptr);
  h->myMission.SetFortificatingValues(10, 0.5f, 1.0f);
  EXPECT_FLOAT_EQ(f->ComputeSpeed(30, 3), 2.56f);
  EXPECT_FLOAT_EQ(f->ComputeSpeed(30, 1), 2.0f);
  EXPECT_FLOAT_EQ(f->ComputeSpeed(5, 1), 0.0f);
  // Speed 1 (work 80 over a base of 40) takes a further second off each update.
  h->myMission.SetFortificatingValues(40, 0.0f, 0.0f);
  Step(100.0f, 80);
  ASSERT_EQ(f->GetState(), ZAVG_FortificationPoint::STATE_WAITING);
  EXPECT_FLOAT_EQ(f->GetTimer(), 160.0f);
  for (int t = 101; t <= 110; ++t)
    Step((float)t, 80);
  EXPECT_FLOAT_EQ(f->GetTimer(), 150.0f);
  EXPECT_FLOAT_EQ(f->GetSpeed(), 1.0f);
}

TEST_F(ZavgPointsTest, ADamagedStructureIsRepairedByTheSpeedAndALostZoneResetsAWait)
{
  ZAVG_FortificationPoint* f = Built("quick");
  ASSERT_NE(f, nullptr);
  h->myMission.SetFortificatingValues(40, 0.0f, 0.0f);
  ASSERT_TRUE(f->SetLevel(1));
  ASSERT_EQ(f->GetState(), ZAVG_FortificationPoint::STATE_DONE);
  ZAR_Unit* u = h->myUnits->GetUnit((unsigned)f->GetUnitId());
  ASSERT_NE(u, nullptr);
  u->ChangeHealth(-60, nullptr, 0, nullptr);
  ASSERT_EQ(u->GetHealth(), 40);
  Step(100.0f, 80);
  ASSERT_EQ(f->GetState(), ZAVG_FortificationPoint::STATE_REPAIRING);
  // 40 % health, speed 1, initial delay 10 s: 10 % of the maximum a second.
  Step(101.0f, 80);
  EXPECT_EQ(u->GetHealth(), 50);
  Step(102.0f, 80);
  EXPECT_EQ(u->GetHealth(), 60);
  for (int t = 103; t <= 108; ++t)
    Step((float)t, 80);
  EXPECT_EQ(u->GetHealth(), 100);
  Step(109.0f, 80);
  EXPECT_EQ(f->GetState(), ZAVG_FortificationPoint::STATE_DONE);

  // A second point of level 2 waits; the zone is lost: it goes back to idle.
  ZAVG_FortificationPoint* g = Fortify(myPerimeter, 502, 2, "slow");
  ASSERT_NE(g, nullptr);
  myPerimeter->RecomputeCurrentLevel(true);
  EXPECT_EQ(myPerimeter->GetCurrentLevel(), 2);
  Step(110.0f);
  ASSERT_EQ(g->GetState(), ZAVG_FortificationPoint::STATE_WAITING);
  myPerimeter->GetCommandPoint()->SetOwner(0);
  myPerimeter->SetFortified(false);
  // The perimeter point's owner is gone: its fortifications are not run.
  g->Update(2, 0);
  EXPECT_EQ(g->GetState(), ZAVG_FortificationPoint::STATE_IDLE);
}
