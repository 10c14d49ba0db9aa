// A seeded match of the match objects: 16 players, 512 units of the mine,
// trigger, regenerator, self-destruct, seer, death-effect, transport,
// crewed-position, ability and building-resident kinds, 10,000 ticks of
// random damage, mines set off, abilities used, squads loaded and
// unloaded, seats taken, markers placed and clouds removed with their
// owners. Run twice from the same seed it must save the same bytes (and
// run clean under the sanitizers).
#include "kf_file.h"
#include "ki_time.h"
#include "syco_persistencemanager.h"
#include "zar_container.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zar_simplecomponents.h"
#include "zar_unit.h"
#include "zav_testutil.h"
#include "zavg_specialability.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // Saves the running match to a file and returns the bytes read back from it, or an empty string
  // if opening, saving or closing fails.
  std::string SaveBytes(const std::string& aPath)
  {
    {
      // The file object ends with this block, so writing is over before the same path is opened
      // for reading.
      KF_File locFile;
      if (!locFile.Open(aPath.c_str(), KF_File::OPEN_WRITE))
        return "";
      if (!SYCO_PersistenceManager::Save(aPath.c_str(), locFile) || !locFile.Close())
        return "";
    }
    std::ifstream locIn(aPath, std::ios::binary);
    std::ostringstream locText;
    locText << locIn.rdbuf();
    return locText.str();
  }

  // Tallies that show the random actions really reached the objects under test; a match in which
  // nothing happened would also save the same bytes twice.
  struct Counts
  {
    // The highest number of clouds present at one time, not the total laid.
    int myClouds = 0;
    int myBoarded = 0;
    int myMarkers = 0;
    int myDeaths = 0;
  };

  // Plays one whole match and returns its saved bytes, or an empty string if the setup fails. The
  // clock and both random sources are reset first, so a second call in the same process starts
  // from the same state.
  std::string RunMatch(const std::string& aFile, Counts& anOut)
  {
    KI_Time::ourCurrentTime = 0.0f;
    // The choices in this function come from r; srand fixes the sequence of rand() for code that
    // draws from that instead.
    srand(1234);
    std::mt19937 r(77);
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
    if (!h->IsReady())
      return "";
    const char* const locKinds[] = {"mine", "sweeper", "medic", "timebomb", "spotter", "smoker", "truck",
                                    "sergeant", "gunpost", "crewman", "loaderman", "smokelayer", "dweller"};
    // The loop goes by the number of units in the table, because a try need not add one. The limit
    // of 2000 tries keeps it from running forever.
    for (int locTries = 0; h->myUnits->GetCount() < 512 && locTries < 2000; ++locTries)
    {
      // 13 is the number of entries in locKinds and has to change with the list.
      const char* k = locKinds[r() % 13];
      const int locSlot = (int)(r() % 16);
      (void)h->myUnits->CreateUnit(
        h->Creation(k, locSlot, 20.0f + (float)(r() % 1490), 20.0f + (float)(r() % 1490)));
    }
    if (h->myUnits->GetCount() != 512)
      return "";
    int locMarkerId = 1;
    const float locStep = 0.1f;
    for (int t = 0; t < 10000; ++t)
    {
      // 10,000 steps of 0.1 make a match of about 1000 seconds.
      KI_Time::ourCurrentTime += locStep;
      const unsigned locId = r() % 512;
      ZAR_Unit* u = h->myUnits->GetUnit(locId);
      // One action per tick. The values 0 to 6 have their own case and 7 falls to the default,
      // which moves a unit.
      switch (r() % 8)
      {
      case 0:
        if (u && u->GetState() == ZAR_Unit::STATE_ALIVE)
          u->Damage((int)(r() % 25), h->Players().GetPlayer(r() % 16), 0, nullptr);
        break;
      case 1:
        if (u && u->GetBlower())
          u->GetBlower()->Detonate();
        break;
      case 2:
        if (u)
          for (ZAR_UnitParasite* c : u->GetParasites())
            if (ZAVG_SpecialAbility* s = dynamic_cast<ZAVG_SpecialAbility*>(c))
              (void)s->GetAbility(0)->Activate();
        break;
      case 3:
        if (ZAR_Container* c = u ? u->GetContainer() : nullptr)
        {
          // Drawn only when the unit has a container, so the number of draws depends on the state
          // of the match. If the two runs ever differed in state, the later draws would shift too
          // and the difference would grow.
          ZAR_Unit* p = h->myUnits->GetUnit(r() % 512);
          if (p && p->GetState() == ZAR_Unit::STATE_ALIVE && u->GetState() == ZAR_Unit::STATE_ALIVE)
          {
            if (c->IsControlPointContainer())
            {
              if (c->CanLoad(p) && !c->IsFull() && !p->IsCarried(*h->myUnits))
                anOut.myBoarded += c->CloseEnoughToEnter(p);
            }
            else if (c->CanLoad(p) && c->LoadSquad(p->GetSquadId(), r() % 2 == 0))
              ++anOut.myBoarded;
          }
        }
        break;
      case 4:
        if (ZAR_Container* c = u ? u->GetContainer() : nullptr)
          (void)c->UnloadAll(false);
        break;
      case 5:
      {
        ZAR_SupportMarker m;
        m.myId = locMarkerId++;
        m.myTeam = 1 + (int)(r() % 2);
        // Seventeen outcomes: 0 to 15 are player slots, and 16 is turned into a marker without an
        // owner.
        m.myOwnerSlot = (int)(r() % 17);
        if (m.myOwnerSlot == 16)
          m.myOwnerSlot = ZAR_SupportMarker::NO_OWNER;
        m.myPoint = KC_Vector3f((float)(r() % 1536), 0.0f, (float)(r() % 1536));
        // Lifetimes run from 5 to 24 seconds, so markers expire while the match goes on.
        m.myLifetime = 5.0f + (float)(r() % 20);
        h->myMarkers->AddSupportMarker(m);
        ++anOut.myMarkers;
        break;
      }
      case 6:
        // One tick in eight comes here and one in fifty of those acts, which is about 25 times in
        // the whole match.
        if (r() % 50 == 0)
          h->myClouds->RemoveCloudsOf(h->Players().GetPlayer(r() % 16));
        break;
      default:
        if (u && u->GetState() == ZAR_Unit::STATE_ALIVE && !u->IsCarried(*h->myUnits))
          (void)u->SetPosition(KC_Vector3f(20.0f + (float)(r() % 1490), 0.0f, 20.0f + (float)(r() % 1490)));
        break;
      }
      // Units are updated after the tick's action and before the markers. Both runs must keep this
      // order to reach the same state.
      h->myUnits->UpdateTick(KI_Time::ourCurrentTime, locStep);
      h->myMarkers->Update(KI_Time::ourCurrentTime);
      anOut.myClouds = std::max(anOut.myClouds, h->myClouds->GetCount());
    }
    // The dead stay in the table (nothing here starts their dying blink).
    for (unsigned i = 0; i < ZAR_UnitContainer::MAX_UNITS; ++i)
      if (const ZAR_Unit* u = h->myUnits->GetUnit(i))
        anOut.myDeaths += u->GetState() == ZAR_Unit::STATE_DEAD;
    // The save is made while the harness and its objects still exist.
    return SaveBytes(aFile);
  }
}

TEST(ZarMatchObjectsRun, TenThousandSeededTicksSaveTheSameBytesTwice)
{
  ZavTempDir locDir;
  Counts locFirstCounts, locSecondCounts;
  const std::string locFirst = RunMatch(locDir.File("first.sav"), locFirstCounts);
  const std::string locSecond = RunMatch(locDir.File("second.sav"), locSecondCounts);
  // Also rules out two failed runs, whose empty strings would compare equal.
  ASSERT_GT(locFirst.size(), 10000u);
  // Compared as a plain condition, so a failure does not print two whole save files.
  EXPECT_TRUE(locFirst == locSecond);
  // The run did what it is for.
  EXPECT_GT(locFirstCounts.myClouds, 3);
  EXPECT_GT(locFirstCounts.myBoarded, 5);
  EXPECT_GT(locFirstCounts.myDeaths, 20);
  EXPECT_EQ(locFirstCounts.myBoarded, locSecondCounts.myBoarded);
  EXPECT_EQ(locFirstCounts.myDeaths, locSecondCounts.myDeaths);
  // The clock is global; it is put back for the tests that run after this one in the same process.
  KI_Time::ourCurrentTime = 0.0f;
}
