// Compiling generated Velm documents of 10,000 and 100,000 instances, each
// a class instance with a reference to an earlier one and one into a member
// of another: reading the text into a namespace (references resolved),
// writing the Zek file with its hash listing, and loading that file again.
// Every step should cost about the same per instance at both sizes.
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "velmtypemanager.h"
#include "zek.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace
{
  std::string locFolder()
  {
    static const std::string ourFolder = [] {
      const std::filesystem::path locPath = std::filesystem::temp_directory_path() / "velm_compile_bench";
      std::filesystem::create_directories(locPath);
      return locPath.string();
    }();
    return ourFolder;
  }

  // "units<N>.velm" and its type file, made once per size.
  std::string locDocument(int aCount)
  {
    const std::string locTypes = locFolder() + "/bench.velmtype";
    const std::string locName = locFolder() + "/units" + std::to_string(aCount) + ".velm";
    static std::set<int> ourMade;
    if (!ourMade.insert(aCount).second)
      return locName;
    {
      std::ofstream locOut(locTypes, std::ios::binary);
      locOut << "TYPE Side\r\n{\r\nAllied\r\nAxis\r\n}\r\n"
                "CLASS Position\r\n{\r\nDECIMAL x 0.0\r\nDECIMAL z 0.0\r\n}\r\n"
                "CLASS Unit\r\n{\r\nTEXT myName\r\nNUMBER myCost 100\r\nSide mySide\r\nPosition myPosition\r\n"
                "Unit* myLeader\r\nPosition* myTarget\r\n}\r\n";
    }
    std::ofstream locOut(locName, std::ios::binary);
    locOut << "INCLUDE " << locTypes << "\r\n\r\n";
    for (int i = 0; i < aCount; ++i)
    {
      locOut << "Unit unit" << i << "\r\n{\r\n\tmyName \"Unit number " << i << "\"\r\n\tmyCost " << (i % 997)
             << "\r\n\tmySide " << ((i & 1) ? "Axis" : "Allied") << "\r\n\tmyPosition\r\n\t{\r\n\t\tx " << i
             << ".5\r\n\t\tz -" << i << ".25\r\n\t}\r\n";
      if (i > 0)
        locOut << "\tmyLeader unit" << (i * 7919) % i << "\r\n\tmyTarget unit" << i / 2 << ".myPosition\r\n";
      locOut << "}\r\n\r\n";
    }
    return locName;
  }

  void BM_VelmCompile(benchmark::State& aState)
  {
    const int locCount = (int)aState.range(0);
    const std::string locName = locDocument(locCount);
    for (auto locUnused : aState)
    {
      VelmNameSpace locSpace;
      VelmTypeManager locTypes;
      if (!VelmCompiler::Compile(locSpace, locName.c_str(), &locTypes, nullptr))
        aState.SkipWithError("the document did not compile");
      benchmark::DoNotOptimize(locSpace.GetNumInstances());
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }
  BENCHMARK(BM_VelmCompile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

  void BM_VelmToZek(benchmark::State& aState)
  {
    const int locCount = (int)aState.range(0);
    const std::string locName = locDocument(locCount);
    VelmNameSpace locSpace;
    VelmTypeManager locTypes;
    if (!VelmCompiler::Compile(locSpace, locName.c_str(), &locTypes, nullptr))
      aState.SkipWithError("the document did not compile");
    const std::string locZek = locFolder() + "/units" + std::to_string(locCount) + ".zek";
    for (auto locUnused : aState)
    {
      if (!VelmToZek::GetInstance().Priv_ConvertVelmToZek(locSpace, locZek.c_str()))
        aState.SkipWithError("the document was not written");
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }
  BENCHMARK(BM_VelmToZek)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

  void BM_ZekLoad(benchmark::State& aState)
  {
    const int locCount = (int)aState.range(0);
    const std::string locZek = locFolder() + "/units" + std::to_string(locCount) + ".zek";
    {
      VelmNameSpace locSpace;
      VelmTypeManager locTypes;
      VelmCompiler::Compile(locSpace, locDocument(locCount).c_str(), &locTypes, nullptr);
      VelmToZek::GetInstance().Priv_ConvertVelmToZek(locSpace, locZek.c_str());
    }
    for (auto locUnused : aState)
    {
      std::unique_ptr<Zek> locRoot(Zek::Create(locZek.c_str(), false));
      if (!locRoot)
        aState.SkipWithError("the document did not load");
      benchmark::DoNotOptimize(locRoot.get());
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }
  BENCHMARK(BM_ZekLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
}
