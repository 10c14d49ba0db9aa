// Unit components on the headless match: what the type's component records
// make of a unit, the one-per-kind rule, and the life-cycle events every
// component hears.
#include "zar_unitparasite.h"

#include "zar_container.h"
#include "zar_mover.h"
#include "zar_debugrenderer.h"
#include "zar_serverharness.h"
#include "zar_simplecomponents.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // Records the events it hears.
  struct ProbeComponent : ZAR_UnitParasite
  {
    // The log is borrowed, not owned, so several probes can write to one vector and their entries
    // interleave in the order the events occur.
    ProbeComponent(ZAR_Unit* aHost, std::vector<std::string>* aLog) : ZAR_UnitParasite(aHost), myLog(aLog) {}
    void OnHostZeroHealth() override { myLog->push_back("zero health"); }
    void OnHostRestored() override { myLog->push_back("restored"); }
    // The flag is spelled out in the log, so a notification carrying false would fail the
    // comparison instead of passing as a plain "initialized".
    void OnHostInitialized(bool aFlag) override { myLog->push_back(aFlag ? "initialized" : "initialized false"); }
    // The cast drops any fraction, so a delay of 4.0 seconds is logged as "delay 4".
    void DelayTimers(float someSeconds) override { myLog->push_back("delay " + std::to_string((int)someSeconds)); }
    bool ParasiteUpdate() override
    {
      // Logging here shows whether the update body really ran, which the return value alone can't
      // tell: the test also expects true from a call that never gets this far.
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
  // Each component is reduced to a name so that kind and order are checked in a single comparison.
  // A component that matches no cast becomes "?" and fails it.
  for (const ZAR_UnitParasite* c : locCarrier->GetParasites())
  {
    if (dynamic_cast<const ZAR_Mover*>(c))
      locKinds.push_back("ZAR_Mover");
    else if (const ZAR_InertComponent* locInert = dynamic_cast<const ZAR_InertComponent*>(c))
      locKinds.push_back(locInert->GetKind());
    else if (dynamic_cast<const ZAR_Container*>(c))
      locKinds.push_back("Container");
    else if (dynamic_cast<const ZAR_Seer*>(c))
      locKinds.push_back("Seer");
    else
      locKinds.push_back("?");
  }
  // In record order; the containable, capturer and armour records build
  // nothing but set the unit's values. The vehicle mover record makes the
  // unit's mover.
  EXPECT_EQ(locKinds, (std::vector<std::string>{"ZAR_Mover", "Container", "Seer"}));
  EXPECT_TRUE(locCarrier->HasMover());
  // The mover is not a separate object: GetMover returns the same pointer that stands first in the
  // component list.
  EXPECT_EQ(locCarrier->GetMover(), locCarrier->GetParasites()[0]);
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
  // Zero is the value of a unit without a containable record, against 3 for the carrier above.
  EXPECT_EQ(locCrate->GetContainableType(), 0);

  // Two movers: the unit is not made, and no one hears of it.
  const int locCreates = h->At(1).Count("UnitCreate");
  EXPECT_EQ(h->myUnits->CreateUnit(h->Creation("twin", 0, 900.0f, 300.0f)), nullptr);
  // Still the carrier and the crate; the refused unit leaves no entry behind.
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
  // One tick gives exactly one "update" in the log, from the probe attached above.
  h->myUnits->UpdateTick(1.0f, 0.1f);
  // Enabling a unit that was never disabled moves no timers.
  locCarrier->SetGloballyDisabled(false, 2.0f);
  locCarrier->SetGloballyDisabled(true, 10.0f);
  // Disabling again while already disabled must not restart the clock. The delay runs from the
  // first call, 14 - 10 = 4 seconds; counted from this one it would be 3.
  locCarrier->SetGloballyDisabled(true, 11.0f);
  locCarrier->SetGloballyDisabled(false, 14.0f);
  // A carrier is only disabled when killed; healed whole it is restored.
  locCarrier->Damage(100, &h->At(1), 0, nullptr);
  EXPECT_EQ(locCarrier->GetState(), ZAR_Unit::STATE_DISABLED);
  // This probe names the carrier as host but is never added to it, so it hears no unit events.
  // That is why "zero health" and "restored" appear only once each, although two probes share the
  // log.
  ProbeComponent locLoose(locCarrier, &locLog);
  // With the host disabled the call returns true without running ParasiteUpdate, so no "update" is
  // logged between "zero health" and "restored".
  EXPECT_TRUE(locLoose.ParasiteUpdateIfHostActive());
  locCarrier->Heal(30);
  locCarrier->Heal(30);
  locCarrier->Heal(30);
  EXPECT_EQ(locCarrier->GetState(), ZAR_Unit::STATE_ALIVE);
  // The host is alive again, so this call does reach ParasiteUpdate and adds the final "update".
  EXPECT_TRUE(locLoose.ParasiteUpdateIfHostActive());
  EXPECT_EQ(locLog, (std::vector<std::string>{"initialized", "update", "delay 4", "zero health", "restored",
                                               "update"}));
}

namespace
{
  // Writes down what it is asked to draw, coordinates to two decimals.
  struct RecordingRenderer : ZAR_DebugRenderer
  {
    // Static, so the test can format an expected position exactly as the recorder does.
    static std::string V(const KC_Vector3f& v) { return F(v.x) + " " + F(v.y) + " " + F(v.z); }
    static std::string F(float aValue)
    {
      char locText[32];
      // snprintf never writes past the buffer; a longer text would be cut short.
      std::snprintf(locText, sizeof(locText), "%.2f", aValue);
      return locText;
    }
    static std::string C(uint32_t aColour)
    {
      char locText[16];
      // Eight upper-case hex digits with leading zeros, so 0x88FF0000 becomes "88FF0000".
      std::snprintf(locText, sizeof(locText), "%08X", aColour);
      return locText;
    }
    void DrawSphere(float x, float y, float z, float r, float w, uint32_t c) override
    {
      myCalls.push_back("sphere " + V(KC_Vector3f(x, y, z)) + " r " + F(r) + " w " + F(w) + " " + C(c));
    }
    void DrawGradientLine(const KC_Vector3f& a, const KC_Vector3f& b, float w, uint32_t c1, uint32_t c2,
                          int f) override
    {
      myCalls.push_back("line " + V(a) + " to " + V(b) + " w " + F(w) + " " + C(c1) + " " + C(c2) + " " +
                        std::to_string(f));
    }
    // The calls the test doesn't expect leave just a word, enough to make the list comparison fail
    // if one is ever used.
    void DrawLine(const KC_Vector3f& a, const KC_Vector3f& b, float, uint32_t) override { myCalls.push_back("plain"); }
    void DrawText(float, float, float, const char*) override { myCalls.push_back("text"); }
    void DrawMessage(const char*) override { myCalls.push_back("message"); }
    void DrawFlaggedSphere(float, float, float, float, uint32_t, int) override { myCalls.push_back("flagged"); }
    std::vector<std::string> myCalls;
  };
}

TEST(ZarUnitParasite, DebugDrawingGoesToTheProcesssRendererOnlyWhenOneIsSet)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 0, 300.0f, 400.0f));
  ASSERT_NE(locTank, nullptr);
  ASSERT_GT(locTank->GetParasites().Count(), 0);
  const ZAR_UnitParasite* locMover = locTank->GetParasites()[0];
  const KC_Vector3f locHost = locTank->GetPosition();
  const KC_Vector3f locPoint(310.0f, 5.0f, 420.0f);
  // Nothing is set: nothing is drawn and nothing breaks.
  ASSERT_EQ(ZAR_DebugRenderer::GetInstance(), nullptr);
  ZAR_UnitParasite::DebugCross(locPoint, 0x88FF0000u);
  locMover->DebugLineFromHost(locPoint, 2.0f, 0x88FF0000u, 0x88FFFF00u);

  RecordingRenderer r;
  ZAR_DebugRenderer::SetInstance(&r);
  ZAR_UnitParasite::DebugLine(KC_Vector3f(1.0f, 2.0f, 3.0f), KC_Vector3f(4.0f, 5.0f, 6.0f), 0x88FF0000u, 0x88FFFF00u);
  // The 2.0 is a height added to both ends, not a width: the target's y goes from 5 to 7, while
  // the recorded width stays 1.00.
  locMover->DebugLineFromHost(locPoint, 2.0f, 0x88FF0000u, 0x88FFFF00u);
  // A cross is two diagonal lines through the point, reaching 1 unit each way in x and y at a
  // fixed z: 309 to 311 and 4 to 6 here.
  ZAR_UnitParasite::DebugCross(locPoint, 0x88FF0000u);
  ZAR_UnitParasite::DebugSphere(locPoint, 7.5f, 0xFF00FF00u);
  // Cleared before the local recorder goes out of scope, since the process would otherwise keep a
  // pointer to a dead object. The sphere drawn next must leave no record.
  ZAR_DebugRenderer::SetInstance(nullptr);
  ZAR_UnitParasite::DebugSphere(locPoint, 7.5f, 0xFF00FF00u);
  // The host's y is read from the unit because the creation call gives only two ground
  // coordinates.
  const std::string locRaisedHost = RecordingRenderer::V(KC_Vector3f(locHost.x, locHost.y + 2.0f, locHost.z));
  EXPECT_EQ(r.myCalls, (std::vector<std::string>{
                         "line 1.00 2.00 3.00 to 4.00 5.00 6.00 w 1.00 88FF0000 88FFFF00 0",
                         "line " + locRaisedHost + " to 310.00 7.00 420.00 w 1.00 88FF0000 88FFFF00 0",
                         "line 309.00 4.00 420.00 to 311.00 6.00 420.00 w 1.00 88FF0000 88FF0000 0",
                         "line 311.00 4.00 420.00 to 309.00 6.00 420.00 w 1.00 88FF0000 88FF0000 0",
                         "sphere 310.00 5.00 420.00 r 7.50 w 1.00 FF00FF00",
                       }));
  EXPECT_NEAR(locHost.x, 300.0f, 1e-3f);
}
