// Props in the 3D layer's test world on the recording device, without test
// hooks: the visual the world makes from the type's record, the wires hung
// between its bones (a bad second point ends the set-up, earlier wires
// stay), the damage and fall-over states on the model, and the wires the
// last state drops.
#include "zavp_prop.h"

#include "ki_time.h"
#include "kc_stringutils.h"
#include "kr_mainobject.h"
#include "sy3d_cablecontainer.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syp_unitservices.h"
#include "za3d_verletintegrator.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_proptype.h"
#include "zavp_world3dtest.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
  const char* const locTypes = R"(CLASS PropRecord
{
	TEXT myVisualModel
	TEXT myShadowModel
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
	DECIMAL myElasticLimit 2
	DECIMAL myMass 1
	NUMBER myMaterial 0
}
SCRIPTCLASS InternalWireList
{
	InternalWire
}
CLASS WireExports
{
	InternalWireList myInternalWires
}
)";

  // A good wire, one whose second point names a bone the model lacks, and a
  // good one after it.
  const char* const locWires = R"(INCLUDE pole.velmtype
WireExports myExports
{
	myInternalWires
	{
		InternalWire first
		{
			myPoints
			{
				TEXT Point(0) "wire_a"
				TEXT Point(1) "wire_b"
			}
		}
		InternalWire broken
		{
			myPoints
			{
				TEXT Point(0) "wire_a"
				TEXT Point(1) "wire_z"
			}
		}
		InternalWire never
		{
			myPoints
			{
				TEXT Point(0) "wire_b"
				TEXT Point(1) "wire_a"
			}
		}
	}
}
)";

  // The debug texts drawn.
  class TextDrawer : public SYP_UnitDebugDrawer
  {
  public:
    void DrawMarker(const KC_Vector3f&, float, uint32_t) override {}
    void DrawCircle(const KC_Vector3f&, float, uint32_t) override {}
    void DrawText(const KC_Vector3f& aPosition, const char* aText, uint32_t aColour) override
    {
      myTexts.push_back(aText);
      myColours.push_back(aColour);
      myPositions.push_back(aPosition);
    }
    std::vector<std::string> myTexts;
    std::vector<uint32_t> myColours;
    std::vector<KC_Vector3f> myPositions;
  };

  uint32_t locTag(const char* aName)
  {
    uint32_t t = 0;
    std::memcpy(&t, aName, 4);
    return t;
  }

  class PoleType : public ZAVO_PropType
  {
  public:
    PoleType() : ZAVO_PropType(KC_Adler32Hash("pole"))
    {
      myHalfExtents = KC_Vector3f(0.5f, 3.0f, 0.5f);
      myVisualModel = "pole.krb";
    }
    void SetWires(Zek* aDocument) { myWireTree = aDocument; }
  };

  class ZAVP_PropWorldTest : public syptest::World3dTest
  {
  protected:
    ZAVP_PropWorldTest()
      : syptest::World3dTest("zav/sy_player/objects/prop_fixtures.py")
    {
    }
    void SetUp() override
    {
      syptest::World3dTest::SetUp();
      if (HasFatalFailure())
        return;
      ASSERT_NE(myWorld->myCables, nullptr);
      ASSERT_NE(myWorld->myVerletIntegrator, nullptr);
      std::ofstream("pole.velmtype") << locTypes;
      std::filesystem::create_directories("Props/Dummy");
      std::filesystem::copy_file("pole.krb", "Props/Dummy/Pole.KRB");
      std::ofstream("record.velm") << "INCLUDE pole.velmtype\nPropRecord myPole\n{\n\tmyVisualModel \"" + myDir +
                                          "/pole.krb\"\n\tmyShadowModel \"<empty>\"\n}\n"
                                          "PropRecord myDummy\n{\n\tmyVisualModel \"Props/Dummy/Pole.KRB\"\n"
                                          "\tmyShadowModel \"<empty>\"\n}\n";
      std::ofstream("wires.velm") << locWires;
      myRecords.reset(Zek::Create("record.zek", true));
      ASSERT_NE(myRecords, nullptr);
    }
    void TearDown() override
    {
      myProps.clear();
      syptest::World3dTest::TearDown();
    }
    ZAVP_Prop* Make(PoleType& aType, const KC_Vector3f& aPosition, int anId, const char* aRecord = "myPole")
    {
      ZAVP_Prop* p = ZAVP_Prop::Create(&aType, myRecords->GetMember(aRecord, 2), aPosition, KC_Matrix33::Identity(),
                                       KC_Vector3f(0.0f, 0.0f, 0.0f), 0, anId, "pole");
      if (p)
        myProps.emplace_back(p);
      return p;
    }
    // The integrator's live wires of the prop.
    int CountWiresOf(const ZAVP_Prop* aProp) const
    {
      int n = 0;
      const ZA3D_VerletIntegrator* v = myWorld->myVerletIntegrator;
      for (int i = 0; i < v->myWires.Count(); ++i)
        if (v->myWires[i] && v->myWires[i]->myOwnerTag == (uintptr_t)aProp && v->myWires[i]->myParticles.Count() > 0)
          ++n;
      return n;
    }

    std::unique_ptr<Zek> myRecords;
    std::vector<std::unique_ptr<ZAVP_Prop>> myProps;
  };
}

// The first wire hangs between the two bones; the second names a missing
// bone and ends the set-up, so the third is never built.
TEST_F(ZAVP_PropWorldTest, WiresHangBetweenTheBonesUntilABadPoint)
{
  PoleType t;
  t.SetWires(Zek::Create("wires.zek", true));
  ZavDebugCapture locLog;
  // High above the test map's ground, where the wire's sag stays clear of it.
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 50.0f, 100.0f), 1);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->GetMainObject(), nullptr);
  EXPECT_EQ(locLog.CountErrors("Wire dipping into ground"), 0);
  EXPECT_EQ(locLog.CountErrors("Wires not ok: pole.krb"), 1);
  ASSERT_EQ(CountWiresOf(p), 1);
  const ZA3D_VerletIntegrator* v = myWorld->myVerletIntegrator;
  const ZA3D_VerletWire* w = nullptr;
  for (int i = 0; i < v->myWires.Count(); ++i)
    if (v->myWires[i] && v->myWires[i]->myOwnerTag == (uintptr_t)p)
      w = v->myWires[i];
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->myParticles[0].myAttachment, nullptr);
  EXPECT_EQ(w->myParticles[0].myAttachment->myObject, p->GetMainObject());
  ASSERT_NE(w->myParticles.GetLast().myAttachment, nullptr);
  EXPECT_EQ(w->myParticles.GetLast().myAttachment->myObject, p->GetMainObject());
  // The bones' world positions: the prop's plus their offsets.
  const KC_Vector3f a = w->myParticles[0].myAttachment->GetBonePosition();
  const KC_Vector3f b = w->myParticles.GetLast().myAttachment->GetBonePosition();
  EXPECT_NEAR(a.x, 100.0f, 1e-3f);
  EXPECT_NEAR(a.y, 55.0f, 1e-3f);
  EXPECT_NEAR(a.z, 100.0f, 1e-3f);
  EXPECT_NEAR(b.z, 104.0f, 1e-3f);

  // A lesser state keeps the wire; the last one, without its effect, drops it.
  p->SetDamageState(1, false);
  EXPECT_EQ(p->GetMainObject()->GetCurrentStateTag(0), locTag("HUR1"));
  EXPECT_EQ(CountWiresOf(p), 1);
  const int locDeathEffects = myWorld->myDeathEffects.Count();
  p->SetDamageState(3, false);
  EXPECT_EQ(p->GetMainObject()->GetCurrentStateTag(0), locTag("HUR3"));
  EXPECT_EQ(CountWiresOf(p), 0);
  EXPECT_EQ(myWorld->myDeathEffects.Count(), locDeathEffects);
}

// Falling over away from an impact behind the prop's front sets "DIR1" on
// the model, once; an impact in front on another prop gives "DIR5".
TEST_F(ZAVP_PropWorldTest, FallOverStatesGoOntoTheModel)
{
  PoleType t;
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f), 1);
  ZAVP_Prop* q = Make(t, KC_Vector3f(200.0f, 0.0f, 100.0f), 2);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(p->GetMainObject()->GetCurrentStateTag(0), locTag("STND"));
  p->FallOver(99.0f, 0.0f, 90.0f);
  EXPECT_EQ(p->GetMainObject()->GetCurrentStateTag(0), locTag("DIR1"));
  p->FallOver(100.0f, 0.0f, 110.0f);
  EXPECT_EQ(p->GetMainObject()->GetCurrentStateTag(0), locTag("DIR1"));
  q->FallOver(200.0f, 0.0f, 110.0f);
  EXPECT_EQ(q->GetMainObject()->GetCurrentStateTag(0), locTag("DIR5"));
}

// The debug text is the model's file name in lower case at the prop: white
// for the dummy props, orange for the others.
TEST_F(ZAVP_PropWorldTest, DebugTextNamesTheModel)
{
  PoleType t;
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f), 1);
  ZAVP_Prop* d = Make(t, KC_Vector3f(200.0f, 0.0f, 100.0f), 2, "myDummy");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(d, nullptr);
  TextDrawer locDrawer;
  SYP_UnitServices::ourDebugDrawer = &locDrawer;
  p->DrawDebugInfo();
  d->DrawDebugInfo();
  SYP_UnitServices::ourDebugDrawer = nullptr;
  ASSERT_EQ(locDrawer.myTexts.size(), 2u);
  std::string locLower = myDir + "/pole.krb";
  for (char& c : locLower)
    c = (char)std::tolower((unsigned char)c);
  EXPECT_EQ(locDrawer.myTexts[0], locLower);
  EXPECT_EQ(locDrawer.myColours[0], 0xff7f00u);
  EXPECT_FLOAT_EQ(locDrawer.myPositions[0].x, 100.0f);
  EXPECT_EQ(locDrawer.myTexts[1], "props/dummy/pole.krb");
  EXPECT_EQ(locDrawer.myColours[1], 0xffffffu);
}

// A vanishing prop fades its visual out over a second and leaves it to the
// world, which deletes it once faded; the prop no longer has one.
TEST_F(ZAVP_PropWorldTest, AVanishingPropLeavesItsFadingVisualToTheWorld)
{
  PoleType t;
  ZAVP_Prop* p = Make(t, KC_Vector3f(100.0f, 0.0f, 100.0f), 1);
  ASSERT_NE(p, nullptr);
  SY3D_Rep* locVisual = p->GetVisual();
  p->Vanish();
  EXPECT_EQ(p->GetVisual(), nullptr);
  EXPECT_EQ(p->GetMainObject(), nullptr);
  ASSERT_GE(myWorld->myUpdateRepsList.Find(locVisual), 0);
  EXPECT_FLOAT_EQ(locVisual->myFadeSpeed, -1.0f);
  EXPECT_NE(locVisual->myFlags & SY3D_Rep::FLAG_DELETE_WHEN_FADED, 0u);
  // The faded visual goes with the world's update after the second.
  KI_Time::ourCurrentTime += 2.0f;
  const float locElapsed = KI_Time::ourElapsedTime;
  KI_Time::ourElapsedTime = 2.0f;
  EXPECT_FALSE(locVisual->Update());
  KI_Time::ourElapsedTime = locElapsed;
  EXPECT_EQ(myWorld->myUpdateRepsList.Find(locVisual), -1);
}
