/*
 * Saves the state of a failing process as a binary file and reads such a file back. The file is a
 * fixed header followed by records, each made of a tag, a payload size and the payload, with all
 * integers little-endian. The writing half uses system calls and fixed stack buffers instead of
 * the heap or stdio, and passes one DumpWriter through the record functions, which carries the
 * file position and the first failure. The reading half loads the whole file and checks each size
 * against the bytes left before it reads. Both halves spell out the same field order and must
 * change together.
 */
#include "os_crashdump.h"

#include "os_signals.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace
{
  const char locMagic[8] = {'Z', 'A', 'V', 'D', 'U', 'M', 'P', '1'};
  const uint32_t locVersion = 1;
  // Magic, version, code, address, fault address, failing thread and record count: 40 bytes, with
  // the count at offset 36.
  const uint32_t locHeaderSize = 8 + 4 + 4 + 8 + 8 + 4 + 4;
  // Limits the stack bytes saved, and is also the distance locReadableRange searches above an
  // unreadable stack pointer.
  const uint32_t locStackBytes = 65536;

  // Puts the first character in the lowest byte, so that U32 writes the tag in reading order:
  // "THRD" is 0x44524854 and lands in the file as T, H, R, D. The name must have at least four
  // characters.
  uint32_t locTag(const char* aName)
  {
    return (uint32_t)(uint8_t)aName[0] | ((uint32_t)(uint8_t)aName[1] << 8) | ((uint32_t)(uint8_t)aName[2] << 16) |
           ((uint32_t)(uint8_t)aName[3] << 24);
  }

  // Unbuffered little-endian writer on a file descriptor; remembers the
  // first failure and writes nothing after it.
  struct DumpWriter
  {
    int myFd = -1;
    bool myOk = true;
    // Bytes appended so far. It equals the file position because the file starts empty and
    // PatchU32 does not move that position.
    uint64_t myOffset = 0;

    // Repeats after a short write until all bytes are out. Source memory that cannot be read makes
    // the system call fail instead of raising a signal, and that clears myOk like any other
    // failure.
    void Bytes(const void* aData, size_t aSize)
    {
      const char* locData = (const char*)aData;
      while (myOk && aSize > 0)
      {
        // The system call itself, not the C library's wrapper: memory
        // checkers that watch the wrapper would object to the stack bytes,
        // which hold their guard zones.
        ssize_t locDone = (ssize_t)syscall(SYS_write, myFd, locData, aSize);
        if (locDone < 0 && errno == EINTR)
          continue;
        // A result of 0 counts as a failure too, or the loop could run forever without progress.
        if (locDone <= 0)
        {
          myOk = false;
          return;
        }
        locData += locDone;
        aSize -= (size_t)locDone;
        myOffset += (uint64_t)locDone;
      }
    }

    void U32(uint32_t aValue)
    {
      // Shifting the bytes out keeps the file little-endian whatever the machine's own order.
      uint8_t locBytes[4];
      for (int i = 0; i < 4; ++i)
        locBytes[i] = (uint8_t)(aValue >> (8 * i));
      Bytes(locBytes, 4);
    }

    void U64(uint64_t aValue)
    {
      uint8_t locBytes[8];
      for (int i = 0; i < 8; ++i)
        locBytes[i] = (uint8_t)(aValue >> (8 * i));
      Bytes(locBytes, 8);
    }

    // Overwrites four bytes written earlier. pwrite leaves the file position alone, so appending
    // goes on at the end.
    void PatchU32(uint64_t anOffset, uint32_t aValue)
    {
      uint8_t locBytes[4];
      for (int i = 0; i < 4; ++i)
        locBytes[i] = (uint8_t)(aValue >> (8 * i));
      if (myOk && pwrite(myFd, locBytes, 4, (off_t)anOffset) != 4)
        myOk = false;
    }

    // A record's size is known only once its payload is written.
    uint64_t BeginRecord(const char* aTag)
    {
      U32(locTag(aTag));
      // The place of the size field, which the caller hands back to EndRecord. The 0 written next
      // only holds the space.
      uint64_t locSizeAt = myOffset;
      U32(0);
      return locSizeAt;
    }

    void EndRecord(uint64_t aSizeAt)
    {
      // The 4 takes out the size field itself. With the first size field at offset 44 and two
      // 24-byte threads after it, the end is 96 and the size 96 - 44 - 4 = 48.
      PatchU32(aSizeAt, (uint32_t)(myOffset - aSizeAt - 4));
    }
  };

  int locOpenRead(const char* aPath)
  {
    int locFd;
    do
      locFd = open(aPath, O_RDONLY | O_CLOEXEC);
    while (locFd < 0 && errno == EINTR);
    return locFd;
  }

  // "/proc/self/task/<id>/comm" without the C library's formatting.
  void locThreadNamePath(char* anOut, size_t aSize, uint32_t anId)
  {
    const char locPrefix[] = "/proc/self/task/";
    const char locSuffix[] = "/comm";
    // A 32-bit id has at most ten digits. They are produced lowest first, 1234 as 4, 3, 2, 1, and
    // copied out backwards below.
    char locDigits[16];
    int locCount = 0;
    do
    {
      locDigits[locCount++] = (char)('0' + anId % 10);
      anId /= 10;
    } while (anId && locCount < 15);
    size_t locAt = 0;
    // The + 1 in this and the next two loops keeps room for the terminator, so a small buffer cuts
    // the path but still ends it.
    for (size_t i = 0; locPrefix[i] && locAt + 1 < aSize; ++i)
      anOut[locAt++] = locPrefix[i];
    while (locCount > 0 && locAt + 1 < aSize)
      anOut[locAt++] = locDigits[--locCount];
    for (size_t i = 0; locSuffix[i] && locAt + 1 < aSize; ++i)
      anOut[locAt++] = locSuffix[i];
    anOut[locAt] = 0;
  }

  // Writes one entry of 24 bytes for each thread: id, failing flag and a 16-byte name. Returns the
  // number of records written, 0 when the folder cannot be opened, for the count in the header.
  uint32_t locWriteThreads(DumpWriter& aWriter, uint32_t aFailingId)
  {
    int locDir = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (locDir < 0)
      return 0;
    uint64_t locSizeAt = aWriter.BeginRecord("THRD");
    char locBuffer[4096];
    for (;;)
    {
      // The raw call fills a stack buffer, where opendir would allocate memory.
      long locRead = syscall(SYS_getdents64, locDir, locBuffer, sizeof(locBuffer));
      if (locRead <= 0)
        break;
      for (long locAt = 0; locAt < locRead;)
      {
        const struct dirent64* locEntry = (const struct dirent64*)(locBuffer + locAt);
        // Entries differ in length, so the step comes from the entry itself. It is taken before
        // the test below, so a skipped entry cannot stall the loop.
        locAt += locEntry->d_reclen;
        // Passes over "." and "..", which are not threads.
        if (locEntry->d_name[0] < '0' || locEntry->d_name[0] > '9')
          continue;
        uint32_t locId = 0;
        for (const char* locDigit = locEntry->d_name; *locDigit >= '0' && *locDigit <= '9'; ++locDigit)
          locId = locId * 10 + (uint32_t)(*locDigit - '0');
        char locName[16];
        memset(locName, 0, sizeof(locName));
        char locPath[64];
        locThreadNamePath(locPath, sizeof(locPath), locId);
        int locFd = locOpenRead(locPath);
        if (locFd >= 0)
        {
          // Reading one byte less than the buffer keeps a zero at the end. The kernel ends the
          // name with a newline, which is cleared below. If the file cannot be opened or read, the
          // thread is still listed, with an empty name.
          ssize_t locNameSize = read(locFd, locName, sizeof(locName) - 1);
          close(locFd);
          for (ssize_t i = 0; i < locNameSize; ++i)
            if (locName[i] == '\n')
              locName[i] = 0;
        }
        aWriter.U32(locId);
        aWriter.U32(locId == aFailingId ? 1u : 0u);
        aWriter.Bytes(locName, sizeof(locName));
      }
    }
    close(locDir);
    aWriter.EndRecord(locSizeAt);
    return 1;
  }

  // Must stay in the index order of gregs in the x86-64 ucontext, since the value is picked by
  // position; one name out of place would mislabel the values after it. Names longer than seven
  // characters would be cut.
  const char* const locRegisterNames[NGREG] = {
    "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15", "rdi", "rsi", "rbp", "rbx",
    "rdx", "rax", "rcx", "rsp", "rip", "eflags", "csgsfs", "err", "trapno", "oldmask", "cr2",
  };

  // The payload is the thread id, the register count and 16 bytes per register, an 8-byte name and
  // an 8-byte value. With 23 registers that is 8 + 23 * 16 = 376 bytes, a relation the reader
  // checks.
  void locWriteRegisters(DumpWriter& aWriter, uint32_t aThreadId, const ucontext_t* aContext)
  {
    uint64_t locSizeAt = aWriter.BeginRecord("REGS");
    aWriter.U32(aThreadId);
    aWriter.U32((uint32_t)NGREG);
    for (int i = 0; i < NGREG; ++i)
    {
      char locName[8];
      memset(locName, 0, sizeof(locName));
      memcpy(locName, locRegisterNames[i], strnlen(locRegisterNames[i], sizeof(locName) - 1));
      aWriter.Bytes(locName, sizeof(locName));
      aWriter.U64((uint64_t)aContext->uc_mcontext.gregs[i]);
    }
    aWriter.EndRecord(locSizeAt);
  }

  // Reads hexadecimal digits up to anEnd or the first other character and leaves aText there, so
  // the caller can test the separator. False when there was no digit at all.
  bool locParseHex(const char*& aText, const char* anEnd, uint64_t& aValue)
  {
    aValue = 0;
    const char* locStart = aText;
    while (aText < anEnd)
    {
      char locChar = *aText;
      int locDigit = (locChar >= '0' && locChar <= '9')   ? locChar - '0'
                     : (locChar >= 'a' && locChar <= 'f') ? locChar - 'a' + 10
                     : (locChar >= 'A' && locChar <= 'F') ? locChar - 'A' + 10
                                                          : -1;
      if (locDigit < 0)
        break;
      aValue = aValue * 16 + (uint64_t)locDigit;
      ++aText;
    }
    return aText > locStart;
  }

  // The readable bytes at or just above anAddress: the mapping that holds it,
  // or, when the address lies in an inaccessible page (a stack pointer that
  // ran into its guard page), the readable mapping that starts within
  // locStackBytes above it. False when there is none.
  bool locReadableRange(uint64_t anAddress, uint64_t& aFrom, uint64_t& aTo)
  {
    int locFd = locOpenRead("/proc/self/maps");
    if (locFd < 0)
      return false;
    // Lines are gathered here because one may begin in one chunk and end in the next.
    char locLine[512];
    size_t locUsed = 0;
    bool locSkipping = false;
    bool locFound = false;
    bool locHolds = false;
    char locChunk[4096];
    ssize_t locRead;
    while (!locHolds && (locRead = read(locFd, locChunk, sizeof(locChunk))) > 0)
    {
      for (ssize_t i = 0; i < locRead && !locHolds; ++i)
      {
        char locChar = locChunk[i];
        if (locChar != '\n')
        {
          // What does not fit is dropped up to the newline. The range and the permissions stand at
          // the start of a line, so a long file name does not hide them.
          if (!locSkipping && locUsed < sizeof(locLine) - 1)
            locLine[locUsed++] = locChar;
          else
            locSkipping = true;
          continue;
        }
        const char* locText = locLine;
        const char* locTextEnd = locLine + locUsed;
        uint64_t locStart = 0, locEnd = 0;
        // Takes a line such as "7ffc1000-7ffc3000 rw-p". After the second number locText stands on
        // the space, so locText[1] is the read permission; mappings without it are ignored.
        if (locParseHex(locText, locTextEnd, locStart) && locText < locTextEnd && *locText == '-' &&
            locParseHex(++locText, locTextEnd, locEnd) && locText + 1 < locTextEnd && locText[1] == 'r')
        {
          if (anAddress >= locStart && anAddress < locEnd)
          {
            // Starts at the address itself, not at the mapping's start, and ends the search, as
            // nothing can fit better. The end is exclusive.
            aFrom = anAddress;
            aTo = locEnd;
            locFound = locHolds = true;
          }
          else if (locStart > anAddress && locStart - anAddress <= locStackBytes && (!locFound || locStart < aFrom))
          {
            // A fallback, replaced by a nearer mapping or by one that holds the address. For an
            // address of 0x1800 in an unreadable page and a mapping from 0x2000, the distance is
            // 0x800 and the range begins at 0x2000.
            aFrom = locStart;
            aTo = locEnd;
            locFound = true;
          }
        }
        locUsed = 0;
        locSkipping = false;
      }
    }
    close(locFd);
    return locFound;
  }

  void locWriteStack(DumpWriter& aWriter, uint32_t aThreadId, const ucontext_t* aContext)
  {
    const uint64_t locStackPointer = (uint64_t)aContext->uc_mcontext.gregs[REG_RSP];
    uint64_t locFrom = locStackPointer;
    uint64_t locTo = locStackPointer;
    // The result can be ignored: when nothing is found, both ends still equal the stack pointer
    // and the record carries its address with no stack bytes.
    locReadableRange(locStackPointer, locFrom, locTo);
    uint64_t locSize = locTo - locFrom;
    // With 131072 bytes between the stack pointer and the end of the mapping, only the lowest
    // 65536 are kept, those nearest the top of the stack.
    if (locSize > locStackBytes)
      locSize = locStackBytes;
    uint64_t locSizeAt = aWriter.BeginRecord("STAK");
    aWriter.U32(aThreadId);
    // A filler word, which the reader reads and discards. It puts the address at offset 8 of the
    // payload.
    aWriter.U32(0);
    aWriter.U64(locFrom);
    aWriter.Bytes((const void*)(uintptr_t)locFrom, (size_t)locSize);
    aWriter.EndRecord(locSizeAt);
  }

  void locWriteMemoryMap(DumpWriter& aWriter)
  {
    int locFd = locOpenRead("/proc/self/maps");
    if (locFd < 0)
      return;
    uint64_t locSizeAt = aWriter.BeginRecord("MAPS");
    char locChunk[4096];
    ssize_t locRead;
    // The kernel produces this text as it is read, so its length is known only at the end and
    // EndRecord fills it in.
    while ((locRead = read(locFd, locChunk, sizeof(locChunk))) > 0)
      aWriter.Bytes(locChunk, (size_t)locRead);
    close(locFd);
    aWriter.EndRecord(locSizeAt);
  }

  // ---- Reader ----------------------------------------------------------------

  struct DumpReader
  {
    // A view of bytes owned by someone else, which must outlive the reader. U32, U64 and FixedText
    // do no checking of their own, so the caller must first make sure that enough bytes are left.
    const uint8_t* myData;
    size_t mySize;
    size_t myAt = 0;

    // Compares with what is left instead of adding to myAt, so a huge aCount cannot wrap around.
    // This needs myAt to stay within mySize.
    bool Has(size_t aCount) const { return aCount <= mySize - myAt; }
    uint32_t U32()
    {
      uint32_t locValue = 0;
      for (int i = 0; i < 4; ++i)
        locValue |= (uint32_t)myData[myAt + i] << (8 * i);
      myAt += 4;
      return locValue;
    }
    uint64_t U64()
    {
      uint64_t locValue = 0;
      for (int i = 0; i < 8; ++i)
        locValue |= (uint64_t)myData[myAt + i] << (8 * i);
      myAt += 8;
      return locValue;
    }
    // Takes the text up to the first zero or the full width, but always steps over the full width:
    // "rip" in an 8-byte field gives three characters and moves on by 8. A field without a zero is
    // returned whole.
    std::string FixedText(size_t aCount)
    {
      const char* locText = (const char*)myData + myAt;
      size_t locLength = 0;
      while (locLength < aCount && locText[locLength])
        ++locLength;
      myAt += aCount;
      return std::string(locText, locLength);
    }
  };

  // aRecord covers the payload of one record only. A repeated thread or register record adds to
  // the lists, while a repeated stack or map record replaces the earlier content.
  bool locReadRecord(uint32_t aTag, DumpReader& aRecord, OS_CrashDumpContents& anOut, std::string& anError)
  {
    if (aTag == locTag("THRD"))
    {
      if (aRecord.mySize % 24 != 0)
      {
        anError = "thread record size is not a multiple of 24";
        return false;
      }
      while (aRecord.Has(24) && aRecord.myAt < aRecord.mySize)
      {
        OS_CrashDumpThread locThread;
        locThread.myId = aRecord.U32();
        // Only the lowest bit is the flag; the others are ignored.
        locThread.myIsFailing = (aRecord.U32() & 1u) != 0;
        locThread.myName = aRecord.FixedText(16);
        anOut.myThreads.push_back(locThread);
      }
    }
    else if (aTag == locTag("REGS"))
    {
      if (!aRecord.Has(8))
      {
        anError = "register record too short";
        return false;
      }
      anOut.myRegistersThreadId = aRecord.U32();
      uint32_t locCount = aRecord.U32();
      // Multiplied in 64 bits, because in 32 bits a count of 0x10000000 would give 0 and match an
      // empty list. Once this holds, the loop below cannot read past the record.
      if ((uint64_t)locCount * 16 != aRecord.mySize - 8)
      {
        anError = "register count does not match the record size";
        return false;
      }
      for (uint32_t i = 0; i < locCount; ++i)
      {
        OS_CrashDumpRegister locRegister;
        locRegister.myName = aRecord.FixedText(8);
        locRegister.myValue = aRecord.U64();
        anOut.myRegisters.push_back(locRegister);
      }
    }
    else if (aTag == locTag("STAK"))
    {
      if (!aRecord.Has(16))
      {
        anError = "stack record too short";
        return false;
      }
      anOut.myStackThreadId = aRecord.U32();
      aRecord.U32();
      anOut.myStackAddress = aRecord.U64();
      // All bytes after the 16 fixed ones are stack, possibly none.
      anOut.myStack.assign(aRecord.myData + aRecord.myAt, aRecord.myData + aRecord.mySize);
    }
    else if (aTag == locTag("MAPS"))
      anOut.myMemoryMap.assign((const char*)aRecord.myData, aRecord.mySize);
    // Records of unknown tags are skipped, so that later writers may add some.
    return true;
  }
}

// True only when each write, the sync and the close succeeded. An existing file is emptied first,
// and after a failure the partial file stays on disk. Without a context the registers and the
// stack are left out.
bool OS_WriteCrashDump(const char* aPath, const OS_CrashInfo& aCrash)
{
  if (!aPath || !aPath[0])
    return false;
  DumpWriter locWriter;
  do
    locWriter.myFd = open(aPath, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  while (locWriter.myFd < 0 && errno == EINTR);
  if (locWriter.myFd < 0)
    return false;

  locWriter.Bytes(locMagic, sizeof(locMagic));
  locWriter.U32(locVersion);
  locWriter.U32(aCrash.myCode);
  locWriter.U64(aCrash.myAddress);
  locWriter.U64(aCrash.myFaultAddress);
  locWriter.U32(aCrash.myThreadId);
  // Offset 36. The number of records depends on what can be collected, so 0 stands here until it
  // is patched at the end.
  const uint64_t locCountAt = locWriter.myOffset;
  locWriter.U32(0);

  uint32_t locRecords = locWriteThreads(locWriter, aCrash.myThreadId);
  const ucontext_t* locContext = (const ucontext_t*)aCrash.myContext;
  if (locContext)
  {
    locWriteRegisters(locWriter, aCrash.myThreadId, locContext);
    locWriteStack(locWriter, aCrash.myThreadId, locContext);
    // Each of the two writes exactly one record, the stack one even when no readable memory was
    // found.
    locRecords += 2;
  }
  locWriteMemoryMap(locWriter);
  ++locRecords;
  locWriter.PatchU32(locCountAt, locRecords);

  // EINVAL means that this kind of file does not support syncing, which is not counted as a
  // failure.
  if (locWriter.myOk && fsync(locWriter.myFd) != 0 && errno != EINVAL)
    locWriter.myOk = false;
  // Runs after a failure as well, so the descriptor is released either way.
  if (close(locWriter.myFd) != 0)
    locWriter.myOk = false;
  return locWriter.myOk;
}

// Clears anOut first and fills it while reading, so after a failure it may hold the parts read up
// to then. anError is set only on failure.
bool OS_ReadCrashDump(const char* aPath, OS_CrashDumpContents& anOut, std::string& anError)
{
  anOut = OS_CrashDumpContents();
  FILE* locFile = aPath ? fopen(aPath, "rb") : nullptr;
  if (!locFile)
  {
    anError = "cannot open the dump";
    return false;
  }
  std::vector<uint8_t> locData;
  uint8_t locChunk[65536];
  size_t locRead;
  const size_t locMaxSize = 256u * 1024u * 1024u;
  // The limit is tested before each chunk is added, so the data can exceed it by at most one
  // chunk, enough for the test below to notice.
  while ((locRead = fread(locChunk, 1, sizeof(locChunk), locFile)) > 0 && locData.size() <= locMaxSize)
    locData.insert(locData.end(), locChunk, locChunk + locRead);
  fclose(locFile);
  if (locData.size() > locMaxSize)
  {
    anError = "dump larger than 256 MB";
    return false;
  }

  DumpReader locReader{locData.data(), locData.size()};
  // The length test comes first: it covers the comparison and all the header fields read below
  // without further checks.
  if (!locReader.Has(locHeaderSize) || memcmp(locData.data(), locMagic, sizeof(locMagic)) != 0)
  {
    anError = "not a crash dump (header)";
    return false;
  }
  locReader.myAt = sizeof(locMagic);
  anOut.myVersion = locReader.U32();
  // Checked before the remaining fields, whose layout is known only for this version.
  if (anOut.myVersion != locVersion)
  {
    anError = "unknown dump version";
    return false;
  }
  anOut.myCode = locReader.U32();
  anOut.myAddress = locReader.U64();
  anOut.myFaultAddress = locReader.U64();
  anOut.myFailingThreadId = locReader.U32();
  uint32_t locRecordCount = locReader.U32();
  for (uint32_t i = 0; i < locRecordCount; ++i)
  {
    // Each record starts with 8 bytes, its tag and its payload size.
    if (!locReader.Has(8))
    {
      anError = "record header beyond the end of the file";
      return false;
    }
    uint32_t locTagValue = locReader.U32();
    uint32_t locSize = locReader.U32();
    if (!locReader.Has(locSize))
    {
      anError = "record beyond the end of the file";
      return false;
    }
    DumpReader locRecord{locData.data() + locReader.myAt, locSize};
    // Moves on by the stated size, however much locReadRecord uses, which is how a record with an
    // unknown tag is passed over.
    locReader.myAt += locSize;
    if (!locReadRecord(locTagValue, locRecord, anOut, anError))
      return false;
  }
  // The counted records must end exactly at the end of the file, so a count that is too low is
  // caught here.
  if (locReader.myAt != locData.size())
  {
    anError = "bytes after the last record";
    return false;
  }
  return true;
}
