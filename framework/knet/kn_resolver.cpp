/*
 * Each new host name becomes an entry that the thread in Run turns from RESOLVING into RESOLVED or
 * FAILED, while callers poll Resolve until the status changes. The first name that needs a lookup
 * starts the thread. ourInstance, the entries and their fields are shared between the threads
 * under locResolverMutex, which is released during pauses and host lookups.
 */
#include "kn_resolver.h"

#include <atomic>
#include <cstring>

#include "kc_debug.h"
#include "kt_mutex.h"
#include "kt_threadingtools.h"
#include "os_thread.h"

KN_Resolver* KN_Resolver::ourInstance = nullptr;

namespace
{
KT_Mutex locResolverMutex;
std::atomic<int> locRetryPauseUnit{1000};
}

KN_Resolver::KN_Resolver() : myEntries(8, 8, true) {}

KN_Resolver::~KN_Resolver()
{
  for (Entry* locEntry : myEntries)
    delete locEntry;
}

int KN_Resolver::Resolve(const char* aText, uint32_t aPort, NET_Address* anAddressOut)
{
  memset(anAddressOut, 0, sizeof(*anAddressOut));
  if (!aText)
    return FAILED;
  uint32_t locDotted = 0;
  if (NET_ParseDottedAddress(aText, &locDotted))
  {
    *anAddressOut = NET_MakeAddress(locDotted, (uint16_t)aPort);
    return RESOLVED;
  }
  if (strlen(aText) >= 256)
  {
    KC_ERROR("KN_Resolver::Resolve(): host name of %d characters is too long", (int)strlen(aText));
    return FAILED;
  }
  KT_MutexLock locLock(locResolverMutex);
  if (ourInstance)
  {
    for (Entry* locEntry : ourInstance->myEntries)
    {
      if (strcmp(locEntry->myHostName.GetString(), aText) != 0)
        continue;
      // The port comes from this call, not from the entry, so one lookup serves every port asked
      // for on that host.
      if (locEntry->myStatus == RESOLVED)
        *anAddressOut = NET_MakeAddress(locEntry->myAddress.myAddressNetworkOrder, (uint16_t)aPort);
      // A failed name stays failed until Shutdown, as its entry is not looked up again.
      return locEntry->myStatus;
    }
  }
  else
  {
    ourInstance = new KN_Resolver;
    if (!ourInstance->Start())
    {
      KC_ERROR("KN_Resolver::Resolve(): the resolver thread did not start");
      delete ourInstance;
      ourInstance = nullptr;
      return FAILED;
    }
  }
  Entry* locEntry = new Entry;
  locEntry->myHostName = aText;
  memset(&locEntry->myAddress, 0, sizeof(locEntry->myAddress));
  locEntry->myPort = aPort;
  locEntry->myStatus = RESOLVING;
  locEntry->myRetries = 0;
  ourInstance->myEntries.Add(locEntry);
  return RESOLVING;
}

void KN_Resolver::Shutdown()
{
  KN_Resolver* locInstance;
  {
    KT_MutexLock locLock(locResolverMutex);
    locInstance = ourInstance;
    ourInstance = nullptr;
  }
  // The thread is stopped after the mutex is released, because Run takes the same mutex and could
  // not finish while it was held here.
  if (locInstance)
    locInstance->StopAndDelete();
}

bool KN_Resolver::IsRunning()
{
  KT_MutexLock locLock(locResolverMutex);
  return ourInstance != nullptr;
}

void KN_Resolver::SetRetryPauseUnit(int aMilliseconds) { locRetryPauseUnit.store(aMilliseconds); }

void KN_Resolver::Run()
{
  KT_ThreadingTools::SetThreadName("KN_Resolver");
  while (!IsStopping())
  {
    OS_Sleep(50);
    KC_StaticString<256> locName;
    uint32_t locRetries = 0;
    bool locTaken = false;
    {
      KT_MutexLock locLock(locResolverMutex);
      for (Entry* locEntry : myEntries)
        if (locEntry->myStatus == RESOLVING)
        {
          // The name is copied so that the lookup can run without the mutex. The first unresolved
          // entry is taken, so a name under retry keeps those after it waiting.
          locName = locEntry->myHostName.GetString();
          locRetries = locEntry->myRetries;
          locTaken = true;
          break;
        }
    }
    if (!locTaken)
      continue;
    KC_DEBUG("looking up %s", locName.GetString());
    // The pause is slept in short steps so that a stop is not held up.
    int locPause = (int)locRetries * locRetryPauseUnit.load();
    while (locPause > 0 && !IsStopping())
    {
      int locStep = locPause < 50 ? locPause : 50;
      OS_Sleep(locStep);
      locPause -= locStep;
    }
    if (IsStopping())
      break;
    uint32_t locAddress = 0;
    int locError = NET_LookupHost(locName.GetString(), &locAddress);
    KT_MutexLock locLock(locResolverMutex);
    for (Entry* locEntry : myEntries)
    {
      if (strcmp(locEntry->myHostName.GetString(), locName.GetString()) != 0 || locEntry->myStatus != RESOLVING)
        continue;
      if (locError == 0)
      {
        KC_DEBUG("Looked up %s ok.", locName.GetString());
        locEntry->myStatus = RESOLVED;
        locEntry->myAddress = NET_MakeAddress(locAddress, (uint16_t)locEntry->myPort);
      }
      else if (locError == NET_WSAHOST_NOT_FOUND || locEntry->myRetries > 3)
      {
        // myRetries counts the earlier failures. With the pause unit at 1000, the five tries are
        // preceded by pauses of 0, 1, 2, 3 and 4 seconds, and the fifth failure finds myRetries at
        // 4 and gives up. A host reported as not found fails at once.
        locEntry->myStatus = FAILED;
        KC_DEBUG("Could not lookup %s. Errorcode %d", locName.GetString(), locError);
      }
      else
        ++locEntry->myRetries;
    }
  }
}
