#include "zavp_unitfeedbackmanager.h"

#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "snd_mixer.h"
#include "sycotest.h"
#include "syco_unittype.h"
#include "syp_mover.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "zavp_clientunitfixture.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
  // The feedback document's shape: file lists as text lists, the remarks
  // as sound records.
  const char* const locTypes = R"(
SCRIPTCLASS FileList
{
	TEXT
}
SCRIPTCLASS SoundList
{
	KS_Sound
}
CLASS StressLists
{
	FileList myMediumList
	FileList myShortList
}
CLASS MoveLists
{
	FileList myMediumList
	FileList myShortList
	FileList myEnterBuildingFeedbackList
	FileList myResupplyFeedbackList
}
CLASS FireLists
{
	FileList myGenericList
	FileList myTanksSpecificFeedbackList
	FileList myInfantrySpecificFeedbackList
}
CLASS CaesarLists
{
	SoundList myUnderFireFeedbackList
	SoundList myIdleFeedbackList
	SoundList myFriendlyKilledFeedbackList
}
CLASS KillLists
{
	FileList myGenericList
	FileList myTanksSpecificFeedbackList
}
CLASS ErrorLists
{
	FileList myGenericList
}
CLASS AbilityLists
{
	FileList myReadyFeedbackList
	FileList myUsedFeedbackList
}
CLASS UnitSet
{
	StressLists mySelectFeedback
	MoveLists myMoveFeedback
	FireLists myUnderFireFeedback
	CaesarLists myCeasarFeedback
	KillLists myKillShotCombatFeedback
	ErrorLists myErrorFeedback
}
SCRIPTCLASS UnitSets
{
	UnitSet
}
CLASS Modifiers
{
	FileList myNoices
	DECIMAL myGlobalCooldown 2
}
CLASS GenericUnitFeedback
{
	Modifiers myModifiers
	UnitSets myNormalFeedback
	UnitSets myInCombatFeedback
}
CLASS OwnSet
{
	AbilityLists myOffensiveSpecialAbilityFeedback
	FileList mySelectFeedbackOverrides
	FileList myOneLine
	FileList myTwoLines
}
)";

  // The world of the tests: the fixture's units, a camera the test places,
  // every unit visible and standing.
  class TestWorld : public ZAVP_UnitFeedbackManager::World
  {
  public:
    SYP_Unit* GetUnit(int anId) override { return myFixture->myUnits->GetUnit(anId); }
    void GetUnitsInRadius(float anX, float aZ, float aRadius, KC_GrowingArray<SYP_Unit*>& anOut) override
    {
      myFixture->myUnits->GetUnitsInRadius(anX, aZ, aRadius, anOut);
    }
    bool GetCamera(KC_Vector3f& aPosition, float& aHeight) override
    {
      aPosition = myCamera;
      aHeight = myHeight;
      return true;
    }
    bool IsUnitVisible(const SYP_Unit*) override { return true; }
    const Zek* GetUnitSet(const SYP_Unit*, bool) override { return myUnitSet; }

    ZAVP_ClientUnitFixture* myFixture = nullptr;
    KC_Vector3f myCamera{0, 0, 0};
    float myHeight = 5.0f;
    const Zek* myUnitSet = nullptr;
  };

  // Two types with combined types: a heavy tank (kind 0) and infantry (kind 5).
  ZAVP_ClientUnitFixture::Extras locKinds()
  {
    auto locType = [](const char* aName, const char* aCombined) {
      return std::string("\tUnitType ") + aName + "\n\t{\n\t\tmyType GROUND\n\t\tmyCombinedType " + aCombined +
             "\n\t\tmyHealth 100\n\t\tmyRadius 1\n\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n"
             "\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n\t\t}\n\t}\n";
    };
    ZAVP_ClientUnitFixture::Extras e;
    e.myTypes = locType("panzer", "HEAVYARMOR") + locType("grenadier", "INFANTRY");
    return e;
  }

  class UnitFeedbackTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.IsReady());
      for (const char* locName : {"long", "medium", "short", "noise", "tank", "generic", "infantry", "one", "a", "b", "killgeneric",
                                  "killtank", "error", "ready", "used", "enter", "resupply"})
        ASSERT_TRUE(ks2test::WriteWav(File(locName), 22050, 1, 0.1));
      const std::string locSoundTypes = ks2test::WriteSoundTypes(myDir.Path());
      sycotest::WriteFile(myDir.File("feedback.velmtype"), "INCLUDE " + locSoundTypes + "\n" + locTypes);
      auto locList = [&](const char* aName, std::initializer_list<const char*> someFiles) {
        std::string locText = std::string("\t\t\t") + aName + "\n\t\t\t{\n";
        int i = 0;
        for (const char* locFile : someFiles)
          locText += "\t\t\t\tTEXT f" + std::to_string(i++) + " \"" + File(locFile) + "\"\n";
        return locText + "\t\t\t}\n";
      };
      ks2test::Spec locSpec;
      locSpec.myName = "File";
      locSpec.myFile = File("one");
      locSpec.myEnvelope = {{0, 1}, {100, 0}};
      const std::string locText =
        "INCLUDE feedback.velmtype\nGenericUnitFeedback GenericUnitFeedback\n{\n\tmyModifiers\n\t{\n" +
        locList("myNoices", {"noise"}) + "\t}\n\tmyNormalFeedback\n\t{\n\t\tUnitSet rifleman\n\t\t{\n" +
        "\t\tmySelectFeedback\n\t\t{\n" + locList("myMediumList", {"medium"}) + locList("myShortList", {"short"}) +
        "\t\t}\n\t\tmyMoveFeedback\n\t\t{\n" + locList("myMediumList", {"medium"}) + locList("myShortList", {"short"}) +
        locList("myEnterBuildingFeedbackList", {"enter"}) + locList("myResupplyFeedbackList", {"resupply"}) +
        "\t\t}\n\t\tmyUnderFireFeedback\n\t\t{\n" + locList("myGenericList", {"generic"}) +
        locList("myTanksSpecificFeedbackList", {"tank"}) + locList("myInfantrySpecificFeedbackList", {"infantry"}) +
        "\t\t}\n\t\tmyCeasarFeedback\n\t\t{\n\t\t\tmyUnderFireFeedbackList\n\t\t\t{\n" +
        ks2test::SoundRecord("UnderFireRemark", 1, {locSpec}) + "\t\t\t}\n\t\t\tmyFriendlyKilledFeedbackList\n\t\t\t{\n" +
        ks2test::SoundRecord("FriendlyKilledRemark", 1, {locSpec}) + "\t\t\t}\n\t\t}\n" +
        "\t\tmyKillShotCombatFeedback\n\t\t{\n" + locList("myGenericList", {"killgeneric"}) +
        locList("myTanksSpecificFeedbackList", {"killtank"}) + "\t\t}\n\t\tmyErrorFeedback\n\t\t{\n" +
        locList("myGenericList", {"error"}) + "\t\t}\n\t\t}\n" +
        "\t\tUnitSet panzer\n\t\t{\n\t\t\tmyCeasarFeedback\n\t\t\t{\n\t\t\tmyIdleFeedbackList\n\t\t\t{\n" +
        ks2test::SoundRecord("IdleRemark", 1, {locSpec}) + "\t\t\t}\n\t\t\t}\n\t\t}\n" +
        "\t\tUnitSet grenadier\n\t\t{\n\t\t\tmyCeasarFeedback\n\t\t\t{\n\t\t\tmyIdleFeedbackList\n\t\t\t{\n" +
        ks2test::SoundRecord("GrenadierIdle", 1, {locSpec}) + "\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n" + "OwnSet Own\n{\n" +
        "\tmyOffensiveSpecialAbilityFeedback\n\t{\n" + locList("myReadyFeedbackList", {"ready"}) +
        locList("myUsedFeedbackList", {"used"}) + "\t}\n" + locList("mySelectFeedbackOverrides", {"long"}) + locList("myOneLine", {"one"}) +
        locList("myTwoLines", {"a", "b"}) + "}\n";
      const std::string locPath = sycotest::CompileText(myDir.Path(), "feedback", locText);
      ASSERT_FALSE(locPath.empty());
      myDocument.reset(Zek::Create(locPath.c_str(), false));
      ASSERT_NE(myDocument, nullptr);
      myWorld.myFixture = &myFixture;
      myWorld.myUnitSet = myDocument->GetMember("Own");
      ASSERT_NE(myWorld.myUnitSet, nullptr);
      myManager.reset(
        new ZAVP_UnitFeedbackManager(myDocument->GetMember("GenericUnitFeedback"), &myWorld));
      ks2test::SetTimes(100.0, 100.0f, 0.0f);
    }
    std::string File(const char* aName) { return myDir.File(std::string(aName) + ".wav"); }
    // Lets the mixer clock and the game clock run on and the lines end.
    void Pass(float aSeconds)
    {
      myTime += aSeconds;
      SND_SilentAdvance(uint32_t(aSeconds * 1000.0f));
      ks2test::SetTimes(double(myTime), myTime, aSeconds);
      KS2_Engine::GetInstance()->Update();
      myManager->Update();
    }
    // The file name of the unit's line without folder and ending.
    std::string Line(const SYP_Unit* aUnit)
    {
      const char* locFile = myManager->GetPlayingFile(aUnit);
      if (!locFile)
        return "";
      std::string locName = locFile;
      locName = locName.substr(locName.rfind('/') + 1);
      return locName.substr(0, locName.size() - 4);
    }

    ks2test::Engine myEngine;
    ZAVP_ClientUnitFixture myFixture{locKinds()};
    ZavTempDir myDir;
    std::unique_ptr<Zek> myDocument;
    TestWorld myWorld;
    std::unique_ptr<ZAVP_UnitFeedbackManager> myManager;
    float myTime = 100.0f;
  };
}

TEST_F(UnitFeedbackTest, TunablesKeepTheirDefaultsAndTakeTheData)
{
  ZAVP_UnitFeedbackManager locBare;
  EXPECT_FLOAT_EQ(locBare.myStressLevelClickIncrease, 0.18f);
  EXPECT_FLOAT_EQ(locBare.myMediumThreshold, 0.3f);
  EXPECT_FLOAT_EQ(locBare.myShortThreshold, 0.7f);
  EXPECT_FLOAT_EQ(locBare.myStaticThreshold, 0.98f);
  EXPECT_FLOAT_EQ(locBare.myCeasarUnitCooldown, 35.0f);
  EXPECT_FLOAT_EQ(locBare.myCeasarHeightTrigger, 12.0f);
  EXPECT_FLOAT_EQ(locBare.myCeasarDistanceTrigger, 20.0f);
  EXPECT_FLOAT_EQ(myManager->myGlobalCooldown, 2.0f);
  // Without a sound engine's lists nothing plays and nothing breaks.
  EXPECT_FALSE(locBare.PlaySelectFeedback(nullptr));
  EXPECT_FALSE(locBare.PlayUnderFireFeedback(nullptr, 0));
}

TEST_F(UnitFeedbackTest, RepeatedClicksWalkFromLongToRadioNoise)
{
  SYP_Unit* u = myFixture.Make(1, "rifleman", 10, 10);
  ASSERT_NE(u, nullptr);
  const char* const locExpected[] = {"long", "medium", "medium", "medium", "short", "short", "noise"};
  const float locStress[] = {0.18f, 0.36f, 0.54f, 0.72f, 0.90f, 1.0f, 1.0f};
  for (int i = 0; i < 7; ++i)
  {
    EXPECT_TRUE(myManager->PlaySelectFeedback(u)) << i;
    EXPECT_EQ(Line(u), locExpected[i]) << "click " << i + 1;
    EXPECT_NEAR(myManager->GetStress(u, ZAVP_UnitFeedbackManager::STRESS_SELECT), locStress[i], 1e-5) << i;
    // While the line plays the unit does not answer another click, nor
    // does that click count.
    if (i == 0)
    {
      EXPECT_FALSE(myManager->PlaySelectFeedback(u));
      EXPECT_EQ(Line(u), "long");
      EXPECT_NEAR(myManager->GetStress(u, 0), 0.18f, 1e-5);
    }
    Pass(0.5f);
    EXPECT_EQ(myManager->GetNumPlayingUnits(), 0) << i;
  }
  // The long line waits 5 s for its next turn, and needs the stress down.
  myManager->SetStress(u, 0, 0.0f);
  Pass(5.0f);
  EXPECT_TRUE(myManager->PlaySelectFeedback(u));
  EXPECT_EQ(Line(u), "long");
}

TEST_F(UnitFeedbackTest, ListChoicesNeverRepeatAndOneMemberAlwaysPlays)
{
  SYP_Unit* u = myFixture.Make(1, "rifleman", 10, 10);
  ASSERT_NE(u, nullptr);
  const Zek* locOne = myWorld.myUnitSet->GetMember("myOneLine");
  const Zek* locTwo = myWorld.myUnitSet->GetMember("myTwoLines");
  std::string locLast;
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_TRUE(myManager->PlayFeedbackList(u, locOne));
    EXPECT_EQ(Line(u), "one");
    Pass(0.5f);
    EXPECT_TRUE(myManager->PlayFeedbackList(u, locTwo));
    const std::string locNow = Line(u);
    EXPECT_TRUE(locNow == "a" || locNow == "b") << locNow;
    EXPECT_NE(locNow, locLast) << i;
    locLast = locNow;
    Pass(0.5f);
  }
}

TEST_F(UnitFeedbackTest, UnderFireSetsTheTimersEvenWhenTheKindHasNoList)
{
  SYP_Unit* u = myFixture.Make(1, "rifleman", 10, 10);
  ASSERT_NE(u, nullptr);
  const int locStarts = SND_SilentCallCount("StartSample");
  // Kind 8 is no kind: nothing plays, the global cooldown still starts.
  EXPECT_FALSE(myManager->PlayUnderFireFeedback(u, 8));
  EXPECT_EQ(Line(u), "");
  EXPECT_EQ(SND_SilentCallCount("StartSample"), locStarts);
  EXPECT_FALSE(myManager->PlayUnderFireFeedback(u, 0));
  Pass(2.1f);
  // Past the cooldown the attacker's kind list plays, with radio noise.
  EXPECT_TRUE(myManager->PlayUnderFireFeedback(u, 0));
  EXPECT_EQ(Line(u), "tank");
  ASSERT_NE(myManager->GetNoiseSound(), nullptr);
  EXPECT_TRUE(myManager->GetNoiseSound()->IsPlaying());
  EXPECT_FLOAT_EQ(myManager->GetFeedbackSound(u)->myVolume, myManager->myIndirectFeedbackVolumeModifier);
  Pass(2.1f);
  EXPECT_EQ(myManager->GetNoiseSound(), nullptr);
  EXPECT_TRUE(myManager->PlayUnderFireFeedback(u, 5));
  EXPECT_EQ(Line(u), "infantry");
}

TEST_F(UnitFeedbackTest, RemarksOnlyNearALowCameraAndNeverAfterAScriptCamera)
{
  SYP_Unit* u = myFixture.Make(1, "rifleman", 10, 10);
  ASSERT_NE(u, nullptr);
  struct Row
  {
    float myHeight;
    float myCameraX; // the unit stands at x 10, z 10
    bool myRemark;
  } locRows[] = {
    {12.5f, 10.0f, false}, // higher than 12
    {12.0f, 30.5f, false}, // farther than 20
    {12.0f, 29.5f, true},
  };
  for (const Row& locRow : locRows)
  {
    myWorld.myHeight = locRow.myHeight;
    myWorld.myCamera = KC_Vector3f(locRow.myCameraX, 40.0f, 10.0f);
    EXPECT_EQ(myManager->PlayCaesarUnderFire(u), locRow.myRemark) << locRow.myHeight << " " << locRow.myCameraX;
    EXPECT_EQ(myManager->GetCaesarSound(u) != nullptr, locRow.myRemark);
  }
  EXPECT_EQ(myManager->GetNumCaesarUnits(), 1);
  // A script camera begins: the remark goes, and none follows later.
  myManager->StopAllCaesar();
  EXPECT_EQ(myManager->GetNumCaesarUnits(), 0);
  EXPECT_EQ(myManager->GetCaesarSound(u), nullptr);
  EXPECT_FALSE(myManager->IsCaesarEnabled());
  Pass(60.0f);
  EXPECT_FALSE(myManager->PlayCaesarUnderFire(u));
  EXPECT_EQ(myManager->GetCaesarSound(u), nullptr);
}

TEST_F(UnitFeedbackTest, KillShotsSpeakTheVictimsKindOrTheGenericLine)
{
  SYP_Unit* u = myFixture.Make(1, "rifleman", 10, 10);
  SYP_Unit* locTank = myFixture.Make(2, "panzer", 40, 40, 1, myFixture.OtherInfo(), 2);
  SYP_Unit* locRifleman = myFixture.Make(3, "grenadier", 50, 50, 2, myFixture.OtherInfo(), 2);
  ASSERT_TRUE(u && locTank && locRifleman);
  ASSERT_EQ(locTank->GetUnitType()->GetCombinedType(), 0);
  ASSERT_EQ(locRifleman->GetUnitType()->GetCombinedType(), 5);
  struct Row
  {
    SYP_Unit* myVictim;
    bool myPlays;
    const char* myLine;
  } locRows[] = {
    {locTank, true, "killtank"},
    {nullptr, true, "killgeneric"},
    {locRifleman, false, ""}, // the document has no infantry kill list
  };
  for (const Row& locRow : locRows)
  {
    EXPECT_EQ(myManager->PlayKillShotFeedback(u, locRow.myVictim), locRow.myPlays);
    EXPECT_EQ(Line(u), locRow.myLine);
    // A second kill within the global cooldown stays silent.
    EXPECT_FALSE(myManager->PlayKillShotFeedback(u, nullptr));
    Pass(2.1f);
  }
}

TEST_F(UnitFeedbackTest, OrdersSpeakAtTheDirectVolumeCombatAndItsNoiseAtTheIndirectOne)
{
  // Distinct modifiers, so that a line at the wrong one shows.
  myManager->myDirectFeedbackVolumeModifier = 0.6f;
  myManager->myIndirectFeedbackVolumeModifier = 0.3f;
  SYP_Unit* u = myFixture.Make(1, "rifleman", 10, 10);
  SYP_Unit* v = myFixture.Make(2, "rifleman", 30, 10);
  SYP_Unit* w = myFixture.Make(3, "rifleman", 50, 10);
  ASSERT_TRUE(u && v && w);
  ASSERT_TRUE(myManager->PlaySelectFeedback(u));
  ASSERT_NE(myManager->GetFeedbackSound(u), nullptr);
  EXPECT_FLOAT_EQ(myManager->GetFeedbackSound(u)->myVolume, 0.6f);
  ASSERT_TRUE(myManager->PlayUnderFireFeedback(v, 0));
  EXPECT_EQ(Line(v), "tank");
  EXPECT_FLOAT_EQ(myManager->GetFeedbackSound(v)->myVolume, 0.3f);
  ASSERT_NE(myManager->GetNoiseSound(), nullptr);
  EXPECT_FLOAT_EQ(myManager->GetNoiseSound()->myVolume, 0.3f);
  Pass(2.1f);
  ASSERT_TRUE(myManager->PlayKillShotFeedback(w, nullptr));
  EXPECT_EQ(Line(w), "killgeneric");
  EXPECT_FLOAT_EQ(myManager->GetFeedbackSound(w)->myVolume, 0.3f);
  ASSERT_TRUE(myManager->PlayErrorFeedback(u));
  ASSERT_NE(myManager->GetErrorSound(), nullptr);
  EXPECT_FLOAT_EQ(myManager->GetErrorSound()->myVolume, 0.6f);
}

TEST_F(UnitFeedbackTest, AnErrorSilencesEveryUnitLine)
{
  SYP_Unit* u = myFixture.Make(1, "rifleman", 10, 10);
  SYP_Unit* v = myFixture.Make(2, "rifleman", 12, 10);
  ASSERT_TRUE(u && v);
  ASSERT_TRUE(myManager->PlaySelectFeedback(u));
  ASSERT_TRUE(myManager->PlaySelectFeedback(v));
  EXPECT_EQ(myManager->GetNumPlayingUnits(), 2);
  KS2_Sound* locLine = myManager->GetFeedbackSound(u);
  EXPECT_TRUE(myManager->PlayErrorFeedback(u));
  EXPECT_EQ(myManager->GetNumPlayingUnits(), 0);
  EXPECT_EQ(Line(u), "");
  // The stopped line fades out over 0.1 s and is released.
  EXPECT_FLOAT_EQ(locLine->myFadeDuration, -0.1f);
  EXPECT_TRUE(locLine->myReleaseAtFadeEndFlag);
  ASSERT_NE(myManager->GetErrorSound(), nullptr);
  EXPECT_TRUE(myManager->GetErrorSound()->IsPlaying());
  Pass(0.5f);
  EXPECT_EQ(myManager->GetErrorSound(), nullptr);
}

TEST_F(UnitFeedbackTest, AnOffensiveAbilitySpeaksOnceUntilItsLineEnds)
{
  SYP_Unit* u = myFixture.Make(1, "rifleman", 10, 10);
  ASSERT_NE(u, nullptr);
  EXPECT_TRUE(myManager->PlayOffensiveAbilityFeedback(u, ZAVP_UnitFeedbackManager::ABILITY_READY));
  EXPECT_EQ(Line(u), "ready");
  EXPECT_NEAR(myManager->GetStress(u, ZAVP_UnitFeedbackManager::STRESS_ATTACK), 0.18f, 1e-5);
  // The flag holds the next one back, and adds no stress.
  EXPECT_FALSE(myManager->PlayOffensiveAbilityFeedback(u, ZAVP_UnitFeedbackManager::ABILITY_USED));
  EXPECT_NEAR(myManager->GetStress(u, ZAVP_UnitFeedbackManager::STRESS_ATTACK), 0.18f, 1e-5);
  Pass(0.5f);
  EXPECT_TRUE(myManager->PlayOffensiveAbilityFeedback(u, ZAVP_UnitFeedbackManager::ABILITY_USED));
  EXPECT_EQ(Line(u), "used");
  Pass(0.5f);
  // A used line starts the global cooldown: the next waits 2 s.
  EXPECT_FALSE(myManager->PlayOffensiveAbilityFeedback(u, ZAVP_UnitFeedbackManager::ABILITY_USED));
  Pass(2.0f);
  EXPECT_TRUE(myManager->PlayOffensiveAbilityFeedback(u, ZAVP_UnitFeedbackManager::ABILITY_USED));
}

TEST_F(UnitFeedbackTest, AStandingUnitNearALowCameraTalksOnItsOwn)
{
  SYP_Unit* u = myFixture.Make(1, "panzer", 10, 10);
  ASSERT_NE(u, nullptr);
  u->SetMover(new SYP_Mover(u));
  myWorld.myCamera = KC_Vector3f(15.0f, 30.0f, 10.0f);
  // Too high: no speaker is even looked for.
  myWorld.myHeight = 13.0f;
  for (int i = 0; i < 3; ++i)
    Pass(0.1f);
  EXPECT_EQ(myManager->GetCaesarSound(u), nullptr);
  // Low: the unit is picked on one frame and speaks on the next.
  myWorld.myHeight = 8.0f;
  Pass(0.1f);
  EXPECT_EQ(myManager->GetCaesarSound(u), nullptr);
  Pass(0.1f);
  const float locFirst = myTime;
  ASSERT_NE(myManager->GetCaesarSound(u), nullptr);
  EXPECT_TRUE(myManager->GetCaesarSound(u)->IsPlaying());
  EXPECT_FLOAT_EQ(myManager->GetCaesarSound(u)->myPosition.x, 10.0f);
  // Once it has ended the unit is picked again and again, but its own 35 s
  // keep it quiet: no new remark is made.
  Pass(1.0f);
  EXPECT_EQ(myManager->GetCaesarSound(u), nullptr);
  // The next remark comes once the unit's 35 s have passed (a remark is
  // seen right after the frame that makes it).
  float locNext = -1.0f;
  for (int i = 0; i < 40 && locNext < 0.0f; ++i)
  {
    Pass(1.0f);
    if (myManager->GetCaesarSound(u))
      locNext = myTime;
  }
  EXPECT_GE(locNext, locFirst + 35.0f);
  EXPECT_LE(locNext, locFirst + 37.5f);
}

TEST_F(UnitFeedbackTest, StressFallsOnceTheClicksStopAndTheLongLinesComeBack)
{
  SYP_Unit* u = myFixture.Make(1, "rifleman", 10, 10);
  ASSERT_NE(u, nullptr);
  // Clicks half a second apart: the stress only rises (0.18 a click).
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_TRUE(myManager->PlaySelectFeedback(u));
    Pass(0.5f);
  }
  EXPECT_NEAR(myManager->GetStress(u, ZAVP_UnitFeedbackManager::STRESS_SELECT), 0.54f, 1e-5);
  // A second after the last click it falls by 0.2 a second.
  Pass(0.6f); // 1.1 s since the click: 0.6 s of 0.2/s
  EXPECT_NEAR(myManager->GetStress(u, ZAVP_UnitFeedbackManager::STRESS_SELECT), 0.42f, 1e-5);
  Pass(1.0f);
  EXPECT_NEAR(myManager->GetStress(u, ZAVP_UnitFeedbackManager::STRESS_SELECT), 0.22f, 1e-5);
  Pass(2.0f);
  EXPECT_FLOAT_EQ(myManager->GetStress(u, ZAVP_UnitFeedbackManager::STRESS_SELECT), 0.0f);

  // Clicked into radio noise, the unit speaks its long line again after a rest.
  for (int i = 0; i < 7; ++i)
  {
    myManager->PlaySelectFeedback(u);
    Pass(0.5f);
  }
  EXPECT_FLOAT_EQ(myManager->GetStress(u, ZAVP_UnitFeedbackManager::STRESS_SELECT), 1.0f);
  EXPECT_TRUE(myManager->PlaySelectFeedback(u));
  EXPECT_EQ(Line(u), "noise");
  Pass(0.5f);
  for (int i = 0; i < 12; ++i)
    Pass(0.5f);
  EXPECT_FLOAT_EQ(myManager->GetStress(u, ZAVP_UnitFeedbackManager::STRESS_SELECT), 0.0f);
  EXPECT_TRUE(myManager->PlaySelectFeedback(u));
  EXPECT_EQ(Line(u), "long");
}

TEST_F(UnitFeedbackTest, ServiceLinesNameWhatTheUnitDoesWhateverItsStress)
{
  SYP_Unit* u = myFixture.Make(1, "rifleman", 10, 10);
  ASSERT_NE(u, nullptr);
  myManager->myIndirectFeedbackVolumeModifier = 0.5f;
  // Entering a building right after another line, calm or stressed to radio
  // noise: always the entering line, at the direct volume.
  for (float locStress : {0.0f, 0.0f, 0.5f, 0.99f, 1.0f})
  {
    myManager->SetStress(u, ZAVP_UnitFeedbackManager::STRESS_MOVE, locStress);
    EXPECT_TRUE(myManager->PlayEnterBuildingFeedback(u)) << locStress;
    EXPECT_EQ(Line(u), "enter") << locStress;
    ASSERT_NE(myManager->GetFeedbackSound(u), nullptr);
    EXPECT_FLOAT_EQ(myManager->GetFeedbackSound(u)->myVolume, myManager->myDirectFeedbackVolumeModifier);
    EXPECT_NEAR(myManager->GetStress(u, ZAVP_UnitFeedbackManager::STRESS_MOVE), std::fmin(1.0f, locStress + 0.18f),
                1e-5);
    Pass(0.2f);
  }
  // Resupplying speaks at the indirect volume.
  EXPECT_TRUE(myManager->PlayResupplyFeedback(u));
  EXPECT_EQ(Line(u), "resupply");
  EXPECT_FLOAT_EQ(myManager->GetFeedbackSound(u)->myVolume, 0.5f);
  Pass(0.2f);
  // A list the set lacks stays silent; no move line takes its place.
  EXPECT_FALSE(myManager->PlayRepairFeedback(u));
  EXPECT_EQ(Line(u), "");
}

TEST_F(UnitFeedbackTest, AUnitUnderAttackNearALowCameraRemarksWhenItHasNoLine)
{
  SYP_Unit* u = myFixture.Make(1, "rifleman", 10, 10);
  ASSERT_NE(u, nullptr);
  // The camera 14 units away at height 5.
  myWorld.myCamera = KC_Vector3f(0.0f, 30.0f, 0.0f);
  // The first attack speaks the under-fire line: no remark over it.
  EXPECT_TRUE(myManager->PlayUnderAttack(u, 0));
  EXPECT_EQ(Line(u), "tank");
  EXPECT_EQ(myManager->GetCaesarSound(u), nullptr);
  Pass(0.5f);
  // Within the 2 s of the global cooldown there is no line: the unit remarks.
  EXPECT_TRUE(myManager->PlayUnderAttack(u, 0));
  EXPECT_EQ(Line(u), "");
  ASSERT_NE(myManager->GetCaesarSound(u), nullptr);
  EXPECT_TRUE(myManager->GetCaesarSound(u)->IsPlaying());
  EXPECT_EQ(myManager->GetNumCaesarUnits(), 1);
  // A camera 30 units away hears neither.
  SYP_Unit* v = myFixture.Make(2, "rifleman", 40, 10);
  ASSERT_NE(v, nullptr);
  Pass(6.0f);
  myWorld.myCamera = KC_Vector3f(70.0f, 30.0f, 10.0f);
  EXPECT_TRUE(myManager->PlayUnderAttack(v, 5));
  EXPECT_EQ(Line(v), "infantry");
  Pass(0.5f);
  EXPECT_FALSE(myManager->PlayUnderAttack(v, 5));
  EXPECT_EQ(myManager->GetCaesarSound(v), nullptr);
}

TEST_F(UnitFeedbackTest, AnInfantrymanTalksOnItsOwnOnlyBesideASquadMate)
{
  ASSERT_NE(myFixture.mySquads, nullptr);
  SYP_Unit* g = myFixture.Make(1, "grenadier", 10, 10, 7);
  ASSERT_NE(g, nullptr);
  g->SetMover(new SYP_Mover(g));
  ASSERT_GE(myFixture.mySquads->AddUnit(*g), 0);
  myWorld.myCamera = KC_Vector3f(15.0f, 30.0f, 10.0f);
  myWorld.myHeight = 8.0f;
  // Alone in its squad: picked, but silent.
  for (int i = 0; i < 4; ++i)
    Pass(0.1f);
  EXPECT_EQ(myManager->GetCaesarSound(g), nullptr);
  EXPECT_EQ(myManager->GetNumCaesarUnits(), 0);
  // A second soldier joins the squad (standing beyond the camera's 20): the
  // first one talks.
  SYP_Unit* h = myFixture.Make(2, "grenadier", 60, 60, 7);
  ASSERT_NE(h, nullptr);
  ASSERT_GE(myFixture.mySquads->AddUnit(*h), 0);
  ASSERT_EQ(myFixture.mySquads->FindSquad(7)->Count(), 2);
  for (int i = 0; i < 4 && !myManager->GetCaesarSound(g); ++i)
    Pass(0.1f);
  ASSERT_NE(myManager->GetCaesarSound(g), nullptr);
  EXPECT_TRUE(myManager->GetCaesarSound(g)->IsPlaying());
}

TEST_F(UnitFeedbackTest, AMateOfTheVictimNearTheKillerRemarksOnTheLoss)
{
  // The killing tank has no enemy-killed remark of its own; a rifleman of
  // the victim's team within 20 of the killer speaks the friendly-killed
  // one. Each row stands apart, the camera low over its victim.
  struct Row
  {
    float myMateDistance; // from the killer, along x
    bool myMateOnVictimsTeam;
    bool myRemark;
  } locRows[] = {
    {5.0f, true, true},
    {25.0f, true, false},  // beyond the 20 of the trigger
    {5.0f, false, false},  // the killer's own team mate
  };
  int locId = 1;
  for (const Row& locRow : locRows)
  {
    const float x = 100.0f * (float)locId;
    SYP_Unit* locKiller = myFixture.Make(locId++, "panzer", x, 10, 1, myFixture.OtherInfo(), 2);
    SYP_Unit* locVictim = myFixture.Make(locId++, "rifleman", x + 2.0f, 10);
    SYP_Unit* locMate = locRow.myMateOnVictimsTeam
                          ? myFixture.Make(locId++, "rifleman", x + locRow.myMateDistance, 10)
                          : myFixture.Make(locId++, "rifleman", x + locRow.myMateDistance, 10, 1,
                                           myFixture.OtherInfo(), 2);
    ASSERT_TRUE(locKiller && locVictim && locMate);
    myWorld.myCamera = KC_Vector3f(x + 2.0f, 30.0f, 10.0f);
    myWorld.myHeight = 5.0f;
    EXPECT_EQ(myManager->PlayCaesarKill(locKiller, locVictim), locRow.myRemark) << locRow.myMateDistance;
    EXPECT_EQ(myManager->GetCaesarSound(locMate) != nullptr, locRow.myRemark) << locRow.myMateDistance;
    EXPECT_EQ(myManager->GetCaesarSound(locVictim), nullptr);
    EXPECT_EQ(myManager->GetCaesarSound(locKiller), nullptr);
    EXPECT_EQ(myManager->GetNumCaesarUnits(), locRow.myRemark ? 1 : 0);
    Pass(60.0f);
  }
  // A victim too far from the camera for a remark silences its mates too.
  SYP_Unit* locKiller = myFixture.Make(locId++, "panzer", 900, 10, 1, myFixture.OtherInfo(), 2);
  SYP_Unit* locVictim = myFixture.Make(locId++, "rifleman", 902, 10);
  SYP_Unit* locMate = myFixture.Make(locId++, "rifleman", 905, 10);
  ASSERT_TRUE(locKiller && locVictim && locMate);
  myWorld.myCamera = KC_Vector3f(925.0f, 30.0f, 10.0f);
  EXPECT_FALSE(myManager->PlayCaesarKill(locKiller, locVictim));
  EXPECT_EQ(myManager->GetCaesarSound(locMate), nullptr);
}

namespace
{
  // A world that keeps the manager's own unit-set lookup: the unit type's
  // "myNormalFeedBack" or, inside a combat cell, "myInCombatFeedBack".
  class CombatCellWorld : public ZAVP_UnitFeedbackManager::World
  {
  public:
    bool IsInCombatCell(const KC_Vector3f&) override { return myInCombatFlag; }
    bool myInCombatFlag = false;
  };
}

TEST(UnitFeedbackDefaultWorldTest, TheUnitSetIsTheTypesNormalOrInCombatRecord)
{
  ks2test::Engine locEngine;
  ZavTempDir locDir;
  for (const char* locName : {"normal", "combat"})
    ASSERT_TRUE(ks2test::WriteWav(locDir.File(std::string(locName) + ".wav"), 22050, 1, 0.1));
  auto locSet = [&](const char* aMember, const char* aFile) {
    return std::string("\t\t") + aMember + "\n\t\t{\n\t\t\tmySelectFeedbackOverrides\n\t\t\t{\n\t\t\t\tTEXT f0 \"" +
           locDir.File(std::string(aFile) + ".wav") + "\"\n\t\t\t}\n\t\t}\n";
  };
  ZAVP_ClientUnitFixture::Extras e;
  e.myClasses = "SCRIPTCLASS VoiceFileList\n{\n\tTEXT\n}\nCLASS VoiceSet\n{\n\tVoiceFileList mySelectFeedbackOverrides\n}\n";
  e.myUnitTypeMembers = "\tVoiceSet myNormalFeedBack\n\tVoiceSet myInCombatFeedBack\n";
  e.myTypes = "\tUnitType talker\n\t{\n\t\tmyType GROUND\n\t\tmyHealth 100\n\t\tmyRadius 1\n"
              "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
              "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n\t\t}\n" +
              locSet("myNormalFeedBack", "normal") + locSet("myInCombatFeedBack", "combat") + "\t}\n";
  ZAVP_ClientUnitFixture locFixture(e);
  ASSERT_TRUE(locFixture.IsReady());
  SYP_Unit* locTalker = locFixture.Make(1, "talker", 10, 10);
  SYP_Unit* locSilent = locFixture.Make(2, "rifleman", 30, 10);
  ASSERT_TRUE(locTalker && locSilent);
  CombatCellWorld locWorld;
  ks2test::SetTimes(100.0, 100.0f, 0.0f);
  ZAVP_UnitFeedbackManager locManager(nullptr, &locWorld);
  auto locLine = [&](const SYP_Unit* aUnit) {
    const char* locFile = locManager.GetPlayingFile(aUnit);
    return std::string(locFile ? locFile : "");
  };
  struct Row
  {
    bool myInCombat;
    const char* myFile;
  } locRows[] = {{false, "normal"}, {true, "combat"}, {false, "normal"}};
  float locTime = 100.0f;
  for (const Row& locRow : locRows)
  {
    locWorld.myInCombatFlag = locRow.myInCombat;
    EXPECT_TRUE(locManager.PlaySelectFeedback(locTalker)) << locRow.myFile;
    EXPECT_EQ(locLine(locTalker), locDir.File(std::string(locRow.myFile) + ".wav"));
    // A type without the records has no unit set; without a document
    // nothing else answers the click.
    EXPECT_FALSE(locManager.PlaySelectFeedback(locSilent));
    EXPECT_EQ(locLine(locSilent), "");
    // The line ends, the stress goes and the long lines' 5 s pass.
    locTime += 6.0f;
    SND_SilentAdvance(6000);
    ks2test::SetTimes(double(locTime), locTime, 6.0f);
    KS2_Engine::GetInstance()->Update();
    locManager.Update();
    locManager.SetStress(locTalker, ZAVP_UnitFeedbackManager::STRESS_SELECT, 0.0f);
    locManager.SetStress(locSilent, ZAVP_UnitFeedbackManager::STRESS_SELECT, 0.0f);
  }
}
