// The socket layer: its error texts, the per-second traffic rings, the minute
// totals, and the graceful teardown thread closing what it is handed.
#include "kn_winsocknet.h"

#include <gtest/gtest.h>

#include <string>

#include "ki_time.h"
#include "kn_loopback.h"
#include "kn_tcpconnection.h"
#include "zav_debugcapture.h"

namespace
{
class KN_WinsockNetTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    KI_Time::ourCurrentTime = 0.0f;
    ASSERT_TRUE(KN_WinsockNet::Start(true));
  }
  void TearDown() override
  {
    KN_WinsockNet::Stop();
    KN_WinsockNet::SetSecondsFunction(nullptr);
  }
};

int64_t locFakeSeconds = 0;
int64_t FakeSeconds() { return locFakeSeconds; }

void SendAt(float aTime, int aBytes)
{
  KI_Time::ourCurrentTime = aTime;
  KN_WinsockNet::RecordSent(aBytes);
}
}

TEST(KN_WinsockNetText, ErrorTextsAsTheTableHasThem)
{
  struct Row
  {
    int myCode;
    const char* myText;
  };
  const Row locRows[] = {
    {10004, "WSAEINTR (10004) : A blocking operation was interrupted by a call to WSACancelBlockingCall."},
    // The code written with an L, as the table has it.
    {10038, "WSAENOTSOCK (10038L) : An operation was attempted on something that is not a socket."},
    {10024, "WSAEMFILE (10024) : Too many open sockets."},
    // Two blanks after the colon.
    {10067, "WSAEPROCLIM (10067) :  A Windows Sockets implementation may have a limit on the number of applications that may use it simultaneously."},
    {11001, "WSAHOST_NOT_FOUND (11001) : No such host is known."},
    {11024, "WSA_QOS_EUNKOWNPSOBJ (11024) : An unrecognized object was found in the QOS provider-specific buffer."},
    // Not in the table.
    {10000, "Unknown code: 10000"},
    {-3, "Unknown code: -3"},
    {11025, "Unknown code: 11025"},
  };
  for (const Row& locRow : locRows)
    EXPECT_STREQ(locRow.myText, KN_WinsockNet::GetWSAErrorText(locRow.myCode));
}

TEST(KN_WinsockNetText, EveryListedCodeHasItsNameAndCode)
{
  const char* locNames[] = {"WSAEINTR", "WSAEBADF", "WSAEACCES", "WSAEFAULT", "WSAEINVAL", "WSAEMFILE",
    "WSAEWOULDBLOCK", "WSAEINPROGRESS", "WSAEALREADY", "WSAENOTSOCK", "WSAEDESTADDRREQ", "WSAEMSGSIZE",
    "WSAEPROTOTYPE", "WSAENOPROTOOPT", "WSAEPROTONOSUPPORT", "WSAESOCKTNOSUPPORT", "WSAEOPNOTSUPP",
    "WSAEPFNOSUPPORT", "WSAEAFNOSUPPORT", "WSAEADDRINUSE", "WSAEADDRNOTAVAIL", "WSAENETDOWN", "WSAENETUNREACH",
    "WSAENETRESET", "WSAECONNABORTED", "WSAECONNRESET", "WSAENOBUFS", "WSAEISCONN", "WSAENOTCONN", "WSAESHUTDOWN",
    "WSAETOOMANYREFS", "WSAETIMEDOUT", "WSAECONNREFUSED", "WSAELOOP", "WSAENAMETOOLONG", "WSAEHOSTDOWN",
    "WSAEHOSTUNREACH", "WSAENOTEMPTY", "WSAEPROCLIM", "WSAEUSERS", "WSAEDQUOT", "WSAESTALE", "WSAEREMOTE"};
  const int locCodes[] = {10004, 10009, 10013, 10014, 10022, 10024, 10035, 10036, 10037, 10038, 10039, 10040,
    10041, 10042, 10043, 10044, 10045, 10046, 10047, 10048, 10049, 10050, 10051, 10052, 10053, 10054, 10055, 10056,
    10057, 10058, 10059, 10060, 10061, 10062, 10063, 10064, 10065, 10066, 10067, 10068, 10069, 10070, 10071};
  static_assert(sizeof(locNames) / sizeof(locNames[0]) == sizeof(locCodes) / sizeof(locCodes[0]));
  for (size_t i = 0; i < sizeof(locCodes) / sizeof(locCodes[0]); ++i)
  {
    std::string locText = KN_WinsockNet::GetWSAErrorText(locCodes[i]);
    EXPECT_EQ(0u, locText.find(std::string(locNames[i]) + " (" + std::to_string(locCodes[i]))) << locText;
  }
  // The other 39 rows: 10091 to 10112 (with gaps) and 11001 to 11024.
  const int locOthers[] = {10091, 10092, 10093, 10101, 10102, 10103, 10104, 10105, 10106, 10107, 10108, 10109,
                           10110, 10111, 10112};
  for (int locCode : locOthers)
    EXPECT_EQ(std::string::npos, std::string(KN_WinsockNet::GetWSAErrorText(locCode)).find("Unknown code")) << locCode;
  for (int locCode = 11001; locCode <= 11024; ++locCode)
    EXPECT_EQ(std::string::npos, std::string(KN_WinsockNet::GetWSAErrorText(locCode)).find("Unknown code")) << locCode;
}

TEST_F(KN_WinsockNetTest, RingsCountPerSecondAndClearWhatTimeSkipped)
{
  using W = KN_WinsockNet;
  // Two sends in one second share a slot.
  SendAt(5.5f, 1);
  SendAt(5.9f, 2);
  EXPECT_EQ(3u, W::GetRingValue(W::RING_BYTES_SENT, 5));
  EXPECT_EQ(2u, W::GetRingValue(W::RING_PACKETS_SENT, 5));
  SendAt(6.5f, 1);
  SendAt(7.5f, 1);
  SendAt(8.5f, 1);
  // Almost two minutes on: the slots from 9 round to 4 are cleared, 5 to 8 keep their counts.
  SendAt(124.9f, 10);
  EXPECT_EQ(10u, W::GetRingValue(W::RING_BYTES_SENT, 4));
  EXPECT_EQ(3u, W::GetRingValue(W::RING_BYTES_SENT, 5));
  // A pause of three seconds clears the two skipped slots and the new one.
  SendAt(127.9f, 20);
  EXPECT_EQ(0u, W::GetRingValue(W::RING_BYTES_SENT, 5));
  EXPECT_EQ(0u, W::GetRingValue(W::RING_BYTES_SENT, 6));
  EXPECT_EQ(20u, W::GetRingValue(W::RING_BYTES_SENT, 7));
  EXPECT_EQ(1u, W::GetRingValue(W::RING_BYTES_SENT, 8));
  // The next second clears only itself.
  KI_Time::ourCurrentTime = 128.2f;
  KN_WinsockNet::RecordReceived(30);
  EXPECT_EQ(30u, W::GetRingValue(W::RING_BYTES_RECEIVED, 8));
  EXPECT_EQ(1u, W::GetRingValue(W::RING_PACKETS_RECEIVED, 8));
  EXPECT_EQ(0u, W::GetRingValue(W::RING_BYTES_SENT, 8));
  EXPECT_EQ(20u, W::GetRingValue(W::RING_BYTES_SENT, 7));
  // More than 120 s idle: everything starts from zero, counting at the present second.
  SendAt(300.3f, 5);
  EXPECT_EQ(60, W::GetCurrentSlot());
  EXPECT_EQ(5u, W::GetRingValue(W::RING_BYTES_SENT, 60));
  EXPECT_EQ(0u, W::GetRingValue(W::RING_BYTES_SENT, 0));
  EXPECT_EQ(5u, W::GetRingTotal(W::RING_BYTES_SENT));
  EXPECT_EQ(0u, W::GetRingTotal(W::RING_BYTES_RECEIVED));
}

TEST_F(KN_WinsockNetTest, MinuteTotalsSkipEmptyAndFailedCallsAndLogEachMinute)
{
  ZavDebugCapture locCapture;
  locFakeSeconds = 600;
  KN_WinsockNet::SetSecondsFunction(FakeSeconds);
  KN_WinsockNet::LogOutgoingBandwidth(0);
  KN_WinsockNet::LogIncomingBandwidth(-1);
  EXPECT_EQ(0u, KN_WinsockNet::GetOutgoingMinuteTotal());
  EXPECT_EQ(0u, KN_WinsockNet::GetIncomingMinuteTotal());
  KN_WinsockNet::LogOutgoingBandwidth(1000);
  KN_WinsockNet::LogOutgoingBandwidth(1048);
  EXPECT_EQ(2048u, KN_WinsockNet::GetOutgoingMinuteTotal());
  locFakeSeconds = 660;
  KN_WinsockNet::LogOutgoingBandwidth(7);
  // 2048 bytes: 2 KB, 2048 x 8 / 61440 = 0.2667 kbit/s.
  EXPECT_EQ(1, locCapture.CountDebug("SENT 2Kb (0.27 Kbit/s) LAST MINUTE"));
  EXPECT_EQ(7u, KN_WinsockNet::GetOutgoingMinuteTotal());
}

TEST_F(KN_WinsockNetTest, TeardownClosesHandedOverSocketsAndIgnoresTheInvalidOne)
{
  ZavDebugCapture locCapture;
  KN_WinsockNet::InitiateGracefulSocketTeardown(KN_INVALID_SOCKET);
  EXPECT_EQ(0, locCapture.CountDebug("Queuing"));

  KnLoopbackListener locListener;
  KN_Socket locSocket = kn_socket(NET_AF_INET, NET_SOCK_STREAM, 0);
  uint32_t locLoopback = 0;
  ASSERT_TRUE(NET_ParseDottedAddress("127.0.0.1", &locLoopback));
  ASSERT_EQ(0, NET_Connect(locSocket, NET_MakeAddress(locLoopback, locListener.Port())));
  int locPeer = locListener.Accept();
  ASSERT_GE(locPeer, 0);
  KN_WinsockNet::InitiateGracefulSocketTeardown(locSocket);
  EXPECT_EQ(1, locCapture.CountDebug("Queuing " + std::to_string(locSocket) + " for deletion"));
  EXPECT_TRUE(KnLoopbackListener::WaitClosed(locPeer));
  KnLoopbackListener::Close(locPeer);
}

TEST(KN_WinsockNetStart, StartsOnceAndTheFactoryNeedsIt)
{
  EXPECT_FALSE(KN_WinsockNet::Initialized());
  ASSERT_TRUE(KN_WinsockNet::Start(false));
  EXPECT_TRUE(KN_WinsockNet::Initialized());
  ZavDebugCapture locCapture;
  EXPECT_FALSE(KN_WinsockNet::Start(false));
  EXPECT_EQ(1, locCapture.CountErrors("already started"));
  KN_WinsockNet::Stop();
  EXPECT_FALSE(KN_WinsockNet::Initialized());
  EXPECT_DEATH({ KN_TcpClientConnectionFactory locFactory; }, "KN_WinsockNet::Initialized\\(\\)");
}
