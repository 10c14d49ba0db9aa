// Sockets for the networking library: IPv4 stream and datagram sockets over
// POSIX, with the results and error codes the networking code was written
// against (-1 on failure, Windows Sockets error numbers from NET_GetLastError),
// readiness checks, socket options, a host lookup that tests can replace, and
// the machine's battery and wireless adapters. Policy stays with the caller.
#pragma once

#include <cstdint>

typedef int NET_Socket;
enum { NET_INVALID_SOCKET = -1, NET_SOCKET_ERROR = -1 };

// The Windows Sockets error numbers the callers compare with.
enum
{
  NET_WSAEWOULDBLOCK = 10035,
  NET_WSAENOTSOCK = 10038,
  NET_WSAECONNRESET = 10054,
  NET_WSAHOST_NOT_FOUND = 11001,
  NET_WSATRY_AGAIN = 11002,
  NET_WSANO_RECOVERY = 11003,
  NET_WSANO_DATA = 11004
};

// An IPv4 socket address in the 16-byte layout of the wire structures:
// family 2, port and address in network byte order, eight zero bytes.
struct NET_Address
{
  uint16_t myFamily;
  uint16_t myPortNetworkOrder;
  uint32_t myAddressNetworkOrder;
  uint8_t myZero[8];
};
static_assert(sizeof(NET_Address) == 16, "an IPv4 socket address is 16 bytes");
enum { NET_AF_INET = 2, NET_SOCK_STREAM = 1, NET_SOCK_DGRAM = 2 };

// The address with the given host-order port and network-order address.
NET_Address NET_MakeAddress(uint32_t anAddressNetworkOrder, uint16_t aPort);
// The four address bytes in the order they travel.
void NET_GetAddressBytes(const NET_Address& anAddress, uint8_t someBytesOut[4]);
uint16_t NET_GetPort(const NET_Address& anAddress);

// The Windows Sockets error of the calling thread's last failed call here.
int NET_GetLastError();
void NET_SetLastError(int aCode);
// The Windows Sockets number for a POSIX errno value.
int NET_ErrorFromErrno(int anErrno);

// ---- Calls -------------------------------------------------------------------------------------

NET_Socket NET_CreateSocket(int aFamily, int aType, int aProtocol);
int NET_CloseSocket(NET_Socket aSocket);
// aHow 0 receive, 1 send, 2 both.
int NET_Shutdown(NET_Socket aSocket, int aHow);
// Switches blocking off (true) or on.
int NET_SetNonBlocking(NET_Socket aSocket, bool aNonBlockingFlag);
// 0 when connected; -1 with WSAEWOULDBLOCK while a non-blocking connect runs.
int NET_Connect(NET_Socket aSocket, const NET_Address& anAddress);
// Never raises SIGPIPE: a closed peer is an error.
int NET_Send(NET_Socket aSocket, const void* someData, int aLength);
int NET_Recv(NET_Socket aSocket, void* aBuffer, int aSize);
int NET_SendTo(NET_Socket aSocket, const void* someData, int aLength, const NET_Address& aTo);
int NET_RecvFrom(NET_Socket aSocket, void* aBuffer, int aSize, NET_Address* aFromOut);
int NET_GetSocketType(NET_Socket aSocket);

// Waits up to aMicroseconds for the socket to become writable or to carry a
// pending error (a failed connect); -1 on a failed wait, else 0 (nothing) or 1.
int NET_WaitWritable(NET_Socket aSocket, int aMicroseconds, bool* aWritableOut, bool* anErrorOut);
// Waits up to aMilliseconds for any of the sockets to be readable; the number ready.
int NET_WaitReadable(const NET_Socket* someSockets, int aCount, int aMilliseconds, bool* someReadyOut);

// ---- Options -----------------------------------------------------------------------------------

bool NET_SetNoDelay(NET_Socket aSocket, bool anOnFlag);
bool NET_SetReceiveBufferSize(NET_Socket aSocket, int aBytes);
bool NET_SetSendBufferSize(NET_Socket aSocket, int aBytes);
// Linger on with aSeconds 0: closing resets the connection at once.
bool NET_SetLinger(NET_Socket aSocket, bool anOnFlag, int aSeconds);
// Keep-alive probes after anIdleMs of silence, then every anIntervalMs.
bool NET_SetKeepAlive(NET_Socket aSocket, bool anOnFlag, uint32_t anIdleMs, uint32_t anIntervalMs);
bool NET_GetLocalAddress(NET_Socket aSocket, NET_Address* anAddressOut);

// ---- Names -------------------------------------------------------------------------------------

// A dotted IPv4 address ("a.b.c.d"); false for anything else.
bool NET_ParseDottedAddress(const char* aText, uint32_t* anAddressNetworkOrderOut);
// Looks a host name up (IPv4): 0 and the first address, or a Windows Sockets
// error (WSAHOST_NOT_FOUND, WSATRY_AGAIN, WSANO_RECOVERY, WSANO_DATA).
typedef int (*NET_LookupFunction)(const char* aName, uint32_t* anAddressNetworkOrderOut);
int NET_LookupHost(const char* aName, uint32_t* anAddressNetworkOrderOut);
// Replaces the lookup (tests); null returns to the system's resolver.
void NET_SetLookupFunction(NET_LookupFunction aFunction);

// ---- The machine -------------------------------------------------------------------------------

// A battery among the power supplies (/sys/class/power_supply).
bool NET_HasBattery();
// A wireless network adapter (/sys/class/net/*/wireless).
bool NET_HasWireless();
// The folders read by the two above (tests point them at fixtures); null: the system's.
void NET_SetSysRoots(const char* aPowerSupplyRoot, const char* aNetRoot);
