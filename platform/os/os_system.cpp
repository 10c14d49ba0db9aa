/*
 * Collects facts about the user, the machine and the session from libc calls, environment
 * variables and small text files, and hands them out as strings or a plain struct. Files are read
 * by one helper into a caller's stack buffer, and a second helper picks kilobyte figures out of
 * such text. The language and country names both come from one split of the locale variable,
 * followed by a table lookup. Only the debugger check is remembered between calls; the other
 * functions ask the system again each time.
 */
#include "os_system.h"

#include "os_debug.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
  // Reads a small /proc file into aBuffer (zero-terminated) with system calls.
  bool locReadProcFile(const char* aPath, char* aBuffer, size_t aSize)
  {
    // A signal handler can interrupt the open, so EINTR means another try and not a missing file.
    int locFd;
    do
      locFd = open(aPath, O_RDONLY | O_CLOEXEC);
    while (locFd < 0 && errno == EINTR);
    if (locFd < 0)
      return false;
    size_t locUsed = 0;
    // One byte stays reserved for the terminating zero: a 4096-byte buffer takes at most 4095
    // bytes, and a longer file is cut there without an error. The loop is needed because a single
    // read may return less than was asked for.
    while (locUsed + 1 < aSize)
    {
      ssize_t locRead = read(locFd, aBuffer + locUsed, aSize - 1 - locUsed);
      if (locRead < 0 && errno == EINTR)
        continue;
      // Zero marks the end of the file. A real error ends the loop too, and the bytes that arrived
      // before it are still used.
      if (locRead <= 0)
        break;
      locUsed += (size_t)locRead;
    }
    close(locFd);
    aBuffer[locUsed] = 0;
    return locUsed > 0;
  }

  // The number after "aKey" in a "Key:   1234 kB" file, in bytes.
  bool locFindKilobytes(const char* aText, const char* aKey, uint64_t& aValue)
  {
    // The first occurrence anywhere in the text wins, so a key has to include its colon and must
    // not be the tail of an earlier key.
    const char* locAt = strstr(aText, aKey);
    if (!locAt)
      return false;
    locAt += strlen(aKey);
    while (*locAt == ' ' || *locAt == '\t')
      ++locAt;
    if (*locAt < '0' || *locAt > '9')
      return false;
    uint64_t locValue = 0;
    while (*locAt >= '0' && *locAt <= '9')
      locValue = locValue * 10 + (uint64_t)(*locAt++ - '0');
    // The kB of these files are units of 1024 bytes: "MemTotal:   2048 kB" gives 2097152. The
    // failing paths above leave aValue untouched, so callers keep the value they preset.
    aValue = locValue * 1024;
    return true;
  }

  struct CodeName
  {
    const char* myCode;
    const char* myName;
  };

  const CodeName locLanguages[] = {
    {"ar", "Arabic"}, {"cs", "Czech"}, {"da", "Danish"}, {"de", "German"}, {"el", "Greek"},
    {"en", "English"}, {"es", "Spanish"}, {"fi", "Finnish"}, {"fr", "French"}, {"hu", "Hungarian"},
    {"it", "Italian"}, {"ja", "Japanese"}, {"ko", "Korean"}, {"nb", "Norwegian (Bokmal)"},
    {"nl", "Dutch"}, {"no", "Norwegian"}, {"pl", "Polish"}, {"pt", "Portuguese"}, {"ru", "Russian"},
    {"sv", "Swedish"}, {"tr", "Turkish"}, {"uk", "Ukrainian"}, {"zh", "Chinese"},
  };

  const CodeName locCountries[] = {
    {"AT", "Austria"}, {"AU", "Australia"}, {"BE", "Belgium"}, {"BR", "Brazil"}, {"CA", "Canada"},
    {"CH", "Switzerland"}, {"CN", "People's Republic of China"}, {"CZ", "Czech Republic"},
    {"DE", "Germany"}, {"DK", "Denmark"}, {"ES", "Spain"}, {"FI", "Finland"}, {"FR", "France"},
    {"GB", "United Kingdom"}, {"GR", "Greece"}, {"HU", "Hungary"}, {"IE", "Ireland"}, {"IT", "Italy"},
    {"JP", "Japan"}, {"KR", "Korea"}, {"MX", "Mexico"}, {"NL", "Netherlands"}, {"NO", "Norway"},
    {"NZ", "New Zealand"}, {"PL", "Poland"}, {"PT", "Portugal"}, {"RU", "Russia"}, {"SE", "Sweden"},
    {"TR", "Turkey"}, {"TW", "Taiwan"}, {"UA", "Ukraine"}, {"US", "United States"},
  };

  // The locale name the C library would use for messages: LC_ALL, then
  // LC_MESSAGES, then LANG. Splits "ll_CC.codeset@modifier".
  void locLocaleCodes(std::string& aLanguage, std::string& aCountry)
  {
    const char* locNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    const char* locLocale = nullptr;
    // An empty variable counts as unset, so with LC_ALL="" the search goes on to LC_MESSAGES.
    for (const char* locName : locNames)
    {
      const char* locValue = getenv(locName);
      if (locValue && locValue[0])
      {
        locLocale = locValue;
        break;
      }
    }
    aLanguage.clear();
    aCountry.clear();
    // These locales name no language or territory; both codes stay empty, which locNameOf turns
    // into "Unknown".
    if (!locLocale || strcmp(locLocale, "C") == 0 || strcmp(locLocale, "POSIX") == 0)
      return;
    const char* locAt = locLocale;
    // From "de_AT.UTF-8" this loop takes "de" and the block below takes "AT". A plain "de" leaves
    // the country empty.
    while (*locAt && *locAt != '_' && *locAt != '.' && *locAt != '@')
      aLanguage += *locAt++;
    if (*locAt == '_')
    {
      ++locAt;
      while (*locAt && *locAt != '.' && *locAt != '@')
        aCountry += *locAt++;
    }
  }

  std::string locNameOf(const std::string& aCode, const CodeName* aTable, size_t aCount)
  {
    if (aCode.empty())
      return "Unknown";
    for (size_t i = 0; i < aCount; ++i)
      if (aCode == aTable[i].myCode)
        return aTable[i].myName;
    return aCode;
  }
}

bool OS_GetUserName(std::string& anOut)
{
  struct passwd locEntry;
  struct passwd* locFound = nullptr;
  char locBuffer[4096];
  // The call returns 0 even when the user has no entry, so locFound is tested as well. The entry's
  // strings live in locBuffer, which is why the name is copied out before returning.
  if (getpwuid_r(getuid(), &locEntry, locBuffer, sizeof(locBuffer), &locFound) == 0 && locFound && locFound->pw_name &&
      locFound->pw_name[0])
  {
    anOut = locFound->pw_name;
    return true;
  }
  const char* locUser = getenv("USER");
  if (locUser && locUser[0])
  {
    anOut = locUser;
    return true;
  }
  return false;
}

bool OS_GetComputerName(std::string& anOut)
{
  char locName[256];
  if (gethostname(locName, sizeof(locName)) != 0)
    return false;
  // A host name that had to be cut may come back without a terminator, so the last byte is forced
  // to zero.
  locName[sizeof(locName) - 1] = 0;
  if (!locName[0])
    return false;
  anOut = locName;
  return true;
}

bool OS_GetMemoryStatus(OS_MemoryStatus& anOut)
{
  // Fields that cannot be read stay 0, also when the function returns false halfway.
  memset(&anOut, 0, sizeof(anOut));
  // Without a limit, the address space of a process is the 47-bit user half.
  uint64_t locTotalVirtual = 1ull << 47;
  struct rlimit locLimit;
  if (getrlimit(RLIMIT_AS, &locLimit) == 0 && locLimit.rlim_cur != RLIM_INFINITY)
    locTotalVirtual = (uint64_t)locLimit.rlim_cur;
  char locText[4096];
  uint64_t locUsedVirtual = 0;
  if (locReadProcFile("/proc/self/status", locText, sizeof(locText)))
    locFindKilobytes(locText, "VmSize:", locUsedVirtual);
  anOut.myTotalVirtual = locTotalVirtual;
  // The difference is unsigned and would wrap to a huge number if the use exceeded the limit, so
  // it stops at 0. When VmSize cannot be read the use counts as 0 and the whole total is reported
  // as available.
  anOut.myAvailableVirtual = locUsedVirtual < locTotalVirtual ? locTotalVirtual - locUsedVirtual : 0;
  if (!locReadProcFile("/proc/meminfo", locText, sizeof(locText)))
    return false;
  bool locOk = locFindKilobytes(locText, "MemTotal:", anOut.myTotalPhysical);
  // MemFree stands in where the kernel offers no MemAvailable. The lookup is the left operand of
  // && so that it runs even if MemTotal was not found.
  if (!locFindKilobytes(locText, "MemAvailable:", anOut.myAvailablePhysical))
    locOk = locFindKilobytes(locText, "MemFree:", anOut.myAvailablePhysical) && locOk;
  return locOk;
}

std::string OS_GetOSName()
{
  std::string locDistribution = "Linux";
  char locText[4096];
  if (locReadProcFile("/etc/os-release", locText, sizeof(locText)))
  {
    const char* locAt = strstr(locText, "PRETTY_NAME=");
    // The key has to start a line; otherwise the tail of a longer key could match.
    if (locAt && (locAt == locText || locAt[-1] == '\n'))
    {
      locAt += strlen("PRETTY_NAME=");
      bool locQuoted = *locAt == '"';
      if (locQuoted)
        ++locAt;
      std::string locName;
      // A quoted value ends at the next quote and an unquoted one at the line end. Backslash
      // escapes are copied as they stand.
      while (*locAt && *locAt != '\n' && !(locQuoted && *locAt == '"'))
        locName += *locAt++;
      if (!locName.empty())
        locDistribution = locName;
    }
  }
  struct utsname locSystem;
  if (uname(&locSystem) != 0)
    return locDistribution;
  return locDistribution + " (" + locSystem.sysname + " " + locSystem.release + " " + locSystem.machine + ")";
}

std::string OS_GetLanguageName()
{
  std::string locLanguage, locCountry;
  locLocaleCodes(locLanguage, locCountry);
  return locNameOf(locLanguage, locLanguages, sizeof(locLanguages) / sizeof(locLanguages[0]));
}

std::string OS_GetCountryName()
{
  std::string locLanguage, locCountry;
  locLocaleCodes(locLanguage, locCountry);
  return locNameOf(locCountry, locCountries, sizeof(locCountries) / sizeof(locCountries[0]));
}

void OS_DebuggerOutput(const char* aText)
{
  // 0 not checked yet, 1 no debugger, 2 debugger attached.
  static std::atomic<int> locState{0};
  // Two threads may both see 0 and both run the check. Each stores a complete answer, so no lock
  // is needed.
  int locKnown = locState.load();
  if (locKnown == 0)
  {
    locKnown = OS_IsDebuggerPresent() ? 2 : 1;
    locState.store(locKnown);
  }
  if (locKnown == 2)
    OS_WriteStdErr(aText);
}

void OS_GetTimeTexts(char aLocal[32], char aUtc[32], unsigned short* aMilliseconds)
{
  struct timeval locNow;
  // Both texts and the milliseconds come from this single reading, so they describe the same
  // instant. Null outputs are skipped.
  gettimeofday(&locNow, nullptr);
  time_t locSeconds = locNow.tv_sec;
  struct tm locParts;
  char locText[64];
  if (aLocal)
  {
    aLocal[0] = 0;
    // asctime_r produces 24 characters and a newline; "%.24s" drops the newline. If a conversion
    // fails, the text stays the empty string set above.
    if (localtime_r(&locSeconds, &locParts) && asctime_r(&locParts, locText))
      snprintf(aLocal, 32, "%.24s", locText);
  }
  if (aUtc)
  {
    aUtc[0] = 0;
    if (gmtime_r(&locSeconds, &locParts) && asctime_r(&locParts, locText))
      snprintf(aUtc, 32, "%.24s", locText);
  }
  if (aMilliseconds)
    *aMilliseconds = (unsigned short)(locNow.tv_usec / 1000);
}

