// The server root: a new player enters a free slot of the match, and the
// straight-way test of the column formation over the navigation meshes.
#include "zavg_root.h"

#include "navmesh_maps.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A refused call must leave the slot empty and only an accepted one may fill it, so the refusals
// run on both sides of the single success.
TEST(ZAVG_Root, APlayerEntersOnlyItsOwnFreeSlot)
{
  ZAR_ServerHarness h(4);
  ZavDebugCapture locCapture;
  ZAR_RecordingPlayer locBot(&h.myMission, 5, &h.myTeams, &h.myLog);
  ZAVG_Root::ourGame = nullptr;
  EXPECT_FALSE(ZAVG_Root::AddPlayer(5, ZAVG_Root::ADD_BOT, &locBot));
  // These statics point into the harness; AddPlayer refuses while there is no game.
  ZAVG_Root::ourGame = h.myGame.get();
  ZAVG_Root::ourTeams = &h.myTeams;
  EXPECT_FALSE(ZAVG_Root::AddPlayer(5, 3, &locBot));
  // The player was built for slot 5, so asking for slot 6 is refused.
  EXPECT_FALSE(ZAVG_Root::AddPlayer(6, ZAVG_Root::ADD_BOT, &locBot));
  EXPECT_EQ(h.Players().GetServerPlayer(5), nullptr);
  ASSERT_TRUE(ZAVG_Root::AddPlayer(5, ZAVG_Root::ADD_BOT, &locBot));
  ASSERT_NE(h.Players().GetServerPlayer(5), nullptr);
  EXPECT_EQ(h.Players().GetPlayer(5), &locBot);
  // Taken now; and a slot of the harness's own players.
  EXPECT_FALSE(ZAVG_Root::AddPlayer(5, ZAVG_Root::ADD_JOINING, &locBot));
  EXPECT_FALSE(ZAVG_Root::AddPlayer(2, ZAVG_Root::ADD_JOINING, &h.At(2)));
  EXPECT_EQ(locCapture.CountErrors("ZAVG_Root::AddPlayer()"), 3);
  EXPECT_EQ(locCapture.CountErrors("is not a free player slot"), 2);
  // The statics outlive the harness, so they are cleared before it is destroyed.
  ZAVG_Root::ourGame = nullptr;
  ZAVG_Root::ourTeams = nullptr;
}

TEST(ZAVG_Root, TheStraightWayIsBlockedByThePathTypesMesh)
{
  ZAR_ServerHarness h(2);
  ASSERT_TRUE(h.IsReady());
  // Without meshes nothing blocks.
  EXPECT_FALSE(ZAR_IsStraightWayBlocked(KC_Vector3f(200, 0, 300), KC_Vector3f(400, 0, 300), 0));
  // One obstacle list for each path type, indexed by it. The third and fourth values are half
  // sizes: the first box covers 276 to 324 in both x and z.
  const std::vector<ZAVAI_ObstacleBox> locBoxes[3] = {{navtest::MakeBox(300.0f, 300.0f, 24.0f, 24.0f, 0.0f)},
                                                      {navtest::MakeBox(600.0f, 300.0f, 24.0f, 24.0f, 0.0f)},
                                                      {navtest::MakeBox(300.0f, 600.0f, 24.0f, 24.0f, 0.0f)}};
  // The check without meshes has to come before this call. The query takes no harness and finds
  // the meshes through shared state.
  ASSERT_TRUE(h.BuildNavigation(locBoxes));
  struct Case
  {
    KC_Vector3f myFrom;
    KC_Vector3f myTo;
    int myPathType;
    bool myBlocked;
  };
  // For type 0 the way along z = 300 runs through the box at (300, 300), while z = 200 passes 76
  // clear of it. Type 1 has its box at x = 600, so the first way is free there. Types 9 and -1
  // have no mesh and count as not blocked.
  const Case locCases[] = {
    {{200, 0, 300}, {400, 0, 300}, 0, true},
    {{200, 0, 200}, {400, 0, 200}, 0, false},
    {{200, 0, 300}, {400, 0, 300}, 1, false},
    {{600, 0, 200}, {600, 0, 400}, 1, true},
    {{200, 0, 300}, {400, 0, 300}, 9, false},
    {{200, 0, 300}, {400, 0, 300}, -1, false},
  };
  for (const Case& c : locCases)
    EXPECT_EQ(ZAR_IsStraightWayBlocked(c.myFrom, c.myTo, c.myPathType), c.myBlocked) << c.myPathType;
}
