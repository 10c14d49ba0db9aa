// The game's support-weapon events reach the client player's tactical-aid
// menu: ready, used, not used with the honors given back, a recharge end,
// the honors, removals and the menu's closing; without a menu they are
// answered and dropped.
#include "syp_playertacticalaid.h"

#include "kg_factory.h"
#include "kg_manager.h"
#include "ki_time.h"
#include "syco_supportthing.h"
#include "syp_player.h"
#include "zavp_tacticalaid.h"

#include <gtest/gtest.h>

#include <memory>

TEST(PlayerTacticalAid, TheGamesSupportEventsReachTheMenu)
{
  const float locOldTime = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 10.0f;
  // Without a menu every event is answered and nothing happens.
  ASSERT_EQ(ZAVP_TacticalAidHandler::GetInstance(), nullptr);
  EXPECT_TRUE(SYP_PlayerTacticalAid::Dispatch(SYP_Player::TACTICAL_READY, 7, 0.0f));
  {
    KG_Factory locFactory;
    KG_Manager locManager(&locFactory);
    std::unique_ptr<ZAVP_TacticalAidHandler> h(
      ZAVP_TacticalAidHandler::Create(&locManager, "TacticalAids", nullptr, nullptr, nullptr));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(ZAVP_TacticalAidHandler::GetInstance(), h.get());
    SYCO_SupportThing a(7), b(8);
    a.myCosts[0] = 100.0f;
    a.myRechargeTime = 30.0f;
    b.myCosts[0] = 40.0f;
    ASSERT_TRUE(h->AddItem(&a, 0));
    ASSERT_TRUE(h->AddItem(&b, 0));
    ZAVP_TacticalAidItem* t = h->FindItem(7);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->myAvailableFlag);

    EXPECT_TRUE(SYP_PlayerTacticalAid::Dispatch(SYP_Player::TACTICAL_READY, 7, 0.0f));
    EXPECT_TRUE(t->myAvailableFlag);
    EXPECT_TRUE(SYP_PlayerTacticalAid::Dispatch(SYP_Player::TACTICAL_HONORS, 0, 160.0f));
    EXPECT_FLOAT_EQ(h->GetHonors(), 160.0f);
    EXPECT_EQ(h->CountAffordable(), 1) << "only the ready one";

    // Used with nothing selected: the use ends and the recharge restarts.
    KI_Time::ourCurrentTime = 20.0f;
    EXPECT_TRUE(SYP_PlayerTacticalAid::Dispatch(SYP_Player::TACTICAL_USED, 7, 0.0f));
    EXPECT_FALSE(t->myAvailableFlag);
    EXPECT_FLOAT_EQ(t->myRechargeEnd, 50.0f);
    EXPECT_TRUE(SYP_PlayerTacticalAid::Dispatch(SYP_Player::TACTICAL_TIMER, 7, 75.0f));
    EXPECT_FLOAT_EQ(t->myRechargeEnd, 75.0f);

    // Not used: the honors come back first, then the item is ready again.
    EXPECT_TRUE(SYP_PlayerTacticalAid::Dispatch(SYP_Player::TACTICAL_NOT_USED, 7, 260.0f));
    EXPECT_FLOAT_EQ(h->GetHonors(), 260.0f);
    EXPECT_TRUE(t->myAvailableFlag);
    EXPECT_FALSE(h->IsMarkerPending());

    EXPECT_TRUE(SYP_PlayerTacticalAid::Dispatch(SYP_Player::TACTICAL_CLOSE, 0, 0.0f));
    EXPECT_FALSE(h->IsTargeting());
    EXPECT_TRUE(SYP_PlayerTacticalAid::Dispatch(SYP_Player::TACTICAL_REMOVE, 7, 0.0f));
    EXPECT_EQ(h->FindItem(7), nullptr);
    EXPECT_NE(h->FindItem(8), nullptr);
    EXPECT_TRUE(SYP_PlayerTacticalAid::Dispatch(SYP_Player::TACTICAL_REMOVE_ALL, 0, 0.0f));
    EXPECT_EQ(h->FindItem(8), nullptr);
  }
  EXPECT_EQ(ZAVP_TacticalAidHandler::GetInstance(), nullptr) << "gone with its handler";
  KI_Time::ourCurrentTime = locOldTime;
}
