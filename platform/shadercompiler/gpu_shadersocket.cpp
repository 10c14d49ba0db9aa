// The whole sends and receives of the compiler program's socket, apart from
// the compiler itself: the translator links these alone, without glslang.
#include "gpu_shadercompiler.h"

#include <cerrno>
#include <string>

#include <sys/socket.h>

bool GPU_SendAll(int aSocket, const void* someBytes, size_t aCount)
{
  const char* locAt = static_cast<const char*>(someBytes);
  while (aCount > 0)
  {
    const ssize_t locSent = send(aSocket, locAt, aCount, MSG_NOSIGNAL);
    if (locSent < 0 && errno == EINTR)
      continue;
    if (locSent <= 0)
      return false;
    locAt += locSent;
    aCount -= size_t(locSent);
  }
  return true;
}

bool GPU_ReceiveAll(int aSocket, void* someBytes, size_t aCount)
{
  char* locAt = static_cast<char*>(someBytes);
  while (aCount > 0)
  {
    const ssize_t locReceived = recv(aSocket, locAt, aCount, 0);
    if (locReceived < 0 && errno == EINTR)
      continue;
    if (locReceived <= 0)
      return false;
    locAt += locReceived;
    aCount -= size_t(locReceived);
  }
  return true;
}

bool GPU_ReceiveText(int aSocket, uint32_t aLength, std::string* aTextOut)
{
  aTextOut->assign(aLength, '\0');
  return aLength == 0 || GPU_ReceiveAll(aSocket, &(*aTextOut)[0], aLength);
}
