// The client's buildings made from a mission: the three instance lists in
// order, the types without a slot file, positions off the mission's area,
// the start states of the lost health, the mission's angles, and the entries
// that cannot become a building falling back to a plain prop.
#include "syp_buildingcontainer.h"

#include "ki_time.h"
#include "kc_stringutils.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "sycotest.h"
#include "syp_building.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_buildingtypeset.h"
#include "zavp_prop.h"
#include "zavp_propcontainer.h"
#include "sy3d_rep.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // The instance records of the mission: type, optional name, position,
  // angles in degrees and the health lost.
  const char* const locInstanceClasses = R"(CLASS InstanceXYZ
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}
CLASS AddonProp
{
	TEXT myPosition
	TEXT myAddonPropName
}
SCRIPTCLASS AddonPropList
{
	AddonProp
}
CLASS PropInstance
{
	TEXT myType
	TEXT myName
	InstanceXYZ myPosition
	InstanceXYZ myHPB
	DECIMAL myHealthLostPercentage 0
	InstanceXYZ myOrientation
	InstanceXYZ myAmbientColorTintRGB
	NUMBER myRepBitfield 0
	AddonPropList myAddonPropList
}
SCRIPTCLASS PropInstanceList
{
	PropInstance
}
CLASS InstanceData
{
	PropInstanceList myPropInstances
}
)";

  // The tests fill this by position, so the order of the fields matters: name, type, x, z,
  // heading, lost, label, then the two with defaults. An entry that needs myExtra has to write
  // myPlacedHeading too, which is why some give an explicit 0.0f before the extra text.
  struct Entry
  {
    std::string myName;
    std::string myType;
    // Position on the ground, heading in degrees, and the health lost as a fraction: 0.5 is half
    // lost, 1.0 is all.
    float myX, myZ, myHeading, myLost;
    std::string myLabel;
    // A placement's heading in radians, when not 0.
    float myPlacedHeading = 0.0f;
    // More lines of the record, as they stand.
    std::string myExtra;
  };

  // Writes the entries as the text of one myPropInstances block, in the order given, ready to be
  // set inside an instance data member. No height is written, so myY keeps the 0 of its class.
  std::string locInstances(const std::vector<Entry>& someEntries)
  {
    std::string t = "\t\tmyPropInstances\n\t\t{\n";
    for (const Entry& e : someEntries)
    {
      t += "\t\t\tPropInstance " + e.myName + "\n\t\t\t{\n\t\t\t\tmyType " + e.myType + "\n";
      // An empty label leaves the line out altogether, so the record has no myName of its own.
      if (!e.myLabel.empty())
        t += "\t\t\t\tmyName " + e.myLabel + "\n";
      t += "\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX " + std::to_string(e.myX) + "\n\t\t\t\t\tmyZ " +
           std::to_string(e.myZ) + "\n\t\t\t\t}\n\t\t\t\tmyHPB\n\t\t\t\t{\n\t\t\t\t\tmyX " +
           std::to_string(e.myHeading) + "\n\t\t\t\t}\n\t\t\t\tmyHealthLostPercentage " + std::to_string(e.myLost) +
           "\n";
      // With 0 no block is written and the orientation keeps its class defaults, which are 0 as
      // well. The placement test counts on this for its second house.
      if (e.myPlacedHeading != 0.0f)
        t += "\t\t\t\tmyOrientation\n\t\t\t\t{\n\t\t\t\t\tmyX " + std::to_string(e.myPlacedHeading) + "\n\t\t\t\t}\n";
      // The extra text goes in unchanged just before the closing brace, so it must bring its own
      // tabs and end with a line break.
      t += e.myExtra + "\t\t\t}\n";
    }
    return t + "\t\t}\n";
  }

  // Points of the infantry mesh: everywhere but around x = 700.
  bool locOnMesh(const KC_Vector3f& aPoint) { return std::fabs(aPoint.x - 700.0f) > 30.0f; }
  // The types of the entries handed to locPropInstead, in order. It outlives a single test, so
  // SetUp empties it.
  std::vector<std::string> ourPropsInstead;
  // Takes the place of the real prop creation: it only notes the entry's type and reports success,
  // so a test can tell which entries fell back without having a prop container.
  bool locPropInstead(const Zek* anEntry)
  {
    ourPropsInstead.push_back(anEntry->GetMemberValue("myType", 2));
    return true;
  }

  // SetUp prepares the folder, the types and the hooks; a test then calls Load to compile a
  // mission and make an empty container, and calls Init on that container itself, so it can set
  // other hooks or start a log capture in between.
  class SYP_BuildingContainerInitTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      sycotest::CopyTypes(myDir.Path());
      // The shared mission classes with richer instance records.
      std::string locTypes = sycotest::ReadFile(myDir.File("types/mission.velmtype"));
      // The line break in the search text matters: without it the text would also match the start
      // of a class named PropInstanceList. What gets replaced runs from here up to, but not
      // including, CLASS XZ.
      const size_t locStart = locTypes.find("CLASS PropInstance\n");
      const size_t locEnd = locTypes.find("CLASS XZ");
      // A failed assertion here ends SetUp and the test body is not run, but TearDown still is;
      // the pointers not yet set are then null, and resetting them does nothing.
      ASSERT_NE(locStart, std::string::npos);
      ASSERT_NE(locEnd, std::string::npos);
      locTypes.replace(locStart, locEnd - locStart, locInstanceClasses);
      // This has to be on disk before Load, since each of its documents includes this file when it
      // is compiled.
      sycotest::WriteFile(myDir.File("types/mission.velmtype"), locTypes);
      myFolder.reset(new sycotest::WorkingFolder(myDir.Path()));
      const std::string locData = sycotest::MakeGameData(myDir.Path(), "");
      ASSERT_NE(SYCO_Directory::Create(locData.c_str()), nullptr);
      // One door 4 ahead of the building (one channel value a key line).
      sycotest::WriteFile(myDir.File("house_slots.txt"),
                          "AddNullObject Door\r\nKey 0 0 0\r\nKey 0 0 0\r\nKey 4 0 0\r\nKey 0 0 0\r\nKey 0 0 0\r\n"
                          "Key 0 0 0\r\n");
      // With this mesh a house at x = 700 has no reachable door: the door 4 away lies at x = 700,
      // or about 704 when turned by 90 degrees, both within 30 of 700. A house at x = 100 is 600
      // away and stands.
      SYP_BuildingServices::ourIsOnInfantryMesh = &locOnMesh;
      ourPropsInstead.clear();
      SYP_BuildingContainer::ourCreatePropInstead = &locPropInstead;
    }
    void TearDown() override
    {
      // The container goes first, as its Init was given plain pointers to the types and the
      // mission; the types go before the mission they were made from.
      myContainer.reset();
      myTypes.reset();
      myMission.reset();
      // The hooks and the prop container pointer are static, so what one test sets would still be
      // there for the next if it were not put back here.
      SYP_BuildingContainer::ourCreatePropInstead = nullptr;
      SYP_BuildingContainer::ourPropContainer = nullptr;
      ZAVP_PropServices::Reset();
      SYP_BuildingServices::Reset();
      SYCO_Directory::Destroy();
      myFolder.reset();
    }

    // A mission with a house (a building of health 100 with the door), a
    // fence (a prop without a slot file) and the three instance sets.
    bool Load(const std::vector<Entry>& aMap, const std::vector<Entry>& aSinglePlayer,
              const std::vector<Entry>& aCinematics)
    {
      // CompileText gives an empty string on failure, and the chain stops at the first one. The
      // export document comes last and names the other three by their file names. Its area runs
      // from 0 to 1000 in x and z, so an entry at x = 5000 lies outside.
      const bool locCompiled =
        !sycotest::CompileText(myDir.Path(), "proptypes",
                               "INCLUDE types/mission.velmtype\nMissionPropTypeList myPropTypes\n{\n"
                               "\tPropType fence\n\t{\n\t\tmyHealth 50\n\t}\n"
                               "\tBuildingPropType house\n\t{\n\t\tmySlotFile house_slots.txt\n\t\tmyHealth 100\n"
                               "\t\tmyMaxNumSquads 2\n\t}\n}\n")
           .empty() &&
        !sycotest::CompileText(myDir.Path(), "singleplayer",
                               "INCLUDE types/mission.velmtype\nSinglePlayerData mySinglePlayerData\n{\n"
                               "\tmySinglePlayerInstanceData\n\t{\n" + locInstances(aSinglePlayer) + "\t}\n}\n")
           .empty() &&
        !sycotest::CompileText(myDir.Path(), "cinematics",
                               "INCLUDE types/mission.velmtype\nCinematicsData myCinematicsData\n{\n"
                               "\tmyCinematicsInstanceData\n\t{\n" + locInstances(aCinematics) + "\t}\n}\n")
           .empty() &&
        !sycotest::CompileText(myDir.Path(), "export",
                               "INCLUDE types/mission.velmtype\nZavedMap myZavedMap\n{\n"
                               "\tmySinglePlayerDataFile singleplayer.zek\n\tmyCinematicsDataFile cinematics.zek\n"
                               "\tmyPropTypeDatabase proptypes.zek\n"
                               "\tmyPlayfieldMinCoord\n\t{\n\t\tx 0\n\t\tz 0\n\t}\n"
                               "\tmyPlayfieldMaxCoord\n\t{\n\t\tx 1000\n\t\tz 1000\n\t}\n"
                               "\tmyInstanceData\n\t{\n" + locInstances(aMap) + "\t}\n}\n")
           .empty();
      // The ASSERT macros need a function that returns void, so Load, which returns a bool,
      // expects and then returns false; the tests assert on its result.
      EXPECT_TRUE(locCompiled);
      if (!locCompiled)
        return false;
      myMission.reset(new SYCO_MissionInfo(nullptr));
      EXPECT_TRUE(myMission->Init("export.zek", nullptr, nullptr, false));
      // Only the house is added to the set. The fence is known to the mission but not to the set,
      // and a type such as castle is known to neither.
      myTypes.reset(new ZAVO_BuildingTypeSet(myMission.get()));
      const Zek* locHouse = myMission->GetPropType("house");
      EXPECT_NE(locHouse, nullptr);
      if (!locHouse || !myTypes->AddType(locHouse, ZAVO_PropType::Template{KC_Adler32Hash("stone"), 0, 100}))
        return false;
      myContainer.reset(new SYP_BuildingContainer(nullptr, nullptr, nullptr));
      return true;
    }

    // Declared first and so destroyed last, after the members that work on files in it.
    ZavTempDir myDir;
    std::unique_ptr<sycotest::WorkingFolder> myFolder;
    std::unique_ptr<SYCO_MissionInfo> myMission;
    std::unique_ptr<ZAVO_BuildingTypeSet> myTypes;
    std::unique_ptr<SYP_BuildingContainer> myContainer;
  };
}

TEST_F(SYP_BuildingContainerInitTest, TheMissionsListsGiveTheBuildingsInOrderWithTheirStartStates)
{
  // The arguments are the map's, the single player and the cinematics entries, but the buildings
  // come out as c, a, b, d: the single player list is taken before the map's.
  ASSERT_TRUE(Load({{"a", "house", 100, 200, 90, 0.5f, ""},
                    {"f", "fence", 150, 150, 0, 0, ""},
                    {"far", "house", 5000, 200, 0, 0, ""},
                    {"b", "house", 300, 300, 0, 0.3f, ""}},
                   {{"c", "house", 400, 400, 0, 1.0f, "Mill"}}, {{"d", "house", 500, 500, 0, 0.8f, ""}}));
  ZavDebugCapture locLog;
  // Init still succeeds when entries are passed over for a missing slot file or a position off the
  // area; six entries give four buildings here.
  ASSERT_TRUE(myContainer->Init(myMission.get(), nullptr, myTypes.get()));
  // The fence has no slot file; the far house lies off the mission's area.
  EXPECT_EQ(locLog.CountErrors("No mySlotFile in type: fence"), 1);
  EXPECT_EQ(locLog.CountDebug("4 buildings from a set of 1 different types created successfully."), 1);
  ASSERT_EQ(myContainer->GetNumBuildings(), 4);
  // The health follows the start state and is not the remaining fraction of 100: a keeps 1 - 0.5 =
  // 0.5 and gets 75, b keeps 0.7 and gets the full 100, d keeps 0.2 and gets 50.
  struct
  {
    const char* myEntry;
    float myX;
    int myHealth;
    bool myDestroyed;
  } locExpected[] = {
    {"c", 400, 0, true},    // lost all: HUR3 from the start
    {"a", 100, 75, false},  // lost 0.5: HUR1
    {"b", 300, 100, false}, // lost 0.3, fraction 0.7: intact
    {"d", 500, 50, false},  // fraction 0.2: HUR2 caps at a half
  };
  for (int i = 0; i < 4; ++i)
  {
    const SYP_Building* b = myContainer->GetBuilding(i);
    // The id is the hash of the record's own name, such as "a", and not of its type or its myName
    // label.
    EXPECT_EQ(b->GetBuildingId(), (int)KC_Adler32Hash(locExpected[i].myEntry)) << i;
    EXPECT_FLOAT_EQ(b->GetPosition()->x, locExpected[i].myX) << i;
    EXPECT_EQ(b->GetHealth(), locExpected[i].myHealth) << i;
    EXPECT_EQ(b->IsDestroyed(), locExpected[i].myDestroyed) << i;
    EXPECT_EQ(myContainer->FindBuilding(b->GetBuildingId()), b);
  }
  ASSERT_NE(myContainer->GetBuilding(0)->GetName(), nullptr);
  EXPECT_STREQ(myContainer->GetBuilding(0)->GetName(), "Mill");
  // The mission's 90 degrees turn the door by 90 x 3.14 / 180 = 1.57: the door
  // (0, 0, 4) of building a lands at (100, 0, 200) + 4 (sin 1.57, 0, cos 1.57),
  // and the first ring point is 2 further along z.
  const KC_GrowingArray<KC_Vector3f>& locDoors = myContainer->GetBuilding(1)->GetAccessPoints();
  ASSERT_EQ(locDoors.Count(), 1);
  // The tolerance is tight enough to hold the code to 3.14: with an exact quarter turn z would be
  // 202.0, about 0.0032 off.
  EXPECT_NEAR(locDoors[0].x, 103.9999987f, 1e-4f);
  EXPECT_NEAR(locDoors[0].z, 202.0031851f, 1e-4f);
}

TEST_F(SYP_BuildingContainerInitTest, AnUnknownTypeStopsTheCreationAndAnUnsetBuildingBecomesAProp)
{
  ASSERT_TRUE(Load({{"a", "house", 100, 200, 0, 0, ""}, {"x", "castle", 150, 150, 0, 0, ""},
                    {"z", "house", 200, 200, 0, 0, ""}},
                   {}, {}));
  {
    ZavDebugCapture locLog;
    // Unlike a missing slot file, an unknown type ends the whole run: a is already made and stays,
    // x fails, and z is never reached, which leaves one building.
    EXPECT_FALSE(myContainer->Init(myMission.get(), nullptr, myTypes.get()));
    EXPECT_EQ(locLog.CountErrors("SYP_BuildingContainer::Init(): failed to find building type data 'castle'"), 1);
    EXPECT_EQ(myContainer->GetNumBuildings(), 1);
  }
  // A house whose door reaches no mesh is made a prop instead.
  myContainer.reset();
  // Load replaces the mission and the types, so the container filled from the old ones was dropped
  // first.
  ASSERT_TRUE(Load({{"a", "house", 700, 200, 0, 0, ""}, {"b", "house", 100, 200, 0, 0, ""}}, {}, {}));
  ZavDebugCapture locLog;
  EXPECT_TRUE(myContainer->Init(myMission.get(), nullptr, myTypes.get()));
  EXPECT_EQ(locLog.CountErrors("ZAR_BuildingContainer::Init(): failed to create building of type 'house' Trying for Prop"),
            1);
  ASSERT_EQ(ourPropsInstead.size(), 1u);
  EXPECT_EQ(ourPropsInstead[0], "house");
  ASSERT_EQ(myContainer->GetNumBuildings(), 1);
  // The failed house takes no place in the list, so b is building 0.
  EXPECT_EQ(myContainer->GetBuilding(0)->GetBuildingId(), (int)KC_Adler32Hash("b"));
}

TEST_F(SYP_BuildingContainerInitTest, APlacementRecordTurnsItsBuilding)
{
  ASSERT_TRUE(Load({{"a", "house", 100, 200, 0, 0, "", 0.5f}, {"b", "house", 300, 200, 90, 0, ""}}, {}, {}));
  ASSERT_TRUE(myContainer->Init(myMission.get(), nullptr, myTypes.get()));
  ASSERT_EQ(myContainer->GetNumBuildings(), 2);
  // Placements turn buildings that are already there, so this comes after Init. It sets the
  // orientation from the record instead of adding to the mission's angles, as b shows.
  ASSERT_TRUE(myContainer->RestorePlacements(*myMission));
  // a: heading 0.5 rad: the z row is (sin 0.5, 0, cos 0.5).
  const KC_Matrix33& locA = myContainer->GetBuilding(0)->GetCollisionObject().GetOrientation();
  // The record's heading is taken as radians; read as degrees, 0.5 would give only about 0.0087
  // here.
  EXPECT_NEAR(locA.myZAxis.x, 0.4794255f, 1e-5f);
  EXPECT_NEAR(locA.myZAxis.z, 0.8775826f, 1e-5f);
  EXPECT_FLOAT_EQ(myContainer->GetBuilding(0)->GetPosition()->x, 100.0f);
  // b was made turned by the mission's 90 degrees (1.57); its record's
  // orientation of 0 turns it back.
  const KC_Matrix33& locB = myContainer->GetBuilding(1)->GetCollisionObject().GetOrientation();
  EXPECT_NEAR(locB.myZAxis.x, 0.0f, 1e-5f);
  EXPECT_NEAR(locB.myZAxis.z, 1.0f, 1e-5f);
  // Still found in the grid where it stands.
  KC_GrowingArray<SYP_Building*> locNear(4, 4);
  // The other house is 200 away, well outside the radius of 5, so only a can be counted.
  myContainer->GetBuildingsInRadius(100.0f, 200.0f, 5.0f, locNear);
  EXPECT_EQ(locNear.Count(), 1);
}

namespace
{
  // The add-on names each visual was asked for, in order.
  std::vector<std::string> ourAddons;
  // Notes one string per visual, even an empty one, so the entries of ourAddons line up with the
  // visuals in the order they were made. Each name is followed by a space, hence "chimney sign "
  // in the expected list.
  SY3D_Rep* locPlainVisual(const SY3D_ModelParamList&, const KC_Vector3f& aPosition, const KC_Matrix33&,
                           const Zek* someAddons)
  {
    std::string locNames;
    // A null add-on list gives no rounds and so an empty string, the same as a list without
    // members.
    for (int i = 0; someAddons && i < someAddons->GetNumMembers(); ++i)
      if (const Zek* a = someAddons->GetMember((unsigned)i))
        locNames += std::string(a->GetMemberValue("myAddonPropName", 2) ? a->GetMemberValue("myAddonPropName", 2)
                                                                         : "?") + " ";
    ourAddons.push_back(locNames);
    SY3D_Rep* r = new SY3D_Rep();
    r->myPosition = aPosition;
    r->myRadius = 4.0f;
    return r;
  }
}

TEST_F(SYP_BuildingContainerInitTest, AHouseThatCannotStandBecomesAPropOfThePropContainer)
{
  // The house at 700 has no door on the mesh; it is turned by 90 degrees
  // and carries a tint and representation bits.
  const std::string locTinted = "\t\t\t\tmyAmbientColorTintRGB\n\t\t\t\t{\n\t\t\t\t\tmyX 10\n\t\t\t\t\tmyY 20\n"
                                "\t\t\t\t\tmyZ 30\n\t\t\t\t}\n\t\t\t\tmyRepBitfield 5\n";
  ASSERT_TRUE(Load({{"a", "house", 700, 200, 90, 0, "Barn", 0.0f, locTinted}, {"b", "house", 100, 200, 0, 0, ""}},
                   {}, {}));
  // SetUp installed the recording hook; it must be cleared so that the fallback reaches the prop
  // container set below.
  SYP_BuildingContainer::ourCreatePropInstead = nullptr;
  ZAVP_PropServices::ourCreateVisual = &locPlainVisual;
  ZAVP_PropContainer locProps(nullptr, nullptr, nullptr, nullptr);
  SYP_BuildingContainer::ourPropContainer = &locProps;
  {
    ZavDebugCapture locLog;
    EXPECT_TRUE(myContainer->Init(myMission.get(), nullptr, myTypes.get()));
    EXPECT_EQ(locLog.CountErrors("ZAR_BuildingContainer::Init(): failed to create building of type 'house' Trying for Prop"),
              1);
  }
  ASSERT_EQ(myContainer->GetNumBuildings(), 1);
  // The test does not care which of the two lists takes the prop, only that there is exactly one.
  ASSERT_EQ(locProps.GetNumFixedProps() + locProps.GetNumDestroyableProps(), 1);
  const ZAVP_Prop* p = locProps.GetNumFixedProps() ? locProps.GetFixedProp(0) : locProps.GetDestroyableProp(0);
  EXPECT_EQ(p->GetPropId(), (int)KC_Adler32Hash("a"));
  EXPECT_STREQ(p->GetName(), "Barn");
  EXPECT_FLOAT_EQ(p->GetPosition()->x, 700.0f);
  EXPECT_FLOAT_EQ(p->GetPosition()->z, 200.0f);
  // 90 x 0.0055555557 x 3.14 = 1.57 rad: the z row is (sin, 0, cos).
  const KC_Matrix33& locRows = p->GetCollisionObject().GetOrientation();
  EXPECT_NEAR(locRows.myZAxis.x, 0.9999997f, 1e-5f);
  EXPECT_NEAR(locRows.myZAxis.z, 0.00079627f, 1e-5f);
  ASSERT_NE(p->GetVisual(), nullptr);
  unsigned char locTint[3] = {0, 0, 0};
  unsigned char locBits = 0;
  p->GetVisual()->GetTagColor(locTint, locBits);
  EXPECT_EQ(locTint[0], 10);
  EXPECT_EQ(locTint[1], 20);
  EXPECT_EQ(locTint[2], 30);
  EXPECT_EQ(locBits, 5);

  // Without a type for the entry nothing is made, and it says so.
  {
    ZavDebugCapture locLog;
    // The house's type record serves as the entry here; the null type is what makes the call fail.
    EXPECT_FALSE(SYP_BuildingContainer::CreatePropInstead(locProps, myMission->GetPropType("house"), nullptr, nullptr));
    EXPECT_EQ(locLog.CountErrors("SYP_BuildingContainer::CreatePropInstead(): no prop type for ''"), 1);
  }
  EXPECT_EQ(locProps.GetNumFixedProps() + locProps.GetNumDestroyableProps(), 1);
  // The static pointer refers to a local container, so it is cleared before that container goes
  // out of scope.
  SYP_BuildingContainer::ourPropContainer = nullptr;
  ZAVP_PropServices::Reset();
}

namespace
{
  // Fails every request for a visual, to drive a building's own setup into its error path.
  SY3D_Rep* locNoVisual(const SY3D_ModelParamList&, const KC_Vector3f&, const KC_Matrix33&, const Zek*)
  {
    return nullptr;
  }
}

TEST_F(SYP_BuildingContainerInitTest, ABuildingsModelCarriesItsEntrysTintAndBits)
{
  const std::string locTinted = "\t\t\t\tmyAmbientColorTintRGB\n\t\t\t\t{\n\t\t\t\t\tmyX 200\n\t\t\t\t\tmyY 100\n"
                                "\t\t\t\t\tmyZ 50\n\t\t\t\t}\n\t\t\t\tmyRepBitfield 3\n"
                                "\t\t\t\tmyAddonPropList\n\t\t\t\t{\n"
                                "\t\t\t\t\tAddonProp AddonProp(0)\n\t\t\t\t\t{\n\t\t\t\t\t\tmyPosition roof\n"
                                "\t\t\t\t\t\tmyAddonPropName chimney\n\t\t\t\t\t}\n"
                                "\t\t\t\t\tAddonProp AddonProp(1)\n\t\t\t\t\t{\n\t\t\t\t\t\tmyPosition door\n"
                                "\t\t\t\t\t\tmyAddonPropName sign\n\t\t\t\t\t}\n\t\t\t\t}\n";
  ASSERT_TRUE(Load({{"a", "house", 100, 200, 0, 0, "", 0.0f, locTinted}, {"b", "house", 300, 200, 0, 0, ""}}, {}, {}));
  ZAVP_PropServices::ourCreateVisual = &locPlainVisual;
  // SetUp does not empty this list, and another test may have filled it, so it is cleared before
  // Init makes the visuals.
  ourAddons.clear();
  ASSERT_TRUE(myContainer->Init(myMission.get(), nullptr, myTypes.get()));
  ASSERT_EQ(myContainer->GetNumBuildings(), 2);
  // The entry's add-on props reach the model, in their order.
  EXPECT_EQ(ourAddons, std::vector<std::string>({"chimney sign ", ""}));
  // The second entry writes neither tint nor bits and so gets the zeros its classes declare.
  struct
  {
    int myTint[3];
    int myBits;
  } locExpected[] = {{{200, 100, 50}, 3}, {{0, 0, 0}, 0}};
  for (int i = 0; i < 2; ++i)
  {
    SY3D_Rep* m = myContainer->GetBuilding(i)->GetModel();
    ASSERT_NE(m, nullptr) << i;
    EXPECT_EQ(m->myObjectType, SYP_Building::MODEL_OBJECT_TYPE) << i;
    // The start values 1 and 9 differ from what either entry expects, so a call that wrote nothing
    // would be noticed even for the all-zero entry.
    unsigned char locTint[3] = {1, 1, 1};
    unsigned char locBits = 9;
    m->GetTagColor(locTint, locBits);
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(locTint[c], locExpected[i].myTint[c]) << i << " " << c;
    EXPECT_EQ(locBits, locExpected[i].myBits) << i;
    EXPECT_FLOAT_EQ(m->myPosition.x, i == 0 ? 100.0f : 300.0f) << i;
  }

  // A model the world cannot make fails the building: it becomes a prop.
  myContainer.reset();
  ASSERT_TRUE(Load({{"a", "house", 100, 200, 0, 0, ""}}, {}, {}));
  // The house stands on the mesh this time, so the missing visual is the only thing that can fail
  // it. SetUp's recording hook is still in place and takes the fallback.
  ZAVP_PropServices::ourCreateVisual = &locNoVisual;
  ZavDebugCapture locLog;
  EXPECT_TRUE(myContainer->Init(myMission.get(), nullptr, myTypes.get()));
  EXPECT_EQ(locLog.CountErrors("SYP_Building::Init() - failed to init prop for building"), 1);
  EXPECT_EQ(myContainer->GetNumBuildings(), 0);
  // The first half of the test made no fallback, so this one entry comes from the failed model.
  ASSERT_EQ(ourPropsInstead.size(), 1u);
  EXPECT_EQ(ourPropsInstead[0], "house");
}
