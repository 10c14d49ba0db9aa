// The cover hull of a physics model: the boxes and spheres marked for
// collisions, with the turn of their angles and the body's root added, and
// the models that give no hull.
#include "coverhull.h"

#include "coverhull_fixture.h"

#include <cmath>

using namespace coverfixture;

namespace
{
  class CoverHullTest : public ModelTest
  {
  };

  const Element locMarkedBox = {0, {1, 2, 3}, {4, 0.5f, 2}, {0, 0, 0}, 1, -1, -1};
  const Element locPlainBox = {0, {-5, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0, -1, -1};
  const Element locUnflaggedBox = {0, {7, 0, 0}, {1, 1, 1}, {0, 0, 0}, -1, -1, -1};
  const Element locMarkedSphere = {1, {0, 1, 0}, {2.5f, 9, 9}, {0.3f, 0.2f, 0.1f}, 1, -1, -1};
  const Element locOtherType = {2, {0, 0, 0}, {3, 3, 3}, {0, 0, 0}, 1, -1, -1};
}

TEST_F(CoverHullTest, ModelsGiveTheirMarkedElementsOrNoHull)
{
  struct Row
  {
    const char* myName;
    std::vector<Body> myBodies;
    bool myRead;
    int myBoxes;
    int mySpheres;
  };
  const Row locRows[] = {
    {"marked_and_plain", {{0, {10, 0, 20}, {locPlainBox, locMarkedBox, locUnflaggedBox, locOtherType}}}, true, 1, 0},
    {"nothing_marked", {{0, {0, 0, 0}, {locPlainBox, locUnflaggedBox}}}, false, 0, 0},
    {"sphere_and_box", {{0, {0, 0, 0}, {locMarkedSphere, locPlainBox}}}, true, 0, 1},
    // The bounds are checked after each body: a first body of spheres fails
    // however good the next one is.
    {"spheres_first", {{0, {0, 0, 0}, {locMarkedSphere}}, {0, {0, 0, 0}, {locMarkedBox}}}, false, 0, 0},
    {"boxes_then_spheres", {{0, {0, 0, 0}, {locMarkedBox}}, {0, {0, 0, 0}, {locMarkedSphere}}}, true, 1, 1},
    {"no_bodies", {}, false, 0, 0},
  };
  for (const Row& locRow : locRows)
  {
    SCOPED_TRACE(locRow.myName);
    std::unique_ptr<Zek> locModel = Load(locRow.myName, locRow.myBodies);
    ASSERT_TRUE(locModel);
    std::unique_ptr<CoverHull> locHull(CoverHull::Create(locModel.get()));
    ASSERT_EQ(locHull != nullptr, locRow.myRead);
    if (!locHull)
      continue;
    EXPECT_EQ(locHull->GetNumBoxes(), locRow.myBoxes);
    EXPECT_EQ(locHull->GetNumSpheres(), locRow.mySpheres);
  }
}

TEST_F(CoverHullTest, BoxesAreTurnedByTheirAnglesAndMovedByTheRoot)
{
  Element locTurned = locMarkedBox;
  locTurned.myHPB[0] = 0.5f;
  locTurned.myHPB[1] = -0.25f;
  locTurned.myHPB[2] = 1.0f;
  std::unique_ptr<Zek> locModel = Load("turned", {{0, {10, 0, 20}, {locMarkedBox, locTurned, locMarkedSphere}}});
  ASSERT_TRUE(locModel);
  std::unique_ptr<CoverHull> locHull(CoverHull::Create(locModel.get()));
  ASSERT_TRUE(locHull);
  ASSERT_EQ(locHull->GetNumBoxes(), 2);
  ASSERT_EQ(locHull->GetNumSpheres(), 1);

  const CoverHullBox& locPlain = locHull->GetBox(0);
  EXPECT_EQ(locPlain.myPosition, KC_Vector3f(11, 2, 23));
  EXPECT_EQ(locPlain.myHalfExtents, KC_Vector3f(4, 0.5f, 2));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_FLOAT_EQ(locPlain.myRotation(r, c), r == c ? 1.0f : 0.0f);

  // The matrix of heading a, pitch b and bank c, row by row.
  const double a = 0.5, b = -0.25, c = 1.0;
  const double ca = cos(a), sa = sin(a), cb = cos(b), sb = sin(b), cc = cos(c), sc = sin(c);
  const double m[9] = {ca * cc + sa * sb * sc, cb * sc, ca * sb * sc - sa * cc, sa * sb * cc - ca * sc, cb * cc,
                       ca * sb * cc + sa * sc, sa * cb, -sb, ca * cb};
  const CoverHullBox& locBox = locHull->GetBox(1);
  for (int k = 0; k < 9; ++k)
    EXPECT_NEAR(locBox.myRotation(k / 3, k % 3), m[k], 1e-6) << k;

  // A sphere keeps the identity and its radius is the first extent.
  const CoverHullSphere& locSphere = locHull->GetSphere(0);
  EXPECT_EQ(locSphere.myPosition, KC_Vector3f(10, 1, 20));
  EXPECT_FLOAT_EQ(locSphere.myRadius, 2.5f);
  EXPECT_FLOAT_EQ(locSphere.myRotation(1, 1), 1.0f);
  EXPECT_FLOAT_EQ(locSphere.myRotation(0, 2), 0.0f);
}

TEST(CoverHull, AMissingModelGivesNoHull)
{
  EXPECT_EQ(CoverHull::Create(nullptr), nullptr);
}
