// The client's props: the damage-state names and the shots a destroyed prop
// no longer stops, the wires and the death effect of the last state, the
// wire data's faults, the fall-over sectors (once), following a deformed
// ground, the shared collision box of a type and a failed visual.
#include "zavp_prop.h"

#include "kc_stringutils.h"
#include "sy3d_cablecontainer.h"
#include "sy3d_deatheffect.h"
#include "sy3d_rep.h"
#include "za3d_verletintegrator.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_collisionobject.h"
#include "zavo_proptype.h"
#include "zavp_deatheffect.h"
#include "zavp_gameobjectcontainer.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  const char* const locTypes = R"(CLASS DeathInfo
{
	TEXT myFileName
	DECIMAL myLifeTime 0
}
SCRIPTCLASS DeathInfoList
{
	DeathInfo
}
SCRIPTCLASS SoundList
{
	TEXT
}
CLASS DeathData
{
	SoundList mySounds
	DeathInfoList myDeathEffects
}
SCRIPTCLASS PointList
{
	TEXT
}
CLASS InternalWire
{
	PointList myPoints
	DECIMAL myDivisions 4
	DECIMAL myStiffness 1
	DECIMAL myElasticLimit 1
	DECIMAL myMass 1
	NUMBER myMaterial 0
}
CLASS BareWire
{
	DECIMAL myMass 1
}
SCRIPTCLASS InternalWireList
{
	InternalWire
	BareWire
}
CLASS AttachPoint
{
	NUMBER myExternalFlag 0
}
SCRIPTCLASS AttachPointList
{
	AttachPoint
}
CLASS WireExports
{
	AttachPointList myAttachPoints
	InternalWireList myInternalWires
}
)";

  // One death entry and one sound.
  const char* const locDeath = R"(INCLUDE prop.velmtype
DeathData myDeath
{
	mySounds
	{
		TEXT Sound(0) "sounds/crash.wav"
	}
	myDeathEffects
	{
		DeathInfo DeathInfo(0)
		{
			myFileName "props/crate_dead.krb"
			myLifeTime 80
		}
	}
}
)";

  // A wire without points, one with none, one whose bones the model lacks,
  // and one that is never reached; an external attach point.
  const char* const locFaultyWires = R"(INCLUDE prop.velmtype
WireExports myExports
{
	myAttachPoints
	{
		AttachPoint a
		{
		}
		AttachPoint b
		{
			myExternalFlag 1
		}
	}
	myInternalWires
	{
		BareWire w0
		{
		}
		InternalWire w1
		{
		}
		InternalWire w2
		{
			myPoints
			{
				TEXT Point(0) "bone_a"
				TEXT Point(1) "bone_b"
			}
		}
		InternalWire w3
		{
		}
	}
}
)";

  const char* const locNoWires = R"(INCLUDE prop.velmtype
WireExports myExports
{
	myAttachPoints
	{
		AttachPoint a
		{
		}
	}
}
)";

  const char* const locModel = "props/crate.krb";

  class TestPropType : public ZAVO_PropType
  {
  public:
    explicit TestPropType(const KC_Vector3f& someHalfExtents = KC_Vector3f(1.0f, 2.0f, 1.0f))
      : ZAVO_PropType(KC_Adler32Hash("crate"))
    {
      myHalfExtents = someHalfExtents;
      myDestructionSound = KC_Adler32Hash("sounds/crate_falls.wav");
      myMaterial = KC_Adler32Hash("wood");
      myVisualModel = locModel;
      myFallOverRadius = 4.0f;
    }
    // The type owns its wire document.
    void SetWires(Zek* aDocument) { myWireTree = aDocument; }
    void SetDeathEffects(const Zek* aNode) { myDeathEffects = aNode; }
    void SetDontMoveDown(bool aFlag) { myDontMoveDownFlag = aFlag; }
  };

  struct Recorded
  {
    struct State
    {
      std::string myName;
      float myBlendTime;
      bool myFlag;
    };
    std::vector<State> myStates;
    std::vector<const SY3D_DeathEffectInfo*> myDeathEffects;
    std::vector<uint32_t> mySounds;
    bool myNoVisual = false;
    // The ground under the props: found, and how deep.
    bool myDepthFound = true;
    float myDepth = 0.0f;
    int myDepthCalls = 0;
    const ZAVO_CollisionObject_Instance* myFootprint = nullptr;
    SY3D_CableContainer* myWires = nullptr;
  };
  Recorded* ourRecorded = nullptr;

  SY3D_Rep* locCreateVisual(const SY3D_ModelParamList&, const KC_Vector3f& aPosition, const KC_Matrix33&, const Zek*)
  {
    if (ourRecorded->myNoVisual)
      return nullptr;
    SY3D_Rep* r = new SY3D_Rep();
    r->myPosition = aPosition;
    r->myRadius = 3.0f;
    return r;
  }

  class ZAVP_PropTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myOld = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      std::ofstream("prop.velmtype") << locTypes;
      std::ofstream("death.velm") << locDeath;
      std::ofstream("wires.velm") << locFaultyWires;
      std::ofstream("nowires.velm") << locNoWires;
      myDeathDocument.reset(Zek::Create("death.zek", true));
      ASSERT_NE(myDeathDocument, nullptr);

      ourRecorded = &myRecorded;
      ZAVP_PropServices::ourCreateVisual = &locCreateVisual;
      ZAVP_PropServices::ourSetState = [](SY3D_Rep&, const char* aName, float aBlendTime, bool aFlag) {
        ourRecorded->myStates.push_back({aName, aBlendTime, aFlag});
      };
      ZAVP_PropServices::ourCreateDeathEffect = [](const SY3D_CreateInstanceData& aRequest) {
        ourRecorded->myDeathEffects.push_back(aRequest.myDeathInfo);
      };
      ZAVP_PropServices::ourPlaySound = [](uint32_t anId, const KC_Vector3f&) { ourRecorded->mySounds.push_back(anId); };
      ZAVP_PropServices::ourGetDeformationDepth = [](const SYCO_WreckMap*, const KC_Vector3f&, float,
                                                     const ZAVO_CollisionObject_Instance* aFootprint, float& anOut) {
        ++ourRecorded->myDepthCalls;
        ourRecorded->myFootprint = aFootprint;
        anOut = ourRecorded->myDepth;
        return ourRecorded->myDepthFound;
      };
      ZAVP_PropServices::ourGetWireContainer = []() { return ourRecorded->myWires; };
      ASSERT_TRUE(myCables.Init(nullptr, &myIntegrator));
    }
    void TearDown() override
    {
      myProps.clear();
      ZAVP_PropServices::Reset();
      ourRecorded = nullptr;
      std::filesystem::current_path(myOld);
    }

    ZAVP_Prop* Make(TestPropType& aType, const KC_Vector3f& aPosition, float aHeading = 0.0f, int anId = 42)
    {
      ZAVP_Prop* p = ZAVP_Prop::Create(&aType, nullptr, aPosition, SY3D_Rep::MatrixFromAngles(aHeading, 0.0f, 0.0f),
                                       KC_Vector3f(10.9f, 20.0f, 30.0f), 5, anId, "crate_1");
      if (p)
        myProps.emplace_back(p);
      return p;
    }
    // A wire of the prop, as its wire set-up would have handed it over.
    int InsertWireOf(const ZAVP_Prop* aProp)
    {
      ZA3D_VerletWireDesc d;
      d.SetNumPoints(2);
      d.myPoints[0] = KC_Vector3f(0.0f, 5.0f, 0.0f);
      d.myPoints[1] = KC_Vector3f(10.0f, 5.0f, 0.0f);
      d.myResolution = 2.5f;
      d.myOwnerTag = (uintptr_t)aProp;
      return myCables.InsertWire(d);
    }
    bool WireIsCleared(int anIndex) const { return myIntegrator.myWires[anIndex]->myParticles.Count() == 0; }

    ZavTempDir myDir;
    std::filesystem::path myOld;
    std::unique_ptr<Zek> myDeathDocument;
    Recorded myRecorded;
    ZA3D_VerletIntegrator myIntegrator;
    SY3D_CableContainer myCables;
    std::vector<std::unique_ptr<ZAVP_Prop>> myProps;
  };
}

// The table of state names repeats after four; a state goes onto the visual
// with the blend time -1 and the effect flag as given.
TEST_F(ZAVP_PropTest, DamageStatesGoOntoTheVisualByTheirNames)
{
  const char* const locNames[8] = {"STND", "HUR1", "HUR2", "HUR3", "STND", "HUR1", "HUR2", "HUR3"};
  for (int s = 0; s < 8; ++s)
    EXPECT_STREQ(ZAVP_Prop::GetStateName(s), locNames[s]) << s;

  TestPropType t;
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetObjectKind(), 4);
  EXPECT_EQ(p->GetPropId(), 42);
  EXPECT_STREQ(p->GetName(), "crate_1");
  EXPECT_FLOAT_EQ(p->GetFallOverRadius(), 4.0f);
  // The tint is cut to bytes on the visual, with the rep bits.
  unsigned char locTint[3] = {0, 0, 0};
  unsigned char locBits = 0;
  p->GetVisual()->GetTagColor(locTint, locBits);
  EXPECT_EQ(locTint[0], 10);
  EXPECT_EQ(locTint[1], 20);
  EXPECT_EQ(locTint[2], 30);
  EXPECT_EQ(locBits, 5);
  p->SetDamageState(2, false);
  ASSERT_EQ(myRecorded.myStates.size(), 1u);
  EXPECT_EQ(myRecorded.myStates[0].myName, "HUR2");
  EXPECT_FLOAT_EQ(myRecorded.myStates[0].myBlendTime, -1.0f);
  EXPECT_FALSE(myRecorded.myStates[0].myFlag);
  EXPECT_EQ(p->GetDamageState(), 2);
}

// A prop in state 3 is passed over by the closest-hit and blocked-segment
// queries of the game-object container; in states 0 to 2 it stops the shot.
TEST_F(ZAVP_PropTest, ADestroyedPropIsNeverHit)
{
  TestPropType t(KC_Vector3f(2.0f, 2.0f, 2.0f));
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f));
  ASSERT_NE(p, nullptr);
  ZAVP_GameObjectContainer c;
  c.Add(p);
  const KC_Vector3f a(100.0f, 1.0f, 80.0f), b(100.0f, 1.0f, 120.0f);
  for (int s = 0; s <= 3; ++s)
  {
    p->SetDamageState(s, false);
    KC_Vector3f locPoint, locNormal;
    ZAVP_GameObject* locHit = nullptr;
    uint32_t locMaterial = 0;
    const bool locFound = c.FindClosestHit(a, b, locPoint, locNormal, locHit, locMaterial, 0, nullptr);
    EXPECT_EQ(locFound, s != 3) << s;
    EXPECT_EQ(c.IsSegmentBlocked(a, b, 0, nullptr), s != 3) << s;
    if (s != 3)
    {
      EXPECT_EQ(locHit, p) << s;
      // The box's near face.
      EXPECT_NEAR(locPoint.z, 98.0f, 1e-3f) << s;
    }
    KC_Vector3f locNear, locNearNormal;
    EXPECT_EQ(p->IntersectLine(a, b, locNear, locNearNormal), s != 3) << s;
  }
  c.Remove(p);
}

// State 3 drops the prop's own wires; only with the effect flag does the
// death effect (its one entry) appear, with its sound. Lesser states leave
// the wires hanging.
TEST_F(ZAVP_PropTest, TheLastStateDropsTheWiresAndTheFlagBringsTheDeathEffect)
{
  std::ofstream("w.velm") << locFaultyWires;
  struct
  {
    int myState;
    bool myFlag;
    bool myCleared;
    int myDeathEffects;
  } locRows[] = {
    {3, false, true, 0},  // no death effect without the flag
    {3, true, true, 1},   // the effect and its sound
    {2, true, false, 0},  // a lesser state keeps the wires
    {1, false, false, 0},
  };
  for (const auto& r : locRows)
  {
    myRecorded.myDeathEffects.clear();
    myRecorded.mySounds.clear();
    myRecorded.myWires = &myCables;
    TestPropType t;
    t.SetWires(Zek::Create("w.zek", true));
    t.SetDeathEffects(myDeathDocument->GetMember("myDeath", 2));
    ZavDebugCapture locLog;
    ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f));
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->GetDeathEffect(), nullptr);
    ASSERT_TRUE(p->HasInternalWires());
    const int locMine = InsertWireOf(p);
    const int locOther = InsertWireOf(nullptr);
    ASSERT_GE(locMine, 0);
    p->SetDamageState(r.myState, r.myFlag);
    EXPECT_EQ(WireIsCleared(locMine), r.myCleared) << r.myState << r.myFlag;
    EXPECT_FALSE(WireIsCleared(locOther));
    ASSERT_EQ((int)myRecorded.myDeathEffects.size(), r.myDeathEffects) << r.myState << r.myFlag;
    if (r.myDeathEffects)
    {
      ASSERT_NE(myRecorded.myDeathEffects[0], nullptr);
      EXPECT_STREQ(myRecorded.myDeathEffects[0]->myFileName.GetString(), "props/crate_dead.krb");
      ASSERT_EQ(myRecorded.mySounds.size(), 1u);
      EXPECT_EQ(myRecorded.mySounds[0], KC_Adler32Hash("sounds/crash.wav"));
    }
    else
      EXPECT_TRUE(myRecorded.mySounds.empty());
    myProps.clear();
  }
}

// Wire data faults are logged with the model's name: a wire without points,
// one with none, and a point on a missing bone, which ends the set-up (the
// last wire is not looked at). No wire reaches the container.
TEST_F(ZAVP_PropTest, WireDataFaultsAreLoggedAndAMissingBoneEndsTheSetUp)
{
  myRecorded.myWires = &myCables;
  TestPropType t;
  t.SetWires(Zek::Create("wires.zek", true));
  ZavDebugCapture locLog;
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(locLog.CountErrors("!wireData || !wirePoints: props/crate.krb"), 1);
  EXPECT_EQ(locLog.CountErrors("Wires, myNumPoints <= 0: props/crate.krb"), 1);
  EXPECT_EQ(locLog.CountErrors("Wires not ok: props/crate.krb"), 1);
  EXPECT_TRUE(p->HasInternalWires());
  EXPECT_TRUE(p->HasExternalAttachPoints());
  EXPECT_EQ(myIntegrator.myWires.Count(), 0);

  TestPropType u;
  u.SetWires(Zek::Create("nowires.zek", true));
  ZavDebugCapture locQuiet;
  ZAVP_Prop* q = Make(u, KC_Vector3f(200.0f, 0.0f, 100.0f));
  ASSERT_NE(q, nullptr);
  EXPECT_FALSE(q->HasInternalWires());
  EXPECT_FALSE(q->HasExternalAttachPoints());
  EXPECT_EQ(locQuiet.CountErrors("Wires"), 0);
}

// The direction from the impact to the prop, turned into the prop's frame,
// picks the fall-over state: lz above sin 22.5 degrees, between 0 and it,
// between it negated and 0, or below, mirrored to DIR8..DIR5 for lx <= 0.
// The prop plays its destruction sound and falls once.
TEST_F(ZAVP_PropTest, FallingOverPicksTheSectorAwayFromTheImpactOnce)
{
  struct
  {
    float myHeading;
    float myImpactX, myImpactZ;
    const char* myExpected;
  } locRows[] = {
    {0.0f, 99.0f, 90.0f, "DIR1"},              // d = (1, 10): along local z, lx > 0
    {0.0f, 100.0f, 110.0f, "DIR5"},            // d = (0, -10): straight back, lx = 0
    {0.0f, 90.0f, 98.0f, "DIR2"},              // d = (10, 2): lz = 0.196
    {0.0f, 90.0f, 100.0f, "DIR3"},             // d = (10, 0): lz = 0
    {0.0f, 90.0f, 106.0f, "DIR4"},             // d = (10, -6): lz = -0.514
    {0.0f, 110.0f, 100.0f, "DIR6"},            // d = (-10, 0): mirrored DIR3
    {0.0f, 110.0f, 98.0f, "DIR7"},             // d = (-10, 2): mirrored DIR2
    {0.0f, 101.0f, 90.0f, "DIR8"},             // d = (-1, 10): mirrored DIR1
    {1.5707964f, 90.0f, 101.0f, "DIR1"},       // heading 90: d = (10, -1) is local (1, 10)
    {1.5707964f, 110.0f, 99.0f, "DIR5"},       // heading 90: d = (-10, 1) is local (-1, -10)
  };
  for (const auto& r : locRows)
  {
    myRecorded.myStates.clear();
    myRecorded.mySounds.clear();
    TestPropType t;
    ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f), r.myHeading);
    ASSERT_NE(p, nullptr);
    p->FallOver(r.myImpactX, 50.0f, r.myImpactZ);
    p->FallOver(r.myImpactX + 30.0f, 0.0f, r.myImpactZ - 30.0f);
    ASSERT_EQ(myRecorded.myStates.size(), 1u) << r.myExpected;
    EXPECT_EQ(myRecorded.myStates[0].myName, r.myExpected) << r.myHeading << " " << r.myImpactX << " " << r.myImpactZ;
    EXPECT_TRUE(myRecorded.myStates[0].myFlag);
    EXPECT_TRUE(p->HasFallen());
    ASSERT_EQ(myRecorded.mySounds.size(), 1u);
    EXPECT_EQ(myRecorded.mySounds[0], KC_Adler32Hash("sounds/crate_falls.wav"));
    myProps.clear();
  }
}

// The ground's depth under the prop moves it down from its first height only
// by 0.25 or more; the static shadows are refreshed whenever a depth was
// found, not when none was or the type does not move down.
TEST_F(ZAVP_PropTest, APropFollowsTheGroundByAQuarterUnitOrMore)
{
  struct
  {
    bool myFound;
    float myDepth;
    bool myDontMoveDown;
    float myY;
    float myGroundDepth;
    int myShadowFrames;
    int myDepthCalls;
  } locRows[] = {
    {true, 0.2f, false, 10.0f, 0.0f, 6, 1},   // under a quarter: stays, shadows refresh
    {true, 0.25f, false, 9.75f, 0.25f, 6, 1}, // a quarter moves
    {true, 1.0f, false, 9.0f, 1.0f, 6, 1},
    {false, 1.0f, false, 10.0f, 0.0f, 0, 1},  // nothing under it
    {true, 1.0f, true, 10.0f, 0.0f, 0, 0},    // "DONT_MOVE_DOWN" asks nothing
  };
  for (const auto& r : locRows)
  {
    ZAVP_PropServices::ourStaticShadowRefreshFrames = 0;
    myRecorded.myDepthCalls = 0;
    myRecorded.myDepthFound = r.myFound;
    myRecorded.myDepth = r.myDepth;
    TestPropType t;
    t.SetDontMoveDown(r.myDontMoveDown);
    ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 10.0f, 100.0f));
    ASSERT_NE(p, nullptr);
    p->ApplyGroundDeformation(nullptr);
    EXPECT_FLOAT_EQ(p->GetPosition()->y, r.myY) << r.myDepth;
    EXPECT_FLOAT_EQ(p->GetCollisionObject().GetPosition().y, r.myY) << r.myDepth;
    EXPECT_FLOAT_EQ(p->GetVisual()->myPosition.y, r.myY) << r.myDepth;
    EXPECT_FLOAT_EQ(p->GetGroundDepth(), r.myGroundDepth) << r.myDepth;
    EXPECT_EQ(ZAVP_PropServices::ourStaticShadowRefreshFrames, r.myShadowFrames) << r.myDepth;
    EXPECT_EQ(myRecorded.myDepthCalls, r.myDepthCalls) << r.myDepth;
    // The box of the type is the footprint.
    if (r.myDepthCalls)
      EXPECT_EQ(myRecorded.myFootprint, &p->GetCollisionObject());
    myProps.clear();
  }

  // The depth counts from the first height: 1.1 after 1.0 is 0.1 more, too little.
  myRecorded.myDepthFound = true;
  TestPropType t;
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 10.0f, 100.0f));
  myRecorded.myDepth = 1.0f;
  p->ApplyGroundDeformation(nullptr);
  myRecorded.myDepth = 1.1f;
  p->ApplyGroundDeformation(nullptr);
  EXPECT_FLOAT_EQ(p->GetPosition()->y, 9.0f);
  myRecorded.myDepth = 1.3f;
  p->ApplyGroundDeformation(nullptr);
  EXPECT_FLOAT_EQ(p->GetPosition()->y, 8.7f);
  EXPECT_FLOAT_EQ(p->GetInitialHeight(), 10.0f);

  // A type without a box has no footprint.
  TestPropType u(KC_Vector3f(0.0f, 0.0f, 0.0f));
  ZAVP_Prop* q = Make(u, KC_Vector3f(100.0f, 10.0f, 100.0f));
  q->ApplyGroundDeformation(nullptr);
  EXPECT_EQ(myRecorded.myFootprint, nullptr);
}

// A type without a collision object gets a box of its half extents, centred
// on the prop, of its material; the next prop of the type shares it, turned
// its own way.
TEST_F(ZAVP_PropTest, TheTypeKeepsTheBoxOfItsFirstProp)
{
  TestPropType t(KC_Vector3f(1.0f, 2.0f, 3.0f));
  ASSERT_EQ(t.GetCollisionObject(), nullptr);
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f), 0.0f, 1);
  ASSERT_NE(p, nullptr);
  const ZAVO_CollisionObject* locBox = t.GetCollisionObject();
  ASSERT_NE(locBox, nullptr);
  EXPECT_EQ(p->GetCollisionObject().GetObject(), locBox);
  EXPECT_FLOAT_EQ(locBox->GetExtents()->z, 3.0f);
  EXPECT_EQ(locBox->GetMaterial(), KC_Adler32Hash("wood"));
  ZAVP_Prop* q = Make(t, KC_Vector3f(200.0f, 0.0f, 100.0f), 1.5707964f, 2);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->GetCollisionObject().GetObject(), locBox);
  EXPECT_NEAR(q->GetCollisionObject().GetOrientation()(2, 0), 1.0f, 1e-6f);
  EXPECT_EQ(locBox->GetRefCount(), 3);
}

// Without a visual the prop fails with the model's name and position.
TEST_F(ZAVP_PropTest, AFailedVisualFailsTheProp)
{
  myRecorded.myNoVisual = true;
  TestPropType t;
  ZavDebugCapture locLog;
  EXPECT_EQ(Make(t, KC_Vector3f(100.0f, 5.0f, 200.0f), 0.0f, 77), nullptr);
  EXPECT_EQ(locLog.CountErrors("ZAVP_Prop: Failed to create visual rep for prop 77 of type"), 1);
  EXPECT_EQ(locLog.CountErrors("at (100.0, 5.0, 200.0)"), 1);
}
