// Generic models on the 3D layer's test world: the life time (0 keeps the
// model), the orientation along the direction, model files against script
// models, the fade with removal when the model goes, and the path that moves
// only a sound.
#include "syp_genericmodel.h"

#include "kc_matrix33.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "ks2_utility.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syco_testsupport.h"
#include "syp_effectcontainer.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_splinepath.h"
#include "zavp_world3dtest.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
  class SYP_GenericModelTest : public syptest::World3dTest
  {
  protected:
    static bool IsDying(const SY3D_Rep& aRep)
    {
      return aRep.myFadeSpeed < 0.0f && (aRep.myFlags & SY3D_Rep::FLAG_DELETE_WHEN_FADED) != 0;
    }
  };

  void ExpectRow(const KC_Vector3f& aRow, float anX, float aY, float aZ, const char* aWhat)
  {
    EXPECT_NEAR(aRow.x, anX, 1e-5f) << aWhat;
    EXPECT_NEAR(aRow.y, aY, 1e-5f) << aWhat;
    EXPECT_NEAR(aRow.z, aZ, 1e-5f) << aWhat;
  }
}

TEST_F(SYP_GenericModelTest, LifeTimeZeroStaysUntilStoppedAndATimedOneFadesOutAtItsEnd)
{
  const KC_Vector3f locAhead(0.0f, 0.0f, 1.0f);
  std::unique_ptr<SYP_GenericModel> locForever(
    SYP_GenericModel::Create("unit.krb", KC_Vector3f(10, 10, 10), 0.0f, locAhead, nullptr, nullptr, 1));
  std::unique_ptr<SYP_GenericModel> locTimed(
    SYP_GenericModel::Create("unit.krb", KC_Vector3f(20, 10, 10), 2.0f, locAhead, nullptr, nullptr, 2));
  ASSERT_NE(locForever, nullptr);
  ASSERT_NE(locTimed, nullptr);
  EXPECT_EQ(locForever->GetStartTime(), 0.0f);
  EXPECT_TRUE(locForever->IsActive());
  SY3D_Rep* locTimedRep = locTimed->GetVisual();
  ASSERT_NE(locTimedRep, nullptr);

  // Life 2 s from 100: still there at 102 (the end is not passed), gone after.
  for (float t : {100.5f, 101.9f, 102.0f})
  {
    KI_Time::ourCurrentTime = t;
    EXPECT_TRUE(locTimed->Update()) << t;
    EXPECT_TRUE(locForever->Update()) << t;
  }
  KI_Time::ourCurrentTime = 102.1f;
  EXPECT_FALSE(locTimed->Update());
  // The visual fades out at once with removal, and the model forgot it.
  EXPECT_TRUE(IsDying(*locTimedRep));
  EXPECT_EQ(locTimed->GetVisual(), nullptr);
  EXPECT_FALSE(locTimed->IsActive());

  KI_Time::ourCurrentTime = 1.0e6f;
  EXPECT_TRUE(locForever->Update());
  EXPECT_TRUE(locForever->IsActive());
  locForever->Stop();
  EXPECT_FALSE(locForever->IsActive());
  EXPECT_FALSE(locForever->Update());
}

TEST_F(SYP_GenericModelTest, TheVisualIsTurnedAlongTheDirectionAndUprightDirectionsGiveTheIdentity)
{
  struct Case
  {
    KC_Vector3f myDirection;
    // right = (dz, 0, -dx), up = direction x right, forward = direction,
    // each normalised; the identity for a vertical or zero direction.
    float myRows[3][3];
  };
  const float s = 0.70710678f;
  const Case locCases[] = {
    {KC_Vector3f(0, 1, 0), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {KC_Vector3f(0, -3, 0), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {KC_Vector3f(0, 0, 0), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {KC_Vector3f(1, 0, 0), {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
    {KC_Vector3f(0, 0, 2), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    // Up and ahead at 45 degrees: up leans back.
    {KC_Vector3f(0, 1, 1), {{1, 0, 0}, {0, s, -s}, {0, s, s}}},
  };
  for (const Case& c : locCases)
  {
    std::unique_ptr<SYP_GenericModel> locModel(
      SYP_GenericModel::Create("unit.krb", KC_Vector3f(50, 10, 50), 0.0f, c.myDirection, nullptr, nullptr, 1));
    ASSERT_NE(locModel, nullptr);
    ASSERT_NE(locModel->GetVisual(), nullptr);
    const KC_Matrix33 locRotation = locModel->GetVisual()->GetOrientation();
    const std::string locWhat = "direction " + std::to_string(c.myDirection.x) + " " +
                                std::to_string(c.myDirection.y) + " " + std::to_string(c.myDirection.z);
    for (int r = 0; r < 3; ++r)
      ExpectRow(locRotation[r], c.myRows[r][0], c.myRows[r][1], c.myRows[r][2], locWhat.c_str());
  }
}

TEST_F(SYP_GenericModelTest, ModelFilesAndScriptModelsFailEachInTheirOwnWay)
{
  const KC_Vector3f locAhead(0.0f, 0.0f, 1.0f);
  struct Case
  {
    const char* myFile;
    bool myMade;
    // The generic model's own message: only a model file that does not load.
    int myUnknownErrors;
  };
  const Case locCases[] = {
    {"unit.krb", true, 0},
    {"./unit.krb", true, 0},
    {"missing.krb", false, 1},
    {"missing.KRB", false, 1},
    // Not a model file: a script model of the mission's types, none here.
    {"unit", false, 0},
    {"unit.krbx", false, 0},
    {"", false, 0},
  };
  for (const Case& c : locCases)
  {
    ZavDebugCapture locCapture;
    std::unique_ptr<SYP_GenericModel> locModel(
      SYP_GenericModel::Create(c.myFile, KC_Vector3f(5, 10, 5), 1.0f, locAhead, nullptr, nullptr, 3));
    EXPECT_EQ(locModel != nullptr, c.myMade) << c.myFile;
    EXPECT_EQ(locCapture.CountErrors("UNKNOWN: Failed to create generic model for file"), c.myUnknownErrors)
      << c.myFile;
  }
}

TEST_F(SYP_GenericModelTest, DeletingALiveModelLetsItsVisualDieButLeavesADyingOneAlone)
{
  const KC_Vector3f locAhead(0.0f, 0.0f, 1.0f);
  SYP_GenericModel* locModel =
    SYP_GenericModel::Create("unit.krb", KC_Vector3f(5, 10, 5), 0.0f, locAhead, nullptr, nullptr, 4);
  ASSERT_NE(locModel, nullptr);
  SY3D_Rep* locRep = locModel->GetVisual();
  ASSERT_NE(locRep, nullptr);
  EXPECT_FALSE(IsDying(*locRep));
  delete locModel;
  // One second (the fade time) to die, deleted by the world at its end.
  EXPECT_TRUE(IsDying(*locRep));
  EXPECT_NEAR(locRep->myFadeSpeed, -1.0f, 1e-6f);

  // A model already faded out with removal has forgotten its visual: the
  // world's faster fade stays.
  locModel = SYP_GenericModel::Create("unit.krb", KC_Vector3f(5, 10, 5), 0.0f, locAhead, nullptr, nullptr, 5);
  ASSERT_NE(locModel, nullptr);
  locRep = locModel->GetVisual();
  locModel->FadeOut(0.25f, true);
  EXPECT_EQ(locModel->GetVisual(), nullptr);
  delete locModel;
  EXPECT_NEAR(locRep->myFadeSpeed, -4.0f, 1e-5f);
}

TEST_F(SYP_GenericModelTest, WithoutASoundThePathChangesNothing)
{
  // x from 0 to 10 over the first second.
  ASSERT_TRUE(SycoWriteTextFile(
    myDir + "/hum.mot",
    "LWMO\r\n3\r\n\r\nNumChannels 3\r\n"
    "Channel 0\r\n{ Envelope\r\n  2\r\n  Key 0 0 3 0.5 0 0 0 0\r\n"
    "  Key 10 1 3 0.5 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"
    "Channel 1\r\n{ Envelope\r\n  1\r\n  Key 0 0 3 0.5 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"
    "Channel 2\r\n{ Envelope\r\n  1\r\n  Key 0 0 3 0.5 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"));
  ZAVO_SplinePath* locPath = ZAVO_SplinePath::GetSplinePath("hum.mot");
  ASSERT_NE(locPath, nullptr);
  const KC_Vector3f locStart(100, 10, 50);
  std::unique_ptr<SYP_GenericModel> locModel(
    SYP_GenericModel::Create("unit.krb", locStart, 10.0f, KC_Vector3f(0, 0, 1), nullptr, locPath, 6));
  ASSERT_NE(locModel, nullptr);
  ASSERT_EQ(locModel->GetSound(), nullptr);
  const KC_Vector3f locFirst = locModel->GetSoundPosition();
  const KC_Vector3f locModelAt = locModel->GetVisual()->GetPosition();
  KI_Time::ourCurrentTime = 101.0f;
  EXPECT_TRUE(locModel->Update());
  EXPECT_EQ(locModel->GetSoundPosition(), locFirst);
  EXPECT_EQ(locModel->GetVisual()->GetPosition(), locModelAt);
  // The model gives its path back when it goes.
  locModel.reset();
  EXPECT_EQ(ZAVO_SplinePath::GetNumSharedPaths(), 0);
}

TEST_F(SYP_GenericModelTest, TheContainersModelsGoWhenTheirTimeIsOverOrTheirReleaseFadeEnds)
{
  SYP_EffectContainer locEffects;
  const KC_Vector3f locAhead(0.0f, 0.0f, 1.0f);
  SYP_GenericModel* locTimed =
    locEffects.CreateGenericModel("unit.krb", KC_Vector3f(5, 10, 5), 1.0f, locAhead, nullptr, nullptr, 7);
  SYP_GenericModel* locMarker = locEffects.CreateGenericModel("unit.krb", KC_Vector3f(6, 10, 5), locAhead, 2.0f,
                                                              nullptr, 8);
  ASSERT_NE(locTimed, nullptr);
  ASSERT_NE(locMarker, nullptr);
  EXPECT_TRUE(locEffects.IsGenericModelActive(locMarker));
  locMarker->FadeOut(0.5f, true);
  // Without its visual the marker is no longer active, but still listed
  // until its fade is over.
  EXPECT_FALSE(locEffects.IsGenericModelActive(locMarker));
  EXPECT_TRUE(locEffects.IsAlive(locMarker));
  KI_Time::ourCurrentTime = 100.4f;
  locEffects.Update();
  EXPECT_EQ(locEffects.GetNumGenericModels(), 2);
  KI_Time::ourCurrentTime = 100.6f;
  locEffects.Update();
  EXPECT_EQ(locEffects.FindGenericModel(8), nullptr);
  EXPECT_FALSE(locEffects.IsAlive(locMarker));
  KI_Time::ourCurrentTime = 101.01f;
  locEffects.Update();
  EXPECT_EQ(locEffects.GetNumGenericModels(), 0);
}

TEST_F(SYP_GenericModelTest, APathsSoundTakesTheSpeedShiftValueAndKeepsItsRate)
{
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  const std::string locWav = myDir + "/hum.wav";
  ASSERT_TRUE(ks2test::WriteWav(locWav, 22050, 1, 1.0));
  ks2test::Spec locSpec;
  locSpec.myName = "File";
  locSpec.myFile = locWav;
  locSpec.myEnvelope = {{0, 1}, {200, 0}};
  std::unique_ptr<Zek> locList(ks2test::MakeSoundList(myDir, "hums", ks2test::SoundRecord("Hum", 2, {locSpec})));
  ASSERT_NE(locList, nullptr);
  ASSERT_TRUE(KS2_Utility::AddManagedSound(ks2test::SoundTypes(locList.get())->GetMember("Hum", 0), 0));
  // x from 0 to 10 over the first second, then to 40 by the third.
  ASSERT_TRUE(SycoWriteTextFile(
    myDir + "/hum2.mot",
    "LWMO\r\n3\r\n\r\nNumChannels 3\r\n"
    "Channel 0\r\n{ Envelope\r\n  3\r\n  Key 0 0 3 0.5 0 0 0 0\r\n"
    "  Key 10 1 3 0.5 0 0 0 0\r\n  Key 40 3 3 0.5 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"
    "Channel 1\r\n{ Envelope\r\n  1\r\n  Key 0 0 3 0.5 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"
    "Channel 2\r\n{ Envelope\r\n  1\r\n  Key 0 0 3 0.5 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"));
  ZAVO_SplinePath* locPath = ZAVO_SplinePath::GetSplinePath("hum2.mot");
  ASSERT_NE(locPath, nullptr);
  // The engine starts its own clock.
  KI_Time::ourCurrentTime = 100.0f;
  SYP_GenericModel::SoundDescription locSound;
  locSound.myChannelValue = 11025;
  locSound.mySoundId = uint32_t(ks2test::PythonAdler32("Hum"));
  locSound.myOptions[0] = 1;
  std::unique_ptr<SYP_GenericModel> locModel(
    SYP_GenericModel::Create("unit.krb", KC_Vector3f(100, 10, 50), 10.0f, KC_Vector3f(0, 0, 1), &locSound, locPath, 7));
  ASSERT_NE(locModel, nullptr);
  KS2_Sound* s = locModel->GetSound();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->myPitchBySpeedFlag);
  EXPECT_FLOAT_EQ(s->mySpeedValue, 0.0f);
  // The description's rate, not the template's, on the playing sound.
  ASSERT_GE(s->myTemplate->myNumFiles, 1u);
  EXPECT_EQ(s->myFileParams[0].myRate, 11025);
  // 10 units in the first second, 30 in the next two: 10 and 15 a second.
  const KC_Vector3f locP0 = s->myPosition;
  KI_Time::ourCurrentTime = 101.0f;
  ASSERT_TRUE(locModel->Update());
  EXPECT_NEAR(std::fabs(s->myPosition.x - locP0.x), 10.0f, 1e-3f);
  EXPECT_NEAR(s->mySpeedValue, 10.0f, 1e-3f);
  EXPECT_EQ(s->myFileParams[0].myRate, 11025);
  KI_Time::ourCurrentTime = 103.0f;
  ASSERT_TRUE(locModel->Update());
  EXPECT_NEAR(s->mySpeedValue, 15.0f, 1e-3f);
  EXPECT_EQ(s->myFileParams[0].myRate, 11025);
  locModel.reset();
}
