// The crash dump: a small binary file of our own written beside the logs when
// the process crashes (the threads of the process, the failing thread's
// registers and the top of its stack, and the memory map to resolve the
// addresses against), and its reader for tools and tests.
//
// Layout, all integers little-endian:
//   header  "ZAVDUMP1", u32 version (1), u32 exception code, u64 address,
//           u64 fault address, u32 failing thread id, u32 record count
//   record  u32 tag, u32 payload size, payload
//     "THRD"  per thread: u32 id, u32 flags (1 = the failing thread), 16 bytes name
//     "REGS"  u32 thread id, u32 count, then count x {8 bytes name, u64 value}
//     "STAK"  u32 thread id, u32 reserved, u64 address of the first byte, the bytes
//             (at most 64 KB from the stack pointer, or from the first readable
//             page above it)
//     "MAPS"  the text of the process's memory map
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OS_CrashInfo;

// Writes the dump of the running process for a crash. Uses only system calls
// and fixed buffers, so it works inside a fault handler. False when the file
// cannot be created or written completely.
bool OS_WriteCrashDump(const char* aPath, const OS_CrashInfo& aCrash);

struct OS_CrashDumpThread
{
  uint32_t myId;
  bool myIsFailing;
  std::string myName;
};

struct OS_CrashDumpRegister
{
  std::string myName;
  uint64_t myValue;
};

struct OS_CrashDumpContents
{
  uint32_t myVersion = 0;
  uint32_t myCode = 0;
  uint64_t myAddress = 0;
  uint64_t myFaultAddress = 0;
  uint32_t myFailingThreadId = 0;
  std::vector<OS_CrashDumpThread> myThreads;
  uint32_t myRegistersThreadId = 0;
  std::vector<OS_CrashDumpRegister> myRegisters;
  uint32_t myStackThreadId = 0;
  uint64_t myStackAddress = 0;
  std::vector<uint8_t> myStack;
  std::string myMemoryMap;
};

// Reads a dump, checking every size against the file. False with a reason
// in anError for a file that is not a complete dump.
bool OS_ReadCrashDump(const char* aPath, OS_CrashDumpContents& anOut, std::string& anError);
