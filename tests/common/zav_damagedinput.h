// Damaged copies of a good input for the readers' robustness tests: every
// truncation, extreme byte values at each of the first offsets, and seeded
// random byte mutations. A tally counts what a reader made of them, so a test
// can check that every refusal was reported and print the figures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include "zav_testutil.h"

struct ZavDamageTally
{
  int myTried = 0;
  int myRefused = 0;   // refused with an error logged
  int myAccepted = 0;  // read (possibly in part, with an error logged)

  void Print(const char* aReader) const
  {
    printf("[ figures  ] %s: %d damaged inputs tried, %d refused with an error, %d accepted\n", aReader, myTried,
           myRefused, myAccepted);
  }
};

// A folder for the thousands of damaged files a reader is given: in memory
// where the system has a memory-backed folder (rewriting a file on disk costs
// milliseconds each time), else in the temporary folder. Removed with it.
class ZavScratchFolder
{
public:
  ZavScratchFolder()
  {
    for (const char* locBase : {"/dev/shm", "/tmp"})
    {
      std::string locTemplate = std::string(locBase) + "/zavdamage_XXXXXX";
      if (std::filesystem::is_directory(locBase) && mkdtemp(locTemplate.data()))
      {
        myPath = locTemplate;
        return;
      }
    }
  }
  ~ZavScratchFolder()
  {
    std::error_code locIgnored;
    if (!myPath.empty())
      std::filesystem::remove_all(myPath, locIgnored);
  }
  ZavScratchFolder(const ZavScratchFolder&) = delete;
  ZavScratchFolder& operator=(const ZavScratchFolder&) = delete;

  const std::string& Path() const { return myPath; }
  std::string File(const std::string& aName) const { return myPath + "/" + aName; }

private:
  std::string myPath;
};

// A file of tests/fuzz/faults/<reader>: inputs that once found a fault in a
// reader, kept for its tests and for the corpus of its fuzz target.
inline std::string ZavRegressionFile(const std::string& aName)
{
  std::string locHere = ZAV_SOURCE_FILE;
  return locHere.substr(0, locHere.find_last_of('/')) + "/../fuzz/faults/" + aName;
}

// Calls aVisit with each damaged copy of aGood and a short description of the
// damage. Truncations keep 0 .. size - 1 bytes; extreme values (0x00, 0x01,
// 0x7F, 0x80, 0xFE, 0xFF and the text's own markup characters) replace each of
// the first anExtremeOffsets bytes; then aMutations copies with one to four
// bytes replaced at random offsets (a fixed seed, so runs repeat).
inline void ZavForEachDamagedCopy(const std::string& aGood, int anExtremeOffsets, int aMutations,
                                  const std::function<void(const std::string&, const std::string&)>& aVisit)
{
  for (size_t n = 0; n < aGood.size(); ++n)
    aVisit(aGood.substr(0, n), "cut at " + std::to_string(n));
  static const unsigned char locExtremes[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF, '<', '>', '"', '{', '}', '\n'};
  for (size_t i = 0; i < aGood.size() && i < (size_t)anExtremeOffsets; ++i)
  {
    for (unsigned char locValue : locExtremes)
    {
      if ((unsigned char)aGood[i] == locValue)
        continue;
      std::string locBad = aGood;
      locBad[i] = (char)locValue;
      aVisit(locBad, "byte " + std::to_string(i) + " = " + std::to_string(locValue));
    }
  }
  uint32_t locSeed = 12345;
  auto locNext = [&locSeed]() {
    locSeed = locSeed * 214013u + 2531011u;
    return (locSeed >> 16) & 0x7FFF;
  };
  for (int m = 0; m < aMutations && !aGood.empty(); ++m)
  {
    std::string locBad = aGood;
    const int locBytes = 1 + (int)(locNext() % 4);
    for (int b = 0; b < locBytes; ++b)
      locBad[(locNext() << 15 | locNext()) % locBad.size()] = (char)(locNext() & 0xFF);
    aVisit(locBad, "mutation " + std::to_string(m));
  }
}
