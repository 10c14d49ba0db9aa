// The particle renderer's console variables. The renderer (and with it its
// particle half) can be made again while the console lives, so the names
// are bound to the particle half there is now: each one binds them when it
// is made and removes them when it goes, and the console forgets itself
// here when it goes first.
#include "kr_particlerender.h"

#include "kr_console.h"
#include "kr_consolevariable.h"
#include "kr_render.h"

// Remembers the one console that carries the particle variables, whichever particle renderer
// exists at the time. Binding registers the addresses of that renderer's members under fixed
// names, while removal works from the two name tables alone and so needs no renderer. A console
// has to pass through ForgetConsole before it is destroyed, or this pointer would dangle.
KR_Console* KR_ParticleRender::ourConsole = nullptr;

namespace
{
  const int locFlags = KR_ConsoleVariable::FLAG_READABLE | KR_ConsoleVariable::FLAG_WRITABLE;
  const char* const locRelNames[6] = {"ParticleRelSun.r", "ParticleRelSun.g", "ParticleRelSun.b",
                                      "ParticleRelAmb.r", "ParticleRelAmb.g", "ParticleRelAmb.b"};
  // AddConsoleVariables may only register names that stand here or in locRelNames, because removal
  // walks just these two tables. A name missing from both would stay in the console with the
  // address of a member whose renderer is gone.
  const char* const locNames[] = {"ParticleEmitRate",      "ParticleTargetCount",        "ParticleDetailAnimSpeed",
                                  "ParticleDetailRepeatCount", "ParticleDetailStrength", "ParticleDetailDebug",
                                  "ParticleEnableMerging", "ParticleNumMergedPEs",       "ParticleNumPEs",
                                  "ParticlesActive",       "ZFeather.ForceOn",           "ZFeather.FadeScale",
                                  "ZFeather.HaloFadeScale", "ZFeather.AdditiveFadeScale"};
}

// Null is a valid argument: the old console loses its names and nothing new is bound. When there
// is no particle renderer yet, the console is only remembered.
void KR_ParticleRender::BindConsoleVariables(KR_Console* aConsole)
{
  if (ourConsole && ourConsole != aConsole)
    ForgetConsole(ourConsole);
  ourConsole = aConsole;
  KR_Render* locRender = KR_Render::GetInstance();
  if (ourConsole && locRender && locRender->GetParticleRender())
    locRender->GetParticleRender()->AddConsoleVariables(*ourConsole);
}

void KR_ParticleRender::ForgetConsole(KR_Console* aConsole)
{
  // A console that is not the bound one is ignored, so its going away does not unbind the one in
  // use.
  if (!aConsole || aConsole != ourConsole)
    return;
  RemoveConsoleVariables(*aConsole);
  ourConsole = nullptr;
}

void KR_ParticleRender::AddConsoleVariables(KR_Console& aConsole)
{
  aConsole.AddFloatVariable("ParticleEmitRate", &myEmitRate, locFlags);
  aConsole.AddFloatVariable("ParticleTargetCount", &myTargetCount, locFlags);
  aConsole.AddFloatVariable("ParticleDetailAnimSpeed", &myDetailAnimSpeed, locFlags);
  aConsole.AddFloatVariable("ParticleDetailRepeatCount", &myDetailRepeatCount, locFlags);
  aConsole.AddFloatVariable("ParticleDetailStrength", &myDetailStrength, locFlags);
  aConsole.AddBoolVariable("ParticleDetailDebug", &myDetailDebug, locFlags);
  aConsole.AddBoolVariable("ParticleEnableMerging", &myEnableMerging, locFlags);
  aConsole.AddIntVariable("ParticleNumMergedPEs", &myNumMergedPEs, locFlags);
  aConsole.AddIntVariable("ParticleNumPEs", &myNumPEs, locFlags);
  aConsole.AddIntVariable("ParticlesActive", &myParticlesActive, locFlags);
  // The name table holds three sun names and then three ambient ones: i = 1 binds
  // "ParticleRelSun.g" to myRelSun[1] and, at index 4, "ParticleRelAmb.g" to myRelAmb[1].
  for (int i = 0; i < 3; ++i)
  {
    aConsole.AddFloatVariable(locRelNames[i], &myRelSun[i], locFlags);
    aConsole.AddFloatVariable(locRelNames[3 + i], &myRelAmb[i], locFlags);
  }
  aConsole.AddBoolVariable("ZFeather.ForceOn", &myZFeatherForceOn, locFlags);
  aConsole.AddFloatVariable("ZFeather.FadeScale", &myZFeatherFadeScale, locFlags);
  aConsole.AddFloatVariable("ZFeather.HaloFadeScale", &myZFeatherHaloFadeScale, locFlags);
  aConsole.AddFloatVariable("ZFeather.AdditiveFadeScale", &myZFeatherAdditiveFadeScale, locFlags);
}

void KR_ParticleRender::RemoveConsoleVariables(KR_Console& aConsole)
{
  for (const char* locName : locNames)
    aConsole.Remove(locName);
  for (const char* locName : locRelNames)
    aConsole.Remove(locName);
}
