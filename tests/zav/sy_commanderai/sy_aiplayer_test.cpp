// The bot player: what it hands its commander AI for each match event, how
// it answers the game about its own units' orders, and the script
// operations, over a recording AI, a recording game and a real unit table.
#include "sy_aiplayer.h"

#include "sy_aiplayercontainer.h"
#include "sy_cai_recordingai.h"
#include "sy_cai_unitfixture.h"
#include "syco_cloudtype.h"
#include "syco_missionstats.h"
#include "syco_playerinfo.h"
#include "zav_debugcapture.h"
#include "zavo_request.h"
#include "zavo_teams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
  // Minimal server behind the container: the lookups find no teams and no players, and joining,
  // leaving and status checks have no effect. Two members do matter to the tests: the game it was
  // given is handed back, and each blackboard subject the container clears is noted in order.
  class NoServer : public SY_AIServer
  {
  public:
    // The game is borrowed, so it must outlive the server. In BotFixture it is a member of the
    // base class, which is built before this server and destroyed after it.
    explicit NoServer(SYCO_IGame* aGame) : myGame(aGame) {}
    SYCO_IGame* GetGame() override { return myGame; }
    const ZAVO_Teams* GetTeams() override { return nullptr; }
    SYCO_IPlayer* GetPlayer(int) override { return nullptr; }
    void RemovePlayer(SYCO_IPlayer*, bool, const char*) override {}
    bool CheckPlayerStatus() override { return true; }
    bool AddPlayer(int, int, SYCO_IPlayer*) override { return true; }
    void StatsPlayerJoined(int) override {}
    void StatsPlayerLeft(int) override {}
    // Keeps order and duplicates, so a test can tell one reset from two: a second reset would
    // append the same subjects again.
    void ClearBlackboardSubject(int aSubject) override { mySubjects.push_back(aSubject); }
    SYCO_IGame* myGame;
    std::vector<int> mySubjects;
  };

  // The bot of slot 1 (team 1) over the fixture's unit table: units 3 (own
  // rifles) and 4 (own tank), 7 (enemy rifles of slot 3).
  struct BotFixture : SY_CAI_UnitFixture
  {
    // The container is given the server's address, and both are given parts of the base fixture.
    // Keep myServer declared before myContainer, as members are built in order of declaration.
    BotFixture() : myServer(&myGame), myContainer(&myMission, &myServer, &myWorld)
    {
      // Makes team 1 the first side, which is index 0 in the next line. The bot of slot 1
      // therefore plays under a maximum of 500 points.
      myTeams.SetTeams(1, 2);
      myStats.SetMaxAP(0, 500);
      // Must come before Create, which gets its AI from the installed factory. The fixture's unit
      // table goes along, so the units added below are the ones the bot looks up.
      SY_CAI_RecordingAI::Install(myTable.get());
      myPlayer.reset(SY_AIPlayer::Create(&myGame, &myMission, &myTeams, 1, "bot.ai", &myContainer, &myTypes, 0, 0));
      // The cast holds because the factory installed above makes recording AIs. If Create failed,
      // the pointer stays null, and a test that uses it must check the player first.
      myAI = myPlayer ? static_cast<SY_CAI_RecordingAI*>(myPlayer->GetAI()) : nullptr;
      // The arguments are unit id, type, owning slot and team. Ids 3 and 4 share the bot's slot 1
      // and team 1, while 7 belongs to slot 3 on team 2. The tests use ids such as 12, 40 and 99
      // as unknown ones, so don't add those here.
      Add(3, TYPE_RIFLES, 1, 1);
      Add(4, TYPE_TANK, 1, 1);
      Add(7, TYPE_RIFLES, 3, 2);
    }
    ~BotFixture()
    {
      // The player goes while the container, server and game it was created with still exist. The
      // factory is static state, so it is removed afterwards to keep it from reaching the next
      // test.
      myPlayer.reset();
      SY_AIPlayerAI::SetFactory(nullptr);
    }
    // Looks the unit up without a null check, so the id must be in the table: 3, 4 or 7 unless the
    // test has added or removed units.
    int Response(int anId) { return myTable->GetUnit(anId)->GetOrderResponse(); }

    ZAVO_Teams myTeams;
    NoServer myServer;
    SY_AIPlayerContainer myContainer;
    std::unique_ptr<SY_AIPlayer> myPlayer;
    // Borrowed from myPlayer and valid only as long as that player lives.
    SY_CAI_RecordingAI* myAI = nullptr;
  };

  // Builds a line of points one unit apart along x, at a fixed z of 10. Stripe(2, 0) gives (0, 0,
  // 10) and (1, 0, 10); different starts keep two stripes apart in the recorded text.
  CAI_GrowingArray<KC_Vector3f> Stripe(int aCount, float aStart)
  {
    CAI_GrowingArray<KC_Vector3f> s(16, 16);
    for (int i = 0; i < aCount; ++i)
      s.Add(KC_Vector3f(aStart + (float)i, 0, 10.0f));
    return s;
  }

  // Builds a support weapon whose timing is the same in each test, so the kill zone expiry can be
  // worked out by hand: half of 4 shots x 2 s plus 3 s delay makes 7 s after the spawn. The second
  // fallback radius, 25, is the one expected when the area radius is 0.
  SY_AISupportWeapon Weapon(uint32_t anId, float aRadius)
  {
    SY_AISupportWeapon w;
    w.myId = anId;
    w.myAreaRadius = aRadius;
    w.myShotCount = 4;
    w.myShotInterval = 2.0f;
    w.myDelay = 3.0f;
    w.myFallbackRadii[0] = 12.0f;
    w.myFallbackRadii[1] = 25.0f;
    return w;
  }
}

TEST(SY_AIPlayer, CreationHandsTheAIItsKeySlotAndRoleAndFailsWithTheAI)
{
  // The plain unit fixture is used instead of BotFixture because this test makes its own players,
  // one of which has to fail.
  SY_CAI_UnitFixture f;
  ZAVO_Teams locTeams;
  NoServer locServer(&f.myGame);
  SY_AIPlayerContainer locContainer(&f.myMission, &locServer, &f.myWorld);
  SY_CAI_RecordingAI::Install();
  // Failure is tied to this one file name, so good.ai can still be created below without clearing
  // the setting.
  SY_CAI_RecordingAI::ourFailingFile = "broken.ai";
  EXPECT_EQ(SY_AIPlayer::Create(&f.myGame, &f.myMission, &locTeams, 4, "broken.ai", &locContainer, &f.myTypes, 0, 2),
            nullptr);
  // A single-player bot waits for its script unless a save is loading.
  f.myGame.SetSinglePlayer(true);
  // The last two arguments are the unit value 9 and the role 2. They differ from each other and
  // from slot 4, so a swap on the way to the AI would show; only key and slot share the value 4.
  std::unique_ptr<SY_AIPlayer> locBot(
    SY_AIPlayer::Create(&f.myGame, &f.myMission, &locTeams, 4, "good.ai", &locContainer, &f.myTypes, 9, 2));
  ASSERT_TRUE(locBot);
  SY_CAI_RecordingAI* locAI = static_cast<SY_CAI_RecordingAI*>(locBot->GetAI());
  EXPECT_EQ(locAI->myCreation.myKey, 4u);
  EXPECT_EQ(locAI->myCreation.mySlot, 4);
  EXPECT_EQ(locAI->myCreation.myRole, 2);
  EXPECT_EQ(locAI->myCreation.myUnitValue, 9);
  EXPECT_EQ(locAI->myCreation.myContainer, &locContainer);
  EXPECT_EQ(locAI->myCreation.myOwner, locBot.get());
  EXPECT_STREQ(locAI->myCreation.myAIDefinitionFile, "good.ai");
  EXPECT_TRUE(locAI->myCreation.mySinglePlayerFlag);
  // The AI number is not the slot: the bot of slot 4 gets 3 here.
  EXPECT_EQ(locAI->GetAINumber(), 3);
  EXPECT_FALSE(locBot->IsEnabled());
  EXPECT_STREQ(locBot->Unnamed186(), "DISABLED");
  locBot->SetEnabled(true);
  EXPECT_STREQ(locBot->Unnamed186(), "ENABLED");
  EXPECT_EQ(locBot->GetClaimedX(), -1.0f);
  EXPECT_EQ(locBot->GetClaimedZ(), -1.0f);
  // No BotFixture destructor runs in this test, so it has to remove the static factory itself.
  SY_AIPlayerAI::SetFactory(nullptr);
}

// Runs each order event twice, once for unit 3 and once for the unknown id 12. A known unit gets
// its order response written, 0 when the order is carried out and 1 in the refusing cases, and the
// event returns true. An unknown unit makes the event return false.
TEST(SY_AIPlayer, OrderEventsSetTheKnownUnitsResponseAndRefuseUnknownUnits)
{
  BotFixture f;
  // Stops the test here if creation failed, since the next line dereferences the player.
  ASSERT_TRUE(f.myPlayer);
  SY_AIPlayer& b = *f.myPlayer;
  // One event with the response it must leave on the unit. The name is printed on failure, because
  // the callable itself says nothing about which event it wraps.
  struct Case
  {
    const char* myName;
    // Takes just the unit id; the lambda fills in the other arguments, so events with different
    // signatures fit one table. The lambdas hold references to locals of this test and must not
    // outlive it.
    std::function<bool(uint16_t)> myEvent;
    int myResponse;
  };
  const KC_Vector3f o;
  // The expected response can't be read off the name in each case: BridgeLayerWillRemoveBridge
  // belongs to the group that answers 1, while BridgeLayerWillLayBridge answers 0.
  const Case locCases[] = {
    {"MoverIsMoving", [&](uint16_t u) { return b.MoverIsMoving(u, o, 0, 0); }, 0},
    {"MoverIsFollowing", [&](uint16_t u) { return b.MoverIsFollowing(u); }, 0},
    {"UnitStopped", [&](uint16_t u) { return b.UnitStopped(u); }, 0},
    {"MoverCantMove", [&](uint16_t u) { return b.MoverCantMove(u, KC_Vector3f(0.0f, 0.0f, 0.0f), 0.0f); }, 1},
    {"MoverCantFollow", [&](uint16_t u) { return b.MoverCantFollow(u); }, 1},
    {"UnitCantStop", [&](uint16_t u) { return b.UnitCantStop(u); }, 1},
    {"ShooterCantAttack_UnitList", [&](uint16_t u) { return b.ShooterCantAttack_UnitList(u); }, 1},
    {"ShooterCantAttack_Unit", [&](uint16_t u) { return b.ShooterCantAttack_Unit(u); }, 1},
    {"ShooterCantAttack_Pos", [&](uint16_t u) { return b.ShooterCantAttack_Pos(u); }, 1},
    {"ContainerCantLoad", [&](uint16_t u) { return b.ContainerCantLoad(u, 9); }, 1},
    {"ContainerCantUnload", [&](uint16_t u) { return b.ContainerCantUnload(u, 9); }, 1},
    {"ContainerCantUnloadAll", [&](uint16_t u) { return b.ContainerCantUnloadAll(u); }, 1},
    {"ResidentCantEnterBuilding", [&](uint16_t u) { return b.ResidentCantEnterBuilding(u); }, 1},
    {"RepairerCantRepair", [&](uint16_t u) { return b.RepairerCantRepair(u, 9); }, 1},
    {"BridgeLayerWillRemoveBridge", [&](uint16_t u) { return b.BridgeLayerWillRemoveBridge(u); }, 1},
    {"Unnamed127", [&](uint16_t u) { return b.Unnamed127(u); }, 1},
    {"Unnamed128", [&](uint16_t u) { return b.Unnamed128(u); }, 1},
    {"Unnamed130", [&](uint16_t u) { return b.Unnamed130(u); }, 1},
    {"ShooterIsAttacking_UnitList", [&](uint16_t u) { return b.ShooterIsAttacking_UnitList(u); }, 0},
    {"ShooterIsAttacking_Unit", [&](uint16_t u) { return b.ShooterIsAttacking_Unit(u); }, 0},
    {"ShooterIsAttacking_Pos", [&](uint16_t u) { return b.ShooterIsAttacking_Pos(u); }, 0},
    {"ContainerWillLoad", [&](uint16_t u) { return b.ContainerWillLoad(u, 9, KC_Vector3f(0.0f, 0.0f, 0.0f)); }, 0},
    {"UnitWillLoadQueued", [&](uint16_t u) { return b.UnitWillLoadQueued(u, 9); }, 0},
    {"ContainerWillUnloadAllQueued", [&](uint16_t u) { return b.ContainerWillUnloadAllQueued(u); }, 0},
    {"ResidentWillEnterBuilding", [&](uint16_t u) { return b.ResidentWillEnterBuilding(u); }, 0},
    {"ResidentWillEnterBuildingQueued", [&](uint16_t u) { return b.ResidentWillEnterBuildingQueued(u); }, 0},
    {"BlowerBlew", [&](uint16_t u) { return b.BlowerBlew(u); }, 0},
    {"RepairerWillRepair", [&](uint16_t u) { return b.RepairerWillRepair(u, 9); }, 0},
    {"RepairerWillRepairQueued", [&](uint16_t u) { return b.RepairerWillRepairQueued(u, 9); }, 0},
    {"BridgeLayerWillLayBridge", [&](uint16_t u) { return b.BridgeLayerWillLayBridge(u); }, 0},
  };
  for (const Case& c : locCases)
  {
    // Start from the other answer, so that each case must write its own.
    f.myTable->GetUnit(3)->SetOrderResponse(1 - c.myResponse);
    EXPECT_TRUE(c.myEvent(3)) << c.myName;
    EXPECT_EQ(f.Response(3), c.myResponse) << c.myName;
    // The false return is how the bot tells the game that it has no such unit; nothing can be
    // written, as there is no unit to hold the response.
    EXPECT_FALSE(c.myEvent(12)) << c.myName << " for a unit the AI does not know";
  }
  // Moving and stopping also set the moving flag.
  b.MoverIsMoving(4, o, 0, 0);
  EXPECT_TRUE(f.myTable->GetUnit(4)->IsMoving());
  // The flag is turned on, off and on again, so each of the three checks sees a change and none
  // can pass on a value left over from the step before.
  b.UnitStopped(4);
  EXPECT_FALSE(f.myTable->GetUnit(4)->IsMoving());
  // Following counts as moving too, although it comes through a different event than
  // MoverIsMoving.
  b.MoverIsFollowing(4);
  EXPECT_TRUE(f.myTable->GetUnit(4)->IsMoving());
}

TEST(SY_AIPlayer, ContainerAndRepairEventsLogTheirUnits)
{
  BotFixture f;
  // The capture has to exist before the events, because the messages are counted from it
  // afterwards.
  ZavDebugCapture locLog;
  // Only the container, unit 3, has to be known. The id 17 is not one the fixture adds, yet the
  // event succeeds and 17 shows up in the message.
  EXPECT_TRUE(f.myPlayer->ContainerWillLoad(3, 17, KC_Vector3f(0.0f, 0.0f, 0.0f)));
  EXPECT_TRUE(f.myPlayer->ContainerCantLoad(3, 4));
  EXPECT_TRUE(f.myPlayer->ContainerCantUnload(4, 3));
  EXPECT_TRUE(f.myPlayer->ContainerCantUnloadAll(4));
  EXPECT_TRUE(f.myPlayer->UnitWillLoadQueued(3, 4));
  EXPECT_TRUE(f.myPlayer->ContainerWillUnloadAllQueued(3));
  EXPECT_TRUE(f.myPlayer->RepairerCantRepair(3, 4));
  EXPECT_EQ(locLog.CountDebug("SY_AIPlayer::ContainerWillLoad(): container 3 will load squad 17"), 1);
  EXPECT_EQ(locLog.CountDebug("SY_AIPlayer::ContainerCantLoad(): 3 failed to load 4"), 1);
  EXPECT_EQ(locLog.CountDebug("SY_AIPlayer::ContainerCantUnload(): 4 failed to unload 3"), 1);
  EXPECT_EQ(locLog.CountDebug("SY_AIPlayer::ContainerCantUnloadAll(): 4 failed to unload all"), 1);
  EXPECT_EQ(locLog.CountDebug("SY_AIPlayer::UnitWillLoadQueued(): 3 will load into 4"), 1);
  EXPECT_EQ(locLog.CountDebug("SY_AIPlayer::ContainerWillUnloadAllQueued(): 3 will unload all"), 1);
  EXPECT_EQ(locLog.CountDebug("SY_AIPlayer::RepairerWillRepair(): 3 cant repair 4"), 1);
  // An unknown container is refused.
  EXPECT_FALSE(f.myPlayer->ContainerCantLoad(40, 3));
}

// The limits apply to points plus one separator for each stripe. Three sizes are tried: 30 entries
// are refused, 5 pass silently and 12 pass with a warning.
TEST(SY_AIPlayer, HoldAreaLineRefusesMoreThan29PointsAndWarnsAbove10)
{
  BotFixture f;
  CAI_GrowingArray<SY_AIScriptZone> locZones(4, 4);
  locZones.Add(SY_AIScriptZone{50.0f, 60.0f, 7.0f});
  {
    ZavDebugCapture locLog;
    // 14 + 1 + 14 + 1 = 30 entries, one over the limit of 29. The 28 points alone would still fit,
    // so this size proves that separators are counted.
    const CAI_GrowingArray<KC_Vector3f> locStripes[2] = {Stripe(14, 0), Stripe(14, 100)};
    EXPECT_FALSE(f.myPlayer->HoldAreaLine(locStripes, 2, 5.0f, locZones, true, false, true, 1));
    EXPECT_EQ(locLog.CountDebug("TOO MANY MOVE AREA STRIPES DEFINED (MORE THEN 29 incl +1 for each new stripe)"), 1);
    // The refusal comes before the AI is called, so it never receives a shortened line.
    EXPECT_EQ(f.myAI->Count("HoldAreaLine"), 0);
  }
  {
    ZavDebugCapture locLog;
    // 2 + 1 + 1 + 1 = 5 entries, well below both limits. In the recorded call each separator
    // appears as the pair -1.00 -1.00, also after the last stripe.
    const CAI_GrowingArray<KC_Vector3f> locStripes[2] = {Stripe(2, 0), Stripe(1, 100)};
    EXPECT_TRUE(f.myPlayer->HoldAreaLine(locStripes, 2, 5.0f, locZones, true, false, true, 1));
    EXPECT_EQ(locLog.CountDebug("MANY MOVE AREA"), 0);
    // Each stripe's points, then the separator; the zones as points and radii.
    EXPECT_EQ(f.myAI->CallsOf("HoldAreaLine"),
              std::vector<std::string>{"HoldAreaLine 0.00 10.00,1.00 10.00,-1.00 -1.00,100.00 10.00,-1.00 -1.00 5.00 "
                                       "50.00 60.00 7.00 101 1"});
  }
  {
    ZavDebugCapture locLog;
    // 5 + 1 + 5 + 1 = 12 entries. The 10 points alone would not be more than 10; the separators
    // take the line over the warning limit, but the order still goes through.
    const CAI_GrowingArray<KC_Vector3f> locStripes[2] = {Stripe(5, 0), Stripe(5, 100)};
    EXPECT_TRUE(f.myPlayer->HoldAreaLine(locStripes, 2, 5.0f, locZones, false, false, false, 2));
    EXPECT_EQ(locLog.CountDebug("MANY MOVE AREA STRIPES DEFINED (MORE THEN 10) - BE WATCHFUL OF PERFORMANCE"), 1);
    EXPECT_EQ(locLog.CountDebug("TOO MANY"), 0);
    // The recorded calls are not cleared between the blocks, so the 2 is the call from the block
    // before plus this one.
    EXPECT_EQ(f.myAI->Count("HoldAreaLine"), 2);
  }
  // Having no stripes is refused even though a zone is given; a hold line needs at least one
  // stripe.
  EXPECT_FALSE(f.myPlayer->HoldAreaLine(nullptr, 0, 5.0f, locZones, false, false, false, 0));
}

// HoldZone needs a zone list or an area, and either one will do. The two zone setters have no area
// to fall back on, so for them an empty list is refused.
TEST(SY_AIPlayer, HoldZoneZoneListsAndCommandPointArea)
{
  BotFixture f;
  CAI_GrowingArray<SY_AIScriptZone> locZones(4, 4);
  EXPECT_FALSE(f.myPlayer->HoldZone(locZones, nullptr, 0));
  EXPECT_FALSE(f.myPlayer->SetTAZones(locZones));
  EXPECT_FALSE(f.myPlayer->SetKillZones(locZones));
  const SY_AIScriptZone locArea = {30.0f, 40.0f, 12.0f};
  // The list is still empty here, so the area alone makes the order valid.
  EXPECT_TRUE(f.myPlayer->HoldZone(locZones, &locArea, 2));
  locZones.Add(SY_AIScriptZone{1.0f, 2.0f, 3.0f});
  locZones.Add(SY_AIScriptZone{4.0f, 5.0f, 6.0f});
  EXPECT_TRUE(f.myPlayer->HoldZone(locZones, nullptr, 1));
  // Zones are split into a list of points and a list of radii. In the first call both lists are
  // empty, which leaves the run of spaces, and the area gives radius 12 and centre 30, 40. In the
  // second call there is no area, so its radius and centre are passed as -1.
  EXPECT_EQ(f.myAI->CallsOf("HoldZone"),
            (std::vector<std::string>{"HoldZone   12.00 2 30.00 40.00",
                                      "HoldZone 1.00 2.00,4.00 5.00 3.00,6.00 -1.00 1 -1.00 -1.00"}));
  EXPECT_TRUE(f.myPlayer->SetTAZones(locZones));
  EXPECT_TRUE(f.myPlayer->SetKillZones(locZones));
  EXPECT_EQ(f.myAI->CallsOf("SetTAZones"), std::vector<std::string>{"SetTAZones 1.00 2.00,4.00 5.00 3.00,6.00"});
  EXPECT_EQ(f.myAI->CallsOf("SetKillZones"), std::vector<std::string>{"SetKillZones 1.00 2.00,4.00 5.00 3.00,6.00"});
  // The script's (a, b, c) reach the AI as (c, a, b).
  EXPECT_TRUE(f.myPlayer->HoldCommandPointArea(1, 2, 3));
  EXPECT_EQ(f.myAI->CallsOf("HoldCommandPointArea"), std::vector<std::string>{"HoldCommandPointArea 3 1 2"});
}

// A spawned support weapon becomes one, three or seven kill zones laid along its direction,
// depending on its area radius. Each zone carries the time at which it stops mattering, and that
// time is reduced by whatever had already elapsed when the event arrived.
TEST(SY_AIPlayer, SupportWeaponKillZonesFollowTheAreaRadius)
{
  BotFixture f;
  // The five weapons take different paths: three zones, seven zones, a single zone, the fallback
  // radius for 0, and a weapon that is not to be avoided.
  f.myContainer.AddSupportWeapon(Weapon(1, 100.0f));
  f.myContainer.AddSupportWeapon(Weapon(2, 200.0f));
  f.myContainer.AddSupportWeapon(Weapon(3, 30.0f));
  f.myContainer.AddSupportWeapon(Weapon(4, 0.0f));
  SY_AISupportWeapon locIgnored = Weapon(5, 30.0f);
  locIgnored.myDoNotAvoidFlag = true;
  f.myContainer.AddSupportWeapon(locIgnored);
  // Expiry times are absolute, so the clock has to be set before the first spawn event.
  f.myWorld.myTime = 100.0f;
  // expiry = 100 + 4 shots x 2 s x 0.5 + 3 s delay - 1 s elapsed = 106
  EXPECT_TRUE(f.myPlayer->SupportThingSpawnedDelayed(1, 500.0f, 300.0f, 1, 1.0f, 0.0f, 1.0f));
  // Radius 100: three zones of 100 / 6 at 0.5, 2.5 and 4.5 steps along x.
  EXPECT_EQ(f.myAI->CallsOf("AddKillZone"),
            (std::vector<std::string>{"AddKillZone 508.33 300.00 16.67 106.00", "AddKillZone 541.67 300.00 16.67 106.00",
                                      "AddKillZone 575.00 300.00 16.67 106.00"}));
  // Cleared after each weapon so that the next comparison sees only the zones of the weapon under
  // test.
  f.myAI->myCalls.clear();
  // Radius 200: seven zones of 20 at -2.5 ... 9.5 steps along z; the event
  // before the delayed one comes with no time elapsed.
  EXPECT_TRUE(f.myPlayer->SupportThingSpawned(2, 500.0f, 300.0f, 1, 0.0f, 1.0f, 0, false));
  // The step is the zone radius, 200 / 10 = 20. The first centre is 300 - 2.5 x 20 = 250 and
  // neighbours are two radii apart, so they touch: 290, 330 and on to 300 + 9.5 x 20 = 490. With
  // nothing elapsed the expiry is 100 + 4 + 3 = 107.
  EXPECT_EQ(f.myAI->CallsOf("AddKillZone"),
            (std::vector<std::string>{
              "AddKillZone 500.00 250.00 20.00 107.00", "AddKillZone 500.00 290.00 20.00 107.00",
              "AddKillZone 500.00 330.00 20.00 107.00", "AddKillZone 500.00 370.00 20.00 107.00",
              "AddKillZone 500.00 410.00 20.00 107.00", "AddKillZone 500.00 450.00 20.00 107.00",
              "AddKillZone 500.00 490.00 20.00 107.00"}));
  f.myAI->myCalls.clear();
  // Radius 30 is small enough for one zone of that same radius, centred on the spawn point, so the
  // direction has no effect.
  EXPECT_TRUE(f.myPlayer->SupportThingSpawnedDelayed(3, 10.0f, 20.0f, 1, 1.0f, 0.0f, 0.0f));
  // An area radius of 0 takes 25 from the fallback radii, again as a single zone on the spawn
  // point.
  EXPECT_TRUE(f.myPlayer->SupportThingSpawnedDelayed(4, 10.0f, 20.0f, 1, 1.0f, 0.0f, 0.0f));
  EXPECT_EQ(f.myAI->CallsOf("AddKillZone"), (std::vector<std::string>{"AddKillZone 10.00 20.00 30.00 107.00",
                                                                        "AddKillZone 10.00 20.00 25.00 107.00"}));
  f.myAI->myCalls.clear();
  // Another team's weapon and one not to avoid give nothing; an unknown id
  // is refused.
  EXPECT_TRUE(f.myPlayer->SupportThingSpawnedDelayed(1, 10.0f, 20.0f, 2, 1.0f, 0.0f, 0.0f));
  // Returning true means that the event was handled, not that a zone was added. False is kept for
  // an id the container doesn't know.
  EXPECT_TRUE(f.myPlayer->SupportThingSpawnedDelayed(5, 10.0f, 20.0f, 1, 1.0f, 0.0f, 0.0f));
  EXPECT_FALSE(f.myPlayer->SupportThingSpawnedDelayed(99, 10.0f, 20.0f, 1, 1.0f, 0.0f, 0.0f));
  EXPECT_EQ(f.myAI->Count("AddKillZone"), 0);
}

TEST(SY_AIPlayer, SupportWeaponNotificationsNeedAKnownWeapon)
{
  BotFixture f;
  f.myContainer.AddSupportWeapon(Weapon(8, 10.0f));
  EXPECT_TRUE(f.myPlayer->SupportThingReady(8));
  EXPECT_TRUE(f.myPlayer->SupportThingUsed(8));
  EXPECT_TRUE(f.myPlayer->SupportThingNotUsed(8));
  ZavDebugCapture locLog;
  // Id 9 was never added to the container. The three refusals together leave the lookup message
  // once, so don't expect one message for each call.
  EXPECT_FALSE(f.myPlayer->SupportThingReady(9));
  EXPECT_FALSE(f.myPlayer->SupportThingUsed(9));
  EXPECT_FALSE(f.myPlayer->SupportThingNotUsed(9));
  EXPECT_EQ(locLog.CountDebug("Failed to GetSupportThing for id: 9"), 1);
  // The whole call list is compared, which also shows that none of the refused notifications for
  // id 9 got as far as the AI.
  EXPECT_EQ(f.myAI->myCalls, (std::vector<std::string>{"SupportWeaponReady 8", "SupportWeaponUsed 8",
                                                         "SupportWeaponNotUsed 8"}));
}

// The total sent as current points is the current value plus the points in use, capped at the
// maximum. The steps build on each other, so changing one number or the order shifts the totals
// that follow.
TEST(SY_AIPlayer, PointChangesAreCopiedIntoTheAI)
{
  BotFixture f;
  SY_AIPlayer& b = *f.myPlayer;
  // Team 1 is the first side, whose maximum is 500.
  EXPECT_TRUE(b.SetAP(100, 50, 7.5f));
  EXPECT_TRUE(b.AddCurrentAP(20));
  EXPECT_TRUE(b.ChangeHonors(2.5f));
  EXPECT_TRUE(b.AddAPInUse(30));
  EXPECT_TRUE(b.AddAPInUseCapped(400));
  // Points are now 120 current and 480 in use. The lower maximum alone cuts the sum of 600 to 300.
  EXPECT_TRUE(b.SetMaxAP(300));
  // 60 + 480 = 540 is still above the new maximum, so the AI gets 60 as player points while the
  // total stays at 300.
  EXPECT_TRUE(b.SetCurrentAP(60));
  // Compares the full sequence, so an extra, missing or reordered update fails the test as well. A
  // change of honors sends just the new honors value, without the points.
  EXPECT_EQ(f.myAI->myCalls,
            (std::vector<std::string>{
              // current 100 + in use 50 within 500
              "SetPlayerPoints 100", "SetHonors 7.50", "SetMaxPoints 500.00", "SetCurrentPoints 150.00",
              // current 120
              "AddPlayerPoints 20", "SetCurrentPoints 170.00",
              "SetHonors 10.00",
              // in use 80 without recomputing: the total stays 170
              "SetMaxPoints 500.00", "SetCurrentPoints 170.00",
              // in use 480, recomputed: 600 capped at 500
              "SetMaxPoints 500.00", "SetCurrentPoints 500.00",
              "SetMaxPoints 300.00", "SetCurrentPoints 300.00",
              "SetPlayerPoints 60", "SetCurrentPoints 300.00"}));
}

TEST(SY_AIPlayer, RolesOfOtherSlotsGoToTheMissionAndBadSlotsAreRefused)
{
  BotFixture f;
  ZavDebugCapture locLog;
  // 16 and -1 lie just outside the accepted slots at either end; each is refused with an error in
  // the log.
  EXPECT_FALSE(f.myPlayer->PlayerSetRole(16, 3));
  EXPECT_FALSE(f.myPlayer->PlayerSetRole(-1, 3));
  EXPECT_EQ(locLog.CountErrors("PlayerSetRole"), 2);
  // Slot 2 is not the bot's own, so the role is stored in the mission's player info and the AI
  // hears nothing.
  EXPECT_TRUE(f.myPlayer->PlayerSetRole(2, 5));
  EXPECT_EQ(f.myMission.GetPlayerInfo(2)->GetRole(), 5);
  EXPECT_EQ(f.myAI->Count("SetRole"), 0);
  // Slot 1 is the bot itself: the role goes both to the mission and to the AI.
  EXPECT_TRUE(f.myPlayer->PlayerSetRole(1, 6));
  EXPECT_EQ(f.myMission.GetPlayerInfo(1)->GetRole(), 6);
  EXPECT_EQ(f.myAI->CallsOf("SetRole"), std::vector<std::string>{"SetRole 6"});
}

// The last argument of each event is the shooter, which must be known. The order of work shows in
// the failing case: the target is alerted first, then the AI is told, and only if that succeeds is
// the shot time stored on the shooter.
TEST(SY_AIPlayer, ProjectilesOfKnownShootersReachTheAIAndMarkOrdinaryShots)
{
  BotFixture f;
  SY_AIPlayer& b = *f.myPlayer;
  const KC_Vector3f o;
  // A time that no unit starts with, so a last shot time of 42 can only come from the events
  // below.
  f.myWorld.myTime = 42.0f;
  // Shooter 12 is not in the table, so the event ends before the AI is told.
  EXPECT_FALSE(b.ProjectileStraightCreate(1, o, o, 0, 12));
  EXPECT_EQ(f.myAI->Count("ProjectileCreated"), 0);
  // Homing at a unit: the target is alerted even when the AI then stops.
  f.myAI->myFailing.insert("ProjectileCreated");
  EXPECT_FALSE(b.ProjectileHomingUnitCreate(2, o, o, 0, 1.0f, 7, 3));
  EXPECT_TRUE(f.myTable->GetUnit(7)->IsAlerted());
  // The AI reported failure, so the shooter's shot time has not been touched.
  EXPECT_NE(f.myTable->GetUnit(3)->GetLastOrdinaryShotTime(), 42.0f);
  f.myAI->myFailing.clear();
  // A ballistic shot causes an additional BallisticShot call besides the general one that all
  // known shooters' projectiles cause.
  EXPECT_TRUE(b.ProjectileBallisticCreate(3, o, o, 1, 4));
  EXPECT_EQ(f.myAI->CallsOf("BallisticShot"), std::vector<std::string>{"BallisticShot 1 1"});
  EXPECT_EQ(f.myTable->GetUnit(4)->GetLastOrdinaryShotTime(), 42.0f);
  EXPECT_TRUE(b.ProjectileHomingTargetCreate(4, o, o, 0, 1.0f, o, 3));
  EXPECT_EQ(f.myTable->GetUnit(3)->GetLastOrdinaryShotTime(), 42.0f);
  // Projectile 2 is in the list although its event returned false: the recording AI notes a call
  // before it reports the failure.
  EXPECT_EQ(f.myAI->CallsOf("ProjectileCreated"),
            (std::vector<std::string>{"ProjectileCreated 2 0 3", "ProjectileCreated 3 1 4", "ProjectileCreated 4 0 3"}));
}

TEST(SY_AIPlayer, FramesMeasureSpeedAndFiringOfKnownUnits)
{
  BotFixture f;
  // Firing flags come as an array with its length passed separately. In the second array only the
  // last entry is set, so the unit counts as firing only if the whole length is read.
  const uint8_t locQuiet[2] = {0, 0};
  const uint8_t locFiring[3] = {0, 0, 1};
  // From (100, 100) at time 0 to (130, 140) at time 10: 50 units in 10 s.
  f.myWorld.myTime = 10.0f;
  EXPECT_TRUE(f.myPlayer->UnitFrame(3, KC_Vector3f(130, 0, 140), 1.5f, 3, locFiring));
  // Points into the unit table, so it is good only while unit 3 stays there; nothing in this test
  // removes it.
  SY_CAI_GameUnit* u = f.myTable->GetUnit(3);
  // The distance from (100, 100) to (130, 140) is the root of 30 x 30 + 40 x 40, which is 50; over
  // 10 seconds that gives 5.
  EXPECT_FLOAT_EQ(u->GetMeasuredSpeed(), 5.0f);
  EXPECT_EQ(u->GetPosition().x, 130.0f);
  EXPECT_EQ(u->GetHeading(), 1.5f);
  EXPECT_TRUE(u->IsFiring());
  // Two seconds later at the same position: the distance is 0, so the speed falls to 0 at once
  // instead of being averaged with the earlier 5.
  f.myWorld.myTime = 12.0f;
  EXPECT_TRUE(f.myPlayer->UnitFrame(3, KC_Vector3f(130, 0, 140), 1.5f, 2, locQuiet));
  EXPECT_EQ(u->GetMeasuredSpeed(), 0.0f);
  EXPECT_FALSE(u->IsFiring());
  // A null flag array is passed with length 0, and the unknown unit is refused.
  EXPECT_FALSE(f.myPlayer->UnitFrame(12, KC_Vector3f(), 0, 0, nullptr));
  EXPECT_TRUE(f.myPlayer->UnitHealth(3, 40, 0));
  EXPECT_EQ(u->GetHealth(), 40);
  EXPECT_TRUE(f.myPlayer->UnitSetTeam(3, 2));
  EXPECT_EQ(u->GetTeam(), 2);
  EXPECT_TRUE(f.myPlayer->UnitSetOwner(3, f.myMission.GetPlayerInfo(3)));
  EXPECT_EQ(u->GetPlayer(), f.myMission.GetPlayerInfo(3));
  EXPECT_FALSE(f.myPlayer->UnitHealth(12, 40, 0));
  EXPECT_FALSE(f.myPlayer->UnitSetTeam(12, 2));
  EXPECT_FALSE(f.myPlayer->UnitSetOwner(12, nullptr));
}

TEST(SY_AIPlayer, UnitCreationFindsTheTypeAndRemovalLeavesTheTable)
{
  BotFixture f;
  // The braces zero the fields that aren't set below; the zeros in the recorded UnitCreate call
  // depend on that.
  SYCO_UnitCreation c = {};
  c.myUnitId = 20;
  c.myUnitType = 2;  // the fixture's types have no game unit type: their index
  c.myTeam = 1;
  c.myPosition = KC_Vector3f(5, 0, 6);
  c.myHealth = 50;
  c.mySquadId = 4;
  c.myCreationTagB = -1;
  EXPECT_TRUE(f.myPlayer->UnitCreate(c));
  // No type matches 77. The creation is refused and, as the single recorded call shows, the AI is
  // not asked to create anything.
  c.myUnitType = 77;
  EXPECT_FALSE(f.myPlayer->UnitCreate(c));
  EXPECT_EQ(f.myAI->CallsOf("UnitCreate"),
            std::vector<std::string>{"UnitCreate 2 20 1 5.00 6.00 0.00 50 0.00 4 -1 0"});
  // Proves that the unit is there beforehand; without this the null check after the removal would
  // mean nothing.
  ASSERT_NE(f.myTable->GetUnit(7), nullptr);
  EXPECT_TRUE(f.myPlayer->UnitRemove(7, 0));
  EXPECT_EQ(f.myTable->GetUnit(7), nullptr);
  SYCO_UnitDestruction d = {};
  d.myUnitId = 4;
  EXPECT_TRUE(f.myPlayer->UnitDestroy(d));
  EXPECT_EQ(f.myAI->CallsOf("UnitDestroy"), std::vector<std::string>{"UnitDestroy 4"});
}

TEST(SY_AIPlayer, BuildingRelationsSetTheUnitsBuilding)
{
  BotFixture f;
  // The building ids the AI will claim to know. Id 901 is left out on purpose for the refusal
  // below.
  f.myAI->myBuildings.insert(900);
  // Both sides of a relation must be known: first the building is missing, then the unit. Neither
  // attempt reaches the AI.
  EXPECT_FALSE(f.myPlayer->CreateBuildingRelation(0, 3, 901));
  EXPECT_FALSE(f.myPlayer->CreateBuildingRelation(0, 12, 900));
  EXPECT_EQ(f.myAI->Count("CreateBuildingRelation"), 0);
  EXPECT_TRUE(f.myPlayer->CreateBuildingRelation(0, 3, 900));
  EXPECT_EQ(f.myTable->GetUnit(3)->GetBuildingId(), 900);
  EXPECT_TRUE(f.myPlayer->DestroyBuildingRelations(0, 3, 900));
  // -1 stands for a unit that is in no building.
  EXPECT_EQ(f.myTable->GetUnit(3)->GetBuildingId(), -1);
  // Set directly on the unit, since the call below is to be tested without a relation having been
  // created first.
  f.myTable->GetUnit(4)->SetBuildingId(900);
  EXPECT_TRUE(f.myPlayer->DestroyBuildingRelations_Unit(4));
  EXPECT_EQ(f.myTable->GetUnit(4)->GetBuildingId(), -1);
  EXPECT_EQ(f.myAI->myCalls, (std::vector<std::string>{"CreateBuildingRelation 0 3 900",
                                                         "DestroyBuildingRelations 0 3 900",
                                                         "DestroyBuildingRelations_Unit 4"}));
}

TEST(SY_AIPlayer, CommandPointsRequestsAndGameModeReset)
{
  BotFixture f;
  SY_AIPlayer& b = *f.myPlayer;
  // The 99 does not appear in the recorded AddCommandPoint call; the AI gets the point's id, x and
  // z, team and flag.
  EXPECT_TRUE(b.AddCommandPoint(5, 99, KC_Vector3f(10, 0, 20), 2, true));
  // Activity reaches the AI as zone visibility: an inactive point becomes HideZone and an active
  // one ShowZone.
  EXPECT_TRUE(b.SetCommandPointActive(5, false));
  EXPECT_TRUE(b.SetCommandPointActive(5, true));
  EXPECT_TRUE(b.SetCommandPointCapturable(5, false));
  // From here on this AI call fails, and the event passes that failure back to the game. The call
  // is still recorded.
  f.myAI->myFailing.insert("SetCommandPointOwner");
  EXPECT_FALSE(b.SetCommandPointOwner(5, 1));
  // Requests become orders only for the types the match marks.
  ZAVO_Request::SetAIOrder(ZAVO_Request::REQ_ATTENTION, false);
  EXPECT_FALSE(b.RequestSent(ZAVO_Request::REQ_ATTENTION, 2, 1.0f, 2.0f, 0));
  ZAVO_Request::SetAIOrder(ZAVO_Request::REQ_ATTENTION, true);
  // The request's value is its id; it is open for the game data's request
  // lifetime and names no unit and no tactical aid.
  EXPECT_TRUE(b.RequestSent(ZAVO_Request::REQ_ATTENTION, 2, 1.0f, 2.0f, 9));
  // SetAIOrder is static, so the mark is taken back to keep it from affecting other tests.
  ZAVO_Request::SetAIOrder(ZAVO_Request::REQ_ATTENTION, false);
  // An acceptance names the order and the accepting player's slot.
  EXPECT_TRUE(b.RequestAccepted(9, 4));
  // The three settings together cause one reset: ClearStrategicOrders appears once, and each order
  // subject is cleared once.
  EXPECT_TRUE(b.SetGameModeData_Int(10, 2));
  EXPECT_TRUE(b.SetGameModeData_Int(9, 1));
  EXPECT_TRUE(b.SetGameModeData_Int(10, 3));
  EXPECT_EQ(f.myAI->myCalls,
            (std::vector<std::string>{"AddCommandPoint 5 10.00 20.00 2 1", "HideZone 5", "ShowZone 5",
                                      "SetCommandPointCapturable 5 0", "SetCommandPointOwner 5 1",
                                      "StrategicMapCreateOrder 2 9 2 0.00 -1 1.00 2.00 0",
                                      "StrategicMapOrderAccepted 4 9", "ClearStrategicOrders"}));
  // The container's reset clears the blackboard's three order subjects.
  EXPECT_EQ(f.myServer.mySubjects, (std::vector<int>{7, 8, 9}));
}

TEST(SY_AIPlayer, DropAndDebugOutputAndPlayerError)
{
  BotFixture f;
  // The results the game will give in turn: the first aim fails, the second succeeds.
  f.myGame.Script("AimSupportWeapon", {false, true});
  EXPECT_FALSE(f.myPlayer->DropTAUsingMeAsHost(6, KC_Vector3f(1, 2, 3), 0.5f, 1.0f, 2.0f));
  EXPECT_TRUE(f.myPlayer->DropTAUsingMeAsHost(6, KC_Vector3f(1, 2, 3), 0.5f, 1.0f, 2.0f));
  // Firing depends on the aim. Two attempts to aim lead to one shot, because the failed aim ends
  // the first drop early.
  EXPECT_EQ(f.myGame.CallsOf("AimSupportWeapon").size(), 2u);
  EXPECT_EQ(f.myGame.CallsOf("FireSupportWeapon").size(), 1u);

  SY_CAI_RecordingAI::Install();
  // A second bot shows that debug output is switched per player. It is declared after the fixture
  // and so destroyed before the container and game it uses.
  std::unique_ptr<SY_AIPlayer> locOther(
    SY_AIPlayer::Create(&f.myGame, &f.myMission, &f.myTeams, 5, "b.ai", &f.myContainer, &f.myTypes, 0, 0));
  ASSERT_TRUE(locOther);
  EXPECT_FALSE(f.myPlayer->IsDebugOutputEnabled());
  f.myPlayer->EnableDebugOutput();
  // Enabling is counted, not just switched: after two calls the first disable leaves the output on
  // and the second turns it off.
  f.myPlayer->EnableDebugOutput();
  EXPECT_TRUE(f.myPlayer->IsDebugOutputEnabled());
  EXPECT_FALSE(locOther->IsDebugOutputEnabled());
  f.myPlayer->DisableDebugOutput();
  EXPECT_TRUE(f.myPlayer->IsDebugOutputEnabled());
  f.myPlayer->DisableDebugOutput();
  EXPECT_FALSE(f.myPlayer->IsDebugOutputEnabled());

  ZavDebugCapture locLog;
  EXPECT_FALSE(f.myPlayer->HasError());
  // True says that the event was handled; the error itself is read through HasError, which was
  // false until now.
  EXPECT_TRUE(f.myPlayer->PlayerError("lost connection"));
  EXPECT_TRUE(f.myPlayer->HasError());
  EXPECT_EQ(locLog.CountDebug("SY_AIPlayer::PlayerError(): lost connection"), 1);
  EXPECT_FALSE(f.myPlayer->SpawnerCantSetPayload());
  EXPECT_TRUE(f.myPlayer->MapSignal(0, KC_Vector3f(0.0f, 0.0f, 0.0f)));
  EXPECT_TRUE(f.myPlayer->Unnamed258());
}

TEST(SY_AIPlayer, CloudsThatBlockSightReachTheAIWithTheirRadiusAndId)
{
  BotFixture f;
  SYCO_CloudType::Values v = {};
  v.myTimeToLive = 10.0f;
  v.myRadius = 15.0f;
  v.myCloudID = 4;
  v.myBlockLOSFlag = true;
  SYCO_CloudTypeSet locTypes;
  locTypes.Add(new SYCO_CloudType(0, nullptr, v));
  // The same values are changed and used again for the second type. The first type must keep its
  // own copy, as the test still expects id 4 for it.
  v.myBlockLOSFlag = false;
  v.myCloudID = 5;
  locTypes.Add(new SYCO_CloudType(1, nullptr, v));
  // Without the match's cloud types nothing is known of the cloud.
  EXPECT_TRUE(f.myPlayer->CreateCloud(0, KC_Vector3f(7, 0, 8), 0.0f, 5.0f, 0));
  // From here the container can look up cloud types by index. It keeps a pointer to the local set.
  f.myContainer.SetCloudTypes(&locTypes);
  EXPECT_TRUE(f.myPlayer->CreateCloud(0, KC_Vector3f(7, 0, 8), 0.0f, 5.0f, 0));
  // Type 1 doesn't block sight and type 9 doesn't exist. Both events return true without a call to
  // the AI, so the result alone doesn't tell whether a cloud was passed on.
  EXPECT_TRUE(f.myPlayer->CreateCloud(1, KC_Vector3f(7, 0, 8), 0.0f, 5.0f, 0));
  EXPECT_TRUE(f.myPlayer->CreateCloud(9, KC_Vector3f(7, 0, 8), 0.0f, 5.0f, 0));
  EXPECT_EQ(f.myAI->CallsOf("CreateCloud"), std::vector<std::string>{"CreateCloud 7.00 8.00 15.00 4"});
  // The type set is declared after the fixture and is destroyed first, so the container must let
  // go of it here.
  f.myContainer.SetCloudTypes(nullptr);
}

// Tests both sides of each limit. Below 61 there is one zone with the weapon's own radius, from 61
// three zones of a sixth, and from 151 seven zones of a tenth.
TEST(SY_AIPlayer, KillZoneCountsChangeAt61And151)
{
  BotFixture f;
  struct Case
  {
    float myRadius;
    int myZones;
    const char* myFirstZoneRadius;
  };
  // Worked out: 61 / 6 = 10.17, 150.9 / 6 = 25.15 and 151 / 10 = 15.10, while 60.9 stays whole.
  // The radius of a single zone thus drops sharply at each limit, as more zones share the length.
  const Case locCases[] = {{60.9f, 1, "60.90"}, {61.0f, 3, "10.17"}, {150.9f, 3, "25.15"}, {151.0f, 7, "15.10"}};
  // Each case adds its weapon under a fresh id, so a lookup can't find the radius of an earlier
  // case.
  uint32_t locId = 20;
  for (const Case& c : locCases)
  {
    f.myContainer.AddSupportWeapon(Weapon(locId, c.myRadius));
    f.myAI->myCalls.clear();
    EXPECT_TRUE(f.myPlayer->SupportThingSpawnedDelayed((int)locId, 0.0f, 0.0f, 1, 1.0f, 0.0f, 0.0f));
    const std::vector<std::string> locZones = f.myAI->CallsOf("AddKillZone");
    // Has to stop the test on a wrong count, because the next check reads the first zone and the
    // list might be empty.
    ASSERT_EQ((int)locZones.size(), c.myZones) << c.myRadius;
    // The spaces on both sides make the text match a whole field, so 10.17 can't be found inside a
    // longer number such as 110.17.
    EXPECT_NE(locZones[0].find(std::string(" ") + c.myFirstZoneRadius + " "), std::string::npos) << locZones[0];
    ++locId;
  }
}
