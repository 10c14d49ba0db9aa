// The particle renderer's console variables: bound to the particle half of
// the renderer there is now, so that setting one after the renderer was
// made again reaches the new one (and never the storage of the old one),
// gone while no renderer exists, and forgotten by a console that goes first.
#include "kr_console.h"
#include "kr_consolevariable.h"
#include "kr_particlerender.h"
#include "kr_testrender.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  std::string locGet(KR_Console& aConsole, const char* aName)
  {
    KR_ConsoleVariable* v = aConsole.FindVariable(aName);
    KC_String s;
    if (!v || !v->GetText(s))
      return "(none)";
    return s.GetString();
  }

  bool locSet(KR_Console& aConsole, const char* aName, const char* aValue)
  {
    KR_ConsoleVariable* v = aConsole.FindVariable(aName);
    return v && v->SetText(aValue);
  }
}

TEST(ParticleConsole, VariablesFollowTheRendererThatIsMadeAgain)
{
  KR_Console locConsole;
  {
    KR_TestEnvironment locFirst;
    KR_ParticleRender::BindConsoleVariables(&locConsole);
    KR_ParticleRender* p = locFirst.Render()->GetParticleRender();
    struct Case
    {
      const char* myName;
      const char* myValue;
      bool (*myCheck)(const KR_ParticleRender&);
    };
    const Case locCases[] = {
      {"ParticleTargetCount", "1234", [](const KR_ParticleRender& r) { return r.GetTargetCount() == 1234.0f; }},
      {"ParticleDetailAnimSpeed", "2.5", [](const KR_ParticleRender& r) { return r.myDetailAnimSpeed == 2.5f; }},
      {"ParticleDetailRepeatCount", "3", [](const KR_ParticleRender& r) { return r.myDetailRepeatCount == 3.0f; }},
      {"ParticleDetailStrength", "0.25", [](const KR_ParticleRender& r) { return r.myDetailStrength == 0.25f; }},
      {"ParticleDetailDebug", "yes", [](const KR_ParticleRender& r) { return r.myDetailDebug; }},
      {"ParticleEnableMerging", "no", [](const KR_ParticleRender& r) { return !r.myEnableMerging; }},
      {"ParticleNumMergedPEs", "7", [](const KR_ParticleRender& r) { return r.myNumMergedPEs == 7; }},
      {"ParticleNumPEs", "9", [](const KR_ParticleRender& r) { return r.myNumPEs == 9; }},
      {"ParticleRelSun.g", "0.5", [](const KR_ParticleRender& r) { return r.myRelSun[1] == 0.5f; }},
      {"ParticleRelAmb.b", "0.75", [](const KR_ParticleRender& r) { return r.myRelAmb[2] == 0.75f; }},
      {"ZFeather.ForceOn", "1", [](const KR_ParticleRender& r) { return r.myZFeatherForceOn; }},
      {"ZFeather.FadeScale", "0.3", [](const KR_ParticleRender& r) { return r.myZFeatherFadeScale == 0.3f; }},
      {"ZFeather.HaloFadeScale", "0.4", [](const KR_ParticleRender& r) { return r.myZFeatherHaloFadeScale == 0.4f; }},
      {"ZFeather.AdditiveFadeScale", "0.6",
       [](const KR_ParticleRender& r) { return r.myZFeatherAdditiveFadeScale == 0.6f; }},
      {"ParticleEmitRate", "0.5", [](const KR_ParticleRender& r) { return r.GetEmitRate() == 0.5f; }},
    };
    for (const Case& c : locCases)
    {
      EXPECT_TRUE(locSet(locConsole, c.myName, c.myValue)) << c.myName;
      EXPECT_TRUE(c.myCheck(*p)) << c.myName;
    }
    EXPECT_EQ("1234.000000", locGet(locConsole, "ParticleTargetCount"));
    EXPECT_EQ("0", locGet(locConsole, "ParticlesActive"));
  }
  // No renderer: the names are gone rather than left on freed storage.
  EXPECT_EQ(nullptr, locConsole.FindVariable("ParticleTargetCount"));
  EXPECT_EQ(nullptr, locConsole.FindVariable("ZFeather.ForceOn"));
  {
    KR_TestEnvironment locSecond;
    KR_ParticleRender* p = locSecond.Render()->GetParticleRender();
    // The new renderer's own values, and a write reaches it.
    EXPECT_EQ("yes", locGet(locConsole, "ParticleEnableMerging"));
    EXPECT_TRUE(locSet(locConsole, "ParticleEnableMerging", "no"));
    EXPECT_FALSE(p->myEnableMerging);
    EXPECT_TRUE(locSet(locConsole, "ParticleRelSun.r", "0.125"));
    EXPECT_EQ(0.125f, p->myRelSun[0]);
  }
  KR_ParticleRender::BindConsoleVariables(nullptr);
}

TEST(ParticleConsole, AConsoleThatGoesFirstIsForgotten)
{
  KR_TestEnvironment locRender;
  {
    auto locConsole = std::make_unique<KR_Console>();
    KR_ParticleRender::BindConsoleVariables(locConsole.get());
    EXPECT_NE(nullptr, locConsole->FindVariable("ParticleNumPEs"));
  }
  // The renderer going afterwards touches no console.
  KR_Console locOther;
  EXPECT_EQ(nullptr, locOther.FindVariable("ParticleNumPEs"));
}
