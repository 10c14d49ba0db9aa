// A seeded match of 16 players and a full unit table over 10,000 ticks at
// 10 Hz with the match objects at work: zones change hands and are
// fortified, structures are hit and repaired, tactical aids are launched,
// fire and cool down, launches do damage, drops are bought, started, called
// off and land. Played twice, the save streams are the same bytes.
#include "kf_file.h"
#include "syco_persistencemanager.h"
#include "syco_unittypeset.h"
#include "zar_matchfixtures.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zar_spawner.h"
#include "zar_support.h"
#include "zavg_commandpoint.h"
#include "zavg_fortificationpoint.h"
#include "zavg_gamemode.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  // What a run did, so that the test can tell a busy match from an idle one. The child writes the
  // fields as text and the parent reads them back by position, so a new field has to be added at
  // the same place in both.
  struct Counts
  {
    // Structures standing when the run ends, not the number ever built.
    int myBuilt = 0;
    int myLaunches = 0;
    int myTaunts = 0;
    int myDrops = 0;
    int myRefunds = 0;
    int myOwnerChanges = 0;
    int myLanded = 0;
  };

  // Every choice is drawn from one generator, so the order of the Pick() calls is part of the
  // result: one call more or less shifts everything after it. Returns the bytes of the save, or an
  // empty string if the setup failed.
  std::string PlaySeededMatch(unsigned aSeed, Counts& someCounts)
  {
    std::string locBytes;
    ZavTempDir locDir;
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(16, true));
    EXPECT_TRUE(h->IsReady());
    EXPECT_TRUE(ZarLoadFortificationTypes(*h));
    // ASSERT_ macros cannot be used in a function that returns a value, so the failures of the
    // EXPECTs above are asked for here, before a half-made harness is used.
    if (::testing::Test::HasFailure())
      return locBytes;
    // The standard fixes the numbers mt19937 yields for a seed but not those of its distributions,
    // hence the plain remainder. aCount must be above 0.
    std::mt19937 r(aSeed);
    const auto Pick = [&](int aCount) { return (int)(r() % (unsigned)aCount); };
    // 480 crates leave room for the structures and the drops.
    for (int i = 0; i < 480; ++i)
      h->myUnits->CreateUnit(h->Creation("crate", i % 16, 50.0f + 60.0f * (float)(i % 24),
                                         50.0f + 60.0f * (float)(i / 24)));
    // Twenty rows of 24, 60 apart: x runs from 50 to 1430 and z from 50 to 1190, short of the
    // drops at 1300 and the zones at 1450.
    EXPECT_EQ(h->myUnits->GetCount(), 480);

    ZarTestSupportThings locThings;
    SYCO_SupportThing* locBarrage = locThings.Add("barrage", 0, {"left", "right"});
    locBarrage->myNumScoreToTriggerTaunt = 100.0f;
    locBarrage->myRechargeTime = 20.0f;
    locBarrage->myNumberOfProjectiles = 4;
    locThings.Add("left", 1)->myRechargeTime = 5.0f;
    locThings.Add("right", 2);
    // Only these two are used directly; "right" comes in as a child of "barrage".
    const uint32_t locAids[] = {KC_Adler32Hash("barrage"), KC_Adler32Hash("left")};

    ZAR_RecordingPlayer locScript(&h->myMission, 255, &h->myTeams, &h->myLog);
    h->Players().SetScriptPlayer(new ZAR_Player(&locScript, h->myGame.get()));
    std::unique_ptr<ZAVG_GameMode> locMode(new ZAVG_GameMode(h->myGame.get(), ZAVO_GameMode::MODE_DOMINATION));
    std::unique_ptr<ZAVG_CommandPointContainer> locPoints(new ZAVG_CommandPointContainer(h->myGame.get()));
    locPoints->SetGameMode(locMode.get());
    locPoints->AddDefinition("zone");
    h->myMission.SetFortificatingValues(4, 0.5f, 1.0f);
    std::vector<ZAVG_PerimeterPoint*> locPerimeters;
    // Zones are 100 to 103, perimeter points 200 to 231 and fortification points 1001 to 1312, so
    // the three ranges of ids do not meet. With two perimeter points a zone and two places at
    // each, there are 16 structures at most.
    for (int c = 0; c < 4; ++c)
    {
      EXPECT_TRUE(locPoints->AddCommandPoint(100 + c, "zone", KC_Vector3f(200.0f + 300.0f * c, 0.0f, 1450.0f), 60.0f,
                                             0, true, ""));
      ZAVG_CommandPoint* cp = locPoints->FindCommandPoint(100 + c);
      for (int p = 0; p < 2; ++p)
      {
        const float x = 200.0f + 300.0f * c + 40.0f * p;
        ZAVG_PerimeterPoint* pp = new ZAVG_PerimeterPoint(x, 0.0f, 1450.0f, 10.0f, 200 + 10 * c + p, cp);
        cp->AddPerimeterPoint(pp);
        pp->SetFortified(true);
        for (int l = 1; l <= 2; ++l)
        {
          ZAVG_FortificationPoint::Placement locPlacement;
          locPlacement.myPosition = KC_Vector3f(x + 8.0f * l, 0.0f, 1460.0f);
          locPlacement.myDirectionZ = 1.0f;
          locPlacement.mySpawnedAgentType = KC_Adler32Hash(l == 1 ? "quick" : "slow");
          EXPECT_TRUE(pp->AddFortificationPoint(
            ZAVG_FortificationPoint::Create(1000 + 100 * c + 10 * p + l, pp, l, locPlacement)));
        }
        // Borrowed pointers for the random picks below, used only until locPoints is reset.
        locPerimeters.push_back(pp);
      }
    }
    // Declared before the supports, which are given its address, so that it outlives them.
    ZAVG_TauntManager locTaunts(h->myGame.get(), &locThings);
    std::vector<int> locLaunched;
    std::vector<std::unique_ptr<ZAR_Support>> locSupports;
    std::vector<std::unique_ptr<ZAR_Spawner>> locSpawners;
    for (int s = 0; s < 16; ++s)
    {
      ZAR_Player* locPlayer = h->Players().GetServerPlayer((unsigned)s);
      locSupports.emplace_back(new ZAR_Support(h->myGame.get(), locPlayer, &locTaunts, &locThings));
      for (uint32_t a : locAids)
        locSupports.back()->AddSupportThing(a, Pick(3));
      locSpawners.emplace_back(new ZAR_Spawner(0, h->myGame.get(), locPlayer, false, s, false, false));
      locSpawners.back()->SetDelays(5.0f, 10.0f);
      locSpawners.back()->SetSpawnPosition(KC_Vector3f(100.0f + 80.0f * s, 0.0f, 1300.0f), false);
      h->At(s).SetCurrentAP(100000);
    }
    const ZAR_Spawner::UnitTypes locPayloads[2] = {ZAR_Spawner::UnitTypes(2, 2), ZAR_Spawner::UnitTypes(2, 2)};
    const_cast<ZAR_Spawner::UnitTypes&>(locPayloads[0]).Add(h->myGame->GetUnitTypes()->GetUnitType("crate"));
    const_cast<ZAR_Spawner::UnitTypes&>(locPayloads[1]).Add(h->myGame->GetUnitTypes()->GetUnitType("tank"));

    for (int locTick = 1; locTick <= 10000; ++locTick)
    {
      // Worked out from the tick instead of summed up, so rounding errors do not pile up over the
      // run: 100.1 at the first tick, 1100 at the last.
      h->myGame->SetTime(100.0f + 0.1f * (float)locTick);
      // One operation a tick, its share set by the width of its range: below 3 is 3 %, 3 to 29 is
      // 27 %. From 75 up nothing is done, so a quarter of the ticks only update.
      const int locOp = Pick(100);
      if (locOp < 3)
      {
        // The new owner may be the old one; the counter counts the calls.
        locPoints->GetCommandPoint(Pick(4))->SetOwner(Pick(3));
        ++someCounts.myOwnerChanges;
      }
      else if (locOp < 30)
      {
        ZAVG_PerimeterPoint* pp = locPerimeters[(size_t)Pick((int)locPerimeters.size())];
        pp->SetWork(Pick(16), Pick(10));
        // The list is made anew with none to three picks, and the same player may be picked twice.
        pp->ClearPlayersInZone();
        for (int i = Pick(4); i > 0; --i)
          pp->AddPlayerInZone(&h->At(Pick(16)));
      }
      else if (locOp < 38)
      {
        ZAVG_PerimeterPoint* pp = locPerimeters[(size_t)Pick((int)locPerimeters.size())];
        ZAVG_FortificationPoint* f = pp->GetFortificationPointByIndex(Pick(2));
        // The id is negative while the place has no unit, so it is checked before the cast to
        // unsigned. The damage is drawn only if there is a unit, so a difference in the match's
        // state also shifts the later picks.
        if (ZAR_Unit* u = f->GetUnitId() >= 0 ? h->myUnits->GetUnit((unsigned)f->GetUnitId()) : nullptr)
          u->ChangeHealth(-(1 + Pick(60)), nullptr, 0, nullptr);
      }
      else if (locOp < 40)
      {
        ZAVG_PerimeterPoint* pp = locPerimeters[(size_t)Pick((int)locPerimeters.size())];
        pp->GetFortificationPointByIndex(Pick(2))->Remove(Pick(2) == 0);
      }
      else if (locOp < 48)
      {
        ZAR_Support& s = *locSupports[(size_t)Pick(16)];
        const uint32_t a = locAids[Pick(2)];
        // Barrages from this index on were added by this use. A refused launch adds none and the
        // loop below books nothing.
        const int locBefore = s.GetBarrages().Count();
        if (s.UseFromScript(a, KC_Vector3f(100.0f + Pick(1300), 0.0f, 100.0f + Pick(1300)), 1.0f, 0.0f, 0.0f))
          ++someCounts.myLaunches;
        // Asked for whether or not the launch was accepted.
        s.StartCooldown(a);
        // The launch and its children are booked for the user.
        const uint8_t locUser = (uint8_t)Pick(16);
        for (int i = locBefore; i < s.GetBarrages().Count(); ++i)
        {
          locTaunts.RegisterLaunch(nullptr, locUser, s.GetBarrages()[i]->GetBarrageId(),
                                   s.GetBarrages()[i]->GetSupportThing(), Pick(3));
          locLaunched.push_back(s.GetBarrages()[i]->GetBarrageId());
        }
      }
      else if (locOp < 58)
      {
        // The damage of a recent launch's strike.
        if (!locLaunched.empty())
        {
          // One of the six newest launches, or of as many as there are: with two, Pick(2) gives 0
          // or 1 and the index is 1 or 0. Pick(0) would divide by zero, hence the check for empty.
          // Clearing the taunts does not empty this list, so older ids are still struck.
          const size_t locBack = (size_t)Pick((int)std::min<size_t>(locLaunched.size(), 6));
          locTaunts.AddLaunchDamage(locLaunched[locLaunched.size() - 1 - locBack], (float)(1 + Pick(80)),
                                    (unsigned)Pick(17));
        }
      }
      else if (locOp < 64)
      {
        ZAR_Spawner& s = *locSpawners[(size_t)Pick(16)];
        // A refused payload skips the start, and a drop counts once both have succeeded.
        if (s.SetPayload(locPayloads[Pick(2)]) && s.StartSpawn())
          ++someCounts.myDrops;
      }
      else if (locOp < 67)
        someCounts.myRefunds += locSpawners[(size_t)Pick(16)]->Cancel();
      else if (locOp < 68)
        locSupports[(size_t)Pick(16)]->Reset();
      else if (locOp < 69)
        locMode->SetGameModePauseState(Pick(2));
      else if (locOp < 70)
        locTaunts.Clear();
      else if (locOp < 75)
      {
        // A unit of the table leaves; the structures stay.
        const ZAR_Unit* u = h->myUnits->GetUnit((unsigned)Pick(512));
        // The slot may be empty. Structures are passed over here and go through damage or Remove()
        // instead.
        if (u && !u->IsFortificationUnit())
          h->myUnits->RemoveUnit(u->GetId(), false);
      }
      // The 10 Hz update of the match objects.
      locPoints->UpdateFortifications();
      for (auto& s : locSupports)
      {
        s->UpdateBarrages();
        s->UpdateCooling();
      }
      for (auto& s : locSpawners)
        someCounts.myLanded += s->Update();
      // Every present player hears each taunt: slot 0 counts them.
      someCounts.myTaunts += (int)h->At(0).ValuesOf("SendTATaunt").size();
      // Cleared after the taunts are counted: values left standing would be counted again at the
      // next tick, and the logs would grow for the whole run.
      h->myLog.clear();
      for (int i = 0; i < 16; ++i)
      {
        h->At(i).myEvents.clear();
        h->At(i).myValues.clear();
      }
    }
    for (ZAVG_PerimeterPoint* pp : locPerimeters)
      for (int i = 0; i < pp->GetNumFortificationPoints(); ++i)
        someCounts.myBuilt += pp->GetFortificationPointByIndex(i)->IsBuilt();
    KF_File locFile;
    const std::string locPath = locDir.File("run.sav");
    EXPECT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
    // Saved while the supports, spawners and points still exist; they are let go below, after the
    // stream has been read back.
    EXPECT_TRUE(SYCO_PersistenceManager::Save(locPath.c_str(), locFile));
    // Closed before the file is read, so that no bytes are still held in a buffer.
    locFile.Close();
    std::ifstream locIn(locPath, std::ios::binary);
    std::ostringstream locText;
    locText << locIn.rdbuf();
    locSupports.clear();
    locSpawners.clear();
    locPoints.reset();
    return locText.str();
  }
}

// One run in a process of its own (the barrage ids count on through the
// process): started by the test below as a child.
TEST(ZavgMatchRun, PlaysTheSeededMatchGivenToThisProcess)
{
  // The variable is both the switch and the output path: without it, as in a plain run of all
  // tests, this one is skipped.
  const char* locOut = std::getenv("ZAVG_RUN_OUT");
  if (!locOut || !*locOut)
    GTEST_SKIP() << "runs as the child of ASeededMatchOfTenThousandTicksSavesTheSameBytesTwice";
  Counts c;
  const std::string locBytes = PlaySeededMatch(79, c);
  // Stops before the files are written, so a failed run leaves no bytes to compare.
  ASSERT_FALSE(HasFailure());
  std::ofstream(locOut, std::ios::binary) << locBytes;
  std::ofstream(std::string(locOut) + ".counts") << c.myBuilt << " " << c.myLaunches << " " << c.myTaunts << " "
                                                 << c.myDrops << " " << c.myRefunds << " " << c.myOwnerChanges << " "
                                                 << c.myLanded << "\n";
}

TEST(ZavgMatchRun, ASeededMatchOfTenThousandTicksSavesTheSameBytesTwice)
{
  ZavTempDir locDir;
  std::string locBytes[2], locCounts[2];
  for (int i = 0; i < 2; ++i)
  {
    const std::string locOut = locDir.File("run" + std::to_string(i) + ".sav");
    int locStatus = -1;
    // The parent's pid is spelled out because /proc/self/exe would mean the shell that runs the
    // command. Both children are thus this very binary, and what the language leaves to the
    // compiler, such as which of two Pick() arguments in one call is drawn first, is the same in
    // both.
    const std::string locOutput = ZavRunCommand("ZAVG_RUN_OUT='" + locOut + "' /proc/" + std::to_string(getpid()) +
                                                  "/exe --gtest_filter=ZavgMatchRun.PlaysTheSeededMatchGivenToThisProcess 2>&1",
                                                &locStatus);
    ASSERT_EQ(locStatus, 0) << locOutput;
    std::ifstream locIn(locOut, std::ios::binary);
    std::ostringstream locText;
    locText << locIn.rdbuf();
    locBytes[i] = locText.str();
    std::ifstream locCountsIn(locOut + ".counts");
    std::getline(locCountsIn, locCounts[i]);
  }
  // Two empty files would also be equal; the floor on the size rules that out.
  EXPECT_GT(locBytes[0].size(), 10000u);
  // A plain truth test, so that a failure prints the two sizes and not the binary streams.
  EXPECT_TRUE(locBytes[0] == locBytes[1]) << locBytes[0].size() << " and " << locBytes[1].size() << " bytes";
  // Catches a difference in what happened on the way that the final save does not show.
  EXPECT_EQ(locCounts[0], locCounts[1]);
  // The run did what it is for: structures stand, aids were launched and
  // taunted, drops were bought and called off, zones changed hands.
  std::istringstream locValues(locCounts[0]);
  int locBuilt = 0, locLaunches = 0, locTaunts = 0, locDrops = 0, locRefunds = 0, locOwners = 0, locLanded = 0;
  // In the order in which the child wrote them.
  locValues >> locBuilt >> locLaunches >> locTaunts >> locDrops >> locRefunds >> locOwners >> locLanded;
  EXPECT_GT(locBuilt, 0) << locCounts[0];
  // The floors are loose on purpose of chance: about 8 % of the ticks, some 800, try a launch, and
  // many of those meet an aid that is cooling down.
  EXPECT_GT(locLaunches, 100) << locCounts[0];
  EXPECT_GT(locTaunts, 0) << locCounts[0];
  EXPECT_GT(locDrops, 10) << locCounts[0];
  EXPECT_GT(locRefunds, 0) << locCounts[0];
  // About 300 are expected, 3 % of 10,000 ticks.
  EXPECT_GT(locOwners, 100) << locCounts[0];
  EXPECT_GT(locLanded, 0) << locCounts[0];
}
