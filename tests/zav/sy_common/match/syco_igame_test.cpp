// The game interface's defaults, through a game that supplies only the
// operations every game must have.
#include "syco_igame.h"

#include <gtest/gtest.h>

namespace
{
  // Exists so that the abstract interface can be instantiated. The test calls none of these
  // overrides, so their answers carry no meaning. A new pure virtual operation in the interface
  // needs an override here before this compiles.
  class MinimalGame : public SYCO_IGame
  {
  public:
    explicit MinimalGame(uint8_t aFlag) : SYCO_IGame(aFlag) {}
    bool ClearUnitOrders(SYCO_IPlayer*, int) override { return true; }
    bool AttackPosition(SYCO_IPlayer*, int, const KC_Vector3f&) override { return true; }
    bool AttackUnits(SYCO_IPlayer*, int, const int*, int) override { return true; }
    bool CeaseFire(SYCO_IPlayer*, int) override { return true; }
    bool UnloadAll(SYCO_IPlayer*, int) override { return true; }
    bool EnterBuilding(SYCO_IPlayer*, int, int) override { return true; }
    bool UseSpecialAbility(SYCO_IPlayer*, int, int) override { return true; }
    bool UseSpecialAbilityOnTarget(SYCO_IPlayer*, int, int, int) override { return true; }
    bool PlaceReinforcementOrder(SYCO_IPlayer*, const SYCO_UnitType* const*, int) override { return true; }
    bool DeployReinforcements(SYCO_IPlayer*, int) override { return true; }
    bool GetDropPosition(SYCO_IPlayer*, KC_Vector3f&) override { return false; }
    bool UnitRequest(SYCO_IPlayer*, int, int) override { return true; }
    bool UnitTargetRequest(SYCO_IPlayer*, int, int, int) override { return true; }
    bool SetUnitMode(SYCO_IPlayer*, int, int) override { return true; }
    bool SendTextToPlayer(SYCO_IPlayer*, const char*, const SYCO_PlayerInfo*) override { return true; }
    bool RequestForPlayer(SYCO_IPlayer*, int, int) override { return true; }
    bool GameRequest(SYCO_IPlayer*, int) override { return true; }
    bool AimSupportWeapon(SYCO_IPlayer*, uint32_t, const KC_Vector3f&, float, float, float) override { return true; }
    bool FireSupportWeapon(SYCO_IPlayer*, uint32_t) override { return true; }
  };
}

TEST(SycoIGameTest, Defaults)
{
  MinimalGame g(7);
  // The calls go through the base interface, as the game's users make them.
  SYCO_IGame& i = g;
  // The flag comes back as the number it was given, 7 and not 1, so it is kept as a byte and not
  // reduced to a truth value.
  EXPECT_EQ(i.IsSinglePlayer(), 7);
  EXPECT_FALSE(i.Slot10());
  // Without an override no two points see each other, so a game that needs sight has to supply its
  // own test.
  EXPECT_FALSE(i.HasLineOfSight(KC_Vector3f(1, 2, 3), KC_Vector3f(4, 5, 6), 3, 4));
  // These slots answer true whatever arguments they get, in contrast to Slot10 above.
  for (bool locAnswer : {i.Slot21(1), i.Slot22(1), i.Slot24(1), i.Slot25(1), i.Slot105(1), i.Slot23(1, 2),
                         i.Slot104(1, 2), i.Slot26(1, 2, 3), i.Slot116()})
    EXPECT_TRUE(locAnswer);
  EXPECT_EQ(i.Slot115(), 0);
  EXPECT_EQ(i.Slot117(), 0);
  // The ones that do nothing can be called.
  i.Slot3(1, 2), i.Slot4(1, 2), i.Slot7(1, 2), i.Slot5(1), i.Slot6(1), i.Slot8(1), i.Slot119(1);
  i.Slot9(), i.Slot108(), i.Slot109();
  i.Slot118(KC_Str<char, 0>("text"));
  EXPECT_EQ(MinimalGame(0).IsSinglePlayer(), 0);
  // Suppressing is state held by the base class: off after construction, whatever the flag, and
  // changed only through the setter here.
  EXPECT_FALSE(g.IsSuppressingRequests());
  g.SetSuppressingRequests(true);
  EXPECT_TRUE(g.IsSuppressingRequests());
}
