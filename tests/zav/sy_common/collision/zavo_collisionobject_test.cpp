/*
 * Checks the collision shapes with segments and swept spheres whose hits can be worked out by
 * hand. Tables drive the sphere and the axis-aligned box, running the yes-or-no query and the one
 * that returns a point and normal on the same segments, so the two must agree. The other tests
 * place a shape where a few lines tell the right answer from a likely wrong one. Shapes given to a
 * hierarchy or an instance are made with new, because those holders take them over.
 */
#include "zavo_collisionobject.h"
#include "zavo_collisionobject_hierarchy.h"
#include "zavo_collisionobject_instance.h"

#include "kc_stringutils.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
  KC_Vector3f V(float x, float y, float z)
  {
    return KC_Vector3f(x, y, z);
  }

  void ExpectNear(const KC_Vector3f& anActual, const KC_Vector3f& anExpected, float aTolerance = 1e-5f)
  {
    EXPECT_NEAR(anActual.x, anExpected.x, aTolerance);
    EXPECT_NEAR(anActual.y, anExpected.y, aTolerance);
    EXPECT_NEAR(anActual.z, anExpected.z, aTolerance);
  }

  // Counts the drawer calls.
  struct CountingDrawer : ZAVO_CollisionDebugDrawer
  {
    void DrawSphere(const KC_Vector3f& aCentre, float, uint32_t aColor, int) override
    {
      ++mySpheres;
      myLastCentre = aCentre;
      myLastColor = aColor;
    }
    void DrawBox(const KC_Matrix44& aTransform, const KC_Vector3f&, uint32_t aColor, int) override
    {
      ++myBoxes;
      myLastCentre = aTransform.GetTranslation();
      myLastColor = aColor;
    }
    int mySpheres = 0;
    int myBoxes = 0;
    KC_Vector3f myLastCentre = KC_Vector3f(0, 0, 0);
    uint32_t myLastColor = 0;
  };
}

TEST(ZAVO_CollisionObject, SphereLineCases)
{
  struct Case
  {
    const char* myName;
    KC_Vector3f myFrom, myTo;
    bool myTest, myHit;
    KC_Vector3f myPoint, myNormal;
  } const locCases[] = {
    {"through the centre", V(-5, 0, 0), V(5, 0, 0), true, true, V(-1, 0, 0), V(-1, 0, 0)},
    {"start inside hits at the start", V(0.5f, 0, 0), V(5, 0, 0), true, true, V(0.5f, 0, 0), V(1, 0, 0)},
    {"passes beside", V(-5, 2, 0), V(5, 2, 0), false, false, V(0, 0, 0), V(0, 0, 0)},
    {"stops before", V(-5, 0, 0), V(-2, 0, 0), false, false, V(0, 0, 0), V(0, 0, 0)},
    {"ends inside, closest point beyond the end", V(-5, 0, 0), V(-0.5f, 0, 0), true, true, V(-1, 0, 0), V(-1, 0, 0)},
    {"tiny segment outside", V(-2, 0, 0), V(-2.0001f, 0, 0), false, false, V(0, 0, 0), V(0, 0, 0)},
    {"tiny segment inside", V(0.1f, 0, 0), V(0.1001f, 0, 0), true, true, V(0.1f, 0, 0), V(1, 0, 0)},
  };
  // With radius 1 about the origin, the normal is the hit point scaled to length 1: a start inside
  // at (0.5, 0, 0) is its own hit point and gives the normal (1, 0, 0).
  ZAVO_CollisionObject_Sphere locSphere(V(0, 0, 0), 1.0f, 7);
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    EXPECT_EQ(locSphere.TestLine(locCase.myFrom, locCase.myTo), locCase.myTest);
    KC_Vector3f locPoint(0, 0, 0), locNormal(0, 0, 0);
    uint32_t locMaterial = 0;
    ASSERT_EQ(locSphere.IntersectLine(locCase.myFrom, locCase.myTo, locPoint, locNormal, locMaterial), locCase.myHit);
    if (locCase.myHit)
    {
      ExpectNear(locPoint, locCase.myPoint);
      ExpectNear(locNormal, locCase.myNormal);
      EXPECT_EQ(locMaterial, 7u);
    }
  }
  // The swept forms grow the sphere by the sweep radius.
  EXPECT_TRUE(locSphere.TestSweptSphere(V(-5, 1.5f, 0), V(5, 1.5f, 0), 1.0f));
  // The sweep reports where the moving centre stops, not the touched surface point: radii 1 + 1
  // give a sphere of radius 2, so the hit is at x = -2 and not at -1.
  KC_Vector3f locPoint(0, 0, 0), locNormal(0, 0, 0);
  ASSERT_TRUE(locSphere.IntersectSweptSphere(V(-5, 0, 0), V(5, 0, 0), 1.0f, locPoint, locNormal));
  ExpectNear(locPoint, V(-2, 0, 0));
}

TEST(ZAVO_CollisionObject, BoxCases)
{
  struct Case
  {
    const char* myName;
    KC_Vector3f myFrom, myTo;
    bool myHit;
    // A start inside or on the box gives the normal (0, 1, 0), even when it lies on the low x
    // face; the sphere instead uses the direction from its centre.
    KC_Vector3f myPoint, myNormal;
  } const locCases[] = {
    {"enters the low x face", V(-5, 0, 0), V(5, 0, 0), true, V(-1, 0, 0), V(-1, 0, 0)},
    {"enters the high y face", V(0, 5, 0), V(0, -5, 0), true, V(0, 2, 0), V(0, 1, 0)},
    {"start inside", V(0.5f, 0.5f, 0.5f), V(9, 9, 9), true, V(0.5f, 0.5f, 0.5f), V(0, 1, 0)},
    {"start on the face counts as inside", V(-1, 0, 0), V(-9, 0, 0), true, V(-1, 0, 0), V(0, 1, 0)},
    {"misses", V(-5, 3, 0), V(5, 3, 0), false, V(0, 0, 0), V(0, 0, 0)},
    {"too short", V(-5, 0, 0), V(-2, 0, 0), false, V(0, 0, 0), V(0, 0, 0)},
    // The parameters of x and y tie at 0.5; the x face wins.
    {"edge region tie takes x", V(-3, -4, 0), V(1, 0, 0), true, V(-1, -2, 0), V(-1, 0, 0)},
  };
  // The second vector holds half sizes, so the box spans -1 to 1, -2 to 2 and -3 to 3, and its
  // radius reaches a corner: sqrt(1 + 4 + 9).
  ZAVO_CollisionObject_AABB locBox(V(0, 0, 0), V(1, 2, 3), 5);
  EXPECT_FLOAT_EQ(locBox.GetRadius(), std::sqrt(14.0f));
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    KC_Vector3f locPoint(0, 0, 0), locNormal(0, 0, 0);
    EXPECT_EQ(locBox.TestLine(locCase.myFrom, locCase.myTo), locCase.myHit);
    ASSERT_EQ(locBox.IntersectLine(locCase.myFrom, locCase.myTo, locPoint, locNormal), locCase.myHit);
    if (locCase.myHit)
    {
      ExpectNear(locPoint, locCase.myPoint);
      ExpectNear(locNormal, locCase.myNormal);
    }
  }
  // Swept: the box grows by the radius on every axis (square edges).
  EXPECT_FALSE(locBox.TestSweptSphere(V(-5, 2.4f, 0), V(5, 2.4f, 0), 0.3f));
  EXPECT_TRUE(locBox.TestSweptSphere(V(-5, 2.4f, 0), V(5, 2.4f, 0), 0.5f));
  // This line runs 0.45 past the edge in both y and z, about 0.64 away from it. Rounded edges
  // would miss at radius 0.5; the square ones reach 2.5 and 3.5 and hit.
  EXPECT_TRUE(locBox.TestSweptSphere(V(-5, 2.45f, 3.45f), V(5, 2.45f, 3.45f), 0.5f));
}

TEST(ZAVO_CollisionObject, OrientedBoxWorksInItsOwnFrame)
{
  // Turned a quarter about y: its local x axis is the world -z axis.
  const KC_Matrix33 locTurn(V(0, 0, -1), V(0, 1, 0), V(1, 0, 0));
  // The half sizes 4, 1, 1 lie along the box's own axes. After the turn the 4 lies along world z,
  // so the box covers x from 9 to 11 and z from -4 to 4.
  ZAVO_CollisionObject_BB locBox(V(10, 0, 0), 4.0f, 1.0f, 1.0f, locTurn, 3);
  KC_Vector3f locPoint(0, 0, 0), locNormal(0, 0, 0);
  uint32_t locMaterial = 0;
  // Along world x the box is only 1 deep.
  ASSERT_TRUE(locBox.IntersectLine(V(0, 0, 0), V(20, 0, 0), locPoint, locNormal, locMaterial));
  ExpectNear(locPoint, V(9, 0, 0));
  ExpectNear(locNormal, V(-1, 0, 0));
  EXPECT_EQ(locMaterial, 3u);
  // Along world z it reaches 4.
  ASSERT_TRUE(locBox.IntersectLine(V(10, 0, 10), V(10, 0, -10), locPoint, locNormal));
  ExpectNear(locPoint, V(10, 0, 4));
  ExpectNear(locNormal, V(0, 0, 1));
  EXPECT_TRUE(locBox.TestLine(V(0, 0, 3), V(20, 0, 3)));
  EXPECT_FALSE(locBox.TestLine(V(0, 0, 5), V(20, 0, 5)));
}

TEST(ZAVO_CollisionObject, PlaneSides)
{
  ZAVO_CollisionObject_Plane locPlane(V(0, 1, 0), V(0, 1, 0), 9);
  KC_Vector3f locPoint(0, 0, 0), locNormal(0, 0, 0);
  ASSERT_TRUE(locPlane.IntersectLine(V(2, 5, 0), V(2, -3, 0), locPoint, locNormal));
  ExpectNear(locPoint, V(2, 1, 0));
  ExpectNear(locNormal, V(0, 1, 0));
  // Both ends on the plane count as in front: no hit.
  EXPECT_FALSE(locPlane.TestLine(V(-1, 1, 0), V(1, 1, 0)));
  // Both ends lie above the plane y = 1. The sweep below takes the same segment, but radius 1.5
  // lifts the plane to y = 2.5, between the two ends.
  EXPECT_FALSE(locPlane.TestLine(V(0, 3, 0), V(0, 2, 0)));
  // A sweep moves the plane up by the radius.
  EXPECT_TRUE(locPlane.TestSweptSphere(V(0, 3, 0), V(0, 2, 0), 1.5f));
  ASSERT_TRUE(locPlane.IntersectSweptSphere(V(0, 5, 0), V(0, 0, 0), 1.0f, locPoint, locNormal));
  ExpectNear(locPoint, V(0, 2, 0));
  EXPECT_FLOAT_EQ(locPlane.GetRadius(), 1e30f);
}

TEST(ZAVO_CollisionObject, HierarchyBoundsNearestChildAndMaterial)
{
  ZAVO_CollisionObject_Hierarchy::ChildList locChildren(1, 1, true);
  const KC_Matrix33 locIdentity = KC_Matrix33::Identity();
  locChildren.Add(new ZAVO_CollisionObject_BB(V(0, 0, 0), 1, 1, 1, locIdentity, 11));
  locChildren.Add(new ZAVO_CollisionObject_BB(V(-1, 0, 0), 1, 1, 1, locIdentity, 22));
  ZAVO_CollisionObject_Hierarchy locHierarchy(V(0, 0, 0), locIdentity, 0, locChildren, nullptr);
  EXPECT_EQ(locChildren.Count(), 0);
  EXPECT_EQ(locHierarchy.GetNumChildren(), 2);
  // Corners: x from -2 to 1, y and z from -1 to 1.
  ExpectNear(*locHierarchy.GetExtents(), V(2, 1, 1));
  // The extents reach from the hierarchy's origin to the farthest corner on each axis, so x gives
  // 2 and not the half width 1.5. The offset is the middle of the corners: (-2 + 1) / 2 = -0.5.
  KC_Vector3f locOffset(0, 0, 0);
  locHierarchy.GetCenterOffset(locOffset);
  ExpectNear(locOffset, V(-0.5f, 0, 0));

  KC_Vector3f locPoint(0, 0, 0), locNormal(0, 0, 0);
  uint32_t locMaterial = 0;
  // The first child would be hit at x = -1 and the second at -2, so material 22 shows that the
  // nearest hit wins over the order of adding. The reversed line enters the first box at 1, before
  // the second at 0.
  ASSERT_TRUE(locHierarchy.IntersectLine(V(-10, 0, 0), V(10, 0, 0), locPoint, locNormal, locMaterial));
  ExpectNear(locPoint, V(-2, 0, 0));
  EXPECT_EQ(locMaterial, 22u);
  ASSERT_TRUE(locHierarchy.IntersectLine(V(10, 0, 0), V(-10, 0, 0), locPoint, locNormal, locMaterial));
  ExpectNear(locPoint, V(1, 0, 0));
  EXPECT_EQ(locMaterial, 11u);
  // Inside the bounding sphere but past both boxes.
  EXPECT_FALSE(locHierarchy.TestLine(V(-3, 1.5f, 0), V(3, 1.5f, 0)));
  EXPECT_FALSE(locHierarchy.IntersectLine(V(-3, 1.5f, 0), V(3, 1.5f, 0), locPoint, locNormal));
  EXPECT_TRUE(locHierarchy.TestLine(V(-3, 0.5f, 0), V(3, 0.5f, 0)));

  CountingDrawer locDrawer;
  locHierarchy.DebugDraw(&locDrawer, V(0, 0, 0), locIdentity);
  EXPECT_EQ(locDrawer.myBoxes, 2);
  EXPECT_EQ(locDrawer.myLastColor, 0x35F00F00u);
  locHierarchy.DebugDraw(nullptr, V(0, 0, 0), locIdentity);
}

TEST(ZAVO_CollisionObject, HierarchyRefusesATurnedOrientation)
{
  // Stands before the hierarchy, so the count of 0 also shows that building one with the identity
  // asserts nothing.
  ZavAssertCatcher locCatcher;
  ZAVO_CollisionObject_Hierarchy::ChildList locChildren(1, 1, true);
  ZAVO_CollisionObject_Hierarchy locHierarchy(V(0, 0, 0), KC_Matrix33::Identity(), 0, locChildren, nullptr);
  EXPECT_EQ(locCatcher.Count(), 0);
  locHierarchy.SetOrientation(KC_Matrix33(V(0, 0, -1), V(0, 1, 0), V(1, 0, 0)));
  // ASSERT guards the read of the first expression. That text is compared word for word, so
  // rewording the assertion in the hierarchy fails this test.
  ASSERT_GE(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "aOrientation.myXAxis==KC_Matrix33::Identity().myXAxis");
}

TEST(ZAVO_CollisionObject, InstanceConvertsAndCountsReferences)
{
  ZAVO_CollisionObject_AABB* locBox = new ZAVO_CollisionObject_AABB(V(0, 0, 0), V(1, 1, 1), 4);
  EXPECT_EQ(locBox->GetRefCount(), 0);
  {
    ZAVO_CollisionObject_Instance locFirst(locBox);
    EXPECT_EQ(locBox->GetRefCount(), 1);
    locFirst.SetPosition(V(100, 0, 0));
    // A quarter turn: local x is world -z.
    locFirst.SetOrientation(KC_Matrix33(V(0, 0, -1), V(0, 1, 0), V(1, 0, 0)));
    KC_Vector3f locPoint(0, 0, 0), locNormal(0, 0, 0);
    // In the box's frame the line runs from x = -10 to 10 and meets the face at x = -1. Turned and
    // moved back, that is (100, 0, 1) with the normal (0, 0, 1).
    ASSERT_TRUE(locFirst.IntersectLine(V(100, 0, 10), V(100, 0, -10), locPoint, locNormal));
    ExpectNear(locPoint, V(100, 0, 1));
    ExpectNear(locNormal, V(0, 0, 1));
    EXPECT_TRUE(locFirst.TestLine(V(90, 0, 0), V(110, 0, 0)));
    // This line would start inside the box if the instance's position were ignored, so the miss
    // shows that it is applied.
    EXPECT_FALSE(locFirst.TestLine(V(0, 0, 0), V(10, 0, 0)));

    ZAVO_CollisionObject_Instance locSecond(locFirst);
    EXPECT_EQ(locBox->GetRefCount(), 2);
    // Assigning an instance with the same shape, or setting that shape again, must leave the count
    // at 2, one for each holder.
    locSecond = locFirst;
    EXPECT_EQ(locBox->GetRefCount(), 2);
    ExpectNear(locSecond.GetPosition(), V(100, 0, 0));
    locSecond.SetObject(locBox);
    EXPECT_EQ(locBox->GetRefCount(), 2);
    ZAVO_CollisionObject_Instance locEmpty;
    locSecond = locEmpty;
    EXPECT_EQ(locBox->GetRefCount(), 1);
  }
  // The last holder deleted the box (checked by the sanitizers).
}

TEST(ZAVO_CollisionObject, InstanceWithoutShapeAsserts)
{
  ZavAssertCatcher locCatcher;
  ZAVO_CollisionObject_Instance locEmpty;
  // An instance without a shape reports a miss and asserts once.
  EXPECT_FALSE(locEmpty.TestLine(V(0, 0, 0), V(1, 0, 0)));
  EXPECT_EQ(locCatcher.Count(), 1);
}

TEST(ZAVO_CollisionObject, RotationFromHeadingPitchBank)
{
  // A heading of a quarter turn points the z axis along +x.
  const KC_Matrix33 locTurn = ZAVO_CollisionObject_Hierarchy::RotationFromHPB(1.5707963f, 0, 0);
  ExpectNear(locTurn.myZAxis, V(1, 0, 0));
  ExpectNear(locTurn.myXAxis, V(0, 0, -1));
  // A positive pitch tips the z axis down: its y is -sin(0.5), about -0.48.
  const KC_Matrix33 locPitch = ZAVO_CollisionObject_Hierarchy::RotationFromHPB(0, 0.5f, 0);
  ExpectNear(locPitch.myZAxis, V(0, -std::sin(0.5f), std::cos(0.5f)));
}
