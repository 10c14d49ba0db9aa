/*
 * Wraps POSIX IPv4 sockets behind neutral addresses and Winsock-style error numbers. Addresses are
 * converted at the edge by ToSockaddr and FromSockaddr. A failing system call usually goes through
 * Fail, which translates errno into the calling thread's last error for NET_GetLastError. Host
 * lookup instead returns its code directly. Separate from the sockets, two probes look through
 * sysfs folders for a battery and a wireless interface.
 */
#include "net_socket.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Kept per thread, so one thread's failure cannot overwrite another's. Success does not clear it,
// so it has meaning only straight after a failed call.
thread_local int locLastError = 0;
std::atomic<NET_LookupFunction> locLookup{nullptr};
// These paths are read without a lock, so NET_SetSysRoots must not run while another thread is in
// NET_HasBattery or NET_HasWireless.
std::string locPowerRoot = "/sys/class/power_supply";
std::string locNetRoot = "/sys/class/net";

int Fail()
{
  // errno must still be that of the failed call, so Fail has to run before anything else that
  // could change it.
  locLastError = NET_ErrorFromErrno(errno);
  return NET_SOCKET_ERROR;
}

void ToSockaddr(const NET_Address& anAddress, sockaddr_in* anOut)
{
  // Clears the structure's padding too. Port and address are already in network order and are
  // copied without swapping.
  memset(anOut, 0, sizeof(*anOut));
  anOut->sin_family = AF_INET;
  anOut->sin_port = anAddress.myPortNetworkOrder;
  anOut->sin_addr.s_addr = anAddress.myAddressNetworkOrder;
}

NET_Address FromSockaddr(const sockaddr_in& anIn)
{
  NET_Address locOut;
  memset(&locOut, 0, sizeof(locOut));
  locOut.myFamily = NET_AF_INET;
  locOut.myPortNetworkOrder = anIn.sin_port;
  locOut.myAddressNetworkOrder = anIn.sin_addr.s_addr;
  return locOut;
}

bool SetOption(NET_Socket aSocket, int aLevel, int aName, int aValue)
{
  // Suits options whose value is an int. SO_LINGER takes a structure, so NET_SetLinger makes its
  // own call.
  if (setsockopt(aSocket, aLevel, aName, &aValue, sizeof(aValue)) != 0)
  {
    Fail();
    return false;
  }
  return true;
}

int SystemLookup(const char* aName, uint32_t* anAddressOut)
{
  addrinfo locHints;
  memset(&locHints, 0, sizeof(locHints));
  // Asking for IPv4 alone is what makes the later cast to sockaddr_in valid. The socket type keeps
  // the resolver from listing the same address once per type; the first result is the one used.
  locHints.ai_family = AF_INET;
  locHints.ai_socktype = SOCK_STREAM;
  addrinfo* locResult = nullptr;
  int locCode = getaddrinfo(aName, nullptr, &locHints, &locResult);
  if (locCode != 0 || !locResult)
  {
    if (locResult)
      freeaddrinfo(locResult);
    // getaddrinfo reports through its return value, so the code is translated here and handed
    // back, and the thread's last error stays as it was.
    switch (locCode)
    {
    case EAI_NONAME: return NET_WSAHOST_NOT_FOUND;
    case EAI_AGAIN: return NET_WSATRY_AGAIN;
#ifdef EAI_NODATA
    case EAI_NODATA: return NET_WSANO_DATA;
#endif
    default: return NET_WSANO_RECOVERY;
    }
  }
  *anAddressOut = ((const sockaddr_in*)locResult->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(locResult);
  return 0;
}

// Runs the test on each entry's full path and stops at the first match. A folder that cannot be
// opened counts as having none.
bool FolderHas(const std::string& aRoot, bool (*aTest)(const std::string& anEntryPath))
{
  DIR* locDir = opendir(aRoot.c_str());
  if (!locDir)
    return false;
  bool locFound = false;
  while (dirent* locEntry = readdir(locDir))
  {
    // Skips "." and "..", which would otherwise lead the test to the folder itself and its parent.
    if (locEntry->d_name[0] == '.')
      continue;
    if (aTest(aRoot + "/" + locEntry->d_name))
    {
      locFound = true;
      break;
    }
  }
  closedir(locDir);
  return locFound;
}
}

NET_Address NET_MakeAddress(uint32_t anAddressNetworkOrder, uint16_t aPort)
{
  NET_Address locOut;
  memset(&locOut, 0, sizeof(locOut));
  locOut.myFamily = NET_AF_INET;
  // Just the port is converted; the address must already be in network order. Port 80 is stored as
  // the bytes 0 and 80.
  locOut.myPortNetworkOrder = htons(aPort);
  locOut.myAddressNetworkOrder = anAddressNetworkOrder;
  return locOut;
}

void NET_GetAddressBytes(const NET_Address& anAddress, uint8_t someBytesOut[4])
{
  // In network order the first part of the dotted form is the first byte in memory, so a plain
  // copy is right on any host.
  memcpy(someBytesOut, &anAddress.myAddressNetworkOrder, 4);
}

uint16_t NET_GetPort(const NET_Address& anAddress) { return ntohs(anAddress.myPortNetworkOrder); }

int NET_GetLastError() { return locLastError; }
void NET_SetLastError(int aCode) { locLastError = aCode; }

// The numbers differ from the system's own: on Linux ECONNREFUSED is 111 and comes out as 10061.
// Callers compare against the Winsock values, so a new case needs the matching one.
int NET_ErrorFromErrno(int anErrno)
{
  switch (anErrno)
  {
  case EINTR: return 10004;
  case EBADF: return 10009;
  case EACCES: return 10013;
  case EFAULT: return 10014;
  case EINVAL: return 10022;
  case EMFILE: return 10024;
  // On Linux EWOULDBLOCK equals EAGAIN, and a second label with the same value would not compile,
  // hence the condition.
  case EAGAIN:
#if EWOULDBLOCK != EAGAIN
  case EWOULDBLOCK:
#endif
  // A non-blocking connect under way reads as "would block", as in Winsock, so callers have one
  // code to test for.
  case EINPROGRESS: return NET_WSAEWOULDBLOCK;
  case EALREADY: return 10037;
  case ENOTSOCK: return NET_WSAENOTSOCK;
  case EDESTADDRREQ: return 10039;
  case EMSGSIZE: return 10040;
  case EPROTOTYPE: return 10041;
  case ENOPROTOOPT: return 10042;
  case EPROTONOSUPPORT: return 10043;
  case ESOCKTNOSUPPORT: return 10044;
  case EOPNOTSUPP: return 10045;
  case EPFNOSUPPORT: return 10046;
  case EAFNOSUPPORT: return 10047;
  case EADDRINUSE: return 10048;
  case EADDRNOTAVAIL: return 10049;
  case ENETDOWN: return 10050;
  case ENETUNREACH: return 10051;
  case ENETRESET: return 10052;
  case ECONNABORTED: return 10053;
  case ECONNRESET:
  // Writing to a connection the peer has closed gives EPIPE, which is reported like a reset.
  case EPIPE: return NET_WSAECONNRESET;
  case ENOBUFS:
  case ENOMEM: return 10055;
  case EISCONN: return 10056;
  case ENOTCONN: return 10057;
  case ESHUTDOWN: return 10058;
  case ETOOMANYREFS: return 10059;
  case ETIMEDOUT: return 10060;
  case ECONNREFUSED: return 10061;
  case ELOOP: return 10062;
  case ENAMETOOLONG: return 10063;
  case EHOSTDOWN: return 10064;
  case EHOSTUNREACH: return 10065;
  case ENOTEMPTY: return 10066;
  case EUSERS: return 10068;
  case EDQUOT: return 10069;
  case ESTALE: return 10070;
  case EREMOTE: return 10071;
  // Codes without a counterpart stay recognisable: ENOENT, 2, becomes 10002.
  default: return 10000 + anErrno;
  }
}

NET_Socket NET_CreateSocket(int aFamily, int aType, int aProtocol)
{
  int locFamily = aFamily == NET_AF_INET ? AF_INET : -1;
  int locType = aType == NET_SOCK_STREAM ? SOCK_STREAM : aType == NET_SOCK_DGRAM ? SOCK_DGRAM : -1;
  if (locFamily < 0 || locType < 0)
  {
    // No system call was made, so errno says nothing and the code is set by hand: 10047 for the
    // family, 10044 for the type. With both wrong, the family is reported.
    locLastError = locFamily < 0 ? 10047 : 10044;
    return NET_INVALID_SOCKET;
  }
  // SOCK_CLOEXEC keeps a program started through exec from inheriting the socket and holding the
  // connection open.
  int locSocket = socket(locFamily, locType | SOCK_CLOEXEC, aProtocol);
  if (locSocket < 0)
    return Fail();
  return locSocket;
}

int NET_CloseSocket(NET_Socket aSocket) { return close(aSocket) == 0 ? 0 : Fail(); }

int NET_Shutdown(NET_Socket aSocket, int aHow)
{
  // 0 ends receiving, 1 ends sending, and any other value ends both.
  int locHow = aHow == 0 ? SHUT_RD : aHow == 1 ? SHUT_WR : SHUT_RDWR;
  return shutdown(aSocket, locHow) == 0 ? 0 : Fail();
}

int NET_SetNonBlocking(NET_Socket aSocket, bool aNonBlockingFlag)
{
  // The current flags are read first so that changing O_NONBLOCK leaves the others alone.
  int locFlags = fcntl(aSocket, F_GETFL, 0);
  if (locFlags < 0)
    return Fail();
  locFlags = aNonBlockingFlag ? (locFlags | O_NONBLOCK) : (locFlags & ~O_NONBLOCK);
  return fcntl(aSocket, F_SETFL, locFlags) == 0 ? 0 : Fail();
}

int NET_Connect(NET_Socket aSocket, const NET_Address& anAddress)
{
  sockaddr_in locAddress;
  ToSockaddr(anAddress, &locAddress);
  // On a non-blocking socket a connect that has merely begun also returns NET_SOCKET_ERROR, with
  // NET_WSAEWOULDBLOCK as the last error. NET_WaitWritable then tells how it ended.
  return connect(aSocket, (const sockaddr*)&locAddress, sizeof(locAddress)) == 0 ? 0 : Fail();
}

int NET_Send(NET_Socket aSocket, const void* someData, int aLength)
{
  // An interrupted call is repeated. MSG_NOSIGNAL turns a closed peer into an error instead of a
  // SIGPIPE, which by default ends the process. The count returned can be below aLength, and the
  // caller must then send the rest.
  ssize_t locSent;
  do
    locSent = send(aSocket, someData, (size_t)aLength, MSG_NOSIGNAL);
  while (locSent < 0 && errno == EINTR);
  return locSent < 0 ? Fail() : (int)locSent;
}

int NET_Recv(NET_Socket aSocket, void* aBuffer, int aSize)
{
  // On a stream, 0 for a non-empty buffer means the peer has finished sending; it is not an error.
  ssize_t locReceived;
  do
    locReceived = recv(aSocket, aBuffer, (size_t)aSize, 0);
  while (locReceived < 0 && errno == EINTR);
  return locReceived < 0 ? Fail() : (int)locReceived;
}

int NET_SendTo(NET_Socket aSocket, const void* someData, int aLength, const NET_Address& aTo)
{
  sockaddr_in locAddress;
  ToSockaddr(aTo, &locAddress);
  ssize_t locSent = sendto(aSocket, someData, (size_t)aLength, MSG_NOSIGNAL, (const sockaddr*)&locAddress,
                           sizeof(locAddress));
  return locSent < 0 ? Fail() : (int)locSent;
}

int NET_RecvFrom(NET_Socket aSocket, void* aBuffer, int aSize, NET_Address* aFromOut)
{
  sockaddr_in locAddress;
  memset(&locAddress, 0, sizeof(locAddress));
  // Goes in as the room available and comes back as the size written, so it must be set before the
  // call.
  socklen_t locLength = sizeof(locAddress);
  ssize_t locReceived = recvfrom(aSocket, aBuffer, (size_t)aSize, 0, (sockaddr*)&locAddress, &locLength);
  if (locReceived < 0)
    return Fail();
  if (aFromOut)
    *aFromOut = FromSockaddr(locAddress);
  return (int)locReceived;
}

int NET_GetSocketType(NET_Socket aSocket)
{
  int locType = 0;
  socklen_t locLength = sizeof(locType);
  if (getsockopt(aSocket, SOL_SOCKET, SO_TYPE, &locType, &locLength) != 0)
    return Fail();
  // A type with no neutral name is returned as the system's own number.
  return locType == SOCK_STREAM ? NET_SOCK_STREAM : locType == SOCK_DGRAM ? NET_SOCK_DGRAM : locType;
}

// Returns NET_SOCKET_ERROR if the wait itself fails, 0 on a timeout with both flags false, and 1
// once the socket has something to report. The wait is rounded up to milliseconds: 1500 gives 2499
// / 1000 = 2, and 0 or less returns at once.
int NET_WaitWritable(NET_Socket aSocket, int aMicroseconds, bool* aWritableOut, bool* anErrorOut)
{
  *aWritableOut = false;
  *anErrorOut = false;
  pollfd locPoll;
  locPoll.fd = aSocket;
  locPoll.events = POLLOUT;
  locPoll.revents = 0;
  // A failed connect shows as POLLHUP once SO_ERROR has been read.
  // poll waits whole milliseconds: a wait shorter than one is a check.
  int locResult = poll(&locPoll, 1, aMicroseconds <= 0 ? 0 : (aMicroseconds + 999) / 1000);
  if (locResult < 0)
    return Fail();
  if (locResult == 0)
    return 0;
  int locError = 0;
  socklen_t locLength = sizeof(locError);
  // Reading SO_ERROR also clears it, so the code has to be kept now; a second query would find 0.
  if (getsockopt(aSocket, SOL_SOCKET, SO_ERROR, &locError, &locLength) != 0)
    locError = errno;
  if (locError != 0 || (locPoll.revents & (POLLERR | POLLHUP | POLLNVAL)))
  {
    *anErrorOut = true;
    // A hang-up that carries no stored error is reported as a refused connection, 10061.
    locLastError = NET_ErrorFromErrno(locError != 0 ? locError : ECONNREFUSED);
  }
  else
    *aWritableOut = (locPoll.revents & POLLOUT) != 0;
  return 1;
}

int NET_WaitReadable(const NET_Socket* someSockets, int aCount, int aMilliseconds, bool* someReadyOut)
{
  pollfd locPolls[64];
  // The clamp matches the fixed array. Sockets past the 64th are not polled, and their entries in
  // someReadyOut are not written.
  if (aCount > 64)
    aCount = 64;
  for (int i = 0; i < aCount; ++i)
  {
    locPolls[i].fd = someSockets[i];
    locPolls[i].events = POLLIN;
    locPolls[i].revents = 0;
  }
  int locResult = poll(locPolls, (nfds_t)aCount, aMilliseconds);
  if (locResult < 0)
    return Fail();
  // A hang-up or error counts as ready, so the caller goes on to read and learns of it there
  // instead of waiting on. If poll fails, the entries are not written at all.
  for (int i = 0; i < aCount; ++i)
    someReadyOut[i] = (locPolls[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  return locResult;
}

// Turning the option on sends small writes at once instead of gathering them.
bool NET_SetNoDelay(NET_Socket aSocket, bool anOnFlag) { return SetOption(aSocket, IPPROTO_TCP, TCP_NODELAY, anOnFlag ? 1 : 0); }
// Linux treats the size as a request: it doubles the value for its own bookkeeping and caps it at
// a system limit.
bool NET_SetReceiveBufferSize(NET_Socket aSocket, int aBytes) { return SetOption(aSocket, SOL_SOCKET, SO_RCVBUF, aBytes); }
bool NET_SetSendBufferSize(NET_Socket aSocket, int aBytes) { return SetOption(aSocket, SOL_SOCKET, SO_SNDBUF, aBytes); }

bool NET_SetLinger(NET_Socket aSocket, bool anOnFlag, int aSeconds)
{
  linger locLinger;
  // Switched on with 0 seconds, closing a TCP connection drops unsent data and resets it. With a
  // longer time, close can block until the data is sent or the time is up.
  locLinger.l_onoff = anOnFlag ? 1 : 0;
  locLinger.l_linger = aSeconds;
  if (setsockopt(aSocket, SOL_SOCKET, SO_LINGER, &locLinger, sizeof(locLinger)) != 0)
  {
    Fail();
    return false;
  }
  return true;
}

bool NET_SetKeepAlive(NET_Socket aSocket, bool anOnFlag, uint32_t anIdleMs, uint32_t anIntervalMs)
{
  if (!SetOption(aSocket, SOL_SOCKET, SO_KEEPALIVE, anOnFlag ? 1 : 0))
    return false;
  // Switching off leaves the timing options as they were.
  if (!anOnFlag)
    return true;
  // The options take whole seconds, so both times are rounded up: 1500 ms becomes 2 s. A time of 0
  // is raised to 1 below, because the kernel refuses 0.
  int locIdle = (int)((anIdleMs + 999) / 1000);
  int locInterval = (int)((anIntervalMs + 999) / 1000);
  return SetOption(aSocket, IPPROTO_TCP, TCP_KEEPIDLE, locIdle < 1 ? 1 : locIdle) &&
         SetOption(aSocket, IPPROTO_TCP, TCP_KEEPINTVL, locInterval < 1 ? 1 : locInterval);
}

bool NET_GetLocalAddress(NET_Socket aSocket, NET_Address* anAddressOut)
{
  sockaddr_in locAddress;
  socklen_t locLength = sizeof(locAddress);
  if (getsockname(aSocket, (sockaddr*)&locAddress, &locLength) != 0 || locAddress.sin_family != AF_INET)
  {
    Fail();
    return false;
  }
  *anAddressOut = FromSockaddr(locAddress);
  return true;
}

bool NET_ParseDottedAddress(const char* aText, uint32_t* anAddressNetworkOrderOut)
{
  in_addr locAddress;
  // inet_pton takes just the full form of four decimal parts, so a host name or a shortened
  // address is refused without any lookup, and the output stays untouched.
  if (!aText || inet_pton(AF_INET, aText, &locAddress) != 1)
    return false;
  *anAddressNetworkOrderOut = locAddress.s_addr;
  return true;
}

int NET_LookupHost(const char* aName, uint32_t* anAddressNetworkOrderOut)
{
  // Loaded once, so the test and the call see the same function. An installed function replaces
  // the system lookup entirely, and its result is passed on unchanged.
  NET_LookupFunction locFunction = locLookup.load();
  return locFunction ? locFunction(aName, anAddressNetworkOrderOut) : SystemLookup(aName, anAddressNetworkOrderOut);
}

void NET_SetLookupFunction(NET_LookupFunction aFunction) { locLookup.store(aFunction); }

bool NET_HasBattery()
{
  return FolderHas(locPowerRoot, [](const std::string& anEntry) {
    FILE* locFile = fopen((anEntry + "/type").c_str(), "r");
    if (!locFile)
      return false;
    char locType[32] = {};
    // fgets keeps the newline, so the character after the seven letters must end the line or the
    // text; a longer word that merely starts the same is refused.
    bool locBattery = fgets(locType, sizeof(locType), locFile) && strncmp(locType, "Battery", 7) == 0 &&
                      (locType[7] == '\0' || locType[7] == '\n');
    fclose(locFile);
    return locBattery;
  });
}

bool NET_HasWireless()
{
  return FolderHas(locNetRoot, [](const std::string& anEntry) {
    struct stat locInfo;
    // Either entry marks a wireless interface, and its existence is enough; its contents are not
    // read.
    return stat((anEntry + "/wireless").c_str(), &locInfo) == 0 || stat((anEntry + "/phy80211").c_str(), &locInfo) == 0;
  });
}

void NET_SetSysRoots(const char* aPowerSupplyRoot, const char* aNetRoot)
{
  // Null puts the standard folder back, so each root can be redirected or restored separately.
  locPowerRoot = aPowerSupplyRoot ? aPowerSupplyRoot : "/sys/class/power_supply";
  locNetRoot = aNetRoot ? aNetRoot : "/sys/class/net";
}
