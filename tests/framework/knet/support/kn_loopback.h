// A loopback TCP listener on a port the OS picks, for the networking tests:
// accepts, reads and writes with plain blocking POSIX calls, so that what the
// code under test sends is seen by something other than itself.
#pragma once

#include <cstdint>
#include <string>

class KnLoopbackListener
{
public:
  KnLoopbackListener();
  ~KnLoopbackListener();
  uint16_t Port() const { return myPort; }
  // Waits up to aMilliseconds for a connection; -1 when none came.
  int Accept(int aMilliseconds = 5000);
  // Shrinks the accepted socket's receive buffer (before data flows).
  static void SetReceiveBuffer(int aSocket, int aBytes);
  // Reads exactly aCount bytes (blocking, up to aMilliseconds); false on a close or timeout.
  static bool ReadExactly(int aSocket, void* aBuffer, int aCount, int aMilliseconds = 5000);
  static bool WriteAll(int aSocket, const void* someData, int aCount);
  // True when the peer closed (reads 0 or fails) within aMilliseconds.
  static bool WaitClosed(int aSocket, int aMilliseconds = 5000);
  static void Close(int aSocket);
  void CloseListener();

private:
  int myListener;
  uint16_t myPort;
};

// A port on which nothing listens: taken from the OS and given back.
uint16_t KnClosedPort();
