#include "kr_mainobject.h"

#include "ki_time.h"
#include "kr_mesh.h"
#include "kr_quaternion.h"
#include "kr_renderdummy.h"
#include "kr_templateobject.h"
#include "kr_testrender.h"
#include "kr_view.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace
{
  std::string locTestDir()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locSource ? locSource : "tests") + "/framework/krender/model/";
  }

  uint32_t locTag(const char* aText)
  {
    return uint32_t(uint8_t(aText[0])) | uint32_t(uint8_t(aText[1])) << 8 | uint32_t(uint8_t(aText[2])) << 16 |
           uint32_t(uint8_t(aText[3])) << 24;
  }

  float locFixedRandom()
  {
    return 0.7f;
  }

  class MainObjectTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      KR_RenderSettings locSettings;
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
      myPath = myDir.File("anim.krb");
      KR_RunPython("import sys\nsys.argv = ['w', '" + myPath + "', 'anim']\nexec(open('" + locTestDir() +
                   "krb_writer.py').read())\n");
      KI_Time::ourCurrentTime = 0.0f;
      KI_Time::ourElapsedTime = 0.125f;
      mySavedRandom = KR_MainObject::ourRandom;
      KR_MainObject::ourRandom = &locFixedRandom;
    }
    void TearDown() override
    {
      KR_MainObject::ourRandom = mySavedRandom;
      EXPECT_EQ(KR_TemplateObject::GetNumCached(), 0);
      KR_Render::Destroy();
    }

    ZavTempDir myDir;
    std::string myPath;
    float (*mySavedRandom)();
  };
}

TEST(Quaternion, MatrixConversionsAndInterpolation)
{
  KR_Quaternion locQ;
  locQ.FromMatrix(KC_Matrix44::Identity());
  EXPECT_DOUBLE_EQ(locQ.w, 1.0);
  // 180 degrees about y: trace -1 takes the largest-diagonal branch.
  KC_Matrix44 locTurn = KC_Matrix44::Identity();
  locTurn(0, 0) = -1.0f;
  locTurn(2, 2) = -1.0f;
  locQ.FromMatrix(locTurn);
  EXPECT_NEAR(fabs(locQ.y), 1.0, 1e-12);
  EXPECT_NEAR(locQ.w, 0.0, 1e-12);
  KC_Matrix44 locBack;
  locQ.ToMatrix(locBack);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(locBack(r, c), locTurn(r, c), 1e-6);
  // Between q and -q the normalised interpolation stays at q.
  const KR_Quaternion locA(0.0, 0.6, 0.0, 0.8);
  const KR_Quaternion locHalf = KR_Quaternion::Nlerp(locA, KR_Quaternion(0.0, -0.6, 0.0, -0.8), 0.5);
  EXPECT_NEAR(locHalf.y, 0.6, 1e-12);
  EXPECT_NEAR(locHalf.w, 0.8, 1e-12);
  // A matrix blend ends exactly at its target.
  KC_Matrix44 locTo = locTurn;
  locTo(3, 0) = 4.0f;
  KR_QuaternionBlend locBlend;
  locBlend.InitMatrices(KC_Matrix44::Identity(), locTo, 2.0f, 10.0f);
  KC_Matrix44 locResult;
  EXPECT_FALSE(locBlend.Evaluate(locResult, 1.0f));
  EXPECT_FLOAT_EQ(locResult(3, 0), 2.0f);
  EXPECT_FALSE(locBlend.myHasScale);
  EXPECT_TRUE(locBlend.Evaluate(locResult, 2.0f));
  EXPECT_NEAR(locResult(0, 0), -1.0f, 1e-6);
  EXPECT_FLOAT_EQ(locResult(3, 0), 4.0f);
}

TEST_F(MainObjectTest, BoneMatricesFollowTheReferenceThroughBlendAdvanceAndCompound)
{
  std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(myPath.c_str()));
  ASSERT_NE(locObject, nullptr);
  locObject->myMatrix(3, 0) = 10.0f;
  locObject->myMatrix(3, 2) = 5.0f;
  ASSERT_EQ(locObject->FindChild("HEAD"), 1);
  std::istringstream locReference(KR_RunPython("__file__ = '" + locTestDir() + "kr_mainobject_reference.py'\nexec(open(__file__).read())\n"));
  int locCompared = 0;
  for (int k = 0; k <= 40; ++k)
  {
    KI_Time::ourCurrentTime = float(k) * 0.125f;
    ++KR_Render::ourFrameCount;
    if (k == 8)
    {
      EXPECT_TRUE(locObject->SetState(locTag("JUMP")));
    }
    if (k == 24)
    {
      EXPECT_TRUE(locObject->SetState(locTag("RUNA")));
    }
    locObject->Update(0);
    if (k == 8)
    {
      EXPECT_TRUE(locObject->IsBlending(0));
    }
    if (k == 17)
    {
      EXPECT_EQ(locObject->GetCurrentStateTag(0), locTag("STND"));  // JUMP advanced after 1 s
    }
    if (k == 24)
    {
      EXPECT_EQ(locObject->GetCurrentStateTag(0), locTag("rUNA"));  // variant 1 of RUNA
      EXPECT_EQ(locObject->GetCurrentStateTag(1), locTag("STND"));  // the head has no RUNA
    }
    for (int b = 0; b < 2; ++b)
    {
      int locFrame = -1, locBone = -1;
      locReference >> locFrame >> locBone;
      ASSERT_EQ(locFrame, k);
      ASSERT_EQ(locBone, b);
      const KC_Matrix44& locMatrix = locObject->GetBoneMatrix(b);
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
        {
          double locExpected = 0.0;
          locReference >> locExpected;
          EXPECT_NEAR(locMatrix(r, c), locExpected, 1e-5) << "frame " << k << " bone " << b << " [" << r << "][" << c << "]";
          ++locCompared;
        }
    }
  }
  EXPECT_EQ(locCompared, 41 * 2 * 12);
}

TEST_F(MainObjectTest, HeadlessFrameLoopDrawsAThousandObjects)
{
  std::vector<std::unique_ptr<KR_MainObject>> locObjects;
  for (int i = 0; i < 1000; ++i)
  {
    locObjects.emplace_back(KR_MainObject::Create(myPath.c_str()));
    ASSERT_NE(locObjects.back(), nullptr);
    locObjects.back()->myMatrix(3, 0) = float(i % 40) * 4.0f;
    locObjects.back()->myMatrix(3, 2) = float(i / 40) * 4.0f;
  }
  KR_RenderDummy* locRender = KR_RenderDummy::Get();
  KR_View locView(nullptr);
  locView.myCamera.myMatrix.SetTranslation(KC_Vector3f(80.0f, 20.0f, -30.0f));
  locView.MakeCurrent();
  locRender->ResetStatistics();
  KR_MainObject::ourMeshCounter = 0;
  const int locFrames = 5;
  int64_t locSubmitted = 0;
  for (int f = 0; f < locFrames; ++f)
  {
    KI_Time::ourCurrentTime = float(f) * 0.125f;
    ASSERT_TRUE(locRender->BeginDraw(true));
    locView.BeginFrame(true, 0);
    for (auto& locObject : locObjects)
    {
      locObject->Update(0);
      locSubmitted += locObject->Render(KR_MainObject::RENDER_OPAQUE | KR_MainObject::RENDER_UNLIT);
    }
    int locCached = 0, locTransparent = 0;
    locView.GetListCounts(&locCached, &locTransparent);
    EXPECT_EQ(locCached, 1000);
    EXPECT_EQ(locTransparent, 0);
    locView.SortAndDrawCacheObjects(0xFFFFFFFFu, false);
    locView.EndFrame(true);
    locView.ClearLists(true, true);
    locRender->EndScene();
    locRender->EndDraw();
  }
  KR_View::ourCurrentView = nullptr;
  EXPECT_EQ(locSubmitted, 1000 * locFrames);
  EXPECT_EQ(KR_MainObject::ourMeshCounter, 1000 * locFrames);
  const KR_DrawStatistics& locStats = locRender->GetStatistics();
  EXPECT_EQ(locStats.myFrames, locFrames);
  printf("headless frame loop: %lld meshes submitted, %lld draw calls, %lld primitives in %lld frames; %d updates "
         "skipped by distance\n",
         (long long)locSubmitted, (long long)locStats.myDrawCalls, (long long)locStats.myPrimitives,
         (long long)locStats.myFrames, KR_MainObject::ourSkippedUpdates);
}

namespace
{
  float ourNextRandom = 0.0f;
  float locTableRandom()
  {
    return ourNextRandom;
  }
}

TEST_F(MainObjectTest, CompoundVariantsAndRepeatedStates)
{
  KR_MainObject::ourRandom = &locTableRandom;
  struct Case
  {
    float myRandom;
    bool myFound;
    const char* myBodyState;
  };
  // Thresholds 0 and 0.5: variant 1 (rUNA) from 0.5 on; variant 0 (RUNA)
  // has no state on any bone.
  const Case locCases[] = {{0.3f, false, "STND"}, {0.5f, true, "rUNA"}, {0.9f, true, "rUNA"}};
  for (const Case& locCase : locCases)
  {
    std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(myPath.c_str()));
    ASSERT_NE(locObject, nullptr);
    KI_Time::ourCurrentTime = 1.0f;
    ourNextRandom = locCase.myRandom;
    EXPECT_EQ(locObject->SetState(locTag("RUNA")), locCase.myFound) << locCase.myRandom;
    EXPECT_EQ(locObject->GetCurrentStateTag(0), locTag(locCase.myBodyState));
  }
  // Asking for the state a bone plays leaves it alone: no new blend.
  std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(myPath.c_str()));
  KI_Time::ourCurrentTime = 2.0f;
  EXPECT_TRUE(locObject->SetState(locTag("STND")));
  EXPECT_FALSE(locObject->IsBlending(0));
  EXPECT_FALSE(locObject->SetState(locTag("NONE")));
  EXPECT_EQ(locObject->FindChild("nobody"), -1);
}
