// The latency simulator between the TCP code and the sockets: delivery at
// once without latency, order under jitter, the caller's buffer size, held
// outgoing packets and what closing drops.
#include "kn_inducedlatencyhandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kn_loopback.h"
#include "kn_tcpconnection.h"
#include "kn_winsocknet.h"
#include "os_thread.h"
#include "os_time.h"
#include "zav_debugcapture.h"

namespace
{
// Joins a client socket, made through the kn_ wrappers, to a plain loopback peer. The test drives
// the handler by calling Pump itself, so no packet moves behind its back.
class KN_LatencyTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The handler has to be installed before the socket is made, or the handler would not know the
    // socket.
    ASSERT_TRUE(KN_WinsockNet::Start(false, &myHandler));
    // A non-blocking client socket made through the wrappers, connected to the listener.
    mySocket = kn_socket(NET_AF_INET, NET_SOCK_STREAM, 0);
    ASSERT_NE(KN_INVALID_SOCKET, mySocket);
    uint32_t locLoopback = 0;
    ASSERT_TRUE(NET_ParseDottedAddress("127.0.0.1", &locLoopback));
    ASSERT_EQ(0, NET_Connect(mySocket, NET_MakeAddress(locLoopback, myListener.Port())));
    uint32_t locOn = 1;
    // Non-blocking only after the connect: a blocking connect returns 0 once it is done, whereas a
    // non-blocking one would report that it is still under way.
    ASSERT_EQ(0, kn_ioctlsocket(mySocket, KN_FIONBIO, &locOn));
    myPeer = myListener.Accept();
    ASSERT_GE(myPeer, 0);
  }
  void TearDown() override
  {
    // A test that closes the socket itself sets the member to invalid first, which keeps this from
    // closing it twice.
    if (mySocket != KN_INVALID_SOCKET)
      kn_closesocket(mySocket);
    KnLoopbackListener::Close(myPeer);
    KN_WinsockNet::Stop();
  }

  // Pumps until the handler holds a packet of the socket (a state, not a time).
  bool PumpUntilQueued(int aCount)
  {
    // At least 1 ms per turn gives about five seconds before giving up. The count takes in both
    // directions, packets to send and packets received.
    for (int i = 0; i < 5000; ++i)
    {
      myHandler.Pump();
      if (myHandler.GetNumQueued(mySocket) >= aCount)
        return true;
      OS_Sleep(1);
    }
    return false;
  }

  // Being a member, the handler is destroyed after TearDown has run, so it still exists while
  // KN_WinsockNet stops.
  KN_InducedLatencyHandler myHandler{0, 0};
  KnLoopbackListener myListener;
  KN_Socket mySocket = KN_INVALID_SOCKET;
  int myPeer = -1;
};
}

TEST_F(KN_LatencyTest, NoLatencyDeliversAtOnceAndNeverOverrunsTheBuffer)
{
  char locBuffer[8];
  // With nothing queued the call fails with "would block", not with 0, which would mean a closed
  // peer.
  EXPECT_EQ(KN_SOCKET_ERROR, kn_recv(mySocket, locBuffer, 8, 0));
  EXPECT_EQ(NET_WSAEWOULDBLOCK, NET_GetLastError());
  ASSERT_TRUE(KnLoopbackListener::WriteAll(myPeer, "0123456789", 10));
  ASSERT_TRUE(PumpUntilQueued(1));
  // A 3-byte buffer gets 3 bytes; the rest of the stream waits for the next call.
  memset(locBuffer, '#', sizeof(locBuffer));
  EXPECT_EQ(3, kn_recv(mySocket, locBuffer, 3, 0));
  // Four bytes are compared although three were read: the '#' behind them shows that nothing was
  // written past the size asked for.
  EXPECT_EQ(0, memcmp(locBuffer, "012#", 4));
  // Eight bytes are asked for and the seven that are left come back, so the last '#' stays.
  EXPECT_EQ(7, kn_recv(mySocket, locBuffer, 8, 0));
  EXPECT_EQ(0, memcmp(locBuffer, "3456789#", 8));
  EXPECT_EQ(KN_SOCKET_ERROR, kn_recv(mySocket, locBuffer, 8, 0));
}

TEST_F(KN_LatencyTest, OrderHoldsUnderJitter)
{
  myHandler.SetLatency(5, 800);
  std::string locExpected;
  for (int i = 0; i < 20; ++i)
  {
    std::string locPart = std::to_string(i) + ",";
    locExpected += locPart;
    ASSERT_TRUE(KnLoopbackListener::WriteAll(myPeer, locPart.data(), (int)locPart.size()));
    // Waiting for i + 1 entries keeps each part a packet of its own with its own delay; otherwise
    // the stream could join several parts and there would be little order to test.
    ASSERT_TRUE(PumpUntilQueued(i + 1));
  }
  std::string locReceived;
  char locBuffer[64];
  for (int i = 0; i < 5000 && locReceived.size() < locExpected.size(); ++i)
  {
    // No Pump here: the receive call itself hands out what has come due. The parts "0," to "19,"
    // make 50 bytes in all.
    int locCount = kn_recv(mySocket, locBuffer, sizeof(locBuffer), 0);
    if (locCount > 0)
      locReceived.append(locBuffer, (size_t)locCount);
    else
      OS_Sleep(1);
  }
  EXPECT_EQ(locExpected, locReceived);
}

TEST_F(KN_LatencyTest, SendsWaitForTheirDelayAndClosingDropsWhatIsQueued)
{
  myHandler.SetLatency(30, 0);
  // Read before the send, so that the measured time cannot come out shorter than the delay. The
  // unsigned difference stays right even if the counter wraps.
  uint32_t locStart = OS_GetMilliseconds();
  // The full length is reported at once, though the bytes are only queued and leave in a later
  // Pump.
  EXPECT_EQ(5, kn_send(mySocket, "hello", 5, 0));
  EXPECT_EQ(1, myHandler.GetNumQueued(mySocket));
  char locBuffer[8] = {};
  while (myHandler.GetNumQueued(mySocket) > 0)
  {
    myHandler.Pump();
    OS_Sleep(1);
  }
  EXPECT_GE(OS_GetMilliseconds() - locStart, 30u);
  ASSERT_TRUE(KnLoopbackListener::ReadExactly(myPeer, locBuffer, 5));
  EXPECT_STREQ("hello", locBuffer);

  // Queued both ways, then closed: nothing is left of the socket.
  myHandler.SetLatency(100000, 0);
  EXPECT_EQ(3, kn_send(mySocket, "abc", 3, 0));
  ASSERT_TRUE(KnLoopbackListener::WriteAll(myPeer, "xyz", 3));
  // Two entries: "abc" waiting to go out and "xyz" waiting to be read. The long delay keeps both
  // in place until the close.
  ASSERT_TRUE(PumpUntilQueued(2));
  ZavDebugCapture locCapture;
  KN_Socket locSocket = mySocket;
  mySocket = KN_INVALID_SOCKET;
  kn_closesocket(locSocket);
  EXPECT_EQ(0, myHandler.GetNumQueued(locSocket));
  // A socket the handler does not know is reported.
  kn_closesocket(locSocket);
  EXPECT_EQ(1, locCapture.CountDebug("Warning: closesocket issued on invalid socket."));
}

// Runs without the fixture, since here a worker thread does the pumping that the other tests do by
// hand.
TEST(KN_LatencyWorker, ATcpConnectionWorksThroughTheWorker)
{
  KN_InducedLatencyHandler locHandler(20, 40);
  ASSERT_TRUE(locHandler.StartWorker());
  ASSERT_TRUE(KN_WinsockNet::Start(false, &locHandler));
  KnLoopbackListener locListener;
  {
    // The inner block destroys the factory before KN_WinsockNet stops; the handler, declared
    // first, outlives both.
    KN_TcpClientConnectionFactory locFactory;
    ASSERT_TRUE(locFactory.CreateConnection("127.0.0.1", locListener.Port()));
    KN_Connection* locConnection = nullptr;
    for (int i = 0; i < 5000 && !locConnection && locFactory.IsAttemptingConnection(); ++i)
      if (!locFactory.AwaitConnection(&locConnection))
        OS_Sleep(1);
    ASSERT_NE(nullptr, locConnection);
    int locPeer = locListener.Accept();
    ASSERT_GE(locPeer, 0);
    EXPECT_EQ(KN_Connection::STATUS_OK, locConnection->Write("ping", 4));
    char locBuffer[5] = {};
    ASSERT_TRUE(KnLoopbackListener::ReadExactly(locPeer, locBuffer, 4));
    EXPECT_STREQ("ping", locBuffer);
    ASSERT_TRUE(KnLoopbackListener::WriteAll(locPeer, "pong", 4));
    // Receive may bring "pong" in pieces, so the loop goes by the buffered length and sleeps only
    // when a call brought nothing.
    for (int i = 0; i < 5000 && locConnection->GetDataLength() < 4; ++i)
      if (locConnection->Receive() != KN_Connection::STATUS_OK)
        OS_Sleep(1);
    ASSERT_EQ(4, locConnection->GetDataLength());
    EXPECT_EQ(0, memcmp(locConnection->GetData(), "pong", 4));
    delete locConnection;
    KnLoopbackListener::Close(locPeer);
  }
  KN_WinsockNet::Stop();
}
