// Shadow files written by sdw_tool.py (an independent writer), the shared
// templates they make, the volumes built from them and the manager's frame
// flow of listing, culling and (threaded or inline) updates.
#include "za3d_shadow.h"

#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "kr_testrender.h"
#include "kr_view.h"
#include "kt_job.h"
#include "kt_supervisor.h"
#include "kt_threadingtools.h"
#include "sy3d_worldvariables.h"
#include "za3d_blobshadow.h"
#include "za3d_stencilshadow.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  std::string locSourceDir()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return locSource ? locSource : "tests";
  }

  class ShadowTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(getcwd(mySavedDir, sizeof(mySavedDir)) != nullptr);
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + locSourceDir() +
                                                 "/zav/sy_3d/sdw_tool.py' fixtures '" + myDir.Path() + "' 2>&1",
                                               &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;
      ASSERT_EQ(0, chdir(myDir.Path().c_str()));
      if (!KT_Supervisor::GetDefaultInstance())
      {
        KT_Supervisor::CreateDefaultInstance();
        myOwnSupervisor = true;
      }
      ASSERT_TRUE(ZA3D_ShadowManager::Create("stencil", "blob", "blobsurface"));
      myManager = ZA3D_ShadowManager::GetInstance();
      mySavedSoft = SY3D_WorldVariables::ourShadowsSoftEnabled;
      mySavedThreaded = SY3D_WorldVariables::ourShadowsThreadedUpdate;
      mySavedCull = SY3D_WorldVariables::ourCullShadowsAgainstTerrain;
      mySavedDistance = ZA3D_ShadowManager::GetDefaultShadowDistance();
    }
    void TearDown() override
    {
      myModels.clear();
      ZA3D_ShadowManager::Destroy();
      EXPECT_EQ(nullptr, ZA3D_ShadowTemplate::ourFirstTemplate) << "a template outlived its references";
      if (myOwnSupervisor)
        KT_Supervisor::DestroyDefaultInstance();
      SY3D_WorldVariables::ourShadowsSoftEnabled = mySavedSoft;
      SY3D_WorldVariables::ourShadowsThreadedUpdate = mySavedThreaded;
      SY3D_WorldVariables::ourCullShadowsAgainstTerrain = mySavedCull;
      if (ZA3D_ShadowManager::Create("", "", ""))
      {
        ZA3D_ShadowManager::GetInstance()->SetShadowDistance(mySavedDistance);
        ZA3D_ShadowManager::Destroy();
      }
      ASSERT_EQ(0, chdir(mySavedDir));
    }

    // A model with one bone "hull" standing at aPlace.
    KR_MainObject* Model(const KC_Vector3f& aPlace)
    {
      // Models made in memory need names of their own (kept in capitals).
      const std::string locName = "models/tank" + std::to_string(myModels.size()) + ".krb";
      KR_TemplateObject* t = KR_TemplateObject::CreateInMemory(locName.c_str());
      KR_TemplateBone* b = new KR_TemplateBone();
      b->myName = "hull";
      b->myStates.Add(new KR_BoneState());
      t->myBones.Add(b);
      t->myRadius = 1.8f;
      myModels.emplace_back(new KR_MainObject(t));
      t->Release();
      myModels.back()->myMatrix.SetTranslation(aPlace);
      return myModels.back().get();
    }
    ZA3D_ShadowStencilInstance* Shadow(const char* aFile, const KC_Vector3f& aPlace, bool aMovingFlag = false)
    {
      return static_cast<ZA3D_ShadowStencilInstance*>(
        myManager->CreateInstance(Model(aPlace), aFile, aMovingFlag ? 1 : 0));
    }
    // One frame of the manager's flow for the listed shadows.
    void Frame(const std::vector<ZA3D_ShadowStencilInstance*>& someShadows)
    {
      for (ZA3D_ShadowStencilInstance* s : someShadows)
        myManager->AddForRendering(s, -1);
      myManager->RenderStencil_Start(mySun);
      myManager->RenderStencil(mySun, 0x80000000u, false);
    }

    ZavTempDir myDir;
    char mySavedDir[4096];
    bool myOwnSupervisor = false;
    ZA3D_ShadowManager* myManager = nullptr;
    std::vector<std::unique_ptr<KR_MainObject>> myModels;
    bool mySavedSoft = false, mySavedThreaded = true, mySavedCull = true;
    float mySavedDistance = 600.0f;
    // The sun straight above.
    ZA3D_ShadowLight mySun{KC_Vector3f(0, 1000, 0), KC_Vector3f(0, -1, 0), 0};
  };
}

// Broken or foreign files give no template and say why.
TEST_F(ShadowTest, BrokenFilesAreRefusedWithTheirReason)
{
  struct Row
  {
    const char* myFile;
    const char* myError;
    int myLastError; // -1: not checked
  };
  const Row locRows[] = {
    {"absent.sdw", "ARTTEAM: Shadow file missing: 'absent.sdw' for KRB: 'models/tank.krb'", 3},
    {"magic.sdw", "ARTTEAM: File: 'magic.sdw' is not shadow file (.sdw)!", 4},
    {"v1.sdw", "ZA3D_ShadowTemplate::Get 'v1.sdw': Unsupported SDW version (v1)!", 5},
    {"v5.sdw", "ZA3D_ShadowTemplate::Get 'v5.sdw': Unsupported SDW version (v5)!", 5},
    {"bad_index.sdw", "ARTTEAM: Broken .sdw belonging to krb 'models/tank.krb', bad_index.sdw - bad indices", -1},
    {"nan.sdw", "ARTTEAM: Broken .sdw belonging to krb 'models/tank.krb', nan.sdw - bad poly normals", -1},
    {"inf.sdw", "ARTTEAM: Broken .sdw belonging to krb 'models/tank.krb', inf.sdw - bad vertex data", -1},
    {"huge.sdw", "ARTTEAM: Broken .sdw belonging to krb 'models/tank.krb', huge.sdw - bad vertex data", -1},
    // What the builders would index out of range.
    {"bad_edge.sdw", "bad_edge.sdw - bad edges", -1},
    {"bad_edge_vertex.sdw", "bad_edge_vertex.sdw - bad edges", -1},
    {"truncated.sdw", "truncated.sdw - triangle count beyond the file", -1},
    {"long_name.sdw", "long_name.sdw - bone name without its end", -1},
    {"too_many.sdw", "too_many.sdw - more than 32767 vertices in a bone", -1},
    {"huge_count.sdw", "huge_count.sdw - vertex count beyond the file", -1},
  };
  for (const Row& r : locRows)
  {
    ZavDebugCapture locCapture;
    ZA3D_ShadowTemplate::ourLastError = 0;
    EXPECT_EQ(nullptr, ZA3D_ShadowTemplate::Get(r.myFile, "models/tank.krb")) << r.myFile;
    EXPECT_EQ(1, locCapture.CountErrors(r.myError)) << r.myFile;
    if (r.myLastError >= 0)
    {
      EXPECT_EQ(r.myLastError, ZA3D_ShadowTemplate::ourLastError) << r.myFile;
      EXPECT_STREQ(r.myError, ZA3D_ShadowTemplate::ourLastErrorText) << r.myFile;
    }
    EXPECT_EQ(nullptr, ZA3D_ShadowTemplate::ourFirstTemplate) << r.myFile;
  }
  {
    ZavDebugCapture locCapture;
    EXPECT_EQ(nullptr, ZA3D_ShadowTemplate::Get("nan.sdw", nullptr));
    EXPECT_EQ(1, locCapture.CountErrors("NaN!"));
    EXPECT_EQ(nullptr, ZA3D_ShadowTemplate::Get("inf.sdw", nullptr));
    EXPECT_EQ(1, locCapture.CountErrors("INF!"));
    EXPECT_EQ(nullptr, ZA3D_ShadowTemplate::Get("huge.sdw", nullptr));
    EXPECT_EQ(1, locCapture.CountErrors("Huge!"));
    EXPECT_EQ(1, locCapture.CountErrors("krb '<null>', huge.sdw"));
    // Another kind of shadow: no template, no message.
    EXPECT_EQ(nullptr, ZA3D_ShadowTemplate::Get("kind.sdw", nullptr));
    EXPECT_EQ(6u, locCapture.Errors().size());
  }
}

// A version 2 file takes every default; a second request in another letter
// case shares the template.
TEST_F(ShadowTest, OldFilesTakeTheDefaultsAndAreSharedByName)
{
  myManager->SetShadowDistance(450.0f);
  ZA3D_ShadowTemplate* a = ZA3D_ShadowTemplate::Get("v2.sdw", nullptr);
  ASSERT_NE(nullptr, a);
  ASSERT_EQ(ZA3D_ShadowTemplate::TYPE_STENCIL, a->myType);
  ZA3D_ShadowStencilTemplate* t = static_cast<ZA3D_ShadowStencilTemplate*>(a);
  EXPECT_TRUE(t->mySoft);
  EXPECT_FLOAT_EQ(225.0f, t->mySoftDistance);
  EXPECT_FLOAT_EQ(8.0f, t->myNormalLength);
  EXPECT_FLOAT_EQ(200.0f, t->myExtrusionLength);
  EXPECT_FLOAT_EQ(450.0f, t->myMaxDistance);
  ASSERT_EQ(1, t->myBones.Count());
  const ZA3D_ShadowStencilBoneData& b = *t->myBones[0];
  EXPECT_EQ(8, b.myNumVertices);
  EXPECT_EQ(12, b.myNumTriangles);
  EXPECT_EQ(18, b.myNumEdges);
  EXPECT_EQ(12, t->myElementMaximum);
  ASSERT_NE(nullptr, b.myVertexNormals);
  // Corner normals point out along the diagonal (the sum of three faces).
  for (int v = 0; v < b.myNumVertices; ++v)
  {
    EXPECT_NEAR(10.0f, b.myVertexNormals[v].Length(), 1e-4f) << v;
    EXPECT_NEAR(10.0f / std::sqrt(3.0f), std::fabs(b.myVertexNormals[v].x), 1e-4f) << v;
  }
  // 104 + 24 V + 8 E + 18 T + 36.
  EXPECT_EQ(104 + 24 * 8 + 8 * 18 + 18 * 12 + 36, t->GetMemorySize());
  EXPECT_EQ(t->GetMemorySize(), myManager->myTemplateMemory);

  ZA3D_ShadowTemplate* locAgain = ZA3D_ShadowTemplate::Get("V2.SDW", nullptr);
  EXPECT_EQ(a, locAgain);
  EXPECT_EQ(2, a->GetRefCount());
  locAgain->Release();
  a->Release();
  EXPECT_EQ(nullptr, ZA3D_ShadowTemplate::ourFirstTemplate);
  EXPECT_EQ(0, myManager->myTemplateMemory);

  // Version 3 reads two bones; a denormal coordinate loads as 0.
  ZA3D_ShadowTemplate* locThree = ZA3D_ShadowTemplate::Get("v3.sdw", nullptr);
  ASSERT_NE(nullptr, locThree);
  EXPECT_EQ(2, static_cast<ZA3D_ShadowStencilTemplate*>(locThree)->myBones.Count());
  ZA3D_ShadowTemplate* locDenormal = ZA3D_ShadowTemplate::Get("denormal.sdw", nullptr);
  ASSERT_NE(nullptr, locDenormal);
  const float x = static_cast<ZA3D_ShadowStencilTemplate*>(locDenormal)->myBones[0]->myVertices[0].x;
  uint32_t locBits;
  memcpy(&locBits, &x, 4);
  EXPECT_EQ(0u, locBits);
  locThree->Release();
  locDenormal->Release();
}

// Version 4: the header's values, the LOD chain, and chains that return to
// a template still loading are refused instead of linked in a cycle.
TEST_F(ShadowTest, NewFilesReadTheirHeaderAndLinkTheirLodShadow)
{
  ZA3D_ShadowTemplate* a = ZA3D_ShadowTemplate::Get("v4_lod.sdw", nullptr);
  ASSERT_NE(nullptr, a);
  ZA3D_ShadowStencilTemplate* t = static_cast<ZA3D_ShadowStencilTemplate*>(a);
  EXPECT_FLOAT_EQ(100.0f, t->myMaxDistance);
  EXPECT_FLOAT_EQ(50.0f, t->mySoftDistance);
  EXPECT_FLOAT_EQ(4.0f, t->myNormalLength);
  EXPECT_FLOAT_EQ(400.0f, t->myExtrusionLength);
  // Read normals scaled by 400 x 0.005 x 1.25.
  EXPECT_FLOAT_EQ(2.5f, t->myBones[0]->myVertexNormals[0].y);
  ASSERT_NE(nullptr, t->myLodTemplate);
  const ZA3D_ShadowStencilTemplate* locLod = t->myLodTemplate;
  EXPECT_EQ(t, locLod->myParent);
  EXPECT_FALSE(locLod->mySoft);
  EXPECT_TRUE(locLod->myForceCaps);
  EXPECT_FLOAT_EQ(300.0f, locLod->myMaxDistance);
  EXPECT_FLOAT_EQ(50.0f, locLod->mySoftDistance);
  EXPECT_FLOAT_EQ(200.0f, locLod->myExtrusionLength);
  EXPECT_FLOAT_EQ(1.25f, locLod->myBones[0]->myVertexNormals[0].y);
  a->Release();
  EXPECT_EQ(nullptr, ZA3D_ShadowTemplate::ourFirstTemplate);

  struct Row
  {
    const char* myFile;
    const char* myError;
  };
  const Row locRows[] = {
    {"v4_missing_lod.sdw", "ARTTEAM: Shadow file missing: 'nowhere.sdw'"},
    {"self_lod.sdw", "ARTTEAM: Shadow file 'SELF_LOD.sdw' is its own LOD shadow"},
    {"cycle_a.sdw", "ARTTEAM: Shadow file 'cycle_a.sdw' is its own LOD shadow"},
  };
  for (const Row& r : locRows)
  {
    ZavDebugCapture locCapture;
    ZA3D_ShadowTemplate* locLoaded = ZA3D_ShadowTemplate::Get(r.myFile, nullptr);
    ASSERT_NE(nullptr, locLoaded) << r.myFile;
    EXPECT_EQ(1, locCapture.CountErrors(r.myError)) << r.myFile;
    EXPECT_FLOAT_EQ(100.0f, static_cast<ZA3D_ShadowStencilTemplate*>(locLoaded)->myMaxDistance) << r.myFile;
    if (strcmp(r.myFile, "cycle_a.sdw") == 0)
    {
      // a links b; b's link back to a is refused.
      const ZA3D_ShadowStencilTemplate* b = static_cast<ZA3D_ShadowStencilTemplate*>(locLoaded)->myLodTemplate;
      ASSERT_NE(nullptr, b);
      EXPECT_EQ(nullptr, b->myLodTemplate);
    }
    else
      EXPECT_EQ(nullptr, static_cast<ZA3D_ShadowStencilTemplate*>(locLoaded)->myLodTemplate);
    locLoaded->Release();
    EXPECT_EQ(nullptr, ZA3D_ShadowTemplate::ourFirstTemplate) << r.myFile;
  }
  myManager->ReleaseWorldData();
}

// Shadow bones bind to the model's bones by name; a ".krb" name binds the
// whole model, an unknown name fails the shadow.
TEST_F(ShadowTest, ShadowBonesBindToTheModel)
{
  ZA3D_ShadowStencilInstance* s = Shadow("v3.sdw", KC_Vector3f(0, 0, 0));
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(-1, s->myVolumes[0].myModelBone);
  EXPECT_EQ(&s->myModel->myMatrix, s->myVolumes[0].myBoundMatrix);
  // "HULL" finds the bone "hull" and marks it.
  EXPECT_EQ(0, s->myVolumes[1].myModelBone);
  EXPECT_EQ(&s->myModel->GetBoneMatrix(0), s->myVolumes[1].myBoundMatrix);
  EXPECT_NE(0u, s->myModel->GetTemplate()->GetBone(0).myFlags & 0x80);
  myManager->ReleaseInstance(s);
  EXPECT_EQ(0, myManager->myInstanceMemory);
}

TEST_F(ShadowTest, UnknownShadowBonesFailTheShadow)
{
  {
    ZavDebugCapture locCapture;
    EXPECT_EQ(nullptr, Shadow("unbound.sdw", KC_Vector3f(0, 0, 0)));
    EXPECT_EQ(1, locCapture.CountErrors(
                   "ARTTEAM: Shadow \"unbound.sdw\" couldn't find bone name \"barrel\" in KRB \"MODELS/TANK0.KRB\""));
    EXPECT_EQ(1, locCapture.CountErrors(
                   "ARTTEAM: Shadow \"unbound.sdw\" does not match KRB \"MODELS/TANK0.KRB\": Update shadow file!"));
    EXPECT_EQ(6, ZA3D_ShadowTemplate::ourLastError);
  }
  {
    ZavDebugCapture locCapture;
    ZA3D_ShadowStencilInstance* s = Shadow("krbname.sdw", KC_Vector3f(0, 0, 0));
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(0u, locCapture.Errors().size()) << (locCapture.Errors().empty() ? "" : locCapture.Errors()[0]);
    EXPECT_EQ(-1, s->myVolumes[0].myModelBone);
    EXPECT_EQ(0, s->GetStencilTemplate()->myBones[0]->myName.GetLength());
  }
  EXPECT_EQ(1, myManager->GetNumInstances());
}

namespace
{
  // Writes a bone's volume for sdw_tool.py and has it check the volume is
  // closed and wound one way.
  std::string locCheckClosed(const std::string& aPath, const ZA3D_ShadowStencilBoneVolume& r, int aFirstIndex)
  {
    {
      std::ofstream locOut(aPath);
      for (int v = 0; v < r.myNumVertices; ++v)
        locOut << "v " << r.myVertices[v].x << " " << r.myVertices[v].y << " " << r.myVertices[v].z << "\n";
      for (int i = aFirstIndex; i + 2 < r.myNumIndices; i += 3)
        locOut << "t " << r.myIndices[i] << " " << r.myIndices[i + 1] << " " << r.myIndices[i + 2] << "\n";
    }
    int locStatus = -1;
    const std::string locOut =
      ZavRunCommand("/usr/bin/python3 '" + locSourceDir() + "/zav/sy_3d/sdw_tool.py' volume '" + aPath + "' 2>&1",
                    &locStatus);
    return locStatus == 0 ? "" : locOut;
  }
}

// A cube lit from straight above: the top and the sides (perpendicular
// counts as lit) are lit, the bottom is not.
TEST_F(ShadowTest, CubeVolumesOpenAndCapped)
{
  SY3D_WorldVariables::ourShadowsSoftEnabled = false;
  ZA3D_ShadowStencilInstance* locOpen = Shadow("v2.sdw", KC_Vector3f(0, 0, 0));
  ASSERT_NE(nullptr, locOpen);
  Frame({locOpen});
  EXPECT_EQ(-1, myManager->shared.myPassType);
  const ZA3D_ShadowStencilBoneVolume& o = locOpen->myVolumes[0];
  EXPECT_EQ(42, o.myNumIndices);
  EXPECT_EQ(9, o.myNumVertices);
  // The apex lies the extrusion length below the bone.
  EXPECT_NEAR(-200.0f, o.myVertices[0].y, 1e-3f);
  EXPECT_EQ("", locCheckClosed(myDir.Path() + "/open.txt", o, 0));

  SY3D_WorldVariables::ourShadowsSoftEnabled = true;
  ZA3D_ShadowStencilInstance* locCapped = Shadow("v2.sdw", KC_Vector3f(0, 0, 0));
  ASSERT_NE(nullptr, locCapped);
  Frame({locCapped});
  EXPECT_EQ(0, myManager->shared.myPassType);
  const ZA3D_ShadowStencilBoneVolume& c = locCapped->myVolumes[0];
  EXPECT_EQ(84, c.myNumIndices);
  EXPECT_EQ(60, c.myNumCapIndices);
  EXPECT_EQ(24, c.myNumSideIndices);
  EXPECT_EQ(16, c.myNumVertices);
  EXPECT_EQ("", locCheckClosed(myDir.Path() + "/capped.txt", c, 0));
  // Pairs: the far vertex 200 below its near one.
  for (int p = 0; p < 8; ++p)
    EXPECT_NEAR(-200.0f, c.myVertices[2 * p + 1].y - c.myVertices[2 * p].y, 1e-3f) << p;
  // Soft (the camera stands at the cube): far vertices moved by the normal.
  EXPECT_TRUE(locCapped->mySoftThisFrame);
  ASSERT_EQ(16, c.myNumSoftVertices);
  const float locNormal = 10.0f / std::sqrt(3.0f);
  EXPECT_NEAR(std::fabs(c.mySoftVertices[0].x) + locNormal, std::fabs(c.mySoftVertices[1].x), 1e-3f);
  EXPECT_EQ(16 + 16 + 9, myManager->myComputedVertices.load() + 9);
}

// Static casters rebuild at the first frame and once more after five
// unchanged ones (fitted to the terrain); moving ones only at the first.
TEST_F(ShadowTest, UnchangedCastersReuseTheirVolumes)
{
  SY3D_WorldVariables::ourShadowsSoftEnabled = true;
  SY3D_WorldVariables::ourCullShadowsAgainstTerrain = true;
  struct Row
  {
    bool myMoving;
    bool myCull;
    std::vector<int> myBuildFrames;
  };
  const Row locRows[] = {
    {false, true, {1, 6}},
    {true, true, {1}},
    {false, false, {1}},
  };
  for (const Row& r : locRows)
  {
    SY3D_WorldVariables::ourCullShadowsAgainstTerrain = r.myCull;
    ZA3D_ShadowStencilInstance* s = Shadow("v2.sdw", KC_Vector3f(0, 0, 0), r.myMoving);
    ASSERT_NE(nullptr, s);
    std::vector<int> locFrames;
    for (int f = 1; f <= 12; ++f)
    {
      const int locBefore = s->myVolumes[0].myBuildCount;
      Frame({s});
      if (s->myVolumes[0].myBuildCount != locBefore)
        locFrames.push_back(f);
    }
    EXPECT_EQ(r.myBuildFrames, locFrames) << r.myMoving << r.myCull;
    // The light turning rebuilds it.
    ZA3D_ShadowLight locOther = mySun;
    locOther.myDirection = KC_Vector3f(0.6f, -0.8f, 0.0f);
    myManager->AddForRendering(s, -1);
    myManager->RenderStencil_Start(locOther);
    myManager->RenderStencil(locOther, 0, false);
    EXPECT_EQ(int(r.myBuildFrames.size()) + 1, s->myVolumes[0].myBuildCount);
    myManager->ReleaseInstance(s);
  }
}

// Updates on the job's workers come out byte for byte as inline ones; nine
// casters make one task of eight and one update left for the frame thread.
// 323 make 40 tasks, posted as the first at once, a run of 32 and the 7 left
// at the end of the visibility pass, and 3 updates inline.
TEST_F(ShadowTest, ThreadedUpdatesEqualInlineOnes)
{
  // The renderer's rounding, which the workers use too.
  const int locRounding = fegetround();
  fesetround(FE_TOWARDZERO);
  SY3D_WorldVariables::ourShadowsSoftEnabled = true;
  mySun.myDirection = KC_Vector3f(0.3f, -0.9f, 0.2f);
  struct Case
  {
    int myCasters, myTasks, myInline;
  };
  for (const Case& c : {Case{9, 1, 1}, Case{323, 40, 3}})
  {
    std::vector<ZA3D_ShadowStencilInstance*> locSets[2];
    for (int locThreaded = 1; locThreaded >= 0; --locThreaded)
    {
      SY3D_WorldVariables::ourShadowsThreadedUpdate = locThreaded != 0;
      std::vector<ZA3D_ShadowStencilInstance*>& v = locSets[locThreaded];
      for (int i = 0; i < c.myCasters; ++i)
      {
        v.push_back(Shadow("v2.sdw", KC_Vector3f(7.0f * (i % 20), 0.5f * (i % 9), -3.0f * (i / 20)), true));
        ASSERT_NE(nullptr, v.back());
      }
      Frame(v);
      EXPECT_EQ(locThreaded ? c.myTasks : 0, myManager->GetPostedTaskCount()) << c.myCasters;
      EXPECT_EQ(locThreaded ? c.myInline : 0, myManager->GetInlineUpdateCount()) << c.myCasters;
      EXPECT_EQ(c.myCasters, myManager->myZPassInstances + myManager->myZAlwaysInstances);
    }
    for (int i = 0; i < c.myCasters; ++i)
    {
      const ZA3D_ShadowStencilBoneVolume& a = locSets[0][i]->myVolumes[0];
      const ZA3D_ShadowStencilBoneVolume& b = locSets[1][i]->myVolumes[0];
      EXPECT_EQ(1, b.myBuildCount) << i;
      ASSERT_EQ(a.myNumVertices, b.myNumVertices);
      ASSERT_EQ(a.myNumIndices, b.myNumIndices);
      ASSERT_GT(a.myNumIndices, 0);
      EXPECT_EQ(0, memcmp(a.myVertices, b.myVertices, sizeof(KC_Vector3f) * a.myNumVertices)) << i;
      EXPECT_EQ(0, memcmp(a.myIndices, b.myIndices, 2 * a.myNumIndices)) << i;
      EXPECT_EQ(0, memcmp(a.mySoftVertices, b.mySoftVertices, sizeof(KC_Vector3f) * a.myNumSoftVertices)) << i;
    }
    for (auto& v : locSets)
      for (ZA3D_ShadowStencilInstance* s : v)
        myManager->ReleaseInstance(s);
  }
  fesetround(locRounding);
}

namespace
{
  std::atomic<int> ourHeldWorkers{0};
  std::atomic<bool> ourReleaseWorkers{false};
  std::atomic<bool> ourHoldRanOut{false};

  // Keeps a worker busy until released (or, should the frame wait for the
  // held workers after all, until the hold runs out, so that the test ends).
  void locHoldWorker(void*)
  {
    ++ourHeldWorkers;
    for (int i = 0; !ourReleaseWorkers.load(); ++i)
    {
      if (i == 5000)
      {
        ourHoldRanOut = true;
        return;
      }
      KT_ThreadingTools::Sleep(1);
    }
  }
}

// With every worker held by other work, the drawing thread runs the posted
// batches itself and does not wait for the workers to come to their tasks;
// those come later (behind the next frame's as well) and change nothing:
// every caster is built once a frame and the volumes equal inline ones.
TEST_F(ShadowTest, HeldWorkersLeaveTheUpdatesToTheDrawingThread)
{
  const int locRounding = fegetround();
  fesetround(FE_TOWARDZERO);
  SY3D_WorldVariables::ourShadowsSoftEnabled = true;
  KT_Supervisor* locSupervisor = KT_Supervisor::GetDefaultInstance();
  ASSERT_NE(locSupervisor, nullptr);
  const KC_Vector3f locSuns[3] = {KC_Vector3f(0.3f, -0.9f, 0.2f), KC_Vector3f(-0.2f, -0.8f, 0.4f),
                                  KC_Vector3f(0.1f, -1.0f, -0.3f)};
  std::vector<ZA3D_ShadowStencilInstance*> locSets[2];
  for (int locSet = 0; locSet < 2; ++locSet)
    for (int i = 0; i < 24; ++i)
    {
      locSets[locSet].push_back(Shadow("v2.sdw", KC_Vector3f(5.0f * i, 0.25f * i, -2.0f * i), true));
      ASSERT_NE(nullptr, locSets[locSet].back());
    }
  auto locFrame = [&](int aSet, int aSun, bool aThreadedFlag) {
    SY3D_WorldVariables::ourShadowsThreadedUpdate = aThreadedFlag;
    mySun.myDirection = locSuns[aSun];
    Frame(locSets[aSet]);
  };

  ourHeldWorkers = 0;
  ourReleaseWorkers = false;
  ourHoldRanOut = false;
  KT_Job locHolds(locSupervisor);
  for (int i = 0; i < locSupervisor->GetNumWorkers(); ++i)
    ASSERT_TRUE(locHolds.AddTask(&locHoldWorker, nullptr, 0));
  while (ourHeldWorkers.load() < locSupervisor->GetNumWorkers())
    KT_ThreadingTools::Sleep(0);

  for (int f = 0; f < 2; ++f)
  {
    locFrame(1, f, true);
    EXPECT_EQ(3, myManager->GetPostedTaskCount());
    EXPECT_EQ(0, myManager->GetInlineUpdateCount());
    EXPECT_FALSE(ourHoldRanOut.load()) << "frame " << f << " waited for the held workers";
    for (ZA3D_ShadowStencilInstance* s : locSets[1])
      EXPECT_EQ(f + 1, s->myVolumes[0].myBuildCount);
  }
  ourReleaseWorkers = true;
  locHolds.WaitForCompletion();
  locFrame(1, 2, true);
  for (int f = 0; f < 3; ++f)
    locFrame(0, f, false);

  for (int i = 0; i < 24; ++i)
  {
    const ZA3D_ShadowStencilBoneVolume& a = locSets[0][i]->myVolumes[0];
    const ZA3D_ShadowStencilBoneVolume& b = locSets[1][i]->myVolumes[0];
    EXPECT_EQ(3, b.myBuildCount) << i;
    ASSERT_EQ(a.myNumVertices, b.myNumVertices);
    ASSERT_EQ(a.myNumIndices, b.myNumIndices);
    ASSERT_GT(a.myNumIndices, 0);
    EXPECT_EQ(0, memcmp(a.myVertices, b.myVertices, sizeof(KC_Vector3f) * a.myNumVertices)) << i;
    EXPECT_EQ(0, memcmp(a.myIndices, b.myIndices, 2 * a.myNumIndices)) << i;
    EXPECT_EQ(0, memcmp(a.mySoftVertices, b.mySoftVertices, sizeof(KC_Vector3f) * a.myNumSoftVertices)) << i;
  }
  fesetround(locRounding);
}

// A camera within the extruded shadow counts it with z-always; far off, z-pass.
// Without a view the camera stands at the origin.
TEST_F(ShadowTest, CamerasInsideTheShadowCountWithZAlways)
{
  struct Row
  {
    KC_Vector3f myPlace;
    int myPass;
  };
  const Row locRows[] = {
    {KC_Vector3f(0, 0, 0), ZA3D_ShadowStencilInstance::PASS_ZALWAYS},
    // The shadow reaches 150 down from 100 up.
    {KC_Vector3f(0, 100, 0), ZA3D_ShadowStencilInstance::PASS_ZALWAYS},
    {KC_Vector3f(0, 200, 0), ZA3D_ShadowStencilInstance::PASS_ZPASS},
    {KC_Vector3f(100, 0, 0), ZA3D_ShadowStencilInstance::PASS_ZPASS},
    // Within (sqrt(3) + 1) x 2 = 5.46 of the segment or not.
    {KC_Vector3f(5.4f, 0, 0), ZA3D_ShadowStencilInstance::PASS_ZALWAYS},
    {KC_Vector3f(5.5f, 0, 0), ZA3D_ShadowStencilInstance::PASS_ZPASS},
    {KC_Vector3f(5.0f, -2.5f, 0), ZA3D_ShadowStencilInstance::PASS_ZPASS},
  };
  for (const Row& r : locRows)
  {
    ZA3D_ShadowStencilInstance* s = Shadow("v2.sdw", r.myPlace);
    ASSERT_NE(nullptr, s);
    Frame({s});
    EXPECT_EQ(r.myPass, s->myPassType) << r.myPlace.x << " " << r.myPlace.y;
    EXPECT_NEAR(std::sqrt(3.0f), s->myBoundsRadius, 1e-5f);
    myManager->ReleaseInstance(s);
  }
}

TEST_F(ShadowTest, LightVectorKeepsTheSunAboveItsElevationLimit)
{
  struct Row
  {
    KC_Vector3f myIn;
    bool myLimit;
    KC_Vector3f myOut;
  };
  const float locX = 10.0f / std::sqrt(101.0f);
  const float k = 1.0f / std::sqrt(locX * locX + 0.36f);
  const Row locRows[] = {
    {KC_Vector3f(0, 5, 0), true, KC_Vector3f(0, 1, 0)},
    {KC_Vector3f(3, 0, 4), false, KC_Vector3f(0.6f, 0, 0.8f)},
    // y below 0.6 becomes 0.6, then the vector is made unit again.
    {KC_Vector3f(10, 1, 0), true, KC_Vector3f(locX * k, 0.6f * k, 0)},
    {KC_Vector3f(0, -2, 0), true, KC_Vector3f(0, 1, 0)},
  };
  for (const Row& r : locRows)
  {
    ZA3D_ShadowManager::ourLightElevationLimit = r.myLimit;
    const KC_Vector3f v = ZA3D_ShadowLightVector(r.myIn, false);
    EXPECT_NEAR(r.myOut.x, v.x, 1e-5f);
    EXPECT_NEAR(r.myOut.y, v.y, 1e-5f);
    EXPECT_NEAR(r.myOut.z, v.z, 1e-5f);
  }
  ZA3D_ShadowManager::ourLightElevationLimit = true;
}

TEST_F(ShadowTest, StatsAndBadEntries)
{
  char locText[1024];
  myManager->myTemplateMemory = 1572864;
  myManager->myInstanceMemory = 0;
  ASSERT_TRUE(myManager->PrintMemoryStats(locText));
  EXPECT_STREQ("ShadowMemory: Templates(1.5mb) Instance(0.0mb)", locText);
  myManager->myTemplateMemory = 0;

  // Nothing listed: only the counters are reset.
  myManager->myZPassInstances = 7;
  myManager->myDrawCalls = 3;
  myManager->RenderStencil_Start(mySun);
  EXPECT_EQ(0, myManager->myZPassInstances);
  EXPECT_EQ(0, myManager->myDrawCalls);
  EXPECT_EQ(0, myManager->GetVisible().Count());
  ASSERT_TRUE(myManager->PrintStats(locText));
  EXPECT_STREQ("Shadows: zPass/zAlways(0,0) soft/total(0/0) totDCalls(0) totParts(0), totCalcVs(0) totRndVs(0 (0))",
               locText);

  ZA3D_ShadowStencilInstance* s = Shadow("v2.sdw", KC_Vector3f(0, 0, 0));
  ASSERT_NE(nullptr, s);
  {
    ZavDebugCapture locCapture;
    myManager->AddForRendering(s, 1);
    myManager->AddForRendering(s, 0);
    myManager->RenderStencil_Start(mySun);
    EXPECT_EQ(1, locCapture.CountErrors("Shadow bone index out of range: 1"));
    EXPECT_EQ(1, myManager->GetVisible().Count());
    myManager->RenderStencil(mySun, 0, true);
    EXPECT_EQ(2, myManager->GetListed().Count());
    myManager->RenderStencil(mySun, 0, false);
    EXPECT_EQ(0, myManager->GetListed().Count());
  }
  // A released instance leaves the list.
  myManager->AddForRendering(s, -1);
  myManager->ReleaseInstance(s);
  EXPECT_EQ(0, myManager->GetListed().Count());
}

namespace
{
  // A model of radius aRadius with one mesh bone of draw distance aDraw
  // (none when 0) standing at the origin.
  std::unique_ptr<KR_MainObject> locSizedModel(float aRadius, float aDraw)
  {
    static int locCount = 0;
    const std::string locName = "models/sized" + std::to_string(locCount++) + ".krb";
    KR_TemplateObject* t = KR_TemplateObject::CreateInMemory(locName.c_str());
    KR_TemplateBone* b = new KR_TemplateBone();
    b->myName = "body";
    b->myStates.Add(new KR_BoneState());
    if (aDraw > 0.0f)
    {
      b->myMesh = new KR_Mesh();
      b->myMaxDistanceSquared = aDraw * aDraw;
    }
    t->myBones.Add(b);
    t->myRadius = aRadius;
    std::unique_ptr<KR_MainObject> o(new KR_MainObject(t));
    t->Release();
    return o;
  }
}

// The distances from the model's size and the shadow's length under the sun.
TEST_F(ShadowTest, DistancesFollowTheSizeAndTheShadowLength)
{
  struct Row
  {
    const char* myWhat;
    float myRadius;
    float myDraw;
    KC_Vector3f mySun;
    float myRemoval, mySoft, myMax;
    bool mySmall;
  };
  const float k = 0.8f; // horizontal part of the sun at a vertical -0.6
  const Row locRows[] = {
    // length 10 x 0.8 / 0.6 = 13.33; removal 17 x 13.33; soft 45.3 raised
    // to 171.9 and limited to lod1 = 0.5 x removal
    {"small prop", 10.0f, 0.0f, KC_Vector3f(k, -0.6f, 0), 226.667f, 113.333f, 226.667f, true},
    // a draw distance of 100 limits the removal to 85
    {"limited by the model", 10.0f, 100.0f, KC_Vector3f(k, -0.6f, 0), 85.0f, 42.5f, 85.0f, true},
    // r = 90 / (17 x 4 / 3) gives a removal of 90, under the draw distance
    {"under the model's reach", 90.0f / (17.0f * 4.0f / 3.0f), 100.0f, KC_Vector3f(k, -0.6f, 0), 90.0f, 45.0f, 90.0f,
     true},
    // large: 14 x 133.3 = 1866.7; soft 0.12 x that = 224 stays (>= 150)
    {"large", 100.0f, 0.0f, KC_Vector3f(k, -0.6f, 0), 1866.667f, 224.0f, 1866.667f, false},
    // sun straight down: the length is the radius
    {"sun overhead", 10.0f, 0.0f, KC_Vector3f(0, -1, 0), 170.0f, 85.0f, 170.0f, true},
  };
  for (const Row& r : locRows)
  {
    std::unique_ptr<KR_MainObject> locModel = locSizedModel(r.myRadius, r.myDraw);
    ZA3D_ShadowTemplate* a = ZA3D_ShadowTemplate::Get("v2.sdw", nullptr);
    ASSERT_NE(nullptr, a);
    ZA3D_ShadowStencilTemplate* t = static_cast<ZA3D_ShadowStencilTemplate*>(a);
    t->ComputeDistances(locModel.get(), r.mySun, ZA3D_ShadowLodSettings(), true);
    EXPECT_NEAR(r.myRemoval, t->myRemovalDistance, 0.01f) << r.myWhat;
    EXPECT_NEAR(r.mySoft, t->mySoftDistance, 0.01f) << r.myWhat;
    EXPECT_NEAR(r.myMax, t->myMaxDistance, 0.01f) << r.myWhat;
    EXPECT_EQ(r.mySmall, t->mySmall) << r.myWhat;
    EXPECT_FLOAT_EQ(0.0f, t->myShadowOffset) << r.myWhat;
    a->Release();
  }

  // A LOD shadow takes the removal distance as its max, the soft distance,
  // and for a small object the force-caps setting; the offset moves both.
  std::unique_ptr<KR_MainObject> locModel = locSizedModel(10.0f, 0.0f);
  ZA3D_ShadowTemplate* a = ZA3D_ShadowTemplate::Get("v4_lod.sdw", nullptr);
  ASSERT_NE(nullptr, a);
  ZA3D_ShadowStencilTemplate* t = static_cast<ZA3D_ShadowStencilTemplate*>(a);
  t->myLodTemplate->myForceCaps = false;
  ZA3D_ShadowLodSettings locSettings;
  locSettings.mySmallForceCapRendering = true;
  locSettings.myUseShadowOffset = true;
  locSettings.myUseDistanceFromShadowEdge = true;
  t->ComputeDistances(locModel.get(), KC_Vector3f(k, -0.6f, 0), locSettings, false);
  const float locOffset = 13.333f / 2.0f;
  EXPECT_NEAR(locOffset, t->myShadowOffset, 0.01f);
  EXPECT_NEAR(113.333f + locOffset, t->myMaxDistance, 0.01f);
  EXPECT_NEAR(113.333f + locOffset, t->mySoftDistance, 0.01f);
  EXPECT_NEAR(226.667f, t->myLodTemplate->myMaxDistance, 0.01f);
  EXPECT_NEAR(113.333f + locOffset, t->myLodTemplate->mySoftDistance, 0.01f);
  EXPECT_TRUE(t->myLodTemplate->myForceCaps);
  // Not resting: the LOD template is not marked small.
  EXPECT_FALSE(t->myLodTemplate->mySmall);
  a->Release();
}

// Counting draws: one batch per pass; two-sided stencil draws it once (twice
// for z-always), one-sided twice (four times).
TEST_F(ShadowTest, VolumesAreCountedInOneBatchPerPass)
{
  KR_TestEnvironment locEnvironment;
  KR_TestRender* locRender = locEnvironment.Render();
  ASSERT_NE(nullptr, locRender);
  SY3D_WorldVariables::ourShadowsSoftEnabled = false;
  const bool locSavedScissor = SY3D_WorldVariables::ourShadowsScissorEnable;
  SY3D_WorldVariables::ourShadowsScissorEnable = false;
  struct Row
  {
    bool myTwoSided;
    KC_Vector3f myPlace;
    int myDraws;
  };
  const Row locRows[] = {
    {true, KC_Vector3f(100, 0, 0), 1},  // z-pass
    {true, KC_Vector3f(0, 0, 0), 2},    // the camera inside: z-always
    {false, KC_Vector3f(100, 0, 0), 2},
    {false, KC_Vector3f(0, 0, 0), 4},
  };
  for (const Row& r : locRows)
  {
    locRender->Caps().mySupportTwoSidedStencilFlag = r.myTwoSided;
    ZA3D_ShadowStencilInstance* a = Shadow("v2.sdw", r.myPlace);
    ZA3D_ShadowStencilInstance* b = Shadow("v2.sdw", r.myPlace + KC_Vector3f(0, 0, 3));
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    locRender->myDraws.clear();
    Frame({a, b});
    // Both volumes in the one batch: 2 x 9 vertices, 2 x 42 indices.
    ASSERT_EQ(size_t(r.myDraws), locRender->myDraws.size()) << r.myTwoSided << r.myPlace.x;
    EXPECT_EQ(r.myDraws, myManager->myDrawCalls);
    EXPECT_EQ(18, locRender->myDraws[0].myVertexCount);
    EXPECT_EQ(28, locRender->myDraws[0].myPrimitiveCount);
    EXPECT_EQ(2, myManager->myPartsDrawn);
    EXPECT_EQ(16, myManager->myBoneVerticesDrawn);
    myManager->ReleaseInstance(a);
    myManager->ReleaseInstance(b);
  }
  SY3D_WorldVariables::ourShadowsScissorEnable = locSavedScissor;

  // A volume of 16,384 vertices fits a batch; one more is dropped.
  ZA3D_ShadowStencilRenderer& s = *myManager->GetStencilRenderer();
  ZA3D_ShadowStencilBoneVolume v;
  v.myVertices = new KC_Vector3f[16385]();
  v.myIndices = new uint16_t[3]{0, 1, 2};
  v.myNumIndices = v.myNumSideIndices = 3;
  s.myPassType = ZA3D_ShadowStencilInstance::PASS_ZPASS;
  ZA3D_ShadowStencilRenderer::ourError = 0;
  v.myNumVertices = 16384;
  s.AddVolume(v, KC_Vector3f(0, 0, 0), 1.0f, 0);
  EXPECT_EQ(16384, s.GetBatchVertexCount());
  EXPECT_EQ(0, ZA3D_ShadowStencilRenderer::ourError);
  s.Flush();
  v.myNumVertices = 16385;
  s.AddVolume(v, KC_Vector3f(0, 0, 0), 1.0f, 0);
  EXPECT_EQ(0, s.GetBatchVertexCount());
  EXPECT_EQ(1, ZA3D_ShadowStencilRenderer::ourError);
}

// The scissor band that holds a shadow's lowest point on the screen.
TEST_F(ShadowTest, ScissorLevelsHoldTheShadowsLowestPoint)
{
  KR_View locView(nullptr);
  locView.myCamera.myMatrix = KC_Matrix44::Identity();
  // Clip y = world y, w = 1: the view fraction is (1 - y) / 2.
  locView.myViewProjection = KC_Matrix44::Identity();
  KR_View* locSavedView = KR_View::ourCurrentView;
  KR_View::ourCurrentView = &locView;
  const bool locSaved = SY3D_WorldVariables::ourShadowsScissorEnable;
  SY3D_WorldVariables::ourShadowsScissorEnable = true;
  struct Row
  {
    float myLowest; // fraction of the view height
    int myLevel;
  };
  // Levels 0 to 9 reach down to 1.0, 0.9, ... 0.1 of the view.
  const Row locRows[] = {{0.35f, 6}, {0.95f, 0}, {1.2f, 0}, {0.05f, 9}, {0.5f, 4}}; // on a band's edge: the next larger one
  for (const Row& r : locRows)
  {
    // The model's radius is 1.8: its lowest point is 1.8 below its position.
    const float y = 1.0f - 2.0f * r.myLowest + 1.8f;
    ZA3D_ShadowStencilInstance* s = Shadow("v2.sdw", KC_Vector3f(0, y, 0));
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(r.myLevel, myManager->GetScissorLevel(*s, -1, KC_Vector3f(0, 0, 0), 10000.0f, false)) << r.myLowest;
    // A point light is never scissored.
    EXPECT_EQ(0, myManager->GetScissorLevel(*s, -1, KC_Vector3f(0, 0, 0), 10000.0f, true));
    myManager->ReleaseInstance(s);
  }
  SY3D_WorldVariables::ourShadowsScissorEnable = locSaved;
  KR_View::ourCurrentView = locSavedView;
}

// The hard shadow's quad: white above the fade band, the shadow colour
// blended toward white by its alpha below it, in three bands of the view.
TEST_F(ShadowTest, TheShadowQuadFadesTowardsTheTop)
{
  KR_TestEnvironment locEnvironment;
  KR_TestRender* locRender = locEnvironment.Render();
  ASSERT_NE(nullptr, locRender);
  KR_View locView(nullptr);
  // A level camera: the fade band takes its full length.
  locView.myCamera.myMatrix = KC_Matrix44::Identity();
  locView.myCamera.myViewportX = 10;
  locView.myCamera.myViewportY = 0;
  locView.myCamera.myViewportWidth = 200;
  locView.myCamera.myViewportHeight = 100;
  KR_View* locSavedView = KR_View::ourCurrentView;
  KR_View::ourCurrentView = &locView;
  auto* locSavedQuery = ZA3D_ShadowManager::ourGroundHeightQuery;
  ZA3D_ShadowManager::ourGroundHeightQuery = nullptr;
  const bool locSavedFade = SY3D_WorldVariables::ourShadowsScreenFadeEnable;
  const float locSavedStart = SY3D_WorldVariables::ourShadowsScreenFadeStart;
  const float locSavedStop = SY3D_WorldVariables::ourShadowsScreenFadeStop;
  SY3D_WorldVariables::ourShadowsScreenFadeEnable = true;
  SY3D_WorldVariables::ourShadowsScreenFadeStart = 1.0f;
  SY3D_WorldVariables::ourShadowsScreenFadeStop = 0.677f;

  ZA3D_ShadowStencilRenderer& s = *myManager->GetStencilRenderer();
  KR_SurfaceInstance* locFake = KR_TestMakeInstance("stencil", nullptr);
  KR_SurfaceInstance* locOwn = s.mySurface;
  s.mySurface = locFake;
  locRender->myDraws.clear();
  s.DrawShadowQuad(0x80000000u, false, true, ZA3D_ShadowStencilRenderer::QUAD_HARD);
  s.mySurface = locOwn;
  delete KR_TestGetSurface(locFake);
  ASSERT_EQ(1u, locRender->myDraws.size());
  const KR_TestRender::Draw& d = locRender->myDraws[0];
  ASSERT_EQ(8, d.myVertexCount);
  ASSERT_EQ(6, d.myPrimitiveCount);
  ASSERT_EQ(20, d.myVertexSize);
  // Rows at the top, 0.677 and 1.0 of the height, and the bottom edge.
  const float locRows[4] = {0.0f, 67.7f, 100.0f, 100.0f};
  // (1 - 128 / 255) x 255 = 127 in each channel.
  const uint32_t locColors[4] = {0xffffffffu, 0xffffffffu, 0xff7f7f7fu, 0xff7f7f7fu};
  for (int v = 0; v < 8; ++v)
  {
    float p[4];
    uint32_t c;
    memcpy(p, d.myVertices.data() + 20 * v, 16);
    memcpy(&c, d.myVertices.data() + 20 * v + 16, 4);
    EXPECT_FLOAT_EQ(v % 2 ? 209.5f : 9.5f, p[0]) << v;
    EXPECT_NEAR(locRows[v / 2] - 0.5f, p[1], 1e-3f) << v;
    EXPECT_EQ(locColors[v / 2], c) << v;
  }
  SY3D_WorldVariables::ourShadowsScreenFadeEnable = locSavedFade;
  SY3D_WorldVariables::ourShadowsScreenFadeStart = locSavedStart;
  SY3D_WorldVariables::ourShadowsScreenFadeStop = locSavedStop;
  ZA3D_ShadowManager::ourGroundHeightQuery = locSavedQuery;
  KR_View::ourCurrentView = locSavedView;
}

namespace
{
  // A blob template of aParts parts, all drawn by group 0.
  ZA3D_ShadowBlobTemplate* locBlobTemplate(int aParts)
  {
    ZA3D_ShadowBlobTemplate* t = new ZA3D_ShadowBlobTemplate();
    t->myName = "blob";
    for (int i = 0; i < aParts; ++i)
      t->myPartGroups.Add(0);
    return t;
  }
  void locFillBlob(ZA3D_ShadowBlobInstance& anInstance)
  {
    for (int p = 0; p < anInstance.myNumParts; ++p)
    {
      ZA3D_ShadowBlobInstance::Part& part = anInstance.myParts[p];
      part.myColumns = part.myRows = 2;
      for (int k = 0; k < 4; ++k)
        part.myPositions.Add(KC_Vector3f(float(k % 2), 0.0f, float(k / 2)));
      for (uint16_t i : {0, 1, 2, 2, 1, 3})
        part.myIndices.Add(i);
    }
  }
}

// Blob shadows fade from 0.8 of the shadow distance to it and are drawn in
// one indexed draw per group.
TEST_F(ShadowTest, BlobShadowsFadeAndShareOneDrawPerGroup)
{
  KR_TestEnvironment locEnvironment;
  KR_TestRender* locRender = locEnvironment.Render();
  ASSERT_NE(nullptr, locRender);
  myManager->SetShadowDistance(100.0f);
  ASSERT_EQ(0, myManager->AddBlobGroup(nullptr));
  ZA3D_ShadowBlobTemplate* t = locBlobTemplate(1);
  struct Row
  {
    float myDistance;
    int myAlpha; // -1: not queued
  };
  // The shadow alpha 200: full at the fade start, half halfway, none at the end.
  const Row locRows[] = {{50.0f, 200}, {80.0f, 200}, {90.0f, 100}, {100.0f, -1}, {150.0f, -1}};
  std::vector<std::unique_ptr<ZA3D_ShadowBlobInstance>> locInstances;
  for (const Row& r : locRows)
  {
    locInstances.emplace_back(static_cast<ZA3D_ShadowBlobInstance*>(t->CreateInstance(Model(KC_Vector3f(r.myDistance, 0, 0)))));
    locFillBlob(*locInstances.back());
    myManager->AddForRendering(locInstances.back().get(), -1);
  }
  EXPECT_EQ(3, myManager->GetQueuedBlobParts());
  locRender->myDraws.clear();
  myManager->RenderBlobs(200u << 24 | 0x102030u, mySun);
  ASSERT_EQ(1u, locRender->myDraws.size());
  const KR_TestRender::Draw& d = locRender->myDraws[0];
  EXPECT_EQ(12, d.myVertexCount);
  EXPECT_EQ(6, d.myPrimitiveCount);
  ASSERT_EQ(24, d.myVertexSize);
  // Newest first: 90, 80, 50; every index moved past the parts before it.
  const uint32_t locAlphas[3] = {100, 200, 200};
  for (int p = 0; p < 3; ++p)
  {
    uint32_t c;
    float uv[2];
    memcpy(&c, d.myVertices.data() + 24 * (4 * p + 3) + 12, 4);
    memcpy(uv, d.myVertices.data() + 24 * (4 * p + 3) + 16, 8);
    EXPECT_EQ(locAlphas[p] << 24 | 0x102030u, c) << p;
    EXPECT_FLOAT_EQ(1.0f, uv[0]);
    EXPECT_FLOAT_EQ(1.0f, uv[1]);
    EXPECT_EQ(4 * p + 3, d.myIndices[6 * p + 5]) << p;
  }
  EXPECT_EQ(0, myManager->GetQueuedBlobParts());
  locInstances.clear();

  // A full cache skips a whole instance and grows for the next frame.
  ZA3D_ShadowBlobTemplate* locBig = locBlobTemplate(30);
  for (int i = 0; i < 3; ++i)
  {
    locInstances.emplace_back(static_cast<ZA3D_ShadowBlobInstance*>(locBig->CreateInstance(Model(KC_Vector3f(1, 0, 0)))));
    locFillBlob(*locInstances.back());
    myManager->AddForRendering(locInstances.back().get(), -1);
  }
  EXPECT_EQ(60, myManager->GetQueuedBlobParts());
  EXPECT_EQ(94, myManager->GetRequestedBlobCapacity());
  myManager->RenderBlobs(0xff000000u, mySun);
  EXPECT_EQ(94, myManager->GetBlobCacheCapacity());
  for (auto& i : locInstances)
    myManager->AddForRendering(i.get(), -1);
  EXPECT_EQ(90, myManager->GetQueuedBlobParts());
  myManager->RenderBlobs(0xff000000u, mySun);

  // A shadow distance of 0: nothing is queued.
  myManager->SetShadowDistance(0.0f);
  myManager->AddForRendering(locInstances[0].get(), -1);
  EXPECT_EQ(0, myManager->GetQueuedBlobParts());
  locInstances.clear();
  t->Release();
  locBig->Release();
  myManager->DeleteBlobGroups();
}

// The console commands and the scissor buckets the world prints.
TEST_F(ShadowTest, ConsoleStatsAndScissorBuckets)
{
  char locText[1024] = "";
  EXPECT_TRUE(ZA3D_ShadowManager::MemoryStatsCommand(locText));
  EXPECT_STREQ("ShadowMemory: Templates(0.0mb) Instance(0.0mb)", locText);
  EXPECT_TRUE(ZA3D_ShadowManager::StatsCommand(locText));
  EXPECT_EQ(0, strncmp(locText, "Shadows: zPass/zAlways(", 23)) << locText;
  myManager->myScissorLevelCounts[0] = 2;
  myManager->myScissorLevelCounts[6] = 1;
  EXPECT_STREQ("(0: 2), (6: 1), ", myManager->GetScissorBuckets().GetString());
  ZA3D_ShadowManager::Destroy();
  EXPECT_FALSE(ZA3D_ShadowManager::StatsCommand(locText));
  EXPECT_STREQ("not available: no shadow manager", locText);
  ASSERT_TRUE(ZA3D_ShadowManager::Create("stencil", "blob", "blobsurface"));
  myManager = ZA3D_ShadowManager::GetInstance();
}

// The overdraw view counts the shadows the stencil step kept and empties
// the list itself.
TEST_F(ShadowTest, TheOverdrawViewEmptiesTheKeptList)
{
  KR_TestEnvironment locEnvironment;
  KR_TestRender* locRender = locEnvironment.Render();
  ASSERT_NE(nullptr, locRender);
  locRender->Caps().mySupportTwoSidedStencilFlag = true;
  SY3D_WorldVariables::ourShadowsSoftEnabled = false;
  ZA3D_ShadowStencilInstance* s = Shadow("v2.sdw", KC_Vector3f(100, 0, 0));
  ASSERT_NE(nullptr, s);
  myManager->AddForRendering(s, -1);
  myManager->RenderStencil_Start(mySun);
  myManager->RenderStencil(mySun, 0, true);
  EXPECT_EQ(1, myManager->GetListed().Count());
  locRender->myDraws.clear();
  myManager->RenderOverdraw(mySun, 0.5f, 4, nullptr);
  EXPECT_EQ(0, myManager->GetListed().Count());
  // The quad that clears the screen's alpha, then the volume once, no shadow
  // quad (the recording device makes no copy of the screen to lay back).
  ASSERT_EQ(2u, locRender->myDraws.size());
  const KR_TestRender::Draw& locClear = locRender->myDraws[0];
  EXPECT_EQ(KR_DRAWTYPES_TRIANGLESTRIP, locClear.myDrawType);
  ASSERT_EQ(4, locClear.myVertexCount);
  ASSERT_EQ(28, locClear.myVertexSize);
  const float locWidth = float(locRender->GetSettings().myWidth), locHeight = float(locRender->GetSettings().myHeight);
  const float locCorners[4][2] = {{-0.5f, -0.5f}, {locWidth - 0.5f, -0.5f}, {-0.5f, locHeight - 0.5f},
                                  {locWidth - 0.5f, locHeight - 0.5f}};
  for (int i = 0; i < 4; ++i)
  {
    float p[2];
    uint32_t locColor;
    memcpy(p, &locClear.myVertices[size_t(i) * 28], 8);
    memcpy(&locColor, &locClear.myVertices[size_t(i) * 28 + 16], 4);
    EXPECT_FLOAT_EQ(locCorners[i][0], p[0]) << i;
    EXPECT_FLOAT_EQ(locCorners[i][1], p[1]) << i;
    EXPECT_EQ(0u, locColor) << i;
  }
  EXPECT_FALSE(myManager->GetStencilRenderer()->myOverdrawFlag);
  // Four layers at most: each adds 64.
  EXPECT_FLOAT_EQ(64.0f, locRender->GetPixelShaderParam(0)[0]);
  EXPECT_FLOAT_EQ(0.5f, locRender->GetPixelShaderParam(0)[3]);
}
