// The client player's answers to the tangible UI's placing modes: the chosen
// drop zone stored for the local team and slot, the support weapons'
// placement kinds from their definitions, firing through the HUD
// controller, and the entries a test set left alone.
#include "syp_playertangibleui.h"
#include "zavp_cnmh_container.h"
#include "zavp_directfiremodeparasite.h"

#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_supportthing.h"
#include "syp_building.h"
#include "syp_mover.h"
#include "syp_predefinedsquad.h"
#include "syp_squadcontainer.h"
#include "syp_unit.h"
#include "syp_unitselection.h"
#include "syp_player.h"
#include "syp_tangibleui.h"
#include "syp_tangibleui_zones.h"
#include "syp_uihandler.h"
#include "zavp_clientunitfixture.h"
#include "zavp_playerprobe.h"
#include "zavo_buildingtype.h"
#include "syp_tangibleui_world.h"
#include "zavp_gameobjectcontainer.h"
#include "zavp_root.h"
#include "sycotest.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // The lookup lambda captures nothing, so it reaches the test's support weapon through this
  // pointer. The weapon is a local of the test, which is why TearDown clears both the hook and the
  // pointer.
  SYCO_SupportThing* ourThing = nullptr;

  // Stands at the end of the firing path and records what the HUD controller sends: the weapon's
  // index and six floats, the first point's x, y, z followed by the second's.
  class FireLink : public SYP_UIHandler::Link
  {
  public:
    void UseSupportWeapon(int anIndex, const float (&someValues)[6]) override
    {
      myUses.push_back(anIndex);
      // The indices pile up, but the values are replaced, so myValues holds those of the last use.
      myValues.assign(someValues, someValues + 6);
    }
    std::vector<int> myUses;
    std::vector<float> myValues;
  };

  // Holds a started client player, a mission with known drop zones and the player's zone services
  // in the global table. Tests call Start themselves, because the start line decides between a
  // single-player and a multiplayer game.
  class PlayerZoneServicesTest : public ::testing::Test
  {
  protected:
    void Start(const char* aLine)
    {
      ASSERT_TRUE(myKit.IsReady());
      std::string locOut;
      ASSERT_TRUE(myProbe.Run(aLine, locOut));
      ASSERT_NE(std::string::npos, locOut.find("player ready")) << locOut;
      myPlayer = myProbe.GetPlayer();
      // Four starting positions a side, so that each slot's can be read back.
      std::string locZones;
      for (int t = 1; t <= 2; ++t)
      {
        locZones += "\tteam" + std::to_string(t) + "StartingDropZones\n\t{\n";
        // Each zone gets x 1 and, from the class defaults below, y and z 0. A later reading of x 1
        // therefore means that the position was not touched.
        for (int i = 0; i < 4; ++i)
          locZones += "\t\tDropZone z" + std::to_string(i) + "\n\t\t{\n\t\t\tmyPosition\n\t\t\t{\n\t\t\t\tmyX 1\n"
                      "\t\t\t}\n\t\t}\n";
        locZones += "\t}\n";
      }
      sycotest::WriteFile(myDir.File("zones.velmtype"),
                          "CLASS Vec3\n{\nDECIMAL myX 0\nDECIMAL myY 0\nDECIMAL myZ 0\n}\nCLASS DropZone\n{\n"
                          "Vec3 myPosition\n}\nSCRIPTCLASS DropZoneList\n{\nDropZone\n}\nCLASS DropZones\n{\n"
                          "DropZoneList team1StartingDropZones\nDropZoneList team2StartingDropZones\n}\n");
      const std::string locDoc =
          sycotest::CompileText(myDir.Path(), "zones", "INCLUDE zones.velmtype\nDropZones myZones\n{\n" + locZones + "}\n");
      ASSERT_FALSE(locDoc.empty());
      myZones.reset(Zek::Create(locDoc.c_str(), false));
      ASSERT_NE(myZones, nullptr);
      ASSERT_TRUE(myKit.myMission.InitStartingUnitPositions(myZones->GetMember("myZones")));
      myOldHud = ZAVP_Root::ourUIHandler;
      ZAVP_Root::ourUIHandler = &myHud;
      // The firing link is the one input part these tests need; the other four stay null.
      myHud.SetInputParts(nullptr, nullptr, nullptr, nullptr, &myLink);
      myOldServices = SYP_TangibleUI::ourZoneServices;
      // FillZoneServices keeps entries that are already set, so the table has to be blank before
      // it for all of them to become the player's.
      SYP_TangibleUI::ourZoneServices = SYP_TangibleUI::ZoneServices();
      SYP_PlayerTangibleUI::FillZoneServices();
      // Set last, once all the old values are saved; TearDown relies on that.
      myStartedFlag = true;
    }
    void TearDown() override
    {
      // Without a completed Start the saved HUD and services are still their defaults, and
      // restoring them would overwrite the real globals.
      if (!myStartedFlag)
        return;
      // The player's entries are taken out before the saved table is put back over them.
      SYP_PlayerTangibleUI::EmptyZoneServices();
      SYP_TangibleUI::ourZoneServices = myOldServices;
      ZAVP_Root::ourUIHandler = myOldHud;
      SYP_Player::ourHooks.myFindSupportThing = nullptr;
      ourThing = nullptr;
      std::string locOut;
      myProbe.Run("player end", locOut);
    }

    ZavTempDir myDir;
    std::unique_ptr<Zek> myZones;
    ZAVP_ClientUnitFixture myKit;
    // Must follow myKit, which it is built on: the probe is then constructed after the kit and
    // destroyed before it.
    ZAVP_PlayerProbe myProbe{myKit};
    SYP_Player* myPlayer = nullptr;
    FireLink myLink;
    SYP_UIHandler myHud;
    SYP_UIHandler* myOldHud = nullptr;
    SYP_TangibleUI::ZoneServices myOldServices;
    bool myStartedFlag = false;
  };
}

TEST_F(PlayerZoneServicesTest, ADropZoneIsStoredForTheLocalTeamAndSlotAndASinglePlayerGameHearsOfIt)
{
  // The extra word in the start line gives a game that is not multiplayer, which the service is
  // checked to report below.
  Start("player start sp");
  const SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
  ASSERT_NE(z.mySetDropZone, nullptr);
  ASSERT_NE(z.myIsMultiplayer, nullptr);
  EXPECT_FALSE(z.myIsMultiplayer());
  const SYCO_PlayerInfo* locInfo = myPlayer->GetPlayerInfo();
  ASSERT_NE(locInfo, nullptr);
  // Forgets what the start itself sent, so the exact comparison of calls below sees the drop
  // zone's alone.
  myKit.myGame.ClearCalls();

  z.mySetDropZone({300.0f, 5.0f, 700.0f});

  // Without the client's teams object the player's faction counts as the
  // first side, as the client layer reads it back.
  const KC_Vector3f locStored = myKit.myMission.GetStartingPosition(0, myPlayer->GetSlot());
  EXPECT_FLOAT_EQ(300.0f, locStored.x);
  EXPECT_FLOAT_EQ(5.0f, locStored.y);
  EXPECT_FLOAT_EQ(700.0f, locStored.z);
  // The neighbouring slot and the other side keep theirs.
  EXPECT_FLOAT_EQ(1.0f, myKit.myMission.GetStartingPosition(0, myPlayer->GetSlot() - 1).x);
  // The first argument is the side, counted from 0, and the second the slot. Reading the slot
  // below the local one, as above, needs a local slot of at least 1.
  EXPECT_FLOAT_EQ(1.0f, myKit.myMission.GetStartingPosition(1, myPlayer->GetSlot()).x);
  // The game is sent the zone, then hears action 20: the drop zone was placed.
  const std::string locSlot = std::to_string(int(myPlayer->GetSlot()));
  // Comparing the whole list fixes the order, zone before event, and also that nothing else was
  // sent.
  EXPECT_EQ(myKit.myGame.Calls(),
            (std::vector<std::string>{"SetDropZone " + locSlot + " 300 5 700", "PlayerEvent " + locSlot + " 20"}));
}

TEST_F(PlayerZoneServicesTest, AMultiplayerDropZoneIsStoredWithoutTheSinglePlayerAction)
{
  Start("player start");
  const SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
  EXPECT_TRUE(z.myIsMultiplayer());
  myKit.myGame.ClearCalls();
  z.mySetDropZone({40.0f, 0.0f, 60.0f});
  const KC_Vector3f locStored = myKit.myMission.GetStartingPosition(0, myPlayer->GetSlot());
  EXPECT_FLOAT_EQ(40.0f, locStored.x);
  EXPECT_FLOAT_EQ(60.0f, locStored.z);
  // The same call as in single player, but the list ends there: no PlayerEvent with action 20
  // follows.
  EXPECT_EQ(myKit.myGame.Calls(),
            std::vector<std::string>{"SetDropZone " + std::to_string(int(myPlayer->GetSlot())) + " 40 0 60"});
}

TEST_F(PlayerZoneServicesTest, ADropZoneWithoutAMissionToStoreItStillGoesToTheGame)
{
  Start("player start");
  const SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
  SYCO_MissionInfo* locMission = ZAVP_Root::ourMission;
  // The global pointer is null just for the one call. The mission object itself lives on in the
  // kit, so its positions can still be read afterwards.
  ZAVP_Root::ourMission = nullptr;
  myKit.myGame.ClearCalls();
  z.mySetDropZone({40.0f, 0.0f, 60.0f});
  ZAVP_Root::ourMission = locMission;
  EXPECT_EQ(myKit.myGame.Calls(),
            std::vector<std::string>{"SetDropZone " + std::to_string(int(myPlayer->GetSlot())) + " 40 0 60"});
  // Nothing was stored.
  EXPECT_FLOAT_EQ(1.0f, myKit.myMission.GetStartingPosition(0, myPlayer->GetSlot()).x);
}

TEST_F(PlayerZoneServicesTest, ALandingZoneGoesToTheGame)
{
  Start("player start");
  const SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
  ASSERT_NE(z.mySetLandingZone, nullptr);
  myKit.myGame.ClearCalls();
  // The x of 120.5 shows that a fraction reaches the game unrounded.
  z.mySetLandingZone({120.5f, 3.0f, 80.0f});
  EXPECT_EQ(myKit.myGame.Calls(),
            std::vector<std::string>{"SetLandingZone " + std::to_string(int(myPlayer->GetSlot())) + " 120.5 3 80"});
}

TEST_F(PlayerZoneServicesTest, SupportWeaponsAreAimedWhenTheirAreaIsNotSquareAndFireThroughTheHud)
{
  Start("player start");
  SYCO_SupportThing locThing(7u);
  ourThing = &locThing;
  SYP_Player::ourHooks.myFindSupportThing = [](uint32_t anId) -> const SYCO_SupportThing* {
    // Id 7 is known and all others give null, which the refusals of 8 and -1 below depend on.
    return anId == 7u ? ourThing : nullptr;
  };
  const SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
  ASSERT_NE(z.myGetSupportWeapon, nullptr);

  struct Case
  {
    bool myRectangular, myBridges;
  };
  // All four combinations are run, so that an answer taken from the wrong flag shows up in at
  // least one of them.
  for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}})
  {
    SCOPED_TRACE(std::to_string(c.myRectangular) + " " + std::to_string(c.myBridges));
    locThing.myRectangularAreaFlag = c.myRectangular;
    locThing.myMarker.mySnapToBridges = c.myBridges;
    // The snaps to units and buildings follow the marker's flags.
    locThing.myMarker.mySnapToUnits = c.myBridges;
    locThing.myMarker.mySnapToBuildings = !c.myRectangular;
    SYP_SupportWeaponTraits locTraits;
    // These two traits start as the opposite of what is expected, so a service that leaves them
    // unwritten fails. For the case true, false the two-point flag starts false and must become
    // true, while the object-target flag starts true and must become false.
    locTraits.myTwoPointFlag = !c.myRectangular;
    locTraits.myObjectTargetFlag = !c.myBridges;
    ASSERT_TRUE(z.myGetSupportWeapon(7, locTraits));
    EXPECT_EQ(c.myRectangular, locTraits.myTwoPointFlag);
    EXPECT_EQ(c.myBridges, locTraits.myObjectTargetFlag);
    EXPECT_EQ(c.myBridges, locTraits.mySnapToUnitsFlag);
    // This snap was set to the inverse of the rectangular flag: a rectangular area gives a
    // two-point weapon that does not snap to buildings, and the other way round.
    EXPECT_EQ(!c.myRectangular, locTraits.mySnapToBuildingsFlag);
  }
  SYP_SupportWeaponTraits locTraits;
  // Nothing has id 8, and a negative index names no weapon; both are refused with false rather
  // than answered with default traits.
  EXPECT_FALSE(z.myGetSupportWeapon(8, locTraits));
  EXPECT_FALSE(z.myGetSupportWeapon(-1, locTraits));

  // Nothing picked: no destroyed bridge to aim at.
  float locBridge[3] = {0.0f, 0.0f, 0.0f};
  ASSERT_NE(z.myGetPickedDestroyedBridge, nullptr);
  EXPECT_FALSE(z.myGetPickedDestroyedBridge(locBridge));

  // The firing service is given two points and no weapon, so the index has to come from the HUD's
  // selection, which must be made first.
  myHud.SelectSupportWeapon(7);
  ASSERT_NE(z.myFireSupportWeapon, nullptr);
  z.myFireSupportWeapon({1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f});
  EXPECT_EQ(std::vector<int>{7}, myLink.myUses);
  // The two points arrive flattened into one array, the first point in places 0 to 2 and the
  // second in 3 to 5.
  EXPECT_EQ((std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}), myLink.myValues);
}

TEST_F(PlayerZoneServicesTest, EntriesATestSetStayAndEmptyingClearsOnlyThePlayersOwn)
{
  Start("player start");
  // Takes out what Start filled, so the checks below begin with empty entries.
  SYP_PlayerTangibleUI::EmptyZoneServices();
  SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
  EXPECT_EQ(z.mySetDropZone, nullptr);
  EXPECT_EQ(z.myGetSupportWeapon, nullptr);
  auto locOwn = [](int, SYP_SupportWeaponTraits&) { return true; };
  z.myGetSupportWeapon = locOwn;
  SYP_PlayerTangibleUI::FillZoneServices();
  // The fill goes entry by entry: the drop-zone service is set again although the support-weapon
  // entry is already taken.
  EXPECT_NE(z.mySetDropZone, nullptr);
  // The cast turns the lambda into the function pointer stored in the table, so that the two
  // compare by address.
  EXPECT_EQ(z.myGetSupportWeapon, static_cast<bool (*)(int, SYP_SupportWeaponTraits&)>(locOwn));
  SYP_PlayerTangibleUI::EmptyZoneServices();
  EXPECT_EQ(z.mySetDropZone, nullptr);
  EXPECT_EQ(z.myFireSupportWeapon, nullptr);
  // Emptying spares the foreign entry while the player's own go back to null, so a test's function
  // survives a fill and an emptying.
  EXPECT_EQ(z.myGetSupportWeapon, static_cast<bool (*)(int, SYP_SupportWeaponTraits&)>(locOwn));
}

#include "map.h"

namespace
{
  // A ground whose drawing does nothing, so a test can own one and read the tile colours and the
  // fade from its fields.
  class GroundDrawing : public Map
  {
  public:
    void Render() override {}
  };
}

TEST_F(PlayerZoneServicesTest, TheDeploymentMaskTakesThePaletteAsTileColoursAndTheIntensityAsItsFade)
{
  Start("player start");
  GroundDrawing locGround;
  Map* locOld = Map::ourInstance;
  // The service takes no map argument and works on this global instance. The drawing is a local,
  // so the old pointer must be back before the test returns.
  Map::ourInstance = &locGround;
  const SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
  ASSERT_NE(z.myShowDeploymentMask, nullptr);
  // The fifth colour is 0 on purpose: it has to be copied like the others, not taken for an unset
  // entry.
  const uint32_t locPalette[9] = {0xFF002000u, 0xFF004000u, 0xFF007000u, 0xFF00A000u, 0u,
                                  0xFF202000u, 0xFF404000u, 0xFF707000u, 0xFFA0A000u};
  // A marker right behind the nine entries to be written, which would reveal a copy that runs one
  // too far.
  locGround.myTileColorTable[10] = 0x12345678u;
  z.myShowDeploymentMask(true, 0.75f, locPalette, nullptr);
  // Palette entry i goes to table entry i + 1, so the nine colours fill entries 1 to 9: the last
  // one, 0xFFA0A000, lands in entry 9 and entry 10 keeps its marker.
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(locPalette[i], locGround.myTileColorTable[i + 1]) << i;
  EXPECT_EQ(0x12345678u, locGround.myTileColorTable[10]);
  EXPECT_FLOAT_EQ(0.75f, locGround.myDeploymentFade);
  // No palette keeps the colours; hidden is fade 0.
  z.myShowDeploymentMask(true, 0.5f, nullptr, nullptr);
  EXPECT_EQ(locPalette[0], locGround.myTileColorTable[1]);
  EXPECT_FLOAT_EQ(0.5f, locGround.myDeploymentFade);
  z.myShowDeploymentMask(false, 0.5f, nullptr, nullptr);
  // The flag wins over the intensity: 0.5 was passed, but a hidden mask has fade 0.
  EXPECT_FLOAT_EQ(0.0f, locGround.myDeploymentFade);
  Map::ourInstance = locOld;
}

// Runs without the fixture, so that there is a HUD but no player started here; it saves and
// restores both globals by itself.
TEST(PlayerTangibleUIServicesTest, BuildingsCountAsSelectedWhileTheHudHoldsASelectedBuilding)
{
  const SYP_TangibleUI::Services locOld = SYP_TangibleUI::ourServices;
  SYP_TangibleUI::ourServices = SYP_TangibleUI::Services();
  SYP_UIHandler* locOldHud = ZAVP_Root::ourUIHandler;
  SYP_UIHandler locHud;
  ZAVP_Root::ourUIHandler = &locHud;
  SYP_PlayerTangibleUI::FillServices();
  const SYP_TangibleUI::Services& s = SYP_TangibleUI::ourServices;
  ASSERT_NE(s.myHasSelectedBuildings, nullptr);
  ASSERT_NE(s.myPreviewCoverMove, nullptr);
  EXPECT_FALSE(s.myHasSelectedBuildings());
  ZAVO_BuildingType locType(78);
  SYP_Building locBuilding(&locType, nullptr, 5, "barn", KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 0));
  locHud.SetSelectedBuilding(&locBuilding);
  EXPECT_TRUE(s.myHasSelectedBuildings());
  // Deselecting must take the answer back to false, so the service has to ask the HUD anew on each
  // call.
  locHud.SetSelectedBuilding(nullptr);
  EXPECT_FALSE(s.myHasSelectedBuildings());
  // Without a player there is no selection: the cover preview does nothing.
  const float locPoint[3] = {10.0f, 0.0f, 20.0f};
  s.myPreviewCoverMove(locPoint, 1.0f, 5.0f);
  ZAVP_Root::ourUIHandler = nullptr;
  // With no HUD at all the service answers false instead of reading through the null pointer.
  EXPECT_FALSE(s.myHasSelectedBuildings());
  SYP_PlayerTangibleUI::EmptyServices();
  EXPECT_EQ(SYP_TangibleUI::ourServices.myHasSelectedBuildings, nullptr);
  EXPECT_EQ(SYP_TangibleUI::ourServices.myPreviewCoverMove, nullptr);
  ZAVP_Root::ourUIHandler = locOldHud;
  SYP_TangibleUI::ourServices = locOld;
}

TEST_F(PlayerZoneServicesTest, TheCoverPreviewPlansTheSelectedSquadsMoveToThePoint)
{
  Start("player start");
  // The preview service receives no player, so the global one has to be the player whose selection
  // this test edits.
  ASSERT_EQ(ZAVP_Root::ourPlayer, myPlayer);
  SYP_UnitSelection* locSelection = myPlayer->GetUnitSelection();
  ASSERT_NE(locSelection, nullptr);
  SYP_Unit* u = myKit.MakeIn(myPlayer->GetUnits(), 40, "jeep", 100.0f, 300.0f, 21, myKit.LocalInfo(),
                             ZAVP_ClientUnitFixture::LOCAL_TEAM);
  ASSERT_NE(u, nullptr);
  // A plan needs a unit that can move, so the jeep is given a mover and a path type before it
  // joins its squad.
  u->SetMover(new SYP_Mover(u));
  ZAVP_ClientUnitFixture::SetPathType(*u, 1, 0);
  // AddUnit returns a negative value when it fails.
  ASSERT_GE(myPlayer->GetSquads().AddUnit(*u), 0);
  SYP_PredefinedSquad* locSquad = myPlayer->GetSquads().FindSquad(21);
  ASSERT_NE(locSquad, nullptr);

  const SYP_TangibleUI::Services locOld = SYP_TangibleUI::ourServices;
  // This table is separate from the zone services that Start fills, so the test has to save,
  // blank, fill and restore it itself.
  SYP_TangibleUI::ourServices = SYP_TangibleUI::Services();
  SYP_PlayerTangibleUI::FillServices();
  const float locPoint[3] = {300.0f, 0.0f, 300.0f};
  // Nothing selected: no plan.
  SYP_TangibleUI::ourServices.myPreviewCoverMove(locPoint, 1.0f, 5.0f);
  // The first call also proves that the squad has no order positions beforehand, so the single one
  // found later comes from the second call.
  EXPECT_EQ(locSquad->GetOrderPositions().Count(), 0);
  // The lone jeep's slot is the point itself, without a heading (100).
  locSelection->GetSelection().Add(locSquad, false);
  SYP_TangibleUI::ourServices.myPreviewCoverMove(locPoint, 1.0f, 5.0f);
  // One position for one unit. The jeep stands at x 100 and the point is at x 300, so a plan made
  // from the unit's own place would fail the next check.
  ASSERT_EQ(locSquad->GetOrderPositions().Count(), 1);
  EXPECT_NEAR(locSquad->GetOrderPositions()[0].myPosition.x, 300.0f, 1e-3f);
  EXPECT_NEAR(locSquad->GetOrderPositions()[0].myPosition.z, 300.0f, 1e-3f);
  EXPECT_FLOAT_EQ(locSquad->GetOrderPositions()[0].myHeading, 100.0f);
  // The selection is emptied and the table restored here, before the fixture ends the player.
  locSelection->GetSelection().Clear();
  SYP_PlayerTangibleUI::EmptyServices();
  SYP_TangibleUI::ourServices = locOld;
}

#include "syp_bridgelayer.h"

TEST_F(PlayerZoneServicesTest, TheLayBridgeModeTakesTheFirstBridgeLayerOfTheSelectedSquadsInOrder)
{
  Start("player start");
  ASSERT_EQ(ZAVP_Root::ourPlayer, myPlayer);
  SYP_UnitSelection* locSelection = myPlayer->GetUnitSelection();
  ASSERT_NE(locSelection, nullptr);
  sycotest::WriteFile(myDir.File("bridge.velmtype"),
                      "CLASS BridgeLayer\n{\n\tDECIMAL myMaxAngle 0\n\tDECIMAL myBridgeLength 0\n\tDECIMAL myDelay 0\n"
                      "\tTEXT mySound\n\tTEXT myBridgeGetYObject\n\tTEXT myGhostBridge\n\tTEXT myBridgePath\n}\n"
                      "CLASS PathRecord\n{\n\tNUMBER myValue 0\n}\n");
  // The path record is compiled into a document of its own because the bridge data refer to it by
  // the file name returned here.
  const std::string locPath =
      sycotest::CompileText(myDir.Path(), "bridgepath", "INCLUDE bridge.velmtype\nPathRecord path\n{\n}\n");
  ASSERT_FALSE(locPath.empty());
  const std::string locDoc = sycotest::CompileText(
      myDir.Path(), "bridges",
      "INCLUDE bridge.velmtype\nBridgeLayer long\n{\n\tmyDelay 8\n\tmyBridgeLength 12\n\tmyMaxAngle 0.3\n"
      "\tmyGhostBridge ghost.krb\n\tmyBridgePath " + locPath + "\n}\nBridgeLayer short\n{\n\tmyDelay 8\n"
      "\tmyBridgeLength 7.5\n\tmyMaxAngle 0.6\n\tmyGhostBridge ghost.krb\n\tmyBridgePath " + locPath + "\n}\n");
  // The two layers differ in length and in slope, 12 and 0.3 against 7.5 and 0.6, so the values
  // show which one was found.
  ASSERT_FALSE(locDoc.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locDoc.c_str(), false));
  ASSERT_NE(locData, nullptr);

  // Squad 21: a jeep, then a tank with the long bridge; squad 22: a tank
  // with the short one; squad 23: a jeep alone.
  struct Member
  {
    int myId;
    const char* myType;
    float myX, myZ, myHeading;
    int mySquad;
    // Names the layer's record in the document, or is null for a unit that carries none.
    const char* myLayer;
  };
  // A row's place in this table is also its place in locUnits, and the cases below use that one
  // number for both.
  const Member locMembers[] = {{40, "jeep", 100.0f, 300.0f, 0.0f, 21, nullptr},
                               {41, "tank", 110.0f, 320.0f, 0.5f, 21, "long"},
                               {42, "tank", 200.0f, 150.0f, 2.0f, 22, "short"},
                               {43, "jeep", 50.0f, 60.0f, 1.0f, 23, nullptr}};
  SYP_Unit* locUnits[4] = {};
  for (int i = 0; i < 4; ++i)
  {
    const Member& m = locMembers[i];
    SYP_Unit* u = myKit.MakeIn(myPlayer->GetUnits(), m.myId, m.myType, m.myX, m.myZ, m.mySquad, myKit.LocalInfo(),
                               ZAVP_ClientUnitFixture::LOCAL_TEAM);
    ASSERT_NE(u, nullptr) << m.myId;
    // The heading is in radians and is what the expected direction is worked out from.
    u->SetHeading(m.myHeading);
    if (m.myLayer)
    {
      SYP_BridgeLayer* l = SYP_BridgeLayer::Create(u, locData->GetMember(m.myLayer));
      ASSERT_NE(l, nullptr) << m.myLayer;
      // The fixture's helper puts the layer into the unit; the test reads it back from the unit
      // later instead of keeping the pointer.
      ZAVP_ClientUnitFixture::SetBridgeLayer(*u, l);
    }
    ASSERT_GE(myPlayer->GetSquads().AddUnit(*u), 0) << m.myId;
    locUnits[i] = u;
  }
  SYP_PredefinedSquad* locFirst = myPlayer->GetSquads().FindSquad(21);
  SYP_PredefinedSquad* locSecond = myPlayer->GetSquads().FindSquad(22);
  SYP_PredefinedSquad* locNone = myPlayer->GetSquads().FindSquad(23);
  ASSERT_TRUE(locFirst && locSecond && locNone);
  ASSERT_EQ(locFirst->Count(), 2);
  // The tank has to come second in its squad, so the search is made to look past a first unit
  // without a layer.
  ASSERT_EQ(locFirst->GetUnit(1), locUnits[1]);

  // Nothing selected, and a squad without a layer: none.
  SYP_TangibleUI::BridgeLayerTraits t;
  EXPECT_FALSE(SYP_PlayerTangibleUI::FindBridgeLayer(t));
  locSelection->GetSelection().Add(locNone, false);
  EXPECT_FALSE(SYP_PlayerTangibleUI::FindBridgeLayer(t));
  // A search that finds nothing leaves the layer pointer null.
  EXPECT_EQ(t.myLayer, nullptr);

  // The layer's length and steepest slope from its data, the unit's position
  // and its facing (sin h, 0, cos h; values from Python's math), no approach
  // distance. The first squad in selection order that has one answers.
  struct Case
  {
    // The squads in the order they are selected, which is the order of the search.
    SYP_PredefinedSquad* mySquads[3];
    int myUnit;
    float myLength, myMaxSlope, mySin, myCos;
  };
  const Case locCases[] = {
      {{locNone, locFirst, locSecond}, 1, 12.0f, 0.3f, 0.479425538604203f, 0.8775825618903728f},
      {{locNone, locSecond, locFirst}, 2, 7.5f, 0.6f, 0.9092974268256817f, -0.4161468365471424f}};
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myUnit);
    locSelection->GetSelection().Clear();
    for (SYP_PredefinedSquad* q : c.mySquads)
      locSelection->GetSelection().Add(q, false);
    // All three squads must have been taken in, or the case would not test the order.
    ASSERT_EQ(locSelection->GetSelection().Count(), 3);
    SYP_TangibleUI::BridgeLayerTraits r;
    // Preset to a wrong value, so that the 0 expected below must really be written.
    r.myApproachDistance = 99.0f;
    ASSERT_TRUE(SYP_PlayerTangibleUI::FindBridgeLayer(r));
    const Member& m = locMembers[c.myUnit];
    EXPECT_EQ(r.myLayer, locUnits[c.myUnit]->GetBridgeLayer());
    EXPECT_FLOAT_EQ(r.myLength, c.myLength);
    EXPECT_FLOAT_EQ(r.myMaxSlope, c.myMaxSlope);
    EXPECT_FLOAT_EQ(r.myApproachDistance, 0.0f);
    EXPECT_FLOAT_EQ(r.myUnitPosition.x, m.myX);
    EXPECT_FLOAT_EQ(r.myUnitPosition.z, m.myZ);
    // Tank 41 heads 0.5, so x is sin 0.5, about 0.479, and z is cos 0.5, about 0.878. Tank 42
    // heads 2.0, past a quarter turn, which makes its z negative: about -0.416.
    EXPECT_NEAR(r.myDirection.x, c.mySin, 1e-6f);
    EXPECT_FLOAT_EQ(r.myDirection.y, 0.0f);
    EXPECT_NEAR(r.myDirection.z, c.myCos, 1e-6f);
  }
  locSelection->GetSelection().Clear();
  EXPECT_FALSE(SYP_PlayerTangibleUI::FindBridgeLayer(t));
}

// ---- Direct fire over the player's units, selection, screen fades and game

#include "sy3d_render.h"
#include "syp_player_matchscreens.h"
#include "zavp_matchscreenlink.h"
#include "zavp_shooterclasses.h"

namespace
{
  // "gunner": a vehicle with a ballistic gun and the direct-fire component.
  ZAVP_ClientUnitFixture::Extras locDirectFireTypes()
  {
    ZAVP_ClientUnitFixture::Extras e;
    // The component's class is appended to the shared shooter classes, since the unit type below
    // uses both.
    e.myClasses = std::string(zavptest::ourBallisticShooterClasses) +
                  "CLASS DirectFireMode_Parasite\n{\n\tTEXT myDFM_Type\n}\n";
    e.myParasiteNames = "\tMultipleShooter\n\tDirectFireMode_Parasite\n";
    // The health of 80 given here is the maximum that the health test expects, and the primary gun
    // is what makes the unit count as armed.
    e.myTypes = "\tUnitType gunner\n\t{\n\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n"
                "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n"
                "\t\t\t\tmyExperienceLimit 10\n\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n"
                "\t\t\tDirectFireMode_Parasite aim\n\t\t\t{\n\t\t\t\tmyDFM_Type DFM_CAM_TYPE_B\n\t\t\t}\n"
                "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n"
                "\t\t\t\t\tBallisticShooter gun\n\t\t\t\t\t{\n\t\t\t\t\t\tmyAmmoTypes\n\t\t\t\t\t\t{\n"
                "\t\t\t\t\t\t\tAmmoType shell\n\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\tmyMaxRange 200\n"
                "\t\t\t\t\t\t\t}\n\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n";
    return e;
  }

  // The 3D world's fades without a device.
  class FadeRender : public SY3D_Render
  {
  public:
    // The screen fades are sent to the global instance, so a test that checks them keeps one of
    // these alive while it runs; the destructor clears the pointer again.
    FadeRender() { ourInstance = this; }
    ~FadeRender() override { ourInstance = nullptr; }
  };

  // Starts a multiplayer player with its own HUD and a real tangible UI, then joins the two by the
  // direct-fire hooks. Tests drive the UI by hand and read the outcome from the recorded game
  // calls, the units and the fades.
  class PlayerDirectFireTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myKit.IsReady());
      std::string locOut;
      ASSERT_TRUE(myProbe.Run("player start", locOut));
      ASSERT_NE(std::string::npos, locOut.find("player ready")) << locOut;
      myPlayer = myProbe.GetPlayer();
      ASSERT_EQ(ZAVP_Root::ourPlayer, myPlayer);
      // The tests change the kit's record and expect the player to notice, so both must be the
      // same object.
      ASSERT_EQ(myPlayer->GetPlayerInfo(), myKit.LocalInfo());
      // An observer may not take direct fire, so the flag starts off.
      myKit.LocalInfo()->myObserverFlag = 0;
      myOldHud = ZAVP_Root::ourUIHandler;
      ZAVP_Root::ourUIHandler = &myHud;
      sycotest::WriteFile(myDir.File("tui.velmtype"), "CLASS TuiSetup\n{\n\tTEXT mySkinFile\n}\n");
      const std::string locDoc = sycotest::CompileText(
          myDir.Path(), "tui", "INCLUDE tui.velmtype\nTuiSetup myTangibleUI\n{\n\tmySkinFile gui.zek\n}\n");
      ASSERT_FALSE(locDoc.empty());
      myDocument.reset(Zek::Create(locDoc.c_str(), false));
      ASSERT_NE(myDocument, nullptr);
      // The UI is handed the addresses of the fixture's order mode and queue flag, so these must
      // outlive it; TearDown destroys the UI first.
      myUI.reset(SYP_TangibleUI::Create(nullptr, nullptr, nullptr, nullptr, myDocument->GetMember("myTangibleUI"),
                                        &myOrderMode, &myQueueFlag, nullptr, nullptr, SYP_TangibleUI::Settings()));
      ASSERT_NE(myUI, nullptr);
      ASSERT_EQ(SYP_TangibleUI::GetInstance(), myUI.get());
      // Needs the finished UI, and has to run before any test asks for direct fire: the hooks lead
      // from the UI to the player's units, selection and game calls.
      SYP_PlayerTangibleUI::InstallDirectFireHooks(myUI.get());
      // The units that may take direct fire belong to the mission's neutral
      // script record.
      myNeutral = myKit.myMission.GetPlayerInfo(SYCO_MissionInfo::OBSERVER_SLOT);
      ASSERT_NE(myNeutral, nullptr);
      // The owner has to be a script player for its units to be taken; one of the cases below
      // switches this to an AI and is refused.
      myNeutral->myPlayerType = SYCO_PlayerInfo::PLAYER_SCRIPT;
      myStartedFlag = true;
    }
    void TearDown() override
    {
      // Comes before the check of the flag, so the UI also goes when SetUp stopped halfway, and it
      // goes while the player and the HUD still exist.
      myUI.reset();
      if (!myStartedFlag)
        return;
      if (myPlayer->GetUnitSelection())
        myPlayer->GetUnitSelection()->GetSelection().Clear();
      ZAVP_Root::ourUIHandler = myOldHud;
      std::string locOut;
      myProbe.Run("player end", locOut);
    }
    SYP_Unit* Make(int anId, const char* aType, int aSquad, SYCO_PlayerInfo* anOwner,
                   int aTeam = ZAVP_ClientUnitFixture::LOCAL_TEAM)
    {
      // The id sets the place, so units do not stand on one spot: unit 40 is at x 140 and unit 41
      // at x 141.
      SYP_Unit* u = myKit.MakeIn(myPlayer->GetUnits(), anId, aType, 100.0f + anId, 300.0f, aSquad, anOwner, aTeam);
      // A unit that no squad accepts counts as a failure, because direct fire is reached through
      // selected squads.
      if (u && myPlayer->GetSquads().AddUnit(*u) < 0)
        return nullptr;
      return u;
    }
    void Select(std::initializer_list<int> someSquads)
    {
      SYP_UnitSelection::Selection& s = myPlayer->GetUnitSelection()->GetSelection();
      // Replaces the selection; an empty list just clears it. The squads named must exist already.
      s.Clear();
      for (int q : someSquads)
        s.Add(myPlayer->GetSquads().FindSquad(q), false);
    }
    // The recorded calls begin with the slot as a number, so the expected texts are built with
    // this.
    std::string Slot() const { return std::to_string(int(myPlayer->GetSlot())); }

    ZavTempDir myDir;
    ZAVP_ClientUnitFixture myKit{locDirectFireTypes()};
    ZAVP_PlayerProbe myProbe{myKit};
    SYP_Player* myPlayer = nullptr;
    SYP_UIHandler myHud;
    SYP_UIHandler* myOldHud = nullptr;
    std::unique_ptr<Zek> myDocument;
    std::unique_ptr<SYP_TangibleUI> myUI;
    int myOrderMode = 0;
    bool myQueueFlag = false;
    SYCO_PlayerInfo* myNeutral = nullptr;
    bool myStartedFlag = false;
  };
}

TEST_F(PlayerDirectFireTest, OnlyALoneArmedNeutralUnitOfTheLocalTeamMayTakeDirectFire)
{
  ASSERT_NE(myPlayer->GetUnitSelection(), nullptr);
  // Squad 21: the gunner that may; the others break one rule each.
  ASSERT_NE(Make(40, "gunner", 21, myNeutral), nullptr);
  ASSERT_NE(Make(41, "gunner", 22, myKit.LocalInfo()), nullptr);
  // The last argument puts this gunner into team 2, while the others take the local team by
  // default.
  ASSERT_NE(Make(42, "gunner", 23, myNeutral, 2), nullptr);
  ASSERT_NE(Make(43, "rifleman", 24, myNeutral), nullptr);
  ASSERT_NE(Make(44, "gunner", 25, myNeutral), nullptr);
  // Shares squad 25 with the unit above, which makes the squad one too many.
  ASSERT_NE(Make(45, "gunner", 25, myNeutral), nullptr);
  ASSERT_EQ(myPlayer->GetSquads().FindSquad(25)->Count(), 2);
  struct Case
  {
    const char* myWhat;
    std::vector<int> mySquads;
    int myOwnerKind;
    bool myObserverFlag;
    bool myExpected;
  };
  const Case locCases[] = {
      {"the lone neutral gunner", {21}, SYCO_PlayerInfo::PLAYER_SCRIPT, false, true},
      {"nothing selected", {}, SYCO_PlayerInfo::PLAYER_SCRIPT, false, false},
      {"two squads", {21, 23}, SYCO_PlayerInfo::PLAYER_SCRIPT, false, false},
      {"owned by the local player", {22}, SYCO_PlayerInfo::PLAYER_SCRIPT, false, false},
      {"of the other team", {23}, SYCO_PlayerInfo::PLAYER_SCRIPT, false, false},
      {"without a weapon", {24}, SYCO_PlayerInfo::PLAYER_SCRIPT, false, false},
      {"a squad of two", {25}, SYCO_PlayerInfo::PLAYER_SCRIPT, false, false},
      {"a neutral record that is no script", {21}, SYCO_PlayerInfo::PLAYER_AI, false, false},
      {"an observer", {21}, SYCO_PlayerInfo::PLAYER_SCRIPT, true, false},
  };
  for (const Case& c : locCases)
  {
    Select({});
    for (int q : c.mySquads)
      myPlayer->GetUnitSelection()->GetSelection().Add(myPlayer->GetSquads().FindSquad(q), false);
    // The owner kind and the observer flag are written in every round, so one case's settings do
    // not carry over to the next.
    myNeutral->myPlayerType = c.myOwnerKind;
    myKit.LocalInfo()->myObserverFlag = c.myObserverFlag ? 1 : 0;
    EXPECT_EQ(myUI->CanEnterDirectFireMode(), c.myExpected) << c.myWhat;
    // Not allowed: no fade, no timer.
    EXPECT_EQ(myUI->RequestDirectFireMode(1), c.myExpected) << c.myWhat;
    // The allowed case leaves a timer running. One second is longer than the 0.2 s fade, so the
    // request is finished before the next case starts.
    myUI->AdvanceDirectFireTimer(1.0f);
  }
}

TEST_F(PlayerDirectFireTest, ARequestFadesThenAsksTheGameAndTheTriggerAndAimGoToTheGame)
{
  // Must exist before the request, which starts its fade on the global render.
  FadeRender locRender;
  SYP_Unit* u = Make(40, "gunner", 21, myNeutral);
  ASSERT_NE(u, nullptr);
  Select({21});
  myKit.myGame.ClearCalls();

  // A black fade (entry 1337) over 0.2 s; the game is not asked yet.
  ASSERT_TRUE(myUI->RequestDirectFireMode(1));
  ASSERT_EQ(locRender.GetNumFades(), 1);
  EXPECT_EQ(locRender.GetFade(0).myId, 1337);
  EXPECT_EQ(locRender.GetFade(0).myColor, 0u);
  EXPECT_FLOAT_EQ(locRender.GetFade(0).myFadeInTime, 0.2f);
  EXPECT_EQ(locRender.GetFade(0).myState, 1);
  myUI->AdvanceDirectFireTimer(0.1f);
  // Half of the 0.2 s has passed, so the request is still waiting behind the fade.
  EXPECT_TRUE(myKit.myGame.Calls().empty());
  // At 0.2 s the screen fades back over 0.2 s and the game is asked to put
  // the first unit of the first selected squad into direct fire.
  myUI->AdvanceDirectFireTimer(0.1f);
  EXPECT_EQ(locRender.GetFade(0).myState, 2);
  EXPECT_FLOAT_EQ(locRender.GetFade(0).myFadeOutTime, 0.2f);
  EXPECT_EQ(myKit.myGame.Calls(), std::vector<std::string>{"SetDirectFireMode " + Slot() + " 40 1"});
  // Asking does not switch the mode on. The state stays 0 and the unit unmarked until the game's
  // answer, which the test plays by calling OnDirectFireStarted.
  EXPECT_EQ(myUI->GetDirectFireState(), 0);
  EXPECT_FALSE(u->GetDirectControlFlag());

  // Another player's start marks the unit but leaves the local mode off; the
  // local player's turns it on.
  myUI->OnDirectFireStarted(myPlayer->GetSlot() + 1);
  EXPECT_EQ(myUI->GetDirectFireState(), 0);
  EXPECT_TRUE(u->GetDirectControlFlag());
  myUI->OnDirectFireStarted(myPlayer->GetSlot());
  EXPECT_EQ(myUI->GetDirectFireState(), 1);
  // The UI now holds the unit's index, and the trigger and aim calls below are sent for that unit.
  EXPECT_EQ(myUI->GetDirectFireUnit(), 40);

  // A left press pulls the trigger, holding sends nothing more (no camera
  // aim without a camera), the release lets go.
  myKit.myGame.ClearCalls();
  // Three frames of mouse input: the press sets both flags, the held frame only the second, and
  // the release neither.
  SYP_TangibleUI::DirectControlInput locPress, locHeld, locUp;
  locPress.myLeftPressFlag = locPress.myLeftHeldFlag = true;
  locHeld.myLeftHeldFlag = true;
  myUI->RunDirectControl(locPress);
  EXPECT_TRUE(myUI->IsBusy());
  myUI->RunDirectControl(locHeld);
  myUI->RunDirectControl(locUp);
  // A second frame with the button up must not send the release again; the list below has exactly
  // one.
  myUI->RunDirectControl(locUp);
  EXPECT_EQ(myKit.myGame.Calls(),
            (std::vector<std::string>{"SetFireTrigger " + Slot() + " 40 1", "SetFireTrigger " + Slot() + " 40 0"}));
  // An aim point goes to the game for the local player and the unit.
  myKit.myGame.ClearCalls();
  // Called through the hook directly, since without a camera the UI itself has no aim point to
  // send.
  SYP_PlayerTangibleUI::GetDirectFireHooks().SetAimDirection(40, KC_Vector3f(310.0f, 4.5f, -20.0f));
  EXPECT_EQ(myKit.myGame.Calls(), std::vector<std::string>{"SetAimDirection " + Slot() + " 40 310 4.5 -20"});

  // Leaving: the fade again, then the game is asked to let the unit go; the
  // mode stays on until the game answers.
  myKit.myGame.ClearCalls();
  ASSERT_TRUE(myUI->RequestDirectFireMode(0));
  EXPECT_EQ(locRender.GetFade(0).myState, 1);
  // One step of 0.2 s does the same as the two of 0.1 s before: reaching the limit is enough to
  // send the request.
  myUI->AdvanceDirectFireTimer(0.2f);
  EXPECT_EQ(myKit.myGame.Calls(), std::vector<std::string>{"SetDirectFireMode " + Slot() + " 40 0"});
  // The release has already ended the busy state, although the mode itself is still on.
  EXPECT_FALSE(myUI->IsBusy());
  EXPECT_EQ(myUI->GetDirectFireState(), 1);
  // The unit's own flag going off ends the mode in the next frame.
  u->SetDirectControl(false);
  myUI->RunDirectControl(locUp);
  EXPECT_EQ(myUI->GetDirectFireState(), 0);
}

TEST_F(PlayerDirectFireTest, TheAimedUnitsAndBuildingsHealthComeFromTheirOwnAndTheirTypesValues)
{
  // The last argument is the unit's health: 60 against its type's 80, so a mix-up of the current
  // value and the maximum would show.
  SYP_Unit* u = myKit.MakeIn(myPlayer->GetUnits(), 40, "gunner", 140.0f, 300.0f, 21, myNeutral,
                             ZAVP_ClientUnitFixture::LOCAL_TEAM, -1, 60);
  ASSERT_NE(u, nullptr);
  SYP_TangibleUI::DirectFireHooks& h = SYP_PlayerTangibleUI::GetDirectFireHooks();
  float locHealth = -1.0f, locMaximum = -1.0f;
  bool locVisibleFlag = false;
  ASSERT_TRUE(h.GetUnitHealth(40, locHealth, locMaximum, locVisibleFlag));
  EXPECT_FLOAT_EQ(locHealth, 60.0f);
  EXPECT_FLOAT_EQ(locMaximum, 80.0f);
  EXPECT_EQ(locVisibleFlag, u->IsVisible());
  // An index without a unit and the NO_UNIT value are both refused.
  EXPECT_FALSE(h.GetUnitHealth(41, locHealth, locMaximum, locVisibleFlag));
  EXPECT_FALSE(h.GetUnitHealth(SYP_TangibleUI::NO_UNIT, locHealth, locMaximum, locVisibleFlag));
  // The tangible UI's world names the unit a segment strikes by its index.
  ZAVP_GameObjectContainer locObjects;
  locObjects.Add(u);
  SYP_TangibleUIWorld locWorld(locObjects);
  const KC_Vector3f locAt = *u->GetPosition();
  KC_Vector3f locHit;
  SYP_TangibleUI::OrderWorld::HitTarget locStruck;
  // The segment runs along z from 50 before the unit to 50 behind it, through its position. It
  // strikes the near side first, so the hit's z lies below the unit's.
  ASSERT_EQ(locWorld.TestSegmentTarget(locAt + KC_Vector3f(0.0f, 0.0f, -50.0f), locAt + KC_Vector3f(0.0f, 0.0f, 50.0f),
                                       nullptr, 4, locHit, locStruck),
            SYP_TangibleUI::OrderWorld::HIT_OBJECT);
  EXPECT_EQ(locStruck.myKind, SYP_TangibleUI::OrderWorld::HitTarget::TARGET_UNIT);
  EXPECT_EQ(locStruck.myUnit, 40);
  EXPECT_LT(locHit.z, locAt.z);
  // The local container lets go of the unit before it is destroyed, as the unit was made in the
  // player's own container.
  locObjects.Remove(u);

  // A building: its own health of its type's maximum.
  struct SizedType : ZAVO_BuildingType
  {
    // The maximum comes from the building's type, so a small derived type sets it to 200, while
    // the building itself is set to 50.
    SizedType() : ZAVO_BuildingType(78) { myHealth = 200; }
  } locType;
  SYP_Building locBuilding(&locType, nullptr, 5, "barn", KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 0));
  locBuilding.SetHealth(50);
  // The hook takes an untyped pointer, so the building is passed as the UI would hold it; a null
  // pointer is refused.
  const void* locTarget = &locBuilding;
  ASSERT_TRUE(h.GetBuildingHealth(locTarget, locHealth, locMaximum));
  EXPECT_FLOAT_EQ(locHealth, 50.0f);
  EXPECT_FLOAT_EQ(locMaximum, 200.0f);
  EXPECT_FALSE(h.GetBuildingHealth(nullptr, locHealth, locMaximum));
}

TEST_F(PlayerDirectFireTest, TheMatchScreensAndTheMatchModeReachTheDirectFire)
{
  FadeRender locRender;
  ASSERT_NE(Make(40, "gunner", 21, myNeutral), nullptr);
  Select({21});
  ZAVP_MatchScreenLink& locLink = ZAVP_MatchScreenLink::ourDefault;
  EXPECT_FALSE(locLink.IsDirectFireMode());
  // The screens' request starts the fade; off again while off does nothing.
  locLink.SetDirectFireRequest(false);
  // No fade may have been started by a request to leave a mode that is already off.
  EXPECT_EQ(locRender.GetNumFades(), 0);
  locLink.SetDirectFireRequest(true);
  EXPECT_EQ(locRender.GetNumFades(), 1);
  EXPECT_TRUE(myUI->GetDirectFireTimer().myRunningFlag);
  // Finishes the fade so that the timer stops, and the next line plays the game's answer; after
  // both the link reports the mode as on.
  myUI->AdvanceDirectFireTimer(0.2f);
  myUI->OnDirectFireStarted(myPlayer->GetSlot());
  EXPECT_TRUE(locLink.IsDirectFireMode());
  // The match mode's end of direct fire asks the game at once, without a fade.
  myKit.myGame.ClearCalls();
  SYP_MatchScreenRequest(SYP_Player::REQUEST_LEAVE_DIRECT_FIRE, 0, 0.0f);
  EXPECT_EQ(myKit.myGame.Calls(), std::vector<std::string>{"SetDirectFireMode " + Slot() + " 40 0"});
  // The leave request went out without starting the timer, unlike one made through
  // RequestDirectFireMode.
  EXPECT_FALSE(myUI->GetDirectFireTimer().myRunningFlag);
  // While off it asks nothing.
  myUI->ClearDirectFireState();
  myKit.myGame.ClearCalls();
  SYP_MatchScreenRequest(SYP_Player::REQUEST_LEAVE_DIRECT_FIRE, 0, 0.0f);
  EXPECT_TRUE(myKit.myGame.Calls().empty());
}

TEST_F(PlayerDirectFireTest, TheGamesDirectControlEventsTakeSwitchAndLeaveAFortificationsGun)
{
  SYP_Unit* u = Make(40, "gunner", 21, myNeutral);
  SYP_Unit* v = Make(41, "gunner", 22, myNeutral);
  ASSERT_TRUE(u && v && u->GetDirectFireModeParasite() && v->GetDirectFireModeParasite());
  const uint8_t s = myPlayer->GetSlot();
  // No zone holds the gun yet; an unknown unit and the script player's slot
  // are refused.
  EXPECT_FALSE(myPlayer->SetDirectControlMode(s, 40, true));
  EXPECT_FALSE(myPlayer->SetDirectControlMode(s, 99, true));
  EXPECT_FALSE(myPlayer->SetDirectControlMode(255, 40, true));
  // The refused calls must leave no trace: -1 means that no player holds the gun.
  EXPECT_EQ(u->GetDirectFireModeParasite()->GetControllingPlayerSlot(), -1);

  // Two fortification points with a gun each.
  sycotest::WriteFile(myDir.File("spot.velmtype"), "CLASS Spot\n{\n\tTEXT myName\n}\n");
  const std::string locSpots = sycotest::CompileText(myDir.Path(), "spots", "INCLUDE spot.velmtype\nSpot s\n{\n}\n");
  ASSERT_FALSE(locSpots.empty());
  std::unique_ptr<Zek> locSpotDocument(Zek::Create(locSpots.c_str(), false));
  ASSERT_NE(locSpotDocument, nullptr);
  // Static, because the lambda below captures nothing and can still read a static local. It is
  // assigned on a line of its own, since an initializer would run just once per process.
  static const Zek* ourSpot;
  ourSpot = locSpotDocument->GetMember("s", 0);
  // Gives both zones the same record, whatever id is asked for, and is removed again as soon as
  // the zones are set up.
  ZAVP_CNMH_Container::ourServices.myFindInstance = [](uint32_t) { return ourSpot; };
  ZAVP_CNMH_Container& z = myPlayer->GetFortifications();
  z.AddZone(nullptr, 7, 1);
  z.AddZone(nullptr, 8, 1);
  // Zone 7 holds gun 40 and zone 8 gun 41, each the lone unit of its squad, 21 and 22.
  z.SetZoneUnit(7, 40);
  z.SetZoneUnit(8, 41);
  ZAVP_CNMH_Container::ourServices.myFindInstance = nullptr;

  // The local player takes gun 40: it holds it, the selection shows its
  // squad and the in-world UI controls it.
  Select({22});
  ASSERT_TRUE(myPlayer->SetDirectControlMode(s, 40, true));
  EXPECT_EQ(u->GetDirectFireModeParasite()->GetControllingPlayerSlot(), int(s));
  EXPECT_EQ(myUI->GetDirectFireState(), 1);
  EXPECT_EQ(myUI->GetDirectFireUnit(), 40);
  EXPECT_TRUE(u->GetDirectControlFlag());
  const SYP_UnitSelection::Selection& locSelected = myPlayer->GetUnitSelection()->GetSelection();
  ASSERT_EQ(locSelected.Count(), 1);
  EXPECT_EQ(locSelected.GetSquad(0), myPlayer->GetSquads().FindSquad(21));
  // It moves to gun 41 of the next point: 40 is let go.
  ASSERT_TRUE(myPlayer->SwitchDirectControlUnit(s, 41));
  EXPECT_EQ(v->GetDirectFireModeParasite()->GetControllingPlayerSlot(), int(s));
  EXPECT_EQ(myUI->GetDirectFireUnit(), 41);
  // An unknown unit is answered with true here, whereas SetDirectControlMode refuses one with
  // false.
  EXPECT_TRUE(myPlayer->SwitchDirectControlUnit(s, 99));
  // Another player takes gun 40; the local control stays on 41.
  ASSERT_TRUE(myPlayer->SetDirectControlMode(uint8_t(s + 1), 40, true));
  EXPECT_EQ(u->GetDirectFireModeParasite()->GetControllingPlayerSlot(), int(s) + 1);
  EXPECT_EQ(myUI->GetDirectFireUnit(), 41);
  // The local player leaves 41: no holder, the in-world UI's mode off.
  ASSERT_TRUE(myPlayer->SetDirectControlMode(s, 41, false));
  // Leaving undoes all three marks: the holder on the gun, the state of the UI and the unit's own
  // control flag.
  EXPECT_EQ(v->GetDirectFireModeParasite()->GetControllingPlayerSlot(), -1);
  EXPECT_EQ(myUI->GetDirectFireState(), 0);
  EXPECT_FALSE(v->GetDirectControlFlag());
  // The game's reset clears the mode too.
  ASSERT_TRUE(myPlayer->SetDirectControlMode(s, 41, true));
  EXPECT_EQ(myUI->GetDirectFireState(), 1);
  EXPECT_TRUE(myPlayer->ResetDirectControlMode(0));
  EXPECT_EQ(myUI->GetDirectFireState(), 0);
}
