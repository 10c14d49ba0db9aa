/*
 * Turns small physics models, written as text, into pathing hulls and checks which bodies and
 * elements count. Load writes the type definitions and the bodies into a temporary folder, opens
 * the model there, and the test hands it to ZAVO_PathingHull::Create. Flagged elements become
 * their own boxes and spheres; without flags one box spans the elements, and a dynamic or empty
 * body gives no hull.
 */
#include "zavo_pathinghull.h"

#include "navmesh_testutil.h"
#include "zek.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace
{
// A field left out of a body below takes the default given here, so a missing myIsCutting reads as
// 0.
const char* const locTypes = R"(CLASS Vector3
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}
SCRIPTCLASS BlockingList
{
	NUMBER
}
CLASS Element
{
	NUMBER myType 0
	Vector3 myRotHPB
	Vector3 myPos
	Vector3 myExtents
	NUMBER myPathingHullFlag 0
	NUMBER myIsCutting 0
	BlockingList myIsBlocking
}
SCRIPTCLASS ElementList
{
	Element
}
CLASS Body
{
	TEXT myName
	NUMBER myHasPathing 0
	NUMBER myIsDynamic 0
	Vector3 myRootPosition
	ElementList myElements
}
SCRIPTCLASS BodyList
{
	Body
}
)";

// Loads a physics model whose bodies are given as Velm text.
class PathingHullTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    myOld = std::filesystem::current_path();
    std::filesystem::current_path(myDir.Path());
  }
  void TearDown() override { std::filesystem::current_path(myOld); }
  // The bodies are wrapped in the list myRigidBodies and saved under the model's name. The
  // relative file names rely on SetUp having switched to the temporary folder. The caller owns the
  // model returned.
  std::unique_ptr<Zek> Load(const std::string& aName, const std::string& someBodies)
  {
    navtest::WriteAll("physics.velmtype", locTypes);
    navtest::WriteAll(aName + ".velm",
                      "INCLUDE physics.velmtype\n\nBodyList myRigidBodies\n{\n" + someBodies + "}\n");
    return std::unique_ptr<Zek>(Zek::Create((aName + ".zek").c_str(), true));
  }
  ZavTempDir myDir;
  std::filesystem::path myOld;
};
}  // namespace

TEST_F(PathingHullTest, FlaggedBoxesAndSpheresOfTheStaticPathingBody)
{
  std::unique_ptr<Zek> locModel = Load("house", R"(	Body Body(0)
	{
		myName "decoration"
		myHasPathing 0
	}
	Body Body(1)
	{
		myName "house"
		myHasPathing 1
		myRootPosition
		{
			myX 1
			myZ 2
		}
		myElements
		{
			Element Element(0)
			{
				myType 0
				myPos
				{
					myX 3
				}
				myExtents
				{
					myX 4
					myY 5
					myZ 6
				}
				myPathingHullFlag 1
				myIsCutting 1
				myIsBlocking
				{
					NUMBER NUMBER(0) 1
					NUMBER NUMBER(1) 0
				}
			}
			Element Element(1)
			{
				myType 1
				myExtents
				{
					myX 2.5
				}
				myPathingHullFlag 1
			}
			Element Element(2)
			{
				myType 0
				myExtents
				{
					myX 50
				}
			}
		}
	}
)");
  ASSERT_TRUE(locModel);
  // Declared after the model, the hull is destroyed before it.
  std::unique_ptr<ZAVO_PathingHull> h(ZAVO_PathingHull::Create(locModel.get()));
  ASSERT_TRUE(h);
  // The third element also has an extent, 50, but no flag, so it is left out once other elements
  // carry one.
  ASSERT_EQ(h->GetNumBoxes(), 1);
  ASSERT_EQ(h->GetNumSpheres(), 1);
  const ZAVO_PathingHull::Box& b = h->GetBox(0);
  // The root position (1, 0, 2) plus the element's own (3, 0, 0).
  EXPECT_EQ(b.myPosition, KC_Vector3f(4, 0, 2));
  EXPECT_EQ(b.myHalfExtents, KC_Vector3f(4, 5, 6));
  EXPECT_EQ(b.myCutting, 1);
  // Entry 0 always, then "myIsBlocking" per path type, missing ones 1.
  const uint8_t locConcerns[6] = {1, 1, 0, 1, 1, 1};
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(b.myConcerns[k], locConcerns[k]) << k;
  EXPECT_FLOAT_EQ(h->GetSphere(0).myRadius, 2.5f);
  EXPECT_EQ(h->GetSphere(0).myCutting, 0);
}

TEST_F(PathingHullTest, WithoutFlagsOneBoxSpansTheElements)
{
  // A box turned by 90 degrees in heading swaps its x and z reach; a
  // sphere's radius, not its position, counts.
  std::unique_ptr<Zek> locModel = Load("wall", R"(	Body Body(0)
	{
		myName "wall"
		myHasPathing 1
		myElements
		{
			Element Element(0)
			{
				myType 0
				myRotHPB
				{
					myX 1.5707964
				}
				myExtents
				{
					myX 10
					myY 1
					myZ 2
				}
			}
			Element Element(1)
			{
				myType 1
				myPos
				{
					myX 100
				}
				myExtents
				{
					myX 3
				}
			}
		}
	}
)");
  ASSERT_TRUE(locModel);
  std::unique_ptr<ZAVO_PathingHull> h(ZAVO_PathingHull::Create(locModel.get()));
  ASSERT_TRUE(h);
  ASSERT_EQ(h->GetNumBoxes(), 1);
  EXPECT_EQ(h->GetNumSpheres(), 0);
  const ZAVO_PathingHull::Box& b = h->GetBox(0);
  EXPECT_EQ(b.myPosition, KC_Vector3f(0, 0, 0));
  // Each axis takes the larger reach of the two elements. The turned box reaches 2, 1 and 10 and
  // the sphere 3 on all axes, which gives 3, 3 and 10. The sphere's x of 100 would show at once if
  // it were added.
  EXPECT_NEAR(b.myHalfExtents.x, 3.0f, 1e-5f);
  EXPECT_NEAR(b.myHalfExtents.y, 3.0f, 1e-5f);
  EXPECT_NEAR(b.myHalfExtents.z, 10.0f, 1e-5f);
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(b.myConcerns[k], 1);
}

TEST_F(PathingHullTest, DynamicOrEmptyBodiesGiveNoHull)
{
  navtest::LogCapture locLog;
  std::unique_ptr<Zek> locDynamic = Load("crate", R"(	Body Body(0)
	{
		myName "crate"
		myHasPathing 1
		myIsDynamic 1
		myElements
		{
			Element Element(0)
			{
				myExtents
				{
					myX 1
				}
			}
		}
	}
)");
  ASSERT_TRUE(locDynamic);
  EXPECT_EQ(ZAVO_PathingHull::Create(locDynamic.get()), nullptr);
  // Checked before the next model is loaded, so the one error belongs to the dynamic body.
  EXPECT_EQ(locLog.CountErrors("ARTTEAM: Physics prop 'crate' has AI Path hull! Removed from AI path."), 1);
  std::unique_ptr<Zek> locFlat = Load("flat", R"(	Body Body(0)
	{
		myName "flat"
		myHasPathing 1
	}
)");
  ASSERT_TRUE(locFlat);
  EXPECT_EQ(ZAVO_PathingHull::Create(locFlat.get()), nullptr);
  // A null model is accepted and gives no hull.
  EXPECT_EQ(ZAVO_PathingHull::Create(nullptr), nullptr);
}
