// TCP connections over loopback: the factory's non-blocking connect, whole
// packets kept while the peer does not read, the limits of the pending ring,
// and the receive buffer's states, against a plain POSIX peer.
#include "kn_tcpconnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kn_loopback.h"
#include "kn_tcpsocket.h"
#include "kn_winsocknet.h"
#include "os_thread.h"
#include "zav_debugcapture.h"

namespace
{
// Starts KN_WinsockNet without a latency handler, so the sockets talk to the system directly. Its
// two helpers turn the polling interface into calls that wait for a limited time.
class KN_TcpTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(KN_WinsockNet::Start(false)); }
  void TearDown() override { KN_WinsockNet::Stop(); }

  // Connects through the factory, polling as the voice client does.
  KN_Connection* Connect(const char* aHost, uint16_t aPort, KN_TcpClientConnectionFactory& aFactory)
  {
    // False means that the attempt did not even start, for example because another one is still
    // running.
    if (!aFactory.CreateConnection(aHost, aPort))
      return nullptr;
    // The loop also ends when the attempt fails, since the factory then stops attempting.
    // Otherwise 2000 turns of 2 ms allow about four seconds.
    for (int i = 0; i < 2000 && aFactory.IsAttemptingConnection(); ++i)
    {
      KN_Connection* locConnection = nullptr;
      // The connection now belongs to the caller; the tests delete it themselves, while the
      // factory stays on their stack.
      if (aFactory.AwaitConnection(&locConnection))
        return locConnection;
      OS_Sleep(2);
    }
    return nullptr;
  }

  // Receives until the status leaves "nothing" or the buffered length reaches aLength.
  int ReceiveUntil(KN_Connection* aConnection, int aLength)
  {
    int locStatus = KN_Connection::STATUS_NOTHING;
    for (int i = 0; i < 2000; ++i)
    {
      locStatus = aConnection->Receive();
      // The length is checked after each receive, so data that arrives in several pieces adds up.
      // Running out of turns returns the last status, and the caller's expectation then decides.
      if (locStatus == KN_Connection::STATUS_FAILED || aConnection->GetDataLength() >= aLength)
        return locStatus;
      OS_Sleep(2);
    }
    return locStatus;
  }
};
}

TEST_F(KN_TcpTest, ConnectsWritesAndReceivesThroughTheFactory)
{
  KnLoopbackListener locListener;
  KN_TcpClientConnectionFactory locFactory;
  KN_Connection* locConnection = Connect("127.0.0.1", locListener.Port(), locFactory);
  ASSERT_NE(nullptr, locConnection);
  EXPECT_FALSE(locFactory.IsAttemptingConnection());
  int locPeer = locListener.Accept();
  ASSERT_GE(locPeer, 0);
  EXPECT_EQ(4096, locConnection->GetMaxWriteSize());
  NET_Address locLocal;
  EXPECT_TRUE(locConnection->GetLocalAddress(&locLocal));

  EXPECT_EQ(KN_Connection::STATUS_OK, locConnection->Write("hello", 5));
  char locBuffer[8] = {};
  ASSERT_TRUE(KnLoopbackListener::ReadExactly(locPeer, locBuffer, 5));
  EXPECT_STREQ("hello", locBuffer);
  // Nothing to write: status 1, and nothing goes out.
  EXPECT_EQ(KN_Connection::STATUS_NOTHING, locConnection->Write("x", 0));
  // A null pointer counts as nothing to write even with a length of 3; neither call harms the
  // connection.
  EXPECT_EQ(KN_Connection::STATUS_NOTHING, locConnection->Write(nullptr, 3));

  EXPECT_EQ(KN_Connection::STATUS_NOTHING, locConnection->Receive());
  ASSERT_TRUE(KnLoopbackListener::WriteAll(locPeer, "abcdef", 6));
  EXPECT_EQ(KN_Connection::STATUS_OK, ReceiveUntil(locConnection, 6));
  EXPECT_EQ(0, memcmp(locConnection->GetData(), "abcdef", 6));
  // Consuming 2 of 6 bytes leaves "cdef" at the start of GetData, so a reader always parses from
  // offset 0.
  locConnection->ConsumeData(2);
  EXPECT_EQ(4, locConnection->GetDataLength());
  EXPECT_EQ(0, memcmp(locConnection->GetData(), "cdef", 4));
  // A zero byte follows the buffered data, here at index 4, and moves along when data is consumed.
  // Code that reads the buffer as text depends on it.
  EXPECT_EQ(0, locConnection->GetData()[4]);
  // More than is buffered empties it.
  locConnection->ConsumeData(100);
  EXPECT_EQ(0, locConnection->GetDataLength());
  EXPECT_EQ(0, locConnection->GetData()[0]);

  // The peer closes: 1 on that receive (nothing buffered), 2 afterwards.
  KnLoopbackListener::Close(locPeer);
  ZavDebugCapture locCapture;
  int locStatus = KN_Connection::STATUS_NOTHING;
  // Stops on the very receive that logs the close, so locStatus keeps that call's answer. One more
  // turn would overwrite it with the failure that follows.
  for (int i = 0; i < 2000 && locCapture.CountDebug("Graceful close from peer") == 0; ++i)
  {
    locStatus = locConnection->Receive();
    if (locCapture.CountDebug("Graceful close from peer") == 0)
      OS_Sleep(2);
  }
  EXPECT_EQ(KN_Connection::STATUS_NOTHING, locStatus);
  // From here on the socket is invalid: reading and writing both fail, and each logs its own
  // warning.
  EXPECT_EQ(KN_Connection::STATUS_FAILED, locConnection->Receive());
  EXPECT_EQ(1, locCapture.CountDebug("Warning: Tried to read from an invalid socket."));
  EXPECT_EQ(KN_Connection::STATUS_FAILED, locConnection->Write("x", 1));
  EXPECT_EQ(1, locCapture.CountDebug("Warning: Tried to send on invalid socket."));
  delete locConnection;
}

TEST_F(KN_TcpTest, AClosedPortFailsTheAttempt)
{
  ZavDebugCapture locCapture;
  KN_TcpClientConnectionFactory locFactory;
  // Nobody listens on this port, so loopback refuses the connect quickly and Connect returns null
  // through the end of the attempt, not through its time limit.
  EXPECT_EQ(nullptr, Connect("127.0.0.1", KnClosedPort(), locFactory));
  EXPECT_EQ(1, locCapture.CountDebug("Could not complete async connect to peer 127.0.0.1."));
  EXPECT_EQ(1, locCapture.CountDebug("Connection attempt failed."));
  EXPECT_TRUE(locFactory.HasFailed());
  // Polling again after the failure is answered, not asserted.
  KN_Connection* locConnection = reinterpret_cast<KN_Connection*>(1);
  // The pointer starts as a non-null dummy, so the null check below proves that the call cleared
  // it.
  EXPECT_FALSE(locFactory.AwaitConnection(&locConnection));
  EXPECT_EQ(nullptr, locConnection);
  EXPECT_EQ(1, locCapture.CountDebug("AwaitConnection(): no connecting socket"));
}

TEST_F(KN_TcpTest, ASecondAttemptWhileConnectingIsRefused)
{
  KnLoopbackListener locListener;
  ZavDebugCapture locCapture;
  KN_TcpClientConnectionFactory locFactory;
  ASSERT_TRUE(locFactory.CreateConnection("127.0.0.1", locListener.Port()));
  // Refused without disturbing the first attempt, which is still there for CancelConnection to
  // end.
  EXPECT_FALSE(locFactory.CreateConnection("127.0.0.1", locListener.Port()));
  EXPECT_EQ(1, locCapture.CountDebug("already connecting"));
  locFactory.CancelConnection();
  EXPECT_FALSE(locFactory.IsAttemptingConnection());
}

TEST_F(KN_TcpTest, PacketsWaitWholeWhileThePeerDoesNotReadAndArriveInOrder)
{
  KnLoopbackListener locListener;
  KN_TcpClientConnectionFactory locFactory;
  KN_Connection* locConnection = Connect("127.0.0.1", locListener.Port(), locFactory);
  ASSERT_NE(nullptr, locConnection);
  int locPeer = locListener.Accept();
  ASSERT_GE(locPeer, 0);
  // A window the size of a loopback segment: a smaller one stalls the sender.
  KnLoopbackListener::SetReceiveBuffer(locPeer, 65536);
  // The cast relies on the factory making KN_TcpConnection objects; the socket is needed to look
  // at its pending packets.
  KN_TcpSocket* locSocket = static_cast<KN_TcpConnection*>(locConnection)->GetSocket();
  ZavDebugCapture locCapture;

  // Packets of 4,000 bytes, each filled with its number, until some wait.
  const int locSize = 4000;
  std::vector<uint8_t> locPacket(locSize);
  int locSent = 0;
  // The kernel's buffers take the first packets, and only when they are full do packets begin to
  // wait. The limit of 200 packets, 800,000 bytes, ends the loop on a system with very large
  // buffers, and the check below then fails.
  while (locSocket->GetNumPendingPackets() < 10 && locSent < 200)
  {
    // The fill is the packet's number modulo 256, the same value the reader works out from its own
    // count, so packet 256 is filled with 0 again.
    memset(locPacket.data(), locSent & 0xFF, locSize);
    ASSERT_EQ(KN_Connection::STATUS_OK, locConnection->Write(locPacket.data(), locSize));
    ++locSent;
  }
  ASSERT_GE(locSocket->GetNumPendingPackets(), 10);
  EXPECT_TRUE(locSocket->HasPendingBuffer());

  // The peer reads while the sender keeps going (pending packets go out
  // first on each send); the stream holds every packet whole and in order.
  const int locTarget = locSent + 20;
  // Shared by the two threads: the reader reports its progress and its verdict, and the writer
  // polls both.
  std::atomic<int> locReceivedPackets{0};
  std::atomic<bool> locGood{true};
  std::thread locReader([&] {
    std::vector<uint8_t> locIn(locSize);
    for (int p = 0; p < locTarget; ++p)
    {
      // The reader stops at a timeout or at the first wrong byte, so it ends by itself and the
      // join below cannot wait forever.
      if (!KnLoopbackListener::ReadExactly(locPeer, locIn.data(), locSize, 10000))
      {
        locGood = false;
        return;
      }
      for (uint8_t locByte : locIn)
        if (locByte != (p & 0xFF))
        {
          locGood = false;
          return;
        }
      ++locReceivedPackets;
    }
  });
  // Waiting packets go out only with further sends, so writing goes on until the reader has its
  // target, not until a fixed number is sent. The surplus stays unread.
  for (int i = 0; i < 20000 && locReceivedPackets.load() < locTarget && locGood.load(); ++i)
  {
    memset(locPacket.data(), locSent & 0xFF, locSize);
    // EXPECT and a break, not ASSERT: returning from the test with the reader still joinable would
    // end the whole program.
    EXPECT_EQ(KN_Connection::STATUS_OK, locConnection->Write(locPacket.data(), locSize));
    if (HasFailure())
      break;
    ++locSent;
    OS_Sleep(1);
  }
  locReader.join();
  EXPECT_TRUE(locGood.load());
  // Only after a failure, the captured lines about the sockets are printed to show which step went
  // wrong.
  if (HasFailure())
    for (const std::string& locLine : locCapture.Debug())
      if (locLine.find("KN_") != std::string::npos || locLine.find("Shutting") != std::string::npos)
        printf("%s\n", locLine.c_str());
  EXPECT_EQ(locTarget, locReceivedPackets.load());
  delete locConnection;
  KnLoopbackListener::Close(locPeer);
}

TEST_F(KN_TcpTest, APartialSendKeepsTheRestFirstAndTheStreamArrivesWhole)
{
  KnLoopbackListener locListener;
  KN_TcpClientConnectionFactory locFactory;
  KN_Connection* locConnection = Connect("127.0.0.1", locListener.Port(), locFactory);
  ASSERT_NE(nullptr, locConnection);
  int locPeer = locListener.Accept();
  ASSERT_GE(locPeer, 0);
  // The window of one loopback segment (a smaller one stalls the sender) and
  // the smallest send buffer: the kernel soon takes only part of a packet.
  KnLoopbackListener::SetReceiveBuffer(locPeer, 65536);
  KN_TcpSocket* locSocket = static_cast<KN_TcpConnection*>(locConnection)->GetSocket();
  // Set on the socket after connecting and before the first write, so that the large packet meets
  // the small buffer.
  ASSERT_TRUE(locSocket->SetSocketInteralSendBufferSize(4096));
  ZavDebugCapture locCapture;

  // Each byte tells its place in the stream, so that a piece lost, doubled or
  // swapped shows.
  auto locByte = [](uint32_t anAt) { return (uint8_t)((anAt * 2654435761u) >> 24); };
  // Adds up the slots of the bytes-sent ring, which tells how much the kernel really took; Write's
  // status does not, since a stored rest also counts as OK.
  auto locBytesSent = [] {
    uint64_t locTotal = 0;
    for (int i = 0; i < KN_WinsockNet::RING_SLOTS; ++i)
      locTotal += KN_WinsockNet::GetRingValue(KN_WinsockNet::RING_BYTES_SENT, i);
    return locTotal;
  };
  uint32_t locWritten = 0;
  std::vector<uint8_t> locPacket;
  auto locWrite = [&](int aSize) {
    locPacket.resize((size_t)aSize);
    // Each value is the top byte of the stream position times a large odd constant: position 0
    // gives 0, position 1 gives 158, position 2 gives 60. Neighbouring bytes differ, so a shift by
    // one would show.
    for (int i = 0; i < aSize; ++i)
      locPacket[i] = locByte(locWritten + (uint32_t)i);
    int locStatus = locConnection->Write(locPacket.data(), aSize);
    // Moves on whatever the status was; the callers check the status and stop at a failure, so the
    // positions stay true to the stream.
    locWritten += (uint32_t)aSize;
    return locStatus;
  };
  // One packet larger than both kernel buffers: the kernel takes its front,
  // the rest waits first in line and later goes out in pieces again.
  const int locLarge = 200001;
  // 200,001 bytes are more than the kernel takes at once, yet fit in the 262,144-byte ring, so the
  // rest can be stored and the status is OK.
  ASSERT_EQ(KN_Connection::STATUS_OK, locWrite(locLarge));
  uint64_t locFront = locBytesSent();
  EXPECT_GT(locFront, 0u);
  EXPECT_LT(locFront, (uint64_t)locLarge) << "the kernel took the whole packet";
  // The unsent rest counts as one pending packet, and it has to go out before anything written
  // later.
  EXPECT_EQ(1, locSocket->GetNumPendingPackets());

  // A peer reading 97 bytes at a time while small packets follow (each send
  // first tries what waits).
  const uint32_t locTarget = locWritten + 200 * 997;
  std::atomic<uint32_t> locReceivedBytes{0};
  std::atomic<bool> locGood{true};
  std::thread locReader([&] {
    // 997 is not a multiple of 97, so reads keep crossing the borders between packets. The target
    // is 200,001 + 199,400 = 399,401 bytes, and the last read is 52 bytes long.
    uint8_t locIn[97];
    for (uint32_t locAt = 0; locAt < locTarget;)
    {
      int locCount = (int)std::min<uint32_t>(97, locTarget - locAt);
      if (!KnLoopbackListener::ReadExactly(locPeer, locIn, locCount, 10000))
      {
        locGood = false;
        return;
      }
      for (int i = 0; i < locCount; ++i, ++locAt)
        if (locIn[i] != locByte(locAt))
        {
          locGood = false;
          return;
        }
      // Published only after the whole piece has been compared, so reaching the target means that
      // every byte up to it was right.
      locReceivedBytes = locAt;
    }
  });
  // Has no turn limit of its own: it ends when the reader is done, when the reader gives up after
  // its timeout, or at a failed write.
  while (locReceivedBytes.load() < locTarget && locGood.load())
  {
    EXPECT_EQ(KN_Connection::STATUS_OK, locWrite(997));
    if (HasFailure())
      break;
    OS_Sleep(1);
  }
  // The join comes before the results are read and before the peer is closed, as the reader uses
  // both.
  locReader.join();
  EXPECT_TRUE(locGood.load());
  EXPECT_EQ(locTarget, locReceivedBytes.load());
  if (HasFailure())
    for (const std::string& locLine : locCapture.Debug())
      printf("%s\n", locLine.c_str());
  delete locConnection;
  KnLoopbackListener::Close(locPeer);
}

TEST_F(KN_TcpTest, APeerThatStopsReadingFillsTheRingThenTheLinkCloses)
{
  // One row for each limit of the ring. 500 packets of 8 bytes cover just 4,000 bytes, so the
  // table of sizes runs out first; packets of 4,096 bytes use up the bytes after about 64.
  struct Row
  {
    int myPacketSize;
    const char* myReason;
  };
  // Large packets fill the 262,144 bytes; small ones the 500 sizes first.
  const Row locRows[] = {{4096, "out of memory"}, {8, "too many packets"}};
  for (const Row& locRow : locRows)
  {
    KnLoopbackListener locListener;
    KN_TcpClientConnectionFactory locFactory;
    KN_Connection* locConnection = Connect("127.0.0.1", locListener.Port(), locFactory);
    ASSERT_NE(nullptr, locConnection);
    int locPeer = locListener.Accept();
    ASSERT_GE(locPeer, 0);
    KnLoopbackListener::SetReceiveBuffer(locPeer, 4096);
    // A new capture for each row, so that the counts of 1 below belong to this link alone.
    ZavDebugCapture locCapture;
    std::vector<uint8_t> locPacket((size_t)locRow.myPacketSize, 0x5A);
    int locWrites = 0;
    int locStatus = KN_Connection::STATUS_OK;
    // The first writes vanish into the kernel's buffers, and the ring fills only afterwards. For
    // 8-byte packets that takes many writes, hence the high limit.
    while (locStatus == KN_Connection::STATUS_OK && locWrites < 1000000)
    {
      locStatus = locConnection->Write(locPacket.data(), locRow.myPacketSize);
      ++locWrites;
    }
    EXPECT_EQ(KN_Connection::STATUS_FAILED, locStatus) << locRow.myPacketSize;
    EXPECT_EQ(1, locCapture.CountDebug(std::string("StoreBufferInternal() ") + locRow.myReason)) << locRow.myPacketSize;
    EXPECT_EQ(1, locCapture.CountDebug("Shutting down client, internal buffer full")) << locRow.myPacketSize;
    // Checked before the delete: closing the link already gives the pending buffer back.
    EXPECT_EQ(0, KN_TcpSocket::GetNumPendingBuffers());
    delete locConnection;
    KnLoopbackListener::Close(locPeer);
  }
}

TEST_F(KN_TcpTest, PendingRingEdgesAndTheLimitOfBuffers)
{
  ZavDebugCapture locCapture;
  // Never connected: packets are put straight into the ring, so the kernel takes nothing and the
  // sums are exact.
  KN_TcpSocket* locSocket = KN_TcpSocket::Create(false);
  ASSERT_NE(nullptr, locSocket);
  // Up to offset 262,143 fits; the next byte would wrap onto the unsent start.
  EXPECT_TRUE(locSocket->StoreBufferInternal(std::vector<uint8_t>(200000).data(), 200000));
  // 200,000 + 62,143 = 262,143, one byte less than the ring's size. A completely full ring would
  // have its end on its start.
  EXPECT_TRUE(locSocket->StoreBufferInternal(std::vector<uint8_t>(62143).data(), 62143));
  EXPECT_FALSE(locSocket->StoreBufferInternal("x", 1));
  EXPECT_EQ(1, locCapture.CountDebug("StoreBufferInternal() out of memory"));
  // The refused byte left the two stored packets as they were.
  EXPECT_EQ(2, locSocket->GetNumPendingPackets());
  // Gives its pending buffer back; without this only 98 of the sockets below would get one.
  delete locSocket;

  // 99 sockets may hold a pending buffer; the 100th is refused.
  std::vector<KN_TcpSocket*> locSockets;
  for (int i = 0; i < 100; ++i)
  {
    locSockets.push_back(KN_TcpSocket::Create(false));
    ASSERT_NE(nullptr, locSockets.back());
  }
  // A buffer is taken with the first stored packet, not when the socket is made, which is why all
  // 100 sockets could be created.
  for (int i = 0; i < 99; ++i)
    EXPECT_TRUE(locSockets[(size_t)i]->StoreBufferInternal("ab", 2)) << i;
  EXPECT_FALSE(locSockets[99]->StoreBufferInternal("ab", 2));
  EXPECT_EQ(1, locCapture.CountDebug("could not allocate buffer"));
  EXPECT_EQ(99, KN_TcpSocket::GetNumPendingBuffers());
  // Deleting one holder frees its buffer, and the socket refused a moment ago can store its packet
  // now.
  delete locSockets[0];
  EXPECT_TRUE(locSockets[99]->StoreBufferInternal("ab", 2));
  // Starts at 1 because socket 0 is already deleted.
  for (size_t i = 1; i < locSockets.size(); ++i)
    delete locSockets[i];
  EXPECT_EQ(0, KN_TcpSocket::GetNumPendingBuffers());
}

TEST_F(KN_TcpTest, AFullReceiveBufferIsAProtocolErrorNotAPeerClose)
{
  KnLoopbackListener locListener;
  KN_TcpClientConnectionFactory locFactory;
  KN_Connection* locConnection = Connect("127.0.0.1", locListener.Port(), locFactory);
  ASSERT_NE(nullptr, locConnection);
  int locPeer = locListener.Accept();
  ASSERT_GE(locPeer, 0);
  std::vector<uint8_t> locBytes(70000, 7);
  // Written from a second thread, because the peer's write may have to wait until the connection
  // has read part of the 70,000 bytes.
  std::thread locWriter([&] { KnLoopbackListener::WriteAll(locPeer, locBytes.data(), (int)locBytes.size()); });
  ZavDebugCapture locCapture;
  // Filling the buffer to its last byte is still a good receive; only the next call, with no room
  // left, fails.
  EXPECT_EQ(KN_Connection::STATUS_OK, ReceiveUntil(locConnection, KN_Connection::RECEIVE_BUFFER_SIZE));
  EXPECT_EQ(KN_Connection::RECEIVE_BUFFER_SIZE, locConnection->GetDataLength());
  // A socket read into zero bytes of room returns 0, just like a closed peer, so the full buffer
  // has to be recognised on its own. The two log counts below tell the cases apart.
  EXPECT_EQ(KN_Connection::STATUS_FAILED, locConnection->Receive());
  EXPECT_EQ(1, locCapture.CountDebug("the receive buffer is full"));
  EXPECT_EQ(0, locCapture.CountDebug("Graceful close from peer"));
  KnLoopbackListener::Close(locPeer);
  locWriter.join();
  delete locConnection;
}
