// The unit visual representation: damage looks by the share of the type's
// maximum health, the idle times the standing and idle states push, the
// delayed and the faded visibility, a soldier's drawn equipment, the table
// animations of infantry, and the model made in the 3D world from the unit
// type's record.
#include "syp_visualrep.h"

#include "ki_time.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syco_random.h"
#include "syco_testsupport.h"
#include "sycotest.h"
#include "syco_unittype.h"
#include "syp_mover.h"
#include "syp_unit.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_animationtable.h"
#include "zavp_clientunitfixture.h"
#include "zavo_state.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
  ZAVP_ClientUnitFixture::Extras locExtras()
  {
    ZAVP_ClientUnitFixture::Extras e;
    // A type without health: every look is the last.
    e.myTypes = "\tUnitType wreck\n\t{\n\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 0\n"
                "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
                "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n\t\t}\n\t}\n";
    return e;
  }

  class VisualRepTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(f.IsReady());
      myOldTime = KI_Time::ourCurrentTime;
      myOldElapsed = KI_Time::ourElapsedTime;
      KI_Time::ourCurrentTime = 100.0f;
      SYCO_Random::Seed(93);
    }
    void TearDown() override
    {
      KI_Time::ourCurrentTime = myOldTime;
      KI_Time::ourElapsedTime = myOldElapsed;
    }
    // The data set's infantry table, compiled from its source.
    const ZAVP_AnimationTable* InfantryTable()
    {
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      const std::string locRoot = std::string(locSource ? locSource : "tests") + "/../starterdata/text";
      char locSaved[4096];
      if (!getcwd(locSaved, sizeof(locSaved)) || chdir(locRoot.c_str()) != 0)
        return nullptr;
      const std::string locZek = myDir.File("animationtables.zek");
      const bool locCompiled = SycoCompileVelm("game/data/animationtables.velm", locZek);
      if (chdir(locSaved) != 0 || !locCompiled || !myTables.Init(locZek.c_str()))
        return nullptr;
      return myTables.GetAnimationTable("AnimationTable");
    }

    // Models given to the fixture's units outlive them.
    std::vector<std::unique_ptr<SY3D_Rep>> myModels;
    ZAVP_ClientUnitFixture f{locExtras()};
    ZavTempDir myDir;
    ZAVP_AnimationManager myTables;
    float myOldTime = 0.0f;
    float myOldElapsed = 0.0f;
  };
}

TEST_F(VisualRepTest, DamageLooksFollowTheShareOfTheMaximumHealthAboveEachQuarter)
{
  SYP_Unit* u = f.Make(1, "tank", 100.0f, 100.0f);
  ASSERT_NE(u, nullptr);
  SYP_VisualRep* r = u->GetVisualRep();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(u->GetUnitType()->GetHealth(), 200);
  EXPECT_EQ(r->GetDamageLook(), SYP_VisualRep::STATE_HUR0);
  // Health of 200, in falling and then in rising order.
  const struct
  {
    int myHealth;
    const char* myLook;
  } locCases[] = {
    {150, "HUR1"}, {101, "HUR1"}, {100, "HUR2"}, {51, "HUR2"}, {50, "HUR3"}, {1, "HUR3"},
    {0, "HUR3"},   {100, "HUR2"}, {150, "HUR1"}, {151, "HUR0"}, {200, "HUR0"},
  };
  // Just above three quarters keeps the first look: nothing is set.
  u->SetHealth(151, 0, false);
  EXPECT_EQ(r->GetDamageLook(), SYP_VisualRep::STATE_HUR0);
  EXPECT_STREQ(r->GetAnimationName(), "");
  for (const auto& c : locCases)
  {
    u->SetHealth(c.myHealth, 0, false);
    EXPECT_STREQ(SYP_VisualRep::GetStateName(r->GetDamageLook()), c.myLook) << c.myHealth;
    EXPECT_STREQ(r->GetAnimationName(), c.myLook) << c.myHealth;
  }

  // A type whose maximum health is 0 shows the last look at any health.
  SYP_Unit* w = f.Make(2, "wreck", 120.0f, 100.0f);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->GetUnitType()->GetHealth(), 0);
  for (int locHealth : {0, 50, 1000})
  {
    w->SetHealth(locHealth, 0, false);
    EXPECT_EQ(w->GetVisualRep()->GetDamageLook(), SYP_VisualRep::STATE_HUR3) << locHealth;
    EXPECT_STREQ(w->GetVisualRep()->GetAnimationName(), "HUR3");
  }
}

TEST_F(VisualRepTest, StandingIdleAndGlStatesPushTheNextIdleTime)
{
  SYP_Unit* u = f.Make(1, "jeep", 100.0f, 100.0f);
  ASSERT_NE(u, nullptr);
  SYP_VisualRep* r = u->GetVisualRep();
  const struct
  {
    int myState;
    bool myPushes;
  } locCases[] = {
    {SYP_VisualRep::STATE_GLST, true}, {SYP_VisualRep::STATE_STND, true}, {SYP_VisualRep::STATE_IDL0, true},
    {SYP_VisualRep::STATE_IDL3, true}, {SYP_VisualRep::STATE_IDLE, false}, {SYP_VisualRep::STATE_FIRE, false},
    {SYP_VisualRep::STATE_GLAT, false}, {SYP_VisualRep::STATE_GLMV, false}, {SYP_VisualRep::STATE_HUR2, false},
  };
  float locNow = 100.0f;
  for (const auto& c : locCases)
  {
    locNow += 50.0f;
    KI_Time::ourCurrentTime = locNow;
    const float locBefore = r->GetNextIdleTime();
    r->SetState(c.myState);
    EXPECT_STREQ(r->GetAnimationName(), SYP_VisualRep::GetStateName(c.myState));
    EXPECT_EQ(r->GetStateIndex(), c.myState);
    if (c.myPushes)
    {
      EXPECT_GE(r->GetNextIdleTime(), locNow + 20.0f) << c.myState;
      EXPECT_LT(r->GetNextIdleTime(), locNow + 30.0f) << c.myState;
    }
    else
      EXPECT_EQ(r->GetNextIdleTime(), locBefore) << c.myState;
  }

  // Resetting the idle timer during an idle state stands the unit up.
  r->SetState(SYP_VisualRep::STATE_IDL1);
  r->ResetIdleTimer(500.0f);
  EXPECT_TRUE(r->GetIdleResetFlag());
  EXPECT_FLOAT_EQ(r->GetIdleAllowedTime(), 530.0f);
  EXPECT_EQ(r->GetStateIndex(), SYP_VisualRep::STATE_STND);
  r->SetState(SYP_VisualRep::STATE_FIRE);
  r->ResetIdleTimer(600.0f);
  EXPECT_EQ(r->GetStateIndex(), SYP_VisualRep::STATE_FIRE);

  // With an animation table the state is the table's business; the idle
  // time still moves.
  ZAVP_AnimationTable locEmpty;
  u->SetAnimationTable(&locEmpty);
  KI_Time::ourCurrentTime = 1000.0f;
  r->SetState(SYP_VisualRep::STATE_GLST);
  EXPECT_EQ(r->GetStateIndex(), SYP_VisualRep::STATE_FIRE);
  EXPECT_STREQ(r->GetAnimationName(), "FIRE");
  EXPECT_GE(r->GetNextIdleTime(), 1020.0f);
  u->SetAnimationTable(nullptr);
}

TEST_F(VisualRepTest, AskedVisibilityShowsAfterASecondAndHidesAtOnce)
{
  SYP_Unit* u = f.Make(1, "jeep", 100.0f, 100.0f);
  ASSERT_NE(u, nullptr);
  std::unique_ptr<SY3D_Rep> locModel(new SY3D_Rep(SY3D_Rep::KIND_UNIT));
  locModel->Hide();
  SYP_VisualRep r(u, locModel.get());
  KI_Time::ourElapsedTime = 0.25f;
  // Not asked for yet: the count does not run.
  EXPECT_FALSE(r.GetWantedVisibleFlag());
  r.Update();
  EXPECT_FALSE(locModel->IsShown());
  EXPECT_FLOAT_EQ(r.GetShowDelay(), 0.0f);

  // The delay of construction counts: shown on the next step.
  r.SetVisible(true);
  EXPECT_FLOAT_EQ(r.GetShowDelay(), 0.0f);
  r.Update();
  EXPECT_TRUE(locModel->IsShown());

  r.SetVisible(false);
  EXPECT_FALSE(locModel->IsShown());
  EXPECT_FLOAT_EQ(r.GetShowDelay(), 1.0f);
  r.SetVisible(true);
  EXPECT_FLOAT_EQ(r.GetShowDelay(), 1.0f);
  for (int i = 0; i < 3; ++i)
  {
    r.Update();
    EXPECT_FALSE(locModel->IsShown()) << i;
  }
  r.Update();
  EXPECT_TRUE(locModel->IsShown());
  EXPECT_LT(r.GetShowDelay(), 0.0f);
  // Asked again while shown: no new delay.
  r.SetVisible(true);
  EXPECT_LT(r.GetShowDelay(), 0.0f);
}

TEST_F(VisualRepTest, AFadedShowTwiceFadesOnceAndAFadedHideStartsTheDelay)
{
  SYP_Unit* u = f.Make(1, "jeep", 100.0f, 100.0f);
  ASSERT_NE(u, nullptr);
  std::unique_ptr<SY3D_Rep> locModel(new SY3D_Rep(SY3D_Rep::KIND_UNIT));
  locModel->Hide();
  SYP_VisualRep r(u, locModel.get());

  r.SetVisibleFaded(true, 2.0f, false);
  EXPECT_TRUE(r.GetWantedVisibleFlag());
  EXPECT_TRUE(locModel->IsShown());
  EXPECT_FLOAT_EQ(r.GetShowDelay(), -1.0f);
  // The second call finds the flag set and touches nothing: the model
  // hidden behind its back stays hidden.
  locModel->Hide();
  r.SetVisibleFaded(true, 2.0f, false);
  EXPECT_FALSE(locModel->IsShown());

  r.SetVisibleFaded(false, 2.0f, true);
  EXPECT_FALSE(r.GetWantedVisibleFlag());
  EXPECT_FLOAT_EQ(locModel->myFadeSpeed, -0.5f);
  EXPECT_FLOAT_EQ(r.GetShowDelay(), 1.0f);
  locModel->myFadeSpeed = 0.0f;
  r.SetVisibleFaded(false, 4.0f, true);
  EXPECT_FLOAT_EQ(locModel->myFadeSpeed, 0.0f);
  // A faded hide's delay does not count while the unit stays unwanted.
  KI_Time::ourElapsedTime = 2.0f;
  r.Update();
  EXPECT_FLOAT_EQ(r.GetShowDelay(), 1.0f);
  EXPECT_FALSE(locModel->IsShown());
}

TEST(VisualRepEquipment, ASoldierGetsAtMostThreeDistinctPiecesAndOneOfTheTwoWeapons)
{
  SYCO_Random::Seed(1000);
  int locCounts[4] = {0, 0, 0, 0};
  int locWeapons[2] = {0, 0};
  std::set<int> locPiecesSeen;
  const int locUnits = 1000;
  for (int n = 0; n < locUnits; ++n)
  {
    int s[SYP_VisualRep::MAX_EQUIPMENT + 2];
    const int locCount = SYP_VisualRep::DrawInfantryEquipment(s);
    ASSERT_GE(locCount, 2);
    ASSERT_LE(locCount, 5);
    EXPECT_EQ(s[0], SYP_VisualRep::STATE_OFFF);
    std::set<int> locPieces;
    for (int i = 1; i < locCount - 1; ++i)
    {
      EXPECT_GE(s[i], SYP_VisualRep::STATE_ON01);
      EXPECT_LE(s[i], SYP_VisualRep::STATE_ON03);
      locPieces.insert(s[i]);
      locPiecesSeen.insert(s[i]);
    }
    EXPECT_EQ((int)locPieces.size(), locCount - 2) << "a piece twice in unit " << n;
    ASSERT_TRUE(s[locCount - 1] == SYP_VisualRep::STATE_WEA1 || s[locCount - 1] == SYP_VisualRep::STATE_WEA2);
    ++locWeapons[s[locCount - 1] - SYP_VisualRep::STATE_WEA1];
    ++locCounts[locCount - 2];
  }
  // The shares of 0 to 3 pieces are 0.35, 0.25, 0.25 and 0.15; both
  // weapons one half. Five standard deviations of 1,000 draws at most.
  const double locShares[4] = {0.35, 0.25, 0.25, 0.15};
  for (int k = 0; k < 4; ++k)
  {
    const double locSigma = std::sqrt(locShares[k] * (1.0 - locShares[k]) / locUnits);
    EXPECT_NEAR(locCounts[k] / double(locUnits), locShares[k], 5.0 * locSigma) << k << " pieces";
  }
  EXPECT_NEAR(locWeapons[0] / double(locUnits), 0.5, 5.0 * std::sqrt(0.25 / locUnits));
  EXPECT_EQ(locPiecesSeen.size(), 3u);
}

TEST(VisualRepModelKind, KindsAndCategoriesGiveTheWorldsModelKinds)
{
  const struct
  {
    int myKind;
    int myCategory;
    int myModel;
  } locCases[] = {
    {0, 3, 1}, {0, 0, 3}, {0, 2, 3}, {1, 2, 4}, {1, 3, 5}, {1, 0, 5}, {2, 0, 6}, {2, 3, 6}, {3, 2, 0}, {-1, 0, 0},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(SYP_VisualRep::GetModelKind(c.myKind, c.myCategory), c.myModel) << c.myKind << " " << c.myCategory;
}

TEST_F(VisualRepTest, InfantryPlaysItsTablesAnimationsForPostureActionAndMovement)
{
  const ZAVP_AnimationTable* locTable = InfantryTable();
  ASSERT_NE(locTable, nullptr);
  SYP_Unit* u = f.Make(1, "rifleman", 100.0f, 100.0f);
  ASSERT_NE(u, nullptr);
  u->SetAnimationTable(locTable);
  SYP_VisualRep* r = u->GetVisualRep();
  ASSERT_EQ(u->GetVisualState(), ZAVO_State::VisualState::VS_STAND);

  // A firing soldier that stands: the table's standing fire, not the name.
  u->SetAction(ZAVP_AnimationTable::AM_FIRE);
  r->SetAnimation("WALK");
  EXPECT_STREQ(r->GetAnimationName(), locTable->GetAnimation(0, 1, false));
  EXPECT_STREQ(r->GetAnimationName(), "STFR");

  // The update plays the action once and falls back to no action, or to
  // accelerating while the unit accelerates.
  u->SetAction(ZAVP_AnimationTable::AM_WAVE);
  r->UpdateAnimation();
  EXPECT_STREQ(r->GetAnimationName(), "FEWA");
  EXPECT_EQ(u->GetAction(), ZAVP_AnimationTable::AM_NO_ACTION);
  u->SetAccelerating(true);
  u->SetAction(ZAVP_AnimationTable::AM_COWER);
  u->SetStateDirtyFlag(true);
  r->UpdateAnimation();
  EXPECT_STREQ(r->GetAnimationName(), "HUR0");
  EXPECT_EQ(u->GetAction(), ZAVP_AnimationTable::AM_ACCELERATE);
  EXPECT_FALSE(u->GetStateDirtyFlag());

  // A transition plays as named with a table and clears the pending base.
  u->SetBaseAnimationPendingFlag(true);
  r->PlayAnimation("STTC");
  EXPECT_STREQ(r->GetAnimationName(), "STTC");
  EXPECT_FALSE(u->GetBaseAnimationPendingFlag());

  // Without a table, PlayAnimation does nothing and SetAnimation sets the name.
  u->SetAnimationTable(nullptr);
  r->PlayAnimation("PRTS");
  EXPECT_STREQ(r->GetAnimationName(), "STTC");
  r->SetAnimation("ENRM");
  EXPECT_STREQ(r->GetAnimationName(), "ENRM");
}

TEST_F(VisualRepTest, MovementChangesSetTheBaseAnimationOnceAndRememberTheMovingFlag)
{
  const ZAVP_AnimationTable* locTable = InfantryTable();
  ASSERT_NE(locTable, nullptr);
  SYP_Unit* u = f.Make(1, "rifleman", 100.0f, 100.0f);
  ASSERT_NE(u, nullptr);
  u->SetAnimationTable(locTable);
  SYP_Mover* locMover = new SYP_Mover(u);
  u->SetMover(locMover);
  SYP_VisualRep* r = u->GetVisualRep();

  // Starting to move: the moving base ("RUUN") and the remembered flag; the
  // action's animation is the same name, so only the dirty flag clears.
  locMover->StartMoving();
  u->SetAnimationDirtyFlag(true);
  const int locRefreshes = r->GetNumRefreshes();
  r->RefreshAnimation();
  EXPECT_EQ(r->GetNumRefreshes(), locRefreshes + 1);
  EXPECT_TRUE(u->GetRememberedMovingFlag());
  EXPECT_FALSE(u->GetAnimationDirtyFlag());
  EXPECT_STREQ(r->GetAnimationName(), "RUUN");
  // Firing while moving: the moving fire of standing.
  u->SetAction(ZAVP_AnimationTable::AM_FIRE);
  r->RefreshAnimation();
  EXPECT_STREQ(r->GetAnimationName(), "WLFR");
  EXPECT_TRUE(u->GetRememberedMovingFlag());

  // Stopping, seen by the update: the standing base, the flag forgotten,
  // then the action standing still.
  locMover->StopMoving();
  u->SetAction(ZAVP_AnimationTable::AM_FIRE);
  u->SetAnimationDirtyFlag(true);
  r->UpdateAnimation();
  EXPECT_FALSE(u->GetRememberedMovingFlag());
  EXPECT_FALSE(u->GetAnimationDirtyFlag());
  EXPECT_STREQ(r->GetAnimationName(), "STFR");
  EXPECT_EQ(u->GetAction(), ZAVP_AnimationTable::AM_NO_ACTION);
  // A pending base plays first, then the action (none now).
  u->SetBaseAnimationPendingFlag(true);
  r->UpdateAnimation();
  EXPECT_FALSE(u->GetBaseAnimationPendingFlag());
  EXPECT_STREQ(r->GetAnimationName(), "STND");
  u->SetAnimationTable(nullptr);
}

namespace
{
  // The 3D world with the world tests' models, and unit rep records naming
  // them, for units of the client fixture.
  class VisualRepWorldTest : public VisualRepTest
  {
  protected:
    void SetUp() override
    {
      VisualRepTest::SetUp();
      // The soldier before the world: units made while a world exists get
      // their models from their type's record.
      mySoldier = f.Make(1, "rifleman", 300.0f, 300.0f);
      ASSERT_NE(mySoldier, nullptr);
      myEnv = std::make_unique<Sy3dWorldEnvironment>(true);
      ASSERT_TRUE(myEnv->myMapLoaded);
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      int locStatus = -1;
      const std::string locOut =
        ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") + "/zav/sy_3d/rep_fixtures.py' '" +
                        myEnv->myDir.Path() + "' 2>&1",
                      &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;
      myWorld = std::make_unique<SY3D_World>();
      myWorld->SetGameMap(&myEnv->myMap);
      myWorld->SetHooks(&myHooks);
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
      const std::string locTypes = myDir.File("reps.velmtype");
      ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS UnitRep\n{\n\tTEXT myModelName\n\tTEXT myPhysFile\n}\n"));
      const std::string locModels = myEnv->myDir.Path();
      const std::string locText = "INCLUDE " + locTypes + "\nUnitRep soldier\n{\n\tmyModelName \"" + locModels +
                                  "/unit.krb\"\n}\nUnitRep broken\n{\n\tmyModelName \"" + locModels +
                                  "/missing.krb\"\n}\nUnitRep heavy\n{\n\tmyModelName \"" + locModels +
                                  "/unit.krb\"\n\tmyPhysFile \"units/nothing_here.zek\"\n}\n";
      const std::string locZek = SycoMakeZek(myDir.Path(), "reps", locText);
      ASSERT_FALSE(locZek.empty());
      myReps.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_NE(myReps, nullptr);
    }
    void TearDown() override
    {
      myWorld.reset();
      myEnv.reset();
      VisualRepTest::TearDown();
    }
    const Zek* Record(const char* aName) const { return myReps->GetMember(aName, 2); }

    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    Sy3dFakeHooks myHooks;
    std::unique_ptr<SY3D_World> myWorld;
    std::unique_ptr<Zek> myReps;
    SYP_Unit* mySoldier = nullptr;
  };
}

TEST_F(VisualRepWorldTest, TheRecordsModelIsMadeHiddenAndRegisteredOrTheCreationFails)
{
  SYP_Unit* u = mySoldier;
  ASSERT_NE(Record("soldier"), nullptr);
  std::unique_ptr<SYP_VisualRep> r(SYP_VisualRep::Create(u, Record("soldier")));
  ASSERT_NE(r, nullptr);
  SY3D_Rep* locModel = r->GetModel();
  ASSERT_NE(locModel, nullptr);
  EXPECT_EQ(locModel->myObjectType, SY3D_Rep::OBJECTTYPE_INFANTRY);
  EXPECT_FALSE(locModel->IsShown());
  EXPECT_EQ(myWorld->myUnits.Find(locModel), 0);
  EXPECT_EQ(r->GetStateIndex(), SYP_VisualRep::STATE_STND);
  EXPECT_STREQ(r->GetAnimationName(), "STND");
  EXPECT_GE(r->GetNextIdleTime(), 120.0f);
  EXPECT_LT(r->GetNextIdleTime(), 130.0f);
  EXPECT_FLOAT_EQ(r->GetIdleAllowedTime(), 130.0f);
  EXPECT_EQ(r->GetPhysRep(), nullptr);
  // The representation owns the model: the world forgets it with it.
  r.reset();
  EXPECT_EQ(myWorld->myUnits.Count(), 0);

  // No model, no representation; physics that cannot be made fails it too.
  ZavDebugCapture locLog;
  EXPECT_EQ(SYP_VisualRep::Create(u, Record("broken")), nullptr);
  EXPECT_EQ(SYP_VisualRep::Create(u, Record("heavy")), nullptr);
  EXPECT_EQ(locLog.CountErrors("Failed to create physics for unit " + myEnv->myDir.Path() + "/unit.krb"), 1);
  EXPECT_EQ(myWorld->myUnits.Count(), 0);
}

namespace
{
  // Units whose representations carry a model of the test's.
  SY3D_Rep* locFactoryModel = nullptr;
  SYP_VisualRep* locRepWithModel(SYP_Unit* aUnit, const void*) { return new SYP_VisualRep(aUnit, locFactoryModel); }
}

TEST_F(VisualRepTest, TheUnitFadesItsModelInAndOutOverASecondAsItIsActivated)
{
  myModels.emplace_back(new SY3D_Rep(SY3D_Rep::KIND_UNIT));
  SY3D_Rep* locModel = myModels.back().get();
  locModel->Hide();
  locFactoryModel = locModel;
  SYP_VisualRep::ourFactory = &locRepWithModel;
  // The fixture activates every unit it makes, as the first line-of-sight
  // update does.
  SYP_Unit* u = f.Make(1, "jeep", 100.0f, 100.0f);
  SYP_VisualRep::ourFactory = nullptr;
  ASSERT_NE(u, nullptr);
  SYP_VisualRep* r = u->GetVisualRep();
  ASSERT_EQ(r->GetModel(), locModel);
  EXPECT_TRUE(locModel->IsShown());
  EXPECT_TRUE(r->GetWantedVisibleFlag());
  EXPECT_TRUE(u->IsVisible());
  EXPECT_FLOAT_EQ(r->GetShowDelay(), -1.0f);
  // Activated again: the fade ran once, so a model hidden meanwhile stays so.
  locModel->Hide();
  u->SetActive(true);
  EXPECT_FALSE(locModel->IsShown());
  locModel->Show(false);

  // Out of sight: the model fades out over the second, not cut at once.
  u->SetActive(false);
  EXPECT_FALSE(u->IsVisible());
  EXPECT_FALSE(r->GetWantedVisibleFlag());
  EXPECT_TRUE(locModel->IsShown());
  EXPECT_FLOAT_EQ(locModel->myFadeSpeed, -1.0f);
  EXPECT_FLOAT_EQ(r->GetShowDelay(), 1.0f);
  // Frozen, activation keeps it out.
  locModel->myFadeSpeed = 0.0f;
  u->Freeze(true);
  u->SetActive(true);
  EXPECT_FALSE(u->IsVisible());
  EXPECT_FALSE(r->GetWantedVisibleFlag());
  EXPECT_FLOAT_EQ(locModel->myFadeSpeed, 0.0f);
  u->Freeze(false);
  u->SetActive(true);
  EXPECT_TRUE(u->IsVisible());
  EXPECT_TRUE(r->GetWantedVisibleFlag());
}

TEST_F(VisualRepTest, AUnitsFrameSetsAPendingBaseAnimationAndNothingOtherwise)
{
  const ZAVP_AnimationTable* locTable = InfantryTable();
  ASSERT_NE(locTable, nullptr);
  SYP_Unit* u = f.Make(1, "rifleman", 100.0f, 100.0f);
  ASSERT_NE(u, nullptr);
  u->SetAnimationTable(locTable);
  SYP_VisualRep* r = u->GetVisualRep();

  // No flag: the frame leaves the animation shown alone.
  r->PlayAnimation("STTC");
  u->Update();
  EXPECT_STREQ(r->GetAnimationName(), "STTC");
  // A halt's pending base, with a shot to show: the standing base, then the
  // standing fire, and the action falls back to none.
  u->SetAction(ZAVP_AnimationTable::AM_FIRE);
  u->SetBaseAnimationPendingFlag(true);
  u->Update();
  EXPECT_FALSE(u->GetBaseAnimationPendingFlag());
  EXPECT_STREQ(r->GetAnimationName(), "STFR");
  EXPECT_EQ(u->GetAction(), ZAVP_AnimationTable::AM_NO_ACTION);
  // A frozen unit waits with it.
  u->Freeze(true);
  u->SetBaseAnimationPendingFlag(true);
  u->Update();
  EXPECT_TRUE(u->GetBaseAnimationPendingFlag());
  u->Freeze(false);
  u->Update();
  EXPECT_FALSE(u->GetBaseAnimationPendingFlag());
  EXPECT_STREQ(r->GetAnimationName(), "STND");
  u->SetAnimationTable(nullptr);
}

TEST_F(VisualRepTest, AStandingUnitIdlesOnceBothIdleTimesArePastAndANewPoseStandsItUp)
{
  SYP_Unit* u = f.Make(1, "jeep", 100.0f, 100.0f);
  ASSERT_NE(u, nullptr);
  SYP_VisualRep* r = u->GetVisualRep();
  // Made at 100: idle allowed from 130; standing then puts the next idle
  // between 120 and 130.
  EXPECT_FLOAT_EQ(r->GetIdleAllowedTime(), 130.0f);
  r->SetState(SYP_VisualRep::STATE_STND);
  ASSERT_GE(r->GetNextIdleTime(), 120.0f);
  ASSERT_LT(r->GetNextIdleTime(), 130.0f);
  const std::set<std::string> locIdles = {"IDL0", "IDL1", "IDL2", "IDL3"};
  // The unit's frame waits for the later of the two.
  EXPECT_FLOAT_EQ(u->GetIdleDueTime(), 130.0f);

  KI_Time::ourCurrentTime = 129.9f;
  u->Update();
  EXPECT_EQ(r->GetStateIndex(), SYP_VisualRep::STATE_STND);
  KI_Time::ourCurrentTime = 130.0f;
  u->Update();
  EXPECT_GE(r->GetStateIndex(), SYP_VisualRep::STATE_IDL0);
  EXPECT_LE(r->GetStateIndex(), SYP_VisualRep::STATE_IDL3);
  EXPECT_EQ(locIdles.count(r->GetAnimationName()), 1u) << r->GetAnimationName();
  // The idle state pushed the next idle time: 20 to 30 s on.
  EXPECT_GE(r->GetNextIdleTime(), 150.0f);
  EXPECT_LT(r->GetNextIdleTime(), 160.0f);
  EXPECT_FLOAT_EQ(u->GetIdleDueTime(), r->GetNextIdleTime());

  // Only from standing: a firing unit waits for the next idle time.
  r->SetState(SYP_VisualRep::STATE_FIRE);
  KI_Time::ourCurrentTime = 200.0f;
  u->Update();
  EXPECT_EQ(r->GetStateIndex(), SYP_VisualRep::STATE_FIRE);
  EXPECT_GE(r->GetNextIdleTime(), 220.0f);

  // Idling again, then a state with a new pose: the idle timer restarts and
  // the unit stands up.
  r->SetState(SYP_VisualRep::STATE_IDL2);
  const std::string locPath = sycotest::CompileText(f.myDir.Path(), "crouch",
                                                    "INCLUDE types/states.velmtype\nState crouched\n{\n"
                                                    "\tmyName Crouched\n\tmyModifiers\n\t{\n"
                                                    "\t\tStateModifier_Animation pose\n\t\t{\n"
                                                    "\t\t\tmyAnimationState CROUCH\n\t\t}\n\t}\n}\n");
  ASSERT_FALSE(locPath.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locPath.c_str(), false));
  ASSERT_TRUE(locData);
  ZAVO_State locState;
  ASSERT_TRUE(locState.Init(locData->GetMember("crouched")));
  KI_Time::ourCurrentTime = 300.0f;
  u->SetState(&locState, 0.0f);
  EXPECT_EQ(r->GetStateIndex(), SYP_VisualRep::STATE_STND);
  EXPECT_FLOAT_EQ(r->GetIdleAllowedTime(), 330.0f);
  EXPECT_TRUE(r->GetIdleResetFlag());
  KI_Time::ourCurrentTime = 329.0f;
  u->Update();
  EXPECT_EQ(r->GetStateIndex(), SYP_VisualRep::STATE_STND);
}

TEST_F(VisualRepTest, AModelWithWreckEffectsTakesEveryDamageLookAndAPlainModelNone)
{
  // A model with nothing that takes a state is left alone; one with wreck
  // effects draws them from the first hurt look on and follows each level.
  myModels.emplace_back(new SY3D_Rep(SY3D_Rep::KIND_UNIT));
  SY3D_Rep* locPlain = myModels.back().get();
  EXPECT_FALSE(locPlain->TakesStates());
  myModels.emplace_back(new SY3D_Rep(SY3D_Rep::KIND_UNIT));
  SY3D_Rep* locModel = myModels.back().get();
  locModel->myWreckFxList = new SY3D_RepWreckFxList;
  EXPECT_TRUE(locModel->TakesStates());
  locFactoryModel = locModel;
  SYP_VisualRep::ourFactory = &locRepWithModel;
  SYP_Unit* u = f.Make(1, "tank", 100.0f, 100.0f);
  SYP_VisualRep::ourFactory = nullptr;
  ASSERT_NE(u, nullptr);
  ASSERT_EQ(u->GetVisualRep()->GetModel(), locModel);
  ASSERT_EQ(u->GetUnitType()->GetHealth(), 200);
  const SY3D_RepWreckFxList& locList = *locModel->myWreckFxList;
  EXPECT_FALSE(locList.myDrawn);
  // Damage levels: STND 0, HUR0 1, HUR1 2, HUR2 3, HUR3 4.
  const struct
  {
    int myHealth;
    int myLevel;
  } locCases[] = {{150, 2}, {100, 3}, {0, 4}};
  KI_Time::ourCurrentTime = 120.0f;
  for (const auto& c : locCases)
  {
    u->SetHealth(c.myHealth, 0, false);
    EXPECT_TRUE(locList.myDrawn) << c.myHealth;
    EXPECT_EQ(locList.myLevel, c.myLevel) << c.myHealth;
  }
  EXPECT_FLOAT_EQ(locList.myLevel4Time, 120.0f);
}
