// Strategic-map orders: team mates' requests (one order per victory
// location, artillery on a unit, positions below 1 taking the location's,
// obedience), acceptances and expiry, script hold orders replacing requests,
// and the requests a hostile or broken sender may send: refused, logged,
// nothing changed. The order's save form: the 16-byte move-area image
// (against Python's struct) and a save and load of the order list.
#include "sy_cai_strategicmap_order.h"

#include "kf_file.h"
#include "ki_time.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"
#include "syco_persistencemanager.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_playerinfo.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  typedef SY_CAI_StrategicMap_Order Order;

  // The bot in slot 1 with its team mate in slot 2 (role 21: armour) and an
  // enemy in slot 3, all on a 1500 x 1500 map with two victory locations.
  struct OrderFixture : SY_CAI_UnitFixture
  {
    // The clock starts at 100 and the times are whole seconds, so expiry times can be compared
    // exactly: a defend order ends at 100 + 60 = 160, an artillery order at 100 + 40 = 140.
    OrderFixture()
    {
      KI_Time::ourCurrentTime = 100.0f;
      myData.myMissionInfo = &myMission;
      myData.myGameWrapper = &myWrapper;
      myData.myPlayerSlot = 1;
      myData.myTeamIndex = 0;
      myData.myAINumber = 0;
      // The requests of team mates need stance 2 in these tests; under stance 1 the same request
      // is turned down, as the script order test shows.
      myData.myParameters.myAIScriptStance = 2;
      myData.myParameters.myBaseObedienceFactor = 2.0f;
      myData.myParameters.myHoldAreaTimeInSeconds = 60;
      myData.myParameters.myArtilleryBarrageTimeInSeconds = 40;
      myData.myParameters.myAntiAirTimeInSeconds = 50;
      myData.SetPlayableArea(0, 0, 1500, 1500);
      // Role 21 has role type 0, role 22 has 2, and any other number gives -1, which the order
      // code reports as an unknown role. The role type is not the help an order asks for: type 0
      // leads to myWantedRoleHelp 1, and type 2 leads to 0.
      myData.myRoleTypeOfRole = [](int aRole) { return aRole == 21 ? 0 : (aRole == 22 ? 2 : -1); };
      myMission.GetPlayerInfo(2)->SetRole(21);
      myMission.GetPlayerInfo(3)->SetRole(21);
      // The locations get ids 1 and 2 and stand at (300, 300) and (1200, 300), far enough apart
      // that it is plain which one a request point belongs to.
      for (float x : {300.0f, 1200.0f})
      {
        myZones.emplace_back(new SY_CAI_Zone());
        myZones.back()->myId = (int)myZones.size();
        myZones.back()->myPosition = KC_Vector3f(x, 0, 300);
        // myData gets a plain pointer while myZones keeps ownership, so the destructor has to
        // empty this list before the zones go.
        myData.myNeutralVictoryLocations.Add(myZones.back().get());
      }
      // ourTeamFactors is static and outlives the fixture. Set to 0.5 here, it gives an obedience
      // of 0.5 x 2 = 1; the destructor puts it back to 0 so that a later test does not inherit it.
      for (float& f : SY_CAI_CommanderAI_Data::ourTeamFactors)
        f = 0.5f;
    }
    // The body runs before the members are destroyed, so myZones is still alive while the orders
    // and the location pointers are taken out of myData.
    ~OrderFixture()
    {
      myData.DeleteStrategicMapOrders();
      myData.myNeutralVictoryLocations.RemoveAll();
      for (float& f : SY_CAI_CommanderAI_Data::ourTeamFactors)
        f = 0.0f;
    }

    // By default the sender is the team mate in slot 2, no unit is meant (-1) and the order can be
    // accepted for 10 seconds. The closing 7 is the value that comes back as myOptionalTacAidName.
    bool Request(int aType, int anId, KC_Vector2f aPosition, int aSlot = 2, int aTarget = -1, float aWindow = 10)
    {
      return myData.StrategicMapCreateOrder(aType, anId, aSlot, aWindow, aTarget, aPosition, 7);
    }
    int Count() const { return myData.myStrategicMapOrders.Count(); }
    Order& At(int i) { return *myData.myStrategicMapOrders[i]; }

    // Registers the unit as an enemy when myData cannot find its id yet, which avoids registering
    // it twice. The id is narrowed to 16 bits for the lookup, so it has to stay below 65536.
    SY_CAI_GameUnit* Enemy(int anId)
    {
      SY_CAI_GameUnit* u = Add(anId, TYPE_TANK, 3, 2);
      if (u && !myData.GetUnitById((uint16_t)anId))
        myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
      return u;
    }

    std::vector<std::unique_ptr<SY_CAI_Zone>> myZones;
  };

  // Copies a braced list into the array kind the hold calls take; an empty list gives an empty
  // array, which the tests use for orders without kill zones.
  CAI_GrowingArray<KC_Vector2f> Points(const std::vector<KC_Vector2f>& somePoints)
  {
    CAI_GrowingArray<KC_Vector2f> r(1, 8);
    for (const KC_Vector2f& p : somePoints)
      r.Add(p);
    return r;
  }
  CAI_GrowingArray<float> Radii(const std::vector<float>& someRadii)
  {
    CAI_GrowingArray<float> r(1, 8);
    for (float f : someRadii)
      r.Add(f);
    return r;
  }
}

TEST(SY_CAI_StrategicMapOrders, RequestsNearOneLocationGiveOneOrderAndTakeTheSendersRole)
{
  OrderFixture f;
  // Two defend requests at different points near location 1: one order.
  EXPECT_TRUE(f.Request(Order::REQ_DEFENDHERE, 11, KC_Vector2f(320, 310)));
  // The point (280, 330) is about 36 away from location 1 and more than 900 from location 2. The
  // answer is true although no order is added, and the checks below show that the first request's
  // id and point stay.
  EXPECT_TRUE(f.Request(Order::REQ_DEFENDHERE, 12, KC_Vector2f(280, 330)));
  ASSERT_EQ(f.Count(), 1);
  const Order& o = f.At(0);
  EXPECT_EQ(o.myOrderId, 11);
  EXPECT_EQ(o.mySendingPlayerId, 2);
  // Both coordinates of the request are at least 1, so the order keeps the sender's own point and
  // not the location's 300.
  EXPECT_EQ(o.myPosition.x, 320.0f);
  EXPECT_EQ(o.myHoldAreaRadius, 100.0f);
  EXPECT_EQ(o.myExpireTime, 160.0f);
  // The time to accept is the clock plus the request's window, 100 + 10, and is separate from the
  // time the order itself ends.
  EXPECT_EQ(o.myExpireTimeForAccept, 110.0f);
  EXPECT_EQ(o.myWantedRoleHelp, 1);  // an armour sender
  EXPECT_EQ(o.myObedienceFactor, 1.0f);  // 0.5 x 2
  // A key is the AI's key times 100000 plus a running number, which is 0 for the first order.
  EXPECT_EQ(o.GetKey(), f.myData.GetKey() * 100000u);

  // Ground support at (0.5, 300): the closest location's position; a
  // support sender wants any help (0).
  f.myMission.GetPlayerInfo(2)->SetRole(22);
  EXPECT_TRUE(f.Request(Order::REQ_NEEDGROUNDSUPPORT, 13, KC_Vector2f(0.5f, 300)));
  // The kind differs from the defend order already there, yet the location is the same, so the
  // request still adds nothing.
  EXPECT_EQ(f.Count(), 1);  // still location 1
  // Deleting the orders does not reset the running number, so the next key ends in 1. It is 1 and
  // not 3 because the two requests that added no order used up no number.
  f.myData.DeleteStrategicMapOrders();
  EXPECT_TRUE(f.Request(Order::REQ_NEEDGROUNDSUPPORT, 13, KC_Vector2f(0.5f, 300)));
  ASSERT_EQ(f.Count(), 1);
  EXPECT_EQ(f.At(0).myPosition.x, 300.0f);
  EXPECT_EQ(f.At(0).myPosition.y, 300.0f);
  EXPECT_EQ(f.At(0).myWantedRoleHelp, 0);
  EXPECT_EQ(f.At(0).GetKey(), f.myData.GetKey() * 100000u + 1u);

  // An artillery request on a unit: none, true; at a point: one, once.
  f.Enemy(40);
  EXPECT_TRUE(f.Request(Order::REQ_NEEDARTILLERY, 14, KC_Vector2f(500, 500), 2, 40));
  EXPECT_EQ(f.Count(), 1);
  // Unlike the request on unit 40, this one names a point and gives an order. The next one, at the
  // same point, answers true without adding a second.
  EXPECT_TRUE(f.Request(Order::REQ_NEEDARTILLERY, 15, KC_Vector2f(500, 500)));
  EXPECT_TRUE(f.Request(Order::REQ_NEEDARTILLERY, 16, KC_Vector2f(500, 500)));
  ASSERT_EQ(f.Count(), 2);
  EXPECT_EQ(f.At(1).myWantedRoleHelp, 2);
  EXPECT_EQ(f.At(1).myExpireTime, 140.0f);

  // Tactical aid about the unit: at the unit, 20 s, for anybody.
  EXPECT_TRUE(f.Request(Order::REQ_TACAID, 17, KC_Vector2f(-1, -1), 2, 40));
  // The repeated request about unit 40 adds nothing. The order stands at the unit's x of 100 and
  // not at the -1 that was sent, and ends at 100 + 20 = 120.
  EXPECT_TRUE(f.Request(Order::REQ_TACAID, 18, KC_Vector2f(-1, -1), 2, 40));
  ASSERT_EQ(f.Count(), 3);
  EXPECT_EQ(f.At(2).myPosition.x, 100.0f);
  EXPECT_EQ(f.At(2).myExpireTime, 120.0f);
  EXPECT_EQ(f.At(2).myWantedRoleHelp, -1);
  EXPECT_EQ(f.At(2).myOptionalTacAidName, 7);

  // Kinds that make no order answer true.
  EXPECT_TRUE(f.Request(Order::REQ_THANKYOU, 19, KC_Vector2f(500, 500)));
  EXPECT_EQ(f.Count(), 3);
}

TEST(SY_CAI_StrategicMapOrders, AcceptedOrdersOutliveTheDeadlineAndOthersTakeThemAway)
{
  OrderFixture f;
  ASSERT_TRUE(f.Request(Order::REQ_DEFENDHERE, 11, KC_Vector2f(300, 300)));
  // The two points belong to different locations, so both requests become orders; one is then
  // accepted and the other is left to run out.
  ASSERT_TRUE(f.Request(Order::REQ_DEFENDHERE, 12, KC_Vector2f(1200, 300)));
  // The AI itself (slot 1) accepts 11.
  EXPECT_TRUE(f.myData.StrategicMapOrderAccepted(1, 11));
  // 110.5 is past the time to accept (110) but before the end of the order (160), so order 12 goes
  // and the accepted order 11 stays.
  KI_Time::ourCurrentTime = 110.5f;
  f.myData.ExpireOrders();
  ASSERT_EQ(f.Count(), 1);
  EXPECT_EQ(f.At(0).myOrderId, 11);
  EXPECT_TRUE(f.At(0).myIHaveAccepted);
  KI_Time::ourCurrentTime = 160.0f;  // the expiry time itself still stands
  // The comparison is strict: at exactly 160 the order is kept, and half a second later it is
  // gone.
  f.myData.ExpireOrders();
  EXPECT_EQ(f.Count(), 1);
  // The data update expires them too.
  KI_Time::ourCurrentTime = 160.5f;
  // Update is called here in place of ExpireOrders, so the test fails if the regular update stops
  // clearing old orders.
  f.myData.Update();
  EXPECT_EQ(f.Count(), 0);

  // A team mate (slot 2) took the order: it goes.
  KI_Time::ourCurrentTime = 100.0f;
  ASSERT_TRUE(f.Request(Order::REQ_DEFENDHERE, 21, KC_Vector2f(300, 300)));
  // The same call does two things depending on the slot: from the AI's own slot it marks the order
  // as accepted, from a team mate's it removes the order.
  EXPECT_TRUE(f.myData.StrategicMapOrderAccepted(2, 21));
  EXPECT_EQ(f.Count(), 0);
}

TEST(SY_CAI_StrategicMapOrders, ScriptOrdersReplaceRequestsAndObedienceHasAFloorOfOne)
{
  OrderFixture f;
  // With team factors of 0 the product is 0 x 2 = 0. A player's request keeps that 0, while the
  // script order below is raised to 1.
  for (float& v : SY_CAI_CommanderAI_Data::ourTeamFactors)
    v = 0.0f;
  ASSERT_TRUE(f.Request(Order::REQ_DEFENDHERE, 11, KC_Vector2f(300, 300)));
  ASSERT_EQ(f.Count(), 1);
  EXPECT_EQ(f.At(0).myObedienceFactor, 0.0f);

  // The hold calls are refused unless this mission flag is set; the test of broken script orders
  // clears it to show that.
  f.myData.myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS] = true;
  // One kill zone at (400, 410) with radius 35, a move area of radius 75 around (320.5, 640.25)
  // and stance 1. Success drops the waiting request and also writes the new stance into the
  // parameters, which matters for the player request further down.
  ASSERT_TRUE(f.myData.HoldAIZone(Points({{400, 410}}), Radii({35}), 75, 1, 320.5f, 640.25f));
  ASSERT_EQ(f.Count(), 1);
  const Order& o = f.At(0);
  EXPECT_EQ(o.mySpOrderType, Order::SP_ZONE);
  EXPECT_EQ(o.myObedienceFactor, 1.0f);
  // A script order has no sender and no end, so these fields hold markers: order id -1, slot 255
  // and expiry -1. Code that compares the expiry with the clock must treat -1 apart, or the order
  // would count as long expired.
  EXPECT_EQ(o.myOrderId, -1);
  EXPECT_EQ(o.mySendingPlayerId, 255);
  EXPECT_EQ(o.myOrderType, Order::REQ_NEEDGROUNDSUPPORT);
  EXPECT_EQ(o.myExpireTime, -1.0f);
  EXPECT_EQ(o.myPosition.x, -1.0f);
  ASSERT_EQ(o.myKillZones.Count(), 1);
  // The kill zone's z comes from the y of the 2D point, since map points are given as x and y.
  EXPECT_EQ(o.myKillZones[0].myZ, 410.0f);
  EXPECT_EQ(o.GetMoveAreaZone().myRadius, 75.0f);
  EXPECT_EQ(f.myData.myParameters.myAIScriptStance, 1);
  // The saved image: a zero word, then x, z and radius (Python's
  // struct.pack('<Ifff', 0, 320.5, 640.25, 75.0)).
  const uint8_t locExpected[16] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0xa0, 0x43,
                                   0x00, 0x10, 0x20, 0x44, 0x00, 0x00, 0x96, 0x42};
  // Comparing the raw bytes also fixes the leading zero word and the order of the fields, which
  // checks of the single floats would not notice.
  EXPECT_EQ(std::memcmp(o.GetMoveAreaImage(), locExpected, 16), 0);
  // Script orders never expire; a stance-1 AI takes no player requests.
  KI_Time::ourCurrentTime = 1e6f;
  f.myData.ExpireOrders();
  EXPECT_EQ(f.Count(), 1);
  ZavDebugCapture locLog;
  // The earlier hold call set the stance to 1. The refusal is counted as a debug line and not as
  // an error, because a player may well ask such an AI.
  EXPECT_FALSE(f.Request(Order::REQ_DEFENDHERE, 12, KC_Vector2f(300, 300)));
  EXPECT_EQ(locLog.CountDebug("AI got player request but is set to single player AI. AI no: 0"), 1);

  // A line of 29 stripes is taken, with 30 it is not.
  std::vector<KC_Vector2f> locStripes;
  for (int i = 0; i < 29; ++i)
    locStripes.push_back(KC_Vector2f(100.0f + i, 200));
  // The middle flag is the one that is false, so mixing it up with a neighbour would fail the
  // check of the three flags below.
  EXPECT_TRUE(f.myData.HoldAIZoneLine(Points(locStripes), 12, Points({}), Radii({}), true, false, true, 0));
  // Each successful hold call replaces the script order before it, so the count stays at 1 through
  // the zone, the line and the command point.
  ASSERT_EQ(f.Count(), 1);
  EXPECT_EQ(f.At(0).mySpOrderType, Order::SP_ZONE_LINE);
  EXPECT_EQ(f.At(0).myMoveAreaStripes.Count(), 29);
  EXPECT_TRUE(f.At(0).myUseFlanking && !f.At(0).myUseSpreadOutPositions && f.At(0).myUseHeightAdv);
  // A line order describes its place by stripes, so its move area stays unset, with radius -1.
  EXPECT_EQ(f.At(0).GetMoveAreaZone().myRadius, -1.0f);
  ASSERT_TRUE(f.myData.HoldAICommandPointArea(2, 700, 800));
  ASSERT_EQ(f.Count(), 1);
  EXPECT_EQ(f.At(0).myPosition.y, 800.0f);
  EXPECT_EQ(f.At(0).myHoldAreaRadius, 100.0f);
}

TEST(SY_CAI_StrategicMapOrders, BrokenScriptOrdersAreLoggedAndChangeNothing)
{
  OrderFixture f;
  f.myData.myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS] = true;
  // This request is the witness: a refused hold call must leave it in the list, whereas an
  // accepted one would have deleted it.
  ASSERT_TRUE(f.Request(Order::REQ_DEFENDHERE, 11, KC_Vector2f(300, 300)));
  std::vector<KC_Vector2f> locThirty;
  for (int i = 0; i < 30; ++i)
    locThirty.push_back(KC_Vector2f(100.0f + i, 200));
  const float locNaN = std::numeric_limits<float>::quiet_NaN();
  ZavDebugCapture locLog;
  // Thirty stripes are one more than the 29 taken in the test above. The next two calls have no
  // stripes at all, and a kill zone without a radius.
  EXPECT_FALSE(f.myData.HoldAIZoneLine(Points(locThirty), 12, Points({}), Radii({}), false, false, false, 0));
  EXPECT_FALSE(f.myData.HoldAIZoneLine(Points({}), 12, Points({}), Radii({}), false, false, false, 0));
  EXPECT_FALSE(f.myData.HoldAIZoneLine(Points({{1, 2}}), 12, Points({{5, 5}}), Radii({}), false, false, false, 0));
  // The points and radii of the kill zones must match in number; here one point comes with two
  // radii.
  EXPECT_FALSE(f.myData.HoldAIZone(Points({{5, 5}}), Radii({1, 2}), 0, 0, -1, -1));
  EXPECT_FALSE(f.myData.HoldAIZone(Points({}), Radii({}), 0, 3, -1, -1));
  EXPECT_FALSE(f.myData.HoldAIZone(Points({}), Radii({}), 0, -1, -1, -1));
  // Stance 0 is valid here; what is refused is a move radius of 50 whose centre is at -1, -1.
  EXPECT_FALSE(f.myData.HoldAIZone(Points({}), Radii({}), 50, 0, -1, -1));
  EXPECT_FALSE(f.myData.HoldAIZone(Points({{locNaN, 5}}), Radii({1}), 0, 0, -1, -1));
  EXPECT_FALSE(f.myData.HoldAICommandPointArea(5, 100, 100));
  EXPECT_FALSE(f.myData.HoldAICommandPointArea(0, locNaN, 100));
  f.myData.myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS] = false;
  // The values of this call are fine, so the mission flag cleared on the line before is what gets
  // it refused.
  EXPECT_FALSE(f.myData.HoldAICommandPointArea(0, 100, 100));
  // Ten calls with broken values and one without the mission flag make 11, so no refusal passes
  // without a log line. The three stance errors come from the values 3, -1 and 5.
  EXPECT_EQ(locLog.CountErrors("SY_CAI_CommanderAI_Data::Hold"), 11);
  EXPECT_EQ(locLog.CountErrors("Incorrect ai stance"), 3);
  EXPECT_EQ(locLog.CountErrors("SY_CAI_REQUESTONLY_MISSIONS must be set to true"), 1);
  // The request is still there and the stance unchanged.
  ASSERT_EQ(f.Count(), 1);
  EXPECT_EQ(f.At(0).myOrderId, 11);
  // Three of the refused calls carried a bad stance, so an unchanged 2 shows that the values are
  // checked before anything is written.
  EXPECT_EQ(f.myData.myParameters.myAIScriptStance, 2);
}

TEST(SY_CAI_StrategicMapOrders, AHostileOrBrokenSenderChangesNothing)
{
  OrderFixture f;
  ASSERT_TRUE(f.Request(Order::REQ_DEFENDHERE, 11, KC_Vector2f(300, 300)));
  const float locNaN = std::numeric_limits<float>::quiet_NaN();
  const float locInf = std::numeric_limits<float>::infinity();
  // myLogged is a part of the message that must appear exactly once; checking the text makes sure
  // a request is refused for the intended reason and not by some other check.
  struct Case
  {
    const char* myName;
    int myType;
    int mySlot;
    KC_Vector2f myPosition;
    int myTarget;
    const char* myLogged;
  };
  // Slot 9 is a player slot, but its player has team 0. The AI's team index 0 is logged as team 1,
  // so an index is one less than the team number. Unit id 70000 would become 4464 if cut to 16
  // bits; the message must show the full number, so the id cannot be narrowed first. The map ends
  // at 1500, which puts 1600 outside.
  const Case locCases[] = {
    {"slot 200", Order::REQ_NEEDARTILLERY, 200, {500, 500}, -1, "sender slot 200 is not a player slot"},
    {"slot 16", Order::REQ_DEFENDHERE, 16, {1200, 300}, -1, "sender slot 16 is not a player slot"},
    {"negative slot", Order::REQ_DEFENDHERE, -1, {1200, 300}, -1, "sender slot -1 is not a player slot"},
    {"other team", Order::REQ_DEFENDHERE, 3, {1200, 300}, -1, "not on the AI's team"},
    {"empty slot", Order::REQ_DEFENDHERE, 9, {1200, 300}, -1, "is on team 0, not on the AI's team 1"},
    {"NaN", Order::REQ_DEFENDHERE, 2, {locNaN, 300}, -1, "has no finite position"},
    {"infinite", Order::REQ_NEEDANTIAIR, 2, {500, locInf}, -1, "has no finite position"},
    {"artillery off the map", Order::REQ_NEEDARTILLERY, 2, {-5, 500}, -1, "points off the map"},
    {"tactical aid off the map", Order::REQ_TACAID, 2, {500, 1600}, -1, "points off the map"},
    {"defend off the map", Order::REQ_DEFENDHERE, 2, {1600, 300}, -1, "points off the map"},
    {"unknown unit", Order::REQ_NEEDAIRSUPPORT, 2, {500, 500}, 77, "Unit for unit id: 77 not found"},
    {"unknown unit id", Order::REQ_DEFENDHERE, 2, {1200, 300}, 70000, "Unit for unit id: 70000 not found"},
  };
  // Each case gets its own log capture, so a message from one case cannot satisfy the next.
  for (const Case& c : locCases)
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(f.Request(c.myType, 30, c.myPosition, c.mySlot, c.myTarget)) << c.myName;
    EXPECT_EQ(locLog.CountErrors(c.myLogged), 1) << c.myName;
  }
  // A team mate whose role the game does not know.
  f.myMission.GetPlayerInfo(2)->SetRole(99);
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(f.Request(Order::REQ_DEFENDHERE, 31, KC_Vector2f(1200, 300)));
    EXPECT_FALSE(f.Request(Order::REQ_NEEDANTIAIR, 32, KC_Vector2f(1200, 300)));
    EXPECT_EQ(locLog.CountErrors("has the unknown role 99"), 2);
  }
  // A defend request with a coordinate below 1 still takes the location's
  // position, wherever it pointed.
  f.myMission.GetPlayerInfo(2)->SetRole(21);
  // The y of -40 is below 1, so the map check that refuses (1600, 300) does not apply. Location 2
  // is the closest to (1300, -40), and the order gets its position.
  EXPECT_TRUE(f.Request(Order::REQ_DEFENDHERE, 33, KC_Vector2f(1300, -40)));
  ASSERT_EQ(f.Count(), 2);
  EXPECT_EQ(f.At(1).myPosition.x, 1200.0f);
  // Removing order 33 brings the list back to order 11, which the checks after the foreign
  // acceptances rely on.
  f.myData.RemoveOrdersWithId(33);
  // Acceptances from a foreign or impossible slot take nothing away.
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(f.myData.StrategicMapOrderAccepted(3, 11));
    EXPECT_FALSE(f.myData.StrategicMapOrderAccepted(200, 11));
    EXPECT_EQ(locLog.CountErrors("SY_CAI_CommanderAI_Data::StrategicMapOrderAccepted()"), 2);
  }
  ASSERT_EQ(f.Count(), 1);
  EXPECT_EQ(f.At(0).myOrderId, 11);
  EXPECT_FALSE(f.At(0).myIHaveAccepted);
  // Orders 11 and 33 took the numbers 0 and 1. No refused request used up a number, and removing
  // order 33 did not give its number back.
  EXPECT_EQ(f.myData.myStrategicMapOrderCounter, 2);
}

TEST(SY_CAI_StrategicMapOrders, OrderKeysPast31BitsAreRefused)
{
  OrderFixture f;
  // 21474 x 100000 + 83647 is INT32_MAX; 21475 x 100000 is past it.
  SY_CAI_CommanderAI_Data d(21475);
  d.myMissionInfo = &f.myMission;
  d.myGameWrapper = &f.myWrapper;
  d.myRoleTypeOfRole = f.myData.myRoleTypeOfRole;
  d.myParameters.myAIScriptStance = 2;
  ZavDebugCapture locLog;
  EXPECT_FALSE(d.StrategicMapCreateOrder(Order::REQ_NEEDARTILLERY, 1, 2, 10, -1, KC_Vector2f(500, 500), 0));
  // The message shows the full product 21475 x 100000, so the key is worked out without wrapping
  // and then refused.
  EXPECT_EQ(locLog.CountErrors("order key 2147500000 of AI"), 1);
  EXPECT_EQ(d.myStrategicMapOrders.Count(), 0);
  // The running number stays at 0, because a refusal must not use up a key.
  EXPECT_EQ(d.myStrategicMapOrderCounter, 0);

  SY_CAI_CommanderAI_Data e(21474);
  e.myMissionInfo = &f.myMission;
  e.myGameWrapper = &f.myWrapper;
  e.myParameters.myAIScriptStance = 2;
  // Setting the running number by hand reaches the last key that fits, 2147400000 + 83647 =
  // 2147483647, without making thousands of orders.
  e.myStrategicMapOrderCounter = 83647;
  // This AI has no role lookup set, and the artillery request works without one.
  EXPECT_TRUE(e.StrategicMapCreateOrder(Order::REQ_NEEDARTILLERY, 1, 2, 10, -1, KC_Vector2f(500, 500), 0));
  ASSERT_EQ(e.myStrategicMapOrders.Count(), 1);
  EXPECT_EQ(e.myStrategicMapOrders[0]->GetKey(), (uint32_t)INT32_MAX);
  // The point differs from the first so that the request is not taken for a repeat; it fails
  // because its key would be one past the limit.
  EXPECT_FALSE(e.StrategicMapCreateOrder(Order::REQ_NEEDARTILLERY, 2, 2, 10, -1, KC_Vector2f(600, 500), 0));
  EXPECT_EQ(e.myStrategicMapOrders.Count(), 1);
  // Its stripes' numbers (key x 100) do not fit either: the save refuses.
  SYCO_PersistenceDatabaseWriteLump locLump(1);
  e.myStrategicMapOrders[0]->myMoveAreaStripes.Add(KC_Vector2f(1, 2));
  // 2147483647 x 100 is far beyond 32 bits. Saving has to report failure, since cut-off numbers
  // could clash with those of other stripes.
  EXPECT_FALSE(e.myStrategicMapOrders[0]->PersistDynamicMembers(locLump));
}

namespace
{
  // The save reader's member lines ("NAME WIDTH HEX") of one lump.
  std::vector<std::string> LumpMembers(const std::string& aPath, const std::string& aDatabase, uint32_t aKey)
  {
    // The reader script is looked up beside this source file, so the test does not depend on the
    // directory it is started from.
    const std::string locHere = ZAV_SOURCE_FILE;
    const std::string locReader = locHere.substr(0, locHere.find_last_of('/')) + "/save_reader.py";
    // Error output is merged into the text. A failed run then gives no matching member lines, and
    // the caller's check of their number fails.
    const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + locReader + "' list '" + aPath + "' 2>&1");
    std::vector<std::string> r;
    std::istringstream locLines(locOut);
    std::string locLine;
    bool locInDatabase = false;
    bool locInLump = false;
    while (std::getline(locLines, locLine))
    {
      // rfind with position 0 tests how the line begins. The space after the database name keeps a
      // longer name with the same beginning from matching, and each lump line sets the flag anew,
      // so the members of the next lump are left out.
      if (locLine.rfind("db ", 0) == 0)
        locInDatabase = locLine.rfind("db " + aDatabase + " ", 0) == 0;
      else if (locLine.rfind("lump ", 0) == 0)
        locInLump = locInDatabase && locLine == "lump " + std::to_string(aKey);
      else if (locInLump && locLine.rfind("member ", 0) == 0)
        r.push_back(locLine.substr(7));
    }
    return r;
  }

  bool SaveAll(const std::string& aPath)
  {
    KF_File locFile;
    if (!locFile.Open(aPath.c_str(), KF_File::OPEN_WRITE))
      return false;
    const bool r = SYCO_PersistenceManager::Save(aPath.c_str(), locFile);
    // Close stands first in the expression so that the file is closed even when the save has
    // failed.
    return locFile.Close() && r;
  }
}

TEST(SY_CAI_StrategicMapOrders, OrdersComeBackFromASaveGame)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.Path() + "/orders.sav";
  {
    // The fixture and the saving AI live in this block and are gone before the load, so what is
    // read back can only come from the file.
    OrderFixture f;
    std::unique_ptr<SY_CAI_CommanderAI_Data> d(new SY_CAI_CommanderAI_Data(61));
    d->myMissionInfo = &f.myMission;
    d->myGameWrapper = &f.myWrapper;
    d->myRoleTypeOfRole = f.myData.myRoleTypeOfRole;
    d->myParameters.myAIScriptStance = 2;
    d->myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS] = true;
    ASSERT_TRUE(d->HoldAIZoneLine(Points({{10, 20}, {30, 40}}), 12.5f, Points({{50, 60}}), Radii({7}), true, true,
                                  false, 1));
    // The line order before it took key 6100000 and is replaced here, so the save holds 6100001
    // for this zone and 6100002 for the artillery request.
    ASSERT_TRUE(d->HoldAIZone(Points({{400, 410}, {5, 6}}), Radii({35, 3}), 75, 2, 320.5f, 640.25f));
    d->myParameters.myAIScriptStance = 2;
    ASSERT_TRUE(d->StrategicMapCreateOrder(Order::REQ_NEEDARTILLERY, 5, 2, 10, -1, KC_Vector2f(500, 501), 0));
    // A player's request is added beside a script order; it is the script order that replaces
    // requests, not the other way round.
    ASSERT_EQ(d->myStrategicMapOrders.Count(), 2);
    EXPECT_EQ(d->myStrategicMapOrders[1]->GetKey(), 6100002u);
    // Orders given in play are not restored ones.
    EXPECT_FALSE(d->myOrdersRestored);
    ASSERT_TRUE(SaveAll(locPath));
  }
  // Every member by name and width, in order, as an outside reader sees
  // them; the move area as its 16-byte image.
  const std::vector<std::string> locMembers = LumpMembers(locPath, "SY_CAI_StrategicMap_Order", 6100001u);
  const std::vector<std::pair<std::string, int>> locExpected = {
    {"myOrderType", 4},       {"mySendingPlayerId", 1},  {"myOrderId", 4},           {"myTargetUnitId", 4},
    {"myPosition", 8},        {"myExpireTime", 4},       {"myWantedRoleHelp", 4},    {"AcceptIsSent", 1},
    {"myExpireTimeForAccept", 4}, {"myOptionalTacAidName", 4}, {"myIHaveAccepted", 1}, {"myHoldAreaRadius", 4},
    {"myMoveAreaZone", 16},   {"mySpOrderType", 4},      {"myMoveAreaStripesWidth", 4}, {"myUseSpreadOutPositions", 1},
    {"myUseHeightAdv", 1},    {"myUseFlanking", 1},      {"myObedienceFactor", 4}};
  // The sizes must agree before the loop, which uses the same index in both lists. Cutting a line
  // at its last space drops the hex value and leaves name and width.
  ASSERT_EQ(locMembers.size(), locExpected.size());
  for (size_t i = 0; i < locExpected.size(); ++i)
    EXPECT_EQ(locMembers[i].substr(0, locMembers[i].rfind(' ')),
              locExpected[i].first + " " + std::to_string(locExpected[i].second));
  // struct.pack('<Ifff', 0, 320.5, 640.25, 75.0)
  EXPECT_EQ(locMembers[12], "myMoveAreaZone 16 000000000040a04300102044000096" "42");
  KF_File locFile;
  ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
  ASSERT_TRUE(SYCO_PersistenceManager::StartLoad(locPath.c_str(), locFile));
  // The AI is built between StartLoad and FinishLoad and with the saved key 61, so that it exists
  // when FinishLoad hands the orders back. Its counter ends at 3, one past the highest restored
  // number 2.
  std::unique_ptr<SY_CAI_CommanderAI_Data> d(new SY_CAI_CommanderAI_Data(61));
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  ASSERT_EQ(d->myStrategicMapOrders.Count(), 2);
  const Order& z = *d->myStrategicMapOrders[0];
  EXPECT_EQ(z.GetKey(), 6100001u);
  EXPECT_EQ(z.mySpOrderType, Order::SP_ZONE);
  EXPECT_EQ(z.GetMoveAreaZone().myX, 320.5f);
  EXPECT_EQ(z.GetMoveAreaZone().myZ, 640.25f);
  EXPECT_EQ(z.GetMoveAreaZone().myRadius, 75.0f);
  // Both kill zones have to come back in their order; the second one's radius of 3 tells them
  // apart.
  ASSERT_EQ(z.myKillZones.Count(), 2);
  EXPECT_EQ(z.myKillZones[1].myRadius, 3.0f);
  EXPECT_EQ(z.mySendingPlayerId, 255);
  const Order& a = *d->myStrategicMapOrders[1];
  EXPECT_EQ(a.myOrderType, Order::REQ_NEEDARTILLERY);
  EXPECT_EQ(a.myOrderId, 5);
  EXPECT_EQ(a.myPosition.y, 501.0f);
  EXPECT_EQ(a.mySendingPlayerId, 2);
  // New orders take keys after the restored ones.
  EXPECT_EQ(d->myStrategicMapOrderCounter, 3);
  // The hold states' first tick keeps the units' restored orders.
  EXPECT_TRUE(d->myOrdersRestored);
}
