// The add-on slots' arithmetic against an independent numpy model (rotation
// from angles, slot world position and angles), the icon fading, the dummy
// names and texts that make slots, and the wires file's attach points.
#include "propaddon.h"

#include "kc_growingarray.h"
#include "syco_testsupport.h"
#include "zek.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // One case becomes one line of twelve numbers for the script, the owner's six before the slot's
  // six, so the order of the fields is part of the input format. Angles are in radians.
  struct TransformCase
  {
    float myOwner[6];  // position, heading, pitch, bank
    float myLocal[6];  // slot position, heading, pitch, bank
  };

  // A new case needs no other edit: the input lines, the expected row count and the comparison
  // loop all follow from this array.
  const TransformCase locTransformCases[] = {
    {{0, 0, 0, 0, 0, 0}, {1, 2, 3, 0, 0, 0}},                  // no turn at all
    {{100, 5, 200, 1.5707964f, 0, 0}, {2, 0, 0, 0, 0, 0}},     // a quarter heading
    {{10, 0, -4, 0.3f, 0.2f, 0.1f}, {1, 0.5f, -2, 0.4f, -0.3f, 0.2f}}, // all three on both
    {{-50, 12, 7, 3.0f, -1.2f, 2.5f}, {-3, 1, 4, -2.0f, 0.9f, -0.7f}},  // large angles
    {{0, 0, 0, 0, 1.5707964f, 0}, {0, 0, 1, 0, 0, 0}},         // pitched straight up
  };

  // Without the variable the path is relative, so the test then has to run from the directory that
  // holds editors/.
  std::string locSourceDir()
  {
    const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
    return locRoot ? locRoot : ".";
  }

  // Writes the cases to a temporary file, runs the script on it and returns one row of numbers per
  // line of output. A failed run still returns whatever could be parsed; the caller's checks of
  // the row count and row length stop it from indexing missing values.
  std::vector<std::vector<double>> locNumpyModel()
  {
    ZavTempDir locDir;
    const std::string locInput = locDir.Path() + "/cases.txt";
    std::ofstream locOut(locInput);
    // Nine significant digits bring a float back exactly. The default six would write 1.5707964 as
    // 1.5708, an error of about 4e-6 against a tolerance of 1e-5.
    locOut.precision(9);
    for (const TransformCase& c : locTransformCases)
    {
      for (float v : c.myOwner)
        locOut << v << " ";
      for (float v : c.myLocal)
        locOut << v << " ";
      locOut << "\n";
    }
    // The script opens the file while locOut is still in scope, so the buffered text must be
    // flushed to disk first.
    locOut.close();
    // Starts as a failure, so a status that is never filled in cannot pass for success.
    int locStatus = -1;
    const std::string locText = ZavRunCommand("/usr/bin/python3 " + locSourceDir() +
                                                "/editors/zaved2/zavedlib/instances/addon_rotation.py < " + locInput,
                                              &locStatus);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_EQ(locStatus, 0) << locText;
    std::vector<std::vector<double>> locRows;
    std::istringstream locLines(locText);
    std::string locLine;
    while (std::getline(locLines, locLine))
    {
      std::istringstream locValues(locLine);
      std::vector<double> locRow;
      double v;
      // Reading stops at the first word that is not a number, so an error message in the output
      // gives a short or empty row.
      while (locValues >> v)
        locRow.push_back(v);
      locRows.push_back(locRow);
    }
    return locRows;
  }
}

TEST(PropAddOnPosContainer, RotationAndSlotTransformMatchTheNumpyModel)
{
  const std::vector<std::vector<double>> locExpected = locNumpyModel();
  ASSERT_EQ(locExpected.size(), std::size(locTransformCases));
  for (size_t i = 0; i < locExpected.size(); ++i)
  {
    const TransformCase& c = locTransformCases[i];
    // Fifteen values: the owner's matrix in 0 to 8, row by row (row 2, column 1 is value 7), the
    // slot's world position in 9 to 11 and its world heading, pitch and bank in 12 to 14.
    ASSERT_EQ(locExpected[i].size(), 15u) << i;
    const KC_Matrix33 locOwner = PropAddOnPosContainer::Rotation(c.myOwner[3], c.myOwner[4], c.myOwner[5]);
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(locOwner(r, k), locExpected[i][(size_t)(r * 3 + k)], 1e-5) << "case " << i << " m" << r << k;
    KC_Vector3f locPosition, locAngles;
    PropAddOnPosContainer::WorldTransform(KC_Vector3f(c.myOwner[0], c.myOwner[1], c.myOwner[2]), locOwner,
                                          KC_Vector3f(c.myLocal[0], c.myLocal[1], c.myLocal[2]),
                                          KC_Vector3f(c.myLocal[3], c.myLocal[4], c.myLocal[5]), locPosition,
                                          locAngles);
    // Positions of a few hundred units carry float rounding of their own.
    EXPECT_NEAR(locPosition.x, locExpected[i][9], 1e-4) << i;
    EXPECT_NEAR(locPosition.y, locExpected[i][10], 1e-4) << i;
    EXPECT_NEAR(locPosition.z, locExpected[i][11], 1e-4) << i;
    // Angles agree up to whole turns (pitched straight up, +pi and -pi are one bank).
    EXPECT_NEAR(std::remainder(locAngles.x - locExpected[i][12], 2.0 * M_PI), 0.0, 1e-5) << i;
    // The remainder is the signed distance to the nearest whole turn: pi against -pi differs by
    // 6.2831853 and gives about 0.
    EXPECT_NEAR(std::remainder(locAngles.y - locExpected[i][13], 2.0 * M_PI), 0.0, 1e-5) << i;
    EXPECT_NEAR(std::remainder(locAngles.z - locExpected[i][14], 2.0 * M_PI), 0.0, 1e-5) << i;
  }
}

TEST(PropAddOnPosContainer, AnglesComeBackFromTheirRotation)
{
  // Each pitch lies within a quarter turn (1.5708) and each heading and bank within half a turn. A
  // pitch beyond that shares its rotation with another set of angles, so the same three numbers
  // could not be expected back.
  const float locCases[][3] = {{0.5f, 0.25f, -0.75f}, {-2.0f, -1.0f, 3.0f}, {3.1f, 1.2f, 0.0f}};
  for (const auto& a : locCases)
  {
    const KC_Vector3f b = PropAddOnPosContainer::AnglesOf(PropAddOnPosContainer::Rotation(a[0], a[1], a[2]));
    EXPECT_NEAR(b.x, a[0], 1e-5);
    EXPECT_NEAR(b.y, a[1], 1e-5);
    EXPECT_NEAR(b.z, a[2], 1e-5);
  }
}

TEST(PropAddOnPosContainer, IconAlphaFadesToZeroAndNoFurther)
{
  // The fade is linear and drops the fraction: 255 * (1 - 2.5 / 10) = 191.25 gives 191. At
  // distance 12 the same sum is -51, which must come out as 0, and a range of 0 must give 0 too.
  const struct
  {
    float myDistance;
    float myRange;
    int myAlpha;
  } locCases[] = {
    {2.5f, 10.0f, 191},  // a quarter of the range away
    {0.0f, 10.0f, 255},  // on the ray
    {10.0f, 10.0f, 0},   // at the range
    {12.0f, 10.0f, 0},   // beyond it: would be negative
    {500.0f, 10.0f, 0},  // far beyond it
    {1.0f, 0.0f, 0},     // no range
  };
  for (const auto& c : locCases)
    EXPECT_EQ((int)PropAddOnPosContainer::IconAlpha(c.myDistance, c.myRange), c.myAlpha)
      << c.myDistance << " in " << c.myRange;
}

TEST(PropAddOnPosContainer, SlotsFromDummies)
{
  // The name has to begin with the nine characters "Positions", case included; what follows them
  // does not matter.
  const struct
  {
    const char* myName;
    bool mySlot;
  } locNames[] = {
    {"Positions", true},      // exactly nine characters
    {"Positions_01", true},   // the usual numbered slot
    {"Position", false},      // eight characters
    {"positions_01", false},  // another case
    {"", false},
  };
  for (const auto& c : locNames)
    EXPECT_EQ(PropAddOnPosContainer::IsSlotName(c.myName), c.mySlot) << c.myName;

  // The text holds position, then heading, pitch and bank, then three values not read back here.
  // All the numbers are exact in binary, so plain equality holds.
  PropAddOnPosContainer locSlot(nullptr, "Positions_01", "1.5;-2;3.25;0.5;0.25;-0.125;1;1;1", nullptr);
  EXPECT_EQ(locSlot.GetLocalPosition().x, 1.5f);
  EXPECT_EQ(locSlot.GetLocalPosition().y, -2.0f);
  EXPECT_EQ(locSlot.GetLocalPosition().z, 3.25f);
  EXPECT_EQ(locSlot.GetLocalHPB().x, 0.5f);
  EXPECT_EQ(locSlot.GetLocalHPB().z, -0.125f);
  EXPECT_TRUE(locSlot.IsIconVisible());
  EXPECT_EQ(locSlot.GetIconAlpha(), 255);
  // The alpha passed in is not the one kept: 255 reads back as 170, two thirds of it, though a
  // slot fresh from its text starts at 255.
  locSlot.SetIconState(true, 255);
  EXPECT_EQ(locSlot.GetIconAlpha(), 170);
  // Without an add-on the icon is not shown, whatever the distance.
  locSlot.UpdateIconState(0.0f, 10.0f);
  // Distance 0 in a range of 10 would give full alpha, so only the missing add-on can hide the
  // icon here.
  EXPECT_FALSE(locSlot.IsIconVisible());
  // A short text leaves the rest at zero.
  PropAddOnPosContainer locShort(nullptr, "Positions_02", "4;5", nullptr);
  EXPECT_EQ(locShort.GetLocalPosition().y, 5.0f);
  EXPECT_EQ(locShort.GetLocalPosition().z, 0.0f);
  EXPECT_EQ(locShort.GetLocalHPB().x, 0.0f);
  // With no add-on in the slot both calls must report false and cope with the null pointers it was
  // made with.
  EXPECT_FALSE(locShort.RemoveAddOn());
  EXPECT_FALSE(locShort.SetWorldHPB(KC_Vector3f(1, 2, 3)));
}

TEST(PropAttachPoint, WiresFilesGiveTheirExternalBones)
{
  ZavTempDir locDir;
  const std::string locTypes = "CLASS AttachPoint\n{\n\tNUMBER myExternalFlag 0\n\tTEXT myBone\n}\n"
                               "SCRIPTCLASS AttachPoints\n{\n\tAttachPoint\n}\n"
                               "CLASS Exports\n{\n\tAttachPoints myAttachPoints\n}\n"
                               "CLASS WiresFile\n{\n\tExports myExports\n}\n"
                               "CLASS OtherFile\n{\n\tNUMBER myCount 0\n}\n";
  // The temporary stream closes at the end of this statement, so the types are on disk before the
  // documents that include them are built.
  std::ofstream(locDir.Path() + "/wires.velmtype") << locTypes;
  const std::string locInclude = "INCLUDE " + locDir.Path() + "/wires.velmtype\n";
  const std::string locGood = SycoMakeZek(
    locDir.Path(), "good",
    locInclude + "WiresFile myWires\n{\n\tmyExports\n\t{\n\t\tmyAttachPoints\n\t\t{\n"
                 "\t\t\tAttachPoint a\n\t\t\t{\n\t\t\t\tmyExternalFlag 1\n\t\t\t\tmyBone top\n\t\t\t}\n"
                 "\t\t\tAttachPoint b\n\t\t\t{\n\t\t\t\tmyExternalFlag 0\n\t\t\t\tmyBone inside\n\t\t\t}\n"
                 "\t\t\tAttachPoint c\n\t\t\t{\n\t\t\t\tmyExternalFlag 2\n\t\t\t\tmyBone side\n\t\t\t}\n"
                 "\t\t}\n\t}\n}\n");
  // The root has the same name as in the good document but a class without myExports, so the same
  // lookup finds it and only the read fails.
  const std::string locBad = SycoMakeZek(locDir.Path(), "bad", locInclude + "OtherFile myWires\n{\n}\n");
  ASSERT_FALSE(locGood.empty());
  ASSERT_FALSE(locBad.empty());

  std::unique_ptr<Zek> locGoodDocument(Zek::Create(locGood.c_str(), false));
  ASSERT_NE(locGoodDocument, nullptr);
  KC_GrowingArray<KC_String> locBones(4, 4);
  const Zek* locGoodRoot = locGoodDocument->GetMember("myWires", 2);
  ASSERT_NE(locGoodRoot, nullptr);
  EXPECT_TRUE(PropAttachPoint::ReadExternalBones(locGoodRoot, "good", locBones));
  // Flags 1 and 2 both count as external and 0 does not, so "inside" is left out and the others
  // keep their file order.
  ASSERT_EQ(locBones.Count(), 2);
  EXPECT_STREQ(locBones[0], "top");
  EXPECT_STREQ(locBones[1], "side");

  // No "myExports": logged, no bones, no crash.
  std::unique_ptr<Zek> locBadDocument(Zek::Create(locBad.c_str(), false));
  ASSERT_NE(locBadDocument, nullptr);
  KC_GrowingArray<KC_String> locNone(4, 4);
  EXPECT_FALSE(PropAttachPoint::ReadExternalBones(locBadDocument->GetMember("myWires", 2), "bad", locNone));
  EXPECT_FALSE(PropAttachPoint::ReadExternalBones(nullptr, "missing", locNone));
  // Both failed reads were given this one array, so a count of 0 shows that neither added a bone.
  EXPECT_EQ(locNone.Count(), 0);
}
