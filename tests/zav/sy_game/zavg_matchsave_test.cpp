// The match objects through a save game and back in a fresh process: command,
// perimeter and fortification points, a spawner with its payload, a support
// with its aids and barrages, the weather; the stream as an independent
// reader sees it, and a barrage saved with a one-byte id.
#include "kf_file.h"
#include "syco_persistencemanager.h"
#include "syco_testsupport.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "zar_matchfixtures.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zar_spawner.h"
#include "zar_support.h"
#include "zavg_commandpoint.h"
#include "zavg_fortificationpoint.h"
#include "zavg_gamemode.h"
#include "sycotest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
  // Both processes of the fresh-process test make their objects under these same keys, so a key
  // changed here changes on the saving and the loading side together. A file saved before such a
  // change would no longer match.
  enum
  {
    // Above the keys of the players' own spawners and supports.
    SPAWNER_KEY = 105,
    SUPPORT_KEY = 106,
    WEATHER_KEY = 107,
  };




  // The unnamed stream is closed at the end of the statement, so the bytes are in the file before
  // a caller opens it again. Binary mode and the string's own length carry zero bytes through
  // unchanged.
  void WriteBytes(const std::string& aPath, const std::string& someBytes)
  {
    std::ofstream(aPath, std::ios::binary) << someBytes;
  }

  // An unset variable and an empty one both give null, so a caller has a single test to make.
  const char* Env(const char* aName)
  {
    const char* locValue = std::getenv(aName);
    return locValue && *locValue ? locValue : nullptr;
  }

  // "barrage" names "left" among its own aids. A barrage fired through it therefore carries the id
  // of "barrage" while its support thing is "left", the pair the fresh-process test looks for in
  // the description.
  void AddThings(ZarTestSupportThings& someThings)
  {
    someThings.Add("barrage", 0, {"left"})->myNumberOfProjectiles = 6;
    someThings.Add("left", 1)->myNumberOfProjectiles = 2;
  }

  // The aids exist before the support is made: a loading support finds
  // its barrages' aids among them.
  struct SceneThings : ZarTestSupportThings
  {
    SceneThings() { AddThings(*this); }
  };

  // The match objects of one process, made anew or loaded.
  struct Objects
  {
    // One constructor serves saving and loading. On loading, the units and the points get a
    // LoadSaved call of their own; the spawner, support and weather have none and are simply made
    // between SycoStartLoadFrom and FinishLoad.
    explicit Objects(ZAR_ServerHarness& h)
      : myPoints(h.myGame.get()),
        mySpawner(SPAWNER_KEY, h.myGame.get(), h.Players().GetServerPlayer(4), false, 9, false, false),
        mySupport(h.myGame.get(), h.Players().GetServerPlayer(2), nullptr, &myThings, SUPPORT_KEY),
        myWeather(WEATHER_KEY)
    {
    }
    // Members are built in the order they are declared, so the filled list stands before mySupport
    // is given its address, and it goes after mySupport. Moving this line below mySupport would
    // hand over a list not yet built.
    SceneThings myThings;
    ZAVG_CommandPointContainer myPoints;
    ZAR_Spawner mySpawner;
    ZAR_Support mySupport;
    ZAR_Weather myWeather;
  };

  // The ASSERT macros of the test library return from a void function and cannot be used in
  // BuildScene, which answers a bool. This records the failure with its line and gives back the
  // false to return.
  bool Stop(int aLine)
  {
    ADD_FAILURE() << "the scene stops at line " << aLine;
    return false;
  }

  // The payload costs 200 of slot 4's 1000 points.
  bool BuildScene(ZAR_ServerHarness& h, Objects& o)
  {
    // A clock away from 0 keeps the scene's times apart from unset ones: the aid "left" cools
    // until 130 and the fortification's timer stands at 160, both later than 100.
    h.myGame->SetTime(100.0f);
    h.At(4).SetCurrentAP(1000);
    o.myPoints.AddDefinition("zone");
    // The definition "zone" has to be known first; a command point that names an unknown
    // definition is not made. Id 7 is how the scene finds the point again.
    if (!o.myPoints.AddCommandPoint(7, "zone", KC_Vector3f(300.0f, 0.0f, 300.0f), 160.0f, 0, true, ""))
      return Stop(__LINE__);
    ZAVG_CommandPoint* c = o.myPoints.FindCommandPoint(7);
    c->AddPerimeterPoint(new ZAVG_PerimeterPoint(290.0f, 1.0f, 300.0f, 8.0f, 11, c));
    c->AddPerimeterPoint(new ZAVG_PerimeterPoint(310.0f, 2.0f, 300.0f, 9.0f, 12, c));
    c->SetOwner(1);
    ZAVG_PerimeterPoint* p = c->GetPerimeterPoint(11);
    p->SetFortified(true);
    // Two levels give two points: level 1 is id 501 at x 401 with the type "slow", level 2 is id
    // 502 at x 402 with "quick". Different values at each level let a mix-up show in the
    // description.
    for (int locLevel : {1, 2})
    {
      ZAVG_FortificationPoint::Placement locPlacement;
      locPlacement.myPosition = KC_Vector3f(400.0f + locLevel, 0.0f, 400.0f);
      locPlacement.myDirectionX = 1.0f;
      locPlacement.mySpawnedAgentType = KC_Adler32Hash(locLevel == 1 ? "slow" : "quick");
      if (!p->AddFortificationPoint(ZAVG_FortificationPoint::Create(500 + locLevel, p, locLevel, locPlacement)))
        return Stop(__LINE__);
    }
    // This moves the level 1 point out of its first state into waiting, so the save holds a
    // running timer. Without it the timer of 160 the test looks for would not be there.
    p->UpdateFortifications();
    if (p->FindFortificationPoint(501)->GetState() != ZAVG_FortificationPoint::STATE_WAITING)
      return Stop(__LINE__);

    ZAR_Spawner::UnitTypes locPayload(2, 2);
    locPayload.Add(h.myGame->GetUnitTypes()->GetUnitType("tank"));
    locPayload.Add(h.myGame->GetUnitTypes()->GetUnitType("crate"));
    o.mySpawner.SetDelays(5.0f, 10.0f);
    o.mySpawner.SetTeam(1);
    // The payload has to be set before the spawn starts, and slot 4 was given its points further
    // up. The spawner is thus saved in the middle of a spawn.
    if (!o.mySpawner.SetPayload(locPayload) || !o.mySpawner.StartSpawn())
      return Stop(__LINE__);
    o.mySpawner.SetSpawnPosition(KC_Vector3f(50.0f, 1.0f, 60.0f), false);
    o.mySpawner.SetRallyPoint(KC_Vector3f(70.0f, 0.0f, 40.0f));

    o.mySupport.SetSupportValues(1.5f, 2.5f);
    const uint32_t locId = KC_Adler32Hash("barrage");
    o.mySupport.AddSupportThing(locId, 2);
    // The cooldown's end is written straight into the state: 130 is 30 past the clock of 100. It
    // is a value of the scene's own choosing, apart from the cooldown that StartCooldown sets for
    // "barrage".
    o.mySupport.AddSupportThing(KC_Adler32Hash("left"), 1)->myCooldownEnd = 130.0f;
    if (!o.mySupport.StartCooldown(locId) ||
        !o.mySupport.UseFromScript(locId, KC_Vector3f(300.0f, 0.0f, 400.0f), 1.0f, 0.0f, 0.5f))
      return Stop(__LINE__);
    // The factors 0.5 and 0.25 are exact in binary, so they print as just these digits and the
    // test can look for "fog 0.5 0.25" as text.
    o.myWeather.SetViewRangeFactor(0.5f, "fog");
    o.myWeather.SetWeaponRangeFactor(0.25f, "fog");
    return true;
  }

  // Turns the state into text that two processes can compare. Nine significant digits tell any two
  // different floats apart, so floats that differ at all give different text.
  std::string Describe(Objects& o)
  {
    std::ostringstream d;
    d.precision(9);
    for (int i = 0; i < o.myPoints.GetNumCommandPoints(); ++i)
    {
      const ZAVG_CommandPoint* c = o.myPoints.GetCommandPoint(i);
      d << "command " << c->GetId() << " key " << c->GetKey() << " team " << c->GetTeam() << " state "
        << c->GetInternalState() << " at " << c->GetPosition().x << "," << c->GetPosition().z << " ticket "
        << c->GetTicketTime() << " definition " << c->GetDefinition() << " active " << c->IsActive() << " capturable "
        << c->IsCapturable() << "\n";
      for (int j = 0; j < c->GetNumPerimeterPoints(); ++j)
      {
        const ZAVG_PerimeterPoint* p = c->GetPerimeterPointByIndex(j);
        d << " perimeter " << p->GetId() << " key " << p->GetKey() << " team " << p->GetTeam() << " at "
          << p->GetPosition().x << "," << p->GetPosition().y << " radius " << p->GetRadius() << " fortified "
          << p->IsFortified() << " max " << p->GetMaxFortificationLevel() << " current " << p->GetCurrentLevel()
          << "\n";
        for (int k = 0; k < p->GetNumFortificationPoints(); ++k)
        {
          const ZAVG_FortificationPoint* f = p->GetFortificationPointByIndex(k);
          d << "  fortification " << f->GetId() << " level " << f->GetLevel() << " state " << f->GetState() << "/"
            << f->GetLastState() << " timer " << f->GetTimer() << " start " << f->GetTimeAtLevelStart() << " delays "
            << f->GetInitialDelay() << "," << f->GetDropDelay() << " score " << f->GetScore() << " unit "
            << f->GetUnitId() << " team " << f->GetUnitTeam() << " at " << f->GetPosition().x << " facing "
            << f->GetOrientation().x << "," << f->GetOrientation().y << " type1 " << f->GetFortificationUnitType(1)
            << " paused " << f->IsPaused() << "\n";
        }
      }
    }
    const ZAR_Spawner& s = o.mySpawner;
    d << "spawner next " << s.GetNextSpawnAvailableTime() << " at " << s.GetSpawnTime() << " place "
      << s.GetSpawnPosition().x << "," << s.GetSpawnPosition().y << "," << s.GetSpawnPosition().z << " rally "
      << s.GetRallyPointDiff().x << "," << s.GetRallyPointDiff().z << " delays " << s.GetDelayBeforeSpawn() << ","
      << s.GetDelayAfterSpawn() << " cost " << s.GetLastCost() << " spawning " << s.IsSpawning() << " enabled "
      << s.IsEnabled() << " team " << s.GetTeam() << " source " << s.GetSpawnSource() << " key "
      << s.GetPythonKey() << "\n";
    for (const SYCO_UnitType* t : s.GetPayload())
      d << " payload " << t->GetNameHash() << "\n";
    // A state that is missing drops its line instead of being read through null, so an aid lost in
    // the load shows up as a difference in the text.
    for (uint32_t locId : {KC_Adler32Hash("barrage"), KC_Adler32Hash("left")})
      if (const ZAR_Support::SupportThingState* t = o.mySupport.FindSupportThingState(locId))
        d << "state " << t->mySupportThingId << " level " << t->myLevel << " end " << t->myCooldownEnd << " use "
          << t->myInUse << "\n";
    d << "cooling " << o.mySupport.GetNumCooling() << "\n";
    for (const ZAR_SupportBarrage* b : o.mySupport.GetBarrages())
      d << "barrage " << b->GetBarrageId() << " id " << b->GetId() << " thing " << b->GetSupportThing()->GetId()
        << " target " << b->GetTargetPos().x << "," << b->GetTargetPos().z << " left "
        << b->GetNumberOfProjectilesLeft() << " init " << b->GetInitTime() << " level " << b->GetUpgradeLevel()
        << " area " << b->GetTargetArea()[0] << "," << b->GetTargetArea()[8] << "\n";
    d << "weather " << o.myWeather.GetWeatherName() << " " << o.myWeather.GetViewRangeFactor() << " "
      << o.myWeather.GetWeaponRangeFactor() << "\n";
    return d.str();
  }

  // Cuts the file name off this source's path and puts the script's name in its place:
  // "/a/b/test.cpp" gives "/a/b/save_stream_reader.py". The script has to stay beside this source.
  std::string ReaderScript()
  {
    const std::string locHere = ZAV_SOURCE_FILE;
    return locHere.substr(0, locHere.find_last_of('/')) + "/save_stream_reader.py";
  }
}

// The second half of the fresh-process test: started by it as a child.
TEST(ZavgMatchSave, LoadsTheSavedMatchGivenToThisProcess)
{
  // The parent test hands over the three paths in the environment. In an ordinary run of all tests
  // they are unset and this test skips itself.
  const char* locIn = Env("ZAVG_SAVE_IN");
  const char* locOut = Env("ZAVG_SAVE_OUT");
  const char* locDump = Env("ZAVG_SAVE_DUMP");
  if (!locIn || !locOut || !locDump)
    GTEST_SKIP() << "runs as the child of TheMatchObjectsComeBackInAFreshProcess";
  // The clock the saved times are kept against stands where it stood (at 0,
  // where an unset time of 0 keeps its value).
  sycotest::GameTime locClock(0.0f);
  ASSERT_TRUE(SycoStartLoadFrom(locIn));
  // The harness is made after the load has been started, and Objects after the harness whose game
  // and players it takes. FinishLoad comes when all of them exist.
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(16, true));
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(ZarLoadFortificationTypes(*h));
  ASSERT_TRUE(h->myUnits->LoadSaved());
  std::unique_ptr<Objects> o(new Objects(*h));
  ASSERT_TRUE(o->myPoints.LoadSaved());
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  // The parent checks the result in two ways: the text for the values the objects show, and the
  // second save for the bytes they write again.
  WriteBytes(locDump, Describe(*o));
  ASSERT_TRUE(SycoSavePersistentTo(locOut));
}

TEST(ZavgMatchSave, TheMatchObjectsComeBackInAFreshProcess)
{
  ZavTempDir locDir;
  std::string locBefore;
  {
    sycotest::GameTime locClock(0.0f);
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(16, true));
    ASSERT_TRUE(h->IsReady());
    ASSERT_TRUE(ZarLoadFortificationTypes(*h));
    Objects o(*h);
    ASSERT_TRUE(BuildScene(*h, o));
    locBefore = Describe(o);
    ASSERT_TRUE(SycoSavePersistentTo(locDir.File("first.sav")));
  }
  // The values the scene holds, so that equal descriptions mean something.
  EXPECT_NE(locBefore.find("fortification 501 level 1 state 1/1 timer 160"), std::string::npos) << locBefore;
  EXPECT_NE(locBefore.find("perimeter 12 key"), std::string::npos) << locBefore;
  EXPECT_NE(locBefore.find(" payload " + std::to_string(KC_Adler32Hash("crate"))), std::string::npos) << locBefore;
  // The aid's id is far above 255.
  EXPECT_NE(locBefore.find(" id " + std::to_string(KC_Adler32Hash("barrage")) + " thing " +
                           std::to_string(KC_Adler32Hash("left"))),
            std::string::npos)
    << locBefore;
  EXPECT_NE(locBefore.find("weather fog 0.5 0.25"), std::string::npos) << locBefore;

  // Starts at -1 so that a command that sets no status cannot pass for a success of 0.
  int locStatus = -1;
  const std::string locOutput =
    ZavRunCommand("ZAVG_SAVE_IN='" + locDir.File("first.sav") + "' ZAVG_SAVE_OUT='" + locDir.File("second.sav") +
                    "' ZAVG_SAVE_DUMP='" + locDir.File("dump.txt") + "' /proc/" + std::to_string(getpid()) +
                    "/exe --gtest_filter=ZavgMatchSave.LoadsTheSavedMatchGivenToThisProcess 2>&1",
                  &locStatus);
  ASSERT_EQ(locStatus, 0) << locOutput;
  EXPECT_EQ(SycoReadFileBytes(locDir.File("dump.txt")), locBefore);
  // Compared inside EXPECT_TRUE so that a difference does not print two binary files into the log.
  EXPECT_TRUE(SycoReadFileBytes(locDir.File("second.sav")) == SycoReadFileBytes(locDir.File("first.sav")));

  // The barrage's members and widths, as a reader of the stream's layout sees them.
  const std::string locBarrages =
    ZavRunCommand("/usr/bin/python3 '" + ReaderScript() + "' '" + locDir.File("first.sav") + "' ZAR_SupportBarrage",
                  &locStatus);
  ASSERT_EQ(locStatus, 0) << locBarrages;
  std::istringstream locLines(locBarrages);
  // The scene has two barrages. The first word of the first line names one of them, and the loop
  // keeps the lines that begin with that word and a space; with the space, "12" does not also take
  // the lines of "123".
  std::string locFirst, locLine, locMembers;
  while (std::getline(locLines, locLine))
  {
    if (locFirst.empty())
      locFirst = locLine.substr(0, locLine.find(' '));
    if (locLine.compare(0, locFirst.size() + 1, locFirst + " ") == 0)
      locMembers += locLine.substr(locFirst.size() + 1) + "\n";
  }
  // The id has four bytes, enough for a whole Adler-32 sum, and the position twelve, three floats
  // of four. A member added, dropped, reordered or resized in the saved form fails here.
  EXPECT_EQ(locMembers, "member 'myId' memory 4\nmember 'myTargetPos' memory 12\n"
                        "member 'myNumberOfProjectilesLeft' memory 4\nmember 'myTimeOfNextProjectile' time 4\n"
                        "member 'myTimeOfActivation' time 4\nmember 'myInitTime' time 4\n"
                        "member 'myUpgradeLevel' memory 4\nmember 'myTargetArea' memory 40\n");
}

TEST(ZavgMatchSave, ABarrageSavedWithAOneByteIdStillLoads)
{
  ZavTempDir locDir;
  {
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(16, true));
    ASSERT_TRUE(h->IsReady());
    ASSERT_TRUE(ZarLoadFortificationTypes(*h));
    Objects o(*h);
    ASSERT_TRUE(BuildScene(*h, o));
    ASSERT_TRUE(SycoSavePersistentTo(locDir.File("wide.sav")));
  }
  // Every "myId" record of four bytes becomes the one-byte record of the old form.
  std::string locBytes = SycoReadFileBytes(locDir.File("wide.sav"));
  // A length of 4, the name "myId" and a value length of 4, each length in four bytes with the low
  // one first. The size 12 is given because the literal holds zero bytes and would otherwise end
  // at the first.
  const std::string locName = std::string("\x04\0\0\0myId\x04\0\0\0", 12);
  int locCuts = 0;
  for (size_t at = locBytes.find(locName); at != std::string::npos; at = locBytes.find(locName, at + 1))
  {
    // Offset 8 is the value's length and offset 12 its low byte. Eight bytes, length and value,
    // become five: length 1 and that low byte. A value stored as 78 56 34 12 keeps the 78. The
    // record then no longer matches the search.
    locBytes.replace(at + 8, 8, std::string("\x01\0\0\0", 4) + locBytes.substr(at + 12, 1));
    ++locCuts;
  }
  // One record for each of the scene's two barrages. Any other count would mean that the search
  // had hit something else or missed one.
  ASSERT_EQ(locCuts, 2);
  WriteBytes(locDir.File("narrow.sav"), locBytes);
  ASSERT_TRUE(SycoStartLoadFrom(locDir.File("narrow.sav")));
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(16, true));
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(h->myUnits->LoadSaved());
  Objects o(*h);
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  // The points are not loaded in this test, as it looks at the support alone. Both barrages have
  // to be there although each record is three bytes shorter than before.
  ASSERT_EQ(o.mySupport.GetBarrages().Count(), 2);
  EXPECT_EQ(o.mySupport.GetBarrages()[0]->GetId(), KC_Adler32Hash("barrage") & 0xFF);
}
