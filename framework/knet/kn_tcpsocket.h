// A TCP client socket that sends whole packets or keeps them: what the kernel
// cannot take now waits in a 256 KB ring of pending packets and goes out
// first on the next send. Connects without blocking; closes gracefully
// through the socket layer's teardown thread or at once.
#pragma once

#include <atomic>
#include <cstdint>

#include "kc_string.h"
#include "kn_winsocknet.h"

class KN_TcpSocket
{
public:
  enum { PENDING_BUFFER_SIZE = 262144, MAX_PENDING_PACKETS = 500, MAX_PENDING_BUFFERS = 99 };

  static KN_TcpSocket* Create(bool aKeepAliveFlag);
  ~KN_TcpSocket();
  KN_TcpSocket(const KN_TcpSocket&) = delete;
  KN_TcpSocket& operator=(const KN_TcpSocket&) = delete;

  bool Init(bool aKeepAliveFlag);
  bool Connect(const NET_Address& anAddress);
  bool IsConnected();
  bool SendBuffer(const void* someData, int aLength);
  // aReceivedOut -1: nothing to read now.
  bool RecvBuffer(void* aBuffer, int aSize, int* aReceivedOut);
  void Close(bool aGracefulFlag);
  bool DisableNagle(bool anOnFlag);
  bool SetSocketInteralRecvBufferSize(int aBytes);
  bool SetSocketInteralSendBufferSize(int aBytes);
  bool GetLocalAddress(NET_Address* anAddressOut);
  void EchoWSAError(const char* aCallName);

  bool IsValid() const { return mySocket != KN_INVALID_SOCKET; }
  const NET_Address& GetPeerAddress() const { return myPeerAddress; }
  int GetNumPendingPackets() const { return myNumPendingPackets; }
  bool HasPendingBuffer() const { return myPendingBuffer != nullptr; }
  // Sockets holding a pending buffer, process-wide.
  static int GetNumPendingBuffers();

  // Stores a packet behind the pending ones; false when it does not fit.
  bool StoreBufferInternal(const void* someData, int aLength);

private:
  KN_TcpSocket();
  // 0 failed (the socket is closed), 1 would block (aSentOut bytes went out
  // before it did), 2 sent whole.
  int InternalSend(const void* someData, int aLength, int* aSentOut);
  void FreePending();
  void DropOldestPending(int aSize);

  KN_Socket mySocket;
  NET_Address myPeerAddress;
  KC_Str<char, 0> myName;
  bool myBlockingFlag;
  bool myConnectingFlag;
  uint8_t* myPendingBuffer;
  int myReadPosition;
  int myWritePosition;
  int* myPendingSizes;
  int myNumPendingPackets;
  int myPendingWriteIndex;
  int myPendingReadIndex;
  uint32_t myLastActivity;
  NET_Address myConnectAddress;
};
