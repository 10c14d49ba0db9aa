// The client player's answers to the tangible UI's placing modes: the chosen
// drop zone stored for the local team and slot, the support weapons'
// placement kinds from their definitions, firing through the HUD
// controller, and the entries a test set left alone.
#include "syp_playertangibleui.h"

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
  SYCO_SupportThing* ourThing = nullptr;

  class FireLink : public SYP_UIHandler::Link
  {
  public:
    void UseSupportWeapon(int anIndex, const float (&someValues)[6]) override
    {
      myUses.push_back(anIndex);
      myValues.assign(someValues, someValues + 6);
    }
    std::vector<int> myUses;
    std::vector<float> myValues;
  };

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
      myHud.SetInputParts(nullptr, nullptr, nullptr, nullptr, &myLink);
      myOldServices = SYP_TangibleUI::ourZoneServices;
      SYP_TangibleUI::ourZoneServices = SYP_TangibleUI::ZoneServices();
      SYP_PlayerTangibleUI::FillZoneServices();
      myStartedFlag = true;
    }
    void TearDown() override
    {
      if (!myStartedFlag)
        return;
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
  Start("player start sp");
  const SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
  ASSERT_NE(z.mySetDropZone, nullptr);
  ASSERT_NE(z.myIsMultiplayer, nullptr);
  EXPECT_FALSE(z.myIsMultiplayer());
  const SYCO_PlayerInfo* locInfo = myPlayer->GetPlayerInfo();
  ASSERT_NE(locInfo, nullptr);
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
  EXPECT_FLOAT_EQ(1.0f, myKit.myMission.GetStartingPosition(1, myPlayer->GetSlot()).x);
  // The game is sent the zone, then hears action 20: the drop zone was placed.
  const std::string locSlot = std::to_string(int(myPlayer->GetSlot()));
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
  EXPECT_EQ(myKit.myGame.Calls(),
            std::vector<std::string>{"SetDropZone " + std::to_string(int(myPlayer->GetSlot())) + " 40 0 60"});
}

TEST_F(PlayerZoneServicesTest, ADropZoneWithoutAMissionToStoreItStillGoesToTheGame)
{
  Start("player start");
  const SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
  SYCO_MissionInfo* locMission = ZAVP_Root::ourMission;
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
    return anId == 7u ? ourThing : nullptr;
  };
  const SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
  ASSERT_NE(z.myGetSupportWeapon, nullptr);

  struct Case
  {
    bool myRectangular, myBridges;
  };
  for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}})
  {
    SCOPED_TRACE(std::to_string(c.myRectangular) + " " + std::to_string(c.myBridges));
    locThing.myRectangularAreaFlag = c.myRectangular;
    locThing.myMarker.mySnapToBridges = c.myBridges;
    // The snaps to units and buildings follow the marker's flags.
    locThing.myMarker.mySnapToUnits = c.myBridges;
    locThing.myMarker.mySnapToBuildings = !c.myRectangular;
    SYP_SupportWeaponTraits locTraits;
    locTraits.myTwoPointFlag = !c.myRectangular;
    locTraits.myObjectTargetFlag = !c.myBridges;
    ASSERT_TRUE(z.myGetSupportWeapon(7, locTraits));
    EXPECT_EQ(c.myRectangular, locTraits.myTwoPointFlag);
    EXPECT_EQ(c.myBridges, locTraits.myObjectTargetFlag);
    EXPECT_EQ(c.myBridges, locTraits.mySnapToUnitsFlag);
    EXPECT_EQ(!c.myRectangular, locTraits.mySnapToBuildingsFlag);
  }
  SYP_SupportWeaponTraits locTraits;
  EXPECT_FALSE(z.myGetSupportWeapon(8, locTraits));
  EXPECT_FALSE(z.myGetSupportWeapon(-1, locTraits));

  // Nothing picked: no destroyed bridge to aim at.
  float locBridge[3] = {0.0f, 0.0f, 0.0f};
  ASSERT_NE(z.myGetPickedDestroyedBridge, nullptr);
  EXPECT_FALSE(z.myGetPickedDestroyedBridge(locBridge));

  myHud.SelectSupportWeapon(7);
  ASSERT_NE(z.myFireSupportWeapon, nullptr);
  z.myFireSupportWeapon({1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f});
  EXPECT_EQ(std::vector<int>{7}, myLink.myUses);
  EXPECT_EQ((std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}), myLink.myValues);
}

TEST_F(PlayerZoneServicesTest, EntriesATestSetStayAndEmptyingClearsOnlyThePlayersOwn)
{
  Start("player start");
  SYP_PlayerTangibleUI::EmptyZoneServices();
  SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
  EXPECT_EQ(z.mySetDropZone, nullptr);
  EXPECT_EQ(z.myGetSupportWeapon, nullptr);
  auto locOwn = [](int, SYP_SupportWeaponTraits&) { return true; };
  z.myGetSupportWeapon = locOwn;
  SYP_PlayerTangibleUI::FillZoneServices();
  EXPECT_NE(z.mySetDropZone, nullptr);
  EXPECT_EQ(z.myGetSupportWeapon, static_cast<bool (*)(int, SYP_SupportWeaponTraits&)>(locOwn));
  SYP_PlayerTangibleUI::EmptyZoneServices();
  EXPECT_EQ(z.mySetDropZone, nullptr);
  EXPECT_EQ(z.myFireSupportWeapon, nullptr);
  EXPECT_EQ(z.myGetSupportWeapon, static_cast<bool (*)(int, SYP_SupportWeaponTraits&)>(locOwn));
}

#include "map.h"

namespace
{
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
  Map::ourInstance = &locGround;
  const SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
  ASSERT_NE(z.myShowDeploymentMask, nullptr);
  const uint32_t locPalette[9] = {0xFF002000u, 0xFF004000u, 0xFF007000u, 0xFF00A000u, 0u,
                                  0xFF202000u, 0xFF404000u, 0xFF707000u, 0xFFA0A000u};
  locGround.myTileColorTable[10] = 0x12345678u;
  z.myShowDeploymentMask(true, 0.75f, locPalette, nullptr);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(locPalette[i], locGround.myTileColorTable[i + 1]) << i;
  EXPECT_EQ(0x12345678u, locGround.myTileColorTable[10]);
  EXPECT_FLOAT_EQ(0.75f, locGround.myDeploymentFade);
  // No palette keeps the colours; hidden is fade 0.
  z.myShowDeploymentMask(true, 0.5f, nullptr, nullptr);
  EXPECT_EQ(locPalette[0], locGround.myTileColorTable[1]);
  EXPECT_FLOAT_EQ(0.5f, locGround.myDeploymentFade);
  z.myShowDeploymentMask(false, 0.5f, nullptr, nullptr);
  EXPECT_FLOAT_EQ(0.0f, locGround.myDeploymentFade);
  Map::ourInstance = locOld;
}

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
  locHud.SetSelectedBuilding(nullptr);
  EXPECT_FALSE(s.myHasSelectedBuildings());
  // Without a player there is no selection: the cover preview does nothing.
  const float locPoint[3] = {10.0f, 0.0f, 20.0f};
  s.myPreviewCoverMove(locPoint, 1.0f, 5.0f);
  ZAVP_Root::ourUIHandler = nullptr;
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
  ASSERT_EQ(ZAVP_Root::ourPlayer, myPlayer);
  SYP_UnitSelection* locSelection = myPlayer->GetUnitSelection();
  ASSERT_NE(locSelection, nullptr);
  SYP_Unit* u = myKit.MakeIn(myPlayer->GetUnits(), 40, "jeep", 100.0f, 300.0f, 21, myKit.LocalInfo(),
                             ZAVP_ClientUnitFixture::LOCAL_TEAM);
  ASSERT_NE(u, nullptr);
  u->SetMover(new SYP_Mover(u));
  ZAVP_ClientUnitFixture::SetPathType(*u, 1, 0);
  ASSERT_GE(myPlayer->GetSquads().AddUnit(*u), 0);
  SYP_PredefinedSquad* locSquad = myPlayer->GetSquads().FindSquad(21);
  ASSERT_NE(locSquad, nullptr);

  const SYP_TangibleUI::Services locOld = SYP_TangibleUI::ourServices;
  SYP_TangibleUI::ourServices = SYP_TangibleUI::Services();
  SYP_PlayerTangibleUI::FillServices();
  const float locPoint[3] = {300.0f, 0.0f, 300.0f};
  // Nothing selected: no plan.
  SYP_TangibleUI::ourServices.myPreviewCoverMove(locPoint, 1.0f, 5.0f);
  EXPECT_EQ(locSquad->GetOrderPositions().Count(), 0);
  // The lone jeep's slot is the point itself, without a heading (100).
  locSelection->GetSelection().Add(locSquad, false);
  SYP_TangibleUI::ourServices.myPreviewCoverMove(locPoint, 1.0f, 5.0f);
  ASSERT_EQ(locSquad->GetOrderPositions().Count(), 1);
  EXPECT_NEAR(locSquad->GetOrderPositions()[0].myPosition.x, 300.0f, 1e-3f);
  EXPECT_NEAR(locSquad->GetOrderPositions()[0].myPosition.z, 300.0f, 1e-3f);
  EXPECT_FLOAT_EQ(locSquad->GetOrderPositions()[0].myHeading, 100.0f);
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
  const std::string locPath =
      sycotest::CompileText(myDir.Path(), "bridgepath", "INCLUDE bridge.velmtype\nPathRecord path\n{\n}\n");
  ASSERT_FALSE(locPath.empty());
  const std::string locDoc = sycotest::CompileText(
      myDir.Path(), "bridges",
      "INCLUDE bridge.velmtype\nBridgeLayer long\n{\n\tmyDelay 8\n\tmyBridgeLength 12\n\tmyMaxAngle 0.3\n"
      "\tmyGhostBridge ghost.krb\n\tmyBridgePath " + locPath + "\n}\nBridgeLayer short\n{\n\tmyDelay 8\n"
      "\tmyBridgeLength 7.5\n\tmyMaxAngle 0.6\n\tmyGhostBridge ghost.krb\n\tmyBridgePath " + locPath + "\n}\n");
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
    const char* myLayer;
  };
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
    u->SetHeading(m.myHeading);
    if (m.myLayer)
    {
      SYP_BridgeLayer* l = SYP_BridgeLayer::Create(u, locData->GetMember(m.myLayer));
      ASSERT_NE(l, nullptr) << m.myLayer;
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
  ASSERT_EQ(locFirst->GetUnit(1), locUnits[1]);

  // Nothing selected, and a squad without a layer: none.
  SYP_TangibleUI::BridgeLayerTraits t;
  EXPECT_FALSE(SYP_PlayerTangibleUI::FindBridgeLayer(t));
  locSelection->GetSelection().Add(locNone, false);
  EXPECT_FALSE(SYP_PlayerTangibleUI::FindBridgeLayer(t));
  EXPECT_EQ(t.myLayer, nullptr);

  // The layer's length and steepest slope from its data, the unit's position
  // and its facing (sin h, 0, cos h; values from Python's math), no approach
  // distance. The first squad in selection order that has one answers.
  struct Case
  {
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
    ASSERT_EQ(locSelection->GetSelection().Count(), 3);
    SYP_TangibleUI::BridgeLayerTraits r;
    r.myApproachDistance = 99.0f;
    ASSERT_TRUE(SYP_PlayerTangibleUI::FindBridgeLayer(r));
    const Member& m = locMembers[c.myUnit];
    EXPECT_EQ(r.myLayer, locUnits[c.myUnit]->GetBridgeLayer());
    EXPECT_FLOAT_EQ(r.myLength, c.myLength);
    EXPECT_FLOAT_EQ(r.myMaxSlope, c.myMaxSlope);
    EXPECT_FLOAT_EQ(r.myApproachDistance, 0.0f);
    EXPECT_FLOAT_EQ(r.myUnitPosition.x, m.myX);
    EXPECT_FLOAT_EQ(r.myUnitPosition.z, m.myZ);
    EXPECT_NEAR(r.myDirection.x, c.mySin, 1e-6f);
    EXPECT_FLOAT_EQ(r.myDirection.y, 0.0f);
    EXPECT_NEAR(r.myDirection.z, c.myCos, 1e-6f);
  }
  locSelection->GetSelection().Clear();
  EXPECT_FALSE(SYP_PlayerTangibleUI::FindBridgeLayer(t));
}
