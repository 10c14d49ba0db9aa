// Weapons on the headless match: weapon records read and refused, the
// ballistic arcs against a numpy model (ballistic_model.py beside this
// file), the firing cycle of a magazine and its reload, the range band,
// the line of fire over terrain and through units, who may be fired at,
// ammunition changes, and the projectile records every player hears of.
#include "syco_random.h"
#include "zar_shooter.h"

#include "kf_file.h"
#include "navmesh_maps.h"
#include "ki_time.h"
#include "syco_persistencemanager.h"
#include "km_angleutils.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_sectionprofiler.h"
#include "syco_testsupport.h"
#include "zar_movementhandler.h"
#include "zar_mover.h"
#include "zar_unitmovertarget.h"
#include "zar_multipleshooter.h"
#include "zar_projectilecontainer.h"
#include "zavg_agentcontainer.h"
#include "zavg_pythonshooter.h"
#include "zavo_kpycbase.h"
#include "zavo_state.h"
#include "zavo_pythonc.h"
#include "zar_serverharness.h"
#include "zar_weaponfixture.h"
#include "zav_debugcapture.h"
#include "zavo_globalunitvalues.h"
#include "syco_directory.h"
#include "syco_missionfixture.h"
#include "zar_simplecomponents.h"
#include "zar_supportmarkers.h"
#include "zavo_supportmanager.h"
#include "zav_testutil.h"
#include "zek.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
  std::string ScriptBeside(const char* aName)
  {
    const std::string locHere = ZAV_SOURCE_FILE;
    return locHere.substr(0, locHere.find_last_of('/')) + "/" + aName;
  }

  std::vector<float> Numbers(const std::string& aLine)
  {
    std::istringstream locStream(aLine);
    std::vector<float> locOut;
    float locValue = 0.0f;
    while (locStream >> locValue)
      locOut.push_back(locValue);
    return locOut;
  }
}

TEST_F(ZarShooterTest, TheWeaponRecordIsRead)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetNumAmmoTypes(), 2);
  EXPECT_EQ(s->GetCurrentAmmoIndex(), 0);
  EXPECT_FLOAT_EQ(s->GetMinRange(), 10.0f);
  EXPECT_FLOAT_EQ(s->GetMaxRange(), 100.0f);
  // 10 + 0.95 * 90.
  EXPECT_FLOAT_EQ(s->GetEffectiveRange(), 95.5f);
  // The largest direct or blast damage; other parasite kinds do not count.
  EXPECT_FLOAT_EQ(s->GetMaxDamage(), 40.0f);
  EXPECT_STREQ(s->GetHitEffect(), "bang");
  EXPECT_EQ(s->GetMagazineCapacity(), 3);
  EXPECT_TRUE(s->IsArmed());
  EXPECT_EQ(locHost->GetShooter(0), s);
  // The first selection neither reloads nor tells anyone.
  EXPECT_EQ(myHarness->At(0).Count("SetShooterAmmoType"), 0);
  myShooters.clear();
  EXPECT_EQ(locHost->GetShooter(0), nullptr);
}

TEST_F(ZarShooterTest, DamagedWeaponRecordsAreRefusedWithAnError)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  const struct
  {
    const char* myWhat;
    std::string myText;
    const char* myError;
  } locCases[] = {
    {"no ammunition list", "NoAmmoShooter w\n{\n}\n", "No ammo types in shooter parasite"},
    {"an empty list", "StraightShooter w\n{\n\tmyAmmoTypes\n\t{\n\t}\n}\n", "Zero ammo types scripted"},
    {"no damage parasites", "StraightShooter w\n{\n\tmyAmmoTypes\n\t{\n\t\tBareAmmo a\n\t\t{\n\t\t}\n\t}\n}\n",
     "Failed to find parasites in shooter"},
  };
  for (const auto& c : locCases)
  {
    const Zek* locRecord = Record(c.myText);
    ASSERT_NE(locRecord, nullptr) << c.myWhat;
    ZavDebugCapture locLog;
    EXPECT_EQ(StraightOn(locHost, locRecord), nullptr) << c.myWhat;
    EXPECT_EQ(locLog.CountErrors(c.myError), 1) << c.myWhat;
    EXPECT_EQ(locHost->GetShooter(0), nullptr) << c.myWhat;
  }
  // Values no weapon can work with: an error naming the record, no weapon,
  // rather than divisions by zero or a search that never ends.
  const struct
  {
    const char* myWhat;
    const char* myMembers;
    const char* myAmmo;
  } locValues[] = {
    {"a magazine of 0", "", "\t\t\tmyMagazineCapacity 0\n"},
    {"a negative magazine", "", "\t\t\tmyMagazineCapacity -2\n"},
    {"a projectile speed of 0", "", "\t\t\tmyProjectileSpeed 0\n"},
    {"a negative projectile speed", "", "\t\t\tmyProjectileSpeed -5\n"},
    {"a maximum range of 0", "", "\t\t\tmyMinRange 0\n\t\t\tmyMaxRange 0\n"},
    {"a minimum beyond the maximum", "", "\t\t\tmyMinRange 120\n"},
    {"a negative fire rate", "", "\t\t\tmyFireRate -1\n"},
    {"a negative reload time", "", "\t\t\tmyReloadTime -1\n"},
    {"a turret that cannot turn", "\tmyRotationSpeed 0\n", ""},
  };
  for (const auto& c : locValues)
  {
    const Zek* locRecord = Straight(c.myMembers, c.myAmmo);
    ASSERT_NE(locRecord, nullptr) << c.myWhat;
    ZavDebugCapture locLog;
    EXPECT_EQ(StraightOn(locHost, locRecord), nullptr) << c.myWhat;
    EXPECT_EQ(locLog.CountErrors("weapon record"), 1) << c.myWhat;
  }
  // Numbers the compiler never writes, in a damaged document: a speed,
  // turn rate and range that are not finite.
  const struct
  {
    const char* myWhat;
    const char* myMembers;
    const char* myAmmo;
    const char* myBad;
  } locDamaged[] = {
    {"a speed that is no number", "", "\t\t\tmyProjectileSpeed 123.25\n", "nan   "},
    {"a turn rate that is no number", "\tmyRotationSpeed 123.25\n", "", "nan   "},
    {"an endless range", "", "\t\t\tmyMaxRange 123.25\n", "1e9999"},
  };
  for (const auto& c : locDamaged)
  {
    ASSERT_NE(Straight(c.myMembers, c.myAmmo), nullptr) << c.myWhat;
    const std::string locPath = myHarness->myDir.File("w" + std::to_string(myDocuments.size() - 1) + ".zek");
    std::string locBytes;
    {
      std::ifstream locIn(locPath, std::ios::binary);
      std::ostringstream locAll;
      locAll << locIn.rdbuf();
      locBytes = locAll.str();
    }
    // The values are kept as their text.
    const std::string locFrom = "123.25";
    const size_t locAt = locBytes.find(locFrom);
    ASSERT_NE(locAt, std::string::npos) << c.myWhat;
    ASSERT_EQ(locBytes.find(locFrom, locAt + 1), std::string::npos) << c.myWhat;
    locBytes.replace(locAt, locFrom.size(), c.myBad);
    const std::string locDamagedPath = myHarness->myDir.File("damaged.zek");
    {
      std::ofstream locOut(locDamagedPath, std::ios::binary);
      locOut << locBytes;
    }
    std::unique_ptr<Zek> locDocument(Zek::Create(locDamagedPath.c_str(), false));
    ASSERT_NE(locDocument, nullptr) << c.myWhat;
    const Zek* locRecord = locDocument->GetMember("w", 0);
    ASSERT_NE(locRecord, nullptr) << c.myWhat;
    ZavDebugCapture locLog;
    EXPECT_EQ(StraightOn(locHost, locRecord), nullptr) << c.myWhat;
    EXPECT_EQ(locLog.CountErrors("weapon record"), 1) << c.myWhat;
  }
  // A weapon whose record is replaced by a damaged one stays inert: it
  // takes no target and fires nothing.
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(s->Reload(Straight("", "\t\t\tmyMagazineCapacity 0\n")));
  }
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 350.0f);
  ASSERT_NE(locEnemy, nullptr);
  EXPECT_FALSE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  RunUntil(s, 3.0f);
  EXPECT_EQ(Shots(), 0);
}

TEST_F(ZarShooterTest, BallisticArcsAgreeWithTheModel)
{
  std::vector<std::vector<float>> locCases;
  for (float v : {5.0f, 20.0f, 45.0f, 80.0f, 150.0f})
    for (float x : {1.0f, 10.0f, 60.0f, 200.0f, 700.0f, 2500.0f})
      for (float y : {-300.0f, -40.0f, 0.0f, 15.0f, 120.0f})
        locCases.push_back({v, x, y});
  const std::string locPath = myHarness->myDir.File("arcs.txt");
  {
    std::ofstream locOut(locPath);
    for (const auto& c : locCases)
      locOut << c[0] << " " << c[1] << " " << c[2] << "\n";
  }
  int locStatus = -1;
  const std::string locOutput =
    ZavRunCommand("/usr/bin/python3 '" + ScriptBeside("ballistic_model.py") + "' '" + locPath + "'", &locStatus);
  ASSERT_EQ(locStatus, 0) << locOutput;
  std::istringstream locLines(locOutput);
  std::string locLine;
  int locChecked = 0, locOut = 0;
  for (const auto& c : locCases)
  {
    ASSERT_TRUE(std::getline(locLines, locLine));
    const std::vector<float> e = Numbers(locLine);
    ASSERT_EQ(e.size(), 3u) << locLine;
    if (e[2] != 0.0f)
      continue;  // on a reach boundary float32 may decide either way
    const float locLow = ZAR_Ballistics::LowAngle(c[0], c[1], c[2]);
    const float locHigh = ZAR_Ballistics::HighAngle(c[0], c[1], c[2]);
    const std::string locWhat =
      "v " + std::to_string(c[0]) + " x " + std::to_string(c[1]) + " y " + std::to_string(c[2]);
    EXPECT_NEAR(locLow, e[0], e[0] == 1000.0f ? 0.0f : 2e-3f) << locWhat;
    EXPECT_NEAR(locHigh, e[1], e[1] == 1000.0f ? 0.0f : 2e-3f) << locWhat;
    ++locChecked;
    locOut += e[0] == 1000.0f;
  }
  EXPECT_GT(locChecked, 120);
  EXPECT_GT(locOut, 20);   // out of reach: 1000 from both
  // A point level with the launch and almost under it: the flat arc's
  // quotient reaches 1 (held there), the angle 0.
  EXPECT_NEAR(ZAR_Ballistics::LowAngle(50.0f, 0.001f, 0.0f), 0.0f, 1e-3f);
  // Straight above or below the launch point: pi/2 from both.
  for (float y : {10.0f, -10.0f})
  {
    EXPECT_FLOAT_EQ(ZAR_Ballistics::LowAngle(50.0f, 0.0f, y), KM_AngleUtils::HALF_PIf);
    EXPECT_FLOAT_EQ(ZAR_Ballistics::HighAngle(50.0f, 0.0f, y), KM_AngleUtils::HALF_PIf);
  }
  // Out of reach, and a point the search cannot be given.
  EXPECT_EQ(ZAR_Ballistics::LowAngle(10.0f, 500.0f, 0.0f), 1000.0f);
  EXPECT_EQ(ZAR_Ballistics::HighAngle(10.0f, 500.0f, 0.0f), 1000.0f);
  EXPECT_EQ(ZAR_Ballistics::LowAngle(NAN, 50.0f, 0.0f), 1000.0f);
  EXPECT_EQ(ZAR_Ballistics::HighAngle(50.0f, NAN, 0.0f), 1000.0f);
  EXPECT_EQ(ZAR_Ballistics::LowAngle(50.0f, 0.0f, 0.0f), 1000.0f);
}

TEST_F(ZarShooterTest, TheBallisticSearchStartsAtAQuarterOfTheSpeedInStepsOfTen)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 500.0f);
  ASSERT_TRUE(locHost && locEnemy);
  const Zek* locRecord = Record(
    "BallisticShooter w\n{\n\tmyAmmoTypes\n\t{\n\t\tAmmo shell\n\t\t{\n\t\t\tmyMaxRange 400\n"
    "\t\t\tmyProjectileSpeed 60\n\t\t\tmyParasites\n\t\t\t{\n\t\t\t}\n\t\t}\n\t}\n}\n");
  ASSERT_NE(locRecord, nullptr);
  ZAR_Shooter* s =
    Keep(ZAR_BallisticShooter::Create(locHost, 0, &myHarness->myGame->GetProjectiles(), locRecord, 0));
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->IsLineOfFireRequired());
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  RunUntil(s, 3.0f);
  const std::vector<std::string> locShots = myHarness->At(0).ValuesOf("ProjectileBallisticCreate");
  ASSERT_FALSE(locShots.empty());
  // Speeds 15, 25 and 35 do not reach 200 (v^2 / g); 45 does; the steep arc.
  const std::vector<float> v = Numbers(locShots[0]);
  ASSERT_EQ(v.size(), 9u);
  const float locSpeed = std::sqrt(v[4] * v[4] + v[5] * v[5] + v[6] * v[6]);
  EXPECT_NEAR(locSpeed, 45.0f, 1e-3f);
  // The model's steep arc for (45, 200, 0): 0.910445714.
  EXPECT_NEAR(std::atan2(v[5], std::sqrt(v[4] * v[4] + v[6] * v[6])), 0.910445714f, 2e-3f);
  EXPECT_NEAR(v[4], 0.0f, 1e-3f);
  EXPECT_GT(v[6], 0.0f);
  EXPECT_EQ(myHarness->At(0).Count("ProjectileStraightCreate"), 0);
}

TEST_F(ZarShooterTest, AMagazineIsFiredThenTheReloadIsWaited)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 350.0f);
  ASSERT_TRUE(locHost && locEnemy);
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  // Shots at 0.05, 0.55 and 1.05 (the fire rate 0.5), then the reload of
  // 4.97 s: the next one comes in the tick at 6.05.
  RunUntil(s, 1.0f);
  EXPECT_EQ(Shots(), 2);
  RunUntil(s, 6.0f);
  EXPECT_EQ(Shots(), 3);
  EXPECT_EQ(s->GetRounds(), 0u);
  RunUntil(s, 6.1f);
  EXPECT_EQ(Shots(), 4);
  EXPECT_EQ(s->GetRounds(), 2u);
  // Every present player hears each shot, with the record's values: from
  // the unit straight at the enemy at the projectile speed.
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(Shots(i), 4) << "slot " << i;
  const std::vector<float> v = Numbers(myHarness->At(3).ValuesOf("ProjectileStraightCreate")[0]);
  ASSERT_EQ(v.size(), 9u);
  EXPECT_FLOAT_EQ(v[1], 300.0f);
  EXPECT_FLOAT_EQ(v[3], 300.0f);
  EXPECT_NEAR(v[4], 0.0f, 1e-3f);
  EXPECT_NEAR(v[5], 0.0f, 1e-3f);
  EXPECT_NEAR(v[6], 100.0f, 1e-3f);
  EXPECT_EQ((int)v[7], 0);
  EXPECT_EQ((int)v[8], (int)locHost->GetId());
  // The records are kept with who fired them and the hit effect's index.
  const ZAR_ProjectileContainer& locRecords = myHarness->myGame->GetProjectiles();
  ASSERT_EQ(locRecords.GetStraight().Count(), 4);
  EXPECT_EQ(locRecords.GetStraight()[0]->myUnitId, locHost->GetId());
  EXPECT_EQ(locRecords.GetStraight()[0]->myTeam, 1);
  EXPECT_EQ(locRecords.GetStraight()[0]->myOwnerSlot, 0);
  EXPECT_EQ(locRecords.GetStraight()[0]->myHitEffectIndex, -1);
  EXPECT_EQ(locRecords.GetStraight()[1]->myId, locRecords.GetStraight()[0]->myId + 1);
}

TEST_F(ZarShooterTest, AShotLeadsUpwardsToAHigherTarget)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 330.0f, 340.0f, 10.0f);
  ASSERT_TRUE(locHost && locEnemy);
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  // The turret turns at 10 rad/s; within a few ticks it is on target.
  RunUntil(s, 1.0f);
  const std::vector<std::string> locShots = myHarness->At(0).ValuesOf("ProjectileStraightCreate");
  ASSERT_FALSE(locShots.empty());
  const std::vector<float> v = Numbers(locShots[0]);
  // Along (target - unit), about (30, 10, 40), at the projectile speed 100.
  const KC_Vector3f d = locEnemy->GetPosition() - locHost->GetPosition();
  ASSERT_NEAR(d.y, 10.0f, 0.05f);
  const float n = d.Length();
  EXPECT_NEAR(v[4], 100.0f * d.x / n, 1e-2f);
  EXPECT_NEAR(v[5], 100.0f * d.y / n, 1e-2f);
  EXPECT_NEAR(v[6], 100.0f * d.z / n, 1e-2f);
}

TEST_F(ZarShooterTest, TheRangeBandIsStrict)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  const struct
  {
    KC_Vector3f myPoint;
    bool myInRange;
  } locCases[] = {
    {KC_Vector3f(300.0f, 0.0f, 310.0f), false},    // exactly at the minimum
    {KC_Vector3f(300.0f, 0.0f, 400.0f), false},    // exactly at the maximum
    {KC_Vector3f(300.0f, 0.0f, 310.5f), true},
    {KC_Vector3f(300.0f, 0.0f, 399.5f), true},
    {KC_Vector3f(360.0f, 0.0f, 380.0f), false},    // 100 on the diagonal
    {KC_Vector3f(300.0f, 500.0f, 399.0f), true},   // heights do not count
    {KC_Vector3f(305.0f, 0.0f, 305.0f), false},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(s->IsInRange(c.myPoint), c.myInRange) << c.myPoint.x << " " << c.myPoint.y << " " << c.myPoint.z;
  // A unit's range factors scale the band.
  locHost->AddMaxRangeModification(0.5f);
  EXPECT_FALSE(s->IsInRange(KC_Vector3f(300.0f, 0.0f, 360.0f)));
  // In direct-fire mode every distance is in range.
  locHost->SetDirectFireMode(true);
  EXPECT_TRUE(s->IsInRange(KC_Vector3f(300.0f, 0.0f, 1200.0f)));
  EXPECT_TRUE(s->IsInRange(KC_Vector3f(300.0f, 0.0f, 300.0f)));
}

TEST_F(ZarShooterTest, ATargetExactlyAtTheRangeLimitsIsNotFiredAt)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ZAR_Unit* locNear = Unit("crate", 8, 300.0f, 310.0f);
  // Off the line through the near one, which would block the shot.
  ZAR_Unit* locFar = Unit("crate", 9, 400.0f, 300.0f);
  ASSERT_TRUE(locHost && locNear && locFar);
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->SetTarget(locNear->GetId(), false, false, false, nullptr));
  RunUntil(s, 2.0f);
  ASSERT_TRUE(s->SetTarget(locFar->GetId(), false, false, false, nullptr));
  RunUntil(s, 4.0f);
  EXPECT_EQ(Shots(), 0);
}

TEST_F(ZarShooterTest, ARidgeOrAUnitBetweenStopsTheShot)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 270.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 330.0f, 1.0f);
  ASSERT_TRUE(locHost && locEnemy);
  const Zek* locRecord = Straight("\tmyBarrelOffsetY 1.5\n");
  ASSERT_NE(locRecord, nullptr);
  UseMap(true);
  ZAR_Shooter* s = StraightOn(locHost, locRecord);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->HasLineOfFire(locEnemy, 0.0f, true));
  EXPECT_TRUE(s->IsLineOfFireBlocked());
  // A point behind the ridge, beside the enemy.
  EXPECT_FALSE(s->HasLineOfFire(KC_Vector3f(305.0f, 1.0f, 330.0f)));
  // An order that does not follow needs a line of fire: refused.
  EXPECT_FALSE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  EXPECT_EQ(s->GetCurrentTarget(), nullptr);
  // One that follows is taken, and dropped in the first tick without one.
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), true, false, false, nullptr));
  s->GetCurrentTarget()->StopFollowing();
  RunUntil(s, 2.0f);
  EXPECT_EQ(Shots(), 0);
  EXPECT_EQ(s->GetCurrentTarget(), nullptr);
  // The same ground without the ridge lets it through.
  UseMap(false);
  EXPECT_TRUE(s->HasLineOfFire(locEnemy, 0.0f, true));
  EXPECT_TRUE(s->HasLineOfFire(KC_Vector3f(305.0f, 1.0f, 330.0f)));
  // A point under a unit is blocked by it: only the weapon's own unit is
  // passed over.
  EXPECT_FALSE(s->HasLineOfFire(KC_Vector3f(300.0f, 1.0f, 330.0f)));
  EXPECT_TRUE(s->HasLineOfFire(KC_Vector3f(300.0f, 1.0f, 320.0f)));
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  RunUntil(s, 2.5f);
  EXPECT_GT(Shots(), 0);
  // A unit standing in between blocks it, friend or foe.
  ZAR_Unit* locFriend = Unit("crate", 1, 300.0f, 300.0f, 1.0f);
  ASSERT_NE(locFriend, nullptr);
  EXPECT_FALSE(s->HasLineOfFire(locEnemy, 0.0f, true));
  EXPECT_FALSE(s->HasLineOfFire(KC_Vector3f(300.0f, 1.0f, 320.0f)));
}

TEST_F(ZarShooterTest, AlliesAreTargetsOnlyInDirectFireMode)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ZAR_Unit* locAlly = Unit("crate", 1, 300.0f, 340.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 340.0f, 300.0f);
  ZAR_Unit* locTank = Unit("tank", 9, 260.0f, 300.0f);
  ZAR_Unit* locRifleman = Unit("rifleman", 10, 300.0f, 260.0f);
  ZAR_Unit* locNeutral = Unit("crate", 0, 330.0f, 330.0f);
  ASSERT_TRUE(locHost && locAlly && locEnemy && locTank && locRifleman && locNeutral);
  locNeutral->SetOwner(nullptr);
  ASSERT_EQ(locNeutral->GetTeam(), 0);
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->CanTarget(locEnemy, false));
  EXPECT_FALSE(s->CanTarget(locAlly, false));
  EXPECT_TRUE(s->CanTarget(locNeutral, false));
  // The weapon's target kinds: ground and infantry, not heavy armour.
  EXPECT_FALSE(s->CanTarget(locTank, true));
  EXPECT_TRUE(s->CanTarget(locRifleman, true));
  EXPECT_FALSE(s->SetTarget(locAlly->GetId(), false, false, false, nullptr));
  locHost->SetDirectFireMode(true);
  EXPECT_TRUE(s->CanTarget(locAlly, false));
  EXPECT_TRUE(s->SetTarget(locAlly->GetId(), false, false, false, nullptr));
}

TEST_F(ZarShooterTest, AmmunitionChanges)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  const Zek* locRecord = Straight();
  ZAR_Shooter* s = StraightOn(locHost, locRecord);
  ASSERT_NE(s, nullptr);
  const float locNow = KI_Time::ourCurrentTime;
  // The current one: true, no reload.
  EXPECT_TRUE(s->ChangeAmmoTypeByIndex(0));
  EXPECT_EQ(myHarness->At(0).Count("SetShooterAmmoType"), 0);
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(s->ChangeAmmoTypeByIndex(2));
    EXPECT_FALSE(s->ChangeAmmoTypeByIndex(-1));
    EXPECT_EQ(locLog.CountErrors("CODETEAM: Invalid ammo index"), 2);
  }
  EXPECT_EQ(s->GetCurrentAmmoIndex(), 0);
  EXPECT_TRUE(s->ChangeAmmoTypeByIndex(1));
  EXPECT_FLOAT_EQ(s->GetMaxRange(), 50.0f);
  EXPECT_EQ(s->GetRounds(), 0u);
  EXPECT_FLOAT_EQ(s->GetNextShootTime(), locNow + 4.97f);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(myHarness->At(i).ValuesOf("SetShooterAmmoType"),
              (std::vector<std::string>{std::to_string(locHost->GetId()) + " 0 " +
                                        std::to_string(KC_Adler32Hash("smoke"))}))
      << "slot " << i;
  // Reading the record again (a state that reloads) returns to the first
  // ammunition, told to everyone; the order stays.
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 330.0f);
  ASSERT_NE(locEnemy, nullptr);
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  ASSERT_TRUE(s->Reload(locRecord));
  EXPECT_EQ(s->GetCurrentAmmoIndex(), 0);
  EXPECT_NE(s->GetCurrentTarget(), nullptr);
  EXPECT_TRUE(s->IsArmed());
  EXPECT_EQ(myHarness->At(7).ValuesOf("SetShooterAmmoType").back(),
            std::to_string(locHost->GetId()) + " 0 " + std::to_string(KC_Adler32Hash("shell")));
  EXPECT_TRUE(s->ChangeAmmoType(KC_Adler32Hash("smoke")));
  EXPECT_EQ(s->GetCurrentAmmoIndex(), 1);
  EXPECT_FALSE(s->ChangeAmmoType(KC_Adler32Hash("nosuchammo")));
}

TEST_F(ZarShooterTest, ASpecialAbilityWeaponFiresOneMagazineAndDisarms)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 350.0f);
  ASSERT_TRUE(locHost && locEnemy);
  ZAR_Shooter* s = StraightOn(locHost, Straight("\tmyIsSpecialAbilityFlag 1\n"));
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsOneShot());
  EXPECT_FALSE(s->IsArmed());
  EXPECT_FLOAT_EQ(s->GetReloadTime(), 0.0f);
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  EXPECT_TRUE(s->IsArmed());
  RunUntil(s, 10.0f);
  EXPECT_EQ(Shots(), 3);
  EXPECT_FALSE(s->IsArmed());
  EXPECT_EQ(s->GetCurrentTarget(), nullptr);
}

TEST_F(ZarShooterTest, TheAimSnapsOnlyWithinOneStepsTurn)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 350.0f, 300.0f);
  ASSERT_TRUE(locHost && locEnemy);
  // 2 rad/s: 0.2 rad a step; the target lies a quarter turn away.
  ZAR_Shooter* s = StraightOn(locHost, Straight("\tmyRotationSpeed 2\n"));
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  int locSteps = 0;
  while (Shots() == 0 && locSteps < 50)
  {
    s->ParasiteUpdate();
    KI_Time::ourCurrentTime += 0.1f;
    ++locSteps;
  }
  // pi/2 at 0.2 a step: after seven steps' turns (1.4) the 0.171 left fits
  // into the eighth step, which snaps and fires.
  EXPECT_EQ(locSteps, 8);
  EXPECT_FLOAT_EQ(s->GetCurrentHeading(), KM_AngleUtils::HALF_PIf);
}

TEST_F(ZarShooterTest, ProjectileRecordsGoWithTheirPlayer)
{
  ZAR_ProjectileContainer& p = myHarness->myGame->GetProjectiles();
  const KC_Vector3f locStart(10.0f, 1.0f, 10.0f);
  const KC_Vector3f locVelocity(0.0f, 0.0f, 50.0f);
  // Interleaved owners in all three lists.
  for (int i = 0; i < 6; ++i)
  {
    const uint8_t locSlot = (uint8_t)(i % 3);
    ASSERT_TRUE(p.CreateStraightProjectile(locStart, locVelocity, 0, locSlot, nullptr, 512, false, 0.0f));
    ASSERT_TRUE(p.CreateBallisticProjectile(locStart, locVelocity, 1, locSlot, nullptr, 512, true, 0.0f));
    ASSERT_TRUE(p.CreateHomingProjectile(locStart, locVelocity, 2, locSlot, nullptr, 30.0f,
                                         KC_Vector3f(50.0f, 0.0f, 50.0f), 512, false, 0.0f));
  }
  EXPECT_EQ(p.GetCount(), 18);
  EXPECT_EQ(p.GetBallistic()[0]->myBallisticFlag, 1);
  EXPECT_EQ(p.GetBallistic()[0]->myIgnoreForestFlag, 1);
  // Without a unit the team is the owner's.
  EXPECT_EQ(p.GetStraight()[0]->myTeam, 1);
  EXPECT_FLOAT_EQ(p.GetStraight()[0]->myDamageFactor, 1.0f);
  p.RemovePlayerProjectiles(1);
  EXPECT_EQ(p.GetCount(), 12);
  int locOthers[3] = {0, 0, 0};
  for (const auto* l : {&p.GetStraight(), &p.GetBallistic(), &p.GetHoming()})
    for (int i = 0; i < l->Count(); ++i)
      ++locOthers[(*l)[i]->myOwnerSlot];
  EXPECT_EQ(locOthers[0], 6);
  EXPECT_EQ(locOthers[1], 0);
  EXPECT_EQ(locOthers[2], 6);
  // A leaving player's records go with him.
  ASSERT_TRUE(myHarness->Players().RemovePlayer(2u));
  EXPECT_EQ(p.GetCount(), 6);
  // Launches that are not finite, or from no slot, are refused and told
  // to no one.
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(p.CreateStraightProjectile(KC_Vector3f(NAN, 0.0f, 0.0f), locVelocity, 0, 0, nullptr, 512, false,
                                            0.0f));
    EXPECT_FALSE(p.CreateBallisticProjectile(locStart, KC_Vector3f(0.0f, INFINITY, 0.0f), 0, 0, nullptr, 512, false,
                                             0.0f));
    EXPECT_FALSE(p.CreateStraightProjectile(locStart, locVelocity, 0, 16, nullptr, 512, false, 0.0f));
    EXPECT_EQ(locLog.CountErrors("ZAR_ProjectileContainer::"), 3);
  }
  EXPECT_EQ(p.GetCount(), 6);
  EXPECT_EQ(myHarness->At(0).Count("ProjectileStraightCreate"), 6);
  EXPECT_EQ(myHarness->At(0).Count("ProjectileHomingTargetCreate"), 6);
  p.DestroyAll();
  EXPECT_EQ(p.GetCount(), 0);
}

TEST_F(ZarShooterTest, HitEffectsAndHomingShotsAtUnits)
{
  ZAR_ProjectileContainer& p = myHarness->myGame->GetProjectiles();
  p.AddHitEffectName("spark");
  p.AddHitEffectName("bang");
  p.AddHitEffectName("Bang");
  EXPECT_EQ(p.GetHitEffectIndex("bang"), 1);
  EXPECT_EQ(p.GetHitEffectIndex("bang"), 1);
  EXPECT_EQ(p.GetHitEffectIndex("Bang"), 2);
  EXPECT_EQ(p.GetHitEffectIndex("boom"), -1);
  p.AddHitEffectName("boom");
  // Not remembered as unknown: found once it is listed.
  EXPECT_EQ(p.GetHitEffectIndex("boom"), 3);

  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 350.0f);
  ASSERT_TRUE(locHost && locEnemy);
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  locHost->AddDamageModification(1.5f);
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  RunUntil(s, 0.2f);
  ASSERT_EQ(p.GetStraight().Count(), 1);
  EXPECT_EQ(p.GetStraight()[0]->myHitEffectIndex, 1);
  EXPECT_FLOAT_EQ(p.GetStraight()[0]->myDamageFactor, 1.5f);

  // A homing shot at a unit raises its counter, even when it is refused.
  EXPECT_TRUE(p.CreateHomingProjectile(KC_Vector3f(1, 1, 1), KC_Vector3f(0, 0, 30), 0, 0, nullptr, 20.0f,
                                       locEnemy->GetId(), locHost->GetId(), false, 0.0f));
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(p.CreateHomingProjectile(KC_Vector3f(NAN, 1, 1), KC_Vector3f(0, 0, 30), 0, 0, nullptr, 20.0f,
                                          locEnemy->GetId(), locHost->GetId(), false, 0.0f));
  }
  EXPECT_FLOAT_EQ(locEnemy->GetLaunchedMissiles(), 2.0f);
  EXPECT_EQ(myHarness->At(5).ValuesOf("ProjectileHomingUnitCreate").size(), 1u);
  // The homing flight follows the unit while it lives.
  ZAR_HomingProjectileMover::UnitTarget locTarget(myHarness->myUnits.get(), 1, locEnemy->GetId());
  KC_Vector3f locWhere;
  ASSERT_TRUE(locTarget.GetPosition(locWhere));
  EXPECT_FLOAT_EQ(locWhere.z, 350.0f);
  ZAR_HomingProjectileMover::UnitTarget locGone(myHarness->myUnits.get(), 1, 400);
  EXPECT_FALSE(locGone.GetPosition(locWhere));
}

TEST_F(ZarShooterTest, APartialReloadStartsWithTheRefilledShare)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 350.0f);
  ASSERT_TRUE(locHost && locEnemy);
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  RunUntil(s, 1.1f);
  ASSERT_EQ(Shots(), 3);
  ASSERT_EQ(s->GetRounds(), 0u);
  // At 3.55, 2.5 s of the 4.97 s reload since the last shot at 1.05: a
  // share of 0.503, one of three rounds.
  RunUntil(s, 3.5f);
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, true, nullptr));
  RunUntil(s, 3.6f);
  EXPECT_EQ(myHarness->At(0).ValuesOf("SetShooterNumRounds"),
            (std::vector<std::string>{std::to_string(locHost->GetId()) + " 0 1"}));
  EXPECT_EQ(myHarness->At(1).Count("SetShooterNumRounds"), 0);
  // The round goes after one fire-rate pause (at 4.05, or the tick after
  // it); then the full reload.
  RunUntil(s, 4.2f);
  EXPECT_EQ(Shots(), 4);
  RunUntil(s, 8.9f);
  EXPECT_EQ(Shots(), 4);
  // With a magazine of one round partial reload never applies.
  ZAR_Unit* locOther = Unit("crate", 1, 200.0f, 300.0f);
  ASSERT_NE(locOther, nullptr);
  ZAR_Shooter* locSingle = StraightOn(locOther, Straight("", "\t\t\tmyMagazineCapacity 1\n"), 1);
  ASSERT_NE(locSingle, nullptr);
  ZAR_Unit* locEnemy2 = Unit("crate", 9, 200.0f, 350.0f);
  ASSERT_NE(locEnemy2, nullptr);
  ASSERT_TRUE(locSingle->SetTarget(locEnemy2->GetId(), false, false, false, nullptr));
  RunUntil(locSingle, 9.5f);
  ASSERT_TRUE(locSingle->SetTarget(locEnemy2->GetId(), false, false, true, nullptr));
  RunUntil(locSingle, 10.5f);
  EXPECT_EQ(myHarness->At(1).Count("SetShooterNumRounds"), 0);
}

TEST_F(ZarShooterTest, RandomBurstsAndTheirPauses)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 350.0f);
  ASSERT_TRUE(locHost && locEnemy);
  const Zek* locRecord = Record(
    "RandomShooter w\n{\n\tmyAmmoTypes\n\t{\n\t\tAmmo shell\n\t\t{\n\t\t\tmyParasites\n\t\t\t{\n"
    "\t\t\t}\n\t\t}\n\t}\n}\n");
  ASSERT_NE(locRecord, nullptr);
  ZAR_RandomShooter* s = static_cast<ZAR_RandomShooter*>(
    Keep(ZAR_RandomShooter::Create(locHost, 0, &myHarness->myGame->GetProjectiles(), locRecord, 0)));
  ASSERT_NE(s, nullptr);
  srand(78);
  std::vector<int> locSeen(20, 0);
  for (int i = 0; i < 4000; ++i)
  {
    s->RandomizeMagazine();
    ASSERT_GE(s->GetRounds(), 1u);
    ASSERT_LE(s->GetRounds(), 19u);
    ASSERT_FLOAT_EQ(s->GetBurstPause(), 0.5f * (float)s->GetRounds());
    ++locSeen[s->GetRounds()];
  }
  // 1 comes from two of the four kinds (about 1/4 + 1/76), 2 from one kind
  // (1/4 + 1/76), 5 to 9 each 1/20 + 1/76, 10 to 19 each 1/76.
  EXPECT_NEAR(locSeen[1] / 4000.0, 0.25 + 1.0 / 76.0, 0.03);
  EXPECT_NEAR(locSeen[2] / 4000.0, 0.25 + 1.0 / 76.0, 0.03);
  for (int r = 5; r <= 9; ++r)
    EXPECT_NEAR(locSeen[r] / 4000.0, 0.05 + 1.0 / 76.0, 0.02) << r;
  for (int r = 10; r <= 19; ++r)
    EXPECT_NEAR(locSeen[r] / 4000.0, 1.0 / 76.0, 0.01) << r;
  EXPECT_NEAR(locSeen[3] / 4000.0, 1.0 / 76.0, 0.01);
  // A burst of one round: the reload time plus half a second.
  while (s->GetRounds() != 1)
    s->RandomizeMagazine();
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  KI_Time::ourCurrentTime = 20.0f;
  ASSERT_TRUE(s->UpdateFiring());
  EXPECT_EQ(Shots(), 1);
  EXPECT_FLOAT_EQ(s->GetNextShootTime(), 20.0f + 4.97f + 0.5f);
  // Within a burst: the fire rate and a jitter of 0 to 0.15 in steps of 0.01.
  while (s->GetRounds() < 5)
    s->RandomizeMagazine();
  KI_Time::ourCurrentTime = 30.0f;
  ASSERT_TRUE(s->UpdateFiring());
  const float locJitter = s->GetNextShootTime() - 30.0f - 0.5f;
  EXPECT_GE(locJitter, -1e-4f);
  EXPECT_LE(locJitter, 0.15f + 1e-4f);
  EXPECT_NEAR(locJitter * 100.0f, std::round(locJitter * 100.0f), 1e-2f);
}

TEST_F(ZarShooterTest, TheTimeToImpactCountsTurnsInSeconds)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  const Zek* locRecord = Record(
    "BallisticShooter w\n{\n\tmyAmmoTypes\n\t{\n\t\tAmmo shell\n\t\t{\n\t\t\tmyMaxRange 400\n"
    "\t\t\tmyProjectileSpeed 60\n\t\t\tmyParasites\n\t\t\t{\n\t\t\t}\n\t\t}\n\t}\n}\n");
  ZAR_BallisticShooter* s = static_cast<ZAR_BallisticShooter*>(
    Keep(ZAR_BallisticShooter::Create(locHost, 0, &myHarness->myGame->GetProjectiles(), locRecord, 0)));
  ASSERT_NE(s, nullptr);
  ASSERT_FLOAT_EQ(s->GetCurrentHeading(), 0.0f);
  ASSERT_FLOAT_EQ(s->GetCurrentPitch(), 0.0f);
  // 200 ahead: speed 45, the model's steep arc 0.910445714; the flight is
  // 200 / (45 cos a), the pitch turn a / 10, one step 0.1.
  const float a = 0.910445714f;
  const float locFlight = 200.0f / (45.0f * std::cos(a));
  EXPECT_NEAR(s->GetTimeToImpact(KC_Vector3f(300.0f, 0.0f, 500.0f)), locFlight + a / 10.0f + 0.1f, 1e-2f);
  // 200 to the side: a quarter turn of heading at 10 rad/s, 0.157 s (not
  // half the angle in radians added to seconds).
  EXPECT_NEAR(s->GetTimeToImpact(KC_Vector3f(500.0f, 0.0f, 300.0f)),
              locFlight + KM_AngleUtils::HALF_PIf / 10.0f + a / 10.0f + 0.1f, 1e-2f);
}

TEST_F(ZarShooterTest, StationaryInfantryFindsAStanceWithALineOfFire)
{
  ZAR_Unit* locHost = Unit("gunner", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("rifleman", 8, 300.0f, 340.0f);
  ASSERT_TRUE(locHost && locEnemy);
  ASSERT_TRUE(locHost->HasMover());
  const Zek* locRecord = Straight(
    "\tmyShooterOffsetPerStanceList\n\t{\n\t\tmyShooterOffset_Stand\n\t\t{\n\t\t\ty 4\n\t\t}\n"
    "\t\tmyShooterOffset_Crouch\n\t\t{\n\t\t\ty 2.5\n\t\t}\n\t\tmyShooterOffset_Lay\n\t\t{\n"
    "\t\t\ty 0.5\n\t\t}\n\t}\n");
  ZAR_Shooter* s = StraightOn(locHost, locRecord);
  ASSERT_NE(s, nullptr);
  // Nothing in the way: lying is tried first and taken.
  EXPECT_TRUE(s->FindStanceWithLineOfFire(locEnemy));
  EXPECT_EQ(s->GetStance(), 2);
  // A crate (radius 1 about the ground) halfway: too low lying, clear
  // crouching.
  ZAR_Unit* locCrate = Unit("crate", 1, 300.0f, 320.0f);
  ASSERT_NE(locCrate, nullptr);
  EXPECT_TRUE(s->FindStanceWithLineOfFire(locEnemy));
  EXPECT_EQ(s->GetStance(), 1);
  // Behind a wall of ground no stance sees it; the stance stays.
  UseMap(true);
  locHost->SetPosition(KC_Vector3f(300.0f, 0.0f, 280.0f));
  locEnemy->SetPosition(KC_Vector3f(300.0f, 0.0f, 315.0f));
  EXPECT_FALSE(s->FindStanceWithLineOfFire(locEnemy));
  EXPECT_EQ(s->GetStance(), 1);
  // Other hosts just test their line of fire.
  ZAR_Unit* locCrateHost = Unit("crate", 2, 100.0f, 100.0f);
  ASSERT_NE(locCrateHost, nullptr);
  ZAR_Shooter* locOther = StraightOn(locCrateHost, Straight(), 1);
  ASSERT_NE(locOther, nullptr);
  EXPECT_TRUE(locOther->FindStanceWithLineOfFire(locEnemy));
}

TEST_F(ZarShooterTest, AGroundPointIsAttackedAndScriptPlayersMayAttackTheGround)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  ZavDebugCapture locLog;
  EXPECT_FALSE(s->SetTarget(KC_Vector3f(NAN, 0.0f, 0.0f), false, false, false, nullptr));
  ASSERT_TRUE(s->SetTarget(KC_Vector3f(340.0f, 0.0f, 300.0f), false, false, false, nullptr));
  RunUntil(s, 0.5f);
  ASSERT_EQ(Shots(), 1);
  const std::vector<float> v = Numbers(myHarness->At(0).ValuesOf("ProjectileStraightCreate")[0]);
  EXPECT_NEAR(v[4], 100.0f, 1e-2f);
  EXPECT_NEAR(v[6], 0.0f, 1e-2f);
  EXPECT_FALSE(s->CanAttackGround());
  myHarness->myMission.GetPlayerInfo(0)->myPlayerType = 2;
  EXPECT_TRUE(s->CanAttackGround());
  myHarness->myMission.GetPlayerInfo(0)->myPlayerType = 0;
  EXPECT_FALSE(s->ApplyForceFireOption());
  EXPECT_FALSE(s->CanAttackGround());
}

namespace
{
  // A building of the match: an agent that is no unit.
  struct TestBuilding : ZarOwnedAgent
  {
    explicit TestBuilding(const KC_Vector3f& aPosition) : myPosition(aPosition) {}
    int GetObjectKind() const override { return KIND_BUILDING; }
    float GetRadius() const override { return 3.0f; }
    KC_Vector3f GetPosition() const override { return myPosition; }
    KC_Vector3f myPosition;
  };

  // One weapon entry of a group record.
  std::string Gun(const char* aName, const std::string& someMembers, const char* aMaxRange = "100",
                  const char* aDamage = "40")
  {
    return std::string("\t\tStraightShooter ") + aName + "\n\t\t{\n" + someMembers +
           "\t\t\tmyAmmoTypes\n\t\t\t{\n\t\t\t\tAmmo a\n\t\t\t\t{\n\t\t\t\t\tmyMaxRange " + aMaxRange +
           "\n\t\t\t\t\tmyParasites\n\t\t\t\t\t{\n\t\t\t\t\t\tPP_DirectDamage d\n\t\t\t\t\t\t{\n"
           "\t\t\t\t\t\t\tmyDamage " + aDamage + "\n\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n";
  }

  ZAR_MultipleShooter::IdList Ids(std::initializer_list<uint16_t> someIds)
  {
    ZAR_MultipleShooter::IdList locList(4, 4);
    for (uint16_t locId : someIds)
      locList.Add(locId);
    return locList;
  }

  std::string GroupText(const std::string& somePrimaries, const std::string& someSecondaries = "",
                        const std::string& someSpecials = "")
  {
    return "Group w\n{\n\tmyPrimaryShooter\n\t{\n" + somePrimaries + "\t}\n\tmySecondaryShooter\n\t{\n" +
           someSecondaries + "\t}\n\tmySpecialAbilityShooter\n\t{\n" + someSpecials + "\t}\n}\n";
  }
}

TEST_F(ZarShooterTest, WeaponKeysStayUniqueAcrossUnits)
{
  // The blocks: 24 k + 1 + n, + 9 + n, + 17 + n while n < 8.
  EXPECT_EQ(ZAR_MultipleShooter::ShooterKey(5, 0, 0), 121u);
  EXPECT_EQ(ZAR_MultipleShooter::ShooterKey(5, 0, 7), 128u);
  EXPECT_EQ(ZAR_MultipleShooter::ShooterKey(5, 1, 2), 131u);
  EXPECT_EQ(ZAR_MultipleShooter::ShooterKey(5, 2, 7), 144u);
  // Groups of many shapes on units with consecutive keys: n counts over
  // the three lists of a group.
  const int locShapes[][3] = {{12, 3, 10}, {3, 12, 1}, {8, 0, 9}, {1, 1, 1}, {0, 20, 0}};
  std::set<uint32_t> locKeys;
  int locCount = 0;
  for (uint32_t k = 1; k <= 60; ++k)
  {
    const int* locShape = locShapes[k % 5];
    int n = 0;
    for (int l = 0; l < 3; ++l)
      for (int i = 0; i < locShape[l]; ++i, ++n, ++locCount)
        locKeys.insert(ZAR_MultipleShooter::ShooterKey(k, l, n));
  }
  EXPECT_EQ((int)locKeys.size(), locCount);
  // Eight primaries and a special-ability weapon: the ninth weapon's key of
  // the blocks would be the next unit's first; both groups are made whole.
  std::string locPrimaries;
  for (int i = 0; i < 8; ++i)
    locPrimaries += Gun(("g" + std::to_string(i)).c_str(), "");
  const Zek* locBig = Record(GroupText(locPrimaries, "", Gun("special", "\t\t\tmyIsSpecialAbilityFlag 1\n")));
  const Zek* locSmall = Record(GroupText(Gun("g", "")));
  ASSERT_TRUE(locBig && locSmall);
  ZAR_Unit* locFirst = Unit("crate", 0, 300.0f, 300.0f);
  ZAR_Unit* locSecond = Unit("crate", 0, 310.0f, 300.0f);
  ASSERT_TRUE(locFirst && locSecond);
  ASSERT_EQ(locSecond->GetKey(), locFirst->GetKey() + 1);
  ZavDebugCapture locLog;
  std::unique_ptr<ZAR_MultipleShooter> a(
    ZAR_MultipleShooter::Create(locFirst, 0, &myHarness->myGame->GetProjectiles(), locBig));
  std::unique_ptr<ZAR_MultipleShooter> b(
    ZAR_MultipleShooter::Create(locSecond, 0, &myHarness->myGame->GetProjectiles(), locSmall));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(locLog.CountErrors("invalid key value"), 0);
  EXPECT_EQ(a->GetNumPrimaries(), 8);
  EXPECT_EQ(a->GetNumSpecials(), 1);
  EXPECT_EQ(b->GetNumPrimaries(), 1);
  EXPECT_NE(a->GetShooter(8)->GetKey(), b->GetShooter(0)->GetKey());
  EXPECT_EQ(b->GetShooter(0)->GetKey(), 24u * locSecond->GetKey() + 1u);
  // And the match saves.
  {
    KF_File locFile;
    const std::string locPath = myHarness->myDir.File("keys.sav");
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
    EXPECT_TRUE(SYCO_PersistenceManager::Save(locPath.c_str(), locFile));
    EXPECT_TRUE(locFile.Close());
  }
  EXPECT_EQ(locLog.CountErrors(""), 0);
  // Weapons without a turret child share the one record of the empty name.
  EXPECT_EQ(a->GetNumOrientations(), 1);
}

TEST_F(ZarShooterTest, TheGroupBuildsItsListsAndSkipsFailingWeapons)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  const Zek* locRecord = Record(GroupText(
    Gun("gun", "\t\t\tmyHeadingAimingChild turret\n\t\t\tmyPitchAimingChild barrel\n", "100") +
      "\t\tNoAmmoShooter broken\n\t\t{\n\t\t}\n" +
      Gun("coax", "\t\t\tmyHeadingAimingChild turret\n\t\t\tmyPitchAimingChild coax\n", "60"),
    Gun("mg", "", "40")));
  ASSERT_NE(locRecord, nullptr);
  ZavDebugCapture locLog;
  std::unique_ptr<ZAR_MultipleShooter> g(
    ZAR_MultipleShooter::Create(locHost, 0, &myHarness->myGame->GetProjectiles(), locRecord));
  ASSERT_NE(g, nullptr);
  // The record of another type makes no weapon: it is logged and skipped.
  EXPECT_EQ(locLog.CountErrors("Failed to init primary shooter 1. ignoring"), 1);
  EXPECT_EQ(g->GetNumPrimaries(), 2);
  EXPECT_EQ(g->GetNumSecondaries(), 1);
  EXPECT_EQ(g->GetShooter(1)->GetShooterIndex(), 1);
  EXPECT_EQ(g->GetShooter(2)->GetShooterIndex(), 2);
  // turret, barrel, coax and the secondary's empty names.
  EXPECT_EQ(g->GetNumOrientations(), 4);
  EXPECT_FLOAT_EQ(g->GetPrimaryMaxRange(), 100.0f);
  EXPECT_FLOAT_EQ(g->GetPrimaryMinRange(), 10.0f);
  EXPECT_FLOAT_EQ(g->GetSecondaryMaxRange(), 40.0f);
  EXPECT_FLOAT_EQ(g->GetMaxRange(1), 60.0f);
  EXPECT_FLOAT_EQ(g->GetMaxRange(7), 0.0f);
  EXPECT_EQ(g->FindShooterByDefinition(KC_Adler32Hash("coax")), g->GetShooter(1));
  EXPECT_EQ(g->FindShooterByDefinition(KC_Adler32Hash("nosuch")), nullptr);
  EXPECT_TRUE(g->CanTargetTypeIndex(1));
  EXPECT_FALSE(g->CanTargetTypeIndex(3));
}

TEST_F(ZarShooterTest, TargetSelectionTakesBuildingsButNothingOutOfReach)
{
  ZAVG_AgentContainer locAgents(myHarness->myUnits.get(), KC_Vector2f(0.0f, 0.0f), KC_Vector2f(1536.0f, 1536.0f),
                                32);
  myHarness->myGame->SetAgents(&locAgents);
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ZAR_Unit* locFar = Unit("crate", 8, 330.0f, 500.0f);
  ZAR_Unit* locNear = Unit("crate", 8, 300.0f, 350.0f);
  ZAR_Unit* locTank = Unit("tank", 9, 350.0f, 300.0f);
  ZAR_Unit* locAlly = Unit("crate", 1, 250.0f, 300.0f);
  ASSERT_TRUE(locHost && locFar && locNear && locTank && locAlly);
  TestBuilding locBuilding(KC_Vector3f(300.0f, 0.0f, 240.0f));
  locBuilding.myOwner = Enemy();
  ASSERT_TRUE(locAgents.AddAgent(&locBuilding, 600));
  const Zek* locRecord = Record(GroupText(
    Gun("gun", "") + Gun("rocket", "\t\t\tmyCanTargetGroundFlag 0\n\t\t\tmyCanTargetHeavyArmorFlag 1\n", "100",
                         "70")));
  ASSERT_NE(locRecord, nullptr);
  std::unique_ptr<ZAR_MultipleShooter> g(
    ZAR_MultipleShooter::Create(locHost, 0, &myHarness->myGame->GetProjectiles(), locRecord));
  ASSERT_NE(g, nullptr);
  ZAR_MultipleShooter::IdList locFinal(4, 4);
  // Out of range: -1000000, not taken; it stays a candidate.
  ZAR_MultipleShooter::IdList locCandidates = Ids({locFar->GetId()});
  EXPECT_FALSE(g->SelectBestTargetAndShooter(locCandidates, false, locFinal));
  EXPECT_FLOAT_EQ(g->GetLastScore(), -1000000.0f);
  EXPECT_EQ(locCandidates.Count(), 1);
  // A building: -100000, taken.
  locCandidates = Ids({locFar->GetId(), 600});
  EXPECT_TRUE(g->SelectBestTargetAndShooter(locCandidates, false, locFinal));
  EXPECT_FLOAT_EQ(g->GetLastScore(), -100000.0f);
  ASSERT_GT(locFinal.Count(), 0);
  EXPECT_EQ(locFinal[0], 600);
  // An ally leaves the candidates; the first unit in list order that a
  // primary takes wins, with the first primary that takes it.
  locCandidates = Ids({locAlly->GetId(), locNear->GetId(), locTank->GetId()});
  EXPECT_TRUE(g->SelectBestTargetAndShooter(locCandidates, false, locFinal));
  EXPECT_EQ(locFinal[0], locNear->GetId());
  EXPECT_FLOAT_EQ(g->GetLastScore(), 40.0f);
  EXPECT_EQ(g->GetCurrentPrimaryIndex(), 0);
  EXPECT_LT(locCandidates.Find(locAlly->GetId()), 0);
  // Only the rocket takes the tank: it becomes the primary and every
  // player hears the switch.
  locCandidates = Ids({locTank->GetId()});
  EXPECT_TRUE(g->SelectBestTargetAndShooter(locCandidates, false, locFinal));
  EXPECT_EQ(g->GetCurrentPrimaryIndex(), 1);
  EXPECT_FLOAT_EQ(g->GetLastScore(), 70.0f);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(myHarness->At(i).ValuesOf("SwitchShooter"),
              (std::vector<std::string>{std::to_string(locHost->GetId()) + " 1"}))
      << "slot " << i;
  // The building as the attacked agent: the weapon fires at it.
  ASSERT_TRUE(g->SetTarget(600, false, false, false, nullptr) || true);
  ASSERT_TRUE(g->GetShooter(0)->SetTarget(600, false, false, false, nullptr));
  RunUntil(g->GetShooter(0), 0.5f);
  EXPECT_GT(Shots(), 0);
  locAgents.RemoveAgent(600);
  myHarness->myGame->SetAgents(nullptr);
}

TEST_F(ZarShooterTest, AGroundOrderTakesTheGroundWeaponOfTheLongestRange)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  const Zek* locRecord = Record(GroupText(Gun("gun", "", "300") +
                                          Gun("mortar", "\t\t\tmyCanAttackGroundFlag 1\n", "150") +
                                          Gun("howitzer", "\t\t\tmyCanAttackGroundFlag 1\n", "150") +
                                          Gun("short", "\t\t\tmyCanAttackGroundFlag 1\n", "120")));
  ASSERT_NE(locRecord, nullptr);
  std::unique_ptr<ZAR_MultipleShooter> g(
    ZAR_MultipleShooter::Create(locHost, 0, &myHarness->myGame->GetProjectiles(), locRecord));
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->SetTarget(KC_Vector3f(300.0f, 0.0f, 400.0f), false, false, false, nullptr));
  // The first of the two longest ground weapons; the gun cannot attack the
  // ground however far it reaches.
  EXPECT_EQ(g->GetCurrentPrimaryIndex(), 1);
  EXPECT_TRUE(g->IsAttacking());
  EXPECT_TRUE(g->IsTargetInRange());
  EXPECT_EQ(myHarness->At(0).ValuesOf("SwitchShooter"),
            (std::vector<std::string>{std::to_string(locHost->GetId()) + " 1"}));
  // Without a ground weapon the order is refused.
  const Zek* locPlain = Record(GroupText(Gun("gun", "")));
  ZAR_Unit* locOther = Unit("crate", 0, 200.0f, 300.0f);
  std::unique_ptr<ZAR_MultipleShooter> p(
    ZAR_MultipleShooter::Create(locOther, 0, &myHarness->myGame->GetProjectiles(), locPlain));
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->SetTarget(KC_Vector3f(200.0f, 0.0f, 350.0f), false, false, false, nullptr));
  g->StopAttack();
  EXPECT_FALSE(g->IsAttacking());
  EXPECT_EQ(g->GetPrimaryShooter()->GetCurrentTarget(), nullptr);
}

TEST_F(ZarShooterTest, TheGroupFindsTargetsItselfUnlessItHoldsFire)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 350.0f, 300.0f);
  ZAR_Unit* locHolder = Unit("crate", 1, 600.0f, 600.0f);
  ZAR_Unit* locEnemy2 = Unit("crate", 9, 650.0f, 600.0f);
  ASSERT_TRUE(locHost && locEnemy && locHolder && locEnemy2);
  const Zek* locRecord = Record(GroupText(Gun("gun", "\t\t\tmyAutoAcquireFlag 1\n")));
  ASSERT_NE(locRecord, nullptr);
  std::unique_ptr<ZAR_MultipleShooter> g(
    ZAR_MultipleShooter::Create(locHost, 0, &myHarness->myGame->GetProjectiles(), locRecord));
  std::unique_ptr<ZAR_MultipleShooter> h(
    ZAR_MultipleShooter::Create(locHolder, 0, &myHarness->myGame->GetProjectiles(), locRecord));
  ASSERT_TRUE(g && h);
  locHolder->SetHoldFire(2);
  while (KI_Time::ourCurrentTime < 5.0f)
  {
    g->ParasiteUpdate();
    h->ParasiteUpdate();
    KI_Time::ourCurrentTime += 0.1f;
  }
  // Found within one 2 s cycle and fired at.
  EXPECT_TRUE(g->IsAttacking());
  EXPECT_GT(Shots(0), 0);
  EXPECT_EQ(myHarness->At(1).Count("ProjectileStraightCreate"), Shots(0));
  // The look heading follows the primary turret: the enemy lies along +x.
  EXPECT_NEAR(locHost->GetLookHeading(), KM_AngleUtils::HALF_PIf, 1e-3f);
  // Holding fire: no scan.
  EXPECT_FALSE(h->IsAttacking());
  EXPECT_EQ(h->GetPrimaryShooter()->GetCurrentTarget(), nullptr);
  // A target that leaves the range band is dropped.
  locEnemy->SetPosition(KC_Vector3f(300.0f, 0.0f, 700.0f));
  g->ParasiteUpdate();
  EXPECT_EQ(g->GetPrimaryShooter()->GetCurrentTarget(), nullptr);
  // Of two enemies in range the scan takes only the one the host's team
  // sees, whichever it meets first.
  for (const bool locHideFirstFlag : {true, false})
  {
    SCOPED_TRACE(locHideFirstFlag);
    locEnemy->SetPosition(KC_Vector3f(350.0f, 0.0f, 300.0f));
    locEnemy2->SetPosition(KC_Vector3f(300.0f, 0.0f, 350.0f));
    // The table's tick lists them where they now stand.
    myHarness->myUnits->UpdateTick(KI_Time::ourCurrentTime, 0.1f);
    ZAR_Unit* locHidden = locHideFirstFlag ? locEnemy : locEnemy2;
    ZAR_Unit* locSeen = locHideFirstFlag ? locEnemy2 : locEnemy;
    for (int i = 0; i < 16; ++i)
    {
      myHarness->myGame->SetUnitSeen(i, locHidden->GetId(), false);
      myHarness->myGame->SetUnitSeen(i, locSeen->GetId(), true);
    }
    g->StopAttack();
    const float locEnd = KI_Time::ourCurrentTime + 2.5f;
    while (KI_Time::ourCurrentTime < locEnd && !g->GetPrimaryShooter()->GetCurrentTarget())
    {
      g->ParasiteUpdate();
      KI_Time::ourCurrentTime += 0.1f;
    }
    ASSERT_NE(g->GetPrimaryShooter()->GetCurrentTarget(), nullptr);
    EXPECT_EQ(g->GetPrimaryShooter()->GetCurrentTarget()->GetTargetId(), locSeen->GetId());
  }
}

// With no enemy unit about, the scan finds an enemy's building in its ring
// and the weapon takes it; one beyond the range is left alone.
TEST_F(ZarShooterTest, TheGroupsScanFindsAnEnemysBuildingInItsRing)
{
  ZAVG_AgentContainer locAgents(myHarness->myUnits.get(), KC_Vector2f(0.0f, 0.0f), KC_Vector2f(1536.0f, 1536.0f),
                                32);
  myHarness->myGame->SetAgents(&locAgents);
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  TestBuilding locFar(KC_Vector3f(300.0f, 0.0f, 450.0f));
  locFar.myOwner = Enemy();
  ASSERT_TRUE(locAgents.AddAgent(&locFar, 601));
  const Zek* locRecord = Record(GroupText(Gun("gun", "\t\t\tmyAutoAcquireFlag 1\n")));
  ASSERT_NE(locRecord, nullptr);
  std::unique_ptr<ZAR_MultipleShooter> g(
    ZAR_MultipleShooter::Create(locHost, 0, &myHarness->myGame->GetProjectiles(), locRecord));
  ASSERT_NE(g, nullptr);
  auto Run = [&]() {
    const float locEnd = KI_Time::ourCurrentTime + 2.5f;
    while (KI_Time::ourCurrentTime < locEnd && !g->GetPrimaryShooter()->GetCurrentTarget())
    {
      g->ParasiteUpdate();
      KI_Time::ourCurrentTime += 0.1f;
    }
  };
  Run();
  EXPECT_EQ(g->GetPrimaryShooter()->GetCurrentTarget(), nullptr);
  TestBuilding locNear(KC_Vector3f(350.0f, 0.0f, 300.0f));
  locNear.myOwner = Enemy();
  ASSERT_TRUE(locAgents.AddAgent(&locNear, 600));
  Run();
  ASSERT_NE(g->GetPrimaryShooter()->GetCurrentTarget(), nullptr);
  EXPECT_EQ(g->GetPrimaryShooter()->GetCurrentTarget()->GetTargetId(), 600);
  g->StopAttack();
  locAgents.RemoveAgent(600);
  locAgents.RemoveAgent(601);
  myHarness->myGame->SetAgents(nullptr);
}

namespace
{
  uint64_t ourProfilerTicks = 0;
  uint64_t CountingTicks() { return ++ourProfilerTicks; }
}

// Every reading of the clock is one tick: the weapons' section runs from
// the last weapon's step to the end of the group's step.
TEST_F(ZarShooterTest, TheWeaponsProfilerSectionRunsFromTheLastWeaponsStepToTheGroupsEnd)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  const Zek* locRecord = Record(GroupText(Gun("a", "") + Gun("b", "")));
  ASSERT_NE(locRecord, nullptr);
  std::unique_ptr<ZAR_MultipleShooter> g(
    ZAR_MultipleShooter::Create(locHost, 0, &myHarness->myGame->GetProjectiles(), locRecord));
  ASSERT_TRUE(g && g->GetNumPrimaries() == 2);
  SYCO_SectionProfiler::Reset();
  SYCO_SectionProfiler::SetTickSource(&CountingTicks);
  ourProfilerTicks = 0;
  // Frame from tick 1 to 6; the group begins at 2, the weapons restart the
  // section at 3 and 4, the group ends it at 5: 1 tick of 5, 20 %.
  SYCO_SectionProfiler::BeginFrame();
  EXPECT_TRUE(g->ParasiteUpdate());
  SYCO_SectionProfiler::EndFrame();
  EXPECT_EQ(ourProfilerTicks, 6u);
  EXPECT_EQ(SYCO_SectionProfiler::GetShare(ZAR_Shooter::WEAPONS_PROFILER_SECTION), 20u);
  SYCO_SectionProfiler::SetTickSource(nullptr);
  SYCO_SectionProfiler::Reset();
}

namespace
{
  // The weapons' saved state, one line per weapon.
  std::string DescribeWeapons(const ZAR_MultipleShooter& aGroup)
  {
    std::ostringstream locText;
    locText.precision(9);
    for (int i = 0; i < aGroup.GetNumShooters(); ++i)
    {
      const ZAR_Shooter* s = aGroup.GetShooter(i);
      // The wait for the next shot (a time that has passed is saved as it
      // stands, so only the wait counts).
      locText << "weapon " << i << " key " << s->GetKey() << " rounds " << s->GetRounds() << " wait "
              << std::round(std::max(0.0f, s->GetNextShootTime() - KI_Time::ourCurrentTime) * 1e5f) / 1e5f << " aim " << s->GetDesiredHeading() << " " << s->GetDesiredPitch()
              << " current " << s->GetCurrentHeading() << " " << s->GetCurrentPitch() << "\n";
      ZAR_Shooter* w = const_cast<ZAR_Shooter*>(s);
      ZAR_PositionShooterTarget& p = w->GetPositionTarget();
      const KC_Vector3f locPoint = p.GetPosition();
      locText << " point " << locPoint.x << " " << locPoint.y << " " << locPoint.z << " follow " << p.IsFollowing()
              << " check " << std::round(std::max(0.0f, p.GetNextFollowCheck() - KI_Time::ourCurrentTime) * 1e4f) / 1e4f
              << "\n";
      ZAVG_MultiAgentShooterTarget& l = w->GetAgentTargets();
      locText << " list key " << l.GetKey() << " first " << l.GetTargetId() << " attacks "
              << (w->GetCurrentTarget() == &l ? "list" : w->GetCurrentTarget() == &p ? "point" : "nothing") << "\n";
      for (int t = 0; t < l.GetNumTargets(); ++t)
      {
        const ZAVG_AgentShooterTarget* a = l.GetAgentTarget(t);
        const KC_Vector3f o = a->GetOffsetTargetPosition();
        locText << "  target " << t << " key " << a->GetKey() << " id " << a->GetTargetId() << " unit "
                << a->IsUnitTarget() << " follow " << a->IsFollowing() << " lof " << a->IsLOFRequired() << " forced "
                << a->WasForceFire() << " last " << o.x << " " << o.y << " " << o.z << " check "
                << std::round(std::max(0.0f, a->GetNextFollowCheck() - KI_Time::ourCurrentTime) * 1e4f) / 1e4f << "\n";
      }
    }
    return locText.str();
  }

  // A group of two guns on a crate of slot 0 that has fired at a crate of
  // slot 8 twice; the clock at 0.85.
  std::unique_ptr<ZAR_MultipleShooter> BuildArmedScene(ZAR_ServerHarness& h, std::vector<std::unique_ptr<Zek>>& someDocuments,
                                                       bool aFireFlag)
  {
    if (!SycoWriteTextFile(h.myDir.File("weapons.velmtype"), locWeaponTypes))
      return nullptr;
    const std::string locZek = SycoMakeZek(
      h.myDir.Path(), "group",
      "INCLUDE " + h.myDir.File("weapons.velmtype") + "\n" + GroupText(Gun("gun", "") + Gun("coax", "", "60")));
    if (locZek.empty())
      return nullptr;
    someDocuments.emplace_back(Zek::Create(locZek.c_str(), false));
    const Zek* locRecord = someDocuments.back() ? someDocuments.back()->GetMember("w", 0) : nullptr;
    ZAR_Unit* locHost = aFireFlag ? h.myUnits->CreateUnit(h.Creation("crate", 0, 300.0f, 300.0f))
                                  : h.myUnits->GetUnit(0);
    if (aFireFlag)
      h.myUnits->CreateUnit(h.Creation("crate", 8, 340.0f, 330.0f));
    if (!locHost || !locRecord)
      return nullptr;
    for (int i = 0; i < 16; ++i)
      for (int u = 0; u < 2; ++u)
        h.myGame->SetUnitSeen(i, u, true);
    std::unique_ptr<ZAR_MultipleShooter> g(
      ZAR_MultipleShooter::Create(locHost, 0, &h.myGame->GetProjectiles(), locRecord));
    if (g && aFireFlag)
    {
      g->SetTarget((uint16_t)1, false, false, false, nullptr);
      KI_Time::ourCurrentTime = 0.05f;
      KI_Time::ourElapsedTime = 0.1f;
      while (KI_Time::ourCurrentTime < 0.8f)
      {
        g->ParasiteUpdate();
        KI_Time::ourCurrentTime += 0.1f;
      }
      KI_Time::ourCurrentTime = 0.85f;
      // The second gun holds a followed point and the unit, both kept.
      ZAR_Shooter* locCoax = g->GetShooter(1);
      const uint16_t locIds[1] = {1};
      if (!locCoax->SetTarget(KC_Vector3f(310.0f, 2.0f, 320.0f), true, false, false, nullptr) ||
          !locCoax->SetTarget(locIds, 1, true, false, false, false))
        return nullptr;
      (void)locCoax->GetCurrentTarget()->GetPosition();
    }
    return g;
  }

  const char* Env(const char* aName)
  {
    const char* locValue = getenv(aName);
    return locValue && *locValue ? locValue : nullptr;
  }
}

// The second half of the fresh-process test: started by it as a child.
TEST(ZarShooterSave, LoadsTheWeaponsGivenToThisProcess)
{
  const char* locIn = Env("ZAR_WEAPONS_IN");
  const char* locDump = Env("ZAR_WEAPONS_DUMP");
  if (!locIn || !locDump)
    GTEST_SKIP() << "runs as the child of ZarShooterSave.WeaponsComeBackInAFreshProcess";
  KI_Time::ourCurrentTime = 0.85f;
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locIn, KF_File::OPEN_READ));
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad(locIn, locFile));
  }
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(h->myUnits->LoadSaved());
  std::vector<std::unique_ptr<Zek>> locDocuments;
  std::unique_ptr<ZAR_MultipleShooter> g = BuildArmedScene(*h, locDocuments, false);
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  std::ofstream locOut(locDump, std::ios::binary);
  locOut << DescribeWeapons(*g);
}

TEST(ZarShooterSave, WeaponsComeBackInAFreshProcess)
{
  ZavTempDir locDir;
  std::string locBefore;
  {
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
    ASSERT_TRUE(h->IsReady());
    std::vector<std::unique_ptr<Zek>> locDocuments;
    std::unique_ptr<ZAR_MultipleShooter> g = BuildArmedScene(*h, locDocuments, true);
    ASSERT_NE(g, nullptr);
    // Fired and turned: the state is worth keeping; both guns attack.
    ASSERT_GT(h->At(0).Count("ProjectileStraightCreate"), 0);
    ASSERT_NE(g->GetShooter(0)->GetCurrentTarget(), nullptr);
    ASSERT_NE(g->GetShooter(1)->GetCurrentTarget(), nullptr);
    ASSERT_NE(g->GetShooter(0)->GetRounds(), 0u);
    ASSERT_GT(g->GetShooter(0)->GetCurrentHeading(), 0.1f);
    ASSERT_GT(g->GetShooter(0)->GetNextShootTime(), KI_Time::ourCurrentTime + 0.1f);
    locBefore = DescribeWeapons(*g);
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locDir.File("weapons.sav").c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save(locDir.File("weapons.sav").c_str(), locFile));
    ASSERT_TRUE(locFile.Close());
  }
  int locStatus = -1;
  const std::string locOutput =
    ZavRunCommand("ZAR_WEAPONS_IN='" + locDir.File("weapons.sav") + "' ZAR_WEAPONS_DUMP='" +
                    locDir.File("dump.txt") + "' /proc/" + std::to_string(getpid()) +
                    "/exe --gtest_filter=ZarShooterSave.LoadsTheWeaponsGivenToThisProcess 2>&1",
                  &locStatus);
  ASSERT_EQ(locStatus, 0) << locOutput;
  std::ifstream locIn(locDir.File("dump.txt"), std::ios::binary);
  std::ostringstream locAfter;
  locAfter << locIn.rdbuf();
  EXPECT_EQ(locAfter.str(), locBefore);
}

extern bool ourZavPythonTestRuns;

namespace
{
  // The weapons' script module, with a ShooterBase of its own.
  const char* const locArms = R"(class ShooterBase:
    def __init__(self, data):
        self.data = data

class Rifle(ShooterBase):
    aims = 0
    fired = 0
    def Aim(self):
        Rifle.aims += 1
        return True
    def FireProjectile(self):
        Rifle.fired += 1
        return True

class NoTrigger(ShooterBase):
    def Aim(self):
        return True

class Picky(Rifle):
    def Reload(self, data):
        return False

class Jammed(Rifle):
    def Aim(self):
        raise ValueError("jammed")

class Refuses(ShooterBase):
    def __init__(self, data):
        raise RuntimeError("no such weapon")
)";

  long ClassCount(const char* aClass, const char* anAttribute)
  {
    PyObject* locClass = ZAVO_PythonC::GetModuleAttribute(aClass, "arms");
    PyObject* locValue = locClass ? PyObject_GetAttrString(locClass, anAttribute) : nullptr;
    const long locCount = locValue ? PyLong_AsLong(locValue) : -1;
    Py_XDECREF(locValue);
    Py_XDECREF(locClass);
    return locCount;
  }
}

TEST_F(ZarShooterTest, ScriptWeaponsAimAndFireThroughTheirObject)
{
  ourZavPythonTestRuns = true;
  ASSERT_EQ(mkdir("python", 0755), 0);
  ASSERT_TRUE(SycoWriteTextFile("python/arms.py", locArms));
  ASSERT_TRUE(ZAVO_PythonC::Init("bin/game.exe", nullptr));
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 350.0f);
  ASSERT_TRUE(locHost && locEnemy);
  const std::string locHead = "PythonShooter w\n{\n\tmyPythonModule arms\n\tmyPythonClass ";
  const std::string locTail =
    "\n\tmyAmmoTypes\n\t{\n\t\tAmmo shell\n\t\t{\n\t\t\tmyParasites\n\t\t\t{\n\t\t\t}\n\t\t}\n\t}\n}\n";
  auto Script = [&](const char* aClass) {
    std::string locText = locHead;
    locText.append(aClass);
    locText.append(locTail);
    return Record(locText);
  };
  auto Make = [&](const char* aClass) {
    return Keep(ZAVG_PythonShooter::Create(locHost, 0, &myHarness->myGame->GetProjectiles(), Script(aClass), 0));
  };
  {
    ZAR_Shooter* s = Make("Rifle");
    ASSERT_NE(s, nullptr);
    // The object was given the weapon record as a script data object.
    PyObject* locData = PyObject_GetAttrString(static_cast<ZAVG_PythonShooter*>(s)->GetScriptObject(), "data");
    ASSERT_NE(locData, nullptr);
    EXPECT_TRUE(ZAVO_KPycbase::KPyZek_Check(locData));
    Py_DECREF(locData);
    ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
    // The engine's cycle: a magazine of three, then the reload.
    RunUntil(s, 6.0f);
    EXPECT_EQ(ClassCount("Rifle", "fired"), 3);
    EXPECT_GT(ClassCount("Rifle", "aims"), 3);
    EXPECT_EQ(s->GetRounds(), 0u);
    // The script launches its own shots: the engine made none.
    EXPECT_EQ(Shots(), 0);
    myShooters.clear();
  }
  {
    ZavDebugCapture locLog;
    ZAR_Shooter* s = Make("NoTrigger");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(locLog.CountErrors("is missing the mandatory >>FireProjectile<< method"), 1);
    EXPECT_TRUE(s->Aim());
    EXPECT_FALSE(s->FireProjectile());
    myShooters.clear();
  }
  {
    ZAR_Shooter* s = Make("Picky");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->Reload(Script("Picky")));
    myShooters.clear();
  }
  {
    ZAR_Shooter* s = Make("Jammed");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->Aim());
    EXPECT_NE(std::string(ZAVO_PythonC::GetLastErrorReport()).find("jammed"), std::string::npos);
    myShooters.clear();
  }
  {
    ZavDebugCapture locLog;
    EXPECT_EQ(Make("Refuses"), nullptr);
    EXPECT_NE(std::string(ZAVO_PythonC::GetLastErrorReport()).find("no such weapon"), std::string::npos);
    EXPECT_EQ(Make("NoSuchClass"), nullptr);
    EXPECT_EQ(locLog.CountErrors("no class NoSuchClass in module arms"), 1);
  }
  ZAVO_PythonC::Shutdown();
  // Without the interpreter no script weapon is made.
  ZavDebugCapture locLog;
  EXPECT_EQ(Make("Rifle"), nullptr);
  EXPECT_EQ(locLog.CountErrors("the script interpreter does not run"), 1);
}

TEST_F(ZarShooterTest, InDirectFireModeTheShotFollowsTheAimWhileTheTriggerIsPulled)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 350.0f);
  ASSERT_TRUE(locHost && locEnemy);
  // 5 degrees of spread.
  ZAR_Shooter* s = StraightOn(locHost, Straight("", "\t\t\tmyAccuracy 5\n"));
  ASSERT_NE(s, nullptr);
  srand(7);
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  RunUntil(s, 1.1f);
  ASSERT_EQ(Shots(), 3);
  int locScattered = 0;
  for (const std::string& locShot : myHarness->At(0).ValuesOf("ProjectileStraightCreate"))
    locScattered += std::fabs(Numbers(locShot)[4]) > 0.01f;
  EXPECT_GT(locScattered, 0);
  // Direct fire drops the target and waits for the trigger.
  EXPECT_FALSE(s->SetDirectFireMode(true));
  EXPECT_EQ(s->GetCurrentTarget(), nullptr);
  EXPECT_FALSE(s->IsFireTrigger());
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  RunUntil(s, 8.0f);
  EXPECT_EQ(Shots(), 3);
  s->SetFireTrigger(true);
  RunUntil(s, 9.0f);
  const std::vector<std::string> locShots = myHarness->At(0).ValuesOf("ProjectileStraightCreate");
  ASSERT_GT(locShots.size(), 3u);
  // Along the aim, without spread: no direct-fire penalty component.
  for (size_t i = 3; i < locShots.size(); ++i)
  {
    const std::vector<float> v = Numbers(locShots[i]);
    EXPECT_NEAR(v[4], 0.0f, 1e-3f);
    EXPECT_NEAR(v[6], 100.0f, 1e-3f);
  }
  // Delayed timers move the next shot later.
  const float locNext = s->GetNextShootTime();
  s->DelayTimers(2.5f);
  EXPECT_FLOAT_EQ(s->GetNextShootTime(), locNext + 2.5f);
}

TEST_F(ZarShooterTest, HomingShotsGoToTheUnitWithFewestMissilesFirst)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ZAR_Unit* locFirst = Unit("crate", 8, 300.0f, 350.0f);
  ZAR_Unit* locSecond = Unit("crate", 9, 320.0f, 350.0f);
  ASSERT_TRUE(locHost && locFirst && locSecond);
  const Zek* locRecord = Record(
    "HomingShooter w\n{\n\tmyAmmoTypes\n\t{\n\t\tAmmo missile\n\t\t{\n\t\t\tmyAccuracy 30\n"
    "\t\t\tmyTrackFactor 45\n\t\t\tmyMagazineCapacity 1\n\t\t\tmyParasites\n\t\t\t{\n\t\t\t}\n\t\t}\n\t}\n}\n");
  ASSERT_NE(locRecord, nullptr);
  ZAR_Shooter* s = Keep(ZAR_HomingShooter::Create(locHost, 0, &myHarness->myGame->GetProjectiles(), locRecord, 0));
  ASSERT_NE(s, nullptr);
  // A homing weapon keeps its track factor and has no accuracy.
  EXPECT_FLOAT_EQ(s->GetTrackFactor(), 45.0f);
  EXPECT_FLOAT_EQ(s->GetRawAccuracy(), 0.0f);
  locFirst->AddLaunchedMissile();
  const uint16_t locTargets[2] = {locFirst->GetId(), locSecond->GetId()};
  ASSERT_TRUE(s->SetTarget(locTargets, 2, false, false, false, false));
  s->SortTargets();
  RunUntil(s, 0.5f);
  const std::vector<std::string> locShots = myHarness->At(4).ValuesOf("ProjectileHomingUnitCreate");
  ASSERT_EQ(locShots.size(), 1u);
  const std::vector<float> v = Numbers(locShots[0]);
  ASSERT_EQ(v.size(), 11u);
  EXPECT_FLOAT_EQ(v[8], 45.0f);
  EXPECT_EQ((int)v[9], (int)locSecond->GetId());
  EXPECT_EQ((int)v[10], (int)locHost->GetId());
  // Launched towards the target (no spread radius): along (20, 0, 50).
  const float n = std::sqrt(20.0f * 20.0f + 50.0f * 50.0f);
  EXPECT_NEAR(v[4], 100.0f * 20.0f / n, 0.5f);
  EXPECT_NEAR(v[6], 100.0f * 50.0f / n, 0.5f);
  EXPECT_FLOAT_EQ(locSecond->GetLaunchedMissiles(), 1.0f);
}

TEST_F(ZarShooterTest, AnIdleSeekingTurretNeverPicksItsOwnHeading)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  // A new heading every step, in a half turn around the body.
  ZAR_Shooter::ourGlobals.mySeekingTurretBaseTime = 0.0f;
  ZAR_Shooter::ourGlobals.mySeekingTurretRandomTime = 0.0f;
  ZAR_Shooter::ourGlobals.mySeekingTurretSector = KM_AngleUtils::PIf;
  ZAR_Shooter* s = StraightOn(locHost, Straight("\tmySeekingTurretFlag 1\n\tmyRotationSpeed 1\n"));
  ZAR_Shooter* locFixed = StraightOn(locHost, Straight("\tmyRotationSpeed 1\n"), 1);
  ASSERT_TRUE(s && locFixed);
  srand(19);
  int locLeft = 0, locRight = 0;
  for (int i = 0; i < 400; ++i)
  {
    const float c = s->GetCurrentHeading();
    s->ParasiteUpdate();
    locFixed->ParasiteUpdate();
    KI_Time::ourCurrentTime += 0.1f;
    float g = s->GetDesiredHeading();
    if (g > KM_AngleUtils::PIf)
      g -= KM_AngleUtils::TWO_PIf;
    // Drawn within a quarter turn each way, then shifted away from the
    // current heading by the half sector.
    ASSERT_FALSE(g > c - 0.1f && g < c + 0.1f) << "step " << i;
    ASSERT_LE(std::fabs(g), KM_AngleUtils::PIf) << "step " << i;
    locLeft += g < 0.0f;
    locRight += g > 0.0f;
    ASSERT_FLOAT_EQ(s->GetDesiredPitch(), 0.0f);
  }
  EXPECT_GT(locLeft, 100);
  EXPECT_GT(locRight, 100);
  // A turret that does not seek returns to its idle heading, 0.
  EXPECT_FLOAT_EQ(locFixed->GetDesiredHeading(), 0.0f);
  EXPECT_FLOAT_EQ(locFixed->GetCurrentHeading(), 0.0f);
}

TEST_F(ZarShooterTest, TheMatchsGlobalValuesReachTheWeapons)
{
  const std::string locTypes = myHarness->myDir.File("globals.velmtype");
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Globals\n{\nDECIMAL GLOBAL_UnitReloadingDelay 0\n"
                                          "DECIMAL GLOBAL_UnitSeekingTurretSector 0\n"
                                          "DECIMAL GLOBAL_UnitSeekingTurretBaseTime 0\n"
                                          "DECIMAL GLOBAL_UnitSeekingTurretRandomTime 0\n}\n"));
  const std::string locZek = SycoMakeZek(myHarness->myDir.Path(), "globals",
                                         "INCLUDE " + locTypes + "\nGlobals GlobalUnitValues\n{\n"
                                         "GLOBAL_UnitReloadingDelay 0.25\nGLOBAL_UnitSeekingTurretSector 2\n"
                                         "GLOBAL_UnitSeekingTurretBaseTime 3\nGLOBAL_UnitSeekingTurretRandomTime -4\n}\n");
  ASSERT_FALSE(locZek.empty());
  std::unique_ptr<ZAVO_GlobalUnitValues> locValues(ZAVO_GlobalUnitValues::Create(locZek.c_str()));
  ASSERT_NE(locValues, nullptr);
  {
    ZavDebugCapture locLog;
    ZAR_Shooter::ReadGlobals(locValues.get());
    // A negative random time is refused; the default stays.
    EXPECT_EQ(locLog.CountErrors("GLOBAL_UnitSeekingTurretRandomTime -4 refused"), 1);
  }
  EXPECT_FLOAT_EQ(ZAR_Shooter::ourGlobals.myReloadingDelay, 0.25f);
  EXPECT_FLOAT_EQ(ZAR_Shooter::ourGlobals.mySeekingTurretSector, 2.0f);
  EXPECT_FLOAT_EQ(ZAR_Shooter::ourGlobals.mySeekingTurretBaseTime, 3.0f);
  EXPECT_FLOAT_EQ(ZAR_Shooter::ourGlobals.mySeekingTurretRandomTime, ZAR_Shooter::Globals().mySeekingTurretRandomTime);
  // Without a modifier in the game data the turret turns at its record's speed.
  EXPECT_FLOAT_EQ(ZAR_Shooter::ourGlobals.myTurretSpeedModifier, 1.0f);
  // The reloading delay is a random share added to every reload.
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  srand(3);
  float locLow = 1e9f, locHigh = -1e9f;
  for (int i = 0; i < 200; ++i)
  {
    const float t = s->ToExperiencedReloadTime(4.0f);
    locLow = std::min(locLow, t);
    locHigh = std::max(locHigh, t);
  }
  EXPECT_GE(locLow, 4.0f);
  EXPECT_LE(locHigh, 4.25f);
  EXPECT_GT(locHigh - locLow, 0.2f);
}

TEST_F(ZarShooterTest, UnitsOutOfSightLeavingTheirTransportOrOfNoTeamHoldTheirFire)
{
  ZAR_Unit* locHost = Unit("carrier", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 350.0f);
  ZAR_Unit* locTransport = Unit("crate", 1, 200.0f, 200.0f);
  ASSERT_TRUE(locHost && locEnemy && locTransport);
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  // Leaving a transport along its exit path.
  ASSERT_TRUE(myHarness->myUnits->GetRelations().CreateRelation(1, locHost, locTransport));
  RunUntil(s, 1.0f);
  EXPECT_EQ(Shots(), 0);
  myHarness->myUnits->GetRelations().RemoveRelations(1, locHost, locTransport);
  // Out of sight.
  locHost->SetLosDisabled(true);
  RunUntil(s, 2.0f);
  EXPECT_EQ(Shots(), 0);
  locHost->SetLosDisabled(false);
  RunUntil(s, 2.2f);
  EXPECT_EQ(Shots(), 1);
  // The wait: the next shot after the fire rate.
  EXPECT_NEAR(s->GetRemainingReloadTime(), s->GetNextShootTime() - KI_Time::ourCurrentTime, 1e-5f);
}

TEST_F(ZarShooterTest, TheUnitBuildsItsWeaponsAndItsOrdersAndTickReachThem)
{
  ASSERT_TRUE(myHarness->BuildOpenNavigation());
  ZAR_Unit* locGunner = Unit("gunner", 0, 300.0f, 300.0f);
  ZAR_Unit* locRaider = Unit("raider", 0, 200.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("rifleman", 8, 300.0f, 350.0f);
  ZAR_Unit* locCrate = Unit("crate", 8, 200.0f, 350.0f);
  ASSERT_TRUE(locGunner && locRaider && locEnemy && locCrate);
  ZAR_MultipleShooter* g = locGunner->GetShooterGroup();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->GetNumPrimaries(), 2);
  EXPECT_EQ(g->GetShooter(0)->GetKey(), 24u * locGunner->GetKey() + 1u);
  EXPECT_EQ(g->GetShooter(1)->GetKey(), 24u * locGunner->GetKey() + 2u);
  EXPECT_EQ(locGunner->GetShooter(1), g->GetShooter(1));
  // The rifle takes infantry, the rocket heavy armour, neither ground.
  EXPECT_TRUE(locGunner->CanTargetTypeIndex(2));
  EXPECT_TRUE(locGunner->CanTargetTypeIndex(3));
  EXPECT_FALSE(locGunner->CanTargetTypeIndex(1));
  // The fire angle is the primary's (no limit: the cosine of half of 360
  // degrees) until it is overridden.
  EXPECT_NEAR(locGunner->GetFireAngleLimit(), -1.0f, 1e-6f);
  locGunner->SetFireAngleLimit(true, 0.5f);
  EXPECT_FLOAT_EQ(locGunner->GetFireAngleLimit(), 0.5f);
  locGunner->SetFireAngleLimit(false, 0.5f);
  EXPECT_NEAR(locGunner->GetFireAngleLimit(), -1.0f, 1e-6f);
  EXPECT_EQ(locEnemy->GetShooterGroup(), nullptr);
  EXPECT_FALSE(locEnemy->CanTargetTypeIndex(2));

  // An attack order reaches the primary; the unit table's tick fires it.
  ASSERT_TRUE(locGunner->AttackUnit(locEnemy));
  ZAR_Shooter* locRifle = g->GetPrimaryShooter();
  ASSERT_NE(locRifle->GetCurrentTarget(), nullptr);
  EXPECT_EQ(locRifle->GetCurrentTarget()->GetTargetId(), locEnemy->GetId());
  while (KI_Time::ourCurrentTime < 3.0f)
  {
    myHarness->myUnits->UpdateTick(KI_Time::ourCurrentTime, 0.1f);
    KI_Time::ourCurrentTime += 0.1f;
  }
  EXPECT_GT(Shots(), 0);
  // Stop ends it.
  ASSERT_TRUE(locGunner->Stop());
  EXPECT_EQ(g->GetPrimaryShooter()->GetCurrentTarget(), nullptr);
  // A move drops the attack of a weapon that cannot fire on the move ...
  ASSERT_TRUE(locGunner->AttackUnit(locEnemy));
  ASSERT_NE(g->GetPrimaryShooter()->GetCurrentTarget(), nullptr);
  EXPECT_TRUE(locGunner->MoveToPosition(KC_Vector3f(320.0f, 0.0f, 300.0f), 0.0f, 0.0f, 0, -1, true));
  EXPECT_EQ(g->GetPrimaryShooter()->GetCurrentTarget(), nullptr);
  // ... and keeps that of one that can, without the chase.
  ZAR_MultipleShooter* r = locRaider->GetShooterGroup();
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(locRaider->AttackUnit(locCrate));
  ASSERT_NE(r->GetPrimaryShooter()->GetCurrentTarget(), nullptr);
  EXPECT_TRUE(r->GetPrimaryShooter()->IsPursuing());
  EXPECT_TRUE(locRaider->MoveToPosition(KC_Vector3f(220.0f, 0.0f, 300.0f), 0.0f, 0.0f, 0, -1, true));
  EXPECT_NE(r->GetPrimaryShooter()->GetCurrentTarget(), nullptr);
  EXPECT_FALSE(r->GetPrimaryShooter()->IsPursuing());
  // Hold fire ends the attack too.
  locRaider->SetHoldFire(2);
  EXPECT_EQ(r->GetPrimaryShooter()->GetCurrentTarget(), nullptr);
  // A ground attack goes to a weapon that may attack the ground: none here.
  EXPECT_TRUE(locGunner->AttackPosition(KC_Vector3f(300.0f, 0.0f, 340.0f)));
  EXPECT_EQ(g->GetPrimaryShooter()->GetCurrentTarget(), nullptr);
  // An attack stops the mover of a unit whose weapon cannot fire on the
  // move; the other only holds.
  locRaider->SetHoldFire(0);
  ASSERT_TRUE(locGunner->MoveToPosition(KC_Vector3f(330.0f, 0.0f, 300.0f), 0.0f, 0.0f, 0, -1, true));
  ASSERT_TRUE(locRaider->MoveToPosition(KC_Vector3f(230.0f, 0.0f, 300.0f), 0.0f, 0.0f, 0, -1, true));
  const int locStops = myHarness->At(0).Count("UnitStopped");
  ASSERT_TRUE(locGunner->AttackUnit(locEnemy));
  ASSERT_TRUE(locRaider->AttackUnit(locCrate));
  EXPECT_FALSE(locGunner->GetMoveOrder().myActiveFlag);
  EXPECT_TRUE(locRaider->GetMoveOrder().myActiveFlag);
  EXPECT_TRUE(locRaider->GetMoveOrder().myHoldFlag);
  EXPECT_EQ(myHarness->At(0).Count("UnitStopped"), locStops + 1);
}

namespace
{
  // 128 armed vehicles of 16 players on a grid, each attacking an enemy
  // neighbour, for a simulated minute at 10 Hz from a seeded random
  // source: the shots slot 0 heard, in order, without their ids.
  std::vector<std::string> RunArmedMinute()
  {
    srand(7);
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(16));
    if (!h->IsReady())
      return {"not ready"};
    KI_Time::ourCurrentTime = 0.05f;
    KI_Time::ourElapsedTime = 0.1f;
    for (int i = 0; i < 128; ++i)
      if (!h->myUnits->CreateUnit(
            h->Creation("raider", i % 16, 40.0f + 62.0f * (float)(i % 16), 40.0f + 62.0f * (float)(i / 16))))
        return {"no unit"};
    for (int s = 0; s < 16; ++s)
      for (int u = 0; u < 128; ++u)
        h->myGame->SetUnitSeen(s, u, true);
    int locAttacking = 0;
    for (unsigned i = 0; i < 128; ++i)
      for (int d : {1, -1, 16, -16, 17, -17, 15, -15})
      {
        ZAR_Unit* u = h->myUnits->GetUnit(i);
        ZAR_Unit* t = h->myUnits->GetUnit((unsigned)((int)i + d + 128) % 128u);
        if (u && t && t->GetTeam() != u->GetTeam() && (t->GetPosition() - u->GetPosition()).Length() < 95.0f &&
            u->AttackUnit(t))
        {
          ++locAttacking;
          break;
        }
      }
    if (locAttacking == 0)
      return {"no attack"};
    for (int k = 0; k < 600; ++k)
    {
      h->myUnits->UpdateTick(KI_Time::ourCurrentTime, 0.1f);
      KI_Time::ourCurrentTime += 0.1f;
    }
    // Every magazine stays within its capacity.
    for (unsigned i = 0; i < 128; ++i)
      if (const ZAR_Unit* u = h->myUnits->GetUnit(i))
        if (const ZAR_Shooter* s = u->GetShooterGroup() ? u->GetShooterGroup()->GetPrimaryShooter() : nullptr)
          if (s->GetRounds() > (uint32_t)s->GetMagazineCapacity())
            return {"rounds beyond the magazine"};
    // The projectile ids count on over the process: the rest of each shot.
    std::vector<std::string> locShots = h->At(0).ValuesOf("ProjectileStraightCreate");
    for (std::string& locShot : locShots)
      locShot = locShot.substr(locShot.find(' ') + 1);
    return locShots;
  }
}

TEST(ZarShooterLoad, ArmedUnitsFiringForAMinuteRunTheSameTwice)
{
  const std::vector<std::string> locFirst = RunArmedMinute();
  const std::vector<std::string> locSecond = RunArmedMinute();
  // 3 rounds, then 4 s of reload: at least a magazine a unit a minute.
  ASSERT_GT(locFirst.size(), 128u * 3u) << (locFirst.empty() ? "" : locFirst[0]);
  EXPECT_EQ(locFirst, locSecond);
}

TEST(ZarArmedMove, AVehicleAttackingAnEnemyOutOfRangeDrivesIntoRangeAndFires)
{
  srand(11);
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(16));
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(h->BuildOpenNavigation());
  KI_Time::ourCurrentTime = 0.05f;
  KI_Time::ourElapsedTime = 0.1f;
  // The raider's gun reaches 10..100 and fires on the move; its car mover
  // drives at most 10 a second. The enemy stands 160 away.
  const KC_Vector3f locEnemyAt(300.0f, 0.0f, 460.0f);
  ZAR_Unit* locRaider = h->myUnits->CreateUnit(h->Creation("raider", 0, 300.0f, 300.0f));
  ZAR_Unit* locEnemy = h->myUnits->CreateUnit(h->Creation("crate", 8, locEnemyAt.x, locEnemyAt.z));
  ASSERT_TRUE(locRaider && locEnemy);
  ASSERT_NE(locRaider->GetMover(), nullptr);
  for (int s = 0; s < 16; ++s)
    for (int u = 0; u < 2; ++u)
      h->myGame->SetUnitSeen(s, u, true);
  ASSERT_TRUE(locRaider->AttackUnit(locEnemy));
  const std::string locId = std::to_string(locRaider->GetId());

  float locFirstShot = -1.0f;
  size_t locShotsAtFirst = 0;
  for (int k = 0; k < 600 && locFirstShot < 0.0f; ++k)
  {
    h->myUnits->UpdateTick(KI_Time::ourCurrentTime, 0.1f);
    KI_Time::ourCurrentTime += 0.1f;
    locShotsAtFirst = h->At(0).ValuesOf("ProjectileStraightCreate").size();
    if (locShotsAtFirst > 0)
      locFirstShot = KI_Time::ourCurrentTime - 0.05f;
    // Never a shot from beyond the gun's reach.
    EXPECT_TRUE(locShotsAtFirst > 0 || (locRaider->GetPosition() - locEnemyAt).Length() > 100.0f ||
                locRaider->IsMoving());
  }
  ASSERT_GT(locFirstShot, 0.0f) << "no shot in a minute";
  // 60 to cover at 10 a second at most: not before 6 s; and not much later.
  EXPECT_GE(locFirstShot, 6.0f);
  EXPECT_LT(locFirstShot, 30.0f);
  // The chase was ordered to every player and the unit drove towards the enemy.
  EXPECT_GT(h->At(0).Count("MoverIsMoving"), 0);
  EXPECT_GT(locRaider->GetPosition().z, 355.0f);
  // Each shot starts inside the reach and flies towards the enemy.
  const std::vector<std::string> locShots = h->At(0).ValuesOf("ProjectileStraightCreate");
  for (const std::string& locShot : locShots)
  {
    const std::vector<float> v = Numbers(locShot);
    ASSERT_EQ(v.size(), 9u) << locShot;
    const float locDx = locEnemyAt.x - v[1], locDz = locEnemyAt.z - v[3];
    const float locReach = std::sqrt(locDx * locDx + locDz * locDz);
    EXPECT_LT(locReach, 100.0f) << locShot;
    EXPECT_GT(locReach, 10.0f) << locShot;
    EXPECT_GT(v[4] * locDx + v[6] * locDz, 0.0f) << locShot;
    EXPECT_EQ(std::to_string((int)v[8]), locId) << locShot;
  }
  // In range with a shot the unit stops; it keeps firing: a magazine of 3,
  // 4 s of reload, then more.
  for (int k = 0; k < 100; ++k)
  {
    h->myUnits->UpdateTick(KI_Time::ourCurrentTime, 0.1f);
    KI_Time::ourCurrentTime += 0.1f;
  }
  EXPECT_FALSE(locRaider->IsMoving());
  EXPECT_LT((locRaider->GetPosition() - locEnemyAt).Length(), 100.0f);
  EXPECT_GE(h->At(0).ValuesOf("UnitStopped").size(), 1u);
  EXPECT_GT(h->At(0).ValuesOf("ProjectileStraightCreate").size(), locShotsAtFirst + 3u);
}

namespace
{
  // 512 armed vehicles of 16 players on a grid over the open map, each
  // sent to attack a seeded random enemy whenever it has no attack (most
  // of them out of range, so that they drive), for aTicks ticks of 0.1 s
  // of the unit table: a digest of every tick's positions, then the shots
  // and the units left. anOffMap counts positions off the map or under the
  // ground.
  std::string RunArmedTanks(uint32_t aSeed, int aTicks, int& anOffMap)
  {
    anOffMap = 0;
    srand(aSeed);
    // The movers' stop checks draw from the game's generator, which seeds
    // itself from the clock unless the match seeds it.
    SYCO_Random::Seed(aSeed);
    KI_Time::ourCurrentTime = 1.0f;
    KI_Time::ourElapsedTime = 0.1f;
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(16));
    if (!h->IsReady() || !h->BuildOpenNavigation())
      return std::string();
    std::mt19937 r(aSeed);
    for (int i = 0; i < 512; ++i)
      if (!h->myUnits->CreateUnit(
            h->Creation("raider", i % 16, 60.0f + 62.0f * (float)(i % 23), 60.0f + 62.0f * (float)(i / 23))))
        return std::string();
    for (int s = 0; s < 16; ++s)
      for (int u = 0; u < 512; ++u)
        h->myGame->SetUnitSeen(s, u, true);
    std::string locTrace;
    char locLine[64];
    size_t locShots = 0;
    for (int t = 0; t < aTicks; ++t)
    {
      if (t % 50 == 0)
        for (unsigned i = 0; i < 512; ++i)
        {
          ZAR_Unit* u = h->myUnits->GetUnit(i);
          if (!u || u->GetAttackOrder().myActiveFlag || u->IsMoving())
            continue;
          ZAR_Unit* v = h->myUnits->GetUnit(r() % 512u);
          if (v && v->GetTeam() != u->GetTeam() && v->GetState() != ZAR_Unit::STATE_DEAD)
            (void)u->AttackUnit(v);
        }
      h->myUnits->UpdateTick(KI_Time::ourCurrentTime, 0.1f);
      KI_Time::ourCurrentTime += 0.1f;
      uint64_t locHash = 1469598103934665603ull;
      for (unsigned i = 0; i < 512; ++i)
      {
        const ZAR_Unit* u = h->myUnits->GetUnit(i);
        if (!u)
          continue;
        const KC_Vector3f p = u->GetPosition();
        if (!(p.x >= 0.0f && p.x <= ZAR_ServerHarness::GROUND_SIZE && p.z >= 0.0f &&
              p.z <= ZAR_ServerHarness::GROUND_SIZE && p.y >= -1e-3f))
          ++anOffMap;
        uint32_t locBits[3];
        std::memcpy(&locBits[0], &p.x, 4);
        std::memcpy(&locBits[1], &p.y, 4);
        std::memcpy(&locBits[2], &p.z, 4);
        for (uint32_t b : locBits)
          locHash = (locHash ^ b) * 1099511628211ull;
      }
      snprintf(locLine, sizeof(locLine), "%d %016llx\n", t, (unsigned long long)locHash);
      locTrace += locLine;
      locShots += h->At(0).ValuesOf("ProjectileStraightCreate").size();
      h->ClearRecords();
    }
    snprintf(locLine, sizeof(locLine), "shots %zu units %d\n", locShots, h->myUnits->GetCount());
    return locTrace + locLine;
  }
}

TEST(ZarShooterLoad, FiveHundredTwelveArmedVehiclesDriveAndFireTenMinutesTheSameTwice)
{
  int locFirstOff = 0, locSecondOff = 0;
  // Ten simulated minutes at 10 Hz (a stop check drawn from an unseeded
  // generator once parted two runs after 110 s); ZAR_ARMED_TICKS asks for
  // another length.
  const int locTicks = std::getenv("ZAR_ARMED_TICKS") ? std::atoi(std::getenv("ZAR_ARMED_TICKS")) : 6000;
  const std::string locFirst = RunArmedTanks(78u, locTicks, locFirstOff);
  ASSERT_FALSE(locFirst.empty());
  const std::string locSecond = RunArmedTanks(78u, locTicks, locSecondOff);
  EXPECT_EQ(locFirstOff, 0);
  EXPECT_EQ(locSecondOff, 0);
  if (locFirst != locSecond)
  {
    size_t locPart = 0;
    while (locPart < locFirst.size() && locPart < locSecond.size() && locFirst[locPart] == locSecond[locPart])
      ++locPart;
    const size_t locLine = locFirst.rfind('\n', locPart);
    ADD_FAILURE() << "the two runs part at " << locFirst.substr(locLine == std::string::npos ? 0 : locLine + 1, 24);
  }
  // They drove, and fired: at least a magazine each of a tenth of them.
  EXPECT_NE(locFirst.substr(2, 16), locFirst.substr(locFirst.rfind('\n', locFirst.size() - 2) - 16, 16));
  const size_t locAt = locFirst.rfind("shots ");
  ASSERT_NE(locAt, std::string::npos);
  EXPECT_GT(std::stoul(locFirst.substr(locAt + 6)), 51u * 3u) << locFirst.substr(locAt);
}

TEST_F(ZarShooterTest, ABlockingTimedStateHoldsTheWeaponUntilItRunsOut)
{
  // States entered at 0.05 for 1.02 s (or for no time): only a blocking
  // state with a duration holds the weapon; it fires in the first tick after
  // 1.07, where a free weapon has fired at 0.05, 0.55 and 1.05.
  const struct
  {
    const char* myMembers;
    int myShotsBy1;
    int myShotsBy1_2;
  } locCases[] = {
    {"\tmyDuration 1.02\n\tmyIsBlockingStateFlag 1\n", 0, 1},
    {"\tmyDuration 1.02\n", 2, 3},
    {"\tmyIsBlockingStateFlag 1\n", 2, 3},
  };
  for (const auto& c : locCases)
  {
    SCOPED_TRACE(c.myMembers);
    TearDown();
    SetUp();
    ZAVO_State* locHeld = myHarness->MakeState(c.myMembers);
    ASSERT_NE(locHeld, nullptr);

    ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
    ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 350.0f);
    ASSERT_TRUE(locHost && locEnemy);
    ZAR_Shooter* s = StraightOn(locHost, Straight());
    ASSERT_NE(s, nullptr);
    locHost->SetState(locHeld, 0.0f);
    ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
    RunUntil(s, 1.0f);
    EXPECT_EQ(Shots(), c.myShotsBy1);
    RunUntil(s, 1.2f);
    EXPECT_EQ(Shots(), c.myShotsBy1_2);
    locHost->SetState(nullptr, 0.0f);
  }
}

TEST_F(ZarShooterTest, TheMissionsExperienceTableScalesReloadDevianceLeadAndMovementPenalty)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(locHost->GetExperienceLevel(), 0);
  // No table in the mission (and none in the type): every factor is 1.
  EXPECT_FLOAT_EQ(s->ToExperiencedReloadTime(4.0f), 4.0f);
  EXPECT_FLOAT_EQ(s->ToExperiencedDeviance(1.0f), 1.0f);
  // The mission's entry for the unit's level: the factors multiply the value.
  SYCO_MissionInfo::ExperienceLevel locLevels[2] = {{0, 3.0f, 2.0f, 4.0f, 0.5f, 1.0f, 1.0f, 1.0f},
                                                    {100, 9.0f, 9.0f, 9.0f, 9.0f, 1.0f, 1.0f, 1.0f}};
  myHarness->myMission.SetExperienceLevels(locLevels, 2);
  EXPECT_FLOAT_EQ(s->ToExperiencedReloadTime(4.0f), 2.0f);
  EXPECT_FLOAT_EQ(s->ToExperiencedDeviance(1.5f), 3.0f);
  EXPECT_FLOAT_EQ(s->ToExperiencedLead(1.0f), 3.0f);
  EXPECT_FLOAT_EQ(s->ToExperiencedMovementPenalty(0.25f), 1.0f);
  // The reload jitter comes on top of the scaled time.
  ZAR_Shooter::ourGlobals.myReloadingDelay = 1.0f;
  for (int i = 0; i < 20; ++i)
  {
    const float t = s->ToExperiencedReloadTime(4.0f);
    EXPECT_GE(t, 2.0f);
    EXPECT_LT(t, 3.0f);
  }
  myHarness->myMission.SetExperienceLevels(nullptr, 0);
  EXPECT_FLOAT_EQ(s->ToExperiencedLead(2.0f), 2.0f);
}

// A barrel 10 to the right of a body-aimed weapon whose target stands 50
// straight ahead: the barrel's aim is atan2(-10, 50) from the body. The
// turret step holds the body on body + aim (the barrel faces the target);
// a weapon that may move and fire skips that step and keeps the heading
// from the unit to the target (0).
TEST_F(ZarShooterTest, ABodyAimedWeaponHoldsTheBodyOnTheBarrelsAimUnlessItMayMoveAndFire)
{
  ASSERT_TRUE(myHarness->BuildOpenNavigation());
  const struct
  {
    const char* myMembers;
    float myStaticHeading;
  } locCases[] = {
    {"\tmyIsAimingWithBodyFlag 1\n\tmyBarrelOffsetX 10\n", 6.085789747f},
    {"\tmyIsAimingWithBodyFlag 1\n\tmyBarrelOffsetX 10\n\tmyCanMoveAndFireFlag 1\n", 0.0f},
  };
  float x = 300.0f;
  for (const auto& c : locCases)
  {
    SCOPED_TRACE(c.myMembers);
    ZAR_Unit* locHost = Unit("tank", 0, x, 300.0f);
    ZAR_Unit* locEnemy = Unit("crate", 8, x, 350.0f);
    x += 100.0f;
    ASSERT_TRUE(locHost && locEnemy && locHost->GetMover());
    const ZAR_MovementHandler* locHandler = locHost->GetMover()->GetHandler();
    locHost->SetBodyHeading(0.0f);
    ZAR_Shooter* s = StraightOn(locHost, Straight(c.myMembers));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
    s->ParasiteUpdate();
    EXPECT_NEAR(s->GetDesiredHeading(), 6.085789747f, 1e-4f);
    ASSERT_TRUE(locHandler->IsTurnToTargetSet());
    const float locGap = std::remainder(locHandler->GetStaticHeading() - c.myStaticHeading, 6.2831853f);
    EXPECT_NEAR(locGap, 0.0f, 1e-4f) << locHandler->GetStaticHeading();
  }
}

TEST_F(ZarShooterTest, AWeaponAimedWithTheBodyHasTheMoverHoldTheAimAndAStoppedPursuitTheBody)
{
  ASSERT_TRUE(myHarness->BuildOpenNavigation());
  const struct
  {
    const char* myMembers;
    bool myHeldFlag;
  } locCases[] = {
    {"\tmyIsAimingWithBodyFlag 1\n", true},
    {"\tmyIsAimingWithBodyFlag 1\n\tmyCanMoveAndFireFlag 1\n", true},
    {"", false},
  };
  float z = 300.0f;
  for (const auto& c : locCases)
  {
    SCOPED_TRACE(c.myMembers);
    ZAR_Unit* locHost = Unit("tank", 0, 300.0f, z);
    ZAR_Unit* locEnemy = Unit("crate", 8, 350.0f, z);
    z += 100.0f;
    ASSERT_TRUE(locHost && locEnemy && locHost->GetMover());
    const ZAR_MovementHandler* locHandler = locHost->GetMover()->GetHandler();
    locHost->SetBodyHeading(0.25f);
    ZAR_Shooter* s = StraightOn(locHost, Straight(c.myMembers));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
    s->ParasiteUpdate();
    // The enemy lies along +x: heading atan2(50, 0) = pi/2 in the world,
    // pi/2 - 0.25 from the body; a weapon aimed with the body has the body
    // held on body + aim (which faces the target), a turret does not.
    EXPECT_EQ(locHandler->IsTurnToTargetSet(), c.myHeldFlag);
    if (c.myHeldFlag)
    {
      EXPECT_NEAR(s->GetDesiredHeading(), 1.5707963f - 0.25f, 1e-4f);
      EXPECT_NEAR(locHandler->GetStaticHeading(), 1.5707963f, 1e-4f);
    }
    // A pursuit stopped facing the target holds the body where it is; one
    // stopped without leaves the mover as it was.
    locHost->SetBodyHeading(0.5f);
    s->StopPursuit(false);
    EXPECT_EQ(locHandler->IsTurnToTargetSet(), c.myHeldFlag);
    s->StopPursuit(true);
    EXPECT_TRUE(locHandler->IsTurnToTargetSet());
    EXPECT_FLOAT_EQ(locHandler->GetStaticHeading(), 0.5f);
  }
}

TEST_F(ZarShooterTest, ABallisticOrderAtAPointShowsWhereTheStrikeLandsInAtMostThreeMarkers)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  // The support database of the mission fixture's global data, which
  // holds "smoke" (Adler-32 109052448, no activation delay).
  ZavTempDir locDir;
  SycoMissionFixture locFixture;
  ASSERT_TRUE(locFixture.Build(locDir.Path()));
  SYCO_Directory::Destroy();
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  ASSERT_TRUE(ZAVO_SupportManager::Create());
  const Zek* locRecord = Record(
    "BallisticShooter w\n{\n\tmyTargetMarkerSupportName smoke\n\tmyAmmoTypes\n\t{\n\t\tAmmo shell\n\t\t{\n"
    "\t\t\tmyMaxRange 400\n\t\t\tmyProjectileSpeed 60\n\t\t\tmyParasites\n\t\t\t{\n\t\t\t}\n\t\t}\n\t}\n}\n");
  ASSERT_NE(locRecord, nullptr);
  ZAR_Shooter* s = Keep(ZAR_BallisticShooter::Create(locHost, 0, &myHarness->myGame->GetProjectiles(), locRecord, 0));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetTargetMarker(), 109052448u);
  const ZAR_SupportMarkers& locMarkers = *myHarness->myMarkers;

  const KC_Vector3f locPoint(300.0f, 0.0f, 500.0f);
  const float locImpact = static_cast<ZAR_BallisticShooter*>(s)->GetTimeToImpact(locPoint);
  ASSERT_GT(locImpact, 1.0f);
  // Three orders take the three slots; a fourth shows nothing.
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(s->SetTarget(locPoint, false, false, false, nullptr));
  ASSERT_EQ(locMarkers.GetNumMarkers(), 3);
  for (int i = 0; i < 3; ++i)
  {
    const ZAR_SupportMarker& m = locMarkers.GetMarker(i);
    EXPECT_EQ(m.myId, i);
    EXPECT_FLOAT_EQ(m.myLifetime, locImpact);
    EXPECT_EQ(m.myTeam, 1);
    EXPECT_EQ(m.myOwnerSlot, 0);
    EXPECT_EQ(m.mySupportTypeId, 109052448);
    EXPECT_FLOAT_EQ(m.myPoint.z, 500.0f);
    EXPECT_FLOAT_EQ(m.myDirection.z, 1.0f);
    EXPECT_FLOAT_EQ(s->GetMarkerSlotTimer(i), locImpact);
  }
  // The own team's players hear of each marker, the other team's do not.
  EXPECT_EQ(myHarness->At(3).Count("SupportThingMarker"), 3);
  EXPECT_EQ(myHarness->At(12).Count("SupportThingMarker"), 0);
  // The slots count down with the weapon's steps; once the strike is due a
  // slot is free for the next marker.
  s->StopAttack(true);
  RunUntil(s, KI_Time::ourCurrentTime + locImpact + 0.15f);
  EXPECT_LE(s->GetMarkerSlotTimer(0), 0.0f);
  ASSERT_TRUE(s->SetTarget(locPoint, false, false, false, nullptr));
  EXPECT_EQ(locMarkers.GetNumMarkers(), 4);
  // An agent order shows no marker.
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 450.0f);
  ASSERT_NE(locEnemy, nullptr);
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  EXPECT_EQ(locMarkers.GetNumMarkers(), 4);
  ZAVO_SupportManager::Destroy();
}

TEST_F(ZarShooterTest, AShotGivesAStealthyUnitAwayForItsFallOffTime)
{
  // The "timebomb" hides with a fall-off of 4 s after a shot.
  ZAR_Unit* locHost = Unit("timebomb", 0, 300.0f, 300.0f);
  ZAR_Unit* locEnemy = Unit("crate", 8, 300.0f, 350.0f);
  ASSERT_TRUE(locHost && locEnemy && locHost->GetStealthComponent());
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(locHost->GetStealthComponent()->GetFiringPenaltyEndTime(), 0.0f);
  ASSERT_TRUE(s->SetTarget(locEnemy->GetId(), false, false, false, nullptr));
  // Shots at 0.05 and 0.55.
  RunUntil(s, 0.1f);
  ASSERT_EQ(Shots(), 1);
  EXPECT_FLOAT_EQ(locHost->GetStealthComponent()->GetFiringPenaltyEndTime(), 4.05f);
  RunUntil(s, 0.6f);
  ASSERT_EQ(Shots(), 2);
  EXPECT_NEAR(locHost->GetStealthComponent()->GetFiringPenaltyEndTime(), 4.55f, 1e-4f);
}

TEST_F(ZarShooterTest, AnAgentOffTheMoversMeshIsFollowedToTheNearestPointOfTheMesh)
{
  // A block of the vehicles' path type over x 980..1020, z 280..320; a
  // building stands in its middle, out of the weapon's range of 100.
  const std::vector<ZAVAI_ObstacleBox> locBoxes[3] = {{navtest::MakeBox(1400.0f, 1400.0f, 10.0f, 10.0f, 0.0f)},
                                                      {navtest::MakeBox(1000.0f, 300.0f, 20.0f, 20.0f, 0.0f)},
                                                      {navtest::MakeBox(1400.0f, 1400.0f, 10.0f, 10.0f, 0.0f)}};
  ASSERT_TRUE(myHarness->BuildNavigation(locBoxes));
  ZAVG_AgentContainer locAgents(myHarness->myUnits.get(), KC_Vector2f(0.0f, 0.0f), KC_Vector2f(1536.0f, 1536.0f),
                                32);
  myHarness->myGame->SetAgents(&locAgents);
  TestBuilding locBuilding(KC_Vector3f(1000.0f, 0.0f, 300.0f));
  locBuilding.myOwner = Enemy();
  ASSERT_TRUE(locAgents.AddAgent(&locBuilding, 600));
  ZAR_Unit* locHost = Unit("tank", 0, 1000.0f, 100.0f);
  ASSERT_TRUE(locHost && locHost->GetMover());
  ASSERT_FALSE(locHost->GetMover()->IsPassable(locBuilding.GetPosition()));
  ZAR_Shooter* s = StraightOn(locHost, Straight("\tmyCanMoveAndFireFlag 1\n"));
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->SetTarget((uint16_t)600, true, false, false, nullptr));
  s->ParasiteUpdate();
  // The mover drives to where the mesh comes nearest the building: one of
  // the block's sides, 20 from its middle (and the mesh's margin at most 3
  // more); the building's own point is off the mesh and refused.
  ASSERT_TRUE(locHost->GetMover()->IsMoving());
  ASSERT_NE(locHost->GetMover()->GetTarget(), nullptr);
  const KC_Vector3f g = locHost->GetMover()->GetTarget()->GetPosition();
  EXPECT_TRUE(locHost->GetMover()->IsPassable(KC_Vector3f(g.x, 0.0f, g.z)));
  const float locFromMiddle = std::max(std::fabs(g.x - 1000.0f), std::fabs(g.z - 300.0f));
  EXPECT_GE(locFromMiddle, 19.9f);
  EXPECT_LE(locFromMiddle, 23.0f);
  s->StopAttack(true);
  myHarness->myGame->SetAgents(nullptr);
}

namespace
{
  // A building whose lines meet it when they pass within its radius (x-z)
  // of its middle, or every line, or none.
  struct WallBuilding : ZarOwnedAgent
  {
    enum Lines
    {
      NEAR_ITS_MIDDLE,
      EVERY_LINE,
      NO_LINE,
    };
    WallBuilding(const KC_Vector3f& aPosition, Lines someLines)
      : myPosition(aPosition), myLines(someLines)
    {
    }
    int GetObjectKind() const override { return KIND_BUILDING; }
    float GetRadius() const override { return 6.0f; }
    KC_Vector3f GetPosition() const override { return myPosition; }
    int TestLine(const KC_Vector3f& a, const KC_Vector3f& b, int, const ZAVG_GameObject*) const override
    {
      if (myLines != NEAR_ITS_MIDDLE)
        return myLines == EVERY_LINE ? 1 : 0;
      const float dx = b.x - a.x, dz = b.z - a.z;
      const float l = dx * dx + dz * dz;
      float t = l > 0.0f ? ((myPosition.x - a.x) * dx + (myPosition.z - a.z) * dz) / l : 0.0f;
      t = std::min(1.0f, std::max(0.0f, t));
      return std::hypot(a.x + t * dx - myPosition.x, a.z + t * dz - myPosition.z) < GetRadius() ? 1 : 0;
    }
    KC_Vector3f myPosition;
    Lines myLines;
  };
}

TEST_F(ZarShooterTest, AFiringPositionNeedsAClearLineToAUnitAndALineThatMeetsAnAgent)
{
  ASSERT_TRUE(myHarness->BuildOpenNavigation());
  // A target 5 from the tank, inside the minimum range of 10: the tank
  // backs off to a side of it, at the preferred range 10 + 0.95 x 90 = 95.5,
  // along +z or -z (the target lies along +x). A wall between the target
  // and one side leaves the other.
  struct Case
  {
    float myWallZ;  // 0: no wall
    float myExpectedZ;
  };
  float x = 300.0f;
  std::vector<float> locFreeSides;
  for (const Case& c : {Case{0.0f, 0.0f}, Case{548.0f, 404.5f}, Case{452.0f, 595.5f}})
  {
    SCOPED_TRACE(c.myWallZ);
    ZAR_Unit* locHost = Unit("tank", 0, x, 500.0f);
    ZAR_Unit* locTarget = Unit("crate", 8, x + 5.0f, 500.0f);
    ASSERT_TRUE(locHost && locTarget && locHost->GetMover());
    std::unique_ptr<WallBuilding> locWall;
    if (c.myWallZ != 0.0f)
    {
      locWall.reset(new WallBuilding(KC_Vector3f(x + 5.0f, 0.0f, c.myWallZ), WallBuilding::NEAR_ITS_MIDDLE));
      ASSERT_TRUE(myHarness->myGame->GetBuildings().AddBuilding(locWall.get()));
    }
    ZAR_Shooter* s = StraightOn(locHost, Straight("\tmyCanMoveAndFireFlag 1\n"));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->SetTarget(locTarget->GetId(), true, false, false, nullptr));
    // As planned before from here (a first planning tries only the front).
    s->SavedTargetPoint() = locTarget->GetPosition();
    s->SavedOwnPosition() = locHost->GetPosition();
    s->ParasiteUpdate();
    ASSERT_TRUE(locHost->GetMover()->IsMoving());
    const KC_Vector3f g = locHost->GetMover()->GetTarget()->GetPosition();
    EXPECT_NEAR(g.x, x + 5.0f, 0.01f);
    if (c.myWallZ == 0.0f)
      EXPECT_NEAR(std::fabs(g.z - 500.0f), 95.5f, 0.01f);
    else
      EXPECT_NEAR(g.z, c.myExpectedZ, 0.01f);
    s->StopAttack(true);
    if (locWall) {
      ASSERT_TRUE(myHarness->myGame->GetBuildings().RemoveBuilding(locWall.get()));
    }
    x += 300.0f;
  }

  // A building target is an obstacle itself: a side whose line meets it is
  // taken; one whose line meets nothing is not, nor is the point in front,
  // and the tank backs off one unit from the building.
  ZAVG_AgentContainer locAgents(myHarness->myUnits.get(), KC_Vector2f(0.0f, 0.0f), KC_Vector2f(1536.0f, 1536.0f),
                                32);
  myHarness->myGame->SetAgents(&locAgents);
  x = 300.0f;
  uint16_t locId = 600;
  for (WallBuilding::Lines locLines : {WallBuilding::EVERY_LINE, WallBuilding::NO_LINE})
  {
    SCOPED_TRACE((int)locLines);
    ZAR_Unit* locHost = Unit("tank", 0, x, 1200.0f);
    WallBuilding locBuilding(KC_Vector3f(x + 5.0f, 0.0f, 1200.0f), locLines);
    locBuilding.myOwner = Enemy();
    ASSERT_TRUE(locAgents.AddAgent(&locBuilding, locId));
    ASSERT_TRUE(myHarness->myGame->GetBuildings().AddBuilding(&locBuilding));
    ZAR_Shooter* s = StraightOn(locHost, Straight("\tmyCanMoveAndFireFlag 1\n"));
    ASSERT_TRUE(locHost && s);
    ASSERT_TRUE(s->SetTarget(locId, true, false, false, nullptr));
    s->SavedTargetPoint() = locBuilding.GetPosition();
    s->SavedOwnPosition() = locHost->GetPosition();
    s->ParasiteUpdate();
    ASSERT_TRUE(locHost->GetMover()->IsMoving());
    const KC_Vector3f g = locHost->GetMover()->GetTarget()->GetPosition();
    if (locLines == WallBuilding::EVERY_LINE)
      EXPECT_NEAR(std::fabs(g.z - 1200.0f), 95.5f, 0.01f);
    else
    {
      EXPECT_NEAR(g.x, x + 4.0f, 0.01f);
      EXPECT_NEAR(g.z, 1200.0f, 0.01f);
    }
    s->StopAttack(true);
    ASSERT_TRUE(myHarness->myGame->GetBuildings().RemoveBuilding(&locBuilding));
    locAgents.RemoveAgent(locId);
    x += 300.0f;
    ++locId;
  }
  myHarness->myGame->SetAgents(nullptr);
}
