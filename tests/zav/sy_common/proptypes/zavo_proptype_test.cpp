/*
 * Compiles small text documents in a temporary folder and checks what the readers for prop types,
 * prop type sets and fortification types make of them. The fixture prepares the shared input: the
 * type files, a collision box, a document with the types house and tree, and a scene with two
 * marker points. Each prop test takes a node from that document and passes it on with a Template
 * record, while the fortification test compiles a list of its own. The fixture's folder is also
 * the working folder, so bare names such as area.lws refer to files in it.
 */
#include "zavo_fortificationtypes.h"
#include "zavo_proptype.h"
#include "zavo_proptypeset.h"

#include "kc_stringutils.h"
#include "sycotest.h"
#include "zav_testutil.h"
#include "zavo_collisionobject.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
  // One box, raised by 1 in y, with three unequal extents, so that a swapped axis or a lost offset
  // changes the expected bounds.
  const char* const locBoxFile = R"(INCLUDE types/physics.velmtype
RigidBodyList myRigidBodies
{
	RigidBody body
	{
		myElements
		{
			CollisionElement wall
			{
				myPos
				{
					myY 1
				}
				myExtents
				{
					myX 2
					myY 1
					myZ 3
				}
			}
		}
	}
}
)";

  // The two types differ in details that decide a result: house spells its importance value in
  // capitals and tree in small letters, and myOnlyAffectsLosFlag is 2 where the other flags are 1.
  // The armor 5 and health 50 of house have to lose against the values of the template.
  const char* const locProps = R"(INCLUDE types/props.velmtype
PropTypeList myPropTypes
{
	PropType house
	{
		myVisualModel props/house.krb
		myMaterial stone
		myIsDestroyableFlag 1
		myOnlyAffectsLosFlag 2
		myGroundDeformBehaviour DONT_MOVE_DOWN
		myGraphicalImportance ZAV_FORCE_VISIBLE_ON_VERYLOW
		myDestructionSound crash
		myPhysModel box.zek
		myArmor 5
		myHealth 50
		myIsBlastableFlag 1
		myChildProperties
		{
			myIsPitchable 1
			myTimeToSecondHurtState 4
		}
		myRepairLinks
		{
			RepairLink link
			{
				myFaction NATO
				myRepairProp house_ruin
			}
		}
		myTemplate stone
	}
	PropType tree
	{
		myPhysModel Props/Trees/oak.zek
		myAreaFile area.lws
		myGraphicalImportance zav_force_visible_on_verylow
		myTemplate wood
	}
}
)";

  class PropTypeTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The type files go first, because the texts compiled below begin with an INCLUDE of a file
      // under types/.
      sycotest::CopyTypes(myDir.Path());
      myFolder = new sycotest::WorkingFolder(myDir.Path());
      ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "box", locBoxFile).empty());
      // The local string hides the constant of the same name from its own declaration on, so the
      // argument needs the leading :: to mean the document text.
      const std::string locProps = sycotest::CompileText(myDir.Path(), "props", ::locProps);
      ASSERT_FALSE(locProps.empty());
      myDocument = Zek::Create(locProps.c_str(), false);
      ASSERT_NE(myDocument, nullptr);
      int locStatus = -1;
      // The script's exit status arrives in locStatus; the start value of -1 keeps the check from
      // passing if nothing is written to it.
      sycotest::Run("/usr/bin/python3 " + sycotest::TestRoot() + "/footprints/footprint_fixtures.py scene area.lws "
                    "'[[\"LL\", 1, 0, 3], [\"UR\", -1, 2, 5]]'",
                    &locStatus);
      ASSERT_EQ(locStatus, 0);
    }
    void TearDown() override
    {
      // Either pointer may still be null after a failed assertion in SetUp, and deleting null does
      // nothing. TearDown runs before the members are destroyed, so the WorkingFolder object is
      // gone before myDir is.
      delete myDocument;
      delete myFolder;
    }
    ZavTempDir myDir;
    sycotest::WorkingFolder* myFolder = nullptr;
    Zek* myDocument = nullptr;
  };
}

TEST_F(PropTypeTest, ReadsTheTypeAndItsTemplate)
{
  const Zek* locNode = myDocument->GetMember("myPropTypes.house");
  ASSERT_NE(locNode, nullptr);
  ZAVO_PropType locType(locNode->GetNameHash());
  // The template brings armor 30 and health 200; both replace the node's own 5 and 50.
  ASSERT_TRUE(locType.Init(locNode, ZAVO_PropType::Template{KC_Adler32Hash("stone"), 30, 200}));
  EXPECT_EQ(locType.GetHealth(), 200);
  EXPECT_EQ(locType.GetArmor(), 30);
  EXPECT_STREQ(locType.GetVisualModel(), "props/house.krb");
  EXPECT_EQ(locType.GetMaterial(), KC_Adler32Hash("stone"));
  EXPECT_TRUE(locType.IsDestroyable());
  // The flag's text value is 2, which does not count as set here.
  EXPECT_FALSE(locType.OnlyAffectsLos());
  EXPECT_TRUE(locType.DontMoveDown());
  EXPECT_TRUE(locType.IsForceVisible());
  EXPECT_TRUE(locType.IsBlastable());
  EXPECT_TRUE(locType.IsPitchable());
  EXPECT_FALSE(locType.IsWreckable());
  EXPECT_FLOAT_EQ(locType.GetTimeToSecondHurtState(), 4.0f);
  EXPECT_FLOAT_EQ(locType.GetTimeToThirdHurtState(), -1.0f);
  EXPECT_EQ(locType.GetDestructionSound(), KC_Adler32Hash("crash"));
  EXPECT_EQ(locType.GetReadFlag(), 1);
  ASSERT_EQ(locType.GetRepairLinks().Count(), 1);
  // The faction name is stored as a number: NATO becomes 2.
  EXPECT_EQ(locType.GetRepairLinks()[0].myFaction, 2);
  EXPECT_EQ(locType.GetRepairLinks()[0].myRepairProp, KC_Adler32Hash("house_ruin"));
  // The collision shape and its bounds.
  ASSERT_NE(locType.GetCollisionObject(), nullptr);
  // The box has y position 1 and y extent 1, yet the expected half height is 2, and the bounds are
  // 1 - 2 = -1 and 1 + 2 = 3.
  EXPECT_FLOAT_EQ(locType.GetHalfExtents().x, 2.0f);
  EXPECT_FLOAT_EQ(locType.GetHalfExtents().y, 2.0f);
  EXPECT_FLOAT_EQ(locType.GetMin().y, -1.0f);
  EXPECT_FLOAT_EQ(locType.GetMax().y, 3.0f);
}

TEST_F(PropTypeTest, TreesAndAreaFiles)
{
  const Zek* locNode = myDocument->GetMember("myPropTypes.tree");
  ASSERT_NE(locNode, nullptr);
  ZAVO_PropType locType(locNode->GetNameHash());
  ASSERT_TRUE(locType.Init(locNode, ZAVO_PropType::Template{0, 0, 0}));
  // The tree folder in other letter case still means no collision shape.
  EXPECT_EQ(locType.GetCollisionObject(), nullptr);
  // The same word in small letters is not recognised, so the comparison is case-sensitive.
  EXPECT_FALSE(locType.IsForceVisible());
  // LL (1, 0, 3) and UR (-1, 2, 5).
  EXPECT_FLOAT_EQ(locType.GetMin().x, -2.0f);
  // The scene's coordinates come out doubled: y 0 and 2 give 0 and 4, z 3 and 5 give 6 and 10. The
  // x values 1 and -1 end as the range from -2 to 2, with the minimum below the maximum.
  EXPECT_FLOAT_EQ(locType.GetMin().y, 0.0f);
  EXPECT_FLOAT_EQ(locType.GetMin().z, 6.0f);
  EXPECT_FLOAT_EQ(locType.GetMax().x, 2.0f);
  EXPECT_FLOAT_EQ(locType.GetMax().y, 4.0f);
  EXPECT_FLOAT_EQ(locType.GetMax().z, 10.0f);
  EXPECT_FLOAT_EQ(locType.GetHalfExtents().z, 2.0f);
  // Each half extent is 2, so the radius is the half diagonal, sqrt(4 + 4 + 4).
  EXPECT_FLOAT_EQ(locType.GetRadius(), std::sqrt(12.0f));
  EXPECT_FALSE(locType.ReadAreaFile("missing.lws"));
}

TEST_F(PropTypeTest, SetOfTypesWithoutRepairProps)
{
  // The set has no mission behind it, so types can be added one by one, but a type with repair
  // links cannot be completed.
  ZAVO_PropTypeSet locSet(nullptr);
  ZAVO_PropTypeSet::TemplateList locTemplates(1, 1, true);
  const Zek* locTree = myDocument->GetMember("myPropTypes.tree");
  ASSERT_NE(locSet.AddType(locTree, ZAVO_PropType::Template{0, 1, 2}, locTemplates), nullptr);
  EXPECT_TRUE(locSet.HasPropType(KC_Adler32Hash("tree")));
  EXPECT_EQ(locSet.GetPropType("tree")->GetHealth(), 2);
  EXPECT_EQ(locSet.GetPropType(12345u), nullptr);
  // The second insertion of the same type is refused.
  EXPECT_EQ(locSet.AddType(locTree, ZAVO_PropType::Template{0, 1, 2}, locTemplates), nullptr);
  // A repair link needs the mission's prop types.
  sycotest::LogCapture locLog;
  EXPECT_EQ(locSet.AddType(myDocument->GetMember("myPropTypes.house"), ZAVO_PropType::Template{0, 0, 0}, locTemplates),
            nullptr);
  // Of the three AddType calls one succeeded; the refused ones must leave no entry behind.
  EXPECT_EQ(locSet.GetNumTypes(), 1);
}

TEST_F(PropTypeTest, FortificationsKeepTheFirstOfTwins)
{
  const std::string locPath = sycotest::CompileText(myDir.Path(), "forts", R"(INCLUDE types/props.velmtype
FortificationTypeList myDefensiveFortificationTypeList
{
	FortificationType bunker
	{
		mySpawnedAgentTypeTeam3 ussr_bunker
		myLevel 2
		myDropDelay 1.5
		myDropperModel
		{
			myModelFile heli.krb
			myTimeToLive 9
		}
		myFortificationScore 40
	}
	FortificationType wall
	{
		myLevel 1
	}
}
)");
  ASSERT_FALSE(locPath.empty());
  ZAVO_FortificationTypes locTypes;
  ASSERT_TRUE(locTypes.InitFromFile(locPath.c_str()));
  EXPECT_EQ(locTypes.GetNumTypes(), 2);
  const ZAVO_FortificationTypes::FortificationType* locBunker = locTypes.GetFortificationType(KC_Adler32Hash("bunker"));
  ASSERT_NE(locBunker, nullptr);
  // The digit in mySpawnedAgentTypeTeam3 is the index into the array.
  EXPECT_EQ(locBunker->mySpawnedAgentType[3], KC_Adler32Hash("ussr_bunker"));
  EXPECT_EQ(locBunker->mySpawnedAgentType[0], KC_Adler32Hash(""));
  EXPECT_EQ(locBunker->myLevel, 2);
  EXPECT_FLOAT_EQ(locBunker->myDropDelay, 1.5f);
  EXPECT_STREQ(locBunker->myDropperModelFile.GetString(), "heli.krb");
  EXPECT_FLOAT_EQ(locBunker->myDropperTimeToLive, 9.0f);
  EXPECT_EQ(locBunker->myFortificationScore, 40);
  ZAVO_FortificationTypes::FortificationType locCopy;
  EXPECT_TRUE(locTypes.CopyFortificationType(KC_Adler32Hash("wall"), locCopy));
  EXPECT_EQ(locCopy.myLevel, 1);
  EXPECT_FALSE(locTypes.CopyFortificationType(1, locCopy));

  // Reading the same list again keeps the first records, with a warning each.
  sycotest::LogCapture locLog;
  // A second read does not clear the list: bunker and wall are both met again, which gives two
  // warnings, and the call still succeeds.
  ASSERT_TRUE(locTypes.InitFromFile(locPath.c_str()));
  EXPECT_EQ(locLog.CountDebug("Warning : Fortifiction is specified twice"), 2);
  EXPECT_FALSE(locTypes.InitFromFile("missing.zek"));
}
