#include "syp_physics.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_misc.h"
#include "kp_object.h"
#include "kr_console.h"

#include <cstdio>

KR_Console* SYP_Physics::ourConsole = nullptr;
SYP_Physics* SYP_Physics::ourInstance = nullptr;
bool SYP_Physics::ourIsUpdatingFlag = false;
int SYP_Physics::ourThreadedUpdate = 1;
int SYP_Physics::ourThreadedThisFrame = 1;
int SYP_Physics::ourUpdateSteppingMode = 1;
float SYP_Physics::ourExplosionAreaConstant = 0.025f;
float SYP_Physics::ourLastStepSize = 0.0f;
int SYP_Physics::ourQualityLevel = 2;
float SYP_Physics::ourQualityFactor = 1.0f;
KC_GrowingArray<SYP_Physics::DeferredRemoval> SYP_Physics::ourDeferredRemovals;

namespace
{
  enum
  {
    DEFERRED_REMOVAL_CAPACITY = 256,
  };

  const char* const locEntryNames[] = {
    "PhysThreadedUpdate", "PhysExplosionAreaConstant", "PhysUpdateSteppingMode", "PhysLastStepSize",
    "PhysVars", "PhysEnableLayer", "PhysDisableLayer", "PhysSetDeactivationThreshold", "PhysSetQuality",
    "PhysDumpFrameInfo",
  };

  // The counters and the world are the running match's; without a world
  // there is nothing to report.
  bool locPhysVars(char* aBuffer)
  {
    aBuffer[0] = 0;
    return true;
  }

  bool locReadTwoLayers(const char* aBuffer, int& aFirst, int& aSecond)
  {
    return sscanf(aBuffer, "%d %d", &aFirst, &aSecond) == 2;
  }

  // The layer commands act on the running world's filter; none runs yet.
  bool locPhysEnableLayer(char* aBuffer)
  {
    int locFirst = 0;
    int locSecond = 0;
    const bool locRead = locReadTwoLayers(aBuffer, locFirst, locSecond);
    aBuffer[0] = 0;
    return locRead && SYP_Physics::GetInstance() != nullptr;
  }

  bool locPhysDisableLayer(char* aBuffer) { return locPhysEnableLayer(aBuffer); }

  bool locPhysSetDeactivationThreshold(char* aBuffer)
  {
    aBuffer[0] = 0;
    return SYP_Physics::GetInstance() != nullptr;
  }

  bool locPhysSetQuality(char* aBuffer)
  {
    int locLevel = 0;
    if (sscanf(aBuffer, "%d", &locLevel) != 1)
    {
      aBuffer[0] = 0;
      return false;
    }
    SYP_Physics::SetQuality(locLevel);
    snprintf(aBuffer, KR_Console::BUFFER_SIZE, "Setting quality level %d", locLevel);
    return true;
  }

  bool locPhysDumpFrameInfo(char* aBuffer)
  {
    aBuffer[0] = 0;
    return SYP_Physics::GetInstance() != nullptr;
  }
}

void SYP_Physics::RegisterConsoleCommands()
{
  ourDeferredRemovals.Reinit(DEFERRED_REMOVAL_CAPACITY, DEFERRED_REMOVAL_CAPACITY);
  if (KC_CommandLine::IsPresent("nophysthreading") || KC_Misc::IsSingleCore())
  {
    ourThreadedUpdate = 0;
    ourThreadedThisFrame = 0;
  }
  if (!ourConsole)
    return;
  ourConsole->AddIntVariable("PhysThreadedUpdate", &ourThreadedUpdate, 0);
  ourConsole->AddFloatVariable("PhysExplosionAreaConstant", &ourExplosionAreaConstant, 0);
  ourConsole->AddIntVariable("PhysUpdateSteppingMode", &ourUpdateSteppingMode, 0);
  ourConsole->AddFloatVariable("PhysLastStepSize", &ourLastStepSize, 0);
  ourConsole->AddCommand("PhysVars", locPhysVars);
  ourConsole->AddCommand("PhysEnableLayer", locPhysEnableLayer);
  ourConsole->AddCommand("PhysDisableLayer", locPhysDisableLayer);
  ourConsole->AddCommand("PhysSetDeactivationThreshold", locPhysSetDeactivationThreshold);
  ourConsole->AddCommand("PhysSetQuality", locPhysSetQuality);
  ourConsole->AddCommand("PhysDumpFrameInfo", locPhysDumpFrameInfo);
}

void SYP_Physics::UnregisterConsoleCommands()
{
  if (!ourConsole)
    return;
  for (const char* locName : locEntryNames)
    ourConsole->Remove(locName);
}

void SYP_Physics::DeferRemoval(KP_Object* anObject)
{
  KC_ASSERT(!ourIsUpdatingFlag);
  if (!anObject)
    return;
  DeferredRemoval locRecord = {1, anObject};
  ourDeferredRemovals.Add(locRecord);
}

bool SYP_Physics::ReleaseOne(KP_Object* anObject)
{
  // Without a running world no body is in one; the reference goes.
  if (anObject)
    anObject->Release();
  return true;
}

void SYP_Physics::ReleaseDeferredRemovals(bool anAllFlag)
{
  KC_ASSERT(!ourIsUpdatingFlag);
  for (int i = ourDeferredRemovals.Count() - 1; i >= 0; --i)
  {
    DeferredRemoval& locRecord = ourDeferredRemovals[i];
    if (anAllFlag)
    {
      ReleaseOne(locRecord.myObject);
      continue;
    }
    if (--locRecord.myCount < 1)
    {
      ReleaseOne(locRecord.myObject);
      ourDeferredRemovals.RemoveCyclicAtIndex(i);
    }
  }
  if (anAllFlag)
    ourDeferredRemovals.RemoveAll();
}

void SYP_Physics::SetQuality(int aLevel)
{
  ourQualityLevel = aLevel;
  ourQualityFactor = (float)(unsigned)aLevel * 0.25f + 0.5f;
}
