/*
 * Thin wrappers over a signal, raw descriptor writes, immediate exit and the kernel's process
 * status; they share no state.
 */
#include "os_debug.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

void OS_DebugBreak()
{
  std::raise(SIGTRAP);
}

void OS_WriteStdErr(const char* aText)
{
  if (!aText)
    return;
  size_t locLeft = strlen(aText);
  while (locLeft > 0)
  {
    ssize_t locDone = write(STDERR_FILENO, aText, locLeft);
    // An error or a zero-byte write drops the remaining text.
    if (locDone <= 0)
      return;
    aText += locDone;
    locLeft -= (size_t)locDone;
  }
}

void OS_ExitProcess(int aCode)
{
  // Skips atexit handlers, static destructors and stdio flushing.
  _exit(aCode);
}

bool OS_IsDebuggerPresent()
{
  FILE* locFile = fopen("/proc/self/status", "r");
  if (!locFile)
    return false;
  char locLine[256];
  bool locPresent = false;
  while (fgets(locLine, sizeof(locLine), locFile))
  {
    if (strncmp(locLine, "TracerPid:", 10) == 0)
    {
      locPresent = atoi(locLine + 10) != 0;
      break;
    }
  }
  fclose(locFile);
  return locPresent;
}
