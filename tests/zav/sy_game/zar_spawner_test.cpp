// The drop-ship spawner on the server harness: drop timing, the payload's
// charge and refund, the refusals that leave points and payload alone, the
// spawner of the script player, and the players' extra spawners through a
// save game in a fresh process.
#include "kc_stringutils.h"
#include "syco_persistencemanager.h"
#include "syco_testsupport.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "zar_player.h"
#include "zar_serverframe.h"
#include "zar_serverharness.h"
#include "zar_spawner.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace
{
  // Holds one harness and the spawners made on it. The spawners get plain pointers to the
  // harness's game and players, so they have to be destroyed before it.
  struct Match
  {
    // Sixteen slots, the same number DescribeExtraSpawners walks. The flag picks a single-player
    // or a multiplayer match, which decides whether a payload's side is checked.
    explicit Match(bool aSinglePlayerFlag) : h(new ZAR_ServerHarness(16, aSinglePlayerFlag)) {}
    // The tank costs 300 for the single-player role, which slot 0 plays.
    SYCO_UnitType* PricedTank()
    {
      // The lookup can come back null, and then only slot 0's role has been set. The price hangs
      // on that role, so the points of slot 0 are the ones to watch when a tank is charged.
      SYCO_UnitType* t = h->myGame->GetUnitTypes()->GetUnitType("tank");
      h->At(0).GetPlayerInfo()->SetRole((int)KC_Adler32Hash("SINGLEPLAYER_ROLE"));
      if (t)
        t->SetSinglePlayerRoleCost(300, SYCO_UnitType::REBATE_NORMAL);
      return t;
    }
    // The match keeps ownership and the caller gets a plain pointer. That pointer stays good when
    // more spawners are added, because the vector moves its unique_ptrs and not the spawners
    // themselves.
    ZAR_Spawner* Spawner(bool aCostDisabledFlag = false, int aSlot = 0)
    {
      mySpawners.emplace_back(new ZAR_Spawner(0, h->myGame.get(), h->Players().GetServerPlayer(aSlot),
                                              aCostDisabledFlag, 3, false, false));
      return mySpawners.back().get();
    }
    std::unique_ptr<ZAR_ServerHarness> h;
    std::vector<std::unique_ptr<ZAR_Spawner>> mySpawners;
    // The destructor body runs before any member is destroyed, so the spawners go while the
    // harness is still whole. Declaring mySpawners after h gives the same order.
    ~Match() { mySpawners.clear(); }
  };
}

TEST(ZarSpawner, ADropSpawnsAfterTheFirstDelayAndTheNextWaitsForBoth)
{
  Match m(true);
  ASSERT_TRUE(m.h->IsReady());
  ZAR_Spawner* s = m.Spawner();
  // Five seconds until the drop, then ten more before another may start. Started at 100, the drop
  // is due at 105 and the next start is open from 115.
  s->SetDelays(5.0f, 10.0f);
  m.h->myGame->SetTime(100.0f);
  ASSERT_TRUE(s->StartSpawn());
  EXPECT_FLOAT_EQ(s->GetSpawnTime(), 105.0f);
  EXPECT_FLOAT_EQ(s->GetNextSpawnAvailableTime(), 115.0f);
  EXPECT_FLOAT_EQ(s->GetTimeUntilSpawn(), 5.0f);
  // Half a second early is refused, while exactly 115 is accepted, so the bound is inclusive. No
  // Update runs in between: the clock alone admits the second start.
  m.h->myGame->SetTime(114.5f);
  EXPECT_FALSE(s->StartSpawn());
  m.h->myGame->SetTime(115.0f);
  EXPECT_TRUE(s->StartSpawn());
  // Disabled, it starts nothing; the owner hears of it.
  s->EnableSpawner(false);
  // The start at 115 blocks further ones until 130. At 200 that wait is long over, so a refusal
  // can only come from the spawner being disabled.
  m.h->myGame->SetTime(200.0f);
  EXPECT_FALSE(s->StartSpawn());
  // Comparing the whole list also proves that the owner was told exactly once.
  EXPECT_EQ(m.h->At(0).ValuesOf("EnableSpawner"), std::vector<std::string>{"0"});
}

TEST(ZarSpawner, APaidDropIsRefundedOnceWhenCancelled)
{
  Match m(true);
  ASSERT_TRUE(m.h->IsReady());
  SYCO_UnitType* t = m.PricedTank();
  ASSERT_NE(t, nullptr);
  m.h->At(0).SetCurrentAP(1000);
  ZAR_Spawner* s = m.Spawner();
  ZAR_Spawner::UnitTypes locPayload(2, 2);
  locPayload.Add(t);
  // Asking for the price takes no points. The balance of 700 further down shows a single charge of
  // 300, made by SetPayload.
  EXPECT_EQ(s->GetPayloadCost(locPayload), 300);
  ASSERT_TRUE(s->SetPayload(locPayload));
  EXPECT_EQ(m.h->At(0).GetCurrentAP(), 700u);
  EXPECT_EQ(s->GetLastCost(), 300);
  ASSERT_TRUE(s->StartSpawn());
  // A drop under way takes no new payload.
  EXPECT_FALSE(s->SetPayload(locPayload));
  // Cancelling the running drop pays back the last cost, 700 + 300 = 1000, and sets that cost to
  // zero. The second Cancel therefore finds nothing to call off and must leave the balance at
  // 1000.
  EXPECT_TRUE(s->Cancel());
  EXPECT_EQ(m.h->At(0).GetCurrentAP(), 1000u);
  EXPECT_FALSE(s->Cancel());
  EXPECT_EQ(m.h->At(0).GetCurrentAP(), 1000u);
  EXPECT_EQ(s->GetLastCost(), 0);
}

TEST(ZarSpawner, ARefusedPayloadKeepsTheOldOneAndThePoints)
{
  Match m(true);
  ASSERT_TRUE(m.h->IsReady());
  SYCO_UnitType* t = m.PricedTank();
  ASSERT_NE(t, nullptr);
  ZAR_Spawner* s = m.Spawner();
  ZAR_Spawner::UnitTypes locOne(2, 2), locTwo(2, 2);
  locOne.Add(t);
  locTwo.Add(t);
  locTwo.Add(t);
  // Enough for one tank but not for two: 500 - 300 leaves 200, and even with the old 300 handed
  // back the 600 for locTwo would be out of reach.
  m.h->At(0).SetCurrentAP(500);
  ASSERT_TRUE(s->SetPayload(locOne));
  ASSERT_EQ(m.h->At(0).GetCurrentAP(), 200u);
  // Too few points, then a charge that fails although the points are there.
  EXPECT_FALSE(s->SetPayload(locTwo));
  m.h->At(0).SetCurrentAP(5000);
  // Makes the recording player's AddCurrentAP fail by name. With 5000 points the price check
  // passes, so this reaches the later refusal, where the charge itself goes wrong.
  m.h->At(0).myFailing.insert("AddCurrentAP");
  EXPECT_FALSE(s->SetPayload(locTwo));
  m.h->At(0).myFailing.clear();
  // One message for each of the two refusals. The balance must still be exactly 5000: no new
  // charge, and no refund of the old payload left behind.
  EXPECT_EQ(m.h->At(0).Count("SpawnerCantSetPayload"), 2);
  EXPECT_EQ(m.h->At(0).GetCurrentAP(), 5000u);
  EXPECT_EQ(s->GetPayload().Count(), 1);
  EXPECT_EQ(s->GetLastCost(), 300);
  // Cost disabled: free, with no points at all.
  m.h->At(1).SetCurrentAP(0);
  // Slot 1 has its own balance, so slot 0's 5000 points cannot hide a charge here.
  ZAR_Spawner* locFree = m.Spawner(true, 1);
  EXPECT_TRUE(locFree->SetPayload(locTwo));
  EXPECT_EQ(locFree->GetLastCost(), 0);
  EXPECT_EQ(locFree->GetPayload().Count(), 2);
  KC_GrowingArray<int> locTypes(4, 4);
  locFree->CollectPayloadTypes(locTypes);
  // The list has one entry per unit and not per distinct type: two tanks give two entries.
  ASSERT_EQ(locTypes.Count(), 2);
  EXPECT_EQ(locTypes[0], t->GetType());
}

TEST(ZarSpawner, AMultiplayerPayloadOfAnotherSideIsRefused)
{
  {
    // The inner block ends the multiplayer match before the single-player one is built, so the two
    // harnesses do not exist side by side.
    Match m(false);
    ASSERT_TRUE(m.h->IsReady());
    m.h->At(0).SetCurrentAP(1000);
    ZAR_Spawner* s = m.Spawner();
    ZAR_Spawner::UnitTypes locPayload(2, 2);
    // The fixture's tank belongs to neither side.
    locPayload.Add(m.PricedTank());
    // The capture has to be in place before SetPayload, which logs the error during the call.
    ZavDebugCapture locLog;
    EXPECT_FALSE(s->SetPayload(locPayload));
    EXPECT_EQ(locLog.CountErrors("Unit not allowed for current Player Team"), 1);
    EXPECT_EQ(m.h->At(0).GetCurrentAP(), 1000u);
  }
  // The same payload in a single-player match is taken.
  Match locSingle(true);
  ASSERT_TRUE(locSingle.h->IsReady());
  locSingle.h->At(0).SetCurrentAP(1000);
  ZAR_Spawner::UnitTypes locOther(2, 2);
  locOther.Add(locSingle.PricedTank());
  EXPECT_TRUE(locSingle.Spawner()->SetPayload(locOther));
  EXPECT_EQ(locSingle.h->At(0).GetCurrentAP(), 700u);
}

TEST(ZarSpawner, TheScriptPlayersSpawnerStartsAtItsFixedPlaceAndRallyPointsAreFlatOffsets)
{
  Match m(true);
  ASSERT_TRUE(m.h->IsReady());
  ZAR_RecordingPlayer locScript(&m.h->myMission, 255, &m.h->myTeams, &m.h->myLog);
  ZAR_Player* locPlayer = new ZAR_Player(&locScript, m.h->myGame.get());
  m.h->Players().SetScriptPlayer(locPlayer);
  ZAR_Spawner s(0, m.h->myGame.get(), locPlayer, true, 1, true, true);
  EXPECT_EQ(s.GetSpawnSource(), ZAR_Spawner::SPAWN_SOURCE_SCRIPT);
  // Not a number until set.
  EXPECT_TRUE(std::isnan(s.GetSpawnPosition().x));
  // Gives the spawner its place. It must come before SetRallyPoint, since the rally point is
  // stored as a difference from that place.
  s.PrepareTiming();
  EXPECT_FLOAT_EQ(s.GetSpawnPosition().x, 750.0f);
  EXPECT_FLOAT_EQ(s.GetSpawnPosition().y, 20.0f);
  EXPECT_FLOAT_EQ(s.GetSpawnPosition().z, 750.0f);
  // The offset is 760 - 750 = 10 in x and 730 - 750 = -20 in z. The height of 99 is dropped and y
  // stays 0.
  s.SetRallyPoint(KC_Vector3f(760.0f, 99.0f, 730.0f));
  EXPECT_FLOAT_EQ(s.GetRallyPointDiff().x, 10.0f);
  EXPECT_FLOAT_EQ(s.GetRallyPointDiff().y, 0.0f);
  EXPECT_FLOAT_EQ(s.GetRallyPointDiff().z, -20.0f);
  // Without a deployment zone manager no zone check passes.
  EXPECT_FALSE(s.SetSpawnPosition(KC_Vector3f(1.0f, 2.0f, 3.0f), true));
  EXPECT_TRUE(s.SetSpawnPosition(KC_Vector3f(1.0f, 2.0f, 3.0f), false));
}

TEST(ZarSpawner, TheDropLandsItsPayloadAtTheSpawnTimeAndIsThenOver)
{
  Match m(true);
  ASSERT_TRUE(m.h->IsReady());
  m.h->At(0).SetCurrentAP(1000);
  ZAR_Spawner* s = m.Spawner();
  s->SetDelays(5.0f, 10.0f);
  ZAR_Spawner::UnitTypes locPayload(2, 2);
  locPayload.Add(m.PricedTank());
  locPayload.Add(m.h->myGame->GetUnitTypes()->GetUnitType("crate"));
  ASSERT_TRUE(s->SetPayload(locPayload));
  // The false leaves out the zone check, which could not pass here without a deployment zone
  // manager.
  s->SetSpawnPosition(KC_Vector3f(600.0f, 0.0f, 600.0f), false);
  m.h->myGame->SetTime(100.0f);
  ASSERT_TRUE(s->StartSpawn());
  // Counted after StartSpawn, so the difference measured later comes from Update alone.
  const int locBefore = m.h->myUnits->GetCount();
  m.h->myGame->SetTime(104.9f);
  EXPECT_EQ(s->Update(), 0);
  m.h->myGame->SetTime(105.0f);
  // Update returns the number of units it landed. The spawn time itself counts as due: 104.9 gives
  // none, 105.0 gives both.
  EXPECT_EQ(s->Update(), 2);
  EXPECT_EQ(m.h->myUnits->GetCount(), locBefore + 2);
  // The count alone does not tell whose the units are or where they stand. This counts units of
  // slot 0's player within 10 of the drop point in x and z, ignoring height.
  int locNear = 0;
  for (unsigned i = 0; i < ZAR_UnitContainer::MAX_UNITS; ++i)
    if (const ZAR_Unit* u = m.h->myUnits->GetUnit(i))
      locNear += u->GetOwner() == m.h->Players().GetServerPlayer(0) &&
                 std::fabs(u->GetPosition().x - 600.0f) < 10.0f && std::fabs(u->GetPosition().z - 600.0f) < 10.0f;
  EXPECT_EQ(locNear, 2);
  // Landed, the drop is paid for: nothing to call off or refund.
  EXPECT_FALSE(s->IsSpawning());
  EXPECT_FALSE(s->Cancel());
  // The tank's 300 and the crate's own price of 100.
  EXPECT_EQ(m.h->At(0).GetCurrentAP(), 600u);
  EXPECT_EQ(s->Update(), 0);
}

namespace
{
  // Every extra spawner of every slot, one line each with its payload.
  std::string DescribeExtraSpawners(ZAR_ServerHarness& h)
  {
    std::ostringstream o;
    // Nine significant digits tell any two different floats apart, so equal text means equal
    // values. Whole numbers still print short, as "105", which the searches in the save test rely
    // on.
    o.precision(9);
    for (int i = 0; i < 16; ++i)
    {
      ZAR_Player* p = h.Players().GetServerPlayer(i);
      if (!p)
        continue;
      for (const ZAR_Spawner* s : p->GetExtraSpawners())
      {
        // A place that is not set can be NaN, which does not equal itself as a number but does
        // compare equal as text.
        const KC_Vector3f& x = s->GetSpawnPosition();
        o << "slot " << i << " key " << s->GetKey() << " team " << s->GetTeam() << " python " << s->GetPythonKey()
          << " source " << s->GetSpawnSource() << " free " << s->IsCostDisabled() << " scripted " << s->IsScripted()
          << " enabled " << s->IsEnabled() << " spawning " << s->IsSpawning() << " at " << s->GetSpawnTime()
          << " next " << s->GetNextSpawnAvailableTime() << " delays " << s->GetDelayBeforeSpawn() << " "
          << s->GetDelayAfterSpawn() << " cost " << s->GetLastCost() << " place " << x.x << "," << x.y << ","
          << x.z << " rally " << s->GetRallyPointDiff().x << "," << s->GetRallyPointDiff().z << " payload";
        // Types are written by the hash of their name, so the text does not depend on pointers,
        // which differ between processes.
        for (const SYCO_UnitType* t : s->GetPayload())
          o << " " << t->GetNameHash();
        o << "\n";
      }
    }
    return o.str();
  }

  const char* EnvValue(const char* aName)
  {
    // A variable that is set but empty counts as missing, the same as one that is not set.
    const char* locValue = std::getenv(aName);
    return locValue && *locValue ? locValue : nullptr;
  }
}

// The second half of the fresh-process test: started by it as a child.
TEST(ZarSpawner, LoadsTheExtraSpawnersGivenToThisProcess)
{
  const char* locIn = EnvValue("ZAR_SPAWNERS_IN");
  const char* locOut = EnvValue("ZAR_SPAWNERS_OUT");
  const char* locDump = EnvValue("ZAR_SPAWNERS_DUMP");
  if (!locIn || !locOut || !locDump)
    GTEST_SKIP() << "runs as the child of TheExtraSpawnersComeBackInAFreshProcess";
  // The load is opened before the harness is built, so the saved data is at hand when StartMatch
  // makes the spawners. FinishLoad comes after that, and only then is the state described.
  ASSERT_TRUE(SycoStartLoadFrom(locIn));
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(16, true));
  ASSERT_TRUE(h->IsReady());
  // Nothing is made before the match starts; its start makes the three.
  EXPECT_EQ(h->Players().GetServerPlayer(0)->GetExtraSpawners().Count(), 0);
  ZAR_ServerFrame locFrame(*h->myGame, *h->myUnits, nullptr);
  (void)locFrame.StartMatch(nullptr, nullptr);
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  // The temporary stream is closed at the end of the statement, so the dump is complete on disk
  // before the process goes on.
  std::ofstream(locDump, std::ios::binary) << DescribeExtraSpawners(*h);
  ASSERT_TRUE(SycoSavePersistentTo(locOut));
}

TEST(ZarSpawner, TheExtraSpawnersComeBackInAFreshProcess)
{
  // Declared outside the block, because the files must outlast the first match and be there for
  // the child and the final comparison.
  ZavTempDir locDir;
  std::string locBefore;
  {
    Match m(true);
    ASSERT_TRUE(m.h->IsReady());
    SYCO_UnitType* t = m.PricedTank();
    ASSERT_NE(t, nullptr);
    m.h->At(0).SetCurrentAP(1000);
    m.h->myGame->SetTime(100.0f);
    ZAR_Player* p = m.h->Players().GetServerPlayer(0);
    ZAR_Player* q = m.h->Players().GetServerPlayer(3);
    ASSERT_TRUE(p && q);
    // A paid drop under way, a free scripted one, and an idle one of
    // another slot that is disabled.
    ZAR_Spawner* a = p->CreateSpawner(0, 1, 9);
    ZAR_Spawner* b = p->CreateScriptSpawner(2, 11, true);
    ZAR_Spawner* c = q->CreateSpawner(ZAR_Spawner::SPAWN_SOURCE_SCRIPT, 2, 12);
    ZAR_Spawner::UnitTypes locPayload(2, 2);
    locPayload.Add(t);
    locPayload.Add(t);
    a->SetDelays(5.0f, 10.0f);
    ASSERT_TRUE(a->SetPayload(locPayload));
    ASSERT_TRUE(a->StartSpawn());
    // The place is set before the rally point, which gives the offsets 70 - 50 = 20 and 40 - 60 =
    // -20 expected below.
    a->SetSpawnPosition(KC_Vector3f(50.0f, 1.0f, 60.0f), false);
    a->SetRallyPoint(KC_Vector3f(70.0f, 0.0f, 40.0f));
    // The list can be reused because the spawner keeps its own copy: the description must still
    // show two tanks for the first spawner.
    locPayload.RemoveAll();
    locPayload.Add(t);
    ASSERT_TRUE(b->SetPayload(locPayload));
    c->EnableSpawner(false);
    // Taken while the match is alive and just before saving, so it describes the state that goes
    // into the file.
    locBefore = DescribeExtraSpawners(*m.h);
    ASSERT_TRUE(SycoSavePersistentTo(locDir.File("first.sav")));
  }
  // The values the spawners must hold, so that equal descriptions mean
  // more than empty lists.
  const std::string locTank = std::to_string(KC_Adler32Hash("tank"));
  // The times follow from a start at 100 with delays of 5 and 10, and the cost is two tanks at
  // 300.
  EXPECT_NE(locBefore.find("team 1 python 9 source 0 free 0 scripted 0 enabled 1 spawning 1 at 105 next 115 "
                           "delays 5 10 cost 600 place 50,1,60 rally 20,-20 payload " +
                           locTank + " " + locTank + "\n"),
            std::string::npos)
    << locBefore;
  EXPECT_NE(locBefore.find("team 2 python 11 source 4 free 1 scripted 1 enabled 1 spawning 0"), std::string::npos)
    << locBefore;
  EXPECT_NE(locBefore.find("slot 3 "), std::string::npos) << locBefore;
  EXPECT_NE(locBefore.find("team 2 python 12 source 4 free 0 scripted 0 enabled 0"), std::string::npos)
    << locBefore;

  int locStatus = -1;
  // The pid is filled in here, so the path leads to this test binary; /proc/self would be resolved
  // by whichever process opens it. The filter runs just the loading test, and 2>&1 puts its error
  // output into the text shown on failure.
  const std::string locOutput =
    ZavRunCommand("ZAR_SPAWNERS_IN='" + locDir.File("first.sav") + "' ZAR_SPAWNERS_OUT='" +
                    locDir.File("second.sav") + "' ZAR_SPAWNERS_DUMP='" + locDir.File("dump.txt") + "' /proc/" +
                    std::to_string(getpid()) + "/exe --gtest_filter=ZarSpawner.LoadsTheExtraSpawnersGivenToThisProcess 2>&1",
                  &locStatus);
  ASSERT_EQ(locStatus, 0) << locOutput;
  // The exit status is not enough, since a skipped test also ends with 0. The dump shows that the
  // child really loaded the spawners.
  EXPECT_EQ(SycoReadFileBytes(locDir.File("dump.txt")), locBefore);
  // Saved again, the loaded game gives the same bytes.
  EXPECT_TRUE(SycoReadFileBytes(locDir.File("second.sav")) == SycoReadFileBytes(locDir.File("first.sav")));
}
