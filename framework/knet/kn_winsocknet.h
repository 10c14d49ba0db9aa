// The one door of the networking code to the sockets: wrappers that route
// every socket call through the latency simulator when one is installed, the
// traffic counters (minute logs and per-second rings), the error texts, the
// graceful teardown queue with its thread, and the battery and wireless
// questions of the game options. Start and Stop bracket all traffic.
#pragma once

#include <cstdint>

#include "net_socket.h"

typedef NET_Socket KN_Socket;
enum { KN_INVALID_SOCKET = NET_INVALID_SOCKET, KN_SOCKET_ERROR = NET_SOCKET_ERROR };
// The one ioctlsocket command the system uses: non-blocking on (argument != 0) or off.
enum { KN_FIONBIO = 0x8004667E };

class KN_InducedLatencyHandler;

KN_Socket kn_socket(int aFamily, int aType, int aProtocol);
int kn_closesocket(KN_Socket aSocket);
int kn_shutdown(KN_Socket aSocket, int aHow);
int kn_ioctlsocket(KN_Socket aSocket, long aCommand, uint32_t* anArgument);
int kn_send(KN_Socket aSocket, const char* someData, int aLength, int someFlags);
int kn_recv(KN_Socket aSocket, char* aBuffer, int aSize, int someFlags);

class KN_WinsockNet
{
public:
  enum { NUM_RINGS = 8, RING_SLOTS = 120 };
  enum { RING_BYTES_SENT = 0, RING_BYTES_RECEIVED = 1, RING_PACKETS_SENT = 2, RING_PACKETS_RECEIVED = 3 };

  // Starts the layer: rings, the teardown thread, the flags; aLatencyHandler
  // (owned by the caller, may be null) receives every wrapped call. False
  // when already started or the teardown thread cannot start.
  static bool Start(bool aBandwidthLoggingFlag, KN_InducedLatencyHandler* aLatencyHandler = nullptr);
  // Queues the teardown thread's stop request, waits for it to close what it
  // holds and end, stops the resolver and clears the flags.
  static void Stop();
  static bool Initialized();

  static const char* GetWSAErrorText(int aCode);
  static void InitiateGracefulSocketTeardown(KN_Socket aSocket);
  // One packet of aBytes (aPacketCount 0: bytes of a packet sent in parts).
  static void RecordSent(int aBytes, int aPacketCount = 1);
  static void RecordReceived(int aBytes);
  static bool HasBattery();
  static bool HasWireless();

  static KN_InducedLatencyHandler* GetLatencyHandler();
  // The rings: a counter, the current slot; 0 before Start.
  static uint32_t GetRingValue(int aRing, int aSlot);
  static int GetCurrentSlot();
  // The sum of a ring over all its slots.
  static uint64_t GetRingTotal(int aRing);

  // The minute logs' clock: seconds since 1970 (tests replace it; null: the real one).
  typedef int64_t (*SecondsFunction)();
  static void SetSecondsFunction(SecondsFunction aFunction);
  // The minute totals (for the logs' checks).
  static uint32_t GetOutgoingMinuteTotal();
  static uint32_t GetIncomingMinuteTotal();

  // Internal to the wrappers.
  static void LogOutgoingBandwidth(int aLength);
  static void LogIncomingBandwidth(int aLength);

  class SocketTeardownThread;
};
