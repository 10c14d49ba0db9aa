// Host names to IPv4 addresses on a thread of their own, so that network code
// can poll without blocking. Every name asked for stays as an entry for the
// life of the resolver; transient failures are retried with a growing pause.
#pragma once

#include <cstdint>

#include "kc_growingarray.h"
#include "kc_staticstring.h"
#include "kt_thread.h"
#include "net_socket.h"

class KN_Resolver : public KT_Thread
{
public:
  enum { RESOLVING = 0, RESOLVED = 1, FAILED = 2 };

  // 0 resolving, 1 resolved (anAddressOut filled), 2 failed; anAddressOut is zeroed first.
  static int Resolve(const char* aText, uint32_t aPort, NET_Address* anAddressOut);
  // Ends the thread and forgets the entries (the socket layer's stop).
  static void Shutdown();
  // Whether the thread exists (tests).
  static bool IsRunning();
  // The unit of the pause before a retry, 1,000 ms (tests shorten it).
  static void SetRetryPauseUnit(int aMilliseconds);

  void Run() override;

private:
  struct Entry
  {
    KC_StaticString<256> myHostName;
    NET_Address myAddress;
    uint32_t myPort;
    int myStatus;
    uint32_t myRetries;
  };

  KN_Resolver();
  ~KN_Resolver() override;

  KC_GrowingArray<Entry*> myEntries;
  static KN_Resolver* ourInstance;
};
