// The world's small operations: the drawable test of reps, the road stencil
// record, shadows of new models, crater effects, terrain update requests,
// render and scene targets, the current view's planes, the shadow fade band
// and its overlay, tree regions and jobs, the shadow distance and the memory
// scope of loads, on a flat 513 x 513 map and the marker renderer.
#include "sy3d_world.h"

#include "ki_time.h"
#include "kr_camera.h"
#include "kr_renderstates.h"
#include "kr_texture.h"
#include "kr_vertexbuffer.h"
#include "kr_view.h"
#include "sy3d_memoryscope.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_renderstats.h"
#include "sy3d_rep.h"
#include "sy3d_treeregionlist.h"
#include "sy3d_worldpasses.h"
#include "sy3d_worldtestsupport.h"
#include "sy3d_worldvariables.h"
#include "syco_groundeffect.h"
#include "za3d_shadow.h"
#include "za3d_stencilshadow.h"
#include "kr_mainobject.h"
#include "kr_templateobject.h"
#include "zav_testutil.h"
#include "za3d_speedtreeforest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
  class WorldSmallOps : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myEnv = std::make_unique<Sy3dWorldEnvironment>();
      ASSERT_TRUE(myEnv->myMapLoaded);
      myWorld = new SY3D_World();
      myWorld->SetGameMap(&myEnv->myMap);
      myWorld->SetHooks(&myHooks);
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
    }
    void TearDown() override
    {
      delete myWorld;
      ZA3D_ShadowManager::Destroy();
      SY3D_WorldPasses::ourSceneTarget = nullptr;
      myEnv.reset();
    }

    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    Sy3dFakeHooks myHooks;
    SY3D_World* myWorld = nullptr;
  };
}

TEST_F(WorldSmallOps, DrawableRepsAndTheRoadStencil)
{
  struct Row
  {
    uint32_t myFlags;
    bool myMegamap;
    bool myDrawable;
  };
  const Row locRows[] = {
    {SY3D_Rep::FLAG_SHOWN, false, true},
    {0, false, false},
    // In the megamap state only reps marked for it.
    {SY3D_Rep::FLAG_SHOWN, true, false},
    {SY3D_Rep::FLAG_SHOWN | SY3D_Rep::FLAG_MEGAMAP, true, true},
    {SY3D_Rep::FLAG_MEGAMAP, true, false},
  };
  SY3D_Rep locRep;
  for (const Row& r : locRows)
  {
    locRep.myFlags = r.myFlags;
    myWorld->myMegamapMode = r.myMegamap;
    EXPECT_EQ(r.myDrawable, myWorld->IsRepDrawable(locRep)) << r.myFlags << " " << r.myMegamap;
  }
  myWorld->myMegamapMode = false;

  KR_RenderStates s;
  SY3D_World::SetRoadStencil(s, true);
  EXPECT_TRUE(s.myStencilEnable);
  EXPECT_EQ(2, s.myStencilFunction);
  EXPECT_EQ(32, s.myStencilReference);
  EXPECT_EQ(255u, s.myStencilReadMask);
  EXPECT_EQ(255u, s.myStencilWriteMask);
  EXPECT_EQ(0, s.myStencilPass);
  EXPECT_EQ(0, s.myStencilFail);
  EXPECT_EQ(0, s.myStencilDepthFail);
  SY3D_World::SetRoadStencil(s, false);
  EXPECT_FALSE(s.myStencilEnable);
}

TEST_F(WorldSmallOps, ShadowsComeFromTheShadowFileUnlessItIsEmpty)
{
  ASSERT_TRUE(ZA3D_ShadowManager::Create("stencil", "blob", "blobsurface"));
  ZA3D_ShadowManager& m = *ZA3D_ShadowManager::GetInstance();
  // Shadow files from the independent writer; a model to cast them.
  const std::string locShadows = myEnv->myDir.Path() + "/shadows";
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  int locStatus = -1;
  const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                             "/zav/sy_3d/sdw_tool.py' fixtures '" + locShadows + "' 2>&1",
                                           &locStatus);
  ASSERT_EQ(0, locStatus) << locOut;
  const std::string locFile = locShadows + "/v2.sdw";
  KR_TemplateObject* locTemplate = KR_TemplateObject::CreateInMemory("models/tank.krb");
  std::unique_ptr<KR_MainObject> locModel(new KR_MainObject(locTemplate));
  locTemplate->Release();
  KR_MainObject* locObject = locModel.get();
  struct Row
  {
    const char* myFile;
    bool myShadow;
  };
  const Row locRows[] = {{nullptr, false}, {"", false}, {"<empty>", false}, {locFile.c_str(), true}};
  for (const Row& r : locRows)
  {
    SY3D_Rep* locRep = new SY3D_Rep();
    SY3D_ModelParamList locParams;
    locParams.Reset();
    locParams.myShadowFile = r.myFile;
    myWorld->AttachShadow(locRep, locObject, locParams, 3);
    ASSERT_EQ(r.myShadow, locRep->myShadow != nullptr) << (r.myFile ? r.myFile : "null");
    EXPECT_EQ(r.myShadow ? 1 : 0, m.GetNumInstances());
    if (r.myShadow)
    {
      const ZA3D_ShadowStencilInstance* i = static_cast<const ZA3D_ShadowStencilInstance*>(locRep->myShadow);
      EXPECT_STREQ(locFile.c_str(), i->myTemplate->myName.GetString());
      EXPECT_TRUE(i->myMoving);
      EXPECT_EQ(locObject, i->myModel);
      // A second shadow replaces the first.
      myWorld->AttachShadow(locRep, locObject, locParams, 1);
      EXPECT_EQ(1, m.GetNumInstances());
    }
    // The rep gives its shadow back with itself.
    delete locRep;
    EXPECT_EQ(0, m.GetNumInstances());
  }
  // A file that does not load gives no shadow.
  {
    SY3D_Rep locRep;
    SY3D_ModelParamList locParams;
    locParams.Reset();
    locParams.myShadowFile = "shadows/absent.sdw";
    myWorld->AttachShadow(&locRep, locObject, locParams, 0);
    EXPECT_EQ(nullptr, locRep.myShadow);
  }
  // Without a shadow manager nothing is made.
  ZA3D_ShadowManager::Destroy();
  SY3D_Rep locRep;
  SY3D_ModelParamList locParams;
  locParams.Reset();
  locParams.myShadowFile = locFile.c_str();
  myWorld->AttachShadow(&locRep, locObject, locParams, 0);
  EXPECT_EQ(nullptr, locRep.myShadow);
}

TEST_F(WorldSmallOps, CratersAndTerrainUpdates)
{
  // The flat map has no hit effects: no index is a crater, and indexes
  // outside the table are refused rather than asserted.
  const int locIndexes[] = {-1, 0, 7};
  for (int locIndex : locIndexes)
  {
    const SYCO_GroundEffect locEffect = {KC_Vector3f(10, 0, 10), locIndex, 0, 4.0f, 6.0f};
    EXPECT_FALSE(myWorld->IsCraterEffect(locEffect)) << locIndex;
  }

  // A request counts in the caller's counter and waits with its game time.
  KI_Time::ourCurrentTime = 12.5f;
  int locCounter = 0;
  EXPECT_EQ(1, myWorld->QueueTerrainUpdate(&locCounter));
  EXPECT_EQ(1, myWorld->QueueTerrainUpdate(&locCounter));
  EXPECT_EQ(2, locCounter);
  ASSERT_EQ(2, myWorld->myMap->myUpdateQueue.Count());
  EXPECT_EQ(&locCounter, myWorld->myMap->myUpdateQueue[1].myCounter);
  EXPECT_FLOAT_EQ(12.5f, myWorld->myMap->myUpdateQueue[1].myTime);
  EXPECT_EQ(0, myWorld->QueueTerrainUpdate(nullptr));
  EXPECT_FALSE(myWorld->Has3DViewTexture());
}

TEST_F(WorldSmallOps, TargetsAndPlanes)
{
  KR_TexturePixelData locPixels = {64, 64, 32, nullptr, 768};
  KR_Texture* locScene = KR_Texture::GetTexture("test_scene", KR_Texture::KIND_32BIT, KR_TEXTUREFLAG_NOPIXELS, &locPixels);
  KR_Texture* locOther = KR_Texture::GetTexture("test_other", KR_Texture::KIND_32BIT, KR_TEXTUREFLAG_NOPIXELS, &locPixels);
  ASSERT_NE(nullptr, locScene);
  ASSERT_NE(nullptr, locOther);
  KR_Render* r = KR_Render::GetInstance();

  // Without a texture the scene target is selected, with one that texture.
  myWorld->SetSceneTarget(locScene);
  EXPECT_EQ(locScene, SY3D_WorldPasses::ourSceneTarget);
  myWorld->myView->MakeCurrent();
  myWorld->SelectRenderTarget(locOther, 0);
  EXPECT_EQ(locOther, r->GetRenderTarget());
  KR_View::ourCurrentView = nullptr;
  myWorld->SelectRenderTarget(nullptr, 0);
  EXPECT_EQ(locScene, r->GetRenderTarget());
  myWorld->SetSceneTarget(nullptr);
  myWorld->SelectRenderTarget(nullptr, 0);
  EXPECT_EQ(nullptr, r->GetRenderTarget());

  // The current view's camera takes the planes.
  myWorld->myView->MakeCurrent();
  myWorld->ApplyNearFar({3.0f, 1200.0f});
  EXPECT_FLOAT_EQ(3.0f, myWorld->myView->myCamera.myNear);
  EXPECT_FLOAT_EQ(1200.0f, myWorld->myView->myCamera.myFar);
  KR_View::ourCurrentView = nullptr;
  locScene->Release();
  locOther->Release();
}

namespace
{
  // A camera at a height whose view direction falls by aPitch (radians).
  void locSetCamera(KR_View& aView, float aHeight, float aPitch)
  {
    KC_Matrix44& m = aView.myCamera.myMatrix;
    m = KC_Matrix44::Identity();
    m(1, 1) = std::cos(aPitch);
    m(1, 2) = std::sin(aPitch);
    m(2, 1) = -std::sin(aPitch);
    m(2, 2) = std::cos(aPitch);
    m(3, 0) = 700.0f;
    m(3, 1) = aHeight;
    m(3, 2) = 700.0f;
  }
}

TEST_F(WorldSmallOps, TheShadowFadeBandFollowsTheCamerasPitchAndClearance)
{
  SY3D_WorldVariables::ourShadowsScreenFadeStart = 0.25f;
  SY3D_WorldVariables::ourShadowsScreenFadeStop = 0.75f;
  // The ground lies at 10 under the camera.
  float (*const locWorldQuery)(const KC_Vector3f&, int) = ZA3D_ShadowManager::ourGroundHeightQuery;
  ZA3D_ShadowManager::ourGroundHeightQuery = [](const KC_Vector3f&, int) { return 10.0f; };
  struct Row
  {
    float myHeight;
    float myPitch;
    bool myEnabled;
    float myScale;  // of the start and stop variables
  };
  const Row locRows[] = {
    {200.0f, 0.0f, true, 1.0f},
    // Ten units above the ground: 2 x (0.5 - 0.75 x 0.15).
    {20.0f, 0.0f, true, 0.775f},
    // Thirty degrees down: 2 x (1 - (1.5 x 0.5 + 1) x 0.5).
    {200.0f, float(M_PI / 6.0), true, 0.25f},
    // Straight down: no band.
    {200.0f, float(M_PI / 2.0), true, 0.0f},
    {200.0f, 0.0f, false, 0.0f},
  };
  myWorld->myView->MakeCurrent();
  for (const Row& r : locRows)
  {
    locSetCamera(*myWorld->myView, r.myHeight, r.myPitch);
    SY3D_WorldVariables::ourShadowsScreenFadeEnable = r.myEnabled;
    float locStart = -1.0f, locStop = -1.0f;
    ZA3D_ShadowManager::GetScreenFade(locStart, locStop);
    EXPECT_NEAR(0.25f * r.myScale, locStart, 1e-5f) << r.myHeight << " " << r.myPitch << " " << r.myEnabled;
    EXPECT_NEAR(0.75f * r.myScale, locStop, 1e-5f) << r.myHeight << " " << r.myPitch << " " << r.myEnabled;
  }
  SY3D_WorldVariables::ourShadowsScreenFadeEnable = true;
  // Without a current view there is no band either.
  KR_View::ourCurrentView = nullptr;
  float locStart = -1.0f, locStop = -1.0f;
  ZA3D_ShadowManager::GetScreenFade(locStart, locStop);
  EXPECT_EQ(0.0f, locStart);
  EXPECT_EQ(0.0f, locStop);
  ZA3D_ShadowManager::ourGroundHeightQuery = locWorldQuery;
}

TEST_F(WorldSmallOps, TheShadowFadeQuadSpansTheFadeBand)
{
  SY3D_WorldVariables::ourShadowsScreenFadeStart = 0.25f;
  SY3D_WorldVariables::ourShadowsScreenFadeStop = 0.75f;
  // A level camera well above the ground gives the whole band.
  myWorld->myView->MakeCurrent();
  locSetCamera(*myWorld->myView, 500.0f, 0.0f);
  Sy3dMarkerRender& r = *Sy3dMarkerRender::Get();
  myWorld->DrawShadowFadeQuad();
  KR_View::ourCurrentView = nullptr;
  ASSERT_EQ(1, r.myPrimitiveDraws);
  ASSERT_EQ(6, r.myPrimitiveCount);
  ASSERT_EQ(6 * sizeof(SY3D_World::ShadowFadeVertex), r.myPrimitiveBytes.size());
  SY3D_World::ShadowFadeVertex v[6];
  memcpy(v, r.myPrimitiveBytes.data(), sizeof(v));
  // 640 x 480: rows 119.5 to 359.5 across -0.5 to 639.5, depth 0.5, w 1;
  // green at the start edge, red at the stop edge.
  for (const SY3D_World::ShadowFadeVertex& p : v)
  {
    EXPECT_TRUE(p.x == -0.5f || p.x == 639.5f) << p.x;
    EXPECT_TRUE(p.y == 119.5f || p.y == 359.5f) << p.y;
    EXPECT_EQ(p.y == 119.5f ? 0x5500FF00u : 0x55FF0000u, p.myColor);
    EXPECT_FLOAT_EQ(0.5f, p.z);
    EXPECT_FLOAT_EQ(1.0f, p.myRhw);
  }
  // Two triangles whose areas add up to the band's.
  float locArea = 0.0f;
  for (int t = 0; t < 2; ++t)
  {
    const SY3D_World::ShadowFadeVertex* a = &v[t * 3];
    locArea += 0.5f * std::fabs((a[1].x - a[0].x) * (a[2].y - a[0].y) - (a[2].x - a[0].x) * (a[1].y - a[0].y));
  }
  EXPECT_FLOAT_EQ(640.0f * 240.0f, locArea);
  // The overlay's shader variant is the world's and goes with it (with the
  // world's six and the cables' ribbon variant).
  const size_t locVariants = myEnv->myShader->myVariants.size();
  delete myWorld;
  myWorld = nullptr;
  EXPECT_EQ(locVariants - 8, myEnv->myShader->myVariants.size());
}

TEST_F(WorldSmallOps, TreeRegionsTreeJobsAndTheShadowDistance)
{
  // Without trees the region operations change nothing.
  myWorld->SetTreeRegion({0.0f, 0.0f, 10.0f, 10.0f}, 1);
  myWorld->ClearTreeRegions();
  EXPECT_EQ(nullptr, myWorld->GetTreeRegions());
  myWorld->RunSpeedTreeJob();

  // With the speed-tree manager the world keeps a region list beside it.
  ASSERT_TRUE(myWorld->InitAndLoadSpeedTrees(nullptr));
  ASSERT_NE(nullptr, myWorld->myTreeForest);
  SY3D_TreeRegionList* l = myWorld->GetTreeRegions();
  ASSERT_NE(nullptr, l);
  myWorld->SetTreeRegion({0.0f, 0.0f, 10.0f, 10.0f}, 1);
  myWorld->SetTreeRegion({20.0f, 0.0f, 30.0f, 10.0f}, 2);
  myWorld->SetTreeRegion({5.0f, 5.0f, 8.0f, 8.0f}, 3);
  ASSERT_EQ(2, l->Count());
  EXPECT_EQ(2, l->Get(0).myValue);
  EXPECT_EQ(3, l->Get(1).myValue);
  myWorld->ClearTreeRegion({25.0f, 0.0f, 26.0f, 1.0f});
  ASSERT_EQ(1, l->Count());
  myWorld->ClearTreeRegions();
  EXPECT_EQ(0, l->Count());
  myWorld->RunSpeedTreeJob();
  myWorld->DestroySpeedTrees();
  EXPECT_EQ(nullptr, ZA3D_SpeedTree::GetInstance());
  EXPECT_EQ(nullptr, myWorld->myTreeForest);
  EXPECT_EQ(nullptr, myWorld->GetTreeRegions());

  // The forests' distance scale is the Autolod record's.
  const float locOld = SY3D_World::GetAutolod().mySpeedTreeDistanceScale;
  SY3D_World::GetAutolod().mySpeedTreeDistanceScale = 1.75f;
  EXPECT_FLOAT_EQ(1.75f, myWorld->GetSpeedTreeDistanceScale());
  SY3D_World::GetAutolod().mySpeedTreeDistanceScale = locOld;

  // The shadow distance goes to the shadow manager when there is one.
  myWorld->SetShadowDistance(300.0f);
  ASSERT_TRUE(ZA3D_ShadowManager::Create("stencil", "blob", "blobsurface"));
  myWorld->SetShadowDistance(450.0f);
  EXPECT_FLOAT_EQ(450.0f, ZA3D_ShadowManager::GetInstance()->GetShadowDistance());

  // Before the grid exists there are no cells.
  delete myWorld;
  myWorld = new SY3D_World();
  EXPECT_EQ(nullptr, myWorld->GetCell(0, 0));
  EXPECT_EQ(nullptr, myWorld->GetCellAt(KC_Vector3f(10.0f, 0.0f, 10.0f)));
}

TEST_F(WorldSmallOps, AMemoryScopeAddsItsGrowthOnce)
{
  KR_Render* locRender = KR_Render::GetInstance();
  ASSERT_TRUE(locRender);
  int64_t locMesh = 5, locTexture = 7;
  std::unique_ptr<KR_VertexBuffer> locFirst, locSecond;
  {
    SY3D_MemoryScope locScope(&locMesh, &locTexture);
    // A buffer of 300 vertices of 32 bytes.
    locFirst.reset(locRender->CreateVertexBuffer(300, 32, 0, 0, 0));
    ASSERT_TRUE(locFirst);
    const int64_t locTextureGrowth = locScope.End();
    EXPECT_EQ(5 + 300 * 32, locMesh);
    EXPECT_EQ(7 + locTextureGrowth, locTexture);
    // Ended once: neither a second End nor the scope's end adds again.
    EXPECT_EQ(0, locScope.End());
  }
  EXPECT_EQ(5 + 300 * 32, locMesh);
  // A scope that ends with itself adds its growth; a total may be left out.
  {
    SY3D_MemoryScope locScope(&locMesh, nullptr);
    locSecond.reset(locRender->CreateVertexBuffer(10, 12, 0, 0, 0));
    ASSERT_TRUE(locSecond);
  }
  EXPECT_EQ(5 + 300 * 32 + 120, locMesh);
}

namespace
{
  // The frame's target clears, reached from outside.
  struct ClearingWorld : public SY3D_World
  {
    using SY3D_World::ClearFrameTargets;
  };
}

TEST_F(WorldSmallOps, TheFrameClearsItsTargetsBeforeItDraws)
{
  delete myWorld;
  ClearingWorld* w = new ClearingWorld();
  myWorld = w;
  KR_TexturePixelData locPixels = {64, 64, 32, nullptr, 768};
  const char* const locNames[] = {"test_scene", "test_depth", "test_depth_aa", "test_cloud", "test_packed",
                                  "test_shaft", "test_shaft2", "test_unpacked"};
  KR_Texture* t[8];
  for (int i = 0; i < 8; ++i)
  {
    t[i] = KR_Texture::GetTexture(locNames[i], KR_Texture::KIND_32BIT, KR_TEXTUREFLAG_NOPIXELS, &locPixels);
    ASSERT_NE(nullptr, t[i]);
  }
  SY3D_WorldPasses::ourSceneTarget = t[0];
  w->myDepthTexture = t[1];
  w->myDepthTextureAA = t[2];
  w->myCloudShadowTarget = t[3];
  w->myPackedCloudShadowTarget = t[4];
  w->myLightShaftTarget = t[5];
  w->myLightShaftTarget2 = t[6];
  w->myUnpackedShaftTarget = t[7];
  struct Row
  {
    bool myDepthPrePass;
    bool myCloudShadows;
    int myClears;  // of the eight targets, in order
  };
  // The scene target black; the depth textures all bits set; the cloud and
  // light-shaft targets black with cloud shadows.
  const Row locRows[] = {{false, false, 1}, {true, false, 3}, {true, true, 8}};
  Sy3dMarkerRender& r = *Sy3dMarkerRender::Get();
  for (const Row& locRow : locRows)
  {
    r.myTargetClears.clear();
    w->myDecisions = {true, true, locRow.myDepthPrePass, locRow.myCloudShadows, false};
    w->ClearFrameTargets();
    ASSERT_EQ(size_t(locRow.myClears), r.myTargetClears.size()) << locRow.myDepthPrePass << locRow.myCloudShadows;
    for (int i = 0; i < locRow.myClears; ++i)
    {
      EXPECT_EQ(t[i], r.myTargetClears[i].myTarget) << i;
      EXPECT_EQ(i == 1 || i == 2 ? 0xFFFFFFFFu : 0u, r.myTargetClears[i].myColor) << i;
    }
  }
  // One depth texture for both: cleared once.
  r.myTargetClears.clear();
  w->myDepthTextureAA = w->myDepthTexture;
  w->myDecisions = {true, true, true, false, false};
  w->ClearFrameTargets();
  EXPECT_EQ(2u, r.myTargetClears.size());
  w->myDepthTexture = w->myDepthTextureAA = w->myCloudShadowTarget = w->myPackedCloudShadowTarget = nullptr;
  w->myLightShaftTarget = w->myLightShaftTarget2 = w->myUnpackedShaftTarget = nullptr;
  for (KR_Texture* locTexture : t)
    locTexture->Release();
}
