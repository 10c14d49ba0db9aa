// The shooter aiming the bones of a real model (issues 87 and 93): the
// visual representation gives the model's rotation, a bone's matrix in the
// standing-fire pose and sets a bone's matrix, and the shooter's default
// bone table goes through it. The model is the test's own: a hull, a turret
// on the hull and a barrel on the turret, each with a standing pose and a
// turned "STFR" pose. Expected values: shooter_aiming.py (numpy).
#include "ki_time.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "kr_splinepath.h"
#include "kr_templateobject.h"
#include "sy3d_rep.h"
#include "syco_shooterframestate.h"
#include "syco_unittype.h"
#include "syp_multipleshooter.h"
#include "syp_shooter.h"
#include "syp_shooterhooks.h"
#include "syp_unit.h"
#include "syp_visualrep.h"
#include "zav_debugcapture.h"
#include "zavp_clientunitfixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
  const char* const locClasses = R"(CLASS PP_BlastDamage
{
	DECIMAL myBlastRadius 0
}
SCRIPTCLASS ProjectileParasiteList
{
	PP_BlastDamage
}
CLASS ProjectileRecord
{
	TEXT myModelFile
}
CLASS AmmoType
{
	DECIMAL myMinRange 0
	DECIMAL myMaxRange 0
	DECIMAL myAccuracy 0
	NUMBER myMagazineCapacity 1
	DECIMAL myReloadTime 1
	ProjectileParasiteList myParasites
	ProjectileRecord myProjectile
}
SCRIPTCLASS AmmoTypeList
{
	AmmoType
}
SCRIPTCLASS BoneNameList
{
	TEXT
}
CLASS BallisticShooter
{
	AmmoTypeList myAmmoTypes
	TEXT myHeadingAimingChild
	TEXT myPitchAimingChild
	TEXT myUseSmoothAimingFlag FALSE
	BoneNameList myPitchAimingBones
	BoneNameList myHeadingAimingBones
}
SCRIPTCLASS ShooterDefinitionList
{
	BallisticShooter
}
CLASS MultipleShooter
{
	ShooterDefinitionList myPrimaryShooter
}
)";

  std::string locTank(const std::string& aName, const std::string& someGunMembers)
  {
    return "\tUnitType " + aName +
           "\n\t{\n\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n"
           "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
           "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n"
           "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n"
           "\t\t\t\t\tBallisticShooter gun\n\t\t\t\t\t{\n" +
           someGunMembers +
           "\t\t\t\t\t\tmyAmmoTypes\n\t\t\t\t\t\t{\n\t\t\t\t\t\t\tAmmoType shell\n\t\t\t\t\t\t\t{\n"
           "\t\t\t\t\t\t\t\tmyMaxRange 200\n\t\t\t\t\t\t\t}\n\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n"
           "\t\t}\n\t}\n";
  }

  ZAVP_ClientUnitFixture::Extras locExtras()
  {
    ZAVP_ClientUnitFixture::Extras e;
    e.myClasses = locClasses;
    e.myParasiteNames = "\tMultipleShooter\n";
    // Smooth aiming over the turret; one pitch bone the model lacks.
    e.myTypes += locTank("smoothtank", "\t\t\t\t\t\tmyUseSmoothAimingFlag TRUE\n"
                                       "\t\t\t\t\t\tmyHeadingAimingBones\n\t\t\t\t\t\t{\n"
                                       "\t\t\t\t\t\t\tTEXT Bone(0) \"Turret\"\n\t\t\t\t\t\t}\n"
                                       "\t\t\t\t\t\tmyPitchAimingBones\n\t\t\t\t\t\t{\n"
                                       "\t\t\t\t\t\t\tTEXT Bone(0) \"nosuch\"\n"
                                       "\t\t\t\t\t\t\tTEXT Bone(1) \"turret\"\n\t\t\t\t\t\t}\n");
    e.myTypes += locTank("plaintank", "\t\t\t\t\t\tmyHeadingAimingChild turret\n"
                                      "\t\t\t\t\t\tmyPitchAimingChild barrel\n");
    return e;
  }

  uint32_t locTag(const char* aText)
  {
    return uint32_t(uint8_t(aText[0])) | uint32_t(uint8_t(aText[1])) << 8 | uint32_t(uint8_t(aText[2])) << 16 |
           uint32_t(uint8_t(aText[3])) << 24;
  }

  // A still state of a bone: place and heading, pitch, bank for one second.
  KR_BoneState* locState(const char* aTag, int aParent, float x, float y, float z, float h, float p, float b)
  {
    KR_BoneState* s = new KR_BoneState();
    s->myTag = locTag(aTag);
    s->myParentBone = aParent;
    const float locKeys[14] = {0.0f, x, y, z, h, p, b, 1.0f, x, y, z, h, p, b};
    s->mySpline->BuildLinear(locKeys, 2, 7);
    return s;
  }

  struct BoneSpec
  {
    const char* myName;
    int myParent;
    float myPose[6];  // "STFR": x, y, z, heading, pitch, bank
  };
  const BoneSpec locBones[] = {
    {"hull", -1, {0.0f, 1.0f, 0.0f, 0.3f, 0.05f, 0.0f}},
    {"turret", 0, {0.5f, 1.2f, -0.3f, 0.2f, 0.1f, 0.15f}},
    {"barrel", 1, {0.0f, 0.0f, 2.0f, 0.0f, -0.2f, 0.0f}},
  };
  enum { HULL, TURRET, BARREL };

  typedef float Rows[3][3];

  void locExpectRows(const KC_Matrix44& aMatrix, const Rows& anExpected, const char* aWhat)
  {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(aMatrix(r, c), anExpected[r][c], 2e-5f) << aWhat << " row " << r << " column " << c;
  }

  void locExpectPlace(const KC_Matrix44& aMatrix, const float anExpected[3], const char* aWhat)
  {
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(aMatrix(3, c), anExpected[c], 2e-5f) << aWhat << " column " << c;
  }

  class SYP_ShooterModelBonesTest;
  SYP_ShooterModelBonesTest* locTest = nullptr;

  // The renderer the models need, made before and gone after them.
  struct Renderer
  {
    Renderer()
    {
      KR_RenderSettings locSettings;
      myReadyFlag = KR_RenderDummy::Create(locSettings);
    }
    ~Renderer() { KR_Render::Destroy(); }
    bool myReadyFlag;
  };

  class SYP_ShooterModelBonesTest : public ::testing::Test
  {
  protected:
    SYP_ShooterModelBonesTest() : f(locExtras()) {}
    void SetUp() override
    {
      ASSERT_TRUE(myRenderer.myReadyFlag);
      ASSERT_TRUE(f.IsReady());
      myOldTime = KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = 100.0f;
      ASSERT_EQ(SYP_ShooterBones::ourInstalled, nullptr);
      locTest = this;
      SYP_VisualRep::ourFactory = &MakeVisualRep;
    }
    void TearDown() override
    {
      SYP_VisualRep::ourFactory = nullptr;
      locTest = nullptr;
      KI_Time::ourCurrentTime = myOldTime;
    }

    // The tanks get the test's model, placed at (5, 1, 7) and turned by
    // heading 0.4, pitch 0.1, bank -0.05; other units none.
    static SYP_VisualRep* MakeVisualRep(SYP_Unit* aUnit, const void*)
    {
      const SYCO_UnitType* locType = aUnit ? aUnit->GetUnitType() : nullptr;
      if (!locTest || !locType || !(locType->IsNamed("smoothtank") || locType->IsNamed("plaintank")))
        return new SYP_VisualRep(aUnit, nullptr);
      return new SYP_VisualRep(aUnit, locTest->MakeModel());
    }

    SY3D_Rep* MakeModel()
    {
      const std::string locName = "models/shootertank" + std::to_string(myModels.size()) + ".krb";
      KR_TemplateObject* locTemplate = KR_TemplateObject::CreateInMemory(locName.c_str());
      if (!locTemplate)
        return nullptr;
      for (const BoneSpec& b : locBones)
      {
        KR_TemplateBone* locBone = new KR_TemplateBone();
        locBone->myName = b.myName;
        locBone->myStates.Add(locState("STND", b.myParent, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f));
        const float* p = b.myPose;
        locBone->myStates.Add(locState("STFR", b.myParent, p[0], p[1], p[2], p[3], p[4], p[5]));
        locTemplate->myBones.Add(locBone);
      }
      SY3D_Rep* locModel = new SY3D_Rep(SY3D_Rep::KIND_UNIT);
      locModel->myMainObject = new KR_MainObject(locTemplate);
      locTemplate->Release();
      locModel->SetOrientationFromAngles(0.4f, 0.1f, -0.05f);
      locModel->SetPosition(KC_Vector3f(5.0f, 1.0f, 7.0f));
      myModels.emplace_back(locModel);
      return locModel;
    }

    static SYP_Shooter* Gun(SYP_Unit* aUnit)
    {
      return aUnit && aUnit->GetShooter() ? aUnit->GetShooter()->GetShooterAt(0) : nullptr;
    }
    static void Aim(SYP_Unit& aUnit, float aHeading, float aTurret, float aPitch)
    {
      SYCO_ShooterFrameState locAim;
      locAim.myFirstValue = aTurret;
      locAim.mySecondValue = aPitch;
      locAim.myFlag = false;
      aUnit.Frame(aUnit.GetPositionCopy(), aHeading, 0.0f, 0.0f, 0.0f, 1, &locAim);
    }
    // The model's next frame in the standing-fire animation: its bones'
    // matrices in the world.
    static KR_MainObject& Draw(SYP_Unit& aUnit)
    {
      // The unit's one-second fade-in has run (a model at alpha 0 is not
      // updated).
      aUnit.GetVisualRep()->GetModel()->SetAlpha(255);
      KR_MainObject& locObject = *aUnit.GetVisualRep()->GetModel()->myMainObject;
      EXPECT_TRUE(locObject.SetState(locTag("STFR")));
      ++KR_Render::ourFrameCount;
      locObject.Update(0);
      return locObject;
    }

    Renderer myRenderer;
    std::vector<std::unique_ptr<SY3D_Rep>> myModels;
    ZAVP_ClientUnitFixture f;
    float myOldTime = 0.0f;
  };
}

TEST_F(SYP_ShooterModelBonesTest, SmoothAimingTurnsTheTurretFromItsStandingFirePose)
{
  const Rows locTurret = {{-0.4361211f, -0.2479516f, -0.8650540f}, {-0.2489114f, 0.9570239f, -0.1488232f},
                          {0.8647783f, 0.1504169f, -0.4790963f}};
  const float locTurretPlace[3] = {5.4153504f, 3.2170590f, 6.6548598f};
  const float locBarrelPlace[3] = {7.1449069f, 3.5178927f, 5.6966672f};

  ZavDebugCapture locLog;
  SYP_Unit* locTank = f.Make(1, "smoothtank", 100, 100);
  SYP_Shooter* s = Gun(locTank);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(locTank->GetVisualRep()->GetModel(), nullptr);
  // The missing bone is logged and left out; the turret (named in another
  // case) takes the whole heading and pitch.
  EXPECT_EQ(locLog.CountErrors("Failed to find pitch bone : nosuch"), 1);
  ASSERT_EQ(s->GetAimingBones().Count(), 1);
  EXPECT_EQ(s->GetAimingBones()[0].myBoneId, TURRET);
  EXPECT_FLOAT_EQ(s->GetAimingBones()[0].myPitchShare, 1.0f);
  EXPECT_FLOAT_EQ(s->GetAimingBones()[0].myHeadingShare, 1.0f);

  Aim(*locTank, 1.0f, 0.6f, -0.4f);
  s->Update();
  const KR_MainObject& locObject = Draw(*locTank);
  locExpectRows(locObject.GetBoneMatrix(TURRET), locTurret, "turret");
  // The turret stays where its pose puts it on the model, and the barrel
  // rides the aimed turret.
  locExpectPlace(locObject.GetBoneMatrix(TURRET), locTurretPlace, "turret place");
  locExpectPlace(locObject.GetBoneMatrix(BARREL), locBarrelPlace, "barrel place");
  EXPECT_EQ(locLog.CountErrors("Bone id not found"), 0);
}

TEST_F(SYP_ShooterModelBonesTest, PlainAimingStartsFromTheModelsRotation)
{
  const Rows locHeading = {{0.5388471f, 0.0153267f, -0.8422641f}, {0.0848622f, 0.9937607f, 0.0723749f},
                           {0.8381182f, -0.1104755f, 0.5341844f}};
  const Rows locPitch = {{0.5388471f, 0.0153267f, -0.8422641f}, {-0.3273417f, 0.9250718f, -0.1925867f},
                         {0.7762031f, 0.3794829f, 0.5034893f}};
  SYP_Unit* locTank = f.Make(1, "plaintank", 100, 100);
  SYP_Shooter* s = Gun(locTank);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetHeadingChild(), TURRET);
  EXPECT_EQ(s->GetPitchChild(), BARREL);
  Aim(*locTank, 2.0f, 0.6f, -0.5f);
  s->Update();
  const KR_MainObject& locObject = Draw(*locTank);
  locExpectRows(locObject.GetBoneMatrix(TURRET), locHeading, "heading child");
  locExpectRows(locObject.GetBoneMatrix(BARREL), locPitch, "pitch child");
}

TEST_F(SYP_ShooterModelBonesTest, TheRepresentationsBoneOperations)
{
  SYP_Unit* locTank = f.Make(1, "plaintank", 100, 100);
  SYP_Unit* locBare = f.Make(2, "tank", 120, 100);
  ASSERT_NE(locTank, nullptr);
  ASSERT_NE(locBare, nullptr);
  SYP_VisualRep& r = *locTank->GetVisualRep();
  SYP_VisualRep& n = *locBare->GetVisualRep();
  ASSERT_EQ(n.GetModel(), nullptr);

  // The turret's pose in the model: hpb(0.2, 0.1, 0.15) on the hull's
  // hpb(0.3, 0.05, 0), from shooter_aiming.py; the place of "model turret
  // place" before the model's own placement.
  KC_Matrix44 m;
  ASSERT_TRUE(r.GetAnimationBoneMatrix("STFR", TURRET, 0.0f, &m));
  const KC_Matrix44 locPose = m;
  // A bone without the animation takes its first one: the standing pose
  // is the identity.
  ASSERT_TRUE(r.GetAnimationBoneMatrix("NONE", TURRET, 0.0f, &m));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_FLOAT_EQ(m(i, j), i == j ? 1.0f : 0.0f) << i << " " << j;
  // No bone, no name or no model: nothing.
  m = locPose;
  EXPECT_FALSE(r.GetAnimationBoneMatrix("STFR", 3, 0.0f, &m));
  EXPECT_FALSE(r.GetAnimationBoneMatrix("STFR", -1, 0.0f, &m));
  EXPECT_FALSE(r.GetAnimationBoneMatrix("ST", TURRET, 0.0f, &m));
  EXPECT_FALSE(n.GetAnimationBoneMatrix("STFR", 0, 0.0f, &m));
  EXPECT_EQ(m, locPose);

  // The base rotation is the model's; the identity without a model.
  const KC_Matrix33 locBase = r.GetBaseRotation();
  const KC_Matrix33 locTurned = SY3D_Rep::MatrixFromAngles(0.4f, 0.1f, -0.05f);
  const KC_Matrix33 locNone = n.GetBaseRotation();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
    {
      EXPECT_FLOAT_EQ(locBase(i, j), locTurned(i, j)) << i << " " << j;
      EXPECT_FLOAT_EQ(locNone(i, j), i == j ? 1.0f : 0.0f) << i << " " << j;
    }

  // Setting: a place in the model's frame lands through its placement.
  const KC_Vector3f locAt(1.0f, 0.0f, 0.0f);
  EXPECT_TRUE(r.SetBoneMatrix(HULL, KC_Matrix33::Identity(), &locAt));
  EXPECT_FALSE(r.SetBoneMatrix(3, KC_Matrix33::Identity(), nullptr));
  EXPECT_FALSE(n.SetBoneMatrix(0, KC_Matrix33::Identity(), &locAt));
  const KR_MainObject& locObject = Draw(*locTank);
  const float locHullPlace[3] = {5.0f + locTurned(0, 0), 1.0f + locTurned(0, 1), 7.0f + locTurned(0, 2)};
  locExpectPlace(locObject.GetBoneMatrix(HULL), locHullPlace, "hull place");
  const Rows locIdentity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  locExpectRows(locObject.GetBoneMatrix(HULL), locIdentity, "hull");
}
