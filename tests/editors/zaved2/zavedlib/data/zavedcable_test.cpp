/*
 * Tests ZavedCable on a cable instance and a wire material compiled from Velm text. The tests wrap
 * the instance with Create, change it through the cable object and read the results either from
 * the cable or straight from the Velm data, which shows that the cable writes through to the
 * instance it was given. Each test compiles its own copy, so changes do not carry over.
 */
#include "zavedcable.h"

#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
  // Every setting in WireMaterial differs from the CableDef default, so one that is not copied
  // shows up. WireMaterial has no myPoints, which lets it double as the data for a refused cable.
  const char* const locDocument = R"(CLASS CablePoint
{
	TEXT myPropName
	TEXT myBone
}

SCRIPTCLASS CablePoints
{
	CablePoint
}

CLASS CableDef
{
	DECIMAL myDefaultMass 1.0
	DECIMAL myStiffness 0.5
	NUMBER myResolution 8
	DECIMAL myElasticLimit 2.0
	TEXT myMaterial "steel"
	CablePoints myPoints
}

CLASS WireMaterial
{
	DECIMAL myDefaultMass 3.25
	DECIMAL myStiffness 0.125
	NUMBER myResolution 16
	DECIMAL myElasticLimit 4.5
	TEXT myMaterial "copper"
}
)";

  class ZavedCableTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      std::ofstream(myDir.File("cable.velmtype")) << locDocument;
      // Both instances have empty bodies and take all their values from the type defaults.
      std::ofstream(myDir.File("cables.velm")) << "INCLUDE cable.velmtype\n\nCableDef wire__0\n{\n}\n\n"
                                                  "WireMaterial myCopper\n{\n}\n";
      const std::filesystem::path locOld = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      ASSERT_TRUE(VelmCompiler::Compile(mySpace, "cables.velm", &myTypes, nullptr));
      std::filesystem::current_path(locOld);
      myCableData = mySpace.FindInstance("wire__0", true);
      myMaterial = mySpace.FindInstance("myCopper", true);
      ASSERT_TRUE(myCableData && myMaterial);
    }

    // Quotes are stripped so that text members compare as plain words; numbers come back as text
    // too, such as "8".
    std::string Value(const char* aName) { return VelmType::StripQuotes(myCableData->GetMemberValue(aName)).GetString(); }

    ZavTempDir myDir;
    VelmNameSpace mySpace;
    VelmTypeManager myTypes;
    VelmType* myCableData = nullptr;
    VelmType* myMaterial = nullptr;
  };
}

TEST_F(ZavedCableTest, WithoutMaterialTheSettingsStay)
{
  std::unique_ptr<ZavedCable> locCable(ZavedCable::Create(&myTypes, myCableData, nullptr));
  ASSERT_NE(locCable, nullptr);
  EXPECT_EQ(Value("myMaterial"), "steel");
  EXPECT_EQ(Value("myResolution"), "8");
}

TEST_F(ZavedCableTest, AMaterialOverwritesTheFiveSettings)
{
  std::unique_ptr<ZavedCable> locCable(ZavedCable::Create(&myTypes, myCableData, nullptr));
  ASSERT_NE(locCable, nullptr);
  locCable->SetMaterial(myMaterial);
  EXPECT_EQ(Value("myMaterial"), "copper");
  EXPECT_EQ(Value("myResolution"), "16");
  // These values are exact in binary floating point, so the comparison does not hide a rounding
  // step.
  EXPECT_FLOAT_EQ(myCableData->GetMemberValueFloat("myDefaultMass"), 3.25f);
  EXPECT_FLOAT_EQ(myCableData->GetMemberValueFloat("myStiffness"), 0.125f);
  EXPECT_FLOAT_EQ(myCableData->GetMemberValueFloat("myElasticLimit"), 4.5f);
}

TEST_F(ZavedCableTest, PointsOnOneProp)
{
  std::unique_ptr<ZavedCable> locCable(ZavedCable::Create(&myTypes, myCableData, nullptr));
  ASSERT_NE(locCable, nullptr);
  ASSERT_TRUE(locCable->AddPoint("pole__1", "top"));
  ASSERT_TRUE(locCable->AddPoint("pole__1", "bottom"));
  // Shares its bone name with the first point but not its prop, so a match on the bone alone would
  // be caught below.
  ASSERT_TRUE(locCable->AddPoint("pole__2", "top"));
  EXPECT_EQ(locCable->GetPointCount(), 3);
  EXPECT_TRUE(locCable->HasPoint("pole__1", "bottom"));
  EXPECT_FALSE(locCable->HasPoint("pole__2", "bottom"));
  EXPECT_FALSE(locCable->HasPoint("Pole__1", "top"));  // names compare with case
  // One bone of the prop goes; two points remain.
  EXPECT_FALSE(locCable->RemovePoints("pole__1", "top", false));
  // Left are bottom on pole__1 and top on pole__2. Two points still make a cable, hence the false
  // above.
  EXPECT_EQ(locCable->GetPointCount(), 2);
  EXPECT_TRUE(locCable->HasPoint("pole__1", "bottom"));
  ASSERT_TRUE(locCable->AddPoint("pole__1", "middle"));
  // Both remaining points on pole__1 go together, none skipped: the cable
  // must go.
  EXPECT_TRUE(locCable->RemovePoints("pole__1", "", true));
  // Bottom and middle on pole__1 are gone, 3 - 2 = 1, and the true above reports that too few
  // points remain.
  EXPECT_EQ(locCable->GetPointCount(), 1);
  EXPECT_TRUE(locCable->HasPoint("pole__2", "top"));
  locCable->RemoveLastPoint();
  EXPECT_EQ(locCable->GetPointCount(), 0);
  // The list is already empty here; the call must simply return.
  locCable->RemoveLastPoint();
}

TEST_F(ZavedCableTest, ACableWithoutPointListIsRefused)
{
  // The first call passes data without a point list, the second no data at all; both give null, so
  // there is nothing to delete.
  EXPECT_EQ(ZavedCable::Create(&myTypes, myMaterial, nullptr), nullptr);
  EXPECT_EQ(ZavedCable::Create(&myTypes, nullptr, nullptr), nullptr);
}
