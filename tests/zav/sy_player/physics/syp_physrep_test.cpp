// Physics representations and their parts over a real two-bone model (the
// model tests' "rigid2" fixture: bone "quad" at the origin, bone "fan" 5
// units along x): the shared cache, unit representations on the engine world,
// death velocities, MoveTo's teleport distance, contact events by speed,
// count and delay, and the layer change after too many unit touches.
#include "syp_physrep.h"

#include "kc_commandline.h"
#include "ki_time.h"
#include "kp_action.h"
#include "kp_constraint.h"
#include "kp_engineworld.h"
#include "kp_rigidbody.h"
#include "kp_world.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "kr_templateobject.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "syco_map.h"
#include "syp_building.h"
#include "zavo_buildingtype.h"
#include "zavp_prop.h"
#include "zek.h"
#include "syp_physics.h"
#include "syp_physpart.h"
#include "syp_physragdoll.h"
#include "za3d_physicsdata.h"
#include "za3d_springmanager.h"
#include "zav_testutil.h"
#include "zavp_recordingworld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
  ZA3D_PhysicsElement locBoxElement(float aHalf)
  {
    ZA3D_PhysicsElement e;
    e.myType = 0;
    e.myFlags = ZA3D_PHYSELEM_PHYSICS;
    e.myExtents = KC_Vector3f(aHalf, aHalf, aHalf);
    return e;
  }

  ZA3D_PhysicsRigidBody locBody(const char* aBone, uint32_t someFlags, int aLayer, float aMass = 10.0f)
  {
    ZA3D_PhysicsRigidBody b;
    b.myName = aBone;
    b.myFlags = someFlags;
    b.myMass = aMass;
    b.myInteractionLayer = aLayer;
    b.myRestFriction = 0.5f;
    b.myElements.Add(locBoxElement(0.5f));
    return b;
  }

  // A crate of two dynamic bodies (the quad the centre of gravity) held by a
  // hinge.
  ZA3D_PhysicsData locCrate()
  {
    ZA3D_PhysicsData d;
    d.myRigidBodies.Add(locBody("quad", ZA3D_PHYSBODY_DYNAMIC | ZA3D_PHYSBODY_OBJECT_IS_CG, 0));
    d.myRigidBodies.Add(locBody("fan", ZA3D_PHYSBODY_DYNAMIC, 0));
    ZA3D_PhysicsJoint j;
    j.myType = ZA3D_PHYSJOINT_HINGE;
    j.myRB1 = "quad";
    j.myRB2 = "fan";
    j.myPos = KC_Vector3f(2.5f, 0, 0);
    j.myVector1 = KC_Vector3f(0, 0, 2);
    d.myJoints.Add(j);
    return d;
  }

  // A tank: the hull on the unit layer (the centre of gravity) and the
  // turret, with a joint between them that a unit does not get.
  ZA3D_PhysicsData locTank()
  {
    ZA3D_PhysicsData d = locCrate();
    d.myRigidBodies[0].myInteractionLayer = 2;
    return d;
  }

  // A 3D layer without a device whose debug lines the test reads.
  struct DebugRender : SY3D_Render
  {
    DebugRender() { ourInstance = this; }
    // The midpoints and colours of the lines drawn, one per line of four
    // vertices.
    std::vector<std::pair<KC_Vector3f, uint32_t>> Lines() const
    {
      std::vector<std::pair<KC_Vector3f, uint32_t>> locLines;
      for (int b = 0; b < GetNumDebugBatches(false); ++b)
      {
        const SY3D_DebugBatch& locBatch = GetDebugBatch(false, b);
        for (uint32_t v = 0; v + 3 < locBatch.myNumVertices; v += 4)
        {
          KC_Vector3f locSum(0.0f, 0.0f, 0.0f);
          for (uint32_t k = 0; k < 4; ++k)
            locSum += KC_Vector3f(locBatch.myVertices[v + k].x, locBatch.myVertices[v + k].y,
                                  locBatch.myVertices[v + k].z);
          locLines.push_back({locSum * 0.25f, locBatch.myVertices[v].myColor});
        }
      }
      return locLines;
    }
  };

  class PhysRepTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      KR_RenderSettings locSettings;
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
      myModelPath = myDir.File("rigid2.krb");
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      const std::string locWriter =
        std::string(locSource ? locSource : "tests") + "/framework/krender/model/krb_writer.py";
      int locStatus = -1;
      ZavRunCommand("python3 '" + locWriter + "' '" + myModelPath + "' rigid2", &locStatus);
      ASSERT_EQ(locStatus, 0);
      KI_Time::ourCurrentTime = 10.0f;
      KI_Time::ourElapsedTime = 0.02f;
      SYP_Physics::RegisterConsoleCommands();
      SYP_Physics::ourThreadedThisFrame = 0;
    }
    void TearDown() override
    {
      myReps.clear();
      myModels.clear();
      myPhysics.reset();
      KP_World::SetBackEnd(nullptr);
      if (ZA3D_SpringManager::GetInstance())
        ZA3D_SpringManager::Destroy();
      SYP_Physics::ourThreadedThisFrame = SYP_Physics::ourThreadedUpdate;
      KR_Render::Destroy();
    }

    void StartWorld(bool anEngineFlag)
    {
      if (anEngineFlag)
        KP_EngineWorld::Install();
      else
        ZAVP_RecordingWorld::Install();
      myPhysics.reset(new SYP_Physics());
      ASSERT_TRUE(myPhysics->Init(nullptr));
    }

    KR_MainObject* Model()
    {
      myModels.emplace_back(KR_MainObject::Create(myModelPath.c_str()));
      EXPECT_NE(myModels.back().get(), nullptr);
      // Its bones placed, as the 3D world's frame does before anything reads
      // them.
      ++KR_Render::ourFrameCount;
      myModels.back()->Update(0);
      return myModels.back().get();
    }

    SYP_PhysRep* Keep(SYP_PhysRep* aRep)
    {
      myReps.emplace_back(aRep);
      return aRep;
    }

    ZAVP_RecordingWorld& Recording() { return *static_cast<ZAVP_RecordingWorld*>(myPhysics->GetWorld()); }

    ZavTempDir myDir;
    std::string myModelPath;
    std::unique_ptr<SYP_Physics> myPhysics;
    std::vector<std::unique_ptr<KR_MainObject>> myModels;
    std::vector<std::unique_ptr<SYP_PhysRep>> myReps;
  };
}

TEST_F(PhysRepTest, NamesDifferingInCaseShareOneCacheEntryAndItsShapes)
{
  StartWorld(true);
  SYP_PhysRep::AddCacheEntry("Props/Crate.zek", locCrate());
  SYP_PhysRep* a = Keep(SYP_PhysRep::Create("props/CRATE.zek", Model()));
  SYP_PhysRep* b = Keep(SYP_PhysRep::Create("PROPS/crate.ZEK", Model()));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SYP_PhysRep::GetNumCacheEntries(), 1);
  EXPECT_EQ(a->GetCacheEntry(), b->GetCacheEntry());
  EXPECT_EQ(a->GetCacheEntry()->myUseCount, 2);
  ASSERT_EQ(a->GetNumParts(), 2);
  ASSERT_EQ(b->GetNumParts(), 2);
  EXPECT_EQ(a->GetPart(0)->GetBody()->GetShape(), b->GetPart(0)->GetBody()->GetShape());
  EXPECT_NE(a->GetPart(0)->GetBody()->GetShape(), a->GetPart(1)->GetBody()->GetShape());
  // The crate's parts: the root is the marked quad, on the default layer;
  // one hinge joins them.
  EXPECT_EQ(a->GetRootPart(), a->GetPart(0));
  EXPECT_EQ(a->GetPart(0)->GetLayer(), 1);
  EXPECT_EQ(a->GetNumJoints(), 1);
  EXPECT_EQ(a->GetJoint(0)->GetKind(), KP_Constraint::KIND_HINGE);
  // Each body starts where its bone is: the fan 5 along x.
  EXPECT_NEAR(a->GetPart(1)->GetBody()->GetPosition().x, 5.0f, 1e-5f);
  EXPECT_NEAR(a->GetPart(0)->GetBody()->GetPosition().x, 0.0f, 1e-5f);
  // Boxes count where they are built: once, by the first representation.
  EXPECT_EQ(SYP_PhysPart::ourNumBoxes, 2);
  EXPECT_EQ(SYP_PhysPart::ourNumRigidBodies, 4);
  EXPECT_EQ(SYP_PhysRep::ourNumReps, 2);
  myReps.clear();
  EXPECT_EQ(SYP_PhysPart::ourNumRigidBodies, 0);
  EXPECT_EQ(SYP_PhysPart::ourNumBoxes, 0);
  EXPECT_EQ(SYP_PhysRep::ourNumReps, 0);
}

TEST_F(PhysRepTest, ATankTypesDataGivesAUnitRepresentationOnTheEngineWorld)
{
  // The empty world makes no shapes: no unit representation.
  StartWorld(false);
  SYP_PhysRep::AddCacheEntry("units/tank.zek", locTank());
  // The recording world has the empty shape factory.
  int locResult = -1;
  EXPECT_EQ(SYP_PhysRep::CreateUnit("units/tank.zek", Model(), &locResult), nullptr);
  EXPECT_EQ(locResult, SYP_PhysRep::RESULT_NO_PARTS);
  myPhysics.reset();

  StartWorld(true);
  SYP_PhysRep::AddCacheEntry("units/tank.zek", locTank());
  SYP_PhysRep* locTank = Keep(SYP_PhysRep::CreateUnit("units/tank.zek", Model(), &locResult));
  ASSERT_NE(locTank, nullptr);
  EXPECT_EQ(locResult, SYP_PhysRep::RESULT_OK);
  EXPECT_EQ(locTank->GetKind(), SYP_PhysRep::KIND_UNIT);
  ASSERT_EQ(locTank->GetNumParts(), 2);
  // The hull is keyframed on the unit layer, and a unit gets no joints.
  EXPECT_EQ(locTank->GetRootPart()->GetLayer(), 2);
  EXPECT_EQ(locTank->GetRootBody()->GetMotionKind(), KP_RigidBodyCreationInfo::MOTION_KEYFRAMED);
  EXPECT_EQ(locTank->GetNumJoints(), 0);
  EXPECT_TRUE(locTank->GetRootBody()->IsInWorld());
  // Unit representations are not counted among the plain ones.
  EXPECT_EQ(SYP_PhysRep::ourNumReps, 0);
  // An unknown name has no entry: nothing could be loaded.
  EXPECT_EQ(SYP_PhysRep::CreateUnit("units/nothing_here.zek", Model(), &locResult), nullptr);
  EXPECT_EQ(locResult, SYP_PhysRep::RESULT_NOT_LOADED);
}

TEST_F(PhysRepTest, RagdollsAreCountedSteppedAndRefusedPastTheLimit)
{
  StartWorld(true);
  // A ragdoll alone makes a representation; with the crate's bodies it
  // comes beside the parts.
  ZA3D_PhysicsData locLimp;
  locLimp.myRagDolls.Add(0);
  SYP_PhysRep::AddCacheEntry("units/limp.zek", locLimp);
  ZA3D_PhysicsData locCrateWithRagdoll = locCrate();
  locCrateWithRagdoll.myRagDolls.Add(0);
  SYP_PhysRep::AddCacheEntry("props/limpcrate.zek", locCrateWithRagdoll);
  SYP_PhysRep* locFirst = Keep(SYP_PhysRep::Create("units/limp.zek", Model()));
  ASSERT_NE(locFirst, nullptr);
  EXPECT_EQ(locFirst->GetNumParts(), 0);
  ASSERT_NE(locFirst->GetRagdoll(), nullptr);
  EXPECT_EQ(locFirst->GetRagdoll()->GetRep(), locFirst);
  EXPECT_EQ(locFirst->GetRagdoll()->GetModel(), locFirst->GetModel());
  EXPECT_EQ(SYP_PhysRep::ourNumRagdolls, 1);
  locFirst->UpdateRagdoll();
  locFirst->UpdateRagdoll();
  EXPECT_EQ(locFirst->GetRagdoll()->GetNumUpdates(), 2);
  // New ones only while at most 8 exist: the ninth is made, the tenth not.
  for (int i = 1; i < 9; ++i)
    ASSERT_NE(Keep(SYP_PhysRep::Create("units/limp.zek", Model())), nullptr) << i;
  EXPECT_EQ(SYP_PhysRep::ourNumRagdolls, 9);
  int locResult = -1;
  EXPECT_EQ(SYP_PhysRep::CreateUnit("units/limp.zek", Model(), &locResult), nullptr);
  EXPECT_EQ(locResult, SYP_PhysRep::RESULT_NO_PARTS);
  SYP_PhysRep* locCrateRep = Keep(SYP_PhysRep::Create("props/limpcrate.zek", Model()));
  ASSERT_NE(locCrateRep, nullptr);
  EXPECT_EQ(locCrateRep->GetNumParts(), 2);
  EXPECT_EQ(locCrateRep->GetRagdoll(), nullptr);
  locCrateRep->UpdateRagdoll();
  // A refused ragdoll does not mark the entry as giving nothing.
  EXPECT_FALSE(locCrateRep->GetCacheEntry()->myEmptyFlag);
  EXPECT_EQ(SYP_PhysRep::ourNumRagdolls, 9);
  myReps.clear();
  EXPECT_EQ(SYP_PhysRep::ourNumRagdolls, 0);
  // "no_ragdolls" refuses every one.
  ASSERT_TRUE(KC_CommandLine::Create("game -no_ragdolls"));
  SYP_PhysRep* locNone = Keep(SYP_PhysRep::Create("props/limpcrate.zek", Model()));
  KC_CommandLine::Destroy();
  ASSERT_NE(locNone, nullptr);
  EXPECT_EQ(locNone->GetRagdoll(), nullptr);
  EXPECT_EQ(SYP_PhysRep::ourNumRagdolls, 0);
}

TEST_F(PhysRepTest, ForceActionsOfTheRepresentationsVariantPushItsParts)
{
  StartWorld(true);
  ZA3D_PhysicsData locData = locCrate();
  auto locRecord = [](uint32_t aVariant, uint32_t someFlags) {
    ZA3D_PhysicsPfan p;
    p.myVectors[0] = KC_Vector3f(0.0f, 3.0f, 4.0f);
    p.myVectors[1] = KC_Vector3f(-1.0f, 0.0f, 0.0f);
    p.myVectors[2] = KC_Vector3f(1.0f, 0.0f, 0.0f);
    const float locRanges[6] = {2.0f, 3.0f, 0.5f, 0.75f, 10.0f, 20.0f};
    for (int i = 0; i < 6; ++i)
      p.myFloats[i] = locRanges[i];
    p.myWords[0] = aVariant;
    p.myWords[1] = someFlags;
    return p;
  };
  // One variant: every representation is variant 0, and the record of
  // variant 1 is never used.
  locData.myRigidBodies[0].myPfans.Add(locRecord(0, 0));
  locData.myRigidBodies[0].myPfans.Add(locRecord(0, SYP_PhysPart::FORCE_DECAY));
  locData.myRigidBodies[0].myPfans.Add(locRecord(1, 0));
  SYP_PhysRep::AddCacheEntry("props/pushed.zek", locData);
  SYP_PhysRep* locRep = Keep(SYP_PhysRep::Create("props/pushed.zek", Model()));
  ASSERT_NE(locRep, nullptr);
  EXPECT_EQ(locRep->GetVariant(), 0);
  EXPECT_EQ(locRep->GetPart(1)->GetNumActions(), 0);
  SYP_PhysPart* locPart = locRep->GetPart(0);
  ASSERT_EQ(locPart->GetNumActions(), 2);
  auto* locPush = dynamic_cast<KP_PositionalForceAction*>(locPart->GetAction(0));
  ASSERT_NE(locPush, nullptr);
  EXPECT_EQ(locPush->GetBody(), locPart->GetBody());
  EXPECT_EQ(locPush->GetForce(), KC_Vector3f(0.0f, 3.0f, 4.0f));
  // The point lies on the segment from (-1, 0, 0) to (1, 0, 0).
  EXPECT_GE(locPush->GetPoint().x, -1.0f);
  EXPECT_LE(locPush->GetPoint().x, 1.0f);
  EXPECT_EQ(locPush->GetPoint().y, 0.0f);
  EXPECT_EQ(locPush->GetPoint().z, 0.0f);
  EXPECT_GE(locPush->GetTimer(), 2.0f);
  EXPECT_LE(locPush->GetTimer(), 3.0f);
  EXPECT_GE(locPush->GetFirstParameter(), 0.5f);
  EXPECT_LE(locPush->GetFirstParameter(), 0.75f);
  EXPECT_GE(locPush->GetSecondParameter(), 10.0f);
  EXPECT_LE(locPush->GetSecondParameter(), 20.0f);
  auto* locDecay = dynamic_cast<KP_DecayForceAction*>(locPart->GetAction(1));
  ASSERT_NE(locDecay, nullptr);
  EXPECT_EQ(locDecay->GetBody(), locPart->GetBody());
  EXPECT_GE(locDecay->GetTimer(), 2.0f);
  EXPECT_LE(locDecay->GetTimer(), 3.0f);
  // It decays from the strength of the record's force, |(0, 3, 4)| = 5.
  EXPECT_FLOAT_EQ(locDecay->GetThirdParameter(), 5.0f);
  // The actions count their time down and go with the part.
  const float locBefore = locPush->GetTimer();
  locPush->Update(0.5f);
  EXPECT_FLOAT_EQ(locPush->GetTimer(), locBefore - 0.5f);
  myReps.clear();
  EXPECT_EQ(SYP_PhysPart::ourNumRigidBodies, 0);
}

TEST_F(PhysRepTest, TheAxesAreDrawnOnlyWithTheDebugDrawingOn)
{
  StartWorld(true);
  SYP_PhysRep::AddCacheEntry("props/crate.zek", locCrate());
  SYP_PhysRep* locRep = Keep(SYP_PhysRep::Create("props/crate.zek", Model()));
  ASSERT_NE(locRep, nullptr);
  DebugRender locRender;
  const int locOld = SYP_PhysRep::ourDrawDebug;
  SYP_PhysRep::ourDrawDebug = 0;
  locRep->DrawAxes(KC_Vector3f(10.0f, 2.0f, 20.0f), 0.0f);
  EXPECT_TRUE(locRender.Lines().empty());
  // Three lines of length 8 from the point (no map: the point as given, the
  // normal straight up): heading, normal, heading x normal.
  SYP_PhysRep::ourDrawDebug = 1;
  struct Case
  {
    float myAngle;
    KC_Vector3f myHeading;
    KC_Vector3f myThird;
  };
  const float locHalfPi = 1.57079632679f;
  for (const Case& c : {Case{0.0f, {1, 0, 0}, {0, 0, 1}}, Case{locHalfPi, {0, 0, 1}, {-1, 0, 0}}})
  {
    locRender.ClearDebugBatches();
    locRep->DrawAxes(KC_Vector3f(10.0f, 2.0f, 20.0f), c.myAngle);
    const auto locLines = locRender.Lines();
    ASSERT_EQ(locLines.size(), 3u) << c.myAngle;
    const KC_Vector3f locAt(10.0f, 2.0f, 20.0f);
    const KC_Vector3f locUp(0.0f, 1.0f, 0.0f);
    const std::pair<KC_Vector3f, uint32_t> locExpected[3] = {
      {locAt + c.myHeading * 4.0f, 0x7FFF0000u}, {locAt + locUp * 4.0f, 0x7F0000FFu}, {locAt + c.myThird * 4.0f, 0x7F00FF00u}};
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_NEAR(locLines[(size_t)i].first.x, locExpected[i].first.x, 1e-4f) << c.myAngle << " " << i;
      EXPECT_NEAR(locLines[(size_t)i].first.y, locExpected[i].first.y, 1e-4f) << c.myAngle << " " << i;
      EXPECT_NEAR(locLines[(size_t)i].first.z, locExpected[i].first.z, 1e-4f) << c.myAngle << " " << i;
      EXPECT_EQ(locLines[(size_t)i].second, locExpected[i].second) << c.myAngle << " " << i;
    }
  }
  SYP_PhysRep::ourDrawDebug = locOld;
}

TEST_F(PhysRepTest, TheDebugDrawingOutlinesEachPartsBoxWhereItsBodyIs)
{
  StartWorld(true);
  SYP_PhysRep::AddCacheEntry("props/crate.zek", locCrate());
  SYP_PhysRep* locRep = Keep(SYP_PhysRep::Create("props/crate.zek", Model()));
  ASSERT_NE(locRep, nullptr);
  ASSERT_EQ(locRep->GetNumParts(), 2);
  DebugRender locRender;
  locRep->DrawDebug();
  const auto locLines = locRender.Lines();
  // Twelve edges a box of half size 0.5: the quad's at the origin, the fan's
  // 5 along x. An edge's midpoint lies on the box's centre in one axis and
  // half a unit off it in the other two.
  ASSERT_EQ(locLines.size(), 24u);
  const KC_Vector3f locCentres[2] = {KC_Vector3f(0, 0, 0), KC_Vector3f(5, 0, 0)};
  for (size_t i = 0; i < locLines.size(); ++i)
  {
    EXPECT_EQ(locLines[i].second, SYP_PhysPart::PartDrawer::COLOR) << i;
    const KC_Vector3f d = locLines[i].first - locCentres[i / 12];
    int locOnCentre = 0;
    int locOnFace = 0;
    for (float c : {d.x, d.y, d.z})
    {
      if (std::fabs(c) < 1e-3f)
        ++locOnCentre;
      else if (std::fabs(std::fabs(c) - 0.5f) < 1e-3f)
        ++locOnFace;
    }
    EXPECT_EQ(locOnCentre, 1) << i;
    EXPECT_EQ(locOnFace, 2) << i;
  }
}

TEST_F(PhysRepTest, DeathEffectsFlyOffWithAtLeastOneUnitOfSpeed)
{
  StartWorld(true);
  SYP_PhysRep::AddCacheEntry("fx/debris.zek", locCrate());
  struct Case
  {
    KC_Vector3f myGiven;
    KC_Vector3f myExpected;
  };
  const Case locCases[] = {
    {KC_Vector3f(0.2f, 0.3f, 0.1f), KC_Vector3f(0.2f, 1.0f, 0.1f)},  // |x|+|y|+|z| = 0.6: lifted
    {KC_Vector3f(2.0f, 0.0f, 0.0f), KC_Vector3f(2.0f, 0.0f, 0.0f)},  // fast enough already
  };
  for (const Case& c : locCases)
  {
    SYP_PhysRep::DeathInfo locInfo = {{"fx/debris.zek", "", ""}, c.myGiven};
    SYP_PhysRep* locRep = Keep(SYP_PhysRep::CreateDeathEffect(Model(), locInfo, 0));
    ASSERT_NE(locRep, nullptr);
    EXPECT_TRUE(locRep->IsDeathEffect());
    for (int i = 0; i < locRep->GetNumParts(); ++i)
    {
      const KC_Vector3f v = locRep->GetPart(i)->GetBody()->GetLinearVelocity();
      EXPECT_NEAR(v.x, c.myExpected.x, 1e-5f);
      EXPECT_NEAR(v.y, c.myExpected.y, 1e-5f);
      EXPECT_NEAR(v.z, c.myExpected.z, 1e-5f);
      EXPECT_TRUE(locRep->GetPart(i)->GetBody()->IsActive());
    }
  }
  EXPECT_EQ(SYP_PhysRep::ourNumDeathEffects, 2);
  myReps.clear();
  EXPECT_EQ(SYP_PhysRep::ourNumDeathEffects, 0);
}

TEST_F(PhysRepTest, MoveToTeleportsBeyondTenUnitsAndKeyframesWithin)
{
  StartWorld(true);
  SYP_PhysRep::AddCacheEntry("units/tank.zek", locTank());
  SYP_PhysRep* locTank = Keep(SYP_PhysRep::CreateUnit("units/tank.zek", Model()));
  ASSERT_NE(locTank, nullptr);
  KC_Matrix44 locStart = KC_Matrix44::Identity();
  locStart(3, 0) = 100.0f;
  locStart(3, 2) = 100.0f;
  locTank->Teleport(locStart);
  EXPECT_FLOAT_EQ(locTank->GetRootBody()->GetPosition().x, 100.0f);

  // 11 away: there at once.
  KC_Matrix44 locFar = locStart;
  locFar(3, 0) = 111.0f;
  locTank->MoveTo(locFar, 0.02f);
  EXPECT_FLOAT_EQ(locTank->GetRootBody()->GetPosition().x, 111.0f);

  // 9 away: the body moves there over the keyframe time (0.02 x 1.333 +
  // 0.001 = 0.02766 s), so not before the world steps.
  KC_Matrix44 locNear = locFar;
  locNear(3, 0) = 120.0f;
  locTank->MoveTo(locNear, 0.02f);
  EXPECT_FLOAT_EQ(locTank->GetRootBody()->GetPosition().x, 111.0f);
  EXPECT_FLOAT_EQ(locTank->GetTransform()(3, 0), 120.0f);
  myPhysics->Update(0.016f);
  const float locAfterOne = locTank->GetRootBody()->GetPosition().x;
  EXPECT_GT(locAfterOne, 111.0f);
  EXPECT_LT(locAfterOne, 120.0f);
  for (int i = 0; i < 4; ++i)
    myPhysics->Update(0.016f);
  EXPECT_NEAR(locTank->GetRootBody()->GetPosition().x, 120.0f, 1e-3f);
}

TEST_F(PhysRepTest, ContactEventsNeedMoreThanFourUnitsOfSpeedAndKeepTheirCountAndDelay)
{
  StartWorld(false);
  // The quad's event: an explosion (radius 2, strength 200), at most twice,
  // 2 s apart; the fan has no event.
  ZA3D_PhysicsData locData = locCrate();
  ZA3D_PhysicsEvent e;
  e.myType = 1;
  e.myCount = 2;
  e.myDelay = 2.0f;
  e.myRadius = 2.0f;
  e.myStrength = 200.0f;
  locData.myRigidBodies[0].myEvents.Add(e);
  // The recording world has no shapes: build the representation on shapes
  // it is given through the cache.
  SYP_PhysRep::CacheEntry* locEntry = SYP_PhysRep::AddCacheEntry("props/barrel.zek", locData);
  for (int i = 0; i < 2; ++i)
    locEntry->myShapes.Add(new KP_Object(KP_Object::TYPE_SHAPE));
  SYP_PhysRep* locRep = Keep(SYP_PhysRep::Create("props/barrel.zek", Model()));
  ASSERT_NE(locRep, nullptr);
  SYP_PhysPart* locQuad = locRep->GetPart(0);
  ASSERT_EQ(locQuad->GetEvents(false).Count(), 1);
  KP_RigidBody locWall;   // a body no part owns
  struct Step
  {
    float myTime;
    float mySpeed;
    int myAreas;   // explosion areas that have reached the world by then
  };
  const Step locSteps[] = {
    {10.0f, 4.0f, 0},   // not faster than 4
    {10.1f, 4.5f, 1},   // fires
    {11.0f, 9.0f, 1},   // within the 2 s delay
    {12.2f, 9.0f, 2},   // fires the second time
    {15.0f, 9.0f, 2},   // the count limit is reached
  };
  for (const Step& s : locSteps)
  {
    SCOPED_TRACE(s.myTime);
    KI_Time::ourCurrentTime = s.myTime;
    Recording().InjectContact(locQuad->GetBody(), &locWall, KC_Vector3f(1, 0, 1), s.mySpeed);
    myPhysics->Update(0.016f);   // the step tells, the update handles and adds the area
    myPhysics->Update(0.016f);   // the area's age 0 is checked, then grows
    myPhysics->Update(0.016f);   // its delay of 0.01 has passed
    EXPECT_EQ((int)Recording().myExplosionCentres.size(), s.myAreas);
  }
  EXPECT_EQ(locQuad->GetEvents(false)[0].myTimesFired, 2);
  EXPECT_EQ(SYP_PhysPart::GetNumQueuedEvents(), 0);
}

TEST_F(PhysRepTest, TheSixthUnitTouchAFifthOfASecondApartMovesThePartOutOfTheUnitsWay)
{
  StartWorld(false);
  ZA3D_PhysicsData locData = locCrate();
  locData.myRigidBodies[0].myMaxVsUnitCollisions = 4;
  locData.myJoints.RemoveAll();
  SYP_PhysRep::CacheEntry* locEntry = SYP_PhysRep::AddCacheEntry("props/fence.zek", locData);
  SYP_PhysRep::CacheEntry* locUnitEntry = SYP_PhysRep::AddCacheEntry("units/jeep.zek", locTank());
  for (SYP_PhysRep::CacheEntry* locOne : {locEntry, locUnitEntry})
    for (int i = 0; i < 2; ++i)
      locOne->myShapes.Add(new KP_Object(KP_Object::TYPE_SHAPE));
  SYP_PhysRep* locFence = Keep(SYP_PhysRep::Create("props/fence.zek", Model()));
  SYP_PhysRep* locJeep = Keep(SYP_PhysRep::CreateUnit("units/jeep.zek", Model()));
  ASSERT_NE(locFence, nullptr);
  ASSERT_NE(locJeep, nullptr);
  SYP_PhysPart* locPart = locFence->GetPart(0);
  ASSERT_EQ(locPart->GetUnitContactLimit(), 4);
  auto locTouch = [&](float aTime) {
    KI_Time::ourCurrentTime = aTime;
    Recording().InjectContact(locPart->GetBody(), locJeep->GetRootBody(), KC_Vector3f(0, 0, 0), 1.0f);
    myPhysics->Update(0.016f);
    return locPart->GetLayer();
  };
  // 10.0 starts the series; 10.2 to 10.8 are touches 2 to 5 (counts 1 to 4).
  for (float t : {10.0f, 10.2f, 10.4f, 10.6f, 10.8f})
    EXPECT_EQ(locTouch(t), 1) << t;
  // 0.05 later does not count.
  EXPECT_EQ(locTouch(10.85f), 1);
  // The sixth, 0.2 after the fifth: count 5 is above the limit.
  EXPECT_EQ(locTouch(11.0f), 8);
  EXPECT_EQ(locPart->GetBody()->GetLayer(), 8);
  // Back on layer 1 once no unit touched it for more than a second.
  KI_Time::ourCurrentTime = 11.5f;
  locPart->RestoreLayer();
  EXPECT_EQ(locPart->GetLayer(), 8);
  KI_Time::ourCurrentTime = 12.1f;
  locPart->RestoreLayer();
  EXPECT_EQ(locPart->GetLayer(), 1);

  // A pause of more than 0.3 s starts the count again.
  for (float t : {20.0f, 20.2f, 20.4f, 20.6f, 20.8f, 21.2f, 21.4f, 21.6f, 21.8f, 22.0f})
    EXPECT_EQ(locTouch(t), 1) << t;
  EXPECT_EQ(locTouch(22.2f), 8);
}

TEST_F(PhysRepTest, WreckDamageStopsAtOneAndPushesThePartDownBySizeTimesFactor)
{
  StartWorld(true);
  ZA3D_PhysicsData locData;
  ZA3D_PhysicsRigidBody locHull = locBody("quad", ZA3D_PHYSBODY_OBJECT_IS_CG, 0);
  locHull.myElements[0].myExtents = KC_Vector3f(1.0f, 2.0f, 1.0f);   // size 2 x 2 = 4
  locHull.myWreckState = "STND";
  locHull.myMeshBone = "quad";
  locData.myRigidBodies.Add(locHull);
  SYP_PhysRep::AddCacheEntry("props/wreck.zek", locData);
  SYP_PhysRep* locRep = Keep(SYP_PhysRep::Create("props/wreck.zek", Model()));
  ASSERT_NE(locRep, nullptr);
  SYP_PhysPart* locPart = locRep->GetPart(0);
  ASSERT_NE(locPart->GetWreck(), nullptr);
  EXPECT_EQ(locPart->GetLayer(), 6);
  EXPECT_FLOAT_EQ(locPart->GetWreck()->mySize, 4.0f);
  const float locRest = locPart->GetWreck()->myRestPosition.y;
  locPart->AddWreckDamage(0.5f);
  EXPECT_FLOAT_EQ(locPart->GetWreck()->myDamage, 0.5f);
  EXPECT_NEAR(locPart->GetBody()->GetPosition().y, locRest - 0.5f, 1e-5f);
  locPart->AddWreckDamage(2.0f);
  EXPECT_FLOAT_EQ(locPart->GetWreck()->myDamage, 1.0f);
  // 4 x 1 x 0.25 below the rest height.
  EXPECT_NEAR(locPart->GetBody()->GetPosition().y, locRest - 1.0f, 1e-5f);

  // A wreck state that is no four-character code makes no wreck (reported).
  ZA3D_PhysicsData locBad = locData;
  locBad.myRigidBodies[0].myWreckState = "BROKEN";
  SYP_PhysRep::AddCacheEntry("props/badwreck.zek", locBad);
  SYP_PhysRep* locNoWreck = Keep(SYP_PhysRep::Create("props/badwreck.zek", Model()));
  ASSERT_NE(locNoWreck, nullptr);
  EXPECT_EQ(locNoWreck->GetPart(0)->GetWreck(), nullptr);
}

TEST_F(PhysRepTest, APartFadesFromItsTouchOfDeathTimeOverOneSecond)
{
  StartWorld(true);
  ZA3D_PhysicsData locData;
  ZA3D_PhysicsRigidBody locDebris = locBody("quad", ZA3D_PHYSBODY_DYNAMIC, 0);
  locDebris.myTouchOfDeathTime = 5.0f;
  locData.myRigidBodies.Add(locDebris);
  SYP_PhysRep::AddCacheEntry("fx/shard.zek", locData);
  KR_MainObject* locModel = Model();
  SYP_PhysRep* locRep = Keep(SYP_PhysRep::Create("fx/shard.zek", locModel));
  ASSERT_NE(locRep, nullptr);
  SYP_PhysPart* locPart = locRep->GetPart(0);
  EXPECT_FLOAT_EQ(locPart->GetFadeTimer(), -1.0f);
  ++KI_Time::ourFrameCounter;
  locPart->UpdateVisualRep();   // the first update starts the count
  EXPECT_FLOAT_EQ(locPart->GetFadeTimer(), 0.0f);
  EXPECT_EQ(SYP_PhysPart::GetNumFading(), 1);
  struct Step
  {
    float myAt;        // seconds since the count started
    unsigned myAlpha;  // 255 x (1 - (t - 5)), held at 255 before 5
  };
  const Step locSteps[] = {{4.5f, 255}, {5.25f, 191}, {5.5f, 127}, {5.75f, 63}};
  float locNow = 0.0f;
  for (const Step& s : locSteps)
  {
    SYP_PhysPart::StepFades(s.myAt - locNow);
    locNow = s.myAt;
    EXPECT_EQ(locModel->myColor >> 24, s.myAlpha) << s.myAt;
    EXPECT_EQ(SYP_PhysPart::GetNumFading(), 1);
  }
  SYP_PhysPart::StepFades(0.5f);   // 6.25: gone
  EXPECT_EQ(locModel->myColor >> 24, 0u);
  EXPECT_EQ(SYP_PhysPart::GetNumFading(), 0);
}

TEST_F(PhysRepTest, ApplyStatePutsPartsOutsideTheirStatesOnLayerZeroOnce)
{
  StartWorld(true);
  ZA3D_PhysicsData locData = locCrate();
  locData.myRigidBodies[0].myStates.Add(KC_StaticString<5>("STND"));
  locData.myRigidBodies[1].myStates.Add(KC_StaticString<5>("DEAD"));
  locData.myRigidBodies[1].myStates.Add(KC_StaticString<5>("AB"));   // not a code: dropped
  SYP_PhysRep::AddCacheEntry("props/gate.zek", locData);
  SYP_PhysRep* locRep = Keep(SYP_PhysRep::Create("props/gate.zek", Model()));
  ASSERT_NE(locRep, nullptr);
  KP_RigidBody* locQuad = locRep->GetPart(0)->GetBody();
  KP_RigidBody* locFan = locRep->GetPart(1)->GetBody();
  const uint32_t locStnd = 'S' | 'T' << 8 | 'N' << 16 | 'D' << 24;
  const uint32_t locDead = 'D' | 'E' << 8 | 'A' << 16 | 'D' << 24;
  locRep->ApplyState(locStnd);
  EXPECT_EQ(locQuad->GetLayer(), 1);
  EXPECT_EQ(locFan->GetLayer(), 0);
  locRep->ApplyState(locDead);
  EXPECT_EQ(locQuad->GetLayer(), 0);
  EXPECT_EQ(locFan->GetLayer(), 1);
  // The same code again changes nothing.
  locFan->SetLayer(5);
  locRep->ApplyState(locDead);
  EXPECT_EQ(locFan->GetLayer(), 5);
}

namespace
{
  // A building type whose model's physics comes from a physics file.
  class PhysicalBuildingType : public ZAVO_BuildingType
  {
  public:
    explicit PhysicalBuildingType(const char* aPhysModel) : ZAVO_BuildingType(77)
    {
      myHealth = 100;
      myPhysModel = aPhysModel;
      myHalfExtents = KC_Vector3f(4.0f, 3.0f, 4.0f);
    }
  };
  std::string ourBuildingModelPath;
}

// A building makes its model's physics as a prop does, and every destruction
// state it takes puts the parts outside that state on layer 0.
TEST_F(PhysRepTest, ABuildingsPhysicsPartsFollowItsDestructionStates)
{
  StartWorld(true);
  ZA3D_PhysicsData locData = locCrate();
  locData.myRigidBodies[0].myStates.Add(KC_StaticString<5>("STND"));
  locData.myRigidBodies[0].myStates.Add(KC_StaticString<5>("HUR1"));
  locData.myRigidBodies[1].myStates.Add(KC_StaticString<5>("HUR3"));
  SYP_PhysRep::AddCacheEntry("buildings/barn.zek", locData);
  ourBuildingModelPath = myModelPath;
  ZAVP_PropServices::ourForcePhysics = true;
  ZAVP_PropServices::ourCreateVisual = [](const SY3D_ModelParamList&, const KC_Vector3f&, const KC_Matrix33&,
                                          const Zek*) -> SY3D_Rep* {
    SY3D_Rep* locRep = new SY3D_Rep();
    locRep->myMainObject = KR_MainObject::Create(ourBuildingModelPath.c_str());
    return locRep;
  };
  PhysicalBuildingType locType("buildings/barn.zek");
  PhysicalBuildingType locWithoutPhysics("");
  Zek locRecord;
  {
    SYP_Building b(&locType, nullptr, 9, "barn", KC_Vector3f(50.0f, 0.0f, 50.0f), KC_Vector3f(0.0f, 0.0f, 0.0f));
    SYP_Building c(&locWithoutPhysics, nullptr, 10, "shed", KC_Vector3f(70.0f, 0.0f, 50.0f),
                   KC_Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(b.Init(KC_Vector3f(50.0f, 0.0f, 50.0f), KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(0, 0, 0), 0,
                       &locRecord));
    ASSERT_TRUE(c.Init(KC_Vector3f(70.0f, 0.0f, 50.0f), KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(0, 0, 0), 0,
                       &locRecord));
    EXPECT_EQ(c.GetPhysRep(), nullptr);
    ASSERT_NE(b.GetPhysRep(), nullptr);
    ASSERT_EQ(b.GetPhysRep()->GetNumParts(), 2);
    KP_RigidBody* locWhole = b.GetPhysRep()->GetPart(0)->GetBody();
    KP_RigidBody* locRuin = b.GetPhysRep()->GetPart(1)->GetBody();
    struct Row
    {
      int myState;
      int myWholeLayer, myRuinLayer;
    };
    const Row locRows[] = {{1, 1, 0}, {2, 0, 0}, {0, 1, 0}, {3, 0, 1}};
    for (const Row& r : locRows)
    {
      ASSERT_TRUE(b.ChangeBuildingVisualRep(r.myState, 0));
      EXPECT_EQ(locWhole->GetLayer(), r.myWholeLayer) << r.myState;
      EXPECT_EQ(locRuin->GetLayer(), r.myRuinLayer) << r.myState;
    }
    // Another model (here none) takes the old model's physics with it.
    b.SetModel(nullptr);
    EXPECT_EQ(b.GetPhysRep(), nullptr);
    EXPECT_TRUE(b.ChangeBuildingVisualRep(1, 0));
  }
  ZAVP_PropServices::Reset();
}

TEST_F(PhysRepTest, TimelineExplosionsFireInTimeOrderAndLeaveTheList)
{
  StartWorld(false);
  ZA3D_PhysicsData locData;
  locData.myRigidBodies.Add(locBody("quad", ZA3D_PHYSBODY_OBJECT_IS_CG, 0));
  // Probability 0 always fires; 1.0 fires too. Both at fixed times.
  ZA3D_PhysicsExplosion x;
  x.myDelay = 0.1f;
  x.myRadius = 3.0f;
  x.myStrength = 300.0f;
  x.myProbability = 0.0f;
  x.myBone = "fan";
  locData.myExplosions.Add(x);
  x.myDelay = 0.05f;
  x.myRadius = 6.0f;
  x.myProbability = 1.0f;
  x.myBone = "quad";
  locData.myExplosions.Add(x);
  SYP_PhysRep::CacheEntry* locEntry = SYP_PhysRep::AddCacheEntry("props/bomb.zek", locData);
  locEntry->myShapes.Add(new KP_Object(KP_Object::TYPE_SHAPE));
  SYP_PhysRep* locRep = Keep(SYP_PhysRep::Create("props/bomb.zek", Model()));
  ASSERT_NE(locRep, nullptr);
  ASSERT_EQ(locRep->GetTimeline().Count(), 2);
  EXPECT_FLOAT_EQ(locRep->GetTimeline()[1].myTime, 0.05f);   // the next due is last
  EXPECT_EQ(SYP_Physics::GetNumTimelineReps(), 1);
  for (int i = 0; i < 12; ++i)
  {
    ++KI_Time::ourFrameCounter;
    myPhysics->Update(0.02f);
  }
  ASSERT_EQ(Recording().myExplosionRadii.size(), 2u);
  EXPECT_FLOAT_EQ(Recording().myExplosionRadii[0], 6.0f);
  EXPECT_FLOAT_EQ(Recording().myExplosionRadii[1], 3.0f);
  // The second one went off at the fan's bone, 5 units along x.
  EXPECT_NEAR(Recording().myExplosionCentres[1].x, 5.0f, 1e-4f);
  EXPECT_EQ(locRep->GetTimeline().Count(), 0);
  EXPECT_EQ(SYP_Physics::GetNumTimelineReps(), 0);
}

namespace
{
  class CountingObserver : public SYP_IPhysicsObserver
  {
  public:
    void Notify(SYP_PhysRep*) override { ++myCount; }
    int myCount = 0;
  };
}

TEST_F(PhysRepTest, HitsReachTheObserversOnlyWhileTheRootIsInTheWorld)
{
  StartWorld(false);
  ZA3D_PhysicsData locData = locCrate();
  locData.myJoints.RemoveAll();
  SYP_PhysRep::CacheEntry* locEntry = SYP_PhysRep::AddCacheEntry("props/car.zek", locData);
  for (int i = 0; i < 2; ++i)
    locEntry->myShapes.Add(new KP_Object(KP_Object::TYPE_SHAPE));
  SYP_PhysRep* locCar = Keep(SYP_PhysRep::Create("props/car.zek", Model()));
  ASSERT_NE(locCar, nullptr);
  CountingObserver locObserver;
  EXPECT_TRUE(locCar->AddObserver(&locObserver));
  KP_RigidBody locWall;
  // Each registration of the part's listener tells the observers once.
  Recording().InjectContact(locCar->GetPart(0)->GetBody(), &locWall, KC_Vector3f(0, 0, 0), 1.0f);
  myPhysics->Update(0.016f);
  EXPECT_EQ(locObserver.myCount, 2);
  locCar->RemoveRootFromWorld();
  EXPECT_FALSE(locCar->GetRootBody()->IsInWorld());
  Recording().InjectContact(locCar->GetPart(1)->GetBody(), &locWall, KC_Vector3f(0, 0, 0), 1.0f);
  myPhysics->Update(0.016f);
  EXPECT_EQ(locObserver.myCount, 2);
  locCar->AddRootToWorld();
  Recording().InjectContact(locCar->GetPart(1)->GetBody(), &locWall, KC_Vector3f(0, 0, 0), 1.0f);
  myPhysics->Update(0.016f);
  EXPECT_EQ(locObserver.myCount, 4);
  EXPECT_TRUE(locCar->RemoveObserver(&locObserver));
  EXPECT_FALSE(locCar->RemoveObserver(&locObserver));
}

TEST_F(PhysRepTest, SinkingLowersTheFixedPartsInStepsOfATenthAtLeast)
{
  StartWorld(true);
  ZA3D_PhysicsData locData;
  locData.myRigidBodies.Add(locBody("quad", ZA3D_PHYSBODY_OBJECT_IS_CG, 0));
  locData.myRigidBodies.Add(locBody("fan", ZA3D_PHYSBODY_DYNAMIC, 0));
  locData.myRigidBodies[0].myWaterDepth = 7;   // held at class 3
  SYP_PhysRep::AddCacheEntry("props/tower.zek", locData);
  SYP_PhysRep* locTower = Keep(SYP_PhysRep::Create("props/tower.zek", Model()));
  ASSERT_NE(locTower, nullptr);
  EXPECT_FLOAT_EQ(locTower->GetWaterDepth(), 2.3f);
  KP_RigidBody* locFixed = locTower->GetPart(0)->GetBody();
  KP_RigidBody* locLoose = locTower->GetPart(1)->GetBody();
  const float locFixedY = locFixed->GetPosition().y;
  const float locLooseY = locLoose->GetPosition().y;
  struct Case
  {
    float myDepth;
    float myBelow;   // how far the fixed part is below its start afterwards
  };
  const Case locCases[] = {{0.05f, 0.0f}, {0.5f, 0.5f}, {0.55f, 0.5f}, {1.0f, 1.0f}};
  for (const Case& c : locCases)
  {
    locTower->SinkParts(c.myDepth);
    EXPECT_NEAR(locFixedY - locFixed->GetPosition().y, c.myBelow, 1e-5f) << c.myDepth;
  }
  // The dynamic part is left to the simulation.
  EXPECT_FLOAT_EQ(locLoose->GetPosition().y, locLooseY);
}

TEST_F(PhysRepTest, EnteringTheWaterIsNoHitForTheObservers)
{
  // A map with water at 10 (no height map: no ground below the water).
  SYCO_Map locMap;
  locMap.SetWaterLevel(10.0f);
  KP_EngineWorld::Install();
  myPhysics.reset(new SYP_Physics());
  ASSERT_TRUE(myPhysics->Init(&locMap));
  myPhysics->SetWaterSplashModel("fx/splash.krb");
  ASSERT_NE(myPhysics->GetWaterVolume(), nullptr);
  ZA3D_PhysicsData locData;
  locData.myRigidBodies.Add(locBody("quad", ZA3D_PHYSBODY_DYNAMIC | ZA3D_PHYSBODY_OBJECT_IS_CG, 0));
  SYP_PhysRep::AddCacheEntry("props/barrel.zek", locData);
  SYP_PhysRep* locBarrel = Keep(SYP_PhysRep::Create("props/barrel.zek", Model()));
  ASSERT_NE(locBarrel, nullptr);
  CountingObserver locObserver;
  locBarrel->AddObserver(&locObserver);
  KC_Matrix44 locHigh = KC_Matrix44::Identity();
  locHigh(3, 0) = 700.0f;
  locHigh(3, 1) = 12.0f;
  locHigh(3, 2) = 700.0f;
  locBarrel->Teleport(locHigh);
  locBarrel->ActivateBodies();
  // Stepped apart from the update, as on the stepping thread.
  SYP_Physics::ourThreadedThisFrame = 1;
  int locQueuedEntries = 0;
  for (int i = 0; i < 60; ++i)
  {
    ++KI_Time::ourFrameCounter;
    myPhysics->Step(0.016f);
    locQueuedEntries += SYP_PhysPart::GetNumQueuedEvents();
    myPhysics->Update(0.016f);   // the step ran in Step; Update handles what it queued
    EXPECT_EQ(SYP_PhysPart::GetNumQueuedEvents(), 0);
  }
  // It fell through the volume (7.8 to 8.8): one entry, told to both of the
  // part's registrations, and nothing for the observers.
  EXPECT_LT(locBarrel->GetRootBody()->GetPosition().y, 7.8f);
  EXPECT_EQ(locQueuedEntries, 2);
  EXPECT_EQ(locObserver.myCount, 0);
}

TEST_F(PhysRepTest, AQueuedPartOfFixedValueOneIsLetLooseAndFallsFreely)
{
  // Two fixed parts on the wreck layer, which meets nothing of this world
  // (no ground): what is let loose falls freely.
  StartWorld(true);
  ZA3D_PhysicsData locData;
  locData.myRigidBodies.Add(locBody("quad", 0, SYP_PhysPart::LAYER_WRECK));
  locData.myRigidBodies.Add(locBody("fan", 0, SYP_PhysPart::LAYER_WRECK));
  SYP_PhysRep::AddCacheEntry("props/carwreck.zek", locData);
  SYP_PhysRep* locRep = Keep(SYP_PhysRep::Create("props/carwreck.zek", Model()));
  ASSERT_NE(locRep, nullptr);
  ASSERT_EQ(locRep->GetNumParts(), 2);
  SYP_PhysPart* locLoose = locRep->GetPart(0);
  SYP_PhysPart* locHeld = locRep->GetPart(1);
  KP_RigidBody* locOldBody = locLoose->GetBody();
  ASSERT_EQ(locOldBody->GetMotionKind(), KP_RigidBodyCreationInfo::MOTION_FIXED);
  EXPECT_FLOAT_EQ(locLoose->GetFixedValue(), -1.0f);
  const KC_Vector3f locStart = locOldBody->GetPosition();
  const float locHeldY = locHeld->GetBody()->GetPosition().y;

  // Only the queued part of fixed value 1 changes, once however often asked.
  locLoose->SetFixedValue(1.0f);
  locLoose->QueueForUpdate();
  locLoose->QueueForUpdate();
  locHeld->SetFixedValue(1.0f);
  EXPECT_EQ(SYP_PhysPart::GetNumQueuedForUpdate(), 1);
  EXPECT_TRUE(locLoose->IsQueuedForUpdate());
  EXPECT_FLOAT_EQ(locHeld->GetBody()->GetValue(), 1.0f);
  KP_EngineWorld* locWorld = static_cast<KP_EngineWorld*>(myPhysics->GetWorld());
  const int locBodies = locWorld->GetNumBodies();
  myPhysics->Update(0.0f);
  // The old body left the world at once (and is freed with the deferred
  // removals): one body in its place.
  EXPECT_EQ(locWorld->GetNumBodies(), locBodies);
  EXPECT_EQ(SYP_PhysPart::GetNumQueuedForUpdate(), 0);
  KP_RigidBody* locBody = locLoose->GetBody();
  ASSERT_NE(locBody, locOldBody);
  EXPECT_EQ(locBody->GetMotionKind(), KP_RigidBodyCreationInfo::MOTION_DYNAMIC);
  EXPECT_TRUE(locBody->IsInWorld());
  EXPECT_EQ(locBody->GetOwner(), locLoose);
  EXPECT_EQ(locBody->GetNumListeners(), 2);
  EXPECT_STREQ(locBody->GetName(), "quad");
  EXPECT_FLOAT_EQ(locBody->GetValue(), 1.0f);
  EXPECT_EQ(locBody->GetLayer(), SYP_PhysPart::LAYER_WRECK);
  EXPECT_NEAR((locBody->GetPosition() - locStart).Length(), 0.0f, 1e-5f);
  EXPECT_EQ(locHeld->GetBody()->GetMotionKind(), KP_RigidBodyCreationInfo::MOTION_FIXED);

  // One second of 50 frames: the fall is g t^2 / 2, give or take one frame's
  // worth of the integration (g t h), the held part stays.
  const float g = -myPhysics->GetWorld()->GetGravity().y;
  ASSERT_GT(g, 9.0f);
  for (int i = 0; i < 50; ++i)
  {
    ++KI_Time::ourFrameCounter;
    myPhysics->Update(0.02f);
  }
  const float locFall = locStart.y - locLoose->GetBody()->GetPosition().y;
  EXPECT_NEAR(locFall, 0.5f * g, g * 0.02f);
  EXPECT_NEAR(locLoose->GetBody()->GetPosition().x, locStart.x, 1e-4f);
  EXPECT_FLOAT_EQ(locHeld->GetBody()->GetPosition().y, locHeldY);

  // A part that is not of fixed value 1 keeps its body when queued.
  KP_RigidBody* locHeldBody = locHeld->GetBody();
  locHeld->SetFixedValue(0.0f);
  locHeld->QueueForUpdate();
  myPhysics->Update(0.0f);
  EXPECT_EQ(locHeld->GetBody(), locHeldBody);
  EXPECT_EQ(locHeldBody->GetMotionKind(), KP_RigidBodyCreationInfo::MOTION_FIXED);

  // The fade timer: a negative one starts at 0 (once in the fading list),
  // a running one is left as it is.
  EXPECT_LT(locHeld->GetFadeTimer(), 0.0f);
  const int locFading = SYP_PhysPart::GetNumFading();
  locHeld->RaiseFadeTimer();
  locHeld->RaiseFadeTimer();
  EXPECT_FLOAT_EQ(locHeld->GetFadeTimer(), 0.0f);
  EXPECT_EQ(SYP_PhysPart::GetNumFading(), locFading + 1);

  // A queued part that goes leaves the queue.
  locHeld->SetFixedValue(1.0f);
  locHeld->QueueForUpdate();
  myReps.clear();
  EXPECT_EQ(SYP_PhysPart::GetNumQueuedForUpdate(), 0);
  EXPECT_EQ(SYP_PhysPart::GetNumFading(), locFading);
}
