// Destroyable objects: the rotation from their angles (expected rows from
// Python's math module), the damage states as health falls through the
// armour, the reports to the players, line tests, and saving.
#include "zavg_destroyable.h"

#include "kf_file.h"
#include "syco_persistencemanager.h"
#include "zar_serverharness.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ZavgDestroyable, RotationFromHeadingPitchAndBank)
{
  ZAVG_GameObject_Destroyable d(2.0f, 0, 100, 100, KC_Vector3f(10.0f, 0.0f, 10.0f), KC_Vector3f(0.5f, 0.25f, -0.3f), 9,
                                nullptr);
  const float locRows[3][3] = {{0.8033345f, -0.2863332f, -0.5221753f},
                               {0.3726575f, 0.9256374f, 0.0657402f},
                               {0.4645214f, -0.2474040f, 0.8503006f}};
  for (int r = 0; r < 3; ++r)
  {
    const KC_Vector3f v = d.GetRotationRow(r);
    EXPECT_NEAR(v.x, locRows[r][0], 1e-5f) << "row " << r;
    EXPECT_NEAR(v.y, locRows[r][1], 1e-5f) << "row " << r;
    EXPECT_NEAR(v.z, locRows[r][2], 1e-5f) << "row " << r;
  }
}

TEST(ZavgDestroyable, DamageStatesFallThroughTheArmourAndAreReported)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(3));
  ASSERT_TRUE(h->IsReady());
  ZAVG_GameObject_Destroyable d(2.0f, 5, 100, 100, KC_Vector3f(10.0f, 0.0f, 10.0f), KC_Vector3f(0.0f, 0.0f, 0.0f), 77,
                                &h->Players());
  const KC_Vector3f locFrom(0.0f, 0.0f, 10.0f), locTo(20.0f, 0.0f, 10.0f);
  EXPECT_EQ(d.TestLine(locFrom, locTo, 1, nullptr), 1);
  // Health 100 with armour 5: each hit loses its amount less 5, nothing
  // below 1; the state follows 66 % and 33 % of the maximum.
  const struct
  {
    int myHit;
    int myHealth;
    int myState;
  } locSteps[] = {
    {5, 100, 0},   // the armour takes it all
    {39, 66, 1},   // 66 is not above 66 % of 100
    {5, 66, 1},    // nothing lost, reported all the same
    {38, 33, 2},   // 33 is not above 33 %
    {37, 1, 2},    // a little left
    {6, 0, 3},     // destroyed
    {50, -45, 3},  // destroyed stays destroyed
  };
  for (const auto& s : locSteps)
  {
    d.TakeDamage(s.myHit);
    EXPECT_EQ(d.GetHealth(), s.myHealth) << "hit " << s.myHit;
    EXPECT_EQ(d.GetState(), s.myState) << "hit " << s.myHit;
  }
  EXPECT_EQ(h->At(2).ValuesOf("DeployableDamaged"),
            (std::vector<std::string>{"77 0 1", "77 1 1", "77 1 1", "77 2 1", "77 2 1", "77 3 1", "77 3 1"}));
  EXPECT_EQ(d.TestLine(locFrom, locTo, 1, nullptr), 0);

  // Invulnerable: no loss, no report.
  ZAVG_GameObject_Destroyable e(2.0f, 0, 50, 50, KC_Vector3f(30.0f, 0.0f, 10.0f), KC_Vector3f(0.0f, 0.0f, 0.0f), 78,
                                &h->Players());
  e.SetInvulnerable(true);
  EXPECT_TRUE(e.TakeHit(40));
  EXPECT_EQ(e.GetHealth(), 50);
  EXPECT_EQ(h->At(2).ValuesOf("DeployableDamaged").size(), 7u);
}

TEST(ZavgDestroyable, HealthStateAndInvulnerabilityComeBackFromASave)
{
  ZavTempDir locDir;
  {
    ZAVG_GameObject_Destroyable d(2.0f, 0, 100, 100, KC_Vector3f(10.0f, 0.0f, 10.0f), KC_Vector3f(0.0f, 0.0f, 0.0f),
                                  5, nullptr);
    d.TakeDamage(60);
    d.SetInvulnerable(true);
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locDir.File("d.sav").c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save("d.sav", locFile));
    ASSERT_TRUE(locFile.Close());
    ASSERT_EQ(d.GetKey(), 1u);
  }
  KF_File locFile;
  ASSERT_TRUE(locFile.Open(locDir.File("d.sav").c_str(), KF_File::OPEN_READ));
  ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("d.sav", locFile));
  ZAVG_GameObject_Destroyable d(2.0f, 0, 100, 100, KC_Vector3f(10.0f, 0.0f, 10.0f), KC_Vector3f(0.0f, 0.0f, 0.0f), 5,
                                nullptr, 1);
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  EXPECT_EQ(d.GetHealth(), 40);
  EXPECT_EQ(d.GetState(), ZAVG_GameObject_Destroyable::STATE_DAMAGED);
  d.TakeDamage(30);
  EXPECT_EQ(d.GetHealth(), 40);
}
