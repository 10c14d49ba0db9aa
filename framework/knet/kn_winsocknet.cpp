/*
 * Puts kn_ functions in front of the platform's NET_ calls, routes them through an induced latency
 * handler when one is set, and keeps traffic statistics. Start creates the rings and then the
 * teardown thread; Stop takes them down again, and Start may follow once more. Two separate counts
 * exist: per-second rings, fed by RecordSent and RecordReceived, and per-minute totals for the
 * log, fed by kn_send and kn_recv. Both change under one counter mutex. Graceful closes are shut
 * down on the caller's thread and closed by the teardown thread, which takes them from a queue
 * with its own mutex.
 */
#include "kn_winsocknet.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "kc_debug.h"
#include "kc_growingarray.h"
#include "ki_time.h"
#include "kn_inducedlatencyhandler.h"
#include "kn_resolver.h"
#include "kt_mutex.h"
#include "kt_thread.h"
#include "os_thread.h"

// Closes the sockets handed over for a graceful close, outside the caller's
// thread; the invalid socket value is its stop request.
class KN_WinsockNet::SocketTeardownThread : public KT_Thread
{
public:
  SocketTeardownThread() : myQueue(8, 8) {}

  // The caller gives the handle up here and must not use it again, since the thread may close it
  // as soon as it is in the queue.
  void QueueSocketForDeletion(KN_Socket aSocket)
  {
    if (aSocket == KN_INVALID_SOCKET)
      KC_DEBUG("Shutting down KN_WinsockNet::SocketTeardownThread.");
    else
    {
      KC_DEBUG("Queuing %u for deletion", (unsigned)aSocket);
      // The value 2 shuts down both directions. The handle stays open until Run closes it, so its
      // number cannot be reused in between.
      kn_shutdown(aSocket, 2);
    }
    KT_MutexLock locLock(myMutex);
    myQueue.Add(aSocket);
  }

  // Works through the queue in order, up to 64 entries a round. A stop request ends the loop only
  // after its round is complete: if a socket, the request and a second socket are taken together,
  // both sockets are closed first.
  void Run() override
  {
    bool locStopRequested = false;
    while (!locStopRequested)
    {
      KN_Socket locTaken[64];
      int locCount = 0;
      {
        // The lock covers only the copying, so a thread that queues a socket does not have to wait
        // for the closes below.
        KT_MutexLock locLock(myMutex);
        while (locCount < 64 && myQueue.Count() > 0)
        {
          locTaken[locCount++] = myQueue[0];
          myQueue.RemoveAtIndex(0);
        }
      }
      for (int i = 0; i < locCount; ++i)
      {
        if (locTaken[i] == KN_INVALID_SOCKET)
          locStopRequested = true;
        else
          kn_closesocket(locTaken[i]);
      }
      if (locCount == 0)
      {
        // The thread's own stop flag is looked at only when a round finds nothing, so queued
        // sockets come first. The queue is polled: a socket added during the sleep waits for the
        // next round.
        if (IsStopping())
          locStopRequested = true;
        else
          OS_Sleep(10);
      }
    }
    // Whatever was queued behind the stop request is closed as well.
    KT_MutexLock locLock(myMutex);
    for (int i = 0; i < myQueue.Count(); ++i)
      if (myQueue[i] != KN_INVALID_SOCKET)
        kn_closesocket(myQueue[i]);
    myQueue.RemoveAll();
  }

private:
  KT_Mutex myMutex;
  KC_GrowingArray<KN_Socket> myQueue;
};

namespace
{
// Each kind of count has a ring with one slot per second, and the slot is the whole second modulo
// RING_SLOTS. All rings share myCurrentSlot, so they must be advanced and cleared together.
struct TrafficRings
{
  uint32_t myRings[KN_WinsockNet::NUM_RINGS][KN_WinsockNet::RING_SLOTS];
  int myCurrentSlot;
  float myLastUpdateTime;
};

// Bytes of the minute in progress. The started flag makes the first call adopt the current minute;
// without it, the initial minute 0 would count as a change and an empty report would be logged.
struct MinuteTotal
{
  uint32_t myTotal;
  int64_t myMinute;
  bool myStartedFlag;
};

bool locInitialized = false;
bool locBandwidthLogging = false;
int locWireless = 0;
KN_WinsockNet::SocketTeardownThread* locTeardownThread = nullptr;
// Borrowed from the caller of Start: Stop clears the pointer but does not delete the object. The
// teardown thread closes through it too, so its methods are called from more than one thread.
KN_InducedLatencyHandler* locLatencyHandler = nullptr;
// Null before Start and after Stop. Counting tests it under locCounterMutex, because Stop deletes
// it under that lock.
TrafficRings* locRings = nullptr;
MinuteTotal locOutgoing = {0, 0, false};
MinuteTotal locIncoming = {0, 0, false};
KN_WinsockNet::SecondsFunction locSecondsFunction = nullptr;
// Several voice clients may send and receive on threads of their own: the
// counters take this lock, so that no count is lost.
KT_Mutex locCounterMutex;
// One buffer per thread, so an unknown code on one thread does not overwrite the text another
// thread is still reading.
thread_local char locUnknownText[64];

// Integer division groups the seconds: 119 falls in minute 1, 120 in minute 2. A function set
// through SetSecondsFunction takes the place of the system clock.
int64_t CurrentMinute()
{
  int64_t locSeconds = locSecondsFunction ? locSecondsFunction() : (int64_t)time(nullptr);
  return locSeconds / 60;
}

// No timer drives the report; it is written by the first traffic of a different minute. After a
// quiet spell it therefore covers the last minute that had traffic, and idle minutes get no line.
void LogBandwidth(MinuteTotal& aTotal, int aLength, const char* aWhat)
{
  // A failed receive arrives here as a negative result, which would become a huge number in the
  // unsigned total.
  if (!locBandwidthLogging || aLength <= 0)
    return;
  KT_MutexLock locLock(locCounterMutex);
  if (!aTotal.myStartedFlag)
  {
    aTotal.myStartedFlag = true;
    aTotal.myMinute = CurrentMinute();
  }
  int64_t locNow = CurrentMinute();
  if (locNow != aTotal.myMinute)
  {
    // 61440 is 60 seconds times 1024 bits. A minute with 614400 bytes is logged as 600Kb and 80.00
    // Kbit/s.
    KC_DEBUG("%s %uKb (%.2f Kbit/s) LAST MINUTE", aWhat, aTotal.myTotal / 1024, aTotal.myTotal * 8.0 / 61440.0);
    aTotal.myTotal = 0;
    aTotal.myMinute = locNow;
  }
  aTotal.myTotal += (uint32_t)aLength;
}

void ClearSlot(TrafficRings& someRings, int aSlot)
{
  for (int r = 0; r < KN_WinsockNet::NUM_RINGS; ++r)
    someRings.myRings[r][aSlot] = 0;
}

// Moves the rings to the present second, clearing the seconds that passed.
void AdvanceRings(TrafficRings& someRings)
{
  float locNow = KI_Time::ourCurrentTime;
  int locNew = (int)locNow % KN_WinsockNet::RING_SLOTS;
  // In C++ the remainder takes the sign of the dividend, so a negative time would give a negative
  // index.
  if (locNew < 0)
    locNew += KN_WinsockNet::RING_SLOTS;
  int locOld = someRings.myCurrentSlot;
  if (locNew == locOld)
  {
    someRings.myLastUpdateTime = locNow;
    return;
  }
  // After a gap this long every stored second counts as outdated, so all rings are wiped in one
  // go.
  if (locNow > someRings.myLastUpdateTime + 120.0f)
  {
    // Counting goes on at the present second, not at slot 0.
    memset(someRings.myRings, 0, sizeof(someRings.myRings));
    someRings.myCurrentSlot = locNew;
    someRings.myLastUpdateTime = locNow;
    return;
  }
  if (locNow > someRings.myLastUpdateTime + 1.0f)
  {
    // Starts behind the old slot, which keeps its count, and goes up to and including the new one,
    // wrapping at the end. Moving from slot 5 to slot 8 empties 6, 7 and 8.
    int locSlot = locOld;
    do
    {
      locSlot = (locSlot + 1) % KN_WinsockNet::RING_SLOTS;
      ClearSlot(someRings, locSlot);
    } while (locSlot != locNew);
  }
  else if (locNew == (locOld + 1) % KN_WinsockNet::RING_SLOTS)
    ClearSlot(someRings, locNew);
  someRings.myLastUpdateTime = locNow;
  someRings.myCurrentSlot = locNew;
}

// Adds to a byte ring and a packet ring in one locked step. Outside Start and Stop there are no
// rings and the count is dropped.
void Record(int aBytesRing, int aPacketsRing, int aBytes, int aPackets)
{
  KT_MutexLock locLock(locCounterMutex);
  if (!locRings)
    return;
  // Has to run before the additions: it may move myCurrentSlot and empty the slot that the counts
  // then go into.
  AdvanceRings(*locRings);
  locRings->myRings[aPacketsRing][locRings->myCurrentSlot] += (uint32_t)aPackets;
  locRings->myRings[aBytesRing][locRings->myCurrentSlot] += (uint32_t)aBytes;
}

struct ErrorText
{
  int myCode;
  const char* myText;
};

// GetWSAErrorText searches this table from the front and returns pointers into it, so the texts
// must stay literals that live as long as the process.
const ErrorText locErrorTexts[] = {
  {10004, "WSAEINTR (10004) : A blocking operation was interrupted by a call to WSACancelBlockingCall."},
  {10009, "WSAEBADF (10009) : The file handle supplied is not valid."},
  {10013, "WSAEACCES (10013) : An attempt was made to access a socket in a way forbidden by its access permissions."},
  {10014, "WSAEFAULT (10014) : The system detected an invalid pointer address in attempting to use a pointer argument in a call."},
  {10022, "WSAEINVAL (10022) : An invalid argument was supplied."},
  {10024, "WSAEMFILE (10024) : Too many open sockets."},
  {10035, "WSAEWOULDBLOCK (10035) : A non-blocking socket operation could not be completed immediately."},
  {10036, "WSAEINPROGRESS (10036) : A blocking operation is currently executing."},
  {10037, "WSAEALREADY (10037) : An operation was attempted on a non-blocking socket that already had an operation in progress."},
  {10038, "WSAENOTSOCK (10038L) : An operation was attempted on something that is not a socket."},
  {10039, "WSAEDESTADDRREQ (10039) : A required address was omitted from an operation on a socket."},
  {10040, "WSAEMSGSIZE (10040) : A message sent on a datagram socket was larger than the internal message buffer or some other network limit, or the buffer used to receive a datagram into was smaller than the datagram itself."},
  {10041, "WSAEPROTOTYPE (10041) : A protocol was specified in the socket function call that does not support the semantics of the socket type requested."},
  {10042, "WSAENOPROTOOPT (10042) : An unknown, invalid, or unsupported option or level was specified in a getsockopt or setsockopt call."},
  {10043, "WSAEPROTONOSUPPORT (10043) : The requested protocol has not been configured into the system, or no implementation for it exists."},
  {10044, "WSAESOCKTNOSUPPORT (10044) : The support for the specified socket type does not exist in this address family."},
  {10045, "WSAEOPNOTSUPP (10045) : The attempted operation is not supported for the type of object referenced."},
  {10046, "WSAEPFNOSUPPORT (10046) : The protocol family has not been configured into the system or no implementation for it exists."},
  {10047, "WSAEAFNOSUPPORT (10047) : An address incompatible with the requested protocol was used."},
  {10048, "WSAEADDRINUSE (10048) : Only one usage of each socket address (protocol/network address/port) is normally permitted."},
  {10049, "WSAEADDRNOTAVAIL (10049) : The requested address is not valid in its context."},
  {10050, "WSAENETDOWN (10050) : A socket operation encountered a dead network."},
  {10051, "WSAENETUNREACH (10051) : A socket operation was attempted to an unreachable network."},
  {10052, "WSAENETRESET (10052) : The connection has been broken due to keep-alive activity detecting a failure while the operation was in progress."},
  {10053, "WSAECONNABORTED (10053) : An established connection was aborted by the software in your host machine."},
  {10054, "WSAECONNRESET (10054) : An existing connection was forcibly closed by the remote host."},
  {10055, "WSAENOBUFS (10055) : An operation on a socket could not be performed because the system lacked sufficient buffer space or because a queue was full."},
  {10056, "WSAEISCONN (10056) : A connect request was made on an already connected socket."},
  {10057, "WSAENOTCONN (10057) : A request to send or receive data was disallowed because the socket is not connected and (when sending on a datagram socket using a sendto call) no address was supplied."},
  {10058, "WSAESHUTDOWN (10058) : A request to send or receive data was disallowed because the socket had already been shut down in that direction with a previous shutdown call."},
  {10059, "WSAETOOMANYREFS (10059) : Too many references to some kernel object."},
  {10060, "WSAETIMEDOUT (10060) : A connection attempt failed because the connected party did not properly respond after a period of time, or established connection failed because connected host has failed to respond."},
  {10061, "WSAECONNREFUSED (10061) : No connection could be made because the target machine actively refused it."},
  {10062, "WSAELOOP (10062) : Cannot translate name."},
  {10063, "WSAENAMETOOLONG (10063) : Name component or name was too long."},
  {10064, "WSAEHOSTDOWN (10064) : A socket operation failed because the destination host was down."},
  {10065, "WSAEHOSTUNREACH (10065) : A socket operation was attempted to an unreachable host."},
  {10066, "WSAENOTEMPTY (10066) : Cannot remove a directory that is not empty."},
  {10067, "WSAEPROCLIM (10067) :  A Windows Sockets implementation may have a limit on the number of applications that may use it simultaneously."},
  {10068, "WSAEUSERS (10068) : Ran out of quota."},
  {10069, "WSAEDQUOT (10069) : Ran out of disk quota."},
  {10070, "WSAESTALE (10070) : File handle reference is no longer available."},
  {10071, "WSAEREMOTE (10071) : Item is not available locally."},
  {10091, "WSASYSNOTREADY (10091) : WSAStartup cannot function at this time because the underlying system it uses to provide network services is currently unavailable."},
  {10092, "WSAVERNOTSUPPORTED (10092) : The Windows Sockets version requested is not supported."},
  {10093, "WSANOTINITIALISED (10093) : Either the application has not called WSAStartup, or WSAStartup failed."},
  {10101, "WSAEDISCON (10101) : Returned by WSARecv or WSARecvFrom to indicate the remote party has initiated a graceful shutdown sequence."},
  {10102, "WSAENOMORE (10102) : No more results can be returned by WSALookupServiceNext."},
  {10103, "WSAECANCELLED (10103) : A call to WSALookupServiceEnd was made while this call was still processing. The call has been canceled."},
  {10104, "WSAEINVALIDPROCTABLE (10104) : The procedure call table is invalid."},
  {10105, "WSAEINVALIDPROVIDER (10105) : The requested service provider is invalid."},
  {10106, "WSAEPROVIDERFAILEDINIT (10106) : The requested service provider could not be loaded or initialized."},
  {10107, "WSASYSCALLFAILURE (10107) : A system call that should never fail has failed."},
  {10108, "WSASERVICE_NOT_FOUND (10108) : No such service is known. The service cannot be found in the specified name space."},
  {10109, "WSATYPE_NOT_FOUND (10109) : The specified class was not found."},
  {10110, "WSA_E_NO_MORE (10110) : No more results can be returned by WSALookupServiceNext."},
  {10111, "WSA_E_CANCELLED (10111) : A call to WSALookupServiceEnd was made while this call was still processing. The call has been canceled."},
  {10112, "WSAEREFUSED (10112) : A database query failed because it was actively refused."},
  {11001, "WSAHOST_NOT_FOUND (11001) : No such host is known."},
  {11002, "WSATRY_AGAIN (11002) : This is usually a temporary error during hostname resolution and means that the local server did not receive a response from an authoritative server."},
  {11003, "WSANO_RECOVERY (11003) : A non-recoverable error occurred during a database lookup."},
  {11004, "WSANO_DATA (11004) : The requested name is valid, but no data of the requested type was found."},
  {11005, "WSA_QOS_RECEIVERS (11005) : At least one reserve has arrived."},
  {11006, "WSA_QOS_SENDERS (11006) : At least one path has arrived."},
  {11007, "WSA_QOS_NO_SENDERS (11007) : There are no senders."},
  {11008, "WSA_QOS_NO_RECEIVERS (11008) : There are no receivers."},
  {11009, "WSA_QOS_REQUEST_CONFIRMED (11009) : Reserve has been confirmed."},
  {11010, "WSA_QOS_ADMISSION_FAILURE (11010) : Error due to lack of resources."},
  {11011, "WSA_QOS_POLICY_FAILURE (11011) : Rejected for administrative reasons - bad credentials."},
  {11012, "WSA_QOS_BAD_STYLE (11012) : Unknown or conflicting style."},
  {11013, "WSA_QOS_BAD_OBJECT (11013) : Problem with some part of the filterspec or providerspecific buffer in general."},
  {11014, "WSA_QOS_TRAFFIC_CTRL_ERROR (11014) : Problem with some part of the flowspec."},
  {11015, "WSA_QOS_GENERIC_ERROR (11015) : General QOS error."},
  {11016, "WSA_QOS_ESERVICETYPE (11016) : An invalid or unrecognized service type was found in the flowspec."},
  {11017, "WSA_QOS_EFLOWSPEC (11017) : An invalid or inconsistent flowspec was found in the QOS structure."},
  {11018, "WSA_QOS_EPROVSPECBUF (11018) : Invalid QOS provider-specific buffer."},
  {11019, "WSA_QOS_EFILTERSTYLE (11019) : An invalid QOS filter style was used."},
  {11020, "WSA_QOS_EFILTERTYPE (11020) : An invalid QOS filter type was used."},
  {11021, "WSA_QOS_EFILTERCOUNT (11021) : An incorrect number of QOS FILTERSPECs were specified in the FLOWDESCRIPTOR."},
  {11022, "WSA_QOS_EOBJLENGTH (11022) : An object with an invalid ObjectLength field was specified in the QOS provider-specific buffer."},
  {11023, "WSA_QOS_EFLOWCOUNT (11023) : An incorrect number of flow descriptors was specified in the QOS structure."},
  {11024, "WSA_QOS_EUNKOWNPSOBJ (11024) : An unrecognized object was found in the QOS provider-specific buffer."},
};
// Stops the build when a row is added or lost without the number being changed along with it.
static_assert(sizeof(locErrorTexts) / sizeof(locErrorTexts[0]) == 82, "82 error texts");
}

// As in the other wrappers, the handler is looked up on every call, so sockets made before Start
// go through it too once it is set.
KN_Socket kn_socket(int aFamily, int aType, int aProtocol)
{
  if (locLatencyHandler)
    return locLatencyHandler->Socket(aFamily, aType, aProtocol);
  return NET_CreateSocket(aFamily, aType, aProtocol);
}

int kn_closesocket(KN_Socket aSocket)
{
  KC_DEBUG_EXTRA(" %u", (unsigned)aSocket);
  if (locLatencyHandler)
    return locLatencyHandler->CloseSocket(aSocket);
  return NET_CloseSocket(aSocket);
}

int kn_shutdown(KN_Socket aSocket, int aHow)
{
  KC_DEBUG_EXTRA(" %u", (unsigned)aSocket);
  if (locLatencyHandler)
    return locLatencyHandler->Shutdown(aSocket, aHow);
  return NET_Shutdown(aSocket, aHow);
}

int kn_ioctlsocket(KN_Socket aSocket, long aCommand, uint32_t* anArgument)
{
  if (locLatencyHandler)
    return locLatencyHandler->IoctlSocket(aSocket, aCommand, anArgument);
  // The direct path supports only the switch between blocking and non-blocking. Anything else
  // fails with 10022, the invalid argument code of the table above, so callers can read the reason
  // as usual.
  if (aCommand != (long)KN_FIONBIO || !anArgument)
  {
    NET_SetLastError(10022);
    return KN_SOCKET_ERROR;
  }
  // A nonzero argument turns non-blocking mode on, 0 turns it off.
  return NET_SetNonBlocking(aSocket, *anArgument != 0);
}

int kn_send(KN_Socket aSocket, const char* someData, int aLength, int someFlags)
{
  // Logs the length offered, before the outcome is known. A packet that would block and is offered
  // again is counted again, so this total can exceed the rings, which count the bytes taken.
  KN_WinsockNet::LogOutgoingBandwidth(aLength);
  if (locLatencyHandler)
    return locLatencyHandler->Send(aSocket, someData, aLength, someFlags);
  return NET_Send(aSocket, someData, aLength);
}

int kn_recv(KN_Socket aSocket, char* aBuffer, int aSize, int someFlags)
{
  // The flags reach only the handler; the direct call has no parameter for them.
  int locResult = locLatencyHandler ? locLatencyHandler->Recv(aSocket, aBuffer, aSize, someFlags)
                                    : NET_Recv(aSocket, aBuffer, aSize);
  KN_WinsockNet::LogIncomingBandwidth(locResult);
  return locResult;
}

// Must succeed before traffic is counted in the rings or closes move to the teardown thread. A
// second call without Stop is refused and leaves the running state alone. The handler may be null.
bool KN_WinsockNet::Start(bool aBandwidthLoggingFlag, KN_InducedLatencyHandler* aLatencyHandler)
{
  if (locInitialized)
  {
    KC_ERROR("KN_WinsockNet::Start(): the socket layer is already started");
    return false;
  }
  {
    KT_MutexLock locLock(locCounterMutex);
    locRings = new TrafficRings;
    memset(locRings, 0, sizeof(*locRings));
  }
  locRings->myLastUpdateTime = KI_Time::ourCurrentTime;
  // The doubled remainder keeps the slot in range for a negative time as well, giving the same
  // slot as AdvanceRings, so the first Record does not see a false jump.
  locRings->myCurrentSlot = ((int)KI_Time::ourCurrentTime % RING_SLOTS + RING_SLOTS) % RING_SLOTS;
  locTeardownThread = new SocketTeardownThread;
  // Without its thread the layer does not start: the rings are released again and both pointers
  // return to null, so a later Start can try afresh.
  if (!locTeardownThread->Start())
  {
    KC_ERROR("KN_WinsockNet::Start(): the socket teardown thread did not start");
    delete locTeardownThread;
    locTeardownThread = nullptr;
    delete locRings;
    locRings = nullptr;
    return false;
  }
  locBandwidthLogging = aBandwidthLoggingFlag;
  locOutgoing = {0, 0, false};
  locIncoming = {0, 0, false};
  // Asked once and kept, so HasWireless reports the state at Start, while HasBattery asks the
  // platform each time.
  locWireless = NET_HasWireless() ? 1 : 0;
  locLatencyHandler = aLatencyHandler;
  locInitialized = true;
  return true;
}

// Does nothing when the layer is not started, so a repeated call is harmless.
void KN_WinsockNet::Stop()
{
  if (!locInitialized)
    return;
  KN_Resolver::Shutdown();
  // The request joins the end of the queue, so sockets handed over earlier are closed before it is
  // reached.
  locTeardownThread->QueueSocketForDeletion(KN_INVALID_SOCKET);
  locTeardownThread->StopAndDelete();
  locTeardownThread = nullptr;
  // Cleared only after the thread was stopped, because the thread's last closes still go through
  // the handler.
  locLatencyHandler = nullptr;
  // Taken only now, for the counters. A Record that waits for the lock finds null afterwards and
  // returns.
  KT_MutexLock locLock(locCounterMutex);
  delete locRings;
  locRings = nullptr;
  locBandwidthLogging = false;
  locWireless = 0;
  locInitialized = false;
}

bool KN_WinsockNet::Initialized() { return locInitialized; }

// Returns a pointer the caller must not free. A known code gives a permanent text; an unknown one
// gives the thread's buffer, which holds until that thread asks for another unknown code.
const char* KN_WinsockNet::GetWSAErrorText(int aCode)
{
  for (const ErrorText& locEntry : locErrorTexts)
    if (locEntry.myCode == aCode)
      return locEntry.myText;
  snprintf(locUnknownText, sizeof(locUnknownText), "Unknown code: %d", aCode);
  return locUnknownText;
}

// Takes over the socket; the invalid value is filtered out here because in the queue it would stop
// the thread.
void KN_WinsockNet::InitiateGracefulSocketTeardown(KN_Socket aSocket)
{
  KC_DEBUG_EXTRA(" %u", (unsigned)aSocket);
  if (aSocket == KN_INVALID_SOCKET)
    return;
  if (!locTeardownThread)
  {
    // Without the layer there is no thread to wait on the peer: close now.
    kn_shutdown(aSocket, 2);
    kn_closesocket(aSocket);
    return;
  }
  locTeardownThread->QueueSocketForDeletion(aSocket);
}

// Bytes and packets are given separately so that a partly sent packet can add its bytes with a
// packet count of 0.
void KN_WinsockNet::RecordSent(int aBytes, int aPacketCount) { Record(RING_BYTES_SENT, RING_PACKETS_SENT, aBytes, aPacketCount); }
void KN_WinsockNet::RecordReceived(int aBytes) { Record(RING_BYTES_RECEIVED, RING_PACKETS_RECEIVED, aBytes, 1); }
bool KN_WinsockNet::HasBattery() { return NET_HasBattery(); }
bool KN_WinsockNet::HasWireless() { return locWireless != 0; }
KN_InducedLatencyHandler* KN_WinsockNet::GetLatencyHandler() { return locLatencyHandler; }

// Any index out of range gives 0, as does a stopped layer. Reading does not advance the rings, so
// old seconds stay visible until the next Record.
uint32_t KN_WinsockNet::GetRingValue(int aRing, int aSlot)
{
  KT_MutexLock locLock(locCounterMutex);
  if (!locRings || aRing < 0 || aRing >= NUM_RINGS || aSlot < 0 || aSlot >= RING_SLOTS)
    return 0;
  return locRings->myRings[aRing][aSlot];
}

int KN_WinsockNet::GetCurrentSlot() { return locRings ? locRings->myCurrentSlot : 0; }

// The lock is taken anew for each slot, so traffic recorded meanwhile may be partly included; the
// sum is not a snapshot of one moment.
uint64_t KN_WinsockNet::GetRingTotal(int aRing)
{
  uint64_t locSum = 0;
  for (int i = 0; i < RING_SLOTS; ++i)
    locSum += GetRingValue(aRing, i);
  return locSum;
}

// Null brings back the system clock.
void KN_WinsockNet::SetSecondsFunction(SecondsFunction aFunction) { locSecondsFunction = aFunction; }
// The running total goes back to 0 when LogBandwidth meets a new minute or at Start, not by the
// passing of time alone.
uint32_t KN_WinsockNet::GetOutgoingMinuteTotal() { return locOutgoing.myTotal; }
uint32_t KN_WinsockNet::GetIncomingMinuteTotal() { return locIncoming.myTotal; }
void KN_WinsockNet::LogOutgoingBandwidth(int aLength) { LogBandwidth(locOutgoing, aLength, "SENT"); }
void KN_WinsockNet::LogIncomingBandwidth(int aLength) { LogBandwidth(locIncoming, aLength, "RECEIVED"); }
