// The match objects' saved members come back in a fresh process: a set-off
// mine's time of death, a regenerator's next heal, a transport's owner,
// door slots and passengers (hidden), and a saved game loaded and saved
// again gives the same bytes; the building relations come back with them.
// The support abilities and the beacons they placed come back the same
// way, each beacon still answering to the ability that placed it.
#include "kf_file.h"
#include "ki_time.h"
#include "syco_persistencemanager.h"
#include "syco_testsupport.h"
#include "zar_container.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_serverframe.h"
#include "zar_serverharness.h"
#include "zar_simplecomponents.h"
#include "zar_unit.h"
#include "zav_testutil.h"
#include "zavg_building.h"
#include "zavg_deployable.h"
#include "zavg_specialability.h"
#include "zavo_deployabletype.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
  // Differences of float times carry small errors, so a value such as 0.4499998 is written as 0.45
  // and the texts can be compared exactly.
  float Rounded(float aValue)
  {
    return std::round(aValue * 1000.0f) / 1000.0f;
  }

  // Times relative to now, rounded to the millisecond.
  std::string Describe(ZAR_ServerHarness& h)
  {
    std::ostringstream t;
    // Subtracted from each time below. A mine due at 10.7 reads "blows in 0.45" at 10.25, and must
    // read the same after a load at 40.
    const float locNow = KI_Time::ourCurrentTime;
    for (unsigned i = 0; i < ZAR_UnitContainer::MAX_UNITS; ++i)
    {
      ZAR_Unit* u = h.myUnits->GetUnit(i);
      if (!u)
        continue;
      t << "unit " << i << " excluded " << u->IsExcluded() << " los " << u->IsLosDisabled();
      if (ZAR_Blower* b = u->GetBlower())
        t << " mine " << b->IsDetonated() << " blows in " << Rounded(b->GetTimeOfDeath() - locNow) << " damage "
          << b->GetDamage();
      for (ZAR_UnitParasite* c : u->GetParasites())
        if (ZAR_Regenerator* r = dynamic_cast<ZAR_Regenerator*>(c))
          t << " heals in " << Rounded(r->GetNextHealTime() - locNow);
      if (ZAR_Container* c = u->GetContainer())
      {
        const ZAR_Player* o = c->GetGameOwner();
        // -1 stands for a container without an owner.
        t << " transport of " << (o ? (int)o->GetSlot() : -1) << " doors";
        for (int s = 0; s < ZAR_Container::NUM_DOOR_SLOTS; ++s)
          t << " " << c->GetDoorSlotUnit(s);
        KC_GrowingArray<ZAR_Unit*> locPassengers(4, 4);
        c->GetPassengers(locPassengers);
        t << " carries";
        for (ZAR_Unit* p : locPassengers)
          t << " " << p->GetId();
      }
      t << "\n";
    }
    return t.str();
  }

  // Writes one line per relation, by kind and then in stored order, so a change of order after a
  // load would show as well.
  std::string DescribeBuildingRelations(const ZAR_BuildingRelation& someRelations)
  {
    std::ostringstream t;
    for (int k = 0; k < ZAR_BuildingRelation::NUM_KINDS; ++k)
      for (int i = 0; i < someRelations.Count(k); ++i)
        t << "building relation " << k << ": unit " << someRelations.Get(k, i)->myUnit << " building "
          << someRelations.Get(k, i)->myBuilding << "\n";
    return t.str();
  }

  // Gives null for a variable that is unset and for one that is empty, so callers need only test
  // the pointer.
  const char* Env(const char* aName)
  {
    const char* locValue = getenv(aName);
    return locValue && *locValue ? locValue : nullptr;
  }

  std::string Vec(const KC_Vector3f& v)
  {
    std::ostringstream t;
    t << "(" << Rounded(v.x) << " " << Rounded(v.y) << " " << Rounded(v.z) << ")";
    return t.str();
  }

  // Listed in the extent grid at its place.
  bool InGrid(ZAR_ServerHarness& h, ZAVG_GameObject* anObject)
  {
    ZAR_ObjectGrid::CellArray locFound(8, 8);
    // Searches within a distance of 1 of the object's own position. An object filed in the grid
    // under another place would be missed, which is what the caller wants to find out.
    h.myUnits->GetExtentGrid().FindObjectsInRing(0.0f, 1.0f, anObject->GetPosition(), locFound);
    for (ZAVG_GameObject* o : locFound)
      if (o == anObject)
        return true;
    return false;
  }

  // Every ability (state, time to ready while recharging, recharge; a
  // support's targets and deployable, a cloud ability's clouds and next
  // one, a healer's target) and every deployable (index, type, owner,
  // place, health, the ability it answers to), times relative to now.
  std::string DescribeSupports(ZAR_ServerHarness& h)
  {
    std::ostringstream t;
    const float locNow = KI_Time::ourCurrentTime;
    // Filled while the abilities are listed and used further down to name the ability each
    // deployable answers to. The abilities therefore have to be described first.
    std::vector<std::pair<ZAVG_IDeployableObservable*, std::string>> locAbilities;
    for (unsigned i = 0; i < ZAR_UnitContainer::MAX_UNITS; ++i)
    {
      ZAR_Unit* u = h.myUnits->GetUnit(i);
      ZAVG_SpecialAbility* c = u ? u->GetSpecialAbilityComponent() : nullptr;
      for (int k = 0; c && k < c->GetNumAbilities(); ++k)
      {
        ZAVG_AbstractAbility* b = c->GetAbility(k);
        const std::string locName = "unit " + std::to_string(i) + " ability " + std::to_string(k);
        // The ready time counts only while it recharges.
        t << locName << " state " << b->GetState();
        if (b->GetState() == ZAVG_AbstractAbility::STATE_RECHARGING)
          t << " ready in " << Rounded(b->GetReadyTime() - locNow);
        // A negative time is written as a fixed -1. Made relative to now, it would give a
        // different text for each loading time.
        if (auto* l = dynamic_cast<ZAVG_CloadAbility*>(b))
          t << " clouds " << l->GetSpawnCount() << " next in "
            << (l->GetNextSpawnTime() < 0.0f ? -1.0f : Rounded(l->GetNextSpawnTime() - locNow));
        // Abilities that are not supports end their line with the recharge; the target and
        // deployable fields exist only for supports.
        auto* a = dynamic_cast<ZAVG_SupportAbility*>(b);
        if (!a)
        {
          t << " recharge " << Rounded(b->GetRechargeDuration()) << "\n";
          continue;
        }
        locAbilities.emplace_back(a, locName);
        t << " recharge " << Rounded(a->GetRechargeDuration()) << " target " << Vec(a->GetTargetPosition())
          << " towards " << Vec(a->GetTargetDirection()) << " deployable " << a->GetDeployableIndex()
          << " building " << a->GetTargetBuildingId() << " object " << a->GetTargetObjectKey() << "\n";
      }
    }
    // The next index is written beside the count because it does not go down when a deployable
    // leaves.
    ZAVG_DeployableList& l = h.Players().GetDeployables();
    t << "deployables " << l.GetCount() << " next " << l.GetNextIndex() << "\n";
    for (int i = 0; i < l.GetCount(); ++i)
    {
      ZAVG_Deployable* d = l.Get(i);
      // Stays "none" when no listed ability is the observer, so a link lost in loading shows up in
      // the text.
      std::string locObserver = "none";
      for (const auto& a : locAbilities)
        if (a.first == d->GetObserver())
          locObserver = a.second;
      // Uses the deployable's own index, which can differ from its place in the list once an
      // earlier one has left. Its type is told apart by the type's health.
      t << "deployable " << d->GetIndex() << " of type health " << d->GetDeployableType().GetHealth() << " of "
        << (d->GetOwner() ? (int)d->GetOwner()->GetSlot() : -1) << " at " << Vec(d->GetPosition()) << " health "
        << Rounded(d->GetDeployableHealth()) << " done " << d->IsDone() << " for " << locObserver << " in grid "
        << InGrid(h, d) << "\n";
    }
    return t.str();
  }

  // Finds the support ability named "beacon" by the hash of its name. The result is null if the
  // unit, its ability component or the ability is missing, or if the ability is not a support.
  ZAVG_SupportAbility* Beacon(ZAR_Unit* aUnit)
  {
    ZAVG_SpecialAbility* c = aUnit ? aUnit->GetSpecialAbilityComponent() : nullptr;
    return c ? dynamic_cast<ZAVG_SupportAbility*>(c->FindAbility(KC_Adler32Hash("beacon"))) : nullptr;
  }
}

// The child half of the next test. It loads the file it is given, writes a description for the
// parent to compare and saves the game again. Without its three file variables, as in an ordinary
// run of the test program, it skips itself.
TEST(ZarMatchObjectsSave, LoadsTheGameGivenToThisProcess)
{
  const char* locIn = Env("ZAR_OBJECTS_IN");
  const char* locOut = Env("ZAR_OBJECTS_OUT");
  const char* locDump = Env("ZAR_OBJECTS_DUMP");
  if (!locIn || !locOut || !locDump)
    GTEST_SKIP() << "runs as the child of ZarMatchObjectsSave.ComponentsComeBackInAFreshProcess";
  const char* locNow = Env("ZAR_OBJECTS_NOW");
  // Set before the load starts, so the objects are made and described at the chosen time; 40 is
  // used if none is given.
  KI_Time::ourCurrentTime = locNow ? (float)atof(locNow) : 40.0f;
  {
    // The file object ends with this block, so the steps after StartLoad run without it.
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locIn, KF_File::OPEN_READ));
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad(locIn, locFile));
  }
  // The order matters: the harness, the units and the building relations are made between
  // StartLoad and FinishLoad, while the saved data is there to be taken back.
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(h->myUnits->LoadSaved());
  ZAR_BuildingRelation locBuildings(&h->Players(), &h->myGame->GetBuildings());
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  std::ofstream(locDump, std::ios::binary) << Describe(*h) << DescribeBuildingRelations(locBuildings);
  ASSERT_TRUE(SycoSavePersistentTo(locOut));
}

// The parent half. It sets up a scene, describes and saves it, then runs this same program twice
// as a child that loads the save. A new process has none of the scene's objects in memory, so what
// comes back must come from the file.
TEST(ZarMatchObjectsSave, ComponentsComeBackInAFreshProcess)
{
  ZavTempDir locDir;
  std::string locBefore;
  {
    KI_Time::ourCurrentTime = 10.0f;
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
    ASSERT_TRUE(h->IsReady());
    // The first unit made gets id 0, which the expected building relation further down relies on.
    ZAR_Unit* locMine = h->myUnits->CreateUnit(h->Creation("mine", 0, 200.0f, 200.0f));
    ZAR_Unit* locMedic = h->myUnits->CreateUnit(h->Creation("medic", 8, 300.0f, 200.0f));
    ZAR_Unit* locTruck = h->myUnits->CreateUnit(h->Creation("truck", 3, 400.0f, 200.0f));
    ZAR_Unit* locLeader = h->myUnits->CreateUnit(h->Creation("sergeant", 3, 450.0f, 250.0f));
    ASSERT_TRUE(locMine && locMedic && locTruck && locLeader);
    h->myUnits->UpdateTick(10.0f, 0.1f);
    locMine->GetBlower()->Detonate();
    // Truck and leader belong to the same player, slot 3. The squad is loaded so that the save
    // holds passengers.
    ASSERT_TRUE(locTruck->GetContainer()->LoadSquad(locLeader->GetSquadId(), true));
    ZAR_BuildingRelation locBuildings(&h->Players(), &h->myGame->GetBuildings());
    ASSERT_TRUE(locBuildings.CreateRelation(ZAR_BuildingRelation::ENTERING, locMedic->GetId(), 700));
    // 70000 does not fit in 16 bits; an id cut to that size on the way would come back as 4464.
    ASSERT_TRUE(locBuildings.CreateRelation(ZAR_BuildingRelation::INSIDE_BUILDING, locMine->GetId(), 70000));
    // Moves the clock on after the mine was set off, so the saved times are partly used up. This
    // is also the second loading time used below and the two must agree.
    KI_Time::ourCurrentTime = 10.25f;
    locBefore = Describe(*h) + DescribeBuildingRelations(locBuildings);
    ASSERT_TRUE(SycoSavePersistentTo(locDir.File("first.sav")));
  }
  // The mine was set off at 10 and dies at 10.7, which is 0.45 after 10.25. These checks on the
  // text make sure the scene holds what the test is about before it is compared with itself.
  EXPECT_NE(locBefore.find("mine 1 blows in 0.45 damage 40"), std::string::npos) << locBefore;
  // The next heal is due at 12, 1.75 after 10.25.
  EXPECT_NE(locBefore.find("heals in 1.75"), std::string::npos) << locBefore;
  EXPECT_NE(locBefore.find("transport of 3 doors -1"), std::string::npos) << locBefore;
  EXPECT_NE(locBefore.find("excluded 1 los 1"), std::string::npos) << locBefore;
  EXPECT_NE(locBefore.find("building relation 1: unit 0 building 70000"), std::string::npos) << locBefore;
  KI_Time::ourCurrentTime = 0.0f;
  // Loaded later in the match the times come back relative to then; loaded
  // at the time of saving, the game saves the same bytes again.
  for (const char* locNow : {"40", "10.25"})
  {
    int locStatus = -1;
    // The path under /proc leads to the program now running, so the child is the same build; the
    // filter limits it to the loading test. Error output is joined to the rest so that a failure
    // message shows it.
    const std::string locOutput = ZavRunCommand(
      "ZAR_OBJECTS_NOW=" + std::string(locNow) + " ZAR_OBJECTS_IN='" + locDir.File("first.sav") +
        "' ZAR_OBJECTS_OUT='" + locDir.File("second.sav") + "' ZAR_OBJECTS_DUMP='" + locDir.File("dump.txt") +
        "' /proc/" + std::to_string(getpid()) +
        "/exe --gtest_filter=ZarMatchObjectsSave.LoadsTheGameGivenToThisProcess 2>&1",
      &locStatus);
    ASSERT_EQ(locStatus, 0) << locOutput;
    // The parent's text was written at 10.25, so it matches only if the child's times kept their
    // distance from its own clock.
    EXPECT_EQ(SycoReadFileBytes(locDir.File("dump.txt")), locBefore) << "loaded at " << locNow;
  }
  const std::string locFirst = SycoReadFileBytes(locDir.File("first.sav"));
  // Guards against two missing or empty files passing the comparison below.
  EXPECT_GT(locFirst.size(), 1000u);
  EXPECT_TRUE(SycoReadFileBytes(locDir.File("second.sav")) == locFirst);
}

// The child half for the supports. It describes and saves the loaded game first and only then
// finishes the loaded beacon, so the second save still matches the first one.
TEST(ZarMatchObjectsSave, LoadsTheSupportsGivenToThisProcess)
{
  const char* locIn = Env("ZAR_SUPPORTS_IN");
  const char* locOut = Env("ZAR_SUPPORTS_OUT");
  const char* locDump = Env("ZAR_SUPPORTS_DUMP");
  if (!locIn || !locOut || !locDump)
    GTEST_SKIP() << "runs as the child of ZarMatchObjectsSave.SupportAbilitiesAndTheirBeaconsComeBackInAFreshProcess";
  const char* locNow = Env("ZAR_SUPPORTS_NOW");
  KI_Time::ourCurrentTime = locNow ? (float)atof(locNow) : 40.0f;
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locIn, KF_File::OPEN_READ));
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad(locIn, locFile));
  }
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  ASSERT_TRUE(h->IsReady());
  // Done before the units are loaded, as the parent does it before it creates them.
  ASSERT_TRUE(h->BuildOpenNavigation());
  ASSERT_TRUE(h->myUnits->LoadSaved());
  // The match's start makes the deployables again.
  ZAR_ServerFrame locFrame(*h->myGame, *h->myUnits, nullptr);
  (void)locFrame.StartMatch(nullptr, nullptr);
  // Comes after StartMatch because the deployables made there belong to the load as well.
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  std::string locDescription = DescribeSupports(*h);
  ASSERT_TRUE(SycoSavePersistentTo(locOut));
  // The loaded beacon is done at 0: its ability hears it, the beacon
  // leaves and the ability recharges.
  ZAVG_DeployableList& l = h->Players().GetDeployables();
  // 25 is exactly the health the beacon has left, 40 less the 15 taken before the save.
  if (l.GetCount() > 0)
    l.Get(0)->TakeDeployableDamage(25.0f);
  // The "-- done" line splits the dump into the state just loaded and the state after the beacon
  // went; the parent cuts it at that line.
  std::ofstream(locDump, std::ios::binary) << locDescription << "-- done\n" << DescribeSupports(*h);
}

// The parent half for the supports. Its scene has one beacon still standing, one already finished
// and one cloud ability between two clouds, so the save catches abilities while processing and
// while recharging.
TEST(ZarMatchObjectsSave, SupportAbilitiesAndTheirBeaconsComeBackInAFreshProcess)
{
  ZavTempDir locDir;
  std::string locBefore;
  {
    KI_Time::ourCurrentTime = 10.0f;
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
    ASSERT_TRUE(h->IsReady());
    ASSERT_TRUE(h->BuildOpenNavigation());
    // The units get ids 0, 1 and 2 in this order, and the expected texts below name them by these.
    ZAR_Unit* a = h->myUnits->CreateUnit(h->Creation("caller", 2, 300.0f, 300.0f));
    ZAR_Unit* b = h->myUnits->CreateUnit(h->Creation("caller", 9, 350.0f, 320.0f));
    ZAR_Unit* s = h->myUnits->CreateUnit(h->Creation("smokelayer", 4, 250.0f, 250.0f));
    ASSERT_TRUE(a && b && s);
    KI_Time::ourCurrentTime = 10.5f;
    h->myUnits->UpdateTick(KI_Time::ourCurrentTime, 0.1f);
    ZAVG_SupportAbility* p = Beacon(a);
    ZAVG_SupportAbility* q = Beacon(b);
    ASSERT_TRUE(p && q && p->IsReady() && q->IsReady());
    // Two beacons placed where their units stand; the second one is done
    // at once (its ability recharges), the first one is hit once.
    ASSERT_TRUE(p->Activate(a->GetPosition(), KC_Vector3f(0.0f, 0.0f, 1.0f)));
    ASSERT_TRUE(q->Activate(b->GetPosition(), KC_Vector3f(1.0f, 0.0f, 0.0f)));
    // The beacons are in the list after this tick at 11, the time the finished one's recharge is
    // counted from.
    KI_Time::ourCurrentTime = 11.0f;
    h->myUnits->UpdateTick(KI_Time::ourCurrentTime, 0.1f);
    ZAVG_DeployableList& l = h->Players().GetDeployables();
    ASSERT_EQ(l.GetCount(), 2);
    ASSERT_EQ(p->GetState(), ZAVG_AbstractAbility::STATE_PROCESSING);
    // Each beacon is found through the index its ability holds. The 40 damage equals a beacon's
    // full health, so this one leaves the list; the other is still found, as its index does not
    // depend on its place in the list.
    l.FindByIndex(q->GetDeployableIndex())->TakeDeployableDamage(40.0f);
    l.FindByIndex(p->GetDeployableIndex())->TakeDeployableDamage(15.0f);
    ASSERT_EQ(l.GetCount(), 1);
    // The cloud ability (ready 5 s after the unit came) lays its first of
    // three clouds, the next due 2 s later, and recharges for 20 s.
    KI_Time::ourCurrentTime = 16.0f;
    h->myUnits->UpdateTick(KI_Time::ourCurrentTime, 0.1f);
    ZAVG_AbstractAbility* locScreen = s->GetSpecialAbilityComponent()->FindAbility(KC_Adler32Hash("screen"));
    ASSERT_TRUE(locScreen && locScreen->IsReady());
    ASSERT_TRUE(locScreen->Activate());
    // A quarter second after the cloud ability was used, so its saved times are not whole steps.
    // The second loading time below must be the same.
    KI_Time::ourCurrentTime = 16.25f;
    locBefore = DescribeSupports(*h);
    ASSERT_TRUE(SycoSavePersistentTo(locDir.File("first.sav")));
  }
  // Expected from the scene itself: the beacon of 40 health hit by 15,
  // the other ability 30 s of recharge begun at 11 s, the clouds' 20 s
  // begun at 16 s.
  // (The units stand 0.01 above the ground.)
  EXPECT_NE(locBefore.find("unit 0 ability 1 state 3 recharge 0 target (300 0.01 300) towards (0 0 1) deployable 0"),
            std::string::npos)
    << locBefore;
  // Recharging since 11 for 30 seconds means ready at 41, which is 24.75 after 16.25. The index is
  // back to -1 because the beacon is gone.
  EXPECT_NE(locBefore.find("state 2 ready in 24.75 recharge 30 target (350 0.01 320) towards (1 0 0) deployable -1"),
            std::string::npos)
    << locBefore;
  // Indexes 0 and 1 have been given out, so the next is 2 although one beacon is left.
  EXPECT_NE(locBefore.find("deployables 1 next 2"), std::string::npos) << locBefore;
  EXPECT_NE(locBefore.find("deployable 0 of type health 40 of 2 at (300 0.01 300) health 25 done 0 for unit 0 ability 1 in grid 1"),
            std::string::npos)
    << locBefore;
  // Ready at 36 and the next cloud at 18, seen from 16.25.
  EXPECT_NE(locBefore.find("unit 2 ability 0 state 2 ready in 19.75 clouds 1 next in 1.75 recharge 20\n"),
            std::string::npos)
    << locBefore;
  EXPECT_NE(locBefore.find("unit 2 ability 1 state 0 recharge 0\n"), std::string::npos) << locBefore;
  KI_Time::ourCurrentTime = 0.0f;
  // The time of saving comes last again, so that the second.sav left after the loop can be
  // compared byte for byte.
  for (const char* locNow : {"40", "16.25"})
  {
    int locStatus = -1;
    const std::string locOutput = ZavRunCommand(
      "ZAR_SUPPORTS_NOW=" + std::string(locNow) + " ZAR_SUPPORTS_IN='" + locDir.File("first.sav") +
        "' ZAR_SUPPORTS_OUT='" + locDir.File("second.sav") + "' ZAR_SUPPORTS_DUMP='" + locDir.File("dump.txt") +
        "' /proc/" + std::to_string(getpid()) +
        "/exe --gtest_filter=ZarMatchObjectsSave.LoadsTheSupportsGivenToThisProcess 2>&1",
      &locStatus);
    ASSERT_EQ(locStatus, 0) << locOutput;
    const std::string locDump = SycoReadFileBytes(locDir.File("dump.txt"));
    const size_t locCut = locDump.find("-- done\n");
    // A child that skipped or stopped early would leave no such line, and cutting the text without
    // it would fail.
    ASSERT_NE(locCut, std::string::npos) << locDump;
    EXPECT_EQ(locDump.substr(0, locCut), locBefore) << "loaded at " << locNow;
    // Done after the load: gone, and its ability recharges for 30 s.
    const std::string locAfter = locDump.substr(locCut);
    // The count falls to 0 while the next index stays 2: finishing a beacon does not free its
    // index, even after a load.
    EXPECT_NE(locAfter.find("deployables 0 next 2"), std::string::npos) << locAfter;
    // The recharge starts at the child's own time, so a full 30 seconds are left in both passes.
    // The ability got the news only because its link to the beacon was restored by the load.
    EXPECT_NE(locAfter.find("unit 0 ability 1 state 2 ready in 30 recharge 30 target (300 0.01 300) towards (0 0 1) "
                            "deployable -1"),
              std::string::npos)
      << locAfter;
  }
  const std::string locFirst = SycoReadFileBytes(locDir.File("first.sav"));
  EXPECT_TRUE(SycoReadFileBytes(locDir.File("second.sav")) == locFirst);
}
