// A unit's special abilities on real definitions: the kinds and the orders
// each use sends, the state the game's events give them, the used voices,
// the recharge scaled by the experience level, ranges, cursors and the area
// models that live one frame.
#include "zavp_specialability.h"

#include "ki_time.h"
#include "kc_stringutils.h"
#include "syp_effectcontainer.h"
#include "syp_multipleshooter.h"
#include "syp_unitcontainer.h"
#include "syp_unit.h"
#include "syp_unitservices.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zavp_abstractability.h"
#include "zavp_clientunitfixture.h"
#include "zavp_specialabilitykinds.h"
#include "zavp_unitfeedbackmanager.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  // The schema that the definitions below are compiled against. A number or word after a field is
  // the value an instance gets when it leaves the field out, so a mode ability that names no
  // myRange has 0. AbilityList admits NotAnAbility on purpose: without it the text could not hold
  // the foreign member that the list has to skip.
  const char* const locClasses = R"(CLASS AbilityVisual
{
	TEXT myType
	TEXT myCursor
	TEXT myGuiIconPrefab
	DECIMAL myRadius 0
	TEXT myAreaPositiveKrbFile
	TEXT myAreaNegativeKrbFile
	TEXT myHighlightAreaFlag FALSE
}
CLASS ModeAbility
{
	DECIMAL myRechargeTime 0
	DECIMAL myInitRechargeTime 0
	DECIMAL myRange 0
	TEXT myCanTargetAreaFlag FALSE
	AbilityVisual myVisualRep
}
CLASS SupportAbility
{
	DECIMAL myRechargeTime 0
	DECIMAL myInitRechargeTime 0
	DECIMAL myRange 0
	TEXT myCanTargetAreaFlag FALSE
	TEXT myCanTargetBuildingFlag FALSE
	TEXT myIsDeployableFlag FALSE
	TEXT myIsDeployMovementNeededFlag FALSE
	AbilityVisual myVisualRep
}
CLASS CloudAbility
{
	DECIMAL myRechargeTime 0
	DECIMAL myInitRechargeTime 0
	AbilityVisual myVisualRep
}
CLASS HealingAbility
{
	DECIMAL myRechargeTime 0
	DECIMAL myInitRechargeTime 0
	AbilityVisual myVisualRep
}
CLASS ShooterAbility
{
	DECIMAL myRechargeTime 0
	DECIMAL myInitRechargeTime 0
	DECIMAL myRange 0
	TEXT myShooterName
	TEXT myForceShooterReload FALSE
	AbilityVisual myVisualRep
}
CLASS ProjectileRecord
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
}
SCRIPTCLASS ShooterDefinitionList
{
	BallisticShooter
}
CLASS MultipleShooter
{
	ShooterDefinitionList myPrimaryShooter
}
CLASS NotAnAbility
{
	NUMBER myValue 0
}
SCRIPTCLASS AbilityList
{
	ModeAbility
	SupportAbility
	CloudAbility
	HealingAbility
	ShooterAbility
	NotAnAbility
}
CLASS SpecialAbility
{
	AbilityList mySpecialAbilities
}
CLASS Broken
{
	NUMBER myValue 0
}
)";

  // Every kind once, and a member of another type that is skipped.
  const char* const locAbilities = R"(SpecialAbility all
{
	mySpecialAbilities
	{
		ModeAbility mode
		{
			myRechargeTime 30
			myInitRechargeTime 5
			myVisualRep
			{
				myType OFFENSIVE
				myCursor DEPLOY
				myRadius 4
				myAreaPositiveKrbFile area_ok.krb
				myAreaNegativeKrbFile area_no.krb
			}
		}
		NotAnAbility odd
		{
		}
		SupportAbility support
		{
			myRechargeTime 20
			myRange 10
			myIsDeployableFlag TRUE
			myCanTargetBuildingFlag TRUE
			myVisualRep
			{
				myCursor HEAL
			}
		}
		CloudAbility cloud
		{
			myRechargeTime 10
			myVisualRep
			{
				myCursor SOMETHINGELSE
			}
		}
		HealingAbility healing
		{
			myRechargeTime 10
			myVisualRep
			{
			}
		}
		ShooterAbility shot
		{
			myRechargeTime 10
			myShooterName nosuchgun
			myForceShooterReload TRUE
			myVisualRep
			{
			}
		}
	}
}
Broken nolist
{
}
SpecialAbility gunnery
{
	mySpecialAbilities
	{
		ShooterAbility barrage
		{
			myRechargeTime 10
			myShooterName mortar
			myVisualRep
			{
			}
		}
		ShooterAbility ranged
		{
			myRechargeTime 10
			myRange 7
			myShooterName mortar
			myVisualRep
			{
			}
		}
	}
}
MultipleShooter guns
{
	myPrimaryShooter
	{
		BallisticShooter mortar
		{
			myCanMoveAndFireFlag TRUE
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
)";

  // Another game's cloud ability, whose class has no visual record.
  const char* const locBareClasses = R"(CLASS CloudAbility
{
	DECIMAL myRechargeTime 0
}
SCRIPTCLASS AbilityList
{
	CloudAbility
}
CLASS SpecialAbility
{
	AbilityList mySpecialAbilities
}
)";

  // The extra unit types are spliced as text into the fixture's own definitions, hence the tabs
  // and braces. The veteran's multiplier of 0.5 turns a 30 s recharge into 15 s, and the flyer is
  // there for its AIR type and COPTERS category, which change how a shooter treats its minimum
  // range.
  ZAVP_ClientUnitFixture::Extras locExtras()
  {
    ZAVP_ClientUnitFixture::Extras e;
    // A veteran whose first level halves every reload and recharge.
    e.myTypes = "\tUnitType veteran\n\t{\n\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n"
                "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
                "\t\t\t\tmyReloadTimeMultiplier 0.5\n\t\t\t}\n\t\t}\n\t}\n"
                "\tUnitType flyer\n\t{\n\t\tmyType AIR\n\t\tmyUnitCategory COPTERS\n\t\tmyHealth 80\n\t}\n";
    return e;
  }

  // Gives each test a fresh host, target and ability list, with the clock at 100. It touches two
  // globals, the current time and the unit feedback pointer, so TearDown has to put both back or
  // later tests would inherit them.
  class ZAVP_SpecialAbilityTest : public ::testing::Test
  {
  protected:
    ZAVP_SpecialAbilityTest() : f(locExtras()) {}
    void SetUp() override
    {
      // A failed ASSERT leaves SetUp at once. The test body is then skipped, but TearDown still
      // runs, so it must cope with members that are still null.
      ASSERT_TRUE(f.IsReady());
      // The units' effects are this test's, for the area models.
      f.myUnits.reset();
      // The old container is reset in a step of its own, because reset(new ...) alone would build
      // the new one while the old one still existed.
      f.myUnits.reset(new SYP_UnitContainer(&myEffects, &f.myUnitRelations, &f.myBuildingRelations, f.LocalInfo(),
                                            nullptr, nullptr));
      f.myUnits->SetInited();
      // Saved before the clock is overwritten, since TearDown writes this value back.
      myOldTime = KI_Time::ourCurrentTime;
      // Must come before the abilities are created: they work out their first recharge end from
      // the current time, so mode gets 100 + 5 = 105.
      KI_Time::ourCurrentTime = 100.0f;
      // The services hold a plain pointer to a member of this fixture, so it must be cleared
      // before the fixture dies.
      SYP_UnitServices::ourUnitFeedback = &myFeedback;
      // The class file has to be on disk before the next step, because the compiled text includes
      // it by name.
      sycotest::WriteFile(f.myDir.File("abilities.velmtype"), locClasses);
      // An empty path means that the text did not compile.
      const std::string locPath =
        sycotest::CompileText(f.myDir.Path(), "abilities", std::string("INCLUDE abilities.velmtype\n") + locAbilities);
      ASSERT_FALSE(locPath.empty());
      myData.reset(Zek::Create(locPath.c_str(), false));
      ASSERT_TRUE(myData);
      // Id 1 and the place (100, 0, 100) are relied on later: the orders print the id, and the
      // range cases measure from this point.
      myHost = f.Make(1, "veteran", 100, 100);
      myTarget = f.Make(2, "tank", 110, 100);
      ASSERT_NE(myHost, nullptr);
      ASSERT_NE(myTarget, nullptr);
      // Create hands back an object the caller must delete, or null when a definition is unusable.
      // The host has to exist first.
      myAbilities.reset(ZAVP_SpecialAbility::Create(myHost, myData->GetMember("all")));
      ASSERT_NE(myAbilities, nullptr);
      // Forgets whatever the set-up itself sent, so a test can expect an empty call list without
      // clearing it first.
      f.myGame.ClearCalls();
    }
    // The order matters. The abilities go first, as they were made for a host unit that must still
    // be there, then the units, and last the feedback pointer, so that it is still valid while the
    // others are torn down.
    void TearDown() override
    {
      myAbilities.reset();
      f.myUnits.reset();
      SYP_UnitServices::ourUnitFeedback = nullptr;
      KI_Time::ourCurrentTime = myOldTime;
    }
    // Looks an ability up by the Adler-32 hash of its definition's name, the same id that the
    // events and the orders carry. The result is null when the list has no such ability.
    ZAVP_AbstractAbility* Ability(const char* aName) const
    {
      return myAbilities->FindAbility(KC_Adler32Hash(aName));
    }
    // A running total: nothing resets the count within a test, so expected values build on the
    // voices given earlier in the same test.
    int Used(bool anOffensiveFlag) const
    {
      return myFeedback.GetNumAbilityResponses(ZAVP_UnitFeedbackManager::ABILITY_USED, anOffensiveFlag);
    }

    // Declared first and therefore destroyed last, after myEffects. The unit container inside it
    // points at myEffects, which is why TearDown empties it by hand instead of leaving that to the
    // destructors.
    ZAVP_ClientUnitFixture f;
    SYP_EffectContainer myEffects;
    ZAVP_UnitFeedbackManager myFeedback;
    std::unique_ptr<Zek> myData;
    std::unique_ptr<ZAVP_SpecialAbility> myAbilities;
    // Plain pointers that this fixture never deletes. They must not be used once TearDown has
    // reset the unit container.
    SYP_Unit* myHost = nullptr;
    SYP_Unit* myTarget = nullptr;
    float myOldTime = 0.0f;
  };
}

TEST_F(ZAVP_SpecialAbilityTest, TheListHoldsEveryKindInOrderAndSkipsOtherTypes)
{
  // The definition has six members and the list five abilities. The skipped one leaves no gap, so
  // support is at index 1 although it is the third member. This is an ASSERT because the lines
  // below index into the list.
  ASSERT_EQ(myAbilities->GetNumAbilities(), 5);
  EXPECT_NE(dynamic_cast<ZAVP_ModeAbility*>(myAbilities->GetAbility(0)), nullptr);
  EXPECT_NE(dynamic_cast<ZAVP_SupportAbility*>(myAbilities->GetAbility(1)), nullptr);
  EXPECT_NE(dynamic_cast<ZAVP_CloudAbility*>(myAbilities->GetAbility(2)), nullptr);
  EXPECT_NE(dynamic_cast<ZAVP_HealingAbility*>(myAbilities->GetAbility(3)), nullptr);
  EXPECT_NE(dynamic_cast<ZAVP_ShooterAbility*>(myAbilities->GetAbility(4)), nullptr);
  EXPECT_EQ(myAbilities->GetAbility(0), Ability("mode"));
  EXPECT_EQ(Ability("odd"), nullptr);
  // Only "OFFENSIVE" makes an ability offensive.
  EXPECT_EQ(myAbilities->FindAbilityByKind(false), Ability("mode"));
  // The flag runs opposite to the one of Used: false finds the offensive ability and true the
  // others. Support, cloud, healing and shot all qualify here, and the first in list order is
  // returned.
  EXPECT_EQ(myAbilities->FindAbilityByKind(true), Ability("support"));
  // Cursors by their words; an unknown word keeps the attack cursor.
  EXPECT_EQ(Ability("mode")->GetCursorKind(), 29);
  EXPECT_EQ(Ability("support")->GetCursorKind(), 5);
  EXPECT_EQ(Ability("cloud")->GetCursorKind(), 2);
  // Healing names no cursor at all and gets the same one as cloud, whose word is unknown.
  EXPECT_EQ(Ability("healing")->GetCursorKind(), 2);
  EXPECT_TRUE(Ability("shot")->GetForceShooterReload());
  // The class of mode has no such field, and a missing field reads as false.
  EXPECT_FALSE(Ability("mode")->GetForceShooterReload());
  // Every ability starts fresh and recharging, until the initial time.
  EXPECT_EQ(Ability("mode")->GetState(), ZAVP_AbstractAbility::STATE_RECHARGING);
  EXPECT_TRUE(Ability("mode")->IsFresh());
  // 100 + 5 from myInitRechargeTime, not 100 + 30 from myRechargeTime. The veteran's multiplier is
  // not applied to this first wait, which would otherwise end at 102.5.
  EXPECT_FLOAT_EQ(Ability("mode")->GetRechargeEndTime(), 105.0f);
}

// One bad entry makes Create return null rather than a shorter list, so callers have to handle a
// unit whose abilities did not load at all.
TEST_F(ZAVP_SpecialAbilityTest, DefinitionsWithoutTheirRecordsFailTheWholeList)
{
  sycotest::WriteFile(f.myDir.File("bare.velmtype"), locBareClasses);
  const std::string locPath = sycotest::CompileText(
    f.myDir.Path(), "bare",
    "INCLUDE bare.velmtype\nSpecialAbility novisual\n{\n\tmySpecialAbilities\n\t{\n\t\tCloudAbility bare\n"
    "\t\t{\n\t\t\tmyRechargeTime 3\n\t\t}\n\t}\n}\n");
  ASSERT_FALSE(locPath.empty());
  std::unique_ptr<Zek> locBare(Zek::Create(locPath.c_str(), false));
  ASSERT_TRUE(locBare);
  // Has to be alive before the failing calls, because the errors they log are counted through it.
  ZavDebugCapture locCapture;
  // The record must exist but may be empty: healing in the main definitions has an empty
  // myVisualRep and loads.
  EXPECT_EQ(ZAVP_SpecialAbility::Create(myHost, locBare->GetMember("novisual")), nullptr);
  EXPECT_EQ(locCapture.CountErrors("has no myVisualRep"), 1);
  EXPECT_EQ(ZAVP_SpecialAbility::Create(myHost, myData->GetMember("nolist")), nullptr);
  EXPECT_EQ(locCapture.CountErrors("no mySpecialAbilities"), 1);
  EXPECT_EQ(ZAVP_SpecialAbility::Create(myHost, nullptr), nullptr);
}

TEST_F(ZAVP_SpecialAbilityTest, TheGamesEventsMoveTheStateAndGiveTheUsedVoice)
{
  // The states are checked as numbers from here on: 0 is ready, 1 pending, 2 recharging and 3
  // processing. A new order of the enum values would break these checks.
  const uint32_t locId = KC_Adler32Hash("mode");
  ZAVP_AbstractAbility* locMode = Ability("mode");
  KI_Time::ourCurrentTime = 110.0f;
  myAbilities->EnableSpecialAbility(locId);
  EXPECT_EQ(locMode->GetState(), 0);
  EXPECT_TRUE(locMode->IsReady());
  EXPECT_FALSE(locMode->IsFresh());
  // Enabling pulls the end of the recharge to the current time, 110, instead of leaving the 105
  // from creation.
  EXPECT_FLOAT_EQ(locMode->GetRechargeEndTime(), 110.0f);
  EXPECT_FLOAT_EQ(locMode->GetStateTime(), 110.0f);

  KI_Time::ourCurrentTime = 111.0f;
  myAbilities->SpecialAbilityPending(locId);
  EXPECT_EQ(locMode->GetState(), 1);
  EXPECT_FLOAT_EQ(locMode->GetStateTime(), 111.0f);
  // Waiting for the game's answer is silent; the voice comes when processing starts.
  EXPECT_EQ(Used(true), 0);

  KI_Time::ourCurrentTime = 112.0f;
  myAbilities->SpecialAbilityStartProcessing(locId, 4.0f);
  EXPECT_EQ(locMode->GetState(), 3);
  EXPECT_FLOAT_EQ(locMode->GetProcessingDuration(), 4.0f);
  // 112 + 4: the end is the time of the event plus the duration that the game sent.
  EXPECT_FLOAT_EQ(locMode->GetProcessingEndTime(), 116.0f);
  EXPECT_EQ(Used(true), 1);
  EXPECT_EQ(Used(false), 0);

  // -1: the ability's own 30 s, halved by the veteran's level; no voice.
  KI_Time::ourCurrentTime = 116.0f;
  myAbilities->ResetSpecialAbility(locId, -1.0f);
  EXPECT_EQ(locMode->GetState(), 2);
  EXPECT_FLOAT_EQ(locMode->GetRechargeDuration(), 15.0f);
  // 116 + 15, with the 15 coming from 30 * 0.5.
  EXPECT_FLOAT_EQ(locMode->GetRechargeEndTime(), 131.0f);
  EXPECT_EQ(Used(true), 1);

  // A time given by the game is taken as it is. 30 stays 30 and is not halved to 15, as the
  // multiplier applies to the ability's own time that -1 asks for.
  struct Case
  {
    float mySeconds;
    float myDuration;
    int myUsed;  // voices after the event
  };
  // The rows depend on their order, since myUsed is a running total. One voice was given at the
  // start of processing, the first row adds the second, and the other two leave it at 2. The match
  // is against the unscaled 30, not the scaled 15.
  const Case locCases[] = {
    {30.0f, 30.0f, 2},  // exactly the definition's recharge time: the used voice again
    {12.0f, 12.0f, 2},  // any other time: no voice
    {0.0f, 0.0f, 2},    // 0 is a time, not the default
  };
  for (const Case& c : locCases)
  {
    myAbilities->ResetSpecialAbility(locId, c.mySeconds);
    EXPECT_EQ(locMode->GetState(), 2) << c.mySeconds;
    EXPECT_FLOAT_EQ(locMode->GetRechargeDuration(), c.myDuration) << c.mySeconds;
    EXPECT_EQ(Used(true), c.myUsed) << c.mySeconds;
  }

  // An id the unit does not have changes nothing.
  myAbilities->EnableSpecialAbility(KC_Adler32Hash("nosuch"));
  // Starting to process would set state 3 and give a voice if the id were found, so the two checks
  // below would notice a wrong match.
  myAbilities->SpecialAbilityStartProcessing(KC_Adler32Hash("nosuch"), 3.0f);
  EXPECT_EQ(locMode->GetState(), 2);
  EXPECT_EQ(Used(true) + Used(false), 2);
}

// Nothing has enabled the abilities here, so mode is still recharging, and yet its orders go out:
// these calls do not test readiness, which is left to the caller.
TEST_F(ZAVP_SpecialAbilityTest, EachKindSendsItsOrderForEachUse)
{
  const KC_Vector3f locAt(1.5f, 2, 3);
  const KC_Vector3f locTurn(0, 1, 0);
  // Stands in the table for a use that sends no order; the loop recognises it by being empty.
  const std::string locNone;
  struct Case
  {
    const char* myName;
    std::string myActivate, myOnProp, myOnUnit, myOnBuilding, myAtPosition;
  };
  auto locId = [](const char* aName) { return std::to_string(KC_Adler32Hash(aName)); };
  // The local player is slot 3, the host unit 1; the target unit 2, the
  // prop 7 and the building 9.
  auto locOrder = [&](const char* aName, const std::string& anOp, const std::string& aTail) {
    // Builds the text as the recorder writes it: operation, player slot, host unit, ability id,
    // then the target. Support used on the target gives "UseAbilityOnUnit 3 1 <id> 2".
    return anOp + " 3 1 " + locId(aName) + aTail;
  };
  // Mode ignores its target and sends the plain order for all five uses. Support and shot need a
  // target and send nothing on a bare activation. Cloud and healing differ on a unit only: cloud
  // sends the plain order, while healing names the unit.
  const Case locCases[] = {
    {"mode", locOrder("mode", "UseAbility", ""), locOrder("mode", "UseAbility", ""),
     locOrder("mode", "UseAbility", ""), locOrder("mode", "UseAbility", ""), locOrder("mode", "UseAbility", "")},
    {"support", locNone, locOrder("support", "UseAbilityOnProp", " 7"), locOrder("support", "UseAbilityOnUnit", " 2"),
     locOrder("support", "UseAbilityOnBuilding", " 9"),
     locOrder("support", "UseAbilityAtPosition", " 1.5 2 3 0 1 0")},
    {"cloud", locOrder("cloud", "UseAbility", ""), locNone, locOrder("cloud", "UseAbility", ""), locNone, locNone},
    {"healing", locOrder("healing", "UseAbility", ""), locNone, locOrder("healing", "UseAbilityOnUnit", " 2"),
     locNone, locNone},
    {"shot", locNone, locOrder("shot", "UseAbilityOnProp", " 7"), locOrder("shot", "UseAbilityOnUnit", " 2"),
     locOrder("shot", "UseAbilityOnBuilding", " 9"), locOrder("shot", "UseAbilityAtPosition", " 1.5 2 3 0 1 0")},
  };
  for (const Case& c : locCases)
  {
    ZAVP_AbstractAbility* a = Ability(c.myName);
    ASSERT_NE(a, nullptr) << c.myName;
    // The pointers must stand in the same order as the cases of the switch below, because k
    // selects both the expected text and the call.
    const std::string* locExpected[] = {&c.myActivate, &c.myOnProp, &c.myOnUnit, &c.myOnBuilding, &c.myAtPosition};
    for (int k = 0; k < 5; ++k)
    {
      // Cleared before each use, so that exactly one recorded call can be expected after it.
      f.myGame.ClearCalls();
      bool locResult = false;
      switch (k)
      {
        case 0: locResult = a->Activate(); break;
        case 1: locResult = a->ActivateOnProp(7); break;
        case 2: locResult = a->ActivateOnUnit(myTarget); break;
        case 3: locResult = a->ActivateOnBuilding(9); break;
        default: locResult = a->ActivateAtPosition(locAt, locTurn); break;
      }
      // Sending or not, every use answers true.
      EXPECT_TRUE(locResult) << c.myName << " use " << k;
      // The true result does not tell whether an order went out, so the recorded calls have to be
      // checked.
      if (locExpected[k]->empty())
        EXPECT_TRUE(f.myGame.Calls().empty()) << c.myName << " use " << k;
      else
      {
        ASSERT_EQ(f.myGame.Calls().size(), 1u) << c.myName << " use " << k;
        EXPECT_EQ(f.myGame.Calls()[0], *locExpected[k]) << c.myName << " use " << k;
      }
    }
  }
  EXPECT_FALSE(Ability("mode")->NeedsTarget());
  EXPECT_TRUE(Ability("support")->NeedsTarget());
}

TEST_F(ZAVP_SpecialAbilityTest, UsesByIndexGiveTheUsedVoiceAndABadIndexIsRefused)
{
  // ActivateOnUnit of the healing ability (index 3) sends the order.
  EXPECT_TRUE(myAbilities->ActivateOnUnit(3, myTarget));
  ASSERT_EQ(f.myGame.CallsOf("UseAbilityOnUnit").size(), 1u);
  EXPECT_EQ(f.myGame.CallsOf("UseAbilityOnUnit")[0],
            "UseAbilityOnUnit 3 1 " + std::to_string(KC_Adler32Hash("healing")) + " 2");
  // The voice comes with the use itself; no event from the game has arrived yet.
  EXPECT_EQ(Used(false), 1);
  // The offensive mode ability gives the offensive voice.
  EXPECT_TRUE(myAbilities->Activate(0));
  EXPECT_EQ(Used(true), 1);
  ZavDebugCapture locCapture;
  f.myGame.ClearCalls();
  // With five abilities the last index is 4, so 5 is the first one past the end.
  EXPECT_FALSE(myAbilities->Activate(5));
  EXPECT_FALSE(myAbilities->ActivateOnUnit(-1, myTarget));
  // Both the too large and the negative index fail the same check. The searched text is the
  // checked expression itself, so renaming anything in it means changing this string too.
  EXPECT_EQ(locCapture.CountErrors("aSpecialAbility < myAbilities.Count()"), 2);
  EXPECT_TRUE(f.myGame.Calls().empty());
  // Still one offensive and one other voice: the refused calls gave none.
  EXPECT_EQ(Used(true) + Used(false), 2);
}

TEST_F(ZAVP_SpecialAbilityTest, StopOrdersOnlyWhileProcessing)
{
  ZAVP_AbstractAbility* locMode = Ability("mode");
  ZAVP_AbstractAbility* locSupport = Ability("support");
  // The abilities are recharging, so there is nothing to stop. The call still answers true, which
  // therefore does not prove that an order was sent.
  EXPECT_TRUE(locMode->Deactivate());
  EXPECT_TRUE(locSupport->Deactivate());
  EXPECT_TRUE(f.myGame.Calls().empty());
  // The game's event is what moves an ability to state 3, the state in which Deactivate sends its
  // order.
  myAbilities->SpecialAbilityStartProcessing(locMode->GetId(), 2.0f);
  myAbilities->SpecialAbilityStartProcessing(locSupport->GetId(), 2.0f);
  EXPECT_TRUE(locMode->Deactivate());
  EXPECT_TRUE(locSupport->Deactivate());
  ASSERT_EQ(f.myGame.CallsOf("StopAbility").size(), 2u);
  EXPECT_EQ(f.myGame.CallsOf("StopAbility")[0], "StopAbility 3 1 " + std::to_string(locMode->GetId()));
  // The cloud never stops by order.
  myAbilities->SpecialAbilityStartProcessing(Ability("cloud")->GetId(), 2.0f);
  // Cloud is processing at this point, so its state is not what holds the order back; the count
  // stays at 2.
  EXPECT_TRUE(Ability("cloud")->Deactivate());
  EXPECT_EQ(f.myGame.CallsOf("StopAbility").size(), 2u);
}

TEST_F(ZAVP_SpecialAbilityTest, RangesAndTargetRules)
{
  // The support ability reaches 10 in 3D from the host at (100, 0, 100).
  ZAVP_AbstractAbility* locSupport = Ability("support");
  struct Case
  {
    KC_Vector3f myPoint;
    bool myInRange;
  };
  // The range test is a strict "less than". The last two points are only 6 away on the ground, so
  // a flat distance would accept both. With height, the root of 36 + 72.25 is about 10.40 and out,
  // and the root of 36 + 62.41 is about 9.92 and in.
  const Case locCases[] = {
    {KC_Vector3f(109.9f, 0, 100), true},
    {KC_Vector3f(110.0f, 0, 100), false},  // exactly the range is out
    {KC_Vector3f(106, 8.5f, 100), false},  // height counts: 10.4
    {KC_Vector3f(106, 7.9f, 100), true},   // 9.92
  };
  for (const Case& c : locCases)
    EXPECT_EQ(locSupport->IsInRange(c.myPoint), c.myInRange) << c.myPoint.x << " " << c.myPoint.y;
  // Without a range everything is in range.
  EXPECT_TRUE(Ability("mode")->IsInRange(KC_Vector3f(5000, 0, 5000)));
  // The shooter ability without a range asks its named shooter; the host has none.
  EXPECT_FALSE(Ability("shot")->IsInRange(KC_Vector3f(100, 0, 100)));
  // With neither a range of its own nor a shooter to ask, there is no range to walk into.
  EXPECT_FALSE(Ability("shot")->CanMoveIntoRange());
  // A support ability with a range and no deploy movement does not walk.
  EXPECT_FALSE(locSupport->CanMoveIntoRange());
  EXPECT_TRUE(locSupport->CanTargetNeutral());
  // The point is the host's own position, so distance cannot be the reason for the refusal.
  // ActivateAtPosition would still send its order, so callers have to ask this first.
  EXPECT_FALSE(locSupport->CanTargetPosition(KC_Vector3f(100, 0, 100)));
  EXPECT_FALSE(Ability("cloud")->CanTargetNeutral());
}

TEST_F(ZAVP_SpecialAbilityTest, AnAreaModelShownOnOneFrameIsGoneTheNext)
{
  ZAVP_AbstractAbility* locMode = Ability("mode");
  // Proves that the units use the container from SetUp; otherwise the model counts below would be
  // taken from the wrong one.
  SYP_EffectContainer* e = myHost->GetEffectContainer();
  ASSERT_EQ(e, &myEffects);
  // The checks are relative to this count, so models that exist already do not matter.
  const int locBefore = e->GetNumGenericModels();
  // Showing lasts for one Update. The next Update keeps the model and uses up the mark, and an
  // Update without a new call to show drops it.
  locMode->ShowGuiKrb(KC_Vector3f(1, 0, 1), KC_Vector3f(0, 0, 1));
  ASSERT_NE(locMode->GetPositiveModel(), nullptr);
  EXPECT_STREQ(locMode->GetPositiveModel()->GetFileName(), "area_ok.krb");
  myAbilities->Update();
  EXPECT_NE(locMode->GetPositiveModel(), nullptr);
  // Shown again: moved, not made anew; the negative one replaces it.
  locMode->ShowGuiKrb(KC_Vector3f(2, 0, 2), KC_Vector3f(0, 0, 1));
  // One more than before and not two: the second call reused the existing model.
  EXPECT_EQ(e->GetNumGenericModels(), locBefore + 1);
  EXPECT_FLOAT_EQ(locMode->GetPositiveModel()->GetPosition().x, 2.0f);
  // Ends the frame of the second call, so the model survives this Update and goes with the next
  // one.
  myAbilities->Update();
  // Not shown on this frame: faded out and dropped.
  myAbilities->Update();
  // The ability lets go of its model at once, but the effect container keeps it while it fades.
  // That is why the clock has to advance and the container has to update before the count falls
  // back.
  EXPECT_EQ(locMode->GetPositiveModel(), nullptr);
  KI_Time::ourCurrentTime += 1.0f;
  e->Update();
  EXPECT_EQ(e->GetNumGenericModels(), locBefore);
  // An ability without a model file shows nothing.
  Ability("support")->ShowNegativeGuiKrb(KC_Vector3f(1, 0, 1), KC_Vector3f(0, 0, 1));
  EXPECT_EQ(Ability("support")->GetNegativeModel(), nullptr);
  EXPECT_EQ(e->GetNumGenericModels(), locBefore);
}

TEST_F(ZAVP_SpecialAbilityTest, AShooterAbilityWithoutARangeUsesItsNamedShootersRange)
{
  // A ground gun and a helicopter, each with the mortar (20 to 60).
  SYP_Unit* locFlyer = f.Make(3, "flyer", 200, 200);
  ASSERT_NE(locFlyer, nullptr);
  struct Host
  {
    SYP_Unit* myUnit;
    bool myCloseInRange;  // 10 away: inside the minimum range
  };
  const Host locHosts[] = {
    {myHost, false},   // the ground gun keeps its minimum range
    {locFlyer, true},  // a copter's shooter has none
  };
  for (const Host& h : locHosts)
  {
    // The shooter comes from the same definitions as the abilities, and myShooterName is matched
    // against the name of a shooter in it, here mortar.
    h.myUnit->SetShooter(SYP_MultipleShooter::Create(h.myUnit, &myEffects, &myFeedback, myData->GetMember("guns")));
    ASSERT_NE(h.myUnit->GetShooter(), nullptr);
    ASSERT_EQ(h.myUnit->GetShooter()->GetNumShooters(), 1);
    ASSERT_NE(h.myUnit->GetShooter()->FindShooter(KC_Adler32Hash("mortar")), nullptr);
    // A list of its own for each host, separate from myAbilities. It is freed at the end of each
    // pass, while its unit still exists.
    std::unique_ptr<ZAVP_SpecialAbility> locList(ZAVP_SpecialAbility::Create(h.myUnit, myData->GetMember("gunnery")));
    ASSERT_NE(locList, nullptr);
    ZAVP_AbstractAbility* locBarrage = locList->FindAbility(KC_Adler32Hash("barrage"));
    ZAVP_AbstractAbility* locRanged = locList->FindAbility(KC_Adler32Hash("ranged"));
    ASSERT_NE(locBarrage, nullptr);
    ASSERT_NE(locRanged, nullptr);
    // Targets are offset along x alone and keep the unit's own height, so myDistance is the exact
    // 3D distance for the flyer too.
    const KC_Vector3f p = h.myUnit->GetPositionCopy();
    struct Case
    {
      float myDistance;
      bool myBarrage;
      bool myRanged;  // its own range of 7 wins over the shooter's
    };
    // The shooter's limits are inclusive, so 20 and 60 both count as in range, unlike an ability's
    // own range, which excludes its exact value. At 5 and 10 the barrage depends on the host,
    // while the ranged ability accepts 5 and refuses 10 because of its 7.
    const Case locCases[] = {
      {5.0f, h.myCloseInRange, true},
      {10.0f, h.myCloseInRange, false},
      {20.0f, true, false},
      {60.0f, true, false},
      {61.0f, false, false},
    };
    for (const Case& c : locCases)
    {
      const KC_Vector3f locTarget(p.x + c.myDistance, p.y, p.z);
      EXPECT_EQ(locBarrage->IsInRange(locTarget), c.myBarrage) << c.myDistance;
      EXPECT_EQ(locRanged->IsInRange(locTarget), c.myRanged) << c.myDistance;
    }
    // The mortar may fire on the move.
    EXPECT_TRUE(locBarrage->CanMoveIntoRange());
  }
}

// Puts one ability in processing and another in recharge, so that both kinds of end time are seen
// to move.
TEST_F(ZAVP_SpecialAbilityTest, AFrozenPeriodMovesEveryAbilitysTimesLater)
{
  ZAVP_AbstractAbility* locMode = Ability("mode");
  ASSERT_NE(locMode, nullptr);
  KI_Time::ourCurrentTime = 112.0f;
  myAbilities->SpecialAbilityStartProcessing(KC_Adler32Hash("mode"), 4.0f);
  myAbilities->ResetSpecialAbility(KC_Adler32Hash("support"), 12.0f);
  ZAVP_AbstractAbility* locSupport = Ability("support");
  ASSERT_NE(locSupport, nullptr);
  // Shifts the stored times by 5 while the clock stays at 112. Mode's end goes from 112 + 4 = 116
  // to 121, support's from 112 + 12 = 124 to 129, and both state times from 112 to 117. Time left
  // and time spent in the state thus stay right once the clock has moved on by the same 5.
  myAbilities->DelayTimers(5.0f);
  EXPECT_FLOAT_EQ(locMode->GetProcessingEndTime(), 121.0f);
  EXPECT_FLOAT_EQ(locMode->GetStateTime(), 117.0f);
  EXPECT_FLOAT_EQ(locSupport->GetRechargeEndTime(), 129.0f);
  EXPECT_FLOAT_EQ(locSupport->GetStateTime(), 117.0f);
  // The durations and the states stay.
  EXPECT_FLOAT_EQ(locMode->GetProcessingDuration(), 4.0f);
  EXPECT_EQ(locMode->GetState(), 3);
  EXPECT_FLOAT_EQ(locSupport->GetRechargeDuration(), 12.0f);
  EXPECT_EQ(locSupport->GetState(), 2);
}
