// The military brain: creation from the AI definition (platoon counts, the
// allowed missions and their script rules, the clamped parameters), mission
// generation on victory locations (shares of held perimeter points, the
// offensive slider, team-mates' missions, backup up to the wanted count), and
// the greedy assignment (scores, keeping a mission, ties, repeated missions),
// checked against a Python model of the rule on random tables.
#include "sy_cai_militarybrain.h"

#include "ki_time.h"
#include "sy_cai_blackboard.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_platoon.h"
#include "sy_cai_strategicmap_order.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_request.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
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
NUMBER myNumberOfActivePlatoons 0
NUMBER myNumberOfPlatoonsTugOfWar 0
}
CLASS AdvancedRecord
{
DECIMAL myRallyAreaWidth 0
DECIMAL myReactionTimeToEnemyMovement 0
DECIMAL mySpecialAbilityDefensiveFactor 0
DECIMAL myLeadSkillSuckageFactor 0
NUMBER myAttackBehavior 0
}
CLASS MissionParametersRecord
{
NUMBER myGenerateRequestMissions 0
NUMBER myGenerateOnlyRequestMissions 0
NUMBER myGenerateCaptureMissions 0
DECIMAL myStrengthFactorCap 0
}
)";

  // An AI definition with the platoon counts, the Advanced values and,
  // when given, a myMissionParameters block.
  struct Definition
  {
    ZavTempDir myDir;
    std::unique_ptr<Zek> myZek;

    explicit Definition(const std::string& aMissionParameters, const std::string& anAdvanced = "")
    {
      sycotest::WriteFile(myDir.Path() + "/ai.velmtype", ourTypes);
      const std::string locConstants = sycotest::CompileText(
        myDir.Path(), "constants", "INCLUDE ai.velmtype\nConstantsRecord Constants\n{\n\tmyInfluenceMapResolution 32\n}\n");
      std::string locBody = "INCLUDE ai.velmtype\nTEXT ConstantsFile \"" + locConstants +
                            "\"\nNearConstantsRecord NearConstants\n{\n\tmyAttackFitnessDistanceNormalisationValue 400\n"
                            "\tmyDefendFitnessDistanceNormalisationValue 300\n}\nBrainRecord myBrain\n{\n"
                            "\tmyPlatoonDeviationWillingness 0.25\n\tmyPlatoonEngageSucessProbability 0.75\n"
                            "\tmyFitnessMaxValue 1\n\tmyNumberOfActivePlatoons 5\n\tmyNumberOfPlatoonsTugOfWar 4\n}\n"
                            "AdvancedRecord Advanced\n{\n\tmyRallyAreaWidth 55\n\tmyReactionTimeToEnemyMovement 4\n" +
                            anAdvanced + "}\n";
      if (!aMissionParameters.empty())
        locBody += "MissionParametersRecord myMissionParameters\n{\n" + aMissionParameters + "}\n";
      myZek.reset(Zek::Create(sycotest::CompileText(myDir.Path(), "ai", locBody).c_str(), true));
    }
  };

  // A brain over the fixture's data: the bot is AI 3 on team 1; victory
  // locations with perimeter points held as the test says. No maps: the area
  // factor is 1, the opponent-activity factor 1 and both tile distances 65535.
  struct BrainFixture : SY_CAI_UnitFixture
  {
    BrainFixture()
    {
      KI_Time::ourCurrentTime = 100.0f;
      for (int s : {7, 8, 9})
        myShared.AddSubject(s);
      myData.mySharedBlackboard = &myShared;
      myData.myAINumber = 3;
      myData.myAIRoleType = 0;
      myData.myNeutralVLBaseValue = 200;
      myData.myNeutralVLMaxBonus = 2;
      myData.myEnemyVLBaseValue = 300;
      myData.myEnemyVLMaxBonus = 1;
      myData.myVLBaseValue = 250;
      myData.myVLMaxBonus = 0.5f;
      SY_CAI_MilitaryBrain::Settings locSettings;
      locSettings.myTeam = 1;
      myBrain.reset(new SY_CAI_MilitaryBrain(&myOwn, &myWrapper));
      EXPECT_TRUE(myBrain->Init(nullptr, &myData, &myOwn, locSettings));
      for (bool& b : myData.myAllowedMissions)
        b = false;
      myBrain->myInitialPurchasePending = false;
    }
    ~BrainFixture() { myData.mySharedBlackboard = nullptr; }

    // A victory location with one perimeter point per owner team given.
    SY_CAI_Zone* Zone(CAI_GrowingArray<SY_CAI_Zone*>& aList, int anId, float anX, const std::vector<int>& someOwners)
    {
      myZones.emplace_back(new SY_CAI_Zone());
      SY_CAI_Zone* z = myZones.back().get();
      z->myId = anId;
      z->myPosition = KC_Vector3f(anX, 0, 500);
      z->myWeight = 1;
      z->myOrderImportance = 2;
      for (size_t i = 0; i < someOwners.size(); ++i)
      {
        z->AddMiniZone(KC_Vector3f(anX + 30.0f * i, 0, 500), anId * 100 + (int)i, 20);
        z->myMiniZones.GetLast()->myOwnerTeam = someOwners[i];
      }
      aList.Add(z);
      myData.CollectVictoryLocationMiniZones();
      return z;
    }

    // A bare platoon of the data with fitness maximum 1.
    SY_CAI_Platoon* Platoon()
    {
      SY_CAI_Platoon* p = new SY_CAI_Platoon(&myData);
      p->myFitnessMaxValue = 1;
      myData.AddPlatoon(p);
      return p;
    }

    // Ratings by (victory location of the mission, platoon id).
    void Rate(int aVictoryLocation, const SY_CAI_Platoon* aPlatoon, float aValue, float aProbability,
              float anETA = 120)
    {
      SY_CAI_MissionAnalysis a;
      std::memset(static_cast<void*>(&a), 0, sizeof(a));
      a.myMissionValue = aValue;
      a.myCurrentSucessProbability = aProbability;
      a.myETA = anETA;
      myRatings[{aVictoryLocation, aPlatoon->myPlatoonID}] = a;
      myBrain->SetMissionAnalyzer([this](SY_CAI_Platoon& p, const SY_CAI_MissionDataSet& m) {
        SY_CAI_MissionAnalysis r = myRatings.at({m.myTarget.myVictoryLocationNumber, p.myPlatoonID});
        r.myMissionID = m.myMissionID;
        return r;
      });
    }

    // A team post of another AI on the shared board.
    void MissionMessage(int anAI, int aTeam, int aType, int aVictoryLocation, bool aNeedBackup, float anETA)
    {
      SY_CAI_BlackboardPost p(SY_CAI_INTER_AI_MISSION_MESSAGE_POST);
      SY_CAI_InterAiMissionMessage& m = p.myInterAiMissionMessage;
      m.myAINumber = anAI;
      m.myPlatoonID = 500 + myPostCount++;
      m.myMissionID = 900 + myPostCount;
      m.myTeam = aTeam;
      m.myMissionType = aType;
      m.myActiveFlag = SY_CAI_InterAiMissionMessage::IsActiveMissionType(aType);
      m.myTargetType = SY_CAI_VICTORYLOCATION;
      m.myTargetKey = aVictoryLocation;
      m.myNeedBackup = aNeedBackup;
      m.myETA = anETA;
      ASSERT_TRUE(myShared.AddPost(p));
    }

    int SharedCount(int aSubject) { return myShared.FindSubject(aSubject)->myPosts.Count(); }

    SY_CAI_Blackboard myOwn;
    SY_CAI_Blackboard myShared;
    std::vector<std::unique_ptr<SY_CAI_Zone>> myZones;
    std::unique_ptr<SY_CAI_MilitaryBrain> myBrain;
    std::map<std::pair<int, int>, SY_CAI_MissionAnalysis> myRatings;
    int myPostCount = 0;
  };

  // An order as the checked request path leaves it in the data record.
  void AddOrder(SY_CAI_CommanderAI_Data& aData, int aType, int anId, float anX, float aZ, int aWantedRoleHelp = 0)
  {
    SY_CAI_StrategicMap_Order* o = new SY_CAI_StrategicMap_Order(0);
    o->myOrderType = aType;
    o->myOrderId = anId;
    o->myPosition = KC_Vector2f(anX, aZ);
    o->myWantedRoleHelp = aWantedRoleHelp;
    aData.myStrategicMapOrders.Add(o);
  }

  std::vector<SY_CAI_MissionDataSet> Generate(BrainFixture& f, int aTotal, float aDesperation = 1)
  {
    CAI_GrowingArray<SY_CAI_BlackboardPost> locPosts(10, 10);
    f.myBrain->GenerateMissions(locPosts, aDesperation, aTotal);
    std::vector<SY_CAI_MissionDataSet> r;
    for (const SY_CAI_BlackboardPost& p : locPosts)
    {
      EXPECT_EQ(p.mySubject, SY_CAI_MISSION_POST);
      r.push_back(p.myMission);
    }
    return r;
  }

  // The tile distance of a missing map in the front-line factors.
  const double ourFar = 65535;
}

TEST(SY_CAI_MilitaryBrain, CreateCountsPlatoonsAndClampsTheScriptValues)
{
  // Armour in TugOfWar with the FPM flag: 2 platoons, whatever the definition says.
  Definition locDefinition("\tmyGenerateRequestMissions 1\n\tmyGenerateCaptureMissions 1\n\tmyStrengthFactorCap 4\n",
                           "\tmySpecialAbilityDefensiveFactor -0.5\n\tmyLeadSkillSuckageFactor 2000\n"
                           "\tmyAttackBehavior 2\n");
  ASSERT_TRUE(locDefinition.myZek);
  struct Case
  {
    int myRole;
    SY_CAI_CommanderAI_Data::SY_CAI_GameMode myMode;
    bool myFPM;
    int myPlatoons;
  };
  const Case locCases[] = {
    {0, SY_CAI_CommanderAI_Data::SY_CAI_TugOfWar, true, 2},
    {1, SY_CAI_CommanderAI_Data::SY_CAI_TugOfWar, false, 4},
    {0, SY_CAI_CommanderAI_Data::SY_CAI_Domination, false, 5},
    {0, SY_CAI_CommanderAI_Data::SY_CAI_Assault, false, SY_CAI_MilitaryBrain::ourNumberOfPlatoonsAssault},
    {2, SY_CAI_CommanderAI_Data::SY_CAI_TugOfWar, true, 5},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myPlatoons);
    SY_CAI_UnitFixture f;
    SY_CAI_Blackboard locBoard;
    f.myData.myAIRoleType = c.myRole;
    f.myData.myGameMode = c.myMode;
    SY_CAI_MilitaryBrain::Settings locSettings;
    locSettings.myFPMModeFlag = c.myFPM;
    std::unique_ptr<SY_CAI_MilitaryBrain> b(
      SY_CAI_MilitaryBrain::Create(locDefinition.myZek.get(), &f.myData, &locBoard, &f.myWrapper, locSettings));
    ASSERT_TRUE(b);
    EXPECT_EQ(f.myData.GetPlatoons().Count(), c.myPlatoons);
    // The brain's subjects on the AI's own board.
    EXPECT_EQ(locBoard.GetNumSubjects(), 7);
    EXPECT_TRUE(f.myData.myAllowedMissions[SY_CAI_REQUEST_MISSIONS]);
    EXPECT_TRUE(f.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS]);
    EXPECT_FALSE(f.myData.myAllowedMissions[SY_CAI_BREAK_MISSIONS]);
    const SY_CAI_MilitaryBrain_Parameters& p = f.myData.myParameters;
    EXPECT_FLOAT_EQ(p.myLeadSkillSuckageFactor, 1500.0f);
    EXPECT_FLOAT_EQ(p.mySpecialAbilityDefensiveFactor, 0.0f);
    EXPECT_EQ(p.myAttackBehavior, 3);
    EXPECT_FLOAT_EQ(p.myStrengthFactorCap, 4.0f);
  }
}

TEST(SY_CAI_MilitaryBrain, DefaultMissionsByRoleAndScriptErrors)
{
  Definition locNoParameters("");
  // Support without myMissionParameters: request, anti-air and healing, no fire support.
  {
    SY_CAI_UnitFixture f;
    f.myData.myAIRoleType = 2;
    f.myData.myAllowedMissions[SY_CAI_FIRESUPPORT_MISSIONS] = true;
    std::unique_ptr<SY_CAI_MilitaryBrain> b(
      SY_CAI_MilitaryBrain::Create(locNoParameters.myZek.get(), &f.myData, nullptr, &f.myWrapper));
    ASSERT_TRUE(b);
    std::vector<int> locAllowed;
    for (int i = 0; i < SY_CAI_NUM_ALLOWED_MISSIONS; ++i)
      if (f.myData.myAllowedMissions[i])
        locAllowed.push_back(i);
    EXPECT_EQ(locAllowed, (std::vector<int>{SY_CAI_REQUEST_MISSIONS, SY_CAI_ANTIAIR_MISSIONS, SY_CAI_HEALING_MISSIONS}));
  }
  // An unknown role: Init fails, logged, no platoons.
  {
    SY_CAI_UnitFixture f;
    f.myData.myAIRoleType = 7;
    ZavDebugCapture locLog;
    EXPECT_EQ(SY_CAI_MilitaryBrain::Create(locNoParameters.myZek.get(), &f.myData, nullptr, &f.myWrapper), nullptr);
    EXPECT_EQ(locLog.CountErrors("Invalid role"), 1);
    EXPECT_EQ(f.myData.GetPlatoons().Count(), 0);
    EXPECT_EQ(SY_CAI_MilitaryBrain::Create(locNoParameters.myZek.get(), nullptr, nullptr, &f.myWrapper), nullptr);
  }
  // Request-only without request missions, and request-only with no wanted kind:
  // logged, the switch left off, the rest kept.
  const char* const locScripts[] = {"\tmyGenerateOnlyRequestMissions 1\n\tmyGenerateCaptureMissions 1\n",
                                    "\tmyGenerateRequestMissions 1\n\tmyGenerateOnlyRequestMissions 1\n"};
  const char* const locTexts[] = {"REQUESTONLY_MISSIONS==true requires SY_CAI_REQUEST_MISSIONS==true",
                                  "then all wanted missions must be scripted"};
  for (int i = 0; i < 2; ++i)
  {
    Definition locDefinition(locScripts[i]);
    SY_CAI_UnitFixture f;
    ZavDebugCapture locLog;
    std::unique_ptr<SY_CAI_MilitaryBrain> b(
      SY_CAI_MilitaryBrain::Create(locDefinition.myZek.get(), &f.myData, nullptr, &f.myWrapper));
    ASSERT_TRUE(b);
    EXPECT_EQ(locLog.CountErrors(locTexts[i]), 1);
    EXPECT_EQ(locLog.CountDebug("SY_CAI_REQUESTONLY_MISSIONS: 1"), 1);
    EXPECT_FALSE(f.myData.myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS]);
    EXPECT_EQ(f.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS], i == 0);
    EXPECT_EQ(f.myData.myAllowedMissions[SY_CAI_REQUEST_MISSIONS], i == 1);
  }
}

TEST(SY_CAI_MilitaryBrain, GenerationOnVictoryLocations)
{
  BrainFixture f;
  SY_CAI_Zone* a = f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {1, 2});
  f.Zone(f.myData.myNeutralVictoryLocations, 2, 400, {0, 0});
  f.Zone(f.myData.myEnemyVictoryLocations, 3, 700, {2, 2});
  f.Zone(f.myData.myOwnVictoryLocations, 4, 1000, {1});

  // No allowed kind: nothing.
  EXPECT_TRUE(Generate(f, 10).empty());

  // Defend alone brings capture and break along.
  f.myData.myAllowedMissions[SY_CAI_DEFEND_MISSIONS] = true;
  std::vector<SY_CAI_MissionDataSet> m = Generate(f, 10, 0.7f);
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].myMissionType, SY_CAI_CAPTURE);
  EXPECT_EQ(m[1].myMissionType, SY_CAI_CAPTURE);
  EXPECT_EQ(m[2].myMissionType, SY_CAI_BREAK);
  EXPECT_EQ(m[3].myMissionType, SY_CAI_DEFEND);

  // cpRatio = own points / (own + enemy points) = 1/3, o = sqrt(1/3 * 0.5).
  const double o = std::sqrt(1.0 / 3.0 * 0.5);
  const double locFront = 1.0 / (1.0 + 0.02 * ourFar);
  const double locNeutralValue = (2.0 * 2.0 / 4.0 + 1.0) * 200.0 * (1.0 - o);
  // Location 1, held 1:1: own 1 + 1/2, foe 2 * 1/2 + 1.
  EXPECT_NEAR(m[0].myOrderWeight, locFront / 2.0 * locNeutralValue * 1.5, 1e-6);
  EXPECT_NEAR(m[1].myOrderWeight, locFront / 1.0 * locNeutralValue * 1.0, 1e-6);
  EXPECT_NEAR(m[0].myOrderWeight / m[1].myOrderWeight, 0.75, 1e-5);
  EXPECT_NEAR(m[2].myOrderWeight, locFront * (1.0 * 1.0 / 4.0 + 1.0) * 300.0 * (1.0 - o), 1e-6);
  // Defend: no fortification slots gives level 0; the area factor is o.
  EXPECT_NEAR(m[3].myOrderWeight, locFront * (0.5 / 4.0 + 1.0) * 250.0 * 1.0 * o, 1e-6);
  EXPECT_NEAR(m[3].myAreaFactor, o, 1e-6);
  EXPECT_EQ(m[0].myTarget.myVictoryLocationNumber, 1);
  EXPECT_FLOAT_EQ(m[0].myOrderPriority, 2.0f);
  EXPECT_FLOAT_EQ(m[0].myDesperationFactor, 0.7f);
  EXPECT_FLOAT_EQ(m[0].myETA, 2100.0f);
  EXPECT_EQ(m[0].myStrategicMapOrderId, -1);

  // An objective takes desperation 1 and its id.
  a->myIsObjectiveFlag = true;
  a->myObjectiveName = 17;
  m = Generate(f, 10, 0.7f);
  EXPECT_TRUE(m[0].myIsObjectiveFlag);
  EXPECT_EQ(m[0].myObjectiveId, 17);
  EXPECT_FLOAT_EQ(m[0].myDesperationFactor, 1.0f);

  // A team-mate's active mission on location 2 excludes it; an enemy's does not.
  f.MissionMessage(5, 2, SY_CAI_CAPTURE, 1, false, 150);
  f.MissionMessage(6, 1, SY_CAI_CAPTURE, 2, false, 150);
  m = Generate(f, 10);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].myTarget.myVictoryLocationNumber, 1);
  EXPECT_EQ(m[1].myTarget.myVictoryLocationNumber, 3);

  // Request-only: nothing of these kinds.
  f.myData.myAllowedMissions[SY_CAI_REQUEST_MISSIONS] = true;
  f.myData.myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS] = true;
  f.myData.myAllowedMissions[SY_CAI_BACKUP_MISSIONS] = true;
  EXPECT_TRUE(Generate(f, 10).empty());
}

TEST(SY_CAI_MilitaryBrain, OffensiveSliderBand)
{
  BrainFixture f;
  f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0});
  f.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = true;
  // No own or enemy perimeter points: cpRatio 0.1.
  auto Weight = [&](float aSlider) {
    f.myData.myOffensiveSlider = aSlider;
    std::vector<SY_CAI_MissionDataSet> m = Generate(f, 1);
    EXPECT_EQ(m.size(), 1u);
    return m.empty() ? 0.0 : (double)m[0].myOrderWeight;
  };
  const double locBase = 1.0 / (1.0 + 0.02 * ourFar) * (2.0 * 1.0 + 1.0) * 200.0;
  struct Case
  {
    float mySlider;
    double myCounted;
  };
  for (const Case& c : {Case{0.45f, 0.5}, Case{0.5f, 0.5}, Case{0.69f, 0.5}, Case{0.7f, 0.7}, Case{0.4f, 0.4f},
                        Case{0.9f, 0.9f}})
  {
    SCOPED_TRACE(c.mySlider);
    EXPECT_NEAR(Weight(c.mySlider), locBase * (1.0 - std::sqrt(0.1 * c.myCounted)), 1e-6);
  }
}

TEST(SY_CAI_MilitaryBrain, BackupRequestsAreDividedByTeamMatesMissions)
{
  const double locExpected[] = {1.0, 1.0 / 3.0, 1.0 / 5.0};
  double locFirst = 0;
  for (int c = 0; c < 3; ++c)
  {
    SCOPED_TRACE(c);
    BrainFixture f;
    f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0});
    f.Zone(f.myData.myEnemyVictoryLocations, 2, 400, {2});
    f.myData.myAllowedMissions[SY_CAI_BACKUP_MISSIONS] = true;
    // AI 5 of the team holds location 1 and asks for backup.
    f.MissionMessage(5, 1, SY_CAI_CAPTURE, 1, true, 150);
    for (int k = 0; k < c; ++k)
      f.MissionMessage(6 + k, 1, SY_CAI_BACKUP, 1, false, 0);
    // Not counted: this AI's own backup, an enemy's, a team-mate's on location 2 or of another type.
    f.MissionMessage(3, 1, SY_CAI_BACKUP, 1, false, 0);
    f.MissionMessage(8, 2, SY_CAI_BACKUP, 1, false, 0);
    f.MissionMessage(9, 1, SY_CAI_BACKUP, 2, false, 0);
    f.MissionMessage(9, 1, SY_CAI_HEALING, 1, false, 0);
    std::vector<SY_CAI_MissionDataSet> m = Generate(f, 1);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].myMissionType, SY_CAI_BACKUP);
    EXPECT_EQ(m[0].myActiveAIId, 5);
    EXPECT_FLOAT_EQ(m[0].myActivePlatoonETA, 150.0f);
    EXPECT_FLOAT_EQ(m[0].myOrderPriority, 0.5f);
    // F = 1/(1 + 0.02 g) * 1/(1 + 0.02 n), V with r = 2/2, k = 0.5 / (2c + 1).
    const double locF = 1.0 / (1.0 + 0.02 * ourFar) / (1.0 + 0.02 * ourFar);
    EXPECT_NEAR(m[0].myOrderWeight / (locF * 3.0 * 200.0 * 0.5 * locExpected[c]), 1.0, 1e-5);
    if (c == 0)
    {
      locFirst = m[0].myOrderWeight;
    }
    else
    {
      EXPECT_NEAR(locFirst / m[0].myOrderWeight, c == 1 ? 3.0 : 5.0, 1e-5);
    }
  }
}

TEST(SY_CAI_MilitaryBrain, HealingRequestsAreDividedByTeamMatesBackup)
{
  double locFirst = 0;
  for (int c = 0; c < 3; ++c)
  {
    SCOPED_TRACE(c);
    BrainFixture f;
    f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0});
    f.myData.myAllowedMissions[SY_CAI_HEALING_MISSIONS] = true;
    f.MissionMessage(5, 1, SY_CAI_CAPTURE, 1, false, 150);
    f.myShared.FindSubject(8)->myPosts.GetLast().myInterAiMissionMessage.myNeedHealing = true;
    for (int k = 0; k < c; ++k)
      f.MissionMessage(6 + k, 1, SY_CAI_BACKUP, 1, false, 0);
    // Team-mates' healing missions do not count.
    f.MissionMessage(9, 1, SY_CAI_HEALING, 1, false, 0);
    f.MissionMessage(10, 1, SY_CAI_HEALING, 1, false, 0);
    std::vector<SY_CAI_MissionDataSet> m = Generate(f, 1);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].myMissionType, SY_CAI_HEALING);
    EXPECT_EQ(m[0].myActivePlatoonId, f.myShared.FindSubject(8)->myPosts[0].myInterAiMissionMessage.myPlatoonID);
    // F x O x E x T with E = 1 (no enemy groups).
    const double locF = 1.0 / (1.0 + 0.02 * ourFar) / (1.0 + 0.02 * ourFar);
    EXPECT_NEAR(m[0].myOrderWeight / (locF / (2.0 * c + 1.0)), 1.0, 1e-5);
    if (c == 0)
    {
      locFirst = m[0].myOrderWeight;
    }
    else
    {
      EXPECT_NEAR(locFirst / m[0].myOrderWeight, c == 1 ? 3.0 : 5.0, 1e-5);
    }
  }
}

TEST(SY_CAI_MilitaryBrain, AirCoverOnRequestsAndOrders)
{
  for (int c = 0; c < 3; ++c)
  {
    SCOPED_TRACE(c);
    BrainFixture f;
    f.myData.myAIRoleType = 2;
    f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0});
    f.Zone(f.myData.myOwnVictoryLocations, 2, 2000, {1});
    f.myData.myAllowedMissions[SY_CAI_ANTIAIR_MISSIONS] = true;
    f.myData.myAllowedMissions[SY_CAI_AIRESCORT_MISSIONS] = true;
    f.MissionMessage(5, 1, SY_CAI_CAPTURE, 1, false, 150);
    f.myShared.FindSubject(8)->myPosts.GetLast().myInterAiMissionMessage.myNeedAirCover = true;
    // Team-mates' air escort divides; their anti-air and healing do not.
    for (int k = 0; k < c; ++k)
      f.MissionMessage(6 + k, 1, SY_CAI_AIR_ESCORT, 1, false, 0);
    f.MissionMessage(9, 1, SY_CAI_HEALING, 1, false, 0);
    // An order for anti-air near location 2 and one for air support beside
    // location 1 from a sender who wants an air role's help.
    AddOrder(f.myData, ZAVO_Request::REQ_NEEDANTIAIR, 12, 1990, 520);
    AddOrder(f.myData, ZAVO_Request::REQ_NEEDAIRSUPPORT, 13, 110, 480, 1);
    std::vector<SY_CAI_MissionDataSet> m = Generate(f, 1, 0.8f);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].myMissionType, SY_CAI_ANTI_AIR);
    EXPECT_EQ(m[1].myMissionType, SY_CAI_ANTI_AIR);
    EXPECT_EQ(m[2].myMissionType, SY_CAI_AIR_ESCORT);
    EXPECT_EQ(m[3].myMissionType, SY_CAI_AIR_ESCORT);
    // value = (2 r + 1) x 200 x air, r = 1/2; F = 1/(1 + 0.02 n); T = 1/(2c + 1).
    const double locF = 1.0 / (1.0 + 0.02 * ourFar);
    EXPECT_NEAR(m[0].myOrderWeight / (2.0 * 200.0 * 0.1 * locF / (2.0 * c + 1.0)), 1.0, 1e-5);
    EXPECT_NEAR(m[2].myOrderWeight / (2.0 * 200.0 * 1.0 * locF / (2.0 * c + 1.0)), 1.0, 1e-5);
    EXPECT_EQ(m[0].myActiveAIId, 5);
    EXPECT_FLOAT_EQ(m[0].myDesperationFactor, 0.8f);
    EXPECT_EQ(m[0].myStrategicMapOrderId, -1);
    EXPECT_FLOAT_EQ(m[0].myHelpPosition.myX, -1.0f);
    EXPECT_EQ(m[0].myHelpPostValue, -1);
    // The orders: no team-mate there, bonus 2, 9 s ahead.
    EXPECT_EQ(m[1].myTarget.myVictoryLocationNumber, 2);
    EXPECT_EQ(m[1].myStrategicMapOrderId, 12);
    EXPECT_EQ(m[1].myActiveAIId, -1);
    EXPECT_FLOAT_EQ(m[1].myActivePlatoonETA, 109.0f);
    EXPECT_FLOAT_EQ(m[1].myHelpPosition.myX, 1990.0f);
    EXPECT_NEAR(m[1].myOrderWeight / (2.0 * 2.0 * 200.0 * 0.1 * locF), 1.0, 1e-5);
    EXPECT_EQ(m[3].myTarget.myVictoryLocationNumber, 1);
    EXPECT_EQ(m[3].myStrategicMapOrderId, 13);
    // The wanted help doubles the bonus to 4.
    EXPECT_NEAR(m[3].myOrderWeight / (4.0 * 2.0 * 200.0 * locF / (2.0 * c + 1.0)), 1.0, 1e-5);
  }
}

TEST(SY_CAI_MilitaryBrain, FireSupportOnRequestsOrdersAndBlindPoints)
{
  BrainFixture f;
  f.myData.myAIRoleType = 2;
  // Support with request missions runs fire support without its own flag.
  f.myData.myAllowedMissions[SY_CAI_REQUEST_MISSIONS] = true;
  f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {2});
  f.Zone(f.myData.myNeutralVictoryLocations, 2, 400, {0, 2, 1});
  // A visible enemy beside location 1's point: not blind.
  SY_CAI_GameUnit* u = f.Add(40, SY_CAI_UnitFixture::TYPE_TANK, 3, 2);
  ASSERT_TRUE(u);
  u->SetPosition(KC_Vector3f(130, 0, 500));
  f.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  f.MissionMessage(5, 1, SY_CAI_CAPTURE, 1, false, 150);
  SY_CAI_InterAiMissionMessage& r = f.myShared.FindSubject(8)->myPosts.GetLast().myInterAiMissionMessage;
  r.myNeedFireSupport = true;
  r.myFireSupportX = 300;
  r.myFireSupportZ = 310;
  AddOrder(f.myData, ZAVO_Request::REQ_NEEDARTILLERY, 21, 700, 710);
  std::vector<SY_CAI_MissionDataSet> m = Generate(f, 1);
  ASSERT_EQ(m.size(), 3u);
  const double locF = 1.0 / (1.0 + 0.02 * ourFar) / (1.0 + 0.02 * ourFar);
  const float locX[] = {300, 430, 700};
  for (int i = 0; i < 3; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(m[(size_t)i].myMissionType, SY_CAI_FIRE_SUPPORT);
    EXPECT_EQ(m[(size_t)i].myTargetType, SY_CAI_AREA);
    EXPECT_FLOAT_EQ(m[(size_t)i].myTarget.myAreaPosition.myX, locX[i]);
    EXPECT_FLOAT_EQ(m[(size_t)i].myTarget.myAreaRadius, 100.0f);
    EXPECT_NEAR(m[(size_t)i].myOrderWeight / locF, 1.0, 1e-5);
  }
  EXPECT_EQ(m[0].myStrategicMapOrderId, -1);
  EXPECT_EQ(m[2].myStrategicMapOrderId, 21);

  // Request-only keeps the order's mission alone.
  f.myData.myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS] = true;
  m = Generate(f, 1);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].myStrategicMapOrderId, 21);
  f.myData.myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS] = false;

  // A single-player map with allowed artillery zones: only positions inside one.
  f.myData.myIsSinglePlayerGame = true;
  f.myData.myParameters.myAllowedArtilleryZones.Add(SY_CAI_Simple_Zone(300, 300, 20));
  m = Generate(f, 1);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_FLOAT_EQ(m[0].myTarget.myAreaPosition.myZ, 310.0f);
}

TEST(SY_CAI_MilitaryBrain, EnemyGroupMissionsWeighStrengthAgainstDistance)
{
  BrainFixture f;
  f.myData.myAllowedMissions[SY_CAI_ENEMYGROUP_MISSIONS] = true;
  f.myData.myEnemyGroupAttackWillingness = 3;
  f.myData.myParameters.myStrengthFactorCap = 2;
  f.myData.myAwarnessModifierBase = 40;
  f.myData.SetWorldSize(3000, 4000);
  f.Zone(f.myData.myNeutralVictoryLocations, 1, 1000, {0});
  // Group A: two tanks round (210, 500); group B: one tank at (600, 500)
  // and a truck that flies.
  f.myTypes.GetType(SY_CAI_UnitFixture::TYPE_TRUCK)->myTargettingTypeAsTarget = 0;
  SY_CAI_EnemyGroup* a = new SY_CAI_EnemyGroup(50);
  SY_CAI_EnemyGroup* b = new SY_CAI_EnemyGroup(50);
  const struct
  {
    int myId;
    int myType;
    float myX;
    SY_CAI_EnemyGroup* myGroup;
  } locUnits[] = {{40, SY_CAI_UnitFixture::TYPE_TANK, 200, a},
                  {41, SY_CAI_UnitFixture::TYPE_TANK, 220, a},
                  {42, SY_CAI_UnitFixture::TYPE_TANK, 600, b},
                  {43, SY_CAI_UnitFixture::TYPE_TRUCK, 600, b}};
  for (const auto& u : locUnits)
  {
    SY_CAI_GameUnit* g = f.Add(u.myId, u.myType, 3, 2);
    ASSERT_TRUE(g);
    g->SetPosition(KC_Vector3f(u.myX, 0, 500));
    u.myGroup->AddMember(g);
  }
  f.myData.myEnemyGroups.Add(a);
  f.myData.myEnemyGroups.Add(b);
  ASSERT_GT(a->GetTotalStrength(), 0.0f);

  std::vector<SY_CAI_MissionDataSet> m = Generate(f, 2);
  ASSERT_EQ(m.size(), 2u);
  // Weight = R x A x 1 x cp x dom x 20000 x willingness x O / (1 + 0.02 n):
  // no own or enemy location gives cp 0.1; slider 0.5 gives dom 3 / 21; no
  // maps give A 1, O 1 and n 65535; R = strength share - distance to the
  // location / (5000 + 1).
  const double locRest = 0.1 * (3.0 / 21.0) * 20000.0 * 3.0 / (1.0 + 0.02 * ourFar);
  const double locShareB = b->GetTotalStrength() / a->GetTotalStrength();
  const double locR[] = {1.0 - 790.0 / 5001.0, locShareB - 400.0 / 5001.0};
  for (int i = 0; i < 2; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(m[(size_t)i].myMissionType, SY_CAI_ATTACK);
    EXPECT_EQ(m[(size_t)i].myTargetType, SY_CAI_ENEMYGROUP);
    EXPECT_NEAR(m[(size_t)i].myTerrainFactor, locR[i], 1e-5);
    EXPECT_NEAR(m[(size_t)i].myOrderWeight, locR[i] * locRest, 1e-6);
    EXPECT_FLOAT_EQ(m[(size_t)i].myOrderPriority, 2.0f);
    EXPECT_FLOAT_EQ(m[(size_t)i].myAreaFactor, 1.0f);
  }
  ASSERT_EQ(m[0].myTarget.myNrOfObjectIDs, 2);
  EXPECT_EQ(m[0].myTarget.myObjectIDs[0], 40);
  EXPECT_EQ(m[0].myTarget.myObjectIDs[1], 41);
  EXPECT_EQ(m[1].myTarget.myNrOfObjectIDs, 2);
  // The truck targets nothing; both tanks hit ground (kind 1).
  EXPECT_FLOAT_EQ(m[0].myEnemyGroupStrengths[1], a->GetTotalStrength());
  EXPECT_FLOAT_EQ(m[1].myEnemyGroupStrengths[0], 0.0f);

  // A support AI takes only the group with an aircraft, and only it.
  f.myData.myAIRoleType = 2;
  m = Generate(f, 2);
  ASSERT_EQ(m.size(), 1u);
  ASSERT_EQ(m[0].myTarget.myNrOfObjectIDs, 1);
  EXPECT_EQ(m[0].myTarget.myObjectIDs[0], 43);
  f.myData.myAIRoleType = 0;

  // Backups on the groups team-mates attack: a post naming a unit of A, one
  // naming a unit no group holds, one of another team.
  f.myData.myAllowedMissions[SY_CAI_ENEMYGROUP_MISSIONS] = false;
  f.myData.myAllowedMissions[SY_CAI_ENEMYGROUPBACKUP_MISSIONS] = true;
  for (int locKey : {41, 77})
  {
    f.MissionMessage(5, 1, SY_CAI_ATTACK, 0, false, 150);
    SY_CAI_InterAiMissionMessage& r = f.myShared.FindSubject(8)->myPosts.GetLast().myInterAiMissionMessage;
    r.myTargetType = SY_CAI_ENEMYGROUP;
    r.myTargetKey = locKey;
  }
  f.MissionMessage(6, 2, SY_CAI_ATTACK, 0, false, 150);
  f.myShared.FindSubject(8)->myPosts.GetLast().myInterAiMissionMessage.myTargetType = SY_CAI_ENEMYGROUP;
  f.myShared.FindSubject(8)->myPosts.GetLast().myInterAiMissionMessage.myTargetKey = 42;
  m = Generate(f, 2);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].myMissionType, SY_CAI_BACKUP);
  // Alone in its list, A is the strongest: share 1, times 0.8.
  EXPECT_NEAR(m[0].myOrderWeight, 0.8 * locR[0] * locRest, 1e-6);

  // Not in a single-player game.
  f.myData.myIsSinglePlayerGame = true;
  EXPECT_TRUE(Generate(f, 2).empty());
}

TEST(SY_CAI_MilitaryBrain, FirstUpdateSetsTheFirstOrderBudget)
{
  // The team's points per platoon; a lone platoon gets 0.6 of them. The
  // order is emptied first.
  struct Case
  {
    int myPlatoons;
    float myMaxPoints;
    int myBudget;
  };
  for (const Case& c : {Case{3, 900, 300}, Case{1, 1000, 600}, Case{0, 500, 500}})
  {
    SCOPED_TRACE(c.myPlatoons);
    BrainFixture f;
    for (int i = 0; i < c.myPlatoons; ++i)
      f.Platoon();
    f.myData.myTeamMaxActionPoints = c.myMaxPoints;
    f.myWrapper.SetBudget(-7);
    f.myBrain->myFirstUpdatePending = true;
    KI_Time::ourCurrentTime = 42;
    f.myBrain->Update();
    EXPECT_EQ(f.myWrapper.GetBudget(), c.myBudget);
    EXPECT_EQ(f.myWrapper.GetOrderCount(), 0);
    EXPECT_EQ(f.myWrapper.GetTotalCost(), 0);
    EXPECT_FALSE(f.myWrapper.IsLoaded());
    EXPECT_FLOAT_EQ(f.myBrain->myStartTime, 42.0f);
    // Only the first update.
    f.myWrapper.SetBudget(-7);
    f.myBrain->Update();
    EXPECT_EQ(f.myWrapper.GetBudget(), -7);
  }
}

TEST(SY_CAI_MilitaryBrain, ArtilleryCandidatesFromEnemyGroupsBySpeedAndPlace)
{
  BrainFixture f;
  SY_CAI_MilitaryBrain_Parameters& p = f.myData.myParameters;
  p.myArtilleryTargetBlindEnemyPerimiterPoints = false;
  p.myArtilleryBarrageAreaRadius = 200;
  f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0});
  // A team-mate has taken location 1 (at (100, 500)).
  f.MissionMessage(5, 1, SY_CAI_CAPTURE, 1, false, 150);
  // A: slow, 50 from location 1. B: moved 100 in 10 s (speed 10). C: slow,
  // far. D: a flying truck only. E: last seen 10 s ago.
  struct Member
  {
    int myType;
    float myX, myZ;
    float mySeen;
    bool myFast;
  };
  const Member locMembers[] = {{SY_CAI_UnitFixture::TYPE_TANK, 150, 500, 100, false},
                               {SY_CAI_UnitFixture::TYPE_TANK, 1000, 1000, 100, true},
                               {SY_CAI_UnitFixture::TYPE_TANK, 800, 200, 99, false},
                               {SY_CAI_UnitFixture::TYPE_TRUCK, 400, 400, 100, false},
                               {SY_CAI_UnitFixture::TYPE_TANK, 600, 600, 90, false}};
  for (int i = 0; i < 5; ++i)
  {
    const Member& m = locMembers[i];
    f.myWorld.myTime = 0;
    SY_CAI_GameUnit* u = f.Add(40 + i, m.myType, 3, 2);
    ASSERT_TRUE(u);
    u->SetPosition(KC_Vector3f(m.myX - (m.myFast ? 100 : 0), 0, m.myZ));
    f.myWorld.myTime = 10;
    u->ReportFrame(KC_Vector3f(m.myX, 0, m.myZ), 0, 100, false);
    u->MarkSeen(m.mySeen);
    SY_CAI_EnemyGroup* g = new SY_CAI_EnemyGroup(50);
    g->AddMember(u);
    f.myData.myEnemyGroups.Add(g);
  }
  ASSERT_FLOAT_EQ(f.myData.myEnemyGroups[1]->GetMeanSpeed(), 10.0f);
  struct Case
  {
    bool mySlow, myFast;
    std::vector<float> myXs;
    std::vector<float> myFitness;
  };
  // Near a taken location first (1.5 slow, 0.8 fast), then the others from
  // the last (1.0 slow, 0.5 fast); a group taken leaves the list, whose last
  // entry moves into its place.
  const Case locCases[] = {{true, true, {150, 1000, 800}, {1.5f, 0.5f, 1.0f}},
                           {false, true, {1000}, {0.5f}},
                           {true, false, {150, 800}, {1.5f, 1.0f}},
                           {false, false, {}, {}}};
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(testing::Message() << c.mySlow << " " << c.myFast);
    p.myArtilleryTargetSlowTargets = c.mySlow;
    p.myArtilleryTargetFastTargets = c.myFast;
    CAI_GrowingArray<KC_Vector2f> locPositions(5, 5);
    CAI_GrowingArray<float> locFitness(5, 5);
    f.myBrain->GetArtilleryTargetCandidates(locPositions, locFitness);
    std::vector<float> xs, fit;
    for (int i = 0; i < locPositions.Count(); ++i)
    {
      xs.push_back(locPositions[i].x);
      fit.push_back(locFitness[i]);
    }
    EXPECT_EQ(xs, c.myXs);
    EXPECT_EQ(fit, c.myFitness);
  }
}

TEST(SY_CAI_MilitaryBrain, BackupStopsAtTheWantedCount)
{
  for (int n : {1, 2, 3, 5})
  {
    SCOPED_TRACE(n);
    BrainFixture f;
    f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0});
    f.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = true;
    f.myData.myAllowedMissions[SY_CAI_BACKUP_MISSIONS] = true;
    std::vector<SY_CAI_MissionDataSet> m = Generate(f, n);
    ASSERT_EQ(m.size(), (size_t)std::max(n, 1));
    EXPECT_EQ(m[0].myMissionType, SY_CAI_CAPTURE);
    for (size_t i = 1; i < m.size(); ++i)
    {
      EXPECT_EQ(m[i].myMissionType, SY_CAI_BACKUP);
      EXPECT_EQ(m[i].myTarget.myVictoryLocationNumber, 1);
    }
    // The first backup comes from stage 3 (20 s ahead, no platoon), later ones copy the mission they back.
    if (m.size() > 1)
    {
      EXPECT_EQ(m[1].myActiveAIId, -1);
      EXPECT_FLOAT_EQ(m[1].myActivePlatoonETA, 120.0f);
    }
    if (m.size() > 2)
    {
      EXPECT_FLOAT_EQ(m[2].myActivePlatoonETA, 2100.0f);
    }
  }

  // Stage 4: a location where no team platoon is active gets AI and platoon
  // 1000, ten seconds ahead; a team-mate's platoon far off gives no estimate.
  {
    BrainFixture g;
    g.Zone(g.myData.myNeutralVictoryLocations, 1, 100, {0});
    g.Zone(g.myData.myEnemyVictoryLocations, 2, 400, {2});
    g.myData.myAllowedMissions[SY_CAI_BACKUP_MISSIONS] = true;
    g.MissionMessage(5, 1, SY_CAI_BREAK, 2, false, 100 + 5000);
    std::vector<SY_CAI_MissionDataSet> b = Generate(g, 2);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].myTarget.myVictoryLocationNumber, 1);
    EXPECT_EQ(b[0].myActiveAIId, 1000);
    EXPECT_EQ(b[0].myActivePlatoonId, 1000);
    EXPECT_FLOAT_EQ(b[0].myActivePlatoonETA, 110.0f);
    EXPECT_EQ(b[1].myTarget.myVictoryLocationNumber, 2);
    EXPECT_EQ(b[1].myActiveAIId, 5);
    EXPECT_FLOAT_EQ(b[1].myActivePlatoonETA, 0.0f);
  }

  // Hold missions on areas and single-player holds in the list are passed over.
  BrainFixture f;
  f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0});
  CAI_GrowingArray<SY_CAI_BlackboardPost> locPosts(10, 10);
  SY_CAI_BlackboardPost locHold(SY_CAI_MISSION_POST);
  locHold.myMission.Clear();
  locHold.myMission.myMissionType = SY_CAI_HOLD_AREA;
  locHold.myMission.myTargetType = SY_CAI_AREA;
  locHold.myMission.myTarget.myAreaPosition = {300, 300};
  locPosts.Add(locHold);
  locHold.myMission.myMissionType = SY_CAI_HOLD_SP_AREA;
  locHold.myMission.myTargetType = SY_CAI_SP_HOLDAREA;
  locPosts.Add(locHold);
  SY_CAI_BlackboardPost locCapture(SY_CAI_MISSION_POST);
  locCapture.myMission.Clear();
  locCapture.myMission.myMissionType = SY_CAI_CAPTURE;
  locCapture.myMission.myTarget.myVictoryLocationNumber = 1;
  locCapture.myMission.myETA = 2100;
  locPosts.Add(locCapture);
  f.myBrain->GenerateCommandPointBackupMissions(locPosts, 1, 7);
  ASSERT_EQ(locPosts.Count(), 7);
  for (int i = 3; i < 7; ++i)
  {
    EXPECT_EQ(locPosts[i].myMission.myMissionType, SY_CAI_BACKUP);
    EXPECT_EQ(locPosts[i].myMission.myTargetType, SY_CAI_VICTORYLOCATION);
    EXPECT_EQ(locPosts[i].myMission.myTarget.myVictoryLocationNumber, 1);
  }
  // Only hold missions: stage 5 has nothing to back and stops.
  locPosts.RemoveAll();
  locPosts.Add(locHold);
  f.myData.myNeutralVictoryLocations.RemoveAll();
  f.myBrain->GenerateCommandPointBackupMissions(locPosts, 1, 4);
  EXPECT_EQ(locPosts.Count(), 1);
}

TEST(SY_CAI_MilitaryBrain, AssignmentScoresAndThresholds)
{
  // 0.5 x min(0.8, 1) beats 0.6 x min(0.5, 1).
  {
    BrainFixture f;
    f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0});
    f.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = true;
    SY_CAI_Platoon* a = f.Platoon();
    SY_CAI_Platoon* b = f.Platoon();
    f.Rate(1, a, 0.5f, 0.8f);
    f.Rate(1, b, 0.6f, 0.5f);
    f.myBrain->AnalyzeAndAssignMissions();
    EXPECT_EQ(a->myCurrentMissionID, 0);
    EXPECT_EQ(b->myCurrentMissionID, -1);
    EXPECT_EQ(a->myMission.myMissionType, SY_CAI_CAPTURE);
    ASSERT_EQ(f.myBrain->myMissionsInProgress.Count(), 1);
    EXPECT_EQ(f.myBrain->myResourceRequests.Count(), 1);
    EXPECT_EQ(f.SharedCount(SY_CAI_INTER_AI_MISSION_MESSAGE_POST), 1);
    EXPECT_EQ(f.myBrain->MissionRefCount(0), 1);
  }
  // A value of -0.5 scores -0.5 and is assigned; -2 is not; a negative
  // probability counts when the value is not negative.
  struct Case
  {
    float myValue, myProbability;
    bool myAssigned;
  };
  for (const Case& c : {Case{-0.5f, 1, true}, Case{-1.0f, 1, true}, Case{-2.0f, 1, false}, Case{-1.01f, 1, false},
                        Case{0.5f, -0.75f, true}, Case{0.5f, -3.0f, false}, Case{-2.0f, 0.9f, false}})
  {
    SCOPED_TRACE(c.myValue);
    SCOPED_TRACE(c.myProbability);
    BrainFixture f;
    f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0});
    f.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = true;
    SY_CAI_Platoon* a = f.Platoon();
    f.Rate(1, a, c.myValue, c.myProbability);
    f.myBrain->AnalyzeAndAssignMissions();
    EXPECT_EQ(a->myCurrentMissionID, c.myAssigned ? 0 : -1);
    EXPECT_EQ(f.myBrain->myAnalyses, nullptr);
  }
}

TEST(SY_CAI_MilitaryBrain, AssignmentKeepsHeldMissionsAndBreaksTies)
{
  BrainFixture f;
  f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0});
  f.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = true;
  SY_CAI_Platoon* a = f.Platoon();
  SY_CAI_Platoon* b = f.Platoon();
  f.Rate(1, a, 1.0f, 1);
  f.Rate(1, b, 0.1f, 1);
  f.myBrain->AnalyzeAndAssignMissions();
  ASSERT_EQ(a->myCurrentMissionID, 0);

  // Held: 0.6 x 1.6 = 0.96 beats 0.95; same id, nothing re-posted.
  f.Rate(1, a, 0.6f, 1);
  f.Rate(1, b, 0.95f, 1);
  f.myBrain->AnalyzeAndAssignMissions();
  EXPECT_EQ(a->myCurrentMissionID, 0);
  EXPECT_EQ(b->myCurrentMissionID, -1);
  EXPECT_EQ(f.SharedCount(SY_CAI_INTER_AI_MISSION_MESSAGE_POST), 1);
  EXPECT_EQ(f.myBrain->myMissionsInProgress.Count(), 1);
  EXPECT_EQ(f.myBrain->myResourceRequests.Count(), 1);
  EXPECT_EQ(f.myBrain->myNextMissionID, 1);

  // 1.0 beats 0.96: the mission moves, the old message goes, one new one.
  f.Rate(1, b, 1.0f, 1);
  f.myBrain->AnalyzeAndAssignMissions();
  EXPECT_EQ(a->myCurrentMissionID, -1);
  EXPECT_EQ(b->myCurrentMissionID, 0);
  ASSERT_EQ(f.SharedCount(SY_CAI_INTER_AI_MISSION_MESSAGE_POST), 1);
  EXPECT_EQ(f.myShared.FindSubject(8)->myPosts[0].myInterAiMissionMessage.myPlatoonID, b->myPlatoonID);
  EXPECT_EQ(f.myBrain->myMissionsInProgress.Count(), 1);

  // Ties: (mission 0, platoon 1) and (mission 1, platoon 0) score alike; the
  // earlier mission wins, then the remaining pair.
  BrainFixture g;
  g.Zone(g.myData.myNeutralVictoryLocations, 1, 100, {0});
  g.Zone(g.myData.myNeutralVictoryLocations, 2, 400, {0});
  g.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = true;
  SY_CAI_Platoon* p0 = g.Platoon();
  SY_CAI_Platoon* p1 = g.Platoon();
  g.Rate(1, p0, 0.5f, 1);
  g.Rate(1, p1, 0.9f, 1);
  g.Rate(2, p0, 0.9f, 1);
  g.Rate(2, p1, 0.1f, 1);
  g.myBrain->AnalyzeAndAssignMissions();
  EXPECT_EQ(p1->myCurrentMissionID, 0);
  EXPECT_EQ(p0->myCurrentMissionID, 1);
  // Equal scores on one mission: the earlier platoon.
  BrainFixture h;
  h.Zone(h.myData.myNeutralVictoryLocations, 1, 100, {0});
  h.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = true;
  SY_CAI_Platoon* q0 = h.Platoon();
  SY_CAI_Platoon* q1 = h.Platoon();
  h.Rate(1, q0, 0.5f, 1);
  h.Rate(1, q1, 0.5f, 1);
  h.myBrain->AnalyzeAndAssignMissions();
  EXPECT_EQ(q0->myCurrentMissionID, 0);
  EXPECT_EQ(q1->myCurrentMissionID, -1);
}

TEST(SY_CAI_MilitaryBrain, TeamMatesPreferredPlatoonsTakeTheirLocations)
{
  struct Case
  {
    int myTeam;
    int myAI;
    float myPostETA;
    float myOurETA;
    int myLocation;
  };
  // A team-mate's platoon arriving at 120 on location 1: ours must be
  // earlier, else its value is scaled by 0.0001 and location 2 (0.5) wins.
  const Case locCases[] = {
    {1, 5, 120, 130, 2},
    {1, 5, 120, 120, 2},
    {1, 5, 120, 110, 1},
    // An enemy's post and no post leave the value alone.
    {2, 5, 120, 130, 1},
    {0, 0, 0, 130, 1},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myOurETA);
    BrainFixture f;
    f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0});
    f.Zone(f.myData.myNeutralVictoryLocations, 2, 400, {0});
    f.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = true;
    SY_CAI_Platoon* a = f.Platoon();
    f.Rate(1, a, 1.0f, 1, c.myOurETA);
    f.Rate(2, a, 0.5f, 1, c.myOurETA);
    if (c.myAI != 0)
    {
      SY_CAI_BlackboardPost p(SY_CAI_INTER_AI_PREFERRED_MISSION_MESSAGE_POST);
      p.myPreferredMission = SY_CAI_PreferredMissionMessage{SY_CAI_CAPTURE, 1, c.myAI, 77, c.myTeam, c.myPostETA};
      ASSERT_TRUE(f.myShared.AddPost(p));
    }
    f.myBrain->AnalyzeAndAssignMissions();
    ASSERT_NE(a->myCurrentMissionID, -1);
    EXPECT_EQ(a->myMission.myTarget.myVictoryLocationNumber, c.myLocation);
  }

  // The rule itself: this AI's own post for the platoon decides for it; a
  // held mission has 5 s of grace.
  BrainFixture f;
  SY_CAI_Platoon* a = f.Platoon();
  CAI_GrowingArray<SY_CAI_BlackboardPost> locPosts(4, 4);
  SY_CAI_BlackboardPost p(SY_CAI_INTER_AI_PREFERRED_MISSION_MESSAGE_POST);
  p.myPreferredMission = SY_CAI_PreferredMissionMessage{SY_CAI_CAPTURE, 1, 5, 77, 1, 120};
  locPosts.Add(p);
  EXPECT_FALSE(f.myBrain->IsPreferredPlatoon(locPosts, 124, false, 1, *a));
  EXPECT_TRUE(f.myBrain->IsPreferredPlatoon(locPosts, 124, true, 1, *a));
  EXPECT_FALSE(f.myBrain->IsPreferredPlatoon(locPosts, 125, true, 1, *a));
  EXPECT_TRUE(f.myBrain->IsPreferredPlatoon(locPosts, 500, false, 2, *a));
  locPosts[0].myPreferredMission.myAINumber = 3;
  locPosts[0].myPreferredMission.myPlatoonID = a->myPlatoonID;
  EXPECT_TRUE(f.myBrain->IsPreferredPlatoon(locPosts, 500, false, 1, *a));
}

TEST(SY_CAI_MilitaryBrain, InitialPurchaseAssignsOneMission)
{
  BrainFixture f;
  f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0});
  f.Zone(f.myData.myNeutralVictoryLocations, 2, 400, {0});
  f.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = true;
  SY_CAI_Platoon* a = f.Platoon();
  SY_CAI_Platoon* b = f.Platoon();
  for (int v : {1, 2})
  {
    f.Rate(v, a, 1, 1);
    f.Rate(v, b, 1, 1);
  }
  f.myBrain->myInitialPurchasePending = true;
  f.myBrain->AnalyzeAndAssignMissions();
  EXPECT_EQ(a->myCurrentMissionID, 0);
  EXPECT_EQ(b->myCurrentMissionID, -1);
  f.myBrain->AnalyzeAndAssignMissions();
  EXPECT_EQ(b->myCurrentMissionID, -1);
  f.myBrain->myInitialPurchasePending = false;
  f.myBrain->AnalyzeAndAssignMissions();
  EXPECT_NE(b->myCurrentMissionID, -1);

  // Through the tick: while the AI owns no units one mission goes out; the
  // first tick that finds units releases every mission, assigns one and ends
  // the phase; the next assigns the rest.
  BrainFixture g;
  g.Zone(g.myData.myNeutralVictoryLocations, 1, 100, {0});
  g.Zone(g.myData.myNeutralVictoryLocations, 2, 400, {0});
  g.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = true;
  SY_CAI_Platoon* c = g.Platoon();
  SY_CAI_Platoon* e = g.Platoon();
  for (int v : {1, 2})
  {
    g.Rate(v, c, 1, 1);
    g.Rate(v, e, 1, 1);
  }
  g.myBrain->myInitialPurchasePending = true;
  KI_Time::ourCurrentTime = 130.0f;
  g.myBrain->Update();
  EXPECT_FLOAT_EQ(g.myBrain->myStartTime, 130.0f);
  EXPECT_FALSE(g.myBrain->myFirstUpdatePending);
  EXPECT_EQ(g.myBrain->myMissionsInProgress.Count(), 1);
  const int locFirst = c->myCurrentMissionID;
  EXPECT_NE(locFirst, -1);
  g.myBrain->Update();
  EXPECT_EQ(c->myCurrentMissionID, locFirst);
  EXPECT_EQ(e->myCurrentMissionID, -1);
  SY_CAI_GameUnit* u = g.Add(1, SY_CAI_UnitFixture::TYPE_TANK, 1, 1);
  ASSERT_TRUE(u);
  g.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
  g.myBrain->Update();
  EXPECT_FALSE(g.myBrain->myInitialPurchasePending);
  EXPECT_EQ(g.myBrain->myMissionsInProgress.Count(), 1);
  EXPECT_EQ(g.myOwn.FindSubject(SY_CAI_MISSION_IN_PROGRESS_POST)->myPosts.Count(), 1);
  g.myBrain->Update();
  EXPECT_NE(c->myCurrentMissionID, -1);
  EXPECT_NE(e->myCurrentMissionID, -1);
  EXPECT_EQ(g.myBrain->myMissionsInProgress.Count(), 2);
  EXPECT_EQ(g.SharedCount(SY_CAI_INTER_AI_MISSION_MESSAGE_POST), 2);
}

TEST(SY_CAI_MilitaryBrain, RepeatedMissionsKeepTheirIds)
{
  BrainFixture f;
  SY_CAI_MissionDataSet locOld;
  locOld.Clear();
  locOld.myMissionType = SY_CAI_FIRE_SUPPORT;
  locOld.myTargetType = SY_CAI_AREA;
  locOld.myTarget.myAreaPosition = {100, 100};
  locOld.myTarget.myAreaRadius = 100;
  locOld.myMissionID = 7;
  f.myBrain->myMissionsInProgress.Add(locOld);
  struct Case
  {
    float myX, myZ;
    bool myMatched;
  };
  for (const Case& c : {Case{119, 100, true}, Case{100, 80.5f, true}, Case{121, 100, false}, Case{100, 79, false}})
  {
    SCOPED_TRACE(c.myX);
    SY_CAI_MissionDataSet m = locOld;
    m.myTarget.myAreaPosition = {c.myX, c.myZ};
    m.myMissionID = 30;
    m.myOrderWeight = 4.5f;
    EXPECT_EQ(f.myBrain->MatchMissionInProgress(m), c.myMatched);
    EXPECT_EQ(m.myMissionID, c.myMatched ? 7 : 30);
    EXPECT_FLOAT_EQ(f.myBrain->myMissionsInProgress[0].myOrderWeight, c.myMatched ? 4.5f : locOld.myOrderWeight);
    f.myBrain->myMissionsInProgress[0].myOrderWeight = locOld.myOrderWeight;
  }
  // Two backup missions in progress on one location match one new backup each.
  SY_CAI_MissionDataSet locBackup;
  locBackup.Clear();
  locBackup.myMissionType = SY_CAI_BACKUP;
  locBackup.myTarget.myVictoryLocationNumber = 4;
  for (int id : {11, 12})
  {
    locBackup.myMissionID = id;
    f.myBrain->myMissionsInProgress.Add(locBackup);
  }
  std::vector<int> locIds;
  for (int i = 0; i < 3; ++i)
  {
    SY_CAI_MissionDataSet m = locBackup;
    m.myMissionID = 40 + i;
    f.myBrain->MatchMissionInProgress(m);
    locIds.push_back(m.myMissionID);
  }
  EXPECT_EQ(locIds, (std::vector<int>{11, 12, 42}));
  f.myBrain->PostMissionsInProgress();
  EXPECT_FALSE(f.myBrain->myMissionsInProgress[1].myBackupMatchedFlag);
  EXPECT_EQ(f.myOwn.FindSubject(SY_CAI_MISSION_IN_PROGRESS_POST)->myPosts.Count(), 3);
}

TEST(SY_CAI_MilitaryBrain, FinishedMissionsLeaveTheBooks)
{
  BrainFixture f;
  f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0});
  f.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = true;
  SY_CAI_Platoon* a = f.Platoon();
  f.Rate(1, a, 1, 1);
  f.myBrain->AnalyzeAndAssignMissions();
  ASSERT_EQ(a->myCurrentMissionID, 0);
  // The platoon reports it finished (subject 3) and drops it.
  SY_CAI_BlackboardPost locDone(SY_CAI_MISSION_FINISHED_POST);
  locDone.myMissionFinished.myMissionID = 0;
  locDone.myMissionFinished.myPlatoonID = a->myPlatoonID;
  ASSERT_TRUE(f.myOwn.AddPost(locDone));
  a->ClearMission();
  f.myBrain->RemoveFinishedMissions();
  EXPECT_EQ(f.myBrain->myMissionsInProgress.Count(), 0);
  EXPECT_EQ(f.SharedCount(SY_CAI_INTER_AI_MISSION_MESSAGE_POST), 0);
  EXPECT_EQ(f.myOwn.FindSubject(SY_CAI_MISSION_FINISHED_POST)->myPosts.Count(), 0);
  // Releasing with posts removes the platoon's message; -1 releases nothing.
  f.myBrain->ReleaseMission(-1);
  f.myBrain->Update();
  ASSERT_NE(a->myCurrentMissionID, -1);
  EXPECT_EQ(f.SharedCount(SY_CAI_INTER_AI_MISSION_MESSAGE_POST), 1);
  f.myBrain->ReleaseMission(a->myCurrentMissionID);
  EXPECT_EQ(a->myCurrentMissionID, -1);
  EXPECT_EQ(f.SharedCount(SY_CAI_INTER_AI_MISSION_MESSAGE_POST), 0);
  EXPECT_EQ(f.myBrain->myMissionsInProgress.Count(), 0);
}

TEST(SY_CAI_MilitaryBrain, GreedyPassMatchesThePythonModel)
{
  ZavTempDir locDir;
  const std::string locHere = ZAV_SOURCE_FILE;
  const std::string locModel = locHere.substr(0, locHere.find_last_of('/')) + "/assignment_model.py";
  const std::string locCommand =
    "/usr/bin/python3 '" + locModel + "' 20261231 500 '" + locDir.Path() + "/cases.txt'";
  ASSERT_EQ(std::system(locCommand.c_str()), 0);
  std::ifstream locIn(locDir.Path() + "/cases.txt");
  int locCases = 0;
  int m = 0;
  int p = 0;
  while (locIn >> m >> p)
  {
    SCOPED_TRACE(locCases);
    BrainFixture f;
    f.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = true;
    for (int i = 0; i < m; ++i)
      f.Zone(f.myData.myNeutralVictoryLocations, i + 1, 100.0f * i, {0});
    std::vector<SY_CAI_Platoon*> locPlatoons;
    for (int j = 0; j < p; ++j)
    {
      locPlatoons.push_back(f.Platoon());
      locIn >> locPlatoons.back()->myFitnessMaxValue;
    }
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < p; ++j)
      {
        float v = 0;
        float q = 0;
        locIn >> v >> q;
        f.Rate(i + 1, locPlatoons[(size_t)j], v, q);
      }
    f.myBrain->AnalyzeAndAssignMissions();
    for (int j = 0; j < p; ++j)
    {
      int locExpected = 0;
      locIn >> locExpected;
      // Mission ids count from 0 in generation order, one per location.
      EXPECT_EQ(locPlatoons[(size_t)j]->myCurrentMissionID, locExpected) << "platoon " << j;
    }
    ++locCases;
  }
  EXPECT_EQ(locCases, 500);
}

TEST(SY_CAI_MilitaryBrain, WithoutAStandInThePlatoonsRateTheMissions)
{
  // No analyser set: the platoons' own analysis. A platoon without units and
  // without a landing zone has no reference position (-1) and is passed over.
  BrainFixture f;
  f.myData.SetPlayableArea(0, 0, 1536, 1536);
  f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0});
  f.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = true;
  SY_CAI_Platoon* empty = f.Platoon();
  SY_CAI_Platoon* manned = f.Platoon();
  SY_CAI_GameUnit* u = f.Add(1, f.TYPE_RIFLES, 1, 1, 1);
  ASSERT_TRUE(u);
  u->SetPosition(KC_Vector3f(400, 0, 500));
  f.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
  ASSERT_TRUE(manned->AddUnit(u));
  f.myBrain->AnalyzeAndAssignMissions();
  EXPECT_EQ(empty->myCurrentMissionID, -1);
  EXPECT_EQ(manned->myCurrentMissionID, 0);
}

TEST(SY_CAI_MilitaryBrain, PlatoonsTickBeforeTheBrainAndFinishedMissionsComeBack)
{
  // The root's order: the data, the platoons, then the brain.
  BrainFixture g;
  SY_CAI_Zone* z = g.Zone(g.myData.myNeutralVictoryLocations, 1, 100, {0});
  g.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = true;
  SY_CAI_Platoon* c = g.Platoon();
  c->myBlackboard = &g.myOwn;
  g.Rate(1, c, 1, 1);
  auto locTick = [&]() {
    g.myData.Update();
    for (SY_CAI_Platoon* p : g.myData.GetPlatoons())
      p->Update();
    g.myBrain->Update();
  };
  locTick();
  const int locMission = c->myCurrentMissionID;
  ASSERT_NE(locMission, -1);
  // The hand-over assessed the mission at once.
  EXPECT_EQ(c->myMissionAnalysis.myMissionID, locMission);
  ASSERT_EQ(g.myBrain->myMissionsInProgress.Count(), 1);

  // Held: the platoon's tick posts its analysis, the brain's tick takes it.
  c->Update();
  EXPECT_EQ(g.myOwn.FindSubject(SY_CAI_TROOP_REQUEST_POST)->myPosts.Count(), 1);
  g.myBrain->Update();
  EXPECT_EQ(g.myOwn.FindSubject(SY_CAI_TROOP_REQUEST_POST)->myPosts.Count(), 0);
  EXPECT_EQ(c->myCurrentMissionID, locMission);
  EXPECT_EQ(c->myStateMissionID, locMission);

  // The location turns own: the platoon finishes on its next tick and the
  // brain drops the mission on its own.
  g.myData.myNeutralVictoryLocations.RemoveAll();
  g.myData.myOwnVictoryLocations.Add(z);
  g.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = false;
  c->Update();
  EXPECT_EQ(c->myCurrentMissionID, -1);
  g.myBrain->Update();
  EXPECT_EQ(g.myBrain->myMissionsInProgress.Count(), 0);
  g.myData.myOwnVictoryLocations.RemoveAll();
}

namespace
{
  // A human team mate's order (no script kind) at a place, owned by the data.
  SY_CAI_StrategicMap_Order* HumanOrder(SY_CAI_CommanderAI_Data& aData, int aType, int anId, float anX, float aZ,
                                        float aRadius = 100, int aSpType = SY_CAI_StrategicMap_Order::SP_NONE)
  {
    SY_CAI_StrategicMap_Order* o = new SY_CAI_StrategicMap_Order(0);
    o->myOrderType = aType;
    o->myOrderId = anId;
    o->myPosition = KC_Vector2f(anX, aZ);
    o->myHoldAreaRadius = aRadius;
    o->mySpOrderType = aSpType;
    EXPECT_TRUE(aData.myStrategicMapOrders.Add(o));
    return o;
  }
}

TEST(SY_CAI_MilitaryBrain, StrategicMapOrdersGiveHoldMissions)
{
  typedef SY_CAI_StrategicMap_Order Order;
  BrainFixture f;
  f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0, 0});
  f.Zone(f.myData.myNeutralVictoryLocations, 2, 400, {0, 0});
  f.Zone(f.myData.myNeutralVictoryLocations, 3, 1500, {0});
  // 41 from location 1's first point (radius 20 + 50 reaches 70): held as
  // location 1; the second order on it is passed over.
  HumanOrder(f.myData, Order::REQ_DEFENDHERE, 11, 110, 540);
  HumanOrder(f.myData, Order::REQ_ATTENTION, 12, 120, 500);
  // Far from every point: held as a place; location 2 is nearest (500).
  HumanOrder(f.myData, Order::REQ_ADVANCEHERE, 13, 800, 200, 150);
  // No hold order; a script's hold order (no place of its own: the corner
  // is nearest location 1).
  HumanOrder(f.myData, Order::REQ_NEEDARTILLERY, 14, 1500, 520);
  HumanOrder(f.myData, Order::REQ_DEFENDHERE, 15, -1, -1, 100, Order::SP_ZONE);
  f.myData.myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = true;
  f.myData.myAllowedMissions[SY_CAI_REQUEST_MISSIONS] = true;
  f.myData.myAllowedMissions[SY_CAI_HOLDAREA_MISSIONS] = true;

  std::vector<SY_CAI_MissionDataSet> m = Generate(f, 10, 0.7f);
  // Locations 1 and 2 are left to the hold missions; location 3, nearest
  // the artillery request, is not.
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].myMissionType, SY_CAI_CAPTURE);
  EXPECT_EQ(m[0].myTarget.myVictoryLocationNumber, 3);
  // No own or enemy points: cpRatio 0.1, slider 0.5.
  const double o = std::sqrt(0.1 * 0.5);
  const double locFront = 1.0 / (1.0 + 0.02 * ourFar);
  const double W = locFront * (2.0 * 3.0 / 3.0 + 1.0) * 200.0 * (1.0 - o);
  EXPECT_NEAR(m[0].myOrderWeight, W, 1e-6);

  EXPECT_EQ(m[1].myMissionType, SY_CAI_HOLD_AREA);
  EXPECT_EQ(m[1].mySubMissionType, 13);
  EXPECT_EQ(m[1].myTargetType, SY_CAI_VICTORYLOCATION);
  EXPECT_EQ(m[1].myTarget.myVictoryLocationNumber, 1);
  EXPECT_EQ(m[1].myStrategicMapOrderId, 11);
  EXPECT_NEAR(m[1].myOrderWeight, 2 * W, 1e-6);
  EXPECT_FLOAT_EQ(m[1].myOrderPriority, 4.0f);
  EXPECT_FLOAT_EQ(m[1].myDesperationFactor, 0.7f);
  EXPECT_NEAR(m[1].myFrontLineFactor, locFront, 1e-9);
  EXPECT_FLOAT_EQ(m[1].myOpponentActivityFactor, 1.0f);
  EXPECT_FLOAT_EQ(m[1].myAreaFactor, 1.0f);

  EXPECT_EQ(m[2].myMissionType, SY_CAI_HOLD_AREA);
  EXPECT_EQ(m[2].mySubMissionType, 13);
  EXPECT_EQ(m[2].myTargetType, SY_CAI_AREA);
  EXPECT_FLOAT_EQ(m[2].myTarget.myAreaPosition.myX, 800.0f);
  EXPECT_FLOAT_EQ(m[2].myTarget.myAreaPosition.myZ, 200.0f);
  EXPECT_FLOAT_EQ(m[2].myTarget.myAreaRadius, 150.0f);
  EXPECT_EQ(m[2].myStrategicMapOrderId, 13);
  EXPECT_NEAR(m[2].myOrderWeight, 1.5 * W, 1e-6);
  EXPECT_FLOAT_EQ(m[2].myOrderPriority, 3.0f);
  EXPECT_FLOAT_EQ(m[2].myDesperationFactor, 0.7f);

  // Request-only: no capture, so weight and priority 1.
  f.myData.myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS] = true;
  m = Generate(f, 10);
  ASSERT_EQ(m.size(), 2u);
  for (const SY_CAI_MissionDataSet& h : m)
  {
    EXPECT_EQ(h.myMissionType, SY_CAI_HOLD_AREA);
    EXPECT_FLOAT_EQ(h.myOrderWeight, 1.0f);
    EXPECT_FLOAT_EQ(h.myOrderPriority, 1.0f);
  }
  f.myData.myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS] = false;

  // Not for support or air AIs (a support AI answers the artillery request
  // instead), nor without hold or request missions.
  f.myData.myAIRoleType = 2;
  m = Generate(f, 10);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1].myMissionType, SY_CAI_FIRE_SUPPORT);
  EXPECT_EQ(m[1].myStrategicMapOrderId, 14);
  f.myData.myAIRoleType = 3;
  EXPECT_EQ(Generate(f, 10).size(), 1u);
  f.myData.myAIRoleType = 1;
  EXPECT_EQ(Generate(f, 10).size(), 3u);
  f.myData.myAllowedMissions[SY_CAI_HOLDAREA_MISSIONS] = false;
  EXPECT_EQ(Generate(f, 10).size(), 1u);
  f.myData.myAllowedMissions[SY_CAI_HOLDAREA_MISSIONS] = true;
  f.myData.myAllowedMissions[SY_CAI_REQUEST_MISSIONS] = false;
  EXPECT_EQ(Generate(f, 10).size(), 1u);
}

TEST(SY_CAI_MilitaryBrain, SinglePlayerHoldOrdersGiveOneHoldMission)
{
  typedef SY_CAI_StrategicMap_Order Order;
  BrainFixture f;
  f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0});
  f.myData.myIsSinglePlayerGame = true;
  f.myData.myAllowedMissions[SY_CAI_REQUEST_MISSIONS] = true;
  f.myData.myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS] = true;
  f.myData.myAllowedMissions[SY_CAI_HOLDAREA_MISSIONS] = true;
  EXPECT_TRUE(Generate(f, 10).empty());

  // Kill zones and a move area: a zone hold at the first kill zone.
  CAI_GrowingArray<KC_Vector2f> locKill(2, 2);
  CAI_GrowingArray<float> locRadii(2, 2);
  locKill.Add(KC_Vector2f(300, 320));
  locRadii.Add(40);
  locKill.Add(KC_Vector2f(360, 320));
  locRadii.Add(25);
  ASSERT_TRUE(f.myData.HoldAIZone(locKill, locRadii, 60, 1, 310, 330));
  std::vector<SY_CAI_MissionDataSet> m = Generate(f, 10, 0.6f);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].myMissionType, SY_CAI_HOLD_SP_AREA);
  EXPECT_EQ(m[0].myTargetType, SY_CAI_SP_HOLDAREA);
  // Only the order-driven holds carry a behaviour kind.
  EXPECT_EQ(m[0].mySubMissionType, 0);
  ASSERT_EQ(m[0].myNrOfKillZones, 2);
  EXPECT_FLOAT_EQ(m[0].myKillZones[1].myX, 360.0f);
  EXPECT_FLOAT_EQ(m[0].myKillZones[1].myZ, 320.0f);
  EXPECT_FLOAT_EQ(m[0].myKillZones[1].myRadius, 25.0f);
  EXPECT_FLOAT_EQ(m[0].myMoveAreaZone.myX, 310.0f);
  EXPECT_FLOAT_EQ(m[0].myMoveAreaZone.myZ, 330.0f);
  EXPECT_FLOAT_EQ(m[0].myMoveAreaZone.myRadius, 60.0f);
  // No capture or break missions asked for: twice the starting 1.
  EXPECT_FLOAT_EQ(m[0].myOrderWeight, 2.0f);
  EXPECT_FLOAT_EQ(m[0].myOrderPriority, 2.0f);
  EXPECT_FLOAT_EQ(m[0].myDesperationFactor, 0.6f);
  EXPECT_EQ(m[0].myStrategicMapOrderId, -1);
  EXPECT_NEAR(m[0].myFrontLineFactor, 1.0 / (1.0 + 0.02 * ourFar), 1e-9);

  // A line of 29 stripe points without kill zones: every point, the width
  // and the three flags.
  CAI_GrowingArray<KC_Vector2f> locStripes(29, 5);
  for (int i = 0; i < 29; ++i)
    locStripes.Add(KC_Vector2f(200.0f + 10.0f * i, 700.0f - i));
  CAI_GrowingArray<KC_Vector2f> locNoKill(1, 1);
  CAI_GrowingArray<float> locNoRadii(1, 1);
  ASSERT_TRUE(f.myData.HoldAIZoneLine(locStripes, 35, locNoKill, locNoRadii, true, false, true, 2));
  m = Generate(f, 10);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].myMissionType, SY_CAI_HOLD_SP_LINE);
  EXPECT_EQ(m[0].myTargetType, SY_CAI_SP_HOLDAREA);
  EXPECT_EQ(m[0].mySubMissionType, 0);
  EXPECT_EQ(m[0].myNrOfKillZones, 0);
  ASSERT_EQ(m[0].myNumberOfHoldAreaMoveAreaStripes, 29);
  EXPECT_FLOAT_EQ(m[0].myMoveAreaStripes[28].myX, 480.0f);
  EXPECT_FLOAT_EQ(m[0].myMoveAreaStripes[28].myZ, 672.0f);
  EXPECT_FLOAT_EQ(m[0].myMoveAreaStripesWidth, 35.0f);
  EXPECT_TRUE(m[0].myUseFlanking);
  EXPECT_FALSE(m[0].myUseSpreadOutPositions);
  EXPECT_TRUE(m[0].myUseHeightAdv);
  EXPECT_FLOAT_EQ(m[0].myMoveAreaZone.myX, -1.0f);

  // The last script order counts; a human hold order beside it is the
  // strategic-map generator's (a place hold here).
  HumanOrder(f.myData, Order::REQ_DEFENDHERE, 40, 900, 900, 80);
  SY_CAI_StrategicMap_Order* locLast =
    HumanOrder(f.myData, Order::REQ_ATTENTION, 41, -1, -1, 100, Order::SP_ZONE);
  locLast->myKillZones.Add(SY_CAI_Simple_Zone(50, 60, 70));
  m = Generate(f, 10);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].myMissionType, SY_CAI_HOLD_AREA);
  EXPECT_EQ(m[0].myStrategicMapOrderId, 40);
  EXPECT_EQ(m[1].myMissionType, SY_CAI_HOLD_SP_AREA);
  EXPECT_EQ(m[1].myStrategicMapOrderId, 41);
  ASSERT_EQ(m[1].myNrOfKillZones, 1);
  EXPECT_FLOAT_EQ(m[1].myKillZones[0].myRadius, 70.0f);

  // A script order without what its kind needs holds nothing (logged):
  // no kill zone nor move area; a line of no or 30 points.
  struct Case
  {
    const char* myName;
    int mySpType;
    int myStripes;
  };
  for (const Case& c : {Case{"zone without kill zones or move area", Order::SP_ZONE, 0},
                        Case{"line without points", Order::SP_ZONE_LINE, 0},
                        Case{"line of 30 points", Order::SP_ZONE_LINE, 30}})
  {
    SCOPED_TRACE(c.myName);
    locLast->mySpOrderType = c.mySpType;
    locLast->myKillZones.RemoveAll();
    locLast->myMoveAreaStripes.RemoveAll();
    for (int i = 0; i < c.myStripes; ++i)
      locLast->myMoveAreaStripes.Add(KC_Vector2f(10.0f + i, 10));
    m = Generate(f, 10);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].myMissionType, SY_CAI_HOLD_AREA);
  }

  // Not outside single-player games.
  locLast->mySpOrderType = Order::SP_ZONE;
  locLast->myKillZones.Add(SY_CAI_Simple_Zone(50, 60, 70));
  EXPECT_EQ(Generate(f, 10).size(), 2u);
  f.myData.myIsSinglePlayerGame = false;
  EXPECT_EQ(Generate(f, 10).size(), 1u);
}

TEST(SY_CAI_MilitaryBrain, CheckedOrdersAskForAirCoverAndArtillery)
{
  typedef SY_CAI_StrategicMap_Order Order;
  BrainFixture f;
  f.myData.myAIRoleType = 2;
  f.Zone(f.myData.myNeutralVictoryLocations, 1, 100, {0});
  f.Zone(f.myData.myOwnVictoryLocations, 2, 2000, {1});
  f.myData.myAllowedMissions[SY_CAI_ANTIAIR_MISSIONS] = true;
  f.myData.myAllowedMissions[SY_CAI_AIRESCORT_MISSIONS] = true;
  f.myData.myAllowedMissions[SY_CAI_REQUEST_MISSIONS] = true;
  f.myData.myParameters.myArtilleryTargetBlindEnemyPerimiterPoints = false;
  // Anti-air asked of this role (bonus 4), of another (2); air support at 1.
  HumanOrder(f.myData, Order::REQ_NEEDANTIAIR, 31, 1990, 520)->myWantedRoleHelp = 1;
  HumanOrder(f.myData, Order::REQ_NEEDANTIAIR, 32, 120, 470)->myWantedRoleHelp = 0;
  HumanOrder(f.myData, Order::REQ_NEEDAIRSUPPORT, 33, 90, 500)->myWantedRoleHelp = 1;
  HumanOrder(f.myData, Order::REQ_NEEDARTILLERY, 34, 650, 640);
  std::vector<SY_CAI_MissionDataSet> m = Generate(f, 1, 0.9f);
  // A support AI asking for missions fires on request without the kind.
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].myMissionType, SY_CAI_FIRE_SUPPORT);
  EXPECT_EQ(m[0].myStrategicMapOrderId, 34);
  EXPECT_FLOAT_EQ(m[0].myTarget.myAreaPosition.myX, 650.0f);
  EXPECT_FLOAT_EQ(m[0].myTarget.myAreaPosition.myZ, 640.0f);

  // value = (2 r + 1) x 200 x air (0.1 without flyers), r = 1/2; F = 1/(1 + 0.02 n).
  const double locF = 1.0 / (1.0 + 0.02 * ourFar);
  const double locValue = 2.0 * 200.0 * 0.1 * locF;
  EXPECT_EQ(m[1].myMissionType, SY_CAI_ANTI_AIR);
  EXPECT_EQ(m[1].myTarget.myVictoryLocationNumber, 2);
  EXPECT_EQ(m[1].myStrategicMapOrderId, 31);
  EXPECT_FLOAT_EQ(m[1].myHelpPosition.myX, 1990.0f);
  EXPECT_FLOAT_EQ(m[1].myHelpPosition.myZ, 520.0f);
  EXPECT_FLOAT_EQ(m[1].myActivePlatoonETA, 109.0f);
  EXPECT_NEAR(m[1].myOrderWeight / (4.0 * locValue), 1.0, 1e-5);
  EXPECT_EQ(m[2].myTarget.myVictoryLocationNumber, 1);
  EXPECT_EQ(m[2].myStrategicMapOrderId, 32);
  EXPECT_NEAR(m[2].myOrderWeight / (2.0 * locValue), 1.0, 1e-5);
  EXPECT_EQ(m[3].myMissionType, SY_CAI_AIR_ESCORT);
  EXPECT_EQ(m[3].myStrategicMapOrderId, 33);
  EXPECT_NEAR(m[3].myOrderWeight / (4.0 * 2.0 * 200.0 * locF), 1.0, 1e-5);
}
