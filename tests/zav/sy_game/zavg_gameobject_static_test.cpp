// Server objects with a placed collision shape: the shape turned and moved
// by the object (expected points from numpy), the shared shape's references,
// the aim point, the state a destroyable tells one player, and the agents'
// friendliness to player records.
#include "zavg_gameobject_static.h"

#include "syco_playerinfo.h"
#include "zar_serverharness.h"
#include "zavg_agent.h"
#include "zavg_destroyable.h"
#include "zavo_collisionobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
  void ExpectNear(const KC_Vector3f& anActual, float anX, float aY, float aZ, const char* aWhat)
  {
    EXPECT_NEAR(anActual.x, anX, 1e-4f) << aWhat;
    EXPECT_NEAR(anActual.y, aY, 1e-4f) << aWhat;
    EXPECT_NEAR(anActual.z, aZ, 1e-4f) << aWhat;
  }
}

TEST(ZavgGameObjectStatic, TheShapeIsTurnedAndMovedByTheObject)
{
  // A sphere of radius 1 whose centre lies 5 ahead in its own space; turned
  // a quarter (heading pi/2) at (10, 0, 10) its centre is at (15, 0, 10).
  ZAVO_CollisionObject* locShape = new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 5.0f), 1.0f, 0);
  ZAVG_GameObject_Destroyable d(locShape, 0, 100, 100, KC_Vector3f(10.0f, 0.0f, 10.0f),
                                KC_Vector3f(1.5707963f, 0.0f, 0.0f), 3, nullptr);
  EXPECT_FLOAT_EQ(d.GetRadius(), 1.0f);
  ExpectNear(d.GetPosition(), 10.0f, 0.0f, 10.0f, "position");
  KC_Vector3f locAim;
  d.GetAimPoint(locAim);
  ExpectNear(locAim, 15.0f, 0.0f, 10.0f, "aim point");
  KC_Vector3f locCentre;
  d.GetCollisionCenter(locCentre);
  ExpectNear(locCentre, 0.0f, 0.0f, 5.0f, "centre in its own space");

  // A line down through the turned centre hits, one through the unturned
  // place misses; the hit is where the line enters, facing up.
  const KC_Vector3f locAbove(15.0f, 10.0f, 10.0f), locBelow(15.0f, -10.0f, 10.0f);
  EXPECT_EQ(d.TestLine(locAbove, locBelow, 1, nullptr), 1);
  EXPECT_EQ(d.TestLine(KC_Vector3f(10.0f, 10.0f, 15.0f), KC_Vector3f(10.0f, -10.0f, 15.0f), 1, nullptr), 0);
  KC_Vector3f locPoint, locNormal;
  ASSERT_TRUE(d.IntersectLine(locAbove, locBelow, locPoint, locNormal));
  ExpectNear(locPoint, 15.0f, 1.0f, 10.0f, "entry");
  ExpectNear(locNormal, 0.0f, 1.0f, 0.0f, "normal");
  // A sphere of radius 1 passing 1.5 beside the centre touches it.
  EXPECT_TRUE(d.TestSweptSphere(KC_Vector3f(13.5f, 0.0f, 0.0f), KC_Vector3f(13.5f, 0.0f, 20.0f), 1.0f));
  EXPECT_FALSE(d.TestSweptSphere(KC_Vector3f(13.5f, 0.0f, 0.0f), KC_Vector3f(13.5f, 0.0f, 20.0f), 0.25f));
  ASSERT_TRUE(d.IntersectSweptSphere(KC_Vector3f(15.0f, 0.0f, 0.0f), KC_Vector3f(15.0f, 0.0f, 20.0f), 1.0f,
                                     locPoint, locNormal));
  // A destroyed object is hit by nothing.
  d.TakeDamage(100);
  ASSERT_EQ(d.GetState(), ZAVG_GameObject_Destroyable::STATE_DESTROYED);
  EXPECT_EQ(d.TestLine(locAbove, locBelow, 1, nullptr), 0);
  EXPECT_FALSE(d.IntersectLine(locAbove, locBelow, locPoint, locNormal));
  EXPECT_FALSE(d.TestSweptSphere(KC_Vector3f(15.0f, 0.0f, 0.0f), KC_Vector3f(15.0f, 0.0f, 20.0f), 1.0f));
  EXPECT_FALSE(d.IntersectSweptSphere(KC_Vector3f(15.0f, 0.0f, 0.0f), KC_Vector3f(15.0f, 0.0f, 20.0f), 1.0f,
                                      locPoint, locNormal));
}

TEST(ZavgGameObjectStatic, TheAimPointIsTheShapesCentreTurnedByAllThreeAngles)
{
  // Heading 0.5, pitch 0.25, bank -0.3 at (10, 0, 10), centre (1, 2, 3) in
  // the shape's space; numpy: position + rows^T x centre.
  ZAVG_GameObject_Destroyable d(new ZAVO_CollisionObject_Sphere(KC_Vector3f(1.0f, 2.0f, 3.0f), 0.5f, 0), 0, 10, 10,
                                KC_Vector3f(10.0f, 0.0f, 10.0f), KC_Vector3f(0.5f, 0.25f, -0.3f), 4, nullptr);
  KC_Vector3f locAim;
  d.GetAimPoint(locAim);
  ExpectNear(locAim, 12.942213622f, 0.822729706f, 12.160207128f, "aim point");
  // Without a shape: the object's own position, no radius, nothing hits it.
  ZAVG_GameObject_Static s;
  s.SetPosition(KC_Vector3f(4.0f, 5.0f, 6.0f));
  s.GetAimPoint(locAim);
  ExpectNear(locAim, 4.0f, 5.0f, 6.0f, "bare aim point");
  EXPECT_EQ(s.GetRadius(), 0.0f);
  EXPECT_EQ(s.TestLine(KC_Vector3f(4.0f, 10.0f, 6.0f), KC_Vector3f(4.0f, 0.0f, 6.0f), 1, nullptr), 0);
  KC_Vector3f locPoint, locNormal;
  EXPECT_FALSE(s.IntersectSweptSphere(KC_Vector3f(4.0f, 10.0f, 6.0f), KC_Vector3f(4.0f, 0.0f, 6.0f), 2.0f, locPoint,
                                      locNormal));
}

TEST(ZavgGameObjectStatic, ObjectsShareTheirShapeAndReleaseItWhenTheyGo)
{
  ZAVO_CollisionObject* locShape = new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), 3.0f, 0);
  locShape->AddRef();  // the test's own hold
  {
    ZAVG_GameObject_Static a(locShape);
    {
      ZAVG_Agent b(KC_Vector3f(7.0f, 1.0f, -2.0f), locShape, 42);
      EXPECT_EQ(locShape->GetRefCount(), 3);
      ExpectNear(b.GetPosition(), 7.0f, 1.0f, -2.0f, "agent position");
      EXPECT_FLOAT_EQ(b.GetRadius(), 3.0f);
      EXPECT_EQ(b.GetAgentKind(), 42);
      // A copy of the instance holds its own reference.
      ZAVO_CollisionObject_Instance locCopy;
      b.GetCollisionInstance(locCopy);
      EXPECT_EQ(locCopy.GetObject(), locShape);
      EXPECT_EQ(locShape->GetRefCount(), 4);
      ExpectNear(locCopy.GetPosition(), 7.0f, 1.0f, -2.0f, "copied instance");
    }
    EXPECT_EQ(locShape->GetRefCount(), 2);
  }
  EXPECT_EQ(locShape->GetRefCount(), 1);
  locShape->Release();
}

TEST(ZavgGameObjectStatic, ADestroyableTellsOnePlayerItsState)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(3));
  ASSERT_TRUE(h->IsReady());
  ZAVG_GameObject_Destroyable d(2.0f, 0, 100, 100, KC_Vector3f(10.0f, 0.0f, 10.0f), KC_Vector3f(0.0f, 0.0f, 0.0f), 61,
                                &h->Players());
  d.TakeDamage(50);  // damaged: every present player hears it with flag 1
  h->myLog.clear();
  EXPECT_TRUE(d.SendStateTo(&h->At(1)));
  EXPECT_EQ(h->Receivers("DeployableDamaged"), (std::vector<int>{1}));
  EXPECT_EQ(h->At(1).ValuesOf("DeployableDamaged"), (std::vector<std::string>{"61 1 1", "61 1 0"}));
  // The player's answer is the result; a null player hears nothing.
  h->At(2).myFailing.insert("DeployableDamaged");
  EXPECT_FALSE(d.SendStateTo(&h->At(2)));
  EXPECT_FALSE(d.SendStateTo(nullptr));
}

TEST(ZavgAgent, FriendlinessToPlayerRecordsAndBeingSeen)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(16));
  ASSERT_TRUE(h->IsReady());
  // A tank of slot 0 (team 1); slots 0..7 on team 1, 8..15 on team 2.
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
  ASSERT_NE(locTank, nullptr);
  ASSERT_EQ(locTank->GetTeam(), 1);
  // A unit is aimed at where it stands.
  KC_Vector3f locAim;
  locTank->GetAimPoint(locAim);
  ExpectNear(locAim, locTank->GetPosition().x, locTank->GetPosition().y, locTank->GetPosition().z, "unit aim point");
  EXPECT_NEAR(locAim.x, 100.0f, 1e-3f);
  SYCO_PlayerInfo* locFriend = h->myMission.GetPlayerInfo(3);
  SYCO_PlayerInfo* locFoe = h->myMission.GetPlayerInfo(9);
  EXPECT_TRUE(locTank->IsFriendlyToPlayerRecord(nullptr));
  EXPECT_TRUE(locTank->IsFriendlyToPlayerRecord(locFriend));
  EXPECT_FALSE(locTank->IsFriendlyToPlayerRecord(locFoe));
  // The foe leaves: its record is no longer in the game and counts as
  // friendly.
  h->Players().RemovePlayer(&h->At(9), true, "left");
  ASSERT_TRUE(h->Players().CheckPlayerStatus());
  EXPECT_TRUE(locTank->IsFriendlyToPlayerRecord(locFoe));
  EXPECT_FALSE(locTank->IsFriendlyToPlayerRecord(h->myMission.GetPlayerInfo(10)));
  // An agent of no team is friendly only to records of no team that are in
  // the game.
  ZAVG_Agent locPlain(KC_Vector3f(0.0f, 0.0f, 0.0f), nullptr, 7);
  EXPECT_FALSE(locPlain.IsFriendlyToPlayerRecord(locFriend));
  EXPECT_TRUE(locPlain.IsFriendlyPlayer(&h->At(3)));
  // Any agent is seen; a unit only by the match's records that hold its bit.
  for (int i : {0, 1, 15, 200})
  {
    EXPECT_TRUE(locPlain.IsSeenBy(i)) << i;
    EXPECT_FALSE(locTank->IsSeenBy(i)) << i;
  }
  ASSERT_TRUE(h->myGame->SetUnitSeen(1, locTank->GetId(), true));
  EXPECT_TRUE(locTank->IsSeenBy(1));
}

TEST(ZavgAgent, UnitsOfATypeShareOneCollisionSphereThatFollowsThem)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* a = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
  ZAR_Unit* b = h->myUnits->CreateUnit(h->Creation("tank", 0, 300.0f, 100.0f));
  ZAR_Unit* c = h->myUnits->CreateUnit(h->Creation("crate", 0, 500.0f, 100.0f));
  ASSERT_TRUE(a && b && c);
  ZAVO_CollisionObject* locShape = a->GetCollisionInstance().GetObject();
  ASSERT_NE(locShape, nullptr);
  EXPECT_EQ(b->GetCollisionInstance().GetObject(), locShape);
  EXPECT_NE(c->GetCollisionInstance().GetObject(), locShape);
  // The fixture's radii: tank 2, crate 1. Two tanks and the table hold the
  // tanks' sphere.
  EXPECT_FLOAT_EQ(locShape->GetRadius(), 2.0f);
  EXPECT_FLOAT_EQ(c->GetCollisionInstance().GetObject()->GetRadius(), 1.0f);
  EXPECT_EQ(locShape->GetRefCount(), 3);
  // The sphere stands where the unit does, also after a move.
  ExpectNear(a->GetCollisionInstance().GetPosition(), a->GetPosition().x, a->GetPosition().y, a->GetPosition().z,
             "placed");
  ASSERT_TRUE(a->SetPosition(KC_Vector3f(150.0f, 0.0f, 175.0f)));
  ExpectNear(a->GetCollisionInstance().GetPosition(), 150.0f, 0.0f, 175.0f, "moved");
  EXPECT_TRUE(
    a->GetCollisionInstance().TestLine(KC_Vector3f(150.0f, 10.0f, 175.0f), KC_Vector3f(150.0f, -10.0f, 175.0f)));
  ASSERT_TRUE(h->myUnits->RemoveUnit(b->GetId(), false));
  EXPECT_EQ(locShape->GetRefCount(), 2);
}
