// The socket layer's own answers: error numbers, readiness of a refused
// connect, and the machine questions read from folder fixtures.
#include "net_socket.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "zav_testutil.h"

TEST(NET_Socket, ErrnoValuesBecomeTheWindowsSocketsNumbers)
{
  struct Row
  {
    int myErrno;
    int myCode;
  };
  // Numbers of the Windows Sockets error table.
  const Row locRows[] = {
    {EAGAIN, 10035}, {EINPROGRESS, 10035}, {ECONNREFUSED, 10061}, {ECONNRESET, 10054}, {EPIPE, 10054},
    {ENOTSOCK, 10038}, {EMFILE, 10024}, {ETIMEDOUT, 10060}, {EHOSTUNREACH, 10065}, {EADDRINUSE, 10048},
  };
  for (const Row& locRow : locRows)
    EXPECT_EQ(locRow.myCode, NET_ErrorFromErrno(locRow.myErrno)) << locRow.myErrno;
}

TEST(NET_Socket, ConnectToAClosedPortReportsAnErrorWhenReady)
{
  uint32_t locLoopback = 0;
  ASSERT_TRUE(NET_ParseDottedAddress("127.0.0.1", &locLoopback));
  // Port 1 of the loopback: nothing of ours listens there.
  NET_Address locAddress;

  NET_Socket locSocket = NET_CreateSocket(NET_AF_INET, NET_SOCK_STREAM, 0);
  ASSERT_NE(NET_INVALID_SOCKET, locSocket);
  ASSERT_EQ(0, NET_SetNonBlocking(locSocket, true));
  locAddress = NET_MakeAddress(locLoopback, 1);
  int locResult = NET_Connect(locSocket, locAddress);
  if (locResult != 0)
  {
    EXPECT_TRUE(NET_GetLastError() == NET_WSAEWOULDBLOCK || NET_GetLastError() == 10061);
  }
  bool locWritable = false;
  bool locError = false;
  // Waits for the refusal: a state, not a time.
  for (int i = 0; i < 1000 && !locError && !locWritable; ++i)
    NET_WaitWritable(locSocket, 10000, &locWritable, &locError);
  EXPECT_TRUE(locError);
  EXPECT_FALSE(locWritable);
  NET_CloseSocket(locSocket);
}

TEST(NET_Socket, BatteryAndWirelessComeFromTheSystemFolders)
{
  ZavTempDir locDir;
  std::string locPower = locDir.File("power");
  std::string locNet = locDir.File("net");
  mkdir(locPower.c_str(), 0755);
  mkdir(locNet.c_str(), 0755);
  mkdir((locPower + "/AC").c_str(), 0755);
  std::ofstream(locPower + "/AC/type") << "Mains\n";
  // A device whose type only begins with the word is no battery.
  mkdir((locPower + "/hid-1").c_str(), 0755);
  std::ofstream(locPower + "/hid-1/type") << "Batteryless\n";
  mkdir((locNet + "/eth0").c_str(), 0755);
  NET_SetSysRoots(locPower.c_str(), locNet.c_str());
  EXPECT_FALSE(NET_HasBattery());
  EXPECT_FALSE(NET_HasWireless());
  mkdir((locPower + "/BAT0").c_str(), 0755);
  std::ofstream(locPower + "/BAT0/type") << "Battery\n";
  mkdir((locNet + "/wlan0").c_str(), 0755);
  mkdir((locNet + "/wlan0/wireless").c_str(), 0755);
  EXPECT_TRUE(NET_HasBattery());
  EXPECT_TRUE(NET_HasWireless());
  NET_SetSysRoots(nullptr, nullptr);
}

TEST(NET_Socket, DottedAddressesOnly)
{
  uint32_t locAddress = 0;
  EXPECT_TRUE(NET_ParseDottedAddress("127.0.0.1", &locAddress));
  uint8_t locBytes[4];
  NET_GetAddressBytes(NET_MakeAddress(locAddress, 80), locBytes);
  EXPECT_EQ(127, locBytes[0]);
  EXPECT_EQ(1, locBytes[3]);
  EXPECT_FALSE(NET_ParseDottedAddress("localhost", &locAddress));
  EXPECT_FALSE(NET_ParseDottedAddress("1.2.3", &locAddress));
  EXPECT_FALSE(NET_ParseDottedAddress("", &locAddress));
}
