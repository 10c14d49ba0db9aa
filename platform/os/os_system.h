// Facts about the machine and the session the logs and the crash report
// print: user and computer names, memory status, the operating system's name, the user's locale, and the debugger's output
// channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

bool OS_GetUserName(std::string& anOut);
// The host name.
bool OS_GetComputerName(std::string& anOut);

struct OS_MemoryStatus
{
  uint64_t myAvailableVirtual;   // bytes of address space the process may still take
  uint64_t myTotalVirtual;       // bytes of address space the process may have
  uint64_t myAvailablePhysical;  // bytes of memory available to new work
  uint64_t myTotalPhysical;
};
// Reads /proc with system calls and a stack buffer only (fault handlers).
bool OS_GetMemoryStatus(OS_MemoryStatus& anOut);

// "<distribution> (Linux <kernel release> <machine>)".
std::string OS_GetOSName();
// English names of the user's locale from its language and territory codes;
// the code itself when it is not in the table; "Unknown" without a locale.
std::string OS_GetLanguageName();
std::string OS_GetCountryName();

// Text for an attached debugger: written to standard error while a debugger
// is attached (checked once), dropped otherwise.
void OS_DebuggerOutput(const char* aText);

// The local time as "Www Mmm dd hh:mm:ss yyyy" and the milliseconds of the
// second; the same in UTC.
void OS_GetTimeTexts(char aLocal[32], char aUtc[32], unsigned short* aMilliseconds);

