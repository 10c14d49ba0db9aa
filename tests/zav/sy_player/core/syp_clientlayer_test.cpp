// The client bootstrap: starting and stopping the layer, its teams object,
// the visual configuration it reloads, the physics console entries and
// deferred removals it owns, the ground colour it gives the automatic props,
// and the relative team colours and starting positions it answers.
#include "syp_clientlayer.h"

#include "autoprop.h"
#include "kc_clamp.h"
#include "kc_image.h"
#include "kp_object.h"
#include "kr_console.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_playerinfo.h"
#include "syco_testplayer.h"
#include "syco_testsupport.h"
#include "syp_physics.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_teams.h"
#include "zavp_gameobject_ground.h"
#include "zavp_root.h"
#include "zavp_visualconfig.h"
#include "zavp_visualfixture.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  // The layer, its visual configuration, the physics console and the root's player and mission are
  // all reached through statics, so whatever one test leaves in them would be seen by the next.
  // The fixture puts them back after each test, also when an ASSERT has cut the test short.
  class ZavpClientLayerTest : public ::testing::Test
  {
  protected:
    // The layer goes first, then the pointers it may have used. The console, player and mission
    // that tests install are locals of the test body and are gone by now, so the pointers are only
    // cleared here and never followed.
    void TearDown() override
    {
      SYP_ClientLayer::Destroy();
      SYP_ClientLayer::GetVisualConfig().SetOverrideFile(nullptr);
      SYP_Physics::SetConsole(nullptr);
      ZAVP_Root::ourPlayer = nullptr;
      ZAVP_Root::ourMission = nullptr;
    }
    // As a member it outlives TearDown, so the override path is dropped before the directory
    // object is destroyed.
    ZavTempDir myDir;
  };

  // Counts how many handles of its kind are gone.
  class CountedBody : public KP_Object
  {
  public:
    // The counter is borrowed, not owned: it has to outlive every body that points to it,
    // including those still waiting for removal.
    explicit CountedBody(int* aDeleted) : KP_Object(TYPE_RIGID_BODY), myDeleted(aDeleted) {}
    ~CountedBody() override { ++*myDeleted; }
    int* myDeleted;
  };
}

TEST_F(ZavpClientLayerTest, CreateTwiceMakesOneTeamsObjectAndReloadsTwice)
{
  const std::string locFile = zavptest::MakeVisualConfig(myDir.Path(), "visualconfig");
  ASSERT_FALSE(locFile.empty());
  ZAVP_VisualConfig& locConfig = SYP_ClientLayer::GetVisualConfig();
  // The override has to be in place before Create, because Create is what loads the configuration.
  locConfig.SetOverrideFile(locFile.c_str());
  SYP_ClientLayer* locLayer = SYP_ClientLayer::Create();
  ASSERT_TRUE(locLayer);
  ZAVO_Teams* locTeams = SYP_ClientLayer::GetTeams();
  ASSERT_TRUE(locTeams);
  EXPECT_EQ(locConfig.GetVOIPColor(), zavptest::FixtureColor(zavptest::VOIP));

  // The document changes between the two calls: the second one reads it.
  ASSERT_FALSE(zavptest::MakeVisualConfig(myDir.Path(), "visualconfig",
                                          {{"myVOIPColor", "Color myVOIPColor\n{\n\tmyR 1\n}\n"}})
                 .empty());
  // A second Create hands back the same layer and the same teams object, so pointers taken earlier
  // stay valid; only the configuration is read again.
  EXPECT_EQ(SYP_ClientLayer::Create(), locLayer);
  EXPECT_EQ(SYP_ClientLayer::GetTeams(), locTeams);
  // The new entry names red alone: red 1 lands in bits 16 to 23, the absent green and blue come
  // out as 0, and alpha is filled with 0xFF.
  EXPECT_EQ(locConfig.GetVOIPColor(), 0xFF010000u);
}

TEST_F(ZavpClientLayerTest, DestroyWithoutCreateIsHarmlessAndCreateAfterDestroyStartsAgain)
{
  SYP_ClientLayer::Destroy();
  EXPECT_FALSE(SYP_ClientLayer::IsStarted());
  EXPECT_EQ(SYP_ClientLayer::GetTeams(), nullptr);
  {
    ZavDebugCapture locLog;
    // No override file is set in this test, so the load fails with one logged error, yet Create
    // still returns a layer.
    ASSERT_TRUE(SYP_ClientLayer::Create());
    // Without game data the configuration cannot load; start-up goes on.
    EXPECT_EQ(locLog.CountErrors("Could not reload visual config."), 1);
  }
  EXPECT_TRUE(SYP_ClientLayer::IsStarted());
  EXPECT_TRUE(SYP_ClientLayer::GetTeams());
  SYP_ClientLayer::Destroy();
  EXPECT_FALSE(SYP_ClientLayer::IsStarted());
  EXPECT_EQ(SYP_ClientLayer::GetTeams(), nullptr);
  // A second Destroy in a row must also leave the layer able to start again.
  SYP_ClientLayer::Destroy();
  ASSERT_TRUE(SYP_ClientLayer::Create());
  EXPECT_TRUE(SYP_ClientLayer::GetTeams());
}

TEST_F(ZavpClientLayerTest, RelativeTeamColours)
{
  // The mission is given a pointer to the statistics, so they are declared first and destroyed
  // last.
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  SYCO_TestPlayer locPlayer(&locMission, 0, nullptr);
  SYCO_PlayerInfo* locOwn = locMission.GetPlayerInfo(0);
  SYCO_PlayerInfo* locOther = locMission.GetPlayerInfo(1);
  struct Case
  {
    bool myLocalFlag;
    int myLocalTeam;
    int myTeam;
    // Packed as alpha, red, green, blue from the top byte down: 0xFFFF0000 is opaque red.
    uint32_t myColor;
  };
  const Case locCases[] = {
    {true, 1, 1, 0xFF3CAA14u},   // the local player's team
    {true, 1, 2, 0xFFFF0000u},   // any other team
    {true, 1, 0, 0xFFFFFFFFu},   // team 0
    {true, 0, 0, 0xFFFFFFFFu},   // team 0, even on the local player's team 0
    {false, 0, 2, 0xFFFF0000u},  // no local player
  };
  for (const Case& locCase : locCases)
  {
    ZAVP_Root::ourPlayer = locCase.myLocalFlag ? &locPlayer : nullptr;
    // Both teams are written on each pass, so no row depends on the one before. In the last row
    // slot 0 still has its info; only the local player pointer is null.
    locOwn->SetTeam(locCase.myLocalTeam);
    locOther->SetTeam(locCase.myTeam);
    EXPECT_EQ(SYP_ClientLayer::GetRelativeTeamColor(locOther), locCase.myColor)
      << locCase.myLocalTeam << " / " << locCase.myTeam;
  }
  EXPECT_EQ(SYP_ClientLayer::GetRelativeTeamColor(nullptr), 0xFFFFFFFFu);
}

TEST_F(ZavpClientLayerTest, StartingPositionsByFactionAndSlot)
{
  const std::string locTypes = myDir.File("zones.velmtype");
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Pos\n{\nDECIMAL myX 0\nDECIMAL myY 0\nDECIMAL myZ 0\n}\n"
                                          "CLASS DropZone\n{\nPos myPosition\n}\n"
                                          "SCRIPTCLASS DropZoneList\n{\nDropZone\n}\n"
                                          "CLASS DropZones\n{\nDropZoneList team1StartingDropZones\n"
                                          "DropZoneList team2StartingDropZones\n}\n"));
  // The zones leave out myY, which the type file defaults to 0. The x values 10, 30 and 500 all
  // differ, so x alone tells which zone was answered.
  const std::string locZek = SycoMakeZek(
    myDir.Path(), "zones",
    "INCLUDE " + locTypes +
      "\nDropZones myZones\n{\n\tteam1StartingDropZones\n\t{\n\t\tDropZone a\n\t\t{\n\t\t\tmyPosition\n\t\t\t{\n"
      "\t\t\t\tmyX 10\n\t\t\t\tmyZ 20\n\t\t\t}\n\t\t}\n\t\tDropZone b\n\t\t{\n\t\t\tmyPosition\n\t\t\t{\n"
      "\t\t\t\tmyX 30\n\t\t\t\tmyZ 40\n\t\t\t}\n\t\t}\n\t}\n\tteam2StartingDropZones\n\t{\n\t\tDropZone c\n\t\t{\n"
      "\t\t\tmyPosition\n\t\t\t{\n\t\t\t\tmyX 500\n\t\t\t\tmyZ 600\n\t\t\t}\n\t\t}\n\t}\n}\n");
  ASSERT_FALSE(locZek.empty());
  std::unique_ptr<Zek> locDocument(Zek::Create(locZek.c_str(), false));
  ASSERT_TRUE(locDocument);
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  ASSERT_TRUE(locMission.InitStartingUnitPositions(locDocument->GetMember("myZones")));

  {
    ZavDebugCapture locLog;
    // Neither layer nor mission is set yet: the answer has x 0 and one error is logged, with no
    // crash.
    EXPECT_EQ(SYP_ClientLayer::GetStartingPosition(1, 0).x, 0.0f);
    EXPECT_EQ(locLog.CountErrors("No starting position"), 1);
  }
  ASSERT_TRUE(SYP_ClientLayer::Create());
  ZAVP_Root::ourMission = &locMission;
  const ZAVO_Teams* locTeams = SYP_ClientLayer::GetTeams();
  struct Case
  {
    int myFaction;
    int mySlot;
    float myX;
  };
  // The slot counts from 0 within the side's own list: first team, slot 1 is zone b at x 30.
  // Faction 7 with slot 1 gives the same 30.
  const Case locCases[] = {
    {locTeams->GetFirstTeam(), 0, 10.0f},
    {locTeams->GetFirstTeam(), 1, 30.0f},
    {locTeams->GetSecondTeam(), 0, 500.0f},
    {7, 1, 30.0f},  // another faction counts as the first side
  };
  for (const Case& locCase : locCases)
    EXPECT_EQ(SYP_ClientLayer::GetStartingPosition(locCase.myFaction, locCase.mySlot).x, locCase.myX)
      << locCase.myFaction << " / " << locCase.mySlot;
}

TEST_F(ZavpClientLayerTest, ThePhysicsConsoleEntriesLiveWithTheLayer)
{
  KR_Console locConsole;
  // The console must be known before Create, which registers the entries in it.
  SYP_Physics::SetConsole(&locConsole);
  ASSERT_TRUE(SYP_ClientLayer::Create());
  for (const char* locName : {"PhysVars", "PhysEnableLayer", "PhysDisableLayer", "PhysSetDeactivationThreshold",
                              "PhysSetQuality", "PhysDumpFrameInfo"})
    EXPECT_TRUE(locConsole.FindCommand(locName)) << locName;
  for (const char* locName : {"PhysThreadedUpdate", "PhysExplosionAreaConstant", "PhysUpdateSteppingMode",
                              "PhysLastStepSize"})
    EXPECT_TRUE(locConsole.FindVariable(locName)) << locName;

  locConsole.ExecCommand("PhysSetQuality 3", false);
  EXPECT_EQ(SYP_Physics::GetQualityLevel(), 3);
  EXPECT_EQ(SYP_Physics::GetQualityFactor(), 1.25f);
  // This is a reference to the live buffer, so the later check of the last line sees output
  // written after this point.
  const KR_ConsoleTextBuffer& locText = locConsole.GetText();
  ASSERT_GT(locText.Count(), 0);
  EXPECT_STREQ(locText.GetLine(locText.Count() - 1).GetString(), "Setting quality level 3");
  // Without a running world the layer commands fail.
  locConsole.ExecCommand("PhysEnableLayer 1 2", false);
  EXPECT_NE(std::string(locText.GetLine(locText.Count() - 1).GetString()).find("failed"), std::string::npos);
  // The quality level is static and TearDown does not reset it, so the test sets it to 2 itself.
  SYP_Physics::SetQuality(2);

  // Destroyed here, not left to TearDown, because the entries must be taken out while the local
  // console still exists.
  SYP_ClientLayer::Destroy();
  EXPECT_FALSE(locConsole.FindCommand("PhysSetQuality"));
  EXPECT_FALSE(locConsole.FindVariable("PhysThreadedUpdate"));
}

TEST_F(ZavpClientLayerTest, ShutDownReleasesEveryDeferredRemoval)
{
  ASSERT_TRUE(SYP_ClientLayer::Create());
  int locDeleted = 0;
  // The queue takes the body over: nothing in the test deletes it, and the counter moves only when
  // the queue lets go.
  SYP_Physics::DeferRemoval(new CountedBody(&locDeleted));
  SYP_Physics::DeferRemoval(new CountedBody(&locDeleted));
  EXPECT_EQ(SYP_Physics::GetNumDeferredRemovals(), 2);
  // One update later a body of count 1 leaves.
  SYP_Physics::DeferRemoval(new CountedBody(&locDeleted));
  // One call empties the whole queue, the body added just before it included: the count goes from
  // 0 to 3.
  SYP_Physics::ReleaseDeferredRemovals(false);
  EXPECT_EQ(locDeleted, 3);
  EXPECT_EQ(SYP_Physics::GetNumDeferredRemovals(), 0);
  SYP_Physics::DeferRemoval(new CountedBody(&locDeleted));
  // The fourth body is still pending, so shutting down has to release it.
  SYP_ClientLayer::Destroy();
  EXPECT_EQ(locDeleted, 4);
  EXPECT_EQ(SYP_Physics::GetNumDeferredRemovals(), 0);
}

TEST_F(ZavpClientLayerTest, AutomaticPropsTakeTheGroundColourWhileTheLayerRuns)
{
  // Nothing colours the props before start-up.
  SYP_ClientLayer::Destroy();
  EXPECT_EQ(AutoProp::ourGroundColorFunction, nullptr);
  ASSERT_TRUE(SYP_ClientLayer::Create());
  // The pointer is kept for the rest of the test. It looks up the current ground on each call, so
  // the same pointer answers white, then map colours, then white again.
  AutoProp::GroundColorFunction locColor = AutoProp::ourGroundColorFunction;
  ASSERT_NE(locColor, nullptr);
  // No ground object yet: white, as on a map without a colour map.
  EXPECT_EQ(locColor(100.0f, 100.0f), 0xFFFFFFFFu);
  {
    // A 4 x 4 colour map over the default 513-sample map (1,536 units, so
    // 384 units a texel); red, green and blue are the image's three bytes.
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(24, 4, 4));
    // Each texel gets its own colour, and no channel overflows a byte: texel 15 holds 240, 185 and
    // 105.
    for (int i = 0; i < 16; ++i)
    {
      locImage->GetData()[3 * i] = uint8_t(16 * i);
      locImage->GetData()[3 * i + 1] = uint8_t(200 - i);
      locImage->GetData()[3 * i + 2] = uint8_t(7 * i);
    }
    // The ground is never passed to the layer; its lifetime in this block alone decides whether
    // the colour function finds one.
    ZAVP_GameObject_Ground locGround(nullptr);
    // A ground without maps answers white.
    EXPECT_EQ(locColor(100.0f, 100.0f), 0xFFFFFFFFu);
    ASSERT_TRUE(locGround.SetColorMap(*locImage, "colours"));
    struct Case
    {
      float myX;
      float myZ;
      // Index is row times 4 plus column. For (800, 1200), 800 / 384 gives column 2 and 1200 / 384
      // gives row 3, so texel 14. For (-50, 5000) the column clamps to 0 and the row to 3, so
      // texel 12.
      int myTexel;
    };
    const Case locCases[] = {
      {0.0f, 0.0f, 0},         // the corner
      {383.0f, 0.0f, 0},       // the last unit of the first texel
      {384.0f, 0.0f, 1},       // the next one
      {800.0f, 1200.0f, 14},   // column 2, row 3
      {-50.0f, 5000.0f, 12},   // outside: clamped to the edge
      {1535.0f, 1535.0f, 15},  // the far corner
    };
    for (const Case& c : locCases)
    {
      SCOPED_TRACE(testing::Message() << c.myX << ", " << c.myZ);
      // Texel 14 has red 224, green 186 and blue 98, which packs to 0xFFE0BA62.
      const uint32_t locExpected = 0xFF000000u | uint32_t(16 * c.myTexel) << 16 | uint32_t(200 - c.myTexel) << 8 |
                                   uint32_t(7 * c.myTexel);
      EXPECT_EQ(locColor(c.myX, c.myZ), locExpected);
      EXPECT_EQ(locColor(c.myX, c.myZ), locGround.GetColor(c.myX, c.myZ));
    }
  }
  // The ground gone: white again.
  EXPECT_EQ(locColor(100.0f, 100.0f), 0xFFFFFFFFu);
  SYP_ClientLayer::Destroy();
  EXPECT_EQ(AutoProp::ourGroundColorFunction, nullptr);

  // A function some other host installed survives the layer's shut-down.
  auto locOther = [](float, float) -> uint32_t { return 0xFF123456u; };
  ASSERT_TRUE(SYP_ClientLayer::Create());
  AutoProp::ourGroundColorFunction = locOther;
  // Destroy clears the hook only while it still holds the layer's own function, so the replacement
  // stays.
  SYP_ClientLayer::Destroy();
  EXPECT_EQ(AutoProp::ourGroundColorFunction, static_cast<AutoProp::GroundColorFunction>(locOther));
  // For the same reason TearDown would not remove it, and it would colour props in later tests.
  AutoProp::ourGroundColorFunction = nullptr;
}

TEST(ZavpClamp, ClampsIntoTheRange)
{
  struct Case
  {
    int myValue, myLow, myHigh, myResult;
  };
  // Both bounds belong to the range: 3 in 0 to 3 stays 3, and a range of 0 to 0 still has the one
  // valid value 0.
  const Case locCases[] = {{5, 0, 3, 3}, {-1, 0, 3, 0}, {2, 0, 3, 2}, {0, 0, 0, 0}, {3, 0, 3, 3}};
  for (const Case& locCase : locCases)
    EXPECT_EQ(KC_Clamp(locCase.myValue, locCase.myLow, locCase.myHigh), locCase.myResult) << locCase.myValue;
}
