// The combat grid: cells that round towards zero, marks that last five
// seconds, the marks of units that are hit, and the warnings of the local
// player's aircraft under visible enemy air defence.
#include "zavp_combatgrid.h"

#include "ki_time.h"
#include "syp_multipleshooter.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitservices.h"
#include "syp_visualrep.h"
#include "zavp_clientunitfixture.h"
#include "zavp_unitfeedbackmanager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
  ZAVP_ClientUnitFixture::Extras locAirExtras()
  {
    const std::string locLevels = "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n"
                                  "\t\t\t\tmyExperienceLimit 10\n\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n\t\t}\n\t}\n";
    ZAVP_ClientUnitFixture::Extras e;
    e.myTypes = "\tUnitType flak\n\t{\n\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n"
                "\t\tmyCombinedType ANTIAIR\n" + locLevels +
                "\tUnitType gunship\n\t{\n\t\tmyType AIR\n\t\tmyUnitCategory COPTERS\n\t\tmyHealth 80\n"
                "\t\tmyCombinedType ATTACKHELI\n" + locLevels;
    return e;
  }

  // A shooter of a fixed range.
  class RangeShooter : public SYP_MultipleShooter
  {
  public:
    RangeShooter(SYP_Unit* aUnit, float aRange) : SYP_MultipleShooter(aUnit), myRange(aRange) {}
    float GetRange() const override { return myRange; }
    float myRange;
  };
}

TEST(CombatGridTest, CellsRoundTowardsZeroAndMarksLastFiveSeconds)
{
  const float locOldTime = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 50.0f;
  ZAVP_CombatGrid g(KC_Vector2f(-270.0f, -270.0f), KC_Vector2f(1806.0f, 1806.0f), 45);
  ASSERT_TRUE(g.AllocateCells());
  EXPECT_FLOAT_EQ(g.GetCellWidth(), 2076.0f / 45.0f);
  int c = -1, r = -1;
  const struct
  {
    float myX;
    float myZ;
    bool myInside;
    int myColumn;
    int myRow;
  } locCases[] = {
    {-300.0f, 0.0f, true, 0, 5},   {-320.0f, 0.0f, false, 0, 0}, {0.0f, -300.0f, true, 5, 0},
    {1805.0f, 1805.0f, true, 44, 44}, {1806.0f, 0.0f, false, 0, 0}, {-270.0f, -270.0f, true, 0, 0},
  };
  for (const auto& t : locCases)
  {
    EXPECT_EQ(g.GetCellOf(t.myX, t.myZ, c, r), t.myInside) << t.myX << " " << t.myZ;
    if (t.myInside)
    {
      EXPECT_EQ(c, t.myColumn) << t.myX;
      EXPECT_EQ(r, t.myRow) << t.myZ;
    }
  }

  // A hit at the origin (cell 5, 5) with the units' radius marks columns and
  // rows 4 and 5.
  const float w = g.GetCellWidth();
  const auto locCentre = [w](int aColumn, int aRow) {
    return KC_Vector3f(-270.0f + (aColumn + 0.5f) * w, 0.0f, -270.0f + (aRow + 0.5f) * w);
  };
  g.MarkCombat(KC_Vector3f(0, 0, 0), ZAVP_CombatGrid::HIT_RADIUS);
  for (int a = 2; a <= 7; ++a)
    for (int b = 2; b <= 7; ++b)
      EXPECT_EQ(g.IsInCombat(locCentre(a, b)), a >= 4 && a <= 5 && b >= 4 && b <= 5) << a << " " << b;
  EXPECT_FALSE(g.IsUnderAirDefence(locCentre(5, 5)));
  EXPECT_FLOAT_EQ(g.GetCell(5, 5)->myCombatUntil, 55.0f);
  // Two cell widths of radius reach two further cells each way (and one more below).
  g.MarkAirDefence(locCentre(20, 20), 2.0f * w + 1.0f);
  EXPECT_TRUE(g.IsUnderAirDefence(locCentre(17, 22)));
  EXPECT_FALSE(g.IsUnderAirDefence(locCentre(16, 20)));
  EXPECT_FALSE(g.IsUnderAirDefence(locCentre(23, 20)));
  // Marks outside the grid and positions outside it: nothing.
  g.MarkCombat(KC_Vector3f(-400, 0, 0), 100.0f);
  EXPECT_FALSE(g.IsInCombat(locCentre(0, 5)));
  EXPECT_FALSE(g.IsInCombat(KC_Vector3f(5000, 0, 5000)));

  KI_Time::ourCurrentTime = 54.9f;
  EXPECT_TRUE(g.IsInCombat(locCentre(4, 4)));
  KI_Time::ourCurrentTime = 55.0f;
  EXPECT_FALSE(g.IsInCombat(locCentre(4, 4)));
  KI_Time::ourCurrentTime = locOldTime;
}

TEST(CombatGridTest, VisibleEnemyAirDefenceWarnsOwnAircraftOncePerEntry)
{
  ZAVP_ClientUnitFixture f(locAirExtras());
  ASSERT_TRUE(f.IsReady());
  const float locOldTime = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 10.0f;
  ZAVP_UnitFeedbackManager locFeedback;
  ZAVP_UnitFeedbackManager* locOldFeedback = SYP_UnitServices::ourUnitFeedback;
  SYP_UnitServices::ourUnitFeedback = &locFeedback;
  ZAVP_CombatGrid g(KC_Vector2f(-270.0f, -270.0f), KC_Vector2f(1806.0f, 1806.0f), 45);
  ASSERT_TRUE(g.AllocateCells());

  SYP_Unit* locFlak = f.Make(1, "flak", 500.0f, 500.0f, 0, f.OtherInfo(), 2);
  SYP_Unit* locGunship = f.Make(2, "gunship", 520.0f, 500.0f);
  ASSERT_TRUE(locFlak && locGunship);
  locFlak->SetShooter(new RangeShooter(locFlak, 40.0f));
  // Not visible: marks nothing.
  locFlak->GetVisualRep()->Show(false, 1.0f);
  ASSERT_FALSE(locFlak->IsVisible());
  g.Update(*f.myUnits);
  EXPECT_FALSE(g.IsUnderAirDefence(KC_Vector3f(500, 0, 500)));
  EXPECT_EQ(locFeedback.GetNumAAWarnings(), 0);

  locFlak->GetVisualRep()->Show(true, 1.0f);
  g.Update(*f.myUnits);
  EXPECT_TRUE(g.IsUnderAirDefence(KC_Vector3f(500, 0, 500)));
  EXPECT_EQ(locFeedback.GetNumAAWarnings(), 1);
  EXPECT_EQ(locFeedback.GetLastAAWarningUnit(), locGunship);
  EXPECT_TRUE(locGunship->GetAAWarnedFlag());
  // Staying under it: no second warning.
  for (int i = 0; i < 3; ++i)
    g.Update(*f.myUnits);
  EXPECT_EQ(locFeedback.GetNumAAWarnings(), 1);
  // Out of cover (the marks run out once the flak is hidden), then in again.
  locFlak->GetVisualRep()->Show(false, 1.0f);
  KI_Time::ourCurrentTime = 20.0f;
  g.Update(*f.myUnits);
  EXPECT_FALSE(locGunship->GetAAWarnedFlag());
  locFlak->GetVisualRep()->Show(true, 1.0f);
  g.Update(*f.myUnits);
  EXPECT_EQ(locFeedback.GetNumAAWarnings(), 2);

  // An own flak marks nothing; an enemy gunship is not warned.
  SYP_Unit* locOwnFlak = f.Make(3, "flak", 1500.0f, 1500.0f);
  SYP_Unit* locEnemyGunship = f.Make(4, "gunship", 520.0f, 520.0f, 0, f.OtherInfo(), 2);
  ASSERT_TRUE(locOwnFlak && locEnemyGunship);
  locOwnFlak->SetShooter(new RangeShooter(locOwnFlak, 40.0f));
  g.Update(*f.myUnits);
  EXPECT_FALSE(g.IsUnderAirDefence(KC_Vector3f(1500, 0, 1500)));
  EXPECT_FALSE(locEnemyGunship->GetAAWarnedFlag());
  EXPECT_EQ(locFeedback.GetNumAAWarnings(), 2);

  SYP_UnitServices::ourUnitFeedback = locOldFeedback;
  KI_Time::ourCurrentTime = locOldTime;
}

TEST(CombatGridTest, AUnitThatLosesHealthMarksTheCellsAroundItAsCombat)
{
  ZAVP_ClientUnitFixture f;
  ASSERT_TRUE(f.IsReady());
  const float locOldTime = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 30.0f;
  ZAVP_CombatGrid g(KC_Vector2f(-270.0f, -270.0f), KC_Vector2f(1806.0f, 1806.0f), 45);
  ASSERT_TRUE(g.AllocateCells());
  SYP_UnitServices::ourCombatGrid = &g;
  SYP_Unit* u = f.Make(1, "tank", 400.0f, 400.0f);
  ASSERT_NE(u, nullptr);
  // Healing marks nothing; a hit marks the unit's cell and its neighbours
  // below, for five seconds.
  u->SetHealth(200, 0, false);
  EXPECT_FALSE(g.IsInCombat(KC_Vector3f(400, 0, 400)));
  u->SetHealth(150, 0, false);
  EXPECT_TRUE(g.IsInCombat(KC_Vector3f(400, 0, 400)));
  const float w = g.GetCellWidth();
  EXPECT_TRUE(g.IsInCombat(KC_Vector3f(400 - w, 0, 400 - w)));
  EXPECT_FALSE(g.IsInCombat(KC_Vector3f(400 + 2 * w, 0, 400)));
  KI_Time::ourCurrentTime = 35.0f;
  EXPECT_FALSE(g.IsInCombat(KC_Vector3f(400, 0, 400)));
  SYP_UnitServices::ourCombatGrid = nullptr;
  KI_Time::ourCurrentTime = locOldTime;
}
