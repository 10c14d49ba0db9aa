// AI types read from a Velm unit-type document: armour, shooters per
// targetting kind, movement, transport; and the strength table built from
// them against the numpy model of the same numbers.
#include "sy_cai_typereader.h"

#include "kc_stringutils.h"
#include "syco_directory.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_type.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_globalunitvalues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
  // One shooter entry in the units document. The rows below fill it by position, so a field added
  // in the middle shifts every number after it. Each target flag that is set later counts as an AI
  // shooter of its own.
  struct Entry
  {
    int myGround, myAir, myInfantry;
    float myMin, myMax, mySpread, myRate;
    int myBullets, myP1, myP2, myD1, myD2;
    float myReload;
  };
  // One row feeds both Document() and ModelInput(), so the reader and the model work from the same
  // numbers. A field used in only one of them would make the two disagree.
  struct UnitSpec
  {
    const char* myName;
    const char* myCategory;
    float myRadius;
    int myHealth;
    int myFront, mySide, myBack;
    // Must be "" and not null when there is no mover, because Document() reads its first
    // character.
    const char* myMover;  // "" for none
    float mySpeed;
    int myContainerSlots;  // 0 for none
    std::vector<Entry> myEntries;
  };

  // The order matters: the table test compares types by index with the model, whose input is
  // written in this order, and its last check relies on tank being 0 and rifles 1. A new row must
  // also be one the reader accepts, since the tests expect as many types as rows.
  const std::vector<UnitSpec> locUnits = {
    {"tank", "TANKS", 6, 900, 80, 40, 20, "VehicleMover", 12, 0,
     {{1, 0, 1, 10, 250, 0.8f, 0.5f, 1, 120, 50, 300, 100, 6}, {0, 0, 1, 0, 90, 3, 0.1f, 100, 5, 5, 10, 5, 5}}},
    {"rifles", "INFANTRY", 1, 100, 5, 4, 6, "InfantryMover", 4, 0, {{1, 0, 1, 0, 80, 2.5f, 0.2f, 30, 6, 3, 12, 4, 2}}},
    {"flak", "VEHICLES", 3, 400, 20, 15, 10, "VehicleMover", 6, 0, {{0, 1, 0, 0, 400, 1.5f, 0.25f, 8, 30, 20, 60, 30, 3}}},
    {"copter", "COPTERS", 8, 500, 10, 8, 12, "", 0, 0, {{1, 0, 1, 0, 300, 4, 0.1f, 12, 50, 15, 90, 10, 8}}},
    {"truck", "VEHICLES", 2, 200, 3, 3, 3, "VehicleMover", 9, 3, {}},
    {"medic", "INFANTRY", 1, 80, 2, 2, 2, "InfantryMover", 4, 0, {}},
    {"workshop", "VEHICLES", 4, 300, 10, 10, 10, "VehicleMover", 5, 0, {}},
  };

  // The healers' own parasites: the medic heals by two abilities (30 and
  // 15) beside one that does not heal, the workshop's repairer mends 50
  // every 4 seconds (12 a second, whole numbers).
  std::string HealerParasites(const std::string& aName)
  {
    // Only bandage and splint carry myHealingValue, so the expected rating is 30 + 15 = 45. The
    // splint gives no myHealingRange and the flare uses another class, which covers both an absent
    // field and an ability to pass over.
    if (aName == "medic")
      return "\t\t\tSpecialAbility skills\n\t\t\t{\n\t\t\t\tmySpecialAbilities\n\t\t\t\t{\n"
             "\t\t\t\t\tHealingAbility bandage\n\t\t\t\t\t{\n\t\t\t\t\t\tmyHealingValue 30\n"
             "\t\t\t\t\t\tmyHealingRange 10\n\t\t\t\t\t}\n"
             "\t\t\t\t\tOtherAbility flare\n\t\t\t\t\t{\n\t\t\t\t\t\tmyValue 7\n\t\t\t\t\t}\n"
             "\t\t\t\t\tHealingAbility splint\n\t\t\t\t\t{\n\t\t\t\t\t\tmyHealingValue 15\n"
             "\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n";
    // 50 over 4 seconds is 12.5, chosen so that the test shows the rating is cut to 12 and not
    // rounded up.
    if (aName == "workshop")
      return "\t\t\tRepairer fix\n\t\t\t{\n\t\t\t\tmyTimeIntervalInSeconds 4\n"
             "\t\t\t\tmyRepairedDamagePerTimeInterval 50\n\t\t\t}\n";
    // Other units add nothing to their parasite list, so Document() can stream the result without
    // a check.
    return "";
  }

  // Puts all entries under the primary shooter and leaves the secondary one empty. The tabs only
  // lay the text out at the depth where Document() inserts it.
  std::string ShooterEntries(const std::vector<Entry>& someEntries)
  {
    std::ostringstream o;
    o << "\t\t\tStraightShooter gun\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n";
    // Numbers the entries e0, e1 and so on, so that the tank's two entries have different names.
    int k = 0;
    for (const Entry& e : someEntries)
      o << "\t\t\t\t\tShooterEntry e" << k++ << "\n\t\t\t\t\t{\n\t\t\t\t\t\tmyCanAttackGroundFlag " << e.myGround
        << "\n\t\t\t\t\t\tmyCanAttackAirFlag " << e.myAir << "\n\t\t\t\t\t\tmyCanAttackInfantryFlag " << e.myInfantry
        << "\n\t\t\t\t\t\tmyMinRange " << e.myMin << "\n\t\t\t\t\t\tmyMaxRange " << e.myMax
        << "\n\t\t\t\t\t\tmySpread " << e.mySpread << "\n\t\t\t\t\t\tmyFiringRate " << e.myRate
        << "\n\t\t\t\t\t\tmyBulletsPerMagazine " << e.myBullets << "\n\t\t\t\t\t\tmyFirstPiercing " << e.myP1
        << "\n\t\t\t\t\t\tmySecondPiercing " << e.myP2 << "\n\t\t\t\t\t\tmyFirstDamage " << e.myD1
        << "\n\t\t\t\t\t\tmySecondDamage " << e.myD2 << "\n\t\t\t\t\t\tmyReloadTime " << e.myReload
        << "\n\t\t\t\t\t}\n";
    o << "\t\t\t\t}\n\t\t\t\tmySecondaryShooter\n\t\t\t\t{\n\t\t\t\t}\n\t\t\t}\n";
    return o.str();
  }

  // Writes the whole unit list as Velm text. Each field used here has to be declared in the
  // included types file, which is why SetUp extends that file before compiling this text.
  std::string Document()
  {
    std::ostringstream o;
    o << "INCLUDE types/unittypes.velmtype\nUnitTypeList UnitTypes\n{\n";
    for (const UnitSpec& u : locUnits)
    {
      o << "\tUnitType " << u.myName << "\n\t{\n\t\tmyTeam US\n\t\tmyUnitCategory " << u.myCategory
        << "\n\t\tmyRadius " << u.myRadius << "\n\t\tmyHealth " << u.myHealth
        << "\n\t\tmyRoleCosts\n\t\t{\n\t\t\tRoleCost general\n\t\t\t{\n\t\t\t\tmyRole GENERAL\n\t\t\t\tmyPrice 1\n"
           "\t\t\t\tmyPriceType REBATE_NORMAL\n\t\t\t}\n\t\t}\n\t\tmyRoleBlackList\n\t\t{\n\t\t}\n"
           "\t\tmyExperienceLevels\n\t\t{\n";
      for (int i = 0; i < 6; ++i)
        o << "\t\t\tExperienceLevel l" << i << "\n\t\t\t{\n\t\t\t}\n";
      o << "\t\t}\n\t\tmyRep\n\t\t{\n\t\t}\n\t\tmyParasites\n\t\t{\n";
      o << "\t\t\tArmor armor\n\t\t\t{\n\t\t\t\tmyFrontArmor " << u.myFront << "\n\t\t\t\tmySideArmor " << u.mySide
        << "\n\t\t\t\tmyBackArmor " << u.myBack << "\n\t\t\t}\n";
      // Tests the first character: "" yields the terminating zero and no mover is written. The
      // copter takes this path, and the first test expects SY_CAI_PATH_NONE for it.
      if (*u.myMover)
        o << "\t\t\t" << u.myMover << " move\n\t\t\t{\n\t\t\t\tmySpeed " << u.mySpeed << "\n\t\t\t}\n";
      // Infantry takes perimeter points.
      if (std::string(u.myCategory) == "INFANTRY")
        o << "\t\t\tZoneCapturer capture\n\t\t\t{\n\t\t\t\tmyCaptureRate 1\n\t\t\t}\n";
      if (u.myContainerSlots)
        o << "\t\t\tContainer cargo\n\t\t\t{\n\t\t\t\tmySlots " << u.myContainerSlots << "\n\t\t\t}\n";
      // A unit without entries gets no shooter parasite at all, rather than an empty one. The
      // truck, medic and workshop are such units.
      if (!u.myEntries.empty())
        o << ShooterEntries(u.myEntries);
      o << HealerParasites(u.myName);
      o << "\t\t}\n\t}\n";
    }
    o << "}\n";
    return o.str();
  }

  // The same types as the numpy model reads them (see strength_model.py).
  std::string ModelInput()
  {
    // Writes one "type" line per unit, followed by its "shooter" lines. The fields have no names,
    // so their order has to match what strength_model.py reads.
    std::ostringstream o;
    // Nine significant digits are enough to write a float and read back the same value, so
    // rounding in the text adds no difference to the comparison.
    o.precision(9);
    for (const UnitSpec& u : locUnits)
    {
      const std::string c = u.myCategory;
      // Targetting kinds: 0 air, 1 ground, 2 infantry.
      const int locTargetAs = c == "COPTERS" ? 0 : (c == "INFANTRY" ? 2 : 1);
      // Starts all false and gathers the flags over all entries of the unit. The tank ends with
      // air false, ground true and infantry true; the fourth element is not used.
      bool locCan[4] = {};
      for (const Entry& e : u.myEntries)
        locCan[0] |= e.myAir != 0, locCan[1] |= e.myGround != 0, locCan[2] |= e.myInfantry != 0;
      // For the tank this gives "type 80 40 20 1 1 0 1 1 0 0 0 6 900 12". The flags print as 0 or
      // 1.
      o << "type " << u.myFront << " " << u.mySide << " " << u.myBack << " 1 " << locTargetAs << " " << locCan[0] << " "
        << locCan[1] << " " << locCan[2] << " 0 " << (c == "INFANTRY" ? 1 : 0) << " 0 " << u.myRadius << " "
        << u.myHealth << " " << u.mySpeed << "\n";
      // Repeats an entry once per kind it can hit, with the kind as last number. The tank's gun
      // gives kinds 1 and 2 and its machine gun kind 2: three lines, the same count the first test
      // expects from GetNumShooters().
      for (const Entry& e : u.myEntries)
        for (int k = 0; k < 3; ++k)
          if ((k == 0 && e.myAir) || (k == 1 && e.myGround) || (k == 2 && e.myInfantry))
            o << "shooter " << e.myMin << " " << e.myMax << " " << e.mySpread << " " << e.myRate << " " << e.myBullets
              << " " << e.myP1 << " " << e.myP2 << " " << e.myD1 << " " << e.myD2 << " " << e.myReload << " " << k
              << "\n";
    }
    return o.str();
  }

  // Builds a private copy of the type definitions, compiles the units against it and loads them
  // into mySet. The tests then fill myTypes themselves, since the fill count is part of what they
  // check.
  class SY_CAI_TypeReaderTest : public ::testing::Test
  {
  protected:
    // A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown still runs,
    // so it has to cope with members that were not yet created.
    void SetUp() override
    {
      sycotest::CopyTypes(myDir.Path());
      // The shooter entries of this game carry the AI's numbers.
      const std::string locTypes = myDir.Path() + "/types/unittypes.velmtype";
      std::string locText = sycotest::ReadFile(locTypes);
      const std::string locOld = "CLASS ShooterEntry\n{\n\tNUMBER myCanAttackGroundFlag 0\n";
      // The match is on exact text, tabs included. If the shared types file changes its layout,
      // the test stops here instead of editing at a position that was not found.
      ASSERT_NE(locText.find(locOld), std::string::npos);
      // Puts the old text back with the new fields behind it, so this is in effect an insertion
      // after the ground flag.
      locText.replace(locText.find(locOld), locOld.size(),
                      locOld + "\tNUMBER myCanAttackAirFlag 0\n\tNUMBER myCanAttackInfantryFlag 0\n"
                               "\tDECIMAL myMinRange 0\n\tDECIMAL myMaxRange 0\n\tDECIMAL mySpread 0\n"
                               "\tDECIMAL myFiringRate 0\n\tNUMBER myBulletsPerMagazine 0\n\tNUMBER myFirstPiercing 0\n"
                               "\tNUMBER mySecondPiercing 0\n\tNUMBER myFirstDamage 0\n\tNUMBER mySecondDamage 0\n"
                               "\tDECIMAL myReloadTime 0\n");
      // Zone capturers may be parasites too.
      locText.insert(locText.find("CLASS Container\n"), "CLASS ZoneCapturer\n{\n\tDECIMAL myCaptureRate 0\n}\n");
      // The 11 characters are the tab, "Container" and the line end. The Repairer line is only
      // part of the search, to pick the parasite list, and stays as it is.
      locText.replace(locText.find("\tContainer\n\tRepairer"), 11, "\tContainer\n\tZoneCapturer\n");
      // Repairers with their rate, and healing abilities.
      const std::string locRepairer = "CLASS Repairer\n{\n\tNUMBER myRate 1\n";
      ASSERT_NE(locText.find(locRepairer), std::string::npos);
      locText.insert(locText.find(locRepairer) + locRepairer.size(),
                     "\tNUMBER myTimeIntervalInSeconds 1\n\tNUMBER myRepairedDamagePerTimeInterval 0\n");
      // The class goes in ahead of AbilityList; its name is added to the list of abilities a few
      // lines below. Both edits are needed for HealingAbility to be declared and listed.
      locText.insert(locText.find("SCRIPTCLASS AbilityList\n"),
                     "CLASS HealingAbility\n{\n\tNUMBER myHealingValue 0\n\tDECIMAL myHealingRange 0\n}\n");
      const std::string locAbilities = "\tSupportAbility\n\tOtherAbility\n";
      locText.insert(locText.find(locAbilities) + locAbilities.size(), "\tHealingAbility\n");
      // Has to be written before the globals and units are compiled, as both texts include this
      // file.
      sycotest::WriteFile(locTypes, locText);
      myFolder.reset(new sycotest::WorkingFolder(myDir.Path()));
      const std::string locGameData = sycotest::MakeGameData(myDir.Path(), "");
      ASSERT_FALSE(locGameData.empty());
      ASSERT_NE(SYCO_Directory::Create(locGameData.c_str()), nullptr);
      // A multiplier of 1 keeps health as written in the rows, so the tank's 900 can be checked
      // directly.
      const std::string locValues = sycotest::CompileText(
        myDir.Path(), "globals",
        "INCLUDE types/unittypes.velmtype\nGlobalUnitValuesRecord GlobalUnitValues\n{\n\tGLOBAL_UnitHealthMultiplier 1\n}\n");
      myValues.reset(ZAVO_GlobalUnitValues::Create(locValues.c_str()));
      ASSERT_NE(myValues, nullptr);
      const std::string locPath = sycotest::CompileText(myDir.Path(), "units", Document());
      ASSERT_FALSE(locPath.empty());
      // The set is given a bare pointer to the values, so myValues has to exist first and is
      // released after mySet.
      mySet.reset(new SYCO_UnitTypeSet(nullptr, 1, myValues.get()));
      ASSERT_TRUE(mySet->InitFromFile(locPath.c_str()));
      // The statistics belong to the class and not to an object, so a table left by an earlier
      // test would otherwise still be there.
      SY_CAI_BaseUnit_AnalyzerComponent::ReleaseStatistics();
    }
    void TearDown() override
    {
      // Takes things down in the reverse order of SetUp: the statistics and types built from the
      // set, then the set, the values it points to, the directory and finally the working folder.
      SY_CAI_BaseUnit_AnalyzerComponent::ReleaseStatistics();
      myTypes.DeleteAll();
      mySet.reset();
      myValues.reset();
      SYCO_Directory::Destroy();
      myFolder.reset();
    }

    // Declared first and so destroyed last: the folder on disk outlasts the members that were
    // loaded from it.
    ZavTempDir myDir;
    std::unique_ptr<sycotest::WorkingFolder> myFolder;
    std::unique_ptr<ZAVO_GlobalUnitValues> myValues;
    std::unique_ptr<SYCO_UnitTypeSet> mySet;
    SY_CAI_BaseTypeContainer myTypes;
  };
}

TEST_F(SY_CAI_TypeReaderTest, TypesComeFromTheUnitTypeData)
{
  ASSERT_EQ(SY_CAI_TypeReader::FillContainer(*mySet, myTypes), (int)locUnits.size());
  // Looked up by name, so this test does not depend on the order of the rows.
  const SY_CAI_Type* locTank = myTypes.GetType(myTypes.GetTypeIdForString("tank"));
  ASSERT_NE(locTank, nullptr);
  EXPECT_EQ(locTank->GetFirstArmor(), 80.0f);
  EXPECT_EQ(locTank->GetSecondArmor(), 40.0f);
  EXPECT_EQ(locTank->GetThirdArmor(), 20.0f);
  // The main gun hits ground and infantry: two AI shooters; the machine gun one.
  EXPECT_EQ(locTank->GetNumShooters(), 3);
  // Without a kind the answer is for the default one, here ground, which only the main gun can
  // hit.
  EXPECT_EQ(locTank->GetFirstDamage(), 300);
  // Targetting kinds: 0 air, 1 ground, 2 infantry.
  EXPECT_EQ(locTank->GetDefaultTargettingType(), 1);
  // Both weapons can hit infantry, with 300 and 10 damage; the stronger is expected. For air there
  // is no shooter and the result is 0.
  EXPECT_EQ(locTank->GetFirstDamage(2), 300);
  EXPECT_EQ(locTank->GetFirstDamage(0), 0);
  EXPECT_TRUE(locTank->CanTarget(1));
  EXPECT_FALSE(locTank->CanTarget(0));
  EXPECT_EQ(locTank->myTargettingTypeAsTarget, 1);
  // The anti-air gun's air flag is kind 0; the gun is aimed at as ground.
  const SY_CAI_Type* locFlak = myTypes.GetType(myTypes.GetTypeIdForString("flak"));
  EXPECT_TRUE(locFlak->CanTarget(0));
  EXPECT_FALSE(locFlak->CanTarget(1));
  EXPECT_FALSE(locFlak->CanTarget(2));
  // What a type shoots at and what it is shot at as are separate: the flak's only shooter is for
  // air, yet it is itself a ground target.
  EXPECT_EQ(locFlak->GetDefaultTargettingType(), 0);
  EXPECT_EQ(locFlak->myTargettingTypeAsTarget, 1);
  EXPECT_EQ(locTank->myPathType, (int)SY_CAI_Type::SY_CAI_PATH_LAND);
  EXPECT_EQ(locTank->mySpeed, 12.0f);
  // The longer of its two weapons counts: 250 for the gun against 90 for the machine gun.
  EXPECT_EQ(locTank->myAttackRange, 250.0f);
  EXPECT_EQ(locTank->GetMaxHealth(), 900u);
  EXPECT_EQ(locTank->GetRadius(), 6.0f);
  EXPECT_TRUE(locTank->CanAttack());

  const SY_CAI_Type* locRifles = myTypes.GetType(myTypes.GetTypeIdForString("rifles"));
  EXPECT_EQ(locRifles->myPathType, (int)SY_CAI_Type::SY_CAI_PATH_LAND_AND_WOODS);
  EXPECT_EQ(locRifles->myTargettingTypeAsTarget, 2);
  EXPECT_EQ(locRifles->myCanEnterBuildingsFlag, 1);
  // A zone capturer lets a type take perimeter points.
  EXPECT_TRUE(locRifles->myCanCaptureFlag);
  EXPECT_FALSE(locTank->myCanCaptureFlag);
  EXPECT_EQ(myTypes.GetType(myTypes.GetTypeIdForString("copter"))->myTargettingTypeAsTarget, 0);
  EXPECT_EQ(myTypes.GetType(myTypes.GetTypeIdForString("copter"))->myPathType, (int)SY_CAI_Type::SY_CAI_PATH_NONE);
  const SY_CAI_Type* locTruck = myTypes.GetType(myTypes.GetTypeIdForString("truck"));
  // Aircraft are kind 2, measure straight lines and, armed, escort; a
  // weapon against aircraft makes a type anti-air, on the ground too.
  const struct
  {
    const char* myName;
    // Not the targetting kind: the copter is 2 here but 0 as a target.
    int myKind;
    // The copter is armed, but its gun has no air flag, so it escorts without being anti-air.
    bool myEscort, myAntiAir;
  } locFlags[] = {{"copter", 2, true, false}, {"flak", 0, false, true}, {"tank", 0, false, false},
                  {"truck", 0, false, false}};
  for (const auto& c : locFlags)
  {
    const SY_CAI_Type* t = myTypes.GetType(myTypes.GetTypeIdForString(c.myName));
    ASSERT_NE(t, nullptr) << c.myName;
    EXPECT_EQ(t->myKindValue, c.myKind) << c.myName;
    EXPECT_EQ(t->myEscortFlag, c.myEscort) << c.myName;
    EXPECT_EQ(t->myAntiAirFlag, c.myAntiAir) << c.myName;
    EXPECT_EQ(t->myDirectDistanceFlag, c.myKind == 2) << c.myName;
    // Checks the copy constructor too, where a field left out would lose its value unnoticed.
    SY_CAI_Type locCopy(*t);
    EXPECT_EQ(locCopy.myKindValue, c.myKind) << c.myName;
    EXPECT_EQ(locCopy.myEscortFlag, c.myEscort) << c.myName;
  }
  EXPECT_TRUE(locTruck->CanTransport());
  EXPECT_EQ(locTruck->myTransportCapacity, 3);
  EXPECT_FALSE(locTruck->CanAttack());
  // With no shooters the index is -1, so callers have to check it before using it.
  EXPECT_EQ(locTruck->GetMaxDamageShooterIndex(), -1);
}

TEST_F(SY_CAI_TypeReaderTest, RepairersAndHealingAbilitiesMakeHealersWithTheirRating)
{
  ASSERT_EQ(SY_CAI_TypeReader::FillContainer(*mySet, myTypes), (int)locUnits.size());
  struct Case
  {
    const char* myName;
    bool myHeals;
    // The rifles and truck show that a type without a healing parasite gets the flag false and a
    // rating of 0.
    int myRating;
  } locCases[] = {
    {"medic", true, 45},     // 30 + 15; the flare does not heal
    {"workshop", true, 12},  // int(50 / 4)
    {"rifles", false, 0},
    {"truck", false, 0},
  };
  for (const Case& c : locCases)
  {
    const SY_CAI_Type* t = myTypes.GetType(myTypes.GetTypeIdForString(c.myName));
    ASSERT_NE(t, nullptr) << c.myName;
    EXPECT_EQ(t->myCanHealFlag, c.myHeals) << c.myName;
    EXPECT_EQ(t->myHealerRating, c.myRating) << c.myName;
    // A copy keeps both.
    SY_CAI_Type locCopy(*t);
    EXPECT_EQ(locCopy.myCanHealFlag, c.myHeals) << c.myName;
    EXPECT_EQ(locCopy.myHealerRating, c.myRating) << c.myName;
  }
}

// Sends the same rows through two routes, the reader with BuildStatistics() and the Python model,
// and compares fire power, toughness and the strength of each pair.
TEST_F(SY_CAI_TypeReaderTest, TheTableOfTheReadTypesAgreesWithTheModel)
{
  ASSERT_EQ(SY_CAI_TypeReader::FillContainer(*mySet, myTypes), (int)locUnits.size());
  ASSERT_TRUE(SY_CAI_BaseUnit_AnalyzerComponent::BuildStatistics(myTypes));
  // The stream is a temporary and closes at the end of this statement, so the file is complete on
  // disk before the script starts.
  std::ofstream(myDir.Path() + "/model_in.txt") << ModelInput();
  // The script is looked for in the folder of this source file, so the two have to stay together.
  const std::string locHere = ZAV_SOURCE_FILE;
  const std::string locScript = locHere.substr(0, locHere.find_last_of('/')) + "/strength_model.py";
  // The single quotes keep paths with spaces in one piece for the shell.
  const std::string locCommand = "/usr/bin/python3 '" + locScript + "' '" + myDir.Path() + "/model_in.txt' '" +
                                 myDir.Path() + "/model_out.txt'";
  ASSERT_EQ(std::system(locCommand.c_str()), 0);
  std::ifstream in(myDir.Path() + "/model_out.txt");
  // Guards against a model output that is empty or cut short: the loop would then simply compare
  // less and find no error.
  int locCompared = 0;
  // The tolerance is relative above 1 and absolute below: 0.009 for a model value of 900, but
  // 0.00001 for 0.01. A NaN on either side fails, since the comparison is then false.
  auto locNear = [](double a, double b) { return std::fabs(a - b) <= 1e-5 * std::max(1.0, std::fabs(b)); };
  for (std::string locLine; std::getline(in, locLine);)
  {
    std::istringstream l(locLine);
    std::string k;
    l >> k;
    if (k == "type")
    {
      int i;
      double f, t;
      l >> i >> f >> t;
      // EXPECT lets the loop go on, so one run lists all types that differ.
      EXPECT_TRUE(locNear(SY_CAI_BaseUnit_AnalyzerComponent::GetFirePower(i), f)) << "firepower " << i;
      EXPECT_TRUE(locNear(SY_CAI_BaseUnit_AnalyzerComponent::GetToughnessForType(i), t)) << "toughness " << i;
      ++locCompared;
    }
    else if (k == "strength")
    {
      int i, j;
      double s0, s1;
      l >> i >> j >> s0 >> s1;
      // The arguments are swapped against the model's line: j, the one fought against, comes first
      // and i second.
      EXPECT_TRUE(locNear(SY_CAI_BaseUnit_AnalyzerComponent::GetUnitVsUnitStrength(j, i, false), s0))
        << i << " against " << j;
      EXPECT_TRUE(locNear(SY_CAI_BaseUnit_AnalyzerComponent::GetUnitVsUnitStrength(j, i, true), s1))
        << i << " against " << j << " inside";
      ++locCompared;
    }
  }
  // 7 types and 7 x 7 ordered pairs, each type against itself included: 56 lines.
  EXPECT_EQ(locCompared, (int)(locUnits.size() + locUnits.size() * locUnits.size()));
  // By the argument order above this is the tank against the rifles. It makes sure that the two
  // sides do not agree merely because everything is 0.
  EXPECT_GT(SY_CAI_BaseUnit_AnalyzerComponent::GetUnitVsUnitStrength(1, 0, false), 0.0f);
}
