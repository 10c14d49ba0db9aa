// The match objects' saved members come back in a fresh process: a set-off
// mine's time of death, a regenerator's next heal, a transport's owner,
// door slots and passengers (hidden), and a saved game loaded and saved
// again gives the same bytes; the building relations come back with them.
#include "kf_file.h"
#include "ki_time.h"
#include "syco_persistencemanager.h"
#include "syco_testsupport.h"
#include "zar_container.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zar_simplecomponents.h"
#include "zar_unit.h"
#include "zav_testutil.h"
#include "zavg_building.h"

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
  float Rounded(float aValue)
  {
    return std::round(aValue * 1000.0f) / 1000.0f;
  }

  // Times relative to now, rounded to the millisecond.
  std::string Describe(ZAR_ServerHarness& h)
  {
    std::ostringstream t;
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

  std::string DescribeBuildingRelations(const ZAR_BuildingRelation& someRelations)
  {
    std::ostringstream t;
    for (int k = 0; k < ZAR_BuildingRelation::NUM_KINDS; ++k)
      for (int i = 0; i < someRelations.Count(k); ++i)
        t << "building relation " << k << ": unit " << someRelations.Get(k, i)->myUnit << " building "
          << someRelations.Get(k, i)->myBuilding << "\n";
    return t.str();
  }

  const char* Env(const char* aName)
  {
    const char* locValue = getenv(aName);
    return locValue && *locValue ? locValue : nullptr;
  }
}

TEST(ZarMatchObjectsSave, LoadsTheGameGivenToThisProcess)
{
  const char* locIn = Env("ZAR_OBJECTS_IN");
  const char* locOut = Env("ZAR_OBJECTS_OUT");
  const char* locDump = Env("ZAR_OBJECTS_DUMP");
  if (!locIn || !locOut || !locDump)
    GTEST_SKIP() << "runs as the child of ZarMatchObjectsSave.ComponentsComeBackInAFreshProcess";
  const char* locNow = Env("ZAR_OBJECTS_NOW");
  KI_Time::ourCurrentTime = locNow ? (float)atof(locNow) : 40.0f;
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locIn, KF_File::OPEN_READ));
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad(locIn, locFile));
  }
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(h->myUnits->LoadSaved());
  ZAR_BuildingRelation locBuildings(&h->Players(), &h->myGame->GetBuildings());
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  std::ofstream(locDump, std::ios::binary) << Describe(*h) << DescribeBuildingRelations(locBuildings);
  ASSERT_TRUE(SycoSavePersistentTo(locOut));
}

TEST(ZarMatchObjectsSave, ComponentsComeBackInAFreshProcess)
{
  ZavTempDir locDir;
  std::string locBefore;
  {
    KI_Time::ourCurrentTime = 10.0f;
    std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
    ASSERT_TRUE(h->IsReady());
    ZAR_Unit* locMine = h->myUnits->CreateUnit(h->Creation("mine", 0, 200.0f, 200.0f));
    ZAR_Unit* locMedic = h->myUnits->CreateUnit(h->Creation("medic", 8, 300.0f, 200.0f));
    ZAR_Unit* locTruck = h->myUnits->CreateUnit(h->Creation("truck", 3, 400.0f, 200.0f));
    ZAR_Unit* locLeader = h->myUnits->CreateUnit(h->Creation("sergeant", 3, 450.0f, 250.0f));
    ASSERT_TRUE(locMine && locMedic && locTruck && locLeader);
    h->myUnits->UpdateTick(10.0f, 0.1f);
    locMine->GetBlower()->Detonate();
    ASSERT_TRUE(locTruck->GetContainer()->LoadSquad(locLeader->GetSquadId(), true));
    ZAR_BuildingRelation locBuildings(&h->Players(), &h->myGame->GetBuildings());
    ASSERT_TRUE(locBuildings.CreateRelation(ZAR_BuildingRelation::ENTERING, locMedic->GetId(), 700));
    ASSERT_TRUE(locBuildings.CreateRelation(ZAR_BuildingRelation::INSIDE_BUILDING, locMine->GetId(), 70000));
    KI_Time::ourCurrentTime = 10.25f;
    locBefore = Describe(*h) + DescribeBuildingRelations(locBuildings);
    ASSERT_TRUE(SycoSavePersistentTo(locDir.File("first.sav")));
  }
  EXPECT_NE(locBefore.find("mine 1 blows in 0.45 damage 40"), std::string::npos) << locBefore;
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
    const std::string locOutput = ZavRunCommand(
      "ZAR_OBJECTS_NOW=" + std::string(locNow) + " ZAR_OBJECTS_IN='" + locDir.File("first.sav") +
        "' ZAR_OBJECTS_OUT='" + locDir.File("second.sav") + "' ZAR_OBJECTS_DUMP='" + locDir.File("dump.txt") +
        "' /proc/" + std::to_string(getpid()) +
        "/exe --gtest_filter=ZarMatchObjectsSave.LoadsTheGameGivenToThisProcess 2>&1",
      &locStatus);
    ASSERT_EQ(locStatus, 0) << locOutput;
    EXPECT_EQ(SycoReadFileBytes(locDir.File("dump.txt")), locBefore) << "loaded at " << locNow;
  }
  const std::string locFirst = SycoReadFileBytes(locDir.File("first.sav"));
  EXPECT_GT(locFirst.size(), 1000u);
  EXPECT_TRUE(SycoReadFileBytes(locDir.File("second.sav")) == locFirst);
}
