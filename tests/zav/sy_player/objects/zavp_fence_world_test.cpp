// Fences, car wrecks and bridges in the 3D layer's test world on the recording
// device: props of a model with a pivot bone and a turning bone, physics
// data with fence elements in the physics cache, the container's grids,
// explosions and knocks, frame by frame. There is no game map: the ground
// is at height 0.
#include "zavp_fencecontainer.h"

#include "ki_time.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_surface.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syp_physrep.h"
#include "za3d_physicsdata.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_collisionobject.h"
#include "zavo_collisionobject_instance.h"
#include "zavo_proptype.h"
#include "zavo_proptypeset.h"
#include "zavp_bridge.h"
#include "zavp_bridgerepairbar.h"
#include "zavp_carwreck.h"
#include "zavp_prop.h"
#include "zavp_world3dtest.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
  const char* const locTypes = R"(CLASS PropRecord
{
	TEXT myVisualModel
	TEXT myShadowModel
	NUMBER myHealth 0
}
)";

  uint32_t locTag(const char* aName)
  {
    uint32_t t = 0;
    std::memcpy(&t, aName, 4);
    return t;
  }

  class FenceType : public ZAVO_PropType
  {
  public:
    FenceType(const char* aPhysics, bool aWreckFlag = false, float aSecond = 0.0f, float aThird = 0.0f)
      : ZAVO_PropType(KC_Adler32Hash(aPhysics))
    {
      myHalfExtents = KC_Vector3f(0.5f, 1.0f, 0.5f);
      myVisualModel = "fence.krb";
      myPhysModel = aPhysics;
      myIsWreckableFlag = aWreckFlag;
      myTimeToSecondHurtState = aSecond;
      myTimeToThirdHurtState = aThird;
    }
  };

  struct Element
  {
    int myKind;
    uint32_t myFlags;
    KC_Vector3f myExtents;
  };

  // One body per list of elements, each turning at "pivot" with "post".
  void locAddPhysics(const char* aName, const std::vector<std::vector<Element>>& someBodies)
  {
    ZA3D_PhysicsData d;
    for (const std::vector<Element>& locElements : someBodies)
    {
      ZA3D_PhysicsRigidBody b;
      b.myName = "pivot";
      b.myMeshBone = "post";
      for (const Element& e : locElements)
      {
        ZA3D_PhysicsElement x;
        x.myType = e.myKind;
        x.myFlags = e.myFlags;
        x.myExtents = e.myExtents;
        b.myElements.Add(x);
      }
      d.myRigidBodies.Add(b);
    }
    ASSERT_NE(SYP_PhysRep::AddCacheEntry(aName, d), nullptr);
  }

  struct DamageEvent
  {
    uint32_t myId;
    int myState;
    bool myEffect;
    float myTime;
  };
  std::vector<DamageEvent> locDamageEvents;
  void locRecordDamage(uint32_t anId, int aState, bool anEffect)
  {
    locDamageEvents.push_back({anId, aState, anEffect, KI_Time::ourCurrentTime});
  }

  class ZAVP_FenceWorldTest : public syptest::World3dTest
  {
  protected:
    ZAVP_FenceWorldTest()
      : syptest::World3dTest("zav/sy_player/objects/prop_fixtures.py")
    {
    }
    void SetUp() override
    {
      syptest::World3dTest::SetUp();
      if (HasFatalFailure())
        return;
      std::ofstream("fence.velmtype") << locTypes;
      std::ofstream("record.velm") << "INCLUDE fence.velmtype\nPropRecord myFence\n{\n\tmyVisualModel \"" + myDir +
                                          "/fence.krb\"\n\tmyShadowModel \"<empty>\"\n}\n"
                                          "PropRecord repair_a\n{\n\tmyVisualModel \"" + myDir +
                                          "/fence.krb\"\n\tmyShadowModel \"<empty>\"\n\tmyHealth 80\n}\n";
      myRecords.reset(Zek::Create("record.zek", true));
      ASSERT_NE(myRecords, nullptr);
      locDamageEvents.clear();
      ZAVP_CarWreckServices::ourPropDamaged = &locRecordDamage;
      myFences = std::make_unique<ZAVP_FenceContainer>();
    }
    void TearDown() override
    {
      myFences.reset();
      // The physics data the test put into the process-wide cache goes.
      SYP_PhysRep::ClearCache();
      ZAVP_CarWreckServices::Reset();
      myProps.clear();
      syptest::World3dTest::TearDown();
    }
    ZAVP_Prop* Make(FenceType& aType, const KC_Vector3f& aPosition, int anId)
    {
      ZAVP_Prop* p = ZAVP_Prop::Create(&aType, myRecords->GetMember("myFence", 2), aPosition, KC_Matrix33::Identity(),
                                       KC_Vector3f(0.0f, 0.0f, 0.0f), 0, anId, "fence");
      if (p)
      {
        p->GetMainObject()->Update(0);
        myProps.emplace_back(p);
      }
      return p;
    }
    // One frame of the given length: the container's update, then the
    // models place their bones.
    void Frame(float aTime)
    {
      KI_Time::ourCurrentTime += aTime;
      KI_Time::ourElapsedTime = aTime;
      myFences->Update();
      // A new render frame: the models place their bones again.
      ++KR_Render::ourFrameCount;
      for (const std::unique_ptr<ZAVP_Prop>& p : myProps)
        if (p->GetMainObject())
          p->GetMainObject()->Update(0);
    }
    ZAVP_Fence* Standing(int anIndex = 0)
    {
      KC_GrowingArray<ZAVP_Fence*> locAll(4, 4);
      myFences->GetStandingGrid().Query(0.0f, 10000.0f, KC_Vector3f(0.0f, 0.0f, 0.0f), locAll);
      return anIndex < locAll.Count() ? locAll[anIndex] : nullptr;
    }

    std::unique_ptr<Zek> myRecords;
    std::vector<std::unique_ptr<ZAVP_Prop>> myProps;
    std::unique_ptr<ZAVP_FenceContainer> myFences;
  };
}

// Each body gives the fence of its first flagged element of kind 0 or 2; a
// flagged kind 1 before it is logged and passed over, unflagged elements
// and bodies give nothing. The size is the half extent's length.
TEST_F(ZAVP_FenceWorldTest, BodiesGiveOneFenceOfTheirFirstFlaggedBoxOrCapsule)
{
  locAddPhysics("fencephys_parse", {{{1, 8, {1, 0, 0}}, {0, 8, {3, 4, 0}}, {2, 8, {9, 0, 0}}},
                                    {{0, 1, {2, 0, 0}}},
                                    {{2, 9, {0, 2, 0}}}});
  FenceType t("fencephys_parse");
  ZavDebugCapture locLog;
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f), 1);
  ASSERT_NE(p, nullptr);
  myFences->AddProp(p);
  EXPECT_EQ(locLog.CountDebug("Unknown element type 1, no collision object generated"), 1);
  ASSERT_EQ(myFences->GetStandingGrid().CountAll(), 2);
  std::vector<float> locSizes;
  for (int i = 0; i < 2; ++i)
    locSizes.push_back(Standing(i)->GetSize());
  std::sort(locSizes.begin(), locSizes.end());
  EXPECT_FLOAT_EQ(locSizes[0], 2.0f);
  EXPECT_FLOAT_EQ(locSizes[1], 5.0f);
  const ZAVP_Fence* f = Standing(0);
  EXPECT_EQ(f->GetProp(), p);
  EXPECT_GE(f->GetPivotBone(), 0);
  EXPECT_GE(f->GetTurningBone(), 0);
  EXPECT_NEAR(f->GetPivot().x, 100.0f, 1e-4f);
  EXPECT_NEAR(f->GetPivot().z, 100.0f, 1e-4f);
  EXPECT_FLOAT_EQ(f->GetGroundHeight(), 0.2f);
  // The segment lies along the pivot's x axis, size each side.
  EXPECT_NEAR(f->GetEndA().x - f->GetEndB().x, 2.0f * f->GetSize(), 1e-4f);
}

// An explosion reaches a fence exactly at its radius (not one beyond); the
// blast wave of 30 units a second starts the fence 60 units away 2 seconds
// later, and only then does it begin to turn.
TEST_F(ZAVP_FenceWorldTest, AFenceSixtyAwayFromABlastFallsTwoSecondsLater)
{
  locAddPhysics("fencephys_blast", {{{0, 8, {10, 0, 0}}}});
  FenceType t("fencephys_blast");
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f), 1);
  ZAVP_Prop* q = Make(t, KC_Vector3f(100.0f, 0.0f, 220.5f), 2);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(q, nullptr);
  myFences->AddProp(p);
  myFences->AddProp(q);
  ASSERT_EQ(myFences->GetStandingGrid().CountAll(), 2);

  myFences->Explosion(KC_Vector3f(100.0f, 0.0f, 100.0f + 60.0f), 60.0f);
  ASSERT_EQ(myFences->GetNumFalling(), 1);
  EXPECT_EQ(myFences->GetStandingGrid().CountAll(), 1);
  ZAVP_Fence* f = myFences->GetFalling(0);
  EXPECT_EQ(f->GetProp(), p);
  EXPECT_NEAR(f->GetStartTime(), 102.0f, 1e-4f);
  // The turning bone shows its knocked state at once.
  EXPECT_EQ(p->GetMainObject()->GetCurrentStateTag(f->GetTurningBone()), locTag("HUR1"));

  Frame(1.9f);
  ASSERT_EQ(myFences->GetNumFalling(), 1);
  EXPECT_FLOAT_EQ(f->GetAngularSpeed(), 1.0f);
  EXPECT_FLOAT_EQ(f->GetPitch(), 0.0f);
  EXPECT_FALSE(p->GetMainObject()->HasChildOrientationOverride(f->GetTurningBone()));
  Frame(0.2f);
  ASSERT_EQ(myFences->GetNumFalling(), 1);
  EXPECT_NEAR(f->GetAngularSpeed(), 5.0f, 1e-4f);
  // Blown from its front (+z): not forwards, the pitch goes up by 5 x 0.2.
  EXPECT_FALSE(f->FallsForwards());
  EXPECT_NEAR(f->GetPitch(), 1.0f, 1e-4f);
  EXPECT_TRUE(p->GetMainObject()->HasChildOrientationOverride(f->GetTurningBone()));
}

// Knocked from its own pivot: the angular speed grows by 20 a second while
// below 6 (1, 3, 5, 7, 7), the pitch and the roll grow by speed x time, the
// roll only while below 0.5; once the tip nears the ground the fence lies
// in the fallen grid and turns no more.
TEST_F(ZAVP_FenceWorldTest, TheAngularSpeedGrowsByTwentyASecondUpToSix)
{
  locAddPhysics("fencephys_speed", {{{0, 8, {10, 0, 0}}}});
  FenceType t("fencephys_speed");
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f), 1);
  ASSERT_NE(p, nullptr);
  myFences->AddProp(p);
  myFences->Explosion(KC_Vector3f(100.0f, 0.0f, 100.0f), 5.0f);
  ASSERT_EQ(myFences->GetNumFalling(), 1);
  ZAVP_Fence* f = myFences->GetFalling(0);
  EXPECT_FALSE(f->FallsForwards());
  EXPECT_FALSE(f->FallsSideways());

  // speed, pitch and roll after each frame of 0.1 s.
  const std::vector<std::tuple<float, float, float>> locExpected = {
    {3.0f, 0.3f, 0.3f}, {5.0f, 0.8f, 0.8f}, {7.0f, 1.5f, 0.8f}, {7.0f, 2.2f, 0.8f}};
  for (size_t i = 0; i < locExpected.size(); ++i)
  {
    Frame(0.1f);
    ASSERT_EQ(myFences->GetNumFalling(), 1) << "frame " << i;
    EXPECT_NEAR(f->GetAngularSpeed(), std::get<0>(locExpected[i]), 1e-4f) << "frame " << i;
    EXPECT_NEAR(f->GetPitch(), std::get<1>(locExpected[i]), 1e-4f) << "frame " << i;
    EXPECT_NEAR(f->GetRoll(), std::get<2>(locExpected[i]), 1e-4f) << "frame " << i;
  }
  // Tipped past the horizontal, it lies down at the next frame.
  Frame(0.1f);
  EXPECT_EQ(myFences->GetNumFalling(), 0);
  EXPECT_TRUE(myFences->GetFallenGrid().Contains(f));
  EXPECT_NEAR(f->GetPitch(), 2.2f, 1e-4f);
  EXPECT_FLOAT_EQ(f->GetPivot().y, 0.2f);
}

// A fence whose tip (three sizes up) is within 0.8 of the ground lies down
// at its first update, without turning.
TEST_F(ZAVP_FenceWorldTest, AFenceWhoseTipIsNearTheGroundGoesStraightToTheFallenGrid)
{
  locAddPhysics("fencephys_short", {{{0, 8, {0.25f, 0, 0}}}});
  FenceType t("fencephys_short");
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f), 1);
  ASSERT_NE(p, nullptr);
  myFences->AddProp(p);
  myFences->Explosion(KC_Vector3f(100.0f, 0.0f, 100.0f), 1.0f);
  ASSERT_EQ(myFences->GetNumFalling(), 1);
  ZAVP_Fence* f = myFences->GetFalling(0);
  Frame(0.016f);
  EXPECT_EQ(myFences->GetNumFalling(), 0);
  EXPECT_TRUE(myFences->GetFallenGrid().Contains(f));
  EXPECT_FLOAT_EQ(f->GetAngularSpeed(), 1.0f);
  EXPECT_FALSE(p->GetMainObject()->HasChildOrientationOverride(f->GetTurningBone()));
}

// A wreck needs a prop with a visual: none is made without, and no part.
TEST_F(ZAVP_FenceWorldTest, NoVisualNoWreck)
{
  locAddPhysics("carphys_novisual", {{{0, 8, {1, 0, 0}}}});
  FenceType t("carphys_novisual", true, 5.0f, 10.0f);
  EXPECT_EQ(ZAVP_CarWreck::Create(nullptr), nullptr);
  ZAVP_Prop locBare(&t, 7, "car", KC_Vector3f(100.0f, 0.0f, 100.0f));
  ASSERT_EQ(locBare.GetVisual(), nullptr);
  EXPECT_EQ(ZAVP_CarWreck::Create(&locBare), nullptr);
  myFences->AddProp(&locBare);
  EXPECT_EQ(myFences->GetNumCarWrecks(), 0);
  EXPECT_EQ(myFences->GetStandingGrid().CountAll(), 0);
}

// Times 5 and 10: a part knocked at t = 0 gives state 2 at the first update
// after 5 and state 3 at the first update after 10, with the effect, and
// the wreck goes; a second knock while active does not restart the timer.
// The knocked parts move to the fallen grid without turning.
TEST_F(ZAVP_FenceWorldTest, WreckStatesTwoAndThreeComeOnTime)
{
  locAddPhysics("carphys_timer", {{{0, 8, {1, 0, 0}}}, {{0, 8, {2, 0, 0}}}, {{0, 8, {3, 0, 0}}}});
  FenceType t("carphys_timer", true, 5.0f, 10.0f);
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f), 42);
  ASSERT_NE(p, nullptr);
  myFences->AddProp(p);
  ASSERT_EQ(myFences->GetNumCarWrecks(), 1);
  ZAVP_CarWreck* w = myFences->GetCarWreck(0);
  ASSERT_EQ(w->GetNumParts(), 3);
  EXPECT_EQ(myFences->GetStandingGrid().CountAll(), 3);
  ZAVP_CarWreckPart* a = w->GetPart(0);
  ZAVP_CarWreckPart* b = w->GetPart(1);
  EXPECT_EQ(a->GetProp(), p);
  EXPECT_EQ(a->GetWreck(), w);

  myFences->KnockStanding(a, KC_Vector3f(90.0f, 0.0f, 100.0f));
  EXPECT_TRUE(w->IsActive());
  EXPECT_FLOAT_EQ(w->GetStartTime(), 100.0f);
  EXPECT_EQ(w->GetNumParts(), 2);
  Frame(0.5f);
  EXPECT_TRUE(myFences->GetFallenGrid().Contains(a));
  EXPECT_FLOAT_EQ(a->GetPitch(), 0.0f);
  Frame(2.5f);  // t = 3
  myFences->KnockStanding(b, KC_Vector3f(90.0f, 0.0f, 100.0f));
  EXPECT_FLOAT_EQ(w->GetStartTime(), 100.0f);
  Frame(1.9f);  // t = 4.9
  EXPECT_TRUE(locDamageEvents.empty());
  Frame(0.2f);  // t = 5.1
  ASSERT_EQ(locDamageEvents.size(), 1u);
  EXPECT_EQ(locDamageEvents[0].myId, 42u);
  EXPECT_EQ(locDamageEvents[0].myState, 2);
  EXPECT_TRUE(locDamageEvents[0].myEffect);
  Frame(4.7f);  // t = 9.8
  EXPECT_EQ(locDamageEvents.size(), 1u);
  EXPECT_EQ(myFences->GetNumCarWrecks(), 1);
  Frame(0.3f);  // t = 10.1
  ASSERT_EQ(locDamageEvents.size(), 2u);
  EXPECT_EQ(locDamageEvents[1].myState, 3);
  EXPECT_TRUE(locDamageEvents[1].myEffect);
  // The ended wreck and its last standing part are gone; the knocked parts stay fallen.
  EXPECT_EQ(myFences->GetNumCarWrecks(), 0);
  EXPECT_EQ(myFences->GetStandingGrid().CountAll(), 0);
  EXPECT_EQ(myFences->GetFallenGrid().CountAll(), 2);
  Frame(5.0f);
  EXPECT_EQ(locDamageEvents.size(), 2u);
}

// Infantry never knocks a car-wreck part; a vehicle does when its shape
// crosses the vertical segment 5 units up and down through the pivot.
TEST_F(ZAVP_FenceWorldTest, InfantryNeverKnocksAWreckPart)
{
  locAddPhysics("carphys_units", {{{0, 8, {1, 0, 0}}}});
  FenceType t("carphys_units", true, 5.0f, 10.0f);
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f), 3);
  ASSERT_NE(p, nullptr);
  myFences->AddProp(p);
  ASSERT_EQ(myFences->GetNumCarWrecks(), 1);
  const ZAVP_CarWreckPart* a = myFences->GetCarWreck(0)->GetPart(0);
  const KC_Vector3f c = a->GetPivot();
  struct Case
  {
    int myCategory;
    KC_Vector3f myCentre;
    float myRadius;
    bool myHit;
  };
  const Case locCases[] = {
    {0, c, 2.0f, false},                                        // infantry on the pivot
    {0, c + KC_Vector3f(0.0f, 3.0f, 0.0f), 2.0f, false},        // infantry just above
    {1, c, 2.0f, true},                                         // a vehicle on the pivot
    {2, c + KC_Vector3f(0.0f, 6.0f, 0.0f), 1.5f, true},         // reaches down to 4.5 above
    {2, c + KC_Vector3f(0.0f, 7.0f, 0.0f), 1.0f, false},        // stays above 5
    {1, c + KC_Vector3f(3.0f, 0.0f, 0.0f), 2.0f, false},        // beside the pivot
  };
  for (const Case& k : locCases)
  {
    ZAVO_CollisionObject_Instance locShape(new ZAVO_CollisionObject_Sphere(KC_Vector3f(0, 0, 0), k.myRadius, 0));
    locShape.SetPosition(k.myCentre);
    EXPECT_EQ(a->TestCategoryAndShape(k.myCategory, locShape), k.myHit)
      << "category " << k.myCategory << " at y " << k.myCentre.y - c.y;
  }
  EXPECT_FALSE(a->TestCategoryAndShape(1, ZAVO_CollisionObject_Instance()));
}

// The grey of a value: its byte in all three channels, fully opaque.
TEST(ZAVP_CarWreckPartTest, GreyColourRepeatsTheByteInEveryChannel)
{
  EXPECT_EQ(ZAVP_CarWreckPart::GreyColour(0.0f), 0xFF000000u);
  EXPECT_EQ(ZAVP_CarWreckPart::GreyColour(1.0f), 0xFFFFFFFFu);
  EXPECT_EQ(ZAVP_CarWreckPart::GreyColour(0.5f), 0xFF7F7F7Fu);
}

namespace
{
  // A bridge type whose links name the repair props given.
  class BridgeType : public ZAVO_PropType
  {
  public:
    BridgeType(std::initializer_list<std::pair<int, const char*>> someLinks) : ZAVO_PropType(KC_Adler32Hash("bridge"))
    {
      myHalfExtents = KC_Vector3f(4.0f, 1.0f, 4.0f);
      myVisualModel = "fence.krb";
      for (const std::pair<int, const char*>& l : someLinks)
        myRepairLinks.Add(RepairLink{l.first, KC_Adler32Hash(l.second)});
    }
  };

  std::vector<std::pair<const SY3D_Rep*, std::string>> locStates;
  void locRecordState(SY3D_Rep& aVisual, const char* aName, float aBlend, bool aFlag)
  {
    locStates.push_back({&aVisual, aName});
    aVisual.SetState(aName, aBlend, aFlag);
  }

  struct Bar
  {
    bool myHealth;
    float myFraction;
    KC_Vector3f myPoint;
    uint32_t myColour;
  };
  std::vector<Bar> locBars;
  bool locRecordBar(const KC_Vector3f& aPoint, bool aHealthFlag, float aFraction, uint32_t aColour)
  {
    locBars.push_back({aHealthFlag, aFraction, aPoint, aColour});
    return true;
  }

  class ZAVP_BridgeWorldTest : public ZAVP_FenceWorldTest
  {
  protected:
    void SetUp() override
    {
      ZAVP_FenceWorldTest::SetUp();
      if (HasFatalFailure())
        return;
      myTypes = std::make_unique<ZAVO_PropTypeSet>(nullptr);
      const ZAVO_PropType::Template locTemplate = {0, 0, 80};
      ASSERT_NE(myTypes->AddType(myRecords->GetMember("repair_a", 2), locTemplate, ZAVO_PropTypeSet::TemplateList()),
                nullptr);
      ZAVP_Bridge::InstallFactory(myTypes.get());
      locStates.clear();
      locBars.clear();
      ZAVP_PropServices::ourSetState = &locRecordState;
      SYP_UnitWorldIcons::ourBarDrawer = &locRecordBar;
    }
    void TearDown() override
    {
      myBridges.clear();
      SYP_UnitWorldIcons::ourBarDrawer = nullptr;
      ZAVP_PropServices::Reset();
      ZAVP_Bridge::UninstallFactory();
      ZAVP_FenceWorldTest::TearDown();
      myTypes.reset();
    }
    ZAVP_Bridge* MakeBridge(BridgeType& aType)
    {
      ZAVP_Bridge* b = ZAVP_Bridge::Create(&aType, myRecords->GetMember("myFence", 2), KC_Vector3f(100.0f, 0.0f, 100.0f),
                                           KC_Matrix33::Identity(), KC_Vector3f(0.0f, 0.0f, 0.0f), 0, 9, "bridge");
      if (b)
        myBridges.emplace_back(b);
      return b;
    }
    int CountStates(const SY3D_Rep* aVisual, const char* aName) const
    {
      int n = 0;
      for (const auto& s : locStates)
        n += s.first == aVisual && s.second == aName ? 1 : 0;
      return n;
    }
    std::unique_ptr<ZAVO_PropTypeSet> myTypes;
    std::vector<std::unique_ptr<ZAVP_Bridge>> myBridges;
  };
}

// A link to a repair prop the set does not know still gives a bridge, with
// one record of faction -1 and no visual; the bridge starts in state 3
// without a faction, showing its own visual.
TEST_F(ZAVP_BridgeWorldTest, AnUnknownRepairPropGivesARecordOfFactionMinusOne)
{
  BridgeType t({{1, "nowhere"}});
  ZAVP_Bridge* b = MakeBridge(t);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetObjectKind(), 5);
  ASSERT_EQ(b->GetNumRepairProperties(), 1);
  EXPECT_EQ(b->GetRepairProperty(0).myFaction, -1);
  EXPECT_EQ(b->GetRepairProperty(0).myRepairPropType, nullptr);
  EXPECT_EQ(b->GetRepairProperty(0).myVisual, nullptr);
  EXPECT_EQ(b->GetBridgeState(), 3);
  EXPECT_EQ(b->GetCurrentFaction(), -1);
  EXPECT_EQ(b->GetCurrentVisual(), b->GetVisual());
  // Without links a type makes no bridge.
  BridgeType locPlain({});
  EXPECT_EQ(MakeBridge(locPlain), nullptr);
}

// The game's orders: repaired by faction 1 the bridge shows that faction's
// model, which the set's type gave (hidden at first, its health the total);
// destroyed twice shows "HUR3" once; state 1 after 0 changes only the state
// name; an unknown faction is logged and takes the first record.
TEST_F(ZAVP_BridgeWorldTest, ChangeStateSwapsModelsAndRepeatsNothing)
{
  BridgeType t({{1, "repair_a"}, {2, "nowhere"}});
  ZAVP_Bridge* b = MakeBridge(t);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->GetNumRepairProperties(), 2);
  const ZAVP_Bridge::RepairProperty& r = b->GetRepairProperty(0);
  EXPECT_EQ(r.myFaction, 1);
  ASSERT_NE(r.myVisual, nullptr);
  EXPECT_FALSE(r.myVisual->IsShown());
  EXPECT_EQ(b->GetRepairTotal(), 80);
  EXPECT_EQ(b->GetRepairProperty(1).myFaction, -1);

  // The bridge is in state 3 already: a first (3) for a faction is no change.
  b->ChangeState(3, 0, 1, true);
  EXPECT_EQ(b->GetCurrentFaction(), -1);
  b->ChangeState(0, 40, 1, false);
  EXPECT_EQ(b->GetCurrentFaction(), 1);
  EXPECT_EQ(b->GetCurrentVisual(), r.myVisual);
  EXPECT_TRUE(r.myVisual->IsShown());
  EXPECT_FALSE(b->GetVisual()->IsShown());
  EXPECT_EQ(b->GetMainObject(), r.myVisual->myMainObject);
  EXPECT_EQ(CountStates(r.myVisual, "STND"), 1);
  EXPECT_EQ(b->GetDamageState(), 0);
  EXPECT_EQ(b->GetRepairValue(), 40);
  EXPECT_TRUE(b->HasRepairStarted());

  b->ChangeState(3, 0, 1, false);
  b->ChangeState(3, 0, 1, false);
  EXPECT_EQ(CountStates(r.myVisual, "HUR3"), 1);
  EXPECT_EQ(r.myVisual->myMainObject->GetCurrentStateTag(0), locTag("HUR3"));
  EXPECT_EQ(b->GetBridgeState(), 3);

  b->ChangeState(0, 80, 1, false);
  b->ChangeState(1, 70, 1, false);
  EXPECT_EQ(CountStates(r.myVisual, "HUR1"), 1);
  EXPECT_EQ(b->GetDamageState(), 1);
  EXPECT_EQ(b->GetCurrentVisual(), r.myVisual);
  EXPECT_EQ(b->GetRepairValue(), 70);

  ZavDebugCapture locLog;
  b->ChangeState(0, 10, 7, false);
  EXPECT_EQ(locLog.CountErrors("Tried to repair bridge with a unknown faction (7)"), 1);
  EXPECT_EQ(b->GetCurrentFaction(), 1);
}

// A bridge blocks lines in every damage state, a plain prop not in state 3;
// faction -1 changes the damage state as a prop's would.
TEST_F(ZAVP_BridgeWorldTest, ABridgeBlocksLinesWhenDestroyed)
{
  BridgeType t({{1, "nowhere"}});
  ZAVP_Bridge* b = MakeBridge(t);
  ASSERT_NE(b, nullptr);
  FenceType locPlainType("fencephys_lines");
  ZAVP_Prop* p = Make(locPlainType, KC_Vector3f(100.0f, 0.0f, 100.0f), 2);
  ASSERT_NE(p, nullptr);
  const KC_Vector3f a(90.0f, 0.5f, 100.0f), e(110.0f, 0.5f, 100.0f);
  EXPECT_TRUE(b->TestLine(a, e, 0, 0));
  EXPECT_TRUE(p->TestLine(a, e, 0, 0));
  b->ChangeState(3, 0, -1, false);
  p->SetDamageState(3, false);
  EXPECT_EQ(b->GetDamageState(), 3);
  EXPECT_EQ(CountStates(b->GetVisual(), "HUR3"), 1);
  EXPECT_TRUE(b->TestLine(a, e, 0, 0));
  KC_Vector3f locPoint, locNormal;
  EXPECT_TRUE(b->IntersectLine(a, e, locPoint, locNormal));
  EXPECT_FALSE(p->TestLine(a, e, 0, 0));
}

// Repair ticks every 0.1 s show the bar from the first tick 0.15 s after the
// first one; between ticks it stays; a pause over 0.2 s hides it and the
// 0.15 s wait starts again with the next tick. The bar is a health bar of
// the repair value over the total.
TEST_F(ZAVP_BridgeWorldTest, TheRepairBarFollowsTheTicks)
{
  BridgeType t({{1, "repair_a"}});
  ZAVP_Bridge* b = MakeBridge(t);
  ASSERT_NE(b, nullptr);
  b->ChangeState(0, 40, 1, false);
  struct Step
  {
    float myTime;
    bool myTick;
    bool myShown;
  };
  const Step locSteps[] = {
    {100.00f, true, false}, {100.05f, false, false}, {100.10f, true, false}, {100.12f, false, false},
    {100.20f, true, true},  {100.25f, false, true},  {100.30f, true, true},  {100.45f, false, true},
    {100.55f, false, false}, {100.60f, true, false}, {100.70f, true, false}, {100.80f, true, true},
  };
  for (const Step& s : locSteps)
  {
    KI_Time::ourCurrentTime = s.myTime;
    if (s.myTick)
      b->RepairTick();
    locBars.clear();
    EXPECT_EQ(b->DrawRepairBar(), s.myShown) << "at " << s.myTime;
    ASSERT_EQ(locBars.size(), s.myShown ? 1u : 0u);
    if (s.myShown)
    {
      EXPECT_TRUE(locBars[0].myHealth);
      EXPECT_FLOAT_EQ(locBars[0].myFraction, 0.5f);
    }
  }
  b->StopRepairTicks();
  KI_Time::ourCurrentTime = 100.85f;
  EXPECT_FALSE(b->IsRepairing());
}

#include "syp_clientlayer.h"
#include "zavp_propcontainer.h"
#include "zavp_visualconfig.h"
#include "zavp_visualfixture.h"

// The container hands bridge orders only to the bridges of its destroyable
// list, ticks the hovered bridge and draws the bar of each bridge under
// repair in the highlight shade of its team.
TEST_F(ZAVP_BridgeWorldTest, TheContainerCommandsAndDrawsOnlyItsBridges)
{
  const ZAVP_VisualConfig locSavedConfig = SYP_ClientLayer::GetVisualConfig();
  const std::string locConfigFile = zavptest::MakeVisualConfig(myDir, "visualconfig");
  ASSERT_FALSE(locConfigFile.empty());
  SYP_ClientLayer::GetVisualConfig().SetOverrideFile(locConfigFile.c_str());
  ASSERT_TRUE(SYP_ClientLayer::GetVisualConfig().Reload());

  BridgeType t({{1, "repair_a"}});
  BridgeType locPlainType({});
  const Zek* locRecord = myRecords->GetMember("myFence", 2);
  const KC_Vector3f o(0.0f, 0.0f, 0.0f);
  {
    ZAVP_PropContainer locProps(nullptr, nullptr, nullptr, myTypes.get());
    ASSERT_TRUE(locProps.AddProp(&t, locRecord, KC_Vector3f(100.0f, 0.0f, 100.0f), o, 9, "b9", true, o, 0));
    ASSERT_TRUE(locProps.AddProp(&t, locRecord, KC_Vector3f(200.0f, 0.0f, 100.0f), o, 10, "b10", true, o, 0));
    ASSERT_TRUE(locProps.AddProp(&locPlainType, locRecord, KC_Vector3f(300.0f, 0.0f, 100.0f), o, 11, "p", true, o, 0));
    ASSERT_TRUE(locProps.AddProp(&t, locRecord, KC_Vector3f(400.0f, 0.0f, 100.0f), o, 12, "f", false, o, 0));
    ASSERT_EQ(locProps.GetNumBridges(), 3);
    ZAVP_Bridge* b9 = static_cast<ZAVP_Bridge*>(locProps.FindDestroyableProp(9));
    ZAVP_Bridge* b10 = static_cast<ZAVP_Bridge*>(locProps.FindDestroyableProp(10));
    ZAVP_Prop* locPlain = locProps.FindDestroyableProp(11);
    ASSERT_TRUE(b9 && b10 && locPlain);
    ASSERT_EQ(b9->GetObjectKind(), ZAVP_Prop::KIND_BRIDGE);

    // An unknown id, a plain prop and a bridge among the fixed props refuse.
    for (int locId : {77, 11, 12})
      EXPECT_FALSE(locProps.BridgeCommand(locId, 0, 40, 1, false)) << locId;
    EXPECT_EQ(locPlain->GetDamageState(), 0);
    EXPECT_EQ(static_cast<ZAVP_Bridge*>(locProps.GetFixedProp(0))->GetBridgeState(), 3);
    // The order reaches the one bridge: state, repair value and faction.
    EXPECT_TRUE(locProps.BridgeCommand(9, 0, 40, 1, false));
    EXPECT_EQ(b9->GetBridgeState(), 0);
    EXPECT_EQ(b9->GetRepairValue(), 40);
    EXPECT_EQ(b9->GetCurrentFaction(), 1);
    EXPECT_EQ(b10->GetBridgeState(), 3);
    EXPECT_EQ(b10->GetCurrentFaction(), -1);
    // Faction -1 is a plain damage state (the repair value still set: 10 of 80).
    EXPECT_TRUE(locProps.BridgeCommand(10, 2, 10, -1, false));
    EXPECT_EQ(b10->GetDamageState(), 2);
    EXPECT_EQ(b10->GetBridgeState(), 3);

    // Hovering b9 every 0.1 s: its bar from 0.15 s on, 40 / 80 of the way,
    // above it, in team 2's highlight shade; b10 takes no ticks.
    b9->SetTeam(2);
    struct Step
    {
      float myTime;
      ZAVP_Prop* myHovered;
      int myBars;
    };
    const Step locSteps[] = {
      {50.0f, b9, 0}, {50.1f, b9, 0}, {50.2f, b9, 1}, {50.3f, b9, 1},
      // Moving to b10 stops b9's ticks; b10 waits its own 0.15 s.
      {50.4f, b10, 0}, {50.5f, b10, 0}, {50.6f, b10, 1},
      // A plain prop is no bridge: none is hovered, b10 stops.
      {50.7f, locPlain, 0},
    };
    for (const Step& s : locSteps)
    {
      SCOPED_TRACE(s.myTime);
      KI_Time::ourCurrentTime = s.myTime;
      locProps.SetHoveredBridge(s.myHovered);
      locBars.clear();
      EXPECT_EQ(locProps.DrawBridgeRepairBars(), s.myBars);
      ASSERT_EQ((int)locBars.size(), s.myBars);
      if (s.myBars == 1)
      {
        const ZAVP_Bridge* locDrawn = s.myHovered == b9 ? b9 : b10;
        EXPECT_TRUE(locBars[0].myHealth);
        EXPECT_FLOAT_EQ(locBars[0].myFraction, locDrawn == b9 ? 0.5f : 0.125f);
        EXPECT_FLOAT_EQ(locBars[0].myPoint.x, locDrawn == b9 ? 100.0f : 200.0f);
        // Team 2 is an enemy of no local player; team 0 is neutral.
        EXPECT_EQ(locBars[0].myColour,
                  zavptest::FixtureColor(zavptest::SetColorNumber(
                    locDrawn == b9 ? zavptest::SET_ENEMY : zavptest::SET_NEUTRAL, ZAVP_STYLE_HIGHLIGHT)));
      }
    }
    EXPECT_EQ(locProps.GetHoveredBridge(), nullptr);
  }
  SYP_ClientLayer::GetVisualConfig() = locSavedConfig;
}

#include "syp_unit.h"
#include "zavp_clientunitfixture.h"

namespace
{
  // The fence world beside the client's unit world.
  class ZAVP_FenceUnitTest : public ZAVP_FenceWorldTest
  {
  protected:
    // The units come first: the client makes units without the 3D world.
    void SetUp() override
    {
      myUnitWorld = std::make_unique<ZAVP_ClientUnitFixture>();
      ASSERT_TRUE(myUnitWorld->IsReady());
      myRifleman = myUnitWorld->Make(1, "rifleman", 100.0f, 100.0f);
      myTank = myUnitWorld->Make(2, "tank", 100.0f, 100.0f);
      myWalker = myUnitWorld->Make(3, "rifleman", 300.0f, 300.0f);
      ZAVP_FenceWorldTest::SetUp();
    }
    void TearDown() override
    {
      ZAVP_FenceWorldTest::TearDown();
      myUnitWorld.reset();
    }
    std::unique_ptr<ZAVP_ClientUnitFixture> myUnitWorld;
    SYP_Unit* myRifleman = nullptr;
    SYP_Unit* myTank = nullptr;
    SYP_Unit* myWalker = nullptr;
  };
}

// A rifleman standing on a car-wreck part knocks nothing, a tank there
// knocks it and starts the wreck's timer; a plain fence whose segment the
// rifleman's shape crosses falls.
TEST_F(ZAVP_FenceUnitTest, InfantryNeverKnocksWreckPartsVehiclesDo)
{
  locAddPhysics("carphys_realunits", {{{0, 8, {1, 0, 0}}}});
  locAddPhysics("fencephys_realunits", {{{0, 8, {3, 0, 0}}}});
  FenceType locCar("carphys_realunits", true, 5.0f, 10.0f);
  FenceType locFence("fencephys_realunits");
  ZAVP_Prop* c = Make(locCar, KC_Vector3f(100.0f, 0.0f, 100.0f), 1);
  ZAVP_Prop* f = Make(locFence, KC_Vector3f(300.0f, 0.0f, 300.0f), 2);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(f, nullptr);
  myFences->AddProp(c);
  myFences->AddProp(f);
  ASSERT_EQ(myFences->GetNumCarWrecks(), 1);
  ASSERT_EQ(myFences->GetStandingGrid().CountAll(), 2);

  SYP_Unit* locRifleman = myRifleman;
  ASSERT_NE(locRifleman, nullptr);
  ASSERT_NE(locRifleman->GetCollisionObject().GetObject(), nullptr);
  myFences->UnitTouches(*locRifleman);
  EXPECT_EQ(myFences->GetNumFalling(), 0);
  EXPECT_FALSE(myFences->GetCarWreck(0)->IsActive());

  SYP_Unit* locTank = myTank;
  ASSERT_NE(locTank, nullptr);
  myFences->UnitTouches(*locTank);
  EXPECT_EQ(myFences->GetNumFalling(), 1);
  EXPECT_TRUE(myFences->GetCarWreck(0)->IsActive());

  SYP_Unit* locWalker = myWalker;
  ASSERT_NE(locWalker, nullptr);
  myFences->UnitTouches(*locWalker);
  ASSERT_EQ(myFences->GetNumFalling(), 2);
  EXPECT_EQ(myFences->GetFalling(1)->GetProp(), f);
  EXPECT_EQ(myFences->GetStandingGrid().CountAll(), 0);
}

// The standing fences' debug lines run from end A to end B, 0.1 wide, in
// the two colours; fallen fences draw none.
TEST_F(ZAVP_FenceWorldTest, DebugLinesShowTheStandingFences)
{
  locAddPhysics("fencephys_debug", {{{0, 8, {2, 0, 0}}}});
  FenceType t("fencephys_debug");
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f), 1);
  ZAVP_Prop* q = Make(t, KC_Vector3f(400.0f, 0.0f, 400.0f), 2);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(q, nullptr);
  myFences->AddProp(p);
  myFences->AddProp(q);
  myFences->Explosion(KC_Vector3f(400.0f, 0.0f, 400.0f), 1.0f);
  static std::vector<std::tuple<KC_Vector3f, KC_Vector3f, float, uint32_t, uint32_t>> locLines;
  locLines.clear();
  ZAVP_FenceContainer::ourDrawLine = [](const KC_Vector3f& a, const KC_Vector3f& b, float w, uint32_t c0,
                                        uint32_t c1) { locLines.emplace_back(a, b, w, c0, c1); };
  myFences->DrawDebugInfo();
  ZAVP_FenceContainer::ourDrawLine = nullptr;
  ASSERT_EQ(locLines.size(), 1u);
  const ZAVP_Fence* f = Standing(0);
  EXPECT_EQ(std::get<0>(locLines[0]).x, f->GetEndA().x);
  EXPECT_EQ(std::get<1>(locLines[0]).x, f->GetEndB().x);
  EXPECT_NEAR(std::get<0>(locLines[0]).x, 102.0f, 1e-4f);
  EXPECT_NEAR(std::get<1>(locLines[0]).x, 98.0f, 1e-4f);
  EXPECT_FLOAT_EQ(std::get<2>(locLines[0]), 0.1f);
  EXPECT_EQ(std::get<3>(locLines[0]), 0x2f0f0f00u);
  EXPECT_EQ(std::get<4>(locLines[0]), 0x2f0f0fffu);
}

// A physics notification reaching a wreck whose prop has no physics is the
// programmers' error, logged; the wreck goes on as before.
TEST_F(ZAVP_FenceWorldTest, ANotificationWithoutPhysicsIsLogged)
{
  locAddPhysics("carphys_notify", {{{0, 8, {1, 0, 0}}}});
  FenceType t("carphys_notify", true, 5.0f, 10.0f);
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f), 1);
  ASSERT_NE(p, nullptr);
  myFences->AddProp(p);
  ASSERT_EQ(myFences->GetNumCarWrecks(), 1);
  ZAVP_CarWreck* w = myFences->GetCarWreck(0);
  ZavDebugCapture locLog;
  w->Notify(nullptr);
  EXPECT_EQ(locLog.CountErrors("TECHTEAM: something has gone oh so wrong with car wrecks, tell tech!"), 1);
  EXPECT_FALSE(w->IsEnded());
  EXPECT_TRUE(locDamageEvents.empty());
  Frame(1.0f);
  EXPECT_EQ(myFences->GetNumCarWrecks(), 1);
}

// A wreck switches its model into the wreck form (the rigid stand-ins of its
// skinned meshes) and marks the visual's first two wreck effects as its own;
// the first knock switches the model back. A model without skinned meshes
// keeps its model.
TEST_F(ZAVP_FenceWorldTest, TheWreckFormIsTheRigidModelAndTheFirstTwoWreckEffectsAreMarked)
{
  // A model with a skinned arm: its template allows the wreck form. Its
  // particles need the renderer's surface hooks, which earlier suites of
  // this program may have taken away.
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  const std::string locSkinned = myDir + "/skinned.krb";
  int locStatus = -1;
  ZavRunCommand("python3 '" + std::string(locSource ? locSource : "tests") +
                  "/framework/krender/model/krb_writer.py' '" + locSkinned + "' 17",
                &locStatus);
  ASSERT_EQ(locStatus, 0);
  KR_Surface::InstallHooks();
  SY3D_Rep locCar;
  std::string locWhy;
  {
    ZavDebugCapture locLog;
    locCar.myMainObject = KR_MainObject::Create(locSkinned.c_str());
    for (const std::string& e : locLog.Errors())
      locWhy += e + "\n";
  }
  ASSERT_NE(locCar.myMainObject, nullptr) << locWhy;
  EXPECT_TRUE(ZAVP_CarWreckServices::SetWreckModel(locCar, true));
  EXPECT_NE(locCar.myMainObject->myFlags & KR_MainObject::FLAG_RIGID_MESHES, 0u);
  EXPECT_TRUE(ZAVP_CarWreckServices::SetWreckModel(locCar, false));
  EXPECT_EQ(locCar.myMainObject->myFlags & KR_MainObject::FLAG_RIGID_MESHES, 0u);
  SY3D_Rep locNoModel;
  EXPECT_FALSE(ZAVP_CarWreckServices::SetWreckModel(locNoModel, true));

  // The fence model has rigid meshes only: the wreck keeps it. Its wreck
  // effects: the first two with a model are marked, the third is not.
  locAddPhysics("carphys_form", {{{0, 8, {1, 0, 0}}}, {{0, 8, {2, 0, 0}}}});
  FenceType t("carphys_form", true, 5.0f, 10.0f);
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f), 43);
  ASSERT_NE(p, nullptr);
  SY3D_Rep* v = p->GetVisual();
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->myWreckFxList, nullptr);
  v->myWreckFxList = new SY3D_RepWreckFxList();
  for (int i = 0; i < 3; ++i)
  {
    SY3D_RepWreckFx* e = new SY3D_RepWreckFx();
    e->myRep = new SY3D_Rep();
    v->myWreckFxList->myEntries.Add(e);
  }
  static std::vector<bool>* ourSwitches;
  std::vector<bool> locSwitches;
  ourSwitches = &locSwitches;
  myFences->AddProp(p);
  ASSERT_EQ(myFences->GetNumCarWrecks(), 1);
  EXPECT_EQ(v->myMainObject->myFlags & KR_MainObject::FLAG_RIGID_MESHES, 0u);
  EXPECT_TRUE(v->myWreckFxList->myEntries[0]->myFlag);
  EXPECT_TRUE(v->myWreckFxList->myEntries[1]->myFlag);
  EXPECT_FALSE(v->myWreckFxList->myEntries[2]->myFlag);
  // Through the hook: out of the wreck form at the first knock, once.
  ZAVP_CarWreckServices::ourSetWreckModel = [](SY3D_Rep&, bool aWreckFlag) { ourSwitches->push_back(aWreckFlag); };
  ZAVP_CarWreck* w = myFences->GetCarWreck(0);
  myFences->KnockStanding(w->GetPart(0), KC_Vector3f(90.0f, 0.0f, 100.0f));
  myFences->KnockStanding(w->GetPart(0), KC_Vector3f(90.0f, 0.0f, 100.0f));
  ASSERT_EQ(locSwitches.size(), 1u);
  EXPECT_FALSE(locSwitches[0]);
}

// Before the props they were made from are reloaded, every fence goes:
// standing, falling and a wreck's parts; the frames after the props went
// touch none of them, and new props give new fences.
TEST_F(ZAVP_FenceWorldTest, ClearingLetsThePropsGoAndTheContainerStaysUsable)
{
  locAddPhysics("fencephys_clear", {{{0, 8, {10, 0, 0}}}});
  locAddPhysics("carphys_clear", {{{0, 8, {1, 0, 0}}}, {{0, 8, {2, 0, 0}}}});
  FenceType t("fencephys_clear");
  FenceType c("carphys_clear", true, 5.0f, 10.0f);
  ASSERT_NE(Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f), 1), nullptr);
  ASSERT_NE(Make(t, KC_Vector3f(100.0f, 0.0f, 220.5f), 2), nullptr);
  ASSERT_NE(Make(c, KC_Vector3f(300.0f, 0.0f, 300.0f), 3), nullptr);
  for (const std::unique_ptr<ZAVP_Prop>& p : myProps)
    myFences->AddProp(p.get());
  myFences->Explosion(KC_Vector3f(100.0f, 0.0f, 160.0f), 60.0f);
  ASSERT_EQ(myFences->GetNumFalling(), 1);
  ASSERT_EQ(myFences->GetNumCarWrecks(), 1);
  ASSERT_EQ(myFences->GetStandingGrid().CountAll(), 3);

  myFences->Clear();
  EXPECT_EQ(myFences->GetNumFalling(), 0);
  EXPECT_EQ(myFences->GetNumCarWrecks(), 0);
  EXPECT_EQ(myFences->GetStandingGrid().CountAll(), 0);
  EXPECT_EQ(myFences->GetFallenGrid().CountAll(), 0);
  myProps.clear();
  Frame(2.5f);

  ASSERT_NE(Make(t, KC_Vector3f(500.0f, 0.0f, 500.0f), 4), nullptr);
  myFences->AddProp(myProps.back().get());
  EXPECT_EQ(myFences->GetStandingGrid().CountAll(), 1);
}
