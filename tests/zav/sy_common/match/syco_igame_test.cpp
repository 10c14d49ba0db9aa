// The game interface's defaults, through a game that supplies only the
// operations every game must have.
#include "syco_igame.h"

#include <gtest/gtest.h>

namespace
{
  class MinimalGame : public SYCO_IGame
  {
  public:
    explicit MinimalGame(uint8_t aFlag) : SYCO_IGame(aFlag) {}
    void Slot2() override {}
    void Slot11() override {}
    void Slot12() override {}
    void Slot13() override {}
    void Slot14() override {}
    void Slot15() override {}
    void Slot16() override {}
    void Slot17() override {}
    void Slot18() override {}
    void Slot19() override {}
    void Slot20() override {}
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
    void Slot46() override {}
    void Slot47() override {}
    void Slot48() override {}
    void Slot49() override {}
    void Slot50() override {}
    void Slot51() override {}
    void Slot52() override {}
    void Slot53() override {}
    void Slot54() override {}
    void Slot55() override {}
    void Slot56() override {}
    void Slot57() override {}
    void Slot58() override {}
    void Slot59() override {}
    void Slot60() override {}
    void Slot61() override {}
    void Slot62() override {}
    void Slot63() override {}
    void Slot64() override {}
    void Slot65() override {}
    void Slot66() override {}
    void Slot67() override {}
    void Slot68() override {}
    void Slot69() override {}
    void Slot70() override {}
    void Slot71() override {}
    void Slot72() override {}
    void Slot73() override {}
    void Slot74() override {}
    void Slot75() override {}
    void Slot76() override {}
    void Slot77() override {}
    void Slot78() override {}
    void Slot79() override {}
    void Slot80() override {}
    void Slot81() override {}
    void Slot82() override {}
    void Slot84() override {}
    void Slot85() override {}
    void Slot86() override {}
    void Slot87() override {}
    void Slot88() override {}
    void Slot89() override {}
    void Slot90() override {}
    void Slot91() override {}
    void Slot92() override {}
    void Slot93() override {}
    void Slot94() override {}
    void Slot95() override {}
    void Slot96() override {}
    void Slot97() override {}
    void Slot98() override {}
    void Slot99() override {}
    void Slot100() override {}
    void Slot101() override {}
    void Slot103() override {}
    void Slot106() override {}
    void Slot107() override {}
    void Slot110() override {}
    void Slot111() override {}
    void Slot112() override {}
    void Slot113() override {}
    void Slot114() override {}
  };
}

TEST(SycoIGameTest, Defaults)
{
  MinimalGame g(7);
  SYCO_IGame& i = g;
  EXPECT_EQ(i.IsSinglePlayer(), 7);
  EXPECT_FALSE(i.Slot10());
  EXPECT_FALSE(i.HasLineOfSight(KC_Vector3f(1, 2, 3), KC_Vector3f(4, 5, 6), 3, 4));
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
  EXPECT_FALSE(g.IsSuppressingRequests());
  g.SetSuppressingRequests(true);
  EXPECT_TRUE(g.IsSuppressingRequests());
}
