// The dynamic string against std::string: appending (the string grows to
// exactly what each append asks for, with no growth factor), assigning into a
// block that already fits, and printf-style formatting in the C locale.
#include "kc_misc.h"
#include "kc_string.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace
{
  const char* const locPiece = "textures/";

  void BM_KC_StringAppend(benchmark::State& aState)
  {
    const int locCount = int(aState.range(0));
    for (auto locUnused : aState)
    {
      KC_String locString;
      for (int i = 0; i < locCount; ++i)
        locString += locPiece;
      benchmark::DoNotOptimize(locString.GetString());
    }
  }
  BENCHMARK(BM_KC_StringAppend)->Arg(4)->Arg(64)->Arg(512);

  void BM_StdStringAppend(benchmark::State& aState)
  {
    const int locCount = int(aState.range(0));
    for (auto locUnused : aState)
    {
      std::string locString;
      for (int i = 0; i < locCount; ++i)
        locString += locPiece;
      benchmark::DoNotOptimize(locString.data());
    }
  }
  BENCHMARK(BM_StdStringAppend)->Arg(4)->Arg(64)->Arg(512);

  void BM_KC_StringAssign(benchmark::State& aState)
  {
    KC_String locString;
    const char* const locTexts[2] = {"objects/props/barrel_01.krb", "objects/props/crate.krb"};
    int i = 0;
    for (auto locUnused : aState)
    {
      locString = locTexts[i++ & 1];
      benchmark::DoNotOptimize(locString.GetString());
    }
  }
  BENCHMARK(BM_KC_StringAssign);

  void BM_StdStringAssign(benchmark::State& aState)
  {
    std::string locString;
    const char* const locTexts[2] = {"objects/props/barrel_01.krb", "objects/props/crate.krb"};
    int i = 0;
    for (auto locUnused : aState)
    {
      locString = locTexts[i++ & 1];
      benchmark::DoNotOptimize(locString.data());
    }
  }
  BENCHMARK(BM_StdStringAssign);

  void BM_KC_StringFormat(benchmark::State& aState)
  {
    int i = 0;
    for (auto locUnused : aState)
    {
      KC_String locString;
      locString.Format("mySlot%d.myPos %s %.3f", i++, "unit", 0.5);
      benchmark::DoNotOptimize(locString.GetString());
    }
  }
  BENCHMARK(BM_KC_StringFormat);

  // The std::string counterpart measures, sizes and formats the same way, but
  // with the C library's formatter in the process locale.
  void BM_StdStringFormat(benchmark::State& aState)
  {
    int i = 0;
    for (auto locUnused : aState)
    {
      const int locValue = i++;
      int locLength = snprintf(nullptr, 0, "mySlot%d.myPos %s %.3f", locValue, "unit", 0.5);
      std::string locString(size_t(locLength), '\0');
      snprintf(locString.data(), size_t(locLength) + 1, "mySlot%d.myPos %s %.3f", locValue, "unit", 0.5);
      benchmark::DoNotOptimize(locString.data());
    }
  }
  BENCHMARK(BM_StdStringFormat);
}
