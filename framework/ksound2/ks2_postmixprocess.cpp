/*
 * Taps the mixer's output by registering a table of static callbacks as a filter provider, which
 * Start() puts into the driver's pipeline and Stop() takes out. The mixer's callbacks open a
 * driver state, pass mixed buffers through it to the virtual ProcessMixedBuffer, and close it
 * again. They share the instance's fields under myMutex, which Start() and Stop() let go before
 * they call the mixer. The engine must exist before an instance is built.
 */
#include "ks2_postmixprocess.h"

#include <cstring>

#include "kc_assert.h"
#include "kc_debug.h"
#include "ks2_milesengine.h"
#include "snd_mixer.h"

KS2_PostmixProcess* KS2_PostmixProcess::ourInstance = nullptr;

namespace
{
// Null when the engine is gone, which lets Stop() run from the destructor after the engine has
// been taken down.
SND_Driver* locEngineDriver()
{
  KS2_MilesEngine* locEngine = KS2_MilesEngine::GetInstance();
  return locEngine ? locEngine->GetDigitalDriver() : nullptr;
}
}

KS2_PostmixProcess::KS2_PostmixProcess()
  : myProvider(0), myDriverState(nullptr), myFilterFlag(false), myStartedFlag(false), myOutputRate(0),
    myOutputBits(0), myOutputChannels(0), myIsOpen(false)
{
  KC_ASSERT_TEXT(KS2_MilesEngine::GetInstance(), "KS2_MilesEngine::GetInstance()");
  KC_ASSERT_TEXT(!ourInstance, "!ourInstance");
  ourInstance = this;
  SND_GetDriverFormat(locEngineDriver(), &myOutputRate, &myOutputBits, &myOutputChannels);
  SND_FilterProvider locProvider;
  // Zeroed first, so that a field not set below reads as null. The context comes back as aContext
  // in the provider callbacks; the buffer callbacks get the state from FilterOpenDriver instead.
  memset(&locProvider, 0, sizeof(locProvider));
  locProvider.myContext = this;
  locProvider.myProperty = &ProviderProperty;
  locProvider.myStartup = &FilterStartup;
  locProvider.myShutdown = &FilterShutdown;
  locProvider.myError = &FilterError;
  locProvider.myOpenDriver = &FilterOpenDriver;
  locProvider.myCloseDriver = &FilterCloseDriver;
  locProvider.myPremix = &FilterPremixProcess;
  locProvider.myPostmix = &FilterPostmixProcess;
  myProvider = SND_RegisterFilterProvider(locProvider);
  // The object stays usable after a failed registration, but myProvider is 0 and Start() returns
  // false.
  if (!myProvider)
    KC_ERROR("KS2_PostmixProcess: the post-mix filter could not be registered: %s", SND_GetLastError());
}

KS2_PostmixProcess::~KS2_PostmixProcess()
{
  // The filter leaves the pipeline before its provider is unregistered. A derived class should
  // call Stop() in its own destructor, because its ProcessMixedBuffer can no longer be reached
  // from here.
  Stop();
  if (myProvider)
    SND_UnregisterFilterProvider(myProvider);
  KC_ASSERT_TEXT(ourInstance == this, "ourInstance == this");
  // Past an ignored assertion the pointer belongs to another instance: keep it.
  if (ourInstance == this)
    ourInstance = nullptr;
}

bool KS2_PostmixProcess::Start()
{
  {
    KT_MutexLock locLock(myMutex);
    KC_ASSERT_TEXT(!myFilterFlag, "!myFilter");
    if (myFilterFlag)
    {
      // The running filter stays as it is; the caller hears why nothing happened.
      myErrorText = "Already started";
      KC_ERROR("KS2_PostmixProcess::Start(): Already started");
      return false;
    }
  }
  SND_Driver* locDriver = locEngineDriver();
  if (!locDriver || !myProvider)
  {
    KC_ERROR("KS2_PostmixProcess::Start(): %s", locDriver ? "no filter provider" : "the Miles engine has no driver");
    return false;
  }
  // The mixer takes its own lock and then this instance's: never hold ours here.
  if (!SND_InstallPipelineFilter(locDriver, PROCESSOR_STAGE, myProvider))
  {
    KC_ERROR("KS2_PostmixProcess::Start(): %s", SND_GetLastError());
    return false;
  }
  KT_MutexLock locLock(myMutex);
  // Set after the install has succeeded, so a failed Start() can be tried again.
  myFilterFlag = true;
  return true;
}

void KS2_PostmixProcess::Stop()
{
  bool locInstalled;
  {
    KT_MutexLock locLock(myMutex);
    // Read and cleared in one locked step, so of two Stop() calls just one removes the filter.
    // Without a prior Start() nothing is removed.
    locInstalled = myFilterFlag;
    myFilterFlag = false;
  }
  SND_Driver* locDriver = locEngineDriver();
  if (locInstalled && locDriver)
    SND_InstallPipelineFilter(locDriver, PROCESSOR_STAGE, 0);
}

bool KS2_PostmixProcess::IsStarted()
{
  KT_MutexLock locLock(myMutex);
  // Reports the flag that the mixer's startup and shutdown callbacks set, not myFilterFlag, which
  // records that Start() installed the filter.
  return myStartedFlag;
}

int KS2_PostmixProcess::ProviderProperty(void* aContext, const char* aName, void* aValueOut)
{
  KS2_PostmixProcess* locSelf = static_cast<KS2_PostmixProcess*>(aContext);
  KT_MutexLock locLock(locSelf->myMutex);
  // The type behind aValueOut depends on the name: a const char* for "Name", a uint32_t for
  // "Version" and "Flags". An unknown name returns 0 and writes nothing.
  if (!aName || !aValueOut)
    return 0;
  if (strcmp(aName, "Name") == 0)
    *static_cast<const char**>(aValueOut) = "KS2_PostmixProcess";
  else if (strcmp(aName, "Version") == 0)
    *static_cast<uint32_t*>(aValueOut) = 0x110;
  else if (strcmp(aName, "Flags") == 0)
    *static_cast<uint32_t*>(aValueOut) = 2;
  else
    return 0;
  return 1;
}

int KS2_PostmixProcess::FilterStartup(void* aContext)
{
  KS2_PostmixProcess* locSelf = static_cast<KS2_PostmixProcess*>(aContext);
  KT_MutexLock locLock(locSelf->myMutex);
  // A nonzero result refuses the call and leaves the flag as it was; the reason is kept for
  // FilterError.
  if (locSelf->myStartedFlag)
  {
    locSelf->myErrorText = "Already started";
    return 2;
  }
  locSelf->myStartedFlag = true;
  return 0;
}

int KS2_PostmixProcess::FilterShutdown(void* aContext)
{
  KS2_PostmixProcess* locSelf = static_cast<KS2_PostmixProcess*>(aContext);
  KT_MutexLock locLock(locSelf->myMutex);
  if (!locSelf->myStartedFlag)
  {
    locSelf->myErrorText = "Not initialized";
    return 8;
  }
  locSelf->myStartedFlag = false;
  return 0;
}

const char* KS2_PostmixProcess::FilterError(void* aContext)
{
  KS2_PostmixProcess* locSelf = static_cast<KS2_PostmixProcess*>(aContext);
  KT_MutexLock locLock(locSelf->myMutex);
  // The pointer leads into myErrorText, so it lasts until the next error replaces the text. Later
  // successes don't clear it.
  return locSelf->myErrorText.GetLength() > 0 ? locSelf->myErrorText.GetString() : nullptr;
}

void* KS2_PostmixProcess::FilterOpenDriver(void* aContext, SND_Driver* aDriver, int16_t* aBuildBuffer,
                                           uint32_t aBuildBytes)
{
  KS2_PostmixProcess* locSelf = static_cast<KS2_PostmixProcess*>(aContext);
  KT_MutexLock locLock(locSelf->myMutex);
  KC_ASSERT_TEXT(!ourInstance->myIsOpen, "!ourInstance->myIsOpen");
  KC_ASSERT_TEXT(!ourInstance->myDriverState, "!ourInstance->myDriverState");
  // The mixer gets this state back as aState; it is owned here and deleted in FilterCloseDriver.
  DriverState* locState = new DriverState;
  locState->myDriver = aDriver;
  locState->myBuildBuffer = aBuildBuffer;
  locState->myBuildBufferSize = aBuildBytes;
  locState->myInstance = locSelf;
  locSelf->myDriverState = locState;
  locSelf->myIsOpen = true;
  return locState;
}

void KS2_PostmixProcess::FilterCloseDriver(void* aState)
{
  DriverState* locState = static_cast<DriverState*>(aState);
  // No context is passed on closing, so the instance is found through the state, which must be
  // read before it is deleted.
  KS2_PostmixProcess* locSelf = locState->myInstance;
  KT_MutexLock locLock(locSelf->myMutex);
  KC_ASSERT_TEXT(ourInstance->myIsOpen, "ourInstance->myIsOpen");
  KC_ASSERT_TEXT(ourInstance->myDriverState->myInstance == ourInstance,
                 "ourInstance->myDriverState->myInstance == ourInstance");
  locSelf->myIsOpen = false;
  locSelf->myDriverState = nullptr;
  delete locState;
}

void KS2_PostmixProcess::FilterPremixProcess(void*) {}

void KS2_PostmixProcess::FilterPostmixProcess(void* aState, int16_t* aBuffer, uint32_t aBytes)
{
  DriverState* locState = static_cast<DriverState*>(aState);
  KC_ASSERT_TEXT(locState && locState->myInstance, "self");
  KS2_PostmixProcess* locSelf = locState->myInstance;
  KT_MutexLock locLock(locSelf->myMutex);
  KC_ASSERT_TEXT(locSelf->myIsOpen, "self->myIsOpen");
  KC_ASSERT_TEXT(locState->myInstance == locSelf, "drv->myInstance == self");
  // A frame is two 16-bit samples, 4 bytes, so 4096 bytes make 1024 frames. The mutex stays held
  // during the call, so FilterCloseDriver waits until the buffer is done.
  locSelf->ProcessMixedBuffer(aBuffer, aBytes / 4);
}
