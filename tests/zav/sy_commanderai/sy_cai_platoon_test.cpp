// The platoon record and its unit books: a fresh platoon's
// fields, finishing and clearing a mission, definitions that cannot be used,
// units re-created under a known id, losing a squad's commanded unit, and
// transport relations whose units vanished.
#include "sy_cai_platoon.h"

#include "sy_cai_blackboard.h"
#include "sy_cai_platoon_state_idle.h"
#include "sy_cai_platoonarena.h"
#include "sy_cai_unitfixture.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // Each field is declared here with 0, while the documents below give non-zero values. A field
  // that was never read therefore cannot pass the checks by chance.
  const char* const ourTypes = R"(CLASS ConstantsRecord
{
DECIMAL myInfluenceMapResolution 0
}
CLASS NearConstantsRecord
{
DECIMAL myAttackFitnessDistanceNormalisationValue 0
DECIMAL myDefendFitnessDistanceNormalisationValue 0
}
CLASS BrainRecord
{
DECIMAL myPlatoonDeviationWillingness 0
DECIMAL myPlatoonEngageSucessProbability 0
DECIMAL myFitnessMaxValue 0
}
CLASS AdvancedRecord
{
DECIMAL myRallyAreaWidth 0
DECIMAL myReactionTimeToEnemyMovement 0
}
)";

  struct Documents
  {
    // Declared first, so the directory exists before the constructor body writes into it.
    ZavTempDir myDir;
    std::string myGood;
    std::string myBroken;

    Documents()
    {
      sycotest::WriteFile(myDir.Path() + "/ai.velmtype", ourTypes);
      // The constants have to be compiled first, because the returned string is pasted into the
      // good document as its ConstantsFile.
      const std::string locConstants = sycotest::CompileText(
        myDir.Path(), "constants", "INCLUDE ai.velmtype\nConstantsRecord Constants\n{\n\tmyInfluenceMapResolution 32.7\n}\n");
      const std::string locBody =
        "NearConstantsRecord NearConstants\n{\n\tmyAttackFitnessDistanceNormalisationValue 400\n"
        "\tmyDefendFitnessDistanceNormalisationValue 300\n}\nBrainRecord myBrain\n{\n"
        "\tmyPlatoonDeviationWillingness 0.25\n\tmyPlatoonEngageSucessProbability 0.75\n\tmyFitnessMaxValue 9\n}\n"
        "AdvancedRecord Advanced\n{\n\tmyRallyAreaWidth 55\n\tmyReactionTimeToEnemyMovement 4\n}\n";
      myGood = sycotest::CompileText(myDir.Path(), "good",
                                     "INCLUDE ai.velmtype\nTEXT ConstantsFile \"" + locConstants + "\"\n" + locBody);
      // The body is the same as in the good document. Only the ConstantsFile entry differs, naming
      // a file that is never written, so a failed load can be put down to the constants alone.
      myBroken = sycotest::CompileText(myDir.Path(), "broken",
                                       "INCLUDE ai.velmtype\nTEXT ConstantsFile \"" + myDir.Path() +
                                         "/missing.zek\"\n" + locBody);
    }
  };

  struct PlatoonFixture : SY_CAI_UnitFixture
  {
    // The arena takes the address of myData, which belongs to the base class and is therefore
    // already constructed here.
    PlatoonFixture() : myArena(&myData)
    {
      // The three types get different speeds and categories, so ordering by type is visible in the
      // tests. Rifles have category 0, and their squad is the one expected at the front after an
      // update.
      myTypes.GetType(TYPE_RIFLES)->mySpeed = 3;
      myTypes.GetType(TYPE_RIFLES)->myCategory = 0;
      myTypes.GetType(TYPE_TANK)->mySpeed = 5;
      myTypes.GetType(TYPE_TANK)->myCategory = 1;
      myTypes.GetType(TYPE_TRUCK)->mySpeed = 10;
      myTypes.GetType(TYPE_TRUCK)->myCategory = 2;
      myBoard.AddSubject(SY_CAI_MISSION_FINISHED_POST);
      myBoard.AddSubject(SY_CAI_MISSION_ANALYSIS_POST);
      // This constructor reads no definition document, so the data and the game that Create would
      // take as arguments are set by hand on the next two lines.
      myPlatoon.reset(new SY_CAI_Platoon(&myBoard, &myWrapper));
      myPlatoon->myCommanderAiData = &myData;
      myPlatoon->SetGame(&myArena);
    }
    // An own unit, registered with the data and added to the platoon.
    SY_CAI_GameUnit* Own(int anId, int aType, int aSquad, float anX = 100, float aZ = 100)
    {
      SY_CAI_GameUnit* u = Add(anId, aType, 1, 1, aSquad);
      u->SetPosition(KC_Vector3f(anX, 0, aZ));
      // The unit is registered with the data before the platoon gets it. Later updates compare the
      // platoon's records with what the data lists under the same id, as the re-created id test
      // shows.
      myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
      myPlatoon->AddUnit(u);
      return u;
    }

    SY_CAI_Blackboard myBoard;
    SY_CAI_PlatoonArena myArena;
    // Declared last so that it is destroyed first. The platoon holds pointers to the board and the
    // arena, which must outlive it.
    std::unique_ptr<SY_CAI_Platoon> myPlatoon;
  };
}

TEST(SY_CAI_Platoon, CreateReadsTheDefinitionAndFailsWithoutItsConstants)
{
  Documents d;
  SY_CAI_UnitFixture f;
  SY_CAI_PlatoonArena locArena(&f.myData);
  std::unique_ptr<Zek> locGood(Zek::Create(d.myGood.c_str(), true));
  std::unique_ptr<Zek> locBroken(Zek::Create(d.myBroken.c_str(), true));
  ASSERT_TRUE(locGood && locBroken);
  // The hooks are what makes state objects, so they are installed before Create, whose platoon is
  // expected to be in the idle state already.
  SY_CAI_Platoon_State_Idle::InstallPlatoonHooks();
  // The id counter is shared by all platoons. Fixing it at 41 makes the id, the slow update
  // counter and the label text predictable, and the last line of the test sets it back to 0.
  SY_CAI_Platoon::SetNextPlatoonID(41);
  std::unique_ptr<SY_CAI_Platoon> p(SY_CAI_Platoon::Create(&f.myData, locGood.get(), nullptr, &f.myWrapper, &locArena));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetPlatoonID(), 41);
  EXPECT_NE(dynamic_cast<SY_CAI_Platoon_State_Idle*>(p->GetCurrentState()), nullptr);
  EXPECT_EQ(p->GetCurrentMissionID(), -1);
  EXPECT_EQ(p->myMission.myMissionID, -1);
  // The state's mission id starts at -2 and the platoon's at -1, so the two differ even when no
  // mission was ever given.
  EXPECT_EQ(p->myStateMissionID, -2);
  EXPECT_EQ(p->mySlowUpdateCounter, 41);
  EXPECT_EQ(p->myFastUpdateCounter, 0);
  EXPECT_EQ(p->myGroupSpacingX, 10.0f);
  EXPECT_EQ(p->myGroupSpacingZ, 10.0f);
  EXPECT_TRUE(p->IsActive());
  // The document says 32.7 and the platoon keeps a whole number: the fraction is cut off, where
  // rounding would have given 33.
  EXPECT_EQ(p->myInfluenceMapResolution, 32);
  EXPECT_FLOAT_EQ(p->myAttackFitnessDistanceNormalisationValue, 400);
  EXPECT_FLOAT_EQ(p->myDefendFitnessDistanceNormalisationValue, 300);
  EXPECT_FLOAT_EQ(p->myPlatoonDeviationWillingness, 0.25f);
  EXPECT_FLOAT_EQ(p->myPlatoonEngageSucessProbability, 0.75f);
  EXPECT_FLOAT_EQ(p->myFitnessMaxValue, 9);
  EXPECT_FLOAT_EQ(p->myRallyAreaWidth, 55);
  EXPECT_FLOAT_EQ(p->myReactionTimeToEnemyMovement, 4);
  EXPECT_EQ(p->GetUnits().Count(), 0);
  ASSERT_EQ(locArena.Count("SetPlatoonLabel"), 1);
  EXPECT_EQ(locArena.Lines("SetPlatoonLabel")[0], "SetPlatoonLabel 41 41:");

  // Capturing starts after the successful creation, so the one expected error can only come from
  // the calls below.
  ZavDebugCapture locLog;
  EXPECT_EQ(SY_CAI_Platoon::Create(&f.myData, locBroken.get(), nullptr, &f.myWrapper, &locArena), nullptr);
  EXPECT_EQ(locLog.CountErrors("cannot load the constants document"), 1);
  // Missing commander data and a missing document are both refused with null. The null third
  // argument is not the cause, since the successful call above passed null there too.
  EXPECT_EQ(SY_CAI_Platoon::Create(nullptr, locGood.get(), nullptr, &f.myWrapper, &locArena), nullptr);
  EXPECT_EQ(SY_CAI_Platoon::Create(&f.myData, nullptr, nullptr, &f.myWrapper, &locArena), nullptr);
  SY_CAI_Platoon::SetNextPlatoonID(0);
}

TEST(SY_CAI_Platoon, IdsRunToNineHundredNinetyNineThenSkipAThousand)
{
  SY_CAI_Platoon::SetNextPlatoonID(0);
  std::vector<int> locIds;
  for (int i = 0; i < 1002; ++i)
  {
    // Taking an id needs neither board nor wrapper. Each platoon dies at the end of its round, yet
    // its id is not handed out again.
    SY_CAI_Platoon p(nullptr, nullptr);
    locIds.push_back(p.GetPlatoonID());
  }
  EXPECT_EQ(locIds[0], 0);
  EXPECT_EQ(locIds[998], 998);
  // The 1000th platoon is 999, the next 1001, then on from there.
  EXPECT_EQ(locIds[999], 999);
  // Index 1000 holds 1001, so 1000 itself is never given out. From here on the id is one ahead of
  // the number of platoons made before it.
  EXPECT_EQ(locIds[1000], 1001);
  EXPECT_EQ(locIds[1001], 1002);
  SY_CAI_Platoon::SetNextPlatoonID(0);
}

TEST(SY_CAI_Platoon, FinishingPostsTheMissionAndClearingSaysNoMission)
{
  PlatoonFixture f;
  f.Own(10, f.TYPE_RIFLES, 4);
  // The mission id is kept in two places. Finishing resets myCurrentMissionID to -1 but leaves 77
  // in myMission, so the two must not be treated as interchangeable afterwards.
  f.myPlatoon->myMission.myMissionID = 77;
  f.myPlatoon->myCurrentMissionID = 77;
  f.myPlatoon->myMissionTargetPosition = KC_Vector3f(5, 6, 7);
  f.myPlatoon->FinishMission();
  const SY_CAI_Blackboard::SubjectEntry* s = f.myBoard.FindSubject(SY_CAI_MISSION_FINISHED_POST);
  ASSERT_EQ(s->myPosts.Count(), 1);
  // The post has to carry 77 although the current mission id reads -1 once the call returns.
  EXPECT_EQ(s->myPosts[0].myMissionFinished.myMissionID, 77);
  EXPECT_EQ(s->myPosts[0].myMissionFinished.myPlatoonID, f.myPlatoon->GetPlatoonID());
  EXPECT_EQ(f.myPlatoon->GetCurrentMissionID(), -1);
  EXPECT_EQ(f.myPlatoon->myMission.myMissionID, 77);
  EXPECT_EQ(f.myPlatoon->myMissionTargetPosition, KC_Vector3f(0, 0, 0));
  EXPECT_EQ(f.myPlatoon->GetUnits().Count(), 1);
  ASSERT_EQ(f.myArena.Count("SetPlatoonMessage"), 1);
  EXPECT_EQ(f.myArena.Lines("SetPlatoonMessage")[0],
            "SetPlatoonMessage " + std::to_string(f.myPlatoon->GetPlatoonID()) + " Mission Finished");

  // The target is made non-zero again, otherwise the zero left by FinishMission would hide whether
  // ClearMission resets it.
  f.myPlatoon->myMissionTargetPosition = KC_Vector3f(5, 6, 7);
  f.myPlatoon->ClearMission();
  EXPECT_EQ(f.myPlatoon->myMissionTargetPosition, KC_Vector3f(0, 0, 0));
  EXPECT_EQ(f.myPlatoon->GetUnits().Count(), 1);
  // The earlier "Mission Finished" line is still recorded, so the newest entry is the one to look
  // at.
  EXPECT_EQ(f.myArena.Lines("SetPlatoonMessage").back(),
            "SetPlatoonMessage " + std::to_string(f.myPlatoon->GetPlatoonID()) + " No Mission");

  SY_CAI_MissionAnalysis a = {};
  a.myMissionID = 5;
  a.myStrength = 2.5f;
  // The caller fills in the analysis alone; the platoon adds its own id to the post.
  f.myPlatoon->PostMissionBid(a);
  const SY_CAI_Blackboard::SubjectEntry* b = f.myBoard.FindSubject(SY_CAI_MISSION_ANALYSIS_POST);
  ASSERT_EQ(b->myPosts.Count(), 1);
  EXPECT_EQ(b->myPosts[0].myMissionAnalysis.myAnalysis.myMissionID, 5);
  EXPECT_EQ(b->myPosts[0].myMissionAnalysis.myPlatoonID, f.myPlatoon->GetPlatoonID());
}

TEST(SY_CAI_Platoon, SquadsGetOneCommandedUnitEachAndTransportersTheirOwnList)
{
  PlatoonFixture f;
  f.Own(10, f.TYPE_TANK, 1);
  f.Own(11, f.TYPE_TANK, 1);
  // The truck does not go through Own, because it must already be marked as transporting when
  // AddUnit decides which list its squad belongs in.
  SY_CAI_GameUnit* locTruck = f.Add(20, f.TYPE_TRUCK, 1, 1, 2);
  f.myData.RegisterUnit(locTruck, SY_CAI_CommanderAI_Data::STANDING_OWN);
  locTruck->SetTransporting(1);
  f.myPlatoon->AddUnit(locTruck);
  f.Own(30, f.TYPE_RIFLES, 3);
  EXPECT_EQ(f.myPlatoon->GetUnits().Count(), 4);
  ASSERT_EQ(f.myPlatoon->myUnitsToCommandIds.Count(), 2);
  // Tanks 10 and 11 share squad 1, so the first one added commands and 11 gets no entry.
  EXPECT_EQ(f.myPlatoon->myUnitsToCommandIds[0], 10);
  EXPECT_EQ(f.myPlatoon->myUnitsToCommandIds[1], 30);
  ASSERT_EQ(f.myPlatoon->myUnitsTransportersIds.Count(), 1);
  EXPECT_EQ(f.myPlatoon->myUnitsTransportersIds[0], 20);
  // The next update puts infantry first; the truck carries nobody, so it
  // commands its own squad again.
  f.myPlatoon->UpdateUnits();
  ASSERT_EQ(f.myPlatoon->myUnitsToCommandIds.Count(), 3);
  EXPECT_EQ(f.myPlatoon->myUnitsToCommandIds[0], 30);
  EXPECT_EQ(f.myPlatoon->myUnitsTransportersIds.Count(), 0);

  // Removing a unit that commands nothing answers -1; removing a commander
  // answers its squad.
  EXPECT_EQ(f.myPlatoon->RemoveUnit(11), -1);
  EXPECT_EQ(f.myPlatoon->GetUnits().Count(), 3);
  EXPECT_EQ(f.myPlatoon->RemoveUnit(30), 3);
  EXPECT_FALSE(f.myPlatoon->HasUnit(30));
  f.myPlatoon->ClearUnits();
  EXPECT_EQ(f.myPlatoon->GetUnits().Count(), 0);
  // An id the platoon does not hold also answers -1, so -1 alone does not tell whether a unit was
  // removed.
  EXPECT_EQ(f.myPlatoon->RemoveUnit(10), -1);
}

TEST(SY_CAI_Platoon, LosingTheCommandedUnitPromotesTheFirstRemaining)
{
  PlatoonFixture f;
  f.Own(10, f.TYPE_RIFLES, 4);
  f.Own(11, f.TYPE_RIFLES, 4);
  f.Own(12, f.TYPE_RIFLES, 4);
  ASSERT_EQ(f.myPlatoon->myUnitsToCommandIds.Count(), 1);
  EXPECT_EQ(f.myPlatoon->myUnitsToCommandIds[0], 10);
  // The game deletes the commanded unit; the table tells the data.
  f.myTable->AgentDestroyed(10);
  f.myPlatoon->UpdateUnits();
  ASSERT_EQ(f.myPlatoon->myUnitsToCommandIds.Count(), 1);
  // Removal moved the last unit (12) into the freed place: it comes first.
  EXPECT_EQ(f.myPlatoon->myUnitsToCommandIds[0], f.myPlatoon->myUnitIDs[0]);
  // The ids 10, 11, 12 become 12, 11 when 10 is removed. A removal that kept the order would have
  // promoted 11 instead.
  EXPECT_EQ(f.myPlatoon->myUnitsToCommandIds[0], 12);
  EXPECT_EQ(f.myPlatoon->GetUnits().Count(), 2);
}

TEST(SY_CAI_Platoon, AReCreatedIdLeavesOnTheNextUpdate)
{
  PlatoonFixture f;
  SY_CAI_GameUnit* a = f.Own(10, f.TYPE_RIFLES, 4);
  SY_CAI_GameUnit* b = f.Own(11, f.TYPE_RIFLES, 5);
  ASSERT_EQ(f.myPlatoon->GetUnits().Count(), 2);
  // Behind the platoon's back the unit records are replaced: id 10 now has
  // another squad, id 11 another creation time.
  SY_CAI_GameUnit locOtherSquad(0, f.Data(10, f.TYPE_RIFLES, 1, 1, 9, 100), &f.myWrapper, &f.myTypes,
                                &f.myBuildingRelations);
  // The clock moves between the two constructions. The first replacement thus differs by its
  // squad, 9 instead of 4, and the second keeps squad 5 but gets a new creation time.
  f.myWorld.myTime = 33;
  SY_CAI_GameUnit locLater(0, f.Data(11, f.TYPE_RIFLES, 1, 1, 5, 100), &f.myWrapper, &f.myTypes,
                           &f.myBuildingRelations);
  ASSERT_NE(locLater.GetCreationTime(), b->GetCreationTime());
  // The old records must leave the lists first, so that ids 10 and 11 lead to the replacements
  // alone.
  f.myData.ClearUnitLists();
  f.myData.RegisterUnit(&locOtherSquad, SY_CAI_CommanderAI_Data::STANDING_OWN);
  f.myData.RegisterUnit(&locLater, SY_CAI_CommanderAI_Data::STANDING_OWN);
  (void)a;
  ZavDebugCapture locLog;
  f.myPlatoon->UpdateUnits();
  EXPECT_EQ(f.myPlatoon->GetUnits().Count(), 0);
  EXPECT_EQ(f.myPlatoon->GetNumberOfUnitsToCommand(), 0);
  EXPECT_EQ(locLog.CountDebug("Removed unit: 10, b/c not same unit as last update -> not same squad id: 4(old),9(new)"),
            1);
  EXPECT_EQ(locLog.CountDebug("Removed unit: 11, b/c not same unit as last update -> not same creation time stamp: "
                              "5(old),5(new)"),
            1);
  // The replacements are local objects that are destroyed before the fixture, so the data must let
  // go of their pointers here.
  f.myData.ClearUnitLists();
}

TEST(SY_CAI_Platoon, ARelationLosingItsUnitsIsDroppedAndItsTransporterSetIdle)
{
  PlatoonFixture f;
  SY_CAI_GameUnit* t = f.Own(20, f.TYPE_TRUCK, 2);
  f.Own(30, f.TYPE_RIFLES, 3, 140, 100);
  f.Own(31, f.TYPE_RIFLES, 3, 142, 100);
  // The truck of squad 2 is to carry squad 3 to (800, 0, 800), which creates one relation.
  f.myPlatoon->StartTransport(t, 3, 800, 0, 800);
  ASSERT_EQ(f.myPlatoon->myTransportRelations.Count(), 1);
  f.myPlatoon->UpdateUnits();
  ASSERT_EQ(f.myPlatoon->myUnitsTransportersIds.Count(), 1);
  EXPECT_EQ(f.myPlatoon->myUnitsTransportersIds[0], 20);
  // Both passengers die: the relation goes, its transporter is set idle at
  // the next platoon update.
  f.myTable->AgentDestroyed(30);
  f.myTable->AgentDestroyed(31);
  f.myPlatoon->UpdateUnits();
  EXPECT_EQ(f.myPlatoon->myTransportRelations.Count(), 0);
  ASSERT_EQ(f.myPlatoon->myTransportUnitsToIdle.Count(), 1);
  EXPECT_EQ(f.myPlatoon->myTransportUnitsToIdle[0], t);
  // Squad 3 has nobody left, and the truck without its relation moves from the transporter list
  // back to commanding its own squad.
  ASSERT_EQ(f.myPlatoon->myUnitsToCommandIds.Count(), 1);
  EXPECT_EQ(f.myPlatoon->myUnitsToCommandIds[0], 20);
}

TEST(SY_CAI_Platoon, ARelationWhoseTransporterVanishedIsDroppedAndLogged)
{
  PlatoonFixture f;
  SY_CAI_GameUnit* t = f.Own(20, f.TYPE_TRUCK, 2);
  f.Own(30, f.TYPE_RIFLES, 3, 140, 100);
  f.myPlatoon->StartTransport(t, 3, 800, 0, 800);
  f.myPlatoon->UpdateUnits();
  // The transporter leaves the data's lists between ticks without the table
  // telling anyone.
  f.myData.ClearUnitLists();
  f.myData.RegisterUnit(f.myTable->GetUnit(30), SY_CAI_CommanderAI_Data::STANDING_OWN);
  // The platoon's own record of 20 goes too, so the relation is the last place that still names
  // the transporter when the update runs.
  f.myPlatoon->RemoveUnitRecord(20);
  ZavDebugCapture locLog;
  f.myPlatoon->UpdateUnits();
  EXPECT_EQ(f.myPlatoon->myTransportRelations.Count(), 0);
  ASSERT_EQ(f.myPlatoon->myTransportUnitsToIdle.Count(), 1);
  // With the transporter gone, it is the passenger that is left to be set idle.
  EXPECT_EQ(f.myPlatoon->myTransportUnitsToIdle[0]->GetId(), 30);
  EXPECT_EQ(locLog.CountDebug("dropped the transport relation of transporter 20, squad 3: the transporter is gone"), 1);
}

namespace
{
  // A stand-in for the state classes: counts what the platoon makes and
  // deletes.
  int ourMade = 0;
  int ourDeleted = 0;
  SY_CAI_Platoon_State* MakeIdle(SY_CAI_CommanderAI_Data*, SY_CAI_GameWrapper*, SY_CAI_Platoon* aPlatoon)
  {
    ++ourMade;
    // The pointer really leads to an int. It may be stored, compared and handed back, but using it
    // as a state would be undefined behaviour.
    return reinterpret_cast<SY_CAI_Platoon_State*>(new int(ourMade));
  }
  void DeleteState(SY_CAI_Platoon_State* aState)
  {
    ++ourDeleted;
    // Cast back to int before deleting, so that the delete matches the new in MakeIdle.
    delete reinterpret_cast<int*>(aState);
  }
}

TEST(SY_CAI_Platoon, EveryPathThatEndsAStateMakesTheNextIdleState)
{
  // The hooks are shared by all platoons, so the installed ones are saved here and put back at the
  // end for the other tests.
  const SY_CAI_Platoon::StateHooks locInstalled = SY_CAI_Platoon::GetStateHooks();
  SY_CAI_Platoon::SetStateHooks({MakeIdle, DeleteState});
  {
    // The inner block destroys the platoon while the counting hooks are still in place. Otherwise
    // its last state, really an int, would go to the restored deleter.
    PlatoonFixture f;
    ourMade = ourDeleted = 0;
    SY_CAI_Platoon_State* s = f.myPlatoon->ResetToIdle();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(f.myPlatoon->GetCurrentState(), s);
    EXPECT_EQ(ourMade, 1);
    f.myPlatoon->FinishMission();
    EXPECT_EQ(ourMade, 2);
    // Finishing deletes the state made by ResetToIdle and makes a second one, giving 2 made and 1
    // deleted.
    EXPECT_EQ(ourDeleted, 1);
    EXPECT_NE(f.myPlatoon->GetCurrentState(), nullptr);
    // Clearing a mission leaves the state for the next switch.
    f.myPlatoon->ClearMission();
    EXPECT_EQ(ourMade, 2);
  }
  // The platoon deletes its state with itself.
  EXPECT_EQ(ourDeleted, 2);
  SY_CAI_Platoon::SetStateHooks(locInstalled);
}
