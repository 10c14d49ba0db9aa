// The special-mesh container over special-mesh lists compiled from Velm: the
// factory chosen by type, the road's data value, the heading orientation, an
// empty list, and a failing entry that stops the reload with the visuals
// before it kept.
#include "zavp_specmeshcontainer.h"

#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "sycotest.h"
#include "zav_testutil.h"
#include "zavp_specmeshmap.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // One factory call as the container made it. The kind and model are copied into strings, so a
  // record stays valid after the caller's char pointers are gone.
  struct Made
  {
    std::string myKind;
    std::string myModel;
    int mySpecData;
    KC_Vector3f myPosition;
    KC_Matrix33 myOrientation;
  };

  // The world's two factories, recorded; a model named "broken" cannot be
  // made.
  class RecordingContainer : public ZAVP_SpecMeshContainer
  {
  public:
    RecordingContainer() : ZAVP_SpecMeshContainer(nullptr, nullptr) {}
    std::vector<Made> myMade;
    int myLive = 0;

  protected:
    SY3D_Rep* CreateRoad(const SY3D_ModelParamList& someParams, const KC_Vector3f& aPosition,
                         const KC_Matrix33& anOrientation) override
    {
      return Make("road", someParams.myModelName, someParams.myZAVSpecialMeshVariable1, aPosition, anOrientation);
    }
    // This factory has no parameter for the data value, so -1 is recorded in its place. The hill
    // entry carries a 9 and must still show -1.
    SY3D_Rep* CreateSurroundMesh(const char* aModel, const KC_Vector3f& aPosition,
                                 const KC_Matrix33& anOrientation) override
    {
      return Make("surround", aModel, -1, aPosition, anOrientation);
    }

  private:
    // Records the call before deciding whether it fails, so a failing model counts in myMade too:
    // the five-entry list gives three calls but two visuals.
    SY3D_Rep* Make(const char* aKind, const char* aModel, int aData, const KC_Vector3f& aPosition,
                   const KC_Matrix33& anOrientation)
    {
      // A null model is stored as an empty text, because a std::string must not be built from a
      // null pointer.
      myMade.push_back({aKind, aModel ? aModel : "", aData, aPosition, anOrientation});
      if (myMade.back().myModel == "broken")
        return nullptr;
      return new SY3D_Rep();
    }
  };

  // Writes one list entry as source text. The position's y of 2 and z of 30 are fixed here and
  // expected again in the position test, so both places must change together.
  std::string locEntry(const char* aName, const char* aModel, const char* aType, int aData, float anX, float aDx,
                       float aDz)
  {
    std::string locText = std::string("\t\tSpecMesh ") + aName + "\n\t\t{\n\t\t\tmyPosition\n\t\t\t{\n\t\t\t\tmyX " +
                          std::to_string(anX) + "\n\t\t\t\tmyY 2\n\t\t\t\tmyZ 30\n\t\t\t}\n\t\t\tmyDirection\n\t\t\t{\n"
                          "\t\t\t\tx " + std::to_string(aDx) + "\n\t\t\t\tz " + std::to_string(aDz) +
                          "\n\t\t\t}\n\t\t\tmyModel \"" + aModel + "\"\n";
    // Null leaves the type out of the entry, while "" writes an empty type; the tests use both
    // forms.
    if (aType)
      locText += std::string("\t\t\tmyType \"") + aType + "\"\n";
    if (aData >= 0)
      locText += "\t\t\tmySpecData " + std::to_string(aData) + "\n";
    return locText + "\t\t}\n";
  }

  class SpecMeshTest : public ::testing::Test
  {
  protected:
    // The returned list belongs to myDocument, so it must not be used after another call, which
    // replaces the document.
    const Zek* Compile(const std::string& someEntries)
    {
      myDocument = syptest::CompileSpecMeshMap(myDir.Path(), "map", someEntries);
      // An ASSERT can only leave a void function, so this is an EXPECT; a missing document goes
      // back as a null list and stops the caller at its own ASSERT_NE.
      EXPECT_NE(myDocument, nullptr);
      return myDocument ? myDocument->GetMember("TheMap.mySpecMeshes") : nullptr;
    }
    ZavTempDir myDir;
    std::unique_ptr<Zek> myDocument;
  };
}

TEST_F(SpecMeshTest, AnEmptyListSucceedsWithNoVisuals)
{
  const Zek* locList = Compile("");
  ASSERT_NE(locList, nullptr);
  RecordingContainer c;
  EXPECT_TRUE(c.ReloadSpecMeshes(locList));
  EXPECT_EQ(c.GetNumVisuals(), 0);
  EXPECT_TRUE(c.myMade.empty());
}

TEST_F(SpecMeshTest, RoadsAndSurroundMeshesByTypeWithPositionAndHeading)
{
  // The fourth entry's type differs from a road's in case alone, and its model name contains the
  // same word, so neither a case-blind comparison nor a look at the name would give the expected
  // result.
  const Zek* locList = Compile(locEntry("a", "roads/main.krb", "ZAV_ROAD", 3, 10.0f, 1.0f, 0.0f) +
                               locEntry("b", "surround/hill.krb", "ZAV_SURROUND", 9, 20.0f, 0.0f, 1.0f) +
                               locEntry("c", "surround/lake.krb", nullptr, -1, 30.0f, -1.0f, -1.0f) +
                               locEntry("d", "roads/zav_road.krb", "zav_road", 4, 40.0f, 0.0f, -1.0f));
  ASSERT_NE(locList, nullptr);
  RecordingContainer c;
  ASSERT_TRUE(c.ReloadSpecMeshes(locList));
  EXPECT_EQ(c.GetNumVisuals(), 4);
  ASSERT_EQ(c.myMade.size(), 4u);
  struct Expected
  {
    const char* myKind;
    const char* myModel;
    int myData;
    float myX;
    float myHeading;
  };
  // Heading = atan2(x, z) of the direction; only "ZAV_ROAD" exactly is a
  // road, and only a road's data value is read.
  const float locPi = 3.14159265f;
  // The lake's direction (-1, -1) has the same quotient x / z as (1, 1); atan2 keeps the quadrant
  // and gives -3 pi / 4 instead of pi / 4.
  const Expected locExpected[] = {
    {"road", "roads/main.krb", 3, 10.0f, locPi / 2.0f},
    {"surround", "surround/hill.krb", -1, 20.0f, 0.0f},
    {"surround", "surround/lake.krb", -1, 30.0f, -3.0f * locPi / 4.0f},
    {"surround", "roads/zav_road.krb", -1, 40.0f, locPi},
  };
  for (size_t i = 0; i < 4; ++i)
  {
    const Made& m = c.myMade[i];
    const Expected& e = locExpected[i];
    EXPECT_EQ(m.myKind, e.myKind) << i;
    EXPECT_EQ(m.myModel, e.myModel) << i;
    EXPECT_EQ(m.mySpecData, e.myData) << i;
    EXPECT_FLOAT_EQ(m.myPosition.x, e.myX) << i;
    EXPECT_FLOAT_EQ(m.myPosition.y, 2.0f) << i;
    EXPECT_FLOAT_EQ(m.myPosition.z, 30.0f) << i;
    // Rows right, up, forward with no pitch or bank: forward = (sin h, 0, cos h).
    EXPECT_NEAR(m.myOrientation[2].x, sinf(e.myHeading), 1e-5f) << i;
    // Sine and cosine are compared instead of the angle, so pi and -pi count as the same heading.
    // For the first road, heading pi / 2, forward is (1, 0, 0) and right is (0, 0, -1).
    EXPECT_NEAR(m.myOrientation[2].z, cosf(e.myHeading), 1e-5f) << i;
    EXPECT_NEAR(m.myOrientation[0].x, cosf(e.myHeading), 1e-5f) << i;
    EXPECT_NEAR(m.myOrientation[0].z, -sinf(e.myHeading), 1e-5f) << i;
    EXPECT_FLOAT_EQ(m.myOrientation[1].y, 1.0f) << i;
  }
}

TEST_F(SpecMeshTest, TheThirdOfFiveFailingLeavesTwoAndFails)
{
  const Zek* locList = Compile(locEntry("a", "one.krb", "ZAV_ROAD", 1, 1.0f, 0.0f, 1.0f) +
                               locEntry("b", "two.krb", "", -1, 2.0f, 0.0f, 1.0f) +
                               locEntry("c", "broken", "", -1, 3.0f, 0.0f, 1.0f) +
                               locEntry("d", "four.krb", "", -1, 4.0f, 0.0f, 1.0f) +
                               locEntry("e", "five.krb", "ZAV_ROAD", 5, 5.0f, 0.0f, 1.0f));
  ASSERT_NE(locList, nullptr);
  RecordingContainer c;
  sycotest::LogCapture locLog;
  EXPECT_FALSE(c.ReloadSpecMeshes(locList));
  EXPECT_EQ(c.GetNumVisuals(), 2);
  // The calls for "one.krb", "two.krb" and "broken"; the fourth and fifth entries must not reach a
  // factory.
  EXPECT_EQ(c.myMade.size(), 3u) << "nothing is tried after the failure";
  EXPECT_EQ(locLog.CountDebug("ZAVP_SpecMeshContainer::ReloadSpecMeshes() : Failed to create rep for 'broken'"), 1);
  // A second reload starts from an empty list.
  EXPECT_FALSE(c.ReloadSpecMeshes(locList));
  // Appending to the visuals of the first reload would give 4 here.
  EXPECT_EQ(c.GetNumVisuals(), 2);
}
