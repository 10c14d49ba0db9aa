// The unit's infest step and its parasites on real type data: the parasite
// list in order, the path types, the shooters' rounds, reloads and ranges,
// the stealth's firing penalty and the control-point container's seats.
#include "ki_time.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "ks2_utility.h"
#include "syco_playerinfo.h"
#include "sycotest.h"
#include "syco_testsupport.h"
#include "syco_unittype.h"
#include "syp_blower.h"
#include "syp_coptermover.h"
#include "syp_infantrymover.h"
#include "syp_container.h"
#include "syp_mover.h"
#include "syp_multipleshooter.h"
#include "syp_predefinedsquad.h"
#include "syp_shooter.h"
#include "syp_stealth.h"
#include "syp_unitrelation.h"
#include "syp_unitservices.h"
#include "syp_unitsoundsources.h"
#include "syp_unit.h"
#include "syp_visualrep.h"
#include "zav_debugcapture.h"
#include "za3d_fowmanager.h"
#include "zavp_clientunitfixture.h"
#include "zavp_directfiremodeparasite.h"
#include "zavp_specialability.h"
#include "zavp_springmover.h"
#include "zavp_unitphysicskit.h"
#include "zavp_unitfeedbackmanager.h"

#include "zek.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <cstdio>
#include <string>
#include <vector>
#include <vector>

namespace
{
  // Schema text handed to the fixture as extra classes. A record that leaves a member out gets the
  // default given here, and some tests count on that: the gun has no myAccuracyModel, so its
  // penalties come from 0, 15, 5 and 10 in DirectFireAccuracy, and the piercing ammo has no
  // myMinRange and gets 0. A changed default changes expected numbers further down.
  const char* const locClasses = R"(CLASS Squad
{
	NUMBER myValue 0
}
CLASS Containable
{
	NUMBER myContainableType 0
}
CLASS SoundDescription
{
	TEXT mySound
	NUMBER myBaseFrequency 0
	NUMBER mySpeedShiftFlag 0
	NUMBER myDopplerShiftFlag 0
}
CLASS AimerSoundSource
{
	SoundDescription myMovingSound
	TEXT myStartMovingSound
	TEXT myStopMovingSound
}
CLASS TankNonMover
{
	NUMBER myValue 0
}
CLASS CopterDimensions
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}
CLASS CopterMover
{
	DECIMAL mySpeed 0
	CopterDimensions myDimensions
}
CLASS Seer
{
	DECIMAL myViewRange 0
	DECIMAL myPerceptionRange 0
	DECIMAL myEyeHeight 0
}
CLASS Stealth
{
	DECIMAL myRange 0
	DECIMAL myForestIncrease 0
	DECIMAL myBuildingIncrease 0
	DECIMAL myFireingDecrease 0
	DECIMAL myFireingDecreaseFallOffTime 0
}
CLASS PP_BlastDamage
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
}
CLASS AmmoType
{
	DECIMAL myMinRange 0
	DECIMAL myMaxRange 0
	DECIMAL myAccuracy 0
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
	DECIMAL myFiringImpulse 0
	TEXT myCanTargetInfantryFlag FALSE
	TEXT myCanTargetAirFlag FALSE
	TEXT myAcquiredTargetFeedback
}
CLASS GadgetShooter
{
	AmmoTypeList myAmmoTypes
}
CLASS HomingShooter
{
	AmmoTypeList myAmmoTypes
	TEXT myCanTargetAirFlag FALSE
}
SCRIPTCLASS ShooterDefinitionList
{
	BallisticShooter
	GadgetShooter
	HomingShooter
}
CLASS MultipleShooter
{
	ShooterDefinitionList myPrimaryShooter
	ShooterDefinitionList mySecondaryShooter
	ShooterDefinitionList mySpecialAbilityShooter
}
CLASS DirectFireAccuracy
{
	DECIMAL myMinPenalty 0
	DECIMAL myMaxPenalty 15
	DECIMAL myPenaltyRate 5
	DECIMAL myPenaltyCooldownRate 10
}
CLASS DirectFireMode_Parasite
{
	TEXT myDFM_Type
	DirectFireAccuracy myAccuracyModel
}
CLASS SlotPosition
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}
CLASS ControlPointSlot
{
	SlotPosition myPos
	TEXT myAnimState
	DECIMAL myHeadingOffset 0
	TEXT myType
}
CLASS ControlPointContainer
{
	NUMBER myCPC_ContainerType 0
	TEXT myIsMoveableFlag FALSE
	ControlPointSlot mySlot1
	ControlPointSlot mySlot2
	ControlPointSlot mySlot3
	ControlPointSlot mySlot4
	ControlPointSlot mySlot5
	ControlPointSlot mySlot6
	ControlPointSlot mySlot7
	ControlPointSlot mySlot8
}
)";
  // Names of the parasite classes above, one per line with a leading tab, handed over separately
  // from the class text as myParasiteNames. Nested classes such as AmmoType or SoundDescription do
  // not belong here; a new class that is to stand directly in a type's myParasites needs both its
  // class text and its name in this list.
  const char* const locNames = "\tSquad\n\tTankNonMover\n\tCopterMover\n\tSeer\n\tStealth\n\tMultipleShooter\n\tControlPointContainer\n\tDirectFireMode_Parasite\n\tContainable\n\tAimerSoundSource\n";

  // A complete shooter record ending in a newline, so it can be pasted in several times in a row,
  // as the trooper's spare does. Its numbers are the source of many expectations: range 5 to 100,
  // three rounds, 4 seconds of reload, and for the second ammo five rounds and 2 seconds. The
  // impulse of 5000 is deliberately above the 2000 that the shooter is expected to report.
  const char* const locRifle = R"(					BallisticShooter rifle
					{
						myFiringImpulse 5000
						myCanTargetInfantryFlag TRUE
						myAcquiredTargetFeedback TargetSpotted
						myAmmoTypes
						{
							AmmoType standard
							{
								myMinRange 5
								myMaxRange 100
								myAccuracy 90
								myMagazineCapacity 3
								myReloadTime 4
								myParasites
								{
									PP_BlastDamage small
									{
										myBlastRadius 2
									}
									PP_BlastDamage large
									{
										myBlastRadius 6
									}
								}
							}
							AmmoType piercing
							{
								myMaxRange 80
								myMagazineCapacity 5
								myReloadTime 2
							}
						}
					}
)";

  // Wraps a type's own members and its parasite records into one UnitType record. Both text
  // arguments must already be indented and end in a newline, because they are joined without
  // separators; an unfinished last line would run into the next key. Each type gets the same
  // single experience level with a limit of 10.
  std::string locUnitType(const std::string& aName, const std::string& someMembers, const std::string& someParasites)
  {
    return "\tUnitType " + aName + "\n\t{\n" + someMembers +
           "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
           "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n" + someParasites + "\t\t}\n\t}\n";
  }

  // Builds the data for the fixture: class text, parasite names and the unit types, appended one
  // after another to myTypes. Tests look the types up by name, and several rely on the order of
  // the records inside a type, since the parasite list is checked by index.
  ZAVP_ClientUnitFixture::Extras locExtras()
  {
    ZAVP_ClientUnitFixture::Extras e;
    e.myClasses = locClasses;
    e.myParasiteNames = locNames;
    // Infantry: a squad, a mover, two shooter components (the second is
    // not used), a seer and a stealth.
    e.myTypes += locUnitType("trooper", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n",
                             "\t\t\tSquad squad\n\t\t\t{\n\t\t\t}\n"
                             "\t\t\tInfantryMover legs\n\t\t\t{\n\t\t\t\tmySpeed 4\n\t\t\t}\n"
                             "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n" +
                               std::string(locRifle) +
                               "\t\t\t\t}\n\t\t\t\tmySpecialAbilityShooter\n\t\t\t\t{\n" + locRifle +
                               "\t\t\t\t}\n\t\t\t}\n"
                               "\t\t\tMultipleShooter spare\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n" +
                               locRifle + locRifle +
                               "\t\t\t\t}\n\t\t\t}\n"
                               "\t\t\tSeer eyes\n\t\t\t{\n\t\t\t\tmyViewRange 200\n\t\t\t\tmyPerceptionRange 300\n"
                               "\t\t\t\tmyEyeHeight 2\n\t\t\t}\n"
                               "\t\t\tStealth cloak\n\t\t\t{\n\t\t\t\tmyRange 50\n\t\t\t\tmyFireingDecrease 20\n"
                               "\t\t\t\tmyFireingDecreaseFallOffTime 5\n\t\t\t}\n");
    // A tank that does not drive, with a control point's seats: two of the
    // plain slot type (the type a unit without a preference asks for), the
    // rest for gunners.
    std::string locSlots;
    // The slots are numbered from 1 in the data but from 0 in GetSlot, so mySlot1 is GetSlot(0).
    // For i = 2 the text has myX 2 and no type; from i = 3 on it also gets the GUNNER line, which
    // keeps the sentries of the seat test out of GetSlot(2) to GetSlot(7).
    for (int i = 1; i <= 8; ++i)
      locSlots += "\t\t\t\tmySlot" + std::to_string(i) + "\n\t\t\t\t{\n\t\t\t\t\tmyPos\n\t\t\t\t\t{\n\t\t\t\t\t\tmyX " +
                  std::to_string(i) + "\n\t\t\t\t\t}\n" + (i > 2 ? "\t\t\t\t\tmyType GUNNER\n" : "") + "\t\t\t\t}\n";
    // TankNonMover needs a hull just as a driving vehicle does, so this type's name also has to be
    // in the fixture's physics kit list. Renaming it here alone would make the unit fail like the
    // ghostship.
    e.myTypes += locUnitType("bunker", "\t\tmyType HEAVYARMOR\n\t\tmyUnitCategory TANKS\n\t\tmyHealth 200\n",
                             "\t\t\tTankNonMover still\n\t\t\t{\n\t\t\t}\n"
                             "\t\t\tControlPointContainer seats\n\t\t\t{\n" + locSlots + "\t\t\t}\n");
    e.myTypes += locUnitType("truck", "\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n",
                             "\t\t\tVehicleMover wheels\n\t\t\t{\n\t\t\t\tmySpeed 10\n\t\t\t}\n");
    // A gun a player can aim himself.
    e.myTypes += locUnitType("gun", "\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n",
                             "\t\t\tDirectFireMode_Parasite aim\n\t\t\t{\n\t\t\t\tmyDFM_Type DFM_CAM_TYPE_B\n"
                             "\t\t\t}\n"
                             "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n" +
                               std::string(locRifle) + "\t\t\t\t}\n\t\t\t}\n");
    // This type names no unit category, so it also shows that a unit can be made without one.
    e.myTypes += locUnitType("mine", "\t\tmyType GROUND\n\t\tmyHealth 10\n",
                             "\t\t\tBlower boom\n\t\t\t{\n\t\t\t}\n");
    // A turret whose aimer hums while it turns, and an engine sound whose
    // record lacks its constant sound.
    e.myTypes += locUnitType("turret", "\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n",
                             "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n" +
                               std::string(locRifle) + "\t\t\t\t}\n\t\t\t}\n"
                               "\t\t\tAimerSoundSource aimer\n\t\t\t{\n\t\t\t\tmyMovingSound\n\t\t\t\t{\n"
                               "\t\t\t\t\tmySound Whirr\n\t\t\t\t\tmyDopplerShiftFlag 1\n\t\t\t\t}\n"
                               "\t\t\t\tmyStartMovingSound Clank\n\t\t\t}\n");
    // The record is left empty on purpose. Whether such a unit can be made depends on the sound
    // engine: without one it is made with a silent source, with one it fails.
    e.myTypes += locUnitType("noisy", "\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n",
                             "\t\t\tEngineSoundSource motor\n\t\t\t{\n\t\t\t}\n");
    // Infantry that rides in transports of container type 2.
    e.myTypes += locUnitType("passenger", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n",
                             "\t\t\tContainable ride\n\t\t\t{\n\t\t\t\tmyContainableType 2\n\t\t\t}\n");
    // Infantry that takes a control point's plain seats.
    e.myTypes += locUnitType("sentry", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n",
                             "\t\t\tCPC_Containable seat\n\t\t\t{\n\t\t\t}\n");
    // The gadget shooter stands first, so it has index 0, the number the logged error must name.
    // The rifle after it shows that one dropped shooter does not stop the rest of the list.
    e.myTypes += locUnitType("gadgeteer", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n",
                             "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n"
                             "\t\t\t\t\tGadgetShooter odd\n\t\t\t\t\t{\n\t\t\t\t\t}\n" +
                               std::string(locRifle) + "\t\t\t\t}\n\t\t\t}\n");
    // The other movers: a helicopter, script movers with a known and an
    // unknown path name, and a car that has no hull for its spring mover.
    e.myTypes += locUnitType("chopper", "\t\tmyType AIR\n\t\tmyUnitCategory COPTERS\n\t\tmyHealth 80\n",
                             "\t\t\tCopterMover rotor\n\t\t\t{\n\t\t\t\tmySpeed 30\n\t\t\t\tmyDimensions\n"
                             "\t\t\t\t{\n\t\t\t\t\tmyX 2\n\t\t\t\t\tmyY 1\n\t\t\t\t\tmyZ 4\n\t\t\t\t}\n\t\t\t}\n");
    // The path name here is one the infest step knows: it leads to path type 3. The boat below
    // differs by a name it does not know and by having no speed.
    e.myTypes += locUnitType("drone", "\t\tmyType AIR\n\t\tmyHealth 20\n",
                             "\t\t\tPythonMover script\n\t\t\t{\n\t\t\t\tmyPathType AIR_PATH\n"
                             "\t\t\t\tmySpeed 5\n\t\t\t}\n");
    e.myTypes += locUnitType("boat", "\t\tmyType GROUND\n\t\tmyHealth 20\n",
                             "\t\t\tPythonMover script\n\t\t\t{\n\t\t\t\tmyPathType SEA_PATH\n\t\t\t}\n");
    // The mover record is the same as the truck's. The only thing that makes this unit fail is
    // that its type name is not in the physics kit's list of types with a hull.
    e.myTypes += locUnitType("hulk", "\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n",
                             "\t\t\tVehicleMover wheels\n\t\t\t{\n\t\t\t\tmySpeed 10\n\t\t\t}\n");
    // The counterpart of the bunker without a hull. It takes the non-mover's way through the
    // infest step, which logs differently from the mover's way the hulk takes.
    e.myTypes += locUnitType("ghostship", "\t\tmyType GROUND\n\t\tmyHealth 20\n",
                             "\t\t\tTankNonMover still\n\t\t\t{\n\t\t\t}\n");
    // A missile team against aircraft, out to 150.
    e.myTypes += locUnitType("launcher", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n",
                             "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n"
                             "\t\t\t\t\tHomingShooter missile\n\t\t\t\t\t{\n\t\t\t\t\t\tmyCanTargetAirFlag TRUE\n"
                             "\t\t\t\t\t\tmyAmmoTypes\n\t\t\t\t\t\t{\n\t\t\t\t\t\t\tAmmoType standard\n"
                             "\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\tmyMaxRange 150\n\t\t\t\t\t\t\t}\n"
                             "\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n");
    // A support ability without its visual record, a bridge layer without a bridge path.
    e.myTypes += locUnitType("smoker", "\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n",
                             "\t\t\tSpecialAbility tricks\n\t\t\t{\n\t\t\t\tmySpecialAbilities\n\t\t\t\t{\n"
                             "\t\t\t\t\tSupportAbility smoke\n\t\t\t\t\t{\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n");
    // The record carries a value but no bridge path, so creating the bridge layer fails and the
    // unit with it.
    e.myTypes += locUnitType("pontoneer", "\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n",
                             "\t\t\tBridgeLayer span\n\t\t\t{\n\t\t\t\tmyValue 1\n\t\t\t}\n");
    return e;
  }

  // The script layer's maker of script movers, for the infest step without
  // an interpreter: a plain mover, and the definitions it was given.
  std::vector<const Zek*> locScriptDefinitions;
  // Has the signature of SYP_Mover::ourScriptMoverFactory so that a test can install it there. The
  // mover is allocated with new and handed to the caller; the tests do not delete it. The
  // definitions are kept as plain pointers and must not be read after the fixture's type data is
  // gone.
  SYP_Mover* locMakeScriptMover(SYP_Unit* aUnit, const Zek* aDefinition)
  {
    locScriptDefinitions.push_back(aDefinition);
    return new SYP_Mover(aUnit);
  }

  // Each test gets a new fixture, but the clock and two shooter settings are static and shared by
  // the whole process. SetUp therefore puts them to known values and TearDown puts them back, so
  // that tests do not depend on the order they run in. KI_Time::ourElapsedTime is not covered: a
  // test that changes it has to restore it itself.
  class SYP_ParasitesTest : public ::testing::Test
  {
  protected:
    SYP_ParasitesTest() : f(locExtras()) {}
    void SetUp() override
    {
      ASSERT_TRUE(myPhysicsKit.IsReady());
      ASSERT_TRUE(f.IsReady());
      myOldTime = KI_Time::ourCurrentTime;
      // The fixed start time that expected times are counted from. An ammo change at this moment
      // with a 2 second reload, for example, must end at 102.
      KI_Time::ourCurrentTime = 100.0f;
      // Both statics apply to all shooters. A range factor left at 0.8 by one test would shorten
      // ranges in the next, and a feedback time left over from a clock of 200 would keep the
      // acquired message silent while the clock stands at 100.
      SYP_Shooter::ourWeaponRangeFactor = 1.0f;
      SYP_Shooter::ourNextAcquiredFeedbackTime = 0.0f;
    }
    void TearDown() override
    {
      KI_Time::ourCurrentTime = myOldTime;
      SYP_Shooter::ourWeaponRangeFactor = 1.0f;
      SYP_Shooter::ourNextAcquiredFeedbackTime = 0.0f;
    }
    // Returns the shooter at index 0, which for the types used here is the first primary shooter.
    // A unit that was not made, or has no shooter component, gives nullptr, so the callers can
    // check both with one assertion.
    SYP_Shooter* Rifle(SYP_Unit* aUnit)
    {
      return aUnit && aUnit->GetShooter() ? aUnit->GetShooter()->GetShooterAt(0) : nullptr;
    }

    // The vehicles carry a hull for their spring movers.
    ZAVP_UnitPhysicsKit myPhysicsKit{{"truck", "bunker"}};
    // Declared after the physics kit, so it is constructed after it and destroyed before it. Units
    // with spring movers thus find their hulls when they are made, and the kit is still there when
    // the units go.
    ZAVP_ClientUnitFixture f;
    float myOldTime = 0.0f;
  };

  // A mover that records the recoil it is given.
  class RecoilMover : public SYP_Mover
  {
  public:
    explicit RecoilMover(SYP_Unit* aUnit) : SYP_Mover(aUnit) {}
    // Keeps only the impulse and overwrites it on each call, so after several shots it holds the
    // last one. The first vector is ignored.
    void ApplyFiringImpulse(const KC_Vector3f&, const KC_Vector3f& anImpulse) override { myImpulse = anImpulse; }
    // Starts at zero, so the recoil test also fails if no impulse arrives.
    KC_Vector3f myImpulse{0.0f, 0.0f, 0.0f};
  };
}

TEST_F(SYP_ParasitesTest, InfestListsTheParasitesInTheTypesOrder)
{
  SYP_Unit* locTrooper = f.Make(1, "trooper", 100, 100, 7);
  ASSERT_NE(locTrooper, nullptr);
  // Six records give four entries. Squad and Seer add nothing to the list, the second
  // MultipleShooter is passed over, and the visual representation, for which the type has no
  // record, comes first. That is why the type's own parasites start at index 1.
  const KC_GrowingArray<SYP_UnitParasite*>& p = locTrooper->GetParasites();
  // Visual representation, mover, shooters (once), stealth.
  ASSERT_EQ(p.Count(), 4);
  EXPECT_EQ(p[0], locTrooper->GetVisualRep());
  EXPECT_NE(dynamic_cast<SYP_InfantryMover*>(p[1]), nullptr);
  EXPECT_EQ(p[1], locTrooper->GetMover());
  EXPECT_EQ(p[2], locTrooper->GetShooter());
  EXPECT_EQ(p[3], locTrooper->GetStealth());
  // The first "MultipleShooter" made the component: one primary, one
  // special-ability shooter, not the spare's two primaries.
  EXPECT_EQ(locTrooper->GetShooter()->GetNumPrimaryShooters(), 1);
  // Two shooters in total: one primary at index 0 and the special-ability one at index 1. Had the
  // spare been used or merged, the primary count would be 2 or 3.
  EXPECT_EQ(locTrooper->GetShooter()->GetNumSpecialAbilityShooters(), 1);
  EXPECT_EQ(locTrooper->GetShooter()->GetNumShooters(), 2);
  EXPECT_EQ(locTrooper->GetPathType(), 0);
  EXPECT_EQ(locTrooper->GetNavMeshIndex(), 0);
  // The unit takes its speed from the mover record; the type itself gives none.
  EXPECT_FLOAT_EQ(locTrooper->GetSpeed(), 4.0f);
  // The larger of perception and view range.
  EXPECT_FLOAT_EQ(locTrooper->GetViewRange(), 300.0f);
  EXPECT_FLOAT_EQ(locTrooper->GetEyeHeight(), 2.0f);

  SYP_Unit* locTruck = f.Make(2, "truck", 120, 100);
  ASSERT_NE(locTruck, nullptr);
  ASSERT_EQ(locTruck->GetParasites().Count(), 2);
  // A VehicleMover record becomes a ZAVP_SpringMover, reached here through the list and then
  // compared with the unit's own mover pointer.
  ZAVP_SpringMover* locWheels = dynamic_cast<ZAVP_SpringMover*>(locTruck->GetParasites()[1]);
  ASSERT_NE(locWheels, nullptr);
  EXPECT_EQ(locTruck->GetMover(), locWheels);
  // An id of 0 or more shows that the spring vehicle was really set up and not just the mover
  // object.
  EXPECT_GE(locWheels->GetSpringVehicleId(), 0);
  EXPECT_EQ(locTruck->GetPathType(), 1);
  EXPECT_EQ(locTruck->GetNavMeshIndex(), 1);
  EXPECT_FLOAT_EQ(locTruck->GetSpeed(), 10.0f);

  // The tank that does not drive: its mover is listed but is not the unit's.
  SYP_Unit* locBunker = f.Make(3, "bunker", 140, 100);
  ASSERT_NE(locBunker, nullptr);
  EXPECT_EQ(locBunker->GetMover(), nullptr);
  EXPECT_FLOAT_EQ(locBunker->GetSpeed(), 0.0f);
  // The path type and the navigation mesh are the same as the truck's although the unit has no
  // mover and speed 0, so neither may be derived from GetMover().
  EXPECT_EQ(locBunker->GetPathType(), 1);
  EXPECT_EQ(locBunker->GetNavMeshIndex(), 1);
  ASSERT_EQ(locBunker->GetParasites().Count(), 3);
  ZAVP_SpringMover* locStill = dynamic_cast<ZAVP_SpringMover*>(locBunker->GetParasites()[1]);
  ASSERT_NE(locStill, nullptr);
  EXPECT_GE(locStill->GetSpringVehicleId(), 0);
  EXPECT_EQ(locBunker->GetParasites()[2], locBunker->GetContainer());
  EXPECT_EQ(locBunker->GetBlower(), nullptr);

  // A mine: its blower is listed.
  SYP_Unit* locMine = f.Make(4, "mine", 160, 100);
  ASSERT_NE(locMine, nullptr);
  ASSERT_NE(locMine->GetBlower(), nullptr);
  ASSERT_EQ(locMine->GetParasites().Count(), 2);
  EXPECT_EQ(locMine->GetParasites()[1], (SYP_UnitParasite*)locMine->GetBlower());
  ASSERT_NE(locBunker->GetContainer(), nullptr);
  EXPECT_TRUE(locBunker->GetContainer()->IsControlPointContainer());
}

TEST_F(SYP_ParasitesTest, ASetUpUnitIsInTheFogOfWarUntilItIsGone)
{
  // Without a fog of war units are made as before.
  SYP_Unit* locEarly = f.Make(7, "rifleman", 50, 50);
  ASSERT_NE(locEarly, nullptr);
  // The manager is a single global instance. While it exists, units made afterwards enter
  // themselves; units made earlier are not picked up, as the first check shows. It has to be
  // destroyed at the end of the test, or units of later tests would enter it too.
  ASSERT_TRUE(ZA3D_FOWManager::Create());
  ZA3D_FOWManager& locFog = *ZA3D_FOWManager::GetInstance();
  EXPECT_FALSE(locFog.HasUnit(locEarly));
  SYP_Unit* u = f.Make(8, "rifleman", 100, 120);
  SYP_Unit* v = f.Make(9, "tank", 140, 120);
  ASSERT_NE(u, nullptr);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(locFog.HasUnit(u));
  EXPECT_TRUE(locFog.HasUnit(v));
  // Make takes x and z, so the two numbers 100 and 120 land in the first and third component, with
  // height 0.
  EXPECT_EQ(u->GetFOWPosition(), KC_Vector3f(100.0f, 0.0f, 120.0f));
  EXPECT_EQ(u->GetFOWTeam(), u->GetTeam());
  // A team change must leave the entry in place and show the new team through it, without the unit
  // being taken out and added again by the caller.
  u->SetTeam(u->GetTeam() + 1);
  EXPECT_TRUE(locFog.HasUnit(u));
  EXPECT_EQ(u->GetFOWTeam(), u->GetTeam());
  // A destroyed unit leaves no entry behind for the fog to read.
  const ZA3D_FOWUnit* locGone = u;
  // The pointer above was converted to the fog's type while the unit was still there. From this
  // call on the test uses it only as a value to look up and does not read through it.
  EXPECT_TRUE(f.myUnits->DestroyUnit(8, false, nullptr));
  EXPECT_FALSE(locFog.HasUnit(locGone));
  EXPECT_TRUE(locFog.HasUnit(v));
  ZA3D_FOWManager::Destroy();
}

TEST_F(SYP_ParasitesTest, TheFirstUnitOfASquadLeadsIt)
{
  SYP_Unit* locFirst = f.Make(1, "trooper", 100, 100, 7);
  ASSERT_NE(locFirst, nullptr);
  EXPECT_TRUE(locFirst->IsSquadLeader());
  // As the unit-create event does: the squad takes the unit.
  f.mySquads->AddUnit(*locFirst);
  // The unit has to be made after the first one was added to the squad. Make alone does not put a
  // unit into its squad, so without that step squad 7 would still look empty to the second unit.
  SYP_Unit* locSecond = f.Make(2, "trooper", 102, 100, 7);
  ASSERT_NE(locSecond, nullptr);
  EXPECT_FALSE(locSecond->IsSquadLeader());
}

TEST_F(SYP_ParasitesTest, AShooterTypeTheGameDoesNotKnowIsLeftOut)
{
  // The capture must exist before the unit is made, because the error is logged while the shooter
  // component reads its lists.
  ZavDebugCapture locLog;
  SYP_Unit* locUnit = f.Make(1, "gadgeteer", 100, 100);
  ASSERT_NE(locUnit, nullptr);
  ASSERT_NE(locUnit->GetShooter(), nullptr);
  // Two records but one shooter: the gadget is dropped and the rifle moves into its place, so a
  // shooter's index can be lower than its position in the data.
  EXPECT_EQ(locUnit->GetShooter()->GetNumPrimaryShooters(), 1);
  EXPECT_EQ(locLog.CountErrors("ZAR_MultipleShooter::Init: Failed to init primary shooter 0. ignoring"), 1);
}

TEST_F(SYP_ParasitesTest, AShooterReadsItsDefinition)
{
  SYP_Unit* locUnit = f.Make(1, "trooper", 100, 100);
  SYP_Shooter* s = Rifle(locUnit);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->GetFireAnimation(), "FIR1");
  EXPECT_STREQ(s->GetMovingFireAnimation(), "WLFR");
  EXPECT_EQ(s->GetFireState(), 1);
  // Index 1 is the special-ability shooter, after the single primary. It comes from the same rifle
  // text, so the different animation and fire state stem from its role and not from its record.
  SYP_Shooter* locSpecial = locUnit->GetShooter()->GetShooterAt(1);
  ASSERT_NE(locSpecial, nullptr);
  EXPECT_STREQ(locSpecial->GetFireAnimation(), "SFI0");
  EXPECT_EQ(locSpecial->GetFireState(), 5);
  // 90 degrees at 3.14/180 a degree.
  EXPECT_FLOAT_EQ(s->GetAccuracy(), 1.57f);
  // The record asks for 5000; the shooter limits it to 2000.
  EXPECT_FLOAT_EQ(s->GetFiringImpulse(), 2000.0f);
  // The standard ammo has two blast records with radii 2 and 6. The result must be 6, neither the
  // first record's 2 nor the sum of 8.
  EXPECT_FLOAT_EQ(s->GetBlastRadius(), 6.0f);
  EXPECT_EQ(s->GetMagazineCapacity(), 3);
  // The record sets myCanTargetInfantryFlag and leaves myCanTargetAirFlag at its default FALSE, so
  // the answer differs by type number. The component is asked as well because it answers for its
  // shooters together.
  EXPECT_TRUE(s->CanTargetType(2));
  EXPECT_FALSE(s->CanTargetType(0));
  EXPECT_TRUE(locUnit->GetShooter()->CanTargetType(2));
  EXPECT_FALSE(locUnit->GetShooter()->CanTargetType(3));
  // No shooter can attack the ground: only an owner of player kind 2 may.
  SYCO_PlayerInfo* locOwner = locUnit->GetOwnerRecord();
  ASSERT_NE(locOwner, nullptr);
  // The owner record belongs to the fixture and is shared by its units, so the old kind is put
  // back below. Changing it between two calls also shows that CanAttackGround reads the owner at
  // the time of the call and keeps no earlier answer.
  const int locOldType = locOwner->myPlayerType;
  locOwner->myPlayerType = 0;
  EXPECT_FALSE(locUnit->GetShooter()->CanAttackGround());
  locOwner->myPlayerType = 2;
  EXPECT_TRUE(locUnit->GetShooter()->CanAttackGround());
  locOwner->myPlayerType = locOldType;

  ZavDebugCapture locLog;
  // With two ammo types the valid indices are 0 and 1. A rejected index is logged and leaves the
  // current type as it was.
  EXPECT_FALSE(s->ChangeAmmoTypeByIndex(5));
  EXPECT_EQ(locLog.CountErrors("CODETEAM: Invalid ammo index 5 provided for changing ammo type"), 1);
  EXPECT_EQ(s->GetCurrentAmmoIndex(), 0);
  EXPECT_TRUE(s->ChangeAmmoTypeByIndex(1));
  EXPECT_EQ(s->GetMagazineCapacity(), 5);
  // A change of type reloads.
  EXPECT_EQ(s->GetRoundsLeft(), 0);
  // The clock stands at 100 and the reload time is the new type's 2 seconds. With the old type's 4
  // the end would be 104.
  EXPECT_FLOAT_EQ(s->GetReloadEndTime(), 102.0f);
}

TEST_F(SYP_ParasitesTest, RoundsAndReloadFollowTheShots)
{
  SYP_Unit* locUnit = f.Make(1, "trooper", 100, 100);
  SYP_Shooter* s = Rifle(locUnit);
  ASSERT_NE(s, nullptr);
  SYP_MultipleShooter* locShooters = locUnit->GetShooter();
  const KC_Vector3f locAt(100.0f, 1.0f, 100.0f);
  // Three shots empty the magazine of three. The times are multiples of a quarter, which a float
  // holds exactly, so the sums below carry no rounding.
  const float locShots[3] = {100.0f, 100.25f, 100.5f};
  for (float locTime : locShots)
  {
    // The clock has to be set before the shot, because the reload end is counted from the time of
    // the shot that empties the magazine.
    KI_Time::ourCurrentTime = locTime;
    locShooters->FireBallistic(1, locAt, KC_Vector3f(0.0f, 0.0f, 3.0f), 0);
  }
  EXPECT_EQ(s->GetRoundsLeft(), 0);
  // The last shot at 100.5 plus 4 seconds of reload.
  EXPECT_FLOAT_EQ(s->GetReloadEndTime(), 104.5f);
  EXPECT_EQ(locUnit->GetMotionMode(), 1);
  // The progress over the following frames, from a model of the formula.
  const struct
  {
    // Progress runs from the first update after the magazine is empty, not from the last shot.
    // That update is at 101, so the span is 104.5 - 101 = 3.5 and time 102 gives 1 / 3.5 = 0.2857;
    // counted from 100.5 it would be 1.5 / 4 = 0.375. The last row shows that the value stays at 1
    // after the end.
    float myTime;
    float myProgress;
  } locFrames[] = {{101.0f, 0.0f},   {102.0f, 0.2857142857f}, {103.25f, 0.6428571429f},
                   {104.0f, 0.8571428571f}, {104.5f, 1.0f},  {105.0f, 1.0f}};
  // The frames must run in this order on one shooter, since the first update fixes the start of
  // the span that the later rows are measured against.
  for (const auto& locFrame : locFrames)
  {
    KI_Time::ourCurrentTime = locFrame.myTime;
    locUnit->GetShooter()->Update();
    EXPECT_NEAR(s->GetReloadProgress(), locFrame.myProgress, 1e-5) << "at " << locFrame.myTime;
  }
  // One reload time after the last shot the magazine is full again.
  EXPECT_EQ(s->GetRoundsLeft(), 3);
  // An index past the list fires nothing.
  EXPECT_FALSE(locShooters->FireBallistic(1, locAt, KC_Vector3f(0.0f, 0.0f, 1.0f), 9));
}

TEST_F(SYP_ParasitesTest, TheReloadProgressFollowsItsModelFrameByFrame)
{
  SYP_Unit* locUnit = f.Make(1, "trooper", 100, 100);
  SYP_Shooter* s = Rifle(locUnit);
  ASSERT_NE(s, nullptr);
  for (float locTime : {100.0f, 100.25f, 100.5f})
  {
    KI_Time::ourCurrentTime = locTime;
    locUnit->GetShooter()->FireBallistic(1, KC_Vector3f(100.0f, 1.0f, 100.0f), KC_Vector3f(0.0f, 0.0f, 3.0f), 0);
  }
  ASSERT_EQ(s->GetRoundsLeft(), 0);
  // Uneven frames from just after the last shot to past the reload's end.
  std::vector<float> locTimes;
  // The step is worked out after the push, so the size is at least 1. Sizes 1 and 2 add 0.29 and
  // size 3 adds 0.13, which gives about 100.6, 100.89, 101.18, 101.31 and so on. The limit of
  // 105.3 lies past the reload end at 104.5, so the capped part is covered too.
  for (float t = 100.6f; t < 105.3f; t += (locTimes.size() % 3 == 0 ? 0.13f : 0.29f))
    locTimes.push_back(t);
  char locNumber[32];
  // Nine significant digits are enough to bring a float back unchanged, so the model calculates
  // with the same values as the shooter. The reload end is the first argument and the frame times
  // follow in order.
  std::snprintf(locNumber, sizeof(locNumber), "%.9g", s->GetReloadEndTime());
  std::string locArguments = locNumber;
  for (float t : locTimes)
  {
    std::snprintf(locNumber, sizeof(locNumber), " %.9g", t);
    locArguments += locNumber;
  }
  std::string locOut;
  // Runs the reference model in a separate process; if that fails, its output becomes the failure
  // message. The path is relative, so the test depends on the working directory SycoRunPython
  // uses.
  ASSERT_TRUE(SycoRunPython("../sy_player/parasites/reload_model.py", locArguments, &locOut)) << locOut;
  std::istringstream locModel(locOut);
  for (float t : locTimes)
  {
    double locExpected = -1.0;
    // The model must print one number per frame time, in the same order. Too few numbers stop the
    // test here instead of comparing against a stale value.
    ASSERT_TRUE(locModel >> locExpected) << "at " << t;
    KI_Time::ourCurrentTime = t;
    locUnit->GetShooter()->Update();
    EXPECT_NEAR(s->GetReloadProgress(), locExpected, 1e-5) << "at " << t;
  }
}

TEST_F(SYP_ParasitesTest, TheRecoilIsCappedAndAlongTheShot)
{
  SYP_Unit* locUnit = f.Make(1, "trooper", 100, 100);
  ASSERT_NE(Rifle(locUnit), nullptr);
  // A mover of the test's in place of the infantry mover's least form.
  RecoilMover locMover(locUnit);
  // Reaches the unit's myMover, which is not accessible from outside. A derived class may name the
  // inherited member, and the resulting member pointer has the type of SYP_Unit itself, so it
  // works on an ordinary unit. No MoverSwap object is ever made.
  struct MoverSwap : SYP_Unit
  {
    static SYP_Mover* SYP_Unit::*Mover() { return &MoverSwap::myMover; }
  };
  SYP_Mover* locOld = locUnit->*MoverSwap::Mover();
  // The replacement lives on the test's stack. The unit's own mover has to be back in place before
  // the function ends, otherwise the unit would be left pointing at a destroyed object and its own
  // mover would be lost.
  locUnit->*MoverSwap::Mover() = &locMover;
  Rifle(locUnit)->FireStraight(1, KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(0.0f, 3.0f, 4.0f));
  locUnit->*MoverSwap::Mover() = locOld;
  EXPECT_FLOAT_EQ(locMover.myImpulse.x, 0.0f);
  // The direction (0, 3, 4) has length 5 and is normalised first. With the impulse limited to
  // 2000, y gets 3 / 5 of it, which is 1200, and z gets 4 / 5, which is 1600. An unscaled
  // direction would give 6000 and 8000.
  EXPECT_FLOAT_EQ(locMover.myImpulse.y, 1200.0f);
  EXPECT_FLOAT_EQ(locMover.myImpulse.z, 1600.0f);
}

TEST_F(SYP_ParasitesTest, TheWeatherScalesTheRangeOnce)
{
  SYP_Unit* locUnit = f.Make(1, "trooper", 100, 100);
  SYP_Shooter* s = Rifle(locUnit);
  ASSERT_NE(s, nullptr);
  // Set after the unit was made, so the shooter has to apply the factor when it is asked and not
  // when it reads its record. The limits become 100 * 0.8 = 80 and 5 * 0.8 = 4.
  SYP_Shooter::ourWeaponRangeFactor = 0.8f;
  EXPECT_FLOAT_EQ(s->GetMaxRange(), 80.0f);
  EXPECT_FLOAT_EQ(s->GetMinRange(), 4.0f);
  // 80 is in range; had the factor counted twice it would end at 64.
  EXPECT_TRUE(s->IsInRange(79.9f));
  EXPECT_TRUE(s->IsInRange(70.0f));
  EXPECT_FALSE(s->IsInRange(80.1f));
  EXPECT_FALSE(s->IsInRange(3.9f));
  EXPECT_FLOAT_EQ(locUnit->GetShooter()->GetRange(), 80.0f);
}

TEST_F(SYP_ParasitesTest, AcquiredTargetsWithinTenSecondsSpeakOnce)
{
  // A unit made with the unit feedback, as the container makes them.
  ZAVP_UnitFeedbackManager locFeedback;
  SYP_Unit* locUnit = f.Make(1, "trooper", 100, 100);
  ASSERT_NE(locUnit, nullptr);
  // A second component built by hand on the same unit, because the one made by the infest step
  // does not know this feedback manager. The unit never learns of it, so the test deletes it
  // itself.
  SYP_MultipleShooter* locShooters =
    SYP_MultipleShooter::Create(locUnit, nullptr, &locFeedback, locUnit->GetUnitType()->GetParasite("MultipleShooter"));
  ASSERT_NE(locShooters, nullptr);
  ASSERT_EQ(locShooters->GetNumShooters(), 2);
  KI_Time::ourCurrentTime = 200.0f;
  locShooters->GetShooterAt(0)->OnTargetAcquired(4);
  KI_Time::ourCurrentTime = 205.0f;
  // Another shooter of the same component, 5 seconds later. The waiting time is shared between
  // shooters, so this one stays silent, but it must still take the target and its owner slot.
  locShooters->GetShooterAt(1)->OnTargetAcquired(4);
  EXPECT_EQ(locFeedback.GetNumFeedbackLists(), 1);
  EXPECT_TRUE(locShooters->GetShooterAt(1)->HasTarget());
  EXPECT_EQ(locShooters->GetShooterAt(1)->GetTargetOwnerSlot(), 4);
  KI_Time::ourCurrentTime = 210.5f;
  locShooters->GetShooterAt(1)->OnTargetAcquired(4);
  // 210.5 is 10.5 seconds after the spoken message but only 5.5 after the silent one. The second
  // message therefore shows that a silent acquisition does not start the ten seconds anew.
  EXPECT_EQ(locFeedback.GetNumFeedbackLists(), 2);
  delete locShooters;
}

TEST_F(SYP_ParasitesTest, FiringGivesTheStealthAwayForItsFallOffTime)
{
  SYP_Unit* locUnit = f.Make(1, "trooper", 100, 100);
  ASSERT_NE(locUnit, nullptr);
  SYP_Stealth* locStealth = locUnit->GetStealth();
  ASSERT_NE(locStealth, nullptr);
  EXPECT_FLOAT_EQ(locStealth->GetStealthRange(), 50.0f);
  KI_Time::ourCurrentTime = 300.0f;
  locUnit->GetShooter()->FireStraight(1, KC_Vector3f(100.0f, 1.0f, 100.0f), KC_Vector3f(0.0f, 0.0f, 1.0f), 0);
  const struct
  {
    // The shot at 300 lowers the range by the full 20, from 50 to 30, for 5 seconds. The value
    // does not creep back: it is still 30 at 304.9 and returns to 50 in one step at 305, so the
    // end time itself already counts as over.
    float myTime;
    float myRange;
  } locTimes[] = {{300.0f, 30.0f}, {302.5f, 30.0f}, {304.9f, 30.0f}, {305.0f, 50.0f}, {310.0f, 50.0f}};
  for (const auto& t : locTimes)
  {
    KI_Time::ourCurrentTime = t.myTime;
    EXPECT_FLOAT_EQ(locStealth->GetStealthRange(), t.myRange) << "at " << t.myTime;
    // The unit's own stealth value must agree with the parasite's range at each of these times.
    EXPECT_FLOAT_EQ(locUnit->GetStealthValue(), t.myRange);
  }
  // A frozen period moves the end later.
  KI_Time::ourCurrentTime = 400.0f;
  locUnit->GetShooter()->FireStraight(1, KC_Vector3f(100.0f, 1.0f, 100.0f), KC_Vector3f(0.0f, 0.0f, 1.0f), 0);
  // The penalty of the shot at 400 would end at 405; the delay of 3 seconds moves that to 408. At
  // 407.5 it must therefore still hold.
  locStealth->DelayTimers(3.0f);
  KI_Time::ourCurrentTime = 407.5f;
  EXPECT_FLOAT_EQ(locStealth->GetStealthRange(), 30.0f);
  KI_Time::ourCurrentTime = 408.0f;
  EXPECT_FLOAT_EQ(locStealth->GetStealthRange(), 50.0f);
}

TEST_F(SYP_ParasitesTest, AFullControlPointTakesTheOverflowOccupant)
{
  SYP_Unit* locBunker = f.Make(10, "bunker", 200, 200);
  ASSERT_NE(locBunker, nullptr);
  auto* locSeats = dynamic_cast<SYP_ControlPointContainer*>(locBunker->GetContainer());
  ASSERT_NE(locSeats, nullptr);
  // A unit without the containable entry does not fit.
  SYP_Unit* locRifleman = f.Make(30, "rifleman", 210, 200);
  ASSERT_NE(locRifleman, nullptr);
  // The rifleman comes from the fixture's common types and has no CPC_Containable record, in
  // contrast to the sentries below.
  EXPECT_FALSE(locSeats->CanContain(*locRifleman));
  SYP_Unit* locUnits[3];
  for (int i = 0; i < 3; ++i)
  {
    locUnits[i] = f.Make(20 + i, "sentry", 202.0f + i, 200);
    ASSERT_NE(locUnits[i], nullptr);
    EXPECT_TRUE(locSeats->CanContain(*locUnits[i]));
    // The transport relation has to exist as well as the seat. Update compares the seats with the
    // relations, so a unit seated without one would lose its seat on the next frame.
    f.myUnitRelations.CreateRelation(SYP_Unit::RELATION_TRANSPORT, locBunker, locUnits[i]);
    locSeats->OnUnitEntered(*locUnits[i]);
  }
  // Two plain seats; the third unit is the overflow occupant.
  EXPECT_EQ(locSeats->GetSlot(0).myOccupant, 20);
  EXPECT_EQ(locSeats->GetSlot(1).myOccupant, 21);
  // The six seats of type GUNNER stay empty even though a third sentry needs a place: a seat of
  // another type is not used as a substitute.
  for (int i = 2; i < 8; ++i)
    EXPECT_EQ(locSeats->GetSlot(i).myOccupant, SYP_ControlPointContainer::NO_UNIT);
  EXPECT_EQ(locSeats->GetOverflowOccupant(), 22);
  KC_Vector3f locAt;
  // The overflow occupant has no slot, so its position is the bunker's own, x and z 200, and not
  // that of a seat.
  locSeats->GetSlotPosition(locAt, 22);
  EXPECT_FLOAT_EQ(locAt.x, 200.0f);
  EXPECT_FLOAT_EQ(locAt.z, 200.0f);
  KC_String locAnimation;
  locSeats->GetSlotAnimation(22, locAnimation);
  EXPECT_STREQ(locAnimation.GetString(), "STND");
  // A unit that has left gives its seat back on the next frame.
  f.myUnitRelations.DestroyRelations(SYP_Unit::RELATION_TRANSPORT, locBunker, locUnits[0]);
  // The seat is not freed by ending the relation but by this update. Unit 21 still has its
  // relation and must keep its seat, and the others do not move up.
  locSeats->Update();
  EXPECT_EQ(locSeats->GetSlot(0).myOccupant, SYP_ControlPointContainer::NO_UNIT);
  EXPECT_EQ(locSeats->GetSlot(1).myOccupant, 21);
}

TEST_F(SYP_ParasitesTest, QuickShotsBuildTheDirectFirePenaltyAndTimeCoolsItDown)
{
  SYP_Unit* locGun = f.Make(1, "gun", 100, 100);
  ASSERT_NE(locGun, nullptr);
  ZAVP_DirectFireModeParasite* locAim = locGun->GetDirectFireModeParasite();
  ASSERT_NE(locAim, nullptr);
  EXPECT_TRUE(SYP_Unit::HasDirectFireMode(locGun));
  EXPECT_EQ(locAim->GetCameraType(), ZAVP_DirectFireModeParasite::CAMERA_B);
  // The visual representation, the aiming parasite and the shooters. The aiming parasite is at
  // index 1 because its record stands before the shooters in the type.
  ASSERT_EQ(locGun->GetParasites().Count(), 3);
  EXPECT_EQ(locGun->GetParasites()[1], locAim);
  // min(0 + n * 5, 15) after n shots.
  const float locAfter[] = {5.0f, 10.0f, 15.0f, 15.0f};
  for (float locPenalty : locAfter)
  {
    // The clock does not move and the parasite is not updated between the shots, so nothing cools
    // down and each shot adds the full 5 until the limit of 15.
    locGun->GetShooter()->FireStraight(1, KC_Vector3f(100.0f, 1.0f, 100.0f), KC_Vector3f(0.0f, 0.0f, 1.0f), 0);
    EXPECT_FLOAT_EQ(locAim->GetCurrentPenalty(), locPenalty);
  }
  // From the maximum back to 0 in the cooldown's 10 seconds.
  const float locOldElapsed = KI_Time::ourElapsedTime;
  KI_Time::ourElapsedTime = 0.5f;
  // The 15 points cool down over 10 seconds, which is 1.5 per second. Ten updates of 0.5 seconds
  // take away 7.5 and leave 7.5.
  for (int i = 0; i < 10; ++i)
    locAim->Update();
  EXPECT_FLOAT_EQ(locAim->GetCurrentPenalty(), 7.5f);
  // Twelve more updates would take away 9, more than the 7.5 left, so this also shows that the
  // penalty stops at 0 and does not become negative.
  for (int i = 0; i < 12; ++i)
    locAim->Update();
  EXPECT_FLOAT_EQ(locAim->GetCurrentPenalty(), 0.0f);
  // The fixture restores the current time but not the elapsed time, so this has to be done here.
  KI_Time::ourElapsedTime = locOldElapsed;
}

TEST_F(SYP_ParasitesTest, ATransportSeatsUnitsAndAUnitWithoutASeatLeavesSafely)
{
  // Two seats: the first 4 ahead of the host, leaving at angles 0.5 and 0.25.
  std::string locSlots;
  // One row per seat, six values each, written as consecutive Key lines. The order is fixed: the
  // third value is the 4 units ahead, the fourth and fifth are the two angles.
  const float locSeats[2][6] = {{0, 0, 4, 0.5f, 0.25f, 0}, {1, 0, 0, 0, 0, 0}};
  for (const auto& locSeat : locSeats)
  {
    locSlots += "AddNullObject Seat\r\n";
    for (float v : locSeat)
      locSlots += "Key " + std::to_string(v) + " 0 0\r\n";
  }
  sycotest::WriteFile(f.myDir.File("carrier_slots.txt"), locSlots);
  sycotest::WriteFile(f.myDir.File("carrier.velmtype"),
                      "CLASS TransportRecord\n{\n\tNUMBER myCapacity 0\n\tNUMBER myContainerType 0\n"
                      "\tTEXT mySlotFile\n\tTEXT mySplineModel\n}\n");
  // Two records over the same slot file with its two seats. The first asks for two and fits; the
  // second asks for three, which is one more than the file holds.
  const std::string locPath = sycotest::CompileText(
    f.myDir.Path(), "carrier",
    "INCLUDE carrier.velmtype\nTransportRecord carrier\n{\n\tmyCapacity 2\n\tmyContainerType 2\n"
    "\tmySlotFile carrier_slots.txt\n\tmySplineModel exit.krb\n}\n"
    "TransportRecord broken\n{\n\tmyCapacity 3\n\tmySlotFile carrier_slots.txt\n}\n");
  ASSERT_FALSE(locPath.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locPath.c_str(), false));
  ASSERT_TRUE(locData);
  SYP_Unit* locHost = f.Make(1, "truck", 100, 100);
  ASSERT_NE(locHost, nullptr);
  SYP_Container* locContainer = SYP_Container::Create(locHost, locData->GetMember("carrier"));
  ASSERT_NE(locContainer, nullptr);
  ASSERT_TRUE(locContainer->HasSlotFile());
  // The getter does not return the record's number as it stands: myContainerType 2 is reported as
  // 3. The passenger still fits with myContainableType 2, so the two data values are the ones to
  // keep equal.
  EXPECT_EQ(locContainer->GetContainerType(), 3);
  locHost->SetContainer(locContainer);
  {
    // Fewer seats than the capacity: logged, and no seats.
    ZavDebugCapture locLog;
    // Kept in a unique_ptr because it is never given to the host, unlike the first container. It
    // is created in spite of the bad slot file and merely has no seats, so callers cannot rely on
    // a null result to notice this.
    std::unique_ptr<SYP_Container> locBroken(SYP_Container::Create(locHost, locData->GetMember("broken")));
    ASSERT_TRUE(locBroken);
    EXPECT_FALSE(locBroken->HasSlotFile());
    EXPECT_EQ(locLog.CountErrors("Illegal slot file"), 1);
  }
  SYP_Unit* locRifleman = f.Make(20, "rifleman", 110, 100);
  ASSERT_NE(locRifleman, nullptr);
  EXPECT_FALSE(locContainer->CanContain(*locRifleman));
  SYP_Unit* u[3];
  for (int i = 0; i < 3; ++i)
  {
    u[i] = f.Make(10 + i, "passenger", 102.0f + i, 100);
    ASSERT_NE(u[i], nullptr);
    // The answer is still yes for the third passenger, when both seats are taken. CanContain
    // checks whether the unit fits this transport and does not count free seats.
    EXPECT_TRUE(locContainer->CanContain(*u[i]));
    const int locStack = u[i]->GetExcludeStack();
    locContainer->OnUnitEntered(*u[i]);
    // Each entry raises the unit's exclude stack by one, seated or not, and the exit must lower it
    // again. A missed step on either side would leave the unit excluded or let it back too early.
    EXPECT_EQ(u[i]->GetExcludeStack(), locStack + 1);
  }
  EXPECT_EQ(locContainer->FindOccupant(*u[0]), 0);
  EXPECT_EQ(locContainer->FindOccupant(*u[1]), 1);
  EXPECT_EQ(locContainer->FindOccupant(*u[2]), -1);
  // The third unit never had a seat: it leaves without a seat's exit.
  f.myUnitRelations.CreateRelation(SYP_Unit::RELATION_DROP, locHost, u[2]);
  const int locStack = u[2]->GetExcludeStack();
  // FindOccupant gave -1 for this unit, so the exit code must not use that as a slot index. The
  // unit is simply let out: the stack goes down and no exit movement begins.
  locContainer->OnUnitExited(*u[2]);
  EXPECT_EQ(u[2]->GetExcludeStack(), locStack - 1);
  EXPECT_FALSE(u[2]->IsExiting());
  // A seated unit dropped off leaves through its seat.
  f.myUnitRelations.CreateRelation(SYP_Unit::RELATION_DROP, locHost, u[0]);
  // The drop relation made just before is what the exit looks for. Together with a seat it starts
  // the exit movement; without the relation, as for the second unit below, the seat is only given
  // back.
  locContainer->OnUnitExited(*u[0]);
  EXPECT_EQ(locContainer->FindOccupant(*u[0]), -1);
  EXPECT_EQ(locContainer->GetSlotOccupant(0), nullptr);
  EXPECT_TRUE(u[0]->IsExiting());
  EXPECT_EQ(u[0]->GetMotionMode(), SYP_Unit::MOTION_LEAVING_TRANSPORT);
  // One that is only let out keeps its place in the world.
  locContainer->OnUnitExited(*u[1]);
  EXPECT_FALSE(u[1]->IsExiting());
  EXPECT_EQ(locContainer->FindOccupant(*u[1]), -1);
}

TEST_F(SYP_ParasitesTest, ATransportsOccupantsAreTheUnitsTheRelationsHaveItCarry)
{
  // This schema has no slot file member at all, so the container works without seats and what is
  // checked here rests on the relations alone.
  sycotest::WriteFile(f.myDir.File("open.velmtype"),
                      "CLASS TransportRecord\n{\n\tNUMBER myCapacity 0\n\tNUMBER myContainerType 0\n}\n");
  const std::string locPath = sycotest::CompileText(
    f.myDir.Path(), "open", "INCLUDE open.velmtype\nTransportRecord open\n{\n\tmyCapacity 4\n\tmyContainerType 2\n}\n");
  ASSERT_FALSE(locPath.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locPath.c_str(), false));
  ASSERT_TRUE(locData);
  SYP_Unit* locHost = f.Make(1, "truck", 100, 100);
  SYP_Unit* locOther = f.Make(2, "truck", 140, 100);
  ASSERT_NE(locHost, nullptr);
  ASSERT_NE(locOther, nullptr);
  SYP_Container* locContainer = SYP_Container::Create(locHost, locData->GetMember("open"));
  ASSERT_NE(locContainer, nullptr);
  locHost->SetContainer(locContainer);
  SYP_Unit* u[3];
  for (int i = 0; i < 3; ++i)
  {
    u[i] = f.Make(10 + i, "passenger", 102.0f + i, 100);
    ASSERT_NE(u[i], nullptr);
  }
  EXPECT_FALSE(locContainer->IsOccupied());
  EXPECT_EQ(locContainer->CollectOccupants().Count(), 0);
  // The host carries 10 and 12; 11 rides the other truck; a healing pair
  // with the host first is no occupant.
  f.myUnitRelations.CreateRelation(SYP_Unit::RELATION_TRANSPORT, locHost, u[0]);
  // The other truck has no container set; the relation is enough to show that the host must not
  // count a unit carried by somebody else.
  f.myUnitRelations.CreateRelation(SYP_Unit::RELATION_TRANSPORT, locOther, u[1]);
  f.myUnitRelations.CreateRelation(SYP_Unit::RELATION_TRANSPORT, locHost, u[2]);
  f.myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_HEALING, locHost, u[1]);
  EXPECT_TRUE(locContainer->IsOccupied());
  // The result is a reference to an array that is filled again on the next call, so it must be
  // read before CollectOccupants is called again. The occupants appear in the order their
  // relations were made: 10, then 12.
  const KC_GrowingArray<SYP_Unit*>& locInside = locContainer->CollectOccupants();
  ASSERT_EQ(locInside.Count(), 2);
  EXPECT_EQ(locInside[0], u[0]);
  EXPECT_EQ(locInside[1], u[2]);
  // Refilled on every call, not appended to.
  f.myUnitRelations.DestroyRelations(SYP_Unit::RELATION_TRANSPORT, locHost, u[0]);
  ASSERT_EQ(locContainer->CollectOccupants().Count(), 1);
  EXPECT_EQ(locContainer->CollectOccupants()[0], u[2]);
  // A null second unit stands for any partner, so the host's remaining transport relation ends
  // without the unit being named.
  f.myUnitRelations.DestroyRelations(SYP_Unit::RELATION_TRANSPORT, locHost, nullptr);
  EXPECT_FALSE(locContainer->IsOccupied());
  EXPECT_EQ(locContainer->CollectOccupants().Count(), 0);
}

TEST_F(SYP_ParasitesTest, TheAimerPlaysWhileTheTurretTurns)
{
  const std::string locWav = f.myDir.File("whirr.wav");
  ASSERT_TRUE(ks2test::WriteWav(locWav, 22050, 1, 1.0));
  ks2test::Spec locSpec;
  locSpec.myName = "File";
  locSpec.myFile = locWav;
  locSpec.myEnvelope = {{0, 1}, {200, 0}};
  // The names must match those in the turret's record: Whirr is its moving sound and Clank its
  // start sound.
  std::unique_ptr<Zek> locSounds(ks2test::MakeSoundList(
    f.myDir.Path(), "unitsounds",
    ks2test::SoundRecord("Whirr", 2, {locSpec}) + ks2test::SoundRecord("Clank", 2, {locSpec})));
  ASSERT_TRUE(locSounds);
  // The engine has to be up and both sounds registered before the turret is made, because the
  // sound source looks for its sounds while the unit is created.
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  for (const char* locName : {"Whirr", "Clank"})
    ASSERT_TRUE(KS2_Utility::AddManagedSound(ks2test::SoundTypes(locSounds.get())->GetMember(locName), 0));

  SYP_Unit* locTurret = f.Make(1, "turret", 100, 100);
  ASSERT_NE(locTurret, nullptr);
  ASSERT_EQ(locTurret->GetParasites().Count(), 3);
  auto* locAimer = dynamic_cast<SYP_AimerSoundSource*>(locTurret->GetParasites()[2]);
  ASSERT_NE(locAimer, nullptr);
  ASSERT_NE(locAimer->GetMovingSound(), nullptr);
  // The record sets myDopplerShiftFlag to 1 and leaves the speed flag at its default 0, so a
  // mix-up of the two would show here.
  EXPECT_TRUE(locAimer->GetMovingSound()->myDopplerFlag);
  EXPECT_FALSE(locAimer->GetMovingSound()->myPitchBySpeedFlag);
  SYP_MultipleShooter* locShooters = locTurret->GetShooter();
  // The turret turns between two samples: the moving sound starts.
  KI_Time::ourCurrentTime = 100.2f;
  // The order inside a sample matters: aim, then the shooters' update, which finds the turret
  // turned since the last sample, then the aimer's update, which reads that result. Updating the
  // aimer first would show the state of the sample before.
  ASSERT_TRUE(locShooters->SetAim(0, 0.5f, 0.0f, false, 16));
  locShooters->Update();
  ASSERT_TRUE(locShooters->IsTurretTurning());
  locAimer->Update();
  EXPECT_TRUE(locAimer->IsPlaying());
  EXPECT_TRUE(locAimer->GetMovingSound()->IsPlaying());
  // Still at the next sample: it stops.
  KI_Time::ourCurrentTime = 100.4f;
  // No new aim was set since the last update, so the direction is unchanged and the turret counts
  // as still.
  locShooters->Update();
  EXPECT_FALSE(locShooters->IsTurretTurning());
  locAimer->Update();
  EXPECT_FALSE(locAimer->IsPlaying());
  EXPECT_FALSE(locAimer->GetMovingSound()->IsPlaying());
  // Switched off, it stays silent even while turning.
  locAimer->SetActive(false);
  KI_Time::ourCurrentTime = 100.6f;
  locShooters->SetAim(0, 1.0f, 0.0f, false, 16);
  locShooters->Update();
  locAimer->Update();
  EXPECT_FALSE(locAimer->IsPlaying());
  // The unit is removed by hand because the sound engine is a local and is destroyed before the
  // fixture. Its sounds have to be let go while the engine is still running.
  f.myUnits->RemoveUnit(1);
}

TEST_F(SYP_ParasitesTest, AnEngineSoundWithoutItsRecordsFailsTheUnit)
{
  // Without a sound engine the source is made silent.
  SYP_Unit* locQuiet = f.Make(1, "noisy", 100, 100);
  ASSERT_NE(locQuiet, nullptr);
  // The source is still listed when it is silent, so the parasite count does not tell whether
  // sound works.
  ASSERT_EQ(locQuiet->GetParasites().Count(), 2);
  auto* locSource = dynamic_cast<SYP_EngineSoundSource*>(locQuiet->GetParasites()[1]);
  ASSERT_NE(locSource, nullptr);
  EXPECT_EQ(locSource->GetConstantSound(), nullptr);
  // With one, the record without a constant sound fails the unit.
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  ZavDebugCapture locLog;
  // Same type and same data as the first unit. Only the running sound engine makes the difference,
  // and the half-made unit must not stay in the table.
  EXPECT_EQ(f.Make(2, "noisy", 110, 100), nullptr);
  EXPECT_EQ(f.myUnits->GetUnit(2), nullptr);
  EXPECT_EQ(locLog.CountErrors("(myConstantSound)"), 1);
  EXPECT_EQ(locLog.CountErrors("failed to create enginesoundsource for unit of type"), 1);
  f.myUnits->RemoveUnit(1);
}

TEST_F(SYP_ParasitesTest, InfestMakesTheCopterAndScriptMoversWithTheirPathTypes)
{
  SYP_Unit* locChopper = f.Make(1, "chopper", 100, 100);
  ASSERT_NE(locChopper, nullptr);
  SYP_CopterMover* locRotor = dynamic_cast<SYP_CopterMover*>(locChopper->GetMover());
  ASSERT_NE(locRotor, nullptr);
  EXPECT_EQ(locChopper->GetParasites()[1], locRotor);
  EXPECT_EQ(locChopper->GetPathType(), 3);
  // Path type 3 does not fix the navigation mesh: the copter has -1 here, while the drone below
  // has the same path type and mesh 0.
  EXPECT_EQ(locChopper->GetNavMeshIndex(), -1);
  EXPECT_FLOAT_EQ(locChopper->GetSpeed(), 30.0f);
  EXPECT_FLOAT_EQ(locRotor->GetDimensions().x, 2.0f);
  EXPECT_FLOAT_EQ(locRotor->GetDimensions().y, 1.0f);
  EXPECT_FLOAT_EQ(locRotor->GetDimensions().z, 4.0f);

  // Without the script layer there is no script mover: the unit fails.
  SYP_Mover::ScriptMoverFactory locOld = SYP_Mover::ourScriptMoverFactory;
  SYP_Mover::ourScriptMoverFactory = nullptr;
  {
    ZavDebugCapture locLog;
    EXPECT_EQ(f.Make(2, "drone", 120, 100), nullptr);
    EXPECT_EQ(f.myUnits->GetUnit(2), nullptr);
    // The message ends with the index of the type, which depends on the order of the types in the
    // data, so it is put together at run time.
    const std::string locMessage =
      "SYP_Unit::Infest(): failed to create mover for unit of type " + std::to_string(f.Type("drone")->GetIndex());
    EXPECT_EQ(locLog.CountErrors(locMessage), 1);
  }
  SYP_Mover::ourScriptMoverFactory = &locMakeScriptMover;
  // The vector lives outside the fixture and would keep entries of an earlier run of the maker,
  // which would spoil the count below.
  locScriptDefinitions.clear();
  SYP_Unit* locDrone = f.Make(2, "drone", 120, 100);
  ASSERT_NE(locDrone, nullptr);
  ASSERT_EQ(locScriptDefinitions.size(), 1u);
  ASSERT_NE(locScriptDefinitions[0], nullptr);
  EXPECT_STREQ(locScriptDefinitions[0]->GetMemberValue("myPathType"), "AIR_PATH");
  ASSERT_NE(locDrone->GetMover(), nullptr);
  EXPECT_EQ(locDrone->GetParasites()[1], locDrone->GetMover());
  EXPECT_EQ(locDrone->GetPathType(), 3);
  EXPECT_EQ(locDrone->GetNavMeshIndex(), 0);
  // The maker returns a plain mover that knows nothing of the record, so the speed of 5 must have
  // been set by the infest step.
  EXPECT_FLOAT_EQ(locDrone->GetSpeed(), 5.0f);
  // A path name the step does not know leaves the unit's path type alone.
  SYP_Unit* locBoat = f.Make(3, "boat", 140, 100);
  ASSERT_NE(locBoat, nullptr);
  // The expected value is read from the type and not written as a number, since the point is that
  // the unit keeps what its type gave it.
  EXPECT_EQ(locBoat->GetPathType(), f.Type("boat")->GetPathType());
  EXPECT_EQ(locBoat->GetNavMeshIndex(), 0);
  // The factory is static. If the test's maker stayed installed, a boat could be made in later
  // tests, and the test of broken parasite data expects it to fail.
  SYP_Mover::ourScriptMoverFactory = locOld;
}

TEST_F(SYP_ParasitesTest, ASpringMoverWithoutAHullFailsTheUnitWithTheArtTeamMessage)
{
  {
    ZavDebugCapture locLog;
    EXPECT_EQ(f.Make(1, "hulk", 100, 100), nullptr);
    EXPECT_EQ(f.myUnits->GetUnit(1), nullptr);
    // Exactly one line, although two are logged for this unit: this one names the cause and the
    // one below names the step and the type.
    EXPECT_EQ(locLog.CountErrors("ARTTEAM: Physics data is missing or broken!"), 1);
    const std::string locMessage =
      "SYP_Unit::Infest(): failed to create mover for unit of type " + std::to_string(f.Type("hulk")->GetIndex());
    EXPECT_EQ(locLog.CountErrors(locMessage), 1);
  }
  {
    // A non-mover that cannot be made fails the unit without the step's
    // own message.
    ZavDebugCapture locLog;
    // A mover that fails adds the step's message; a non-mover that fails does not. Both end the
    // same way for the caller, with no unit.
    EXPECT_EQ(f.Make(2, "ghostship", 120, 100), nullptr);
    EXPECT_EQ(locLog.CountErrors("ARTTEAM: Physics data is missing or broken!"), 1);
    EXPECT_EQ(locLog.CountErrors("failed to create mover"), 0);
  }
  // The slots are free for the next units.
  EXPECT_NE(f.Make(1, "truck", 100, 100), nullptr);
}

TEST_F(SYP_ParasitesTest, TheNonMoversSpringFollowsTheUnitEveryFrame)
{
  SYP_Unit* locBunker = f.Make(1, "bunker", 100, 100);
  ASSERT_NE(locBunker, nullptr);
  ZAVP_SpringMover* locStill = dynamic_cast<ZAVP_SpringMover*>(locBunker->GetParasites()[1]);
  ASSERT_NE(locStill, nullptr);
  const float locOldElapsed = KI_Time::ourElapsedTime;
  // With a frame of 0.05 seconds the move from z 100 to 100.5 is a speed of 0.5 / 0.05 = 10, which
  // the spring mover must work out for itself from the two positions.
  KI_Time::ourElapsedTime = 0.05f;
  // The unit container's frame step reaches the listed spring mover.
  locBunker->Frame(KC_Vector3f(100.0f, 0.0f, 100.5f), 0.0f, 0.0f, 0.0f, 0.0f, 0, nullptr);
  // GetMover() is null for this unit, so the spring can only be reached by going through the
  // parasite list. Without that its body would stay behind where the unit was made.
  f.myUnits->Update();
  EXPECT_NEAR(locStill->GetVelocity().z, 0.5f / 0.05f, 1e-3f);
  EXPECT_NEAR(locStill->GetLastPosition().z, 100.5f, 1e-5f);
  KI_Time::ourElapsedTime = locOldElapsed;
}

TEST_F(SYP_ParasitesTest, TheUnitsActivationReachesItsAimer)
{
  const std::string locWav = f.myDir.File("whirr.wav");
  ASSERT_TRUE(ks2test::WriteWav(locWav, 22050, 1, 1.0));
  ks2test::Spec locSpec;
  locSpec.myName = "File";
  locSpec.myFile = locWav;
  locSpec.myEnvelope = {{0, 1}, {200, 0}};
  std::unique_ptr<Zek> locSounds(ks2test::MakeSoundList(
    f.myDir.Path(), "unitsounds",
    ks2test::SoundRecord("Whirr", 2, {locSpec}) + ks2test::SoundRecord("Clank", 2, {locSpec})));
  ASSERT_TRUE(locSounds);
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  for (const char* locName : {"Whirr", "Clank"})
    ASSERT_TRUE(KS2_Utility::AddManagedSound(ks2test::SoundTypes(locSounds.get())->GetMember(locName), 0));
  SYP_Unit* locTurret = f.Make(1, "turret", 100, 100);
  ASSERT_NE(locTurret, nullptr);
  auto* locAimer = dynamic_cast<SYP_AimerSoundSource*>(locTurret->GetParasites()[2]);
  ASSERT_NE(locAimer, nullptr);
  SYP_MultipleShooter* locShooters = locTurret->GetShooter();
  // Each call of the lambda below moves the time on by 0.2 and the aim by 0.5, so the turret
  // always points somewhere else than in the previous sample. A silent aimer is then due to the
  // unit's state and never to a turret that stands still.
  float locTime = 100.2f, locAim = 0.5f;
  // One sample of a turning turret: whether the aimer plays.
  auto locTurn = [&]() {
    KI_Time::ourCurrentTime = locTime;
    locShooters->SetAim(0, locAim, 0.0f, false, 16);
    locShooters->Update();
    locAimer->Update();
    locTime += 0.2f;
    locAim += 0.5f;
    return locAimer->IsPlaying();
  };
  locTurret->SetActive(true);
  ASSERT_TRUE(locTurn());
  ASSERT_TRUE(locAimer->GetMovingSound()->IsPlaying());
  // Leaving the line of sight silences the turning turret at once.
  locTurret->SetActive(false);
  // Checked before another aimer update, so the unit's deactivation has to stop the sound directly
  // and cannot wait for the next frame.
  EXPECT_FALSE(locAimer->IsPlaying());
  EXPECT_FALSE(locAimer->GetMovingSound()->IsPlaying());
  EXPECT_FALSE(locTurn());
  // Seen again, it hums again; while frozen it stays silent.
  locTurret->SetActive(true);
  EXPECT_TRUE(locTurn());
  locTurret->Freeze(true);
  // Activation does not win over a freeze: the unit is in sight again, but its aimer stays off
  // until the freeze is lifted and the unit is activated once more.
  locTurret->SetActive(true);
  EXPECT_FALSE(locAimer->GetMovingSound()->IsPlaying());
  EXPECT_FALSE(locTurn());
  locTurret->Freeze(false);
  locTurret->SetActive(true);
  EXPECT_TRUE(locTurn());
  // Removed while the local sound engine still exists, because the fixture with its units outlives
  // it.
  f.myUnits->RemoveUnit(1);
}

TEST_F(SYP_ParasitesTest, SquadsAnswerWhetherTheirWeaponsCanFireBallisticallyAndAttackAUnit)
{
  // Squad 7: a rifleman (ballistic, infantry only, 5 to 100); squad 8: a
  // missile team (homing, aircraft only, up to 150); squad 9: unarmed.
  SYP_Unit* locRifleman = f.Make(1, "trooper", 100, 100, 7);
  SYP_Unit* locMissiles = f.Make(2, "launcher", 300, 100, 8);
  SYP_Unit* locUnarmed = f.Make(3, "passenger", 500, 100, 9);
  ASSERT_TRUE(locRifleman && locMissiles && locUnarmed);
  for (SYP_Unit* u : {locRifleman, locMissiles, locUnarmed})
    f.mySquads->AddUnit(*u);
  const SYP_PredefinedSquad* locRifles = f.mySquads->FindSquad(7);
  const SYP_PredefinedSquad* locLaunchers = f.mySquads->FindSquad(8);
  const SYP_PredefinedSquad* locNobody = f.mySquads->FindSquad(9);
  // Three squads, each with a single member, so a squad's answer can be traced to one weapon or to
  // none.
  ASSERT_TRUE(locRifles && locLaunchers && locNobody);
  EXPECT_TRUE(locRifles->HasBallisticShooter());
  EXPECT_FALSE(locLaunchers->HasBallisticShooter());
  EXPECT_FALSE(locNobody->HasBallisticShooter());

  // Ground distances from the rifleman at (100, 100); the height does not
  // count.
  struct FireCase
  {
    KC_Vector3f myPosition;
    bool myRiflesFlag;
  };
  // The distances are 90, 100, 100.5, 3 and 5 against limits of 5 and 100, and both limits
  // themselves are in range. In the second case the height of 80 would give about 128 if it
  // counted, which would be out of range.
  const FireCase locFireCases[] = {
    {{100.0f, 0.0f, 190.0f}, true},  {{100.0f, 80.0f, 200.0f}, true}, {{100.0f, 0.0f, 200.5f}, false},
    {{103.0f, 0.0f, 100.0f}, false}, {{105.0f, 0.0f, 100.0f}, true},
  };
  for (const FireCase& c : locFireCases)
  {
    SCOPED_TRACE(c.myPosition.z);
    EXPECT_EQ(locRifles->CanBallisticFireAt(c.myPosition), c.myRiflesFlag);
    EXPECT_FALSE(locLaunchers->CanBallisticFireAt(c.myPosition));
    EXPECT_FALSE(locNobody->CanBallisticFireAt(c.myPosition));
  }

  // Targets: soldiers and a helicopter at several distances.
  struct AttackCase
  {
    const char* myType;
    float myX, myZ;
    bool myRiflesFlag, myLaunchersFlag;
  };
  // The rifle is at (100, 100), the missile team at (300, 100). The helicopter at (150, 100) is
  // exactly 150 from the missiles and still allowed; the last one is about 283 away and is not.
  // The second soldier is 150 from the rifle, beyond its 100.
  const AttackCase locAttackCases[] = {
    {"sentry", 150, 100, true, false},   {"sentry", 100, 250, false, false},
    {"chopper", 150, 100, false, true},  {"chopper", 300, 200, false, true},
    {"chopper", 100, 300, false, false},
  };
  int locId = 20;
  for (const AttackCase& c : locAttackCases)
  {
    SCOPED_TRACE(std::string(c.myType) + " " + std::to_string(c.myX) + " " + std::to_string(c.myZ));
    // The target belongs to the other player and to team 2, so it is an enemy of the three squads.
    // With the default owner the test would say nothing about range or weapon type.
    SYP_Unit* locTarget = f.Make(locId, c.myType, c.myX, c.myZ, 0, f.OtherInfo(), 2);
    ASSERT_NE(locTarget, nullptr);
    EXPECT_EQ(locRifles->CanAttack(*locTarget), c.myRiflesFlag);
    EXPECT_EQ(locLaunchers->CanAttack(*locTarget), c.myLaunchersFlag);
    EXPECT_FALSE(locNobody->CanAttack(*locTarget));
    // One target at a time, each with its own id starting at 20, clear of the shooters' ids 1 to
    // 3.
    f.myUnits->RemoveUnit(locId++);
  }
}

TEST_F(SYP_ParasitesTest, AnAbilityOrABridgeLayerThatCannotBeMadeFailsItsUnitInTheInfestStep)
{
  // The common schema's support ability has no visual record and its bridge
  // layer no bridge path: each fails, and with it the unit, with the infest
  // step's line after the parasite's own.
  ZavDebugCapture locLog;
  // One capture serves both units, since the messages of the two failures differ and each is
  // expected exactly once over the whole test.
  EXPECT_EQ(f.Make(1, "smoker", 100, 100), nullptr);
  EXPECT_EQ(f.myUnits->GetUnit(1), nullptr);
  EXPECT_EQ(locLog.CountErrors("has no myVisualRep"), 1);
  EXPECT_EQ(locLog.CountErrors("SYP_Unit::Infest(): failed to create ZAVG_SpecialAbility"), 1);
  EXPECT_EQ(f.Make(2, "pontoneer", 110, 100), nullptr);
  EXPECT_EQ(f.myUnits->GetUnit(2), nullptr);
  EXPECT_EQ(locLog.CountErrors("cannot load the bridge path"), 1);
  EXPECT_EQ(locLog.CountErrors("failed to create bridge layer for unit of type"), 1);
}

namespace
{
  // A carrier whose one seat sits off the carrier's own place.
  class SeatOffTheHost : public SYP_Container
  {
  public:
    explicit SeatOffTheHost(SYP_Unit* aHost) : SYP_Container(aHost) {}
    void GetSlotPosition(KC_Vector3f& anOut, int aUnitId) const override
    {
      // Only unit id 11 has a seat; any other id gets the carrier's own position. The test that
      // uses this class must therefore give its seated passenger the id 11.
      anOut = aUnitId == 11 ? KC_Vector3f(103.0f, 2.0f, 96.0f) : myUnit->GetPositionCopy();
    }
    void GetSlotAnimation(int, KC_String& anOut) const override { anOut = "CRCH"; }
  };
}

TEST_F(SYP_ParasitesTest, TheLastOfASquadToBoardTheLocalPlayersCarrierSaysAllAboard)
{
  ZAVP_UnitFeedbackManager locFeedback;
  // The services hold a plain pointer to a local object, so it is set back to null at the end of
  // the test, before the manager is destroyed.
  SYP_UnitServices::ourUnitFeedback = &locFeedback;
  // The counts are relative to the number of calls before boarding. In the second row the carrier
  // has another owner, and the same two boardings must give no call.
  struct
  {
    const char* myCase;
    SYCO_PlayerInfo* myHostOwner;
    int myAfterFirst;
    int myAfterSecond;
  } locCases[] = {{"local carrier", nullptr, 0, 1}, {"another player's carrier", f.OtherInfo(), 0, 0}};
  for (const auto& c : locCases)
  {
    SYP_Unit* locHost = f.Make(1, "truck", 100, 100, 0, c.myHostOwner, c.myHostOwner ? 2 : 1);
    ASSERT_NE(locHost, nullptr) << c.myCase;
    // Lives on the stack and is not given to the host with SetContainer, so it goes at the end of
    // each round and the host never owns it.
    SYP_Container locContainer(locHost);
    SYP_Unit* u[2];
    for (int i = 0; i < 2; ++i)
    {
      u[i] = f.Make(10 + i, "passenger", 102.0f + i, 100, 5);
      ASSERT_NE(u[i], nullptr);
      // Both members join squad 5 before anyone boards. If the second joined later, the first
      // would be the whole squad at the moment it enters and the message would come too early.
      f.mySquads->AddUnit(*u[i]);
    }
    const int locBefore = locFeedback.GetNumAllAboardCalls();
    f.myUnitRelations.CreateRelation(SYP_Unit::RELATION_TRANSPORT, locHost, u[0]);
    locContainer.OnUnitEntered(*u[0]);
    EXPECT_EQ(locFeedback.GetNumAllAboardCalls() - locBefore, c.myAfterFirst) << c.myCase;
    f.myUnitRelations.CreateRelation(SYP_Unit::RELATION_TRANSPORT, locHost, u[1]);
    locContainer.OnUnitEntered(*u[1]);
    EXPECT_EQ(locFeedback.GetNumAllAboardCalls() - locBefore, c.myAfterSecond) << c.myCase;
    // True for both carriers. The squad is complete inside the other player's carrier too, so the
    // silence there comes from the owner and not from the count.
    EXPECT_TRUE(locContainer.IsSquadAllInside(*u[0]));
    for (int i = 0; i < 2; ++i)
    {
      // Undone in reverse: relation, squad, unit. The next round uses the same ids and the same
      // squad, so nothing of this one may remain.
      f.myUnitRelations.DestroyRelations(SYP_Unit::RELATION_TRANSPORT, locHost, u[i]);
      f.mySquads->RemoveUnit(*u[i], false);
      f.myUnits->RemoveUnit(10 + i);
    }
    f.myUnits->RemoveUnit(1);
  }
  // A unit without a squad never counts as all inside.
  SYP_Unit* locHost = f.Make(1, "truck", 100, 100);
  // Make is given squad 9, but the unit is never added to it, so there is no squad to count. The
  // check has to answer no instead of treating an empty squad as complete.
  SYP_Unit* locLoner = f.Make(12, "passenger", 101, 100, 9);
  ASSERT_NE(locLoner, nullptr);
  SYP_Container locContainer(locHost);
  f.myUnitRelations.CreateRelation(SYP_Unit::RELATION_TRANSPORT, locHost, locLoner);
  EXPECT_FALSE(locContainer.IsSquadAllInside(*locLoner));
  const int locBefore = locFeedback.GetNumAllAboardCalls();
  locContainer.OnUnitEntered(*locLoner);
  EXPECT_EQ(locFeedback.GetNumAllAboardCalls(), locBefore);
  SYP_UnitServices::ourUnitFeedback = nullptr;
}

TEST_F(SYP_ParasitesTest, InfantryInsideACarrierIsShownOnItsSeat)
{
  SYP_Unit* locHost = f.Make(1, "truck", 100, 100);
  ASSERT_NE(locHost, nullptr);
  // Allocated with new and handed to the host, in contrast to the stack containers of the test
  // above.
  locHost->SetContainer(new SeatOffTheHost(locHost));
  SYP_Unit* u[2];
  for (int i = 0; i < 2; ++i)
  {
    u[i] = f.Make(11 + i, "passenger", 120.0f + i, 130);
    ASSERT_NE(u[i], nullptr);
    // The passenger type has no mover record, so the infantry mover under test is set by hand.
    u[i]->SetMover(new SYP_InfantryMover(u[i]));
    f.myUnitRelations.CreateRelation(SYP_Unit::RELATION_TRANSPORT, locHost, u[i]);
    locHost->GetContainer()->OnUnitEntered(*u[i]);
  }
  // The seated one sits on its seat, the other on the carrier; neither walks.
  const KC_Vector3f locExpected[2] = {KC_Vector3f(103.0f, 2.0f, 96.0f), KC_Vector3f(100.0f, 0.0f, 100.0f)};
  for (int i = 0; i < 2; ++i)
  {
    // The mover's update is what places the visual representation. The unit itself keeps its own
    // position of (120, 130) all the while, which is why it appears there again as soon as the
    // relation ends.
    u[i]->GetMover()->Update();
    ASSERT_NE(u[i]->GetVisualRep(), nullptr);
    const KC_Vector3f& p = u[i]->GetVisualRep()->GetPosition();
    EXPECT_FLOAT_EQ(p.x, locExpected[i].x) << i;
    EXPECT_FLOAT_EQ(p.y, locExpected[i].y) << i;
    EXPECT_FLOAT_EQ(p.z, locExpected[i].z) << i;
    EXPECT_FALSE(u[i]->GetMover()->IsMoving());
  }
  // Out again, the unit is shown at its own place.
  f.myUnitRelations.DestroyRelations(SYP_Unit::RELATION_TRANSPORT, locHost, u[0]);
  u[0]->GetMover()->Update();
  EXPECT_FLOAT_EQ(u[0]->GetVisualRep()->GetPosition().x, 120.0f);
  EXPECT_FLOAT_EQ(u[0]->GetVisualRep()->GetPosition().z, 130.0f);
}

TEST_F(SYP_ParasitesTest, AFullTableOfInfestedUnitsThroughTenThousandSeededFramesAndShots)
{
  // 512 units with the parasites their types give them (infantry on legs
  // with rifles, trucks on springs, tanks that do not drive, helicopters and
  // missile teams); each frame a few seeded unit frames, shots and health
  // changes, then the table's step.
  const char* const locKinds[] = {"trooper", "truck", "bunker", "chopper", "launcher"};
  std::vector<SYP_Unit*> locUnits;
  std::vector<int> locParasiteCounts;
  // The units stand in rows of 32, 30 apart; with 512 units the last one is at x 1030, z 550.
  // Every fifth unit is a trooper, and i / 20 puts four of them in a squad: 0, 5, 10 and 15 go to
  // squad 1. The other kinds have no squad.
  for (int i = 0; i < SYP_Unit::MAX_UNITS; ++i)
  {
    const char* locKind = locKinds[i % 5];
    SYP_Unit* u = f.Make(i, locKind, 100.0f + (float)(i % 32) * 30.0f, 100.0f + (float)(i / 32) * 30.0f,
                         i % 5 == 0 ? 1 + i / 20 : 0);
    ASSERT_NE(u, nullptr) << i << " " << locKind;
    locUnits.push_back(u);
    locParasiteCounts.push_back(u->GetParasites().Count());
  }
  // A fixed seed, so a failure can be repeated with the same run of units, shots and values.
  std::mt19937 locRandom(8717);
  std::uniform_real_distribution<float> locUnit01(0.0f, 1.0f);
  const float locOldElapsed = KI_Time::ourElapsedTime;
  // 10000 frames of a sixtieth of a second are about 167 seconds, enough for many 4 second
  // reloads.
  KI_Time::ourElapsedTime = 1.0f / 60.0f;
  int locShots = 0;
  for (int locFrame = 0; locFrame < 10000; ++locFrame)
  {
    KI_Time::ourCurrentTime += KI_Time::ourElapsedTime;
    for (int e = 0; e < 8; ++e)
    {
      SYP_Unit* u = locUnits[locRandom() % locUnits.size()];
      switch (locRandom() % 3)
      {
        case 0:
          u->Frame(KC_Vector3f(100.0f + locUnit01(locRandom) * 900.0f, 0.0f, 100.0f + locUnit01(locRandom) * 900.0f),
                   locUnit01(locRandom) * 6.28f, 0.0f, 0.0f, 0.0f, 0, nullptr);
          break;
        case 1:
          // Trucks, bunkers and helicopters have no shooters and skip this. The counter counts
          // calls, whether or not a round was ready.
          if (SYP_MultipleShooter* s = u->GetShooter())
          {
            s->FireBallistic((uint32_t)locFrame, *u->GetPosition(), KC_Vector3f(0.0f, 1.0f, 3.0f), 0);
            ++locShots;
          }
          break;
        default:
          // Health is between 1 and 80 and never 0, so no unit dies during the run. The checks at
          // the end depend on that, since they expect the same pointers in the same places.
          u->SetHealth(1 + (int)(locRandom() % 80), 0, false);
          break;
      }
    }
    f.myUnits->Update();
  }
  KI_Time::ourElapsedTime = locOldElapsed;
  // Eight events per frame, one in three a shot, two kinds in five armed: roughly 10000 shots are
  // to be expected. The low limit only makes sure that the shooters were really used.
  EXPECT_GT(locShots, 1000);
  for (size_t i = 0; i < locUnits.size(); ++i)
  {
    SYP_Unit* u = locUnits[i];
    ASSERT_EQ(f.myUnits->GetUnit((int)i), u);
    EXPECT_EQ(u->GetParasites().Count(), locParasiteCounts[i]) << i;
    EXPECT_TRUE(std::isfinite(u->GetPosition()->x) && std::isfinite(u->GetPosition()->y) &&
                std::isfinite(u->GetPosition()->z))
      << i;
    if (SYP_MultipleShooter* s = u->GetShooter())
      for (int k = 0; k < s->GetNumShooters(); ++k)
      {
        const SYP_Shooter* locOne = s->GetShooterAt(k);
        ASSERT_NE(locOne, nullptr);
        // Whatever the order of shots and updates, a magazine may neither go below empty nor be
        // filled beyond its capacity.
        EXPECT_GE(locOne->GetRoundsLeft(), 0) << i;
        EXPECT_LE(locOne->GetRoundsLeft(), locOne->GetMagazineCapacity()) << i;
      }
  }
  f.myUnits->DeleteAllUnits();
}

TEST_F(SYP_ParasitesTest, TypesWithBrokenParasiteDataFailTheirUnitCleanly)
{
  // Each type's parasite record is damaged in its own way; the unit is not
  // made, the reason is logged, the table is as it was and the id is free.
  const struct
  {
    const char* myType;
    const char* myError;
  } locCases[] = {
    {"hulk", "failed to create mover for unit of type"},       // a spring mover without its hull
    {"boat", "failed to create mover for unit of type"},       // a script mover this client cannot make
    {"smoker", "failed to create ZAVG_SpecialAbility"},        // an ability without its visual record
    {"pontoneer", "failed to create bridge layer for unit of type"},  // a bridge layer without a bridge path
  };
  // A healthy unit at id 1 that must come through each failure untouched, checked by its pointer.
  SYP_Unit* locSound = f.Make(1, "trooper", 100, 100);
  ASSERT_NE(locSound, nullptr);
  for (const auto& c : locCases)
  {
    ZavDebugCapture locLog;
    // Counted anew in each round, just before the failing attempt, so a unit that was left behind
    // shows up in the round that caused it.
    const int locCount = f.myUnits->GetCount();
    EXPECT_EQ(f.Make(2, c.myType, 110, 100), nullptr) << c.myType;
    EXPECT_GE(locLog.CountErrors(c.myError), 1) << c.myType;
    EXPECT_EQ(f.myUnits->GetCount(), locCount) << c.myType;
    EXPECT_EQ(f.myUnits->GetUnit(2), nullptr) << c.myType;
    EXPECT_EQ(f.myUnits->GetUnit(1), locSound) << c.myType;
    // A good unit under the id that has just failed. It shows that the failure gave the id back,
    // and it is removed again because the next round needs the same id.
    SYP_Unit* locAfter = f.Make(2, "trooper", 110, 100);
    ASSERT_NE(locAfter, nullptr) << c.myType;
    EXPECT_TRUE(f.myUnits->RemoveUnit(2)) << c.myType;
  }
}
