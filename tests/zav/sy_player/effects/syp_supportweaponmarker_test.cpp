// The support-weapon visual on the 3D layer's test world: no visual without
// a model or with a slot of no player, the fade-in and facing of a visual
// without a path that never moves, a path followed over the terrain with the
// turn towards the stored direction, the looped sound that stays or travels,
// the owner's leaving that shortens the
// life to at most 4 seconds, and the end time that never moves back.
#include "syp_supportweaponmarker.h"

#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "ks2_utility.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_playerinfo.h"
#include "syco_soundinfo.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_splinepath.h"
#include "zavp_root.h"
#include "zavp_world3dtest.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
  // The world's frame end, where faded reps delete themselves.
  class SteppedWorld : public SY3D_World
  {
  public:
    using SY3D_World::EndFrame;
  };

  // A motion file of linear channels: each channel's (value, time) keys.
  std::string LinearMotion(const std::vector<std::vector<std::pair<float, float>>>& someChannels)
  {
    std::ostringstream locOut;
    locOut.precision(9);
    locOut << "LWMO\r\n3\r\n\r\nNumChannels " << someChannels.size() << "\r\n";
    for (size_t c = 0; c < someChannels.size(); ++c)
    {
      locOut << "Channel " << c << "\r\n{ Envelope\r\n  " << someChannels[c].size() << "\r\n";
      for (const auto& k : someChannels[c])
        locOut << "  Key " << k.first << " " << k.second << " 3 0.5 0 0 0 0\r\n";
      locOut << "  Behaviors 1 1\r\n}\r\n";
    }
    return locOut.str();
  }

  class SupportWeaponMarkerTest : public syptest::World3dTestOf<SteppedWorld>
  {
  protected:
    void SetUp() override
    {
      syptest::World3dTestOf<SteppedWorld>::SetUp();
      if (HasFatalFailure())
        return;
      KI_Time::ourElapsedTime = 0.05f;
      myMission = std::make_unique<SYCO_MissionInfo>(&myStats);
      myMission->GetPlayerInfo(5)->SetTeam(2);
      myOldMission = ZAVP_Root::ourMission;
      ZAVP_Root::ourMission = myMission.get();
    }
    void TearDown() override
    {
      if (myMission)
        ZAVP_Root::ourMission = myOldMission;
      syptest::World3dTestOf<SteppedWorld>::TearDown();
    }
    std::string Model() const { return myDir + "/unit.krb"; }
    // Lets the world run its reps' fades to their end.
    void FinishFades()
    {
      const float locElapsed = KI_Time::ourElapsedTime;
      KI_Time::ourElapsedTime = 10.0f;
      myWorld->EndFrame();
      KI_Time::ourElapsedTime = locElapsed;
    }

    SYCO_MissionStats myStats;
    std::unique_ptr<SYCO_MissionInfo> myMission;
    SYCO_MissionInfo* myOldMission = nullptr;
  };

  const KC_Vector3f locAhead(0.0f, 0.0f, 1.0f);
}

TEST_F(SupportWeaponMarkerTest, NoVisualWithoutAModelOrWithASlotOfNoPlayer)
{
  const int locBefore = myWorld->myScriptModels.Count();
  {
    // An empty file name fails without a message.
    ZavDebugCapture locLog;
    EXPECT_EQ(SYP_SupportWeaponMarker::Create("", KC_Vector3f(1, 2, 3), 10.0f, locAhead, nullptr, nullptr, 16, 0.0f,
                                              false),
              nullptr);
    EXPECT_EQ(SYP_SupportWeaponMarker::Create(nullptr, KC_Vector3f(1, 2, 3), 10.0f, locAhead, nullptr, nullptr, 16,
                                              0.0f, false),
              nullptr);
    EXPECT_TRUE(locLog.Errors().empty());
  }
  {
    ZavDebugCapture locLog;
    const std::string locMissing = myDir + "/missing.krb";
    EXPECT_EQ(SYP_SupportWeaponMarker::Create(locMissing.c_str(), KC_Vector3f(1, 2, 3), 10.0f, locAhead, nullptr,
                                              nullptr, 16, 0.0f, false),
              nullptr);
    EXPECT_EQ(locLog.CountErrors("SYP_SupportWeaponMarker::Init: Failed to Create Model for file " + locMissing), 1);
  }
  // Slots 16 to 254 are nobody's: refused with an error, not trusted.
  const uint8_t locBadSlots[] = {17, 100, 254};
  for (uint8_t locSlot : locBadSlots)
  {
    ZavDebugCapture locLog;
    EXPECT_EQ(SYP_SupportWeaponMarker::Create(Model().c_str(), KC_Vector3f(1, 2, 3), 10.0f, locAhead, nullptr,
                                              nullptr, locSlot, 0.0f, false),
              nullptr)
      << int(locSlot);
    EXPECT_EQ(locLog.CountErrors("is no player slot"), 1) << int(locSlot);
  }
  EXPECT_EQ(myWorld->myScriptModels.Count(), locBefore);
  // 16 and 255 are the two ways of saying "no owner".
  for (uint8_t locSlot : {uint8_t(16), uint8_t(255)})
  {
    std::unique_ptr<SYP_SupportWeaponMarker> v(SYP_SupportWeaponMarker::Create(
      Model().c_str(), KC_Vector3f(1, 2, 3), 10.0f, locAhead, nullptr, nullptr, locSlot, 0.0f, false));
    ASSERT_NE(v, nullptr) << int(locSlot);
    EXPECT_EQ(v->GetPlayerSlot(), 16) << int(locSlot);
  }
  // The visual deletes its model at once.
  EXPECT_EQ(myWorld->myScriptModels.Count(), locBefore);
}

TEST_F(SupportWeaponMarkerTest, WithoutAPathTheVisualFadesInFacingBackAndNeverMoves)
{
  const KC_Vector3f locBase(300.0f, 10.0f, 400.0f);
  std::unique_ptr<SYP_SupportWeaponMarker> v(SYP_SupportWeaponMarker::Create(
    Model().c_str(), locBase, 20.0f, KC_Vector3f(1, 0, 0), nullptr, nullptr, 16, 0.0f, false));
  ASSERT_NE(v, nullptr);
  SY3D_Rep* locModel = v->GetModel();
  ASSERT_NE(locModel, nullptr);
  EXPECT_GE(myWorld->myScriptModels.Find(locModel), 0);
  // Faded in over half a second, drawn on the strategic map, facing -x.
  EXPECT_TRUE(locModel->IsShown());
  EXPECT_FLOAT_EQ(locModel->myFadeSpeed, 2.0f);
  EXPECT_NE(locModel->myFlags & SY3D_Rep::FLAG_MEGAMAP, 0u);
  EXPECT_NEAR(std::sin(locModel->GetHeading()), -1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(v->GetEndTime(), 120.0f);
  for (float t : {100.5f, 105.0f, 119.9f})
  {
    KI_Time::ourCurrentTime = t;
    EXPECT_TRUE(v->Update()) << t;
    const KC_Vector3f p = locModel->GetPosition();
    EXPECT_FLOAT_EQ(p.x, locBase.x) << t;
    EXPECT_FLOAT_EQ(p.y, locBase.y) << t;
    EXPECT_FLOAT_EQ(p.z, locBase.z) << t;
    EXPECT_FLOAT_EQ(v->GetCurrentPosition().x, locBase.x) << t;
  }
  // Past the end: faded out at once with deletion, and over.
  KI_Time::ourCurrentTime = 120.5f;
  EXPECT_FALSE(v->Update());
  EXPECT_EQ(v->GetModel(), nullptr);
  EXPECT_FLOAT_EQ(locModel->myFadeSpeed, -1.0f);
  EXPECT_NE(locModel->myFlags & SY3D_Rep::FLAG_DELETE_WHEN_FADED, 0u);
  const int locBefore = myWorld->myScriptModels.Count();
  FinishFades();
  EXPECT_EQ(myWorld->myScriptModels.Count(), locBefore - 1);
}

TEST_F(SupportWeaponMarkerTest, TheOwnerLeavingShortensTheLifeToAtMostFourSeconds)
{
  struct Row
  {
    float myLeftAt;
    float myFadeSeconds;
  };
  // A life of 30 s from 100: leaving 10 s before the end fades over 4 s,
  // 2 s before over 2 s.
  const Row locRows[] = {{120.0f, 4.0f}, {128.0f, 2.0f}};
  for (const Row& r : locRows)
  {
    KI_Time::ourCurrentTime = 100.0f;
    myMission->GetPlayerInfo(5)->SetTeam(2);
    std::unique_ptr<SYP_SupportWeaponMarker> v(SYP_SupportWeaponMarker::Create(
      Model().c_str(), KC_Vector3f(50, 10, 50), 30.0f, locAhead, nullptr, nullptr, 5, 0.0f, false));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetOwnerTeam(), 2);
    SY3D_Rep* locModel = v->GetModel();
    KI_Time::ourCurrentTime = r.myLeftAt - 1.0f;
    ASSERT_TRUE(v->Update());
    ASSERT_EQ(v->GetModel(), locModel);

    KI_Time::ourCurrentTime = r.myLeftAt;
    myMission->GetPlayerInfo(5)->SetTeam(0);
    ASSERT_TRUE(v->Update());
    EXPECT_EQ(v->GetModel(), nullptr) << r.myLeftAt;
    EXPECT_FLOAT_EQ(locModel->myFadeSpeed, -1.0f / r.myFadeSeconds) << r.myLeftAt;
    EXPECT_NE(locModel->myFlags & SY3D_Rep::FLAG_DELETE_WHEN_FADED, 0u);
    EXPECT_FLOAT_EQ(v->GetEndTime(), r.myLeftAt + r.myFadeSeconds) << r.myLeftAt;
    EXPECT_EQ(v->GetOwnerTeam(), 0);
    KI_Time::ourCurrentTime = r.myLeftAt + r.myFadeSeconds - 0.01f;
    EXPECT_TRUE(v->Update());
    KI_Time::ourCurrentTime = r.myLeftAt + r.myFadeSeconds + 0.01f;
    EXPECT_FALSE(v->Update());
    FinishFades();
  }
}

TEST_F(SupportWeaponMarkerTest, TheEndTimeNeverMovesIntoThePast)
{
  std::unique_ptr<SYP_SupportWeaponMarker> v(SYP_SupportWeaponMarker::Create(
    Model().c_str(), KC_Vector3f(50, 10, 50), 30.0f, locAhead, nullptr, nullptr, 16, 0.0f, false));
  ASSERT_NE(v, nullptr);
  v->SetEndTime(99.0f);
  EXPECT_FLOAT_EQ(v->GetEndTime(), 130.0f);
  v->SetEndTime(100.0f);
  EXPECT_FLOAT_EQ(v->GetEndTime(), 100.0f);
  v->SetEndTime(140.0f);
  EXPECT_FLOAT_EQ(v->GetEndTime(), 140.0f);
}

TEST_F(SupportWeaponMarkerTest, AFollowedPathIsLiftedOntoTheTerrainAndTurnsTowardsTheDirection)
{
  // Along x from 0 to 100 over 10 s, 50 below the ground, flying along +x
  // (heading pi/2). Direction +z: the path's heading turn is pi, so the path
  // is turned by -pi: x -> -x.
  const std::string locPath = myDir + "/flight.lwm";
  {
    std::ofstream locOut(locPath, std::ios::binary | std::ios::trunc);
    locOut << LinearMotion({{{0.0f, 0.0f}, {100.0f, 10.0f}},
                            {{-50.0f, 0.0f}},
                            {{0.0f, 0.0f}},
                            {{1.5707963f, 0.0f}},
                            {{0.0f, 0.0f}},
                            {{0.0f, 0.0f}}});
  }
  std::unique_ptr<ZAVO_SplinePath> locSpline(ZAVO_SplinePath::Create(locPath.c_str()));
  ASSERT_NE(locSpline, nullptr);
  const KC_Vector3f locBase(400.0f, 10.0f, 400.0f);
  std::unique_ptr<SYP_SupportWeaponMarker> v(SYP_SupportWeaponMarker::Create(
    Model().c_str(), locBase, 10.0f, locAhead, nullptr, locSpline.get(), 16, 2.0f, true));
  ASSERT_NE(v, nullptr);
  SY3D_Rep* locModel = v->GetModel();
  // The start offset's point: x = 20 turned to -20.
  EXPECT_NEAR(v->GetCurrentPosition().x, 380.0f, 1e-3f);

  const float locGround = myEnv->myMap.GetY(350.0f, 400.0f, true, true);
  // 3 s in, path time 5: x = 50 -> 350, lifted from -40 onto the ground.
  KI_Time::ourCurrentTime = 103.0f;
  ASSERT_TRUE(v->Update());
  const KC_Vector3f p = locModel->GetPosition();
  EXPECT_NEAR(p.x, 350.0f, 1e-3f);
  EXPECT_NEAR(p.y, locGround, 1e-3f);
  EXPECT_NEAR(p.z, 400.0f, 1e-3f);
  // k = (5 / 10)^2 = 0.25 of the stored +z against the path's +x turned to -x.
  const float k = 0.25f;
  const float locHeading = std::atan2(-(1.0f - k), k);
  EXPECT_NEAR(std::sin(locModel->GetHeading()), std::sin(locHeading), 1e-4f);
  EXPECT_NEAR(std::cos(locModel->GetHeading()), std::cos(locHeading), 1e-4f);
  EXPECT_NEAR(v->GetCurrentPosition().x, 350.0f, 1e-3f);
  v.reset();
}

TEST_F(SupportWeaponMarkerTest, TheLoopedSoundStaysWithoutAPathAndTravelsAlongOne)
{
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  const std::string locWav = myDir + "/engine.wav";
  ASSERT_TRUE(ks2test::WriteWav(locWav, 22050, 1, 1.0));
  ks2test::Spec locSpec;
  locSpec.myName = "File";
  locSpec.myFile = locWav;
  locSpec.myEnvelope = {{0, 1}, {200, 0}};
  std::unique_ptr<Zek> locList(
    ks2test::MakeSoundList(myDir, "planes", ks2test::SoundRecord("PlaneEngine", 2, {locSpec})));
  ASSERT_NE(locList, nullptr);
  ASSERT_TRUE(KS2_Utility::AddManagedSound(ks2test::SoundTypes(locList.get())->GetMember("PlaneEngine", 0), 0));
  SYCO_SoundInfo locSound;
  locSound.myBaseFrequency = 11025;
  locSound.mySound = uint32_t(ks2test::PythonAdler32("PlaneEngine"));
  locSound.mySpeedShiftFlag = true;
  locSound.myDopplerShiftFlag = false;
  // The engine starts its own clock.
  KI_Time::ourCurrentTime = 100.0f;

  // Without a path: the sound loops where the visual stands.
  const KC_Vector3f locBase(300.0f, 10.0f, 400.0f);
  std::unique_ptr<SYP_SupportWeaponMarker> v(SYP_SupportWeaponMarker::Create(
    Model().c_str(), locBase, 20.0f, locAhead, &locSound, nullptr, 16, 0.0f, false));
  ASSERT_NE(v, nullptr);
  KS2_Sound* s = v->GetSound();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(s->myLoopCount, 0);
  EXPECT_TRUE(s->myPitchBySpeedFlag);
  EXPECT_FALSE(s->myDopplerFlag);
  // At the base frequency, not the template's rate.
  ASSERT_GE(s->myTemplate->myNumFiles, 1u);
  EXPECT_EQ(s->myFileParams[0].myRate, 11025);
  EXPECT_FLOAT_EQ(s->myPosition.x, locBase.x);
  KI_Time::ourCurrentTime = 105.0f;
  ASSERT_TRUE(v->Update());
  EXPECT_FLOAT_EQ(s->myPosition.x, locBase.x);
  EXPECT_FLOAT_EQ(s->myPosition.z, locBase.z);
  // Over: the sound stops with the visual.
  KI_Time::ourCurrentTime = 121.0f;
  EXPECT_FALSE(v->Update());
  EXPECT_FALSE(s->IsPlaying());
  v.reset();
  FinishFades();

  // Along a path (the model stays, not following it): x from 0 to 100
  // over 10 s, turned to -x by the +z direction; the sound's speed is the
  // distance over the frame's path time.
  const std::string locPath = myDir + "/pass.lwm";
  {
    std::ofstream locOut(locPath, std::ios::binary | std::ios::trunc);
    locOut << LinearMotion({{{0.0f, 0.0f}, {100.0f, 10.0f}}, {{20.0f, 0.0f}}, {{0.0f, 0.0f}}});
  }
  std::unique_ptr<ZAVO_SplinePath> locSpline(ZAVO_SplinePath::Create(locPath.c_str()));
  ASSERT_NE(locSpline, nullptr);
  KI_Time::ourCurrentTime = 200.0f;
  v.reset(SYP_SupportWeaponMarker::Create(Model().c_str(), locBase, 10.0f, locAhead, &locSound, locSpline.get(), 16,
                                          0.0f, false));
  ASSERT_NE(v, nullptr);
  s = v->GetSound();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->mySpeedValue, 0.0f);
  EXPECT_NEAR(s->myPosition.y, locBase.y + 20.0f, 1e-3f);
  KI_Time::ourCurrentTime = 202.0f;
  ASSERT_TRUE(v->Update());
  EXPECT_NEAR(s->myPosition.x, locBase.x - 20.0f, 1e-3f);
  EXPECT_NEAR(s->mySpeedValue, 10.0f, 1e-3f);
  // The playback rate stays the base frequency.
  EXPECT_EQ(s->myFileParams[0].myRate, 11025);
  const KC_Vector3f m = v->GetModel()->GetPosition();
  EXPECT_FLOAT_EQ(m.x, locBase.x);
  v.reset();
}
