/*
 * Drives one grid through cell lookup, damage, observers and the average level. Damage put on a
 * cell reaches an observer as a level from 0 to 1 when Update runs, and once on registration, so
 * the recorded list shows which calls reported.
 */
#include "zavo_destructiongrid.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
  struct Sound : ZAVO_IDestructionGridObservable
  {
    explicit Sound(float anX, float aZ) : myPosition(anX, 0.0f, aZ) {}
    void OnDestructionChanged(float aLevel) override { myLevels.push_back(aLevel); }
    KC_Vector3f* GetPosition(KC_Vector3f& anOut) override
    {
      anOut = myPosition;
      return &anOut;
    }
    KC_Vector3f myPosition;
    std::vector<float> myLevels;
  };
}

TEST(ZAVO_DestructionGrid, DamageLevelsAndObservers)
{
  // The client's grid: 4 x 4 cells of 519 units from (-270, -270).
  ZAVO_DestructionGrid locGrid(-270.0f, -270.0f, 1806.0f, 1806.0f, 4);
  EXPECT_FLOAT_EQ(locGrid.GetForestRadiusMax(), 10.0f);
  EXPECT_FLOAT_EQ(locGrid.GetMaxCellDestruction(), 1000.0f);
  int x = -1, z = -1;
  // (0 + 270) / 519 is 0.52 and (300 + 270) / 519 is 1.10, so the cell is 0, 1.
  ASSERT_TRUE(locGrid.GetCell(0.0f, 300.0f, x, z));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(z, 1);
  // The upper edge already lies outside the grid.
  EXPECT_FALSE(locGrid.GetCell(1806.0f, 0.0f, x, z));
  EXPECT_FALSE(locGrid.AddDamage(2000.0f, 0.0f, 0.0f, 10.0f));

  // An amount of 10 is one unit of damage.
  EXPECT_TRUE(locGrid.AddDamage(0.0f, 0.0f, 0.0f, 10.0f));
  EXPECT_FLOAT_EQ(locGrid.GetCell(0, 0).myDamage, 1.0f);
  locGrid.SetCellDamage(0, 500.0f);
  Sound locSound(10.0f, 10.0f);
  locGrid.Update();
  // Registration itself reports the level, 500 / 1000, without a further Update.
  locGrid.AddObservable(&locSound);
  ASSERT_EQ(locSound.myLevels.size(), 1u);
  EXPECT_FLOAT_EQ(locSound.myLevels[0], 0.5f);

  locGrid.SetCellDamage(0, 1000.0f);
  locGrid.Update();
  ASSERT_EQ(locSound.myLevels.size(), 2u);
  EXPECT_FLOAT_EQ(locSound.myLevels[1], 1.0f);
  // A destroyed cell takes no more damage.
  locGrid.AddDamage(0.0f, 0.0f, 0.0f, 100.0f);
  EXPECT_FLOAT_EQ(locGrid.GetCell(0, 0).myDamage, 1000.0f);
  EXPECT_FLOAT_EQ(locGrid.GetLevelAt(KC_Vector3f(5, 0, 5)), 1.0f);
  EXPECT_FLOAT_EQ(locGrid.GetLevelAt(KC_Vector3f(5000, 0, 5)), 0.0f);
  // One full cell out of 16, the others at 0.
  EXPECT_FLOAT_EQ(locGrid.GetAverageLevel(), 1.0f / 16.0f);

  locGrid.RemoveObservable(&locSound);
  // The level falls from 1 to 0, but a removed observer is not told.
  locGrid.SetCellDamage(0, 0.0f);
  locGrid.Update();
  EXPECT_EQ(locSound.myLevels.size(), 2u);
}
