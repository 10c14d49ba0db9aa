// Unit components on the headless match: what the type's component records
// make of a unit, the one-per-kind rule, and the life-cycle events every
// component hears.
#include "zar_unitparasite.h"

#include "zar_serverharness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // Records the events it hears.
  struct ProbeComponent : ZAR_UnitParasite
  {
    ProbeComponent(ZAR_Unit* aHost, std::vector<std::string>* aLog) : ZAR_UnitParasite(aHost), myLog(aLog) {}
    void OnHostZeroHealth() override { myLog->push_back("zero health"); }
    void OnHostRestored() override { myLog->push_back("restored"); }
    void OnHostInitialized(bool aFlag) override { myLog->push_back(aFlag ? "initialized" : "initialized false"); }
    void DelayTimers(float someSeconds) override { myLog->push_back("delay " + std::to_string((int)someSeconds)); }
    bool ParasiteUpdate() override
    {
      myLog->push_back("update");
      return true;
    }
    std::vector<std::string>* myLog;
  };
}

TEST(ZarUnitParasite, TheTypesRecordsMakeTheComponentsAndValues)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locCarrier = h->myUnits->CreateUnit(h->Creation("carrier", 0, 300.0f, 300.0f));
  ASSERT_NE(locCarrier, nullptr);
  std::vector<std::string> locKinds;
  for (const ZAR_UnitParasite* c : locCarrier->GetParasites())
    locKinds.push_back(static_cast<const ZAR_InertComponent*>(c)->GetKind());
  // In record order; the containable, capturer and armour records build
  // nothing but set the unit's values.
  EXPECT_EQ(locKinds, (std::vector<std::string>{"VehicleMover", "Container", "Seer"}));
  EXPECT_TRUE(locCarrier->HasMover());
  EXPECT_EQ(locCarrier->GetContainableType(), 3);
  EXPECT_TRUE(locCarrier->IsPointCapturer());
  const float locArmor[6] = {30.0f, 20.0f, 20.0f, 10.0f, 5.0f, 5.0f};
  for (int f = 0; f < 6; ++f)
    EXPECT_FLOAT_EQ(locCarrier->GetArmorValue(f), locArmor[f]) << "face " << f;
  // A crate has none.
  ZAR_Unit* locCrate = h->myUnits->CreateUnit(h->Creation("crate", 0, 600.0f, 300.0f));
  ASSERT_NE(locCrate, nullptr);
  EXPECT_EQ(locCrate->GetParasites().Count(), 0);
  EXPECT_FALSE(locCrate->HasMover());
  EXPECT_EQ(locCrate->GetContainableType(), 0);

  // Two movers: the unit is not made, and no one hears of it.
  const int locCreates = h->At(1).Count("UnitCreate");
  EXPECT_EQ(h->myUnits->CreateUnit(h->Creation("twin", 0, 900.0f, 300.0f)), nullptr);
  EXPECT_EQ(h->myUnits->GetCount(), 2);
  EXPECT_EQ(h->At(1).Count("UnitCreate"), locCreates);
}

TEST(ZarUnitParasite, ComponentsHearTheUnitsLifeCycle)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  std::vector<std::string> locLog;
  ZAR_Unit* locCarrier = h->myUnits->CreateUnit(h->Creation("carrier", 0, 300.0f, 300.0f));
  ASSERT_NE(locCarrier, nullptr);
  locCarrier->AddParasite(new ProbeComponent(locCarrier, &locLog));
  locCarrier->NotifyInitialized();
  h->myUnits->UpdateTick(1.0f, 0.1f);
  // Enabling a unit that was never disabled moves no timers.
  locCarrier->SetGloballyDisabled(false, 2.0f);
  locCarrier->SetGloballyDisabled(true, 10.0f);
  locCarrier->SetGloballyDisabled(true, 11.0f);
  locCarrier->SetGloballyDisabled(false, 14.0f);
  // A carrier is only disabled when killed; healed whole it is restored.
  locCarrier->Damage(100, &h->At(1), 0, nullptr);
  EXPECT_EQ(locCarrier->GetState(), ZAR_Unit::STATE_DISABLED);
  ProbeComponent locLoose(locCarrier, &locLog);
  EXPECT_TRUE(locLoose.ParasiteUpdateIfHostActive());
  locCarrier->Heal(30);
  locCarrier->Heal(30);
  locCarrier->Heal(30);
  EXPECT_EQ(locCarrier->GetState(), ZAR_Unit::STATE_ALIVE);
  EXPECT_TRUE(locLoose.ParasiteUpdateIfHostActive());
  EXPECT_EQ(locLog, (std::vector<std::string>{"initialized", "update", "delay 4", "zero health", "restored",
                                               "update"}));
}
