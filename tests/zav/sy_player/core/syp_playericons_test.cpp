// The client player's units become the unit world icons' frame and the unit
// bar's cards: a whole player over the client unit fixture, its units made
// in its own container.
#include "syp_playericons.h"

#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "kc_rect.h"
#include "kg_guidrawer.h"
#include "syp_player.h"
#include "syp_predefinedsquad.h"
#include "syp_squadcontainer.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitbar.h"
#include "syp_unitcontainer.h"
#include "syp_unitworldicons.h"
#include "zavp_clientunitfixture.h"
#include "zavp_playerprobe.h"
#include "zavp_root.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  class PlayerIconsTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myKit.IsReady());
      std::string locOut;
      ASSERT_TRUE(myProbe.Run("player start", locOut));
      ASSERT_NE(std::string::npos, locOut.find("player ready")) << locOut;
      myPlayer = myProbe.GetPlayer();
      myOldHud = ZAVP_Root::ourUIHandler;
      ZAVP_Root::ourUIHandler = &myHud;
      myHud.SetHudDrawingFlag(true);
      myOldIcons = SYP_UnitWorldIcons::ourServices;
      SYP_UnitWorldIcons::ourServices = SYP_UnitWorldIcons::Services();
      SYP_PlayerIcons::FillServices(false);
    }
    void TearDown() override
    {
      SYP_PlayerIcons::EmptyServices();
      SYP_UnitWorldIcons::ourServices = myOldIcons;
      ZAVP_Root::ourUIHandler = myOldHud;
      std::string locOut;
      myProbe.Run("player end", locOut);
    }
    // At half of the type's health.
    SYP_Unit* Make(int anId, const char* aType, float anX, float aZ, int aSquad, SYCO_PlayerInfo* anOwner, int aTeam)
    {
      const SYCO_UnitType* locType = myKit.Type(aType);
      return myKit.MakeIn(myPlayer->GetUnits(), anId, aType, anX, aZ, aSquad, anOwner, aTeam, -1,
                          locType ? locType->GetHealth() / 2 : 0);
    }

    ZAVP_ClientUnitFixture myKit;
    ZAVP_PlayerProbe myProbe{myKit};
    SYP_Player* myPlayer = nullptr;
    SYP_UIHandler myHud;
    SYP_UIHandler* myOldHud = nullptr;
    SYP_UnitWorldIcons::Services myOldIcons;
  };
}

TEST_F(PlayerIconsTest, TheFrameHoldsThePlayersUnitsWithTheirOwnersTeamsAndStates)
{
  ASSERT_NE(SYP_UnitWorldIcons::ourServices.myCollect, nullptr);
  ASSERT_NE(SYP_UnitBar::ourCollectCards, nullptr);
  SYCO_PlayerInfo* locLocal = myPlayer->GetPlayerInfo();
  ASSERT_NE(locLocal, nullptr);
  SYP_Unit* locTank = Make(11, "tank", 10.0f, 20.0f, 0, locLocal, locLocal->GetTeam());
  SYP_Unit* locEnemy = Make(12, "tank", 30.0f, 40.0f, 0, myKit.OtherInfo(), locLocal->GetTeam() + 1);
  ASSERT_NE(locTank, nullptr);
  ASSERT_NE(locEnemy, nullptr);
  SYP_UnitWorldIcons::Frame f;
  ASSERT_TRUE(SYP_UnitWorldIcons::ourServices.myCollect(f));
  ASSERT_EQ(f.myUnits.size(), 2u);
  const SYP_UnitWorldIcons::UnitView& t = f.myUnits[0];
  const SYP_UnitWorldIcons::UnitView& e = f.myUnits[1];
  EXPECT_EQ(t.myUnit, locTank);
  EXPECT_TRUE(t.myOwnFlag);
  EXPECT_TRUE(t.myLocalTeamFlag);
  EXPECT_FALSE(e.myOwnFlag);
  EXPECT_FALSE(e.myLocalTeamFlag);
  EXPECT_EQ(t.mySquad, -1);
  EXPECT_FLOAT_EQ(t.myPosition.x, 10.0f);
  EXPECT_FLOAT_EQ(t.myPosition.z, 20.0f);
  // Half of the type's health.
  EXPECT_FLOAT_EQ(t.myHealth * 2.0f, t.myMaxHealth);
  EXPECT_EQ(t.myCombinedType, myKit.Type("tank")->GetCombinedType());
  EXPECT_EQ(t.myColour, locTank->GetColour(2));
  // The icon rectangle is the unit's own.
  EXPECT_EQ(t.myIconRect, &locTank->GetScreenRect().x0);

  // Without the HUD's drawing flag nothing is collected.
  myHud.SetHudDrawingFlag(false);
  SYP_UnitWorldIcons::Frame g;
  EXPECT_FALSE(SYP_UnitWorldIcons::ourServices.myCollect(g));
}

TEST_F(PlayerIconsTest, ASquadsMembersNameItsLeaderAndTheDrawnIconLandsOnTheUnit)
{
  SYCO_PlayerInfo* locLocal = myPlayer->GetPlayerInfo();
  ASSERT_NE(locLocal, nullptr);
  SYP_SquadContainer* locSquads = SYP_SquadContainer::ourLocalSquads;
  ASSERT_NE(locSquads, nullptr);
  SYP_Unit* locMembers[3];
  for (int m = 0; m < 3; ++m)
  {
    locMembers[m] = Make(20 + m, "rifleman", 10.0f + 2.0f * float(m), 10.0f, 5, locLocal, locLocal->GetTeam());
    ASSERT_NE(locMembers[m], nullptr);
  }
  // The squad records join the members (the unit container may already
  // have).
  if (!locSquads->FindSquad(5))
  {
    for (SYP_Unit* u : locMembers)
      ASSERT_EQ(locSquads->AddUnit(*u), 1);
  }
  SYP_PredefinedSquad* locSquad = locSquads->FindSquad(5);
  ASSERT_NE(locSquad, nullptr);
  ASSERT_EQ(locSquad->Count(), 3);
  SYP_UnitWorldIcons::Frame f;
  ASSERT_TRUE(SYP_UnitWorldIcons::ourServices.myCollect(f));
  ASSERT_EQ(f.myUnits.size(), 3u);
  int locLeaders = 0;
  for (const SYP_UnitWorldIcons::UnitView& v : f.myUnits)
  {
    EXPECT_EQ(v.mySquad, 5);
    locLeaders += v.mySquadLeaderFlag ? 1 : 0;
  }
  EXPECT_EQ(locLeaders, 1);

  // The walk draws one icon for the squad, on its leader's rectangle; the
  // others' rectangles say not drawn. Points straight onto the screen.
  SYP_UnitWorldIcons::ourServices.myProject = [](const KC_Vector3f& p, float (&s)[2], float& d) {
    s[0] = p.x / 100.0f;
    s[1] = p.z / 100.0f;
    d = 0.0f;
    return true;
  };
  SYP_UnitWorldIcons::ourServices.myCollect = nullptr;
  for (SYP_Unit* u : locMembers)
    u->GetScreenRect() = KC_Rect{5.0f, 5.0f, 5.0f, 5.0f};
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::CreateBare();
  ASSERT_NE(locDrawer, nullptr);
  {
    std::unique_ptr<SYP_UnitWorldIcons> i(SYP_UnitWorldIcons::Create(locDrawer, nullptr, nullptr));
    i->DrawFrame(f);
  }
  const SYP_Unit* locLeader = locSquad->GetLeader();
  for (SYP_Unit* u : locMembers)
    if (u == locLeader)
      EXPECT_GT(u->GetScreenRect().x1, u->GetScreenRect().x0);
    else
      EXPECT_FLOAT_EQ(u->GetScreenRect().x0, -1.0f);
  KG_GuiDrawer::Destroy();
}

// A unit names the mission slot of its owner's record (-1 for an owner in
// no slot), and the frame the slot whose drop-zone info the HUD shows, so
// that the walk can highlight that player's units.
TEST_F(PlayerIconsTest, UnitsNameTheirOwnersSlotAndTheFrameTheHudsDropZoneInfoSlot)
{
  SYCO_PlayerInfo* locLocal = myPlayer->GetPlayerInfo();
  ASSERT_NE(locLocal, nullptr);
  SYCO_MissionInfo* m = ZAVP_Root::ourMission;
  ASSERT_NE(m, nullptr);
  const int locSlot = int(myPlayer->GetSlot());
  ASSERT_EQ(m->GetPlayerInfo(uint8_t(locSlot)), locLocal);
  ASSERT_NE(Make(11, "tank", 10.0f, 20.0f, 0, locLocal, locLocal->GetTeam()), nullptr);
  // An owner record of no slot of the mission.
  SYCO_PlayerInfo locStranger;
  ASSERT_NE(Make(12, "tank", 30.0f, 40.0f, 0, &locStranger, locLocal->GetTeam() + 1), nullptr);
  myHud.SetDropZoneInfoSlot(locSlot);
  SYP_UnitWorldIcons::Frame f;
  ASSERT_TRUE(SYP_UnitWorldIcons::ourServices.myCollect(f));
  ASSERT_EQ(f.myUnits.size(), 2u);
  EXPECT_EQ(f.myUnits[0].myOwnerSlot, locSlot);
  EXPECT_EQ(f.myUnits[1].myOwnerSlot, -1);
  EXPECT_EQ(f.myDropZoneInfoSlot, locSlot);
  myHud.SetDropZoneInfoSlot(-1);
  SYP_UnitWorldIcons::Frame g;
  ASSERT_TRUE(SYP_UnitWorldIcons::ourServices.myCollect(g));
  EXPECT_EQ(g.myDropZoneInfoSlot, -1);
}
