// The support-weapon managers over the fixture's support weapons: the re-arm
// wait, a circle weapon against enemies that stay or leave, the drop pod's
// divisor by the number of known enemies, and a match of tree walks in which
// no shot ever goes to the origin or past the honors.
#include "sy_cai_supportweaponmanager.h"

#include "kc_stringutils.h"
#include "ki_time.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_decisiontree.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_scoutmap.h"
#include "sy_cai_supportweapon.h"
#include "sy_cai_terraindata.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"
#include "syco_directory.h"
#include "syco_missionfixture.h"
#include "syco_supportthing.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_supportmanager.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace
{
  const char* const ourTypes = R"(CLASS PP_BlastDamage
{
DECIMAL myDamage 0
DECIMAL myBlastRadius 0
DECIMAL myArmorPiercing 0
}
SCRIPTCLASS PayloadList
{
PP_BlastDamage
}
SCRIPTCLASS NodeList
{
TreeNode
}
CLASS TreeNode
{
TEXT myNodeType
DECIMAL myWeight 0
TEXT myNodeName
TEXT myManager
TEXT myManagedAgentType
NodeList myChilds
}
CLASS Roots
{
NodeList myChilds
}
)";

  const float ourPi = 3.14159265f;

  // The fixture's support weapons of the bot's team ("barrage" a circle
  // barrage, "flare" the radar, "napalm" the drop pod), each recorded with
  // figures of the test's own: 40 honors, 60 s to re-arm, 3.33 s to impact.
  class SY_CAI_SupportWeaponManagerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myMission.Build(myGameDir.Path()));
      ASSERT_TRUE(SYCO_Directory::Create(myMission.myGameData.c_str()));
      ASSERT_TRUE(ZAVO_SupportManager::Create());
      sycotest::WriteFile(myDir.Path() + "/aid.velmtype", ourTypes);
      myPayloads = Document("PayloadList P\n{\nPP_BlastDamage a\n{\nmyDamage 100\nmyBlastRadius 10\n"
                            "myArmorPiercing 3\n}\n}\n");
      for (const char* n : {"barrage", "flare", "napalm"})
      {
        SYCO_SupportThing t(KC_Adler32Hash(n));
        t.myDeviationRadius = 5;
        t.myNumberOfProjectiles = 4;
        t.myStartHeight = 300;
        t.mySpeed = 90;
        t.myCosts[0] = 40;
        t.myRechargeTime = 60;
        t.myParasites = myPayloads->GetMember("P");
        ASSERT_TRUE(f.myData.AddSupportWeapon(n, t));
      }
      KI_Time::ourCurrentTime = 1000;
      f.myData.myHonors = 100;
      f.myData.myActionPoints = 100;
      f.myData.myNoTacticalAidFlag = false;
      f.myData.myInfluenceUpdateCounter = 5;
    }
    void TearDown() override
    {
      myManagers.clear();
      ZAVO_SupportManager::Destroy();
      SYCO_Directory::Destroy();
      KI_Time::ourCurrentTime = 0;
    }

    const Zek* Document(const std::string& aText)
    {
      static int ourCount = 0;
      const std::string locPath =
        sycotest::CompileText(myDir.Path(), "a" + std::to_string(ourCount++), "INCLUDE aid.velmtype\n" + aText);
      myDocuments.emplace_back(Zek::Create(locPath.c_str(), true));
      EXPECT_NE(myDocuments.back(), nullptr) << aText;
      return myDocuments.back().get();
    }
    const Zek* Member(const char* aWeapon)
    {
      return Document(std::string("TreeNode n\n{\nmyManagedAgentType ") + aWeapon + "\n}\n")->GetMember("n");
    }
    template <class T>
    T* Keep(T* aManager)
    {
      EXPECT_NE(aManager, nullptr);
      if (aManager)
        myManagers.emplace_back(aManager);
      return aManager;
    }
    SY_CAI_SupportWeapon* Weapon(const char* aName)
    {
      for (SY_CAI_SupportWeapon* w : f.myData.GetSupportWeapons())
        if (w->myName == aName)
          return w;
      return nullptr;
    }
    // An enemy rifle squad member at (x, z), moving along the heading at 10
    // units a second.
    SY_CAI_GameUnit* Enemy(int anId, float anX, float aZ, float aHeading, float aSpeed = 10)
    {
      f.myWorld.myTime = 0;
      SY_CAI_GameUnit* u = f.Add(anId, SY_CAI_UnitFixture::TYPE_RIFLES, 3, 2);
      EXPECT_NE(u, nullptr);
      f.myWorld.myTime = 1;
      u->ReportFrame(KC_Vector3f(100 + aSpeed, 0, 100), aHeading, 100, false);
      u->SetPosition(KC_Vector3f(anX, 0, aZ));
      f.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
      return u;
    }
    SY_CAI_EnemyGroup* Group(std::initializer_list<SY_CAI_GameUnit*> someUnits)
    {
      SY_CAI_EnemyGroup* g = new SY_CAI_EnemyGroup(50);
      for (SY_CAI_GameUnit* u : someUnits)
        g->myGroupMembers.Add(u);
      f.myData.myEnemyGroups.Add(g);
      return g;
    }
    static SY_CAI_TacticalAidRequest Request(float anX, float aZ, int aKind = 0)
    {
      SY_CAI_TacticalAidRequest r{};
      r.myDelayFactor = 1;
      r.myTargetPosition = KC_Vector3f(anX, 0, aZ);
      r.myRequestKind = aKind;
      return r;
    }
    // The (x, z) of every aim the game was asked for.
    std::vector<std::pair<float, float>> Aims() const
    {
      std::vector<std::pair<float, float>> locAims;
      for (const std::string& c : f.myGame.CallsOf("AimSupportWeapon"))
      {
        std::istringstream s(c);
        std::string locName;
        int locSlot = 0;
        unsigned locId = 0;
        float x = 0, z = 0;
        s >> locName >> locSlot >> locId >> x >> z;
        locAims.emplace_back(x, z);
      }
      return locAims;
    }

    ZavTempDir myGameDir;
    ZavTempDir myDir;
    SycoMissionFixture myMission;
    SY_CAI_UnitFixture f;
    const Zek* myPayloads = nullptr;
    std::vector<std::unique_ptr<Zek>> myDocuments;
    std::vector<std::unique_ptr<SY_CAI_Manager>> myManagers;
  };
}

TEST_F(SY_CAI_SupportWeaponManagerTest, AWeaponUsedWhileNotReadyWaitsItsRearmTime)
{
  SY_CAI_SupportWeaponManager* m = Keep(SY_CAI_SupportWeaponManager::Create(&f.myData, Member("barrage"), &f.myWrapper));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetCost(), 40);
  EXPECT_EQ(m->GetRearmTime(), 60.0f);
  // Waiting from creation: the first update starts the clock.
  m->Update();
  EXPECT_FALSE(m->CanAct(100));
  KI_Time::ourCurrentTime = 1060;
  m->Update();
  EXPECT_FALSE(m->CanAct(100));
  KI_Time::ourCurrentTime = 1060.5f;
  m->Update();
  EXPECT_TRUE(m->CanAct(100));
  EXPECT_FALSE(m->CanAct(39));

  SY_CAI_GameUnit* a = Enemy(50, 500, 500, ourPi / 2);
  SY_CAI_GameUnit* b = Enemy(51, 501, 500, ourPi / 2);
  Group({a, b});
  SY_CAI_TacticalAidRequest r = Request(500, 500);
  ASSERT_GT(m->GetFitness(&r, 0), 0.0f);
  // The record is not ready: the shot goes, nothing is spent and the wait starts.
  Weapon("barrage")->myIsReady = false;
  m->Act(100, 0);
  EXPECT_EQ(f.myGame.CallsOf("FireSupportWeapon").size(), 1u);
  EXPECT_EQ(m->GetSpent(), 0.0f);
  EXPECT_FALSE(m->CanAct(100));
  EXPECT_EQ(f.myData.myLastTacticalAidTime, 1060.5f);
  KI_Time::ourCurrentTime = 1060.5f + 59.9f;
  m->Update();
  EXPECT_FALSE(m->CanAct(100));
  KI_Time::ourCurrentTime = 1060.5f + 60.1f;
  m->Update();
  EXPECT_TRUE(m->CanAct(100));
  // A ready record is consumed: three quarters of the cost spent, no wait.
  Weapon("barrage")->myIsReady = true;
  ASSERT_GT(m->GetFitness(&r, 0), 0.0f);
  m->Act(100, 0);
  EXPECT_EQ(f.myGame.CallsOf("FireSupportWeapon").size(), 2u);
  EXPECT_EQ(m->GetSpent(), 30.0f);
  EXPECT_FALSE(Weapon("barrage")->myIsReady);
  EXPECT_TRUE(m->CanAct(100));
}

TEST_F(SY_CAI_SupportWeaponManagerTest, ACircleWeaponRatesNothingAgainstEnemiesThatWillHaveLeft)
{
  SY_CAI_SupportWeaponManager* m = Keep(SY_CAI_SupportWeaponManager::Create(&f.myData, Member("barrage"), &f.myWrapper));
  ASSERT_NE(m, nullptr);
  KI_Time::ourCurrentTime = 2000;
  // Two enemies a unit apart; in 3.33 s at 10 a second each moves 33 away
  // along its heading, past the blast radius of 10.
  SY_CAI_GameUnit* a = Enemy(50, 500, 500, ourPi / 2);
  SY_CAI_GameUnit* b = Enemy(51, 501, 500, -ourPi / 2);
  Group({a, b});
  SY_CAI_TacticalAidRequest r = Request(500, 500);
  EXPECT_EQ(m->GetFitness(&r, 0), 0.0f);
  m->Act(100, 0);
  EXPECT_TRUE(f.myGame.CallsOf("AimSupportWeapon").empty());
  // Both heading the same way stay together: the barrage goes where they
  // will be, 33.3 further along x.
  b->SetHeading(ourPi / 2);
  EXPECT_GT(m->GetFitness(&r, 0), 0.0f);
  EXPECT_NEAR(m->GetTargetPosition().x, 500.5f + 10 * 300 / 90.0f, 0.01f);
  EXPECT_NEAR(m->GetTargetPosition().z, 500, 0.01f);
  EXPECT_EQ(m->GetDeploymentDirection().x, -1.0f);
  // Nobody near the request's place: nothing.
  SY_CAI_TacticalAidRequest locFar = Request(800, 800);
  EXPECT_EQ(m->GetFitness(&locFar, 0), 0.0f);
  // Too few honors, or tactical aid switched off: nothing.
  f.myData.myHonors = 39;
  EXPECT_EQ(m->GetFitness(&r, 0), 0.0f);
  f.myData.myHonors = 100;
  f.myData.myNoTacticalAidFlag = true;
  EXPECT_EQ(m->GetFitness(&r, 0), 0.0f);
}

TEST_F(SY_CAI_SupportWeaponManagerTest, TheDropPodDividesByThreeOrTwoCostsByTheNumberOfEnemies)
{
  SY_CAI_DropPodSupportWeaponManager* m =
    Keep(SY_CAI_DropPodSupportWeaponManager::Create(&f.myTypes, &f.myData, Member("napalm"), &f.myWrapper));
  ASSERT_NE(m, nullptr);
  // Without a zone there is no target: the pod rates 0 and does not fire.
  f.myData.myInfluenceUpdateCounter = 0;
  EXPECT_EQ(m->GetFitness(nullptr, 0), 0.0f);
  EXPECT_EQ(m->GetBestValue(), 10000.0f);
  m->Act(100, 0);
  EXPECT_TRUE(f.myGame.CallsOf("AimSupportWeapon").empty());

  // One landing zone on a scout map that has never seen it.
  SY_CAI_PlayArea locArea(0, 0, 1000, 1000);
  SY_CAI_GameWrapper locWrapper(&f.myMission, &f.myBot, &f.myGame, &locArea);
  SY_CAI_DropPodSupportWeaponManager* p =
    Keep(SY_CAI_DropPodSupportWeaponManager::Create(&f.myTypes, &f.myData, Member("napalm"), &locWrapper));
  f.myData.SetScoutMap(SY_CAI_ScoutMap::Create(16, -1, &locWrapper, 1000, 1000));
  f.myData.GetScoutMap()->Update();
  SY_CAI_Zone locZone;
  locZone.myPosition = KC_Vector3f(640, 0, 320);
  locZone.myRadius = 30;
  locZone.myAPsPerSecond = 2;
  f.myData.myEnemyLandingZones.Add(&locZone);
  struct Case
  {
    int myVisible;
    int myRemembered;
    float myDivisor;
  };
  const Case locCases[] = {
    {10, 0, 3 * 40 + 750}, {6, 4, 3 * 40 + 750}, {11, 0, 2 * 40 + 750}, {7, 4, 2 * 40 + 750}, {0, 0, 3 * 40 + 750}};
  int locId = 100;
  for (const Case& c : locCases)
  {
    f.myData.ClearUnitLists();
    f.myData.myEnemyHistory.RemoveAll();
    for (int i = 0; i < c.myVisible; ++i)
      Enemy(locId++, 300, 300, 0);
    for (int i = 0; i < c.myRemembered; ++i)
    {
      SY_CAI_GameUnit* u = f.Add(locId++, SY_CAI_UnitFixture::TYPE_RIFLES, 3, 2);
      ASSERT_NE(u, nullptr);
      f.myData.myEnemyHistory.Add(u);
    }
    f.myData.myInfluenceUpdateCounter = 0;
    const float locFitness = p->GetFitness(nullptr, 0);
    ASSERT_LT(p->GetBestValue(), 0.0f);
    EXPECT_FLOAT_EQ(locFitness, -p->GetBestValue() / c.myDivisor) << c.myVisible << " + " << c.myRemembered;
  }
  EXPECT_EQ(p->GetTargetPosition().x, 640.0f);
  EXPECT_EQ(p->GetTargetPosition().z, 320.0f);
  p->Act(100, 0);
  EXPECT_EQ(Aims(), (std::vector<std::pair<float, float>>{{640.0f, 320.0f}}));
  f.myData.myEnemyLandingZones.RemoveAll();
}

TEST_F(SY_CAI_SupportWeaponManagerTest, NoShotAtTheOriginNorPastTheHonorsInAMatchOfTreeWalks)
{
  // A play area and a scout map that has never seen anything: the drop pod
  // goes for the least-seen landing zone.
  SY_CAI_PlayArea locArea(0, 0, 1000, 1000);
  SY_CAI_GameWrapper locWrapper(&f.myMission, &f.myBot, &f.myGame, &locArea);
  f.myData.SetScoutMap(SY_CAI_ScoutMap::Create(16, -1, &locWrapper, 1000, 1000));
  ASSERT_NE(f.myData.GetScoutMap(), nullptr);
  f.myData.GetScoutMap()->Update();
  SY_CAI_Zone locZone;
  locZone.myPosition = KC_Vector3f(640, 0, 320);
  locZone.myRadius = 30;
  locZone.myAPsPerSecond = 2;
  f.myData.myEnemyLandingZones.Add(&locZone);
  SY_CAI_GameUnit* a = Enemy(50, 500, 500, ourPi / 2);
  SY_CAI_GameUnit* b = Enemy(51, 501, 500, ourPi / 2);
  Group({a, b});

  const Zek* d = Document(
    "Roots R\n{\nmyChilds\n{\nTreeNode root\n{\nmyNodeType BRANCHING_NODE\nmyChilds\n{\n"
    "TreeNode o\n{\nmyNodeType MANAGING_NODE\nmyWeight 1\nmyManager OFFENSIVE_SUPPORTWEAPON_MANAGER\n"
    "myManagedAgentType barrage\n}\n"
    "TreeNode r\n{\nmyNodeType MANAGING_NODE\nmyWeight 1\nmyManager RADAR_SUPPORTWEAPON_MANAGER\n"
    "myManagedAgentType flare\n}\n"
    "TreeNode p\n{\nmyNodeType MANAGING_NODE\nmyWeight 1\nmyManager DROPPOD_SUPPORTWEAPON_MANAGER\n"
    "myManagedAgentType napalm\n}\n}\n}\n}\n}\n");
  SY_CAI_NodeFactory locFactory(&f.myData, &locWrapper);
  std::unique_ptr<SY_CAI_DecisionTree> t(SY_CAI_DecisionTree::Create(&f.myTypes, d->GetMember("R.myChilds"), &locFactory));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(f.myData.GetManagers().Count(), 3);

  // The honors at each aim the game is asked for.
  std::vector<float> locHonorsAtAims;
  f.myGame.myAfterCall = [&](const std::string& aCall) {
    if (aCall.rfind("AimSupportWeapon", 0) == 0)
      locHonorsAtAims.push_back(f.myData.myHonors);
  };
  // The radar finds something only from tick 150 on.
  static int ourTick;
  ourTick = 0;
  SY_CAI_RadarSupportWeaponManager::SetRadarSearch(
    [](void*, const KC_Vector3f&, KC_Vector3f& anOut) {
      anOut = KC_Vector3f(700, 0, 700);
      return ourTick >= 150 ? 20000.0f : 0.0f;
    },
    nullptr);
  for (ourTick = 0; ourTick < 300; ++ourTick)
  {
    KI_Time::ourCurrentTime = 1000.0f + ourTick;
    // Honors rise and are spent; every fifth tick they are below a shot.
    f.myData.myHonors = ourTick % 5 == 0 ? 39.0f : 100.0f;
    f.myData.myActionPoints = 100;
    f.myData.myInfluenceUpdateCounter = (unsigned)(ourTick % 8);
    if (ourTick % 7 == 0)
      for (SY_CAI_SupportWeapon* w : f.myData.GetSupportWeapons())
        w->myIsReady = true;
    f.myData.UpdateManagers();
    SY_CAI_TacticalAidRequest r = Request(500, 500);
    t->Act((int)f.myData.myHonors, &r, 0);
  }
  SY_CAI_RadarSupportWeaponManager::SetRadarSearch(nullptr, nullptr);
  f.myGame.myAfterCall = nullptr;

  const std::vector<std::pair<float, float>> locAims = Aims();
  ASSERT_FALSE(locAims.empty());
  bool locBarrage = false, locRadar = false, locPod = false;
  for (const auto& xz : locAims)
  {
    EXPECT_FALSE(xz.first == 0 && xz.second == 0);
    locRadar = locRadar || (xz.first == 700 && xz.second == 700);
    locPod = locPod || (xz.first == 640 && xz.second == 320);
    locBarrage = locBarrage || (std::fabs(xz.second - 500) < 20);
  }
  EXPECT_TRUE(locBarrage);
  EXPECT_TRUE(locRadar);
  EXPECT_TRUE(locPod);
  for (float h : locHonorsAtAims)
    EXPECT_GE(h, 40.0f);
  f.myData.myEnemyLandingZones.RemoveAll();
}

TEST_F(SY_CAI_SupportWeaponManagerTest, ThePodAndTheRadarNeverFireOutsideTheWalkOrWithoutATarget)
{
  SY_CAI_DropPodSupportWeaponManager* p =
    Keep(SY_CAI_DropPodSupportWeaponManager::Create(&f.myTypes, &f.myData, Member("napalm"), &f.myWrapper));
  SY_CAI_RadarSupportWeaponManager* r =
    Keep(SY_CAI_RadarSupportWeaponManager::Create(&f.myData, Member("flare"), &f.myWrapper));
  ASSERT_NE(p, nullptr);
  ASSERT_NE(r, nullptr);
  // Updates alone fire nothing, however long they run.
  for (int i = 0; i < 200; ++i)
  {
    KI_Time::ourCurrentTime = 1000.0f + i;
    p->Update();
    r->Update();
  }
  EXPECT_TRUE(f.myGame.Calls().empty());
  // The radar with an enemy zone but no search result has no target: it
  // rates 0, and an act fires nothing and says so.
  SY_CAI_Zone locZone;
  locZone.myPosition = KC_Vector3f(640, 0, 320);
  f.myData.myEnemyVictoryLocations.Add(&locZone);
  f.myData.myInfluenceUpdateCounter = 0;
  EXPECT_EQ(r->GetFitness(nullptr, 0), 0.0f);
  EXPECT_EQ(r->GetBestValue(), 10000.0f);
  ZavDebugCapture locLog;
  r->Act(100, 0);
  EXPECT_TRUE(f.myGame.Calls().empty());
  EXPECT_EQ(locLog.CountErrors("flare has no target (0.000000, 0.000000, 0.000000): not fired"), 1);
  // Too few action points: the radar rates 0.
  f.myData.myActionPoints = 39;
  EXPECT_EQ(r->GetFitness(nullptr, 0), 0.0f);
  // With a target but too few honors the radar does not fire either.
  f.myData.myActionPoints = 100;
  SY_CAI_RadarSupportWeaponManager::SetRadarSearch(
    [](void*, const KC_Vector3f&, KC_Vector3f& anOut) {
      anOut = KC_Vector3f(700, 0, 700);
      return 20000.0f;
    },
    nullptr);
  f.myData.myInfluenceUpdateCounter = 0;
  EXPECT_FLOAT_EQ(r->GetFitness(nullptr, 0), 20000.0f / (3 * 40 + 750));
  SY_CAI_RadarSupportWeaponManager::SetRadarSearch(nullptr, nullptr);
  f.myData.myHonors = 39;
  r->Act(100, 0);
  EXPECT_TRUE(f.myGame.Calls().empty());
  EXPECT_EQ(locLog.CountErrors("flare costs 40 honors, the AI has 39.000000: not fired"), 1);
  f.myData.myHonors = 40;
  r->Act(100, 0);
  EXPECT_EQ(Aims(), (std::vector<std::pair<float, float>>{{700.0f, 700.0f}}));
  f.myData.myEnemyVictoryLocations.RemoveAll();
}

TEST_F(SY_CAI_SupportWeaponManagerTest, ExpectedDamageIsTheBlastsShareOfHealthTimesStrength)
{
  const SY_CAI_SupportWeapon* w = Weapon("barrage");
  ASSERT_NE(w, nullptr);
  // One blast entry of trunc(100 x 0.75) = 75, piercing 3 against the
  // rifles' armour of 3 (ratio 1, effect min(1 - 0.3, 1) = 0.7); the blast
  // factor is 4 x min(1, 25 pi / 25 pi) = 4: 210 health taken.
  ASSERT_EQ(w->myPayloads.Count(), 1);
  ASSERT_FLOAT_EQ(w->myBlastEffect, 4.0f);
  SY_CAI_GameUnit* u = Enemy(50, 500, 500, 0);
  const SY_CAI_GameUnit* const locUnits[1] = {u};
  struct Case
  {
    int myHealth;
    double myExpected;
  };
  const Case locCases[] = {
    {500, 210.0 * 0.8 / 500},  // survives: the share of health lost, x 0.8
    {211, 210.0 * 0.8 / 211},
    {210, 1.0},  // killed: the whole strength
    {100, 1.0},
  };
  for (const Case& c : locCases)
  {
    u->SetHealth(c.myHealth);
    // The strength at that health.
    const float s = u->GetAgent() ? u->GetAgent()->GetStrength() : 1.0f;
    EXPECT_NEAR(SY_CAI_SupportWeaponManager::GetExpectedDamage(*w, locUnits, 1, 0.5f), c.myExpected * s, 1e-4 * s)
      << c.myHealth;
  }
  // Armour the payload pierces at most 0.3 of: no damage.
  f.myTypes.GetType(SY_CAI_UnitFixture::TYPE_RIFLES)->SetArmorWord(0, 10);
  f.myTypes.GetType(SY_CAI_UnitFixture::TYPE_RIFLES)->SetArmorWord(1, 10);
  f.myTypes.GetType(SY_CAI_UnitFixture::TYPE_RIFLES)->SetArmorWord(3, 10);
  EXPECT_EQ(SY_CAI_SupportWeaponManager::GetExpectedDamage(*w, locUnits, 1, 0.5f), 0.0f);
}

TEST_F(SY_CAI_SupportWeaponManagerTest, AStripIsLaidAlongTheGroupsHeadingWhereItWillBe)
{
  SYCO_SupportThing t(KC_Adler32Hash("strike"));
  t.myDeviationRadius = 5;
  t.myNumberOfProjectiles = 4;
  t.myStartHeight = 300;
  t.mySpeed = 90;
  t.myCosts[0] = 40;
  t.myRechargeTime = 60;
  t.myTargetAreaLength = 40;
  t.myTargetAreaWidth = 10;
  t.myParasites = myPayloads->GetMember("P");
  ASSERT_TRUE(f.myData.AddSupportWeapon("strike", t));
  SY_CAI_SupportWeaponManager* m = Keep(SY_CAI_SupportWeaponManager::Create(&f.myData, Member("strike"), &f.myWrapper));
  ASSERT_NE(m, nullptr);
  KI_Time::ourCurrentTime = 2000;
  // Two enemies 5 apart heading along +x at 10 a second: in 3.33 s they are
  // at 533.3 and 538.3. The strongest (the first of equals) centres the
  // strip on its predicted place; the strip starts half a length before it.
  SY_CAI_GameUnit* a = Enemy(50, 500, 500, ourPi / 2);
  SY_CAI_GameUnit* b = Enemy(51, 505, 500, ourPi / 2);
  a->SetHealth(500);
  b->SetHealth(500);
  Group({a, b});
  SY_CAI_TacticalAidRequest r = Request(502, 500);
  const float locFitness = m->GetFitness(&r, 0);
  const SY_CAI_GameUnit* const locBoth[2] = {a, b};
  EXPECT_NEAR(locFitness, SY_CAI_SupportWeaponManager::GetExpectedDamage(*Weapon("strike"), locBoth, 2, 0.5f),
              1e-4);
  EXPECT_GT(locFitness, 0.0f);
  EXPECT_NEAR(m->GetTargetPosition().x, 500 + 10 * 300 / 90.0f - 20, 0.01f);
  EXPECT_NEAR(m->GetTargetPosition().z, 500, 0.01f);
  EXPECT_NEAR(m->GetDeploymentDirection().x, 1.0f, 1e-5);
  EXPECT_NEAR(m->GetDeploymentDirection().y, 0.0f, 1e-5);
}

TEST_F(SY_CAI_SupportWeaponManagerTest, AVictoryLocationIsShelledAtItsDefendersAndBridgesOnlyByRepairers)
{
  SY_CAI_SupportWeaponManager* m = Keep(SY_CAI_SupportWeaponManager::Create(&f.myData, Member("barrage"), &f.myWrapper));
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->IsBridgeRepairWeapon());
  KI_Time::ourCurrentTime = 2000;
  SY_CAI_Zone locZone;
  locZone.myPosition = KC_Vector3f(300, 0, 300);
  // The zone owns its perimeter points.
  SY_CAI_MiniZone* locPoint = new SY_CAI_MiniZone;
  locPoint->myPosition = KC_Vector3f(300, 0, 300);
  locPoint->myRadius = 10;
  locPoint->myZone = &locZone;
  locZone.myMiniZones.Add(locPoint);
  f.myData.myEnemyVictoryLocations.Add(&locZone);
  // Two defenders 5 apart, no fortification: the spread of 2.5 is within the
  // blast radius of 10, so the barrage goes to their mean position.
  SY_CAI_GameUnit* a = Enemy(50, 300, 300, 0, 0);
  SY_CAI_GameUnit* b = Enemy(51, 305, 300, 0, 0);
  SY_CAI_TacticalAidRequest r = Request(301, 301, SY_CAI_TacticalAidRequest::KIND_VICTORY_LOCATION);
  const SY_CAI_GameUnit* const locBoth[2] = {a, b};
  // The value over the impact delay of 3.33 s and the price of 40.
  const double locValue = SY_CAI_SupportWeaponManager::GetExpectedDamage(*Weapon("barrage"), locBoth, 2, 0.5f);
  EXPECT_NEAR(m->GetFitness(&r, 0), locValue / (300 / 90.0) / 40, 1e-6);
  EXPECT_NEAR(m->GetTargetPosition().x, 302.5f, 1e-4);
  EXPECT_NEAR(m->GetTargetPosition().z, 300.0f, 1e-4);
  // Fired from the walk, the shot is logged with the honors and the cost.
  ZavDebugCapture locLog;
  m->Act(100, 0);
  EXPECT_EQ(locLog.CountDebug("**** Deploying TA (myHonors 100, cost 40): Fitness for barrage was"), 1);
  EXPECT_EQ(Aims().size(), 1u);
  // A bridge repair asked of a weapon that repairs nothing rates 0.
  KI_Time::ourCurrentTime = 2100;
  SY_CAI_TacticalAidRequest locBridge = Request(301, 301, SY_CAI_TacticalAidRequest::KIND_BRIDGE_REPAIR);
  locBridge.myBridgeId = 4;
  EXPECT_EQ(m->GetFitness(&locBridge, 0), 0.0f);
  m->Act(100, 0);
  EXPECT_EQ(Aims().size(), 1u);
  f.myData.myEnemyVictoryLocations.RemoveAll();
}

// Without a search of its own the radar looks where the AI's scout map has
// seen nothing longest: 10000 and 100 for each update since.
TEST_F(SY_CAI_SupportWeaponManagerTest, WithoutASearchTheRadarAimsAtThePlaceLeastRecentlyScouted)
{
  // 4 x 4 tiles of 100 over a 400 x 400 map; the default awareness 0.
  SY_CAI_ScoutMap* locMap = SY_CAI_ScoutMap::Create(4, 0.0f, nullptr, 400.0f, 400.0f);
  ASSERT_NE(locMap, nullptr);
  for (int i = 0; i < 3; ++i)
    locMap->Update();
  // Tile (3, 3) and its lower neighbours just seen, one update ago.
  locMap->Scout(KC_Vector3f(350, 0, 350), 0.0f);
  locMap->Update();
  KC_Vector3f locFound(-1, -1, -1);
  EXPECT_FLOAT_EQ(SY_CAI_TerrainData::RadarSearch(nullptr, *locMap, KC_Vector3f(640, 0, 320), locFound), 10400.0f);
  EXPECT_FLOAT_EQ(locFound.x, 50.0f);
  EXPECT_FLOAT_EQ(locFound.z, 50.0f);
  // The first tile seen now: the next one unseen for four updates.
  locMap->Scout(KC_Vector3f(50, 0, 50), 0.0f);
  EXPECT_FLOAT_EQ(SY_CAI_TerrainData::RadarSearch(nullptr, *locMap, KC_Vector3f(640, 0, 320), locFound), 10400.0f);
  EXPECT_FLOAT_EQ(locFound.x, 150.0f);
  EXPECT_FLOAT_EQ(locFound.z, 50.0f);

  // The radar manager takes it when no search is set.
  SY_CAI_RadarSupportWeaponManager* r =
    Keep(SY_CAI_RadarSupportWeaponManager::Create(&f.myData, Member("flare"), &f.myWrapper));
  ASSERT_NE(r, nullptr);
  f.myData.SetScoutMap(locMap);
  SY_CAI_Zone locZone;
  locZone.myPosition = KC_Vector3f(640, 0, 320);
  f.myData.myEnemyVictoryLocations.Add(&locZone);
  f.myData.myInfluenceUpdateCounter = 0;
  f.myData.myActionPoints = 100;
  EXPECT_FLOAT_EQ(r->GetFitness(nullptr, 0), 10400.0f / (3 * 40 + 750));
  EXPECT_FLOAT_EQ(r->GetBestValue(), 10400.0f);
  f.myData.myEnemyVictoryLocations.RemoveAll();
}
