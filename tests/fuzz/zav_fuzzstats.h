// Counts, per reader of a fuzz target, the inputs tried and how many each
// reader accepted or refused; with ZAV_FUZZ_STATS set in the environment the
// figures go to standard error when the run ends.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace zavfuzz
{
  struct Figures
  {
    unsigned long myTried = 0;
    unsigned long myAccepted = 0;
  };

  inline std::map<std::string, Figures>& AllFigures()
  {
    static std::map<std::string, Figures>* ourFigures = new std::map<std::string, Figures>;
    return *ourFigures;
  }

  inline void PrintFigures()
  {
    for (const auto& locEntry : AllFigures())
      fprintf(stderr, "reader %-24s tried %8lu  refused %8lu  accepted %8lu\n", locEntry.first.c_str(),
              locEntry.second.myTried, locEntry.second.myTried - locEntry.second.myAccepted,
              locEntry.second.myAccepted);
  }

  // Call once per input with what the reader made of it.
  inline void Count(const char* aReader, bool anAccepted)
  {
    static const bool ourOn = [] {
      const bool locOn = getenv("ZAV_FUZZ_STATS") != nullptr;
      if (locOn)
        atexit(&PrintFigures);
      return locOn;
    }();
    if (!ourOn)
      return;
    Figures& locFigures = AllFigures()[aReader];
    ++locFigures.myTried;
    if (anAccepted)
      ++locFigures.myAccepted;
  }
}
