// Denting a rep's model: which vertices move, by how much, and that a model
// sharing its meshes with others dents its own copies.
#include "sy3d_rep.h"

#include "ki_time.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "kr_templateobject.h"
#include "kr_testrender.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  // Two rigid bones (krb_writer.py "rigid2"): bone 0 a quad (0,0,0) (1,0,0)
  // (1,1,0) (0,1,0); bone 1 a fan at z = 1 moved by 5 along x.
  class RepDentTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      KR_RenderSettings locSettings;
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      const std::string locWriter =
        std::string(locSource ? locSource : "tests") + "/framework/krender/model/krb_writer.py";
      myPath = myDir.File("rigid2.krb");
      KR_RunPython("import sys\nsys.argv = ['w', '" + myPath + "', 'rigid2']\nexec(open('" + locWriter +
                   "').read())\n");
      KI_Time::ourCurrentTime = 0.0f;
      KI_Time::ourElapsedTime = 0.125f;
    }
    void TearDown() override
    {
      KR_Render::Destroy();
    }

    // A rep whose model stands at the origin with its bones placed.
    std::unique_ptr<SY3D_Rep> MakeRep()
    {
      std::unique_ptr<SY3D_Rep> locRep(new SY3D_Rep(SY3D_Rep::KIND_UNIT));
      locRep->myMainObject = KR_MainObject::Create(myPath.c_str());
      if (locRep->myMainObject)
      {
        ++KR_Render::ourFrameCount;
        locRep->myMainObject->Update(0);
      }
      return locRep;
    }

    static KC_Vector3f Vertex(const SY3D_Rep& aRep, int aBone, int anIndex)
    {
      KC_Vector3f locOut;
      aRep.myMainObject->GetChildMesh(aBone)->GetVertexPosition(anIndex, locOut);
      return locOut;
    }

    ZavTempDir myDir;
    std::string myPath;
  };
}

TEST_F(RepDentTest, VerticesWithinTheRadiusMoveTowardTheCentreByHalfTheirDepth)
{
  std::unique_ptr<SY3D_Rep> locRep = MakeRep();
  ASSERT_NE(locRep->myMainObject, nullptr);
  std::unique_ptr<SY3D_Rep> locOther = MakeRep();
  ASSERT_NE(locOther->myMainObject, nullptr);
  KR_Mesh* locShared = locRep->myMainObject->GetChildMesh(0);
  ASSERT_NE(locShared, nullptr);
  ASSERT_EQ(locShared, locOther->myMainObject->GetChildMesh(0));
  // The fan's vertex (1, 0, 1) stands at (6, 0, 1), out of reach.
  ASSERT_EQ(locRep->myMainObject->GetBoneMatrix(1).GetTranslation(), KC_Vector3f(5, 0, 0));

  // Hit at (0, 0, 0.5), radius 1.2: the push is along -z (toward the centre
  // at the origin) by 0.5 x (1.2 - distance). Expected values worked out in Python.
  EXPECT_TRUE(locRep->Dent(KC_Vector3f(0, 0, 0.5f), 1.2f));
  struct Case
  {
    int myBone, myIndex;
    KC_Vector3f myExpected;
  };
  const Case locFirst[] = {
    {0, 0, KC_Vector3f(0, 0, -0.35f)},          // distance 0.5
    {0, 1, KC_Vector3f(1, 0, -0.0409830f)},     // distance sqrt(1.25)
    {0, 2, KC_Vector3f(1, 1, 0)},               // distance 1.5: outside
    {0, 3, KC_Vector3f(0, 1, -0.0409830f)},
    {1, 0, KC_Vector3f(0, 0, 1)},               // the far bone stays
  };
  for (const Case& locCase : locFirst)
  {
    const KC_Vector3f locAt = Vertex(*locRep, locCase.myBone, locCase.myIndex);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(locAt[c], locCase.myExpected[c], 1e-5f) << locCase.myBone << " " << locCase.myIndex << " " << c;
  }
  // The dented model has its own mesh; the other model and the shared mesh
  // keep the old vertices, and the untouched bone keeps the shared one.
  EXPECT_NE(locRep->myMainObject->GetChildMesh(0), locShared);
  EXPECT_EQ(locOther->myMainObject->GetChildMesh(0), locShared);
  EXPECT_EQ(locRep->myMainObject->GetChildMesh(1), locOther->myMainObject->GetChildMesh(1));
  EXPECT_EQ(Vertex(*locOther, 0, 0), KC_Vector3f(0, 0, 0));
  EXPECT_EQ(locRep->myMainObject->GetChildMesh(0)->myNumTotalVerts, 4);

  // A second hit dents the model's own copy further.
  KR_Mesh* locOwn = locRep->myMainObject->GetChildMesh(0);
  EXPECT_TRUE(locRep->Dent(KC_Vector3f(0, 0, 0.5f), 1.2f));
  EXPECT_EQ(locRep->myMainObject->GetChildMesh(0), locOwn);
  EXPECT_NEAR(Vertex(*locRep, 0, 0).z, -0.525f, 1e-5f);
  EXPECT_NEAR(Vertex(*locRep, 0, 1).z, -0.0725064f, 1e-5f);
}

TEST_F(RepDentTest, NothingMovesWithoutAModelOrAVertexInReach)
{
  SY3D_Rep locBare(SY3D_Rep::KIND_UNIT);
  EXPECT_FALSE(locBare.Dent(KC_Vector3f(0, 0, 0.5f), 1.0f));

  std::unique_ptr<SY3D_Rep> locRep = MakeRep();
  ASSERT_NE(locRep->myMainObject, nullptr);
  KR_Mesh* locMesh = locRep->myMainObject->GetChildMesh(0);
  struct Case
  {
    KC_Vector3f myAt;
    float myRadius;
  };
  // Too far, no radius, a hit at the centre itself (no way in).
  const Case locCases[] = {{KC_Vector3f(0, 0, 3), 1.0f}, {KC_Vector3f(0, 0, 0.5f), 0.0f},
                           {KC_Vector3f(0, 0, 0), 1.0f}};
  for (const Case& locCase : locCases)
  {
    EXPECT_FALSE(locRep->Dent(locCase.myAt, locCase.myRadius)) << locCase.myAt.z << " " << locCase.myRadius;
    EXPECT_EQ(locRep->myMainObject->GetChildMesh(0), locMesh);
    EXPECT_EQ(Vertex(*locRep, 0, 0), KC_Vector3f(0, 0, 0));
  }
}

TEST_F(RepDentTest, ASkinnedGroupsVerticesAreDentedWhereTheirOwnBonesPlaceThem)
{
  // krb_writer.py's model: a rigid box on the root, and the skinned mesh
  // "Arm" shared by the group's parts "upper" (1) and "lower" (2): vertices
  // (0,0,0) and (0,1,0) on the group's bone 0, (0,2,0) and (1,2,0) on bone 1.
  const std::string locPath = myDir.File("skinned.krb");
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  KR_RunPython("import sys\nsys.argv = ['w', '" + locPath + "', '17']\nexec(open('" +
               std::string(locSource ? locSource : "tests") + "/framework/krender/model/krb_writer.py').read())\n");
  auto locMake = [&]() {
    std::unique_ptr<SY3D_Rep> locRep(new SY3D_Rep(SY3D_Rep::KIND_UNIT));
    locRep->myMainObject = KR_MainObject::Create(locPath.c_str());
    if (locRep->myMainObject)
    {
      // The model stands at (10, 0, 0); the lower part is held at (10, 0, 2).
      locRep->myMainObject->myMatrix(3, 0) = 10.0f;
      locRep->myMainObject->SetChildPositionOverride(KC_Vector3f(10.0f, 0.0f, 2.0f), 2);
      ++KR_Render::ourFrameCount;
      locRep->myMainObject->Update(0);
    }
    return locRep;
  };
  std::unique_ptr<SY3D_Rep> locRep = locMake();
  std::unique_ptr<SY3D_Rep> locOther = locMake();
  ASSERT_NE(locRep->myMainObject, nullptr);
  ASSERT_NE(locOther->myMainObject, nullptr);
  KR_MainObject& locObject = *locRep->myMainObject;
  ASSERT_EQ(locObject.GetNumBones(), 3);
  ASSERT_EQ(locObject.GetChildBoneGroupId(1), 0);
  ASSERT_EQ(locObject.GetChildBoneGroupId(2), 0);
  KR_Mesh* locArm = locObject.GetChildMesh(2);
  ASSERT_NE(locArm, nullptr);
  ASSERT_EQ(locObject.GetChildMesh(1), locArm);
  ASSERT_EQ(locObject.GetBoneMatrix(1).GetTranslation(), KC_Vector3f(10, 0, 0));
  ASSERT_EQ(locObject.GetBoneMatrix(2).GetTranslation(), KC_Vector3f(10, 0, 2));
  ASSERT_EQ(locObject.GetPosition(), KC_Vector3f(10, 0, 0));

  // Hit at (10, 2, 2.5), radius 1.2: only the lower bone's vertices are in
  // reach ((10,2,2) at 0.5, (11,2,2) at 1.118); values worked out in Python.
  EXPECT_TRUE(locRep->Dent(KC_Vector3f(10, 2, 2.5f), 1.2f));
  KR_Mesh* locOwn = locObject.GetChildMesh(2);
  EXPECT_NE(locOwn, locArm);
  EXPECT_EQ(locObject.GetChildMesh(1), locOwn);
  EXPECT_EQ(locOther->myMainObject->GetChildMesh(2), locArm);
  EXPECT_EQ(locOther->myMainObject->GetChildMesh(1), locArm);
  const KC_Vector3f locExpected[4] = {KC_Vector3f(0, 0, 0), KC_Vector3f(0, 1, 0), KC_Vector3f(0, 1.7813567f, -0.2733041f),
                                      KC_Vector3f(1, 1.9743981f, -0.0320024f)};
  for (int i = 0; i < 4; ++i)
  {
    KC_Vector3f locAt, locOld;
    locOwn->GetVertexPosition(i, locAt);
    locArm->GetVertexPosition(i, locOld);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(locAt[c], locExpected[i][c], 1e-5f) << i << " " << c;
    EXPECT_EQ(locOld, i < 2 ? locExpected[i] : (i == 2 ? KC_Vector3f(0, 2, 0) : KC_Vector3f(1, 2, 0))) << i;
  }
  // The box on the root, 2.5 away and more, stays shared.
  EXPECT_EQ(locObject.GetChildMesh(0), locOther->myMainObject->GetChildMesh(0));
}
