/*
 * Runs the animated model class against small model files that a Python script writes into a
 * temporary directory, with a dummy render device underneath. The fixture starts the device, sets
 * the clock and the random source, and checks after each test that no template stays cached. A
 * typical test makes an object from a path, or from a template it has altered first, then sets the
 * clock, raises the frame counter, calls Update and reads bones or renders into a local view. That
 * order matters, because bones are worked out once per counter value and Render checks for an
 * update in the same frame. Clock, counter, random function and current view are statics, so
 * pointers to a test's own data are reset before the next test.
 */
#include "kr_mainobject.h"

#include "ki_time.h"
#include "kr_error.h"
#include "kr_genericparticleemitter.h"
#include "kr_mesh.h"
#include "kr_quaternion.h"
#include "kr_renderdummy.h"
#include "kr_render.h"
#include "kr_sharedgenericparticledata.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_templateobject.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace
{
  // The result ends in a slash, so callers append a bare file name. Without the environment
  // variable the path is relative, and then the tests have to run from the directory that holds
  // "tests".
  std::string locTestDir()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locSource ? locSource : "tests") + "/framework/krender/model/";
  }

  // Writes a fixture of krb_writer.py: a builder name ("anim", "rigid2") or a
  // file version of the full model, then runs aPatch on its bytes.
  void locWriteFixture(const std::string& aPath, const std::string& aWhat, const std::string& aPatch = "")
  {
    // The script text is built by joining strings. sys.argv is set before the exec because the
    // writer runs inside the same interpreter and gets its output path and fixture name that way.
    // A patch finds the file's bytes in the variable "data" and has to leave its result there,
    // since that variable is written back. Paths land between single quotes, so they must not
    // contain one.
    KR_RunPython("import sys\nsys.argv = ['w', '" + aPath + "', '" + aWhat + "']\nexec(open('" + locTestDir() +
                 "krb_writer.py').read())\n" +
                 (aPatch.empty() ? std::string()
                                 : "data = open('" + aPath + "', 'rb').read()\n" + aPatch + "\nopen('" + aPath +
                                     "', 'wb').write(data)\n"));
  }

  // The full model of the newest file version as "full.krb" in aDir; its path.
  std::string locWriteFullModel(const ZavTempDir& aDir)
  {
    // The name is fixed, so a second call with the same directory writes over the first file. A
    // test that needs an altered copy beside it uses another name, as "register.krb" does.
    const std::string locPath = aDir.File("full.krb");
    locWriteFixture(locPath, "17");
    return locPath;
  }

  // Packs four characters with the first in the lowest byte: "JUMP" (4A 55 4D 50) becomes
  // 0x504D554A. The casts to uint8_t keep a character above 0x7F from spreading its sign bit over
  // the others. Characters after the fourth are ignored, so "JUMPING" gives the same tag, and the
  // text must have at least four.
  uint32_t locTag(const char* aText)
  {
    return uint32_t(uint8_t(aText[0])) | uint32_t(uint8_t(aText[1])) << 8 | uint32_t(uint8_t(aText[2])) << 16 |
           uint32_t(uint8_t(aText[3])) << 24;
  }

  // 0.7 lies above the 0.5 threshold of the RUNA compound in the "anim" model, so with this source
  // every draw there picks variant 1.
  float locFixedRandom()
  {
    return 0.7f;
  }

  // googletest builds a new fixture object for each test, so the directory and the model file in
  // it are never shared between tests. The model at myPath has two bones: 0 is the body and 1 the
  // head.
  class MainObjectTest : public ::testing::Test
  {
  protected:
    // The device comes first, before any model is loaded. A failed ASSERT in here keeps the test
    // body from running. The clock is set back to 0 because it is static and still holds the last
    // value of the test before; the bones of a new object start their states at the clock's
    // current time.
    void SetUp() override
    {
      KR_RenderSettings locSettings;
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
      myPath = myDir.File("anim.krb");
      locWriteFixture(myPath, "anim");
      KI_Time::ourCurrentTime = 0.0f;
      KI_Time::ourElapsedTime = 0.125f;
      mySavedRandom = KR_MainObject::ourRandom;
      KR_MainObject::ourRandom = &locFixedRandom;
    }
    // The test body's locals are gone by now, so a cached template means that some reference was
    // not given back, for instance a GetTemplate without its Release. The count is read before the
    // device is destroyed.
    void TearDown() override
    {
      KR_MainObject::ourRandom = mySavedRandom;
      EXPECT_EQ(KR_TemplateObject::GetNumCached(), 0);
      KR_Render::Destroy();
    }

    ZavTempDir myDir;
    std::string myPath;
    // Holds the function that was installed before SetUp, so that a test may install yet another
    // one and still leave the original behind.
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
  // With these two entries the diagonal is -1, 1, -1, which is what makes the sum -1 and w zero.
  locTurn(0, 0) = -1.0f;
  locTurn(2, 2) = -1.0f;
  locQ.FromMatrix(locTurn);
  // q and -q describe the same rotation, so the sign of y is left open and only its size is
  // checked.
  EXPECT_NEAR(fabs(locQ.y), 1.0, 1e-12);
  EXPECT_NEAR(locQ.w, 0.0, 1e-12);
  KC_Matrix44 locBack;
  // The way back to a matrix does not depend on that sign, so all sixteen entries can be compared
  // directly.
  locQ.ToMatrix(locBack);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(locBack(r, c), locTurn(r, c), 1e-6);
  // Between q and -q the normalised interpolation stays at q.
  const KR_Quaternion locA(0.0, 0.6, 0.0, 0.8);
  // The two inputs are the same rotation with opposite signs. A plain average would be the zero
  // quaternion (0.5 x 0.6 - 0.5 x 0.6), which cannot be normalised, so one side has to be negated
  // before the mix.
  const KR_Quaternion locHalf = KR_Quaternion::Nlerp(locA, KR_Quaternion(0.0, -0.6, 0.0, -0.8), 0.5);
  EXPECT_NEAR(locHalf.y, 0.6, 1e-12);
  EXPECT_NEAR(locHalf.w, 0.8, 1e-12);
  // A matrix blend ends exactly at its target.
  KC_Matrix44 locTo = locTurn;
  locTo(3, 0) = 4.0f;
  KR_QuaternionBlend locBlend;
  locBlend.InitMatrices(KC_Matrix44::Identity(), locTo, 2.0f, 10.0f);
  KC_Matrix44 locResult;
  // Evaluate answers true only once the blend has reached its end. At time 1 of 2 it is half way,
  // so the x translation from 0 to 4 stands at 2.
  EXPECT_FALSE(locBlend.Evaluate(locResult, 1.0f));
  EXPECT_FLOAT_EQ(locResult(3, 0), 2.0f);
  // Both ends are pure turns and shifts with axes of length one, so the blend carries no scale
  // part.
  EXPECT_FALSE(locBlend.myHasScale);
  EXPECT_TRUE(locBlend.Evaluate(locResult, 2.0f));
  EXPECT_NEAR(locResult(0, 0), -1.0f, 1e-6);
  EXPECT_FLOAT_EQ(locResult(3, 0), 4.0f);
}

// Plays one timeline twice, here and in a Python reference script, and compares every bone matrix.
// The 41 steps of 0.125 s cover 0 to 5 s, with JUMP asked for at 1 s (step 8) and RUNA at 3 s
// (step 24). The script receives none of these values, so a change to the step, the times or the
// object's position has to be made in both places.
TEST_F(MainObjectTest, BoneMatricesFollowTheReferenceThroughBlendAdvanceAndCompound)
{
  std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(myPath.c_str()));
  ASSERT_NE(locObject, nullptr);
  // The object stands away from the origin so that a bone matrix which leaves out the object's own
  // matrix would show up in the comparison.
  locObject->myMatrix(3, 0) = 10.0f;
  locObject->myMatrix(3, 2) = 5.0f;
  ASSERT_EQ(locObject->FindChild("HEAD"), 1);
  // The script is run through exec, which does not define __file__ for it, so the name is set by
  // hand first.
  std::istringstream locReference(KR_RunPython("__file__ = '" + locTestDir() + "kr_mainobject_reference.py'\nexec(open(__file__).read())\n"));
  int locCompared = 0;
  for (int k = 0; k <= 40; ++k)
  {
    // Multiples of 0.125 are exact in a float, so steps 8 and 24 fall on exactly 1 s and 3 s with
    // no rounding to upset the comparison.
    KI_Time::ourCurrentTime = float(k) * 0.125f;
    // Without a new counter value, Update would leave the bones as they were in the step before.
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
      // JUMP began at 1 s, so step 16 sits right on its end at 2 s. The check waits for step 17,
      // at 2.125 s, which is clearly past it.
      EXPECT_EQ(locObject->GetCurrentStateTag(0), locTag("STND"));  // JUMP advanced after 1 s
    }
    if (k == 24)
    {
      EXPECT_EQ(locObject->GetCurrentStateTag(0), locTag("rUNA"));  // variant 1 of RUNA
      EXPECT_EQ(locObject->GetCurrentStateTag(1), locTag("STND"));  // the head has no RUNA
    }
    // The reference lists each step's bones in the same order: step, bone, then twelve numbers,
    // row by row.
    for (int b = 0; b < 2; ++b)
    {
      // Both start at -1, which no step or bone uses. When the script's output is empty or too
      // short, the reads leave them unchanged and the asserts below stop the test, so stale
      // numbers are never compared.
      int locFrame = -1, locBone = -1;
      locReference >> locFrame >> locBone;
      ASSERT_EQ(locFrame, k);
      ASSERT_EQ(locBone, b);
      const KC_Matrix44& locMatrix = locObject->GetBoneMatrix(b);
      // Vectors are rows here: row 3 holds the translation, and the fourth column is not part of
      // the reference.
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
  // 984 values in all. The count makes sure that the loops really compared something.
  EXPECT_EQ(locCompared, 41 * 2 * 12);
}

// Runs the whole frame sequence as a program would, for five frames, and checks that the number of
// meshes stays the same at each stage: handed in by Render, listed by the view and drawn by the
// device.
TEST_F(MainObjectTest, HeadlessFrameLoopDrawsAThousandObjects)
{
  std::vector<std::unique_ptr<KR_MainObject>> locObjects;
  for (int i = 0; i < 1000; ++i)
  {
    locObjects.emplace_back(KR_MainObject::Create(myPath.c_str()));
    ASSERT_NE(locObjects.back(), nullptr);
    // Lays the objects out 40 to a row, 4 units apart: number 999 stands at x = 39 x 4 = 156 and z
    // = 24 x 4 = 96. The camera at (80, 20, -30) looks over the grid from in front of its middle.
    locObjects.back()->myMatrix(3, 0) = float(i % 40) * 4.0f;
    locObjects.back()->myMatrix(3, 2) = float(i / 40) * 4.0f;
  }
  KR_RenderDummy* locRender = KR_RenderDummy::Get();
  KR_View locView(nullptr);
  locView.myCamera.myMatrix.SetTranslation(KC_Vector3f(80.0f, 20.0f, -30.0f));
  locView.MakeCurrent();
  // Reset only after the objects are made, so that whatever loading sent to the device stays out
  // of the figures. The check for zero uploaded bytes depends on this.
  locRender->ResetStatistics();
  KR_MainObject::ourMeshCounter = 0;
  const int locFrames = 5;
  int64_t locSubmitted = 0;
  for (int f = 0; f < locFrames; ++f)
  {
    KI_Time::ourCurrentTime = float(f) * 0.125f;
    ASSERT_TRUE(locRender->BeginDraw(true));
    // BeginFrame comes before the objects render, because Render adds to this view's lists.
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
    // Render has only listed the meshes so far; this call issues the draws that the statistics
    // count.
    locView.SortAndDrawCacheObjects(0xFFFFFFFFu, false);
    locView.EndFrame(true);
    // Emptying the lists is what keeps the next frame's count at 1000 instead of 2000.
    locView.ClearLists(true, true);
    locRender->EndScene();
    locRender->EndDraw();
  }
  // The view is a local, so the static pointer to it is cleared before the view goes out of scope.
  KR_View::ourCurrentView = nullptr;
  EXPECT_EQ(locSubmitted, 1000 * locFrames);
  EXPECT_EQ(KR_MainObject::ourMeshCounter, 1000 * locFrames);
  // Each body mesh is one indexed draw of two triangles from static buffers.
  const KR_DrawStatistics& locStats = locRender->GetStatistics();
  EXPECT_EQ(locStats.myFrames, locFrames);
  EXPECT_EQ(locStats.myDrawCalls, 1000 * locFrames);
  EXPECT_EQ(locStats.myPrimitives, 2 * 1000 * locFrames);
  EXPECT_EQ(locStats.myUploadedBytes, 0);
  // For information only; no check rests on this line. The casts match the arguments to %lld on
  // platforms where int64_t is not long long.
  printf("headless frame loop: %lld meshes submitted, %lld draw calls, %lld primitives in %lld frames; %d updates "
         "skipped by distance\n",
         (long long)locSubmitted, (long long)locStats.myDrawCalls, (long long)locStats.myPrimitives,
         (long long)locStats.myFrames, KR_MainObject::ourSkippedUpdates);
}

namespace
{
  // Set by a test before the call that draws a number. Every draw returns the same value until the
  // test changes it.
  float ourNextRandom = 0.0f;
  float locTableRandom()
  {
    return ourNextRandom;
  }
}

// Goes through the answers of SetState one by one: a compound that picks a missing variant, one
// that picks an existing one, a state already playing and a tag that no bone knows.
TEST_F(MainObjectTest, CompoundVariantsAndRepeatedStates)
{
  // Takes the place of the fixture's 0.7; TearDown puts the original back whichever of the two is
  // installed.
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
  // A draw of exactly 0.5 belongs to variant 1, so the threshold itself counts as reached. With
  // 0.3 the pick falls on variant 0, SetState returns false, and the body simply stays in STND.
  for (const Case& locCase : locCases)
  {
    std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(myPath.c_str()));
    ASSERT_NE(locObject, nullptr);
    KI_Time::ourCurrentTime = 1.0f;
    // The value has to be in place before SetState, since the variant is drawn inside that call.
    ourNextRandom = locCase.myRandom;
    EXPECT_EQ(locObject->SetState(locTag("RUNA")), locCase.myFound) << locCase.myRandom;
    EXPECT_EQ(locObject->GetCurrentStateTag(0), locTag(locCase.myBodyState));
  }
  // Asking for the state a bone plays leaves it alone: no new blend.
  std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(myPath.c_str()));
  KI_Time::ourCurrentTime = 2.0f;
  EXPECT_TRUE(locObject->SetState(locTag("STND")));
  EXPECT_FALSE(locObject->IsBlending(0));
  // An unknown tag is an ordinary answer here, false or -1, and not an error. FindChild also
  // ignores case, so "hEaD" finds bone 1.
  EXPECT_FALSE(locObject->SetState(locTag("NONE")));
  EXPECT_EQ(locObject->FindChild("nobody"), -1);
  EXPECT_EQ(locObject->FindChild("hEaD"), 1);
  EXPECT_EQ(locObject->GetStateLength(locTag("NONE")), -1.0f);
  locObject->SetStateLength(locTag("JUMP"), 4.0f);
  EXPECT_FLOAT_EQ(locObject->GetStateLength(locTag("JUMP")), 4.0f);
  // The model has no rigid alternatives.
  EXPECT_FALSE(locObject->SetRigidMeshes(true));
  // Turning the rigid meshes off succeeds even though the model has none, because that is the
  // condition it is already in.
  EXPECT_TRUE(locObject->SetRigidMeshes(false));
}

namespace
{
  // Reads the translation from row 3, where this matrix layout keeps it.
  KC_Vector3f locPosition(const KC_Matrix44& aMatrix)
  {
    return KC_Vector3f(aMatrix(3, 0), aMatrix(3, 1), aMatrix(3, 2));
  }
}

TEST_F(MainObjectTest, AnExpressionNamingARegisterAbove99FailsTheModel)
{
  // Same length in place of 'ST1(ADD(ST0,2))', so the file stays well formed.
  const std::string locBad = myDir.File("register.krb");
  // Both texts have 15 characters, so no length or offset in the file changes and only the
  // register number can make the load fail. The assert on the count makes sure that the patch hits
  // exactly one place.
  locWriteFixture(locBad, "17", "assert data.count(b'ST1(ADD(ST0,2))') == 1\n"
                                "data = data.replace(b'ST1(ADD(ST0,2))', b'ST100(ADD(0,2))')");
  EXPECT_EQ(KR_MainObject::Create(locBad.c_str()), nullptr);
  // Read straight after the failed Create, before the next load can set another error.
  EXPECT_EQ(KR_Error::GetLastError(), KR_Error::MODEL_LOAD_FAILED);
  // The counterpart: the same model without the patch loads, and both of its expressions are
  // there. This ties the failure above to the register alone.
  const std::string locGood = locWriteFullModel(myDir);
  std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(locGood.c_str()));
  ASSERT_NE(locObject, nullptr);
  ASSERT_EQ(locObject->myExpressions.size(), 2u);
  EXPECT_NE(locObject->myExpressions[0], nullptr);
  EXPECT_NE(locObject->myExpressions[1], nullptr);
}

// Follows an override through its life: unset, set without a blend, cleared, and set again with a
// blend time.
TEST_F(MainObjectTest, OverridesReplaceTheBonePlacementUntilCleared)
{
  std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(myPath.c_str()));
  ASSERT_NE(locObject, nullptr);
  // Filled with nines to prove that the call writes its result. For a bone without an override it
  // still returns true and gives the zero vector.
  KC_Vector3f locOut(9, 9, 9);
  EXPECT_TRUE(locObject->GetChildPositionOverride(1, &locOut));
  EXPECT_EQ(locOut, KC_Vector3f(0, 0, 0));
  // A quarter turn about y. Its entries are only 0, 1 and -1, so the bone matrix can be compared
  // exactly further down.
  KC_Matrix33 locTurn(KC_Vector3f(0, 0, -1), KC_Vector3f(0, 1, 0), KC_Vector3f(1, 0, 0));
  EXPECT_TRUE(locObject->SetChildPositionOverride(KC_Vector3f(1, 2, 3), 1));
  EXPECT_TRUE(locObject->SetChildOrientationOverride(locTurn, 1, 0.0f));
  // The blend time of 0 made the orientation count at once, so no blend has been started.
  EXPECT_FALSE(locObject->IsBlending(1));
  KI_Time::ourCurrentTime = 0.5f;
  ++KR_Render::ourFrameCount;
  locObject->Update(0);
  const KC_Matrix44& locBone = locObject->GetBoneMatrix(1);
  // The bone takes the override's values exactly, with nothing added from the body it normally
  // sits on.
  EXPECT_EQ(locPosition(locBone), KC_Vector3f(1, 2, 3));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(locBone(r, c), locTurn(r, c));
  // The flag belongs to the object, not to the bone. It goes out again once the last override has
  // been cleared and the next update has run.
  EXPECT_TRUE(locObject->myFlags & KR_MainObject::FLAG_OVERRIDDEN);
  KC_Matrix33 locBack;
  EXPECT_TRUE(locObject->GetChildOrientationOverride(1, &locBack));
  EXPECT_EQ(locBack[0], locTurn[0]);
  // Cleared, the head sits one unit above the body again.
  locObject->ClearChildPositionOverride(1);
  locObject->ClearChildOrientationOverride(1);
  ++KR_Render::ourFrameCount;
  locObject->Update(0);
  const KC_Vector3f locHead = locPosition(locObject->GetBoneMatrix(1));
  const KC_Vector3f locBody = locPosition(locObject->GetBoneMatrix(0));
  EXPECT_NEAR(locHead.y - locBody.y, 1.0f, 1e-5f);
  EXPECT_FALSE(locObject->myFlags & KR_MainObject::FLAG_OVERRIDDEN);
  // An orientation with a blend time starts a blend from the current pose.
  EXPECT_TRUE(locObject->SetChildOrientationOverride(locTurn, 0, 0.5f));
  EXPECT_TRUE(locObject->IsBlending(0));
}

// Separates the two inputs of an update. The clock says which pose to work out, while the frame
// counter decides whether it is worked out at all.
TEST_F(MainObjectTest, UpdatesRunOncePerFrameAndNotWhileInvisible)
{
  std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(myPath.c_str()));
  ASSERT_NE(locObject, nullptr);
  ++KR_Render::ourFrameCount;
  KI_Time::ourCurrentTime = 0.25f;
  EXPECT_EQ(locObject->Update(0), 1);
  const KC_Matrix44 locFirst = locObject->GetBoneMatrix(0);
  // Later in the same frame the bones stay as they are.
  KI_Time::ourCurrentTime = 0.4f;
  locObject->Update(0);
  EXPECT_EQ(locObject->GetBoneMatrix(0), locFirst);
  // The clock has stood at 0.4 since before the last call; raising the counter alone is enough to
  // bring the new pose.
  ++KR_Render::ourFrameCount;
  locObject->Update(0);
  EXPECT_NE(locObject->GetBoneMatrix(0), locFirst);
  // Frozen: bone updates are skipped.
  locObject->Freeze();
  // Copied after Freeze, because the later checks want the pose that the object was frozen in.
  const KC_Matrix44 locFrozen = locObject->GetBoneMatrix(0);
  ++KR_Render::ourFrameCount;
  KI_Time::ourCurrentTime = 0.6f;
  locObject->Update(0);
  EXPECT_EQ(locObject->GetBoneMatrix(0), locFrozen);
  locObject->Unfreeze();
  // Invisible: neither updates nor renders.
  locObject->SetAlpha(0, -1);
  ++KR_Render::ourFrameCount;
  KI_Time::ourCurrentTime = 0.8f;
  // An update of an invisible object returns 0 and leaves its bones untouched; the one at the
  // start of the test returned 1.
  EXPECT_EQ(locObject->Update(0), 0);
  EXPECT_EQ(locObject->GetBoneMatrix(0), locFrozen);
  // -1 is distinct from 0, which Render returns for a visible object that had nothing to draw,
  // such as one beyond its viewing distance.
  EXPECT_EQ(locObject->Render(KR_MainObject::RENDER_OPAQUE), -1);
  locObject->SetAlpha(255, -1);
  // Rendering without this frame's update fails its check.
  ZavAssertCatcher locCatcher;
  // The update above was turned away while alpha was 0, so it did not mark this frame as updated.
  // Making the object visible again afterwards does not make up for it, and Render's own assertion
  // fires.
  locObject->Render(KR_MainObject::RENDER_OPAQUE);
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "myLastUpdateFrame == KR_Render::ourFrameCount");
}

// Objects that stand still are updated less often the further they are from the camera. The test
// measures the gap between updates over 60 frames for three distances.
TEST_F(MainObjectTest, StillObjectsFarFromTheCameraUpdateEveryNthFrame)
{
  const std::string locPath = myDir.File("rigid2.krb");
  locWriteFixture(locPath, "rigid2");
  struct Case
  {
    float myDistance;
    int myPeriod;
  };
  // n = distance / (0 + 40): 200 gives 5; 2000 is capped at 15.
  const Case locCases[] = {{200.0f, 5}, {2000.0f, 15}, {20.0f, 1}};
  // The third case, 20 / 40 = 0.5, shows the lower end: the gap never drops below one frame. 2000
  // / 40 would be 50 without the cap.
  for (const Case& locCase : locCases)
  {
    std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(locPath.c_str()));
    ASSERT_NE(locObject, nullptr);
    KR_View locView(nullptr);
    locView.myCamera.myMatrix.SetTranslation(KC_Vector3f(0, 0, -locCase.myDistance));
    locView.MakeCurrent();
    std::vector<int> locUpdated;
    for (int f = 0; f < 60; ++f)
    {
      ++KR_Render::ourFrameCount;
      locView.BeginFrame(true, 0);
      // The skip counter is static and keeps growing, so it is compared with its value just before
      // the call. An unchanged counter means that the update ran.
      const int locSkipped = KR_MainObject::ourSkippedUpdates;
      locObject->Update(0);
      if (KR_MainObject::ourSkippedUpdates == locSkipped)
        locUpdated.push_back(f);
      locObject->Render(KR_MainObject::RENDER_OPAQUE | KR_MainObject::RENDER_UNLIT);
      locView.EndFrame(false);
      locView.ClearLists(true, true);
    }
    KR_View::ourCurrentView = nullptr;
    // Three updates give at least one gap to check. The gap between the first two is left out,
    // since the even rhythm only holds from the second update on. Even at a gap of 15 frames, 60
    // frames hold enough updates.
    ASSERT_GE(locUpdated.size(), 3u) << locCase.myDistance;
    // After the first update the object updates every n-th frame.
    for (size_t i = 2; i < locUpdated.size(); ++i)
      EXPECT_EQ(locUpdated[i] - locUpdated[i - 1], locCase.myPeriod) << locCase.myDistance;
  }
}

namespace
{
  // The height that both ground functions report; the test sets it before each Update.
  float ourGround = 0.0f;
  float locGround(const KC_Vector3f&, int)
  {
    return ourGround;
  }
  // The normal points straight up, so aligning a bone with the ground does not tilt it and only
  // the height changes.
  float locGroundAndNormal(const KC_Vector3f&, KC_Vector3f* aNormal, int)
  {
    *aNormal = KC_Vector3f(0, 1, 0);
    return ourGround;
  }
}

TEST_F(MainObjectTest, GroundFollowingPutsBonesOnTheGroundAndFadesThemAtTheLimit)
{
  const std::string locPath = locWriteFullModel(myDir);
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locPath.c_str());
  ASSERT_NE(locTemplate, nullptr);
  // Bone "upper": on the ground, aligned, faded towards a limit of 4 below.
  KR_TemplateBone& locUpper = *locTemplate->myBones[1];
  // The template's bone is altered before the object is made from it.
  locUpper.myFlags = 0x1 | 0x40;
  locUpper.myAuxValues[0] = 0.5f;   // offset above the ground
  locUpper.myAuxValues[1] = 1.0f;   // constraint up
  locUpper.myAuxValues[2] = 4.0f;   // constraint down
  std::unique_ptr<KR_MainObject> locObject(new KR_MainObject(locTemplate));
  // Gives back the reference from GetTemplate. The object holds one of its own, so the template
  // lives on until the object goes; keeping this one would fail the cache check in TearDown.
  locTemplate->Release();
  KR_MainObject::ourGetYForBones = &locGround;
  KR_MainObject::ourGetYAndNormalForBones = &locGroundAndNormal;
  struct Case
  {
    float myGround;
    unsigned myAlpha;
    float myHeight;
  };
  // The bone stands at height 0: the ground 3 below fades it to 2 x 63; 5
  // below hides it and the bone stops at the limit; 0.5 above lifts it; 3
  // above fades it again and the bone stops 1 up.
  const Case locCases[] = {{-3.0f, 126, -2.5f}, {-5.0f, 0, -3.5f}, {0.5f, 255, 1.0f}, {3.0f, 126, 1.5f}};
  // The expected height is the ground, held between 4 below and 1 above the bone's own height of
  // 0, plus the offset of 0.5. Ground -3 gives -2.5; -5 is held at -4 and gives -3.5; 0.5 gives 1;
  // 3 is held at 1 and gives 1.5.
  for (const Case& locCase : locCases)
  {
    ourGround = locCase.myGround;
    locObject->myMatrix(3, 0) += 1.0f;  // moved: the ground is asked again
    ++KR_Render::ourFrameCount;
    locObject->Update(0);
    // Alpha is the top byte of the colour.
    EXPECT_EQ(locObject->GetChildColor(1) >> 24, locCase.myAlpha) << locCase.myGround;
    EXPECT_NEAR(locObject->GetBoneMatrix(1)(3, 1), locCase.myHeight, 1e-5f) << locCase.myGround;
  }
  // The hooks are static, so they are cleared here; otherwise objects of later tests would ask
  // this ground as well.
  KR_MainObject::ourGetYForBones = nullptr;
  KR_MainObject::ourGetYAndNormalForBones = nullptr;
}

TEST_F(MainObjectTest, ChildObjectsAttachFromDataBlocksAndFollowTheirBones)
{
  const std::string locChildPath = myDir.File("rigid2.krb");
  locWriteFixture(locChildPath, "rigid2");
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(myPath.c_str());
  ASSERT_NE(locTemplate, nullptr);
  // A block is a line of key=value pairs in free order, with text in quotes and the parts of a
  // vector separated by semicolons.
  const std::string locHat = "scale=2;2;2 parentBone=\"head\" name=\"hat\" file=\"" + locChildPath +
                             "\" relativePos=0;1;0";
  const std::string locLate = "file=\"" + locChildPath + "\" name=\"late\" activateState=\"JUMP\" activateDelay=0.5";
  const std::string locNoFile = "name=\"lost\"";
  // The blocks share the prefix "ChildObject" and differ in the rest of the name. The size passed
  // does not count the terminating zero.
  locTemplate->SetDataBlock("ChildObjectHat", locHat.c_str(), uint32_t(locHat.size()));
  locTemplate->SetDataBlock("ChildObjectLate", locLate.c_str(), uint32_t(locLate.size()));
  locTemplate->SetDataBlock("ChildObjectLost", locNoFile.c_str(), uint32_t(locNoFile.size()));
  // Declared outside the block so that it outlives the catcher, which is there for the
  // constructor's assertion alone.
  std::unique_ptr<KR_MainObject> locObject;
  {
    ZavAssertCatcher locCatcher;
    locObject.reset(new KR_MainObject(locTemplate));
    // The block without a file raises one assertion and is then passed over. The other two
    // children are still made, which is why the count below is 2.
    ASSERT_EQ(locCatcher.Count(), 1);
    EXPECT_EQ(locCatcher.Expressions()[0], "fileStr");
  }
  locTemplate->Release();
  ASSERT_EQ(locObject->GetNumChildObjects(), 2);
  KR_MainObject::ChildObject* locHatChild = locObject->ChildObject_Get("hat");
  KR_MainObject::ChildObject* locLateChild = locObject->ChildObject_Get("late");
  ASSERT_NE(locHatChild, nullptr);
  ASSERT_NE(locLateChild, nullptr);
  EXPECT_EQ(locObject->ChildObject_Get("lost"), nullptr);
  EXPECT_EQ(locHatChild->myParentBoneIndex, 1);
  // The hat names no activation state and is active from the start. The late child names one, so
  // it begins with no flags and waits for that state.
  EXPECT_EQ(locHatChild->myChildFlags, KR_MainObject::CHILD_ACTIVE | KR_MainObject::CHILD_RELATIVE);
  EXPECT_EQ(locLateChild->myChildFlags, 0);
  locObject->myMatrix(3, 0) = 10.0f;
  KI_Time::ourCurrentTime = 0.25f;
  ++KR_Render::ourFrameCount;
  locObject->Update(0);
  // The hat sits one unit above the head; its bones get the scaled matrix.
  const KC_Vector3f locHead = locPosition(locObject->GetBoneMatrix(1));
  const KC_Vector3f locHatPosition = locPosition(locHatChild->myObject->myMatrix);
  // relativePos (0, 1, 0) is carried through the head's matrix, which picks out its row 1, the
  // head's up axis. The hat therefore leans with the head and does not just sit one unit higher in
  // the world.
  EXPECT_NEAR(locHatPosition.x, locHead.x + locObject->GetBoneMatrix(1)(1, 0), 1e-5f);
  EXPECT_NEAR(locHatPosition.y, locHead.y + locObject->GetBoneMatrix(1)(1, 1), 1e-5f);
  // The scale of 2 reaches the child's bones only; the child's own myMatrix stays unscaled.
  EXPECT_NEAR(locHatChild->myObject->GetBoneMatrix(0)(0, 0), 2.0f * locHatChild->myObject->myMatrix(0, 0), 1e-5f);
  // The activation state wakes the late child after its delay.
  EXPECT_TRUE(locObject->SetState(locTag("JUMP")));
  // The state begins at 0.25 s and the delay is 0.5 s, so the child is due at 0.75 s. It is still
  // waiting at 0.5 s and active at 0.8 s. The step from waiting to active happens in the parent's
  // Update.
  EXPECT_EQ(locLateChild->myChildFlags, KR_MainObject::CHILD_WAITING);
  KI_Time::ourCurrentTime = 0.5f;
  ++KR_Render::ourFrameCount;
  locObject->Update(0);
  EXPECT_EQ(locLateChild->myChildFlags, KR_MainObject::CHILD_WAITING);
  KI_Time::ourCurrentTime = 0.8f;
  ++KR_Render::ourFrameCount;
  locObject->Update(0);
  EXPECT_EQ(locLateChild->myChildFlags, KR_MainObject::CHILD_ACTIVE);
  // Alpha 0 hides the object and its child objects.
  locObject->SetAlpha(0, -1);
  EXPECT_EQ(locHatChild->myObject->myColor >> 24, 0u);
  EXPECT_EQ(locLateChild->myObject->myColor >> 24, 0u);
  locObject->SetAlpha(255, -1);
  EXPECT_TRUE(locObject->ChildObject_Remove("hat"));
  // The second call finds nothing by that name any more and says so.
  EXPECT_FALSE(locObject->ChildObject_Remove("hat"));
  EXPECT_EQ(locObject->GetNumChildObjects(), 1);
}

// The model's data block names the model's own file, so each child would make a further child
// without end. Creation stops at MAX_CHILD_DEPTH levels, and the outer objects stay usable.
TEST_F(MainObjectTest, AChildObjectNamingItsOwnModelStopsAtTheNestingLimit)
{
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(myPath.c_str());
  ASSERT_NE(locTemplate, nullptr);
  const std::string locSelf = "file=\"" + myPath + "\" name=\"self\"";
  locTemplate->SetDataBlock("ChildObjectSelf", locSelf.c_str(), uint32_t(locSelf.size()));
  std::unique_ptr<KR_MainObject> locObject(new KR_MainObject(locTemplate));
  locTemplate->Release();
  int locDepth = 0;
  // Goes down through the first child of each level, so the result counts the levels below the
  // outermost object.
  for (KR_MainObject* locAt = locObject.get(); locAt->GetNumChildObjects() > 0;
       locAt = locAt->GetChildObject(0)->myObject)
    ++locDepth;
  EXPECT_EQ(locDepth, KR_MainObject::MAX_CHILD_DEPTH);
  // The innermost object could not make its child. That shows only in the last error, since the
  // constructor of the outer object still succeeds.
  EXPECT_EQ(KR_Error::GetLastError(), KR_Error::CHILD_OBJECT_NOT_LOADED);
}

// A pose is a snapshot of each bone's state, its time in that state and its overrides. The test
// applies one to a second object and checks that both then move alike.
TEST_F(MainObjectTest, PosesCarryStatesTimesAndOverridesToAnotherObject)
{
  std::unique_ptr<KR_MainObject> locSource(KR_MainObject::Create(myPath.c_str()));
  std::unique_ptr<KR_MainObject> locTarget(KR_MainObject::Create(myPath.c_str()));
  ASSERT_NE(locSource, nullptr);
  ASSERT_NE(locTarget, nullptr);
  KI_Time::ourCurrentTime = 1.0f;
  EXPECT_TRUE(locSource->SetState(locTag("JUMP")));
  locSource->SetChildPositionOverride(KC_Vector3f(4, 5, 6), 1);
  KI_Time::ourCurrentTime = 1.25f;
  // The caller owns the returned pose and frees it with DeletePose. Taken 0.25 s after JUMP began,
  // it carries that 0.25 s and not the clock's time, so the target can place the start of the
  // state itself.
  KR_MainObject::Pose* locPose = locSource->GetPose();
  ASSERT_EQ(locPose->myBones.size(), 2u);
  EXPECT_EQ(locPose->myBones[0].myStateId, locTag("JUMP"));
  EXPECT_NEAR(locPose->myBones[0].myTime, 0.25f, 1e-6f);
  EXPECT_TRUE(locPose->myBones[1].myHasPosition);
  EXPECT_TRUE(locTarget->ApplyPose(*locPose));
  // Deleted straight after use: the checks below show that the target keeps nothing that depends
  // on the pose.
  KR_MainObject::DeletePose(locPose);
  EXPECT_EQ(locTarget->GetCurrentStateTag(0), locTag("JUMP"));
  KC_Vector3f locOverride;
  locTarget->GetChildPositionOverride(1, &locOverride);
  EXPECT_EQ(locOverride, KC_Vector3f(4, 5, 6));
  // Both objects blend into JUMP; by 1.9 s the blends are over and the
  // poses agree.
  KI_Time::ourCurrentTime = 1.9f;
  // The time 1.9 s is chosen to lie after both blends but before 2 s, where JUMP, begun at 1 s,
  // ends and the bones move on to another state.
  ++KR_Render::ourFrameCount;
  locSource->Update(0);
  locTarget->Update(0);
  for (int b = 0; b < 2; ++b)
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(locTarget->GetBoneMatrix(b)(r, c), locSource->GetBoneMatrix(b)(r, c), 1e-5f);
}

// Each light is tied to a state and is switched by whatever changes that state, whether a call to
// SetState or a bone that advances on its own in Update.
TEST_F(MainObjectTest, LightsSwitchWithTheirStatesAndFollowTheirBones)
{
  const std::string locPath = locWriteFullModel(myDir);
  std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(locPath.c_str()));
  ASSERT_NE(locObject, nullptr);
  ASSERT_EQ(locObject->GetNumLights(), 2);
  // Lights start off. The point light on bone 0 shines in WALK, the spot
  // light on the object in the first bone's STND.
  EXPECT_FALSE(locObject->IsLightOn(0));
  EXPECT_FALSE(locObject->IsLightOn(1));
  KI_Time::ourCurrentTime = 2.0f;
  // The second argument limits the change to bone 0.
  EXPECT_TRUE(locObject->SetState(locTag("WALK"), 0));
  EXPECT_TRUE(locObject->IsLightOn(0));
  EXPECT_FALSE(locObject->IsLightOn(1));
  KR_View locView(nullptr);
  locView.MakeCurrent();
  locView.BeginFrame(true, 0);
  locObject->myMatrix.SetTranslation(KC_Vector3f(100, 0, 0));
  locObject->myFlags |= KR_MainObject::FLAG_FULL_RATE;
  // WALK advances to STND at once: the point light goes off, the spot light
  // comes on where the object stands.
  ++KR_Render::ourFrameCount;
  // The counter is static, so the test compares it before and after the update.
  const int locAdded = KR_MainObject::ourLightCounter;
  locObject->Update(1);
  EXPECT_EQ(locObject->GetCurrentStateTag(0), locTag("STND"));
  EXPECT_FALSE(locObject->IsLightOn(0));
  EXPECT_TRUE(locObject->IsLightOn(1));
  // Only the spot light was added. The point light went out in the same update, so the states have
  // been settled before the lights are handed on.
  EXPECT_EQ(KR_MainObject::ourLightCounter - locAdded, 1);
  EXPECT_NEAR(locObject->GetLight(1).myPosition.x, 100.0f, 1e-4f);
  locView.EndFrame(false);
  KR_View::ourCurrentView = nullptr;
}

// Moves the camera away step by step and checks which list each mesh lands in, with which LOD,
// alpha, matrices and sort key. The model has two meshes: a box on bone 0 and an arm skinned to
// bones 1 and 2.
TEST_F(MainObjectTest, RenderHandsTheViewOpaqueRunsAndFadedTranslucentMeshes)
{
  const std::string locPath = locWriteFullModel(myDir);
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locPath.c_str());
  ASSERT_NE(locTemplate, nullptr);
  // The second bone of the skinned arm has a base transform of its own.
  locTemplate->myBones[2]->myMatrix.SetTranslation(KC_Vector3f(0, 0, 7));
  // The fixture's meshes carry flag 0x20, which keeps them out of the
  // translucent list; the box loses it.
  ASSERT_TRUE(locTemplate->myBones[0]->myMesh->myFlags & KR_MainObject::MESHFLAG_NO_TRANSLUCENT);
  // Changed on the template's mesh before the object is made. The arm keeps its flag, so at 800
  // units it drops out instead of being drawn faded.
  locTemplate->myBones[0]->myMesh->myFlags &= ~uint32_t(KR_MainObject::MESHFLAG_NO_TRANSLUCENT);
  std::unique_ptr<KR_MainObject> locObject(new KR_MainObject(locTemplate));
  locTemplate->Release();
  locObject->myFlags |= KR_MainObject::FLAG_FULL_RATE;
  const int locAll = KR_MainObject::RENDER_OPAQUE | KR_MainObject::RENDER_TRANSLUCENT | KR_MainObject::RENDER_UNLIT;
  struct Case
  {
    float myDistance;
    bool myNoFade;
    int myOpaque;
    int myTranslucent;
    int myBoxLod;
    unsigned myAlpha;
  };
  // Bone meshes are seen up to 1000 units; past 0.4 of that squared they
  // fade: at 800, (1 - 0.64) x 1.6666 x 255 = 153, and only the box may be
  // drawn translucent. The box has LODs up to 50 and 200 units.
  const Case locCases[] = {{30.0f, false, 2, 0, 0, 255},   {100.0f, false, 2, 0, 1, 255},
                           {800.0f, false, 0, 1, 1, 152},  {1100.0f, false, 0, 0, -1, 0},
                           {1100.0f, true, 2, 0, 0, 255}};
  // Fading starts at about 632 units, where the squared ratio reaches 0.4 and (1 - 0.4) x 1.6666
  // is still 1, so the change has no visible jump. At 1100 nothing is left, unless myNoFade is
  // set: then both meshes come back opaque, with the box at LOD 0. myBoxLod is read only for
  // opaque boxes and myAlpha only for translucent entries.
  for (const Case& locCase : locCases)
  {
    KR_View locView(nullptr);
    locView.myCamera.myMatrix.SetTranslation(KC_Vector3f(0, 0, -locCase.myDistance));
    locView.MakeCurrent();
    locView.BeginFrame(true, 0);
    locObject->myNoFade = locCase.myNoFade ? 1 : 0;
    ++KR_Render::ourFrameCount;
    locObject->Update(0);
    // Render returns the number of meshes it handed over, both lists together.
    EXPECT_EQ(locObject->Render(locAll), locCase.myOpaque + locCase.myTranslucent) << locCase.myDistance;
    int locCached = 0, locTransparent = 0;
    locView.GetListCounts(&locCached, &locTransparent);
    ASSERT_EQ(locCached, locCase.myOpaque) << locCase.myDistance;
    ASSERT_EQ(locTransparent, locCase.myTranslucent) << locCase.myDistance;
    for (int i = 0; i < locCached; ++i)
    {
      const KR_CacheEntry& locEntry = locView.GetCacheEntries()[i];
      EXPECT_EQ(locEntry.myColor >> 24, 255u);
      // Zero bone matrices mark the mesh that is not skinned, here the box.
      if (locEntry.myNumBoneMatrices == 0)
      {
        // The addresses are compared, not the values. The entry points into the object's own bone
        // matrices, so the object has to stay alive until the view has drawn or cleared its lists.
        EXPECT_EQ(locEntry.myMatrices, &locObject->GetBoneMatrix(0));
        EXPECT_EQ(locEntry.myLodSelector, locCase.myBoxLod) << locCase.myDistance;
        continue;
      }
      // The arm: one draw for the run of two bones, each matrix its base
      // transform times its world matrix.
      ASSERT_EQ(locEntry.myNumBoneMatrices, 2);
      // Vectors are rows, so the base transform stands on the left and is applied first.
      for (int b = 0; b < 2; ++b)
        EXPECT_EQ(locEntry.myMatrices[b], locTemplate->GetBone(1 + b).myMatrix * locObject->GetBoneMatrix(1 + b));
      // The 7 is the base shift given to the arm's second bone above. It would be missing if the
      // whole run used the first bone's base transform.
      EXPECT_NEAR(locEntry.myMatrices[1](3, 2), 7.0f, 1e-5f);
    }
    for (int i = 0; i < locTransparent; ++i)
    {
      const KR_TransparentEntry& locEntry = locView.GetTransparentEntries()[i];
      EXPECT_NEAR(locEntry.myColor >> 24, locCase.myAlpha, 1.0) << locCase.myDistance;
      // The key is a squared distance, measured to a point 10 units behind the object's origin: at
      // 800 units it is 810 x 810 = 656100.
      EXPECT_NEAR(locEntry.mySortKey, (locCase.myDistance + 10.0f) * (locCase.myDistance + 10.0f), 1.0f);
      EXPECT_EQ(locEntry.myObject, locObject.get());
    }
    // Opaque meshes only: the faded ones are left out.
    locView.ClearLists(true, true);
    // A second Render in the same frame is allowed, as the update is still valid for it. The lists
    // were cleared first so that its entries do not pile up on the earlier ones.
    EXPECT_EQ(locObject->Render(KR_MainObject::RENDER_OPAQUE | KR_MainObject::RENDER_UNLIT), locCase.myOpaque);
    locView.EndFrame(false);
    locView.ClearLists(true, true);
    KR_View::ourCurrentView = nullptr;
  }
}

// Switches between the skinned arm and its rigid copy, and back again.
TEST_F(MainObjectTest, RigidMeshesTakeThePlaceOfTheSkinnedRunOnRequest)
{
  const std::string locPath = locWriteFullModel(myDir);
  std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(locPath.c_str()));
  ASSERT_NE(locObject, nullptr);
  ASSERT_EQ(locObject->GetNumBones(), 3);
  locObject->myFlags |= KR_MainObject::FLAG_FULL_RATE;
  const int locFlags = KR_MainObject::RENDER_OPAQUE | KR_MainObject::RENDER_UNLIT;
  struct Case
  {
    bool myRigid;
    int myBones;
    int myRunEntries;
  };
  // The arm's run of two bones gets one rigid copy after the three bones.
  const Case locCases[] = {{false, 3, 1}, {true, 4, 0}, {false, 4, 1}};
  // The copy is made on the first request and becomes bone 3. Switching back does not remove it,
  // so the third case still has 4 bones although the skinned run is drawn again. Code that keeps
  // the bone count must expect it to grow.
  for (const Case& locCase : locCases)
  {
    KR_View locView(nullptr);
    locView.MakeCurrent();
    locView.BeginFrame(true, 0);
    ++KR_Render::ourFrameCount;
    EXPECT_TRUE(locObject->SetRigidMeshes(locCase.myRigid));
    EXPECT_EQ(locObject->GetNumBones(), locCase.myBones);
    locObject->Render(locFlags);
    int locCached = 0, locTransparent = 0;
    locView.GetListCounts(&locCached, &locTransparent);
    // The total stays at two, the box and one form of the arm. Three would mean that both forms
    // were drawn, one a missing arm.
    EXPECT_EQ(locCached, 2) << locCase.myRigid;
    int locRuns = 0;
    for (int i = 0; i < locCached; ++i)
      locRuns += locView.GetCacheEntries()[i].myNumBoneMatrices > 0 ? 1 : 0;
    // Only the skinned form carries bone matrices, so this number tells which of the two was
    // listed.
    EXPECT_EQ(locRuns, locCase.myRunEntries) << locCase.myRigid;
    locView.EndFrame(false);
    locView.ClearLists(true, true);
    KR_View::ourCurrentView = nullptr;
  }
}

// IsInView(false) looks at the object alone, while IsInView(true) also accepts a child object that
// can be seen.
TEST_F(MainObjectTest, ObjectsAreInViewWhenTheirSphereOrAChildObjectIs)
{
  const std::string locChildPath = myDir.File("rigid2.krb");
  locWriteFixture(locChildPath, "rigid2");
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(myPath.c_str());
  ASSERT_NE(locTemplate, nullptr);
  // A child object 150 units ahead of its parent.
  const std::string locAhead = "file=\"" + locChildPath + "\" name=\"ahead\" relativePos=0;0;150";
  locTemplate->SetDataBlock("ChildObjectAhead", locAhead.c_str(), uint32_t(locAhead.size()));
  std::unique_ptr<KR_MainObject> locObject(new KR_MainObject(locTemplate));
  locTemplate->Release();
  KR_View locView(nullptr);
  locView.myCamera.myMatrix.SetTranslation(KC_Vector3f(0, 0, -50));
  locView.myCamera.UpdateProjection(4.0f / 3.0f);
  locView.MakeCurrent();
  locView.BeginFrame(true, 0);
  locObject->myFlags |= KR_MainObject::FLAG_FULL_RATE;
  struct Case
  {
    KC_Vector3f myPosition;
    bool myInView;
    bool myWithChildObjects;
  };
  // The camera at z -50 looks along +z with a 90 degree field of view.
  const Case locCases[] = {{KC_Vector3f(0, 0, 0), true, true},
                           {KC_Vector3f(0, 0, -100), false, true},  // behind; the child is ahead at z 50
                           {KC_Vector3f(500, 0, 0), false, false},  // far to the side, the child too
                           {KC_Vector3f(0, 0, -300), false, false}};  // the child behind the camera as well
  // The child's z is the parent's plus 150. With the parent at -100 it stands at 50, in front of
  // the camera at -50; with the parent at -300 it stands at -150, behind it. In the third case the
  // child is 200 units ahead but 500 to the side, well outside a 90 degree view.
  for (const Case& locCase : locCases)
  {
    locObject->myMatrix.SetTranslation(locCase.myPosition);
    ++KR_Render::ourFrameCount;
    // The child gets its place from the parent's update, so this has to run before the view is
    // asked.
    locObject->Update(0);
    EXPECT_GE(locObject->GetRadius(true), 3.0f);
    EXPECT_EQ(locObject->IsInView(false), locCase.myInView) << locCase.myPosition.z;
    EXPECT_EQ(locObject->IsInView(true), locCase.myWithChildObjects) << locCase.myPosition.z;
  }
  locView.EndFrame(false);
  KR_View::ourCurrentView = nullptr;
}

TEST_F(MainObjectTest, BonesGetSurfaceInstancesOfTheirOwnAndFailTheBindWithout)
{
  const std::string locPath = locWriteFullModel(myDir);
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locPath.c_str());
  ASSERT_NE(locTemplate, nullptr);
  // The box draws with the built-in solid surface.
  KR_Mesh* locBox = locTemplate->myBones[0]->myMesh;
  KR_Surface* locSurface = KR_Surface::GetSurface("INTERNAL_SOLID", nullptr);
  ASSERT_NE(locSurface, nullptr);
  // The test never frees this instance itself; myOwnsSurface leaves it with the mesh.
  locBox->mySurface = locSurface->GetInstance(0, nullptr, nullptr);
  locBox->myOwnsSurface = true;
  locSurface->Release();
  ASSERT_NE(locBox->mySurface, nullptr);
  // Its default textures name files that do not exist.
  {
    // A constructor cannot return a failure, so a failed bind leaves an object without template
    // and bones. Code that uses the constructor directly has to check GetTemplate(), where Create
    // would return null.
    KR_MainObject locObject(locTemplate);
    EXPECT_EQ(locObject.GetTemplate(), nullptr);
    EXPECT_EQ(locObject.GetNumBones(), 0);
    EXPECT_EQ(KR_Error::GetLastError(), KR_Error::MODEL_LOAD_FAILED);
  }
  // With the textures gone the same template binds, so they were the only cause of the failure.
  locTemplate->myBones[0]->myDefaultTextures.RemoveAll();
  {
    KR_MainObject locObject(locTemplate);
    ASSERT_NE(locObject.GetTemplate(), nullptr);
    ASSERT_NE(locObject.GetChildSurface(0), nullptr);
    // The object works on an instance of its own, so changing it leaves the mesh's instance, and
    // with it the other objects of the template, alone.
    EXPECT_NE(locObject.GetChildSurface(0), locBox->mySurface);
    EXPECT_EQ(locObject.GetChildSurface(1), nullptr);  // the arm has no surface
    // A reload for another bone leaves this one alone; one for every bone
    // replaces its instance.
    KR_SurfaceInstance* locBefore = locObject.GetChildSurface(0);
    // The surface name is matched without regard to case. The last argument names the bone to
    // reload; "nobody" matches none, and null stands for all bones.
    locObject.ReloadSurface("internal_solid", 0, nullptr, "nobody");
    EXPECT_EQ(locObject.GetChildSurface(0), locBefore);
    locObject.ReloadSurface("internal_solid", 0, nullptr, nullptr);
    EXPECT_NE(locObject.GetChildSurface(0), nullptr);
    // The old pointer serves only as an address to compare with. It must not be used to reach the
    // instance after the reload.
    EXPECT_NE(locObject.GetChildSurface(0), locBefore);
  }
  locTemplate->Release();
}

// With myImmediateDraw set, the draw happens inside Render itself, so the view's lists stay empty
// and no sorting pass is needed.
TEST_F(MainObjectTest, ImmediateDrawsGoStraightToTheShaderInsteadOfTheView)
{
  std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(myPath.c_str()));
  ASSERT_NE(locObject, nullptr);
  KR_RenderDummy* locRender = KR_RenderDummy::Get();
  KR_View locView(nullptr);
  locView.MakeCurrent();
  locView.BeginFrame(true, 0);
  locObject->myImmediateDraw = 1;
  ++KR_Render::ourFrameCount;
  locObject->Update(0);
  // Reset between Update and Render, so that the figures cover this one draw.
  locRender->ResetStatistics();
  EXPECT_EQ(locObject->Render(KR_MainObject::RENDER_OPAQUE | KR_MainObject::RENDER_UNLIT), 1);
  int locCached = 0, locTransparent = 0;
  locView.GetListCounts(&locCached, &locTransparent);
  EXPECT_EQ(locCached + locTransparent, 0);
  EXPECT_EQ(locRender->GetStatistics().myDrawCalls, 1);
  EXPECT_EQ(locRender->GetStatistics().myPrimitives, 2);
  locView.EndFrame(false);
  KR_View::ourCurrentView = nullptr;
}

// GetChildMatrixInState answers where a bone would be in a given state at a given time. For the
// state that is playing, it has to agree with what Update works out.
TEST_F(MainObjectTest, MatricesInAStateAgreeWithTheUpdateAndSkinningFollowsParents)
{
  std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(myPath.c_str()));
  ASSERT_NE(locObject, nullptr);
  KI_Time::ourCurrentTime = 0.5f;
  ++KR_Render::ourFrameCount;
  locObject->Update(0);
  // The function takes the tag through a pointer to int, so each tag needs a variable. A null
  // pointer is accepted too.
  const int locStand = int(locTag("STND"));
  const int locNone = int(locTag("NONE"));
  KC_Matrix44 locInState;
  for (int b = 0; b < 2; ++b)
  {
    // STND began at 0 s, so the 0.5 s passed in as time in the state matches the clock used for
    // the update.
    EXPECT_TRUE(locObject->GetChildMatrixInState(b, &locInState, 0.5f, &locStand));
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(locInState(r, c), locObject->GetBoneMatrix(b)(r, c), 1e-5f) << b;
  }
  // No bone has NONE: every bone uses its first state, and the answer is false.
  KC_Matrix44 locFirst;
  EXPECT_FALSE(locObject->GetChildMatrixInState(1, &locFirst, 0.5f, &locNone));
  // After the loop locInState holds the result for bone 1 in STND, which is also the first state
  // that the fallback uses.
  EXPECT_EQ(locFirst, locInState);
  // The model has two bones, so index 2 is out of range; this gives false, as IsChildSkinned does
  // for index 7.
  EXPECT_FALSE(locObject->GetChildMatrixInState(2, &locFirst, 0.5f, nullptr));
  KC_Vector3f locHead;
  locObject->GetChildStatePosition(&locHead, 1, 0.5f);
  // This is the head's offset from the body, not its place in the world.
  EXPECT_EQ(locHead, KC_Vector3f(0, 1, 0));
  EXPECT_FALSE(locObject->IsChildSkinned(0));
  EXPECT_FALSE(locObject->IsChildSkinned(7));
  // In the full model the root carries the skinned arm; the arm bones are skinned.
  const std::string locPath = locWriteFullModel(myDir);
  std::unique_ptr<KR_MainObject> locFull(KR_MainObject::Create(locPath.c_str()));
  ASSERT_NE(locFull, nullptr);
  for (unsigned b = 0; b < 3; ++b)
    EXPECT_TRUE(locFull->IsChildSkinned(b)) << b;
  EXPECT_FALSE(locFull->IsChildSkinned(3));
}

TEST_F(MainObjectTest, AnInvisibleBoneThatNothingNeedsKeepsItsLastMatrix)
{
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(myPath.c_str());
  ASSERT_NE(locTemplate, nullptr);
  // Done for every state of the head, and before the object is made, so that no state the bone may
  // enter makes it visible.
  for (KR_BoneState* locState : locTemplate->myBones[1]->myStates)
    locState->myVisible = false;
  std::unique_ptr<KR_MainObject> locObject(new KR_MainObject(locTemplate));
  locTemplate->Release();
  locObject->myMatrix.SetTranslation(KC_Vector3f(5, 0, 0));
  for (int f = 1; f <= 3; ++f)
  {
    KI_Time::ourCurrentTime = 0.25f * float(f);
    ++KR_Render::ourFrameCount;
    locObject->Update(0);
  }
  // The object stands at x = 5, so even one calculation would have left that shift in the matrix.
  // Identity after three updates shows that it was never written.
  EXPECT_EQ(locObject->GetBoneMatrix(1), KC_Matrix44::Identity());
  EXPECT_GT(locObject->GetBoneMatrix(0)(3, 0), 5.5f);  // the body moves on its spline
  EXPECT_EQ(locObject->GetBoneFlags(1) & KR_MainObject::BONE_VISIBLE, 0);
}

TEST_F(MainObjectTest, AnAdvancingBoneKeepsTheVariantItPlaysItself)
{
  // The body's first state becomes variant 0 of RUNA (out of reach of the
  // compound pick by its rank); rUNA then runs into itself after 1 s.
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(myPath.c_str());
  ASSERT_NE(locTemplate, nullptr);
  KR_TemplateBone& locBody = *locTemplate->myBones[0];
  ASSERT_EQ(locBody.myStates.size(), 3u);
  ASSERT_EQ(locBody.myStates[2]->myTag, locTag("rUNA"));
  // Index 0 is the state the bone starts in and index 2 is rUNA. With the new tag the body now has
  // both variants, so a fresh draw could really change the one it plays.
  locBody.myStates[0]->myTag = locTag("RUNA");
  locBody.myStates[0]->myParamE = 5;
  // The next state is an index into the bone's own list, here rUNA's own.
  locBody.myStates[2]->myNextState = 2;
  locBody.myStates[2]->myParamB = 1.0f;
  std::unique_ptr<KR_MainObject> locObject(new KR_MainObject(locTemplate));
  locTemplate->Release();
  locObject->myFlags |= KR_MainObject::FLAG_FULL_RATE;
  KR_MainObject::ourRandom = &locTableRandom;
  // 0.9 is past the threshold of 0.5, so SetState picks variant 1.
  ourNextRandom = 0.9f;
  KI_Time::ourCurrentTime = 1.0f;
  ++KR_Render::ourFrameCount;
  ASSERT_TRUE(locObject->SetState(locTag("RUNA")));
  locObject->Update(0);
  ASSERT_EQ(locObject->GetCurrentStateTag(0), locTag("rUNA"));
  // A new draw would pick variant 0, but the bone plays variant 1 already.
  ourNextRandom = 0.1f;
  // rUNA began at 1 s and lasts 1 s, so at 2.5 s the bone has to advance. The draw of 0.1 points
  // at variant 0, and a bone that followed it would end up in RUNA.
  KI_Time::ourCurrentTime = 2.5f;
  ++KR_Render::ourFrameCount;
  locObject->Update(0);
  EXPECT_EQ(locObject->GetCurrentStateTag(0), locTag("rUNA"));
}

namespace
{
  // Records what an immediate draw hands the shader.
  class locRecordingShader : public KR_VertexShader
  {
  public:
    locRecordingShader() : KR_VertexShader("RECORDING_SHADER", 0) {}
    KR_VertexShaderVariant* CreateVariant(const KR_VertexShaderSetupData&) override { return nullptr; }
    void ReleaseVariant(KR_VertexShaderVariant*) override {}
    void SelectVariant(KR_VertexShaderVariant*) override {}
    bool Prepare(const KR_VertexShaderSetupData*) override { return true; }
    bool SupportsFeature(int) override { return false; }
    // Copies everything during the call, because the bone data is static and the object changes
    // the camera's planes for the draw only. It needs a current view; without one the camera
    // cannot be read.
    void DrawMesh(KR_Mesh* aMesh, int, float) override
    {
      const KR_Camera& locCamera = KR_View::ourCurrentView->myCamera;
      myDraws.push_back({aMesh, KR_VertexShader::ourNumBones, locCamera.myNear, locCamera.myFar,
                         std::vector<uint32_t>(KR_VertexShader::ourBoneColors,
                                               KR_VertexShader::ourBoneColors + KR_VertexShader::ourNumBones),
                         KR_VertexShader::ourAnimationTime});
    }
    // DrawMesh fills this by position, so the order of the fields has to match the list there.
    struct Draw
    {
      KR_Mesh* myMesh;
      int myNumBones;
      float myNear;
      float myFar;
      std::vector<uint32_t> myColors;
      float myTimeInState;
    };
    std::vector<Draw> myDraws;
  };
}

// Replaces the shaders of both meshes with the recording one and checks what reaches it: the bones
// of the run, their colours, the shifted depth planes and the time in the state.
TEST_F(MainObjectTest, ImmediateDrawsHonourTheDepthBiasAndTheLodBoneMask)
{
  const std::string locPath = locWriteFullModel(myDir);
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locPath.c_str());
  ASSERT_NE(locTemplate, nullptr);
  KR_Mesh* locBox = locTemplate->myBones[0]->myMesh;
  KR_Mesh* locArm = locTemplate->myBones[1]->myMesh;
  std::unique_ptr<KR_MainObject> locObject(new KR_MainObject(locTemplate));
  locTemplate->Release();
  locRecordingShader locShader;
  // The original shaders are kept to be put back at the end. The recording shader is a local
  // declared after the object and so is destroyed first; the object's meshes must not point to it
  // by then.
  KR_VertexShader* locBoxShader = locBox->myVertexShader;
  KR_VertexShader* locArmShader = locArm->myVertexShader;
  locBox->myVertexShader = &locShader;
  locArm->myVertexShader = &locShader;
  locObject->myImmediateDraw = 1;
  locObject->myFlags |= KR_MainObject::FLAG_FULL_RATE;
  // The arm's surface asks for bone colours.
  locArm->mySetupFlags2 |= KR_Mesh::SETUP2_BONE_COLOR;
  locObject->SetColor(0x112233, 1);
  locObject->SetColor(0x445566, 2);
  struct Case
  {
    const char* myName;
    float myBias;
    bool myLodTable;
    int myArmBones;
    float myNear;
    float myFar;
  };
  // Near 2 and far 1000: a bias b moves them to 2 (1 + b) and 1000 + 2 b.
  const Case locCases[] = {
    {"no bias, every bone of the run", 0.0f, false, 2, 2.0f, 1000.0f},
    {"a bias of 0.5", 0.5f, false, 2, 3.0f, 1001.0f},
    {"the LOD draws only the upper bone", -0.25f, true, 1, 1.5f, 999.5f},
  };
  // The bones entered their states at the object's making, at the frame
  // timer's time then; each draw runs 1.25 s later.
  const float locMadeAt = KI_Time::ourCurrentTime;
  // Set once for all cases, so each draw sees the same 1.25 s in its state. The bias values work
  // out as 2 x 1.5 = 3 and 1000 + 1 = 1001 for 0.5, and 2 x 0.75 = 1.5 and 1000 - 0.5 = 999.5 for
  // -0.25.
  KI_Time::ourCurrentTime = locMadeAt + 1.25f;
  for (const Case& locCase : locCases)
  {
    // The table stays on the mesh once it is made, so the case that uses it has to come last.
    if (locCase.myLodTable)
    {
      locArm->CreateBoneLodTable(2);
      // One entry alone is marked, and the draw then carries one bone instead of two: the first of
      // the run, with the colour 0x112233.
      locArm->myBoneLodBonesUsedLookup[0][0] = 1;
    }
    KR_View locView(nullptr);
    locView.myCamera.SetNearFar(2.0f, 1000.0f);
    // A copy from before the draw, for the comparison after it.
    const KC_Matrix44 locProjection = locView.myCamera.myRenderProjection;
    locView.MakeCurrent();
    locView.BeginFrame(true, 0);
    KR_MainObject::ourDepthBias = locCase.myBias;
    locShader.myDraws.clear();
    ++KR_Render::ourFrameCount;
    locObject->Update(0);
    EXPECT_EQ(locObject->Render(KR_MainObject::RENDER_OPAQUE | KR_MainObject::RENDER_UNLIT), 2) << locCase.myName;
    ASSERT_EQ(locShader.myDraws.size(), 2u) << locCase.myName;
    for (const locRecordingShader::Draw& locDraw : locShader.myDraws)
    {
      EXPECT_EQ(locDraw.myNumBones, locDraw.myMesh == locArm ? locCase.myArmBones : 0) << locCase.myName;
      if (locDraw.myMesh == locArm)
      {
        // The expected colours are the first myArmBones entries of this list, in the order of the
        // run.
        const std::vector<uint32_t> locBoth = {0x112233u, 0x445566u};
        EXPECT_EQ(locDraw.myColors, std::vector<uint32_t>(locBoth.begin(), locBoth.begin() + locCase.myArmBones))
          << locCase.myName;
      }
      EXPECT_FLOAT_EQ(locDraw.myNear, locCase.myNear) << locCase.myName;
      EXPECT_FLOAT_EQ(locDraw.myFar, locCase.myFar) << locCase.myName;
      EXPECT_FLOAT_EQ(locDraw.myTimeInState, 1.25f) << locCase.myName;
    }
    // The planes come back after the draw.
    EXPECT_EQ(locView.myCamera.myNear, 2.0f);
    // Compared exactly, as the old values have to come back as they were; taking the bias off
    // again by arithmetic could leave a rounding error.
    EXPECT_EQ(locView.myCamera.myFar, 1000.0f);
    EXPECT_TRUE(locView.myCamera.myRenderProjection == locProjection);
    locView.EndFrame(false);
    KR_View::ourCurrentView = nullptr;
  }
  KR_MainObject::ourDepthBias = 0.0f;
  locBox->myVertexShader = locBoxShader;
  locArm->myVertexShader = locArmShader;
}

TEST_F(MainObjectTest, SortKeysAndFlagWordsFollowTheMeshAndItsSurface)
{
  struct KeyCase
  {
    uint32_t myKind, myFormat, myMaterial, myTexture, myExpected;
  };
  // The key holds the kind from bit 28, the low byte of the format from bit 20, the material from
  // bit 8 and the low byte of the texture id without its lowest bit. For the first case that is
  // 0x20000000 + 0x04900000 + 0x300 + 0x36. Bit 0 stays clear here and is used for another purpose
  // when the mesh is rendered.
  const KeyCase locKeys[] = {
    {2, 0x49, 3, 0x37, 0x24900336u},  // the texture id loses bit 0
    {1, 0x1849, 0, 0x1FF, 0x149000FEu},  // only the low bytes of format and id count
    {0, 0, 0xFF, 0, 0x0000FF00u},
  };
  for (const KeyCase& locKey : locKeys)
    EXPECT_EQ(KR_MainObject::EncodeSortKey(locKey.myKind, locKey.myFormat, locKey.myMaterial, locKey.myTexture),
              locKey.myExpected);

  const std::string locPath = locWriteFullModel(myDir);
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locPath.c_str());
  ASSERT_NE(locTemplate, nullptr);
  KR_Mesh* locBox = locTemplate->myBones[0]->myMesh;
  locBox->myFlags &= ~uint32_t(KR_MainObject::MESHFLAG_NO_TRANSLUCENT);
  KR_Surface* locSurface = KR_Surface::GetSurface("INTERNAL_SOLID", nullptr);
  ASSERT_NE(locSurface, nullptr);
  locBox->mySurface = locSurface->GetInstance(0, nullptr, nullptr);
  locBox->myOwnsSurface = true;
  // As the default textures do not exist, the bind would fail if they stayed.
  locTemplate->myBones[0]->myDefaultTextures.RemoveAll();
  const bool locWasSorted = locSurface->mySortFlag;

  // A blended surface sends the box to the translucent list, whatever its
  // alpha; otherwise the key carries shader kind, format and material.
  for (bool locBlended : {false, true})
  {
    // Set before the object is made, because the sort key is already read after construction,
    // before any update or render.
    locSurface->mySortFlag = locBlended;
    std::unique_ptr<KR_MainObject> locObject(new KR_MainObject(locTemplate));
    ASSERT_NE(locObject->GetTemplate(), nullptr);
    // A surface may have no texture list at all; the key then carries the texture id 0.
    const KR_Texture* locTexture = locObject->GetChildSurface(0)->GetNumLists() > 0
                                     ? locObject->GetChildSurface(0)->GetFirstTexture(0)
                                     : nullptr;
    const uint32_t locExpected =
      locBlended ? KR_MainObject::SORTKEY_BLENDED
                 : KR_MainObject::EncodeSortKey(uint32_t(locBox->myVertexShader->GetKind()), locBox->myVertexFormat,
                                                locBox->myDiffuseMode, locTexture ? locTexture->GetUniqueId() : 0);
    EXPECT_EQ(uint32_t(locObject->GetChildSortKey(0)), locExpected) << locBlended;
    KR_View locView(nullptr);
    locView.myCamera.myMatrix.SetTranslation(KC_Vector3f(0, 0, -30));
    locView.MakeCurrent();
    locView.BeginFrame(true, 0);
    ++KR_Render::ourFrameCount;
    locObject->myFlags |= KR_MainObject::FLAG_FULL_RATE;
    locObject->Update(0);
    locObject->Render(KR_MainObject::RENDER_OPAQUE | KR_MainObject::RENDER_TRANSLUCENT | KR_MainObject::RENDER_UNLIT);
    int locCached = 0, locTransparent = 0;
    locView.GetListCounts(&locCached, &locTransparent);
    // The arm is opaque in both rounds. Only the box changes lists, so the two counts add up to 2
    // each time.
    EXPECT_EQ(locTransparent, locBlended ? 1 : 0);
    EXPECT_EQ(locCached, locBlended ? 1 : 2);
    locView.EndFrame(false);
    locView.ClearLists(true, true);
    KR_View::ourCurrentView = nullptr;
  }
  // The surface is used again below, so the flag goes back to its old value before the next object
  // is made.
  locSurface->mySortFlag = locWasSorted;

  // The flag word: bit 0 the mesh's no-cache byte; bit 2 only at the last
  // LOD of a mesh without flag 0x40 whose instance has low-resolution copies.
  struct FlagCase
  {
    const char* myName;
    float myDistance;
    bool myDontCache;
    bool myLowRes;
    bool myNoSwap;
    uint32_t myExpected;
  };
  const FlagCase locFlags[] = {
    {"near, nothing", 30.0f, false, true, false, 0},
    {"no-cache byte", 30.0f, true, false, false, 1},
    {"last LOD without low-resolution copies", 300.0f, false, false, false, 0},
    {"last LOD with them", 300.0f, false, true, false, 4},
    {"last LOD of a mesh that may not swap", 300.0f, false, true, true, 0},
  };
  std::unique_ptr<KR_MainObject> locObject(new KR_MainObject(locTemplate));
  locTemplate->Release();
  locSurface->Release();
  locObject->myFlags |= KR_MainObject::FLAG_FULL_RATE;
  const float locFarRatio = KR_MainObject::ourFarRatio;
  KR_MainObject::ourFarRatio = 1e9f;
  // The box's LODs end at 50 and 200 units, so a distance of 30 gives the first and 300 the last.
  // Value 4 needs all three conditions together, and the rows take them away one at a time.
  for (const FlagCase& locCase : locFlags)
  {
    locBox->myDontCacheNM = locCase.myDontCache ? 1 : 0;
    // The bit is set or cleared explicitly in each case, since mesh and instance are shared by all
    // of them and would carry over the setting of the case before.
    locBox->myFlags = locCase.myNoSwap ? (locBox->myFlags | KR_MainObject::MESHFLAG_NO_LOD_SWAP)
                                       : (locBox->myFlags & ~uint32_t(KR_MainObject::MESHFLAG_NO_LOD_SWAP));
    KR_SurfaceInstance* locInstance = locObject->GetChildSurface(0);
    locInstance->myFlags = locCase.myLowRes ? (locInstance->myFlags | KR_SurfaceInstance::FLAG_HAS_LOWRES_COPY)
                                            : (locInstance->myFlags & ~uint32_t(KR_SurfaceInstance::FLAG_HAS_LOWRES_COPY));
    KR_View locView(nullptr);
    locView.myCamera.myMatrix.SetTranslation(KC_Vector3f(0, 0, -locCase.myDistance));
    locView.MakeCurrent();
    locView.BeginFrame(true, 0);
    ++KR_Render::ourFrameCount;
    locObject->Update(0);
    locObject->Render(KR_MainObject::RENDER_OPAQUE | KR_MainObject::RENDER_UNLIT);
    int locCached = 0, locTransparent = 0;
    locView.GetListCounts(&locCached, &locTransparent);
    // The arm is in the list too and is passed over. This flag makes the case fail if the box was
    // not listed and its checks never ran.
    bool locFound = false;
    for (int i = 0; i < locCached; ++i)
    {
      const KR_CacheEntry& locEntry = locView.GetCacheEntries()[i];
      if (locEntry.myMesh != locBox)
        continue;
      locFound = true;
      EXPECT_EQ(uint32_t(locEntry.myFlags) & 0x5u, locCase.myExpected) << locCase.myName;
      // The bit that EncodeSortKey leaves free marks a draw with the low-resolution textures, so
      // its key differs from the normal one by 1 and sorts right after it.
      EXPECT_EQ(locEntry.mySortKey & 1u, (locCase.myExpected & 4u) ? 1u : 0u) << locCase.myName;
    }
    EXPECT_TRUE(locFound) << locCase.myName;
    locView.EndFrame(false);
    locView.ClearLists(true, true);
    KR_View::ourCurrentView = nullptr;
  }
  locBox->myDontCacheNM = 0;
  KR_MainObject::ourFarRatio = locFarRatio;
}

// Creating an object touches two static switches: it raises the reseed flag and leaves the
// last-LOD switch as it found it.
TEST_F(MainObjectTest, BindingAsksForANewRandomPickAndGivesTheLastLodSwitchBack)
{
  for (bool locLastLod : {false, true})
  {
    // Cleared first, so that a true value afterwards can only come from Create. Both settings of
    // the other switch are tried, since one alone would also pass if Create always left that value
    // behind.
    KR_Surface::ourRandomTextureReseedFlag = false;
    KR_Texture::SetLastLodEnabled(locLastLod);
    std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(myPath.c_str()));
    ASSERT_NE(locObject, nullptr);
    EXPECT_TRUE(KR_Surface::ourRandomTextureReseedFlag);
    EXPECT_EQ(KR_Texture::IsLastLodEnabled(), locLastLod);
  }
  KR_Texture::SetLastLodEnabled(false);
  KR_Surface::ourRandomTextureReseedFlag = false;
}

TEST_F(MainObjectTest, StateAtTimeByNameReplacesTheStateOfTheNamedChildren)
{
  struct Case
  {
    const char* myName;
    float myTime;
    int myChild;
    bool myEmitters;
    bool myResult;
    const char* myBody;
    const char* myHead;
  };
  // Bones: 0 body, 1 head; both start in STND.
  const Case locCases[] = {
    {"JUMP", 0.5f, -1, true, true, "JUMP", "JUMP"},     // every child
    {"JUMP", 0.5f, 1, true, true, "STND", "JUMP"},      // that child alone
    {"JUMPING", 0.5f, -1, true, true, "JUMP", "JUMP"},  // the first four characters count
    {"JUMP", 0.0f, -1, true, true, "JUMP", "JUMP"},     // a time of zero passes on
    {"JUMP", -2.0f, 0, true, true, "JUMP", "STND"},     // a negative time too
    {"JUMP", 0.5f, -1, false, true, "JUMP", "JUMP"},    // no emitters, the children still switch
    {"NONE", 0.5f, -1, true, false, "STND", "STND"},    // no child has the state
  };
  for (const Case& c : locCases)
  {
    std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(myPath.c_str()));
    // A second object from the same file receives the same request through the overload that takes
    // a tag, so the two forms can be compared side by side.
    std::unique_ptr<KR_MainObject> locReference(KR_MainObject::Create(myPath.c_str()));
    ASSERT_NE(locObject, nullptr);
    KI_Time::ourCurrentTime = 1.0f;
    EXPECT_EQ(locObject->SetStateAtTime(c.myName, c.myTime, c.myChild, c.myEmitters), c.myResult) << c.myName;
    EXPECT_EQ(locObject->GetCurrentStateTag(0), locTag(c.myBody)) << c.myName << " " << c.myChild;
    EXPECT_EQ(locObject->GetCurrentStateTag(1), locTag(c.myHead)) << c.myName << " " << c.myChild;
    // The same as the five-argument form with the code, replacing other states.
    EXPECT_EQ(locReference->SetStateAtTime(locTag(c.myName), c.myTime, c.myChild, false, c.myEmitters), c.myResult);
    // Both the state and the blending have to match, as a form that switched without a blend would
    // still show the right tag.
    for (int locBone = 0; locBone < 2; ++locBone)
    {
      EXPECT_EQ(locObject->GetCurrentStateTag(locBone), locReference->GetCurrentStateTag(locBone));
      EXPECT_EQ(locObject->IsBlending(locBone), locReference->IsBlending(locBone));
    }
  }
}

namespace
{
  // Walks the list of all emitters in the process, not those of one object, so callers compare it
  // with a count taken earlier.
  int locCountEmitters()
  {
    int locCount = 0;
    for (KR_ParticleEmittor* locEmitter = KR_ParticleEmittor::GetFirst(); locEmitter; locEmitter = locEmitter->GetNext())
      ++locCount;
    return locCount;
  }
}

// The full model's three references become three emitters with their order
// offsets; each runs only in its state (the object's one follows the first
// bone), and the object's release takes emitters and definitions with it.
TEST_F(MainObjectTest, EmittersFollowTheirStatesAndGoWithTheObject)
{
  const std::string locPath = locWriteFullModel(myDir);
  // The object lives in the inner block, so the count after that block shows whether its emitters
  // left the list with it.
  const int locBefore = locCountEmitters();
  {
    std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(locPath.c_str()));
    ASSERT_NE(locObject, nullptr) << KR_Error::GetLastError();
    ASSERT_EQ(locObject->GetNumEmitters(), 3);
    EXPECT_EQ(locCountEmitters(), locBefore + 3);
    const float locOffsets[3] = {0.0f, 0.1f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
      ASSERT_NE(locObject->GetEmitter(i), nullptr) << i;
      EXPECT_FLOAT_EQ(locObject->GetEmitter(i)->mySortOffset, locOffsets[i]) << i;
      EXPECT_EQ(locObject->GetEmitter(i)->GetOwner(), locObject.get());
      // An emitter uses the template's definition itself, not a copy, and emitter i belongs to
      // reference i.
      EXPECT_EQ(locObject->GetEmitter(i)->GetData(), locObject->GetTemplate()->myParticleRefs[i].myData);
    }
    // Every bone starts in STND: only the object's dust runs.
    EXPECT_FALSE(locObject->GetEmitter(0)->IsRunning());
    EXPECT_FALSE(locObject->GetEmitter(1)->IsRunning());
    EXPECT_TRUE(locObject->GetEmitter(2)->IsRunning());
    ASSERT_TRUE(locObject->SetState(locTag("WALK"), 0));
    EXPECT_TRUE(locObject->GetEmitter(0)->IsRunning());
    EXPECT_TRUE(locObject->GetEmitter(1)->IsRunning());
    EXPECT_FALSE(locObject->GetEmitter(2)->IsRunning());
    // Without starting effects the state stops them all.
    ASSERT_TRUE(locObject->SetState(locTag("STND"), 0, false, false));
    // STND would normally run emitter 2, as it did at the start. The last argument of the call
    // above keeps the effects from starting.
    for (int i = 0; i < 3; ++i)
      EXPECT_FALSE(locObject->GetEmitter(i)->IsRunning()) << i;
    // Starts the effects that fit the states now playing, without changing any state; -1 stands
    // for every bone.
    locObject->RefreshEffects(-1);
    EXPECT_TRUE(locObject->GetEmitter(2)->IsRunning());
    EXPECT_FALSE(locObject->GetEmitter(0)->IsRunning());
  }
  EXPECT_EQ(locCountEmitters(), locBefore);
  // Definitions belong to the template, so a count of zero also shows that the template was freed.
  EXPECT_EQ(KR_SharedParticleData::GetNumDefinitions(), 0);
}

// An emitter on a bone that loops along x: on a fixed clock of 0.125 s each
// frame's update and render spawn, and the newest particle is born at the
// bone's position of that frame (the ones between along the path).
TEST_F(MainObjectTest, AnEmitterOnAMovingBoneSpawnsAtTheBone)
{
  const std::string locPath = myDir.File("emitter.krb");
  locWriteFixture(locPath, "emitter");
  // The counter is set from this base in each step, so it rises by exactly one per frame.
  const int locStartFrame = KR_Render::ourFrameCount;
  std::unique_ptr<KR_MainObject> locObject(KR_MainObject::Create(locPath.c_str()));
  ASSERT_NE(locObject, nullptr) << KR_Error::GetLastError();
  ASSERT_EQ(locObject->GetNumEmitters(), 1);
  // GetEmitter returns the base type; the particle array checked below belongs to the generic one.
  KR_GenericParticleEmittor* locEmitter = static_cast<KR_GenericParticleEmittor*>(locObject->GetEmitter(0));
  ASSERT_NE(locEmitter, nullptr);
  EXPECT_FALSE(locEmitter->IsRunning());
  ASSERT_TRUE(locObject->SetState(locTag("MOVE")));
  EXPECT_TRUE(locEmitter->IsRunning());
  float locLastX = -1.0f, locMaxX = 0.0f;
  int locLastCount = 0;
  for (int f = 1; f <= 17; ++f)
  {
    SCOPED_TRACE(f);
    KR_ParticleEmittor::ResetVertexData();
    KR_Render::ourFrameCount = locStartFrame + f;
    KI_Time::ourElapsedTime = 0.125f;
    // The 0.03 s keeps the frames off the end of the 2 s loop. Frame 16 falls at 2.03 s, clearly
    // in the second round, instead of on the boundary.
    KI_Time::ourCurrentTime = 0.03f + 0.125f * float(f);
    locObject->Update(0);
    // The result counts meshes, so emitters add nothing to it. Their particles are reported in
    // myParticleCount.
    EXPECT_EQ(locObject->Render(KR_MainObject::RENDER_EMITTERS), 0);
    const KC_Vector3f locBone = locObject->GetBoneMatrix(0).GetTranslation();
    EXPECT_NE(locBone.x, locLastX);
    locLastX = locBone.x;
    locMaxX = locBone.x > locMaxX ? locBone.x : locMaxX;
    ASSERT_GT(locEmitter->myNumParticles, locLastCount);
    EXPECT_EQ(locObject->myParticleCount, locEmitter->myNumParticles);
    locLastCount = locEmitter->myNumParticles;
    const int locMax = int(locEmitter->myData->myMaxParticles);
    // The particles are kept in a ring and myLastParticle is the next slot to fill, so the newest
    // is one before it. Adding locMax keeps the index from going negative: slot 0 leads to locMax
    // - 1.
    const KR_Particle& locNewest = locEmitter->myParticles[(locEmitter->myLastParticle - 1 + locMax) % locMax];
    EXPECT_NEAR(locNewest.myBirthTime, KI_Time::ourCurrentTime, 1e-4f);
    EXPECT_NEAR(locNewest.myPhaseStartPosition.x, locBone.x, 1e-4f);
    EXPECT_NEAR(locNewest.myPhaseStartPosition.y, locBone.y, 1e-4f);
    EXPECT_NEAR(locNewest.myPhaseStartPosition.z, locBone.z, 1e-4f);
    // The 2 s loop begins again in frame 16 (1.905 s to 2.03 s): the
    // emitter starts again there.
    EXPECT_FLOAT_EQ(locEmitter->myStartTime, f >= 16 ? 0.03f + 0.125f * 16.0f : 0.0f);
  }
  // The two limits show that the bone travelled beyond 3 and then jumped back: the last frame, at
  // 2.155 s, is only 0.155 s into the second round.
  EXPECT_GT(locMaxX, 3.0f);
  EXPECT_LT(locLastX, 1.0f);
  // The emitter's reach (its distance plus its radius of 3) counts in the
  // object's radius.
  EXPECT_GE(locObject->GetRadius(true), fabsf(locLastX) + 3.0f - 1e-4f);
  // The vertex data is static, so it is reset once more to leave nothing for the tests that
  // follow.
  KR_ParticleEmittor::ResetVertexData();
}
