// The effect container over the client unit fixture's types: Init's walk of
// the shooters' ammunition into the projectile-effect table and its
// failures, the last-into-place removal of its lists, clouds without a
// model, the drop-zone switches through a save game, the refused model
// paths of scripts and the death effects of types without entries; on the
// test world the drop-zone slots, world texts and marks, and the shots of a
// gun and a support weapon.
#include "syp_effectcontainer.h"

#include <algorithm>

#include "kg_guidrawer.h"
#include "kf_file.h"
#include "ki_time.h"
#include "syco_cloudtype.h"
#include "syco_persistencemanager.h"
#include "syco_testsupport.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_missionfixture.h"
#include "syco_directory.h"
#include "zavo_supportmanager.h"
#include "kc_stringutils.h"
#include "syco_playerinfo.h"
#include "sy3d_deatheffect.h"
#include "sy3d_rep.h"
#include "sy3d_worldtestsupport.h"
#include "syp_clientlayer.h"
#include "syp_dropzonemarker.h"
#include "syco_supportthing.h"
#include "syp_effect.h"
#include "syp_multipleshooter.h"
#include "syp_projectile.h"
#include "syp_shooter.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_visualrep.h"
#include "sy3d_modelparamlist.h"
#include "syco_iplayer.h"
#include "syp_string.h"
#include "zavo_teams.h"
#include "zavp_root.h"
#include "syp_projectileeffect.h"
#include "syp_shooterhooks.h"
#include "sy3d_world.h"
#include "zavp_deatheffect.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_splinepath.h"
#include "zavp_clientunitfixture.h"
#include "zavp_dropzoneworldtest.h"
#include "zek.h"

#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // A multiple shooter's gun and a simple shooter, with the projectile
  // record naming its model and its hit-effect set.
  const char* const locShooterClasses = R"(CLASS PP_BlastDamage
{
	DECIMAL myBlastRadius 0
	DECIMAL myExplosionForce 0
}
SCRIPTCLASS ProjectileParasiteList
{
	PP_BlastDamage
}
CLASS ProjectileRecord
{
	TEXT myModelFile
	TEXT myHitEffect
}
CLASS AmmoType
{
	DECIMAL myMaxRange 0
	NUMBER myMagazineCapacity 1
	DECIMAL myReloadTime 1
	ProjectileParasiteList myParasites
	ProjectileRecord myProjectile
}
SCRIPTCLASS AmmoTypeList
{
	AmmoType
}
CLASS BallisticShooter
{
	AmmoTypeList myAmmoTypes
}
SCRIPTCLASS ShooterDefinitionList
{
	BallisticShooter
}
CLASS MultipleShooter
{
	ShooterDefinitionList myPrimaryShooter
	ShooterDefinitionList mySecondaryShooter
}
CLASS RandomShooter
{
	AmmoTypeList myAmmoTypes
}
)";

  // Each with a blast of radius 4 and force 9.
  std::string locAmmo(const char* aName, const char* aModel, const char* aHitEffect)
  {
    return std::string("\t\t\t\t\t\t\tAmmoType ") + aName + "\n\t\t\t\t\t\t\t{\n" +
           "\t\t\t\t\t\t\t\tmyParasites\n\t\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\t\tPP_BlastDamage blast\n" +
           "\t\t\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\t\t\tmyBlastRadius 4\n\t\t\t\t\t\t\t\t\t\tmyExplosionForce 9\n" +
           "\t\t\t\t\t\t\t\t\t}\n\t\t\t\t\t\t\t\t}\n\t\t\t\t\t\t\t\tmyProjectile\n" +
           "\t\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\t\tmyModelFile " + aModel + "\n\t\t\t\t\t\t\t\t\tmyHitEffect " +
           aHitEffect + "\n\t\t\t\t\t\t\t\t}\n\t\t\t\t\t\t\t}\n";
  }

  std::string locUnitType(const std::string& aName, const std::string& someParasites)
  {
    return "\tUnitType " + aName +
           "\n\t{\n\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n"
           "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
           "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n" +
           someParasites + "\t\t}\n\t}\n";
  }

  // "gunner": a multiple shooter whose gun has two ammunition types of one
  // model (primary) and one of another (secondary), and a simple shooter
  // with one more.
  ZAVP_ClientUnitFixture::Extras locGunnerTypes(const char* aHitEffect)
  {
    ZAVP_ClientUnitFixture::Extras e;
    e.myClasses = locShooterClasses;
    e.myParasiteNames = "\tMultipleShooter\n\tRandomShooter\n";
    const std::string locGun =
      "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n"
      "\t\t\t\t\tBallisticShooter gun\n\t\t\t\t\t{\n\t\t\t\t\t\tmyAmmoTypes\n\t\t\t\t\t\t{\n" +
      locAmmo("shell", "shell.krb", aHitEffect) + locAmmo("heat", "shell.krb", aHitEffect) +
      "\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t\tmySecondaryShooter\n\t\t\t\t{\n"
      "\t\t\t\t\tBallisticShooter mortar\n\t\t\t\t\t{\n\t\t\t\t\t\tmyAmmoTypes\n\t\t\t\t\t\t{\n" +
      locAmmo("bomb", "bomb.krb", aHitEffect) + "\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n" +
      "\t\t\tRandomShooter bow\n\t\t\t{\n\t\t\t\tmyAmmoTypes\n\t\t\t\t{\n" + locAmmo("bolt", "bolt.krb", aHitEffect) +
      "\t\t\t\t}\n\t\t\t}\n";
    e.myTypes = locUnitType("gunner", locGun);
    return e;
  }

  // An effect that records its steps and ends at a given one.
  class RecordingEffect : public SYP_Effect
  {
  public:
    RecordingEffect(int aName, std::vector<int>& aLog, int* aDeleted) : myName(aName), myLog(aLog), myDeleted(aDeleted)
    {
    }
    ~RecordingEffect() override
    {
      if (myDeleted)
        ++*myDeleted;
    }
    bool Update() override
    {
      myLog.push_back(myName);
      return !myEndFlag;
    }
    void Draw() override { myLog.push_back(100 + myName); }
    int myName;
    bool myEndFlag = false;
    std::vector<int>& myLog;
    int* myDeleted;
  };

  class SYP_EffectContainerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      mySavedTime = KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = 50.0f;
      ASSERT_NE(KG_GuiDrawer::CreateBare(), nullptr);
    }
    void TearDown() override
    {
      KG_GuiDrawer::Destroy();
      KI_Time::ourCurrentTime = mySavedTime;
    }
    // The hit-effect document with one empty set named "fx".
    const Zek* HitEffects(const std::string& aFolder)
    {
      const std::string locTypes = aFolder + "/hiteffects.velmtype";
      EXPECT_TRUE(SycoWriteTextFile(locTypes, "CLASS NoEffect\n{\n\tNUMBER myUnused 0\n}\n"
                                              "SCRIPTCLASS HitEffectTypeList\n{\n\tNoEffect\n}\n"
                                              "CLASS HitEffectSet\n{\n\tTEXT myName\n"
                                              "\tHitEffectTypeList myHitEffects\n}\n"
                                              "SCRIPTCLASS HitEffectSetList\n{\n\tHitEffectSet\n}\n"
                                              "CLASS HitEffectDocument\n{\n\tHitEffectSetList myHitEffects\n}\n"));
      const std::string locZek =
        SycoMakeZek(aFolder, "hiteffects",
                    "INCLUDE " + locTypes +
                      "\nHitEffectDocument hits\n{\n\tmyHitEffects\n\t{\n\t\tHitEffectSet fx\n\t\t{\n"
                      "\t\t\tmyName fx\n\t\t}\n\t}\n}\n");
      EXPECT_FALSE(locZek.empty());
      myHitEffects.reset(Zek::Create(locZek.c_str(), false));
      return myHitEffects ? myHitEffects->GetMember("hits", 0) : nullptr;
    }
    std::unique_ptr<Zek> myHitEffects;
    float mySavedTime = 0.0f;
  };
}

TEST_F(SYP_EffectContainerTest, WithoutAmmunitionAndSupportWeaponsInitFails)
{
  ZAVP_ClientUnitFixture locUnits;
  ASSERT_TRUE(locUnits.IsReady());
  ASSERT_EQ(SYP_EffectContainer::CountProjectileEffects(*locUnits.myTypes), 0);
  ASSERT_EQ(SYP_EffectContainer::CountSupportWeapons(), 0);
  SYP_EffectContainer locEffects;
  ZavDebugCapture locCapture;
  EXPECT_FALSE(locEffects.Init("gui.zek", nullptr, locUnits.myTypes, nullptr, HitEffects(locUnits.myDir.Path())));
  EXPECT_EQ(locCapture.CountErrors("no ammunition and no support weapons"), 1);
  EXPECT_EQ(locEffects.GetNumProjectileEffects(), 0);
}

TEST_F(SYP_EffectContainerTest, InitMakesAProjectileEffectForEveryAmmunitionInTheShootersOrder)
{
  ZAVP_ClientUnitFixture locUnits(locGunnerTypes("fx"));
  ASSERT_TRUE(locUnits.IsReady());
  const SYCO_UnitType* locGunner = locUnits.Type("gunner");
  ASSERT_NE(locGunner, nullptr);
  // Primary (two), secondary (one), then the simple shooter (one).
  EXPECT_EQ(SYP_EffectContainer::CountUnitTypeProjectileEffects(*locGunner), 4);
  EXPECT_EQ(SYP_EffectContainer::CountProjectileEffects(*locUnits.myTypes), 4);

  SYP_ShooterEffects* locInstalled = SYP_ShooterEffects::ourInstalled;
  {
    SYP_EffectContainer locEffects;
    int locValue = 7;
    ASSERT_TRUE(locEffects.Init("gui.zek", nullptr, locUnits.myTypes, &locValue, HitEffects(locUnits.myDir.Path())));
    EXPECT_EQ(locEffects.GetInitValue(), &locValue);
    ASSERT_EQ(locEffects.GetNumProjectileEffects(), 4);
    const char* const locModels[4] = {"shell.krb", "shell.krb", "bomb.krb", "bolt.krb"};
    for (int i = 0; i < 4; ++i)
    {
      ASSERT_NE(locEffects.GetProjectileEffectAt(i), nullptr) << i;
      EXPECT_STREQ(locEffects.GetProjectileEffectAt(i)->GetModelFile(), locModels[i]) << i;
    }
    // Two effects of one model: the look-up always finds the first.
    const Zek* locHeat = locEffects.GetProjectileEffectAt(1)->GetData();
    EXPECT_EQ(locEffects.GetProjectileEffect(locHeat), locEffects.GetProjectileEffectAt(0));
    EXPECT_EQ(locEffects.GetProjectileEffect(locEffects.GetProjectileEffectAt(3)->GetData()),
              locEffects.GetProjectileEffectAt(3));
    // One death effect per unit type, found by the type's id.
    EXPECT_EQ(locEffects.GetNumDeathEffects(), locUnits.myTypes->GetNumTypes());
    ASSERT_NE(locEffects.FindDeathEffect(*locGunner), nullptr);
    EXPECT_EQ(locEffects.FindDeathEffect(*locGunner)->GetId(), locGunner->GetIndex());
    // The shooters' shots now reach the container.
    EXPECT_EQ(SYP_ShooterEffects::ourInstalled, &SYP_EffectContainer::GetShooterEffects());
  }
  EXPECT_EQ(SYP_ShooterEffects::ourInstalled, locInstalled);
}

TEST_F(SYP_EffectContainerTest, AShootersProjectileEffectThatCannotBeMadeFailsInit)
{
  // The ammunition names a hit-effect set the document does not have.
  ZAVP_ClientUnitFixture locUnits(locGunnerTypes("nosuchset"));
  ASSERT_TRUE(locUnits.IsReady());
  SYP_EffectContainer locEffects;
  ZavDebugCapture locCapture;
  EXPECT_FALSE(locEffects.Init("gui.zek", nullptr, locUnits.myTypes, nullptr, HitEffects(locUnits.myDir.Path())));
  EXPECT_EQ(locCapture.CountErrors("Failed to create projectile effect for primary MultipleShooter of unit type " +
                                   std::to_string(locUnits.Type("gunner")->GetIndex())),
            1);
}

TEST_F(SYP_EffectContainerTest, AFinishedEffectsPlaceGoesToTheLastEntry)
{
  SYP_EffectContainer locEffects;
  std::vector<int> locLog;
  int locDeleted = 0;
  RecordingEffect* e[5];
  for (int i = 0; i < 5; ++i)
  {
    e[i] = new RecordingEffect(i, locLog, &locDeleted);
    ASSERT_TRUE(locEffects.AddGeneralEffect(e[i]));
  }
  // Each list is stepped from its last entry to its first.
  e[1]->myEndFlag = true;
  locEffects.Update();
  EXPECT_EQ(locLog, std::vector<int>({4, 3, 2, 1, 0}));
  EXPECT_EQ(locDeleted, 1);
  // The last entry took the place of the finished one: 0 4 2 3.
  ASSERT_EQ(locEffects.GetNumEffects(), 4);
  const int locOrder[4] = {0, 4, 2, 3};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(static_cast<RecordingEffect*>(locEffects.GetEffect(i))->myName, locOrder[i]) << i;
  locLog.clear();
  e[3]->myEndFlag = true;
  locEffects.Update();
  // 3 was the last entry: nothing moves.
  EXPECT_EQ(locLog, std::vector<int>({3, 2, 4, 0}));
  locLog.clear();
  locEffects.Update();
  EXPECT_EQ(locLog, std::vector<int>({2, 4, 0}));
  // Drawn from first to last.
  locLog.clear();
  locEffects.Draw();
  EXPECT_EQ(locLog, std::vector<int>({100, 104, 102}));
  // Removing one by hand works the same way; a stranger is ignored.
  RecordingEffect locStranger(9, locLog, nullptr);
  locEffects.RemoveEffect(&locStranger);
  locEffects.RemoveEffect(e[0]);
  EXPECT_EQ(locDeleted, 3);
  ASSERT_EQ(locEffects.GetNumEffects(), 2);
  EXPECT_EQ(locEffects.GetEffect(0), e[2]);
  EXPECT_EQ(locEffects.GetEffect(1), e[4]);
  locEffects.Clear();
  EXPECT_EQ(locDeleted, 5);
  EXPECT_EQ(locEffects.GetNumEffects(), 0);
}

TEST_F(SYP_EffectContainerTest, GenericModelsLeaveTheirListTheSameWay)
{
  ASSERT_EQ(SY3D_World::GetInstance(), nullptr);
  SYP_EffectContainer locEffects;
  const KC_Vector3f locAhead(0.0f, 0.0f, 1.0f);
  // Ids 0 to 3; 1 lives one second, the others until they are removed.
  for (int i = 0; i < 4; ++i)
    ASSERT_NE(locEffects.CreateGenericModel("models/m.krb", KC_Vector3f((float)i, 0, 0), i == 1 ? 1.0f : 0.0f,
                                            locAhead, nullptr, nullptr, i),
              nullptr);
  KI_Time::ourCurrentTime = 51.5f;
  locEffects.Update();
  ASSERT_EQ(locEffects.GetNumGenericModels(), 3);
  const int locOrder[3] = {0, 3, 2};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(locEffects.GetGenericModel(i)->GetId(), locOrder[i]) << i;

  // Removing by id takes the first of that id; a script's delete takes all.
  ASSERT_NE(locEffects.CreateGenericModel("models/m.krb", KC_Vector3f(), 0.0f, locAhead, nullptr, nullptr, 3),
            nullptr);
  SYP_GenericModel* locFirstThree = locEffects.GetGenericModel(1);
  locEffects.RemoveGenericModel(3);
  EXPECT_EQ(locEffects.GetNumGenericModels(), 3);
  EXPECT_FALSE(locEffects.IsAlive(locFirstThree));
  EXPECT_NE(locEffects.FindGenericModel(3), nullptr);
  ASSERT_NE(locEffects.CreateGenericModel("models/m.krb", KC_Vector3f(), 0.0f, locAhead, nullptr, nullptr, 3),
            nullptr);
  locEffects.DeleteGenericModels(3);
  EXPECT_EQ(locEffects.FindGenericModel(3), nullptr);
  EXPECT_EQ(locEffects.GetNumGenericModels(), 2);
  // Without a 3D world the models have no visual, so none is active.
  EXPECT_FALSE(locEffects.IsGenericModelActive(locEffects.GetGenericModel(0)));
  EXPECT_TRUE(locEffects.IsAlive(locEffects.GetGenericModel(0)));
}

TEST_F(SYP_EffectContainerTest, ACloudTypeWithoutAModelCreatesNothing)
{
  SYCO_CloudType::Values locValues{};
  locValues.myTimeToLive = 30.0f;
  locValues.myRadius = 20.0f;
  locValues.myModelFile = "";
  const SYCO_CloudType locEmpty(1, nullptr, locValues);
  locValues.myModelFile = "clouds/nosuch.krb";
  const SYCO_CloudType locMissing(2, nullptr, locValues);
  SYP_EffectContainer locEffects;
  ZavDebugCapture locCapture;
  EXPECT_TRUE(locEffects.CreateCloud(locEmpty, KC_Vector3f(10, 0, 10), 0.0f, 30.0f));
  EXPECT_EQ(locEffects.GetNumEffects(), 0);
  EXPECT_EQ(locCapture.Errors().size(), 0u);
  // A model that cannot be made is an error and adds nothing either.
  EXPECT_FALSE(locEffects.CreateCloud(locMissing, KC_Vector3f(10, 0, 10), 0.0f, 30.0f));
  EXPECT_EQ(locEffects.GetNumEffects(), 0);
  EXPECT_EQ(locCapture.CountErrors("SYP_EffectContainer::CreateCloud() - failed to create effect."), 1);
}

TEST_F(SYP_EffectContainerTest, TheDropZoneSwitchesSurviveASaveAndLoad)
{
  ZavTempDir locDir;
  std::unique_ptr<SYP_EffectContainer> locEffects(new SYP_EffectContainer());
  EXPECT_STREQ(locEffects->GetTypeName(), "SYP_EffectContainer");
  for (int i = 0; i < SYP_EffectContainer::NUM_SLOTS; ++i)
    EXPECT_TRUE(locEffects->IsDropZoneEnabled(i)) << i;
  locEffects->SetDropZoneEnabled(3, false);
  locEffects->SetDropZoneEnabled(15, false);
  {
    ZavDebugCapture locCapture;
    // Outside the 16 slots: logged, nothing changes.
    locEffects->SetDropZoneEnabled(16, false);
    locEffects->SetDropZoneEnabled(-1, false);
    EXPECT_EQ(locCapture.CountErrors("no player slot"), 2);
    EXPECT_FALSE(locEffects->IsDropZoneEnabled(16));
  }
  const uint32_t locKey = locEffects->GetKey();
  const std::string locPath = locDir.File("effects.sav");
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save("effects.sav", locFile));
    ASSERT_TRUE(locFile.Close());
  }
  locEffects.reset();
  // A container made outside a load starts with every zone on.
  EXPECT_TRUE(SYP_EffectContainer().IsDropZoneEnabled(3));
  KF_File locFile;
  ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
  ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("effects.sav", locFile));
  locEffects.reset(new SYP_EffectContainer(nullptr, nullptr, locKey));
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  for (int i = 0; i < SYP_EffectContainer::NUM_SLOTS; ++i)
    EXPECT_EQ(locEffects->IsDropZoneEnabled(i), i != 3 && i != 15) << i;
}

TEST_F(SYP_EffectContainerTest, ScriptModelsOutsideTheDataSetAreRefusedAndTheirPathGivenBack)
{
  ZavTempDir locDir;
  const std::string locMotion =
    "LWMO\r\n3\r\n\r\nNumChannels 3\r\n"
    "Channel 0\r\n{ Envelope\r\n  1\r\n  Key 0 0 3 0.5 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"
    "Channel 1\r\n{ Envelope\r\n  1\r\n  Key 0 0 3 0.5 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"
    "Channel 2\r\n{ Envelope\r\n  1\r\n  Key 0 0 3 0.5 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n";
  const struct
  {
    const char* myFile;
    bool myMade;
  } locCases[] = {
    {"models/crate.krb", true},
    {"crate", true},
    {"../crate.krb", false},
    {"models/../../crate.krb", false},
    {"models\\..\\..\\crate.krb", false},
    {"/etc/crate.krb", false},
    {"\\\\server\\crate.krb", false},
    {"c:/crate.krb", false},
    {"", false},
    {nullptr, false},
  };
  SYP_EffectContainer locEffects;
  int locMade = 0;
  for (const auto& c : locCases)
  {
    const std::string locName = c.myFile ? c.myFile : "(null)";
    // A path file of its own for each: the shared paths count the held ones.
    const std::string locPathFile = locDir.File("hum" + std::to_string(&c - locCases) + ".mot");
    ASSERT_TRUE(SycoWriteTextFile(locPathFile, locMotion));
    ZAVO_SplinePath* locPath = ZAVO_SplinePath::GetSplinePath(locPathFile.c_str());
    ASSERT_NE(locPath, nullptr);
    ZavDebugCapture locCapture;
    SYP_GenericModel* locModel = locEffects.CreateGenericModel(c.myFile, KC_Vector3f(1, 2, 3), 5.0f,
                                                               KC_Vector3f(0, 0, 1), nullptr, locPath, 40);
    EXPECT_EQ(locModel != nullptr, c.myMade) << locName;
    EXPECT_EQ(locCapture.CountErrors("refused the model file"), c.myMade ? 0 : 1) << locName;
    locMade += c.myMade;
    EXPECT_EQ(locEffects.GetNumGenericModels(), locMade) << locName;
    // A refused model leaves no path behind.
    EXPECT_EQ(ZAVO_SplinePath::GetNumSharedPaths(), locMade) << locName;
  }
  locEffects.Clear();
  EXPECT_EQ(ZAVO_SplinePath::GetNumSharedPaths(), 0);
}

TEST_F(SYP_EffectContainerTest, ATypeWithoutDeathEntriesGetsNoDeathEffect)
{
  ZAVP_ClientUnitFixture locUnits(locGunnerTypes("fx"));
  ASSERT_TRUE(locUnits.IsReady());
  SYP_EffectContainer locEffects;
  ASSERT_TRUE(locEffects.Init("gui.zek", nullptr, locUnits.myTypes, nullptr, HitEffects(locUnits.myDir.Path())));
  const SYCO_UnitType* locTank = locUnits.Type("tank");
  ASSERT_NE(locTank, nullptr);
  ASSERT_NE(locEffects.FindDeathEffect(*locTank), nullptr);
  EXPECT_EQ(locEffects.FindDeathEffect(*locTank)->GetNumInfos(), 0);
  SYP_UnitDeathRecord locRecord;
  locRecord.myUnitType = locTank;
  locRecord.myVelocity = KC_Vector3f(1, 2, 3);
  EXPECT_FALSE(locEffects.CreateDeathEffect(*locTank, locRecord));
  EXPECT_EQ(locRecord.myDeathEffectData, nullptr);
  EXPECT_EQ(locRecord.myVelocity, KC_Vector3f(1, 2, 3));
  // The unit container's records are still kept.
  locEffects.CreateUnitDeathEffect(locRecord);
  EXPECT_EQ(locEffects.GetNumUnitDeathRecords(), 1);
}

// ---- Drop zones on the test world ----------------------------------------------------------------

namespace
{
  class SYP_EffectContainerZoneTest : public syptest::DropZoneWorldTest
  {
  protected:
    void SetUp() override
    {
      syptest::DropZoneWorldTest::SetUp();
      if (HasFatalFailure())
        return;
      // The first side's drop zones: slot 0 at (10, 20), slot 1 at (300, 400).
      OpenZones(Zone("a", 10, 20) + Zone("b", 300, 400), 2);
      if (HasFatalFailure())
        return;
      myEffects = std::make_unique<SYP_EffectContainer>();
    }
    void TearDown() override
    {
      myEffects.reset();
      syptest::DropZoneWorldTest::TearDown();
    }

    std::unique_ptr<SYP_EffectContainer> myEffects;
  };
}

TEST_F(SYP_EffectContainerZoneTest, EachSlotHasOneMarkerThatTheSwitchShowsOrHides)
{
  SYP_EffectContainer& e = *myEffects;
  ASSERT_TRUE(e.CreateDropZoneMarker(0, "zone.krb"));
  ASSERT_TRUE(e.CreateDropZoneMarker(1, "zone.krb"));
  EXPECT_EQ(e.GetNumEffects(), 2);
  // A new marker of a slot replaces the old one.
  ASSERT_TRUE(e.CreateDropZoneMarker(1, "zone.krb"));
  EXPECT_EQ(e.GetNumEffects(), 2);
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(e.CreateDropZoneMarker(16, "zone.krb"));
    EXPECT_FALSE(e.CreateDropZoneMarker(-1, "zone.krb"));
    EXPECT_EQ(locLog.CountErrors("no player slot"), 2);
    // A model that does not load leaves the slot empty.
    EXPECT_FALSE(e.CreateDropZoneMarker(5, "missing.krb"));
    EXPECT_EQ(e.GetDropZoneMarker(5), nullptr);
    EXPECT_EQ(e.GetNumEffects(), 2);
  }
  // The position inside the marker's radius (5) finds its slot.
  EXPECT_EQ(e.FindDropZoneAt(KC_Vector3f(12, 0, 21)), 0);
  EXPECT_EQ(e.FindDropZoneAt(KC_Vector3f(300, 0, 403)), 1);
  EXPECT_EQ(e.FindDropZoneAt(KC_Vector3f(100, 0, 100)), -1);

  SY3D_Rep* locModel = e.GetDropZoneMarker(1)->GetModel();
  ASSERT_NE(locModel, nullptr);
  e.SetDropZoneEnabled(1, false);
  e.Update();
  EXPECT_FALSE(locModel->IsShown());
  EXPECT_TRUE(e.GetDropZoneMarker(0)->GetModel()->IsShown());
  e.SetDropZoneEnabled(1, true);
  e.Update();
  EXPECT_TRUE(locModel->IsShown());

  // Removing a slot's marker takes it out of the general effects too.
  e.RemoveDropZoneMarker(0);
  EXPECT_EQ(e.GetDropZoneMarker(0), nullptr);
  EXPECT_EQ(e.GetNumEffects(), 1);
  EXPECT_EQ(e.FindDropZoneAt(KC_Vector3f(12, 0, 21)), -1);
  // So does removing it as an effect: the slot forgets it.
  e.RemoveEffect(e.GetDropZoneMarker(1));
  EXPECT_EQ(e.GetDropZoneMarker(1), nullptr);
  EXPECT_EQ(e.GetNumEffects(), 0);
  ASSERT_TRUE(e.CreateDropZoneMarker(0, "zone.krb"));
  e.Clear();
  EXPECT_EQ(e.GetDropZoneMarker(0), nullptr);
  EXPECT_EQ(e.FindDropZoneAt(KC_Vector3f(12, 0, 21)), -1);
}

TEST_F(SYP_EffectContainerZoneTest, WorldTextsAndMarksLiveInTheGeneralEffects)
{
  SYP_EffectContainer& e = *myEffects;
  ASSERT_TRUE(e.CreateString("+50", KC_Vector3f(10, 0, 10), 0xFFFF0000u));
  ASSERT_TRUE(e.CreateMark(KC_Vector3f(20, 0, 20), 0xFF00FF00u));
  EXPECT_EQ(e.GetNumEffects(), 2);
  // The text lives 5 s, the mark 2 s.
  KI_Time::ourCurrentTime = 102.5f;
  e.Update();
  ASSERT_EQ(e.GetNumEffects(), 1);
  EXPECT_NE(dynamic_cast<SYP_String*>(e.GetEffect(0)), nullptr);
  KI_Time::ourCurrentTime = 105.5f;
  e.Update();
  EXPECT_EQ(e.GetNumEffects(), 0);
}

TEST_F(SYP_EffectContainerZoneTest, AZoneSwitchedOffBeforeASaveStaysHiddenAfterTheLoad)
{
  myEffects->SetDropZoneEnabled(1, false);
  const uint32_t locKey = myEffects->GetKey();
  const std::string locPath = myDir + "/zones.sav";
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save("zones.sav", locFile));
    ASSERT_TRUE(locFile.Close());
  }
  myEffects.reset();
  KF_File locFile;
  ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
  ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("zones.sav", locFile));
  myEffects = std::make_unique<SYP_EffectContainer>(nullptr, nullptr, locKey);
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  // The markers are made again after the load; the first update hides the
  // switched-off one.
  ASSERT_TRUE(myEffects->CreateDropZoneMarker(0, "zone.krb"));
  ASSERT_TRUE(myEffects->CreateDropZoneMarker(1, "zone.krb"));
  myEffects->Update();
  EXPECT_TRUE(myEffects->GetDropZoneMarker(0)->GetModel()->IsShown());
  EXPECT_FALSE(myEffects->GetDropZoneMarker(1)->GetModel()->IsShown());
}

// ---- Projectiles on the test world ---------------------------------------------------------------

namespace
{
  class SYP_EffectContainerProjectileTest : public SYP_EffectContainerTest
  {
  protected:
    void SetUp() override
    {
      SYP_EffectContainerTest::SetUp();
      // The kit's folder is the working folder: the models load from there.
      // Beside the gunner a type whose wreck is the box, thrown at twice
      // the unit's speed.
      ZAVP_ClientUnitFixture::Extras locTypes = locGunnerTypes("fx");
      locTypes.myClasses += "CLASS DeathEntry\n{\n\tTEXT myFileName\n\tDECIMAL myVelocityScale 0\n}\n"
                            "SCRIPTCLASS DeathEntryList\n{\n\tDeathEntry\n}\n"
                            "CLASS DeathData\n{\n\tDeathEntryList myDeathEffects\n}\n";
      locTypes.myUnitTypeMembers = "\tDeathData myDeathEffects\n";
      locTypes.myTypes += "\tUnitType wreck\n\t{\n\t\tmyType GROUND\n\t\tmyHealth 80\n"
                          "\t\tmyDeathEffects\n\t\t{\n\t\t\tmyDeathEffects\n\t\t\t{\n"
                          "\t\t\t\tDeathEntry box\n\t\t\t\t{\n\t\t\t\t\tmyFileName unit.krb\n"
                          "\t\t\t\t\tmyVelocityScale 2\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n";
      // A soldier whose body is the same box.
      locTypes.myTypes += "\tUnitType corpse\n\t{\n\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 20\n"
                          "\t\tmyDeathEffects\n\t\t{\n\t\t\tmyDeathEffects\n\t\t\t{\n"
                          "\t\t\t\tDeathEntry body\n\t\t\t\t{\n\t\t\t\t\tmyFileName unit.krb\n"
                          "\t\t\t\t\tmyVelocityScale 1\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n";
      myKit = std::make_unique<ZAVP_ClientUnitFixture>(locTypes);
      ASSERT_TRUE(myKit->IsReady());
      myEnv = std::make_unique<Sy3dWorldEnvironment>(true);
      ASSERT_TRUE(myEnv->myMapLoaded);
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                                 "/zav/sy_3d/rep_fixtures.py' '" + myKit->myDir.Path() + "' 2>&1",
                                               &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;
      // The gunner's projectile models are the fixture's box.
      for (const char* locName : {"shell.krb", "bomb.krb", "bolt.krb"})
        std::filesystem::copy_file(myKit->myDir.File("unit.krb"), myKit->myDir.File(locName));
      // The shooting unit is made before the 3D world: it needs no model.
      myUnit = myKit->Make(5, "gunner", 100.0f, 100.0f);
      ASSERT_NE(myUnit, nullptr);
      myWorld = std::make_unique<SY3D_World>();
      myWorld->SetGameMap(&myEnv->myMap);
      myWorld->SetHooks(&myHooks);
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
      myEffects = std::make_unique<SYP_EffectContainer>();
      ASSERT_TRUE(myEffects->Init("gui.zek", nullptr, myKit->myTypes, nullptr, HitEffects(myKit->myDir.Path())));
    }
    void TearDown() override
    {
      // The effects go before the 3D world that holds their models.
      myEffects.reset();
      myWorld.reset();
      myEnv.reset();
      myKit.reset();
      SYP_EffectContainerTest::TearDown();
    }
    // The gunner's primary gun (of the unit's own multiple shooter).
    SYP_Shooter* Gun(SYP_Unit& aUnit)
    {
      return aUnit.GetShooter() ? aUnit.GetShooter()->GetShooterAt(0) : nullptr;
    }

    std::unique_ptr<ZAVP_ClientUnitFixture> myKit;
    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    Sy3dFakeHooks myHooks;
    std::unique_ptr<SY3D_World> myWorld;
    std::unique_ptr<SYP_EffectContainer> myEffects;
    SYP_Unit* myUnit = nullptr;
  };
}

TEST_F(SYP_EffectContainerProjectileTest, AShotOfTheGunBecomesAProjectileOfItsAmmunitionsEffect)
{
  SYP_Unit* locUnit = myUnit;
  ASSERT_NE(locUnit, nullptr);
  SYP_Shooter* locGun = Gun(*locUnit);
  ASSERT_NE(locGun, nullptr);
  ASSERT_EQ(locGun->GetCurrentAmmoIndex(), 0);
  // Through the shooters' table that Init installed.
  ASSERT_EQ(SYP_ShooterEffects::ourInstalled, &SYP_EffectContainer::GetShooterEffects());
  EXPECT_TRUE(SYP_ShooterEffects::ourInstalled->CreateStraightProjectile(
    myEffects.get(), 11, *locGun, KC_Vector3f(100, 12, 100), KC_Vector3f(0, 0, 50)));
  ASSERT_EQ(myEffects->GetNumProjectiles(), 1);
  const SYP_Projectile* p = myEffects->GetProjectile(0);
  EXPECT_EQ(p->GetId(), 11u);
  EXPECT_EQ(p->GetShooterId(), 5);
  EXPECT_EQ(p->GetProjectileEffect(), myEffects->GetProjectileEffectAt(0));
  EXPECT_EQ(p->GetContainer(), myEffects.get());
  // The ammunition's blast and its post-hit list.
  EXPECT_FLOAT_EQ(p->GetFirstAmmoValue(), 4.0f);
  EXPECT_FLOAT_EQ(p->GetSecondAmmoValue(), 9.0f);
  ASSERT_NE(p->GetPostHitEffects(), nullptr);
  EXPECT_EQ(p->GetPostHitEffects()->GetNumMembers(), 1);
  EXPECT_NE(p->GetRep(), nullptr);
  EXPECT_TRUE(myEffects->CreateBallisticProjectile(12, *locGun, KC_Vector3f(100, 12, 100), KC_Vector3f(0, 20, 50)));
  EXPECT_TRUE(myEffects->CreateHomingProjectile(13, *locGun, KC_Vector3f(100, 12, 100), KC_Vector3f(0, 0, 50), 90.0f,
                                                KC_Vector3f(100, 0, 300)));
  EXPECT_EQ(myEffects->GetNumProjectiles(), 3);

  // A support weapon's shot has no shooter; the weapon's projectile record
  // is the bolt's.
  SYCO_SupportThing locWeapon(77);
  locWeapon.myProjectile = myEffects->GetProjectileEffectAt(3)->GetData();
  locWeapon.myParasites = nullptr;
  {
    ZavDebugCapture locLog;
    EXPECT_TRUE(myEffects->CreateBallisticSupportProjectile(20, locWeapon, KC_Vector3f(0, 100, 0),
                                                            KC_Vector3f(10, 0, 10)));
    EXPECT_EQ(locLog.CountDebug("created projectile using support named '77'"), 1);
  }
  ASSERT_EQ(myEffects->GetNumProjectiles(), 4);
  EXPECT_EQ(myEffects->GetProjectile(3)->GetShooterId(), SYP_Projectile::NO_SHOOTER);
  EXPECT_EQ(myEffects->GetProjectile(3)->GetProjectileEffect(), myEffects->GetProjectileEffectAt(3));

  // A projectile record no effect was made for: refused.
  SYCO_SupportThing locUnknown(78);
  locUnknown.myProjectile = nullptr;
  EXPECT_FALSE(myEffects->CreateStraightSupportProjectile(21, locUnknown, KC_Vector3f(), KC_Vector3f(1, 0, 0)));
  EXPECT_EQ(myEffects->GetNumProjectiles(), 4);

  // Removing by id takes the first of that id; an unknown id does nothing.
  myEffects->RemoveProjectile(999);
  EXPECT_EQ(myEffects->GetNumProjectiles(), 4);
  myEffects->RemoveProjectile(12);
  EXPECT_EQ(myEffects->GetNumProjectiles(), 3);
  for (int i = 0; i < myEffects->GetNumProjectiles(); ++i)
    EXPECT_NE(myEffects->GetProjectile(i)->GetId(), 12u);
}

TEST_F(SYP_EffectContainerProjectileTest, AShotAtAUnitIdBeyondTheIdsIsRefusedWithAnError)
{
  SYP_Unit* locUnit = myUnit;
  ASSERT_NE(locUnit, nullptr);
  SYP_Shooter* locGun = Gun(*locUnit);
  ASSERT_NE(locGun, nullptr);
  ZavDebugCapture locLog;
  EXPECT_FALSE(SYP_EffectContainer::GetShooterEffects().CreateHomingProjectileAtUnit(
    myEffects.get(), 30, *locGun, KC_Vector3f(100, 12, 100), KC_Vector3f(0, 0, 50), 90.0f, 70000));
  EXPECT_FALSE(SYP_EffectContainer::GetShooterEffects().CreateHomingProjectileAtUnit(
    myEffects.get(), 31, *locGun, KC_Vector3f(100, 12, 100), KC_Vector3f(0, 0, 50), 90.0f, -1));
  EXPECT_EQ(locLog.CountErrors("no unit"), 2);
  EXPECT_EQ(myEffects->GetNumProjectiles(), 0);
  // Without a container nothing is made.
  EXPECT_FALSE(SYP_EffectContainer::GetShooterEffects().CreateStraightProjectile(
    nullptr, 32, *locGun, KC_Vector3f(100, 12, 100), KC_Vector3f(0, 0, 50)));
}

TEST_F(SYP_EffectContainerProjectileTest, ADeathEffectTakesAnEntryOfItsTypeAndQueuesTheWreck)
{
  const SYCO_UnitType* locWreck = myKit->Type("wreck");
  ASSERT_NE(locWreck, nullptr);
  const ZAVP_DeathEffect* locEffect = myEffects->FindDeathEffect(*locWreck);
  ASSERT_NE(locEffect, nullptr);
  ASSERT_EQ(locEffect->GetNumInfos(), 1);
  const int locQueued = myWorld->myQueuedDeathEffects.Count();
  SYP_UnitDeathRecord locRecord;
  locRecord.myUnitType = locWreck;
  locRecord.myPosition = KC_Vector3f(200, 0, 300);
  locRecord.myVelocity = KC_Vector3f(1, 2, 3);
  ASSERT_TRUE(myEffects->CreateDeathEffect(*locWreck, locRecord));
  EXPECT_EQ(locRecord.myDeathEffectData, &locEffect->GetInfo(0));
  EXPECT_EQ(locRecord.myVelocity, KC_Vector3f(2, 4, 6));
  ASSERT_EQ(myWorld->myQueuedDeathEffects.Count(), locQueued + 1);
  const SY3D_CreateInstanceData& locRequest = *myWorld->myQueuedDeathEffects[locQueued];
  EXPECT_EQ(locRequest.myDeathInfo, &locEffect->GetInfo(0));
  EXPECT_FLOAT_EQ(locRequest.myMatrix(3, 0), 200.0f);
  EXPECT_FLOAT_EQ(locRequest.myMatrix(3, 2), 300.0f);
  // A record that has its entry already is refused with an error.
  ZavDebugCapture locLog;
  EXPECT_FALSE(myEffects->CreateDeathEffect(*locWreck, locRecord));
  EXPECT_EQ(locLog.CountErrors("has its death effect already"), 1);
  EXPECT_EQ(myWorld->myQueuedDeathEffects.Count(), locQueued + 1);
  // The unit container's call keeps the record and makes the wreck.
  SYP_UnitDeathRecord locFromUnits;
  locFromUnits.myUnitType = locWreck;
  myEffects->CreateUnitDeathEffect(locFromUnits);
  EXPECT_EQ(myEffects->GetNumUnitDeathRecords(), 1);
  EXPECT_EQ(myWorld->myQueuedDeathEffects.Count(), locQueued + 2);
}

TEST_F(SYP_EffectContainerProjectileTest, AUnitDestroyedInSightLeavesItsWreckInTheWorld)
{
  // The kit's units report their deaths to a fresh container; as the
  // gunner, they are made before the 3D world (they need no model).
  myUnit = nullptr;
  myEffects.reset();
  myWorld.reset();
  myEffects = std::make_unique<SYP_EffectContainer>();
  myKit->myUnits.reset(new SYP_UnitContainer(myEffects.get(), &myKit->myUnitRelations, &myKit->myBuildingRelations,
                                             myKit->LocalInfo(), nullptr, nullptr));
  myKit->myUnits->SetInited();
  SYP_Unit* locSeen = myKit->Make(7, "wreck", 150.0f, 160.0f);
  SYP_Unit* locQuiet = myKit->Make(8, "wreck", 170.0f, 160.0f);
  ASSERT_NE(locSeen, nullptr);
  ASSERT_NE(locQuiet, nullptr);
  myWorld = std::make_unique<SY3D_World>();
  myWorld->SetGameMap(&myEnv->myMap);
  myWorld->SetHooks(&myHooks);
  const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
  ASSERT_TRUE(myWorld->Init(locParams));
  ASSERT_TRUE(myEffects->Init("gui.zek", nullptr, myKit->myTypes, nullptr, HitEffects(myKit->myDir.Path())));
  const KC_Vector3f locWhere = *locSeen->GetPosition();
  const ZAVP_DeathEffect* locEffect = myEffects->FindDeathEffect(*myKit->Type("wreck"));
  ASSERT_NE(locEffect, nullptr);
  const int locQueued = myWorld->myQueuedDeathEffects.Count();

  // Removed without its death shown: nothing.
  const SYCO_UnitDestruction locKill{8, 3, KC_Vector3f(0.0f, 0.0f, -1.0f), 4.0f};
  ASSERT_TRUE(myKit->myUnits->DestroyUnit(8, false, &locKill));
  EXPECT_EQ(myWorld->myQueuedDeathEffects.Count(), locQueued);
  EXPECT_EQ(myEffects->GetNumUnitDeathRecords(), 0);

  const SYCO_UnitDestruction locShown{7, 3, KC_Vector3f(0.0f, 0.0f, -1.0f), 4.0f};
  ASSERT_TRUE(myKit->myUnits->DestroyUnit(7, true, &locShown));
  ASSERT_EQ(myWorld->myQueuedDeathEffects.Count(), locQueued + 1);
  const SY3D_CreateInstanceData& q = *myWorld->myQueuedDeathEffects[locQueued];
  EXPECT_EQ(q.myDeathInfo, &locEffect->GetInfo(0));
  // Where the unit stood, upright, thrown back along the killing hit.
  EXPECT_FLOAT_EQ(q.myMatrix(3, 0), locWhere.x);
  EXPECT_FLOAT_EQ(q.myMatrix(3, 1), locWhere.y);
  EXPECT_FLOAT_EQ(q.myMatrix(3, 2), locWhere.z);
  EXPECT_FLOAT_EQ(q.myMatrix(1, 1), 1.0f);
  EXPECT_EQ(q.myImpactDirection, KC_Vector3f(0.0f, 0.0f, -1.0f));
  // A standing unit has no speed to pass on, scaled or not.
  EXPECT_EQ(q.myImpulse, KC_Vector3f(0.0f, 0.0f, 0.0f));
  ASSERT_EQ(myEffects->GetNumUnitDeathRecords(), 1);
  EXPECT_EQ(myEffects->GetUnitDeathRecord(0).myKillerId, 3);
  EXPECT_EQ(myEffects->GetUnitDeathRecord(0).myDeathEffectData, &locEffect->GetInfo(0));
  EXPECT_EQ(myKit->myUnits->GetUnit(7), nullptr);
  // The units go before the container they report to.
  myKit->myUnits.reset();
}

namespace
{
  SY3D_Rep* locSoldierModel = nullptr;
  SYP_VisualRep* locSoldierRep(SYP_Unit* aUnit, const void*) { return new SYP_VisualRep(aUnit, locSoldierModel); }

  uint32_t locTag(const char* aState)
  {
    return uint32_t(uint8_t(aState[0])) | uint32_t(uint8_t(aState[1])) << 8 | uint32_t(uint8_t(aState[2])) << 16 |
           uint32_t(uint8_t(aState[3])) << 24;
  }
}

TEST_F(SYP_EffectContainerProjectileTest, AKilledSoldiersPoseAndTheHitsExplosionForceReachTheCorpseInTheWorld)
{
  const ZAVP_DeathEffect* locEffect = myEffects->FindDeathEffect(*myKit->Type("corpse"));
  ASSERT_NE(locEffect, nullptr);
  // The kit's units report their deaths to the container.
  myUnit = nullptr;
  myKit->myUnits.reset(new SYP_UnitContainer(myEffects.get(), &myKit->myUnitRelations, &myKit->myBuildingRelations,
                                             myKit->LocalInfo(), nullptr, nullptr));
  myKit->myUnits->SetInited();
  // The soldier's model, half a second into its "HUR2" state.
  SY3D_ModelParamList locParams;
  const std::string locFile = myKit->myDir.File("unit.krb");
  locParams.myModelName = locFile.c_str();
  std::unique_ptr<SY3D_Rep> locModel(myWorld->CreateUnit(locParams, KC_Vector3f(150, 0, 170), KC_Vector3f(0, 0, 0)));
  ASSERT_NE(locModel, nullptr);
  ASSERT_NE(locModel->myMainObject, nullptr);
  ASSERT_TRUE(locModel->myMainObject->SetStateAtTime("HUR2", 0.0f, -1, true));
  ASSERT_EQ(locModel->myMainObject->GetCurrentStateTag(0), locTag("HUR2"));
  locSoldierModel = locModel.get();
  SYP_VisualRep::ourFactory = &locSoldierRep;
  SYP_Unit* locSoldier = myKit->Make(9, "corpse", 150.0f, 170.0f);
  SYP_VisualRep::ourFactory = nullptr;
  ASSERT_NE(locSoldier, nullptr);
  ASSERT_EQ(locSoldier->GetVisualRep()->GetModel(), locModel.get());
  // The vehicle's representation has no model.
  locSoldierModel = nullptr;
  SYP_VisualRep::ourFactory = &locSoldierRep;
  SYP_Unit* locVehicle = myKit->Make(10, "wreck", 190.0f, 170.0f);
  SYP_VisualRep::ourFactory = nullptr;
  ASSERT_NE(locVehicle, nullptr);
  KI_Time::ourCurrentTime += 0.5f;

  const int locQueued = myWorld->myQueuedDeathEffects.Count();
  const SYCO_UnitDestruction locBlast{9, 3, KC_Vector3f(1.0f, 0.0f, 0.0f), 2.5f};
  ASSERT_TRUE(myKit->myUnits->DestroyUnit(9, true, &locBlast));
  const SYCO_UnitDestruction locShot{10, 3, KC_Vector3f(1.0f, 0.0f, 0.0f), 0.0f};
  ASSERT_TRUE(myKit->myUnits->DestroyUnit(10, true, &locShot));
  ASSERT_EQ(myWorld->myQueuedDeathEffects.Count(), locQueued + 2);

  // The soldier's request: the force, and a copy of the pose of its bone.
  const SY3D_CreateInstanceData& q = *myWorld->myQueuedDeathEffects[locQueued];
  EXPECT_FLOAT_EQ(q.myImpactStrength, 2.5f);
  ASSERT_EQ(myEffects->GetNumUnitDeathRecords(), 2);
  const SYP_UnitDeathRecord& locRecord = myEffects->GetUnitDeathRecord(0);
  EXPECT_FLOAT_EQ(locRecord.myExplosionForce, 2.5f);
  // The kept record lets the bones go once the world has its copy.
  EXPECT_EQ(locRecord.myPose, nullptr);
  ASSERT_NE(q.myPose, nullptr);
  const KR_MainObject::Pose& locPose = *static_cast<const KR_MainObject::Pose*>(q.myPose);
  ASSERT_EQ(locPose.myBones.Count(), 1);
  EXPECT_EQ(locPose.myBones[0].myStateId, locTag("HUR2"));
  EXPECT_NEAR(locPose.myBones[0].myTime, 0.5f, 1e-4f);
  const KR_MainObject::Pose locPoseCopy = locPose;
  // The vehicle: no pose, no force.
  const SY3D_CreateInstanceData& v = *myWorld->myQueuedDeathEffects[locQueued + 1];
  EXPECT_EQ(v.myPose, nullptr);
  EXPECT_FLOAT_EQ(v.myImpactStrength, 0.0f);
  EXPECT_EQ(myEffects->GetUnitDeathRecord(1).myPose, nullptr);

  // Made into death objects: the corpse keeps the soldier's state, the
  // wreck starts standing.
  const int locBefore = myWorld->myDeathEffects.Count();
  myWorld->UpdateDeathEffects();
  ASSERT_EQ(myWorld->myDeathEffects.Count(), locBefore + 2);
  EXPECT_EQ(myWorld->myQueuedDeathEffects.Count(), 0);
  std::vector<uint32_t> locStates;
  for (int i = locBefore; i < myWorld->myDeathEffects.Count(); ++i)
    locStates.push_back(myWorld->myDeathEffects[i]->myMainObject->GetCurrentStateTag(0));
  std::sort(locStates.begin(), locStates.end());
  std::vector<uint32_t> locExpected = {locTag("HUR2"), locTag("STND")};
  std::sort(locExpected.begin(), locExpected.end());
  EXPECT_EQ(locStates, locExpected);
  // A request dropped with the world's queue frees its pose (the sanitizer
  // build checks it).
  SYP_UnitDeathRecord locAgain = locRecord;
  locAgain.myDeathEffectData = nullptr;
  locAgain.myPose = std::make_shared<const KR_MainObject::Pose>(locPoseCopy);
  ASSERT_TRUE(myEffects->CreateDeathEffect(*myKit->Type("corpse"), locAgain));
  ASSERT_EQ(myWorld->myQueuedDeathEffects.Count(), 1);
  // The world's copy, not the caller's.
  EXPECT_NE(myWorld->myQueuedDeathEffects[0]->myPose, static_cast<const void*>(locAgain.myPose.get()));
  ASSERT_NE(myWorld->myQueuedDeathEffects[0]->myPose, nullptr);
  myWorld->ClearDeathObjects();
  EXPECT_EQ(myWorld->myQueuedDeathEffects.Count(), 0);
  // The units go before the container they report to.
  myKit->myUnits.reset();
}

TEST_F(SYP_EffectContainerProjectileTest, TheSupportDatabasesWeaponsGetTheirEffectsAfterTheShootersOnesAndFailuresPass)
{
  // The mission fixture's game data, its support database replaced by four
  // weapons: one whose effect is made, one without a model, one whose model
  // is not there and one whose hit-effect set the document lacks.
  // For the test the mission fixture's game data stands in for the kit's,
  // which names no support database; the kit's comes back after.
  const std::string locKitGameData = myKit->myDir.File("gamedata.zek");
  ASSERT_TRUE(std::filesystem::exists(locKitGameData));
  SycoMissionFixture locMission;
  const std::string locFolder = myKit->myDir.File("mission");
  ASSERT_TRUE(locMission.Build(locFolder));
  SYCO_Directory::Destroy();
  struct Cleanup
  {
    ~Cleanup()
    {
      ZAVO_SupportManager::Destroy();
      SYCO_Directory::Destroy();
      EXPECT_TRUE(SYCO_Directory::Create(myKitGameData.c_str()));
    }
    std::string myKitGameData;
  } locCleanup{locKitGameData};
  ASSERT_TRUE(SYCO_Directory::Create(locMission.myGameData.c_str()));
  const char* locDatabase = SYCO_Directory::GetZavData()->GetMemberValue("mySupportWeaponDatabase");
  ASSERT_NE(locDatabase, nullptr);
  std::ifstream locTypesIn(locFolder + "/data/support.velmtype");
  ASSERT_TRUE(locTypesIn.good());
  std::string locTypes((std::istreambuf_iterator<char>(locTypesIn)), std::istreambuf_iterator<char>());
  const std::string locProjectile = "CLASS Projectile\n{\nTEXT myHitEffect\n";
  const size_t locAt = locTypes.find(locProjectile);
  ASSERT_NE(locAt, std::string::npos);
  locTypes.insert(locAt + locProjectile.size(), "TEXT myModelFile\n");
  ASSERT_TRUE(SycoWriteTextFile(locFolder + "/data/support_fx.velmtype", locTypes));
  auto locWeapon = [](const char* aName, const char* aProjectile) {
    return std::string("\t\tSupport ") + aName + "\n\t\t{\n\t\t\tmyTeam US\n\t\t\tmyProjectile\n\t\t\t{\n" +
           aProjectile + "\t\t\t}\n\t\t}\n";
  };
  const std::string locZek = SycoMakeZek(
    locFolder + "/data", "support_fx",
    "INCLUDE " + locFolder + "/data/support_fx.velmtype\nSupportDatabase SupportWeaponDatabase\n{\n"
      "\tSupportGroup artillery\n\t{\n" +
      locWeapon("barrage", "\t\t\t\tmyHitEffect fx\n\t\t\t\tmyModelFile rocket.krb\n") +
      locWeapon("smoke", "\t\t\t\tmyHitEffect fx\n") +
      locWeapon("strike", "\t\t\t\tmyHitEffect fx\n\t\t\t\tmyModelFile nosuchmodel.krb\n") +
      locWeapon("napalm", "\t\t\t\tmyHitEffect nosuchset\n\t\t\t\tmyModelFile bomb.krb\n") + "\t}\n}\n");
  ASSERT_FALSE(locZek.empty());
  std::filesystem::copy_file(locZek, locDatabase, std::filesystem::copy_options::overwrite_existing);
  // Shots find their effect by model: the barrage's is a model of its own.
  std::filesystem::copy_file(myKit->myDir.File("unit.krb"), myKit->myDir.File("rocket.krb"));
  ASSERT_TRUE(ZAVO_SupportManager::Create());
  ASSERT_EQ(SYP_EffectContainer::CountSupportWeapons(), 4);

  SYP_EffectContainer locEffects;
  {
    ZavDebugCapture locLog;
    ASSERT_TRUE(locEffects.Init("gui.zek", nullptr, myKit->myTypes, nullptr, HitEffects(myKit->myDir.Path())));
    EXPECT_EQ(locLog.CountErrors("ARTTEAM: myModelFile in projectile not set for support weapon " +
                                 std::to_string((int)KC_Adler32Hash("smoke"))),
              1);
    for (const char* locName : {"strike", "napalm"})
      EXPECT_EQ(locLog.CountDebug("Failed to create projectile effect for support weapon " +
                                  std::to_string((int)KC_Adler32Hash(locName))),
                1)
        << locName;
    EXPECT_EQ(locLog.CountDebug("Failed to create projectile effect for support weapon " +
                                std::to_string((int)KC_Adler32Hash("barrage"))),
              0);
  }
  // The gunner's four first, then one place per weapon in the database's
  // order; the three that could not be made stay empty.
  ASSERT_EQ(locEffects.GetNumProjectileEffects(), 8);
  for (int i = 0; i < 4; ++i)
    EXPECT_NE(locEffects.GetProjectileEffectAt(i), nullptr) << i;
  const ZAVO_SupportManager* locManager = ZAVO_SupportManager::GetInstance();
  const SYCO_SupportThing* locBarrage = locManager->GetSupportWeaponForIndex(0);
  ASSERT_NE(locBarrage, nullptr);
  ASSERT_NE(locEffects.GetProjectileEffectAt(4), nullptr);
  EXPECT_STREQ(locEffects.GetProjectileEffectAt(4)->GetModelFile(), "rocket.krb");
  EXPECT_EQ(locEffects.GetProjectileEffectAt(4)->GetData(), locBarrage->myProjectile);
  for (int i = 5; i < 8; ++i)
    EXPECT_EQ(locEffects.GetProjectileEffectAt(i), nullptr) << i;

  // The made weapon fires with its effect; the one without an effect is
  // refused.
  EXPECT_TRUE(
    locEffects.CreateStraightSupportProjectile(40, *locBarrage, KC_Vector3f(100, 100, 100), KC_Vector3f(1, 0, 0)));
  ASSERT_EQ(locEffects.GetNumProjectiles(), 1);
  EXPECT_EQ(locEffects.GetProjectile(0)->GetProjectileEffect(), locEffects.GetProjectileEffectAt(4));
  EXPECT_EQ(locEffects.GetProjectile(0)->GetShooterId(), SYP_Projectile::NO_SHOOTER);
  EXPECT_FALSE(locEffects.CreateStraightSupportProjectile(41, *locManager->GetSupportWeaponForIndex(1),
                                                          KC_Vector3f(100, 100, 100), KC_Vector3f(1, 0, 0)));
  EXPECT_EQ(locEffects.GetNumProjectiles(), 1);
  locEffects.Clear();
}
