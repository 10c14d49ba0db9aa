// The client player's units become the unit world icons' frame and the unit
// bar's cards: a whole player over the client unit fixture, its units made
// in its own container.
#include "syp_playericons.h"

#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "kc_rect.h"
#include "kg_cachedata.h"
#include "kg_guidrawer.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "syp_player.h"
#include "syp_predefinedsquad.h"
#include "syp_squadcontainer.h"
#include "syp_tangibleui.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitbar.h"
#include "syp_unitcontainer.h"
#include "syp_unitworldicons.h"
#include "zavp_clientunitfixture.h"
#include "zavp_playerprobe.h"
#include "zavp_root.h"
#include "zav_debugcapture.h"
#include "zek.h"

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

// The units the HUD's in-world interface finds under the cursor are the
// frame's units under the cursor: an enemy among them is kept and gets its
// full icon at full alpha on top, the other enemy its flag dot.
TEST_F(PlayerIconsTest, TheInWorldInterfacesHoverUnitsAreUnderTheCursorAndGetTheFullIconOnTop)
{
  SYCO_PlayerInfo* locLocal = myPlayer->GetPlayerInfo();
  ASSERT_NE(locLocal, nullptr);
  ASSERT_NE(Make(11, "tank", 25.0f, 50.0f, 0, myKit.OtherInfo(), locLocal->GetTeam() + 1), nullptr);
  SYP_Unit* locHovered = Make(12, "tank", 75.0f, 50.0f, 0, myKit.OtherInfo(), locLocal->GetTeam() + 1);
  ASSERT_NE(locHovered, nullptr);

  // Without an in-world interface no unit is under the cursor.
  {
    SYP_UnitWorldIcons::Frame f;
    ASSERT_TRUE(SYP_UnitWorldIcons::ourServices.myCollect(f));
    ASSERT_EQ(f.myUnits.size(), 2u);
    EXPECT_FALSE(f.myUnits[0].myUnderCursorFlag);
    EXPECT_FALSE(f.myUnits[1].myUnderCursorFlag);
  }

  // The interface's pick finds unit 12 under the cursor.
  const SYP_TangibleUI::Services locOldPick = SYP_TangibleUI::ourServices;
  SYP_TangibleUI::ourServices = SYP_TangibleUI::Services{};
  SYP_TangibleUI::ourServices.myPickUnit = [](float, float, bool, int, bool) { return 12; };
  Zek locNode;
  int locOrderMode = 19;
  bool locQueue = false;
  SYP_TangibleUI* locUI = SYP_TangibleUI::Create(nullptr, nullptr, nullptr, nullptr, &locNode, &locOrderMode,
                                                 &locQueue, nullptr, nullptr, SYP_TangibleUI::Settings{});
  ASSERT_NE(locUI, nullptr);
  myHud.SetTangibleUI(locUI);
  ASSERT_EQ(myHud.GetTangibleUI(), locUI);
  locUI->Pick(true, 0);
  SYP_TangibleUI::ourServices = locOldPick;
  ASSERT_EQ(locUI->GetHoverUnits().Count(), 1);

  SYP_UnitWorldIcons::Frame f;
  ASSERT_TRUE(SYP_UnitWorldIcons::ourServices.myCollect(f));
  ASSERT_EQ(f.myUnits.size(), 2u);
  EXPECT_FALSE(f.myUnits[0].myUnderCursorFlag);
  EXPECT_TRUE(f.myUnits[1].myUnderCursorFlag);
  EXPECT_EQ(f.myUnits[1].myUnit, locHovered);

  // The walk on an 800 x 600 screen, world x and z as screen hundredths.
  KR_TestEnvironment locRender;
  locRender.Render()->Settings().myWidth = 800;
  locRender.Render()->Settings().myHeight = 600;
  KR_RenderLock locLock;
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::CreateBare();
  ASSERT_NE(locDrawer, nullptr);
  {
    // The bare drawer has no skin surface; its prefabs are plain records.
    ZavAssertCatcher locCatcher;
    ASSERT_TRUE(locDrawer->AddPrefab(KC_Adler32Hash("bg"), 0, 0, 48, 48, 0, 0, 48, 48));
    ASSERT_TRUE(locDrawer->AddPrefab(KC_Adler32Hash("edot"), 0, 0, 8, 8, 0, 0, 8, 8));
  }
  SYP_UnitWorldIcons::ourServices.myCollect = nullptr;
  SYP_UnitWorldIcons::ourServices.myProject = [](const KC_Vector3f& p, float (&s)[2], float& d) {
    s[0] = p.x / 100.0f;
    s[1] = p.z / 100.0f;
    d = 0.0f;
    return true;
  };
  {
    std::unique_ptr<SYP_UnitWorldIcons> i(SYP_UnitWorldIcons::Create(locDrawer, nullptr, nullptr));
    ASSERT_NE(i, nullptr);
    i->GetParts().SetPrefab(SYP_IconParts::BACKGROUND, "bg");
    i->GetParts().SetPrefab(SYP_IconParts::ENEMY_DOT, "edot");
    i->SetUnselectedOpacity(0.5f);
    i->DrawFrame(f);
    const auto& q = locDrawer->GetQueue();
    ASSERT_EQ(q.Count(), 2);
    // First the other enemy's dot around (200, 300), then the hovered
    // enemy's background around (600, 300), fully opaque.
    EXPECT_EQ(q[0].myPrefabId, 1);
    EXPECT_NEAR((q[0].myRect[0] + q[0].myRect[2]) * 400.0f, 200.0f, 1e-3f);
    EXPECT_EQ(q[1].myPrefabId, 0);
    EXPECT_NEAR((q[1].myRect[0] + q[1].myRect[2]) * 400.0f, 600.0f, 1e-3f);
    EXPECT_NEAR((q[1].myRect[1] + q[1].myRect[3]) * 300.0f, 300.0f, 1e-3f);
    EXPECT_EQ(q[1].myColor >> 24, 0xFFu);
    EXPECT_NEAR((locHovered->GetScreenRect().x0 + locHovered->GetScreenRect().x1) * 0.5f, 600.0f, 1e-3f);
  }
  KG_GuiDrawer::Destroy();

  // Taken away with its HUD's interface, the hover ends.
  myHud.SetTangibleUI(nullptr);
  SYP_PlayerIcons::FillServices(false);
  SYP_UnitWorldIcons::Frame g;
  ASSERT_TRUE(SYP_UnitWorldIcons::ourServices.myCollect(g));
  ASSERT_EQ(g.myUnits.size(), 2u);
  EXPECT_FALSE(g.myUnits[1].myUnderCursorFlag);
}
