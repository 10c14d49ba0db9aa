// Save games of the match: units with their orders, squads and relations
// through the persistence stream and back in a fresh process, the stream's
// member names and widths as an independent reader sees them, and damaged
// records that fail the load without leaving a unit behind.
#include "kf_file.h"
#include "syco_persistencemanager.h"
#include "syco_testsupport.h"
#include "syco_unittype.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zar_unitparasite.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{



  // Replaces the whole file. Binary mode keeps every byte as given, and the stream flushes and
  // closes on return, so the file can be loaded by the next statement.
  void WriteBytes(const std::string& aPath, const std::string& someBytes)
  {
    std::ofstream locOut(aPath, std::ios::binary);
    locOut << someBytes;
  }

  // Two tanks of both sides, a squad leader with its two riflemen and a
  // crate; a hit, experience, target acquisition pushed twice, an excluded
  // crate, two moves and an attack queued, and relations of two kinds.
  bool BuildScene(ZAR_ServerHarness& h)
  {
    // The order of creation matters. The tests look the tank up as unit 0 and a rifleman as unit
    // 3, and the expected order text names the tank by id 0. A unit added ahead of these shifts
    // the ids and breaks the expected strings.
    ZAR_Unit* locTank = h.myUnits->CreateUnit(h.Creation("tank", 0, 300.0f, 300.0f));
    ZAR_Unit* locEnemy = h.myUnits->CreateUnit(h.Creation("tank", 9, 600.0f, 300.0f));
    ZAR_Unit* locLeader = h.myUnits->CreateUnit(h.Creation("leader", 3, 900.0f, 900.0f));
    ZAR_Unit* locCrate = h.myUnits->CreateUnit(h.Creation("crate", 5, 400.0f, 800.0f));
    // Four calls give six units, because the leader brings its two riflemen along.
    if (!locTank || !locEnemy || !locLeader || !locCrate || h.myUnits->GetCount() != 6)
      return false;
    // The hit of 30 leaves the health of 70 that the fresh-process test looks for.
    locTank->Damage(30, &h.At(9), 0, locEnemy);
    locTank->AddExperience(15.0f);
    locEnemy->SetTargetAqcuireDisabled(true);
    locEnemy->SetTargetAqcuireDisabled(true);
    locCrate->PushExclude(true);
    // The two moves differ in every argument, so orders that come back swapped, or with two fields
    // exchanged, change the description.
    locTank->QueueMove(KC_Vector3f(310.0f, 0.0f, 320.0f), 1.5f, 7.0f, 1, 2);
    locTank->QueueMove(KC_Vector3f(330.0f, 0.0f, 340.0f), -0.5f, 3.0f, 0, 0);
    locEnemy->QueueAttack(locTank);
    ZAR_Unit* locRifleman = h.myUnits->GetUnit(3);
    return locRifleman && h.myUnits->GetRelations().CreateRelation(2, locEnemy, locRifleman) &&
           h.myUnits->GetRelations().CreateRelation(3, locTank, locCrate);
  }

  // Every saved value of every unit, one line each.
  std::string Describe(ZAR_ServerHarness& h)
  {
    std::ostringstream o;
    // Nine significant digits tell any two different floats apart. With the default of six, a
    // value slightly changed by saving and loading could print the same.
    o.precision(9);
    o << "count " << h.myUnits->GetCount() << "\n";
    // Walks the ids rather than the count, since removed units leave gaps in the table. Output in
    // id order makes two descriptions comparable as plain text.
    for (unsigned i = 0; i < ZAR_UnitContainer::MAX_UNITS; ++i)
    {
      ZAR_Unit* u = h.myUnits->GetUnit(i);
      if (!u)
        continue;
      const KC_Vector3f p = u->GetPosition();
      // An owner of -1 stands for a unit without one. The stack and flag of target acquisition are
      // printed without a space between them, so a stack of 2 with the flag set reads "acquire
      // 21".
      o << "unit " << i << " key " << u->GetKey() << " type " << u->GetType()->GetNameHash() << " owner "
        << (u->GetOwner() ? (int)u->GetOwner()->GetSlot() : -1) << " team " << u->GetTeam() << " health "
        << u->GetHealth() << " state " << u->GetState() << " experience " << u->GetExperience() << " level "
        << u->GetExperienceLevel() << " squad " << u->GetSquadId() << " at " << p.x << "," << p.y << "," << p.z
        << " heading " << u->GetBodyHeading() << " acquire " << u->GetTargetAqcuireDisabledStack()
        << u->IsTargetAcquireDisabled() << " excluded " << u->IsExcluded() << " los " << u->GetLosDisabledStack()
        << " invulnerable " << u->IsInvulnerable() << u->GetInvulnerableTimer() << " credit " << u->GetCreditValue()
        << " spawn " << u->GetSpawnSource() << " fortification " << u->IsFortificationUnit() << " enabled "
        << u->IsEnabledAndAlive() << " state set " << (u->GetCurrentState() != nullptr) << "\n";
      // Target words are printed in hex because each packs two 16-bit ids. The attack on unit 0
      // gives 2000000: the low half is id 0 and the high half, 200, is the empty id. A word with
      // both places empty reads 2000200.
      for (const ZAR_Unit::QueuedOrder* q : u->GetQueuedOrders())
        o << "  order " << q->GetKey() << " type " << q->myType << " at " << q->myPosition.x << ","
          << q->myPosition.z << " heading " << q->myHeading << " speed " << q->mySpeed << " back "
          << (int)q->myMoveBackwardsFlag << " path " << q->myPathTypeOverride << " targets " << std::hex
          << q->myTargetList[0] << " " << q->myTargetList[3] << std::dec << "\n";
      // Prints at most one partner for each kind, which is enough for a scene where no unit has
      // two relations of the same kind.
      for (int k = 0; k < ZAR_UnitRelation::NUM_KINDS; ++k)
        if (ZAR_Unit* locOther = h.myUnits->GetRelations().GetOther(k, u, nullptr))
          o << "  relation " << k << " with " << locOther->GetId() << "\n";
    }
    ZAR_UnitContainer::UnitList locNear;
    locNear.Init(8, 8, true);
    // Asks the position search instead of the table. A loaded unit that is listed but was never
    // entered at its place changes this count.
    h.myUnits->FindUnitsInCircle(KC_Vector3f(300.0f, 0.0f, 300.0f), 20.0f, locNear);
    o << "near the first tank " << locNear.Count() << "\n";
    for (unsigned i = 0; i < ZAR_UnitContainer::MAX_UNITS; ++i)
      if (ZAR_Unit* u = h.myUnits->GetUnit(i))
      {
        ZAR_UnitContainer::UnitList locSquad;
        locSquad.Init(8, 8, true);
        o << "squad of " << i << ": " << h.myUnits->GetSquads().GetUnitsInSquad(u->GetSquadId(), locSquad) << "\n";
      }
    // Squad definitions are looked up by the hash of the leader's type, so this part covers what
    // is kept per type rather than per unit.
    if (const ZAVG_SquadDefinition* d = h.myUnits->GetSquadDefinitions().FindDefinition(h.Type("leader")->GetNameHash()))
      for (int i = 0; i < d->GetUnitTypeIds().Count(); ++i)
        o << "defined " << d->GetUnitTypeIds()[i] << " for " << d->GetUnitCosts()[i] << "\n";
    return o.str();
  }

  // Finds the reader script beside this source file by cutting the path after its last slash:
  // "a/b/test.cpp" becomes "a/b/save_stream_reader.py".
  std::string ReaderScript()
  {
    const std::string locHere = ZAV_SOURCE_FILE;
    return locHere.substr(0, locHere.find_last_of('/')) + "/save_stream_reader.py";
  }

  // Treats a variable set to nothing like one that is not set, so callers need a single null
  // check.
  const char* Env(const char* aName)
  {
    const char* locValue = std::getenv(aName);
    return locValue && *locValue ? locValue : nullptr;
  }
}

// The second half of the fresh-process test: started by it as a child.
TEST(ZarSaveGame, LoadsTheSavedGameGivenToThisProcess)
{
  // All three variables must be given. In an ordinary run of the whole suite none is, and the test
  // skips itself.
  const char* locIn = Env("ZAR_SAVE_IN");
  const char* locOut = Env("ZAR_SAVE_OUT");
  const char* locDump = Env("ZAR_SAVE_DUMP");
  if (!locIn || !locOut || !locDump)
    GTEST_SKIP() << "runs as the child of UnitsOrdersSquadsAndRelationsComeBackInAFreshProcess";
  // Each load in these tests keeps this order: open the stream, build the harness, let the unit
  // table load, then finish. The table reads its records from the stream opened here, so LoadSaved
  // has to come before FinishLoad.
  ASSERT_TRUE(SycoStartLoadFrom(locIn));
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(h->myUnits->LoadSaved());
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  // Nobody is told of re-made units.
  EXPECT_TRUE(h->Receivers("UnitCreate").empty());
  // Described before it is saved again, so the dump shows the state as loaded.
  WriteBytes(locDump, Describe(*h));
  ASSERT_TRUE(SycoSavePersistentTo(locOut));
}

// Saves the scene here and has a child process load it, describe it and save it again. A new
// process has no static state left from building the scene, so whatever matches can only have come
// through the file.
TEST(ZarSaveGame, UnitsOrdersSquadsAndRelationsComeBackInAFreshProcess)
{
  ZavTempDir locDir;
  std::string locBefore;
  {
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
    ASSERT_TRUE(h->IsReady());
    ASSERT_TRUE(BuildScene(*h));
    locBefore = Describe(*h);
    ASSERT_TRUE(SycoSavePersistentTo(locDir.File("first.sav")));
  }
  // The values the scene must hold, so that equal descriptions mean more
  // than two empty tables.
  EXPECT_NE(locBefore.find("health 70"), std::string::npos) << locBefore;
  // The stack of 2 and the set flag, printed together. Losing one of the two pushes would give
  // "acquire 11".
  EXPECT_NE(locBefore.find("acquire 21"), std::string::npos) << locBefore;
  EXPECT_NE(locBefore.find("relation 2 with 3"), std::string::npos) << locBefore;
  // The attack's first word holds its target, unit 0, beside an empty id.
  EXPECT_NE(locBefore.find("targets 2000000 2000200"), std::string::npos) << locBefore;
  EXPECT_NE(locBefore.find("excluded 1"), std::string::npos) << locBefore;
  // Unit 3 is a rifleman, and its squad counts the leader and both riflemen.
  EXPECT_NE(locBefore.find("squad of 3: 3\n"), std::string::npos) << locBefore;
  EXPECT_NE(locBefore.find("defined 141754990 for 34\n"), std::string::npos) << locBefore;

  // Starts at a failing value, so only a status reported by the command can satisfy the check.
  int locStatus = -1;
  // Runs this same executable again. The path uses this process's own id because the command goes
  // through a shell, where /proc/self/exe would name the shell. The paths are quoted for the shell
  // too.
  const std::string locOutput =
    ZavRunCommand("ZAR_SAVE_IN='" + locDir.File("first.sav") + "' ZAR_SAVE_OUT='" + locDir.File("second.sav") +
                    "' ZAR_SAVE_DUMP='" + locDir.File("dump.txt") +
                    "' /proc/" + std::to_string(getpid()) +
                    "/exe --gtest_filter=ZarSaveGame.LoadsTheSavedGameGivenToThisProcess 2>&1",
                  &locStatus);
  // Status 0 alone proves little, since a child that skipped its test exits with 0 as well. The
  // dump and the second save are what show that the load took place.
  ASSERT_EQ(locStatus, 0) << locOutput;
  EXPECT_EQ(SycoReadFileBytes(locDir.File("dump.txt")), locBefore);
  // Saved again, the loaded game gives the same bytes.
  const std::string locFirst = SycoReadFileBytes(locDir.File("first.sav"));
  // Keeps the next comparison from passing on two empty files.
  EXPECT_GT(locFirst.size(), 1000u);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary streams on a failure.
  // Equal bytes also require that keys and the order of records survive the load.
  EXPECT_TRUE(SycoReadFileBytes(locDir.File("second.sav")) == locFirst);
}

TEST(ZarSaveGame, TheStreamNamesTheUnitsMembersWithTheirWidths)
{
  ZavTempDir locDir;
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(BuildScene(*h));
  ASSERT_TRUE(SycoSavePersistentTo(locDir.File("game.sav")));
  // The trailing space ends the key, so that key 1 does not also match the lines of key 12.
  const std::string locUnitKey = std::to_string(h->myUnits->GetUnit(0)->GetKey()) + " ";
  const std::string locOwnerKey = std::to_string(h->Players().GetServerPlayer(0)->GetKey());

  // Runs the Python reader on one database of the save, so names and widths are judged without the
  // game's own loading code. The status is checked with EXPECT because an ASSERT cannot be used in
  // a lambda that returns a value.
  const auto Read = [&](const char* aDatabase) {
    int locStatus = -1;
    std::string locText = ZavRunCommand("/usr/bin/python3 '" + ReaderScript() + "' '" + locDir.File("game.sav") +
                                          "' '" + aDatabase + "'",
                                        &locStatus);
    EXPECT_EQ(locStatus, 0) << locText;
    return locText;
  };
  // The first tank's lump, in registration order.
  std::string locUnit;
  {
    // The reader lists all units, so the tank's lines are picked out by key and the key is cut
    // off. What remains does not depend on the key's value.
    std::istringstream locLines(Read("ZAR_Unit"));
    std::string locLine;
    while (std::getline(locLines, locLine))
      if (locLine.compare(0, locUnitKey.size(), locUnitKey) == 0)
        locUnit += locLine.substr(locUnitKey.size()) + "\n";
  }
  std::string locWanted;
  // Order and spelling are compared exactly, including the space at the end of
  // 'myTargetAqcuireDisabledStack '. Changing a member's name, width or place in the registration
  // changes the stream and must be matched here.
  const struct
  {
    const char* myName;
    // The width in bytes as text. Null marks the one member saved as a pointer, which is expected
    // as the owner's type and key instead of a width.
    const char* myWidth;
  } locMembers[] = {
    {"myPurchaseCost", "4"}, {"myGameOwner", nullptr}, {"myPosition", "12"}, {"myBodyHeading", "4"},
    {"myLookHeading", "4"}, {"myLookPitch", "4"}, {"myHealth", "4"}, {"myState", "4"}, {"myEnabledFlag", "1"},
    {"myFireBehaviour", "4"}, {"myExperience", "4"}, {"myTeam", "4"}, {"myExcludedFlag", "1"},
    {"myExcludeStack", "4"}, {"myLosDisabledFlag", "1"}, {"myLosDisabledStack", "4"}, {"mySquadId", "4"},
    {"myTargetAqcuireDisabledStack ", "4"}, {"myTargetAqcuireDisabledFlag", "1"}, {"myIsPrisonerFlag", "1"},
    {"myIsReplacementUnitFlag", "1"}, {"myPointCapturerFlag", "1"}, {"myContainableType", "4"},
    {"myCPC_ContainableType", "4"}, {"myDirectFireMode", "1"}, {"myDcMovement", "4"}, {"myDcTurning", "4"},
    {"mySpawnSource", "4"}, {"myCreditValue", "4"}, {"myLoadPosition", "12"}, {"myIsFortificationUnitFlag", "1"},
    {"myHoveringDownSplineEndTime", "4"}, {"myHoveringDownSplineStartTime", "4"},
    {"myHoveringDownSplineStartPos", "12"}, {"myInvulnerableFlag", "1"}, {"myInvulnerableTimer", "4"},
    {"mySquadDefinitionKey", "4"}, {"myPythonTrackingFlags", "4"},
  };
  for (const auto& m : locMembers)
    locWanted += std::string("member '") + m.myName + "' " +
                 (m.myWidth ? std::string("memory ") + m.myWidth : "pointer ZAR_Player:" + locOwnerKey) + "\n";
  // The two queued moves follow as dynamic members of type 0.
  const ZAR_Unit* locTank = h->myUnits->GetUnit(0);
  for (const ZAR_Unit::QueuedOrder* q : locTank->GetQueuedOrders())
    locWanted += "dynamic ZAR_Unit::QueuedOrder " + std::to_string(q->GetKey()) + " type=0\n";
  // Compares the whole lump at once, so an extra, missing or moved member fails as surely as a
  // wrong width.
  EXPECT_EQ(locUnit, locWanted);

  // An order's lump and a relation's.
  const std::string locOrders = Read("ZAR_Unit::QueuedOrder");
  // Includes the word "member" so that only the order's own members match, and the remainder
  // starts at the quoted name.
  const std::string locFirstOrder = std::to_string(locTank->GetQueuedOrders()[0]->GetKey()) + " member ";
  std::string locOrder;
  {
    std::istringstream locLines(locOrders);
    std::string locLine;
    while (std::getline(locLines, locLine))
      if (locLine.compare(0, locFirstOrder.size(), locFirstOrder) == 0)
        locOrder += locLine.substr(locFirstOrder.size()) + "\n";
  }
  // The target list takes 16 bytes, eight ids of two bytes each. A move has no building, which the
  // reader shows as a pointer with an empty type name and key 0.
  EXPECT_EQ(locOrder,
            "'myPosition' memory 12\n'mySpeed' memory 4\n'myHeading' memory 4\n'myMoveBackwardsFlag' memory 1\n"
            "'myPathTypeOverride' memory 2\n'myTargetList' memory 16\n'myBuilding' pointer :0\n"
            "'myUnit' memory 4\n'myWaypoint' memory 4\n'myFormationKeeper' memory 4\n");
  // Relations are keyed 1 and 2 in the order the scene made them, and each holds just the two unit
  // ids.
  EXPECT_EQ(Read("ZAR_UnitRelation::Relation"),
            "1 member 'myFirstUnit' memory 2\n1 member 'mySecondUnit' memory 2\n"
            "2 member 'myFirstUnit' memory 2\n2 member 'mySecondUnit' memory 2\n");
  // The kind is not part of a relation's own lump. It is stored with the link from the container
  // to the relation, which is where the damage test alters it.
  EXPECT_EQ(Read("ZAR_UnitRelation"), "1 dynamic ZAR_UnitRelation::Relation 1 kind=2\n"
                                      "1 dynamic ZAR_UnitRelation::Relation 2 kind=3\n");
}

TEST(ZarSaveGame, DamagedRecordsFailTheLoadAndLeaveNoUnit)
{
  ZavTempDir locDir;
  std::string locGood;
  std::string locTypeHash;
  {
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
    ASSERT_TRUE(h->IsReady());
    ASSERT_TRUE(BuildScene(*h));
    ASSERT_TRUE(SycoSavePersistentTo(locDir.File("good.sav")));
    // Taken as decimal text because that is how the hash appears in the stream, so it can be
    // searched for and replaced there.
    locTypeHash = std::to_string(h->myUnits->GetUnit(0)->GetType()->GetNameHash());
  }
  locGood = SycoReadFileBytes(locDir.File("good.sav"));

  // Each damage keeps the stream's sizes: a text of the same length or the
  // bytes of a position.
  const auto ReplaceAfter = [](std::string aBytes, const std::string& anAnchor, const std::string& aWhat,
                               const std::string& aBy) {
    // The search for the text starts at the anchor, since short texts such as an id may also occur
    // earlier in the stream.
    const size_t locAnchor = aBytes.find(anAnchor);
    const size_t locAt = locAnchor == std::string::npos ? locAnchor : aBytes.find(aWhat, locAnchor);
    // A text that is not found, or a replacement of another length, gives an empty string. The
    // size check in the loop below then reports the case instead of testing an undamaged file.
    if (locAt == std::string::npos || aWhat.size() != aBy.size())
      return std::string();
    return aBytes.replace(locAt, aWhat.size(), aBy);
  };
  // Twelve bytes of 0xff make three floats with all bits set: the exponent is full and the
  // fraction is not zero, which is a NaN in each coordinate.
  std::string locNaN(12, '\xff');
  // The member's name followed by its size, 12, as four little-endian bytes. The explicit length
  // of 4 keeps the zero bytes, at which a plain C string would end.
  const std::string locPositionName = std::string("myPosition") + std::string("\x0c\0\0\0", 4);
  std::string locWithNaN = locGood;
  {
    // Queued orders have a 12-byte myPosition too. Starting at myGameOwner, which an order lacks
    // and a unit saves just before its position, makes sure a unit's position is hit.
    const size_t locOwner = locWithNaN.find("myGameOwner");
    const size_t locAt = locOwner == std::string::npos ? locOwner : locWithNaN.find(locPositionName, locOwner);
    ASSERT_NE(locAt, std::string::npos);
    // Skips the name and size and overwrites the value alone, so the stream can still be walked.
    locWithNaN.replace(locAt + locPositionName.size(), 12, locNaN);
  }
  // The damaged texts carry four-byte lengths. For the id that is length 2, "id", length 1 and one
  // digit: 4 + 2 + 4 + 1 = 11 bytes. For kind and type it is 4 + 4 + 1 = 9. The digit stands in a
  // literal of its own because "\0" directly followed by "1" would be read as the single octal
  // escape "\01".
  const struct
  {
    const char* myWhat;
    // A complete save with one damage in it, or empty if the damage could not be applied.
    std::string myBytes;
  } locCases[] = {
    {"unknown unit type", ReplaceAfter(locGood, "ZAR_UnitContainer::Unit", locTypeHash,
                                       std::string(locTypeHash.size(), '7'))},
    // The second unit saved under the first one's id.
    {"two units under one id", ReplaceAfter(locGood, "ZAR_UnitContainer::Unit", std::string("\x02\0\0\0id\x01\0\0\0" "1", 11),
                                            std::string("\x02\0\0\0id\x01\0\0\0" "0", 11))},
    {"relation kind 9", ReplaceAfter(locGood, "ZAR_UnitRelation::Relation", std::string("kind\x01\0\0\0" "2", 9),
                                     std::string("kind\x01\0\0\0" "9", 9))},
    {"order of type 7", ReplaceAfter(locGood, "ZAR_Unit::QueuedOrder", std::string("type\x01\0\0\0" "0", 9),
                                     std::string("type\x01\0\0\0" "7", 9))},
    {"position not a number", locWithNaN},
  };
  for (const auto& c : locCases)
  {
    // These two checks prove that the damage was applied: an empty result has the wrong size, and
    // an unchanged one equals the good save.
    ASSERT_EQ(c.myBytes.size(), locGood.size()) << c.myWhat;
    ASSERT_NE(c.myBytes, locGood) << c.myWhat;
    WriteBytes(locDir.File("bad.sav"), c.myBytes);
    // Opening must still succeed, because the stream's framing is intact. The bad value has to be
    // found by LoadSaved.
    ASSERT_TRUE(SycoStartLoadFrom(locDir.File("bad.sav"))) << c.myWhat;
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
    ASSERT_TRUE(h->IsReady());
    {
      ZavAssertCatcher locQuiet;
      EXPECT_FALSE(h->myUnits->LoadSaved()) << c.myWhat;
      // Finished even though the load has failed, since the next case starts another one in the
      // same process. The result is not checked.
      SYCO_PersistenceManager::FinishLoad();
    }
    // A failed load must leave nothing in any place that knows units: the table, the relations,
    // the persistent instances and the position search. Checking the table alone would miss a unit
    // that was made but never listed.
    EXPECT_EQ(h->myUnits->GetCount(), 0) << c.myWhat;
    EXPECT_EQ(h->myUnits->GetRelations().CountRelations(2, nullptr, nullptr), 0) << c.myWhat;
    EXPECT_EQ(SYCO_PersistentInstanceManager<ZAR_Unit>::ourInstance.GetInstanceCount(), 0) << c.myWhat;
    EXPECT_EQ(SYCO_PersistentInstanceManager<ZAR_Unit::QueuedOrder>::ourInstance.GetInstanceCount(), 0) << c.myWhat;
    ZAR_UnitContainer::UnitList locNear;
    locNear.Init(8, 8, true);
    // The radius of 2000 reaches every position of the scene, whose units stand between 300 and
    // 900 on both axes.
    h->myUnits->FindUnitsInCircle(KC_Vector3f(300.0f, 0.0f, 300.0f), 2000.0f, locNear);
    EXPECT_EQ(locNear.Count(), 0) << c.myWhat;
    // The table works on: a new unit takes the first id.
    ZAR_Unit* locNew = h->myUnits->CreateUnit(h->Creation("tank", 0, 300.0f, 300.0f));
    ASSERT_TRUE(locNew) << c.myWhat;
    // Id 0 shows that the failed load holds no id back.
    EXPECT_EQ(locNew->GetId(), 0) << c.myWhat;
  }
}

TEST(ZarSaveGame, AResidentInsideABuildingIsStillInsideAfterTheLoad)
{
  ZavTempDir locDir;
  // Index 0 is the resident inside, index 1 the one outside.
  uint32_t locKeys[2] = {0, 0};
  {
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
    ASSERT_TRUE(h->IsReady());
    ZAR_Unit* locInside = h->myUnits->CreateUnit(h->Creation("dweller", 0, 300.0f, 300.0f));
    ZAR_Unit* locOutside = h->myUnits->CreateUnit(h->Creation("dweller", 9, 600.0f, 300.0f));
    ASSERT_TRUE(locInside && locOutside);
    // Set on one of the two units only, so that a load which sets or clears the flag for both is
    // noticed.
    locInside->GetResident()->SetInBuilding(true);
    locKeys[0] = locInside->GetKey();
    locKeys[1] = locOutside->GetKey();
    ASSERT_TRUE(SycoSavePersistentTo(locDir.File("game.sav")));
  }
  // Each resident is saved under its unit's key, its flag one byte wide.
  int locStatus = -1;
  const std::string locText = ZavRunCommand("/usr/bin/python3 '" + ReaderScript() + "' '" + locDir.File("game.sav") +
                                              "' 'ZAR_Resident'",
                                            &locStatus);
  ASSERT_EQ(locStatus, 0) << locText;
  EXPECT_EQ(locText, std::to_string(locKeys[0]) + " member 'myIsInBuildingFlag' memory 1\n" +
                       std::to_string(locKeys[1]) + " member 'myIsInBuildingFlag' memory 1\n");

  // This load runs in the process that made the save. The first harness must be gone by now, which
  // the block above sees to, because the persistent instance managers are static and would still
  // hold its units.
  ASSERT_TRUE(SycoStartLoadFrom(locDir.File("game.sav")));
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  ASSERT_TRUE(h->IsReady());
  EXPECT_TRUE(h->myUnits->LoadSaved());
  SYCO_PersistenceManager::FinishLoad();
  ASSERT_EQ(h->myUnits->GetCount(), 2);
  // The ids follow the order of creation, so unit 0 is the resident that was put inside.
  ZAR_Unit* locInside = h->myUnits->GetUnit(0);
  ZAR_Unit* locOutside = h->myUnits->GetUnit(1);
  ASSERT_TRUE(locInside && locOutside);
  EXPECT_EQ(locInside->GetKey(), locKeys[0]);
  EXPECT_TRUE(locInside->IsInsideBuilding());
  EXPECT_FALSE(locOutside->IsInsideBuilding());
}

namespace
{
  // Every unit the table lists is one live persistent unit and one grid
  // entry, and every relation joins two listed units.
  void ExpectNoGhosts(ZAR_ServerHarness& h, int aTick)
  {
    ZAR_UnitContainer::UnitList locAll;
    // Room for 512 units, the full table.
    locAll.Init(512, 64, true);
    // Units are placed between 40 and about 1490 on both axes. The farthest corner is some 1030
    // from this centre, so a radius of 3000 takes in all of them.
    h.myUnits->FindUnitsInCircle(KC_Vector3f(768.0f, 0.0f, 768.0f), 3000.0f, locAll);
    ASSERT_EQ(locAll.Count(), (int)h.myUnits->GetCount()) << "tick " << aTick;
    ASSERT_EQ(SYCO_PersistentInstanceManager<ZAR_Unit>::ourInstance.GetInstanceCount(), (int)h.myUnits->GetCount())
      << "tick " << aTick;
    // Equal counts could hide one stray unit making up for one missing. Each unit found must
    // therefore also be the one listed under its own id.
    for (int i = 0; i < locAll.Count(); ++i)
      ASSERT_EQ(h.myUnits->GetUnit(locAll[i]->GetId()), locAll[i]) << "tick " << aTick;
    for (int k = 0; k < ZAR_UnitRelation::NUM_KINDS; ++k)
    {
      // Adds up the relations of the listed units and compares them with the total of the kind. A
      // relation still held by a removed unit is in the total but not in the sum.
      int locListed = 0;
      for (unsigned i = 0; i < ZAR_UnitContainer::MAX_UNITS; ++i)
        if (ZAR_Unit* u = h.myUnits->GetUnit(i))
          locListed += h.myUnits->GetRelations().CountRelations(k, u, nullptr);
      ASSERT_EQ(locListed, h.myUnits->GetRelations().CountRelations(k, nullptr, nullptr))
        << "kind " << k << " tick " << aTick;
    }
    // Every sub-group member is a live unit that names its group, and
    // every group has one.
    int locMembers = 0;
    for (unsigned i = 0; i < ZAR_UnitContainer::MAX_UNITS; ++i)
      if (ZAR_Unit* u = h.myUnits->GetUnit(i))
        if (ZAVG_SubGroup* g = u->GetSubGroup())
        {
          ++locMembers;
          // Checked both ways: the unit's group must list the unit, and each id the group lists
          // must be a live unit that points back to this group.
          ASSERT_GE(g->GetUnits().Find(u->GetId()), 0) << "tick " << aTick;
          for (uint16_t locId : g->GetUnits())
            ASSERT_TRUE(h.myUnits->GetUnit(locId) && h.myUnits->GetUnit(locId)->GetSubGroup() == g)
              << "tick " << aTick;
        }
    ASSERT_LE(h.myUnits->GetSubGroups().GetNumSubGroups(), locMembers) << "tick " << aTick;
  }

  // 10,000 ticks of seeded orders, damage, healing, relations, sub-groups and removals
  // over a full table; the saved bytes at the end.
  std::string PlaySeededMatch(unsigned aSeed)
  {
    std::string locBytes;
    ZavTempDir locDir;
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
    EXPECT_TRUE(h->IsReady());
    if (!h->IsReady())
      return locBytes;
    // All choices of the match come from this one generator, so the same seed gives the same
    // match. The order of draws within one argument list is up to the compiler, so saves are
    // comparable within one build only.
    std::mt19937 r(aSeed);
    // Gives 0 to aCount - 1, and aCount must be above zero. The remainder is taken directly
    // because the standard distributions may give other numbers with another library.
    const auto Pick = [&](int aCount) { return (int)(r() % (unsigned)aCount); };
    // Gives 40.0 to 1489.9 in steps of 0.1.
    const auto Place = [&]() { return 40.0f + (float)(r() % 14500) * 0.1f; };
    const char* const locTypes[] = {"tank", "crate", "rifleman", "wreck", "leader", "bunker"};
    // A full table to start: 512 crates on a grid, so none needs a search.
    for (int i = 0; i < 512; ++i)
      EXPECT_TRUE(h->myUnits->CreateUnit(h->Creation("crate", i % 16, 50.0f + 60.0f * (float)(i % 24),
                                                   50.0f + 60.0f * (float)(i / 24))));
    EXPECT_EQ(h->myUnits->GetCount(), 512);
    // The crates stand in 24 columns and 22 rows, the last at 50 + 60 * 21 = 1310. This spot at
    // 1400 lies beyond them, so the creation is refused for want of a free id and not for want of
    // room.
    EXPECT_EQ(h->myUnits->CreateUnit(h->Creation("crate", 0, 700.0f, 1400.0f)), nullptr);
    // Counts units that left as destroyed. The plain removals among the orders below are not
    // included.
    int locDestroyed = 0;
    // Sub-groups of two spread along a line beside their target.
    ZAVG_LineFormation locLine;
    h->myUnits->GetSubGroups().SetFormationPlacement(&locLine);
    const KC_Vector3f locAside(-20.0f, 0.0f, 0.0f);
    const KC_Vector3f locAcross(1.0f, 0.0f, 0.0f);
    // Sums the results of RequestSpread, so the check at the end fails if no spread was ever
    // accepted.
    int locSpreads = 0;
    for (int locTick = 1; locTick <= 10000; ++locTick)
    {
      // Computed from the tick number rather than added up, so rounding does not build up over the
      // 1000 seconds.
      h->myGame->SetTime(0.1f * (float)locTick);
      // Either pick may hit an empty id and give null, and both may give the same unit. The
      // branches below test for what they need.
      ZAR_Unit* u = h->myUnits->GetUnit((unsigned)Pick(512));
      ZAR_Unit* v = h->myUnits->GetUnit((unsigned)Pick(512));
      // The limits are cumulative percentages: below 25 creates a unit, 25 to 44 damages one, and
      // so on. A branch whose condition fails passes the tick to later ones. With 72 and no second
      // unit, no relation is made, and the branch below 82 removes relations of the first unit
      // instead. Adding a branch or moving a limit changes the whole match for a given seed.
      const int locOp = Pick(100);
      if (locOp < 25)
        h->myUnits->CreateUnit(h->Creation(locTypes[Pick(6)], Pick(16), Place(), Place()));
      else if (locOp < 45 && u)
        u->Damage(1 + Pick(60), &h->At(Pick(16)), 0, v);
      else if (locOp < 52 && u)
        u->ChangeHealth(1 + Pick(40), &h->At(Pick(16)), 0, v);
      else if (locOp < 62 && u)
        u->QueueMove(KC_Vector3f(Place(), 0.0f, Place()), 0.01f * (float)Pick(600), (float)Pick(20), Pick(2), Pick(3));
      else if (locOp < 68 && u)
        u->QueueAttack(v);
      else if (locOp < 70 && u)
        u->ClearOrders();
      else if (locOp < 78 && u && v && u != v)
        h->myUnits->GetRelations().CreateRelation(Pick(6), u, v);
      else if (locOp < 82 && u)
        h->myUnits->GetRelations().RemoveRelations(Pick(6), u, nullptr);
      else if (locOp < 92 && u)
        h->myUnits->RemoveUnit(u->GetId(), false);
      else if (locOp < 96 && u)
        u->SetTargetAqcuireDisabled(Pick(2) == 0);
      else if (locOp < 97 && u && v)
      {
        const uint16_t locIds[] = {u->GetId(), v->GetId()};
        h->myUnits->GetSubGroups().CreateSubGroup(locIds, 2, Pick(2) == 0);
      }
      else if (locOp < 98 && u && v)
        locSpreads += h->myUnits->GetSubGroups().RequestSpread(u->GetId(), v->GetId(), v->GetPosition() + locAside,
                                                              locAcross);
      else if (u)
        u->PushExclude(Pick(2) == 0);
      // The dead leave the table as destroyed.
      for (unsigned i = 0; i < ZAR_UnitContainer::MAX_UNITS; ++i)
        if (ZAR_Unit* d = h->myUnits->GetUnit(i))
          if (d->GetState() == ZAR_Unit::STATE_DEAD)
            locDestroyed += h->myUnits->RemoveUnit(i, true);
      // Emptied each tick so that the messages of 10,000 ticks do not pile up.
      h->myLog.clear();
      if (locTick % 1000 == 0)
      {
        ExpectNoGhosts(*h, locTick);
        // A failed ASSERT leaves only the function it stands in, so the helper's failure has to be
        // asked for here to stop the match.
        if (::testing::Test::HasFatalFailure())
          return locBytes;
      }
    }
    // The run did what it is for: units died, others came, orders and
    // relations stand.
    EXPECT_GT(locDestroyed, 100);
    EXPECT_GT(h->myUnits->GetCount(), 100);
    EXPECT_GT(SYCO_PersistentInstanceManager<ZAR_Unit::QueuedOrder>::ourInstance.GetInstanceCount(), 50);
    EXPECT_GT(h->myUnits->GetRelations().CountRelations(2, nullptr, nullptr), 5);
    EXPECT_GT(locSpreads, 0);
    EXPECT_TRUE(SycoSavePersistentTo(locDir.File("match.sav")));
    locBytes = SycoReadFileBytes(locDir.File("match.sav"));
    return locBytes;
  }
}

// Both matches run in one process with the same seed. Anything the first leaves behind that
// reaches the save, such as a key counter that is not reset, shows as a difference in the second.
TEST(ZarSaveGame, ASeededMatchOfTenThousandTicksSavesTheSameBytesTwice)
{
  const std::string locFirst = PlaySeededMatch(76);
  // Stops here if the first match broke off, since its empty result would be no measure for the
  // second.
  ASSERT_FALSE(HasFatalFailure());
  const std::string locSecond = PlaySeededMatch(76);
  // Guards against two short or empty saves that happen to be equal.
  EXPECT_GT(locFirst.size(), 10000u);
  EXPECT_TRUE(locFirst == locSecond) << locFirst.size() << " and " << locSecond.size() << " bytes";
}
