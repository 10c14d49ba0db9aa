/*
 * Delays the traffic of non-blocking sockets by passing it through two packet queues. SendTo
 * stamps a copy and queues it for SendDue, while ReadSockets stamps what the real sockets deliver
 * and queues it for RecvFrom, which releases it once its delay has passed. Worker drives both
 * sides by calling Pump and sleeping a millisecond in turn; without it or direct Pump calls,
 * queued sends stay put and no new data is read. The socket calls and Pump take myMutex, and
 * FindRecord, DropPackets, SendDue and ReadSockets count on it being held already.
 */
#include "kn_inducedlatencyhandler.h"

#include <cstring>

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kt_thread.h"
#include "os_thread.h"
#include "os_time.h"

// One queued send or receive, allocated with new and owned by the queue that holds it until it is
// delivered or dropped.
struct KN_InducedLatencyHandler::Packet
{
  uint32_t myTimeStamp;
  KN_Socket mySocket;
  uint8_t myData[MAX_PACKET_SIZE];
  int myDataLength;
  int myFlags;
  NET_Address myAddress;
  int myAddressLength;
  // For incoming packets this is what the real receive returned: a byte count, 0 for the end of
  // the stream, or a negative value whose error code is in myError.
  int myResult;
  int myError;
};

class KN_InducedLatencyHandler::Worker : public KT_Thread
{
public:
  explicit Worker(KN_InducedLatencyHandler* aHandler) : myHandler(aHandler) {}
  void Run() override
  {
    while (!IsStopping())
    {
      myHandler->Pump();
      // The sleep comes after Pump has released the mutex, which gives the socket calls their
      // turn.
      OS_Sleep(1);
    }
  }

private:
  KN_InducedLatencyHandler* myHandler;
};

KN_InducedLatencyHandler::KN_InducedLatencyHandler(int aLatencyMs, int aJitterMs)
  : mySockets(16, 16), myOutputBuffer(64, 64), myInputBuffer(64, 64), myLatency(aLatencyMs), myJitter(aJitterMs),
    myWorker(nullptr)
{
}

KN_InducedLatencyHandler::~KN_InducedLatencyHandler()
{
  // The worker goes first, since its Pump uses both queues and their packets.
  if (myWorker)
    myWorker->StopAndDelete();
  for (Packet* locPacket : myOutputBuffer)
    delete locPacket;
  for (Packet* locPacket : myInputBuffer)
    delete locPacket;
}

bool KN_InducedLatencyHandler::StartWorker()
{
  if (myWorker)
    return true;
  myWorker = new Worker(this);
  if (!myWorker->Start())
  {
    KC_ERROR("KN_InducedLatencyHandler: the packet worker did not start");
    delete myWorker;
    myWorker = nullptr;
    return false;
  }
  return true;
}

// Due times are worked out from the stamp whenever a packet is looked at, so new values also apply
// to packets already queued.
void KN_InducedLatencyHandler::SetLatency(int aLatencyMs, int aJitterMs)
{
  KT_MutexLock locLock(myMutex);
  myLatency = aLatencyMs;
  myJitter = aJitterMs;
}

// Binary search that relies on mySockets being sorted by socket value. The pointer goes into the
// array, so it holds only until a record is added or removed, and the caller must keep the mutex
// while using it.
KN_InducedLatencyHandler::SocketRecord* KN_InducedLatencyHandler::FindRecord(KN_Socket aSocket)
{
  int locLow = 0;
  int locHigh = mySockets.Count() - 1;
  while (locLow <= locHigh)
  {
    int locMiddle = (locLow + locHigh) / 2;
    uint32_t locValue = mySockets[locMiddle].mySocket;
    if (locValue == (uint32_t)aSocket)
      return &mySockets[locMiddle];
    if (locValue < (uint32_t)aSocket)
      locLow = locMiddle + 1;
    else
      locHigh = locMiddle - 1;
  }
  return nullptr;
}

void KN_InducedLatencyHandler::DropPackets(KC_GrowingArray<Packet*>& aQueue, KN_Socket aSocket)
{
  // Walking from the back keeps the indices still to visit unchanged when a packet is removed.
  for (int i = aQueue.Count() - 1; i >= 0; --i)
    if (aQueue[i]->mySocket == aSocket)
    {
      delete aQueue[i];
      aQueue.RemoveAtIndex(i);
    }
}

KN_Socket KN_InducedLatencyHandler::Socket(int aFamily, int aType, int aProtocol)
{
  KT_MutexLock locLock(myMutex);
  KN_Socket locSocket = NET_CreateSocket(aFamily, aType, aProtocol);
  if (locSocket == KN_INVALID_SOCKET)
    return locSocket;
  // A new socket starts as blocking and stays out of the queues until IoctlSocket makes it
  // non-blocking.
  SocketRecord locRecord = {(uint32_t)locSocket, 0, 1, (uint32_t)aType, 0, 0};
  mySockets.Add(locRecord);
  return locSocket;
}

int KN_InducedLatencyHandler::CloseSocket(KN_Socket aSocket)
{
  KT_MutexLock locLock(myMutex);
  // Packets still waiting to go out are dropped, not sent. None may outlive the handle, because
  // the system can give the same value to a later socket, which would then receive them.
  DropPackets(myOutputBuffer, aSocket);
  DropPackets(myInputBuffer, aSocket);
  SocketRecord* locRecord = FindRecord(aSocket);
  if (!locRecord)
    KC_DEBUG("Warning: closesocket issued on invalid socket.");
  else
    mySockets.RemoveAtIndex((int)(locRecord - mySockets.GetBuffer()));
  return NET_CloseSocket(aSocket);
}

int KN_InducedLatencyHandler::Shutdown(KN_Socket aSocket, int aHow)
{
  KT_MutexLock locLock(myMutex);
  return NET_Shutdown(aSocket, aHow);
}

int KN_InducedLatencyHandler::IoctlSocket(KN_Socket aSocket, long aCommand, uint32_t* anArgument)
{
  KT_MutexLock locLock(myMutex);
  SocketRecord* locRecord = FindRecord(aSocket);
  if (!locRecord)
    KC_DEBUG("Warning: ioctlsocket issued on invalid socket. kn_socket() not used in creation?");
  if (aCommand != (long)KN_FIONBIO || !anArgument)
  {
    NET_SetLastError(10022);
    return KN_SOCKET_ERROR;
  }
  if (locRecord && *anArgument != 0)
    locRecord->myBlockingFlag = 0;
  return NET_SetNonBlocking(aSocket, *anArgument != 0);
}

int KN_InducedLatencyHandler::SendTo(KN_Socket aSocket, const char* someData, int aLength, int someFlags,
                                     const NET_Address* aTo)
{
  KT_MutexLock locLock(myMutex);
  KC_ASSERT(someFlags == 0);
  SocketRecord* locRecord = FindRecord(aSocket);
  KC_ASSERT_TEXT(locRecord, "attempt to send to invalid socket");
  if (!locRecord)
  {
    NET_SetLastError(NET_WSAENOTSOCK);
    return KN_SOCKET_ERROR;
  }
  if (locRecord->myBlockingFlag)
    return aTo ? NET_SendTo(aSocket, someData, aLength, *aTo) : NET_Send(aSocket, someData, aLength);
  KC_ASSERT_TEXT(aLength >= 0 && aLength <= MAX_PACKET_SIZE, "len <= 65536");
  if (aLength < 0 || aLength > MAX_PACKET_SIZE)
  {
    NET_SetLastError(10040);
    return KN_SOCKET_ERROR;
  }
  Packet* locPacket = new Packet;
  locPacket->myTimeStamp = OS_GetMilliseconds();
  locPacket->mySocket = aSocket;
  memcpy(locPacket->myData, someData, (size_t)aLength);
  locPacket->myDataLength = aLength;
  locPacket->myFlags = someFlags;
  memset(&locPacket->myAddress, 0, sizeof(locPacket->myAddress));
  locPacket->myAddressLength = 0;
  if (aTo)
  {
    locPacket->myAddress = *aTo;
    locPacket->myAddressLength = (int)sizeof(NET_Address);
  }
  locPacket->myResult = aLength;
  locPacket->myError = 0;
  myOutputBuffer.Add(locPacket);
  // The whole length counts as sent although nothing has left yet. A later failure is only logged
  // by SendDue and does not reach the caller.
  return aLength;
}

int KN_InducedLatencyHandler::Send(KN_Socket aSocket, const char* someData, int aLength, int someFlags)
{
  return SendTo(aSocket, someData, aLength, someFlags, nullptr);
}

int KN_InducedLatencyHandler::RecvFrom(KN_Socket aSocket, char* aBuffer, int aSize, int someFlags,
                                       NET_Address* aFromOut, int* aFromLength)
{
  KT_MutexLock locLock(myMutex);
  KC_ASSERT(someFlags == 0);
  SocketRecord* locRecord = FindRecord(aSocket);
  KC_ASSERT_TEXT(locRecord, "attempt to recv from invalid socket");
  if (!locRecord || aSize < 0)
  {
    NET_SetLastError(NET_WSAENOTSOCK);
    return KN_SOCKET_ERROR;
  }
  if (locRecord->myBlockingFlag)
    return aFromOut ? NET_RecvFrom(aSocket, aBuffer, aSize, aFromOut) : NET_Recv(aSocket, aBuffer, aSize);
  for (int i = 0; i < myInputBuffer.Count(); ++i)
  {
    Packet* locPacket = myInputBuffer[i];
    if (locPacket->mySocket != aSocket)
      continue;
    // Only the oldest packet of the socket is looked at, so order holds.
    int locR1 = KC_Rand();
    // The jitter is drawn again on each call, so a packet held back now may pass on the next. With
    // myJitter 80 and a difference of 16384 between the two numbers, the due time moves by 16384 *
    // 0.00003051851 * 10, about 5 ms.
    int locR2 = KC_Rand();
    int64_t locDue = (int64_t)locPacket->myTimeStamp + myLatency +
                     (int64_t)((locR1 - locR2) * 0.00003051851 * (myJitter / 8.0));
    int64_t locNow = (int64_t)OS_GetMilliseconds();
    // The due time must be strictly past: stamped at 1000 with a latency of 100 and no jitter, a
    // packet is held at 1100 and released at 1101. With both settings 0 it passes at once, even
    // within the millisecond it was read.
    if (locNow <= locDue && !(myLatency == 0 && myJitter == 0))
      break;
    if (locRecord->myKeepPacketsFlag)
    {
      KC_ASSERT_TEXT(locPacket->myDataLength == 0, "myInputBuffer[i]->datalen == 0");
      return 0;
    }
    // Never more than the caller's buffer: the rest of a stream's bytes stays
    // queued for the next call, a datagram's is cut.
    int locCopy = locPacket->myDataLength < aSize ? locPacket->myDataLength : aSize;
    memcpy(aBuffer, locPacket->myData, (size_t)locCopy);
    if (aFromOut)
      *aFromOut = locPacket->myAddress;
    if (aFromLength)
      *aFromLength = locPacket->myAddressLength;
    NET_SetLastError(locPacket->myError);
    int locResult = locPacket->myResult < 0 ? locPacket->myResult : locCopy;
    if (locCopy < locPacket->myDataLength && locRecord->myType == NET_SOCK_STREAM)
    {
      // With 1000 bytes queued and room for 600, the call returns 600 and the last 400 move to the
      // front of the same packet, which keeps its place and its stamp.
      memmove(locPacket->myData, locPacket->myData + locCopy, (size_t)(locPacket->myDataLength - locCopy));
      locPacket->myDataLength -= locCopy;
      locPacket->myResult = locPacket->myDataLength;
      return locResult;
    }
    delete locPacket;
    myInputBuffer.RemoveAtIndex(i);
    return locResult;
  }
  NET_SetLastError(NET_WSAEWOULDBLOCK);
  return KN_SOCKET_ERROR;
}

int KN_InducedLatencyHandler::Recv(KN_Socket aSocket, char* aBuffer, int aSize, int someFlags)
{
  return RecvFrom(aSocket, aBuffer, aSize, someFlags, nullptr, nullptr);
}

int KN_InducedLatencyHandler::GetNumQueued(KN_Socket aSocket)
{
  KT_MutexLock locLock(myMutex);
  int locCount = 0;
  for (Packet* locPacket : myOutputBuffer)
    locCount += locPacket->mySocket == aSocket;
  for (Packet* locPacket : myInputBuffer)
    locCount += locPacket->mySocket == aSocket;
  return locCount;
}

void KN_InducedLatencyHandler::Pump()
{
  KT_MutexLock locLock(myMutex);
  uint32_t locNow = OS_GetMilliseconds();
  SendDue(locNow);
  ReadSockets(locNow);
}

void KN_InducedLatencyHandler::SendDue(uint32_t aNow)
{
  // A socket whose packet could not go out whole keeps its later packets back.
  KN_Socket locHeld[64];
  int locNumHeld = 0;
  for (int i = 0; i < myOutputBuffer.Count();)
  {
    Packet* locPacket = myOutputBuffer[i];
    bool locHeldFlag = false;
    for (int h = 0; h < locNumHeld; ++h)
      locHeldFlag |= locHeld[h] == locPacket->mySocket;
    if (locHeldFlag || (int64_t)aNow < (int64_t)locPacket->myTimeStamp + myLatency)
    {
      ++i;
      continue;
    }
    int locSent = locPacket->myAddressLength > 0
                    ? NET_SendTo(locPacket->mySocket, locPacket->myData, locPacket->myDataLength, locPacket->myAddress)
                    : NET_Send(locPacket->mySocket, locPacket->myData, locPacket->myDataLength);
    // If 300 of 1000 bytes go out, 700 stay at the same index, and the socket is held so that its
    // later packets cannot overtake them in this pass.
    if (locSent >= 0 && locSent < locPacket->myDataLength)
    {
      // The kernel took part of it: the rest stays first in line.
      memmove(locPacket->myData, locPacket->myData + locSent, (size_t)(locPacket->myDataLength - locSent));
      locPacket->myDataLength -= locSent;
      if (locNumHeld < 64)
        locHeld[locNumHeld++] = locPacket->mySocket;
      ++i;
      continue;
    }
    if (locSent < 0 && NET_GetLastError() == NET_WSAEWOULDBLOCK)
    {
      if (locNumHeld < 64)
        locHeld[locNumHeld++] = locPacket->mySocket;
      ++i;
      continue;
    }
    if (locSent < 0)
      KC_DEBUG("KN_InducedLatencyHandler: a delayed packet of %d bytes could not be sent: %s", locPacket->myDataLength,
               KN_WinsockNet::GetWSAErrorText(NET_GetLastError()));
    // Sent or failed for good, the packet goes. The index is not advanced, because the next packet
    // now sits at i.
    delete locPacket;
    myOutputBuffer.RemoveAtIndex(i);
  }
}

void KN_InducedLatencyHandler::ReadSockets(uint32_t aNow)
{
  for (int s = 0; s < mySockets.Count(); ++s)
  {
    SocketRecord& locRecord = mySockets[s];
    if (locRecord.myBlockingFlag || locRecord.myEndedFlag)
      continue;
    // At most 16 receives per socket and pass, so that one busy socket cannot hold the mutex and
    // keep the others waiting.
    for (int locRound = 0; locRound < 16; ++locRound)
    {
      Packet* locPacket = new Packet;
      int locResult = NET_RecvFrom((KN_Socket)locRecord.mySocket, locPacket->myData, MAX_PACKET_SIZE, &locPacket->myAddress);
      int locError = locResult < 0 ? NET_GetLastError() : 0;
      if (locResult < 0 && (locError == NET_WSAEWOULDBLOCK || locError == 10057))
      {
        delete locPacket;
        break;
      }
      locPacket->myTimeStamp = aNow;
      locPacket->mySocket = (KN_Socket)locRecord.mySocket;
      locPacket->myDataLength = locResult > 0 ? locResult : 0;
      locPacket->myFlags = 0;
      locPacket->myAddressLength = (int)sizeof(NET_Address);
      locPacket->myResult = locResult;
      locPacket->myError = locError;
      myInputBuffer.Add(locPacket);
      if (locResult <= 0)
      {
        // The end or error is queued behind the data read before it, so the caller gets that data
        // first.
        locRecord.myEndedFlag = 1;
        break;
      }
    }
  }
}
