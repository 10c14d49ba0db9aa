/*
 * Reads facts about the process from /proc and the scheduler, and wraps C library calls whose
 * results would otherwise depend on thread or process settings. Number formatting and parsing run
 * inside a ScopedCNumbers object, which changes the calling thread only and puts its settings back
 * on return. Case mapping passes its own locale to each call instead, so it switches nothing.
 */
#include "os_process.h"

#include <cfenv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <locale.h>
#include <sched.h>
#include <unistd.h>
#include <wctype.h>

namespace
{
  // The C locale for numbers, made once; newlocale's result lives for the
  // whole process.
  locale_t locNumericLocale()
  {
    static locale_t ourLocale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return ourLocale;
  }

  // A UTF-8 C locale for the Unicode case tables; falls back to the plain C
  // locale (ASCII only) where the system has none.
  locale_t locCaseLocale()
  {
    // A static local is initialised once even when several threads arrive together. Two spellings
    // of the UTF-8 locale are tried because systems differ in which one they know.
    static locale_t ourLocale = []() {
      locale_t locMade = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
      if (!locMade)
        locMade = newlocale(LC_CTYPE_MASK, "C.utf8", (locale_t)0);
      if (!locMade)
        locMade = newlocale(LC_CTYPE_MASK, "C", (locale_t)0);
      return locMade;
    }();
    return ourLocale;
  }

  // Switches the calling thread to the C locale and to rounding to nearest for
  // the lifetime of the object.
  class ScopedCNumbers
  {
  public:
    ScopedCNumbers()
    {
      locale_t locC = locNumericLocale();
      // uselocale affects this thread alone, unlike setlocale. A null myOldLocale records that
      // nothing was switched, and the destructor then leaves the locale alone.
      myOldLocale = locC ? uselocale(locC) : (locale_t)0;
      myOldRounding = fegetround();
      if (myOldRounding != FE_TONEAREST)
        fesetround(FE_TONEAREST);
    }
    ~ScopedCNumbers()
    {
      if (myOldRounding != FE_TONEAREST)
        fesetround(myOldRounding);
      if (myOldLocale)
        uselocale(myOldLocale);
    }

  private:
    locale_t myOldLocale;
    int myOldRounding;
  };

  char16_t locMapUnit(char16_t aUnit, bool anUpper)
  {
    // Half of a surrogate pair is no character by itself, so it has no case to map.
    if (aUnit >= 0xD800 && aUnit <= 0xDFFF)
      return aUnit;
    locale_t locLocale = locCaseLocale();
    wint_t locMapped;
    if (locLocale)
      locMapped = anUpper ? towupper_l((wint_t)aUnit, locLocale) : towlower_l((wint_t)aUnit, locLocale);
    else
      locMapped = anUpper ? towupper((wint_t)aUnit) : towlower((wint_t)aUnit);
    // A result beyond 16 bits would be cut to an unrelated character by the cast, and one in the
    // surrogate range would break the text, so the unit stays as it was.
    if (locMapped > 0xFFFF || (locMapped >= 0xD800 && locMapped <= 0xDFFF))
      return aUnit;
    return (char16_t)locMapped;
  }
}

std::vector<std::string> OS_GetProcessArguments()
{
  std::vector<std::string> locArguments;
  std::ifstream locFile("/proc/self/cmdline", std::ios::binary);
  if (!locFile)
    return locArguments;
  std::string locAll((std::istreambuf_iterator<char>(locFile)), std::istreambuf_iterator<char>());
  size_t locStart = 0;
  // Each argument in cmdline ends with a zero byte. "a\0\0b\0" gives "a", "" and "b": empty
  // arguments survive, and the last zero adds no extra one.
  while (locStart < locAll.size())
  {
    size_t locEnd = locAll.find('\0', locStart);
    if (locEnd == std::string::npos)
      locEnd = locAll.size();
    locArguments.push_back(locAll.substr(locStart, locEnd - locStart));
    locStart = locEnd + 1;
  }
  return locArguments;
}

std::string OS_JoinCommandLine(const std::vector<std::string>& someArguments)
{
  std::string locLine;
  for (size_t i = 0; i < someArguments.size(); ++i)
  {
    if (i > 0)
      locLine += ' ';
    const std::string& locArgument = someArguments[i];
    if (locArgument.empty() || locArgument.find(' ') != std::string::npos)
      locLine += '"' + locArgument + '"';
    else
      locLine += locArgument;
  }
  return locLine;
}

std::string OS_GetProcessCommandLine()
{
  return OS_JoinCommandLine(OS_GetProcessArguments());
}

std::string OS_GetExecutablePath()
{
  char locBuffer[PATH_MAX + 1];
  ssize_t locLength = readlink("/proc/self/exe", locBuffer, PATH_MAX);
  // readlink writes no final zero, so the string is built from the returned length.
  if (locLength <= 0)
    return std::string();
  return std::string(locBuffer, (size_t)locLength);
}

bool OS_GetProcessAffinityMask(uint64_t* aMaskOut)
{
  cpu_set_t locSet;
  CPU_ZERO(&locSet);
  if (sched_getaffinity(0, sizeof(locSet), &locSet) != 0)
    return false;
  uint64_t locMask = 0;
  for (int i = 0; i < 64; ++i)
  {
    // Processors 0 and 2 give the mask 5. The 64-bit one is needed because shifting an int this
    // far would overflow. Processors from 64 up are left out, so the mask can be 0 although the
    // call succeeds.
    if (CPU_ISSET(i, &locSet))
      locMask |= uint64_t(1) << i;
  }
  *aMaskOut = locMask;
  return true;
}

bool OS_GetProcessProcessorCount(int* aCountOut)
{
  cpu_set_t locSet;
  CPU_ZERO(&locSet);
  if (sched_getaffinity(0, sizeof(locSet), &locSet) != 0)
    return false;
  *aCountOut = CPU_COUNT(&locSet);
  return true;
}

bool OS_SetProcessAffinityMask(uint64_t aMask)
{
  cpu_set_t locSet;
  CPU_ZERO(&locSet);
  for (int i = 0; i < 64; ++i)
  {
    if (aMask & (uint64_t(1) << i))
      CPU_SET(i, &locSet);
  }
  // An aMask of 0 leaves the set empty, which the kernel refuses, so the call returns false.
  return sched_setaffinity(0, sizeof(locSet), &locSet) == 0;
}

int OS_VFormatC(char* aBuffer, size_t aSize, const char* aFormat, va_list someArgs)
{
  // printf follows the thread's rounding mode: under truncation 0.26 printed with "%.1f" would
  // come out as 0.2 instead of 0.3.
  ScopedCNumbers locScope;
  return vsnprintf(aBuffer, aSize, aFormat, someArgs);
}

double OS_StrToDoubleC(const char* aText, char** anEndOut)
{
  // In a locale with a decimal comma strtod would stop at the point and read "1.5" as 1. The old
  // settings return only after the result is computed.
  ScopedCNumbers locScope;
  return strtod(aText, anEndOut);
}

char16_t OS_ToUpperUnit(char16_t aUnit)
{
  return locMapUnit(aUnit, true);
}

char16_t OS_ToLowerUnit(char16_t aUnit)
{
  return locMapUnit(aUnit, false);
}
