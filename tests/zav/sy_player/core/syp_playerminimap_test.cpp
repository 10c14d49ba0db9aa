// The client player's answers to the minimap page: its units as the page
// draws them (kinds, sizes, owners, recent hits, selected squads), the
// pause and the selection, the right-button end of an order mode, and the
// services of a test left alone.
#include "syp_playerminimap.h"

#include "ki_time.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syp_clientlayer.h"
#include "syp_player.h"
#include "syp_predefinedsquad.h"
#include "syp_squadcontainer.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitselection.h"
#include "zavp_clientunitfixture.h"
#include "zavp_minimaphandler.h"
#include "zavp_playerprobe.h"
#include "zavp_root.h"
#include "zavp_visualconfig.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
  // Every test here swaps process-wide state: the HUD, the minimap service table and the game
  // clock. SetUp saves the old values after the player has started, and TearDown puts them back,
  // so a test may change any of the three freely.
  class PlayerMiniMapTest : public ::testing::Test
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
      myOldServices = ZAVP_MiniMapHandler::ourServices;
      // The table is emptied before FillServices because a fill leaves a table alone when its unit
      // lookup is already set; leftovers from another test would keep the player's functions out.
      ZAVP_MiniMapHandler::ourServices = ZAVP_MiniMapHandler::Services();
      myOldTime = KI_Time::ourCurrentTime;
      SYP_PlayerMiniMap::FillServices(false);
    }
    void TearDown() override
    {
      // Emptying comes first, while the player's functions are still in the table; the saved table
      // then goes back whole.
      SYP_PlayerMiniMap::EmptyServices();
      ZAVP_MiniMapHandler::ourServices = myOldServices;
      ZAVP_Root::ourUIHandler = myOldHud;
      KI_Time::ourCurrentTime = myOldTime;
      std::string locOut;
      myProbe.Run("player end", locOut);
    }
    SYP_Unit* Make(int anId, const char* aType, float anX, float aZ, int aSquad, SYCO_PlayerInfo* anOwner, int aTeam)
    {
      return myKit.MakeIn(myPlayer->GetUnits(), anId, aType, anX, aZ, aSquad, anOwner, aTeam);
    }
    // A squad of three riflemen of the local player.
    SYP_PredefinedSquad* MakeSquad(int aSquad, int aFirstId)
    {
      SYCO_PlayerInfo* locLocal = myPlayer->GetPlayerInfo();
      SYP_Unit* locMembers[3] = {};
      for (int m = 0; m < 3; ++m)
      {
        // The riflemen stand two units apart on x, at 50, 52 and 54, with consecutive ids from
        // aFirstId.
        locMembers[m] = Make(aFirstId + m, "rifleman", 50.0f + 2.0f * float(m), 50.0f, aSquad, locLocal,
                             locLocal->GetTeam());
        if (!locMembers[m])
          return nullptr;
      }
      SYP_SquadContainer* locSquads = SYP_SquadContainer::ourLocalSquads;
      if (!locSquads)
        return nullptr;
      // Members are added by hand only if no squad with that number exists yet, so they are not
      // put into it twice. A null result means that a unit, the container or the squad could not
      // be had.
      if (!locSquads->FindSquad(aSquad))
        for (SYP_Unit* u : locMembers)
          locSquads->AddUnit(*u);
      return locSquads->FindSquad(aSquad);
    }
    // Uses EXPECT because gtest's ASSERT macros need a void function. After a failed lookup the
    // test goes on with the entry as the service left it.
    ZAVP_MiniMapHandler::Unit Get(int anId)
    {
      ZAVP_MiniMapHandler::Unit u;
      EXPECT_TRUE(ZAVP_MiniMapHandler::ourServices.myGetUnit(anId, u)) << anId;
      return u;
    }

    ZAVP_ClientUnitFixture myKit;
    // The probe is built on the kit, so it must be declared after it: members are constructed in
    // this order and destroyed in reverse.
    ZAVP_PlayerProbe myProbe{myKit};
    SYP_Player* myPlayer = nullptr;
    SYP_UIHandler myHud;
    SYP_UIHandler* myOldHud = nullptr;
    ZAVP_MiniMapHandler::Services myOldServices;
    float myOldTime = 0.0f;
  };
}

TEST_F(PlayerMiniMapTest, TheUnitsComeWithTheirKindSizeOwnerColourAndRecentHits)
{
  const ZAVP_MiniMapHandler::Services& s = ZAVP_MiniMapHandler::ourServices;
  ASSERT_NE(s.myGetUnit, nullptr);
  ASSERT_NE(s.myNumUnits, nullptr);
  SYCO_PlayerInfo* locLocal = myPlayer->GetPlayerInfo();
  ASSERT_NE(locLocal, nullptr);
  SYP_Unit* locTank = Make(11, "tank", 10.0f, 20.0f, 0, locLocal, locLocal->GetTeam());
  SYP_Unit* locEnemy = Make(12, "tank", 30.0f, 40.0f, 0, myKit.OtherInfo(), locLocal->GetTeam() + 1);
  ASSERT_NE(locTank, nullptr);
  ASSERT_NE(locEnemy, nullptr);
  // This is a bound on the index, not a count: two units were made here, yet the value must exceed
  // 12 for a loop from zero to reach unit 12. Gaps below the bound are possible, so a caller has
  // to heed a false from myGetUnit.
  EXPECT_GT(s.myNumUnits(), 12);
  ZAVP_MiniMapHandler::Unit u;
  EXPECT_FALSE(s.myGetUnit(13, u)) << "no unit under that index";

  const ZAVP_MiniMapHandler::Unit t = Get(11);
  EXPECT_FLOAT_EQ(t.myX, 10.0f);
  EXPECT_FLOAT_EQ(t.myZ, 20.0f);
  EXPECT_FLOAT_EQ(t.myRadius, myKit.Type("tank")->GetRadius());
  EXPECT_EQ(t.myKind, myKit.Type("tank")->GetType());
  EXPECT_NE(t.myKind, int(SYCO_UnitType::TYPE_INFANTRY));
  EXPECT_TRUE(t.myLocalFlag);
  EXPECT_EQ(t.myIndex, 11);
  // Vehicles have no squad leader to name and answer -1; infantry give their leader's id instead.
  EXPECT_EQ(t.myLeaderIndex, -1);
  EXPECT_FALSE(t.myDamagedFlag);
  // The owner's highlight shade, from the visual configuration.
  EXPECT_EQ(t.myColor, SYP_ClientLayer::GetVisualConfig().GetPlayerColor(locLocal, 2));
  EXPECT_FALSE(Get(12).myLocalFlag);

  // A hit shows for the damage blink's two seconds.
  KI_Time::ourCurrentTime = 100.0f;
  // The clock is set before the hit, since the blink is measured from it. Hit at 100.0, the unit
  // is checked 1.9 s and 2.1 s later, on both sides of the limit.
  locTank->SetHealth(locTank->GetHealth() - 1, 0, false);
  EXPECT_TRUE(Get(11).myDamagedFlag);
  KI_Time::ourCurrentTime = 101.9f;
  EXPECT_TRUE(Get(11).myDamagedFlag);
  KI_Time::ourCurrentTime = 102.1f;
  EXPECT_FALSE(Get(11).myDamagedFlag);
  EXPECT_FALSE(Get(12).myDamagedFlag);
}

TEST_F(PlayerMiniMapTest, InfantryNameTheirSquadLeaderAndOnlyTheLeaderOfASelectedSquadBlinks)
{
  SYP_PredefinedSquad* locSquad = MakeSquad(5, 20);
  ASSERT_NE(locSquad, nullptr);
  const SYP_Unit* locLeader = locSquad->GetLeader();
  ASSERT_NE(locLeader, nullptr);
  SYP_UnitSelection* locSelection = myPlayer->GetUnitSelection();
  ASSERT_NE(locSelection, nullptr);
  const ZAVP_MiniMapHandler::Services& s = ZAVP_MiniMapHandler::ourServices;
  ASSERT_NE(s.myNothingToDisband, nullptr);
  locSelection->ClearSelection(true);
  EXPECT_TRUE(s.myNothingToDisband()) << "nothing selected";
  for (int id = 20; id < 23; ++id)
  {
    const ZAVP_MiniMapHandler::Unit m = Get(id);
    EXPECT_EQ(m.myKind, int(SYCO_UnitType::TYPE_INFANTRY));
    // The leader is named whether or not the squad is selected; the blink flag below depends on
    // the selection as well.
    EXPECT_EQ(m.myLeaderIndex, int(locLeader->GetUnitId()));
    EXPECT_FALSE(m.mySelectedLeaderFlag);
  }
  ASSERT_TRUE(locSelection->SelectSquad(locSquad, true, false));
  int locBlinking = 0;
  for (int id = 20; id < 23; ++id)
  {
    const ZAVP_MiniMapHandler::Unit m = Get(id);
    EXPECT_EQ(m.mySelectedLeaderFlag, id == int(locLeader->GetUnitId())) << id;
    locBlinking += m.mySelectedLeaderFlag ? 1 : 0;
  }
  // The count adds something to the comparisons above: if the leader's id lay outside 20 to 22,
  // all three would pass with false and nothing would blink.
  EXPECT_EQ(locBlinking, 1);
  EXPECT_FALSE(s.myNothingToDisband()) << "an own squad is selected";

  // A right press on the drop-zone button selects the squads that arrived
  // last.
  ASSERT_NE(s.mySelectLastSpawned, nullptr);
  locSelection->ClearSelection(true);
  KC_GrowingArray<int> locArrived(4, 4, true);
  // 21 is the id of the second rifleman, not the squad number 5; one arrived member is enough to
  // select his whole squad, which counts as one entry.
  locArrived.Add(21);
  locSelection->SetArrivedSquads(locArrived);
  s.mySelectLastSpawned();
  EXPECT_TRUE(locSelection->GetSelection().ContainsSquad(locSquad));
  EXPECT_EQ(locSelection->GetSelection().Count(), 1);
}

TEST_F(PlayerMiniMapTest, ThePauseHidesThePageAndTheRightButtonEndsTheOrderMode)
{
  const ZAVP_MiniMapHandler::Services& s = ZAVP_MiniMapHandler::ourServices;
  ASSERT_NE(s.myIsPaused, nullptr);
  myPlayer->SetPaused(false);
  EXPECT_FALSE(s.myIsPaused());
  myPlayer->SetPaused(true);
  EXPECT_TRUE(s.myIsPaused());
  myPlayer->SetPaused(false);
  ASSERT_NE(s.myMegaMapEnabled, nullptr);
  EXPECT_FALSE(s.myMegaMapEnabled());
  myHud.SetMegaMapOpen(false, true);
  EXPECT_TRUE(s.myMegaMapEnabled()) << "on its way to open";
  myHud.SetMegaMapOpen(false, false);
  ASSERT_NE(s.mySpectator, nullptr);
  SYCO_PlayerInfo* locLocal = myPlayer->GetPlayerInfo();
  ASSERT_NE(locLocal, nullptr);
  const bool locWas = locLocal->IsSpectator();
  // Both values are tried, so an answer that ignores the player's record fails one of the rounds.
  for (bool b : {true, false})
  {
    locLocal->SetSpectator(b);
    EXPECT_EQ(s.mySpectator(), b);
  }
  locLocal->SetSpectator(locWas);
  ASSERT_NE(s.myReplayPlaying, nullptr);
  EXPECT_FALSE(s.myReplayPlaying());

  // The request text typed on the HUD and its input.
  ASSERT_NE(s.myRequestText, nullptr);
  myHud.SetRequestText(u"here");
  // Checked for null first, because building a std::u16string from a null pointer is undefined.
  ASSERT_NE(s.myRequestText(), nullptr);
  EXPECT_EQ(std::u16string(s.myRequestText()), u"here");
  ASSERT_NE(s.myRequestTextShown, nullptr);
  EXPECT_EQ(s.myRequestTextShown(), myHud.IsRequestTextInputShown());
  ASSERT_NE(s.myRequestMenuActive, nullptr);
  EXPECT_FALSE(s.myRequestMenuActive()) << "no request page";

  ASSERT_NE(s.myEndOrderMode, nullptr);
  // The HUD counts mode 13 as a drop-zone order, as the assertion confirms; ending it must leave
  // mode 19, which it does not count as one.
  myHud.SetOrderMode(13);
  ASSERT_TRUE(myHud.IsDropZoneOrderMode());
  s.myEndOrderMode();
  EXPECT_EQ(myHud.GetOrderMode(), 19);
  EXPECT_FALSE(myHud.IsDropZoneOrderMode());
}

TEST_F(PlayerMiniMapTest, AServiceATestSetStaysAndEmptyingLeavesOthersAlone)
{
  SYP_PlayerMiniMap::EmptyServices();
  ZAVP_MiniMapHandler::Services& s = ZAVP_MiniMapHandler::ourServices;
  EXPECT_EQ(s.myGetUnit, nullptr);
  EXPECT_EQ(s.myIsPaused, nullptr);
  // A lambda without captures converts to a plain function pointer, so the table entry can be
  // compared by address below.
  bool (*locOwn)(int, ZAVP_MiniMapHandler::Unit&) = [](int, ZAVP_MiniMapHandler::Unit&) { return false; };
  s.myGetUnit = locOwn;
  SYP_PlayerMiniMap::FillServices(false);
  EXPECT_EQ(s.myGetUnit, locOwn);
  // One foreign entry in myGetUnit holds back the whole fill: myIsPaused stays null too, so a
  // test's table is not mixed with the player's functions.
  EXPECT_EQ(s.myIsPaused, nullptr);
  SYP_PlayerMiniMap::EmptyServices();
  EXPECT_EQ(s.myGetUnit, locOwn);
  s.myGetUnit = nullptr;
  // With myGetUnit null again the fill goes through, and its argument comes back as the answer of
  // myReplayPlaying; SetUp passes false.
  SYP_PlayerMiniMap::FillServices(true);
  ASSERT_NE(s.myReplayPlaying, nullptr);
  EXPECT_TRUE(s.myReplayPlaying());
}
