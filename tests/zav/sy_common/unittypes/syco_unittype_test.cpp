/*
 * Unit types are written here as Velm text, compiled to Zek documents in a temporary folder and
 * loaded into a SYCO_UnitTypeSet, whose answers are then compared with the data. Type and Document
 * put the text together, and the fixture's Load compiles it and hands over a set that the test
 * must delete. The sets use the global directory and the global unit values, so the fixture
 * creates both before a load and removes them after the test has deleted its set. Beyond plain
 * reading, the tests cover role prices, clones, reloading under live pointers, refused documents
 * and the deployables found in abilities.
 */
#include "syco_unittype.h"
#include "syco_unittypeset.h"

#include "kc_stringutils.h"
#include "syco_directory.h"
#include "sycotest.h"
#include "zav_testutil.h"
#include "zavo_collisionobject.h"
#include "zavo_deployabletype.h"
#include "zavo_globalunitvalues.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // Required members every test type carries.
  const char* const locCommon = R"(		myRoleCosts
		{
			RoleCost general
			{
				myRole GENERAL
				myPrice 300
				myPriceType REBATE_UNIQUE
			}
			RoleCost again
			{
				myRole GENERAL
				myPrice 350
				myPriceType REBATE_LIMITED
			}
		}
		myRoleBlackList
		{
			TEXT banned SNIPER
		}
		myExperienceLevels
		{
			ExperienceLevel l0
			{
				myExperienceLimit 10
				myDevianceMultiplier 0.5
			}
			ExperienceLevel l1
			{
				myExperienceLimit 20
			}
			ExperienceLevel l2
			{
			}
			ExperienceLevel l3
			{
			}
			ExperienceLevel l4
			{
			}
			ExperienceLevel l5
			{
				myExperienceLimit 60
			}
		}
		myRep
		{
			myWaterTrailWidth 2.5
		}
)";

  // Puts one type together: its own members, then the required ones from locCommon, then the
  // parasites as the last block. The parasites keep the order given, which the order slots and
  // sounds depend on. The class can be changed for types such as SpawningUnitType.
  std::string Type(const std::string& aName, const std::string& someMembers, const std::string& someParasites,
                   const std::string& aClass = "UnitType")
  {
    return "\t" + aClass + " " + aName + "\n\t{\n" + someMembers + locCommon + "\t\tmyParasites\n\t\t{\n" +
           someParasites + "\t\t}\n\t}\n";
  }

  // A shooter whose primary entry may attack ground, which is what earns a type the order slot
  // value 1. Sounds 1 and 3 are set with a gap between them, so the sound list has to close up.
  const char* const locGroundShooter = R"(			StraightShooter gun
			{
				myPrimaryShooter
				{
					ShooterEntry main
					{
						myCanAttackGroundFlag 1
					}
				}
				myFireSound1 bang
				myFireSound3 boom
			}
)";

  // Both entries leave out myCanAttackGroundFlag, so this shooter adds no order slot although it
  // has a primary and a secondary weapon.
  const char* const locAirShooter = R"(			StraightShooter aa
			{
				myPrimaryShooter
				{
					ShooterEntry main
					{
					}
				}
				mySecondaryShooter
				{
					ShooterEntry second
					{
					}
				}
			}
)";

  // The same shooter under another instance name, so that both can stand in one parasite list. The
  // first "gun" in the text is the instance name, and replace touches that one alone.
  std::string SecondGroundShooter()
  {
    std::string locText = locGroundShooter;
    locText.replace(locText.find("gun"), 3, "gun2");
    return locText;
  }

  // Gives every bare class instance line ("Type name" with no block after
  // it) the empty block Velm wants.
  std::string AddEmptyBlocks(const std::string& aText)
  {
    // The lines are collected first because the decision about one line needs a look at the next.
    std::istringstream locIn(aText);
    std::vector<std::string> locLines;
    for (std::string locLine; std::getline(locIn, locLine);)
      locLines.push_back(locLine);
    std::string locOut;
    for (size_t i = 0; i < locLines.size(); ++i)
    {
      locOut += locLines[i] + "\n";
      std::istringstream locWords(locLines[i]);
      std::vector<std::string> locWordList;
      for (std::string locWord; locWords >> locWord;)
        locWordList.push_back(locWord);
      // A bare instance is recognised by its shape: two words, the first starting with a capital.
      // "VehicleMover move" fits; "myTeam US" starts in lower case and "TEXT banned SNIPER" has
      // three words. A member with a capital first letter would be taken for an instance, so such
      // text must not pass through here; the GLOBAL_ values in SetUp are compiled directly. The
      // cast is needed because isupper is undefined for negative char values.
      const bool locBare = locWordList.size() == 2 && isupper((unsigned char)locWordList[0][0]) &&
                           locWordList[0] != "INCLUDE";
      // The bounds check comes first, so the last line counts as having no block.
      const bool locBlockFollows = i + 1 < locLines.size() && locLines[i + 1].find('{') != std::string::npos;
      if (locBare && !locBlockFollows)
      {
        // The line has two words at this point, so a character other than a tab is certain to be
        // found.
        const std::string locIndent = locLines[i].substr(0, locLines[i].find_first_not_of('\t'));
        locOut += locIndent + "{\n" + locIndent + "}\n";
      }
    }
    return locOut;
  }

  // Wraps the types in the UnitTypes list the loader looks for. Their order in the vector becomes
  // their index in the set.
  std::string Document(const std::vector<std::string>& someTypes)
  {
    std::string locText = "INCLUDE types/unittypes.velmtype\nUnitTypeList UnitTypes\n{\n";
    for (const std::string& locType : someTypes)
      locText += locType;
    return AddEmptyBlocks(locText + "}\n");
  }

  // Four types that differ in what they leave out or misspell. The tank is complete; ussr_tank has
  // a lower-case category and an unknown type name, which fall back to the same values as the
  // truck, which names neither; the soldier has several shooters; the truck has parasites without
  // a mover. Changing a line here changes the expected tables in several tests.
  std::string StandardDocument(float aTankHealth)
  {
    return Document({
      Type("tank",
           "\t\tmyTeam US\n\t\tmyType HEAVYARMOR\n\t\tmyUnitCategory TANKS\n\t\tmyHealth " +
             std::to_string(aTankHealth) + "\n\t\tmyCost 250\n\t\tmyRadius 4\n",
           std::string("\t\t\tVehicleMover move\n") + locGroundShooter +
             "\t\t\tArmor armor\n\t\t\t{\n\t\t\t\tmyFrontArmor 80\n\t\t\t\tmySideArmor 40\n\t\t\t\tmyTopBottomArmor "
             "10\n\t\t\t\tmyBackSlope 0.25\n\t\t\t}\n"
             "\t\t\tEngineSoundSource engine\n\t\t\t{\n\t\t\t\tmyStartMovingSound vroom\n\t\t\t}\n"),
      Type("ussr_tank", "\t\tmyTeam USSR\n\t\tmyUnitCategory tanks\n\t\tmyType vehicle\n\t\tmyScore 5\n",
           std::string("\t\t\tPythonMover scripted\n\t\t\t{\n\t\t\t\tmyPathType AMPHIBIANS\n\t\t\t}\n") +
             locGroundShooter),
      Type("soldier", "\t\tmyTeam NATO\n\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmySelectionRadius 3\n",
           std::string("\t\t\tInfantryMover move\n") + locAirShooter + locGroundShooter + SecondGroundShooter()),
      Type("truck", "\t\tmyTeam Neutral\n\t\tmyIsSelectableFlag true\n\t\tmyDefaultState Parked\n",
           "\t\t\tContainer cargo\n\t\t\tRepairer fix\n\t\t\tEMPTY_ORDER_SLOT gap\n\t\t\tCPC_Containable cpc\n"
           "\t\t\tBlower blow\n\t\t\tBridgeLayer bridge\n\t\t\tImmuneVsDamage immune\n"
           "\t\t\tGadget odd\n"),
    });
  }

  // The raw pointers start as null because gtest calls TearDown even after SetUp has failed
  // halfway, and deleting null does nothing.
  class UnitTypeSetTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The type files must be in place before anything is compiled, since the texts include
      // types/unittypes.velmtype by a relative path. The working folder is set next for the same
      // path.
      sycotest::CopyTypes(myDir.Path());
      myFolder = new sycotest::WorkingFolder(myDir.Path());
      // The modifier 0.5 shows up in ussr_tank alone: its health is expected as 75 where the
      // others have 150.
      const std::string locGameData = sycotest::MakeGameData(myDir.Path(), "\tmySPHealthModifier 0.5\n");
      ASSERT_FALSE(locGameData.empty());
      ASSERT_NE(SYCO_Directory::Create(locGameData.c_str()), nullptr);
      const std::string locValues = sycotest::CompileText(
        myDir.Path(), "globals",
        "INCLUDE types/unittypes.velmtype\nGlobalUnitValuesRecord GlobalUnitValues\n{\n"
        "\tGLOBAL_UnitHealthMultiplier 1.5\n\tGLOBAL_UnitUnloadingTime 7\n}\n");
      myValues = ZAVO_GlobalUnitValues::Create(locValues.c_str());
      ASSERT_NE(myValues, nullptr);
    }

    void TearDown() override
    {
      // By now the test must have deleted its sets, which were given this pointer. The folder
      // object goes last here, and still before myDir, which is destroyed with the fixture.
      delete myValues;
      SYCO_Directory::Destroy();
      delete myFolder;
    }

    // Returns null when the set refuses the document, after deleting the set. Otherwise the caller
    // owns the result.
    SYCO_UnitTypeSet* Load(const std::string& aText)
    {
      const std::string locPath = sycotest::CompileText(myDir.Path(), "units", aText);
      // EXPECT and not ASSERT, because a fatal gtest assertion cannot be used in a function that
      // returns a value.
      EXPECT_FALSE(locPath.empty());
      // The 42 is an arbitrary owner value that the types hand back through GetOwnerValue.
      SYCO_UnitTypeSet* locSet = new SYCO_UnitTypeSet(nullptr, 42, myValues);
      if (!locSet->InitFromFile(locPath.c_str()))
      {
        delete locSet;
        return nullptr;
      }
      return locSet;
    }

    ZavTempDir myDir;
    sycotest::WorkingFolder* myFolder = nullptr;
    ZAVO_GlobalUnitValues* myValues = nullptr;
  };
}

TEST_F(UnitTypeSetTest, TypesComeOutAsTheDataSays)
{
  EXPECT_FLOAT_EQ(myValues->GetUnitHealthMultiplier(), 1.5f);
  EXPECT_EQ(myValues->GetUnitUnloadingTime(), 7);
  SYCO_UnitTypeSet* locSet = Load(StandardDocument(100.0f));
  ASSERT_NE(locSet, nullptr);
  EXPECT_EQ(locSet->GetNumTypes(), 4);

  struct Case
  {
    const char* myName;
    // An unused slot holds 19. A vehicle mover fills six slots (0, 3, 8, 7, 2, 4) and an infantry
    // mover five, without the 4; a ground shooter then adds 1. A 19 need not be the end of the
    // list: in the truck, EMPTY_ORDER_SLOT leaves one before further orders.
    int mySlots[SYCO_UnitType::NUM_ORDER_SLOTS];
    // Health is the document's value times the global multiplier 1.5: 100 becomes 150, and with
    // the single-player modifier 0.5 it becomes 75.
    int myHealth;
    int myCategory;
    int myType;
    int myTeam;
    int myPathType;
  } const locCases[] = {
    {"tank", {0, 3, 8, 7, 2, 4, 1, 19, 19, 19, 19}, 150, SYCO_UnitType::CATEGORY_TANKS, SYCO_UnitType::TYPE_HEAVYARMOR,
     1, SYCO_UnitType::PATH_VEHICLES},
    {"ussr_tank", {0, 3, 8, 7, 2, 4, 1, 19, 19, 19, 19}, 75, SYCO_UnitType::CATEGORY_COPTERS,
     SYCO_UnitType::TYPE_AIR, 3, SYCO_UnitType::PATH_AMPHIBIANS},
    // The first shooter cannot attack ground; the second is taken, the third adds nothing.
    {"soldier", {0, 3, 8, 7, 2, 1, 19, 19, 19, 19, 19}, 150, SYCO_UnitType::CATEGORY_INFANTRY,
     SYCO_UnitType::TYPE_INFANTRY, 2, SYCO_UnitType::PATH_INFANTRY},
    {"truck", {5, 6, 19, 9, 10, 11, 12, 19, 19, 19, 19}, 150, SYCO_UnitType::CATEGORY_COPTERS,
     SYCO_UnitType::TYPE_AIR, 0, SYCO_UnitType::PATH_NONE},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    const SYCO_UnitType* locType = locSet->GetUnitType(locCase.myName);
    ASSERT_NE(locType, nullptr);
    EXPECT_TRUE(locType->IsNamed(locCase.myName));
    for (int i = 0; i < SYCO_UnitType::NUM_ORDER_SLOTS; ++i)
      EXPECT_EQ(locType->GetOrderSlot(i), locCase.mySlots[i]) << "slot " << i;
    // Indices on both sides of the range answer like an empty slot, so callers cannot tell the two
    // apart.
    EXPECT_EQ(locType->GetOrderSlot(11), 19);
    EXPECT_EQ(locType->GetOrderSlot(-1), 19);
    EXPECT_EQ(locType->GetOrderSlotValue(3), 0);
    EXPECT_EQ(locType->GetHealth(), locCase.myHealth);
    EXPECT_EQ(locType->GetUnitCategory(), locCase.myCategory);
    EXPECT_EQ(locType->GetType(), locCase.myType);
    EXPECT_EQ(locType->GetTeam(), locCase.myTeam);
    EXPECT_EQ(locType->GetPathType(), locCase.myPathType);
    EXPECT_EQ(locType->GetOwnerValue(), 42);
    EXPECT_TRUE(locType->IsDataType());
  }

  const SYCO_UnitType* locTank = locSet->GetUnitType("tank");
  EXPECT_EQ(locTank->GetIndex(), 0);
  EXPECT_EQ(locSet->GetUnitTypeByIndex(2), locSet->GetUnitType("soldier"));
  // The tank gives no myScore, so its cost of 250 serves as the score; ussr_tank states 5 and
  // keeps it.
  EXPECT_EQ(locTank->GetScore(), 250);
  EXPECT_EQ(locSet->GetUnitType("ussr_tank")->GetScore(), 5);
  // Without mySelectionRadius the plain radius is used. The soldier gives its own value, 3.
  EXPECT_FLOAT_EQ(locTank->GetSelectionRadius(), 4.0f);
  EXPECT_FLOAT_EQ(locTank->GetRadius2(), 16.0f);
  EXPECT_FLOAT_EQ(locSet->GetUnitType("soldier")->GetSelectionRadius(), 3.0f);
  EXPECT_FLOAT_EQ(locTank->GetWaterTrailWidth(), 2.5f);
  // The side value fills two faces and the top and bottom value two more. The fourth entry is 0
  // because the data names no armour for it.
  const int locArmor[6] = {80, 40, 40, 0, 10, 10};
  for (int f = 0; f < 6; ++f)
    EXPECT_EQ(locTank->GetArmor(f), locArmor[f]);
  EXPECT_FLOAT_EQ(locTank->GetSlope(SYCO_UnitType::FACE_BACK), 0.25f);
  // Roles: the last entry's price, the first entry's price type.
  EXPECT_EQ(locTank->GetCostForRole(KC_Adler32Hash("GENERAL")), 350);
  // A role without an entry pays the type's plain cost.
  EXPECT_EQ(locTank->GetCostForRole(KC_Adler32Hash("OTHER")), 250);
  EXPECT_EQ(locTank->GetPriceTypeForRole(KC_Adler32Hash("GENERAL")), SYCO_UnitType::REBATE_UNIQUE);
  EXPECT_EQ(locTank->GetPriceTypeForRole(KC_Adler32Hash("OTHER")), SYCO_UnitType::REBATE_NORMAL);
  EXPECT_FALSE(locTank->IsAllowedForRole(KC_Adler32Hash("SNIPER")));
  EXPECT_TRUE(locTank->IsAllowedForRole(KC_Adler32Hash("GENERAL")));
  // Experience: five of six levels; beyond them the neutral values.
  EXPECT_EQ(locTank->GetNumExperienceLevels(), 5);
  EXPECT_EQ(locTank->GetExperienceLimit(1), 20);
  // Index 5 exists in the data with a limit of 60, but the sixth level is not kept, so the neutral
  // 0 comes back.
  EXPECT_EQ(locTank->GetExperienceLimit(5), 0);
  EXPECT_FLOAT_EQ(locTank->GetDevianceMultiplier(0), 0.5f);
  EXPECT_FLOAT_EQ(locTank->GetDevianceMultiplier(5), 1.0f);
  // Sounds from the shooter and the engine, empty texts skipped.
  std::vector<uint32_t> locSounds(locTank->GetSounds().begin(), locTank->GetSounds().end());
  // The order is that of the parasites in the document, shooter before engine, and the comparison
  // below depends on it.
  const std::vector<uint32_t> locExpectedSounds = {KC_Adler32Hash("bang"), KC_Adler32Hash("boom"),
                                                   KC_Adler32Hash("vroom")};
  EXPECT_EQ(locSounds, locExpectedSounds);
  // Selection, default state, immunity.
  EXPECT_TRUE(locTank->IsSelectable());
  const SYCO_UnitType* locTruck = locSet->GetUnitType("truck");
  EXPECT_FALSE(locTruck->IsSelectable());
  EXPECT_STREQ(locTruck->GetDefaultState(), "Parked");
  // Neither the tank nor the soldier names a state. The fallback differs for infantry.
  EXPECT_STREQ(locTank->GetDefaultState(), "UnitNormal");
  EXPECT_STREQ(locSet->GetUnitType("soldier")->GetDefaultState(), "InfantryNormal");
  EXPECT_TRUE(locTruck->IsImmuneVsDamage());
  // A parasite class that gives no order is still kept and can be found by its class name.
  EXPECT_NE(locTruck->GetParasite("Gadget"), nullptr);
  EXPECT_EQ(locTruck->GetParasite("Armor"), nullptr);

  EXPECT_EQ(locSet->GetUnitTypeByHash(12345), nullptr);
  delete locSet;
}

TEST_F(UnitTypeSetTest, RoleCostsAndLimitedPurchases)
{
  SYCO_UnitTypeSet* locSet = Load(StandardDocument(100.0f));
  ASSERT_NE(locSet, nullptr);
  SYCO_UnitType* locTank = locSet->GetUnitType("tank");
  const uint32_t locSinglePlayer = KC_Adler32Hash("SINGLEPLAYER_ROLE");
  // A negative price bans the role: the type goes on the role's black list and the price reads 0,
  // not -1.
  EXPECT_TRUE(locTank->SetSinglePlayerRoleCost(-1, SYCO_UnitType::REBATE_NORMAL));
  EXPECT_FALSE(locTank->IsAllowedForRole(locSinglePlayer));
  EXPECT_EQ(locTank->GetCostForRole(locSinglePlayer), 0);
  // Banning twice adds no second entry. The count of 2 is SNIPER from the data plus the
  // single-player role.
  locTank->SetSinglePlayerRoleCost(-5, SYCO_UnitType::REBATE_NORMAL);
  EXPECT_EQ(locTank->GetRoleBlackList().Count(), 2);
  // A price of zero or more is not a ban, so 120 also takes the role off the black list again.
  locTank->SetSinglePlayerRoleCost(120, SYCO_UnitType::REBATE_LIMITED);
  EXPECT_TRUE(locTank->IsAllowedForRole(locSinglePlayer));
  EXPECT_EQ(locTank->GetCostForRole(locSinglePlayer), 120);
  EXPECT_TRUE(locTank->IsLimitedForRole(locSinglePlayer));

  locTank->AddLimitedPurchases(3);
  // Taking returns what was really handed out: of 3, a request for 2 gets 2, and the next for 5
  // gets the last 1.
  EXPECT_EQ(locTank->TakeLimitedPurchases(2), 2);
  EXPECT_EQ(locTank->TakeLimitedPurchases(5), 1);
  EXPECT_EQ(locTank->GetLimitedPurchasesLeft(), 0);
  // A negative amount cannot push the stock below zero.
  locTank->AddLimitedPurchases(-4);
  EXPECT_EQ(locTank->GetLimitedPurchasesLeft(), 0);

  // Filters: the tank is limited for the single-player role.
  KC_GrowingArray<SYCO_UnitType*> locList;
  locSet->GetFilteredTypes(nullptr, 1, locSinglePlayer, locList, true, true, false, true, false, false);
  EXPECT_EQ(locList.Count(), 0);
  // Two things differ in the next call: one purchase is in stock, and the last argument is true.
  locTank->AddLimitedPurchases(1);
  locSet->GetFilteredTypes(nullptr, 1, locSinglePlayer, locList, true, true, false, true, false, true);
  EXPECT_EQ(locList.Count(), 1);
  // Team 0 lets types of every team through. The result is 4 and not 5, so each call starts the
  // list afresh and does not append.
  locSet->GetFilteredTypes(nullptr, 0, KC_Adler32Hash("GENERAL"), locList, false, false, false, false, true, false);
  // GENERAL's first price type is unique for every type; no limited ones.
  EXPECT_EQ(locList.Count(), 4);
  delete locSet;
}

TEST_F(UnitTypeSetTest, ClonesAndHealth)
{
  SYCO_UnitTypeSet* locSet = Load(StandardDocument(100.0f));
  ASSERT_NE(locSet, nullptr);
  // A clone needs a name that is still free and a source that exists. Either failure gives null
  // and leaves the count at 4.
  EXPECT_EQ(locSet->CloneUnitType("tank", "soldier"), nullptr);
  EXPECT_EQ(locSet->CloneUnitType("nothing", "copy"), nullptr);
  EXPECT_EQ(locSet->GetNumTypes(), 4);
  SYCO_UnitType* locCopy = locSet->CloneUnitType("tank", "tank_copy");
  ASSERT_NE(locCopy, nullptr);
  EXPECT_FALSE(locCopy->IsDataType());
  // A clone shares the index of its source, so an index does not identify one type once clones
  // exist.
  EXPECT_EQ(locCopy->GetIndex(), 0);
  EXPECT_EQ(locSet->GetAddedCount(), 1);
  // The multiplier is not applied a second time; that would give 225.
  EXPECT_EQ(locCopy->GetHealth(), 150);
  // Health can be set on clones only, and the value is taken as it stands, without the multiplier.
  // Types from the data and unknown hashes are refused.
  EXPECT_TRUE(locSet->SetUnitTypeHealth(KC_Adler32Hash("tank_copy"), 999));
  EXPECT_EQ(locCopy->GetHealth(), 999);
  EXPECT_FALSE(locSet->SetUnitTypeHealth(KC_Adler32Hash("tank"), 999));
  EXPECT_FALSE(locSet->SetUnitTypeHealth(KC_Adler32Hash("nobody"), 999));
  KC_GrowingArray<SYCO_UnitType*> locAll;
  locSet->GetAllTypes(locAll);
  EXPECT_EQ(locAll.Count(), 5);
  delete locSet;
}

// Other code may hold type pointers across a reload, so the set must neither delete nor move a
// type, even one the new document no longer has. The three pointers taken here stand for the
// cases: changed, dropped and cloned.
TEST_F(UnitTypeSetTest, ReloadKeepsEveryTypeValid)
{
  SYCO_UnitTypeSet* locSet = Load(StandardDocument(100.0f));
  ASSERT_NE(locSet, nullptr);
  SYCO_UnitType* locTank = locSet->GetUnitType("tank");
  SYCO_UnitType* locTruck = locSet->GetUnitType("truck");
  SYCO_UnitType* locCopy = locSet->CloneUnitType("truck", "truck_copy");
  ASSERT_TRUE(locTank && locTruck && locCopy);

  // A missing document keeps everything.
  EXPECT_TRUE(locSet->ReloadFromFile("nowhere.zek"));
  EXPECT_EQ(locSet->GetNumTypes(), 5);

  // The new document changes the tank, drops the truck and adds a jeep.
  const std::string locNext = sycotest::CompileText(
    myDir.Path(), "units2",
    Document({Type("tank", "\t\tmyTeam US\n\t\tmyHealth 200\n\t\tmyDefaultState Reloaded\n",
                   "\t\t\tVehicleMover move\n"),
              Type("jeep", "\t\tmyTeam US\n", "\t\t\tVehicleMover move\n")}));
  ASSERT_FALSE(locNext.empty());
  {
    // The inner block limits the log capture to this one reload.
    sycotest::LogCapture locLog;
    EXPECT_TRUE(locSet->ReloadFromFile(locNext.c_str()));
  }
  // The type is updated in place: the address is the same and only its contents change.
  EXPECT_EQ(locSet->GetUnitType("tank"), locTank);
  // The new 200 passes through the multiplier 1.5 like a first load.
  EXPECT_EQ(locTank->GetHealth(), 300);
  EXPECT_STREQ(locTank->GetDefaultState(), "Reloaded");
  // Order slots are not read again.
  EXPECT_EQ(locTank->GetOrderSlot(6), 1);
  ASSERT_NE(locSet->GetUnitType("jeep"), nullptr);
  EXPECT_EQ(locSet->GetUnitType("jeep")->GetIndex(), 1);
  EXPECT_EQ(locSet->GetAddedCount(), 3);
  // The dropped type and the clone still read their old data.
  EXPECT_STREQ(locTruck->GetDefaultState(), "Parked");
  EXPECT_NE(locTruck->GetParasite("Container"), nullptr);
  EXPECT_STREQ(locCopy->GetDefaultState(), "Parked");
  // The clone's source node lies in the first document, which therefore has to stay in memory as
  // long as the set does.
  EXPECT_NE(locCopy->GetSourceNode()->GetMember("myParasites"), nullptr);

  // A second reload retires the second document as well.
  EXPECT_TRUE(locSet->ReloadFromFile(locNext.c_str()));
  EXPECT_STREQ(locTank->GetDefaultState(), "Reloaded");
  // The truck's data is now two documents back and must still be readable.
  EXPECT_STREQ(locTruck->GetDefaultState(), "Parked");
  delete locSet;
}

TEST_F(UnitTypeSetTest, BadDocumentsAreRefused)
{
  // One capture serves all cases and its counts add up, so every case needs a message that no
  // other case produces.
  sycotest::LogCapture locLog;
  // In the first case two vehicle movers want six slots each, which is already 12 and over the
  // limit of 11. The second is written by hand and not through Type, because Type would add the
  // required role costs.
  struct Case
  {
    const char* myName;
    std::string myText;
    const char* myMessage;
  } const locCases[] = {
    {"too many orders",
     Document({Type("busy", "", "\t\t\tVehicleMover a\n\t\t\tVehicleMover b\n\t\t\tRepairer c\n")}),
     "unit had too many orders for the gui (more than 11)"},
    {"no role costs", Document({"\tBrokenUnitType broken\n\t{\n\t}\n"}), "has no myRoleCosts"},
    {"no unit types", "INCLUDE types/unittypes.velmtype\nUnitTypeList Other\n{\n}\n", "has no UnitTypes"},
    {"spawn spline missing",
     Document({Type("spawner",
                    "\t\tmySpawnModel\n\t\t{\n\t\t\tmyModel heli.krb\n\t\t\tmySplineObjectFiles\n\t\t\t{\n"
                    "\t\t\t\tTEXT path missing.lwm\n\t\t\t}\n\t\t}\n",
                    "\t\t\tVehicleMover move\n", "SpawningUnitType")}),
     "Failed to create spline path 'missing.lwm' for spawn model for unit type"},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    EXPECT_EQ(Load(locCase.myText), nullptr);
    EXPECT_GE(locLog.CountErrors(locCase.myMessage), 1);
  }

  // A damaged compiled document: every truncation is refused.
  const std::string locGood = sycotest::CompileText(myDir.Path(), "good", StandardDocument(100.0f));
  const std::string locBytes = sycotest::ReadFile(locGood);
  // The size check keeps the chosen lengths apart and shorter than the file, so each one is a real
  // truncation.
  ASSERT_GT(locBytes.size(), 64u);
  for (size_t locLength : {size_t(0), size_t(9), locBytes.size() / 3, locBytes.size() / 2, locBytes.size() - 1})
  {
    sycotest::WriteFile(myDir.File("cut.zek"), locBytes.substr(0, locLength));
    // The set lives on the stack and is destroyed right after the failed load, so its destructor
    // is also run on a set that was never completed.
    SYCO_UnitTypeSet locSet(nullptr, 0, myValues);
    EXPECT_FALSE(locSet.InitFromFile("cut.zek")) << locLength;
  }
}

TEST_F(UnitTypeSetTest, DeployablesFromSupportAbilities)
{
  // Two support abilities with another kind between them. The sandbag has no block of its own;
  // Document adds an empty one, so it is built from defaults.
  const std::string locAbilities =
    "\t\t\tSpecialAbility special\n\t\t\t{\n\t\t\t\tmySpecialAbilities\n\t\t\t\t{\n"
    "\t\t\t\t\tSupportAbility mine\n\t\t\t\t\t{\n\t\t\t\t\t\tmyDeployable\n\t\t\t\t\t\t{\n"
    "\t\t\t\t\t\t\tmyHealth 35\n\t\t\t\t\t\t\tmyRadius 1.5\n\t\t\t\t\t\t\tmyModelFile mine.krb\n"
    "\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t\tOtherAbility dash\n"
    "\t\t\t\t\tSupportAbility sandbag\n\t\t\t\t}\n\t\t\t}\n";
  SYCO_UnitTypeSet* locSet =
    Load(Document({Type("sapper", "\t\tmyTeam US\n", "\t\t\tInfantryMover move\n" + locAbilities),
                   Type("plain", "\t\tmyTeam US\n", "\t\t\tInfantryMover move\n")}));
  ASSERT_NE(locSet, nullptr);
  ZAVO_DeployableTypeList locList;
  EXPECT_TRUE(locList.Build(*locSet));
  // OtherAbility and the type without abilities add nothing.
  ASSERT_EQ(locList.GetCount(), 2);
  const ZAVO_DeployableType* locMine = locList.GetType(0);
  EXPECT_EQ(locMine->GetId(), 0u);
  EXPECT_FLOAT_EQ(locMine->GetHealth(), 35.0f);
  EXPECT_STREQ(locMine->GetModelFile(), "mine.krb");
  EXPECT_FLOAT_EQ(locMine->GetCollisionObject()->GetRadius(), 1.5f);
  // Ids are consecutive over the deployables found; the ability in between does not use one up.
  EXPECT_EQ(locList.GetType(1)->GetId(), 1u);
  // Building again replaces the list; appending would give 4.
  EXPECT_TRUE(locList.Build(*locSet));
  EXPECT_EQ(locList.GetCount(), 2);
  // The list is still alive here and is destroyed after the set, so its destructor must not reach
  // into the set.
  delete locSet;
}
