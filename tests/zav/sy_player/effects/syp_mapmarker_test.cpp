/*
 * Runs map markers on a clock the tests set by hand, from blinking and expiry to saving and
 * loading. Make builds a marker at time 100, and Step moves the shared clock before calling
 * Update, whose result says whether the marker lives on. For the load tests, Save must run while
 * the markers exist; they are then deleted, and Restore is called by key between StartLoad and
 * FinishLoad. The clock and the cinematic camera hook are static, so the fixture puts both back
 * after each test.
 */
#include "syp_mapmarker.h"

#include "kf_file.h"
#include "ki_time.h"
#include "syco_persistencemanager.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  class MapMarkerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      mySavedTime = KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = 100.0f;
    }
    void TearDown() override
    {
      KI_Time::ourCurrentTime = mySavedTime;
      SYP_MapMarker::ourIsCinematicCameraRunning = nullptr;
    }
    // The time to die is a moment on the clock, not a duration, and 0 means none; the 0.5 is the
    // duration of each hidden or shown phase. The first change therefore comes at creation time +
    // 0.5. The caller owns the marker.
    static SYP_MapMarker* Make(int aFlashes, bool aDeleteFlag, float aTimeToDie = 0.0f, const char* anIcon = "icon_cp")
    {
      return new SYP_MapMarker(7, KC_Vector3f(10.0f, 2.0f, 30.0f), 4.0f, SYP_MapMarker::LocString(), anIcon, aFlashes,
                               0xff112233u, aDeleteFlag, 1, 0.5f, aTimeToDie);
    }
    // Steps the clock by aStep and updates once.
    static bool Step(SYP_MapMarker& aMarker, float aStep)
    {
      // The clock is shared, so time passes for the other markers too, though only this one is
      // updated.
      KI_Time::ourCurrentTime += aStep;
      return aMarker.Update();
    }
    // A failed ASSERT in a helper leaves only the helper, and the calling test carries on.
    void Save()
    {
      KF_File locFile;
      ASSERT_TRUE(locFile.Open(Path().c_str(), KF_File::OPEN_WRITE));
      ASSERT_TRUE(SYCO_PersistenceManager::Save("markers.sav", locFile));
      ASSERT_TRUE(locFile.Close());
    }
    // The file stays open and belongs to the test, which keeps it alive until FinishLoad.
    void StartLoad(KF_File& aFile)
    {
      ASSERT_TRUE(aFile.Open(Path().c_str(), KF_File::OPEN_READ));
      ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("markers.sav", aFile));
    }
    std::string Path() const { return myDir.File("markers.sav"); }

    ZavTempDir myDir;
    float mySavedTime = 0.0f;
  };
}

TEST_F(MapMarkerTest, TwoFlashesBlinkHiddenShownTwiceThenTheMarkerStaysOrGoes)
{
  // Each flash is a hidden half second and a shown half second; the second
  // return to shown ends the flashing.
  for (bool locDelete : {false, true})
  {
    std::unique_ptr<SYP_MapMarker> m(Make(2, locDelete));
    EXPECT_TRUE(m->IsShown());
    EXPECT_TRUE(Step(*m, 0.25f));  // before the first flash time
    EXPECT_TRUE(m->IsShown());
    EXPECT_TRUE(Step(*m, 0.25f));  // 100.5: hidden
    EXPECT_FALSE(m->IsShown());
    EXPECT_EQ(m->GetNumFlashes(), 2);
    EXPECT_TRUE(Step(*m, 0.5f));  // 101.0: shown, one flash left
    EXPECT_TRUE(m->IsShown());
    EXPECT_EQ(m->GetNumFlashes(), 1);
    EXPECT_TRUE(Step(*m, 0.5f));  // hidden
    // The last return to shown ends the flashing, and with the delete flag this same update
    // reports the end.
    EXPECT_EQ(Step(*m, 0.5f), !locDelete) << locDelete;  // shown, flashing over
    EXPECT_EQ(m->GetNumFlashes(), 0);
    if (!locDelete)
    {
      // With no flashes left, even a step of many flash times must not hide the marker again.
      EXPECT_TRUE(Step(*m, 5.0f));
      EXPECT_TRUE(m->IsShown());
    }
  }
}

TEST_F(MapMarkerTest, TimeToDieDisabledAndCinematicCamera)
{
  // A hundred flashes cannot run out here, so only the time to die can end the marker: alive at
  // 101.9, over at 102.1.
  std::unique_ptr<SYP_MapMarker> locDying(Make(100, true, 102.0f));
  EXPECT_TRUE(Step(*locDying, 1.9f));
  EXPECT_FALSE(Step(*locDying, 0.2f));

  // The clock already stands at 102.1, past this marker's time to die. Without the delete flag
  // that does not end it.
  std::unique_ptr<SYP_MapMarker> locKept(Make(100, false, 102.0f));
  EXPECT_TRUE(Step(*locKept, 2.1f));

  // Disabled, or while the cinematic camera runs: nothing changes.
  std::unique_ptr<SYP_MapMarker> locStill(Make(1, true));
  // Ten seconds are far beyond the first flash time, so an active marker would have been hidden by
  // this update.
  locStill->SetEnabled(false);
  EXPECT_TRUE(Step(*locStill, 10.0f));
  EXPECT_TRUE(locStill->IsShown());
  locStill->SetEnabled(true);
  SYP_MapMarker::ourIsCinematicCameraRunning = []() { return true; };
  EXPECT_TRUE(Step(*locStill, 10.0f));
  EXPECT_TRUE(locStill->IsShown());
  EXPECT_EQ(locStill->GetNumFlashes(), 1);
}

TEST_F(MapMarkerTest, TheCreatorsMistakesAreReportedAndTheMarkerIsBuiltAllTheSame)
{
  // In place before the construction, because the constructor is what asserts.
  ZavAssertCatcher locAsserts;
  std::unique_ptr<SYP_MapMarker> m(Make(0, false, 0.0f, ""));
  ASSERT_EQ(locAsserts.Count(), 2);
  EXPECT_EQ(locAsserts.Expressions()[0], "myNumFlashes > 0");
  EXPECT_EQ(locAsserts.Expressions()[1], "myIconName[0]");
  EXPECT_EQ(m->GetNumFlashes(), 0);
  EXPECT_TRUE(m->Update());
}

TEST_F(MapMarkerTest, FlashingEndedMarkersSurviveASaveAndLoad)
{
  std::unique_ptr<SYP_MapMarker> m(Make(1, false));
  EXPECT_TRUE(Step(*m, 0.5f));
  EXPECT_TRUE(Step(*m, 0.5f));
  ASSERT_EQ(m->GetNumFlashes(), 0);
  // Read now, since the marker is deleted before the load needs its key.
  const uint32_t locKey = m->GetKey();
  Save();
  m.reset();

  // Far from the saving time of 101, so that a moment restored without adjustment would show.
  KI_Time::ourCurrentTime = 250.0f;
  KF_File locFile;
  StartLoad(locFile);
  ZavAssertCatcher locAsserts;
  std::unique_ptr<SYP_MapMarker> r(SYP_MapMarker::Restore(locKey));
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  EXPECT_EQ(locAsserts.Count(), 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetKey(), locKey);
  EXPECT_EQ(r->GetId(), 7);
  EXPECT_EQ(r->GetPosition(), KC_Vector3f(10.0f, 2.0f, 30.0f));
  EXPECT_FLOAT_EQ(r->GetRadius(), 4.0f);
  EXPECT_STREQ(r->GetIconName(), "icon_cp");
  EXPECT_EQ(r->GetNumFlashes(), 0);
  EXPECT_EQ(r->GetColor(), 0xff112233u);
  EXPECT_FALSE(r->GetDeleteWhenFlashFinished());
  // The flash time is a duration and the absent time to die stays absent:
  // the marker neither flashes every frame nor dies.
  EXPECT_FLOAT_EQ(r->GetFlashTime(), 0.5f);
  // Shifted like a moment on the clock, the flash time of 0.5 would have come back as 149.5 (0.5 -
  // 101 + 250).
  EXPECT_TRUE(Step(*r, 1000.0f));
  EXPECT_TRUE(r->IsShown());
}

TEST_F(MapMarkerTest, APendingFlashAndATimeToDieKeepTheirDistanceFromNow)
{
  std::unique_ptr<SYP_MapMarker> m(Make(3, true, 104.0f));
  const uint32_t locKey = m->GetKey();
  Save();
  m.reset();

  KI_Time::ourCurrentTime = 300.0f;
  KF_File locFile;
  StartLoad(locFile);
  std::unique_ptr<SYP_MapMarker> r(SYP_MapMarker::Restore(locKey));
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  ASSERT_NE(r, nullptr);
  // Saved at 100 with the flash due at 100.5 and death at 104, the distances are 0.5 and 4; both
  // are added to the new clock of 300.
  EXPECT_FLOAT_EQ(r->GetTimeForNextFlash(), 300.5f);
  EXPECT_FLOAT_EQ(r->GetTimeToDie(), 304.0f);
  EXPECT_EQ(r->GetNumFlashes(), 3);
}

TEST_F(MapMarkerTest, AMarkerWithoutAnIconIsDroppedFromTheLoadWhichGoesOn)
{
  std::unique_ptr<SYP_MapMarker> locGood(Make(2, false));
  std::unique_ptr<SYP_MapMarker> locBad;
  {
    // Takes the constructor's assert about the empty icon name in its own scope, so the catcher
    // used during the load starts at zero.
    ZavAssertCatcher locAsserts;
    locBad.reset(Make(2, false, 0.0f, ""));
  }
  const uint32_t locGoodKey = locGood->GetKey();
  const uint32_t locBadKey = locBad->GetKey();
  Save();
  locGood.reset();
  locBad.reset();

  KF_File locFile;
  StartLoad(locFile);
  ZavDebugCapture locLog;
  ZavAssertCatcher locAsserts;
  // The bad marker is restored first, to show that dropping it does not disturb the one read after
  // it.
  std::unique_ptr<SYP_MapMarker> locFirst(SYP_MapMarker::Restore(locBadKey));
  std::unique_ptr<SYP_MapMarker> locSecond(SYP_MapMarker::Restore(locGoodKey));
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  EXPECT_EQ(locAsserts.Count(), 0);
  EXPECT_EQ(locFirst, nullptr);
  EXPECT_EQ(locLog.CountErrors("has no icon name; marker dropped"), 1);
  ASSERT_NE(locSecond, nullptr);
  EXPECT_STREQ(locSecond->GetIconName(), "icon_cp");
  EXPECT_EQ(locSecond->GetNumFlashes(), 2);
}
