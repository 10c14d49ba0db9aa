// The support-weapon markers: placed markers and the refused owner slots,
// the pending marker through expiry's reordering, the preview's turning,
// mode switch and fade when no longer asked for, the warning models over
// enemy aircraft, the countdown, the owner text's typewriter, the highlight
// and the colour blend, the approach direction of each side, the drawing,
// the placement data, and the colours on the 3D world's visuals.
#include "zavp_supportmarkercontainer.h"

#include "kc_imagefactory.h"
#include "kg_cachedata.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "kr_testrender.h"
#include "kr_mainobject.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_supportthing.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_effectcontainer.h"
#include "syp_genericmodel.h"
#include "syp_unit.h"
#include "syp_visualrep.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_clientunitfixture.h"
#include "zavo_buildingtype.h"
#include "zavo_collisionobject.h"
#include "zavp_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
  ZAVP_ClientUnitFixture::Extras locAirExtras()
  {
    const std::string locLevels = "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n"
                                  "\t\t\t\tmyExperienceLimit 10\n\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n\t\t}\n\t}\n";
    ZAVP_ClientUnitFixture::Extras e;
    e.myTypes = "\tUnitType gunship\n\t{\n\t\tmyType AIR\n\t\tmyUnitCategory COPTERS\n\t\tmyHealth 80\n"
                "\t\tmyCombinedType ATTACKHELI\n" + locLevels +
                "\tUnitType transport\n\t{\n\t\tmyType AIR\n\t\tmyUnitCategory COPTERS\n\t\tmyHealth 80\n"
                "\t\tmyCombinedType HELI\n" + locLevels +
                "\tUnitType flak\n\t{\n\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n"
                "\t\tmyCombinedType ANTIAIR\n" + locLevels;
    return e;
  }

  // Units of the tests get a bare model each, so that they are visible.
  std::vector<std::unique_ptr<SY3D_Rep>> locModels;
  SYP_VisualRep* locRepWithModel(SYP_Unit* aUnit, const void*)
  {
    locModels.emplace_back(new SY3D_Rep(SY3D_Rep::KIND_UNIT));
    return new SYP_VisualRep(aUnit, locModels.back().get());
  }

  constexpr uint32_t locGroundColor = 0xFF102030u;
  constexpr uint32_t locWarningColor = 0xFFFFFF00u;
  constexpr uint32_t locLethalColor = 0xFFFF0000u;

  class SupportMarkerTest : public ::testing::Test
  {
  protected:
    SupportMarkerTest() : myWeapon(0x5151u), myOtherWeapon(0x7272u) {}
    void SetUp() override
    {
      ASSERT_TRUE(f.IsReady());
      myOldTime = KI_Time::ourCurrentTime;
      myOldElapsed = KI_Time::ourElapsedTime;
      KI_Time::ourCurrentTime = 100.0f;
      KI_Time::ourElapsedTime = 0.05f;
      myOldMission = ZAVP_Root::ourMission;
      ZAVP_Root::ourMission = &f.myMission;
      SYP_VisualRep::ourFactory = &locRepWithModel;

      myWeapon.myMarkerModel = "markers/barrage.krb";
      myWeapon.myMarkerTimeToLive = 5.0f;
      myWeapon.myTargetAreaLength = 10.0f;
      myWeapon.myDeviationRadius = 20;
      myWeapon.myGuiName = u"Artillery";
      myWeapon.myMarker.myGroundMarker = "markers/ground.krb";
      myWeapon.myMarker.myGroundPreviewMarker = "markers/preview.krb";
      myWeapon.myMarker.myGroundMarkerScale = 2.5f;
      myWeapon.myMarker.myGroundMarkerColor = locGroundColor;
      myWeapon.myMarker.myAirTargetMarker.myMarker = "markers/aircraft.krb";
      myWeapon.myMarker.myAirTargetMarker.myMarkerScale = 0.5f;
      myWeapon.myMarker.myAirTargetMarker.myWarningRadius = 50.0f;
      myWeapon.myMarker.myAirTargetMarker.myWarningColor = locWarningColor;
      myWeapon.myMarker.myAirTargetMarker.myLethalColor = locLethalColor;
      myOtherWeapon.myMarker.myGroundMarker = "markers/other.krb";

      myMarkers.reset(ZAVP_SupportMarkerContainer::Create(&myEffects));
      ASSERT_NE(myMarkers, nullptr);
    }
    void TearDown() override
    {
      myMarkers.reset();
      SYP_VisualRep::ourFactory = nullptr;
      ZAVP_Root::ourMission = myOldMission;
      KI_Time::ourCurrentTime = myOldTime;
      KI_Time::ourElapsedTime = myOldElapsed;
    }
    SYP_Unit* Enemy(int anId, const char* aType, float anX, float aZ)
    {
      return f.Make(anId, aType, anX, aZ, 0, f.OtherInfo(), 2);
    }

    ZAVP_ClientUnitFixture f{locAirExtras()};
    SYP_EffectContainer myEffects;
    SYCO_SupportThing myWeapon;
    SYCO_SupportThing myOtherWeapon;
    std::unique_ptr<ZAVP_SupportMarkerContainer> myMarkers;
    float myOldTime = 0.0f;
    float myOldElapsed = 0.0f;
    SYCO_MissionInfo* myOldMission = nullptr;
  };

  void ExpectNear(const KC_Vector3f& anActual, const KC_Vector3f& anExpected, const char* aWhat)
  {
    EXPECT_NEAR(anActual.x, anExpected.x, 1e-4f) << aWhat;
    EXPECT_NEAR(anActual.y, anExpected.y, 1e-4f) << aWhat;
    EXPECT_NEAR(anActual.z, anExpected.z, 1e-4f) << aWhat;
  }
}

TEST_F(SupportMarkerTest, InitWithoutPlacementDataKeepsTheDefaults)
{
  // The fixture's game data has no placement record: the defaults stay.
  EXPECT_FLOAT_EQ(myMarkers->GetPreviewLerpFactor(), 12.0f);
  EXPECT_FLOAT_EQ(myMarkers->GetDeadZoneSlowDistance(), 0.0f);
  EXPECT_FLOAT_EQ(myMarkers->GetDeadZoneStopDistance(), 0.0f);
  EXPECT_TRUE(myMarkers->AreMarkersVisible());
  EXPECT_EQ(myMarkers->GetPendingMarkerIndex(), -1);
}

TEST_F(SupportMarkerTest, APlacedMarkerStandsAheadOfThePositionFacingBack)
{
  const int locLocal = ZAVP_ClientUnitFixture::LOCAL_SLOT;
  ASSERT_TRUE(myMarkers->AddNewMarker(&myWeapon, locLocal, KC_Vector3f(100, 0, 200), KC_Vector3f(0, 0, 4), 7.0f, -1.0f));
  ASSERT_EQ(myMarkers->GetNumMarkers(), 1);
  ZAVP_SupportMarkerContainer::Marker& m = myMarkers->GetMarker(0);
  ASSERT_NE(m.myModel.myModel, nullptr);
  // Position + normalised direction x target-area length, facing -direction.
  ExpectNear(m.myModel.myModel->GetPosition(), KC_Vector3f(100, 0, 210), "position");
  ExpectNear(m.myModel.myModel->GetDirection(), KC_Vector3f(0, 0, -1), "direction");
  EXPECT_STREQ(m.myModel.myModel->GetFileName(), "markers/barrage.krb");
  EXPECT_TRUE(m.myModel.myModel->IsShown());
  EXPECT_EQ(m.myModel.myColor, locGroundColor);
  EXPECT_EQ(m.myModel.myRenderFlags, (uint32_t)ZAVP_SupportMarkerContainer::RENDER_FLAG_MEGAMAP);
  EXPECT_FLOAT_EQ(m.myEndTime, 107.0f);
  EXPECT_EQ(m.myOwner, locLocal);
  EXPECT_FLOAT_EQ(m.myFixedCountdown, -1.0f);
  EXPECT_FLOAT_EQ(m.myHoverStartTime, -1.0f);
  EXPECT_FLOAT_EQ(m.myHoverEndTime, -1.0f);

  // Another player's marker is hidden until hovered; so is every marker
  // added while the markers are hidden.
  ASSERT_TRUE(myMarkers->AddNewMarker(&myWeapon, locLocal + 1, KC_Vector3f(0, 0, 0), KC_Vector3f(1, 0, 0), 7.0f, -1.0f));
  EXPECT_FALSE(myMarkers->GetMarker(1).myModel.myModel->IsShown());
  myMarkers->HideMarkers();
  EXPECT_FALSE(myMarkers->GetMarker(0).myModel.myModel->IsShown());
  ASSERT_TRUE(myMarkers->AddNewMarker(&myWeapon, locLocal, KC_Vector3f(0, 0, 0), KC_Vector3f(1, 0, 0), 7.0f, -1.0f));
  EXPECT_FALSE(myMarkers->GetMarker(2).myModel.myModel->IsShown());
  myMarkers->ShowMarkers();
  EXPECT_TRUE(myMarkers->GetMarker(0).myModel.myModel->IsShown());
  EXPECT_TRUE(myMarkers->GetMarker(2).myModel.myModel->IsShown());
  EXPECT_FALSE(myMarkers->GetMarker(1).myModel.myModel->IsShown());
}

TEST_F(SupportMarkerTest, AWeaponWithoutMarkerModelAddsNothingAndLeavesNoPendingMarker)
{
  myWeapon.myMarkerModel = "";
  EXPECT_TRUE(myMarkers->AddNewMarker(&myWeapon, 3, KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 1), 5.0f, -1.0f));
  EXPECT_EQ(myMarkers->GetNumMarkers(), 0);
  EXPECT_EQ(myEffects.GetNumGenericModels(), 0);
  myMarkers->PlacePendingMarker(&myWeapon, 3, KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 1));
  EXPECT_EQ(myMarkers->GetNumMarkers(), 0);
  EXPECT_EQ(myMarkers->GetPendingMarkerIndex(), -1);
}

TEST_F(SupportMarkerTest, OwnerSlotsOfNoPlayerAreRefusedWithAnError)
{
  // Slots come with the host's announcement; only 0 to 15 are players.
  const int locSlots[] = {16, -1, 255, 1000};
  for (int locSlot : locSlots)
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(myMarkers->AddNewMarker(&myWeapon, locSlot, KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 1), 5.0f, -1.0f))
      << locSlot;
    EXPECT_EQ(locLog.CountErrors("is no player slot"), 1) << locSlot;
  }
  EXPECT_EQ(myMarkers->GetNumMarkers(), 0);
  EXPECT_EQ(myEffects.GetNumGenericModels(), 0);
  // The edges of the range are players.
  EXPECT_TRUE(myMarkers->AddNewMarker(&myWeapon, 0, KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 1), 5.0f, -1.0f));
  EXPECT_TRUE(myMarkers->AddNewMarker(&myWeapon, 15, KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 1), 5.0f, -1.0f));
  EXPECT_EQ(myMarkers->GetNumMarkers(), 2);
}

TEST_F(SupportMarkerTest, ExpiredMarkersFadeAndThePendingIndexFollowsTheMovedEntry)
{
  const int s = ZAVP_ClientUnitFixture::LOCAL_SLOT;
  ASSERT_TRUE(myMarkers->AddNewMarker(&myWeapon, s, KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 1), 1.0f, -1.0f));
  ASSERT_TRUE(myMarkers->AddNewMarker(&myWeapon, s, KC_Vector3f(50, 0, 0), KC_Vector3f(0, 0, 1), 3.0f, -1.0f));
  // The pending marker lives the weapon's marker time, with that fixed countdown.
  myMarkers->PlacePendingMarker(&myWeapon, s, KC_Vector3f(90, 0, 0), KC_Vector3f(0, 0, 1));
  ASSERT_EQ(myMarkers->GetNumMarkers(), 3);
  ASSERT_EQ(myMarkers->GetPendingMarkerIndex(), 2);
  EXPECT_FLOAT_EQ(myMarkers->GetMarker(2).myFixedCountdown, 5.0f);
  EXPECT_FLOAT_EQ(myMarkers->GetMarker(2).myEndTime, 105.0f);
  SYP_GenericModel* locFirst = myMarkers->GetMarker(0).myModel.myModel;

  KI_Time::ourCurrentTime = 101.5f;
  myMarkers->Update();
  // The first expired: faded over 0.25 s, the last moved into its place.
  ASSERT_EQ(myMarkers->GetNumMarkers(), 2);
  EXPECT_FLOAT_EQ(locFirst->GetFadeTime(), 0.25f);
  EXPECT_FLOAT_EQ(myMarkers->GetMarker(0).myEndTime, 105.0f);
  EXPECT_EQ(myMarkers->GetPendingMarkerIndex(), 0);
  KI_Time::ourCurrentTime = 101.75f;
  myEffects.Update();
  EXPECT_FALSE(myEffects.IsAlive(locFirst));

  // A new placement replaces the pending marker at once.
  SYP_GenericModel* locPending = myMarkers->GetMarker(0).myModel.myModel;
  myMarkers->PlacePendingMarker(&myWeapon, s, KC_Vector3f(10, 0, 10), KC_Vector3f(0, 0, 1));
  ASSERT_EQ(myMarkers->GetNumMarkers(), 2);
  EXPECT_EQ(myMarkers->GetPendingMarkerIndex(), 1);
  myEffects.Update();
  EXPECT_FALSE(myEffects.IsAlive(locPending));
  myMarkers->RemovePendingMarker();
  EXPECT_EQ(myMarkers->GetNumMarkers(), 1);
  EXPECT_EQ(myMarkers->GetPendingMarkerIndex(), -1);
  EXPECT_FLOAT_EQ(myMarkers->GetMarker(0).myEndTime, 103.0f);
}

TEST_F(SupportMarkerTest, AnUnrequestedPreviewFadesOutOverAQuarterSecond)
{
  KC_Vector3f locDirection;
  ASSERT_TRUE(myMarkers->PreviewMarker(&myWeapon, false, false, KC_Vector3f(300, 0, 300), locDirection, false,
                                       KC_Vector3f(0, 0, 0)));
  SYP_GenericModel* locModel = myMarkers->GetPreview().myModel.myModel;
  ASSERT_NE(locModel, nullptr);
  EXPECT_STREQ(locModel->GetFileName(), "markers/preview.krb");
  EXPECT_EQ(myMarkers->GetPreview().myModel.myColor, locGroundColor);
  EXPECT_TRUE(myMarkers->IsPreviewActive());
  // Requested this frame: the update keeps it and clears the request.
  myMarkers->Update();
  EXPECT_EQ(myMarkers->GetPreview().myModel.myModel, locModel);
  EXPECT_FALSE(myMarkers->IsPreviewActive());
  KI_Time::ourCurrentTime = 101.0f;
  myEffects.Update();
  EXPECT_TRUE(myEffects.IsAlive(locModel));
  // Not requested since: faded out over 0.25 s and forgotten.
  myMarkers->Update();
  EXPECT_EQ(myMarkers->GetPreview().myModel.myModel, nullptr);
  EXPECT_FLOAT_EQ(locModel->GetFadeTime(), 0.25f);
  KI_Time::ourCurrentTime = 101.2f;
  myEffects.Update();
  EXPECT_TRUE(myEffects.IsAlive(locModel));
  KI_Time::ourCurrentTime = 101.25f;
  myEffects.Update();
  EXPECT_FALSE(myEffects.IsAlive(locModel));
}

TEST_F(SupportMarkerTest, TheAimingPreviewTurnsByFrameTimeTimesTheFactorAndKeepsItsWayAcrossModes)
{
  KC_Vector3f d;
  // Aiming from the first point at (100, 0, 100) towards a target due +x
  // (heading pi/2): one frame of 0.05 s at factor 12 turns it by 0.6.
  ASSERT_TRUE(myMarkers->PreviewMarker(&myWeapon, true, false, KC_Vector3f(200, 0, 100), d, true,
                                       KC_Vector3f(100, 0, 100)));
  SYP_GenericModel* locAiming = myMarkers->GetPreview().myModel.myModel;
  ASSERT_NE(locAiming, nullptr);
  EXPECT_STREQ(locAiming->GetFileName(), "markers/ground.krb");
  ExpectNear(d, KC_Vector3f(std::sin(0.6f), 0, std::cos(0.6f)), "first turn");
  ExpectNear(locAiming->GetPosition(), KC_Vector3f(100, 0, 100), "first point");
  // Armed: the model goes to the target; the turn goes on towards it.
  ASSERT_TRUE(myMarkers->PreviewMarker(&myWeapon, true, true, KC_Vector3f(200, 0, 100), d, false, KC_Vector3f()));
  ExpectNear(d, KC_Vector3f(std::sin(1.2f), 0, std::cos(1.2f)), "second turn");
  ExpectNear(locAiming->GetPosition(), KC_Vector3f(200, 0, 100), "armed");

  // Placing: a new model, faded in for the aiming one over 0.1 s, facing
  // the same way; placing at the model's own spot does not turn it.
  ASSERT_TRUE(myMarkers->PreviewMarker(&myWeapon, false, false, KC_Vector3f(200, 0, 100), d, false, KC_Vector3f()));
  SYP_GenericModel* locPlacing = myMarkers->GetPreview().myModel.myModel;
  ASSERT_NE(locPlacing, locAiming);
  EXPECT_STREQ(locPlacing->GetFileName(), "markers/preview.krb");
  EXPECT_FLOAT_EQ(locAiming->GetFadeTime(), 0.1f);
  EXPECT_EQ(myMarkers->GetPreviewMode(), (int)ZAVP_SupportMarkerContainer::PREVIEW_PLACING);
  ExpectNear(d, KC_Vector3f(std::sin(1.2f), 0, std::cos(1.2f)), "kept across the switch");

  // Another weapon while the preview is active: a new model of its own.
  ASSERT_TRUE(myMarkers->PreviewMarker(&myOtherWeapon, false, false, KC_Vector3f(200, 0, 100), d, false, KC_Vector3f()));
  EXPECT_STREQ(myMarkers->GetPreview().myModel.myModel->GetFileName(), "markers/other.krb");
  EXPECT_FLOAT_EQ(locPlacing->GetFadeTime(), 0.1f);
  EXPECT_EQ(myMarkers->GetPreview().myWeapon, &myOtherWeapon);

  // A weapon with no ground marker has no preview.
  SYCO_SupportThing locBare(0x9999u);
  myMarkers->Update();
  myMarkers->Update();
  ZavDebugCapture locLog;
  EXPECT_FALSE(myMarkers->PreviewMarker(&locBare, false, false, KC_Vector3f(0, 0, 0), d, false, KC_Vector3f()));
  EXPECT_EQ(locLog.CountErrors("ARTTEAM: Could not create TA preview marker - '<null>'!"), 1);
  ExpectNear(d, KC_Vector3f(0, 0, 1), "failed preview");
}

TEST_F(SupportMarkerTest, EnemyAircraftAtTheDeviationRadiusAreWarnedAndCloserOnesLethal)
{
  const float x = 500.0f, z = 500.0f;
  myWeapon.myTargetAreaLength = 0.0f;
  ASSERT_NE(Enemy(10, "gunship", x + 20.0f, z), nullptr);  // exactly at the deviation radius: warning
  ASSERT_NE(Enemy(11, "transport", x, z - 19.5f), nullptr);  // inside it: lethal
  ASSERT_NE(Enemy(12, "flak", x + 5.0f, z), nullptr);  // no aircraft
  ASSERT_NE(Enemy(13, "gunship", x + 60.0f, z), nullptr);  // beyond the warning radius
  ASSERT_NE(f.Make(14, "gunship", x, z + 5.0f), nullptr);  // the local player's own
  SYP_Unit* locHidden = Enemy(15, "gunship", x - 5.0f, z);  // not visible
  ASSERT_NE(locHidden, nullptr);
  locHidden->SetActive(false);
  ASSERT_FALSE(locHidden->IsVisible());

  ASSERT_TRUE(myMarkers->AddNewMarker(&myWeapon, 3, KC_Vector3f(x, 0, z), KC_Vector3f(0, 0, 1), 10.0f, -1.0f));
  myMarkers->Update();
  ZAVP_SupportMarkerContainer::Marker& m = myMarkers->GetMarker(0);
  ASSERT_EQ(m.myAirTargetMarkers.Count(), 2);
  int locWarned = 0, locLethal = 0;
  for (const ZAVP_SupportMarkerContainer::MarkerModel& a : m.myAirTargetMarkers)
  {
    ASSERT_NE(a.myModel, nullptr);
    EXPECT_STREQ(a.myModel->GetFileName(), "markers/aircraft.krb");
    EXPECT_EQ(a.myRenderFlags & ZAVP_SupportMarkerContainer::RENDER_FLAG_MEGAMAP, 0u);
    const KC_Vector3f p = a.myModel->GetPosition();
    if (std::fabs(p.x - (x + 20.0f)) < 1e-3f && std::fabs(p.z - z) < 1e-3f)
    {
      EXPECT_EQ(a.myColor, locWarningColor);
      ++locWarned;
    }
    else if (std::fabs(p.x - x) < 1e-3f && std::fabs(p.z - (z - 19.5f)) < 1e-3f)
    {
      EXPECT_EQ(a.myColor, locLethalColor);
      ++locLethal;
    }
  }
  EXPECT_EQ(locWarned, 1);
  EXPECT_EQ(locLethal, 1);

  // When the aircraft leave, their models fade over 0.2 s and go.
  SYP_GenericModel* locOne = m.myAirTargetMarkers[0].myModel;
  ASSERT_TRUE(f.myUnits->RemoveUnit(10));
  ASSERT_TRUE(f.myUnits->RemoveUnit(11));
  myMarkers->Update();
  EXPECT_EQ(myMarkers->GetMarker(0).myAirTargetMarkers.Count(), 0);
  EXPECT_FLOAT_EQ(locOne->GetFadeTime(), 0.2f);
}

TEST_F(SupportMarkerTest, TheCountdownShowsSecondsModuloAMinute)
{
  struct Row
  {
    float myEndTime;
    float myFixed;
    int mySeconds;
  };
  const Row locRows[] = {
    {175.0f, -1.0f, 15},  // 75 s left
    {159.9f, -1.0f, 59},  // 59.9 s left: whole seconds
    {220.0f, -1.0f, 0},   // two minutes
    {110.5f, -1.0f, 10},
    {175.0f, 30.0f, 30},  // the fixed value wins over the end time
    {175.0f, 0.0f, 0},
  };
  for (const Row& r : locRows)
  {
    ZAVP_SupportMarkerContainer::Marker m;
    m.myEndTime = r.myEndTime;
    m.myFixedCountdown = r.myFixed;
    EXPECT_EQ(ZAVP_SupportMarkerContainer::GetCountdownSeconds(m), r.mySeconds) << r.myEndTime << " " << r.myFixed;
  }
}

TEST_F(SupportMarkerTest, TheOwnerTextTypesAHundredCharactersASecond)
{
  // "Captain Alderweide - Artillery": 30 characters.
  f.myMission.GetPlayerInfo(5)->SetName(u"Captain Alderweide");
  ZAVP_SupportMarkerContainer::Marker m;
  m.myOwner = 5;
  m.myWeapon = &myWeapon;
  m.myHoverStartTime = 100.0f;
  const std::u16string locFull = u"Captain Alderweide - Artillery";
  ASSERT_EQ(locFull.size(), 30u);
  const struct
  {
    float myNow;
    size_t myShown;
  } locRows[] = {{100.0f, 0}, {100.1f, 10}, {100.25f, 25}, {100.3f, 30}, {101.0f, 30}};
  for (const auto& r : locRows)
  {
    KI_Time::ourCurrentTime = r.myNow;
    KC_Str<KC_LocChar> locText;
    ZAVP_SupportMarkerContainer::GetOwnerText(m, locText);
    EXPECT_EQ(std::u16string(locText.GetString()), locFull.substr(0, r.myShown)) << r.myNow;
  }
}

TEST_F(SupportMarkerTest, TheHighlightRisesAndFallsOverAQuarterSecond)
{
  ZAVP_SupportMarkerContainer::Marker m;
  EXPECT_FLOAT_EQ(myMarkers->GetHighlightFactor(m), 0.0f);
  m.myHoverStartTime = 100.0f;
  const struct
  {
    float myNow;
    float myFactor;
  } locRising[] = {{100.0f, 0.0f}, {100.1f, 0.4f}, {100.2f, 0.8f}, {100.25f, 1.0f}, {103.0f, 1.0f}};
  for (const auto& r : locRising)
  {
    KI_Time::ourCurrentTime = r.myNow;
    EXPECT_NEAR(myMarkers->GetHighlightFactor(m), r.myFactor, 1e-4f) << r.myNow;
  }
  m.myHoverStartTime = -1.0f;
  m.myHoverEndTime = 200.0f;
  KI_Time::ourCurrentTime = 200.1f;
  EXPECT_NEAR(myMarkers->GetHighlightFactor(m), 0.6f, 1e-4f);
  // Past the fall the hover end is forgotten.
  KI_Time::ourCurrentTime = 200.25f;
  EXPECT_FLOAT_EQ(myMarkers->GetHighlightFactor(m), 0.0f);
  EXPECT_FLOAT_EQ(m.myHoverEndTime, -1.0f);
}

TEST_F(SupportMarkerTest, ColoursBlendBytewiseTowardsTheSecond)
{
  const struct
  {
    uint32_t myA, myB;
    float myT;
    uint32_t myExpected;
  } locRows[] = {
    {0xB0FFFFFFu, 0xFFFFFFFFu, 0.0f, 0xB0FFFFFFu},
    {0xB0FFFFFFu, 0xFFFFFFFFu, 1.0f, 0xFFFFFFFFu},
    // 0xB0 - int((0xB0 - 0xFF) x 0.5) = 176 + 39 = 215 = 0xD7.
    {0xB0FFFFFFu, 0xFFFFFFFFu, 0.5f, 0xD7FFFFFFu},
    // Each byte alone: 0x10 - int(-0xEF x 0.25) = 0x4B; 0xF0 - int(0xF0 x 0.25) = 0xB4.
    {0x10F01080u, 0xFF00FF80u, 0.25f, 0x4BB44B80u},
  };
  for (const auto& r : locRows)
    EXPECT_EQ(ZAVP_SupportMarkerContainer::LerpColor(r.myA, r.myB, r.myT), r.myExpected) << std::hex << r.myA;
}

TEST_F(SupportMarkerTest, WithoutBuildingsTheApproachIsTheSidesBaseHeading)
{
  // The local player is in team 1; deployment direction 0 gives pi.
  KC_Vector3f d;
  EXPECT_TRUE(myMarkers->FindFreeApproachDirection(KC_Vector3f(300, 0, 300), 100.0f, d));
  ExpectNear(d, KC_Vector3f(std::sin(3.14159265f), 0, std::cos(3.14159265f)), "team 1, north");
  f.myMission.GetPlayerInfo(ZAVP_ClientUnitFixture::LOCAL_SLOT)->SetTeam(2);
  EXPECT_TRUE(myMarkers->FindFreeApproachDirection(KC_Vector3f(300, 0, 300), 100.0f, d));
  ExpectNear(d, KC_Vector3f(0, 0, 1), "team 2, north");
}

namespace
{
  // The view of the drawing tests: world (x, y, z) shows at (x / 1000,
  // z / 1000) at depth 50; the cursor, the look-at point and the strategic
  // map are the test's; measured texts are recorded and fill the rectangle.
  struct TestView
  {
    static bool Project(const KC_Vector3f& p, float* x, float* y, float* d)
    {
      *x = p.x / 1000.0f;
      *y = p.z / 1000.0f;
      *d = ourDepth;
      return true;
    }
    static KC_Vector3f LookAt() { return ourLookAt; }
    static void Cursor(float* x, float* y)
    {
      *x = ourCursor[0];
      *y = ourCursor[1];
    }
    static bool MegaMapOpen() { return ourMegaMapOpen; }
    static bool Filter(const char* aName) { return std::string(aName) == "FILTER_SHOW_TAS" ? ourShowTas : false; }
    static bool Measure(const KC_LocChar* aText, const float (&aRect)[4], int anAlignment, float aSpacing,
                        float (&aBox)[4])
    {
      ourTexts.emplace_back(aText);
      ourAlignments.push_back(anAlignment);
      ourSpacings.push_back(aSpacing);
      for (int k = 0; k < 4; ++k)
        aBox[k] = aRect[k];
      return false;
    }
    static float ourDepth;
    static KC_Vector3f ourLookAt;
    static float ourCursor[2];
    static bool ourMegaMapOpen;
    static bool ourShowTas;
    static std::vector<std::u16string> ourTexts;
    static std::vector<int> ourAlignments;
    static std::vector<float> ourSpacings;
  };
  float TestView::ourDepth = 50.0f;
  KC_Vector3f TestView::ourLookAt(0.0f, 0.0f, 0.0f);
  float TestView::ourCursor[2] = {-1.0f, -1.0f};
  bool TestView::ourMegaMapOpen = false;
  bool TestView::ourShowTas = false;
  std::vector<std::u16string> TestView::ourTexts;
  std::vector<int> TestView::ourAlignments;
  std::vector<float> TestView::ourSpacings;

  class SupportMarkerDrawTest : public SupportMarkerTest
  {
  protected:
    void SetUp() override
    {
      SupportMarkerTest::SetUp();
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(f.myDir.Path());
      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_RenderSettings locSettings;
      locSettings.myWidth = 1024;
      locSettings.myHeight = 768;
      myEnvironment.reset(new KR_TestEnvironment(&locSettings));
      myDrawer = KG_GuiDrawer::CreateBare();
      ASSERT_NE(myDrawer, nullptr);
      std::filesystem::create_directories(f.myDir.File("gui"));
      ASSERT_TRUE(KR_WriteTga(f.myDir.File("gui/airmarker.tga"), 32, 16, 32, std::vector<uint32_t>(512, 0xFFFFFFFFu)));
      myWeapon.myMarker.myAirMarker = "gui/airmarker.tga";
      myWeapon.myMarker.myAirMarkerHeightOffset = 5.0f;
      myWeapon.myMarker.myVisibleDistance = 100.0f;
      myWeapon.myMarker.myAirMarkerDiscreteColor = 0x80204060u;
      myWeapon.myMarker.myAirMarkerHighlightColor = 0xFFFFFFFFu;
      ZAVP_SupportMarkerContainer::ourView = {TestView::Project, TestView::LookAt, TestView::Cursor,
                                              TestView::MegaMapOpen, TestView::Filter, TestView::Measure, 0};
      TestView::ourDepth = 50.0f;
      TestView::ourCursor[0] = TestView::ourCursor[1] = -1.0f;
      TestView::ourMegaMapOpen = false;
      TestView::ourShowTas = false;
      TestView::ourTexts.clear();
      TestView::ourAlignments.clear();
      TestView::ourSpacings.clear();
    }
    void TearDown() override
    {
      ZAVP_SupportMarkerContainer::ourView = ZAVP_SupportMarkerContainer::View();
      KG_GuiDrawer::Destroy();
      myEnvironment.reset();
      KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
      SupportMarkerTest::TearDown();
    }
    // The bitmap commands of the frame, the queue emptied.
    std::vector<KG_CacheData> TakeBitmaps()
    {
      std::vector<KG_CacheData> locOut;
      for (const KG_CacheData& c : myDrawer->GetQueue())
        if (c.myType == KG_CacheData::BITMAP)
          locOut.push_back(c);
      myDrawer->DiscardQueued();
      return locOut;
    }
    std::filesystem::path myOldFolder;
    std::unique_ptr<KR_TestEnvironment> myEnvironment;
    KG_GuiDrawer* myDrawer = nullptr;
  };
}

TEST_F(SupportMarkerDrawTest, AHoveredMarkerShowsItsIconCountdownAndOwnerText)
{
  f.myMission.GetPlayerInfo(ZAVP_ClientUnitFixture::LOCAL_SLOT)->SetName(u"Captain Alderweide");
  // Placed at (500, 0, 300) facing +z: the model stands at z 310 facing -z,
  // the icon's point is 5 up and half the target area (5) ahead: (500, 305).
  ASSERT_TRUE(myMarkers->AddNewMarker(&myWeapon, ZAVP_ClientUnitFixture::LOCAL_SLOT, KC_Vector3f(500, 0, 300),
                                      KC_Vector3f(0, 0, 1), 75.0f, -1.0f));
  // The icon is the bitmap's size (32 x 16 of 1024 x 768) on each side.
  const float w = 32.0f / 1024.0f, h = 16.0f / 768.0f;
  TestView::ourCursor[0] = 0.5f;
  TestView::ourCursor[1] = 0.305f;
  myMarkers->Draw(myDrawer);
  std::vector<KG_CacheData> b = TakeBitmaps();
  ASSERT_EQ(b.size(), 1u);
  // The queue keeps the corner and the size; no highlight yet.
  EXPECT_NEAR(b[0].myRect[0], 0.5f - w, 1e-5f);
  EXPECT_NEAR(b[0].myRect[1], 0.305f - h, 1e-5f);
  EXPECT_NEAR(b[0].myRect[2], 2.0f * w, 1e-5f);
  EXPECT_NEAR(b[0].myRect[3], 2.0f * h, 1e-5f);
  EXPECT_EQ(b[0].myColor, 0x80204060u);
  EXPECT_FLOAT_EQ(myMarkers->GetMarker(0).myHoverStartTime, 100.0f);
  // The countdown (alignment 3) and the typewriter's empty start.
  ASSERT_EQ(TestView::ourTexts.size(), 2u);
  EXPECT_EQ(TestView::ourTexts[0], u"15");
  EXPECT_EQ(TestView::ourAlignments[0], 3);
  EXPECT_EQ(TestView::ourTexts[1], u"");
  EXPECT_EQ(TestView::ourAlignments[1], 0);
  EXPECT_FLOAT_EQ(TestView::ourSpacings[1], 0.0075f);

  // A quarter second on: fully highlighted, 25 characters typed.
  TestView::ourTexts.clear();
  KI_Time::ourCurrentTime = 100.25f;
  myMarkers->Draw(myDrawer);
  b = TakeBitmaps();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].myColor, 0xFFFFFFFFu);
  ASSERT_EQ(TestView::ourTexts.size(), 2u);
  EXPECT_EQ(TestView::ourTexts[0], u"14");
  EXPECT_EQ(TestView::ourTexts[1], std::u16string(u"Captain Alderweide - Artillery").substr(0, 25));

  // Too deep for the weapon's visible distance: nothing.
  TestView::ourTexts.clear();
  TestView::ourDepth = 150.0f;
  myMarkers->Draw(myDrawer);
  EXPECT_TRUE(TakeBitmaps().empty());
  EXPECT_TRUE(TestView::ourTexts.empty());
  // The open strategic map draws at any depth, but only with its filter on.
  TestView::ourMegaMapOpen = true;
  myMarkers->Draw(myDrawer);
  EXPECT_TRUE(TakeBitmaps().empty());
  TestView::ourShowTas = true;
  myMarkers->Draw(myDrawer);
  EXPECT_EQ(TakeBitmaps().size(), 1u);
  // Hidden markers draw nothing.
  myMarkers->HideMarkers();
  myMarkers->Draw(myDrawer);
  EXPECT_TRUE(TakeBitmaps().empty());
}

TEST_F(SupportMarkerDrawTest, AnotherPlayersMarkerShowsUnderTheCursorAndFadesWhenLeft)
{
  ASSERT_TRUE(myMarkers->AddNewMarker(&myWeapon, ZAVP_ClientUnitFixture::LOCAL_SLOT + 1, KC_Vector3f(500, 0, 300),
                                      KC_Vector3f(0, 0, 1), 30.0f, -1.0f));
  SYP_GenericModel* m = myMarkers->GetMarker(0).myModel.myModel;
  ASSERT_FALSE(m->IsShown());
  // Far from the camera's look-at point and away from the cursor: hidden.
  myMarkers->Draw(myDrawer);
  EXPECT_FALSE(m->IsShown());
  EXPECT_FLOAT_EQ(myMarkers->GetMarker(0).myHoverStartTime, -1.0f);
  // Under the cursor: shown, hovered.
  TestView::ourCursor[0] = 0.5f;
  TestView::ourCursor[1] = 0.305f;
  myMarkers->Draw(myDrawer);
  EXPECT_TRUE(m->IsShown());
  EXPECT_FLOAT_EQ(myMarkers->GetMarker(0).myHoverStartTime, 100.0f);
  // The cursor leaves: the hover ends now and the model fades over 0.25 s.
  KI_Time::ourCurrentTime = 101.0f;
  TestView::ourCursor[0] = 0.9f;
  myMarkers->Draw(myDrawer);
  EXPECT_FLOAT_EQ(myMarkers->GetMarker(0).myHoverStartTime, -1.0f);
  EXPECT_FLOAT_EQ(myMarkers->GetMarker(0).myHoverEndTime, 101.0f);
  EXPECT_FLOAT_EQ(m->GetFadeTime(), 0.25f);
  // Near the look-at point it counts as hovered without the cursor.
  TestView::ourLookAt = KC_Vector3f(500.0f, 0.0f, 310.0f);
  myMarkers->Draw(myDrawer);
  EXPECT_FLOAT_EQ(myMarkers->GetMarker(0).myHoverStartTime, 101.0f);
}

namespace
{
  // Game data of its own with the placement record and the support-weapon
  // database (or a missing database), made the process's directory.
  class SupportMarkerDataTest : public SupportMarkerTest
  {
  protected:
    bool UseGameData(const std::string& aPlacement, const std::string& aDatabasePath)
    {
      const std::string d = f.myDir.Path();
      const std::string locTypes = "CLASS Placement\n{\n\tDECIMAL myPreviewLerpFactor 12\n"
                                   "\tDECIMAL myPreviewDeadZoneSlowDistance 0\n\tDECIMAL myPreviewDeadZoneStopDistance 0\n}\n"
                                   "CLASS TangibleUIData\n{\n\tPlacement mySupportThingPlacement\n}\n"
                                   "CLASS PlayerData\n{\n\tTangibleUIData myTangibleUI\n}\n"
                                   "CLASS PlayStateData\n{\n\tPlayerData myPlayer\n\tTEXT mySpawnerConfigFile\n"
                                   "\tTEXT myTeamConfigFile\n\tTEXT myGameModeFile\n\tTEXT myGlobalScriptEventsFile\n"
                                   "\tTEXT myGenericUnitFeedbackFile\n}\n"
                                   "CLASS MarkerGameData\n{\n\tPlayStateData myPlayState\n\tTEXT mySupportWeaponDatabase\n}\n"
                                   "CLASS MarkerDatabase\n{\n\tDECIMAL myShowAlliedSupportWeaponDistance 0\n}\n";
      sycotest::WriteFile(d + "/markers.velmtype", locTypes);
      if (sycotest::CompileText(d, "markerdatabase",
                                "INCLUDE markers.velmtype\nMarkerDatabase SupportWeaponDatabase\n{\n"
                                "\tmyShowAlliedSupportWeaponDistance 30\n}\n")
            .empty())
        return false;
      const std::string locData = sycotest::CompileText(
        d, "markergamedata",
        "INCLUDE markers.velmtype\nMarkerGameData ZavData\n{\n\tmyPlayState\n\t{\n"
        "\t\tmySpawnerConfigFile spawners.zek\n\t\tmyTeamConfigFile teams.zek\n\t\tmyGameModeFile gamemodes.zek\n"
        "\t\tmyGlobalScriptEventsFile scriptevents.zek\n\t\tmyGenericUnitFeedbackFile unitfeedback.zek\n"
        "\t\tmyPlayer\n\t\t{\n\t\t\tmyTangibleUI\n\t\t\t{\n\t\t\t\tmySupportThingPlacement\n\t\t\t\t{\n" +
          aPlacement + "\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n\tmySupportWeaponDatabase " + aDatabasePath + "\n}\n");
      if (locData.empty())
        return false;
      SYCO_Directory::Destroy();
      return SYCO_Directory::Create(locData.c_str());
    }
  };
}

TEST_F(SupportMarkerDataTest, InitReadsThePlacementAndTheAlliedDistance)
{
  // A slow distance below the stop distance is raised to it.
  ASSERT_TRUE(UseGameData("\t\t\t\t\tmyPreviewLerpFactor 8\n\t\t\t\t\tmyPreviewDeadZoneSlowDistance 5\n"
                          "\t\t\t\t\tmyPreviewDeadZoneStopDistance 10\n",
                          "markerdatabase.zek"));
  std::unique_ptr<ZAVP_SupportMarkerContainer> m(ZAVP_SupportMarkerContainer::Create(&myEffects));
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->GetPreviewLerpFactor(), 8.0f);
  EXPECT_FLOAT_EQ(m->GetDeadZoneStopDistance(), 10.0f);
  EXPECT_FLOAT_EQ(m->GetDeadZoneSlowDistance(), 10.0f);
  EXPECT_FLOAT_EQ(m->GetAlliedMarkerDistanceSquared(), 900.0f);

  // A database that cannot be loaded fails the creation.
  ASSERT_TRUE(UseGameData("", "nothing_here.zek"));
  ZavDebugCapture locLog;
  EXPECT_EQ(ZAVP_SupportMarkerContainer::Create(&myEffects), nullptr);
  EXPECT_EQ(locLog.CountErrors("could not load the support-weapon database 'nothing_here.zek'"), 1);
}

TEST_F(SupportMarkerDataTest, TheAimingPreviewSlowsInsideTheDeadZoneAndStopsWithinIt)
{
  ASSERT_TRUE(UseGameData("\t\t\t\t\tmyPreviewDeadZoneSlowDistance 20\n\t\t\t\t\tmyPreviewDeadZoneStopDistance 10\n",
                          "markerdatabase.zek"));
  struct Row
  {
    float myDistance;
    float myTurn;
  };
  // Factor 12 and frames of 0.05 s: 0.6 beyond the slow distance, 12 x
  // (15 - 10) / (20 - 10) x 0.05 = 0.3 between, nothing within the stop.
  const Row locRows[] = {{5.0f, 0.0f}, {10.0f, 0.0f}, {15.0f, 0.3f}, {25.0f, 0.6f}};
  for (const Row& r : locRows)
  {
    std::unique_ptr<ZAVP_SupportMarkerContainer> m(ZAVP_SupportMarkerContainer::Create(&myEffects));
    ASSERT_NE(m, nullptr);
    KC_Vector3f d;
    ASSERT_TRUE(m->PreviewMarker(&myWeapon, true, false, KC_Vector3f(100.0f + r.myDistance, 0, 100), d, true,
                                 KC_Vector3f(100, 0, 100)));
    EXPECT_NEAR(std::atan2(d.x, d.z), r.myTurn, 1e-4f) << r.myDistance;
  }
}

namespace
{
  // The markers' models made in the 3D layer's test world.
  class SupportMarkerWorldTest : public SupportMarkerTest
  {
  protected:
    void SetUp() override
    {
      SupportMarkerTest::SetUp();
      myEnv = std::make_unique<Sy3dWorldEnvironment>(true);
      ASSERT_TRUE(myEnv->myMapLoaded);
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      int locStatus = -1;
      const std::string locOut =
        ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                        "/zav/sy_3d/rep_fixtures.py' '" + myEnv->myDir.Path() + "' 2>&1",
                      &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;
      myWorld = std::make_unique<SY3D_World>();
      myWorld->SetGameMap(&myEnv->myMap);
      myWorld->SetHooks(&myHooks);
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
      myModel = myEnv->myDir.Path() + "/unit.krb";
      myWeapon.myMarkerModel = myModel.c_str();
      myWeapon.myMarker.myAirTargetMarker.myMarker = myModel.c_str();
    }
    void TearDown() override
    {
      myMarkers.reset();
      myEffects.Update();
      myWorld.reset();
      myEnv.reset();
      SupportMarkerTest::TearDown();
    }
    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    Sy3dFakeHooks myHooks;
    std::unique_ptr<SY3D_World> myWorld;
    std::string myModel;
  };

  uint32_t locVisualColor(const SYP_GenericModel* aModel)
  {
    const SY3D_Rep* locVisual = aModel ? aModel->GetVisual() : nullptr;
    return locVisual && locVisual->myMainObject ? locVisual->myMainObject->myColor & 0x00FFFFFFu : 0xDEADu;
  }
}

TEST_F(SupportMarkerWorldTest, TheColoursAndTheStrategicMapFlagReachTheVisuals)
{
  const float x = 500.0f, z = 500.0f;
  myWeapon.myTargetAreaLength = 0.0f;
  ASSERT_NE(Enemy(10, "gunship", x + 5.0f, z), nullptr);
  ASSERT_TRUE(myMarkers->AddNewMarker(&myWeapon, 3, KC_Vector3f(x, 0, z), KC_Vector3f(0, 0, 1), 10.0f, -1.0f));
  myMarkers->Update();
  ZAVP_SupportMarkerContainer::Marker& m = myMarkers->GetMarker(0);
  ASSERT_NE(m.myModel.myModel->GetVisual(), nullptr);
  EXPECT_EQ(locVisualColor(m.myModel.myModel), locGroundColor & 0x00FFFFFFu);
  EXPECT_NE(m.myModel.myModel->GetVisual()->myFlags & SY3D_Rep::FLAG_MEGAMAP, 0u);
  ASSERT_EQ(m.myAirTargetMarkers.Count(), 1);
  SYP_GenericModel* a = m.myAirTargetMarkers[0].myModel;
  ASSERT_NE(a->GetVisual(), nullptr);
  EXPECT_EQ(locVisualColor(a), locLethalColor & 0x00FFFFFFu);
  EXPECT_EQ(a->GetVisual()->myFlags & SY3D_Rep::FLAG_MEGAMAP, 0u);
}

TEST_F(SupportMarkerDrawTest, ThePreviewDrawsFullyHighlightedWithTheWeaponsMarkerTime)
{
  // Placing at (500, 0, 300): the preview's model faces +z, so the icon's
  // point is half the target area ahead, at z 305.
  KC_Vector3f d;
  ASSERT_TRUE(myMarkers->PreviewMarker(&myWeapon, false, true, KC_Vector3f(500, 0, 300), d, false, KC_Vector3f()));
  myMarkers->Draw(myDrawer);
  std::vector<KG_CacheData> b = TakeBitmaps();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NEAR(b[0].myRect[1], 0.305f - 16.0f / 768.0f, 1e-5f);
  EXPECT_EQ(b[0].myColor, 0xFFFFFFFFu);
  // The countdown shows the marker time (5 s) and a tenth; no owner text.
  ASSERT_EQ(TestView::ourTexts.size(), 1u);
  EXPECT_EQ(TestView::ourTexts[0], u"5");
  EXPECT_EQ(myMarkers->GetPreview().myOwner, ZAVP_ClientUnitFixture::LOCAL_SLOT);
  // The open strategic map without its filter still shows the preview.
  TestView::ourTexts.clear();
  TestView::ourMegaMapOpen = true;
  myMarkers->Draw(myDrawer);
  EXPECT_EQ(TakeBitmaps().size(), 1u);
}

namespace
{
  // A building type whose collision object is a sphere of radius 6 about
  // the building's position.
  class DomeType : public ZAVO_BuildingType
  {
  public:
    DomeType() : ZAVO_BuildingType(4321)
    {
      myHealth = 100;
      myHalfExtents = KC_Vector3f(6.0f, 6.0f, 6.0f);
      SetCollisionObject(new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), 6.0f, 1));
    }
  };
}

TEST_F(SupportMarkerTest, TheApproachTurnsFromTheBaseHeadingPastABuilding)
{
  DomeType locType;
  std::unique_ptr<SYP_BuildingContainer> locBuildings(
    new SYP_BuildingContainer(&f.myBuildingRelations, nullptr, nullptr));
  SYP_BuildingContainer::CreationRecord r{&locType, 1, "dome", KC_Vector3f(700.0f, 0.0f, 700.0f),
                                          KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
  ASSERT_TRUE(locBuildings->CreateBuilding2(r));
  // From (700, 3, 690) the line at heading pi + 0.2 k passes the dome's
  // centre at sqrt((10 sin)^2 + 3^2): 3, 3.6 and 4.9 for k = 0 to 2 (inside
  // its radius 6), 6.4 for k = 3: the first free heading is pi + 0.6.
  KC_Vector3f d;
  EXPECT_TRUE(myMarkers->FindFreeApproachDirection(KC_Vector3f(700.0f, 3.0f, 690.0f), 30.0f, d));
  ExpectNear(d, KC_Vector3f(std::sin(3.14159265f + 0.6f), 0, std::cos(3.14159265f + 0.6f)), "past the dome");
  // Too short to reach it: the base heading at once.
  EXPECT_TRUE(myMarkers->FindFreeApproachDirection(KC_Vector3f(700.0f, 3.0f, 660.0f), 20.0f, d));
  ExpectNear(d, KC_Vector3f(std::sin(3.14159265f), 0, std::cos(3.14159265f)), "out of reach");
  // From inside the dome every heading is blocked: the base one, false.
  EXPECT_FALSE(myMarkers->FindFreeApproachDirection(KC_Vector3f(700.0f, 3.0f, 700.0f), 30.0f, d));
  ExpectNear(d, KC_Vector3f(std::sin(3.14159265f), 0, std::cos(3.14159265f)), "all blocked");
  locBuildings->FindBuilding(1)->SetModel(nullptr);
}
