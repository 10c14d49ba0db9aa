/*
 * Keeps one error record for the process behind a mutex: code, position, info text and log count.
 * Raising an error fills the record, SetInfo may then add one text, and the getters read single
 * parts under the lock. Suppression is a separate atomic, tested before the mutex is taken.
 */
#include "kr_error.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kt_mutex.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

namespace
{
  // Constructed on first use, so an error raised while other static objects are still being set up
  // finds a working mutex.
  KT_Mutex& locMutex()
  {
    static KT_Mutex locInstance;
    return locInstance;
  }

  int locCode = 0;
  char locFile[260] = "";
  int locLine = 0;
  char locInfo[KR_Error::INFO_SIZE] = "";
  bool locInfoTakenFlag = false;
  std::atomic<bool> locSuppressedFlag{false};
  int locLogCount = 0;

  // Cuts the text to fit and always terminates it: with aSize 4, "abcdef" becomes "abc". A null or
  // empty buffer is handed back unwritten.
  const char* locCopy(char* aBuffer, int aSize, const char* aText)
  {
    if (!aBuffer || aSize <= 0)
      return aBuffer;
    int locLength = (int)strlen(aText);
    if (locLength > aSize - 1)
      locLength = aSize - 1;
    memcpy(aBuffer, aText, (size_t)locLength);
    aBuffer[locLength] = 0;
    return aBuffer;
  }
}

void KR_Error::SetKRenderError2(int aCode, const char* aFile, int aLine)
{
  if (locSuppressedFlag.load())
    return;
  bool locLogFlag = false;
  {
    KT_MutexLock locLock(locMutex());
    // The info slot reopens only when the record was clear, that is when the previous code was 0.
    if (locCode == 0)
      locInfoTakenFlag = false;
    locCode = aCode;
    locCopy(locFile, (int)sizeof(locFile), aFile ? aFile : "");
    locLine = aLine;
    locInfo[0] = 0;
    if (aCode != 0 && locLogCount < MAX_LOGGED)
    {
      ++locLogCount;
      locLogFlag = true;
    }
  }
  // Logging waits until the mutex is released, so the tracer never runs while other threads are
  // blocked on the record.
  if (locLogFlag)
    KC_Debug::InternalPosTracer(2, aFile ? aFile : "", "SetKRenderError2", (unsigned)aLine)("%d %s(%d)", aCode,
                                                                                              aFile ? aFile : "", aLine);
}

void KR_Error::SetInfo(const char* aFormat, ...)
{
  if (locSuppressedFlag.load())
    return;
  KT_MutexLock locLock(locMutex());
  if (locInfoTakenFlag)
    return;
  va_list locArgs;
  va_start(locArgs, aFormat);
  KC_VFormat(locInfo, (int)sizeof(locInfo), aFormat, locArgs);
  va_end(locArgs);
  locInfoTakenFlag = true;
}

int KR_Error::GetLastError()
{
  KT_MutexLock locLock(locMutex());
  return locCode;
}

const char* KR_Error::GetInfo(char* aBuffer, int aSize)
{
  KT_MutexLock locLock(locMutex());
  return locCopy(aBuffer, aSize, locInfo);
}

const char* KR_Error::GetFile(char* aBuffer, int aSize)
{
  KT_MutexLock locLock(locMutex());
  return locCopy(aBuffer, aSize, locFile);
}

int KR_Error::GetLine()
{
  KT_MutexLock locLock(locMutex());
  return locLine;
}

bool KR_Error::SetSuppressed(bool anOnFlag)
{
  // The exchange reads and sets in one step, so two threads cannot both receive the same previous
  // setting.
  return locSuppressedFlag.exchange(anOnFlag);
}

bool KR_Error::IsSuppressed()
{
  return locSuppressedFlag.load();
}

int KR_Error::GetLogCount()
{
  KT_MutexLock locLock(locMutex());
  return locLogCount;
}

void KR_Error::ResetForTest()
{
  KT_MutexLock locLock(locMutex());
  locCode = 0;
  locFile[0] = 0;
  locLine = 0;
  locInfo[0] = 0;
  locInfoTakenFlag = false;
  locSuppressedFlag.store(false);
  locLogCount = 0;
}
