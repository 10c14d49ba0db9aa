/*
 * Creates TCP sockets, lists them process-wide and moves their data through the kn_ wrappers.
 * SendBuffer empties the pending ring before it offers new data, so the stream keeps its byte
 * order; whatever InternalSend leaves over goes to StoreBufferInternal. The ring records packet
 * sizes but no offsets: writer and reader find the same places because both apply the same wrap
 * test. A hard error or a full ring ends in Close, which invalidates the handle and frees the
 * ring, so a socket may be invalid after a send or receive. The list and the buffer count are
 * shared between threads; a socket's own state has no lock.
 */
#include "kn_tcpsocket.h"

#include <cstring>

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "ki_time.h"
#include "kt_mutex.h"

namespace
{
// Every socket made, for the life of the process; a deleted one leaves null.
// Voice clients of several threads create sockets, so the list has a lock.
KT_Mutex locRegistryMutex;
KC_GrowingArray<KN_TcpSocket*>* locRegistry = nullptr;
uint32_t locRegistryCreationTick = 0;
std::atomic<int> locNumPendingBuffers{0};

void Register(KN_TcpSocket* aSocket)
{
  KT_MutexLock locLock(locRegistryMutex);
  if (!locRegistry)
  {
    locRegistry = new KC_GrowingArray<KN_TcpSocket*>(40, 10, true);
    locRegistryCreationTick = KI_Time::ourLastUpdateMs;
  }
  // A slot emptied by Unregister is used again before the list grows.
  int locFree = locRegistry->Find(nullptr);
  if (locFree >= 0)
    (*locRegistry)[locFree] = aSocket;
  else
    locRegistry->Add(aSocket);
}

// A socket whose Init failed was never registered; the search then finds nothing and the list
// stays as it is.
void Unregister(KN_TcpSocket* aSocket)
{
  KT_MutexLock locLock(locRegistryMutex);
  if (!locRegistry)
    return;
  int locIndex = locRegistry->Find(aSocket);
  if (locIndex >= 0)
    (*locRegistry)[locIndex] = nullptr;
}

void FormatAddress(const NET_Address& anAddress, char* anOut, int aSize)
{
  uint8_t locBytes[4];
  NET_GetAddressBytes(anAddress, locBytes);
  snprintf(anOut, (size_t)aSize, "%d.%d.%d.%d", locBytes[0], locBytes[1], locBytes[2], locBytes[3]);
}
}

KN_TcpSocket::KN_TcpSocket()
  : mySocket(KN_INVALID_SOCKET), myBlockingFlag(true), myConnectingFlag(false), myPendingBuffer(nullptr),
    myReadPosition(0), myWritePosition(0), myPendingSizes(nullptr), myNumPendingPackets(0), myPendingWriteIndex(0),
    myPendingReadIndex(0), myLastActivity(KI_Time::ourLastUpdateMs)
{
  memset(&myPeerAddress, 0, sizeof(myPeerAddress));
  memset(&myConnectAddress, 0, sizeof(myConnectAddress));
}

// Returns null when Init fails. The caller owns the result and deletes it, which also takes it off
// the list. The buffer sizes are a preference: a failure to set them is logged and ignored.
KN_TcpSocket* KN_TcpSocket::Create(bool aKeepAliveFlag)
{
  KN_TcpSocket* locSocket = new KN_TcpSocket;
  if (!locSocket->Init(aKeepAliveFlag))
  {
    delete locSocket;
    return nullptr;
  }
  locSocket->SetSocketInteralRecvBufferSize(65536);
  locSocket->SetSocketInteralSendBufferSize(65536);
  Register(locSocket);
  return locSocket;
}

KN_TcpSocket::~KN_TcpSocket()
{
  Close(true);
  Unregister(this);
}

bool KN_TcpSocket::Init(bool aKeepAliveFlag)
{
  mySocket = kn_socket(NET_AF_INET, NET_SOCK_STREAM, 0);
  if (mySocket == KN_INVALID_SOCKET)
  {
    EchoWSAError("socket()");
    return false;
  }
  // The flag picks one of two modes: without keep-alive the socket is non-blocking, with it the
  // socket stays blocking. A failed keep-alive option is only logged, while a failed switch to
  // non-blocking fails Init.
  if (!aKeepAliveFlag)
  {
    uint32_t locOn = 1;
    if (kn_ioctlsocket(mySocket, KN_FIONBIO, &locOn) == KN_SOCKET_ERROR)
    {
      EchoWSAError("ioctlsocket()");
      return false;
    }
    myBlockingFlag = false;
  }
  else if (!NET_SetKeepAlive(mySocket, true, 300000, 1000))
    KC_DEBUG("Could not set keep-alive option on socket!");
  return true;
}

// The first call starts the connect, later calls poll it. True means only that nothing has failed
// yet, since a connect still under way returns true as well; IsConnected gives the actual state.
bool KN_TcpSocket::Connect(const NET_Address& anAddress)
{
  KC_ASSERT_TEXT(mySocket != KN_INVALID_SOCKET, "myWinsock != INVALID_SOCKET");
  if (mySocket == KN_INVALID_SOCKET)
    return false;
  char locText[32];
  if (!myConnectingFlag)
  {
    myConnectAddress = anAddress;
    if (NET_Connect(mySocket, anAddress) == KN_SOCKET_ERROR)
    {
      myConnectingFlag = true;
      int locError = NET_GetLastError();
      EchoWSAError("connect()");
      if (locError != NET_WSAEWOULDBLOCK)
        return false;
    }
    return true;
  }
  bool locWritable = false;
  bool locError = false;
  // A timeout of 0 makes this a poll. Nothing ready means the connect is still running, so the
  // flag stays set for the next call.
  int locReady = NET_WaitWritable(mySocket, 0, &locWritable, &locError);
  if (locReady == 0)
    return true;
  myConnectingFlag = false;
  FormatAddress(myConnectAddress, locText, sizeof(locText));
  if (locReady < 0 || locError)
  {
    KC_DEBUG("Could not complete async connect to peer %s.", locText);
    return false;
  }
  KC_DEBUG("Async connect to %s complete.", locText);
  return true;
}

// Writability without an error is what marks a finished connect. Unlike the poll in Connect, this
// can wait briefly, so it has a cost when called often.
bool KN_TcpSocket::IsConnected()
{
  if (mySocket == KN_INVALID_SOCKET)
    return false;
  bool locWritable = false;
  bool locError = false;
  if (NET_WaitWritable(mySocket, 10, &locWritable, &locError) <= 0)
    return false;
  return locWritable && !locError;
}

// Expects the full remaining size of the front packet and repeats the wrap test used to send it.
// With the read position at 200000 and a size of 70000, the end would pass 262143, so the packet
// lay at 0 and the position becomes 70000.
void KN_TcpSocket::DropOldestPending(int aSize)
{
  myPendingReadIndex = (myPendingReadIndex + 1) % MAX_PENDING_PACKETS;
  --myNumPendingPackets;
  int locStart = myReadPosition + aSize > PENDING_BUFFER_SIZE - 1 ? 0 : myReadPosition;
  myReadPosition = locStart + aSize;
}

// True means the data was sent or queued, not that it has left the machine. False means the socket
// is closed.
bool KN_TcpSocket::SendBuffer(const void* someData, int aLength)
{
  myLastActivity = KI_Time::ourLastUpdateMs;
  int locSent = 0;
  while (myNumPendingPackets > 0)
  {
    int locSize = myPendingSizes[myPendingReadIndex];
    KC_DEBUG_EXTRA("KN_TcpSocket::SendBuffer() trying to resend packet of size: %i", locSize);
    int locStart = myReadPosition + locSize > PENDING_BUFFER_SIZE - 1 ? 0 : myReadPosition;
    int locResult = InternalSend(myPendingBuffer + locStart, locSize, &locSent);
    // InternalSend has closed the socket and the ring is freed, so the pending arrays must not be
    // touched from here on.
    if (locResult == 0)
      return false;
    if (locResult == 1)
    {
      if (locSent > 0)
      {
        // The front of the packet went out: the rest stays first in line.
        myReadPosition = locStart + locSent;
        myPendingSizes[myPendingReadIndex] = locSize - locSent;
      }
      // An older packet is still waiting, so the new one is queued whole behind it; sending it now
      // would put its bytes ahead of the older ones.
      if (!StoreBufferInternal(someData, aLength))
      {
        KC_DEBUG("KN_TcpSocket::SendBuffer() Shutting down client, internal buffer full");
        Close(false);
        return false;
      }
      return true;
    }
    KC_DEBUG_EXTRA("KN_TcpSocket::SendBuffer() resend ok");
    DropOldestPending(locSize);
  }
  int locResult = InternalSend(someData, aLength, &locSent);
  if (locResult == 0)
    return false;
  if (locResult == 2)
    return true;
  // Only the unsent tail is kept: if 300 of 1000 bytes went out, 700 are stored. Were the tail
  // dropped and the socket left open, the peer would read a broken stream.
  if (!StoreBufferInternal((const uint8_t*)someData + locSent, aLength - locSent))
  {
    KC_DEBUG("KN_TcpSocket::SendBuffer() Shutting down client, internal buffer full");
    Close(false);
    return false;
  }
  return true;
}

int KN_TcpSocket::InternalSend(const void* someData, int aLength, int* aSentOut)
{
  *aSentOut = 0;
  if (mySocket == KN_INVALID_SOCKET)
  {
    KC_DEBUG("Warning: Tried to send on invalid socket.");
    return 0;
  }
  int locResult = kn_send(mySocket, (const char*)someData, aLength, 0);
  if (locResult == KN_SOCKET_ERROR)
  {
    // The code is read before any logging or closing, as those calls may change the last error.
    int locError = NET_GetLastError();
    if (locError == NET_WSAEWOULDBLOCK)
      return 1;
    KC_DEBUG("Shutting down client connection (error: %i) (toSend: %i)", locError, aLength);
    Close(false);
    return 0;
  }
  if (locResult < aLength)
  {
    // The kernel's buffer took part of the packet; the caller keeps the rest.
    KN_WinsockNet::RecordSent(locResult, 0);
    *aSentOut = locResult;
    return 1;
  }
  KN_WinsockNet::RecordSent(aLength);
  return 2;
}

bool KN_TcpSocket::StoreBufferInternal(const void* someData, int aLength)
{
  if (!myPendingBuffer)
  {
    // Counting up before the test lets the atomic settle a race for the last place: the 99th
    // buffer is granted, the 100th is refused and its count taken back.
    if (++locNumPendingBuffers > MAX_PENDING_BUFFERS)
    {
      --locNumPendingBuffers;
      KC_DEBUG("KN_TcpSocket::StoreBufferInternal() could not allocate buffer");
      return false;
    }
    KC_DEBUG("KN_TcpSocket::StoreBufferInternal() allocating memory");
    myPendingBuffer = new uint8_t[PENDING_BUFFER_SIZE];
    myPendingSizes = new int[MAX_PENDING_PACKETS];
    myReadPosition = myWritePosition = 0;
    myNumPendingPackets = myPendingReadIndex = myPendingWriteIndex = 0;
  }
  if (myNumPendingPackets >= MAX_PENDING_PACKETS)
  {
    KC_DEBUG("KN_TcpSocket::StoreBufferInternal() too many packets");
    return false;
  }
  if (aLength <= 0 || aLength > PENDING_BUFFER_SIZE - 1)
  {
    KC_DEBUG("KN_TcpSocket::StoreBufferInternal() out of memory");
    return false;
  }
  KC_DEBUG_EXTRA("KN_TcpSocket::StoreBufferInternal() packet size: %i, read: %i, write: %i", aLength, myReadPosition,
                 myWritePosition);
  // An empty ring starts again at 0, which gives the next packet the longest unbroken space.
  if (myNumPendingPackets == 0)
    myReadPosition = myWritePosition = 0;
  if (myWritePosition < myReadPosition)
  {
    // Equality is refused too, so the write position never catches up with the read position while
    // packets wait. With write at 400 and read at 1000, 599 bytes fit and 600 do not.
    if (myWritePosition + aLength >= myReadPosition)
    {
      KC_DEBUG("KN_TcpSocket::StoreBufferInternal() out of memory");
      return false;
    }
    memcpy(myPendingBuffer + myWritePosition, someData, (size_t)aLength);
    myWritePosition += aLength;
  }
  else if (myWritePosition + aLength > PENDING_BUFFER_SIZE - 1)
  {
    // Packets are not split over the end. With write at 262000 and read at 5000, 300 bytes would
    // pass 262143, so they go to 0 and the write position becomes 300; the tail stays unused and
    // the reader skips it by the same test.
    if (aLength >= myReadPosition)
    {
      KC_DEBUG("KN_TcpSocket::StoreBufferInternal() out of memory");
      return false;
    }
    memcpy(myPendingBuffer, someData, (size_t)aLength);
    myWritePosition = aLength;
  }
  else
  {
    memcpy(myPendingBuffer + myWritePosition, someData, (size_t)aLength);
    myWritePosition += aLength;
  }
  myPendingSizes[myPendingWriteIndex] = aLength;
  myPendingWriteIndex = (myPendingWriteIndex + 1) % MAX_PENDING_PACKETS;
  ++myNumPendingPackets;
  return true;
}

bool KN_TcpSocket::RecvBuffer(void* aBuffer, int aSize, int* aReceivedOut)
{
  myLastActivity = KI_Time::ourLastUpdateMs;
  *aReceivedOut = 0;
  if (mySocket == KN_INVALID_SOCKET)
  {
    KC_DEBUG("Warning: Tried to read from an invalid socket.");
    return false;
  }
  int locReceived = kn_recv(mySocket, (char*)aBuffer, aSize, 0);
  if (locReceived == KN_SOCKET_ERROR)
  {
    int locError = NET_GetLastError();
    EchoWSAError("recv()");
    if (locError == NET_WSAEWOULDBLOCK && !myBlockingFlag)
    {
      *aReceivedOut = -1;
      return true;
    }
    KC_DEBUG("Invalid peer (%i). Shutting down socket.", locError);
    Close(false);
    return false;
  }
  if (locReceived == 0)
  {
    // The peer's close returns true with 0 bytes, so callers must tell it from a failure by the
    // count or by IsValid.
    KC_DEBUG("Graceful close from peer. Shutting down socket.");
    Close(false);
    return true;
  }
  KN_WinsockNet::RecordReceived(locReceived);
  *aReceivedOut = locReceived;
  return true;
}

void KN_TcpSocket::FreePending()
{
  if (myPendingBuffer)
  {
    delete[] myPendingBuffer;
    delete[] myPendingSizes;
    myPendingBuffer = nullptr;
    myPendingSizes = nullptr;
    --locNumPendingBuffers;
  }
  myReadPosition = myWritePosition = 0;
  myNumPendingPackets = myPendingReadIndex = myPendingWriteIndex = 0;
}

// Can be called repeatedly: once the handle is invalid only the ring is reset. Pending packets are
// discarded in both modes, a graceful close included.
void KN_TcpSocket::Close(bool aGracefulFlag)
{
  myConnectingFlag = false;
  if (mySocket != KN_INVALID_SOCKET)
  {
    if (aGracefulFlag)
      KN_WinsockNet::InitiateGracefulSocketTeardown(mySocket);
    else
    {
      // Linger with a time of 0 makes the close abortive: unsent data is dropped and the peer gets
      // a reset.
      NET_SetLinger(mySocket, true, 0);
      kn_closesocket(mySocket);
    }
    mySocket = KN_INVALID_SOCKET;
  }
  FreePending();
}

// True sets no-delay, so small packets go out without being gathered; false turns the gathering
// back on.
bool KN_TcpSocket::DisableNagle(bool anOnFlag)
{
  if (!NET_SetNoDelay(mySocket, anOnFlag))
  {
    KC_DEBUG("Could not set socket option!");
    return false;
  }
  return true;
}

bool KN_TcpSocket::SetSocketInteralRecvBufferSize(int aBytes)
{
  if (!NET_SetReceiveBufferSize(mySocket, aBytes))
  {
    KC_DEBUG("Could not set socket option!");
    return false;
  }
  return true;
}

bool KN_TcpSocket::SetSocketInteralSendBufferSize(int aBytes)
{
  if (!NET_SetSendBufferSize(mySocket, aBytes))
  {
    KC_DEBUG("Could not set socket option!");
    return false;
  }
  return true;
}

bool KN_TcpSocket::GetLocalAddress(NET_Address* anAddressOut)
{
  if (mySocket == KN_INVALID_SOCKET)
    return false;
  if (!NET_GetLocalAddress(mySocket, anAddressOut))
  {
    EchoWSAError("getsockname()");
    return false;
  }
  return true;
}

// Would-block is the normal answer of a non-blocking socket and is left out of the log.
void KN_TcpSocket::EchoWSAError(const char* aCallName)
{
  int locError = NET_GetLastError();
  if (locError != NET_WSAEWOULDBLOCK)
    KC_DEBUG("KN_TcpSocket::EchoWSAError(): %s while calling: %s\n", KN_WinsockNet::GetWSAErrorText(locError), aCallName);
}

int KN_TcpSocket::GetNumPendingBuffers() { return locNumPendingBuffers.load(); }
