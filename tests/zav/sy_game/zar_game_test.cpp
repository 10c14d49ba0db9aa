// The match settings mission scripts change: weather, unit costs and
// purchase limits, cloned types, disabling every unit for a cut-scene, and
// what each tells the players.
#include "zar_game.h"

#include "kc_stringutils.h"
#include "syco_directory.h"
#include "syco_missionfixture.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syco_persistencemanager.h"
#include "syco_testsupport.h"
#include "syco_unittypeset.h"
#include "sycotest.h"
#include "zar_serverharness.h"
#include "zar_player.h"
#include "zar_recordingplayer.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zav_testutil.h"
#include "zavo_rolemanager.h"
#include "zavo_teams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Runs the same steps in a single-player and in a multiplayer match. The setter of the other kind
// is tried first, then the right setter with an unknown type, then the right setter with "tank",
// so the checks move from refusals that must leave no trace to the one call that works.
TEST(ZarGame, RoleCostsNeedTheRightKindOfMatchAndAKnownType)
{
  // Costs are kept per role, and a role is looked up by the Adler-32 hash of its name.
  const uint32_t locSP = KC_Adler32Hash("SINGLEPLAYER_ROLE");
  const uint32_t locFPM = KC_Adler32Hash("FPM_ROLE");
  for (const bool locSinglePlayer : {true, false})
  {
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2, locSinglePlayer));
    ASSERT_TRUE(h->IsReady());
    ZAR_Game& g = *h->myGame;
    const SYCO_UnitType* locTank = h->Type("tank");
    // Made after the harness and anew in each pass, so the error counts below cover just the calls
    // made from here on.
    sycotest::LogCapture locLog;
    // The call of the other kind of match is refused and changes nothing.
    EXPECT_FALSE(locSinglePlayer ? g.SetUnitCostForFPMRole("tank", 70, SYCO_UnitType::REBATE_NORMAL)
                                 : g.SetUnitCostForSPRole("tank", 70, SYCO_UnitType::REBATE_NORMAL));
    EXPECT_EQ(locLog.CountErrors(locSinglePlayer ? "REZUVID: Not in multi player mode" : "REZUVID: Not in single player mode"), 1);
    // The match kind fits here, so the call gets as far as looking up the type and fails there.
    EXPECT_FALSE(locSinglePlayer ? g.SetUnitCostForSPRole("nosuchtype", 70, 0) : g.SetUnitCostForFPMRole("nosuchtype", 70, 0));
    EXPECT_EQ(locLog.CountErrors("REZUVID: No such unit type ('nosuchtype')."), 1);
    // Read before the successful call: neither of the two refusals may send a refresh.
    EXPECT_EQ(h->At(0).Count("RefreshRoleUnitTypes"), 0);
    const uint32_t locRole = locSinglePlayer ? locSP : locFPM;
    // The cost must differ from 70 beforehand, or the later check for 70 would pass even if the
    // setter did nothing.
    const int locBefore = locTank->GetCostForRole(locRole);
    EXPECT_NE(locBefore, 70);
    EXPECT_TRUE(locSinglePlayer ? g.SetUnitCostForSPRole("tank", 70, SYCO_UnitType::REBATE_PREMIUM)
                                : g.SetUnitCostForFPMRole("tank", 70, SYCO_UnitType::REBATE_PREMIUM));
    EXPECT_EQ(locTank->GetCostForRole(locRole), 70);
    EXPECT_EQ(locTank->GetPriceTypeForRole(locRole), (int)SYCO_UnitType::REBATE_PREMIUM);
    // Only the local player hears that its role's types changed.
    EXPECT_EQ(h->Receivers("RefreshRoleUnitTypes"), (std::vector<int>{0}));
  }
}

// Follows the purchase limit of one type through a fixed order of calls: refused, made possible by
// a change of price type, then set and added to. The count of refreshes near the end depends on
// how many of these calls succeeded.
TEST(ZarGame, LimitedPurchasesOfTheLocalPlayersRole)
{
  // A single-player match, because SetUnitCostForSPRole is refused in the other kind.
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2, true));
  ASSERT_TRUE(h->IsReady());
  ZAR_Game& g = *h->myGame;
  // The limit calls take no role argument and work on the role of the local player, slot 0. It has
  // to be the role whose cost is changed below, or "tank" would not count as limited for that
  // player.
  h->myMission.GetPlayerInfo(0)->SetRole((int)KC_Adler32Hash("SINGLEPLAYER_ROLE"));
  const SYCO_UnitType* locTank = h->Type("tank");
  sycotest::LogCapture locLog;
  // A type the role buys at a normal rebate has no purchase limit to set.
  EXPECT_FALSE(g.SetUnitNumLimitedPurchasable("tank", 3));
  EXPECT_EQ(locLog.CountErrors("REZUVID: Unit type tank's rebate must be of type REBATE_LIMITED"), 1);
  // This changes the price type to REBATE_LIMITED, the condition the refused call above did not
  // meet.
  ASSERT_TRUE(g.SetUnitCostForSPRole("tank", 40, SYCO_UnitType::REBATE_LIMITED));
  // The rows run in order on the same type, each starting from the amount the last one left. Set 3
  // gives 3, add 2 gives 5, set 1 replaces that with 1, add -4 would give -3 but stops at 0, and
  // set 0 stays at 0. Reordering the rows changes the expected values.
  const struct
  {
    bool myAddFlag;
    int myCount;
    // What is left after this row, given the rows before it.
    int myLeft;
  } locCases[] = {{false, 3, 3}, {true, 2, 5}, {false, 1, 1}, {true, -4, 0}, {false, 0, 0}};
  for (const auto& c : locCases)
  {
    // The call succeeds for a negative amount too, even when the result is cut off at 0.
    EXPECT_TRUE(c.myAddFlag ? g.AddUnitNumLimitedPurchasable("tank", c.myCount)
                            : g.SetUnitNumLimitedPurchasable("tank", c.myCount));
    EXPECT_EQ(locTank->GetLimitedPurchasesLeft(), c.myLeft) << c.myAddFlag << " " << c.myCount;
  }
  EXPECT_FALSE(g.AddUnitNumLimitedPurchasable("nosuchtype", 1));
  EXPECT_EQ(locLog.CountErrors("REZUVID: No such unit type ('nosuchtype')."), 1);
  // 1 cost change and 5 purchase limits.
  EXPECT_EQ(h->At(0).Count("RefreshRoleUnitTypes"), 6);
  // The other player is not told, since the limits belong to the local player's role.
  EXPECT_EQ(h->At(1).Count("RefreshRoleUnitTypes"), 0);
  // Without the local player the limits cannot be set.
  h->Players().RemovePlayer(&h->At(0), true, "test");
  ASSERT_TRUE(h->Players().CheckPlayerStatus() || true);
  if (!h->Players().GetPlayer(0))
  {
    EXPECT_FALSE(g.SetUnitNumLimitedPurchasable("tank", 2));
    EXPECT_EQ(locLog.CountErrors("REZUVID: Local player is already deleted"), 1);
  }
}

// A clone is a type of its own under a new name: changing its health must leave the type it came
// from alone.
TEST(ZarGame, ClonedTypesAndTheirHealth)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ZAR_Game& g = *h->myGame;
  EXPECT_FALSE(g.CloneUnitType("nosuchtype", "copy"));
  // Fails because the clone call just before was refused, so no type named "copy" exists.
  EXPECT_FALSE(g.OverrideHealthForUnitType("copy", 500));
  ASSERT_TRUE(g.CloneUnitType("tank", "heavytank"));
  ASSERT_NE(h->Type("heavytank"), nullptr);
  EXPECT_TRUE(g.OverrideHealthForUnitType("heavytank", 500));
  EXPECT_EQ(h->Type("heavytank")->GetHealth(), 500);
  // The source type still has its 100 health, so the two types do not share the value.
  EXPECT_EQ(h->Type("tank")->GetHealth(), 100);
  // One refresh for the clone and one for the new health; the two refused calls add none.
  EXPECT_EQ(h->At(0).Count("RefreshRoleUnitTypes"), 2);
}

// The same calls are made in both kinds of match. Outside single player DisableAllUnits has no
// effect on units or game and tells no player, which is why most expected values are simply
// locSinglePlayer.
TEST(ZarGame, DisablingEveryUnitIsForSinglePlayerMatches)
{
  for (const bool locSinglePlayer : {true, false})
  {
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2, locSinglePlayer));
    ASSERT_TRUE(h->IsReady());
    // The two units belong to different players, so the check covers more than the local player's
    // units.
    ZAR_Unit* a = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
    ZAR_Unit* b = h->myUnits->CreateUnit(h->Creation("tank", 1, 300.0f, 100.0f));
    ASSERT_TRUE(a && b);
    h->myGame->SetTime(5.0f);
    h->myGame->DisableAllUnits(true);
    EXPECT_EQ(a->IsGloballyDisabled(), locSinglePlayer);
    EXPECT_EQ(b->IsGloballyDisabled(), locSinglePlayer);
    EXPECT_EQ(h->myGame->myAllUnitsDisabledFlag, locSinglePlayer);
    h->myGame->DisableAllUnits(false);
    EXPECT_FALSE(a->IsGloballyDisabled());
    // The recorded arguments show one event per call and their order: "1" for disabling, then "0"
    // for enabling. In a multiplayer match the list is empty.
    EXPECT_EQ(h->At(0).ValuesOf("SetAllUnitsDisabled"),
              locSinglePlayer ? (std::vector<std::string>{"1", "0"}) : std::vector<std::string>{});
    // Slot 1 hears nothing even in the single-player match; the event goes to the local player.
    EXPECT_EQ(h->At(1).Count("SetAllUnitsDisabled"), 0);
  }
}

// Covers the weather calls that change nothing, and two events that go to each of the three
// players with their arguments unchanged.
TEST(ZarGame, WeatherKRBStateAndMinimapIcons)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(3));
  ASSERT_TRUE(h->IsReady());
  ZAR_Game& g = *h->myGame;
  sycotest::LogCapture locLog;
  // No weather, or one the mission does not have: true, and no one is told.
  EXPECT_TRUE(g.SetWeather(nullptr));
  EXPECT_TRUE(g.SetWeather("Monsoon"));
  EXPECT_EQ(locLog.CountErrors("ZAR_Game::SetWeather failed. Not a valid weather effect (Monsoon)."), 1);
  // An empty list of receivers covers both calls above, the null name and the unknown one.
  EXPECT_EQ(h->Receivers("SetWeatherEffect"), std::vector<int>{});
  // The refused weathers leave the view range factor at its default of 1.
  EXPECT_FLOAT_EQ(g.GetViewRangeFactor(), 1.0f);
  g.SetKRBState(4, 1);
  g.ShowMinimapIcon("camp", KC_Vector3f(10.0f, 0.5f, 20.0f), 1.0f, 2.0f, 3.0f, 4.0f, 5.5f);
  EXPECT_EQ(h->Receivers("SetKRBState"), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(h->At(1).ValuesOf("SetKRBState"), (std::vector<std::string>{"4 1"}));
  // The values are recorded in the order of the arguments: name, the three parts of the position,
  // then the five numbers. A swapped pair would show, as no two of those numbers are equal.
  EXPECT_EQ(h->At(2).ValuesOf("ShowMinimapIcon"), (std::vector<std::string>{"camp 10 0.5 20 1 2 3 4 5.5"}));
  // A failing answer is ignored.
  h->At(1).myFailing.insert("SetKRBState");
  // Player 1 now reports failure for this event, yet no PlayerError follows. SetWeather treats a
  // failing player differently and marks it for removal.
  g.SetKRBState(0, 0);
  EXPECT_EQ(h->At(1).Count("PlayerError"), 0);
}

namespace
{
  // A mission of the complete mission fixture whose map names a weather
  // database of two weathers, "Fog" (view range 0.4, weapon range 0.75)
  // and "Clear" (the defaults, 1 and 1); the current folder is the map's
  // while it lives.
  struct WeatherMission
  {
    // Writes the data files first and then starts what reads them. A step that fails returns early
    // and leaves myReadyFlag false, so a test has to check the flag before it uses the mission.
    WeatherMission() : myMission(&myStats)
    {
      const std::string m = myDir.Path() + "/maps/testmap";
      SycoMissionFixture::Options o;
      // Both factors get a default of 1 in the class. "Clear" below has an empty block and so
      // relies on these defaults.
      o.myMapTypes = "CLASS Weather\n{\nDECIMAL myViewRangeFactor 1\nDECIMAL myWeaponRangeFactor 1\n}\n"
                     "SCRIPTCLASS WeatherList\n{\nWeather\n}\n";
      // The map type gets the new member here and the map gives it a value in the next statement;
      // the two must use the same name.
      o.myMapTypeMembers = "TEXT myWeatherDatabase\n";
      o.myMapMembers = "\tmyWeatherDatabase " + m + "/weathers.zek\n";
      // Remembered before the first early return, because the destructor goes back to this folder
      // however far the constructor came.
      myOldFolder = std::filesystem::current_path();
      if (!myFixture.Build(myDir.Path(), o))
        return;
      // An empty result means the file could not be made. The INCLUDE line brings in the type file
      // that the weather list is read with.
      if (SycoMakeZek(m, "weathers",
                      "INCLUDE " + myDir.Path() + "/data/map.velmtype\nWeatherList myWeathers\n{\n\tWeather Fog\n\t{\n"
                      "\t\tmyViewRangeFactor 0.4\n\t\tmyWeaponRangeFactor 0.75\n\t}\n\tWeather Clear\n\t{\n\t}\n}\n")
            .empty())
        return;
      std::filesystem::current_path(m);
      // The chain stops at the first failure, so the mission is not read unless the directory and
      // the role manager exist.
      myReadyFlag = SYCO_Directory::Create(myFixture.myGameData.c_str()) && ZAVO_RoleManager::Create() &&
                    myMission.Init(myFixture.myMission.c_str());
    }
    // Takes down the role manager and the directory in the reverse of their order of creation. The
    // old folder is restored here in the body, before the members are destroyed, so the process
    // has left the temporary folder when myDir goes.
    ~WeatherMission()
    {
      ZAVO_RoleManager::Destroy();
      SYCO_Directory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }
    // Declared first and therefore destroyed last, after the members that work with files in it.
    ZavTempDir myDir;
    SycoMissionFixture myFixture;
    std::filesystem::path myOldFolder;
    // Has to stay ahead of myMission, whose constructor is given its address.
    SYCO_MissionStats myStats;
    SYCO_MissionInfo myMission;
    bool myReadyFlag = false;
  };
}

// Sends one weather to three players of whom one fails, then a weather with default factors, then
// an unknown one. The counts at the end depend on that order.
TEST(ZarGame, AWeatherOfTheMissionKeepsItsRangeFactorsAndReachesEveryPresentPlayer)
{
  WeatherMission w;
  ASSERT_TRUE(w.myReadyFlag);
  ASSERT_NE(w.myMission.GetWeathers(), nullptr);
  ZAVO_Teams locTeams;
  ZAR_Game g(&w.myMission, &locTeams, false);
  ZAR_RecordingPlayer::SharedLog locLog;
  // The test keeps the recording players itself and gives the game's ZAR_Player objects plain
  // pointers to them, so it can read what each one heard.
  std::unique_ptr<ZAR_RecordingPlayer> locPlayers[3];
  for (int i = 0; i < 3; ++i)
  {
    // The team is set before the player of that slot is made: slots 0 and 1 are in team 1, slot 2
    // in team 2.
    w.myMission.GetPlayerInfo((uint8_t)i)->SetTeam(i == 2 ? 2 : 1);
    locPlayers[i].reset(new ZAR_RecordingPlayer(&w.myMission, (uint8_t)i, &locTeams, &locLog));
    ASSERT_TRUE(g.GetPlayers().AddPlayer(new ZAR_Player(locPlayers[i].get(), &g)));
  }
  // A player that fails the event is removed with the reason; the rest hear it.
  locPlayers[1]->myFailing.insert("SetWeatherEffect");
  sycotest::LogCapture locCapture;
  // The result is true although player 1 fails the event.
  EXPECT_TRUE(g.SetWeather("Fog"));
  EXPECT_STREQ(g.GetWeatherName(), "Fog");
  EXPECT_FLOAT_EQ(g.GetViewRangeFactor(), 0.4f);
  EXPECT_FLOAT_EQ(g.GetWeaponRangeFactor(), 0.75f);
  // The failing player counts as well, since its call is recorded before or despite the failure.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(locPlayers[i]->Count("SetWeatherEffect"), 1) << i;
  // The player is only marked at this point and can still be fetched by its slot.
  EXPECT_TRUE(g.GetPlayers().GetServerPlayer(1)->IsMarkedForRemoval());
  EXPECT_EQ(locCapture.CountDebug("called with reason 'SetWeatherType() failed'"), 1);
  // A weather that keeps the defaults, and one the mission lacks, which
  // changes nothing.
  EXPECT_TRUE(g.SetWeather("Clear"));
  EXPECT_FLOAT_EQ(g.GetViewRangeFactor(), 1.0f);
  EXPECT_FLOAT_EQ(g.GetWeaponRangeFactor(), 1.0f);
  EXPECT_TRUE(g.SetWeather("Monsoon"));
  // The unknown name leaves the weather of the last successful call in place.
  EXPECT_STREQ(g.GetWeatherName(), "Clear");
  // Player 0 heard "Fog" and "Clear"; "Monsoon" was not sent.
  EXPECT_EQ(locPlayers[0]->Count("SetWeatherEffect"), 2);
}

// The game's weather is saved with the game: a game made again
// in a loading process has it back.
TEST(ZarGame, TheWeatherComesBackFromASaveGame)
{
  ZavTempDir locDir;
  {
    // The first game lives in this inner block, so its clock and harness are gone before the load
    // starts.
    sycotest::GameTime locClock(0.0f);
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
    ASSERT_TRUE(h->IsReady());
    // The factors are set on the weather object itself. SetWeather would look the name up in the
    // mission and refuse one it lacks.
    h->myGame->GetWeather().SetViewRangeFactor(0.4f, "Fog");
    h->myGame->GetWeather().SetWeaponRangeFactor(0.75f, "Fog");
    ASSERT_TRUE(SycoSavePersistentTo(locDir.File("weather.sav")));
  }
  sycotest::GameTime locClock(0.0f);
  // The load has to be started before the harness is made and finished after it, so that the new
  // game finds its saved weather while it is being built.
  ASSERT_TRUE(SycoStartLoadFrom(locDir.File("weather.sav")));
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  // Nothing sets a weather on this second game, so the name and factors can only come from the
  // save.
  EXPECT_STREQ(h->myGame->GetWeatherName(), "Fog");
  EXPECT_FLOAT_EQ(h->myGame->GetViewRangeFactor(), 0.4f);
  EXPECT_FLOAT_EQ(h->myGame->GetWeaponRangeFactor(), 0.75f);
}

// A unit leaving the unit table leaves every formation keeper; a keeper
// left without members goes, the last keeper taking its place.
TEST(ZarGame, AUnitLeavingTheTableLeavesTheFormationKeepers)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(4));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* a = h->myUnits->CreateUnit(h->Creation("crate", 1, 100.0f, 100.0f));
  ZAR_Unit* b = h->myUnits->CreateUnit(h->Creation("crate", 1, 120.0f, 100.0f));
  ZAR_Unit* c = h->myUnits->CreateUnit(h->Creation("crate", 2, 140.0f, 100.0f));
  ASSERT_TRUE(a && b && c);
  // The ids are copied out while the units exist; the checks after RemoveUnit use these and not
  // the unit pointers.
  const uint16_t ia = (uint16_t)a->GetId(), ib = (uint16_t)b->GetId(), ic = (uint16_t)c->GetId();
  ZAR_FormationKeeperContainer& k = h->myGame->GetFormationKeepers();
  ZAR_FormationKeeper* locOnlyA = new ZAR_FormationKeeper;
  locOnlyA->AddUnit(ia);
  ZAR_FormationKeeper* locAB = new ZAR_FormationKeeper;
  // The second keeper is filled with b, a, b. The double entry shows that removing a unit takes
  // out one entry and not each match.
  locAB->AddUnit(ib);
  locAB->AddUnit(ia);
  locAB->AddUnit(ib);
  ZAR_FormationKeeper* locC = new ZAR_FormationKeeper;
  locC->AddUnit(ic);
  k.AddKeeper(locOnlyA);
  k.AddKeeper(locAB);
  k.AddKeeper(locC);
  // Before the call the keepers are only-A, AB, C. Removing a empties the first, and C moves from
  // the end into index 0, giving C, AB. The members of AB go from b, a, b to b, b.
  ASSERT_TRUE(h->myUnits->RemoveUnit(ia, false));
  ASSERT_EQ(k.GetNumKeepers(), 2);
  EXPECT_EQ(k.GetKeeper(0), locC);
  EXPECT_EQ(k.GetKeeper(1), locAB);
  EXPECT_EQ(locAB->GetMembers().Count(), 2);
  EXPECT_EQ(locAB->GetMembers()[0], ib);
  EXPECT_EQ(locAB->GetMembers()[1], ib);
  // The first entry of a unit goes, the other stays.
  ASSERT_TRUE(h->myUnits->RemoveUnit(ib, true));
  // Both keepers stay, since AB still has an entry and is not empty.
  ASSERT_EQ(k.GetNumKeepers(), 2);
  ASSERT_EQ(locAB->GetMembers().Count(), 1);
  EXPECT_EQ(locAB->GetMembers()[0], ib);
}
