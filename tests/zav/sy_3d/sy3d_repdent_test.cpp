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
