// Simulated network latency and jitter for testing: installed in the socket
// layer, it registers every socket made through kn_socket, passes blocking
// sockets straight through and holds the traffic of non-blocking ones in
// time-stamped queues; its worker sends what fell due and reads the real
// sockets into the incoming queue.
#pragma once

#include <cstdint>

#include "kc_growingarray.h"
#include "kc_sortedgrowingarray.h"
#include "kn_winsocknet.h"
#include "kt_mutex.h"

class KN_InducedLatencyHandler
{
public:
  enum { MAX_PACKET_SIZE = 65536, MAX_ADDRESS_SIZE = 64 };

  KN_InducedLatencyHandler(int aLatencyMs, int aJitterMs);
  // Stops the worker and frees what is still queued.
  ~KN_InducedLatencyHandler();
  KN_InducedLatencyHandler(const KN_InducedLatencyHandler&) = delete;
  KN_InducedLatencyHandler& operator=(const KN_InducedLatencyHandler&) = delete;

  // The worker that moves packets; false when it cannot start.
  bool StartWorker();
  // One pass of the worker: due outgoing packets go out, real sockets are read.
  void Pump();

  void SetLatency(int aLatencyMs, int aJitterMs);

  KN_Socket Socket(int aFamily, int aType, int aProtocol);
  int CloseSocket(KN_Socket aSocket);
  int Shutdown(KN_Socket aSocket, int aHow);
  int IoctlSocket(KN_Socket aSocket, long aCommand, uint32_t* anArgument);
  int SendTo(KN_Socket aSocket, const char* someData, int aLength, int someFlags, const NET_Address* aTo);
  int Send(KN_Socket aSocket, const char* someData, int aLength, int someFlags);
  int RecvFrom(KN_Socket aSocket, char* aBuffer, int aSize, int someFlags, NET_Address* aFromOut, int* aFromLength);
  int Recv(KN_Socket aSocket, char* aBuffer, int aSize, int someFlags);

  // Queued packets of a socket in both directions (tests).
  int GetNumQueued(KN_Socket aSocket);

  struct SocketRecord
  {
    uint32_t mySocket;
    uint32_t myUnused;
    uint32_t myBlockingFlag;
    uint32_t myType;
    uint8_t myKeepPacketsFlag;
    // Set once the real socket reported its end or an error: it is read no more.
    uint8_t myEndedFlag;
    bool operator<(const SocketRecord& anOther) const { return mySocket < anOther.mySocket; }
    bool operator==(const SocketRecord& anOther) const { return mySocket == anOther.mySocket; }
  };

private:
  struct Packet;
  class Worker;

  SocketRecord* FindRecord(KN_Socket aSocket);
  void DropPackets(KC_GrowingArray<Packet*>& aQueue, KN_Socket aSocket);
  void SendDue(uint32_t aNow);
  void ReadSockets(uint32_t aNow);

  KC_SortedGrowingArray<SocketRecord> mySockets;
  KC_GrowingArray<Packet*> myOutputBuffer;
  KC_GrowingArray<Packet*> myInputBuffer;
  KT_Mutex myMutex;
  int myLatency;
  int myJitter;
  Worker* myWorker;
};
