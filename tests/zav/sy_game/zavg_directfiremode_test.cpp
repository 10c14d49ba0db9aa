// The direct-fire penalty on the headless match: hand-fired shots raise it
// by the rate up to the maximum, time lowers it at maximum / cool-down a
// second down to the minimum, and damaged values keep their defaults.
#include "zavg_directfiremode.h"

#include "ki_time.h"
#include "kc_stringutils.h"
#include "zar_multipleshooter.h"
#include "zar_serverharness.h"
#include "zar_shooter.h"
#include "zar_shootertarget.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zar_weaponfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
  class ZavgDirectFireModeTest : public ZarShooterTest
  {
  };
}

TEST_F(ZavgDirectFireModeTest, HandFiredShotsRaiseTheDirectFirePenaltyAndTimeLowersIt)
{
  ZAR_Unit* locHost = Unit("sniper", 0, 300.0f, 300.0f);
  ZAR_Unit* locQuick = Unit("marksman", 0, 310.0f, 300.0f);
  ASSERT_TRUE(locHost && locQuick);
  ZAVG_DirectFireMode_Parasite* c = locHost->GetDirectFireModeComponent();
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->GetMaxPenalty(), 12.0f);
  EXPECT_FLOAT_EQ(c->GetMinPenalty(), 2.0f);
  EXPECT_FLOAT_EQ(c->GetPenaltyRate(), 5.0f);
  EXPECT_FLOAT_EQ(c->GetPenaltyCooldownRate(), 4.0f);
  EXPECT_FLOAT_EQ(c->GetCurrentPenalty(), 0.0f);
  // Fired by the weapon's own aim: no penalty.
  ZAR_Shooter* s = StraightOn(locHost, Straight());
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->SetTarget(KC_Vector3f(300.0f, 0.0f, 350.0f), false, false, false, nullptr));
  RunUntil(s, 1.0f);
  ASSERT_GT(Shots(), 0);
  EXPECT_FLOAT_EQ(c->GetCurrentPenalty(), 0.0f);
  // By hand: 5 a shot, no more than 12 after a magazine of three.
  s->StopAttack(true);
  s->SetDirectFireMode(true);
  s->SetFireTrigger(true);
  locHost->SetDirectFireMode(true);
  const int locBefore = Shots();
  ASSERT_TRUE(s->SetTarget(KC_Vector3f(300.0f, 0.0f, 350.0f), false, false, false, nullptr));
  int locSeen = 0;
  while (Shots() - locBefore < 3 && KI_Time::ourCurrentTime < 20.0f)
  {
    s->ParasiteUpdate();
    KI_Time::ourCurrentTime += 0.1f;
    if (Shots() - locBefore > locSeen)
    {
      ++locSeen;
      EXPECT_FLOAT_EQ(c->GetCurrentPenalty(), std::min(5.0f * (float)locSeen, 12.0f)) << locSeen;
    }
  }
  ASSERT_EQ(locSeen, 3);
  // 12 / 4 a second: 0.3 in a tenth; never below the minimum.
  KI_Time::ourElapsedTime = 0.1f;
  ASSERT_TRUE(c->ParasiteUpdate());
  EXPECT_NEAR(c->GetCurrentPenalty(), 11.7f, 1e-5f);
  KI_Time::ourElapsedTime = 10.0f;
  c->ParasiteUpdate();
  EXPECT_FLOAT_EQ(c->GetCurrentPenalty(), 2.0f);
  // A cool-down rate of 0 takes the penalty to the minimum in one step.
  ZAVG_DirectFireMode_Parasite* q = locQuick->GetDirectFireModeComponent();
  ASSERT_NE(q, nullptr);
  q->AddShotPenalty();
  EXPECT_FLOAT_EQ(q->GetCurrentPenalty(), 5.0f);
  KI_Time::ourElapsedTime = 0.016f;
  q->ParasiteUpdate();
  EXPECT_FLOAT_EQ(q->GetCurrentPenalty(), 0.0f);
  KI_Time::ourElapsedTime = 0.1f;
}

TEST_F(ZavgDirectFireModeTest, DamagedPenaltyRecordsKeepTheirDefaults)
{
  ZAR_Unit* locHost = Unit("crate", 0, 300.0f, 300.0f);
  ASSERT_NE(locHost, nullptr);
  // A negative rate keeps its default; a maximum below the minimum is
  // raised to it.
  const Zek* locPenalty = Record("PenaltyRecord w\n{\n\tmyAccuracyModel\n\t{\n\t\tmyPenaltyRate -3\n"
                                 "\t\tmyMaxPenalty 1\n\t\tmyMinPenalty 4\n\t\tmyPenaltyCooldownRate -1\n\t}\n}\n");
  ASSERT_NE(locPenalty, nullptr);
  ZAVG_DirectFireMode_Parasite p(locHost, locPenalty);
  EXPECT_FLOAT_EQ(p.GetPenaltyRate(), 5.0f);
  EXPECT_FLOAT_EQ(p.GetPenaltyCooldownRate(), 10.0f);
  EXPECT_FLOAT_EQ(p.GetMinPenalty(), 4.0f);
  EXPECT_FLOAT_EQ(p.GetMaxPenalty(), 4.0f);
  for (int i = 0; i < 3; ++i)
    p.AddShotPenalty();
  EXPECT_FLOAT_EQ(p.GetCurrentPenalty(), 4.0f);
}
