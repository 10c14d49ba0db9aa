#include "kn_loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

KnLoopbackListener::KnLoopbackListener() : myListener(-1), myPort(0)
{
  myListener = socket(AF_INET, SOCK_STREAM, 0);
  int locOn = 1;
  setsockopt(myListener, SOL_SOCKET, SO_REUSEADDR, &locOn, sizeof(locOn));
  sockaddr_in locAddress;
  memset(&locAddress, 0, sizeof(locAddress));
  locAddress.sin_family = AF_INET;
  locAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  locAddress.sin_port = 0;
  bind(myListener, (sockaddr*)&locAddress, sizeof(locAddress));
  listen(myListener, 128);
  socklen_t locLength = sizeof(locAddress);
  getsockname(myListener, (sockaddr*)&locAddress, &locLength);
  myPort = ntohs(locAddress.sin_port);
}

KnLoopbackListener::~KnLoopbackListener() { CloseListener(); }

void KnLoopbackListener::CloseListener()
{
  if (myListener >= 0)
    close(myListener);
  myListener = -1;
}

int KnLoopbackListener::Accept(int aMilliseconds)
{
  pollfd locPoll = {myListener, POLLIN, 0};
  if (poll(&locPoll, 1, aMilliseconds) <= 0)
    return -1;
  return accept(myListener, nullptr, nullptr);
}

void KnLoopbackListener::SetReceiveBuffer(int aSocket, int aBytes)
{
  setsockopt(aSocket, SOL_SOCKET, SO_RCVBUF, &aBytes, sizeof(aBytes));
}

bool KnLoopbackListener::ReadExactly(int aSocket, void* aBuffer, int aCount, int aMilliseconds)
{
  int locDone = 0;
  while (locDone < aCount)
  {
    pollfd locPoll = {aSocket, POLLIN, 0};
    if (poll(&locPoll, 1, aMilliseconds) <= 0)
      return false;
    ssize_t locRead = recv(aSocket, (char*)aBuffer + locDone, (size_t)(aCount - locDone), 0);
    if (locRead <= 0)
      return false;
    locDone += (int)locRead;
  }
  return true;
}

bool KnLoopbackListener::WriteAll(int aSocket, const void* someData, int aCount)
{
  int locDone = 0;
  while (locDone < aCount)
  {
    ssize_t locSent = send(aSocket, (const char*)someData + locDone, (size_t)(aCount - locDone), MSG_NOSIGNAL);
    if (locSent <= 0)
      return false;
    locDone += (int)locSent;
  }
  return true;
}

bool KnLoopbackListener::WaitClosed(int aSocket, int aMilliseconds)
{
  char locBuffer[4096];
  for (;;)
  {
    pollfd locPoll = {aSocket, POLLIN, 0};
    if (poll(&locPoll, 1, aMilliseconds) <= 0)
      return false;
    ssize_t locRead = recv(aSocket, locBuffer, sizeof(locBuffer), 0);
    if (locRead <= 0)
      return true;
  }
}

void KnLoopbackListener::Close(int aSocket)
{
  if (aSocket >= 0)
    close(aSocket);
}

uint16_t KnClosedPort()
{
  int locSocket = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in locAddress;
  memset(&locAddress, 0, sizeof(locAddress));
  locAddress.sin_family = AF_INET;
  locAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(locSocket, (sockaddr*)&locAddress, sizeof(locAddress));
  socklen_t locLength = sizeof(locAddress);
  getsockname(locSocket, (sockaddr*)&locAddress, &locLength);
  close(locSocket);
  return ntohs(locAddress.sin_port);
}
