// Command point texts over a new map: the capture texts of a name, the
// mission's attack and defend objectives, and the feedback sounds taken
// from the templates of the factions Red (team 1) and Blue (team 2).
#include "gameplaytool_fixture.h"

#include "zav_debugcapture.h"

namespace
{
  // "R:<member>" or "B:<member>" of a mode's template, or "" for an empty file.
  std::string Expected(const std::string& aWord, const std::string& aCode)
  {
    // Without a sound the tool leaves the literal text "<empty>" in the member, not an empty
    // string, so an empty code has to map to that text before it can be compared with what Raw
    // returns.
    if (aCode.empty())
      return "<empty>";
    // The first letter picks the faction, where anything but 'R' counts as Blue, and substr(2)
    // drops the letter and the colon: "B:myLostSound" reads myLostSound from Blue's template. A
    // code of one character would make substr throw.
    return gameplaytest::TemplateFile(aWord, aCode[0] == 'R' ? "Red" : "Blue", aCode.substr(2));
  }

  std::string Raw(VelmType* anOwner, const char* aMember)
  {
    // A null owner and an absent member both give "<missing>", which differs from the "<empty>" of
    // a cleared sound, so a misspelt member name cannot pass as a member without a sound.
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    return locMember ? locMember->GetValue() : "<missing>";
  }
}

TEST_F(GameplayMapTest, RenamingACommandPointToDepotWritesItsCaptureTexts)
{
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(700, 0, 700), INSTANCE_DIVISION_COMMON);
  ASSERT_NE(locPoint, nullptr);
  // Creating the point comes before this line, so the single ZE_MAP_MODIFIED expected at the end
  // counts the renaming alone.
  myFixture.myEvents.myEvents.clear();
  myTool->SetCommandPointName(locPoint, "Depot");
  VelmType* d = locPoint->GetVelmInstance();
  EXPECT_EQ(myTool->GetCommandPointName(locPoint), "Depot");
  EXPECT_EQ(Value(d, "myWeCapturedText"), "We captured the Depot");
  EXPECT_EQ(Value(d, "myWeLostText"), "We lost control of the Depot");
  EXPECT_EQ(Value(d, "myEnemyCapturedText"), "Enemy captured the Depot");
  EXPECT_EQ(Count(ZE_MAP_MODIFIED), 1);
}

TEST_F(GameplayMapTest, ObjectivesAreRebuiltFromTheCommandPointsOfEveryDivision)
{
  // Both list pointers are fetched once and used after every rebuild below. This holds only as
  // long as CreateCommandPointObjectives empties and refills the same list objects instead of
  // replacing them.
  VelmType* locAttack = Stats()->FindMember("myAttackCPObjectives");
  VelmType* locDefend = Stats()->FindMember("myDefendCPObjectives");
  Instance* locBridge = myTool->CreateCommandPoint(KC_Vector3f(500, 0, 700), INSTANCE_DIVISION_COMMON);
  Instance* locDepot = myTool->CreateCommandPoint(KC_Vector3f(900, 0, 700), INSTANCE_DIVISION_SINGLE_PLAYER);
  myTool->SetCommandPointName(locBridge, "Bridge");
  myTool->SetCommandPointName(locDepot, "Depot");
  // Each row gives the texts in the order the points were made. One description serves both lists,
  // and each attack or defend text is expected in the long description and in the visualisation
  // text. In tug-of-war the names Bridge and Depot do not show up at all.
  const struct
  {
    int myMode;
    const char* myDescriptions[2];
    const char* myAttackTexts[2];
    const char* myDefendTexts[2];
  } locCases[] = {
    {GameplayTool::GAME_MODE_DOMINATION, {"Bridge", "Depot"}, {"Capture the Bridge", "Capture the Depot"},
     {"Defend the Bridge", "Defend the Depot"}},
    {GameplayTool::GAME_MODE_TUG_OF_WAR, {"Frontline", "Frontline"}, {"Capture the frontline", "Capture the frontline"},
     {"Defend the frontline", "Defend the frontline"}},
  };
  for (const auto& c : locCases)
  {
    SetMode(c.myMode, GameplayTool::ORIENTATION_VERTICAL);
    // Run twice: the lists are rebuilt, not grown.
    myTool->CreateCommandPointObjectives();
    myTool->CreateCommandPointObjectives();
    // Appending would give 4 members after the second run. The counts are asserted because the
    // loop below reads both lists by index.
    ASSERT_EQ(locAttack->GetNumMembers(), 2);
    ASSERT_EQ(locDefend->GetNumMembers(), 2);
    const Instance* locPoints[2] = {locBridge, locDepot};
    for (int i = 0; i < 2; ++i)
    {
      VelmType* a = locAttack->GetMember(i);
      VelmType* d = locDefend->GetMember(i);
      // An objective is named after its instance, not after the displayed command point name. In
      // tug-of-war this is what tells the two apart, since their texts are equal.
      EXPECT_STREQ(a->GetName(), locPoints[i]->GetName());
      EXPECT_STREQ(d->GetName(), locPoints[i]->GetName());
      EXPECT_EQ(Value(a, "myDescription"), c.myDescriptions[i]);
      EXPECT_EQ(Value(d, "myDescription"), c.myDescriptions[i]);
      EXPECT_EQ(Value(a, "myLongDescription"), c.myAttackTexts[i]);
      EXPECT_EQ(Value(a, "myVisualisationText"), c.myAttackTexts[i]);
      EXPECT_EQ(Value(d, "myLongDescription"), c.myDefendTexts[i]);
      EXPECT_EQ(Value(d, "myVisualisationText"), c.myDefendTexts[i]);
    }
  }
  // Without command points both lists end empty.
  myTool->DeletePoint(locBridge);
  myTool->DeletePoint(locDepot);
  myTool->CreateCommandPointObjectives();
  EXPECT_EQ(locAttack->GetNumMembers(), 0);
  EXPECT_EQ(locDefend->GetNumMembers(), 0);
}

TEST_F(GameplayMapTest, DominationAndAssaultSoundsComeFromTheModesTemplates)
{
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(700, 0, 700), INSTANCE_DIVISION_COMMON);
  VelmType* d = locPoint->GetVelmInstance();
  // Assault fills the first six members from its round 1 sounds and the last six from round 2,
  // which Domination has no source for. A null code must not reach Expected, whose parameter is a
  // std::string, so the loops test myDomination first.
  const struct
  {
    const char* myMember;
    const char* myDomination;  // null: unchanged
    const char* myAssault;
  } locRows[] = {
    {"myTeam1CaptureSound", "R:myCaptureSound", "R:myRound1CaptureSound"},
    {"myTeam1LostSound", "R:myLostSound", "R:myRound1LostSound"},
    {"myTeam1EnemyCapturedSound", "R:myEnemyCapturedSound", "R:myRound1EnemyCapturedSound"},
    {"myTeam2CaptureSound", "B:myCaptureSound", "B:myRound1CaptureSound"},
    {"myTeam2LostSound", "B:myLostSound", "B:myRound1LostSound"},
    {"myTeam2EnemyCapturedSound", "B:myEnemyCapturedSound", "B:myRound1EnemyCapturedSound"},
    {"myAssaultRound2Team1CaptureSound", nullptr, "R:myRound2CaptureSound"},
    {"myAssaultRound2Team1LostSound", nullptr, "R:myRound2LostSound"},
    {"myAssaultRound2Team1EnemyCapturedSound", nullptr, "R:myRound2EnemyCapturedSound"},
    {"myAssaultRound2Team2CaptureSound", nullptr, "B:myRound2CaptureSound"},
    {"myAssaultRound2Team2LostSound", nullptr, "B:myRound2LostSound"},
    {"myAssaultRound2Team2EnemyCapturedSound", nullptr, "B:myRound2EnemyCapturedSound"},
  };
  // The new point was filled for Domination when it was made.
  for (const auto& r : locRows)
    EXPECT_EQ(Raw(d, r.myMember), r.myDomination ? Expected("Domination", r.myDomination) : "<empty>") << r.myMember;
  SetMode(GameplayTool::GAME_MODE_ASSAULT, GameplayTool::ORIENTATION_VERTICAL);
  // Changing the mode does not touch the sounds already stored in a point; they follow the mode
  // only after a reset.
  myTool->ResetAllCommandPointFeedbackSounds();
  for (const auto& r : locRows)
    EXPECT_EQ(Raw(d, r.myMember), Expected("Assault", r.myAssault)) << r.myMember;
  // Back in Domination the second round is left as Assault set it.
  SetMode(GameplayTool::GAME_MODE_DOMINATION, GameplayTool::ORIENTATION_VERTICAL);
  myTool->ResetCommandPointFeedbackSounds(locPoint);
  // Template and code have to switch together: myTeam1LostSound is expected from Domination's
  // myLostSound again, while myAssaultRound2Team1LostSound still holds Assault's
  // myRound2LostSound.
  for (const auto& r : locRows)
    EXPECT_EQ(Raw(d, r.myMember), Expected(r.myDomination ? "Domination" : "Assault",
                                           r.myDomination ? r.myDomination : r.myAssault))
      << r.myMember;
}

TEST_F(GameplayMapTest, TugOfWarSoundsFollowTheCaptureOrder)
{
  OpenWholeMap();
  // The mode is set before the points are made, because no later step here numbers them: the
  // creations themselves must leave the orders -2 to 2.
  SetMode(GameplayTool::GAME_MODE_TUG_OF_WAR, GameplayTool::ORIENTATION_VERTICAL);
  for (float x : {200.0f, 484.0f, 768.0f, 1052.0f, 1336.0f})
    ASSERT_NE(myTool->CreateCommandPoint(KC_Vector3f(x, 0, 768), INSTANCE_DIVISION_COMMON), nullptr);
  myTool->ResetAllCommandPointFeedbackSounds();
  // The teams mirror each other: team 1's sounds at order n have the same member names as team 2's
  // at -n. For example, myLastEnemyCPCaptureSound belongs to Red at -2 and to Blue at 2. An empty
  // code means the member is cleared.
  const struct
  {
    int myOrder;
    const char* myTeam1Capture;
    const char* myTeam1EnemyCaptured;
    const char* myTeam2Capture;
    const char* myTeam2EnemyCaptured;
  } locRows[] = {
    {-2, "R:myLastEnemyCPCaptureSound", "", "", "B:myLastFriendlyCPLostSound"},
    {-1, "R:myEnemyCPCaptureSound", "R:myEnemyCPLostSound", "B:myFriendlyCPCaptureSound", "B:myFriendlyCPLostSound"},
    {0, "R:myMiddleCPCaptureSound", "R:myMiddleCPLostSound", "B:myMiddleCPCaptureSound", "B:myMiddleCPLostSound"},
    {1, "R:myFriendlyCPCaptureSound", "R:myFriendlyCPLostSound", "B:myEnemyCPCaptureSound", "B:myEnemyCPLostSound"},
    {2, "", "R:myLastFriendlyCPLostSound", "B:myLastEnemyCPCaptureSound", ""},
  };
  ASSERT_EQ(CommandPoints().Count(), 5);
  for (int i = 0; i < 5; ++i)
  {
    const auto& r = locRows[i];
    VelmType* d = CommandPoints()[i]->GetVelmInstance();
    // Rows are matched to points by list index, so a wrong order stops the test here instead of
    // showing up as a series of wrong sounds.
    ASSERT_EQ(myTool->GetCaptureOrder(CommandPoints()[i]), r.myOrder);
    EXPECT_EQ(Raw(d, "myTeam1CaptureSound"), Expected("TOW", r.myTeam1Capture)) << r.myOrder;
    EXPECT_EQ(Raw(d, "myTeam1EnemyCapturedSound"), Expected("TOW", r.myTeam1EnemyCaptured)) << r.myOrder;
    EXPECT_EQ(Raw(d, "myTeam2CaptureSound"), Expected("TOW", r.myTeam2Capture)) << r.myOrder;
    EXPECT_EQ(Raw(d, "myTeam2EnemyCapturedSound"), Expected("TOW", r.myTeam2EnemyCaptured)) << r.myOrder;
    // Tug-of-war keeps no sound in the two lost members; the templates' "Lost" sounds go into the
    // enemy-captured members instead.
    EXPECT_EQ(Raw(d, "myTeam1LostSound"), "<empty>");
    EXPECT_EQ(Raw(d, "myTeam2LostSound"), "<empty>");
  }
  // Every order 0: min is 0, so each point takes the first row.
  for (Instance* p : CommandPoints())
    myTool->SetCaptureOrder(p, 0);
  myTool->ResetAllCommandPointFeedbackSounds();
  for (Instance* p : CommandPoints())
  {
    // Order 0 would normally select the middle row. Being equal to the lowest order takes
    // precedence, so Red gets myLastEnemyCPCaptureSound and Blue's capture sound is cleared.
    EXPECT_EQ(Raw(p->GetVelmInstance(), "myTeam1CaptureSound"), Expected("TOW", locRows[0].myTeam1Capture));
    EXPECT_EQ(Raw(p->GetVelmInstance(), "myTeam2CaptureSound"), "<empty>");
  }
}

TEST_F(GameplayMapTest, AFactionWithoutATemplateLeavesTheSoundsAlone)
{
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(700, 0, 700), INSTANCE_DIVISION_COMMON);
  VelmType* d = locPoint->GetVelmInstance();
  const std::string locBefore = Raw(d, "myTeam1CaptureSound");
  // The starting value must be a real Domination sound; if it were empty or missing, finding it
  // unchanged at the end would prove little.
  ASSERT_EQ(locBefore, Expected("Domination", "R:myCaptureSound"));
  SetMode(GameplayTool::GAME_MODE_ASSAULT, GameplayTool::ORIENTATION_VERTICAL);
  myTool->SetTeam2Faction("Green");
  ZavDebugCapture locLog;
  myTool->ResetCommandPointFeedbackSounds(locPoint);
  // One error is logged for the whole point, not one for each sound. Red still has its template,
  // yet its members are not written either: a missing template for one team stops the reset for
  // both.
  EXPECT_EQ(locLog.CountErrors("Missing default feedback sound"), 1);
  EXPECT_EQ(Raw(d, "myTeam1CaptureSound"), locBefore);
  EXPECT_EQ(Raw(d, "myAssaultRound2Team1CaptureSound"), "<empty>");
}
